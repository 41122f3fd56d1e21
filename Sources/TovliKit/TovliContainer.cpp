/*
 * Opens the main or demo store as a ModelContext and records how that went in one process-wide
 * value, which syncAvailability() reads back. With cloud sync, the mirror is tried first and a
 * StoreError from it leads to the local store at the same path. The record always describes the
 * latest attempt, demo included.
 */
#include "TovliContainer.h"

#include "ModelContext.h"
#include "NoCloudMirror.h"
#include "SqliteStore.h"
#include "StoreError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Returns a reference, so the functions below assign through it; it starts as localOnly before
// anything is opened.
TovliContainer::SyncAvailability& currentAvailability()
{
    static TovliContainer::SyncAvailability value = TovliContainer::SyncAvailability::localOnly();
    return value;
}

// Missing folders are made before anything tries to open the file.
void makeFolderFor(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (QFileInfo(folder).isDir())
        return;
    // mkpath() also makes missing parents.
    if (!QDir().mkpath(folder))
        throw StoreError(
            QStringLiteral("Could not create the folder %1 for the store.").arg(folder));
}

std::unique_ptr<ModelContext> openLocal(const QString& path)
{
    makeFolderFor(path);
    return std::make_unique<ModelContext>(std::make_unique<SqliteStore>(path));
}

} // namespace

QString TovliContainer::cloudKitContainerID()
{
    return QStringLiteral("iCloud.") + QStringLiteral(TOVLI_BUNDLE_ID);
}

TovliContainer::SyncAvailability TovliContainer::syncAvailability()
{
    return currentAvailability();
}

QString TovliContainer::storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/Tovli.store");
}

QString TovliContainer::demoStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/tovli-demo.store");
}

std::unique_ptr<ModelContext> TovliContainer::create(bool cloudSync)
{
    // Lives only for this call, so the opened store must not depend on it afterwards.
    NoCloudMirror mirror;
    return create(cloudSync, mirror);
}

std::unique_ptr<ModelContext> TovliContainer::create(bool cloudSync, CloudMirror& mirror)
{
    const QString path = storePath();
    if (cloudSync) {
        try {
            // Inside the try, so a folder that cannot be made counts as the cloud store being
            // unavailable. openLocal() then tries the folder again, and a second failure reaches
            // the caller.
            makeFolderFor(path);
            auto context = std::make_unique<ModelContext>(mirror.open(path, cloudKitContainerID()));
            // Set only once both the mirror and the context have succeeded.
            currentAvailability() = SyncAvailability::active();
            return context;
        } catch (const StoreError& error) {
            // Only StoreError leads to the fallback; other exceptions leave create() with the
            // earlier record unchanged.
            currentAvailability() = SyncAvailability::unavailable(error.description());
        }
    } else {
        currentAvailability() = SyncAvailability::localOnly();
    }
    return openLocal(path);
}

std::unique_ptr<ModelContext> TovliContainer::createDemo()
{
    currentAvailability() = SyncAvailability::localOnly();
    return openLocal(demoStorePath());
}
