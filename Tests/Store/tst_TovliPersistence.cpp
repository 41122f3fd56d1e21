/*
 * Checks how saving through `TovliPersistence::save` reports failures: by its return value, in the
 * log and by a notification. Each test gets a fresh context whose save trigger throws while a flag
 * is set, so a test can break and repair saving midway. The run of failures is kept outside the
 * context and is shared by different contexts, so it must be ended before each test. Log lines and
 * notifications are captured from the start of a test and counted after each step.
 */
#include "ModelContext.h"
#include "NotificationName.h"
#include "StoreError.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"
#include "TovliPersistence.h"

#include <QTest>

using namespace StoreTestSupport;

class TestTovliPersistence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanSaveLogsNothing();
    void failureRunIsReportedOnceAndRecoveryLogged();
    void saveWithoutChangesKeepsTheRun();
    void failureNotificationCarriesBothKeys_data();
    void failureNotificationCarriesBothKeys();

private:
    // A context whose saves fail while m_failing is set.
    void change() { m_context->insert(std::make_unique<TaskItem>(QStringLiteral("t"), 1)); }

    std::unique_ptr<ModelContext> m_context;
    bool m_failing = false;
};

void TestTovliPersistence::init()
{
    // A run left open by the previous test would suppress the first notification of the next one.
    endSaveFailureRun();
    m_failing = false;
    m_context = std::make_unique<ModelContext>();
    // The flag is read at each save, not when the trigger is set, so flipping it later takes
    // effect on the same context.
    m_context->setSaveTrigger([this] {
        if (m_failing)
            throw StoreError(QStringLiteral("disk I/O error"));
    });
}

void TestTovliPersistence::cleanSaveLogsNothing()
{
    LogCapture log;
    PostRecorder failed(NotificationName::tovliSaveFailed);
    // With no changes, the call counts as a success and leaves no trace.
    QVERIFY(TovliPersistence::save(*m_context, QStringLiteral("tasksChanged"))); // nothing pending
    change();
    QVERIFY(TovliPersistence::save(*m_context, QStringLiteral("tasksChanged")));
    QVERIFY(!m_context->hasChanges());
    QVERIFY(log.lines().empty());
    QVERIFY(failed.posts().empty());
}

void TestTovliPersistence::failureRunIsReportedOnceAndRecoveryLogged()
{
    LogCapture log;
    PostRecorder failed(NotificationName::tovliSaveFailed);
    const QString action = QStringLiteral("tasksChanged");

    m_failing = true;
    change();
    QVERIFY(!TovliPersistence::save(*m_context, action));
    QVERIFY(!TovliPersistence::save(*m_context, action));
    QVERIFY(m_context->hasChanges()); // nothing is lost, the next save tries again
    // Each failed save is logged, but only the first of a run is posted: two failures give two
    // lines and one notification.
    QCOMPARE(log.lines().size(), size_t(2));
    for (const auto& line : log.lines()) {
        QCOMPARE(line.type, QtCriticalMsg);
        QCOMPARE(line.text, QStringLiteral("save FAILED after tasksChanged: disk I/O error"));
    }
    QCOMPARE(failed.posts().size(), size_t(1));

    log.clear();
    m_failing = false;
    // Needs no new change, because the one from the failed saves is still pending.
    QVERIFY(TovliPersistence::save(*m_context, action));
    QVERIFY(!m_context->hasChanges());
    QCOMPARE(log.lines().size(), size_t(1));
    QCOMPARE(log.lines()[0].type, QtInfoMsg);
    QCOMPARE(log.lines()[0].text, QStringLiteral("save recovered after tasksChanged"));

    // A new run of failures is reported again.
    m_failing = true;
    // The recovery left nothing pending. Without a new change the next save would succeed without
    // reaching the trigger.
    change();
    QVERIFY(!TovliPersistence::save(*m_context, action));
    QCOMPARE(failed.posts().size(), size_t(2));
}

void TestTovliPersistence::saveWithoutChangesKeepsTheRun()
{
    LogCapture log;
    PostRecorder failed(NotificationName::tovliSaveFailed);
    m_failing = true;
    change();
    QVERIFY(!TovliPersistence::save(*m_context, QStringLiteral("first")));

    // Another context with nothing pending neither saves nor ends the run.
    ModelContext idle;
    // Drops the line of the first failure, so that the check below sees only what the idle save
    // logs.
    log.clear();
    QVERIFY(TovliPersistence::save(idle, QStringLiteral("idle")));
    QVERIFY(log.lines().empty());
    QVERIFY(!TovliPersistence::save(*m_context, QStringLiteral("second")));
    // Had the idle save ended the run, the second failure would have opened a new one and made
    // this 2.
    QCOMPARE(failed.posts().size(), size_t(1));
}

void TestTovliPersistence::failureNotificationCarriesBothKeys_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("tasksChanged") << QStringLiteral("tasksChanged");
    // An empty label must still be sent under its key, not left out.
    QTest::newRow("empty label") << QString();
}

void TestTovliPersistence::failureNotificationCarriesBothKeys()
{
    QFETCH(QString, action);
    LogCapture log;
    PostRecorder failed(NotificationName::tovliSaveFailed);
    m_failing = true;
    change();
    QVERIFY(!TovliPersistence::save(*m_context, action));
    QCOMPARE(failed.posts().size(), size_t(1));
    const QVariantMap info = failed.posts()[0].userInfo;
    QCOMPARE(info.size(), 2);
    QCOMPARE(info.value(QStringLiteral("error")).toString(), QStringLiteral("disk I/O error"));
    // Checked apart from the value: a missing key also yields an empty string, so for the empty
    // label the comparison below would pass without it.
    QVERIFY(info.contains(QStringLiteral("action")));
    QCOMPARE(info.value(QStringLiteral("action")).toString(), action);
}

TOVLI_TEST(TestTovliPersistence)
#include "tst_TovliPersistence.moc"
