#pragma once

#include "Calendar.h"
#include "CreateTaskPanelModel.h"

#include <QWidget>

class CreateTaskCard;
class QAbstractButton;
class QGraphicsOpacityEffect;
class QShortcut;
class QVariantAnimation;

// The create/edit panel the board lays over its bottom-trailing corner: a floating "+" button
// that springs open into the card and back. It never touches the store; the board hands it
// its lists, the list selected in its strip, the task to edit and the callbacks, and gets an
// EnhancedDraft back.
//
// Give it the board as parent; it keeps itself 18 pixels in from the board's trailing edge
// and 16 up from its bottom, on top of the board's other children.
class CreateTaskPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CreateTaskPanel(
        QWidget* board = nullptr, const Calendar& calendar = Calendar::current());
    ~CreateTaskPanel() override;

    // --- The seam with the board (forwarded to the model).
    void setCategories(const QList<TaskCategory*>& categories);
    void setDefaultListId(const std::optional<QUuid>& id);
    void setOnCreate(CreateTaskPanelModel::CreateHandler handler);
    void setOnSave(CreateTaskPanelModel::SaveHandler handler);
    void setOnDelete(CreateTaskPanelModel::DeleteHandler handler);
    void setOnEndEditing(CreateTaskPanelModel::EndEditingHandler handler);
    // Opens the card in edit mode whenever the task's identity changes to a task.
    void setEditingTask(TaskItem* task);

    CreateTaskPanelModel* model() const { return m_model; }
    CreateTaskCard* card() const { return m_card; }
    QAbstractButton* fab() const { return m_fab; }
    QShortcut* newTaskShortcut() const { return m_newTask; }
    QShortcut* submitShortcut() const { return m_submit; }
    QShortcut* cancelShortcut() const { return m_cancel; }

    // 0 = the button, 1 = the card; springs between them.
    qreal morphProgress() const { return m_progress; }
    bool isMorphing() const;
    // Jumps to the end of a running morph.
    void finishMorph();

    static constexpr int trailingInset = 18;
    static constexpr int bottomInset = 16;
    static constexpr int buttonSize = 44;
    // The visible shape (button or card, without the shadow) in the panel's coordinates.
    QRect shapeRect() const;

Q_SIGNALS:
    // The card closed (saved, cancelled, deleted or dismissed); its fields give up the keyboard.
    void cardClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void modelChanged();
    void startMorph(bool open);
    void setProgress(qreal progress);
    void relayout();

    CreateTaskPanelModel* m_model;
    CreateTaskCard* m_card;
    QAbstractButton* m_fab;
    QGraphicsOpacityEffect* m_cardOpacity;
    QShortcut* m_newTask;
    QShortcut* m_submit;
    QShortcut* m_cancel;
    QVariantAnimation* m_morph;
    qreal m_progress = 0;
    qreal m_morphFrom = 0;
    qreal m_morphTo = 0;
    bool m_shownOpen = false;
};
