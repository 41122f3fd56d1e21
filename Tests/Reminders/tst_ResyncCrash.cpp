#include "KilledChild.h"
#include "NotificationSchedule.h"
#include "TestRegistry.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestResyncCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileResyncingLosesNoPendingRequest();
};

void TestResyncCrash::killedWhileResyncingLosesNoPendingRequest()
{
    constexpr int count = 300;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notifications.json"));

    // Several children on the same file, each killed at another point of its loop.
    for (int round = 0; round < 4; ++round) {
        const qint64 target = 3 + 2 * round;
        QString error;
        const auto returned = KilledChild::runUntil(QStringLiteral(TOVLI_RESYNC_CRASH_CHILD),
            { path, QString::number(count) }, target, error);
        QVERIFY2(returned, qPrintable(error));
        const qint64 lastReturned = *returned;
        QVERIFY(lastReturned >= target);

        // Every request is still there, all of them from one whole re-sync: the last that
        // returned, or the one in flight.
        const NotificationSchedule reopened(path);
        QCOMPARE(int(reopened.pending().size()), count);
        QSet<QString> ids;
        QSet<QString> rounds;
        for (const auto& request : reopened.pending()) {
            ids.insert(request.identifier);
            rounds.insert(request.content.title);
        }
        QCOMPARE(int(ids.size()), count);
        QCOMPARE(int(rounds.size()), 1);
        const qint64 landed = rounds.values().constFirst().toLongLong();
        QVERIFY2(landed == lastReturned || landed == lastReturned + 1,
            qPrintable(QStringLiteral("%1 after %2").arg(landed).arg(lastReturned)));
    }
}

TOVLI_TEST(TestResyncCrash)
#include "tst_ResyncCrash.moc"
