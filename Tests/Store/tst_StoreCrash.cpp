/*
 * Kills a child process in the middle of its saves and checks that the store kept each save the
 * child had reported as finished. Every round starts the child on the same file, waits for a
 * target count, then opens the store here and compares its rows with that count. The number found
 * in the file starts the next round.
 */
#include "KilledChild.h"
#include "ModelContext.h"
#include "SqliteStore.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"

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
        // The extra distance grows by 17 each round: 40 in the first, 57 in the second.
        const qint64 target = lastReturned + 40 + 17 * round;
        QString error;
        const auto returned = KilledChild::runUntil(
            QStringLiteral(TOVLI_STORE_CRASH_CHILD), { path }, target, error);
        QVERIFY2(returned, qPrintable(error));
        lastReturned = *returned;
        QVERIFY(lastReturned >= target);

        QCOMPARE(sqlite(path, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // Closed at the end of the round, because the next child is refused while this process
        // holds the store.
        ModelContext reopened(std::make_unique<SqliteStore>(path));
        QSet<QString> titles;
        // Stays -1 when no counter row is found, which fails the check below.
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
        // One title per save plus "counter": 40 saves give 41 titles, or 42 if one more landed.
        QVERIFY(titles.size() == lastReturned + 1 || titles.size() == lastReturned + 2);
        lastReturned = counter;
    }
}

TOVLI_TEST(TestStoreCrash)
#include "tst_StoreCrash.moc"
