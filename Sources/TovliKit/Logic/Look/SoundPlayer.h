#pragma once

#include "SoundSink.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>

class QSoundEffect;

// Plays the sound effects: each WAV file is loaded once, on its first play, and restarted from
// its beginning on every later play. A sound that cannot be loaded stays silent and is looked
// for again next time; without an audio output nothing plays and nothing is logged.
class SoundPlayer : public QObject, public SoundSink
{
    Q_OBJECT

public:
    // Whether to look for an audio output before loading and playing; tests that only look at
    // loading skip it.
    enum class OutputCheck { probe, skip };

    // `folder` holds the five "<raw value>.wav" files; the compiled-in resources by default.
    explicit SoundPlayer(QString folder = QStringLiteral(":/tovli/sounds"),
        OutputCheck outputCheck = OutputCheck::probe, QObject* parent = nullptr);
    ~SoundPlayer() override;

    // The process's one player, made on first use and owned by the application object.
    static SoundPlayer& shared();

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    void play(AppSound sound) override;

    // Whether a loaded player for the sound is kept.
    bool isLoaded(AppSound sound) const;

private:
    bool outputAvailable();
    QSoundEffect* player(const QString& name);
    void forget(const QString& name, QSoundEffect* effect);

    QString m_folder;
    OutputCheck m_outputCheck;
    std::optional<bool> m_serverReachable;
    bool m_enabled = true;
    std::map<QString, QSoundEffect*> m_players;
    std::map<QString, int> m_failures;
};
