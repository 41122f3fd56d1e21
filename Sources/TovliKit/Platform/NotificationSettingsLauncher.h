#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Opens the desktop's own notification settings, where the desktop has a known settings
// program: started directly with a fixed argument list, never through a shell. Where none is
// known, or the program does not start, nothing happens and nobody is told.
class NotificationSettingsLauncher
{
public:
    struct Command {
        QString program;
        QStringList arguments;
        bool operator==(const Command&) const = default;
    };
    // Starts a program detached; true when it started.
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;

    // The settings program for a value of XDG_CURRENT_DESKTOP (a colon-separated list, most
    // specific first): the first entry we know decides.
    static std::optional<Command> command(const QString& currentDesktop);

    // Reads XDG_CURRENT_DESKTOP now; the default starter is QProcess::startDetached.
    static void open(const Starter& start = {});
};
