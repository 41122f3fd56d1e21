/*
 * Paints two symbols in the same spot and shifts the opacity from one to the other. A click only
 * runs the stored action and leaves the mode as it is; the picture and tooltip change when
 * setCompact() is called. That call flips m_compact at once, while m_compactAmount follows over
 * the animation and is what paintEvent() draws from.
 */
#include "ViewModeButton.h"

#include "HoverFade.h"
#include "PanelStyle.h"
#include "Radix.h"
#include "SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QString defaultSymbol = QStringLiteral("list.bullet");
const QString compactSymbol = QStringLiteral("rectangle.grid.1x2");
constexpr double glyphSize = 15;

} // namespace

ViewModeButton::ViewModeButton(bool compact, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_compact(compact)
    , m_action(std::move(action))
    , m_hover(new HoverFade(this))
    , m_compactAmount(compact ? 1 : 0)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_crossFade.setDuration(crossFadeMs);
    m_crossFade.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_crossFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_compactAmount = value.toDouble();
        update();
    });
    // Calling an empty std::function throws, so a button built without an action ignores the
    // click.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    updateToolTip();
}

void ViewModeButton::setCompact(bool compact)
{
    // A repeated call with the same mode must not restart a fade that is under way.
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_crossFade.stop();
    // Starts from the amount now on screen, so a switch back in mid-fade does not jump: reversed
    // at 0.4, it runs from 0.4 to 0.
    m_crossFade.setStartValue(m_compactAmount);
    m_crossFade.setEndValue(compact ? 1.0 : 0.0);
    m_crossFade.start();
    updateToolTip();
}

bool ViewModeButton::hovered() const
{
    return m_hover->hovered();
}

QString ViewModeButton::shownSymbol() const
{
    return m_compact ? compactSymbol : defaultSymbol;
}

void ViewModeButton::updateToolTip()
{
    setToolTip(m_compact ? QStringLiteral("切换为默认视图") : QStringLiteral("切换为精简视图"));
}

// Clicks in the square corners outside the rounded shape are not taken.
bool ViewModeButton::hitButton(const QPoint& pos) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return shape.contains(pos);
}

void ViewModeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hover->amount() > 0) {
        QColor fill = Radix::sandA3().resolved(palette());
        fill.setAlphaF(fill.alphaF() * float(m_hover->amount()));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, fill);
    }
    const QColor ink = PanelStyle::secondary(palette());
    const QRectF glyph((width() - glyphSize) / 2, (height() - glyphSize) / 2, glyphSize, glyphSize);
    // Qt has no cheap per-glyph blur; the cross-fade carries the change alone.
    painter.setOpacity(1 - m_compactAmount);
    SymbolIcon::paint(painter, glyph, defaultSymbol, ink);
    painter.setOpacity(m_compactAmount);
    SymbolIcon::paint(painter, glyph, compactSymbol, ink);
}
