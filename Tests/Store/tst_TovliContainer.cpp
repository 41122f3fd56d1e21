/*
 * Checks what store TovliContainer opens and what syncAvailability reports when the mirror works,
 * fails or is not wanted, and when the path on disk is unusable. The store paths and the reported
 * availability outlive a single test, so nothing may rely on what an earlier one left. init and
 * cleanup clear the disk; tests of the availability call primeActive first, then place any
 * obstacle, create the container and compare.
 */
#include "CloudMirror.h"
#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"
#include "TovliContainer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

using namespace StoreTestSupport;
using Kind = TovliContainer::SyncAvailability::Kind;

namespace {

// A mirror that opens the local file as if it were mirrored, or fails with a set reason.
class FakeMirror final : public CloudMirror
{
public:
    explicit FakeMirror(std::optional<QString> failure = std::nullopt)
        : m_failure(std::move(failure))
    { }

    std::unique_ptr<StoreBackend> open(
        const QString& storePath, const QString& containerId) override
    {
        // Counted before the failure is thrown, so a refused attempt shows in calls and
        // lastContainerId as well.
        ++calls;
        lastContainerId = containerId;
        if (m_failure)
            throw StoreError(*m_failure);
        return std::make_unique<SqliteStore>(storePath);
    }

    int calls = 0;
    QString lastContainerId;

private:
    std::optional<QString> m_failure;
};

enum class Folder { fresh, blocked, notADatabase };

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Folder)

class TestTovliContainer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void availability_data();
    void availability();
    void shippedMirrorRunsOnTheLocalStore();
    void localStoreKeepsTasksAcrossContainers();
    void nonDatabaseFileIsLeftByteForByte();
    void demoStore_data();
    void demoStore();

private:
    void removeStores();
    // Leaves syncAvailability at `active`, so that a later localOnly is visibly set.
    void primeActive();
};

void TestTovliContainer::removeStores()
{
    const QString folder = QFileInfo(TovliContainer::storePath()).absolutePath();
    QFile::remove(folder); // a file blocking the folder
    QDir(folder).removeRecursively();
    // The demo path may hold a folder, left by the blocked case, or a database with SQLite's -wal
    // and -shm files beside it. Its parent is the general data folder, so the files are removed by
    // name and not with the folder around them.
    const QString demo = TovliContainer::demoStorePath();
    QDir(demo).removeRecursively();
    for (const QString& suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") })
        QFile::remove(demo + suffix);
}

void TestTovliContainer::primeActive()
{
    FakeMirror working;
    // The returned context is destroyed at the end of this statement, before removeStores deletes
    // the files under it; the availability stays behind.
    TovliContainer::create(true, working);
    QCOMPARE(TovliContainer::syncAvailability().kind(), Kind::active);
    removeStores();
}

// Qt Test runs this before each data row too, so every row of availability and demoStore starts
// with the store paths cleared.
void TestTovliContainer::init()
{
    removeStores();
}

void TestTovliContainer::cleanup()
{
    removeStores();
}

void TestTovliContainer::availability_data()
{
    QTest::addColumn<bool>("cloudSync");
    QTest::addColumn<std::optional<QString>>("mirrorFailure");
    QTest::addColumn<Folder>("folder");
    QTest::addColumn<Kind>("expectedKind");
    QTest::addColumn<QString>("expectedReason");
    QTest::addColumn<bool>("throws");

    const std::optional<QString> works;
    const std::optional<QString> fails = QStringLiteral("fake: not signed in to a cloud account");

    QTest::newRow("cloud works") << true << works << Folder::fresh << Kind::active << QString()
                                 << false;
    QTest::newRow("cloud fails, local opens")
        << true << fails << Folder::fresh << Kind::unavailable << *fails << false;
    // The local failure is what gets thrown, yet the reported reason stays the mirror's: the
    // availability tells why sync is off, not why the store did not open.
    QTest::newRow("both attempts fail")
        << true << fails << Folder::notADatabase << Kind::unavailable << *fails << true;
    QTest::newRow("local only") << false << works << Folder::fresh << Kind::localOnly << QString()
                                << false;
    QTest::newRow("local only, unusable file")
        << false << works << Folder::notADatabase << Kind::localOnly << QString() << true;
    QTest::newRow("local only, folder cannot be made")
        << false << works << Folder::blocked << Kind::localOnly << QString() << true;
}

void TestTovliContainer::availability()
{
    QFETCH(bool, cloudSync);
    QFETCH(std::optional<QString>, mirrorFailure);
    QFETCH(Folder, folder);
    QFETCH(Kind, expectedKind);
    QFETCH(QString, expectedReason);
    QFETCH(bool, throws);

    // Has to come before the obstacles below, since it ends by deleting whatever is at the store
    // path.
    primeActive();
    const QString path = TovliContainer::storePath();
    const QString dir = QFileInfo(path).absolutePath();
    if (folder == Folder::blocked) {
        QVERIFY(QDir().mkpath(QFileInfo(dir).absolutePath()));
        QVERIFY(writeFile(dir, "a file where the folder should be"));
    } else if (folder == Folder::notADatabase) {
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(writeFile(path, "not a database"));
    }

    FakeMirror mirror(mirrorFailure);
    std::unique_ptr<ModelContext> context;
    try {
        context = TovliContainer::create(cloudSync, mirror);
        QVERIFY(!throws);
    } catch (const StoreError& error) {
        QVERIFY2(throws, qPrintable(error.description()));
    }
    // One attempt with sync on, even when it fails; none with sync off, although those rows pass a
    // mirror that would work.
    QCOMPARE(mirror.calls, cloudSync ? 1 : 0);
    if (cloudSync)
        QCOMPARE(mirror.lastContainerId, TovliContainer::cloudKitContainerID());
    QCOMPARE(TovliContainer::syncAvailability().kind(), expectedKind);
    QCOMPARE(TovliContainer::syncAvailability().reason(), expectedReason);
    if (context) {
        QVERIFY(QFileInfo::exists(path));
        context->insert(std::make_unique<TaskItem>(QStringLiteral("saved"), 1));
        context->save();
    }
}

void TestTovliContainer::shippedMirrorRunsOnTheLocalStore()
{
    primeActive();
    // Without a mirror argument create uses its own, which cannot sync here: the caller still gets
    // a context on the local file, and the reason is filled in.
    auto context = TovliContainer::create(true);
    QVERIFY(context);
    QCOMPARE(TovliContainer::syncAvailability().kind(), Kind::unavailable);
    QVERIFY(!TovliContainer::syncAvailability().reason().isEmpty());
    QVERIFY(TovliContainer::cloudKitContainerID().startsWith(QStringLiteral("iCloud.")));
    QVERIFY(QFileInfo::exists(TovliContainer::storePath()));
}

// The cloud and the local configuration address the same file.
void TestTovliContainer::localStoreKeepsTasksAcrossContainers()
{
    {
        // The block destroys the first context before the second is created, so the task has to
        // come from the file and not from memory.
        FakeMirror working;
        auto context = TovliContainer::create(true, working);
        context->insert(std::make_unique<TaskItem>(QStringLiteral("written mirrored"), 1));
        context->save();
    }
    auto context = TovliContainer::create(false);
    const auto tasks = context->fetchTasks();
    QCOMPARE(tasks.size(), size_t(1));
    QCOMPARE(tasks[0]->title(), QStringLiteral("written mirrored"));
}

void TestTovliContainer::nonDatabaseFileIsLeftByteForByte()
{
    const QString path = TovliContainer::storePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    // The length is given because the text has a NUL inside: 15 characters, the NUL and 15 more
    // make 31, where a constructor without it would stop at 15. A real SQLite 3 header says
    // "format 3". With the padding the file has 5031 bytes.
    QByteArray bytes("SQLite format 2\0 but not really", 31);
    bytes += QByteArray(5000, '\x07');
    QVERIFY(writeFile(path, bytes));
    // A known mode, different from the 0600 that demoStore expects of a new store, so tightened
    // permissions on a rejected file would show in the stat below.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);

    // Both configurations must refuse the file; the checks that follow cover bytes, mode and stray
    // companion files for the two attempts together.
    QVERIFY_THROWS_EXCEPTION(StoreError, TovliContainer::create(true));
    QVERIFY_THROWS_EXCEPTION(StoreError, TovliContainer::create(false));
    QCOMPARE(fileBytes(path), bytes);
    struct stat info {
    };
    QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0644));
    // Nothing beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
        QStringList { QFileInfo(path).fileName() });
}

void TestTovliContainer::demoStore_data()
{
    QTest::addColumn<bool>("blocked");
    QTest::newRow("opens") << false;
    QTest::newRow("cannot open") << true;
}

void TestTovliContainer::demoStore()
{
    QFETCH(bool, blocked);
    primeActive();
    const QString path = TovliContainer::demoStorePath();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("tovli-demo.store"));
    QCOMPARE(QFileInfo(path).absolutePath(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).absolutePath());
    if (blocked)
        QVERIFY(QDir().mkpath(path)); // a folder by the store's name

    std::unique_ptr<ModelContext> context;
    try {
        context = TovliContainer::createDemo();
        QVERIFY(!blocked);
    } catch (const StoreError& error) {
        QVERIFY2(blocked, qPrintable(error.description()));
    }
    // Holds when createDemo throws as well, so the availability is set whether or not the store
    // opens.
    QCOMPARE(TovliContainer::syncAvailability().kind(), Kind::localOnly);
    if (context) {
        struct stat info {
        };
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        // primeActive has removed the main store, so a file found here would have been made by
        // createDemo.
        QVERIFY(!QFileInfo::exists(TovliContainer::storePath()));
    }
}

TOVLI_TEST(TestTovliContainer)
#include "tst_TovliContainer.moc"
