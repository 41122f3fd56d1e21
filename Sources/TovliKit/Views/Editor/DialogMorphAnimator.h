#pragma once

#include "DialogMorph.h"
#include "Spring.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// Plays the dialog morph for a dialog widget: Qt cannot scale a live widget, so the animator
// grabs a picture of the dialog, hides the dialog, draws the picture through DialogMorph on a
// transparent overlay over the dialog's parent, and when the spring settles shows the dialog
// (insertion) or leaves it hidden (removal), then deletes itself. The overlay takes no input.
//
//   DialogMorphAnimator::insert(dialog, sourcePointInParent, boardCentreInParent);
class DialogMorphAnimator : public QWidget
{
    Q_OBJECT

public:
    static constexpr Spring defaultSpring { 0.35, 0.82 };

    // The dialog must have a parent (the board); its geometry is its place at progress 1.
    static DialogMorphAnimator* insert(QWidget* dialog, const QPointF& srcCenter,
        const QPointF& boardCenter, const Spring& spring = defaultSpring);
    static DialogMorphAnimator* remove(QWidget* dialog, const QPointF& srcCenter,
        const QPointF& boardCenter, const Spring& spring = defaultSpring);

    DialogMorph morph() const { return m_morph; }
    // Jumps to the end state now.
    void finish();

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DialogMorphAnimator(QWidget* dialog, bool inserting, const QPointF& srcCenter,
        const QPointF& boardCenter, const Spring& spring);
    void setProgress(qreal progress);

    QPointer<QWidget> m_dialog;
    bool m_inserting;
    Spring m_spring;
    DialogMorph m_morph;
    QPixmap m_picture;
    QRect m_place;
    QVariantAnimation* m_animation;
    bool m_done = false;
};
