/*
 * Turns hex text into colours by scanning it into one number and then cutting bytes out of it. All
 * the readers share scanHex, so they accept the same loose input and differ only in which bytes
 * they take.
 */
#include "Color.h"

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QStringView trimHashes(QStringView text)
{
    while (text.startsWith(u'#'))
        text = text.mid(1);
    while (text.endsWith(u'#'))
        text.chop(1);
    return text;
}

} // namespace

quint64 Color::scanHex(const QString& text)
{
    QStringView rest = trimHashes(text);
    qsizetype i = 0;
    while (i < rest.size() && rest.at(i).isSpace())
        ++i;
    // Without this skip the scan would read the 0, stop at the x and return 0.
    if (rest.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0)
        i += 2;
    quint64 value = 0;
    for (; i < rest.size(); ++i) {
        const int digit = hexDigit(rest.at(i));
        // The first other character ends the number: "12G4" gives 0x12.
        if (digit < 0)
            break;
        // Past 16 digits the number no longer fits; keep shifting, so the last digits read count,
        // which is all the colour uses.
        value = (value << 4) | quint64(digit);
    }
    return value;
}

Color::Rgb Color::rgb(const QString& hex)
{
    // Short text is not expanded: "FFF" scans to 0x000FFF, so red is 0, green 15/255 and blue 1.
    const quint64 v = scanHex(hex);
    return { double((v >> 16) & 0xFF) / 255.0, double((v >> 8) & 0xFF) / 255.0,
        double(v & 0xFF) / 255.0 };
}

QColor Color::fromHex(const QString& hex)
{
    // The same as rgb(hex), kept in whole 8-bit steps.
    return fromRadixHex(hex);
}

QColor Color::readableText(const QString& on)
{
    const Rgb c = rgb(on);
    // The weights add up to 1, so the result stays in 0…1. "FFC53D" gives about 0.78 and takes
    // black text; "0090FF" gives about 0.45 and takes white.
    const double luminance = (0.299 * c.red + 0.587 * c.green) + 0.114 * c.blue;
    return luminance > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

QColor Color::fromRadixHex(const QString& hex)
{
    const quint64 v = scanHex(hex);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

QColor Color::fromRadixHexA(const QString& hex)
{
    const quint64 v = scanHex(hex);
    // Alpha is the lowest byte here, so six-digit text would be misread: its blue would become the
    // alpha.
    return QColor(
        int((v >> 24) & 0xFF), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

DynamicColor Color::radix(const QString& light, const QString& dark)
{
    return DynamicColor(fromRadixHex(light), fromRadixHex(dark));
}

DynamicColor Color::radixA(const QString& light, const QString& dark)
{
    return DynamicColor(fromRadixHexA(light), fromRadixHexA(dark));
}
