/*
 * Refuses every request to open a mirrored store: no backend is created, a StoreError is thrown.
 */
#include "NoCloudMirror.h"

#include "StoreError.h"

std::unique_ptr<StoreBackend> NoCloudMirror::open(const QString&, const QString& containerId)
{
    throw StoreError(
        QStringLiteral("Cloud sync is not available on this system: no cloud service for %1.")
            .arg(containerId));
}
