/*
 * Reads UTF-16 text one code point at a time and classes each by Unicode category, so a surrogate
 * pair is judged by its combined value.
 */
#include "CodePoint.h"

#include <QChar>

CodePoint CodePoint::at(QStringView text, qsizetype i)
{
    const QChar unit = text.at(i);
    // The size check keeps at(i + 1) inside the text.
    if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return { QChar::surrogateToUcs4(unit, text.at(i + 1)), 2 };
    return { unit.unicode(), 1 };
}

bool CodePoint::isUnprintable() const
{
    switch (QChar::category(value)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}
