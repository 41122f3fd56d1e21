#include "DesktopShell.h"

#include "BoardModel.h"
#include "BoardView.h"
#include "DesktopSystemEvents.h"
#include "GlobalHotKey.h"
#include "SystemTrayItem.h"

#include <utility>

DesktopShell::DesktopShell(QStringList arguments)
    : m_arguments(std::move(arguments))
    , m_systemEvents(DesktopSystemEvents::create())
{
    // Nothing pending is shown before a delegate has the store: when the store cannot be
    // opened, the failure's dialog runs the event loop, and a reminder shown then could be
    // neither completed nor snoozed, nor would it come back.
    m_notifications.holdDelivery();
}

void DesktopShell::delegateLaunched()
{
    if (std::exchange(m_holdingForDelegate, false))
        m_notifications.releaseDelivery();
}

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
