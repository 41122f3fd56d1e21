#pragma once

#include <QString>

#include <stdexcept>

// The one exception type of the store: opening, fetching or saving failed.
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString& description)
        : std::runtime_error(description.toStdString())
        , m_description(description)
    { }

    // The text shown to the user and written to the log.
    QString description() const { return m_description; }

private:
    QString m_description;
};
