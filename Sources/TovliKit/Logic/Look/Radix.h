#pragma once

#include "DynamicColor.h"

// The board's neutral, tint and warning colours: steps of the Radix scales (sand, gray, blue,
// red, yellow, amber; solid and alpha) plus two of our own. Each is built once, on first use,
// and resolved to its light or dark value when painted.
namespace Radix {

const DynamicColor& sand1();
const DynamicColor& appBackground();
const DynamicColor& sand6();
const DynamicColor& sand9();
const DynamicColor& sand11();
const DynamicColor& sand12();
const DynamicColor& gray6();
const DynamicColor& blue9();
const DynamicColor& red11();
const DynamicColor& yellow2();
const DynamicColor& yellow11();
const DynamicColor& amber11();
const DynamicColor& scrim();
const DynamicColor& sandA1();
const DynamicColor& sandA2();
const DynamicColor& sandA3();
const DynamicColor& sandA4();
const DynamicColor& sandA6();
const DynamicColor& sandA7();
const DynamicColor& sandA12();
const DynamicColor& blueA9();
const DynamicColor& redA2();
const DynamicColor& redA3();
const DynamicColor& redA4();
const DynamicColor& redA9();
const DynamicColor& amberA2();
const DynamicColor& amberA4();

} // namespace Radix
