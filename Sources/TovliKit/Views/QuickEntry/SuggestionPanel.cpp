/*
 * Builds the editable card for one suggestion: header, title, note, schedule and list chips, and
 * the buttons that take or drop it. The drafts live in the controller: the fields, the popover and
 * the menu write to it through its setters, and its draftChanged signal runs refresh(), which
 * copies the drafts back into the widgets. Accepting and dismissing are only signalled, so the
 * owner creates the task and removes the card. The summary is read once, at construction. The
 * accept shortcut is claimed when the card is shown and released when it is hidden.
 */
#include "SuggestionPanel.h"

#include "AnchoredPopover.h"
#include "Clock.h"
#include "Color.h"
#include "GrowingTextView.h"
#include "ListPickerView.h"
#include "PanelChip.h"
#include "PanelStyle.h"
#include "PlainText.h"
#include "Radix.h"
#include "ScheduleChip.h"
#include "ScheduleFormat.h"
#include "SchedulePopover.h"
#include "ShortcutClaim.h"
#include "TaskSuggestionController.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int kInset = 14;
constexpr int kRadius = 20;

// One line of text in the secondary ink, elided at its end; painted, so that it follows the
// palette and never reads its text as markup.
class SecondaryLine : public QWidget
{
public:
    SecondaryLine(const QString& text, QWidget* parent)
        : QWidget(parent)
        , m_text(text)
    {
        setFont(PanelStyle::font(14));
        // Clicks on the text fall through to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(font()).height());
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        // One pixel of slack beyond the advance, so that a line at its hinted width has room to be
        // drawn unelided.
        return { QFontMetrics(font()).horizontalAdvance(m_text) + 1, height() };
    }
    // A minimum width of zero lets the layout squeeze a long summary, which is then elided,
    // instead of widening the card.
    QSize minimumSizeHint() const override { return { 0, height() }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(PanelStyle::secondary(palette()));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

// The header's sparkles in the accent colour.
class AccentGlyph : public QWidget
{
public:
    AccentGlyph(const QString& glyph, QWidget* parent)
        : QWidget(parent)
        , m_glyph(glyph)
    {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PanelStyle::paintGlyph(painter, m_glyph, QRectF(rect()), 14, PanelStyle::accent(palette()));
    }

private:
    QString m_glyph;
};

// The round "xmark" button: 22 pixels on a faint circle.
class CloseButton : public QAbstractButton
{
public:
    explicit CloseButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PanelStyle::primaryAt(palette(), isDown() ? 0.12 : 0.06));
        painter.drawEllipse(QRectF(rect()));
        // The inset of 6 on each side leaves 22 - 12 = 10 pixels, the size the glyph is drawn at.
        PanelStyle::paintGlyph(painter, QStringLiteral("xmark"),
            QRectF(rect()).adjusted(6, 6, -6, -6), 10, PanelStyle::secondary(palette()));
    }
    bool hitButton(const QPoint& pos) const override
    {
        // The corners of the square outside the drawn circle do not count as the button.
        return PanelStyle::insideCircle(pos, rect());
    }
};

// A plain text button in the secondary ink, with an optional leading glyph.
class PlainButton : public QAbstractButton
{
public:
    PlainButton(const QString& text, const QString& glyph, int insetX, int insetY, QWidget* parent)
        : QAbstractButton(parent)
        , m_glyph(glyph)
        , m_insetX(insetX)
        , m_insetY(insetY)
    {
        setText(text);
        setFont(PanelStyle::font(14));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // The size is taken from the text, font, glyph and insets, so all of them must be set
        // before this call; a later change of text would need the size fixed again.
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // A leading glyph takes 14 plus a gap of 5, the same steps that paintEvent() makes. With
        // no side inset, a button with a glyph is 19 wider than its text.
        const int glyph = m_glyph.isEmpty() ? 0 : 14 + 5;
        return { 2 * m_insetX + glyph + metrics.horizontalAdvance(text()),
            2 * m_insetY + metrics.height() };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ink = PanelStyle::secondary(palette());
        if (isDown())
            ink = PanelStyle::primary(palette());
        qreal x = m_insetX;
        if (!m_glyph.isEmpty()) {
            PanelStyle::paintGlyph(painter, m_glyph, QRectF(x, 0, 14, height()), 14, ink);
            x += 14 + 5;
        }
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

private:
    QString m_glyph;
    int m_insetX;
    int m_insetY;
};

// The accent capsule: sparkles, "接受" and the key that accepts.
class AcceptButton : public QAbstractButton
{
public:
    explicit AcceptButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(sizeHint());
    }
    static QString keyText() { return QStringLiteral("Ctrl ⏎"); }
    QSize sizeHint() const override
    {
        // The button draws with two fonts of its own rather than the widget's font, so both are
        // built here for measuring. The sum below runs from left to right as paintEvent() does:
        // inset 14, glyph 13, gap 6, label, gap 6, key text, inset 14. A change to one of the two
        // places must be made in the other.
        const QFontMetrics label(PanelStyle::font(14, QFont::DemiBold));
        const QFontMetrics key(PanelStyle::font(12, QFont::DemiBold));
        return { 14 + 13 + 6 + label.horizontalAdvance(QStringLiteral("接受")) + 6
                + key.horizontalAdvance(keyText()) + 14,
            8 + label.height() + 8 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule(rect());
        QColor fill = PanelStyle::accent(palette());
        if (isDown())
            fill = fill.darker(112);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        qreal x = 14;
        PanelStyle::paintGlyph(
            painter, QStringLiteral("sparkles"), QRectF(x, 0, 13, height()), 13, Qt::white);
        x += 13 + 6;
        painter.setPen(Qt::white);
        painter.setFont(PanelStyle::font(14, QFont::DemiBold));
        const QString label = QStringLiteral("接受");
        painter.drawText(QRectF(x, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, label);
        // The label has to be measured before the smaller font is set, because the painter's
        // metrics follow its current font.
        x += painter.fontMetrics().horizontalAdvance(label) + 6;
        painter.setFont(PanelStyle::font(12, QFont::DemiBold));
        // The opacity applies to everything drawn after it, so the fainter key text comes last.
        painter.setOpacity(0.7);
        painter.drawText(
            QRectF(x, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, keyText());
    }
};

// The note editor's rounded, faintly filled box.
class NoteBox : public QWidget
{
public:
    explicit NoteBox(QWidget* parent)
        : QWidget(parent)
    {
        // The box is 58 high. The note's layout takes 8 at the top and 2 at the bottom, which
        // leaves 48 for the editor.
        setFixedHeight(54 + 2 * 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is resolved at each paint, so a switch between light and dark needs no stored
        // state here.
        painter.setBrush(Radix::sandA2().resolved(palette()));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// The 0.5-pixel rule above the actions.
class Hairline : public QWidget
{
public:
    explicit Hairline(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(3);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor ink = Radix::sand6().resolved(palette());
        // Half a pixel high: drawn as a full pixel at half strength, below 2 of space.
        ink.setAlphaF(ink.alphaF() * 0.5);
        painter.fillRect(QRect(0, 2, width(), 1), ink);
    }
};

} // namespace

// Members are initialised in the order of their declaration, not of this list, and m_note is
// created inside m_noteBox, so the class must declare the box first. The body builds the column
// from top to bottom and gives the fields their first text before connecting them, so that this
// first fill cannot be written back to the controller as an edit.
SuggestionPanel::SuggestionPanel(
    TaskSuggestionController* controller, const QList<CategoryInfo>& categories, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_categories(categories)
    , m_header(new QWidget(this))
    , m_summary(nullptr)
    , m_close(new CloseButton(this))
    , m_title(new GrowingTextView(this))
    , m_noteBox(new NoteBox(this))
    , m_note(new GrowingTextView(m_noteBox))
    , m_addNote(
          new PlainButton(QStringLiteral("添加备注"), QStringLiteral("text.alignleft"), 0, 2, this))
    , m_scheduleChip(new ScheduleChip(ScheduleChip::Style::card, this))
    , m_listChip(new PanelChip(this))
    , m_useOriginal(new PlainButton(QStringLiteral("使用原文"), QString(), 10, 8, this))
    , m_accept(new AcceptButton(this))
    , m_schedulePopover(new AnchoredPopover(this))
    , m_listPopover(new AnchoredPopover(this))
    , m_acceptShortcut(new QShortcut(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(maxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    const int m = PanelStyle::shadowMargin;
    // The outer part of each margin is room for the shadow that paintEvent() leaves around the
    // glass; the content starts 14 inside the glass edge.
    column->setContentsMargins(m + kInset, m + kInset, m + kInset, m + kInset);
    column->setSpacing(10);

    // 1. Header.
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(new AccentGlyph(QStringLiteral("sparkles"), m_header));
    header->addWidget(new SecondaryLine(QStringLiteral("AI 建议"), m_header));
    const std::optional<ResolvedSuggestion>& shown = m_controller->suggestion();
    // Without a summary m_summary stays null, which summaryText() reports as an empty string.
    if (shown && shown->summary && !shown->summary->isEmpty()) {
        m_summary = new SecondaryLine(QStringLiteral("· ") + *shown->summary, m_header);
        // The stretch of 1 gives the summary the free width of the header.
        header->addWidget(m_summary, 1);
    }
    // When there is no summary this stretch takes the free width and pushes the close button to
    // the right edge.
    header->addStretch(0);
    header->addSpacing(8);
    m_close->setParent(m_header);
    header->addWidget(m_close);
    m_close->setToolTip(QStringLiteral("使用原文"));
    column->addWidget(m_header);

    // 2. Title.
    m_title->setFontPixelSize(14);
    m_title->setPlaceholder(QStringLiteral("标题"));
    // The title never holds a line break, since Return accepts the card, but a long title may
    // still wrap and grow up to its maximum height.
    m_title->setAllowsNewlines(false);
    m_title->setSubmitOnReturn(true);
    m_title->setText(m_controller->draftTitle());
    m_title->setFixedHeight(titleFieldHeight());
    column->addWidget(m_title);

    // 3. Note.
    m_note->setFontPixelSize(14);
    m_note->setPlaceholder(QStringLiteral("备注（可选）"));
    m_note->setAllowsNewlines(true);
    // Return starts a new line in the note, unlike in the title.
    m_note->setSubmitOnReturn(false);
    // The editor scrolls inside its box rather than growing it.
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_note->setText(m_controller->draftNote());
    auto* noteLayout = new QVBoxLayout(m_noteBox);
    noteLayout->setContentsMargins(6 + 4, 2 + 6, 6, 2);
    noteLayout->addWidget(m_note);
    column->addWidget(m_noteBox);
    column->addWidget(m_addNote);
    // Either the editor or the button that opens it is visible, depending on whether the
    // suggestion came with a note. refresh() leaves this choice alone, so emptying the note while
    // typing does not close the editor.
    m_showNote = !m_controller->draftNote().isEmpty();
    m_noteBox->setVisible(m_showNote);
    m_addNote->setVisible(!m_showNote);

    // 4. Chips.
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(m_scheduleChip);
    m_listChip->setChevron(true);
    chips->addWidget(m_listChip);
    chips->addStretch(1);
    column->addLayout(chips);

    // 5. Hairline, with 2 more above it.
    column->addWidget(new Hairline(this));

    // 6. Actions.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    actions->addWidget(m_useOriginal);
    m_accept->setToolTip(QStringLiteral("接受 AI 建议并创建任务"));
    actions->addWidget(m_accept);
    column->addLayout(actions);

    // Qt has separate key codes for the main Return key and the keypad's Enter, so both are
    // listed.
    m_acceptShortcut->setKeys(
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) });
    m_acceptShortcut->setContext(Qt::WindowShortcut);
    // The shortcut stays off until showEvent(), where its keys are checked against the other
    // shortcuts of the window the card is shown in.
    m_acceptShortcut->setEnabled(false);

    // Widgets → controller and the bar.
    connect(m_title, &GrowingTextView::textEdited, m_controller,
        &TaskSuggestionController::setDraftTitle);
    // The field reports a new text height as lines wrap or unwrap, and the fixed height follows it
    // within the limits.
    connect(m_title, &GrowingTextView::heightChanged, this,
        [this] { m_title->setFixedHeight(titleFieldHeight()); });
    // Return in the title, the accept button and the shortcut all end in the same signal; Escape
    // in the title, the close button and the button for the original text likewise share
    // dismissed.
    connect(m_title, &GrowingTextView::submitted, this, &SuggestionPanel::accepted);
    connect(m_title, &GrowingTextView::escapePressed, this, &SuggestionPanel::dismissed);
    connect(m_note, &GrowingTextView::textEdited, m_controller,
        &TaskSuggestionController::setDraftNote);
    connect(m_addNote, &QAbstractButton::clicked, this, &SuggestionPanel::showNote);
    connect(m_close, &QAbstractButton::clicked, this, &SuggestionPanel::dismissed);
    connect(m_useOriginal, &QAbstractButton::clicked, this, &SuggestionPanel::dismissed);
    connect(m_accept, &QAbstractButton::clicked, this, &SuggestionPanel::accepted);
    connect(m_acceptShortcut, &QShortcut::activated, this, &SuggestionPanel::accepted);
    connect(m_scheduleChip, &QAbstractButton::clicked, this, &SuggestionPanel::openSchedule);
    connect(m_listChip, &QAbstractButton::clicked, this, &SuggestionPanel::openListMenu);
    connect(m_controller, &TaskSuggestionController::draftChanged, this, &SuggestionPanel::refresh);

    // The chips have no content of their own yet; this first call gives them the draft's schedule
    // and list.
    refresh();
}

int SuggestionPanel::titleFieldHeight() const
{
    // Rounding up keeps a fractional height from cutting the last line: 19.2 becomes 20 before the
    // limits are applied.
    const int reported = int(std::ceil(m_title->textHeight()));
    return std::clamp(reported, minTitleHeight, maxTitleHeight);
}

QString SuggestionPanel::summaryText() const
{
    // The cast holds because the constructor is where m_summary is set, and it stores a
    // SecondaryLine there or leaves it null.
    return m_summary ? static_cast<SecondaryLine*>(m_summary)->text() : QString();
}

// An id that matches no known category is named like no id at all, so the chip has a label even if
// the draft refers to a list that is not in m_categories.
QString SuggestionPanel::name(const std::optional<QUuid>& id) const
{
    if (id) {
        for (const CategoryInfo& category : m_categories) {
            if (category.id == *id)
                return category.name;
        }
    }
    return QStringLiteral("无分类");
}

QColor SuggestionPanel::color(const std::optional<QUuid>& id) const
{
    if (id) {
        for (const CategoryInfo& category : m_categories) {
            if (category.id == *id)
                return Color::fromHex(category.colorHex);
        }
    }
    // Reached for no id and for an unknown one, as in name(). This colour depends on the palette,
    // which is why restyle() asks for it again.
    return Radix::sand9().resolved(palette());
}

// Copies the whole draft into the widgets rather than tracking which part changed, so it can be
// called at any time after construction.
void SuggestionPanel::refresh()
{
    const TaskSuggestionController& c = *m_controller;
    m_title->setText(c.draftTitle());
    m_note->setText(c.draftNote());
    // The label is worked out from the current time and the controller's calendar, and the chip
    // resizes itself to fit it.
    m_scheduleChip->setSchedule(c.draftDueDate().has_value(), c.draftReminderAt().has_value(),
        ScheduleFormat::shortLabel(
            c.draftDueDate(), c.draftReminderAt(), Clock::now(), c.calendar()));
    m_listChip->setSwatch(color(c.draftListId()));
    m_listChip->setLabel(name(c.draftListId()));
    // List names are free text, and Qt shows a tooltip that looks like markup as rich text, so the
    // name goes through PlainText first.
    m_listChip->setToolTip(PlainText::toolTip(name(c.draftListId())));
    // The rows of an open menu are a snapshot of the draft; they are rebuilt so that the check
    // mark moves to the new list.
    if (m_listPopover->isVisible())
        openListMenu();
    updateGeometry();
}

// Swaps the button for the editor; the card has no way back to the button. The box is shown before
// the focus is asked for, because a hidden editor cannot take it.
void SuggestionPanel::showNote()
{
    m_showNote = true;
    m_addNote->hide();
    m_noteBox->show();
    m_note->setFocused(true);
}

// Works as a toggle: a click while the popover is open closes it and changes nothing in the draft.
void SuggestionPanel::openSchedule()
{
    if (m_schedulePopover->isVisible()) {
        m_schedulePopover->hide();
        return;
    }
    // A new editor is made at each opening, so it starts from the draft as it is then. Its
    // callback reports the day and the reminder together and writes both, so clearing one of them
    // reaches the controller too.
    auto* popover = new SchedulePopover(
        m_controller->draftDueDate(), m_controller->draftReminderAt(),
        [this](
            const std::optional<QDateTime>& dueDate, const std::optional<QDateTime>& reminderAt) {
            m_controller->setDraftDueDate(dueDate);
            m_controller->setDraftReminderAt(reminderAt);
        },
        nullptr, m_controller->calendar());
    m_schedulePopover->setContent(popover);
    m_schedulePopover->popUp(m_scheduleChip);
}

// Serves both the chip's click and refresh(). With the menu closed it pops up; with it open the
// content is replaced and resized in place, so unlike openSchedule() it does not toggle.
void SuggestionPanel::openListMenu()
{
    QList<ListPickerView::Row> rows;
    // The row for no list comes first and is checked only when the draft has no id. A draft id
    // that matches no category leaves every row unchecked.
    rows.append({ std::nullopt, name(std::nullopt), color(std::nullopt),
        !m_controller->draftListId().has_value() });
    for (const CategoryInfo& category : m_categories) {
        rows.append({ category.id, category.name, Color::fromHex(category.colorHex),
            m_controller->draftListId() == category.id });
    }
    auto* view = new ListPickerView(rows);
    // Picking the first row passes an empty id, which clears the draft's list.
    connect(view, &ListPickerView::picked, this, [this](const std::optional<QUuid>& id) {
        m_controller->setDraftListId(id);
        m_listPopover->hide();
    });
    m_listPopover->setContent(view);
    if (!m_listPopover->isVisible())
        m_listPopover->popUp(m_listChip);
    else
        m_listPopover->adjustSize();
}

void SuggestionPanel::refreshShortcut()
{
    // Qt has already marked the card visible when showEvent() runs, so isVisible() is true on that
    // path. Called while the card is hidden, this turns the shortcut off.
    ShortcutClaim::enable(m_acceptShortcut, isVisible());
}

void SuggestionPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshShortcut();
}

void SuggestionPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Released at once, so that another owner in the window can claim the keys when it next calls
    // ShortcutClaim::enable().
    m_acceptShortcut->setEnabled(false);
}

void SuggestionPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours resolved during painting follow the new palette by themselves, but the swatch was
    // handed to the chip as a finished colour and must be set again.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void SuggestionPanel::restyle()
{
    // The list chip's no-list colour depends on light or dark.
    m_listChip->setSwatch(color(m_controller->draftListId()));
    update();
}

void SuggestionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int m = PanelStyle::shadowMargin;
    // The glass is drawn inside the widget's rectangle, leaving the margin on each side for its
    // shadow.
    const QRectF shape = QRectF(rect()).adjusted(m, m, -m, -m);
    PanelStyle::paintGlass(painter, shape, kRadius, palette());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Radix::sand6().resolved(palette()), 0.5));
    // A pen is centred on its path, so moving the path in by 0.25, half of the 0.5 pen, keeps the
    // whole outline within the glass edge.
    painter.drawRoundedRect(shape.adjusted(0.25, 0.25, -0.25, -0.25), kRadius, kRadius);
}
