/*
 * Builds rich text as a list of formatted runs and converts it to and from JSON. Plain text,
 * parsed text and single runs all enter through append(), which keeps the list in one normal form:
 * no empty runs, no blank links and no equally formatted neighbours. The defaulted comparison
 * relies on that form.
 */
#include "RichText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kFormat = QStringLiteral("tovli.richtext");
const int kVersion = 1;
} // namespace

bool RichText::Run::hasLink() const
{
    return link && !link->trimmed().isEmpty();
}

// Compares links exactly, so a blank link differs from none here, although hasLink() is false for
// both.
bool RichText::Run::sameFormat(const Run& other) const
{
    return bold == other.bold && italic == other.italic && underline == other.underline
        && strikethrough == other.strikethrough && link == other.link;
}

RichText RichText::plain(const QString& text)
{
    RichText result;
    Run run;
    run.text = text;
    result.append(std::move(run));
    return result;
}

void RichText::append(Run run)
{
    if (run.text.isEmpty())
        return;
    // Must come before the format comparison, or a run with a blank link would not join an
    // unlinked neighbour.
    if (!run.hasLink())
        run.link.reset();
    if (!m_runs.empty() && m_runs.back().sameFormat(run)) {
        // Bold "ab" followed by bold "c" becomes the single run "abc".
        m_runs.back().text += run.text;
        return;
    }
    m_runs.push_back(std::move(run));
}

QString RichText::plainText() const
{
    QString text;
    for (const Run& run : m_runs)
        text += run.text;
    return text;
}

QByteArray RichText::toJson() const
{
    QJsonArray runs;
    for (const Run& run : m_runs) {
        QJsonObject object { { QStringLiteral("text"), run.text } };
        // Formatting that is off is left out, and fromJson() reads a missing key as false.
        if (run.bold)
            object.insert(QStringLiteral("bold"), true);
        if (run.italic)
            object.insert(QStringLiteral("italic"), true);
        if (run.underline)
            object.insert(QStringLiteral("underline"), true);
        if (run.strikethrough)
            object.insert(QStringLiteral("strikethrough"), true);
        if (run.hasLink())
            object.insert(QStringLiteral("link"), *run.link);
        runs.append(object);
    }
    // The empty rich text still encodes to a non-empty document, so "no rich note stored"
    // (empty bytes) stays distinct from "an empty rich note".
    const QJsonObject root { { QStringLiteral("format"), kFormat },
        { QStringLiteral("version"), kVersion }, { QStringLiteral("runs"), runs } };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<RichText> RichText::fromJson(const QByteArray& bytes)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    // A missing or non-numeric version reads as -1 and is refused, as is any number other than
    // kVersion.
    if (root.value(QStringLiteral("format")).toString() != kFormat
        || root.value(QStringLiteral("version")).toInt(-1) != kVersion
        || !root.value(QStringLiteral("runs")).isArray())
        return std::nullopt;

    RichText result;
    for (const QJsonValue& value : root.value(QStringLiteral("runs")).toArray()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const QJsonValue text = object.value(QStringLiteral("text"));
        // One malformed run rejects the whole document, so the caller does not get a note with
        // part of its text missing.
        if (!text.isString())
            return std::nullopt;
        Run run;
        run.text = text.toString();
        run.bold = object.value(QStringLiteral("bold")).toBool();
        run.italic = object.value(QStringLiteral("italic")).toBool();
        run.underline = object.value(QStringLiteral("underline")).toBool();
        run.strikethrough = object.value(QStringLiteral("strikethrough")).toBool();
        const QJsonValue link = object.value(QStringLiteral("link"));
        if (link.isString())
            run.link = link.toString();
        // Going through append() normalises input whose runs are empty or could be joined.
        result.append(std::move(run));
    }
    return result;
}
