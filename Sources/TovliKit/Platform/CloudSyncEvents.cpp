/*
 * Provides the shared event channel and registers its event type for queued delivery.
 */
#include "CloudSyncEvents.h"

CloudSyncEvents::CloudSyncEvents(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<CloudSyncEvent>();
}

CloudSyncEvents& CloudSyncEvents::shared()
{
    static CloudSyncEvents channel;
    return channel;
}
