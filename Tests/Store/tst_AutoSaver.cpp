#include "AutoSaver.h"
#include "ModelContext.h"
#include "NotificationName.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreTestSupport.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TestRegistry.h"
#include "TovliPersistence.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    void quitSaveStoresAnEditOfAGoneRow_data();
    void quitSaveStoresAnEditOfAGoneRow();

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

void TestAutoSaver::quitSaveStoresAnEditOfAGoneRow_data()
{
    // What another program does to the rows of the task and its list (%1: the task's row, %2:
    // the list's row), what the user does just before quitting, whether the store fails the
    // quit's save once more for another reason, and the tasks stored then as "title/list".
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("failsAgain");
    QTest::addColumn<QStringList>("tasks");

    const QString taskGone = QStringLiteral("DELETE FROM task WHERE row_id = %1;");
    QTest::newRow("task gone, task renamed")
        << taskGone << "rename task" << false << QStringList { "other/", "renamed/L" };
    QTest::newRow("task gone, task removed")
        << taskGone << "remove task" << false << QStringList { "other/" };
    QTest::newRow("list gone, list renamed")
        << QStringLiteral("DELETE FROM category WHERE row_id = %2;") << "rename list" << false
        << QStringList { "other/", "task/renamed" };
    QTest::newRow("list gone, its task renamed")
        << QStringLiteral("DELETE FROM category WHERE row_id = %2;") << "rename task" << false
        << QStringList { "other/", "renamed/L" };
    QTest::newRow("task row reused, task renamed") << QStringLiteral(
        "DELETE FROM task WHERE row_id = %1; INSERT INTO task (row_id, id, "
        "title, created_at, updated_at) VALUES (%1, randomblob(16), 'OTHER', "
        "0, 0);") << "rename task" << false << QStringList { "OTHER/", "other/", "renamed/L" };
    QTest::newRow("task put back, task renamed")
        << QStringLiteral("INSERT INTO task (id, title, category_row_id, sort_index, created_at, "
                          "updated_at) SELECT id, title, category_row_id, sort_index, "
                          "created_at, updated_at FROM task WHERE row_id = %1; DELETE FROM task "
                          "WHERE row_id = %1;")
        << "rename task" << false << QStringList { "other/", "renamed/L" };
    // The second try is reported like any failed save, and the edit stays pending.
    QTest::newRow("second try fails too")
        << taskGone << "rename task" << true << QStringList { "other/" };
}

// Nothing runs after the quit's save, not even the retry's timer: a save that fails over rows
// gone from the store must be made once more right there, or the last edits are lost.
void TestAutoSaver::quitSaveStoresAnEditOfAGoneRow()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, change);
    QFETCH(bool, failsAgain);
    QFETCH(QStringList, tasks);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Tovli.store"));
    LogCapture log;
    PostRecorder failed(NotificationName::tovliSaveFailed);
    {
        ModelContext context(std::make_unique<SqliteStore>(path));
        // Another task first, so that the task's row and the list's have different numbers.
        context.insert(std::make_unique<TaskItem>(QStringLiteral("other"), 2));
        TaskCategory* list = context.insert(
            std::make_unique<TaskCategory>(QStringLiteral("L"), QStringLiteral("46A758"), 1));
        TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("task"), 1));
        task->setCategory(list);
        context.save();
        QVERIFY(task->rowId() != list->rowId());
        AutoSaver saver(&context);

        QCOMPARE(sqlite(path, sqlOnRows(elsewhere, *task, *list)), QString());
        if (change == QLatin1String("rename task"))
            task->setTitle(QStringLiteral("renamed"));
        else if (change == QLatin1String("remove task"))
            context.remove(task);
        else
            list->setName(QStringLiteral("renamed"));
        int saves = 0;
        context.setSaveTrigger([&saves, failsAgain] {
            if (++saves > 1 && failsAgain)
                throw StoreError(QStringLiteral("disk I/O error"));
        });

        // Every way of quitting (the tray menu, Ctrl+Q, a termination signal, the session's
        // end) ends the event loop, which announces it here.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
        QCOMPARE(saves, 2);
        QCOMPARE(context.hasChanges(), failsAgain);
        QCOMPARE(failed.posts().size(), size_t(failsAgain ? 1 : 0));
        if (failsAgain) {
            QCOMPARE(failed.posts().front().userInfo.value(QStringLiteral("error")).toString(),
                QStringLiteral("disk I/O error"));
            QCOMPARE(
                log.lines().back().text, QStringLiteral("save FAILED after quit: disk I/O error"));
        }
    }

    ModelContext reopened(std::make_unique<SqliteStore>(path));
    QCOMPARE(tasksWithLists(reopened), tasks);
}

TOVLI_TEST(TestAutoSaver)
#include "tst_AutoSaver.moc"
