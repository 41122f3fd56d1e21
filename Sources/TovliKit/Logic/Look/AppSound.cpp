/*
 * Maps each sound to a fixed text and back, and passes playing on to the current sink. The reverse
 * lookup searches the forward mapping, so a changed text needs changing in one place only.
 */
#include "AppSound.h"

#include "SoundSink.h"

QString AppSoundInfo::rawValue(AppSound sound)
{
    switch (sound) {
    case AppSound::create:
        return QStringLiteral("button");
    case AppSound::complete:
        return QStringLiteral("toggle_on");
    case AppSound::uncomplete:
        return QStringLiteral("toggle_off");
    case AppSound::celebration:
        return QStringLiteral("celebration");
    case AppSound::move:
        return QStringLiteral("swipe");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<AppSound> AppSoundInfo::fromRawValue(const QString& rawValue)
{
    for (AppSound sound : allCases) {
        if (AppSoundInfo::rawValue(sound) == rawValue)
            return sound;
    }
    return std::nullopt;
}

void AppSoundInfo::play(AppSound sound)
{
    SoundSink::current().play(sound);
}
