#pragma once

#include "Bucket.h"

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class AnchoredPopover;
class BoardColumnRow;
class BoardDragOverlay;
class BoardModel;
class ColumnView;
class CompactCategoryStrip;
class CompletedButton;
class CreateTaskPanel;
class DoneListView;
class GlassWindowBackground;
class ModelContext;
class NotificationCenter;
class QSettings;
class ReminderSink;
class UpdatePill;
class ViewModeButton;

// The board window's content. It owns the board's state (BoardModel) and lays out, bottom
// to top: the window background, the row of three columns with their dividers (the list
// strip in the later column's header), the create/edit panel in the bottom-trailing corner,
// the top-right controls, and the floating card of a drag.
//
// A task is dragged by one board-wide gesture built from mouse events: it starts only with a
// press inside the column row, begins after 8 points, and swallows its release so that no row
// takes the drop for a click. A click that nothing inside the column row takes posts
// tovliBlurInput. Keyboard mode ends when the pointer really moves, not when rows move under
// a pointer that stands still.
class BoardView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double dragMinimumDistance = 8;
    static constexpr int controlsInset = 6;
    static constexpr int controlsSpacing = 8;

    // Services are not owned and must outlive the board. `settings` and `notifications`
    // default to the user's preferences and the process's centre.
    BoardView(ModelContext& context, ReminderSink& reminders, const QStringList& arguments,
        QSettings* settings = nullptr, NotificationCenter* notifications = nullptr,
        QWidget* parent = nullptr);
    ~BoardView() override;

    BoardModel& model() const { return *m_model; }

    // The pieces, for the shell, the tests and the pictures.
    BoardColumnRow* columnsRow() const { return m_row; }
    ColumnView* column(Bucket bucket) const;
    CompactCategoryStrip* categoryStrip() const { return m_strip; }
    CreateTaskPanel* panel() const { return m_panel; }
    UpdatePill* updatePill() const { return m_updatePill; }
    ViewModeButton* viewModeButton() const { return m_viewMode; }
    CompletedButton* completedButton() const { return m_completed; }
    AnchoredPopover* donePopover() const { return m_donePopover; }
    DoneListView* doneList() const { return m_doneList; }
    BoardDragOverlay* dragOverlay() const { return m_overlay; }
    // A press in the column row has moved its 8 points and is now the board's drag.
    bool dragGestureBegan() const { return m_gesture.began; }

    // Flips "tovli.compactRows".
    void toggleViewMode();
    // Reports every frame now instead of on the next turn of the event loop.
    void collectFrames();
    // Ends running animations at their end, for tests and pictures.
    void finishAnimations();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Gesture {
        bool tracking = false;
        bool began = false;
        QPointF start;
    };

    void refreshColumns();
    void refreshStrip();
    void refreshPanel();
    void refreshDone();
    void layoutControls();
    void restack();
    void scheduleFramePass();
    bool insideColumnRow(QPointF location) const;
    bool filterPointer(QEvent* event);

    NotificationCenter& m_notifications;
    BoardModel* m_model;
    GlassWindowBackground* m_background;
    BoardColumnRow* m_row;
    CompactCategoryStrip* m_strip;
    CreateTaskPanel* m_panel;
    UpdatePill* m_updatePill;
    ViewModeButton* m_viewMode;
    CompletedButton* m_completed;
    AnchoredPopover* m_donePopover;
    DoneListView* m_doneList;
    BoardDragOverlay* m_overlay;

    Gesture m_gesture;
    // The pointer where it was last seen, globally; a move elsewhere is a real move.
    std::optional<QPoint> m_lastPointer;
    bool m_framePassPending = false;
};
