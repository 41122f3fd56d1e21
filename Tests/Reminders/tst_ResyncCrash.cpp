#include "NotificationSchedule.h"
#include "TestRegistry.h"

#include <QProcess>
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
        QProcess child;
        child.start(QStringLiteral(TOVLI_RESYNC_CRASH_CHILD), { path, QString::number(count) });
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QByteArray output;
        const qint64 target = 3 + 2 * round;
        qint64 seen = 0;
        while (seen < target) {
            QVERIFY2(child.waitForReadyRead(20000), child.readAllStandardError().constData());
            output += child.readAllStandardOutput();
            const QList<QByteArray> lines = output.trimmed().split('\n');
            seen = lines.isEmpty() ? seen : lines.last().toLongLong();
        }
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        output += child.readAllStandardOutput();
        // A re-sync is known to have returned once its line ended.
        const QList<QByteArray> lines = output.left(output.lastIndexOf('\n')).split('\n');
        const qint64 lastReturned = lines.last().toLongLong();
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
