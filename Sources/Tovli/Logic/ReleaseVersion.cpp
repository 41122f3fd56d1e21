#include "ReleaseVersion.h"

std::optional<ReleaseVersion> ReleaseVersion::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype suffixAt = 0;
    QVersionNumber numbers = QVersionNumber::fromString(trimmed, &suffixAt);
    if (numbers.isNull())
        return std::nullopt;
    QString suffix = trimmed.mid(suffixAt);
    // "1.2-beta" and "1.2 beta" both name the pre-release "beta".
    while (!suffix.isEmpty() && (suffix.front() == QLatin1Char('-') || suffix.front().isSpace()))
        suffix.remove(0, 1);
    return ReleaseVersion(numbers.normalized(), suffix);
}

QString ReleaseVersion::toString() const
{
    return m_suffix.isEmpty() ? m_numbers.toString()
                              : m_numbers.toString() + QLatin1Char('-') + m_suffix;
}

std::strong_ordering ReleaseVersion::operator<=>(const ReleaseVersion& other) const
{
    const int numbers = QVersionNumber::compare(m_numbers, other.m_numbers);
    if (numbers != 0)
        return numbers < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    if (isPreRelease() != other.isPreRelease())
        return isPreRelease() ? std::strong_ordering::less : std::strong_ordering::greater;
    const int suffixes = QString::compare(m_suffix, other.m_suffix);
    if (suffixes == 0)
        return std::strong_ordering::equal;
    return suffixes < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
}
