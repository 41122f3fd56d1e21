#pragma once

#include <QString>
#include <QVersionNumber>

#include <compare>
#include <optional>

// A release's version as feeds write it: numbers, then an optional pre-release suffix
// ("1.2.0-beta.1"). Numbers compare numerically ("1.10" is newer than "1.9") and trailing zeros
// do not count ("1.2.0" is "1.2"); with equal numbers a pre-release is older than the release.
// Two pre-releases compare by their dot-separated identifiers one by one: numeric ones as
// numbers and below alphanumeric ones, which compare as text; when all shared ones are equal
// the one with fewer identifiers is older ("beta" < "beta.2" < "beta.10" < "rc.1").
class ReleaseVersion
{
public:
    // None when the text does not start with a number.
    static std::optional<ReleaseVersion> parse(const QString& text);

    // The numbers as written ("1.2.0" keeps its zero).
    const QVersionNumber& numbers() const { return m_numbers; }
    const QString& suffix() const { return m_suffix; }
    bool isPreRelease() const { return !m_suffix.isEmpty(); }
    // What parse() reads back as the same version.
    QString toString() const;

    // Weak: "1.2" and "1.2.0" are the same version but print differently.
    std::weak_ordering operator<=>(const ReleaseVersion& other) const;
    bool operator==(const ReleaseVersion& other) const
    {
        return (*this <=> other) == std::weak_ordering::equivalent;
    }

private:
    ReleaseVersion(QVersionNumber numbers, QString suffix)
        : m_numbers(std::move(numbers))
        , m_suffix(std::move(suffix))
    { }

    QVersionNumber m_numbers;
    QString m_suffix;
};
