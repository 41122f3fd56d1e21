#pragma once

#include "CloudSyncEvent.h"

#include <QObject>

// Where a cloud mirror reports its events and where the sync monitor and the self-test hear
// them. A mirror may post from any thread: receivers on the main thread get the event queued.
class CloudSyncEvents : public QObject
{
    Q_OBJECT

public:
    explicit CloudSyncEvents(QObject* parent = nullptr);

    // The process's channel, the one the store's mirror posts to.
    static CloudSyncEvents& shared();

    void post(const CloudSyncEvent& event) { Q_EMIT eventChanged(event); }

Q_SIGNALS:
    void eventChanged(const CloudSyncEvent& event);
};
