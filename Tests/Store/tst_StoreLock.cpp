#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreLock.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

using namespace StoreTestSupport;

namespace {

const QString child = QStringLiteral(TOVLI_STORE_CRASH_CHILD);

// The text of the error that opening `path` throws, empty when it opens.
QString openError(const QString& path)
{
    try {
        SqliteStore store(path);
        return {};
    } catch (const StoreError& error) {
        return error.description();
    }
}

// Starts a child that holds the store until its input closes.
bool startHolder(QProcess& holder, const QString& path)
{
    holder.start(child, { path, QStringLiteral("--hold") });
    if (!holder.waitForStarted())
        return false;
    while (!holder.canReadLine()) {
        if (!holder.waitForReadyRead(10000))
            return false;
    }
    return holder.readLine().trimmed() == "open";
}

QSet<QString> titles(const QString& path)
{
    QSet<QString> result;
    ModelContext context(std::make_unique<SqliteStore>(path));
    for (const TaskItem* task : context.fetchTasks())
        result.insert(task->title());
    return result;
}

} // namespace

class TestStoreLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anotherProcessIsRefusedWhileOneHoldsTheStore();
    void contextsOfOneProcessShareTheStore();
    void processesRacingToCreateLoseNothing();
    void openersOfOneNewFileAllGetTheStore();
};

void TestStoreLock::anotherProcessIsRefusedWhileOneHoldsTheStore()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovli.store"));
    {
        QProcess holder;
        QVERIFY2(startHolder(holder, path), holder.readAllStandardError().constData());

        // Refused with a message that names the holder; the store is left as it was.
        const QString error = openError(path);
        QVERIFY2(
            error.contains(QStringLiteral("in use by another Tovli process")), qPrintable(error));
        QVERIFY2(
            error.contains(QStringLiteral("pid %1").arg(holder.processId())), qPrintable(error));
        QVERIFY(QFile::exists(path));
        QCOMPARE(sqlite(path, QStringLiteral("SELECT count(*) FROM task")), QStringLiteral("1"));

        // A second child is refused in the same way and ends with the message.
        QProcess second;
        second.start(child, { path, QStringLiteral("--hold") });
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains("in use by another Tovli process"));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
    }
    // Once it is gone the store opens, with what the holder saved.
    QCOMPARE(openError(path), QString());
    QCOMPARE(titles(path).size(), 1);

    // A holder that dies without closing anything leaves no lock behind.
    QProcess killed;
    QVERIFY(startHolder(killed, path));
    QVERIFY(!openError(path).isEmpty());
    killed.kill();
    QVERIFY(killed.waitForFinished(10000));
    QCOMPARE(openError(path), QString());
    QCOMPARE(titles(path).size(), 2);
}

void TestStoreLock::contextsOfOneProcessShareTheStore()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovli.store"));
    auto first = std::make_unique<ModelContext>(std::make_unique<SqliteStore>(path));
    {
        // A second context of this process opens the same store, and its close keeps the hold.
        ModelContext second(std::make_unique<SqliteStore>(path));
        second.insert(std::make_unique<TaskItem>(QStringLiteral("second"), 0));
        second.save();
    }
    QProcess other;
    other.start(child, { path, QStringLiteral("--hold") });
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(other.exitCode(), 1);

    // The last close lets another process in.
    first.reset();
    QProcess after;
    QVERIFY2(startHolder(after, path), after.readAllStandardError().constData());
    after.closeWriteChannel();
    QVERIFY(after.waitForFinished(10000));
}

void TestStoreLock::processesRacingToCreateLoseNothing()
{
    constexpr int rounds = 12;
    constexpr int racers = 6;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tovli.store"));
        const QString go = dir.filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < racers; ++i) {
            children.push_back(std::make_unique<QProcess>());
            children.back()->start(child, { path, QStringLiteral("--race"), go });
            QVERIFY(children.back()->waitForStarted());
        }
        QVERIFY(writeFile(go, "go"));

        QSet<QString> reported;
        for (auto& racer : children) {
            QVERIFY(racer->waitForFinished(20000));
            const QByteArray out = racer->readAllStandardOutput();
            const QByteArray err = racer->readAllStandardError();
            if (racer->exitCode() == 0) {
                QVERIFY2(out.startsWith("saved by "), out.constData());
                reported.insert(QString::fromUtf8(out.trimmed()));
            } else {
                // A loser stops with the message, before it touches the store.
                QVERIFY2(err.contains("in use by another Tovli process"), err.constData());
            }
        }
        // The file is still there and holds every save that reported success.
        QVERIFY(!reported.isEmpty());
        QVERIFY2(QFile::exists(path), qPrintable(QStringLiteral("round %1").arg(round)));
        QCOMPARE(sqlite(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        const QSet<QString> stored = titles(path);
        for (const QString& title : reported)
            QVERIFY2(stored.contains(title), qPrintable(title));
    }
}

void TestStoreLock::openersOfOneNewFileAllGetTheStore()
{
    // Contexts of one process that open a new file at the same moment: whoever makes the
    // schema, the others take it as it stands, and nobody removes the file.
    constexpr int rounds = 20;
    constexpr int openers = 6;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tovli.store"));
        std::latch start(openers);
        std::atomic<int> failures = 0;
        QString firstError;
        std::vector<std::thread> threads;
        for (int i = 0; i < openers; ++i) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                const QString error = openError(path);
                if (!error.isEmpty() && failures++ == 0)
                    firstError = error;
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QVERIFY2(failures == 0, qPrintable(firstError));
        QVERIFY(QFile::exists(path));
        QCOMPARE(sqlite(path, QStringLiteral("PRAGMA user_version")),
            QString::number(SqliteStore::schemaVersion));
    }
}

TOVLI_TEST(TestStoreLock)
#include "tst_StoreLock.moc"
