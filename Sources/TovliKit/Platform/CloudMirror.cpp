/*
 * Defines the virtual destructor, giving the interface's vtable one home.
 */
#include "CloudMirror.h"

CloudMirror::~CloudMirror() = default;
