/*
 * Runs the board's new/edit panel as one widget that grows from a 44-pixel button into the card,
 * with a single number, m_progress, deciding size, opacity and position. Clicks and shortcuts go
 * to the model, whose changed signal comes back to modelChanged(), and that starts a morph when
 * the open state flips. The animation feeds spring values to setProgress(), which stores them and
 * calls relayout() to place panel, card and button. Resizes of the board and layout requests from
 * the card reach relayout() too, through eventFilter().
 */
#include "CreateTaskPanel.h"

#include "CreateTaskCard.h"
#include "PanelStyle.h"
#include "Spring.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QShortcut>
#include <QVariantAnimation>

namespace {

constexpr Spring kMorph { 0.28, 0.85 };
constexpr int kCardRadius = 20;

// The collapsed panel: a "+" on the glass circle the panel paints behind it.
class FloatingButton : public QAbstractButton
{
public:
    explicit FloatingButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(QStringLiteral("新建任务 (Ctrl+N)"));
    }
    void setGlyphOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        // Drawn before the glyph so that the pressed tint lies beneath it.
        if (isDown()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(PanelStyle::primaryAt(palette(), 0.08));
            painter.drawEllipse(QRectF(rect()));
        }
        PanelStyle::paintGlyph(
            painter, QStringLiteral("plus"), QRectF(rect()), 22, PanelStyle::primary(palette()));
    }
    bool hitButton(const QPoint& pos) const override
    {
        // The corners of the square button outside the painted circle do not count as a press.
        return PanelStyle::insideCircle(pos, rect());
    }

private:
    qreal m_opacity = 1;
};

// Not clamped: a t of 1.05 between 0 and 100 gives 105, so a spring overshoot carries the shape
// past its target size.
qreal lerp(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

} // namespace

CreateTaskPanel::CreateTaskPanel(QWidget* board, const Calendar& calendar)
    : QWidget(board)
    , m_model(new CreateTaskPanelModel(calendar, this))
    , m_card(new CreateTaskCard(m_model, this))
    , m_fab(new FloatingButton(this))
    , m_cardOpacity(new QGraphicsOpacityEffect(this))
    , m_newTask(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this))
    , m_submit(new QShortcut(this))
    , m_cancel(new QShortcut(QKeySequence(Qt::Key_Escape), this))
    , m_morph(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_card->setGraphicsEffect(m_cardOpacity);
    m_card->hide();
    // No layout manages the card, so the panel has to watch for its layout requests to follow a
    // changed height.
    m_card->installEventFilter(this);

    for (QShortcut* shortcut : { m_newTask, m_submit, m_cancel })
        shortcut->setContext(Qt::WindowShortcut);
    // Key_Return is the main key and Key_Enter the one on the keypad; both submit.
    m_submit->setKeys(
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) });
    // Off while the panel is closed, so Escape and Ctrl+Return stay free for the rest of the
    // window; modelChanged() switches them on.
    m_submit->setEnabled(false);
    m_cancel->setEnabled(false);
    connect(m_newTask, &QShortcut::activated, m_model, &CreateTaskPanelModel::newTaskShortcut);
    connect(m_submit, &QShortcut::activated, m_model, &CreateTaskPanelModel::submit);
    connect(m_cancel, &QShortcut::activated, m_model, &CreateTaskPanelModel::closePanel);
    connect(m_fab, &QAbstractButton::clicked, m_model, &CreateTaskPanelModel::openPanel);
    connect(m_model, &CreateTaskPanelModel::changed, this, &CreateTaskPanel::modelChanged);

    // The animation's value is elapsed time in seconds, not progress: a settling time of 0.5 s
    // would run 500 ms with values from 0 to 0.5, and the spring turns each into a progress.
    const double duration = kMorph.settlingDuration();
    m_morph->setDuration(int(duration * 1000));
    m_morph->setStartValue(0.0);
    m_morph->setEndValue(duration);
    connect(m_morph, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = kMorph.progress(value.toDouble());
        setProgress(lerp(m_morphFrom, m_morphTo, t));
    });
    // The spring may settle a little off its target, so the end value is set exactly. The
    // animation is no longer running by then, which lets setProgress() hide the card.
    connect(m_morph, &QVariantAnimation::finished, this, [this] { setProgress(m_morphTo); });

    if (board)
        board->installEventFilter(this);
    relayout();
}

CreateTaskPanel::~CreateTaskPanel() = default;

void CreateTaskPanel::setCategories(const QList<TaskCategory*>& categories)
{
    m_model->setCategories(categories);
}

void CreateTaskPanel::setDefaultListId(const std::optional<QUuid>& id)
{
    m_model->setDefaultListId(id);
}

void CreateTaskPanel::setOnCreate(CreateTaskPanelModel::CreateHandler handler)
{
    m_model->onCreate = std::move(handler);
}

void CreateTaskPanel::setOnSave(CreateTaskPanelModel::SaveHandler handler)
{
    m_model->onSave = std::move(handler);
}

void CreateTaskPanel::setOnDelete(CreateTaskPanelModel::DeleteHandler handler)
{
    m_model->onDelete = std::move(handler);
}

void CreateTaskPanel::setOnEndEditing(CreateTaskPanelModel::EndEditingHandler handler)
{
    m_model->onEndEditing = std::move(handler);
}

void CreateTaskPanel::setEditingTask(TaskItem* task)
{
    m_model->setEditingTask(task);
}

bool CreateTaskPanel::isMorphing() const
{
    return m_morph->state() == QAbstractAnimation::Running;
}

void CreateTaskPanel::finishMorph()
{
    // Stopping an animation before its end does not emit finished, so the final progress has to be
    // applied here.
    if (!isMorphing())
        return;
    m_morph->stop();
    setProgress(m_morphTo);
}

void CreateTaskPanel::modelChanged()
{
    const bool open = m_model->isOpen();
    m_submit->setEnabled(open);
    m_cancel->setEnabled(open);
    // Worked out before m_shownOpen is overwritten, since it compares the old state with the new
    // one.
    const bool closing = !open && m_shownOpen;
    // The model reports many kinds of change; a morph starts only when open differs from what was
    // last shown, so an edit inside the open card does not restart it.
    if (open != m_shownOpen) {
        m_shownOpen = open;
        startMorph(open);
    }
    m_card->refresh();
    // Emitted last, when the card has been refreshed and the closing morph has begun; the card may
    // still be visible and fading.
    if (closing)
        Q_EMIT cardClosed();
}

void CreateTaskPanel::startMorph(bool open)
{
    m_morph->stop();
    // Starts from the current progress, so a reversal midway does not jump: closing at 0.6 runs
    // from 0.6 to 0, and is at 0.3 when the spring is halfway.
    m_morphFrom = m_progress;
    m_morphTo = open ? 1.0 : 0.0;
    // The card must be visible before the first step; on closing it stays shown until
    // setProgress() reaches the end.
    if (open) {
        m_card->show();
        m_card->raise();
    }
    m_fab->setEnabled(!open);
    m_morph->start();
}

void CreateTaskPanel::setProgress(qreal progress)
{
    m_progress = progress;
    // Button and card cross-fade: the glyph is gone at progress 0.4, while the card starts to
    // appear at 0.35 and is half opaque at 0.675. The clamps absorb spring values outside 0 to 1.
    m_cardOpacity->setOpacity(qBound(0.0, (progress - 0.35) / 0.65, 1.0));
    // The cast holds because the constructor creates m_fab as a FloatingButton.
    static_cast<FloatingButton*>(m_fab)->setGlyphOpacity(qBound(0.0, 1.0 - progress * 2.5, 1.0));
    // Progress is also 0 at the first step of opening, and a closing spring may dip below 0 on its
    // way, so the card is hidden only once the animation has stopped.
    if (!isMorphing() && progress <= 0.0) {
        m_card->hide();
        // A focused field inside the hidden card would keep the keyboard.
        if (m_card->isAncestorOf(focusWidget()))
            focusWidget()->clearFocus();
    }
    // Hidden once fully open. The second condition brings it back at the start of closing, when
    // progress is still 1.
    m_fab->setVisible(progress < 1.0 || !m_shownOpen);
    relayout();
}

QRect CreateTaskPanel::shapeRect() const
{
    const int m = PanelStyle::shadowMargin;
    return rect().adjusted(m, m, -m, -m);
}

void CreateTaskPanel::relayout()
{
    const int m = PanelStyle::shadowMargin;
    const QSize cardSize(CreateTaskCard::cardWidth, m_card->sizeHint().height());
    if (m_card->size() != cardSize)
        m_card->resize(cardSize);
    const qreal t = m_progress;
    const QSize shape(qRound(lerp(buttonSize, cardSize.width(), t)),
        qRound(lerp(buttonSize, cardSize.height(), t)));
    const QSize full = shape + QSize(2 * m, 2 * m);
    if (QWidget* board = parentWidget()) {
        // The panel is larger than its visible shape by the shadow margin m, so m is added back:
        // on a board 800 wide the shape ends at 782 and the panel at 782 + m.
        const QPoint bottomRight(
            board->width() - trailingInset + m, board->height() - bottomInset + m);
        setGeometry(QRect(bottomRight - QPoint(full.width(), full.height()), full));
        raise();
    } else {
        resize(full);
    }
    // The card stays full size, pinned to the bottom-trailing corner, and is revealed as the
    // shape grows over it.
    m_card->move(m + shape.width() - cardSize.width(), m + shape.height() - cardSize.height());
    // Keeps the button at its own size in the middle of the growing shape: a width of 144 is inset
    // by 50 on both sides, leaving 44.
    m_fab->setGeometry(
        QRect(QPoint(m, m), shape)
            .adjusted((shape.width() - buttonSize) / 2, (shape.height() - buttonSize) / 2,
                -(shape.width() - buttonSize) / 2, -(shape.height() - buttonSize) / 2));
    update();
}

bool CreateTaskPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The events are only observed; the base class result lets them continue to their widget.
    if ((watched == parentWidget() && event->type() == QEvent::Resize)
        || (watched == m_card && event->type() == QEvent::LayoutRequest)) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void CreateTaskPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Clamped so that an overshoot does not take the radius beyond its two ends, 22 for the button
    // and 20 for the card.
    const qreal radius = lerp(buttonSize / 2.0, kCardRadius, qBound(0.0, m_progress, 1.0));
    PanelStyle::paintGlass(painter, QRectF(shapeRect()), radius, palette());
}
