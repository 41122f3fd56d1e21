#pragma once

#include <QTimer>
#include <QWidget>

// The board's one window. It is created once and kept: closing it only hides it, so the
// same board with its view state comes back. Its frame is remembered under "TovliBoard",
// except in a "--debug-frame" run, whose frame is never saved. However it is placed, it
// opens wholly inside the available area of its screen, as far as its minimum size allows.
class BoardWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString frameKey = QStringLiteral("TovliBoard");
    static constexpr QSize contentSize { 1158, 720 };
    static constexpr QSize minimumFrameSize { 760, 460 };
    // Moves and resizes come in bursts; the frame is written once they stop.
    static constexpr int frameSaveDelayMs = 500;

    // Takes `content` as its whole content. `debugFrame`: placed 40 pixels in from the top-left
    // of the available screen area (nearer, on a screen too small for that), and nothing saved.
    BoardWindow(QWidget* content, bool debugFrame, QWidget* parent = nullptr);

    // Restores the saved frame or centres the window, then fits it to the screen it opens on
    // (WindowFrameFit); only creation places it. The fit is made again once the window
    // manager's decoration is known, which is only after the window reached the screen.
    void place();
    // Writes the frame now (a no-op in a debug-frame run).
    void saveFrame();
    bool savesFrame() const { return !m_debugFrame; }

Q_SIGNALS:
    // The user closed the window (its close button, or Ctrl+W).
    void closed();
    void minimisedChanged(bool minimised);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameChanged();
    void fitToScreen();
    void fitOnceDecorated(bool reported);
    // A move or resize: the window system's report, or a frame the program set.
    void placementEvent(const QEvent* event);

    bool m_debugFrame;
    bool m_placed = false;
    // Placed, and not yet fitted where the window manager says the decorated frame lies.
    bool m_fitPending = false;
    // What the placement and its fits asked for last (inside the frame).
    QRect m_placedFrame;
    bool m_fitting = false;
    QTimer m_saveTimer;
};
