#pragma once

#include <QString>
#include <QStringList>

// The ten colours offered for a new list, left to right, as stored: upper case, without "#".
namespace CategoryPalette {

const QStringList& hexes();
// The colour a new list starts with in the create popover (the first of `hexes`).
QString first();

} // namespace CategoryPalette
