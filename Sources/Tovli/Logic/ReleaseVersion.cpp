/*
 * Parses version texts into a number part and a pre-release suffix, and orders them. Numbers
 * decide first, then a release beats its pre-releases, and last the suffixes are compared piece by
 * piece between dots. The helpers work on string views and never convert digits to integers, so
 * long numbers cannot overflow.
 */
#include "ReleaseVersion.h"

#include <QStringView>

namespace {

// Accepts ASCII digits only; an empty identifier counts as text.
bool isNumeric(QStringView identifier)
{
    if (identifier.isEmpty())
        return false;
    for (const QChar c : identifier) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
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
    // Stops at one character so that "0" and "000" both end as "0". For example "007" becomes "7"
    // and is less than "10" because it is shorter.
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.sliced(1);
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
    // A number ranks below text, so "beta.2" comes before "beta.x".
    if (aNumeric != bNumeric)
        return aNumeric ? std::weak_ordering::less : std::weak_ordering::greater;
    // Case counts here: "Beta" sorts before "beta".
    return fromInt(a.compare(b));
}

std::weak_ordering comparePreReleases(const QString& a, const QString& b)
{
    const auto aParts = QStringView(a).split(QLatin1Char('.'));
    const auto bParts = QStringView(b).split(QLatin1Char('.'));
    const qsizetype shared = std::min(aParts.size(), bParts.size());
    // The first differing pair decides, so "beta.2" is less than "beta.11", which plain text order
    // would reverse.
    for (qsizetype i = 0; i < shared; ++i) {
        const auto order = compareIdentifiers(aParts[i], bParts[i]);
        if (order != 0)
            return order;
    }
    // With all shared parts equal the shorter one is less: "beta" comes before "beta.1".
    if (aParts.size() == bParts.size())
        return std::weak_ordering::equivalent;
    return aParts.size() < bParts.size() ? std::weak_ordering::less : std::weak_ordering::greater;
}

} // namespace

std::optional<ReleaseVersion> ReleaseVersion::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype suffixAt = 0;
    QVersionNumber numbers = QVersionNumber::fromString(trimmed, &suffixAt);
    // Text that does not start with a number, such as "v1.2", is no version.
    if (numbers.isNull())
        return std::nullopt;
    // For "1.2.0-beta.1" the numbers end at index 5, which leaves "-beta.1" and, once stripped,
    // "beta.1".
    QString suffix = trimmed.mid(suffixAt);
    // "1.2-beta" and "1.2 beta" both name the pre-release "beta".
    while (!suffix.isEmpty() && (suffix.front() == QLatin1Char('-') || suffix.front().isSpace()))
        suffix.remove(0, 1);
    return ReleaseVersion(std::move(numbers), suffix);
}

QString ReleaseVersion::toString() const
{
    return m_suffix.isEmpty() ? m_numbers.toString()
                              : m_numbers.toString() + QLatin1Char('-') + m_suffix;
}

std::weak_ordering ReleaseVersion::operator<=>(const ReleaseVersion& other) const
{
    // Normalizing drops trailing zeros, so 1.2 and 1.2.0 compare as equivalent; without it 1.2
    // would be the lesser. Their texts still differ, hence a weak ordering.
    const int numbers
        = QVersionNumber::compare(m_numbers.normalized(), other.m_numbers.normalized());
    if (numbers != 0)
        return fromInt(numbers);
    // With equal numbers, 1.2-beta is older than 1.2.
    if (isPreRelease() != other.isPreRelease())
        return isPreRelease() ? std::weak_ordering::less : std::weak_ordering::greater;
    return comparePreReleases(m_suffix, other.m_suffix);
}
