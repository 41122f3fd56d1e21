/*
 * Builds the popover in which a task's day and reminder time are chosen, with SchedulePopoverModel
 * holding the state. Each user action follows one path: a handler passes the change to m_model,
 * then refresh copies the model back into the controls and resizes the popover. Handlers do not
 * set each other's controls, so the model remains the single source of what is shown. Colours are
 * separate: restyle derives them from the palette, once at construction and again on each palette
 * change.
 */
#include "SchedulePopover.h"

#include "AnchoredPopover.h"
#include "CalendarGridPicker.h"
#include "NotificationSettingsLauncher.h"
#include "PanelChip.h"
#include "PanelStyle.h"
#include "Radix.h"
#include "SymbolIcon.h"
#include "ToggleSwitch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the three text roles together because labels, buttons and editors take their text colour
// from different ones; the caller need not know which applies.
void setInk(QWidget* widget, const QColor& ink)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Text, ink);
    widget->setPalette(palette);
}

} // namespace

// Some members serve as parents of later ones, such as m_timeSection for m_warning and m_warning
// for its icon and text. Members are initialised in the order of their declaration, so a parent
// has to be declared before its children.
SchedulePopover::SchedulePopover(const std::optional<QDateTime>& dueDate,
    const std::optional<QDateTime>& reminderAt, SchedulePopoverModel::ChangeHandler onChange,
    QWidget* parent, const Calendar& calendar)
    : QWidget(parent)
    , m_model(dueDate, reminderAt, std::move(onChange), calendar)
    , m_today(new PanelChip(this))
    , m_tomorrow(new PanelChip(this))
    , m_otherDate(new PanelChip(this))
    , m_switch(new ToggleSwitch(this))
    , m_timeSection(new QWidget(this))
    , m_timeEdit(new QTimeEdit(m_timeSection))
    , m_warning(new QWidget(m_timeSection))
    , m_warningIcon(new QLabel(m_warning))
    , m_warningText(new QLabel(QStringLiteral("该时间已过 —— 不会触发提醒"), m_warning))
    , m_hint(new QLabel(
          QStringLiteral("提示：在通知设置中将 Tovli 设为「提醒」，提醒会一直停留在屏幕上，直到你手动关闭。"),
          m_timeSection))
    , m_settingsLink(new QLabel(m_timeSection))
    , m_clearSection(new QWidget(this))
    , m_clear(new QToolButton(m_clearSection))
    , m_datePopover(new AnchoredPopover(this))
{
    setFixedWidth(fixedWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const auto label = [](const QString& text, QWidget* owner, int size) {
        auto* result = new QLabel(text, owner);
        result->setFont(PanelStyle::font(size));
        return result;
    };
    // A divider is a 1 pixel widget filled with its Window colour. It is recorded in m_dividers
    // because restyle gives it that colour; one left out of the list would keep the plain
    // background.
    const auto divider = [this](QWidget* owner) {
        auto* line = new QWidget(owner);
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        m_dividers.append(line);
        return line;
    };
    // Places one widget at each end of a row; the stretch between them takes up the spare width.
    const auto row = [](QWidget* leading, QWidget* trailing) {
        auto* layout = new QHBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(leading);
        layout->addStretch(1);
        layout->addWidget(trailing);
        return layout;
    };

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(12);

    QLabel* header = label(QStringLiteral("安排在"), this, 14);
    m_secondaryLabels.append(header);
    stack->addWidget(header);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    m_today->setLabel(QStringLiteral("今天"));
    m_tomorrow->setLabel(QStringLiteral("明天"));
    chips->addWidget(m_today);
    chips->addWidget(m_tomorrow);
    chips->addStretch(1);
    stack->addLayout(chips);

    QLabel* otherDate = label(QStringLiteral("其他日期"), this, 14);
    m_primaryLabels.append(otherDate);
    stack->addLayout(row(otherDate, m_otherDate));

    stack->addWidget(divider(this));

    QLabel* remind = label(QStringLiteral("到点提醒我"), this, 14);
    m_primaryLabels.append(remind);
    stack->addLayout(row(remind, m_switch));

    // The reminder's section: time, the past-time warning, the hint and the settings link.
    auto* timeStack = new QVBoxLayout(m_timeSection);
    timeStack->setContentsMargins(0, 0, 0, 0);
    timeStack->setSpacing(12);
    QLabel* timeLabel = label(QStringLiteral("时间"), m_timeSection, 14);
    m_primaryLabels.append(timeLabel);
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    m_timeEdit->setFont(PanelStyle::font(14));
    // Stepping the hour up from 23 goes round to 00. The day does not move, since timeEdited takes
    // it from the model.
    m_timeEdit->setWrapping(true);
    timeStack->addLayout(row(timeLabel, m_timeEdit));

    auto* warningRow = new QHBoxLayout(m_warning);
    warningRow->setContentsMargins(0, 0, 0, 0);
    warningRow->setSpacing(6);
    m_warningText->setFont(PanelStyle::font(14));
    warningRow->addWidget(m_warningIcon);
    warningRow->addWidget(m_warningText, 1);
    timeStack->addWidget(m_warning);

    m_hint->setFont(PanelStyle::font(11));
    // Wrapping makes the height depend on the width, which sizeHint has to take into account.
    m_hint->setWordWrap(true);
    m_secondaryLabels.append(m_hint);
    timeStack->addWidget(m_hint);

    m_settingsLink->setFont(PanelStyle::font(14));
    m_settingsLink->setTextFormat(Qt::RichText);
    m_settingsLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_settingsLink->setCursor(Qt::PointingHandCursor);
    timeStack->addWidget(m_settingsLink, 0, Qt::AlignLeft);
    stack->addWidget(m_timeSection);

    auto* clearStack = new QVBoxLayout(m_clearSection);
    clearStack->setContentsMargins(0, 0, 0, 0);
    clearStack->setSpacing(12);
    // This divider belongs to the clear section, so it disappears together with the button and
    // leaves no stray line at the bottom.
    clearStack->addWidget(divider(m_clearSection));
    // The cast holds because the initialiser list creates m_clear as a QToolButton; creating
    // another type there would break it.
    auto* clear = static_cast<QToolButton*>(m_clear);
    clear->setText(QStringLiteral("清除"));
    clear->setFont(PanelStyle::font(14));
    clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clearStack->addWidget(clear, 0, Qt::AlignLeft);
    stack->addWidget(m_clearSection);

    m_openSettings = [] { NotificationSettingsLauncher::open(); };

    // Both day chips ask the model for the date at the moment of the click, not when the popover
    // was built, so the handler keeps no date of its own.
    connect(m_today, &PanelChip::clicked, this, [this] {
        m_model.tapDayChip(m_model.today());
        refresh();
    });
    connect(m_tomorrow, &PanelChip::clicked, this, [this] {
        m_model.tapDayChip(m_model.tomorrow());
        refresh();
    });
    connect(m_otherDate, &PanelChip::clicked, this, &SchedulePopover::openDatePicker);
    // clicked comes from a user's action, while setChecked in refresh emits only toggled, so
    // updating the switch does not feed back into the model.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool on) {
        m_model.setTimeEnabled(on);
        refresh();
    });
    connect(m_timeEdit, &QTimeEdit::timeChanged, this, &SchedulePopover::timeEdited);
    // The link's address is ignored; activating it runs whichever opener is set at that time, and
    // an empty one does nothing.
    connect(m_settingsLink, &QLabel::linkActivated, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        m_model.clear();
        refresh();
    });

    // Both calls come last, since they touch the labels, dividers and controls created above.
    restyle();
    refresh();
}

SchedulePopover::~SchedulePopover() = default;

QSize SchedulePopover::sizeHint() const
{
    // The hint wraps: the height is that of the content laid out at the fixed width.
    const QLayout* stack = layout();
    return { fixedWidth,
        stack->hasHeightForWidth() ? stack->totalHeightForWidth(fixedWidth)
                                   : stack->totalSizeHint().height() };
}

void SchedulePopover::setNotificationSettingsOpener(std::function<void()> opener)
{
    m_openSettings = std::move(opener);
}

// Takes the day from the calendar grid, or from a direct call with no grid open, which is why
// visibility is checked before hiding.
void SchedulePopover::pickOtherDate(const QDateTime& day)
{
    m_model.pickDay(day);
    if (m_datePopover->isVisible())
        m_datePopover->hide();
    refresh();
}

// A new grid is built for each opening, so it starts from the day and the limit the model holds
// now.
void SchedulePopover::openDatePicker()
{
    // Days before today are refused, but a past day the task already has is shown as it is.
    auto* picker = new CalendarGridPicker(m_model.day(), m_model.today(), m_model.calendar());
    connect(picker, &CalendarGridPicker::picked, this, &SchedulePopover::pickOtherDate);
    m_datePopover->setContent(picker);
    m_datePopover->popUp(m_otherDate);
}

void SchedulePopover::timeEdited()
{
    const QTime clock = m_timeEdit->time();
    // The editor supplies only the clock; the date comes from the day on show. With 12 March shown
    // and 09:30 entered, the model receives 12 March, 09:30.
    const QDate base = m_model.calendar().date(m_model.shownDay());
    const QDateTime picked = m_model.calendar().dateTime(base, QTime(clock.hour(), clock.minute()));
    // A combination the calendar cannot form is dropped before it reaches the model, and without a
    // refresh the field keeps what was entered.
    if (!picked.isValid())
        return;
    m_model.pickTime(picked);
    refresh();
}

void SchedulePopover::refresh()
{
    const SchedulePopoverModel& model = m_model;
    m_today->setAccent(model.isDayChipSelected(model.today()));
    m_tomorrow->setAccent(model.isDayChipSelected(model.tomorrow()));
    // Shows the model's day even when one of the two day chips is accented, so the actual date can
    // be read here in the system's short form.
    m_otherDate->setLabel(QLocale::system().toString(
        model.calendar().date(model.shownDay()), QLocale::ShortFormat));

    // Every programmatic set is blocked: a date or time editor reports it as a user change.
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(model.timeEnabled());
    }
    {
        // Without the blocker, setTime would emit timeChanged and run timeEdited, which would
        // store a time the user had not picked and call refresh again.
        const QSignalBlocker block(m_timeEdit);
        const QTime clock = model.calendar().local(model.shownTime()).time();
        // Compared to the minute, as the field displays it. An equal time is not written again,
        // which leaves the field alone while the user is editing it.
        if (m_timeEdit->time() != QTime(clock.hour(), clock.minute()))
            m_timeEdit->setTime(QTime(clock.hour(), clock.minute()));
    }
    // Hiding the section also hides the warning, hint and link inside it, whatever the warning's
    // own visibility is.
    m_timeSection->setVisible(model.timeEnabled());
    m_warning->setVisible(model.showsPastWarning());
    m_clearSection->setVisible(model.canClear());
    updateGeometry();
    // The sections are switched first because hidden ones drop out of the layout; the height that
    // adjustSize gets from sizeHint then shrinks or grows with them.
    adjustSize();
}

void SchedulePopover::restyle()
{
    const QPalette& pal = palette();
    for (QLabel* text : m_primaryLabels)
        setInk(text, PanelStyle::primary(pal));
    for (QLabel* text : m_secondaryLabels)
        setInk(text, PanelStyle::secondary(pal));
    // Only the Window role changes, since that is what a divider fills itself with.
    for (QWidget* line : m_dividers) {
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, PanelStyle::primaryAt(pal, 0.1));
        line->setPalette(linePalette);
    }
    const QColor red = Radix::red11().resolved(pal);
    setInk(m_warningText, red);
    // The icon is a pixmap with its ink already in it, so a new palette needs a new rendering, at
    // the screen's pixel ratio to stay sharp.
    m_warningIcon->setPixmap(SymbolIcon::pixmap(
        QStringLiteral("exclamationmark.triangle"), red, 14, devicePixelRatioF()));
    const QColor accent = PanelStyle::accent(pal);
    // The link's colour is written into its markup and does not follow the palette, so the text is
    // rebuilt with the accent as #rrggbb.
    m_settingsLink->setText(QStringLiteral("<a href=\"settings\" style=\"color:%1; "
                                           "text-decoration:none\">打开通知设置</a>")
                                .arg(accent.name()));
    setInk(m_clear, PanelStyle::secondary(pal));
    m_clear->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle"), PanelStyle::secondary(pal), 14));
}

void SchedulePopover::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // restyle sets palettes on the children, not on this widget, so it does not set off this
    // branch again.
    if (event->type() == QEvent::PaletteChange) {
        // The labels carry inks of their own, worked out from ours.
        restyle();
    }
}
