/*
 * Gives the abstract secret store its out-of-line virtual destructor.
 */
#include "SecretStore.h"

SecretStore::~SecretStore() = default;
