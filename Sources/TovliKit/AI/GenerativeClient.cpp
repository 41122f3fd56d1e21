/*
 * Defines the abstract service interface's destructor outside its header.
 */
#include "GenerativeClient.h"

GenerativeClient::~GenerativeClient() = default;
