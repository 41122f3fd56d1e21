/*
 * Animates a picture of a dialog over the dialog's parent while the real dialog is hidden.
 * insert() and remove() differ only in direction: the spring's progress t is used as t or as 1 -
 * t. Each step stores the progress in m_morph and repaints; finish(), reached from the animation
 * or called early, settles the dialog's visibility, announces the end and schedules deletion.
 */
#include "DialogMorphAnimator.h"

#include <QPainter>
#include <QVariantAnimation>

DialogMorphAnimator* DialogMorphAnimator::insert(
    QWidget* dialog, const QPointF& srcCenter, const QPointF& boardCenter, const Spring& spring)
{
    if (!dialog || !dialog->parentWidget())
        return nullptr;
    // The parent owns the animator, which also deletes itself after finish(), so callers must not
    // keep the returned pointer past finished().
    return new DialogMorphAnimator(dialog, true, srcCenter, boardCenter, spring);
}

DialogMorphAnimator* DialogMorphAnimator::remove(
    QWidget* dialog, const QPointF& srcCenter, const QPointF& boardCenter, const Spring& spring)
{
    if (!dialog || !dialog->parentWidget())
        return nullptr;
    return new DialogMorphAnimator(dialog, false, srcCenter, boardCenter, spring);
}

DialogMorphAnimator::DialogMorphAnimator(QWidget* dialog, bool inserting,
    const QPointF& srcCenter, const QPointF& boardCenter, const Spring& spring)
    : QWidget(dialog->parentWidget())
    , m_dialog(dialog)
    , m_inserting(inserting)
    , m_spring(spring)
    , m_morph(DialogMorph { inserting ? 0.0 : 1.0, srcCenter, boardCenter })
    , m_place(dialog->geometry())
    , m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Covering the whole parent makes overlay and parent coordinates equal, so m_place and the two
    // centres can be used for painting unchanged.
    setGeometry(parentWidget()->rect());
    // A hidden dialog grabs as it would look once shown.
    if (!dialog->isVisible())
        dialog->ensurePolished();
    // Must come before hide(). The picture is taken once, so later changes to the dialog do not
    // show during the morph.
    m_picture = dialog->grab();
    dialog->hide();
    show();
    raise();

    const double duration = m_spring.settlingDuration();
    m_animation->setDuration(int(duration * 1000));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(duration);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal t = m_spring.progress(value.toDouble());
        setProgress(m_inserting ? t : 1 - t);
    });
    connect(m_animation, &QVariantAnimation::finished, this, &DialogMorphAnimator::finish);
    m_animation->start();
}

void DialogMorphAnimator::setProgress(qreal progress)
{
    m_morph.progress = progress;
    update();
}

void DialogMorphAnimator::finish()
{
    // Deletion waits for the event loop, so a second call can still arrive; the flag keeps
    // finished() from being emitted twice.
    if (m_done)
        return;
    m_done = true;
    m_animation->stop();
    m_morph.progress = m_inserting ? 1 : 0;
    // The dialog may have been destroyed during the morph; the QPointer is null then.
    if (m_inserting && m_dialog) {
        m_dialog->show();
        m_dialog->raise();
    }
    hide();
    Q_EMIT finished();
    deleteLater();
}

void DialogMorphAnimator::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Beyond full opacity the picture is simply opaque; the overshoot shows in the scale.
    painter.setOpacity(qBound(0.0, m_morph.opacity(), 1.0));
    // The picture is drawn at its final place and the transform moves it. At progress 0.5 it is 65
    // % of full size and half the offset away.
    painter.setTransform(m_morph.transform(QRectF(m_place)));
    painter.drawPixmap(m_place.topLeft(), m_picture);
}
