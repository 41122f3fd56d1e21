#pragma once

#include "SoundSink.h"

#include <QList>

// A sound sink that remembers what would have been heard; it installs itself for its lifetime.
class RecordingSoundSink final : public SoundSink
{
public:
    RecordingSoundSink() { SoundSink::install(this); }
    ~RecordingSoundSink() override { SoundSink::install(nullptr); }

    void play(AppSound sound) override { m_played.append(sound); }

    const QList<AppSound>& played() const { return m_played; }
    void reset() { m_played.clear(); }

private:
    QList<AppSound> m_played;
};
