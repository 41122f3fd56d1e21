/*
 * Both ends of one model exchange are kept in step here: the texts and schema that go out, and the
 * parser for the text that comes back. The field names in the system text, the schema and the
 * decoder have to agree, since a key renamed in one place alone would be ignored or rejected on
 * the way back. Outgoing texts are built without any check of their content, while the reply
 * passes through fence removal, an encoding check, JSON parsing and type checks before a draft
 * exists. No state is shared beyond constants, and a failed decode leaves by exception.
 */
#include "TaskEnhancePrompt.h"

#include "AIError.h"
#include "CodePoint.h"
#include "TaskDraftDecodeError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QString fence = QStringLiteral("```");

// Peels a Markdown fence off a reply: "```json", a line break, "{}", a line break and "```" come
// out as "{}". The language tag needs no handling of its own because it goes with the whole first
// line. Text that does not begin with a fence is returned merely trimmed, so prose before a fence
// is left in and fails to parse later.
QString stripCodeFence(const QString& text)
{
    QString result = text.trimmed();
    if (!result.startsWith(fence))
        return result;
    // Without a line break the opening fence stays, and the text fails to decode.
    const qsizetype lineBreak = result.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // With "\r\n" the match is the "\r"; the "\n" left at the front is removed by the final trim.
    if (lineBreak >= 0)
        result = result.mid(lineBreak + 1);
    // The search runs from the end, so that backticks inside a JSON string are not taken for the
    // closing fence when a real one follows. A reply that lacks the closing fence is still
    // accepted.
    const qsizetype closing = result.lastIndexOf(fence);
    if (closing >= 0)
        result.truncate(closing);
    return result.trimmed();
}

// QString holds UTF-16; only a lone surrogate has no UTF-8 form.
bool hasUtf8Form(const QString& text)
{
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint point = CodePoint::at(text, i);
        if (QChar::isSurrogate(point.value))
            return false;
        // Stepping by the code point's own size keeps the second half of a valid pair from being
        // examined alone and mistaken for a lone surrogate.
        i += point.size;
    }
    return true;
}

// Formats a UTC offset in ISO 8601 style: 28800 gives "+08:00", -12600 gives "-03:30" and 0 gives
// "Z". Seconds beyond a whole minute are dropped.
QString offsetText(int seconds)
{
    if (seconds == 0)
        return QStringLiteral("Z");
    // The sign is taken before the absolute value, because the hours alone cannot carry it: -1800
    // has 0 hours and must still read "-00:30".
    const QChar sign = seconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int minutes = std::abs(seconds) / 60;
    return sign
        + QStringLiteral("%1:%2")
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// A missing key and an explicit null both become nullopt, whereas an empty string stays a present
// value. A number, Boolean, array or object is refused instead of being converted.
std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw TaskDraftDecodeError {
            QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key))
        };
    return value.toString();
}

QJsonObject property(const char* type, bool nullable, const char* description)
{
    QJsonObject object { { QStringLiteral("type"), QLatin1String(type) },
        { QStringLiteral("description"), QString::fromUtf8(description) } };
    // The marker is added only when wanted, so a required field carries no "nullable" key at all.
    if (nullable)
        object.insert(QStringLiteral("nullable"), true);
    return object;
}

} // namespace

namespace TaskEnhancePrompt {

const QString& system()
{
    static const QString text = QStringLiteral(
        "You are the task-organising assistant inside Tovli, a fast personal to-do board. The "
        "user types one raw line about something they need to do. Turn it into a clean, "
        "scannable task by splitting it into structured fields. Return only JSON that matches "
        "the provided schema: no prose, no code fences.\n"
        "\n"
        "Fields:\n"
        "- title: concise and action-first. Remove filler, dates, times and side details that "
        "belong in other fields. Use the same language as the input. No trailing punctuation. "
        "Prefer 40 characters or fewer, as long as the core goal survives.\n"
        "- note: secondary details, context, sub-steps or reasons that would clutter the title, "
        "as short plain text. Put several items on separate lines, each starting with \"· \". "
        "Use null when there is nothing beyond the title.\n"
        "- dueDate: the calendar day to schedule on, formatted yyyy-MM-dd and resolved against "
        "the current date given in the user message. Set it only when the user implies a day "
        "(\"today\", \"tomorrow\", \"next Monday\", \"6/20\", \"明天\", \"下周三\"); otherwise "
        "null.\n"
        "- reminder: a specific alert moment formatted yyyy-MM-dd'T'HH:mm in the user's local "
        "time, only when the user states a clock time (\"3pm\", \"9:30\", \"下午三点\"). A "
        "stated time of day is always a reminder, never only a due date. When a reminder is "
        "set, dueDate must be the same day. Otherwise null.\n"
        "- category: the single best match from the provided list of categories, by its exact "
        "name. Use null when none clearly fits. Never return a category that is not in the "
        "list.\n"
        "- summary: a very short label of what you organised, at most 12 characters, in the "
        "user's language (for example \"整理标题·识别时间\"). Optional; null is allowed.\n"
        "\n"
        "Set shouldSuggest to true only when your result is a real improvement: the title "
        "became meaningfully cleaner, or you extracted a note, day, reminder or category. When "
        "the input already is a clean, short, single-action title with nothing to split (for "
        "example \"买牛奶\" or \"call Mom\"), set shouldSuggest to false, echo the title "
        "unchanged and set every other field to null.\n"
        "\n"
        "Rules:\n"
        "- Never invent facts, details, times or categories the user did not imply. Faithful "
        "beats creative.\n"
        "- Do not over-split: a short simple task passes with shouldSuggest false.\n"
        "- Preserve the user's language and meaning. Never translate.");
    return text;
}

const QJsonObject& responseSchema()
{
    // "required" names the same two keys that decode() insists on; the five others are nullable
    // here and optional there. Tightening one side means changing the other.
    static const QJsonObject schema {
        { QStringLiteral("type"), QStringLiteral("object") },
        { QStringLiteral("properties"),
            QJsonObject {
                { QStringLiteral("shouldSuggest"),
                    property("boolean", false,
                        "true only when the result is a real improvement over the raw input") },
                { QStringLiteral("title"),
                    property("string", false,
                        "concise action-first title in the user's language, no trailing "
                        "punctuation") },
                { QStringLiteral("note"),
                    property(
                        "string", true, "secondary details pulled out of the title, or null") },
                { QStringLiteral("dueDate"),
                    property("string", true, "day to schedule on as yyyy-MM-dd, or null") },
                { QStringLiteral("reminder"),
                    property("string", true,
                        "local datetime yyyy-MM-dd'T'HH:mm when a clock time was stated, or "
                        "null") },
                { QStringLiteral("category"),
                    property("string", true, "exact name of one existing category, or null") },
                { QStringLiteral("summary"),
                    property("string", true,
                        "short label of what was organized (<=12 chars), or null") },
            } },
        { QStringLiteral("required"),
            QJsonArray { QStringLiteral("shouldSuggest"), QStringLiteral("title") } },
    };
    return schema;
}

QString userPrompt(const QString& input, const QStringList& categoryNames, const QDateTime& now,
    const QTimeZone& timeZone)
{
    // Date, weekday and offset are all taken from this converted value, so they describe one local
    // moment. For example, 2025-06-01 23:30 UTC in Asia/Shanghai becomes 2025-06-02T07:30:00+08:00
    // (Monday), and "tomorrow" then counts from the 2nd.
    const QDateTime local = now.toTimeZone(timeZone);
    const QString weekday
        = QLocale(QLocale::English, QLocale::UnitedStates).dayName(local.date().dayOfWeek());
    const QString dateTime = local.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
        + offsetText(local.offsetFromUtc()) + QStringLiteral(" (") + weekday + QLatin1Char(')');
    const QString names = categoryNames.isEmpty() ? QStringLiteral("(none)")
                                                  : categoryNames.join(QStringLiteral(", "));
    // Joined with + instead of arg(), so a "%1" typed by the user or used in a list name stays as
    // it is.
    return QStringLiteral("Current date-time: ") + dateTime + QStringLiteral("\nTime zone: ")
        + QString::fromUtf8(timeZone.id())
        + QStringLiteral("\nExisting categories (choose only from these, or null): ") + names
        + QStringLiteral("\n\nUser's raw task:\n\"\"\"\n") + input + QStringLiteral("\n\"\"\"");
}

TaskDraft decode(const QString& text)
{
    const QString cleaned = stripCodeFence(text).trimmed();
    // Has to come before toUtf8(), which would suppress or replace a lone surrogate and let an
    // altered text be parsed.
    if (!hasUtf8Form(cleaned))
        throw AIError::invalidResponse();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(cleaned.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw TaskDraftDecodeError { parseError.errorString() };
    // An array is valid JSON and gets past the parse check, so it is turned away here.
    if (!document.isObject())
        throw TaskDraftDecodeError { QStringLiteral("the reply is not a JSON object") };
    const QJsonObject object = document.object();

    const QJsonValue shouldSuggest = object.value(QStringLiteral("shouldSuggest"));
    // There is no coercion: 1 or "true" fails, and so does a missing key, whose value is
    // undefined.
    if (!shouldSuggest.isBool())
        throw TaskDraftDecodeError { QStringLiteral("\"shouldSuggest\" is not a Boolean") };
    const QJsonValue title = object.value(QStringLiteral("title"));
    if (!title.isString())
        throw TaskDraftDecodeError { QStringLiteral("\"title\" is not a string") };

    // Filled only after both required fields have passed. If an optional field throws, this local
    // is discarded, so callers never see half a draft. Date formats and category names are not
    // checked here.
    TaskDraft draft;
    draft.shouldSuggest = shouldSuggest.toBool();
    draft.title = title.toString();
    draft.note = optionalText(object, "note");
    draft.dueDate = optionalText(object, "dueDate");
    draft.reminder = optionalText(object, "reminder");
    draft.category = optionalText(object, "category");
    draft.summary = optionalText(object, "summary");
    return draft;
}

} // namespace TaskEnhancePrompt
