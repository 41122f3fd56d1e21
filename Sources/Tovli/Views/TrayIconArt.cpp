#include "TrayIconArt.h"

#include "Radix.h"
#include "SymbolIcon.h"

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

QImage render(int count, int size, const QColor& ink)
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
    SymbolIcon::paint(painter, mark, QStringLiteral("checkmark.circle.fill"), ink);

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

QIcon icon(int count, const QColor& ink)
{
    QIcon result;
    for (int size : { 16, 22, 24, 32, 48, 64 })
        result.addPixmap(QPixmap::fromImage(render(count, size, ink)));
    return result;
}

} // namespace TrayIconArt
