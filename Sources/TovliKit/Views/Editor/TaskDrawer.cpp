/*
 * Lays out the drawer and carries edits between its controls and the TaskDrawerModel. Title and
 * note edits go straight to the model. A schedule change comes from the popover's panel through a
 * callback, after which the button is redrawn from the task itself. Showing the drawer begins a
 * model session and reloads the fields; hiding or destroying it finishes the session. The drawer's
 * fixed size is derived from the model's note text, so the model has to be updated before each
 * remeasuring.
 */
#include "TaskDrawer.h"

#include "AnchoredPopover.h"
#include "Clock.h"
#include "GlassCapsuleButton.h"
#include "GrowingTextView.h"
#include "PanelStyle.h"
#include "RichNoteEdit.h"
#include "ScheduleFormat.h"
#include "SchedulePopover.h"
#include "TaskItem.h"

#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int topPadding = 18;
constexpr int bottomPadding = 22;
constexpr qreal cornerRadius = 22;

} // namespace

TaskDrawer::TaskDrawer(TaskItem* task, qreal maxHeight, std::function<void()> onClose,
    ReminderSink& reminders, QWidget* parent, const Calendar& calendar, const Calendar& isoCalendar)
    : QWidget(parent)
    , m_model(new TaskDrawerModel(task, reminders, isoCalendar, this))
    , m_task(task)
    , m_maxHeight(maxHeight)
    , m_onClose(std::move(onClose))
    , m_calendar(calendar)
    , m_title(new GrowingTextView(this))
    , m_schedule(new GlassCapsuleButton(this))
    , m_close(new GlassCapsuleButton(this))
    , m_divider(new QWidget(this))
    , m_note(new RichNoteEdit(this))
    , m_popover(new AnchoredPopover(this))
{
    // The glass is painted with rounded corners, so the area outside them has to stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // A click on the schedule button while its popover is open only closes the popover.
    m_popover->setAttribute(Qt::WA_NoMouseReplay);

    const int hPadding = int(TaskDrawerModel::hPadding);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(hPadding, topPadding, hPadding, bottomPadding);
    stack->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->setAlignment(Qt::AlignTop);
    m_title->setFontPixelSize(14, QFont::DemiBold);
    m_title->setPlaceholder(QStringLiteral("标题"));
    m_title->setAllowsNewlines(false);
    m_title->setSubmitOnReturn(true);
    // Starting height for an unmeasured title; the heightChanged handler below replaces it once
    // the field reports its text height.
    m_title->setFixedHeight(int(TaskDrawerModel::titleFieldHeight(0)));
    if (task)
        m_title->setText(task->title());
    titleRow->addWidget(m_title, 1, Qt::AlignTop);
    titleRow->addWidget(m_schedule, 0, Qt::AlignTop);
    m_close->setContent(QStringLiteral("xmark"), 11);
    titleRow->addWidget(m_close, 0, Qt::AlignTop);
    stack->addLayout(titleRow);

    m_divider->setFixedHeight(1);
    // A plain QWidget child paints no background by default; with this it fills itself with its
    // palette's Window colour, which restyle() sets.
    m_divider->setAutoFillBackground(true);
    stack->addWidget(m_divider);

    QFont noteFont = PanelStyle::font(TaskDrawerModel::noteFontSize);
    m_note->setFont(noteFont);
    m_note->document()->setDefaultFont(noteFont);
    // remeasureNote() lays the text out in a separate document with margin 0 and this same font.
    // Change one and the other has to follow, or the drawer's height no longer fits the note.
    m_note->document()->setDocumentMargin(0);
    m_note->setPlaceholderText(QStringLiteral("写点备注…"));
    // The stretch gives the note whatever height the title row and divider leave over.
    stack->addWidget(m_note, 1);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works while the drawer or one of its children has the focus, but not from elsewhere
    // in the host's window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // Shared by Escape, the close button and the title field. It only asks the host to close, and
    // does nothing when no callback was given.
    const auto close = [this] {
        if (m_onClose)
            m_onClose();
    };
    connect(escape, &QShortcut::activated, this, close);
    connect(m_close, &QAbstractButton::clicked, this, close);
    connect(m_title, &GrowingTextView::escapePressed, this, close);
    connect(m_title, &GrowingTextView::textEdited, m_model, &TaskDrawerModel::editTitle);
    // Rounded up, because cutting off a fraction of a pixel could clip the last line.
    connect(m_title, &GrowingTextView::heightChanged, this, [this](qreal height) {
        m_title->setFixedHeight(int(std::ceil(TaskDrawerModel::titleFieldHeight(height))));
    });
    connect(m_schedule, &QAbstractButton::clicked, this, &TaskDrawer::toggleSchedule);
    // The order matters: remeasureNote() reads the note back from the model, so measuring first
    // would size the drawer for the text before this edit.
    connect(m_note, &RichNoteEdit::noteEdited, this, [this](const RichText& note) {
        m_model->editNote(note);
        remeasureNote();
    });

    restyle();
    refreshSchedule();
    remeasureNote();
}

TaskDrawer::~TaskDrawer()
{
    // Destroyed while shown: what the user typed still reaches the record.
    m_model->finish();
}

// Resizes the drawer at once, also while it is shown.
void TaskDrawer::setMaxHeight(qreal maxHeight)
{
    m_maxHeight = maxHeight;
    remeasureNote();
}

// Null before the first opening. The popover keeps its last panel after hiding, so a non-null
// result alone does not mean that the panel is open.
SchedulePopover* TaskDrawer::scheduleContent() const
{
    return qobject_cast<SchedulePopover*>(m_popover->content());
}

void TaskDrawer::toggleSchedule()
{
    if (m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    // m_task is a QPointer and turns null when the task object is destroyed, so a drawer that
    // outlives its task opens no panel.
    if (!m_task)
        return;
    // A new panel for each opening, seeded from the task as it is now. It is created without a
    // parent; setContent() takes ownership and disposes of the previous panel.
    auto* content = new SchedulePopover(
        m_task->dueDate(), m_task->reminderAt(),
        [this](const std::optional<QDateTime>& day, const std::optional<QDateTime>& reminder) {
            // Change first, then refresh: the button takes its glyph and label from the task, not
            // from the values passed in here.
            m_model->changeSchedule(day, reminder);
            refreshSchedule();
        },
        nullptr, m_calendar);
    // The content goes in before popUp(), which sizes and places the window by it.
    m_popover->setContent(content);
    m_popover->popUp(m_schedule);
}

// Shows the task's schedule on the button. A reminder outranks a due day: with both the glyph is
// the filled alarm, with a due day alone the calendar, and with neither the outlined alarm in the
// secondary ink. A destroyed task counts as having neither.
void TaskDrawer::refreshSchedule()
{
    const std::optional<QDateTime> due = m_task ? m_task->dueDate() : std::nullopt;
    const std::optional<QDateTime> reminder = m_task ? m_task->reminderAt() : std::nullopt;
    const QString glyph = reminder ? QStringLiteral("alarm.fill")
        : due                      ? QStringLiteral("calendar")
                                   : QStringLiteral("alarm");
    const std::optional<QString> label
        = ScheduleFormat::shortLabel(due, reminder, Clock::now(), m_calendar);
    // Set before the size is fixed below, since sizeHint() has to reflect the new glyph and label.
    m_schedule->setContent(glyph, 12, label.value_or(QString()));
    m_schedule->setInk(due || reminder ? PanelStyle::accent(palette()) : PanelStyle::secondary(palette()));
    // A glyph alone still gets the capsule's side padding.
    if (!label)
        m_schedule->setFixedSize(9 + 12 + 9, 24);
    else
        m_schedule->setFixedSize(m_schedule->sizeHint());
}

// Computes the drawer's size from the note. The text is laid out off screen at the note's width,
// and the model turns that height, together with m_maxHeight, into the drawer's height.
void TaskDrawer::remeasureNote()
{
    // The plain characters in the plain note font: formatting does not change the height.
    QTextDocument measure;
    measure.setDocumentMargin(0);
    measure.setDefaultFont(PanelStyle::font(TaskDrawerModel::noteFontSize));
    const QString plain = m_model->note().plainText();
    // A single space stands in for an empty note, so that it measures as one line of text.
    measure.setPlainText(plain.isEmpty() ? QStringLiteral(" ") : plain);
    // The drawer's width less the padding on both sides, which is the width the layout gives the
    // editor.
    measure.setTextWidth(TaskDrawerModel::width - 2 * TaskDrawerModel::hPadding);
    m_noteTextHeight = std::ceil(measure.size().height());
    setFixedSize(int(TaskDrawerModel::width),
        int(std::ceil(TaskDrawerModel::height(m_noteTextHeight, m_maxHeight))));
}

void TaskDrawer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. The session is still running then, and reloading the fields would disturb the
    // editing.
    if (event->spontaneous())
        return;
    // Activating a window hands its keyboard to the first field of its tab chain when nothing
    // holds it yet; the title gets it only when the user moves it there. The drawer keeps it
    // meanwhile, so Escape still closes, and Tab or a click moves it on.
    if (!window()->focusWidget())
        setFocus(Qt::OtherFocusReason);
    // begin() comes before the note is read from the model. The fields are filled again at each
    // show because the task may have changed while the drawer was hidden.
    m_model->begin();
    m_note->setNote(m_model->note());
    if (m_task)
        m_title->setText(m_task->title());
    refreshSchedule();
    remeasureNote();
}

void TaskDrawer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimizing the window is not closing the drawer, so the session goes on.
    if (event->spontaneous())
        return;
    // The popover is a window of its own, and Qt does not hide such windows along with their
    // parent widget.
    if (m_popover->isVisible())
        m_popover->hide();
    m_model->finish();
    // Read back after finish(), so that the field matches what the task now holds.
    if (m_task)
        m_title->setText(m_task->title());
}

void TaskDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PanelStyle::paintGlass(painter, QRectF(rect()), cornerRadius, palette());
}

// A switch between light and dark arrives as a palette change. restyle() sets palettes on the
// children only, so it does not trigger this handler again.
void TaskDrawer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// Colours derived from the palette are copied into the children, so they have to be computed anew
// whenever it changes. Each child's own palette is the starting point, which leaves its other
// roles as they were.
void TaskDrawer::restyle()
{
    QPalette dividerPalette = m_divider->palette();
    dividerPalette.setColor(QPalette::Window, PanelStyle::primaryAt(palette(), 0.1));
    m_divider->setPalette(dividerPalette);
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::Text, PanelStyle::primary(palette()));
    notePalette.setColor(QPalette::PlaceholderText, PanelStyle::tertiary(palette()));
    m_note->setPalette(notePalette);
    m_close->setInk(PanelStyle::secondary(palette()));
    // The button's ink comes from the palette too.
    refreshSchedule();
}
