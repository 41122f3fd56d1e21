#pragma once

#include "CloudMirror.h"

// The mirror that ships: there is no cloud service to talk to on this platform, so opening
// always fails with that reason and the caller falls back to the local store.
class NoCloudMirror final : public CloudMirror
{
public:
    std::unique_ptr<StoreBackend> open(
        const QString& storePath, const QString& containerId) override;
};
