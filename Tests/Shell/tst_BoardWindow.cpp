/*
 * Drives the board window through its delegate by launching, toggling, closing, reopening and
 * minimising it, and checks that window state and activation policy change together: regular while
 * shown or minimised, accessory before creation and once hidden or closed. A toggle hides the
 * board only when it is in front, so tests wait for isActiveWindow() before relying on that. Other
 * tests follow the shown notification, which arrives from the event loop after the show call, and
 * the window frame, which is kept in QSettings and so outlives a single window.
 */
#include "BoardWindow.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "ShellFixture.h"
#include "TestRegistry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

namespace {

// Counts posts of one name, and whether the board was visible at each.
struct PostCounter {
    // The callback captures this, so a counter has to stay at the address where it was built. The
    // QObject member makes the struct non-copyable, which keeps that true.
    explicit PostCounter(const QString& name)
    {
        NotificationCenter::defaultCenter().addObserver(
            name, &context, [this](const NotificationCenter::Notification&) { ++posts; });
    }
    QObject context;
    int posts = 0;
};

} // namespace

class TestBoardWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowStateTable();
    void toggleWhileAnotherWindowIsActiveShows();
    void windowShownIsPostedAfterEveryShow();
    void frameIsSavedOnHideAndRestored();
    void debugFrameSavesNoFrame();
    void minimisedKeepsTheTaskBarEntry();
};

void TestBoardWindow::windowStateTable()
{
    ShellFixture shell;
    // make() stops short of launching, which lets the state before any window exists be checked.
    // The launch is then run by hand below.
    shell.make();
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::notCreated);
    QCOMPARE(shell.delegate->activationPolicy(), ActivationPolicy::accessory);

    shell.delegate->applicationDidFinishLaunching();
    BoardWindow* window = shell.delegate->window();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Activation comes from the window system some time after the show. Toggling before it has
    // arrived would find the board not in front and show it again instead of hiding it.
    QTRY_VERIFY(window->isActiveWindow());
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
    QCOMPARE(shell.delegate->activationPolicy(), ActivationPolicy::regular);

    // In front: the toggle hides it (hidden, not closed) and drops the task-bar entry.
    shell.delegate->toggleWindow();
    QVERIFY(!window->isVisible());
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::hidden);
    QCOMPARE(shell.delegate->activationPolicy(), ActivationPolicy::accessory);

    shell.delegate->toggleWindow();
    // Showing again after a hide reuses the window, as the unchanged pointer proves.
    QCOMPARE(shell.delegate->window(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);

    // Closing keeps the very same window and its content for the next show.
    QWidget* content = window->findChild<QWidget*>();
    QVERIFY(window->close());
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::closed);
    QCOMPARE(shell.delegate->activationPolicy(), ActivationPolicy::accessory);
    shell.delegate->openBoard();
    QCOMPARE(shell.delegate->window(), window);
    // The first child found is still the same object, and the journal below still holds a single
    // "board" entry, so reopening did not build the content a second time.
    QCOMPARE(window->findChild<QWidget*>(), content);
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
    QCOMPARE(shell.journal.count(QStringLiteral("board")), 1);

    // The hot key runs the same toggle.
    QTRY_VERIFY(window->isActiveWindow());
    shell.hotKey->press();
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::hidden);
    shell.hotKey->press();
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
}

void TestBoardWindow::toggleWhileAnotherWindowIsActiveShows()
{
    ShellFixture shell;
    shell.launch();
    BoardWindow* window = shell.delegate->window();
    QTRY_VERIFY(window->isActiveWindow());

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    // The board must still be visible here. Otherwise the toggle below would only repeat the
    // hidden-to-shown case of the state table.
    QVERIFY(window->isVisible());

    // Visible but behind: the toggle brings it to the front instead of hiding it.
    shell.delegate->toggleWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
    QTRY_VERIFY(window->isActiveWindow());
}

void TestBoardWindow::windowShownIsPostedAfterEveryShow()
{
    ShellFixture shell;
    // The counter starts observing before the launch, so a post made inside the launch call would
    // be seen and would break the zero check.
    PostCounter shown(NotificationName::tovliWindowShown);
    shell.launch();
    QCOMPARE(shown.posts, 0); // after showWindow() has returned, not inside it
    QTRY_COMPARE(shown.posts, 1);
    shell.delegate->openBoard(); // already in front: posted again
    // Still 1 straight after the call, because the second post also waits for the event loop.
    // QTRY_COMPARE runs that loop and the count reaches 2.
    QCOMPARE(shown.posts, 1);
    QTRY_COMPARE(shown.posts, 2);
}

void TestBoardWindow::frameIsSavedOnHideAndRestored()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame;
    QByteArray saved;
    {
        ShellFixture shell;
        shell.launch();
        BoardWindow* window = shell.delegate->window();
        // First launch: centred at the board's size.
        QCOMPARE(window->size(), BoardWindow::contentSize);
        // A centre in whole pixels can be rounded by one on each axis, so a combined distance of
        // up to 2 still counts as centred.
        QVERIFY((window->geometry().center() - area.center()).manhattanLength() <= 2);
        QCOMPARE(window->minimumSize(), BoardWindow::minimumFrameSize);
        window->setGeometry(area.left() + 10, area.top() + 20, 900, 600);
        // The geometry is read back rather than assumed, so the later comparison uses what the
        // window really took on.
        frame = window->geometry();
        QTRY_VERIFY(window->isActiveWindow());
        shell.delegate->toggleWindow();
        QCOMPARE(shell.delegate->windowState(), BoardWindowState::hidden);
        // Checked right after the toggle with no waiting, so hiding has to save the frame itself
        // and cannot leave it to the delayed save.
        QVERIFY(QSettings().contains(BoardWindow::frameKey));
        // Copied out while the fixture is alive and written back after it is gone, so the restore
        // below does not depend on what the fixture's teardown does to the settings.
        saved = QSettings().value(BoardWindow::frameKey).toByteArray();
    }
    // The next launch finds it.
    QSettings().setValue(BoardWindow::frameKey, saved);
    BoardWindow restored(nullptr, false);
    restored.place();
    QCOMPARE(restored.geometry(), frame);
    // Settings outlast this test, so the key is taken out again to keep a later window from being
    // placed by it.
    QSettings().remove(BoardWindow::frameKey);
}

void TestBoardWindow::debugFrameSavesNoFrame()
{
    ShellFixture shell;
    shell.launch({ QStringLiteral("--debug-frame") });
    BoardWindow* window = shell.delegate->window();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(window->pos(), area.topLeft() + QPoint(40, 40));
    window->resize(900, 600);
    window->move(area.topLeft() + QPoint(100, 100));
    // Waits 200 ms longer than the save delay, so a delayed save would have run by now. The hide
    // and the direct saveFrame() call then try the two other ways of saving, and none of the three
    // may leave a key.
    QTest::qWait(BoardWindow::frameSaveDelayMs + 200);
    shell.delegate->toggleWindow();
    window->saveFrame();
    QVERIFY(!QSettings().contains(BoardWindow::frameKey));

    // Without the flag the same moves are remembered once they stop.
    ShellFixture normal;
    normal.launch();
    normal.delegate->window()->move(area.topLeft() + QPoint(60, 60));
    // This save happens only after the delay has passed, so the key is polled for up to three
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QSettings().contains(BoardWindow::frameKey), 3000);
}

void TestBoardWindow::minimisedKeepsTheTaskBarEntry()
{
    ShellFixture shell;
    shell.launch();
    BoardWindow* window = shell.delegate->window();
    window->showMinimized();
    // The minimised state is reported by the window system, so it is awaited rather than checked
    // at once.
    QTRY_COMPARE(shell.delegate->windowState(), BoardWindowState::minimised);
    QCOMPARE(shell.delegate->activationPolicy(), ActivationPolicy::regular);
    // Not in front, so the toggle brings it back rather than hiding it.
    shell.delegate->toggleWindow();
    QVERIFY(!window->isMinimized());
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
}

TOVLI_TEST(TestBoardWindow)
#include "tst_BoardWindow.moc"
