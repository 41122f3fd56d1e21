#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

// The tray icon: our check mark with today's count as a badge in its top-right corner.
namespace TrayIconArt {

// The icon at `size` pixels; no badge below one. Counts above 99 show "99+".
QImage render(int count, int size, const QColor& ink);
// The icon in the sizes tray hosts ask for.
QIcon icon(int count, const QColor& ink);
// The text of the badge.
QString badgeText(int count);

} // namespace TrayIconArt
