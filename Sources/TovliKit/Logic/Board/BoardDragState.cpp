/*
 * Stores the state of one drag and announces each field separately. The setters all go through
 * assign(), which compares, stores and then signals, so a slot that reads the getter already sees
 * the new value. clear() uses the same setters and therefore signals just the fields that were not
 * at rest.
 */
#include "BoardDragState.h"

namespace {

// Points and sizes compare coordinate by coordinate, exactly: a pointer move of any size is
// a change.
bool same(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool same(QSizeF a, QSizeF b)
{
    return a.width() == b.width() && a.height() == b.height();
}

// QPointF and QSizeF arguments pick the plain overloads above; through this one they would meet
// Qt's approximate operator==, which can take a tiny move for none.
template<class T> bool same(const T& a, const T& b)
{
    return a == b;
}

template<class T, class Signal>
void assign(BoardDragState* state, T& field, const T& value, Signal changed)
{
    // Compared before the store, since afterwards both sides would be equal.
    const bool changes = !same(field, value);
    field = value;
    if (changes)
        Q_EMIT(state->*changed)();
}

} // namespace

BoardDragState::BoardDragState(QObject* parent)
    : QObject(parent)
{ }

void BoardDragState::setDraggingId(const std::optional<QUuid>& id)
{
    assign(this, m_draggingId, id, &BoardDragState::draggingIdChanged);
}

void BoardDragState::setTarget(const std::optional<DropTarget>& target)
{
    assign(this, m_target, target, &BoardDragState::targetChanged);
}

void BoardDragState::setGrabbedOrigin(QPointF origin)
{
    assign(this, m_grabbedOrigin, origin, &BoardDragState::grabbedOriginChanged);
}

void BoardDragState::setGrabbedSize(QSizeF size)
{
    assign(this, m_grabbedSize, size, &BoardDragState::grabbedSizeChanged);
}

void BoardDragState::setTranslation(QSizeF translation)
{
    assign(this, m_translation, translation, &BoardDragState::translationChanged);
}

void BoardDragState::setDragLocation(QPointF location)
{
    assign(this, m_dragLocation, location, &BoardDragState::dragLocationChanged);
}

void BoardDragState::setCommitting(bool committing)
{
    assign(this, m_committing, committing, &BoardDragState::committingChanged);
}

void BoardDragState::clear()
{
    setDraggingId(std::nullopt);
    setTarget(std::nullopt);
    setTranslation(QSizeF(0, 0));
    setDragLocation(QPointF(0, 0));
    setCommitting(false);
}
