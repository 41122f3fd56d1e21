/*
 * Hosts a ListPickerView and turns keys into signals. The choice itself lives with the owner: a
 * key emits stepped or closeRequested, the owner hands changed rows back through setRows(), and a
 * click on a row is passed on as picked. Nothing here changes the choice or hides the menu.
 */
#include "KeyboardListMenu.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool isCommandK(const QKeyEvent* event)
{
    return event->key() == Qt::Key_K && (event->modifiers() & Qt::ControlModifier);
}

} // namespace

KeyboardListMenu::KeyboardListMenu(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    // An empty view is made at once, so m_rows is never null when sizeHint() reads it.
    setRows({});
}

void KeyboardListMenu::setRows(const QList<ListPickerView::Row>& rows)
{
    if (m_rows) {
        bool same = m_rows->rows().size() == rows.size();
        for (qsizetype i = 0; same && i < rows.size(); ++i) {
            const ListPickerView::Row& a = m_rows->rows().at(i);
            const ListPickerView::Row& b = rows.at(i);
            same = a.id == b.id && a.name == b.name && a.colour == b.colour && a.chosen == b.chosen;
        }
        // Equal rows keep the present view; a difference in order, name, colour or check mark
        // replaces it whole.
        if (same)
            return;
        layout()->removeWidget(m_rows);
        delete m_rows;
    }
    m_rows = new ListPickerView(rows, this);
    // A click on a row must not take the focus, or the keys would stop reaching this widget.
    m_rows->setFocusPolicy(Qt::NoFocus);
    connect(m_rows, &ListPickerView::picked, this, &KeyboardListMenu::picked);
    layout()->addWidget(m_rows);
}

QSize KeyboardListMenu::sizeHint() const
{
    return m_rows->sizeHint();
}

bool KeyboardListMenu::event(QEvent* event)
{
    // The menu's keys are its own while it has the focus, before any window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isCommandK(key) || key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which
            // keyPressEvent() handles, instead of firing a shortcut.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void KeyboardListMenu::keyPressEvent(QKeyEvent* event)
{
    if (isCommandK(event)) {
        Q_EMIT closeRequested();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        Q_EMIT stepped(-1);
        return;
    case Qt::Key_Down:
        Q_EMIT stepped(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        Q_EMIT closeRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void KeyboardListMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The popover's window is mapped by now; focus inside it once it is active.
    setFocus(Qt::PopupFocusReason);
    QTimer::singleShot(0, this, [this] {
        // The menu may have been hidden again before this queued call runs.
        if (isVisible())
            setFocus(Qt::PopupFocusReason);
    });
}
