/*
 * Shows a CreateTaskBarModel as the quick-entry bar: widget signals and shortcuts call the model,
 * its changed signal runs refresh(), and refresh() writes the state back into the field, chips,
 * popovers and accessory. At most one accessory stands above the bar, chosen in the order
 * suggestion card, analysing pill, key-check pill. Size takes its own path: remeasure() decides
 * between one row and a stacked form, then applyArrangement() places everything and fixes the
 * widget's height. Show and hide events tell the model whether the bar is on screen, and popovers
 * and shortcuts are active only while it is visible.
 */
#include "CreateTaskBar.h"

#include "AIConfig.h"
#include "AnalyzingPill.h"
#include "AnchoredPopover.h"
#include "Clock.h"
#include "Color.h"
#include "CreateTaskBarLayout.h"
#include "GeminiClient.h"
#include "GrowingTextView.h"
#include "KeyCheckPill.h"
#include "KeyboardListMenu.h"
#include "PanelChip.h"
#include "PanelStyle.h"
#include "PlainText.h"
#include "Radix.h"
#include "ScheduleChip.h"
#include "ScheduleFormat.h"
#include "SchedulePopover.h"
#include "ShortcutClaim.h"
#include "Spring.h"
#include "SuggestionPanel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>
#include <utility>

namespace {

constexpr int kRadius = 24;
constexpr int kAccessorySpacing = 8;
constexpr int kRightSlotHeight = 26;
constexpr Spring kAccessorySpring { 0.22, 0.85 };
// How far below its place the card starts its rise.
constexpr int kRise = 12;

// The glass of the bar; a click on it (outside the field and the chips) focuses the field.
class BarSurface : public QWidget
{
public:
    explicit BarSurface(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int m = PanelStyle::shadowMargin;
        PanelStyle::paintGlass(painter, QRectF(rect()).adjusted(m, m, -m, -m), kRadius, palette());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // An empty std::function must not be called, so a surface without a handler ignores the
        // click.
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// "Ctrl" and "N" on two small keys: the hint shown instead of the chips while the field has
// no focus. It takes no clicks, so a click on it reaches the bar and focuses the field.
class KeycapHint : public QWidget
{
public:
    explicit KeycapHint(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Set before sizeHint() is used below, as the key widths are measured with this font.
        setFont(PanelStyle::font(10, QFont::DemiBold));
        setFixedSize(sizeHint());
    }
    static QStringList keys() { return { QStringLiteral("Ctrl"), QStringLiteral("N") }; }
    QSize sizeHint() const override
    {
        int width = 0;
        for (const QString& key : keys())
            width += capWidth(key) + 3;
        // 3 between the keys, 5 after them.
        return { width - 3 + 5, 17 };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        qreal x = 0;
        for (const QString& key : keys()) {
            const QRectF cap(x, 0, capWidth(key), 17);
            painter.setPen(Qt::NoPen);
            painter.setBrush(PanelStyle::primaryAt(palette(), 0.06));
            painter.drawRoundedRect(cap, 5, 5);
            painter.setPen(PanelStyle::secondary(palette()));
            painter.drawText(cap, Qt::AlignCenter, key);
            x += cap.width() + 3;
        }
    }

private:
    int capWidth(const QString& key) const
    {
        // At least as wide as the cap is high, so a single letter sits on a square key; longer
        // names get 4 on either side.
        return std::max(17, QFontMetrics(font()).horizontalAdvance(key) + 8);
    }
};

// One line of the field's font, as the field lays it out: the CJK fallback fonts are taller
// than the Latin ones, and a blank alone would measure the shorter line.
qreal measuredLineHeight(const QFont& font)
{
    QTextDocument sample;
    sample.setDocumentMargin(0);
    sample.setDefaultFont(font);
    sample.setPlainText(QStringLiteral("中Ag"));
    return std::ceil(sample.size().height());
}

// Height of the text when wrapped at the given width, measured in a document of its own so that
// the field's present size has no part in it. An empty text is measured as a blank and so still
// has one line.
qreal measuredTextHeight(const QFont& font, const QString& text, qreal width)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setPlainText(text.isEmpty() ? QStringLiteral(" ") : text);
    document.setTextWidth(width);
    return std::ceil(document.size().height());
}

} // namespace

CreateTaskBar::CreateTaskBar(AIConfig* config, GenerativeClient* client, QWidget* parent,
    std::unique_ptr<TaskSuggestionController::PauseTimer> timer,
    TaskSuggestionController::CalendarSource calendar)
    : QWidget(parent)
    , m_ai(
          new TaskSuggestionController(config, client, std::move(timer), std::move(calendar), this))
    , m_model(new CreateTaskBarModel(m_ai, this))
    , m_accessory(new QWidget(this))
    , m_pill(new AnalyzingPill(m_accessory))
    , m_keyCheck(new KeyCheckPill(m_ai, m_accessory))
    , m_surface(new BarSurface(this))
    , m_field(new GrowingTextView(m_surface))
    , m_rightSlot(new QWidget(m_surface))
    , m_chips(new QWidget(m_rightSlot))
    , m_scheduleChip(new ScheduleChip(ScheduleChip::Style::bar, m_chips))
    , m_listChip(new PanelChip(m_chips))
    , m_hint(new KeycapHint(m_rightSlot))
    , m_schedulePopover(new AnchoredPopover(this))
    , m_listPopover(new AnchoredPopover(this))
    , m_submit(new QShortcut(this))
    , m_focusShortcut(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this))
    , m_pickerShortcut(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this))
    , m_accessoryOpacity(new QGraphicsOpacityEffect(this))
    , m_appear(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_accessory->setAttribute(Qt::WA_TranslucentBackground);
    m_pill->hide();
    m_keyCheck->hide();
    // Off until a fade starts; setAppearProgress() switches it on and off from then on.
    m_accessoryOpacity->setEnabled(false);
    m_accessory->setGraphicsEffect(m_accessoryOpacity);
    const double settle = kAccessorySpring.settlingDuration();
    m_appear->setDuration(int(settle * 1000));
    // The animated value is elapsed seconds, running evenly from 0 to the settling time; the
    // spring turns each into a progress. Duration is in milliseconds, hence the factor 1000.
    m_appear->setStartValue(0.0);
    m_appear->setEndValue(settle);
    connect(m_appear, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        setAppearProgress(kAccessorySpring.progress(value.toDouble()));
    });
    // The spring is only nearly at rest at its settling time, so the end is set to exactly 1,
    // which also turns the opacity effect off.
    connect(m_appear, &QVariantAnimation::finished, this, [this] { setAppearProgress(1); });

    m_field->setFontPixelSize(14);
    m_field->setPlaceholder(QStringLiteral("接下来要做什么？"));
    m_field->setAllowsNewlines(true);
    m_field->setSubmitOnReturn(true);
    // The bar normally grows with its text, so a scroll bar would only take width from the lines.
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needs the field's final font size, set above. It is the yardstick for the field's height and
    // for the choice between one row and stacked.
    m_singleLineHeight = measuredLineHeight(m_field->font());

    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    chips->addWidget(m_scheduleChip);
    m_listChip->setChevron(true);
    chips->addWidget(m_listChip);

    m_rightLayout = new QHBoxLayout(m_rightSlot);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->setSpacing(0);
    // This stretch is item 0 of the layout; applyArrangement() changes its factor by that index,
    // so it has to stay first.
    m_rightLayout->addStretch(0);
    m_rightLayout->addWidget(m_chips, 0, Qt::AlignVCenter);
    m_rightLayout->addWidget(m_hint, 0, Qt::AlignVCenter);
    m_rightSlot->setFixedHeight(kRightSlotHeight);

    m_arrangement = new QBoxLayout(QBoxLayout::LeftToRight, m_surface);
    m_arrangement->setSpacing(8);
    m_arrangement->addWidget(m_field, 1);
    m_arrangement->addWidget(m_rightSlot, 0);

    static_cast<BarSurface*>(m_surface)->onClick = [this] { m_model->setFocused(true); };

    // Window context: the keys work wherever the focus is in this window, not just inside the bar.
    for (QShortcut* shortcut : { m_submit, m_focusShortcut, m_pickerShortcut })
        shortcut->setContext(Qt::WindowShortcut);
    // Return and the keypad's Enter are different keys to Qt, so both are listed.
    m_submit->setKeys(
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) });
    connect(m_submit, &QShortcut::activated, m_model, &CreateTaskBarModel::submit);
    connect(m_focusShortcut, &QShortcut::activated, m_model, &CreateTaskBarModel::commandN);
    connect(m_pickerShortcut, &QShortcut::activated, m_model, &CreateTaskBarModel::commandK);

    // Widgets → model.
    connect(m_field, &GrowingTextView::textEdited, m_model, &CreateTaskBarModel::setTitle);
    connect(m_field, &GrowingTextView::heightChanged, this, &CreateTaskBar::applyArrangement);
    connect(m_field, &GrowingTextView::focusChanged, this, [this](bool focused) {
        // The field has just reported its own focus. While this flag is set, refresh() does not
        // push the model's focus back into the field; the rollback restores the old value on each
        // way out.
        const QScopedValueRollback guard(m_refreshing, true);
        // A popover taking the keyboard is the model's own doing; the field's report of it
        // must not undo the popover's state.
        if (!focused && (m_model->pickerOpen() || m_model->schedulePickerOpen()))
            return;
        m_model->setFocused(focused);
    });
    connect(m_field, &GrowingTextView::submitted, m_model, &CreateTaskBarModel::submit);
    connect(m_field, &GrowingTextView::escapePressed, m_model, &CreateTaskBarModel::handleEscape);
    connect(
        m_scheduleChip, &QAbstractButton::clicked, m_model, &CreateTaskBarModel::toggleSchedule);
    connect(m_listChip, &QAbstractButton::clicked, m_model, &CreateTaskBarModel::togglePicker);
    connect(m_schedulePopover, &AnchoredPopover::dismissed, this,
        [this] { m_model->setSchedulePickerOpen(false); });
    connect(m_listPopover, &AnchoredPopover::dismissed, this,
        [this] { m_model->setPickerOpen(false); });
    connect(m_model, &CreateTaskBarModel::changed, this, &CreateTaskBar::refresh);
    // Another owner of a shared key (the create/edit panel) may have come or gone. Looked at
    // after the focus change, never during one: a widget being destroyed moves the focus too.
    connect(qApp, &QApplication::focusChanged, this,
        [this] { QTimer::singleShot(0, this, &CreateTaskBar::refreshShortcuts); });

    refresh();
}

CreateTaskBar::CreateTaskBar(QWidget* parent)
    : CreateTaskBar(&AIConfig::shared(), &GeminiClient::shared(), parent)
{ }

CreateTaskBar::~CreateTaskBar()
{
    // The model is a child object and is deleted only after this body, so it can still be told
    // that the bar is gone.
    m_model->setOnScreen(false);
}

void CreateTaskBar::setCategories(const QList<TaskCategory*>& categories)
{
    m_model->setCategories(categories);
}

void CreateTaskBar::setDefaultListId(const std::optional<QUuid>& id)
{
    m_model->setDefaultListId(id);
}

void CreateTaskBar::setOnCreate(CreateTaskBarModel::CreateHandler handler)
{
    m_model->onCreate = std::move(handler);
}

void CreateTaskBar::setOnCreateEnhanced(CreateTaskBarModel::CreateEnhancedHandler handler)
{
    m_model->onCreateEnhanced = std::move(handler);
}

// Null while the popover has no content or content of another type; callers must check.
KeyboardListMenu* CreateTaskBar::listMenu() const
{
    return qobject_cast<KeyboardListMenu*>(m_listPopover->content());
}

// A list without a colour of its own, and one the model finds no colour for, gets the neutral sand
// tone, which depends on the palette.
QColor CreateTaskBar::listColour(const std::optional<QUuid>& id) const
{
    if (const auto hex = m_model->colorHex(id))
        return Color::fromHex(*hex);
    return Radix::sand9().resolved(palette());
}

// The width without the shadow margins, less what the chips need. While the chips are hidden they
// count as 0, although the key hint stands in their place.
qreal CreateTaskBar::measuringWidth() const
{
    const int m = PanelStyle::shadowMargin;
    const qreal barOuterWidth = m_surface->width() - 2 * m;
    const qreal pickerWidth = m_model->showsChips() ? m_chips->sizeHint().width() : 0;
    return CreateTaskBarLayout::measuringWidth(barOuterWidth, pickerWidth);
}

// Rounded up, so that a fraction of a pixel never cuts off the last line.
int CreateTaskBar::fieldDisplayHeight() const
{
    return int(std::ceil(
        CreateTaskBarLayout::fieldDisplayHeight(m_field->textHeight(), m_singleLineHeight)));
}

// Copies the model's whole state into the widgets. The order matters at the end: shortcuts look at
// the card that refreshAccessory() may have made or removed, and measuring comes last because new
// chip labels change the chips' width.
void CreateTaskBar::refresh()
{
    const CreateTaskBarModel& model = *m_model;
    m_field->setText(model.title());

    m_scheduleChip->setSchedule(model.chosenDueDate().has_value(),
        model.chosenReminderAt().has_value(),
        ScheduleFormat::shortLabel(
            model.chosenDueDate(), model.chosenReminderAt(), Clock::now(), m_ai->calendar()));
    m_listChip->setSwatch(listColour(model.chosenListId()));
    m_listChip->setLabel(model.name(model.chosenListId()));
    m_listChip->setToolTip(PlainText::toolTip(model.name(model.chosenListId())));
    m_chips->setVisible(model.showsChips());
    m_hint->setVisible(!model.showsChips());

    // Focus is pushed only on screen and not while the field itself is reporting a change. With a
    // popover open the field is left alone, since the popover holds the keyboard and the model's
    // unfocused field is no reason to take it away.
    if (!m_refreshing && isVisible()) {
        if (model.focused())
            m_field->setFocused(true);
        else if (!model.pickerOpen() && !model.schedulePickerOpen())
            m_field->setFocused(false);
    }
    syncPopovers();
    refreshAccessory();
    refreshShortcuts();
    remeasure();
}

void CreateTaskBar::refreshShortcuts()
{
    // Give up first, then claim: the card's accept key must be free before the bar asks.
    if (!m_model->submitShortcutEnabled())
        m_submit->setEnabled(false);
    // The card re-examines its key between the two steps: after the bar has let go and before the
    // bar asks again.
    if (m_panel)
        m_panel->refreshShortcut();
    ShortcutClaim::enable(m_submit, isVisible() && m_model->submitShortcutEnabled());
    ShortcutClaim::enable(m_focusShortcut, isVisible());
    ShortcutClaim::enable(m_pickerShortcut, isVisible());
}

// Makes the widgets above the bar match the suggestion controller. A card belongs to one
// suggestion token; another token means a new card, not new content in the old one. At the end a
// change of the shown widget restarts the entrance.
void CreateTaskBar::refreshAccessory()
{
    const TaskSuggestionController& ai = *m_ai;
    const bool showPanel = ai.suggestion().has_value();
    if (m_panel && (!showPanel || m_panelToken != ai.suggestionToken())) {
        // Hiding a card that holds the focus moves the focus, which refreshes the bar again
        // in the middle of this: the card is let go of first.
        SuggestionPanel* gone = std::exchange(m_panel, nullptr);
        gone->hide();
        gone->deleteLater();
    }
    // Checked again after the removal above: a refresh nested inside hide() may already have built
    // the new card, and a second must not be added.
    if (showPanel && !m_panel) {
        m_panel = new SuggestionPanel(m_ai, m_model->categoryInfos(), m_accessory);
        m_panelToken = ai.suggestionToken();
        connect(
            m_panel, &SuggestionPanel::accepted, m_model, &CreateTaskBarModel::acceptSuggestion);
        connect(
            m_panel, &SuggestionPanel::dismissed, m_model, &CreateTaskBarModel::dismissSuggestion);
        // Qt does not show a child that is added to a visible parent, so it is done here. A card
        // made while the bar is hidden is shown by showEvent().
        if (isVisible())
            m_panel->show();
    }
    m_pill->setVisible(!showPanel && ai.isAnalyzing());
    // The key check yields to both others and needs some text in the field; blanks alone do not
    // bring it up.
    m_keyCheck->setVisible(!showPanel && !ai.isAnalyzing() && ai.needsKeyCheck()
        && !m_model->title().trimmed().isEmpty());

    QWidget* shown = shownAccessory();
    // Compared by address. A replaced card is only marked for deletion and still occupies its
    // memory, so its successor has another address and gets its own entrance.
    if (shown != m_lastShown) {
        m_lastShown = shown;
        m_appear->stop();
        // Fades in only when someone can see it; otherwise the final state is set at once.
        if (shown && isVisible()) {
            setAppearProgress(0);
            m_appear->start();
        } else {
            setAppearProgress(1);
        }
    }
}

// isVisibleTo() asks whether the pill would show if its parent did. Plain isVisible() would be
// false for everything while the bar is hidden, and the bar could not be laid out beforehand.
QWidget* CreateTaskBar::shownAccessory() const
{
    if (m_panel)
        return m_panel;
    if (m_pill->isVisibleTo(m_accessory))
        return m_pill;
    if (m_keyCheck->isVisibleTo(m_accessory))
        return m_keyCheck;
    return nullptr;
}

bool CreateTaskBar::isAccessoryAnimating() const
{
    return m_appear->state() == QAbstractAnimation::Running;
}

// Runs once per animation step and lays the bar out again each time, as the card's rise is part of
// the geometry.
void CreateTaskBar::setAppearProgress(qreal progress)
{
    m_appearProgress = progress;
    // The effect renders off screen; it is on only while there is something to fade.
    m_accessoryOpacity->setEnabled(progress < 1);
    // A spring can swing past its target; opacity has to stay within 0 to 1, while the stored
    // progress keeps the raw value.
    m_accessoryOpacity->setOpacity(std::clamp(progress, 0.0, 1.0));
    applyArrangement();
}

// Opens and closes the popovers to match the model. Closing comes first, so that going from one
// picker to the other never shows both. A hidden bar closes them and opens none.
void CreateTaskBar::syncPopovers()
{
    const CreateTaskBarModel& model = *m_model;
    const bool canShow = isVisible();
    if (!(canShow && model.schedulePickerOpen()) && m_schedulePopover->isVisible())
        m_schedulePopover->hide();
    if (!(canShow && model.pickerOpen()) && m_listPopover->isVisible())
        m_listPopover->hide();
    if (!canShow)
        return;
    if (model.schedulePickerOpen() && !m_schedulePopover->isVisible())
        showSchedulePopover();
    if (model.pickerOpen()) {
        if (!m_listPopover->isVisible())
            showListPopover();
        else if (KeyboardListMenu* menu = listMenu()) {
            // An open menu stays and only gets new rows, so the mark follows the arrow keys; the
            // popover is then resized to fit them.
            menu->setRows(listRows());
            m_listPopover->adjustSize();
        }
    }
}

QList<ListPickerView::Row> CreateTaskBar::listRows() const
{
    QList<ListPickerView::Row> rows;
    for (const std::optional<QUuid>& id : m_model->optionIds()) {
        // The last value marks the chosen row. Two empty ids compare equal, so the option without
        // a list is marked when no list is chosen.
        rows.append({ id, m_model->name(id), listColour(id), id == m_model->chosenListId() });
    }
    return rows;
}

// Built anew at each opening, so it starts from the dates the model holds now. Changes go to the
// model while the popover is still open.
void CreateTaskBar::showSchedulePopover()
{
    auto* popover = new SchedulePopover(
        m_model->chosenDueDate(), m_model->chosenReminderAt(),
        [this](
            const std::optional<QDateTime>& dueDate, const std::optional<QDateTime>& reminderAt) {
            m_model->scheduleChanged(dueDate, reminderAt);
        },
        nullptr, m_ai->calendar());
    m_schedulePopover->setContent(popover);
    m_schedulePopover->popUp(m_scheduleChip);
}

void CreateTaskBar::showListPopover()
{
    auto* menu = new KeyboardListMenu;
    menu->setRows(listRows());
    connect(menu, &KeyboardListMenu::stepped, m_model, &CreateTaskBarModel::moveSelection);
    connect(menu, &KeyboardListMenu::closeRequested, m_model, &CreateTaskBarModel::closePicker);
    connect(menu, &KeyboardListMenu::picked, m_model, &CreateTaskBarModel::pickList);
    m_listPopover->setContent(menu);
    m_listPopover->popUp(m_listChip);
    // Asked for after the popover is up, so that the keys go to the menu. The field's loss of
    // focus is ignored by its handler, as the model already has the picker open.
    menu->setFocus(Qt::PopupFocusReason);
}

// The present arrangement goes into the decision beside the two heights, so the answer can depend
// on which form the bar has now. Layout follows even if that form stays, since text and labels may
// have changed.
void CreateTaskBar::remeasure()
{
    const qreal contentHeight
        = measuredTextHeight(m_field->font(), m_model->title(), measuringWidth());
    m_contentTextHeight = contentHeight;
    const bool multiline
        = CreateTaskBarLayout::isMultiline(m_contentTextHeight, m_singleLineHeight, m_isMultiline);
    if (multiline != m_isMultiline)
        m_isMultiline = multiline;
    applyArrangement();
}

// Lays out the bar by hand from m_isMultiline, the field's height and the shown accessory. It does
// not decide the form itself; remeasure() does that beforehand.
void CreateTaskBar::applyArrangement()
{
    const int m = PanelStyle::shadowMargin;
    m_arrangement->setDirection(m_isMultiline ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    const int vertical = m_isMultiline ? 14 : 7;
    // Stacked, the right margin becomes m + 18 and equals the left one. In one row it is m + 8,
    // bringing the chips nearer to the rounded end.
    m_arrangement->setContentsMargins(
        m + 18, m + vertical, m + 8 + (m_isMultiline ? 10 : 0), m + vertical);
    // Stacked: the chips at the trailing edge of a full-width row.
    m_rightLayout->setStretch(0, m_isMultiline ? 1 : 0);
    m_rightSlot->setSizePolicy(
        m_isMultiline ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // No alignment lets an item fill its cell, which the stacked rows need; in one row both are
    // centred on each other.
    m_arrangement->setAlignment(m_field, m_isMultiline ? Qt::Alignment() : Qt::AlignVCenter);
    m_arrangement->setAlignment(m_rightSlot, m_isMultiline ? Qt::Alignment() : Qt::AlignVCenter);
    m_field->setFixedHeight(fieldDisplayHeight());

    // The bar, then the accessory above it; the shapes' shadows overlap their margins.
    const int shapeWidth = std::min(maxWidth, std::max(0, width() - 2 * m));
    // Places the shape in the middle, then steps back by the shadow margin. When the window is
    // narrower than the limit this gives 0, because the shape and its two margins then fill the
    // whole width.
    const int x = (width() - shapeWidth) / 2 - m;
    QWidget* shown = m_panel                   ? static_cast<QWidget*>(m_panel)
        : m_pill->isVisibleTo(m_accessory)     ? static_cast<QWidget*>(m_pill)
        : m_keyCheck->isVisibleTo(m_accessory) ? static_cast<QWidget*>(m_keyCheck)
                                               : nullptr;
    int accessoryHeight = 0;
    int shownHeight = 0;
    if (shown) {
        const int w = shapeWidth + 2 * m;
        const int h
            = shown->hasHeightForWidth() ? shown->heightForWidth(w) : shown->sizeHint().height();
        // The panel keeps its own width limit; the pill spans the stack, aligned leading.
        const int shownWidth = std::min(w, shown->maximumWidth());
        shown->setGeometry(0, 0, shownWidth, h);
        shownHeight = h;
        // Both widgets carry a shadow margin m where they meet, and both are taken off so that the
        // visible shapes are 8 apart. Were m 20 and h 80, the bar would start at 48: the
        // accessory's shape ends at 60 and the bar's begins at 68.
        accessoryHeight = h - m + kAccessorySpacing - m;
    }
    // The card rises from the bar as it appears; its place in the stack is fixed meanwhile.
    const int rise = shown == m_panel ? int(std::round((1 - m_appearProgress) * kRise)) : 0;
    m_accessory->setGeometry(x, rise, shapeWidth + 2 * m, shownHeight);
    // Laid out now, not at the next layout pass: a chip's new label must count in this size.
    m_chips->layout()->invalidate();
    m_chips->updateGeometry();
    m_rightLayout->invalidate();
    m_rightSlot->updateGeometry();
    m_arrangement->invalidate();
    m_surface->layout()->activate();
    const int barHeight = m_surface->layout()->sizeHint().height();
    m_surface->setGeometry(x, accessoryHeight, shapeWidth + 2 * m, barHeight);
    // Set directly as well: if the surface keeps its size it gets no resize event, and its content
    // would stay in the old places.
    m_surface->layout()->setGeometry(QRect(0, 0, shapeWidth + 2 * m, barHeight));
    const int total = accessoryHeight + barHeight;
    // Skipped when the height is already right; a changed height resizes the widget, and
    // resizeEvent() comes back here through remeasure().
    if (minimumHeight() != total)
        setFixedHeight(total);
    // The accessory overlaps the bar by the shadow margins and must lie on top there.
    m_accessory->raise();
}

// A new width can change the wrapping, so the form is decided again and not just the placing.
void CreateTaskBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    remeasure();
}

void CreateTaskBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->setOnScreen(true);
    if (m_panel)
        m_panel->show();
    // The widget already counts as visible here, so this call can do what was held back while
    // hidden: focus, popovers and shortcuts.
    refresh();
}

void CreateTaskBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_model->setOnScreen(false);
    // isVisible() is already false at this point, so the bar's three shortcuts are given up and do
    // not block their keys for others.
    refreshShortcuts();
}

void CreateTaskBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The list colours are resolved against the palette and handed to the chip and the menu rows
    // as fixed colours, so they have to be worked out again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
