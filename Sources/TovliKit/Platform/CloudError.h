#pragma once

#include <QMetaType>
#include <QString>

// A failure reported by the cloud layer. The kind is ours, so that callers can tell the
// failures apart without knowing the service behind it; the code is the service's own, kept
// for diagnostics.
struct CloudError {
    enum class Kind {
        // The user's cloud storage is full.
        quotaExceeded,
        // Nobody is signed in, or the account is away for a while.
        notAuthenticated,
        accountTemporarilyUnavailable,
        // No network, or the network failed on the way.
        networkUnavailable,
        networkFailure,
        // Any other failure of the cloud service (partial failures among them).
        service,
        // A failure of the local store's side of the mirror.
        store,
        // Anything else; its description is all there is to say.
        other,
    };

    Kind kind = Kind::other;
    int code = 0;
    QString description;

    // The kind's name as the code spells it, for log lines.
    QString kindName() const;

    bool operator==(const CloudError&) const = default;
};

Q_DECLARE_METATYPE(CloudError)
