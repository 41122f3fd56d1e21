/*
 * Assembles the services the delegate is built from. Notifications, system events and seams go out
 * as raw pointers to parts this object keeps, while the tray item and hot key go out as factories
 * whose results the caller owns.
 */
#include "DesktopShell.h"

#include "BoardModel.h"
#include "BoardView.h"
#include "DesktopSystemEvents.h"
#include "GlobalHotKey.h"
#include "SystemTrayItem.h"

DesktopShell::DesktopShell(QStringList arguments)
    : m_arguments(std::move(arguments))
    , m_systemEvents(DesktopSystemEvents::create())
{ }

AppDelegate::Services DesktopShell::services()
{
    AppDelegate::Services services;
    services.notifications = &m_notifications;
    services.systemEvents = m_systemEvents.get();
    services.seams = &m_seams;
    services.boardContent = boardContent(*m_systemEvents, m_arguments);
    services.makeTray = [] { return std::make_unique<SystemTrayItem>(); };
    services.makeHotKey = [](std::function<void()> onFire) {
        return std::make_unique<GlobalHotKey>(
            Qt::AltModifier | Qt::Key_J, std::move(onFire), GlobalHotKey::platformBackend());
    };
    return services;
}

// The returned factory captures the system events by reference and the settings as a bare pointer,
// so both must still exist whenever it is called.
AppDelegate::BoardContentFactory DesktopShell::boardContent(
    SystemEvents& systemEvents, QStringList arguments, QSettings* settings)
{
    return [&systemEvents, arguments = std::move(arguments), settings](
               ModelContext& container, ReminderSink& reminders) -> QWidget* {
        auto* board = new BoardView(container, reminders, arguments, settings);
        // With the model as receiver, Qt drops both connections when it is destroyed.
        QObject::connect(&systemEvents, &SystemEvents::dayChanged, &board->model(),
            &BoardModel::calendarDayChanged);
        QObject::connect(&systemEvents, &SystemEvents::timeZoneChanged, &board->model(),
            &BoardModel::timeZoneChanged);
        return board;
    };
}
