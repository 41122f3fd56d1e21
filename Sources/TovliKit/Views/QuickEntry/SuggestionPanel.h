#pragma once

#include "CategoryInfo.h"

#include <QList>
#include <QWidget>

#include <optional>

class AnchoredPopover;
class GrowingTextView;
class PanelChip;
class QAbstractButton;
class QShortcut;
class ScheduleChip;
class TaskSuggestionController;

// The editable card of one suggestion: what the organiser made of the typed line (title,
// note, day and reminder, list), every part correctable before it is accepted. It edits the
// controller's draft fields directly; accepting and dismissing are the bar's actions, reached
// through `accepted` and `dismissed`. It never creates a task. Build a new one for every
// presentation (the controller's token): its own state (note shown, popovers) starts afresh.
// Text from the model (title, note, summary) and list names are shown as plain text only.
class SuggestionPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 560;
    static constexpr int minTitleHeight = 24;
    static constexpr int maxTitleHeight = 72;

    SuggestionPanel(TaskSuggestionController* controller, const QList<CategoryInfo>& categories,
        QWidget* parent = nullptr);

    // --- For the bar's tests and pictures.
    GrowingTextView* titleEditor() const { return m_title; }
    GrowingTextView* noteEditor() const { return m_note; }
    QAbstractButton* addNoteButton() const { return m_addNote; }
    QAbstractButton* closeButton() const { return m_close; }
    QAbstractButton* useOriginalButton() const { return m_useOriginal; }
    QAbstractButton* acceptButton() const { return m_accept; }
    ScheduleChip* scheduleChip() const { return m_scheduleChip; }
    PanelChip* listChip() const { return m_listChip; }
    AnchoredPopover* schedulePopover() const { return m_schedulePopover; }
    AnchoredPopover* listPopover() const { return m_listPopover; }
    QShortcut* acceptShortcut() const { return m_acceptShortcut; }
    bool showsNote() const { return m_showNote; }
    QString summaryText() const;
    int titleFieldHeight() const;

    // "无分类" for none or an id no list has.
    QString name(const std::optional<QUuid>& id) const;
    QColor color(const std::optional<QUuid>& id) const;

    // Whether the accept key is this card's: the window's other owners of Ctrl+Return are
    // asked first (the bar gives it up while a suggestion is on show).
    void refreshShortcut();

Q_SIGNALS:
    void accepted();
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void restyle();
    void showNote();
    void openSchedule();
    void openListMenu();

    TaskSuggestionController* m_controller;
    QList<CategoryInfo> m_categories;
    QWidget* m_header;
    QWidget* m_summary;
    QAbstractButton* m_close;
    GrowingTextView* m_title;
    QWidget* m_noteBox;
    GrowingTextView* m_note;
    QAbstractButton* m_addNote;
    ScheduleChip* m_scheduleChip;
    PanelChip* m_listChip;
    QAbstractButton* m_useOriginal;
    QAbstractButton* m_accept;
    AnchoredPopover* m_schedulePopover;
    AnchoredPopover* m_listPopover;
    QShortcut* m_acceptShortcut;
    bool m_showNote = false;
};
