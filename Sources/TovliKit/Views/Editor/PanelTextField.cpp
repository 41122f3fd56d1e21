/*
 * Wraps a text view in padding and a fading background, and keeps its own fixed height in step
 * with the text. The editor's heightChanged leads to applyHeight, which sets the height of the
 * field and the size of the editor; a resize of the field only refits the editor, so the two do
 * not chase each other. Focus and hover are kept as flags, and updateHighlight turns them into the
 * opacity that paintEvent uses.
 */
#include "PanelTextField.h"

#include "GrowingTextView.h"
#include "PanelStyle.h"

#include <QPainter>
#include <QTextDocument>
#include <QVariantAnimation>

#include <cmath>

PanelTextField::PanelTextField(const QString& placeholder, int minLines, int maxLines,
    bool allowsNewlines, bool submitOnReturn, QWidget* parent)
    : QWidget(parent)
    , m_editor(new GrowingTextView(this))
    , m_highlight(new QVariantAnimation(this))
    , m_minLines(minLines)
    , m_maxLines(maxLines)
{
    m_editor->setFontPixelSize(14);
    QTextDocument sample;
    // The default document margin would otherwise be counted as part of the line height.
    sample.setDocumentMargin(0);
    sample.setDefaultFont(m_editor->font());
    sample.setPlainText(QStringLiteral("中Ag"));
    m_lineHeight = std::max(17, int(std::ceil(sample.size().height())));
    m_editor->setPlaceholder(placeholder);
    m_editor->setAllowsNewlines(allowsNewlines);
    m_editor->setSubmitOnReturn(submitOnReturn);
    m_editor->move(padding, padding);
    m_highlight->setDuration(120);
    m_highlight->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_highlight, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fillOpacity = value.toReal();
        update();
    });
    connect(m_editor, &GrowingTextView::heightChanged, this, &PanelTextField::applyHeight);
    connect(m_editor, &GrowingTextView::focusChanged, this, [this](bool focused) {
        m_focused = focused;
        updateHighlight();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyHeight();
}

int PanelTextField::editorHeight() const
{
    const qreal reported = m_editor->textHeight();
    // Clamped first, rounded up after, so no fraction of a line is cut off. With 17 pixel lines, a
    // minimum of 1 and a maximum of 4, a text of 30.2 gives 31 and one of 100 gives 68.
    const qreal clamped = std::min(
        std::max(reported, qreal(m_minLines * m_lineHeight)), qreal(m_maxLines * m_lineHeight));
    return int(std::ceil(clamped));
}

void PanelTextField::applyHeight()
{
    const int h = editorHeight();
    setFixedHeight(h + 2 * padding);
    m_editor->resize(width() - 2 * padding, h);
}

void PanelTextField::updateHighlight()
{
    // Focus wins over hover, so moving the pointer over a focused field changes nothing.
    const qreal target = m_focused ? 0.06 : (m_hovered ? 0.04 : 0.0);
    m_highlight->stop();
    // Starting from the opacity on screen lets an interrupted fade turn round without a jump:
    // leaving at 0.02 fades from 0.02 to 0.
    m_highlight->setStartValue(m_fillOpacity);
    m_highlight->setEndValue(target);
    m_highlight->start();
}

void PanelTextField::paintEvent(QPaintEvent*)
{
    if (m_fillOpacity <= 0.001)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // primaryAt multiplies by 0.85, so dividing here makes the painted alpha equal to
    // m_fillOpacity.
    painter.setBrush(PanelStyle::primaryAt(palette(), m_fillOpacity / 0.85));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

void PanelTextField::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    updateHighlight();
}

void PanelTextField::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    updateHighlight();
}

void PanelTextField::mousePressEvent(QMouseEvent* event)
{
    // The padding belongs to the field: a click there focuses the text.
    m_editor->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void PanelTextField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_editor->resize(width() - 2 * padding, editorHeight());
}
