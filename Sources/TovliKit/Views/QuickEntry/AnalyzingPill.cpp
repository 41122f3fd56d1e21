/*
 * Paints a glass capsule with a spinner at its leading end and one line of fixed text after it.
 * sizeHint() is the single source of the measures: the constructor centres the spinner and fixes
 * the height by it. The width stays free, and the glass fills whatever width the owner gives.
 */
#include "AnalyzingPill.h"

#include "BusySpinner.h"
#include "PanelStyle.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kInsetX = 14;
constexpr int kInsetY = 8;
constexpr int kSpacing = 7;

QString pillText()
{
    return QStringLiteral("AI 正在整理…");
}

} // namespace

AnalyzingPill::AnalyzingPill(QWidget* parent)
    : QWidget(parent)
    , m_spinner(new BusySpinner(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Must come before the sizeHint() calls below, which measure with the widget's current font.
    setFont(PanelStyle::font(14));
    const int m = PanelStyle::shadowMargin;
    m_spinner->move(m + kInsetX, (sizeHint().height() - m_spinner->height()) / 2);
    setFixedHeight(sizeHint().height());
}

QSize AnalyzingPill::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int m = PanelStyle::shadowMargin;
    const int content = qMax(metrics.height(), m_spinner->height());
    return { 2 * (m + kInsetX) + m_spinner->width() + kSpacing
            + metrics.horizontalAdvance(pillText()),
        2 * (m + kInsetY) + content };
}

void AnalyzingPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int m = PanelStyle::shadowMargin;
    const QRectF shape = QRectF(rect()).adjusted(m, m, -m, -m);
    // A radius of half the height makes the ends full half circles.
    PanelStyle::paintGlass(painter, shape, shape.height() / 2, palette());
    painter.setPen(PanelStyle::secondary(palette()));
    // QRect::right() is left + width - 1, so 1 is added to reach the spinner's true edge.
    const qreal x = m_spinner->geometry().right() + 1 + kSpacing;
    painter.drawText(QRectF(x, shape.top(), shape.right() - x, shape.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, pillText());
}
