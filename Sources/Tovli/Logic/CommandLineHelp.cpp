/*
 * Scans the argument list for a help request and supplies the usage text for it. The two functions
 * share no state and neither one prints or exits, so the caller must do both.
 */
#include "CommandLineHelp.h"

#include <cstring>

namespace CommandLineHelp {

bool isRequested(int argc, const char* const* argv)
{
    // Starts at 1 because argv[0] is the program's name; with argc 0 or 1 the loop never runs.
    // Whole arguments are compared, so "--helpme" does not match.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

QString text()
{
    // Kept by hand: an argument added elsewhere shows up here only when its line is added too.
    return QStringLiteral(
        "Usage: tovli [--seed-demo] [--toggle] [--debug-frame] [--debug-open-editor]\n"
        "             [--debug-done-open]\n"
        "\n"
        "Tovli, a light task board in the system tray. A second launch reaches the Tovli that\n"
        "already runs: it shows its board, or with --toggle shows or hides it.\n"
        "\n"
        "  --seed-demo          open the separate demo board, filled with sample tasks when empty\n"
        "  --toggle             show or hide the board; bind a desktop shortcut to this where\n"
        "                       Alt+J cannot be taken\n"
        "  --debug-frame        place the board 40 px from the screen's top-left corner and do\n"
        "                       not remember its size and place\n"
        "  --debug-open-editor  open the new-task card shortly after start\n"
        "  --debug-done-open    start with the done list open\n"
        "  -h, --help           show this text and exit\n"
        "\n"
        "Other arguments are ignored.\n");
}

} // namespace CommandLineHelp
