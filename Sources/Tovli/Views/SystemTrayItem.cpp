/*
 * Keeps one QSystemTrayIcon in step with a count and translates its activation reasons into the
 * clicked() signal. It decides nothing about what a click means: the receiver does, and may call
 * popUpMenu() in reply.
 */
#include "SystemTrayItem.h"

#include "TodayCount.h"
#include "TrayIconArt.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

SystemTrayItem::SystemTrayItem(QObject* parent)
    : TrayItem(parent)
{
    m_icon.setIcon(TrayIconArt::icon(0));
    m_icon.setToolTip(TodayCount::toolTip(0));
    connect(&m_icon, &QSystemTrayIcon::activated, this, &SystemTrayItem::activated);
}

void SystemTrayItem::setMenu(QMenu* menu)
{
    // The icon gets the menu for the host's context clicks, and m_menu keeps it for popUpMenu().
    // Neither takes ownership.
    m_menu = menu;
    m_icon.setContextMenu(menu);
}

void SystemTrayItem::popUpMenu()
{
    if (!m_menu)
        return;
    // The tray protocol does not tell where the icon is; QSystemTrayIcon::geometry() does
    // for XEmbed, and the pointer is next to the icon anyway.
    const QRect area = m_icon.geometry();
    // A valid area puts the menu 4 pixels below the icon's bottom-left corner.
    const QPoint at = area.isValid() ? area.bottomLeft() + QPoint(0, 4) : QCursor::pos();
    m_menu->popup(at);
}

void SystemTrayItem::setCount(int count)
{
    // m_count starts at -1, so a first count of 0 still goes through. Later repeats skip rendering
    // every icon size again.
    if (count == m_count)
        return;
    m_count = count;
    m_icon.setIcon(TrayIconArt::icon(count));
    m_icon.setToolTip(TodayCount::toolTip(count));
}

void SystemTrayItem::show()
{
    m_icon.show();
}

void SystemTrayItem::activated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // The activation signal carries no modifiers, so the keyboard is asked at this moment.
        Q_EMIT clicked(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier
                ? Click::primaryWithControl
                : Click::primary);
        return;
    case QSystemTrayIcon::Context:
        Q_EMIT clicked(Click::context);
        return;
    case QSystemTrayIcon::DoubleClick:
        Q_EMIT clicked(Click::doubleClick);
        return;
    case QSystemTrayIcon::MiddleClick:
        Q_EMIT clicked(Click::middle);
        return;
    case QSystemTrayIcon::Unknown:
        break;
    }
}
