#include "AnchoredPopover.h"
#include "DesktopCompositor.h"
#include "PanelStyle.h"
#include "RectText.h"
#include "TestRegistry.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

namespace {

// A control of `size` shown in `host` at `at`, whose negative offsets count from the host's
// right or bottom edge.
QWidget* shownControl(QWidget& host, QPoint at, QSize size)
{
    auto* control = new QWidget(&host);
    control->resize(size);
    control->move(at.x() < 0 ? host.width() + at.x() : at.x(),
        at.y() < 0 ? host.height() + at.y() : at.y());
    control->show();
    return control;
}

} // namespace

// How a popover's window is shaped with and without a compositing manager.
class TestAnchoredPopover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void maskedToItsCardOnlyWithoutCompositor_data();
    void maskedToItsCardOnlyWithoutCompositor();
    void compositorIsAskedOfTheXServer();
    void keptInsideTheAvailableArea_data();
    void keptInsideTheAvailableArea();
    void placedAgainWhenItsSizeChanges_data();
    void placedAgainWhenItsSizeChanges();
};

void TestAnchoredPopover::cleanup()
{
    AnchoredPopover::setCompositingProbe({});
}

void TestAnchoredPopover::maskedToItsCardOnlyWithoutCompositor_data()
{
    QTest::addColumn<bool>("compositing");
    QTest::newRow("compositor") << true;
    QTest::newRow("no compositor") << false;
}

void TestAnchoredPopover::maskedToItsCardOnlyWithoutCompositor()
{
    QFETCH(bool, compositing);
    QWidget host;
    host.resize(300, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Hung from a control inside a window, with fresh content at each opening, as the
    // editors do it.
    auto* control = new QWidget(&host);
    control->setGeometry(100, 80, 60, 24);
    AnchoredPopover popover(control);
    const auto freshContent = [&popover] {
        auto* content = new QWidget;
        content->setFixedSize(180, 90);
        popover.setContent(content);
    };
    freshContent();
    int asked = 0;
    AnchoredPopover::setCompositingProbe([&asked, compositing] {
        ++asked;
        return compositing;
    });
    popover.popUp(control);
    QCOMPARE(asked, 1);
    QCOMPARE(popover.isMaskedToCard(), !compositing);

    const int m = PanelStyle::shadowMargin;
    const QRect card = popover.rect().adjusted(m, m, -m, -m);
    if (compositing) {
        // The soft shadow stays: the whole window, margin included, is shown.
        QVERIFY(popover.mask().isEmpty());
    } else {
        const QRegion mask = popover.mask();
        QVERIFY(mask.contains(card.center()));
        QVERIFY(mask.contains(QPoint(card.center().x(), card.top())));
        QVERIFY(mask.contains(QPoint(card.left(), card.center().y())));
        // Nothing of the shadow margin, nor the card's rounded-off corners.
        QVERIFY(!mask.contains(QPoint(m / 2, m / 2)));
        QVERIFY(!mask.contains(QPoint(card.center().x(), card.top() - 1)));
        QVERIFY(!mask.contains(QPoint(card.right() + 1, card.center().y())));
        QVERIFY(!mask.contains(card.topLeft()));
        QVERIFY(!mask.contains(card.bottomRight()));
        // Every pixel that shows is opaque, so no alpha is needed to draw it right.
        const QImage image = popover.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int transparent = 0;
        for (const QRect& r : mask) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x)
                    transparent += qAlpha(image.pixel(x, y)) < 255 ? 1 : 0;
            }
        }
        QCOMPARE(transparent, 0);
    }

    // The answer is asked afresh: a compositor that starts or stops is followed.
    // Closed as Escape or a click outside closes it, which ends its native window.
    popover.close();
    QCoreApplication::processEvents(); // the old content goes
    AnchoredPopover::setCompositingProbe([compositing] { return !compositing; });
    freshContent();
    popover.popUp(control);
    QCOMPARE(popover.isMaskedToCard(), compositing);
    QCOMPARE(popover.mask().isEmpty(), !compositing);
    // The window's own shape follows too: a popup's native window is made afresh from it.
    QVERIFY(popover.windowHandle());
    QCOMPARE(popover.windowHandle()->mask().isEmpty(), !compositing);
}

void TestAnchoredPopover::compositorIsAskedOfTheXServer()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server of its own: the LookX11 entry runs it");
    if (!qEnvironmentVariableIsSet("TOVLI_PRIVATE_X"))
        QSKIP("runs only on a private X server (LookX11), where it starts a compositor itself");
    QVERIFY(!DesktopCompositor::isRunning()); // a bare X server
    const QString xcompmgr = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    if (xcompmgr.isEmpty())
        QSKIP("xcompmgr is not installed (see scripts/packages.txt)");
    QProcess compositor;
    compositor.start(xcompmgr, {});
    QVERIFY(compositor.waitForStarted());
    QTRY_VERIFY(DesktopCompositor::isRunning());
    compositor.terminate();
    QVERIFY(compositor.waitForFinished());
    QTRY_VERIFY(!DesktopCompositor::isRunning());
}

void TestAnchoredPopover::keptInsideTheAvailableArea_data()
{
    QTest::addColumn<QPoint>("controlAt");
    QTest::addColumn<int>("preferred");
    // In a window against the screen's right edge; negative offsets count from the window's
    // right or bottom edge.
    const int top = Qt::TopEdge;
    const int bottom = Qt::BottomEdge;
    QTest::newRow("top right, hanging below") << QPoint(-40, 8) << bottom;
    QTest::newRow("bottom right, standing above") << QPoint(-60, -40) << top;
    QTest::newRow("right edge, above, no room there") << QPoint(-36, 8) << top;
    QTest::newRow("top left, hanging below") << QPoint(8, 8) << bottom;
}

void TestAnchoredPopover::keptInsideTheAvailableArea()
{
    QFETCH(QPoint, controlAt);
    QFETCH(int, preferred);
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect screenArea = screen->availableGeometry();
    QWidget host;
    host.resize(qMin(560, screenArea.width()), qMin(440, screenArea.height()));
    host.move(screenArea.right() + 1 - host.width(), screenArea.top());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QWidget* control = shownControl(host, controlAt, QSize(32, 32));
    AnchoredPopover popover(control);
    popover.setPreferredEdge(Qt::Edge(preferred));
    auto* content = new QWidget;
    content->setFixedSize(300, 150);
    popover.setContent(content);
    popover.popUp(control);
    QVERIFY(popover.isVisible());

    // Wayland keeps a client from knowing where its window is on the output: there the window
    // itself is the area known to be on screen.
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const QRect area
        = wayland ? QRect(host.mapToGlobal(QPoint(0, 0)), host.size()) : screenArea;
    const QRect frame = popover.geometry();
    QVERIFY2(area.contains(frame),
        qPrintable(rectText(frame) + QStringLiteral(" outside ") + rectText(area)));
    // Beside its control, not over it.
    const QRect controlRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const int m = PanelStyle::shadowMargin;
    const QRect card = frame.adjusted(m, m, -m, -m);
    QVERIFY(!card.intersects(controlRect));
    const bool below = card.top() > controlRect.bottom();
    QCOMPARE(below, (preferred == Qt::BottomEdge) != popover.isFlipped());
}

void TestAnchoredPopover::placedAgainWhenItsSizeChanges_data()
{
    QTest::addColumn<QPoint>("controlAt");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<bool>("adjusted"); // the host asks for the new size, else the layout does
    // In a window against the screen's right edge; negative offsets count from the window's
    // right or bottom edge.
    const int top = Qt::TopEdge;
    const int bottom = Qt::BottomEdge;
    QTest::newRow("grows above its control, a calendar's sixth week")
        << QPoint(200, -60) << top << QSize(240, 200) << QSize(240, 232) << true;
    QTest::newRow("shrinks above its control")
        << QPoint(200, -60) << top << QSize(240, 232) << QSize(240, 168) << false;
    QTest::newRow("grows below its control")
        << QPoint(200, 8) << bottom << QSize(240, 120) << QSize(240, 220) << false;
    QTest::newRow("grows wider at the screen's right edge")
        << QPoint(-40, -60) << top << QSize(120, 150) << QSize(360, 150) << true;
    QTest::newRow("grows past the room below: goes above")
        << QPoint(-120, -150) << bottom << QSize(200, 60) << QSize(200, 260) << false;
}

void TestAnchoredPopover::placedAgainWhenItsSizeChanges()
{
    QFETCH(QPoint, controlAt);
    QFETCH(int, preferred);
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(bool, adjusted);
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect screenArea = screen->availableGeometry();
    QWidget host;
    host.resize(qMin(560, screenArea.width()), qMin(440, screenArea.height()));
    host.move(screenArea.right() + 1 - host.width(), screenArea.bottom() + 1 - host.height());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QWidget* control = shownControl(host, controlAt, QSize(32, 24));
    const auto opened = [&](AnchoredPopover& popover, QSize size) {
        popover.setPreferredEdge(Qt::Edge(preferred));
        auto* content = new QWidget;
        content->setFixedSize(size);
        popover.setContent(content);
        popover.popUp(control);
        return content;
    };
    AnchoredPopover popover(control);
    QWidget* content = opened(popover, from);
    QVERIFY(popover.isVisible());
    content->setFixedSize(to);
    if (adjusted)
        popover.adjustSize();
    const int m = PanelStyle::shadowMargin;
    QTRY_COMPARE(popover.size(), to + QSize(2 * m, 2 * m));

    // Where a popover of the new size opens from the same control.
    AnchoredPopover fresh(control);
    opened(fresh, to);
    const QRect expected = fresh.geometry();
    fresh.hide();
    QTRY_COMPARE(popover.geometry(), expected);
    QCOMPARE(popover.isFlipped(), fresh.isFlipped());
    const QRect controlRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    QVERIFY(!popover.geometry().adjusted(m, m, -m, -m).intersects(controlRect));
    QVERIFY(AnchoredPopover::availableArea(control).contains(popover.geometry()));
}

TOVLI_TEST(TestAnchoredPopover)
#include "tst_AnchoredPopover.moc"
