#pragma once

#include <QString>

#include <memory>

class CloudMirror;
class ModelContext;

// Opens the stores. A container is the main ModelContext over the opened store; the caller
// owns it for the life of the process.
namespace TovliContainer {

// How the last container was opened. Readers switch over kind().
class SyncAvailability
{
public:
    enum class Kind { unavailable, active, localOnly };

    static SyncAvailability unavailable(const QString& reason)
    {
        return { Kind::unavailable, reason };
    }
    static SyncAvailability active() { return { Kind::active, {} }; }
    static SyncAvailability localOnly() { return { Kind::localOnly, {} }; }

    Kind kind() const { return m_kind; }
    // Why the cloud store could not be opened; empty unless unavailable.
    QString reason() const { return m_reason; }

private:
    SyncAvailability(Kind kind, QString reason)
        : m_kind(kind)
        , m_reason(std::move(reason))
    { }

    Kind m_kind;
    QString m_reason;
};

// "iCloud." followed by the application identifier of this build.
QString cloudKitContainerID();

// localOnly until a container is created; each create() or createDemo() sets it.
SyncAvailability syncAvailability();

// The main store file, in the application's data folder.
QString storePath();
// The demo store "tovli-demo.store", directly in the user's data folder.
QString demoStorePath();

// Opens the main store, with cloudSync through the shipped mirror first; falls back to the
// local store at the same file. Throws StoreError only when the local store fails too.
std::unique_ptr<ModelContext> create(bool cloudSync);
// The same with a given mirror.
std::unique_ptr<ModelContext> create(bool cloudSync, CloudMirror& mirror);
// Opens the demo store, local only. Throws StoreError.
std::unique_ptr<ModelContext> createDemo();

} // namespace TovliContainer
