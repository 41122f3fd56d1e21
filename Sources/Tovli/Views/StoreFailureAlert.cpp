#include "StoreFailureAlert.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace StoreFailureAlert {

QString line(const QString& description)
{
    return QStringLiteral("Failed to create ModelContainer: ") + description;
}

bool canShow()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void present(const QString& line)
{
    QMessageBox alert;
    alert.setIcon(QMessageBox::Critical);
    alert.setWindowTitle(QStringLiteral("Tovli"));
    alert.setText(messageText);
    alert.setInformativeText(line);
    alert.addButton(buttonText, QMessageBox::AcceptRole);
    alert.exec();
}

} // namespace StoreFailureAlert
