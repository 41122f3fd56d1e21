#include "TaskDragPreview.h"

#include "Calendar.h"
#include "Clock.h"
#include "TaskRowLayout.h"
#include "TaskRowPainter.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

TaskDragPreview::TaskDragPreview(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(0.22 * 255)));
    // Qt's blur radius spans the whole fall-off; twice the shadow's radius looks alike.
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 5);
    setGraphicsEffect(shadow);
}

void TaskDragPreview::setTask(TaskItem* task)
{
    m_task = task;
    update();
}

void TaskDragPreview::setCompact(bool compact)
{
    m_compact = compact;
    update();
}

void TaskDragPreview::paintCard(QPainter& painter, const QRectF& rect, const TaskItem& task,
    bool compact, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(rect, 8, 8);
    painter.fillPath(card, palette.color(QPalette::Base));
    // The row fills the card, whatever height its own layout would take.
    painter.save();
    painter.setClipPath(card);
    painter.translate(rect.topLeft());
    const TaskRowLayout layout
        = TaskRowLayout::make(task, rect.width(), compact, Clock::now(), Calendar::current());
    // The frame is the grabbed row's; centre the row in it should the two differ.
    painter.translate(0, (rect.height() - layout.height) / 2);
    TaskRowPainter::State state;
    state.ticked = task.completed() ? 1 : 0;
    TaskRowPainter::paint(painter, layout, task, state, palette);
    painter.restore();
    QColor rim = palette.color(QPalette::WindowText);
    rim.setAlphaF(0.08f);
    painter.setPen(QPen(rim, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(card);
    painter.restore();
}

void TaskDragPreview::paintEvent(QPaintEvent*)
{
    if (!m_task)
        return;
    QPainter painter(this);
    paintCard(
        painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), *m_task, m_compact, palette());
}
