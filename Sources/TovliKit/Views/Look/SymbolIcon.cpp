/*
 * Renders SVG artwork to pixmaps tinted with an ink colour. A request goes from icon() or paint()
 * to pixmap(), which looks in its cache, then fetches the parsed SVG from renderer(), draws it and
 * recolours it through tinted(). Both caches are unlocked function statics that last for the whole
 * run and drop nothing, so each new combination of name, colour, size and ratio adds a pixmap.
 */
#include "SymbolIcon.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>

namespace {

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/tovli/icons/") + name + QStringLiteral(".svg");
}

QSvgRenderer* renderer(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(name);
    if (found == renderers.end()) {
        std::shared_ptr<QSvgRenderer> loaded;
        if (QFile::exists(resourcePath(name)))
            loaded = std::make_shared<QSvgRenderer>(resourcePath(name));
        // A missing or invalid file is stored as null too, so a bad name is looked up on disk only
        // once. The hash keeps ownership; callers must not delete the pointer.
        found = renderers.insert(name, loaded && loaded->isValid() ? loaded : nullptr);
    }
    return found->get();
}

// The artwork is black with white knock-outs: coverage is the pixel's darkness times its
// alpha, which for premultiplied pixels is alpha minus the mean of the colour channels.
QImage tinted(const QImage& art, const QColor& ink)
{
    QImage out(art.size(), QImage::Format_ARGB32_Premultiplied);
    const int inkAlpha = ink.alpha();
    for (int y = 0; y < art.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(art.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < art.width(); ++x) {
            const QRgb p = from[x];
            // Opaque black gives 255 - 0 = 255, opaque white 255 - 766 / 3 = 0, and a clear pixel
            // 0. The added 1 rounds the mean to the nearest whole number, and the clamp guards
            // against a negative result.
            const int coverage = std::max(0, qAlpha(p) - (qRed(p) + qGreen(p) + qBlue(p) + 1) / 3);
            const int a = coverage * inkAlpha / 255;
            // The output format is premultiplied, so each ink channel has to be scaled by the
            // final alpha.
            to[x] = qRgba(ink.red() * a / 255, ink.green() * a / 255, ink.blue() * a / 255, a);
        }
    }
    return out;
}

} // namespace

QStringList SymbolIcon::names()
{
    QStringList list;
    const QStringList files
        = QDir(QStringLiteral(":/tovli/icons")).entryList({ QStringLiteral("*.svg") }, QDir::Files);
    for (const QString& file : files)
        list.append(file.chopped(4));
    list.sort();
    return list;
}

bool SymbolIcon::exists(const QString& name)
{
    return renderer(name) != nullptr;
}

QPixmap SymbolIcon::pixmap(const QString& name, const QColor& ink, int size, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    // ink.rgba() includes the alpha, so two opacities of one colour get separate pixmaps.
    const QString key = name + u'|' + QString::number(ink.rgba(), 16) + u'|' + QString::number(size)
        + u'|' + QString::number(devicePixelRatio);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;

    QSvgRenderer* art = renderer(name);
    if (!art || size <= 0)
        return {};
    const int pixels = qRound(size * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter's scope ends before the image is read, so that painting has finished by
        // then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        art->render(&painter, QRectF(0, 0, pixels, pixels));
    }
    QPixmap result = QPixmap::fromImage(tinted(image, ink));
    // Size 16 at ratio 1.5 renders 24 pixels; tagging the ratio makes them draw as 16 again.
    result.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, result);
    return result;
}

QIcon SymbolIcon::icon(const QString& name, const QColor& ink, int size)
{
    QIcon result;
    for (qreal ratio : { 1.0, 2.0 }) {
        const QPixmap pm = pixmap(name, ink, size, ratio);
        if (!pm.isNull())
            result.addPixmap(pm);
    }
    return result;
}

void SymbolIcon::paint(
    QPainter& painter, const QRectF& rect, const QString& name, const QColor& ink)
{
    // The largest whole square that fits: a 20.7 by 16.4 rectangle gives 16.
    const int size = qFloor(std::min(rect.width(), rect.height()));
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap pm = pixmap(name, ink, size, ratio);
    if (pm.isNull())
        return;
    // Whole device pixels for the corner, so the icon does not blur by a half-pixel shift.
    const QPointF corner(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
    // At ratio 2 a corner of 3.3 is 6.6 device pixels, which rounds to 7 and comes back as 3.5.
    const QPointF snapped(qRound(corner.x() * ratio) / ratio, qRound(corner.y() * ratio) / ratio);
    painter.drawPixmap(snapped, pm);
}
