#pragma once

#include "AppDelegate.h"
#include "ApplicationSeams.h"
#include "FreedesktopNotificationCenter.h"
#include "SystemEvents.h"

#include <QStringList>

#include <memory>

class QSettings;

// The desktop parts the program's delegate runs with: the notification layer, the system's
// events, the shell's seams, the board as content, the tray item and the hot key. Outlives
// the delegate it serves.
class DesktopShell
{
public:
    explicit DesktopShell(QStringList arguments);
    DesktopShell(const DesktopShell&) = delete;
    DesktopShell& operator=(const DesktopShell&) = delete;

    AppDelegate::Services services();
    // The delegate has launched and holds reminders itself until its re-sync: the shell's
    // own hold, taken when the notification layer was made, ends.
    void delegateLaunched();
    // The board as the program's content, following the system's day and zone changes.
    static AppDelegate::BoardContentFactory boardContent(
        SystemEvents& systemEvents, QStringList arguments, QSettings* settings = nullptr);

private:
    QStringList m_arguments;
    FreedesktopNotificationCenter m_notifications;
    std::unique_ptr<SystemEvents> m_systemEvents;
    ApplicationSeams m_seams;
    bool m_holdingForDelegate = true;
};
