#include "BoardWindow.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "RectText.h"
#include "ShellFixture.h"
#include "TestRegistry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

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

namespace {

// Where the X server has the window's client area, or none off X11. It matches a frame asked
// for only once the window manager has carried out that request and every one before it.
std::optional<QRect> serverGeometry(QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    xcb_get_geometry_reply_t* size
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!size)
        return std::nullopt;
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, size->root, 0, 0), nullptr);
    std::optional<QRect> rect;
    if (place)
        rect = QRect(place->dst_x, place->dst_y, size->width, size->height);
    std::free(place);
    std::free(size);
    return rect;
}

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
    void opensInsideTheScreen_data();
    void opensInsideTheScreen();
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
        // First launch: centred at the board's size where that fits (opensInsideTheScreen
        // has the screens where it does not).
        if (area.width() >= BoardWindow::contentSize.width()
            && area.height() >= BoardWindow::contentSize.height()) {
            QCOMPARE(window->size(), BoardWindow::contentSize);
            QVERIFY((window->geometry().center() - area.center()).manhattanLength() <= 2);
        }
        QCOMPARE(window->minimumSize(), BoardWindow::minimumFrameSize);
        // A frame inside the screen, which a restore must not touch.
        window->setGeometry(area.left() + 10, area.top() + 20, qMin(900, area.width() - 40),
            qMin(600, area.height() - 80));
        frame = window->geometry();
        QTRY_VERIFY(window->isActiveWindow());
        // A window manager reports each request it carries out, in order, and Qt takes the
        // window's frame from those reports: a late one of the launch's own placement would
        // stand when the window is hidden. Wait until the server has this frame, then read
        // every report up to it.
        QTRY_COMPARE(serverGeometry(window).value_or(frame), frame);
        QGuiApplication::sync();
        QTRY_COMPARE(window->geometry(), frame);
        shell.delegate->toggleWindow();
        QCOMPARE(shell.delegate->windowState(), BoardWindowState::hidden);
        QVERIFY(QSettings().contains(BoardWindow::frameKey));
        saved = QSettings().value(BoardWindow::frameKey).toByteArray();
    }
    // The next launch finds it.
    QSettings().setValue(BoardWindow::frameKey, saved);
    BoardWindow restored(nullptr, false);
    restored.place();
    QCOMPARE(restored.geometry(), frame);
    QSettings().remove(BoardWindow::frameKey);
}

void TestBoardWindow::debugFrameSavesNoFrame()
{
    ShellFixture shell;
    shell.launch({ QStringLiteral("--debug-frame") });
    BoardWindow* window = shell.delegate->window();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // 40 pixels in where the board fits so (opensInsideTheScreen has the other screens).
    const QPoint debugCorner = area.topLeft() + QPoint(40, 40);
    if (area.contains(QRect(debugCorner, window->frameGeometry().size())))
        QCOMPARE(window->pos(), debugCorner);
    window->resize(900, 600);
    window->move(area.topLeft() + QPoint(100, 100));
    QTest::qWait(BoardWindow::frameSaveDelayMs + 200);
    shell.delegate->toggleWindow();
    window->saveFrame();
    QVERIFY(!QSettings().contains(BoardWindow::frameKey));

    // Without the flag the same moves are remembered once they stop.
    ShellFixture normal;
    normal.launch();
    normal.delegate->window()->move(area.topLeft() + QPoint(60, 60));
    QTRY_VERIFY_WITH_TIMEOUT(QSettings().contains(BoardWindow::frameKey), 3000);
}

void TestBoardWindow::opensInsideTheScreen_data()
{
    QTest::addColumn<bool>("debugFrame");
    // The geometry the board had when its frame was saved; none for a first launch.
    QTest::addColumn<QRect>("saved");
    QTest::newRow("first launch") << false << QRect();
    QTest::newRow("debug frame") << true << QRect();
    QTest::newRow("saved centred on a 1920x1080 screen") << false << QRect(381, 180, 1158, 720);
    QTest::newRow("saved at the bottom right of a 2560x1440 screen")
        << false << QRect(1300, 600, 1158, 720);
    QTest::newRow("saved past the left edge") << false << QRect(-500, 100, 900, 600);
    QTest::newRow("saved above the top edge") << false << QRect(100, -300, 900, 600);
    QTest::newRow("saved on a screen since unplugged") << false << QRect(5000, 200, 900, 600);
    QTest::newRow("saved larger than any screen") << false << QRect(0, 0, 4000, 3000);
    QTest::newRow("saved small, near the top-left corner") << false << QRect(20, 40, 760, 460);
}

// Whatever the screen (offscreen, or X servers of several sizes with a window manager): the
// whole frame, decoration included, can be reached, and a frame that fits is left alone.
void TestBoardWindow::opensInsideTheScreen()
{
    QFETCH(bool, debugFrame);
    QFETCH(QRect, saved);
    ShellFixture shell;
    if (saved.isValid()) {
        BoardWindow earlier(nullptr, false);
        earlier.setGeometry(saved);
        QSettings().setValue(BoardWindow::frameKey, earlier.saveGeometry());
    }
    shell.launch(debugFrame ? QStringList { QStringLiteral("--debug-frame") } : QStringList());
    BoardWindow* window = shell.delegate->window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QMargins decoration = window->windowHandle()->frameMargins();
    const QSize decorationSize(
        decoration.left() + decoration.right(), decoration.top() + decoration.bottom());
    const QSize minimum = BoardWindow::minimumFrameSize + decorationSize;
    const QRect wanted = saved.isValid() ? saved : QRect(QPoint(), BoardWindow::contentSize);
    const QSize wantedFrame = wanted.size() + decorationSize;
    // Shrunk only where the screen is smaller, and never below the minimum.
    const QSize expectedFrame(qMax(minimum.width(), qMin(wantedFrame.width(), area.width())),
        qMax(minimum.height(), qMin(wantedFrame.height(), area.height())));
    const auto describe = [&]() -> QString {
        return QStringLiteral("frame ") + rectText(window->frameGeometry())
            + QStringLiteral(" on ") + rectText(area);
    };
    QTRY_COMPARE(window->frameGeometry().size(), expectedFrame);
    if (area.width() >= minimum.width() && area.height() >= minimum.height())
        QTRY_VERIFY2(area.contains(window->frameGeometry()), qPrintable(describe()));
    else
        QTRY_COMPARE(window->frameGeometry().topLeft(), area.topLeft());
    // Where the frame lay inside the screen already, it is where it was saved.
    if (saved.isValid() && area.contains(saved.marginsAdded(decoration)))
        QCOMPARE(window->geometry(), saved);
    if (debugFrame && area.contains(QRect(area.topLeft() + QPoint(40, 40), wantedFrame)))
        QCOMPARE(window->frameGeometry().topLeft(), area.topLeft() + QPoint(40, 40));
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
