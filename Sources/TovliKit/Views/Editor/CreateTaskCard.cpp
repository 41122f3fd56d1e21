/*
 * Builds the create/edit form once and then keeps it in step with the model. User actions go out
 * through the connections made in the constructor, and state comes back only through refresh(),
 * which ends by opening or closing the popovers to match the model's flags. While a text field
 * reports a focus change, m_refreshing is set, so a refresh caused by that report leaves the focus
 * alone. Popover contents are created anew each time they are shown, so they start from the
 * model's current values.
 */
#include "CreateTaskCard.h"

#include "AnchoredPopover.h"
#include "CalendarGridPicker.h"
#include "Color.h"
#include "CreateTaskPanelModel.h"
#include "GrowingTextView.h"
#include "ListPickerView.h"
#include "PanelChip.h"
#include "PanelStyle.h"
#include "PanelTextField.h"
#include "Radix.h"
#include "ScheduleFormat.h"
#include "TimeListPicker.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

constexpr int kIconColumn = 24;

// The icon column of a row: a line glyph, or the outline square that stands for lists.
class RowIcon : public QWidget
{
public:
    explicit RowIcon(const QString& glyph, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_glyph(glyph)
    {
        setFixedSize(kIconColumn, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = PanelStyle::secondary(palette());
        // An empty glyph name selects the outline square.
        if (m_glyph.isEmpty()) {
            painter.setPen(QPen(ink, 1.5));
            painter.setBrush(Qt::NoBrush);
            // The pen is centred on the path, so the path is inset by half its 1.5 width. The
            // painted outline then fills exactly 12 by 12 pixels from (1, 2).
            painter.drawRoundedRect(QRectF(1 + 0.75, 2 + 0.75, 12 - 1.5, 12 - 1.5), 2.75, 2.75);
            return;
        }
        PanelStyle::paintGlyph(painter, m_glyph, QRectF(0, 0, 15, 16), 16, ink);
    }

private:
    QString m_glyph;
};

// The dashed line between two rows, starting after the icon column.
class DashedSeparator : public QWidget
{
public:
    explicit DashedSeparator(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setFixedHeight(2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Starts at x = 24, the width of RowIcon, so that the line begins where the row's label
        // does.
        PanelStyle::paintDashedRule(
            painter, QRectF(kIconColumn, 0, width() - kIconColumn, height()), palette());
    }
};

// A round icon button whose background circle appears only under the pointer.
class TrashButton : public QAbstractButton
{
public:
    explicit TrashButton(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint the button when the pointer enters or leaves. Without it the
        // underMouse() test in paintEvent() could show a stale state.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(PanelStyle::primaryAt(palette(), 0.08));
            painter.drawEllipse(QRectF(rect()));
        }
        PanelStyle::paintGlyph(
            painter, QStringLiteral("trash"), QRectF(rect()), 17, PanelStyle::secondary(palette()));
    }
    bool hitButton(const QPoint& pos) const override
    {
        return PanelStyle::insideCircle(pos, rect());
    }
};

// The accent capsule that creates or saves; faded while there is nothing to save.
class SubmitButton : public QAbstractButton
{
public:
    explicit SubmitButton(QWidget* parent = nullptr)
        : QAbstractButton(parent)
    {
        // Set on the widget because sizeHint() measures with font() and the painter starts out
        // with the same font.
        setFont(PanelStyle::font(14, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        // The size follows the text, 16 pixels on either side and 6 above and below, so it must be
        // asked for again whenever the text changes.
        const QFontMetrics metrics(font());
        return { metrics.horizontalAdvance(text()) + 32, metrics.height() + 12 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        const QRectF capsule(rect());
        QColor fill = PanelStyle::accent(palette());
        if (isDown())
            fill = fill.darker(112);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        QColor rim(255, 255, 255, 60);
        painter.setPen(QPen(rim, 1));
        painter.setBrush(Qt::NoBrush);
        // A one pixel line is centred on its path, so the rim moves in by half a pixel to stay
        // inside the widget. The radius shrinks by the same half to keep the curve parallel to the
        // capsule.
        painter.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), capsule.height() / 2 - 0.5,
            capsule.height() / 2 - 0.5);
        painter.setPen(Qt::white);
        painter.drawText(capsule, Qt::AlignCenter, text());
    }
};

// The swatch colour of a list, or a neutral grey from the palette's scheme when the model has no
// colour for the id. The chip and the popover rows both use it, so a list looks the same in both
// places.
QColor listColour(
    const CreateTaskPanelModel* model, const std::optional<QUuid>& id, const QPalette& palette)
{
    if (const auto hex = model->colorHex(id))
        return Color::fromHex(*hex);
    return Radix::sand9().resolved(palette);
}

} // namespace

CreateTaskCard::CreateTaskCard(CreateTaskPanelModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_title(new PanelTextField(QStringLiteral("接下来要做什么？"), 1, 3, false, true, this))
    , m_note(new PanelTextField(QStringLiteral("备注"), 3, 6, true, false, this))
    , m_today(new PanelChip(this))
    , m_tomorrow(new PanelChip(this))
    , m_calendar(new PanelChip(this))
    , m_reminder(new PanelChip(this))
    , m_list(new PanelChip(this))
    , m_trash(new TrashButton(this))
    , m_submit(new SubmitButton(this))
    , m_datePopover(new AnchoredPopover(this))
    , m_timePopover(new AnchoredPopover(this))
    , m_listPopover(new AnchoredPopover(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(cardWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    column->addWidget(m_title);
    column->addWidget(m_note);

    auto* dayControls = new QWidget(this);
    auto* days = new QHBoxLayout(dayControls);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(5);
    m_today->setLabel(QStringLiteral("今天"));
    m_tomorrow->setLabel(QStringLiteral("明天"));
    days->addWidget(m_today);
    days->addWidget(m_tomorrow);
    days->addWidget(m_calendar);
    m_list->setChevron(true);

    auto* rows = new QWidget(this);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(8, 6, 8, 0);
    rowsLayout->setSpacing(0);
    rowsLayout->addWidget(
        settingRow(new RowIcon(QStringLiteral("calendar")), QStringLiteral("日期"), dayControls));
    rowsLayout->addWidget(new DashedSeparator(rows));
    rowsLayout->addWidget(
        settingRow(new RowIcon(QStringLiteral("alarm")), QStringLiteral("提醒"), m_reminder));
    rowsLayout->addWidget(new DashedSeparator(rows));
    rowsLayout->addWidget(settingRow(new RowIcon(QString()), QStringLiteral("清单"), m_list));
    column->addWidget(rows);

    auto* buttonRow = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonRow);
    // The trash button sits 7 pixels further out than the row padding.
    buttons->setContentsMargins(8 - 7, 10, 8, 0);
    buttons->addWidget(m_trash);
    buttons->addStretch(1);
    buttons->addWidget(m_submit);
    column->addWidget(buttonRow);

    // Widget → model.
    auto* title = m_title->editor();
    auto* note = m_note->editor();
    // The fields write straight to the model as the user types; refresh() sets the same texts in
    // the other direction.
    connect(title, &GrowingTextView::textEdited, m_model, &CreateTaskPanelModel::setTitle);
    connect(note, &GrowingTextView::textEdited, m_model, &CreateTaskPanelModel::setNote);
    // The model may cause a refresh() before setTitleFocused() returns. The guard makes that
    // refresh skip its focus step, and it restores the previous value when the lambda ends.
    connect(title, &GrowingTextView::focusChanged, this, [this](bool focused) {
        const QScopedValueRollback guard(m_refreshing, true);
        m_model->setTitleFocused(focused);
    });
    connect(note, &GrowingTextView::focusChanged, this, [this](bool focused) {
        const QScopedValueRollback guard(m_refreshing, true);
        m_model->setNoteFocused(focused);
    });
    connect(title, &GrowingTextView::submitted, m_model, &CreateTaskPanelModel::submit);
    connect(note, &GrowingTextView::submitted, m_model, &CreateTaskPanelModel::submit);
    connect(title, &GrowingTextView::escapePressed, m_model, &CreateTaskPanelModel::closePanel);
    connect(note, &GrowingTextView::escapePressed, m_model, &CreateTaskPanelModel::closePanel);
    // The day is asked of the model on each click and not captured here, so the chip follows the
    // model's idea of today.
    connect(m_today, &PanelChip::clicked, this, [this] { m_model->tapDayChip(m_model->today()); });
    connect(m_tomorrow, &PanelChip::clicked, this,
        [this] { m_model->tapDayChip(m_model->tomorrow()); });
    connect(m_calendar, &PanelChip::clicked, m_model, &CreateTaskPanelModel::openDatePicker);
    connect(m_calendar, &PanelChip::cleared, m_model, &CreateTaskPanelModel::clearDay);
    connect(m_reminder, &PanelChip::clicked, m_model, &CreateTaskPanelModel::openTimePicker);
    connect(m_reminder, &PanelChip::cleared, m_model, &CreateTaskPanelModel::clearTime);
    connect(m_list, &PanelChip::clicked, m_model, &CreateTaskPanelModel::openListPicker);
    connect(m_trash, &QAbstractButton::clicked, m_model, &CreateTaskPanelModel::deleteOrCancel);
    connect(m_submit, &QAbstractButton::clicked, m_model, &CreateTaskPanelModel::submit);
    // The model has to learn that the popover was dismissed. With its flag still set, the next
    // syncPopovers() would open the popover again.
    connect(m_datePopover, &AnchoredPopover::dismissed, this,
        [this] { m_model->setDatePickerOpen(false); });
    connect(m_timePopover, &AnchoredPopover::dismissed, this,
        [this] { m_model->setTimePickerOpen(false); });
    connect(m_listPopover, &AnchoredPopover::dismissed, this,
        [this] { m_model->setListPickerOpen(false); });

    // Fills in labels, colours and sizes before the first show. The card is not visible yet, so
    // this call moves no focus and opens no popover.
    refresh();
}

// Lays out one row with the icon and label on the left and the control on the right. The row
// becomes the parent of both widgets passed in: the icons arrive without one, and the controls
// belong to the card until then.
QWidget* CreateTaskCard::settingRow(QWidget* icon, const QString& label, QWidget* control)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    icon->setParent(row);
    layout->addWidget(icon);
    auto* text = new QLabel(label, row);
    text->setFont(PanelStyle::font(14));
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, PanelStyle::primary(palette()));
    text->setPalette(pal);
    layout->addWidget(text);
    layout->addStretch(1);
    // Keeps at least 12 pixels between label and control when a wide control squeezes the stretch
    // to nothing.
    layout->addSpacing(12);
    control->setParent(row);
    layout->addWidget(control);
    return row;
}

void CreateTaskCard::refresh()
{
    const CreateTaskPanelModel& model = *m_model;
    m_title->editor()->setText(model.title());
    m_note->editor()->setText(model.note());

    m_today->setAccent(model.isDayChipSelected(model.today()));
    m_tomorrow->setAccent(model.isDayChipSelected(model.tomorrow()));
    // Set only when the model reports a custom day. Without one the chip has no text, just the
    // ellipsis, and cannot be cleared.
    const std::optional<QDateTime> custom = model.customDay();
    m_calendar->setLabel(
        custom ? ScheduleFormat::day(*custom, Clock::now(), model.calendar()) : QString(),
        QStringLiteral("ellipsis"));
    m_calendar->setAccent(custom.has_value());
    m_calendar->setClearable(custom.has_value());
    const std::optional<QDateTime> time = model.time();
    m_reminder->setLabel(
        time ? ScheduleFormat::time(*time, model.calendar()) : QStringLiteral("无"));
    m_reminder->setAccent(time.has_value());
    m_reminder->setClearable(time.has_value());
    m_list->setSwatch(listColour(m_model, model.chosenListId(), palette()));
    m_list->setLabel(model.name(model.chosenListId()));

    m_submit->setText(model.isEditing() ? QStringLiteral("保存") : QStringLiteral("创建"));
    m_submit->setEnabled(model.canCreate());
    // Must come after setText(), because the hint is measured from the text and the label differs
    // between editing and creating.
    m_submit->setFixedSize(m_submit->sizeHint());
    m_trash->setToolTip(model.isEditing() ? QStringLiteral("删除任务") : QStringLiteral("取消"));

    // Pushing focus while a field reports its own would fight the focus change under way.
    if (!m_refreshing && isVisible()) {
        // Fields that should not have focus give it up first, so that a late release cannot undo
        // the focus given below. If the model flags both fields, the title gets it.
        if (!model.titleFocused())
            m_title->editor()->setFocused(false);
        if (!model.noteFocused())
            m_note->editor()->setFocused(false);
        if (model.titleFocused())
            m_title->editor()->setFocused(true);
        else if (model.noteFocused())
            m_note->editor()->setFocused(true);
    }
    // Runs even when the focus step was skipped, so popovers follow the model on every refresh.
    syncPopovers();
}

// Makes the visible popovers match the model's open flags. It can be called repeatedly: a popover
// already in the right state is left alone, except that the list popover is rebuilt when its rows
// are out of date.
void CreateTaskCard::syncPopovers()
{
    const CreateTaskPanelModel& model = *m_model;
    // A hidden card or a closed panel counts as having no popover open, whatever the separate
    // flags say.
    const bool canShow = isVisible() && model.isOpen();
    // Close first, so that opening one never stacks on another.
    if (!(canShow && model.datePickerOpen()) && m_datePopover->isVisible())
        m_datePopover->hide();
    if (!(canShow && model.timePickerOpen()) && m_timePopover->isVisible())
        m_timePopover->hide();
    if (!(canShow && model.listPickerOpen()) && m_listPopover->isVisible())
        m_listPopover->hide();
    if (!canShow)
        return;
    // An open date popover is not rebuilt, so the month the user has stepped to survives a
    // refresh. A new picker would go back to the month of the chosen day.
    if (model.datePickerOpen() && !m_datePopover->isVisible())
        showDatePopover();
    if (model.timePickerOpen() && !m_timePopover->isVisible())
        showTimePopover();
    if (model.listPickerOpen()) {
        // Null when the popover has no list view as its content yet; shownIds then stays empty.
        const auto* shown = qobject_cast<const ListPickerView*>(m_listPopover->content());
        QList<std::optional<QUuid>> shownIds;
        if (m_listPopover->isVisible() && shown) {
            // Ids are compared in order, so adding, removing or moving a list counts as a change.
            // If A, B, C are shown and B is deleted, the model gives A, C and the popover is
            // rebuilt.
            for (const ListPickerView::Row& row : shown->rows())
                shownIds.append(row.id);
        }
        // The board's lists changed under the open popover (one deleted from the strip, say):
        // it offers the lists there are now, not the ones it opened with.
        if (!m_listPopover->isVisible() || shownIds != model.listRows())
            showListPopover();
    }
}

void CreateTaskCard::showDatePopover()
{
    // Passing today as the earliest day makes the picker refuse past days. With no day chosen, it
    // also opens on today's month.
    auto* picker = new CalendarGridPicker(m_model->day(), m_model->today(), m_model->calendar());
    connect(picker, &CalendarGridPicker::picked, m_model, &CreateTaskPanelModel::pickDay);
    // The picker has already fixed its new size when this signal arrives, so the popover can fit
    // itself to a month with more or fewer weeks.
    connect(picker, &CalendarGridPicker::monthChanged, m_datePopover,
        [this] { m_datePopover->adjustSize(); });
    m_datePopover->setContent(picker);
    m_datePopover->popUp(m_calendar);
}

void CreateTaskCard::showTimePopover()
{
    // The model's default time goes along with the chosen one, which is empty while no reminder is
    // set.
    auto* picker = new TimeListPicker(m_model->time(), m_model->defaultTime(), m_model->calendar());
    connect(picker, &TimeListPicker::picked, m_model, &CreateTaskPanelModel::pickTime);
    m_timePopover->setContent(picker);
    m_timePopover->popUp(m_reminder);
}

// Also called while the popover is already visible, to replace outdated rows with the model's
// current ones.
void CreateTaskCard::showListPopover()
{
    QList<ListPickerView::Row> rows;
    for (const std::optional<QUuid>& id : m_model->listRows()) {
        // An id may be empty and is handled like the others. Two empty ids compare equal, so that
        // row is the chosen one when the model has no list chosen.
        rows.append({ id, m_model->name(id), listColour(m_model, id, palette()),
            id == m_model->chosenListId() });
    }
    auto* view = new ListPickerView(rows);
    connect(view, &ListPickerView::picked, m_model, &CreateTaskPanelModel::pickList);
    m_listPopover->setContent(view);
    m_listPopover->popUp(m_list);
}
