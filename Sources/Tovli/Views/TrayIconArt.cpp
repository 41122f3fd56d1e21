#include "TrayIconArt.h"

#include "Radix.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace TrayIconArt {

QString badgeText(int count)
{
    if (count < 1)
        return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QImage render(int count, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QString text = badgeText(count);
    // With a badge the mark shrinks towards the bottom-left so the number stays readable.
    const qreal markSide = text.isEmpty() ? size * 0.9 : size * 0.72;
    const QRectF mark = text.isEmpty()
        ? QRectF((size - markSide) / 2, (size - markSide) / 2, markSide, markSide)
        : QRectF(0, size - markSide, markSide, markSide);
    // The panel's colour is the tray host's and unknown here, so the mark brings both of its
    // own: a mid-dark disc that reads on a light bar, a white rim and check that read on a dark
    // one.
    const qreal rim = qMax(1.0, size / 16.0);
    painter.setPen(QPen(Qt::white, rim));
    painter.setBrush(discColor());
    painter.drawEllipse(mark.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2));
    const qreal unit = markSide / 16.0;
    QPainterPath check;
    check.moveTo(mark.topLeft() + QPointF(4.6, 8.3) * unit);
    check.lineTo(mark.topLeft() + QPointF(7.0, 10.7) * unit);
    check.lineTo(mark.topLeft() + QPointF(11.4, 5.8) * unit);
    painter.setPen(
        QPen(Qt::white, qMax(1.5, 1.9 * unit), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(check);

    if (!text.isEmpty()) {
        QFont font;
        font.setBold(true);
        font.setPixelSize(qMax(7, int(size * (text.size() > 2 ? 0.34 : 0.44))));
        painter.setFont(font);
        const qreal height = size * 0.56;
        const qreal width
            = qMax(height, painter.fontMetrics().horizontalAdvance(text) + size * 0.2);
        const QRectF badge(size - width, 0, width, height);
        painter.setPen(QPen(Qt::white, qMax(1.0, size / 24.0)));
        painter.setBrush(Radix::red11().light());
        painter.drawRoundedRect(badge, height / 2, height / 2);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    return image;
}

QColor discColor()
{
    return QColor(0x0D, 0x74, 0xCE);
}

QIcon icon(int count)
{
    QIcon result;
    for (int size : { 16, 22, 24, 32, 48, 64 })
        result.addPixmap(QPixmap::fromImage(render(count, size)));
    return result;
}

} // namespace TrayIconArt
