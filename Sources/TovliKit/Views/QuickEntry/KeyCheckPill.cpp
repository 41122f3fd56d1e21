/*
 * Paints a one-line red warning on a glass capsule. The text is read from the controller's key
 * notice each time the pill is measured or painted, so nothing is cached and a state change has
 * only to ask for a new layout and a repaint.
 */
#include "KeyCheckPill.h"

#include "PanelStyle.h"
#include "Radix.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kInsetX = 14;
constexpr int kInsetY = 8;
constexpr int kGlyph = 14;
constexpr int kSpacing = 7;

} // namespace

KeyCheckPill::KeyCheckPill(const TaskSuggestionController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFont(PanelStyle::font(14));
    // The height depends on the font alone, so it is fixed once while the width follows the
    // message.
    setFixedHeight(sizeHint().height());
    if (controller) {
        connect(controller, &TaskSuggestionController::stateChanged, this, [this] {
            updateGeometry();
            update();
        });
    }
}

QString KeyCheckPill::message(TaskSuggestionController::KeyNotice notice)
{
    return notice == TaskSuggestionController::KeyNotice::malformed ? malformedMessage()
                                                                    : message();
}

QString KeyCheckPill::text() const
{
    // The pointer is also null once the controller has been destroyed; the rejection text is used
    // then.
    return message(
        m_controller ? m_controller->keyNotice() : TaskSuggestionController::KeyNotice::rejected);
}

QSize KeyCheckPill::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int m = PanelStyle::shadowMargin;
    return { 2 * (m + kInsetX) + kGlyph + kSpacing + metrics.horizontalAdvance(text()),
        2 * (m + kInsetY) + qMax(metrics.height(), kGlyph) };
}

void KeyCheckPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int m = PanelStyle::shadowMargin;
    const QRectF shape = QRectF(rect()).adjusted(m, m, -m, -m);
    PanelStyle::paintGlass(painter, shape, shape.height() / 2, palette());
    const QColor red = Radix::red11().resolved(palette());
    qreal x = shape.left() + kInsetX;
    PanelStyle::paintGlyph(painter, QStringLiteral("exclamationmark.triangle.fill"),
        QRectF(x, shape.top(), kGlyph, shape.height()), kGlyph, red);
    x += kGlyph + kSpacing;
    painter.setPen(red);
    // At the hinted width the room left here is the text's advance plus the right inset of 14, so
    // elision starts only when the pill is squeezed by more than that inset.
    painter.drawText(QRectF(x, shape.top(), shape.right() - x, shape.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(shape.right() - x)));
}
