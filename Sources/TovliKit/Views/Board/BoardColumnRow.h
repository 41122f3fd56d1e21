#pragma once

#include "Bucket.h"

#include <QWidget>

#include <array>
#include <functional>

class BoardDragState;
class ColumnDivider;
class ColumnView;

// The row of the three columns (later, this week, today) with a divider between each two.
// It takes the board's keyboard focus, hands each key press to the board, and reports a
// click that no row, tab or button inside it took.
class BoardColumnRow : public QWidget
{
    Q_OBJECT

public:
    explicit BoardColumnRow(BoardDragState* dragState, QWidget* parent = nullptr);

    ColumnView* column(Bucket bucket) const;
    const std::array<ColumnView*, 3>& columns() const { return m_columns; }
    ColumnDivider* divider(int index) const { return m_dividers[size_t(index)]; }

    // Key-down and key-repeat presses; true when the board took the press.
    std::function<bool(int key, Qt::KeyboardModifiers modifiers)> onKey;

Q_SIGNALS:
    void clickedUnclaimed();
    void boardFocusChanged(bool focused);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::array<ColumnView*, 3> m_columns {};
    std::array<ColumnDivider*, 2> m_dividers {};
};
