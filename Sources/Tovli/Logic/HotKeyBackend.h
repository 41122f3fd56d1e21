#pragma once

#include <QKeyCombination>
#include <QObject>

// One way of getting a system-wide shortcut from the desktop. Failures are logged by the
// backend and leave it unregistered; none stops the launch.
class HotKeyBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks for the shortcut; some desktops answer later, which activated() follows.
    virtual void registerHotKey(QKeyCombination key, quint32 hotKeyID) = 0;
    virtual bool isRegistered() const = 0;

Q_SIGNALS:
    // The shortcut was pressed.
    void activated();
};
