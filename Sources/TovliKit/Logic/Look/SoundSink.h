#pragma once

#include "AppSound.h"

// Where sound effects go. The process plays through `SoundPlayer::shared()`; tests install a
// sink that records what would have been heard.
class SoundSink
{
public:
    SoundSink() = default;
    SoundSink(const SoundSink&) = delete;
    SoundSink& operator=(const SoundSink&) = delete;
    virtual ~SoundSink();

    // Plays the sound or does nothing; never fails.
    virtual void play(AppSound sound) = 0;

    // The installed sink, else the shared player.
    static SoundSink& current();
    // Installs a sink for the whole process (not owned); nullptr returns to the shared player.
    static void install(SoundSink* sink);
};
