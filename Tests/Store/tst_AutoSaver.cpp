#include "AutoSaver.h"
#include "ModelContext.h"
#include "NotificationName.h"
#include "StoreError.h"
#include "StoreTestSupport.h"
#include "TaskItem.h"
#include "TestRegistry.h"
#include "TovliPersistence.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace StoreTestSupport;

class TestAutoSaver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void savesAboutASecondAfterTheFirstChange();
    void saveNowWritesPendingChanges();
    void automaticSavesEndAndStartFailureRuns();
    void failedAutomaticSaveIsTriedAgainWithoutAnotherEdit();

private:
    std::unique_ptr<ModelContext> m_context;
    bool m_failing = false;
};

void TestAutoSaver::init()
{
    endSaveFailureRun();
    m_failing = false;
    m_context = std::make_unique<ModelContext>();
    m_context->setSaveTrigger([this] {
        if (m_failing)
            throw StoreError(QStringLiteral("database is locked"));
    });
}

void TestAutoSaver::savesAboutASecondAfterTheFirstChange()
{
    AutoSaver saver(m_context.get());
    QSignalSpy saved(m_context.get(), &ModelContext::didSave);
    QElapsedTimer clock;
    clock.start();
    TaskItem* task = m_context->insert(std::make_unique<TaskItem>(QStringLiteral("a"), 1));
    QTest::qWait(500);
    // A later change does not push the save back (that would land at 1.5 s).
    task->setTitle(QStringLiteral("b"));
    QVERIFY(saved.wait(2000));
    const qint64 elapsed = clock.elapsed();
    // A coarse timer may fire up to 5 % early, and the elapsed clock rounds down.
    QVERIFY2(elapsed >= AutoSaver::delayMs - 100 && elapsed < AutoSaver::delayMs + 450,
        qPrintable(QString::number(elapsed)));
    QCOMPARE(saved.size(), 1);
    QVERIFY(!m_context->hasChanges());
    QVERIFY(!saver.isScheduled());
}

void TestAutoSaver::saveNowWritesPendingChanges()
{
    AutoSaver saver(m_context.get());
    m_context->insert(std::make_unique<TaskItem>(QStringLiteral("a"), 1));
    QCoreApplication::processEvents(); // objectsChanged arms the timer
    QVERIFY(saver.isScheduled());
    QVERIFY(saver.saveNow());
    QVERIFY(!m_context->hasChanges());
    QVERIFY(!saver.isScheduled());
}

// A run of failures started by the shell's save is ended by a successful automatic save, so
// that the next failure is reported again.
void TestAutoSaver::automaticSavesEndAndStartFailureRuns()
{
    LogCapture log;
    PostRecorder failed(NotificationName::tovliSaveFailed);
    AutoSaver saver(m_context.get());

    m_failing = true;
    m_context->insert(std::make_unique<TaskItem>(QStringLiteral("a"), 1));
    QVERIFY(!TovliPersistence::save(*m_context, QStringLiteral("tasksChanged")));
    QCOMPARE(failed.posts().size(), size_t(1));

    m_failing = false;
    QVERIFY(saver.saveNow(AutoSaver::timerAction));
    QCOMPARE(log.lines().back().text, QStringLiteral("save recovered after autoSave"));

    m_failing = true;
    m_context->insert(std::make_unique<TaskItem>(QStringLiteral("b"), 2));
    QVERIFY(!TovliPersistence::save(*m_context, QStringLiteral("tasksChanged")));
    QCOMPARE(failed.posts().size(), size_t(2));

    // An automatic failure belongs to the run as well: the shell's next failure posts nothing.
    m_failing = false;
    QVERIFY(saver.saveNow());
    m_failing = true;
    m_context->insert(std::make_unique<TaskItem>(QStringLiteral("c"), 3));
    QVERIFY(!saver.saveNow(AutoSaver::timerAction));
    QCOMPARE(failed.posts().size(), size_t(3));
    QVERIFY(!TovliPersistence::save(*m_context, QStringLiteral("tasksChanged")));
    QCOMPARE(failed.posts().size(), size_t(3));
    QVERIFY(m_context->hasChanges());
}

// A save that failed (the store was locked for a moment, say) must not leave the changes
// waiting for an edit that may never come before the session ends.
void TestAutoSaver::failedAutomaticSaveIsTriedAgainWithoutAnotherEdit()
{
    LogCapture log;
    AutoSaver saver(m_context.get());
    QSignalSpy saved(m_context.get(), &ModelContext::didSave);

    m_failing = true;
    m_context->insert(std::make_unique<TaskItem>(QStringLiteral("a"), 1));
    QTRY_VERIFY_WITH_TIMEOUT(!log.lines().empty(), AutoSaver::delayMs + 2000);
    QCOMPARE(log.lines().front().text.left(23), QStringLiteral("save FAILED after autoS"));
    QVERIFY(m_context->hasChanges());
    QVERIFY(saver.isScheduled());

    m_failing = false;
    QVERIFY(saved.wait(AutoSaver::retryDelayMs + 2000));
    QVERIFY(!m_context->hasChanges());
    QCOMPARE(log.lines().back().text, QStringLiteral("save recovered after autoSave"));
    QVERIFY(!saver.isScheduled());
}

TOVLI_TEST(TestAutoSaver)
#include "tst_AutoSaver.moc"
