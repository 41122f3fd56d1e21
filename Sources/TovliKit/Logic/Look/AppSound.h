#pragma once

#include <QString>

#include <array>
#include <optional>

// The board's five sound effects.
enum class AppSound { create, complete, uncomplete, celebration, move };

namespace AppSoundInfo {

inline constexpr std::array<AppSound, 5> allCases { AppSound::create, AppSound::complete,
    AppSound::uncomplete, AppSound::celebration, AppSound::move };

// The raw value, also the base name of the sound's WAV resource: "button", "toggle_on",
// "toggle_off", "celebration", "swipe".
QString rawValue(AppSound sound);
// Exactly one of the five raw values (case-sensitive, whole text); anything else gives none.
std::optional<AppSound> fromRawValue(const QString& rawValue);
// Plays the sound through the process's sound sink (`SoundSink::current()`).
void play(AppSound sound);

} // namespace AppSoundInfo
