/*
 * Checks keyboard shortcuts inside this process and the start-up of the built program in a child
 * process. The first test launches a ShellFixture with a plain QWidget as the settings window, and
 * key clicks on that widget have to reach the menu's actions. The second starts the program with a
 * temporary home and gathers its standard error until each expected line has arrived.
 */
#include "AppMenu.h"
#include "BoardWindow.h"
#include "ShellFixture.h"
#include "TestRegistry.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsShortcuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsWindowTakesTheBoardsShortcuts();
    void realProgramRunsTheSelfTestAndTheFirstProbe();
};

void TestSettingsShortcuts::settingsWindowTakesTheBoardsShortcuts()
{
    ShellFixture shell;
    QWidget settings;
    shell.seams.settingsWindow = &settings;
    shell.launch();
    shell.delegate->openSettings();
    QCOMPARE(shell.seams.settingsOpened, 1);
    // By default a Qt action's shortcut works only while a window that holds the action is active,
    // so the settings window needs these three itself.
    for (const char* name : { AppMenu::performClose, AppMenu::terminate, AppMenu::openSettings })
        QVERIFY2(
            settings.actions().contains(AppMenu::action(shell.delegate->mainMenu(), name)), name);

    settings.show();
    settings.activateWindow();
    // Shortcuts are matched against the active window, so no key is sent before activation has
    // gone through.
    QTRY_VERIFY(settings.isActiveWindow());
    QTest::keyClick(&settings, Qt::Key_Comma, Qt::ControlModifier);
    // One opening came from the direct call above, the second from Ctrl+comma pressed inside the
    // settings window.
    QCOMPARE(shell.seams.settingsOpened, 2);
    // Ctrl+W closes the window in front: here the settings window, not the board.
    QTest::keyClick(&settings, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(!settings.isVisible());
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
    QVERIFY(shell.delegate->window()->isVisible());
}

// The shipped program: every self-test line says why there is no cloud, and the first silent
// probe reports that no feed is configured.
void TestSettingsShortcuts::realProgramRunsTheSelfTestAndTheFirstProbe()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess app;
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("TOVLI_CK_SELFTEST"), QStringLiteral("1"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TOVLI_APP_PATH), QStringList {});
    QVERIFY(app.waitForStarted());

    QString errors;
    const QStringList steps { "container=iCloud.",
        "accountStatus=0 error=Cloud sync is not available",
        "userRecordID=nil error=Cloud sync is not available",
        "zoneSave FAILED: ", "recordSave FAILED: ", "dbChanges FAILED: ", "zoneChanges FAILED: ",
        "subscriptionSave FAILED: " };
    // The text gathers across polls, so a line split between two reads is matched once its rest
    // has come. The order of the lines is not checked.
    const auto hasEverything = [&] {
        errors += QString::fromUtf8(app.readAllStandardError());
        for (const QString& step : steps) {
            if (!errors.contains(QStringLiteral("[CK-SELFTEST] ") + step))
                return false;
        }
        return errors.contains(
            QStringLiteral("Tovli[updater]: didAbortWithError 没有配置更新地址"));
    };
    QTRY_VERIFY2_WITH_TIMEOUT(hasEverything(), qPrintable(errors), 20'000);
    app.terminate();
    QVERIFY(app.waitForFinished(10'000));
    // Each line whole: nothing else shares a line with a self-test line.
    for (const QString& line : errors.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("[CK-SELFTEST]")))
            QVERIFY2(line.startsWith(QStringLiteral("[CK-SELFTEST] ")), qPrintable(line));
    }
}

TOVLI_TEST(TestSettingsShortcuts)
#include "tst_SettingsShortcuts.moc"
