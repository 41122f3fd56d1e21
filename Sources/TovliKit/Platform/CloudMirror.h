#pragma once

#include "StoreBackend.h"

#include <QString>

#include <memory>

// Opens a store that is mirrored to the user's private cloud database. Kept to one call so
// that a real mirror can replace the shipped one without touching its callers.
class CloudMirror
{
public:
    CloudMirror() = default;
    CloudMirror(const CloudMirror&) = delete;
    CloudMirror& operator=(const CloudMirror&) = delete;
    virtual ~CloudMirror();

    // The store file at `storePath`, mirrored to the cloud container `containerId`.
    // Throws StoreError, whose description says why mirroring is not possible.
    virtual std::unique_ptr<StoreBackend> open(const QString& storePath, const QString& containerId)
        = 0;
};
