/*
 * Shows what is being dragged, as a card or a badge, by recomputing everything from the shared
 * drag state whenever one of its signals fires. The card is a child widget that refresh() fills,
 * places and shows, while the badge is painted by the overlay itself from m_badge and badgeRect().
 * The two are never shown together, and neither appears while a drop is being committed.
 */
#include "BoardDragOverlay.h"

#include "BoardDragState.h"
#include "PanelStyle.h"
#include "SymbolIcon.h"
#include "TaskDragPreview.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double tagSymbolSize = 15;
constexpr double shadowOpacity = 0.22;
constexpr double shadowRadius = 8;
constexpr double shadowOffsetY = 3;

} // namespace

BoardDragOverlay::BoardDragOverlay(
    BoardDragState* dragState, std::function<TaskItem*(const QUuid&)> findTask, QWidget* parent)
    : QWidget(parent)
    , m_dragState(dragState)
    , m_findTask(std::move(findTask))
    , m_card(new TaskDragPreview(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_card->hide();
    if (m_dragState) {
        // Every input that refresh() reads from the drag state needs its change signal here, or
        // the overlay would show stale content. The list works because these signals share one
        // pointer type.
        for (auto signal : { &BoardDragState::draggingIdChanged, &BoardDragState::targetChanged,
                 &BoardDragState::committingChanged, &BoardDragState::translationChanged,
                 &BoardDragState::dragLocationChanged, &BoardDragState::grabbedOriginChanged,
                 &BoardDragState::grabbedSizeChanged })
            connect(m_dragState, signal, this, &BoardDragOverlay::refresh);
    }
}

void BoardDragOverlay::setCompact(bool compact)
{
    m_card->setCompact(compact);
}

bool BoardDragOverlay::cardShown() const
{
    // isHidden() tells whether the card itself was hidden, so the answer does not depend on the
    // board being on screen.
    return !m_card->isHidden();
}

bool BoardDragOverlay::badgeShown() const
{
    return m_badge;
}

QRect BoardDragOverlay::cardGeometry() const
{
    return m_card->geometry();
}

QRectF BoardDragOverlay::badgeRect() const
{
    if (!m_badge || !m_dragState)
        return {};
    // With the pointer at (100, 50) the centre is (118, 68), giving a 30-point square from (103,
    // 53).
    const QPointF centre = m_dragState->dragLocation() + QPointF(badgeOffset, badgeOffset);
    return { centre.x() - badgeSide / 2, centre.y() - badgeSide / 2, badgeSide, badgeSide };
}

void BoardDragOverlay::refresh()
{
    TaskItem* task = nullptr;
    // An id that findTask cannot resolve leaves task null, which hides both forms.
    if (m_dragState && m_dragState->draggingId() && !m_dragState->committing() && m_findTask)
        task = m_findTask(*m_dragState->draggingId());
    const auto target = m_dragState ? m_dragState->target() : std::nullopt;
    const bool overTab = target && std::holds_alternative<BoardDragState::AssignCategory>(*target);
    const bool badge = task && overTab;
    const bool card = task && !overTab;

    if (card) {
        // The card starts where the row was grabbed and moves by the drag's distance, so it keeps
        // its place relative to the pointer.
        const QPointF origin = m_dragState->grabbedOrigin()
            + QPointF(m_dragState->translation().width(), m_dragState->translation().height());
        const QSizeF size = m_dragState->grabbedSize();
        m_card->setTask(task);
        // Rounds outwards to whole pixels: x 10.4 with width 200 becomes 10 to 211, so nothing is
        // cut off.
        m_card->setGeometry(QRectF(origin, size).toAlignedRect());
        m_card->show();
        m_card->raise();
    } else {
        m_card->hide();
        // Leaves the card holding no task between drags.
        m_card->setTask(nullptr);
    }
    // Tests the old and the new state: a badge that just vanished must be erased, and one still
    // shown may have moved.
    if (badge || m_badge)
        update();
    m_badge = badge;
}

void BoardDragOverlay::paintEvent(QPaintEvent*)
{
    if (!m_badge)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge = badgeRect();
    // A soft shadow from a few widening, fading layers: no offscreen blur for 30 points.
    painter.setPen(Qt::NoPen);
    const int layers = 8;
    // Largest and faintest first. Layer 8 grows the square by 4 points a side at about 0.0055
    // opacity, layer 1 by half a point at 0.044; where they overlap the shade adds up, darkest
    // near the badge.
    for (int layer = layers; layer >= 1; --layer) {
        const double spread = shadowRadius * layer / layers;
        QColor shade(0, 0, 0);
        shade.setAlphaF(float(shadowOpacity / layers * 1.6 * (1.0 - double(layer - 1) / layers)));
        painter.setBrush(shade);
        painter.drawRoundedRect(badge.translated(0, shadowOffsetY)
                                    .adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
            badgeRadius + spread / 2, badgeRadius + spread / 2);
    }
    // Drawn after the shadow to cover its middle.
    QPainterPath square;
    square.addRoundedRect(badge, badgeRadius, badgeRadius);
    painter.fillPath(square, PanelStyle::accent(palette()));
    const QRectF glyph(badge.center().x() - tagSymbolSize / 2,
        badge.center().y() - tagSymbolSize / 2, tagSymbolSize, tagSymbolSize);
    SymbolIcon::paint(painter, glyph, QStringLiteral("tag.fill"), Qt::white);
}
