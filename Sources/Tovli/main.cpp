#include "AppDelegate.h"
#include "CommandLineHelp.h"
#include "DesktopShell.h"
#include "SingleInstance.h"
#include "StoreError.h"
#include "StoreFailureAlert.h"
#include "TerminationSignals.h"
#include "TrayIconArt.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Before the application object, which would want a display.
    if (CommandLineHelp::isRequested(argc, argv)) {
        std::fputs(CommandLineHelp::text().toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tovli"));
    QApplication::setApplicationName(QStringLiteral("Tovli"));
    QApplication::setApplicationVersion(QStringLiteral(TOVLI_VERSION));
    // Wayland compositors and docks find our name and icon through the installed entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(TOVLI_BUNDLE_ID));
    // Title bars and task switchers show our mark on every window, not a generic one.
    QApplication::setWindowIcon(TrayIconArt::icon(0));
    // The tray item keeps the process alive while the board is closed.
    app.setQuitOnLastWindowClosed(false);

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);

    const QStringList arguments = QApplication::arguments();
    const auto command = AppDelegate::hasArgument(arguments, AppDelegate::toggleFlag)
        ? SingleInstance::Command::toggle
        : SingleInstance::Command::show;
    SingleInstance instance;
    if (instance.sendToRunning(command))
        return 0;
    if (!instance.listen()) {
        // Lost a race with another launch: that one runs.
        if (instance.sendToRunning(command))
            return 0;
        std::fprintf(stderr, "[Tovli] cannot listen for other launches; running alone anyway\n");
    }

    DesktopShell desktop(arguments);

    std::unique_ptr<AppDelegate> delegate;
    try {
        delegate = std::make_unique<AppDelegate>(arguments, desktop.services());
    } catch (const StoreError& error) {
        const QString line = StoreFailureAlert::line(error.description());
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        if (StoreFailureAlert::canShow())
            StoreFailureAlert::present(line);
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::commandReceived, delegate.get(),
        [&delegate](SingleInstance::Command received) {
            if (received == SingleInstance::Command::toggle)
                delegate->toggleWindow();
            else
                delegate->showWindow();
        });

    // In the same turn as the notification centre's creation, so reminders already due find
    // their category registered when they fire on the next turn.
    delegate->applicationDidFinishLaunching();
    desktop.delegateLaunched();
    const int status = app.exec();
    delegate.reset();
    return status;
}
