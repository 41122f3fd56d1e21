#pragma once

#include <QString>
#include <QVersionNumber>

#include <compare>
#include <optional>

// A release's version as feeds write it: numbers, then an optional pre-release suffix
// ("1.2.0-beta.1"). Numbers compare numerically ("1.10" is newer than "1.9"); with equal
// numbers a pre-release is older than the release, and two pre-releases compare by suffix.
class ReleaseVersion
{
public:
    // None when the text does not start with a number.
    static std::optional<ReleaseVersion> parse(const QString& text);

    const QVersionNumber& numbers() const { return m_numbers; }
    const QString& suffix() const { return m_suffix; }
    bool isPreRelease() const { return !m_suffix.isEmpty(); }
    QString toString() const;

    std::strong_ordering operator<=>(const ReleaseVersion& other) const;
    bool operator==(const ReleaseVersion& other) const
    {
        return (*this <=> other) == std::strong_ordering::equal;
    }

private:
    ReleaseVersion(QVersionNumber numbers, QString suffix)
        : m_numbers(std::move(numbers))
        , m_suffix(std::move(suffix))
    { }

    QVersionNumber m_numbers;
    QString m_suffix;
};
