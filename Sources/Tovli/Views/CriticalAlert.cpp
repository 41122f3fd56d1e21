/*
 * Runs a one-button critical message box from the stack in a nested event loop, so the caller
 * waits while timers and other events still get handled.
 */
#include "CriticalAlert.h"

#include <QMessageBox>

namespace CriticalAlert {

void run(
    QWidget* parent, const QString& text, const QString& informativeText, const QString& buttonText)
{
    QMessageBox alert(parent);
    alert.setIcon(QMessageBox::Critical);
    alert.setWindowTitle(QStringLiteral("Tovli"));
    alert.setText(text);
    alert.setInformativeText(informativeText);
    alert.addButton(buttonText, QMessageBox::AcceptRole);
    alert.raise();
    alert.activateWindow();
    alert.exec();
}

} // namespace CriticalAlert
