/*
 * Turns an appcast document into a single update answer. The XML is streamed once into a list of
 * finished items, and nothing is judged until the whole document has been read without error. The
 * highest version that parses is then compared with the installed one, and its link is checked
 * only if it wins. Version text passes through the same cleaning before it is parsed and before it
 * is handed back for display.
 */
#include "AppcastFeed.h"

#include "CodePoint.h"

#include <QXmlStreamReader>

namespace AppcastFeed {

namespace {

// Raw texts as the feed gives them; an empty one counts as not given.
struct Item {
    QString shortVersion;
    QString version;
    QString link;
};

bool isSparkle(const QXmlStreamReader& reader, const char* name)
{
    // Compares the namespace URI, so the prefix a feed binds to it does not matter.
    return reader.namespaceUri() == sparkleNamespace && reader.name() == QLatin1String(name);
}

QString sparkleAttribute(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(sparkleNamespace, QLatin1String(name)).toString();
}

} // namespace

QString printable(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    // By code point: format characters lie outside the first plane too (U+E0001), and half a
    // surrogate pair prints as nothing the feed meant.
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint point = CodePoint::at(text, i);
        if (!point.isUnprintable())
            clean.append(QStringView(text).sliced(i, point.size));
        i += point.size;
    }
    return clean;
}

UpdateCheckResult evaluate(const QByteArray& document, const ReleaseVersion& installed)
{
    QXmlStreamReader reader(document);
    std::vector<Item> items;
    std::optional<Item> current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.namespaceUri().isEmpty() && reader.name() == QLatin1String("item")) {
                // Until an item opens, other elements are ignored, so the channel's own link is
                // never taken for a release page.
                current = Item {};
            } else if (current) {
                // readElementText() stops at this element's own end tag, so the item's end tag
                // still reaches the loop. A child element inside the text raises a reader error,
                // which aborts the whole check.
                if (isSparkle(reader, "shortVersionString"))
                    current->shortVersion = reader.readElementText();
                else if (isSparkle(reader, "version"))
                    current->version = reader.readElementText();
                else if (reader.namespaceUri().isEmpty() && reader.name() == QLatin1String("link"))
                    current->link = reader.readElementText();
                else if (reader.namespaceUri().isEmpty()
                    && reader.name() == QLatin1String("enclosure")) {
                    const auto attributes = reader.attributes();
                    // Attributes only fill gaps, and a later element overwrites them: the element
                    // wins in either order.
                    if (current->shortVersion.isEmpty())
                        current->shortVersion = sparkleAttribute(attributes, "shortVersionString");
                    if (current->version.isEmpty())
                        current->version = sparkleAttribute(attributes, "version");
                }
            }
        } else if (reader.isEndElement() && reader.namespaceUri().isEmpty()
            && reader.name() == QLatin1String("item") && current) {
            items.push_back(*current);
            current.reset();
        }
    }
    // A document is no feed: the check cannot tell whether an update exists.
    if (reader.hasError())
        return UpdateCheckResult::aborted(QStringLiteral("更新信息无法读取"));

    std::optional<ReleaseVersion> newest;
    const Item* newestItem = nullptr;
    for (const Item& item : items) {
        const QString text
            = printable(item.shortVersion.isEmpty() ? item.version : item.shortVersion);
        // Measured after cleaning; an overlong text drops this item alone.
        if (text.size() > maxVersionLength)
            continue;
        const auto version = ReleaseVersion::parse(text);
        // Strictly greater, so among equal versions the first in the document stays.
        if (version && (!newest || *newest < *version)) {
            newest = version;
            // Points into items, which must not grow from here on.
            newestItem = &item;
        }
    }
    if (!newest || !(installed < *newest))
        return UpdateCheckResult::none();

    // Stays empty when the link is refused; the update is still reported.
    std::optional<QUrl> page;
    const QUrl link(newestItem->link.trimmed(), QUrl::StrictMode);
    // The page comes from the network: only a web page over https is ever opened.
    if (link.isValid() && link.scheme() == QLatin1String("https") && !link.host().isEmpty())
        page = link;
    const QString shown = printable(
        newestItem->shortVersion.isEmpty() ? newestItem->version : newestItem->shortVersion);
    return UpdateCheckResult::found(shown.trimmed(), page);
}

} // namespace AppcastFeed
