#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTestSupport;

class TestStoreCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSavingKeepsEverySaveThatReturned();
};

void TestStoreCrash::killedWhileSavingKeepsEverySaveThatReturned()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tovli.store"));
    qint64 lastReturned = 0;

    // Several rounds on the same file: each one is killed at another point of its loop.
    for (int round = 0; round < 4; ++round) {
        QProcess child;
        child.start(QStringLiteral(TOVLI_STORE_CRASH_CHILD), { path });
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QByteArray output;
        const qint64 target = lastReturned + 40 + 17 * round;
        qint64 seen = lastReturned;
        while (seen < target) {
            QVERIFY2(child.waitForReadyRead(10000), child.readAllStandardError().constData());
            output += child.readAllStandardOutput();
            const QList<QByteArray> lines = output.trimmed().split('\n');
            seen = lines.isEmpty() ? seen : lines.last().toLongLong();
        }
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        output += child.readAllStandardOutput();

        // Only complete lines count: a save is known to have returned once its line ended.
        const qsizetype end = output.lastIndexOf('\n');
        const QList<QByteArray> lines = output.left(end).split('\n');
        QVERIFY(!lines.isEmpty());
        lastReturned = lines.last().toLongLong();
        QVERIFY(lastReturned >= target);

        QCOMPARE(sqlite(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        ModelContext reopened(std::make_unique<SqliteStore>(path));
        QSet<QString> titles;
        qint64 counter = -1;
        for (const TaskItem* task : reopened.fetchTasks()) {
            titles.insert(task->title());
            if (task->title() == QLatin1String("counter"))
                counter = task->sortIndex();
        }
        for (qint64 n = 1; n <= lastReturned; ++n)
            QVERIFY2(
                titles.contains(QStringLiteral("save %1").arg(n)), qPrintable(QString::number(n)));
        // The save in flight when the child died may or may not have landed, nothing beyond.
        QVERIFY(counter == lastReturned || counter == lastReturned + 1);
        QVERIFY(titles.size() == lastReturned + 1 || titles.size() == lastReturned + 2);
        lastReturned = counter;
    }
}

TOVLI_TEST(TestStoreCrash)
#include "tst_StoreCrash.moc"
