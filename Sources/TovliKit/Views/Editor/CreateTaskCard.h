#pragma once

#include <QWidget>

class AnchoredPopover;
class CreateTaskPanelModel;
class PanelChip;
class PanelTextField;
class QAbstractButton;

// The open card of the create/edit panel: the title and note fields, the day, reminder and
// list rows with their popovers, and the trash and create/save buttons. It shows the model's
// state and forwards every action to it.
class CreateTaskCard : public QWidget
{
    Q_OBJECT

public:
    explicit CreateTaskCard(CreateTaskPanelModel* model, QWidget* parent = nullptr);

    static constexpr int cardWidth = 380;

    PanelTextField* titleField() const { return m_title; }
    PanelTextField* noteField() const { return m_note; }
    PanelChip* todayChip() const { return m_today; }
    PanelChip* tomorrowChip() const { return m_tomorrow; }
    PanelChip* calendarChip() const { return m_calendar; }
    PanelChip* reminderChip() const { return m_reminder; }
    PanelChip* listChip() const { return m_list; }
    QAbstractButton* trashButton() const { return m_trash; }
    QAbstractButton* submitButton() const { return m_submit; }
    AnchoredPopover* datePopover() const { return m_datePopover; }
    AnchoredPopover* timePopover() const { return m_timePopover; }
    AnchoredPopover* listPopover() const { return m_listPopover; }

    // Re-reads the model: texts, chips, buttons, focus and popovers.
    void refresh();

private:
    QWidget* settingRow(QWidget* icon, const QString& label, QWidget* control);
    void syncPopovers();
    void showDatePopover();
    void showTimePopover();
    void showListPopover();

    CreateTaskPanelModel* m_model;
    PanelTextField* m_title;
    PanelTextField* m_note;
    PanelChip* m_today;
    PanelChip* m_tomorrow;
    PanelChip* m_calendar;
    PanelChip* m_reminder;
    PanelChip* m_list;
    QAbstractButton* m_trash;
    QAbstractButton* m_submit;
    AnchoredPopover* m_datePopover;
    AnchoredPopover* m_timePopover;
    AnchoredPopover* m_listPopover;
    bool m_refreshing = false;
};
