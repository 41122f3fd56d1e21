/*
 * Picks a settings program from the desktop names in the environment and starts it. command() is a
 * pure lookup; open() reads the variable, asks command() and hands the result to the given starter
 * or to QProcess.
 */
#include "NotificationSettingsLauncher.h"

#include <QProcess>

std::optional<NotificationSettingsLauncher::Command> NotificationSettingsLauncher::command(
    const QString& currentDesktop)
{
    // For "ubuntu:GNOME" the first entry matches nothing and the second selects
    // gnome-control-center. An empty value gives no entries, so no command.
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& entry : desktops) {
        // Entries are compared in upper case, so a name added below must be written in capitals to
        // match.
        const QString desktop = entry.trimmed().toUpper();
        if (desktop == QLatin1String("GNOME") || desktop == QLatin1String("UNITY"))
            return Command { QStringLiteral("gnome-control-center"),
                { QStringLiteral("notifications") } };
        if (desktop == QLatin1String("KDE"))
            return Command { QStringLiteral("systemsettings"),
                { QStringLiteral("kcm_notifications") } };
        if (desktop == QLatin1String("X-CINNAMON") || desktop == QLatin1String("CINNAMON"))
            return Command { QStringLiteral("cinnamon-settings"),
                { QStringLiteral("notifications") } };
        if (desktop == QLatin1String("XFCE"))
            return Command { QStringLiteral("xfce4-notifyd-config"), {} };
        if (desktop == QLatin1String("MATE"))
            return Command { QStringLiteral("mate-notification-properties"), {} };
    }
    return std::nullopt;
}

void NotificationSettingsLauncher::open(const Starter& start)
{
    const std::optional<Command> found = command(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!found)
        return;
    if (start)
        start(found->program, found->arguments);
    else
        QProcess::startDetached(found->program, found->arguments);
}
