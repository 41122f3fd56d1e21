#pragma once

#include <QString>

// The store could not be opened and the program stops. The line goes to standard error;
// where a screen exists it is also shown in a dialog, since a launch from the desktop's app
// menu has no terminal to read it from.
namespace StoreFailureAlert {

inline const QString messageText = QStringLiteral("Tovli 无法打开任务库，将会退出。");
inline const QString buttonText = QStringLiteral("好");

// "Failed to create ModelContainer: " and the store's description of what went wrong.
QString line(const QString& description);
// False on the platforms without a screen (offscreen, minimal), where nobody could close it.
bool canShow();
// The modal dialog with `line` as its informative text; returns once dismissed.
void present(const QString& line);

} // namespace StoreFailureAlert
