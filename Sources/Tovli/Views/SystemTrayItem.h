#pragma once

#include "TrayItem.h"

#include <QSystemTrayIcon>

// The tray item over QSystemTrayIcon: StatusNotifierItem where a host offers it, XEmbed
// otherwise. Ctrl+click is seen on X11 only, where the keyboard state can be asked.
class SystemTrayItem final : public TrayItem
{
    Q_OBJECT

public:
    explicit SystemTrayItem(QObject* parent = nullptr);

    void setMenu(QMenu* menu) override;
    void popUpMenu() override;
    void setCount(int count) override;
    void show() override;

    QSystemTrayIcon& icon() { return m_icon; }

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon m_icon;
    QMenu* m_menu = nullptr;
    int m_count = -1;
};
