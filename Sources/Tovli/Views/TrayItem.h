#pragma once

#include <QObject>

class QMenu;

// The shell's permanent presence: an icon with today's count. The desktop's tray host draws
// it; where no host runs it is simply not seen, and nothing else depends on it.
class TrayItem : public QObject
{
    Q_OBJECT

public:
    // What the user did to the icon, as far as the tray protocol tells it.
    enum class Click { primary, primaryWithControl, context, doubleClick, middle };
    Q_ENUM(Click)

    using QObject::QObject;

    // The status menu; the host opens it itself on a context click.
    virtual void setMenu(QMenu* menu) = 0;
    // Opens the status menu by the icon, for clicks the host does not treat as context clicks.
    virtual void popUpMenu() = 0;
    // The count as a badge on the icon and in the tool tip.
    virtual void setCount(int count) = 0;
    virtual void show() = 0;

Q_SIGNALS:
    void clicked(TrayItem::Click click);
};
