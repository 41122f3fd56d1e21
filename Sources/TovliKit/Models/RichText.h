#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A task's rich note: runs of text, each with its own formatting. Stored as JSON bytes.
class RichText
{
public:
    struct Run {
        QString text;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikethrough = false;
        std::optional<QString> link;

        // An empty or blank link leads nowhere: the run is not linked.
        bool hasLink() const;
        bool sameFormat(const Run& other) const;
        bool operator==(const Run&) const = default;
    };

    RichText() = default;
    // A rich text holding exactly these characters, without formatting.
    static RichText plain(const QString& text);

    const std::vector<Run>& runs() const { return m_runs; }
    // Appends a run; empty runs are dropped, an empty or blank link is dropped from its run,
    // and a run formatted like the last one joins it, so equal texts have equal runs.
    void append(Run run);

    QString plainText() const;
    bool isEmpty() const { return m_runs.empty(); }

    QByteArray toJson() const;
    // None when the bytes are not a rich text this build wrote.
    static std::optional<RichText> fromJson(const QByteArray& bytes);

    bool operator==(const RichText&) const = default;

private:
    std::vector<Run> m_runs;
};
