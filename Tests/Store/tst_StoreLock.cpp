#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreLock.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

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

// Starts `program` as a holder of a store, which prints "open" once it has it.
bool startHolderThrough(QProcess& holder, const QString& program, const QStringList& arguments)
{
    holder.start(program, arguments);
    if (!holder.waitForStarted())
        return false;
    while (!holder.canReadLine()) {
        if (!holder.waitForReadyRead(10000))
            return false;
    }
    return holder.readLine().trimmed() == "open";
}

// Starts a child that holds the store until its input closes.
bool startHolder(QProcess& holder, const QString& path)
{
    return startHolderThrough(holder, child, { path, QStringLiteral("--hold") });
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
    void everySpellingOfOneStoreSharesItsLock_data();
    void everySpellingOfOneStoreSharesItsLock();
    void refusalAlwaysNamesTheHolder();
    void refusalNeverNamesThisProcess();
    void everyPathToOneStoreFileSharesItsLock_data();
    void everyPathToOneStoreFileSharesItsLock();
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

void TestStoreLock::everySpellingOfOneStoreSharesItsLock_data()
{
    // Symlinks (link name, target) made in the test's folder; the store itself is
    // "real/Tovli.store".
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("holderPath");
    QTest::addColumn<QString>("openerPath");

    const QString real = QStringLiteral("real/Tovli.store");
    QTest::newRow("link to the file, holder on the link")
        << QStringList { "link.store", "real/Tovli.store" } << "link.store" << real;
    QTest::newRow("link to the file, holder on the file")
        << QStringList { "link.store", "real/Tovli.store" } << real << "link.store";
    QTest::newRow("link to the folder")
        << QStringList { "home", "real" } << "home/Tovli.store" << real;
    QTest::newRow("chain of relative links through a linked folder") << QStringList { "home",
        "real", "first.store", "home/second.store", "real/second.store", "../real/Tovli.store" }
                                                                     << "first.store" << real;
}

void TestStoreLock::everySpellingOfOneStoreSharesItsLock()
{
    QFETCH(QStringList, links);
    QFETCH(QString, holderPath);
    QFETCH(QString, openerPath);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/Tovli.store"));
    QCOMPARE(openError(real), QString());
    for (qsizetype i = 0; i + 1 < links.size(); i += 2) {
        const QByteArray link = QFile::encodeName(dir.filePath(links[i]));
        QVERIFY2(::symlink(QFile::encodeName(links[i + 1]).constData(), link.constData()) == 0,
            link.constData());
    }
    QCOMPARE(QFileInfo(dir.filePath(holderPath)).canonicalFilePath(),
        QFileInfo(real).canonicalFilePath());

    QProcess holder;
    QVERIFY2(
        startHolder(holder, dir.filePath(holderPath)), holder.readAllStandardError().constData());
    const QString error = openError(dir.filePath(openerPath));
    QVERIFY2(error.contains(QStringLiteral("in use by another Tovli process")), qPrintable(error));
    // The lock is the file's own: no file is made for it under any of the names.
    QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral("*.lock") }, QDir::Files), QStringList());
    QCOMPARE(QDir(dir.filePath(QStringLiteral("real"))).entryList({ QStringLiteral("*.lock") }),
        QStringList());

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(openError(dir.filePath(openerPath)), QString());
    QCOMPARE(titles(real).size(), 1);
}

void TestStoreLock::refusalAlwaysNamesTheHolder()
{
    // Two processes take and give up the lock as fast as they can while this one tries to
    // take it: every refusal names one of them, also when it comes just after a holder took
    // the lock.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovli.store"));
    std::vector<std::unique_ptr<QProcess>> cyclers;
    QSet<QString> pids;
    for (int i = 0; i < 2; ++i) {
        cyclers.push_back(std::make_unique<QProcess>());
        QProcess& cycler = *cyclers.back();
        cycler.start(child, { path, QStringLiteral("--cycle-lock") });
        QVERIFY(cycler.waitForStarted());
        while (!cycler.canReadLine())
            QVERIFY(cycler.waitForReadyRead(10000));
        QCOMPARE(cycler.readLine().trimmed(), QByteArray("cycling"));
        pids.insert(QStringLiteral("(pid %1)").arg(cycler.processId()));
    }

    constexpr int wanted = 400;
    int refusals = 0;
    QStringList wrong;
    for (int attempt = 0; attempt < 1000000 && refusals < wanted; ++attempt) {
        try {
            StoreLock lock(path);
        } catch (const StoreError& error) {
            const QString text = error.description();
            if (!text.contains(QStringLiteral("in use by another Tovli process")))
                QFAIL(qPrintable(text));
            ++refusals;
            const bool named = std::any_of(
                pids.begin(), pids.end(), [&](const QString& pid) { return text.contains(pid); });
            if (!named)
                wrong.append(text);
        }
    }
    for (auto& cycler : cyclers) {
        cycler->kill();
        QVERIFY(cycler->waitForFinished(10000));
    }
    QCOMPARE(refusals, wanted);
    QVERIFY2(wrong.isEmpty(),
        qPrintable(QStringLiteral("%1 of %2 refusals: %3")
                       .arg(wrong.size())
                       .arg(refusals)
                       .arg(wrong.value(0))));
}

void TestStoreLock::refusalNeverNamesThisProcess()
{
    // This process held the store last; now a program that is not Tovli locks the file: the
    // refusal names that program, not this process.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovli.store"));
    {
        StoreLock lock(path);
    }
    QProcess holder;
    holder.start(QStringLiteral("flock"),
        { path, QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("echo locked; exec cat") });
    QVERIFY(holder.waitForStarted());
    while (!holder.canReadLine())
        QVERIFY2(holder.waitForReadyRead(10000), holder.readAllStandardError().constData());
    QCOMPARE(holder.readLine().trimmed(), QByteArray("locked"));
    const qint64 holderPid = holder.processId();

    const QString error = openError(path);
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY2(error.contains(
                 QStringLiteral("in use by another Tovli process (pid %1)").arg(holderPid)),
        qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("pid %1").arg(::getpid())), qPrintable(error));
}

void TestStoreLock::everyPathToOneStoreFileSharesItsLock_data()
{
    // The store is "a/Tovli.store"; the second path reaches the same file as a hard link, or
    // through a folder bind-mounted over "b" in the holder's own mount namespace.
    QTest::addColumn<QString>("secondPath");
    QTest::addColumn<bool>("bindMount");
    QTest::addColumn<bool>("holderOnSecondPath");

    QTest::newRow("hard link in another folder, holder on the link")
        << "b/Tovli.store" << false << true;
    QTest::newRow("hard link in another folder, holder on the file")
        << "b/Tovli.store" << false << false;
    QTest::newRow("hard link in the same folder") << "a/Other.store" << false << true;
    QTest::newRow("bind-mounted folder, holder on the mount") << "b/Tovli.store" << true << true;
}

void TestStoreLock::everyPathToOneStoreFileSharesItsLock()
{
    QFETCH(QString, secondPath);
    QFETCH(bool, bindMount);
    QFETCH(bool, holderOnSecondPath);

    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("a")) && root.mkdir(QStringLiteral("b")));
    const QString real = dir.filePath(QStringLiteral("a/Tovli.store"));
    const QString second = dir.filePath(secondPath);
    QCOMPARE(openError(real), QString());
    if (!bindMount) {
        QVERIFY(::link(QFile::encodeName(real).constData(), QFile::encodeName(second).constData())
            == 0);
    }

    QProcess holder;
    if (bindMount) {
        const QStringList arguments { QStringLiteral("--user"), QStringLiteral("--map-root-user"),
            QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount --bind \"$1\" \"$2\" && exec \"$3\" \"$2/Tovli.store\" --hold"),
            QStringLiteral("sh"), dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")),
            child };
        if (!startHolderThrough(holder, QStringLiteral("unshare"), arguments)) {
            const QByteArray why = holder.readAllStandardError();
            holder.kill();
            holder.waitForFinished(10000);
            QSKIP(qPrintable(QStringLiteral("no mount namespace of our own here: %1")
                                 .arg(QString::fromLocal8Bit(why))));
        }
    } else {
        QVERIFY2(startHolder(holder, holderOnSecondPath ? second : real),
            holder.readAllStandardError().constData());
    }
    const QString opener = holderOnSecondPath ? real : second;
    const QString named = QStringLiteral("in use by another Tovli process (pid %1)")
                              .arg(holder.processId());

    // Refused in this process and in another one, which ends with the message, naming the
    // holder whichever path it came by.
    const QString error = openError(opener);
    QVERIFY2(error.contains(named), qPrintable(error));
    QProcess refused;
    refused.start(child, { opener, QStringLiteral("--hold") });
    QVERIFY(refused.waitForFinished(10000));
    QCOMPARE(refused.exitCode(), 1);
    const QString refusal = QString::fromLocal8Bit(refused.readAllStandardError());
    QVERIFY2(refusal.contains(named), qPrintable(refusal));
    // Nothing of SQLite's was made beside the refused path's name; through the bind mount
    // the holder's own files have that name.
    for (const char* suffix : { "-wal", "-shm", "-journal" }) {
        if (!bindMount)
            QVERIFY2(!QFile::exists(opener + QLatin1String(suffix)), suffix);
    }

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    // Once the holder is gone, either path opens the one store with what the holder saved.
    QCOMPARE(titles(opener).size(), 1);
    QCOMPARE(sqlite(real, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

TOVLI_TEST(TestStoreLock)
#include "tst_StoreLock.moc"
