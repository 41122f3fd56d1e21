/*
 * Draws and sizes a capsule button whose swatch, label or glyph, chevron and clear dot share one
 * fixed width. The setters store a value, then either repaint or go through relayout, which fixes
 * the size from sizeHint and places the dot. sizeHint and paintEvent walk the same paddings and
 * constants, so a change to one must be matched in the other or the parts no longer fit. A click
 * on the dot leaves as cleared, and hitButton keeps it from counting as a click on the chip.
 */
#include "PanelChip.h"

#include "CategorySwatch.h"
#include "ClearDot.h"
#include "PanelStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kFontSize = 14;
constexpr int kVerticalPadding = 5;
constexpr int kSwatch = 10;
constexpr int kChevron = 9;
constexpr int kItemSpacing = 5;
constexpr int kDot = 16;
constexpr int kDotTrailing = 4;

} // namespace

PanelChip::PanelChip(QWidget* parent)
    : QAbstractButton(parent)
    , m_dot(new ClearDot(true, this))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(PanelStyle::font(kFontSize));
    m_dot->hide();
    connect(m_dot, &ClearDot::clicked, this, &PanelChip::cleared);
}

void PanelChip::setLabel(const QString& text, const QString& glyph)
{
    if (text == m_text && glyph == m_glyph)
        return;
    m_text = text;
    m_glyph = glyph;
    relayout();
}

void PanelChip::setAccent(bool accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    // The accent changes colours alone, so a repaint is enough and the size stays.
    update();
}

void PanelChip::setClearable(bool clearable)
{
    if (clearable == m_clearable)
        return;
    m_clearable = clearable;
    m_dot->setVisible(clearable);
    relayout();
}

void PanelChip::setSwatch(const std::optional<QColor>& colour)
{
    m_swatch = colour;
    relayout();
}

void PanelChip::setChevron(bool chevron)
{
    m_chevron = chevron;
    relayout();
}

int PanelChip::leadingPadding() const
{
    return m_swatch || m_chevron ? 9 : 10;
}

int PanelChip::trailingPadding() const
{
    if (m_clearable)
        return 3;
    return m_swatch || m_chevron ? 9 : 10;
}

int PanelChip::labelWidth() const
{
    // With no text the width is that of the glyph's box; the glyph is painted at 17 and centred,
    // so it overhangs by half a pixel on each side.
    if (m_text.isEmpty())
        return 16;
    return QFontMetrics(font()).horizontalAdvance(m_text);
}

QSize PanelChip::sizeHint() const
{
    const int lineHeight = QFontMetrics(font()).height();
    // A 30 pixel name with swatch and chevron gives 9 + 30 + 9, plus 15 and 14, so 77: swatch at
    // 9, name at 24, chevron at 59, ending 9 before the edge.
    int width = leadingPadding() + labelWidth() + trailingPadding();
    if (m_swatch)
        width += kSwatch + kItemSpacing;
    if (m_chevron)
        width += kItemSpacing + kChevron;
    if (m_clearable)
        width += kDot + kDotTrailing;
    return { width, lineHeight + 2 * kVerticalPadding };
}

void PanelChip::relayout()
{
    updateGeometry();
    setFixedSize(sizeHint());
    // Qt sends no resize event when the size is unchanged and delays it while the widget is
    // hidden, so the dot is placed directly; the handler ignores its argument, which makes null
    // acceptable.
    resizeEvent(nullptr);
    update();
}

void PanelChip::resizeEvent(QResizeEvent*)
{
    // In a 73 pixel wide chip the dot starts at 53 and leaves 4 pixels after it.
    m_dot->move(width() - kDotTrailing - kDot, (height() - kDot) / 2);
}

bool PanelChip::hitButton(const QPoint& pos) const
{
    // The clear dot takes its own clicks; the rest of the capsule is the chip.
    if (m_clearable && m_dot->geometry().contains(pos))
        return false;
    return rect().contains(pos);
}

void PanelChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRectF capsule(rect());
    const qreal radius = capsule.height() / 2.0;
    painter.setPen(Qt::NoPen);
    QColor fill = m_accent ? PanelStyle::accent(pal) : PanelStyle::primaryAt(pal, 0.06);
    if (isDown())
        fill = fill.darker(110);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);

    const QColor ink = m_accent ? QColor(Qt::white) : PanelStyle::primary(pal);
    qreal x = leadingPadding();
    const qreal midY = capsule.center().y();
    if (m_swatch) {
        CategorySwatch::paint(
            painter, QRectF(x, midY - kSwatch / 2.0, kSwatch, kSwatch), *m_swatch, false);
        x += kSwatch + kItemSpacing;
    }
    const QRectF labelBox(x, 0, labelWidth(), capsule.height());
    if (m_text.isEmpty()) {
        PanelStyle::paintGlyph(painter, m_glyph, labelBox, 17, ink);
    } else {
        painter.setPen(ink);
        painter.drawText(labelBox, Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }
    x += labelBox.width();
    if (m_chevron) {
        x += kItemSpacing;
        PanelStyle::paintGlyph(painter, QStringLiteral("chevron.down"),
            QRectF(x, 0, kChevron, capsule.height()), 12, PanelStyle::secondary(pal));
    }
}
