#pragma once

#include <QString>

class QAction;
class QMenu;
class QObject;

// The application's menu, built in code. Linux desktops have no global menu bar to put it
// in, so the board window carries its actions and their shortcuts work while it is shown.
// The editing commands are left out: text fields own Ctrl+Z, X, C, V and A, and a window-wide
// shortcut would take those keys from them.
namespace AppMenu {

// Action names, as the shell connects them.
inline const char* const about = "orderFrontStandardAboutPanel";
inline const char* const openSettings = "openSettings";
inline const char* const hide = "hide";
inline const char* const terminate = "terminate";
inline const char* const performClose = "performClose";

// An untitled menu holding the application menu and the window menu "窗口".
QMenu* make(const QString& appName, QObject* owner);

// The action named `name` anywhere in the menu, or nullptr.
QAction* action(const QMenu* menu, const char* name);

} // namespace AppMenu
