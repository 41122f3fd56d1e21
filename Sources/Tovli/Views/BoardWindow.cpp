#include "BoardWindow.h"

#include "WindowFrameFit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QWindow>

BoardWindow::BoardWindow(QWidget* content, bool debugFrame, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_debugFrame(debugFrame)
{
    setWindowTitle(QStringLiteral("Tovli"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the content a child of this window, which then owns it.
    if (content)
        layout->addWidget(content);
    setMinimumSize(minimumFrameSize);
    resize(contentSize);

    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(frameSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &BoardWindow::saveFrame);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &BoardWindow::saveFrame);
}

void BoardWindow::place()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (m_debugFrame && screen) {
        const QRect area = screen->availableGeometry();
        move(area.topLeft() + QPoint(40, 40));
    } else {
        // With no screen a debug run takes the normal path, saving included.
        m_debugFrame = false;
        const QByteArray saved = QSettings().value(frameKey).toByteArray();
        if (saved.isEmpty() || !restoreGeometry(saved)) {
            if (screen) {
                const QRect area = screen->availableGeometry();
                move(area.center() - QPoint(width() / 2, height() / 2));
            }
        }
    }
    m_placedFrame = geometry();
    fitToScreen();
    m_fitPending = true;
    m_placed = true;
}

void BoardWindow::fitToScreen()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return; // the window manager sizes those to the screen itself
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    // Before the window manager framed the window its decoration is unknown, taken as none.
    const QMargins decoration = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QRect frame = geometry().marginsAdded(decoration);
    QList<QRect> screenAreas;
    for (const QScreen* screen : screens)
        screenAreas.append(screen->geometry());
    const qsizetype index = WindowFrameFit::screenFor(
        frame, screenAreas, qMax(qsizetype(0), screens.indexOf(QGuiApplication::primaryScreen())));
    const QSize decorationSize(
        decoration.left() + decoration.right(), decoration.top() + decoration.bottom());
    const QRect fitted = WindowFrameFit::fitted(
        frame, minimumSize() + decorationSize, screens.at(index)->availableGeometry());
    if (fitted == frame)
        return;
    // A window's move() places its frame, so the title bar lands inside even while the
    // decoration is still unknown; resize() sizes what lies inside the frame.
    const QScopedValueRollback fitting(m_fitting, true);
    move(fitted.topLeft());
    resize(fitted.size() - decorationSize);
    m_placedFrame = geometry();
}

void BoardWindow::fitOnceDecorated(bool reported)
{
    // A window manager frames the window once it is mapped, and tells where the frame went
    // in a move of its own, which may come after the decoration is known. Without a window
    // manager there is no decoration, and the fit made before the window was shown stands.
    if (!m_fitPending || !isVisible() || !windowHandle() || windowHandle()->frameMargins().isNull())
        return;
    // Reports arrive late and in order: one of a size asked for earlier (the size the native
    // window was made with, under load) is followed by that of the size placed, and fitting
    // the older one would undo the placement.
    if (size() != m_placedFrame.size())
        return;
    fitToScreen();
    if (reported)
        m_fitPending = false;
}

void BoardWindow::saveFrame()
{
    // A save still pending would only write the same frame again.
    m_saveTimer.stop();
    if (m_debugFrame || !m_placed)
        return;
    QSettings().setValue(frameKey, saveGeometry());
}

void BoardWindow::frameChanged()
{
    // Each call restarts the interval, so a steady drag ends in one save.
    if (!m_debugFrame && m_placed)
        m_saveTimer.start();
}

void BoardWindow::closeEvent(QCloseEvent* event)
{
    // Hidden, never destroyed: the board and its state live for the rest of the process.
    event->accept();
    Q_EMIT closed();
}

void BoardWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides come from the window system, for example on minimising.
    if (!event->spontaneous())
        saveFrame();
}

void BoardWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
}

bool BoardWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        fitOnceDecorated(false);
    return QWidget::eventFilter(watched, event);
}

void BoardWindow::placementEvent(const QEvent* event)
{
    if (event->spontaneous())
        fitOnceDecorated(true);
    else if (!m_fitting && geometry() != m_placedFrame)
        m_fitPending = false; // the program set a frame of its own: that one stands
}

void BoardWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placementEvent(event);
    frameChanged();
}

void BoardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placementEvent(event);
    frameChanged();
}

void BoardWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Maximising raises this event too, so the same value may be emitted repeatedly.
    if (event->type() == QEvent::WindowStateChange)
        Q_EMIT minimisedChanged(isMinimized());
}
