/*
 * Sends sound effects to one process-wide pointer, looked up on each call, with the shared player
 * as fallback.
 */
#include "SoundSink.h"

#include "SoundPlayer.h"

namespace {

SoundSink* installedSink = nullptr;

} // namespace

SoundSink::~SoundSink() = default;

SoundSink& SoundSink::current()
{
    if (installedSink)
        return *installedSink;
    return SoundPlayer::shared();
}

void SoundSink::install(SoundSink* sink)
{
    installedSink = sink;
}
