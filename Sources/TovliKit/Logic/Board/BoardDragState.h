#pragma once

#include "Bucket.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>
#include <variant>

// The one drag under way on a board. The board writes it while the pointer moves; columns and
// the list strip read it. Each field signals only when it really changes, so a reader of
// `target` wakes on a new drop target, not on every pointer move.
class BoardDragState : public QObject
{
    Q_OBJECT

public:
    // Land in `bucket` just before task `beforeId`, or at the column's end without one.
    struct Reorder {
        Bucket bucket = Bucket::later;
        std::optional<QUuid> beforeId;
        bool operator==(const Reorder&) const = default;
    };
    // Give the task the list `categoryId`; none is the all-lists tab and removes its list.
    struct AssignCategory {
        std::optional<QUuid> categoryId;
        bool operator==(const AssignCategory&) const = default;
    };
    // Equal when the same case with equal values; a reorder never equals an assignment.
    using DropTarget = std::variant<Reorder, AssignCategory>;

    explicit BoardDragState(QObject* parent = nullptr);

    // The dragged task, by id: the store owns the record, readers look it up.
    std::optional<QUuid> draggingId() const { return m_draggingId; }
    std::optional<DropTarget> target() const { return m_target; }
    // The dragged row's frame in board coordinates when it was picked up.
    QPointF grabbedOrigin() const { return m_grabbedOrigin; }
    QSizeF grabbedSize() const { return m_grabbedSize; }
    // The gesture's translation from its start, and the pointer in board coordinates.
    QSizeF translation() const { return m_translation; }
    QPointF dragLocation() const { return m_dragLocation; }
    // A reorder drop was committed and the drag waits to be cleared.
    bool committing() const { return m_committing; }

    void setDraggingId(const std::optional<QUuid>& id);
    void setTarget(const std::optional<DropTarget>& target);
    void setGrabbedOrigin(QPointF origin);
    void setGrabbedSize(QSizeF size);
    void setTranslation(QSizeF translation);
    void setDragLocation(QPointF location);
    void setCommitting(bool committing);

    // Ends a drag; the grabbed frame stays for a preview that is still fading out.
    void clear();

Q_SIGNALS:
    void draggingIdChanged();
    void targetChanged();
    void grabbedOriginChanged();
    void grabbedSizeChanged();
    void translationChanged();
    void dragLocationChanged();
    void committingChanged();

private:
    std::optional<QUuid> m_draggingId;
    std::optional<DropTarget> m_target;
    QPointF m_grabbedOrigin;
    QSizeF m_grabbedSize { 0, 0 };
    QSizeF m_translation { 0, 0 };
    QPointF m_dragLocation;
    bool m_committing = false;
};
