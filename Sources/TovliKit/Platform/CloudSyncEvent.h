#pragma once

#include "CloudError.h"

#include <QDateTime>
#include <QMetaType>

#include <optional>

// One step of the mirror's work: the store's cloud set-up, an import of remote changes or an
// export of local ones. A started event has no end yet; the mirror reports it again when it
// ends, with an error when it failed.
struct CloudSyncEvent {
    // Numbered as the self-test logs them.
    enum class Type { setup = 0, import = 1, exportChanges = 2 };

    Type type = Type::setup;
    std::optional<QDateTime> endDate;
    bool succeeded = false;
    std::optional<CloudError> error;

    bool operator==(const CloudSyncEvent&) const = default;
};

Q_DECLARE_METATYPE(CloudSyncEvent)
