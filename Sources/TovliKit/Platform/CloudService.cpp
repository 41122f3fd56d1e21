/*
 * Defines the destructor, the interface's one virtual function that is not pure.
 */
#include "CloudService.h"

CloudService::~CloudService() = default;
