#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

// The tray icon: our check mark with today's count as a badge in its top-right corner.
namespace TrayIconArt {

// The icon at `size` pixels; no badge below one. Counts above 99 show "99+". It reads on dark
// and light panels alike, whatever the application's palette.
QImage render(int count, int size);
// The icon in the sizes tray hosts ask for.
QIcon icon(int count);
// The fill of the check mark's disc.
QColor discColor();
// The text of the badge.
QString badgeText(int count);

} // namespace TrayIconArt
