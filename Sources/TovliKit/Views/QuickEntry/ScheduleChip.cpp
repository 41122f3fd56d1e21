/*
 * Draws a capsule button whose glyph, label and active state are settled in setSchedule(). That
 * call also fixes the chip's size from sizeHint(), so the surrounding layout follows each new
 * label, and painting uses the same insets and gaps as the measuring.
 */
#include "ScheduleChip.h"

#include "PanelStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kGlyphBox = 13;
constexpr int kSpacing = 4;

} // namespace

ScheduleChip::ScheduleChip(Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(PanelStyle::font(14));
    setSchedule(false, false, std::nullopt);
}

void ScheduleChip::setSchedule(bool hasDay, bool hasReminder, const std::optional<QString>& label)
{
    // A reminder outranks a day when both are set.
    m_glyph = hasReminder ? QStringLiteral("alarm.fill")
        : hasDay          ? QStringLiteral("calendar")
                          : QStringLiteral("alarm");
    m_active = hasDay || hasReminder;
    // Only a missing label gets the default; one that is present but empty stays empty and leaves
    // the glyph alone.
    m_label = label.value_or(m_style == Style::card ? QStringLiteral("时间") : QString());
    setFixedSize(sizeHint());
    update();
}

QSize ScheduleChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Without a label the bar's chip is 2 * 9 + 13 = 31 wide; a label adds the gap of 4 and its
    // own advance.
    int width = 2 * horizontalInset() + kGlyphBox;
    if (!m_label.isEmpty())
        width += kSpacing + metrics.horizontalAdvance(m_label);
    return { width, metrics.height() + 2 * verticalInset() };
}

void ScheduleChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const QRectF capsule(rect());
    QColor fill = PanelStyle::primaryAt(pal, 0.06);
    if (m_active && m_style == Style::card) {
        fill = PanelStyle::accent(pal);
        fill.setAlphaF(0.12);
    }
    // Pressing deepens the tint in proportion: 0.06 becomes 0.096, and the active card's 0.12
    // becomes 0.192.
    if (isDown())
        fill.setAlphaF(std::min(1.0, fill.alphaF() * 1.6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);

    const QColor ink = m_active ? PanelStyle::accent(pal) : PanelStyle::secondary(pal);
    qreal x = horizontalInset();
    PanelStyle::paintGlyph(
        painter, m_glyph, QRectF(x, 0, kGlyphBox, capsule.height()), kGlyphBox, ink);
    x += kGlyphBox;
    if (!m_label.isEmpty()) {
        x += kSpacing;
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, capsule.width() - x, capsule.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
    }
}
