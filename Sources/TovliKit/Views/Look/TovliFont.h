#pragma once

#include <QFont>

// The type scale: one 14-pixel system font, told apart only by weight. Sizes are
// device-independent pixels (QFont::setPixelSize), never points.
namespace TovliFont {

inline constexpr int headerSize = 14;
inline constexpr int bodySize = 14;
inline constexpr int taskSize = 14;
inline constexpr int auxiliarySize = 14;

// The application's font at `pixelSize` with `weight`; the sizes of the views' own Parts go
// through this as well.
QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont header(QFont::Weight weight);
// The same as header(weight).
QFont tovli(QFont::Weight weight);
QFont subtitle();
QFont columnTitle();

} // namespace TovliFont
