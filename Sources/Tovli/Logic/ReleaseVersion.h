#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <optional>

// A release's version as feeds write it: numbers, then an optional pre-release suffix
// ("1.2.0-beta.1"), then optional build metadata after a "+" ("1.2.0+5"). Numbers of any length
// compare numerically ("1.10" is newer than "1.9") and trailing zeros do not count ("1.2.0" is
// "1.2"); with equal numbers a pre-release is older than the release. Two pre-releases compare
// by their dot-separated identifiers one by one: numeric ones as numbers and below alphanumeric
// ones, which compare as text; when all shared ones are equal the one with fewer identifiers is
// older ("beta" < "beta.2" < "beta.10" < "rc.1"). Build metadata never counts for the order.
class ReleaseVersion
{
public:
    // None when the text does not start with a number.
    static std::optional<ReleaseVersion> parse(const QString& text);

    // The numbers as written, each as its digits without leading zeros ("1.2.0" keeps its
    // zero); digits, because a feed's numbers need not fit any integer.
    const QStringList& numbers() const { return m_numbers; }
    const QString& suffix() const { return m_suffix; }
    const QString& buildMetadata() const { return m_build; }
    bool isPreRelease() const { return !m_suffix.isEmpty(); }
    // What parse() reads back as the same version, build metadata included.
    QString toString() const;

    // Weak: "1.2" and "1.2.0" (or "1.2+5") are the same version but print differently.
    std::weak_ordering operator<=>(const ReleaseVersion& other) const;
    bool operator==(const ReleaseVersion& other) const
    {
        return (*this <=> other) == std::weak_ordering::equivalent;
    }

private:
    ReleaseVersion(QStringList numbers, QString suffix, QString build)
        : m_numbers(std::move(numbers))
        , m_suffix(std::move(suffix))
        , m_build(std::move(build))
    { }

    QStringList m_numbers;
    QString m_suffix;
    QString m_build;
};
