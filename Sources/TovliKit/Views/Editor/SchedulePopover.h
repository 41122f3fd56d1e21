#pragma once

#include "Calendar.h"
#include "SchedulePopoverModel.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class AnchoredPopover;
class PanelChip;
class QAbstractButton;
class QLabel;
class QTimeEdit;
class ToggleSwitch;

// The day-and-reminder panel a host shows in a popover from its schedule control (the task
// drawer, the suggestion panel, the quick-entry bar). Build a fresh one for every opening,
// seeded with the task's current due day and reminder; put it into an AnchoredPopover with
// setContent() and popUp() it from the control. It keeps its own working copy and reports
// each user action once through `onChange(dueDate, reminderAt)`; it reports nothing when it
// is seeded, shown or closed, and never touches the store: the host decides what a change
// does. Its height follows its content (the popover's layout follows it).
class SchedulePopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 268;

    SchedulePopover(const std::optional<QDateTime>& dueDate,
        const std::optional<QDateTime>& reminderAt, SchedulePopoverModel::ChangeHandler onChange,
        QWidget* parent = nullptr, const Calendar& calendar = Calendar::current());
    ~SchedulePopover() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // What "打开通知设置" runs; by default the desktop's notification settings
    // (NotificationSettingsLauncher::open).
    void setNotificationSettingsOpener(std::function<void()> opener);

    const SchedulePopoverModel& model() const { return m_model; }

    // The controls, for hosts' tests and pictures.
    PanelChip* todayChip() const { return m_today; }
    PanelChip* tomorrowChip() const { return m_tomorrow; }
    PanelChip* otherDateButton() const { return m_otherDate; }
    ToggleSwitch* reminderSwitch() const { return m_switch; }
    QTimeEdit* timeEditor() const { return m_timeEdit; }
    QWidget* timeSection() const { return m_timeSection; }
    QWidget* pastWarning() const { return m_warning; }
    QLabel* settingsLink() const { return m_settingsLink; }
    QWidget* clearSection() const { return m_clearSection; }
    QAbstractButton* clearButton() const { return m_clear; }
    // The other-date calendar, open or not.
    AnchoredPopover* datePopover() const { return m_datePopover; }

    // The user picks `day` in the other-date calendar (what a click in its grid does).
    void pickOtherDate(const QDateTime& day);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void restyle();
    void openDatePicker();
    void timeEdited();

    SchedulePopoverModel m_model;
    std::function<void()> m_openSettings;
    PanelChip* m_today;
    PanelChip* m_tomorrow;
    PanelChip* m_otherDate;
    ToggleSwitch* m_switch;
    QWidget* m_timeSection;
    QTimeEdit* m_timeEdit;
    QWidget* m_warning;
    QLabel* m_warningIcon;
    QLabel* m_warningText;
    QLabel* m_hint;
    QLabel* m_settingsLink;
    QWidget* m_clearSection;
    QAbstractButton* m_clear;
    AnchoredPopover* m_datePopover;
    QList<QLabel*> m_primaryLabels;
    QList<QLabel*> m_secondaryLabels;
    QList<QWidget*> m_dividers;
};
