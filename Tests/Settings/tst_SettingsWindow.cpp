/*
 * Checks the settings window through its controller: titles, tool bar, size, labels, buttons and
 * what closing does. Widgets are looked up by object name, so renaming "version", "follow" or
 * "checkForUpdates" breaks tests. Most tests build their own SettingsWindowController from about()
 * with no sync monitor; the first one goes through ApplicationSeams, because it is about getting
 * the same window twice. UrlRecorder takes the links handed to QDesktopServices, so no browser
 * starts.
 */
#include "ApplicationSeams.h"
#include "CloudSyncEvents.h"
#include "CloudSyncMonitor.h"
#include "CloudSyncStatusSection.h"
#include "SettingsWindowController.h"
#include "TestRegistry.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// Stands in for the desktop's web browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder()
    {
        // Both schemes are caught, so an http link that was opened by mistake shows up in the list
        // and not in a browser. Qt finds the slot by its name, so "open" here has to match it.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~UrlRecorder() override
    {
        // Qt keeps a pointer to the handler object, so both entries have to go before it does.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

SettingsWindowController::About about(QString version = QStringLiteral("0.1.0"),
    QString build = QStringLiteral("42"), QUrl author = QUrl("https://tovli.example/author"))
{
    // Filled in by position; the last member stays empty until a test sets it.
    return { std::move(version), std::move(build), std::move(author), {} };
}

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void openingTwiceKeepsOneControllerOnGeneral();
    void titlePerTab_data();
    void titlePerTab();
    void toolBarIsFixed();
    void aboutPaneKeepsTheTopEdge();
    void versionLabel_data();
    void versionLabel();
    void followOpensOnlyHttps_data();
    void followOpensOnlyHttps();
    void checkButtonStartsTheCheck();
    void generalPaneShowsTheSyncSection();
    void closingOnlyHides();
};

void TestSettingsWindow::openingTwiceKeepsOneControllerOnGeneral()
{
    ApplicationSeams seams;
    QWidget* first = seams.openSettings();
    SettingsWindowController* controller = seams.settingsController();
    QVERIFY(first && controller);
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // Leaves the window on the other tab, so that the return to the general tab below shows
    // something.
    controller->select(SettingsWindowController::Tab::about);
    QCOMPARE(first->windowTitle(), "Tovli 关于");

    QWidget* second = seams.openSettings();
    // The same pointers prove that the second call reused the controller and its window.
    QCOMPARE(seams.settingsController(), controller);
    QCOMPARE(second, first);
    QCOMPARE(controller->selectedTab(), SettingsWindowController::Tab::general);
    QCOMPARE(second->windowTitle(), "Tovli 通用");
    QVERIFY(second->isVisible());
    QVERIFY(controller->page(SettingsWindowController::Tab::general)->isVisible());
    QVERIFY(!controller->page(SettingsWindowController::Tab::about)->isVisible());
}

void TestSettingsWindow::titlePerTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::newRow("general") << int(SettingsWindowController::Tab::general) << "Tovli 通用";
    QTest::newRow("about") << int(SettingsWindowController::Tab::about) << "Tovli 关于";
}

void TestSettingsWindow::titlePerTab()
{
    QFETCH(int, tab);
    QFETCH(QString, title);
    SettingsWindowController controller(nullptr, about());
    // Until a tab is selected, the window carries a title of its own.
    QCOMPARE(controller.window()->windowTitle(), "Tovli 设置");
    controller.select(SettingsWindowController::Tab(tab));
    QCOMPARE(controller.window()->windowTitle(), title);
    // Relies on the general tab having the value 0; any other value looks for the "about" action.
    auto* action = controller.window()->findChild<QAction*>(
        tab == 0 ? QStringLiteral("general") : QStringLiteral("about"));
    QVERIFY(action && action->isChecked());
}

void TestSettingsWindow::toolBarIsFixed()
{
    SettingsWindowController controller(nullptr, about());
    auto* bar = controller.window()->findChild<QToolBar*>(QStringLiteral("TovliSettingsToolbar"));
    QVERIFY(bar);
    QVERIFY(!bar->isMovable());
    // With NoContextMenu the request would pass on to the main window, whose own menu can hide
    // tool bars. PreventContextMenu stops it at the bar.
    QCOMPARE(bar->contextMenuPolicy(), Qt::PreventContextMenu);
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QStringList labels;
    for (QAction* action : bar->actions()) {
        labels << action->text();
        QVERIFY(action->isCheckable());
        QVERIFY(!action->icon().isNull());
    }
    // The extra parentheses keep the comma in the list from splitting the macro's arguments.
    QCOMPARE(labels, (QStringList { "通用", "关于" }));
}

void TestSettingsWindow::aboutPaneKeepsTheTopEdge()
{
    SettingsWindowController controller(nullptr, about());
    controller.open();
    QWidget* window = controller.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(controller.page(SettingsWindowController::Tab::general)->size(), QSize(480, 170));
    // Taken once the window is exposed, when its position on the screen is settled.
    const QRect before = window->geometry();

    controller.select(SettingsWindowController::Tab::about);
    QWidget* aboutPage = controller.page(SettingsWindowController::Tab::about);
    QCOMPARE(aboutPage->width(), 480);
    // Polled, because the window system may apply the new geometry a moment later.
    QTRY_COMPARE(window->geometry().top(), before.top());
    QCOMPARE(window->geometry().left(), before.left());
    // The window grows by just what the page does: an about page 300 high would add 130.
    QCOMPARE(window->height() - before.height(), aboutPage->height() - 170);
    // If both pages were equally high, the window would not resize and the checks on its edges
    // would prove nothing.
    QVERIFY(window->height() != before.height());
}

void TestSettingsWindow::versionLabel_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("label");
    QTest::newRow("both") << "0.1.0"
                          << "42"
                          << "版本 0.1.0（42）";
    // A missing part appears as a dash, and the brackets stay.
    QTest::newRow("no build number") << "0.1.0"
                                     << ""
                                     << "版本 0.1.0（—）";
    QTest::newRow("neither") << ""
                             << ""
                             << "版本 —（—）";
}

void TestSettingsWindow::versionLabel()
{
    QFETCH(QString, version);
    QFETCH(QString, build);
    QFETCH(QString, label);
    // Empty strings stay empty here, since the defaults of about() stand in only for arguments
    // left out.
    SettingsWindowController controller(nullptr, about(version, build));
    auto* shown = controller.window()->findChild<QLabel*>(QStringLiteral("version"));
    QVERIFY(shown);
    QCOMPARE(shown->text(), label);
}

void TestSettingsWindow::followOpensOnlyHttps_data()
{
    QTest::addColumn<QUrl>("author");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << QUrl("https://tovli.example/author") << true;
    QTest::newRow("http") << QUrl("http://tovli.example/author") << false;
    QTest::newRow("none") << QUrl() << false;
    // The right scheme is not enough; an address without a host is refused too.
    QTest::newRow("no host") << QUrl("https:///author") << false;
}

void TestSettingsWindow::followOpensOnlyHttps()
{
    QFETCH(QUrl, author);
    QFETCH(bool, opens);
    UrlRecorder browser;
    SettingsWindowController controller(nullptr, about({}, {}, author));
    auto* follow = controller.window()->findChild<QPushButton*>(QStringLiteral("follow"));
    QVERIFY(follow);
    QCOMPARE(follow->text(), "关注作者");
    QCOMPARE(follow->isEnabled(), opens);
    // Called directly, because a disabled button would swallow a click; the method itself has to
    // refuse the address.
    controller.openFollow();
    QCOMPARE(browser.opened, opens ? QList<QUrl> { author } : QList<QUrl> {});
}

void TestSettingsWindow::checkButtonStartsTheCheck()
{
    int checks = 0;
    auto info = about();
    // Set before the controller is built, which receives info in its constructor.
    info.checkForUpdates = [&checks] { ++checks; };
    SettingsWindowController controller(nullptr, info);
    auto* button = controller.window()->findChild<QPushButton*>(QStringLiteral("checkForUpdates"));
    QVERIFY(button);
    QCOMPARE(button->text(), "检查更新");
    button->click();
    QCOMPARE(checks, 1);
}

void TestSettingsWindow::generalPaneShowsTheSyncSection()
{
    CloudSyncEvents events;
    // Declared after events and before the controller, so each is destroyed before what it was
    // given.
    CloudSyncMonitor monitor(
        nullptr, TovliContainer::SyncAvailability::localOnly(), events, nullptr, {});
    SettingsWindowController withMonitor(&monitor, about());
    auto* section = withMonitor.page(SettingsWindowController::Tab::general)
                        ->findChild<CloudSyncStatusSection*>();
    QVERIFY(section);
    QCOMPARE(section->status().title, "未开启");
    // Before a monitor exists the pane is empty.
    SettingsWindowController without(nullptr, about());
    QVERIFY(!without.page(SettingsWindowController::Tab::general)
                 ->findChild<CloudSyncStatusSection*>());
}

void TestSettingsWindow::closingOnlyHides()
{
    SettingsWindowController controller(nullptr, about());
    controller.open();
    // A QPointer turns null when its object is deleted, so the check after close() can tell a
    // hidden window from a destroyed one.
    QPointer<QMainWindow> window = controller.window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->close();
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    // Opening again has to bring back this same window, which the guarded pointer still refers to.
    controller.open();
    QVERIFY(window->isVisible());
}

TOVLI_TEST(TestSettingsWindow)
#include "tst_SettingsWindow.moc"
