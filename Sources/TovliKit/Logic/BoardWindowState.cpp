/*
 * Maps a window state to an activation policy and to a fixed text, keeping nothing between calls;
 * a minimised board gets the same policy as a shown one.
 */
#include "BoardWindowState.h"

namespace BoardWindowStates {

ActivationPolicy policy(BoardWindowState state)
{
    switch (state) {
    case BoardWindowState::shown:
    case BoardWindowState::minimised:
        return ActivationPolicy::regular;
    case BoardWindowState::notCreated:
    case BoardWindowState::hidden:
    case BoardWindowState::closed:
        break;
    }
    return ActivationPolicy::accessory;
}

QString name(BoardWindowState state)
{
    switch (state) {
    case BoardWindowState::notCreated:
        return QStringLiteral("notCreated");
    case BoardWindowState::shown:
        return QStringLiteral("shown");
    case BoardWindowState::hidden:
        return QStringLiteral("hidden");
    case BoardWindowState::closed:
        return QStringLiteral("closed");
    case BoardWindowState::minimised:
        // Falls to the last return, so a value outside the enumerators also reads as "minimised",
        // whereas policy() answers accessory for it.
        break;
    }
    return QStringLiteral("minimised");
}

} // namespace BoardWindowStates
