/*
 * Wraps the board's content in a top-level window that remembers its geometry between runs. Moves
 * and resizes start a short timer, and the frame is stored when that runs out, when the
 * application hides the window or when it quits. Nothing is stored before place() has run, so the
 * initial size cannot overwrite the saved frame.
 */
#include "BoardWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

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
        m_placed = true;
        return;
    }
    // With no screen a debug run takes the normal path, saving included.
    m_debugFrame = false;
    const QByteArray saved = QSettings().value(frameKey).toByteArray();
    // Without a usable saved frame the window is centred: 800 by 600 on a 1920 by 1080 area at the
    // origin goes to (559, 239).
    if (saved.isEmpty() || !restoreGeometry(saved)) {
        if (screen) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    m_placed = true;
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

void BoardWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    frameChanged();
}

void BoardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    frameChanged();
}

void BoardWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Maximising raises this event too, so the same value may be emitted repeatedly.
    if (event->type() == QEvent::WindowStateChange)
        Q_EMIT minimisedChanged(isMinimized());
}
