/*
 * Saves the settings window and the update dialogs as PNG files, in one pass with light colours
 * and one with dark. Each pass sets the application's palette, then builds widgets on made-up sync
 * states and results, shows them, waits until they are exposed and grabs them. No picture is
 * compared with an expected one; a pass fails when a window is not exposed or a file cannot be
 * written.
 */
#include "CloudSyncEvents.h"
#include "CloudSyncMonitor.h"
#include "ManualClock.h"
#include "PicturePalette.h"
#include "SettingsWindowController.h"
#include "TestRegistry.h"
#include "UpdateDialog.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimeZone>

// Renders the settings window's tabs and the update dialog for a person to look at; only when
// TOVLI_SCREENSHOT_DIR names a folder.
class TestSettingsPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data();
    void render();
};

void TestSettingsPictures::render_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestSettingsPictures::render()
{
    const QString folder = qEnvironmentVariable("TOVLI_SCREENSHOT_DIR");
    // Checked before anything is built, so an ordinary run skips both passes without touching the
    // palette.
    if (folder.isEmpty())
        QSKIP("set TOVLI_SCREENSHOT_DIR to render the settings window");
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
    // The suffix keeps the two passes apart: "settings-general" becomes settings-general-dark.png.
    // The folder has to exist already, since saving does not create it. A failing QVERIFY leaves
    // only this lambda, so the remaining pictures are still tried.
    const auto save = [&](QWidget* widget, const QString& name) {
        QVERIFY(widget->grab().save(QDir(folder).filePath(name + suffix)));
    };
    const QDateTime now(QDate(2026, 3, 9), QTime(12, 0), QTimeZone("Asia/Shanghai"));
    ManualClock clock(now);
    // Buttons and the tool bar take their colours from the palette as well.
    QPalette palette = picturePalette(dark);
    palette.setColor(QPalette::Button, dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xE4, 0xE4, 0xE4));
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
    palette.setColor(QPalette::Light, dark ? QColor(0x50, 0x50, 0x50) : Qt::white);
    palette.setColor(QPalette::Dark, dark ? QColor(0x10, 0x10, 0x10) : QColor(0xA0, 0xA0, 0xA0));
    palette.setColor(QPalette::Mid, dark ? QColor(0x30, 0x30, 0x30) : QColor(0xB8, 0xB8, 0xB8));
    // Set before any widget of this pass exists, so that all of them start out with these colours.
    QApplication::setPalette(palette);

    CloudSyncEvents events;
    CloudSyncMonitor synced(
        nullptr, TovliContainer::SyncAvailability::active(), events, nullptr, {});
    // Dated 180 seconds before the fixed noon, at 11:57.
    events.post({ CloudSyncEvent::Type::exportChanges, now.addSecs(-180), true, std::nullopt });
    SettingsWindowController controller(&synced,
        { QStringLiteral("0.1.0"), QStringLiteral("96"), QUrl("https://tovli.example/author"),
            {} });
    controller.open();
    QVERIFY(QTest::qWaitForWindowExposed(controller.window()));
    save(controller.window(), QStringLiteral("settings-general"));
    controller.select(SettingsWindowController::Tab::about);
    // Lets the layout and resize work of the tab change finish before the grab.
    QApplication::processEvents();
    save(controller.window(), QStringLiteral("settings-about"));

    // What this system shows: the cloud could not be opened.
    CloudSyncMonitor off(nullptr,
        TovliContainer::SyncAvailability::unavailable(QStringLiteral("no cloud service")), events,
        nullptr, {});
    SettingsWindowController offController(&off, { QStringLiteral("0.1.0"), {}, {}, {} });
    offController.open();
    QVERIFY(QTest::qWaitForWindowExposed(offController.window()));
    save(offController.window(), QStringLiteral("settings-general-off"));

    QMessageBox* found = UpdateDialog::make(
        UpdateCheckResult::found(QStringLiteral("0.2.0"), QUrl("https://tovli.example/releases")),
        QStringLiteral("0.1.0"));
    // show() returns at once, whereas exec() would block here until somebody closed the dialog.
    found->show();
    QVERIFY(QTest::qWaitForWindowExposed(found));
    save(found, QStringLiteral("update-found"));
    found->close();
    QMessageBox* failed = UpdateDialog::make(
        UpdateCheckResult::aborted(QStringLiteral("没有配置更新地址")), QStringLiteral("0.1.0"));
    failed->show();
    QVERIFY(QTest::qWaitForWindowExposed(failed));
    save(failed, QStringLiteral("update-failed"));
    failed->close();
    // A default palette lifts the override, so later tests do not inherit these colours.
    QApplication::setPalette(QPalette());
}

TOVLI_TEST(TestSettingsPictures)
#include "tst_SettingsPictures.moc"
