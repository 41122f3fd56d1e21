#pragma once

#include <QString>

#include <stdexcept>
#include <utility>
#include <vector>

// The one exception type of the store: opening, fetching or saving failed.
class StoreError : public std::runtime_error
{
public:
    // The rows of a save's edits and removals that no longer held their records: taken away,
    // or given to another record since.
    struct GoneRows {
        std::vector<qint64> tasks;
        std::vector<qint64> categories;
        // (gone row, another row that holds a record of the same id), in row order: the record
        // put back elsewhere, or an equal id the store keeps twice.
        std::vector<std::pair<qint64, qint64>> taskIdRows;
        std::vector<std::pair<qint64, qint64>> categoryIdRows;
    };

    explicit StoreError(const QString& description, GoneRows goneRows = {})
        : std::runtime_error(description.toStdString())
        , m_description(description)
        , m_goneRows(std::move(goneRows))
    { }

    // The text shown to the user and written to the log.
    QString description() const { return m_description; }
    // Empty unless the save failed only because rows it looked for were gone.
    const GoneRows& goneRows() const { return m_goneRows; }

private:
    QString m_description;
    GoneRows m_goneRows;
};
