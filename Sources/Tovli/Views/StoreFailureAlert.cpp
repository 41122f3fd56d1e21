/*
 * Words the failure to open the store and shows it in the shared critical alert, with no parent
 * window.
 */
#include "StoreFailureAlert.h"

#include "CriticalAlert.h"

#include <QGuiApplication>

namespace StoreFailureAlert {

QString line(const QString& description)
{
    return QStringLiteral("Failed to create ModelContainer: ") + description;
}

// Needs the application object: before it exists the name is empty and this returns true.
bool canShow()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void present(const QString& line)
{
    CriticalAlert::run(nullptr, messageText, line, buttonText);
}

} // namespace StoreFailureAlert
