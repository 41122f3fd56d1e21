#include "BoardColumnRow.h"

#include "BoardModel.h"
#include "ColumnDivider.h"
#include "ColumnView.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

BoardColumnRow::BoardColumnRow(BoardDragState* dragState, QWidget* parent)
    : QWidget(parent)
{
    // Clicks anywhere in the row focus it, rows included (they take no focus themselves);
    // no focus ring is drawn for it.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    for (size_t index = 0; index < m_columns.size(); ++index)
        m_columns[index] = new ColumnView(dragState, this);
    for (auto& divider : m_dividers)
        divider = new ColumnDivider(this);
}

ColumnView* BoardColumnRow::column(Bucket bucket) const
{
    for (size_t index = 0; index < BoardModel::columns.size(); ++index) {
        if (BoardModel::columns[index] == bucket)
            return m_columns[index];
    }
    return nullptr;
}

void BoardColumnRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Three equal shares; the half-point dividers sit on the seams, over the columns.
    const double share = width() / 3.0;
    for (size_t index = 0; index < m_columns.size(); ++index) {
        const int left = int(std::lround(share * double(index)));
        const int right = int(std::lround(share * double(index + 1)));
        m_columns[index]->setGeometry(left, 0, right - left, height());
    }
    for (size_t index = 0; index < m_dividers.size(); ++index) {
        const int seam = m_columns[index + 1]->x();
        m_dividers[index]->setGeometry(seam - 1, 0, 2, height());
        m_dividers[index]->raise();
    }
}

void BoardColumnRow::mousePressEvent(QMouseEvent* event)
{
    // Taken, so that the release of this press comes back here too.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void BoardColumnRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Only releases that nothing inside took arrive here; a drag's release never does.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clickedUnclaimed();
}

void BoardColumnRow::keyPressEvent(QKeyEvent* event)
{
    if (onKey && onKey(event->key(), event->modifiers()))
        event->accept();
    else
        event->ignore();
}

void BoardColumnRow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    Q_EMIT boardFocusChanged(true);
}

void BoardColumnRow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    Q_EMIT boardFocusChanged(false);
}
