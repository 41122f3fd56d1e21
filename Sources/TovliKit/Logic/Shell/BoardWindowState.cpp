/*
 * Maps a board window state to its activation policy with a stateless switch; states that do not
 * return regular there end in accessory.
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

} // namespace BoardWindowStates
