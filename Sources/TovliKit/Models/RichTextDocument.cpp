#include "RichTextDocument.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

namespace {

// A link is drawn underlined whether or not the note underlines it; this property keeps the
// note's own underline of a link apart from the drawn one.
constexpr int linkUnderlineProperty = QTextFormat::UserProperty + 1;

QTextCharFormat charFormat(const RichText::Run& run)
{
    QTextCharFormat format;
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontStrikeOut(run.strikethrough);
    if (run.hasLink()) {
        format.setAnchor(true);
        format.setAnchorHref(*run.link);
        format.setFontUnderline(true);
        format.setProperty(linkUnderlineProperty, run.underline);
        format.setForeground(QColor(0x00, 0x7A, 0xFF));
    } else {
        format.setFontUnderline(run.underline);
    }
    return format;
}

RichText::Run run(const QString& text, const QTextCharFormat& format)
{
    RichText::Run result;
    result.text = text;
    result.bold = format.fontWeight() >= QFont::DemiBold;
    result.italic = format.fontItalic();
    result.strikethrough = format.fontStrikeOut();
    if (format.isAnchor() && !format.anchorHref().isEmpty()) {
        result.link = format.anchorHref();
        result.underline = format.property(linkUnderlineProperty).toBool();
    } else {
        result.underline = format.fontUnderline();
    }
    return result;
}

// What the user sees as a line break is a line break in the note; object placeholders (images)
// have no text.
QString noteCharacters(QString text)
{
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

// Pasted or dropped HTML is somebody else's page: the stylesheets and images it names are never
// loaded (a name can be any local file, "/dev/zero" among them). Every resource reads as
// empty, and an empty value that is still valid, so no resource provider is asked either.
class InertDocument final : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(QByteArray()); }
};

} // namespace

namespace RichTextDocument {

void write(const RichText& text, QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    insert(text, cursor);
}

void insert(const RichText& text, QTextCursor& cursor)
{
    cursor.beginEditBlock();
    for (const RichText::Run& part : text.runs())
        cursor.insertText(part.text, charFormat(part));
    // Typing after a pasted or loaded link must not extend it.
    cursor.setCharFormat(charFormat(RichText::Run {}));
    cursor.endEditBlock();
}

RichText read(const QTextDocument& document)
{
    RichText result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The break before a paragraph carries the paragraph's own character format: the
        // format the newline had when it was written.
        if (block != document.begin())
            result.append(run(QStringLiteral("\n"), block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                result.append(run(noteCharacters(fragment.text()), fragment.charFormat()));
        }
    }
    return result;
}

RichText fromHtml(const QString& html)
{
    InertDocument document;
    document.setHtml(html);
    return read(document);
}

bool isOpenableLink(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto");
}

} // namespace RichTextDocument
