#include "BoardWindow.h"
#include "Calendar.h"
#include "DesktopShell.h"
#include "FreedesktopNotificationCenter.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "NotificationSchedule.h"
#include "ScheduleReconciler.h"
#include "ShellFixture.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreFailureAlert.h"
#include "SystemZonePin.h"
#include "TaskItem.h"
#include "TestRegistry.h"
#include "TovliContainer.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

class TestAppLaunch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launchRunsItsStepsInOrder_data();
    void launchRunsItsStepsInOrder();
    void seedDemoIsAWholeArgument_data();
    void seedDemoIsAWholeArgument();
    void storeFailureStopsBeforeAnything();
    void storeFailureExitsTheProcess();
    void unreadableStoreIsLeftAlone();
    void storeFailureDialogShowsTheLine();
    void helpListsTheArgumentsWithoutADisplay_data();
    void helpListsTheArgumentsWithoutADisplay();
    void storeHeldByAnotherProcessStopsTheLaunch();
    void launchRollOverIsCountedButNotSaved();
    void remindersWaitForTheirResync();
    void storeFailureShowsNoReminder();
    void storeReachedThroughAHardLinkStopsTheLaunch();
};

void TestAppLaunch::launchRunsItsStepsInOrder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");
    // The board comes first; the re-sync of every reminder, which the user cannot see, once
    // the board has painted.
    const QStringList afterSeed { "responses observed", "categories", "sync monitor", "self-test",
        "fetch", "tray", "hot key", "fetch", "count", "updater", "board" };
    QTest::newRow("normal") << QStringList {} << afterSeed;
    // The seeding looks at the store and saves before anything else happens.
    QTest::newRow("demo") << QStringList { "--seed-demo" }
                          << (QStringList { "fetch", "saved" } + afterSeed);
}

void TestAppLaunch::launchRunsItsStepsInOrder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    ShellFixture shell;
    // Connected before launch(), which moves the store out of the fixture. The normal row has no
    // "saved" entry, so it also proves that a plain launch doesn't save.
    QObject::connect(shell.store.get(), &ModelContext::didSave, shell.store.get(),
        [&] { shell.journal << QStringLiteral("saved"); });
    shell.launch(arguments);
    // An exact match, so a deferred step that slipped into the launch itself would fail here.
    QCOMPARE(shell.journal, expected);
    // Then, after the board's first paint, the deferred steps in their order: the re-sync
    // (it fetches, then lists the pending requests), then a refresh the activation asked for.
    QVERIFY(shell.delegate->waitingForFirstPaint());
    QTRY_VERIFY(!shell.delegate->waitingForFirstPaint());
    const QStringList deferred = shell.journal.mid(expected.size());
    // Both endings pass, with or without the refresh, but half a refresh, a fetch with no count
    // after it, does not.
    QVERIFY2(deferred == (QStringList { "fetch", "reminders synced" })
            || deferred == (QStringList { "fetch", "reminders synced", "fetch", "count" }),
        qPrintable(deferred.join(QStringLiteral(", "))));

    // Everything the launch leaves behind.
    QVERIFY(shell.tray && shell.tray->shown());
    QVERIFY(shell.hotKey && shell.hotKey->registrations() == 1);
    QCOMPARE(shell.hotKey->key(), Qt::AltModifier | Qt::Key_J);
    QVERIFY(shell.delegate->mainMenu());
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
    QCOMPARE(shell.delegate->activationPolicy(), ActivationPolicy::regular);
    QCOMPARE(shell.notifications.fake.categories().size(), size_t(1));
}

// The flag counts in any position, but only as an exact, case-sensitive match: a longer word,
// another case or an attached value leaves the demo off.
void TestAppLaunch::seedDemoIsAWholeArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("demo");
    QTest::newRow("flag") << QStringList { "--seed-demo" } << true;
    QTest::newRow("flag among others")
        << QStringList { "--debug-frame", "--seed-demo", "x" } << true;
    QTest::newRow("longer") << QStringList { "--seed-demox" } << false;
    QTest::newRow("other case") << QStringList { "--Seed-Demo" } << false;
    QTest::newRow("with value") << QStringList { "--seed-demo=1" } << false;
    QTest::newRow("none") << QStringList {} << false;
}

void TestAppLaunch::seedDemoIsAWholeArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, demo);
    ShellFixture shell;
    shell.launch(arguments);
    // The optional stays empty until the store is opened, so this also proves that the opening
    // took place.
    QCOMPARE(shell.openedDemo, std::optional<bool>(demo));
    const auto tasks = shell.context->fetchTasks();
    // The fixture's store starts empty, so any task found here came from the seeding.
    QCOMPARE(tasks.empty(), !demo);
}

void TestAppLaunch::storeFailureStopsBeforeAnything()
{
    // Other tests in this process may have left windows behind, so the count is compared with this
    // starting value, not with zero.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    ShellFixture shell;
    // The error is thrown while make() constructs the delegate, so the launch sequence is never
    // entered.
    shell.storeFails = true;
    try {
        shell.launch();
        QFAIL("the store failure was swallowed");
    } catch (const StoreError& error) {
        QCOMPARE(error.description(), QStringLiteral("disk full"));
    }
    QCOMPARE(shell.trays, 0);
    QVERIFY(!shell.hotKey);
    QVERIFY(!shell.journal.contains(QStringLiteral("board")));
    QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

void TestAppLaunch::storeFailureExitsTheProcess()
{
    // The store's folder cannot be made below a file: the real program must stop with the
    // message and a failure status, and get nowhere near a window or a tray icon.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // programEnvironment() points XDG_DATA_HOME at this path, so a plain file here blocks every
    // folder the program would create below it.
    QFile blocker(home.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess app;
    app.setProcessEnvironment(programEnvironment(home.path()));
    // The ordinary store and the demo store must fail alike.
    for (const QStringList& arguments : { QStringList {}, QStringList { "--seed-demo" } }) {
        app.start(QStringLiteral(TOVLI_APP_PATH), arguments);
        // A program that went on into its event loop would not finish by itself; the test then
        // fails after 20 seconds.
        QVERIFY(app.waitForFinished(20000));
        // Tells a deliberate exit from a crash, which the exit code alone would not.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("Failed to create ModelContainer: ")),
            qPrintable(errors));
        QVERIFY2(!errors.contains(QStringLiteral("hotkey")), qPrintable(errors));
    }
}

void TestAppLaunch::unreadableStoreIsLeftAlone()
{
    // A store file that is no database at all: the program stops, and the file keeps every
    // byte, so nothing the user had is lost to a launch.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Must be the place where the program looks. Elsewhere the file would go unnoticed, a new
    // store would be created and the run would not exit with 1.
    const QString folder = home.filePath(QStringLiteral("data/Tovli/Tovli"));
    QVERIFY(QDir().mkpath(folder));
    QFile store(folder + QStringLiteral("/Tovli.store"));
    QVERIFY(store.open(QIODevice::WriteOnly));
    // 35 bytes repeated 300 times give 10,500. The content matters, because SQLite accepts an
    // empty file as a new database.
    const QByteArray bytes = QByteArray("not a database, but someone's data\n").repeated(300);
    store.write(bytes);
    store.close();

    QProcess app;
    app.setProcessEnvironment(programEnvironment(home.path()));
    app.start(QStringLiteral(TOVLI_APP_PATH), QStringList {});
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
    QVERIFY2(
        errors.contains(QStringLiteral("Failed to create ModelContainer: ")), qPrintable(errors));
    QVERIFY(store.open(QIODevice::ReadOnly));
    QCOMPARE(store.readAll(), bytes);
    // SQLite names its write-ahead log after the store with this suffix; finding one would mean
    // the launch had begun to work on the file.
    QVERIFY(!QFile::exists(store.fileName() + QStringLiteral("-wal")));
}

void TestAppLaunch::storeFailureDialogShowsTheLine()
{
    QVERIFY(!StoreFailureAlert::canShow()); // the tests run offscreen: the program only logs
    const QString line = StoreFailureAlert::line(QStringLiteral("file is not a database"));
    QCOMPARE(line, QStringLiteral("Failed to create ModelContainer: file is not a database"));

    QString text;
    QString informative;
    QString button;
    bool critical = false;
    // present() blocks in a modal loop, so the dialog can be inspected only from inside that loop.
    // The timer looks every 10 ms, copies what it needs once the box is visible, then closes it.
    // It must be running before present() is called, or nothing would ever dismiss the box.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        text = box->text();
        informative = box->informativeText();
        critical = box->icon() == QMessageBox::Critical;
        const QList<QAbstractButton*> buttons = box->buttons();
        // With more or fewer buttons than one, no text is taken and the final comparison fails.
        if (buttons.size() == 1)
            button = buttons.front()->text();
        box->accept();
    });
    poll.start();
    StoreFailureAlert::present(line); // returns once the poll has dismissed it
    QCOMPARE(text, StoreFailureAlert::messageText);
    QCOMPARE(informative, line);
    QVERIFY(critical);
    QCOMPARE(button, QStringLiteral("好"));
}

// Help takes precedence wherever it stands, even after a flag that would open the demo store or
// one the program doesn't know.
void TestAppLaunch::helpListsTheArgumentsWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--help") << QStringList { "--help" };
    QTest::newRow("-h") << QStringList { "-h" };
    QTest::newRow("among others") << QStringList { "--seed-demo", "--unknown", "--help" };
}

void TestAppLaunch::helpListsTheArgumentsWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = programEnvironment(home.path());
    // Had it gone on to start, the X11 platform without a display would abort it.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TOVLI_APP_PATH), arguments);
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(app.readAllStandardOutput());
    for (const char* flag : { "--seed-demo", "--toggle", "--debug-frame", "--debug-open-editor",
             "--debug-done-open", "--help", "Usage: tovli" })
        QVERIFY2(out.contains(QLatin1String(flag)), flag);
    // Must be completely empty, so even a warning printed on the way to the help text fails the
    // test.
    QCOMPARE(app.readAllStandardError(), QByteArray());
    // The data folder would appear once a store was created, so its absence shows that the help
    // came first, even beside --seed-demo.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("data"))));
}

void TestAppLaunch::storeHeldByAnotherProcessStopsTheLaunch()
{
    // This process holds the demo store; a program of its own runtime folder, which the
    // single-instance guard does not send anywhere, must not open it.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString data = home.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    // Has to be the file that --seed-demo opens under this home; with another name the two
    // processes would not meet.
    const QString path = data + QStringLiteral("/tovli-demo.store");
    auto held = std::make_unique<ModelContext>(std::make_unique<SqliteStore>(path));
    held->insert(std::make_unique<TaskItem>(QStringLiteral("mine"), 0));
    // Puts one known task on disk before the program starts, so a task added by the seeding would
    // show in the count at the end.
    held->save();

    QProcess app;
    app.setProcessEnvironment(programEnvironment(home.path()));
    app.start(QStringLiteral(TOVLI_APP_PATH), { QStringLiteral("--seed-demo") });
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
    QVERIFY2(errors.contains(QStringLiteral("Failed to create ModelContainer: The store ")),
        qPrintable(errors));
    QVERIFY2(
        errors.contains(QStringLiteral("in use by another Tovli process")), qPrintable(errors));

    // Nothing of it reached the store: no demo tasks beside this process's one.
    held.reset();
    ModelContext reopened(std::make_unique<SqliteStore>(path));
    const auto tasks = reopened.fetchTasks();
    // Returns from the test on a mismatch, so the index below is never used on an empty list.
    QCOMPARE(tasks.size(), size_t(1));
    QCOMPARE(tasks[0]->title(), QStringLiteral("mine"));
}

void TestAppLaunch::launchRollOverIsCountedButNotSaved()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime yesterday(QDate(2026, 3, 10), QTime(9, 0), zone);
    // Stands at 9:00 on 11 March 2026, one day after the move below. Both days lie in the same ISO
    // week, so the task still belongs to the current week when it leaves today. The clock must
    // exist before the shell, whose launch reads the date.
    ManualClock clock(yesterday.addDays(1));
    ShellFixture shell;
    // Moved into today yesterday without picking a day: it falls back to its week today.
    auto* task = shell.store->insert(std::make_unique<TaskItem>(QStringLiteral("回邮件"), 1));
    task->move(Bucket::today, yesterday, Calendar::iso8601(zone));
    shell.store->save();
    shell.saves = 0;

    shell.launch();
    // One call with 0: the roll-over had already taken the task out of today when the tray was
    // told. Counted before it, the task would have given 1.
    QCOMPARE(shell.tray->counts(), std::vector<int> { 0 });
    // The roll-over stays a pending change in the context; together with the zero saves below,
    // this shows that the launch altered the task without writing it.
    QVERIFY(shell.context->hasChanges());
    QCOMPARE(shell.saves, 0);
}

// Nothing pending is delivered before the re-sync has brought it in line with the store: at
// launch, although that re-sync waits for the board's first paint, and after a zone change,
// whose re-sync builds every trigger again in the new zone.
void TestAppLaunch::remindersWaitForTheirResync()
{
    const SystemZonePin utc("UTC");
    const QDateTime now(QDate(2026, 6, 10), QTime(8, 0), QTimeZone::utc());
    ManualClock clock(now);
    ShellFixture shell;
    FakeUserNotificationCenter& centre = shell.notifications.fake;
    auto* task = shell.store->insert(std::make_unique<TaskItem>(QStringLiteral("开会"), 1));
    task->setReminderAt(now.addSecs(3 * 3600));
    shell.store->save();
    const auto trigger = [&] {
        const UserNotificationCenter::Request* request = centre.pendingRequest(task->idText());
        return request ? std::optional(request->trigger) : std::nullopt;
    };

    shell.launch();
    QCOMPARE(centre.deliveryHolds(), 1);
    QTRY_VERIFY(!shell.delegate->waitingForFirstPaint());
    QCOMPARE(centre.deliveryHolds(), 1); // the re-sync's answers are still on their way
    centre.deliverAll();
    QCOMPARE(centre.deliveryHolds(), 0);
    QCOMPARE(trigger(), std::optional(UserNotificationCenter::Trigger { now.date(), 11, 0 }));

    const SystemZonePin shanghai("Asia/Shanghai");
    Q_EMIT shell.notifications.timeZoneChanged();
    // Held from inside the signal, before the centre looks at what is due.
    QCOMPARE(centre.deliveryHolds(), 1);
    centre.deliverAll();
    QCOMPARE(centre.deliveryHolds(), 0);
    QCOMPARE(trigger(), std::optional(UserNotificationCenter::Trigger { now.date(), 19, 0 }));
}

void TestAppLaunch::storeFailureShowsNoReminder()
{
    // A request whose minute has passed waits in the pending file; the store is no database.
    const QString pendingPath = FreedesktopNotificationCenter::defaultStorePath();
    QVERIFY(QDir().mkpath(QFileInfo(pendingPath).path()));
    UserNotificationCenter::Request request;
    request.identifier = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    request.content.title = QStringLiteral("开会");
    request.trigger = { QDate::currentDate().addDays(-1), 9, 0 };
    QVERIFY(!NotificationSchedule(pendingPath).add(request));
    QFile store(TovliContainer::storePath());
    QVERIFY(QDir().mkpath(QFileInfo(store).path()));
    QVERIFY(store.open(QIODevice::WriteOnly));
    store.write(QByteArray("not a database\n").repeated(300));
    store.close();

    // The program's own parts, as it starts them; the failure's dialog would run the loop.
    DesktopShell desktop({});
    QVERIFY_THROWS_EXCEPTION(StoreError, AppDelegate({}, desktop.services()));
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    QTRY_VERIFY(turned);

    // Nothing was taken out to be shown: the request waits for a launch that has the store.
    const NotificationSchedule after(pendingPath);
    QCOMPARE(after.pending().size(), size_t(1));
    QCOMPARE(after.pending().front(), request);
    QFile::remove(pendingPath);
    QFile::remove(TovliContainer::storePath());
}

void TestAppLaunch::storeReachedThroughAHardLinkStopsTheLaunch()
{
    // Two homes, each with its own runtime folder, whose stores are one file: the program of
    // the second home must not open what this process holds through the first.
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    const QString folder = QStringLiteral("data/Tovli/Tovli");
    QVERIFY(QDir().mkpath(first.filePath(folder)) && QDir().mkpath(second.filePath(folder)));
    const QString path = first.filePath(folder + QStringLiteral("/Tovli.store"));
    const QString linked = second.filePath(folder + QStringLiteral("/Tovli.store"));
    auto held = std::make_unique<ModelContext>(std::make_unique<SqliteStore>(path));
    held->insert(std::make_unique<TaskItem>(QStringLiteral("mine"), 0));
    held->save();
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(linked).constData())
        == 0);

    QProcess app;
    app.setProcessEnvironment(programEnvironment(second.path()));
    app.start(QStringLiteral(TOVLI_APP_PATH), QStringList {});
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
    QVERIFY2(errors.contains(
                 QStringLiteral("in use by another Tovli process (pid %1)").arg(::getpid())),
        qPrintable(errors));
    // It kept no files of its own beside its name, and nothing of it reached the store.
    QCOMPARE(QDir(second.filePath(folder)).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("Tovli.store") });
    held.reset();
    ModelContext reopened(std::make_unique<SqliteStore>(linked));
    const auto tasks = reopened.fetchTasks();
    QCOMPARE(tasks.size(), size_t(1));
    QCOMPARE(tasks[0]->title(), QStringLiteral("mine"));
}

TOVLI_TEST(TestAppLaunch)
#include "tst_AppLaunch.moc"
