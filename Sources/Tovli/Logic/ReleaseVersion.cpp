/*
 * Turns version text into numbers, a suffix and build metadata, and orders two such versions.
 * Parsing scans from the left and stores each number as digit text without leading zeros, so no
 * conversion to an integer can overflow. The comparison goes through the numbers first, then
 * whether a suffix is present, then the suffixes identifier by identifier, and stops at the first
 * difference. The helpers work on views into strings owned by their callers.
 */
#include "ReleaseVersion.h"

#include <QStringView>

#include <algorithm>

namespace {

// ASCII digits only: QChar::isDigit() also accepts other scripts' digits, whose code units would
// break the text comparison of numbers.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An empty identifier, as in "beta..1", is not numeric and so compares as text.
bool isNumeric(QStringView identifier)
{
    return !identifier.isEmpty() && std::all_of(identifier.begin(), identifier.end(), isDigit);
}

QStringView withoutLeadingZeros(QStringView digits)
{
    // The last digit stays, so "000" becomes "0" and equals the zero that fills in for a missing
    // number.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits = digits.sliced(1);
    return digits;
}

std::weak_ordering fromInt(int comparison)
{
    if (comparison == 0)
        return std::weak_ordering::equivalent;
    return comparison < 0 ? std::weak_ordering::less : std::weak_ordering::greater;
}

// Digits of any length: without leading zeros the longer is larger, equal lengths compare as
// text.
std::weak_ordering compareNumbers(QStringView a, QStringView b)
{
    a = withoutLeadingZeros(a);
    b = withoutLeadingZeros(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? std::weak_ordering::less : std::weak_ordering::greater;
    return fromInt(a.compare(b));
}

std::weak_ordering compareIdentifiers(QStringView a, QStringView b)
{
    const bool aNumeric = isNumeric(a);
    const bool bNumeric = isNumeric(b);
    if (aNumeric && bNumeric)
        return compareNumbers(a, b);
    // A number is below text: "beta.2" is older than "beta.x".
    if (aNumeric != bNumeric)
        return aNumeric ? std::weak_ordering::less : std::weak_ordering::greater;
    return fromInt(a.compare(b));
}

std::weak_ordering comparePreReleases(const QString& a, const QString& b)
{
    const auto aParts = QStringView(a).split(QLatin1Char('.'));
    const auto bParts = QStringView(b).split(QLatin1Char('.'));
    const qsizetype shared = std::min(aParts.size(), bParts.size());
    for (qsizetype i = 0; i < shared; ++i) {
        const auto order = compareIdentifiers(aParts[i], bParts[i]);
        if (order != 0)
            return order;
    }
    if (aParts.size() == bParts.size())
        return std::weak_ordering::equivalent;
    return aParts.size() < bParts.size() ? std::weak_ordering::less : std::weak_ordering::greater;
}

} // namespace

std::optional<ReleaseVersion> ReleaseVersion::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Dot-separated runs of digits; a dot not followed by a digit starts the suffix.
    QStringList numbers;
    qsizetype at = 0;
    while (at < trimmed.size() && isDigit(trimmed.at(at))) {
        qsizetype end = at;
        while (end < trimmed.size() && isDigit(trimmed.at(end)))
            ++end;
        // Copied out of the view, since `trimmed` ends with this call.
        numbers.append(withoutLeadingZeros(QStringView(trimmed).sliced(at, end - at)).toString());
        at = end;
        // The dot is consumed only when a digit follows: "1.02.x" gives the numbers 1 and 2 and
        // the suffix ".x".
        if (at + 1 < trimmed.size() && trimmed.at(at) == QLatin1Char('.')
            && isDigit(trimmed.at(at + 1)))
            ++at;
    }
    if (numbers.isEmpty())
        return std::nullopt;
    QString suffix = trimmed.mid(at);
    QString build;
    // Cut at the first plus, before dashes are stripped, so "1.2+a-b" has no suffix and keeps
    // "a-b" as its build.
    if (const qsizetype plus = suffix.indexOf(QLatin1Char('+')); plus >= 0) {
        build = suffix.mid(plus + 1).trimmed();
        suffix.truncate(plus);
    }
    // "1.2-beta" and "1.2 beta" both name the pre-release "beta".
    while (!suffix.isEmpty() && (suffix.front() == QLatin1Char('-') || suffix.front().isSpace()))
        suffix.remove(0, 1);
    return ReleaseVersion(std::move(numbers), suffix.trimmed(), std::move(build));
}

// Prints the normalised form: "01.2 beta" comes out as "1.2-beta".
QString ReleaseVersion::toString() const
{
    QString text = m_numbers.join(QLatin1Char('.'));
    if (!m_suffix.isEmpty())
        text += QLatin1Char('-') + m_suffix;
    if (!m_build.isEmpty())
        text += QLatin1Char('+') + m_build;
    return text;
}

std::weak_ordering ReleaseVersion::operator<=>(const ReleaseVersion& other) const
{
    // A missing number counts as 0, so trailing zeros do not count.
    const qsizetype count = std::max(m_numbers.size(), other.m_numbers.size());
    const QString zero = QStringLiteral("0");
    for (qsizetype i = 0; i < count; ++i) {
        const auto order = compareNumbers(i < m_numbers.size() ? m_numbers.at(i) : zero,
            i < other.m_numbers.size() ? other.m_numbers.at(i) : zero);
        if (order != 0)
            return order;
    }
    // Must precede the suffix comparison, where an empty suffix would sort below "beta" and make
    // the release the older one.
    if (isPreRelease() != other.isPreRelease())
        return isPreRelease() ? std::weak_ordering::less : std::weak_ordering::greater;
    return comparePreReleases(m_suffix, other.m_suffix);
}
