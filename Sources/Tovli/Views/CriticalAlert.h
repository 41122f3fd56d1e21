#pragma once

#include <QString>

class QWidget;

// The shell's critical alerts: a title of "Tovli", a message, an explanation and one button.
namespace CriticalAlert {

// Shows the alert modally over `parent` (none: on its own) and returns once dismissed.
void run(QWidget* parent, const QString& text, const QString& informativeText,
    const QString& buttonText);

} // namespace CriticalAlert
