/*
 * Checks the number shown in the tray and what makes it change: tasks, notifications, day and zone
 * changes, waking and a failing store. Most tests launch a ShellFixture, whose tray keeps the
 * counts it is given, and several compare that whole list, so a needless refresh shows as well as
 * a missing one. Others draw the icon and measure its pixels, or ask TodayCount directly. Tests
 * with a fixed time make their ManualClock before the shell, and zone changes take effect in the
 * shell only once an event is sent.
 */
#include "AppMenu.h"
#include "BoardModel.h"
#include "BoardView.h"
#include "BoardWindow.h"
#include "Calendar.h"
#include "CreateTaskPanel.h"
#include "CreateTaskPanelModel.h"
#include "DayChangeWatcher.h"
#include "DesktopShell.h"
#include "DesktopSystemEvents.h"
#include "ManualClock.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "ScheduleReconciler.h"
#include "ShellFixture.h"
#include "StoreError.h"
#include "SystemTimeEvents.h"
#include "SystemZonePin.h"
#include "SystemTrayItem.h"
#include "TaskClassifier.h"
#include "TaskItem.h"
#include "TestRegistry.h"
#include "TodayCount.h"
#include "TrayIconArt.h"
#include "TrayIconPixels.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QDBusConnection>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Read once when the program starts. Two tests below have a local variable of the same name, which
// hides this one.
const QTimeZone zone = QTimeZone::systemTimeZone();

// A task for done is completed, another bucket is reached through move(), and without a bucket the
// task stays as it was made. Nothing is saved or posted here, so the caller decides when the shell
// hears of the task; refreshTriggers() depends on that.
TaskItem* addTask(
    ModelContext& context, const QString& title, std::optional<Bucket> bucket, const QDateTime& now)
{
    auto* task = context.insert(std::make_unique<TaskItem>(title, 1));
    if (bucket == Bucket::done)
        task->setCompleted(true, now);
    else if (bucket)
        task->move(*bucket, now, Calendar::iso8601(zone));
    return task;
}

} // namespace

class TestTrayCount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleFollowsTodaysOpenTasks_data();
    void titleFollowsTodaysOpenTasks();
    void badgeIsDrawnOnlyWithACount();
    void markReadsOnDarkAndLightPanels_data();
    void markReadsOnDarkAndLightPanels();
    void clicksAreRouted_data();
    void clicksAreRouted();
    void statusMenuEntries();
    void refreshTriggers_data();
    void refreshTriggers();
    void midnightGivesOneRollOverSaveAndCount();
    void failedFetchCountsNothing();
    void countFollowsTheBoardsBuckets_data();
    void countFollowsTheBoardsBuckets();
    void boardEditorAndCountFollowAZoneChange_data();
    void boardEditorAndCountFollowAZoneChange();
    void desktopEventsPassOnAZoneChange();
};

void TestTrayCount::titleFollowsTodaysOpenTasks_data()
{
    QTest::addColumn<int>("today");
    QTest::addColumn<QString>("title");
    // The title brings its own leading space, so the tool tip can simply append it: "Tovli 12"
    // with twelve tasks and plain "Tovli" with none.
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("one") << 1 << QStringLiteral(" 1");
    QTest::newRow("twelve") << 12 << QStringLiteral(" 12");
}

void TestTrayCount::titleFollowsTodaysOpenTasks()
{
    QFETCH(int, today);
    QFETCH(QString, title);
    ManualClock clock(QDateTime(QDate(2026, 3, 11), QTime(10, 0), zone));
    ShellFixture shell;
    // Done, later and this-week tasks never count.
    addTask(*shell.store, QStringLiteral("done"), Bucket::done, clock.currentDateTime());
    addTask(*shell.store, QStringLiteral("later"), Bucket::later, clock.currentDateTime());
    addTask(*shell.store, QStringLiteral("week"), Bucket::thisWeek, clock.currentDateTime());
    for (int i = 0; i < today; ++i)
        addTask(*shell.store, QStringLiteral("t%1").arg(i), Bucket::today, clock.currentDateTime());
    shell.launch();

    QCOMPARE(shell.tray->counts().back(), today);
    QCOMPARE(TodayCount::title(today), title);
    QCOMPARE(TodayCount::toolTip(today), QStringLiteral("Tovli") + title);

    // Completing one on the board takes it off as soon as the board says so.
    if (today > 0) {
        // Each row with a count has exactly one task named t0, so twelve becomes eleven and one
        // becomes nought.
        for (TaskItem* task : shell.context->fetchTasks()) {
            if (task->title() == QStringLiteral("t0"))
                task->setCompleted(true, clock.currentDateTime());
        }
        NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
        // Read without waiting: the new count has to be there by the time post() returns.
        QCOMPARE(shell.tray->counts().back(), today - 1);
    }
}

void TestTrayCount::badgeIsDrawnOnlyWithACount()
{
    const QImage plain = TrayIconArt::render(0, 32);
    const QImage badged = TrayIconArt::render(12, 32);
    // The badge sits in the top-right corner, in red.
    QCOMPARE(redInTopRightCorner(plain), 0);
    QVERIFY(redInTopRightCorner(badged) > 40);
    // A count of a single digit has to change the picture too.
    QVERIFY(plain != TrayIconArt::render(1, 32));
    QCOMPARE(TrayIconArt::badgeText(0), QString());
    QCOMPARE(TrayIconArt::badgeText(12), QStringLiteral("12"));
    QCOMPARE(TrayIconArt::badgeText(120), QStringLiteral("99+"));
}

namespace {

// Relative luminance as WCAG defines it: each channel is made linear and then weighted. The
// weights add up to 1, so black gives 0 and white gives 1.
qreal luminance(const QColor& c)
{
    const auto channel
        = [](qreal v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The order of the two colours does not matter. Black against white gives 1.05 / 0.05 = 21, and a
// colour against itself gives 1; the added 0.05 also keeps black from causing a division by
// nought.
qreal contrast(const QColor& a, const QColor& b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The share of the icon's pixels that stand out from the panel behind it (contrast 3:1, the
// floor for graphics), once the icon is drawn on it.
qreal readableShare(const QImage& icon, const QColor& panel)
{
    // This format has no alpha, so the icon is blended into the panel's colour. A fully
    // transparent pixel ends up as the panel itself, with contrast 1, and does not count as
    // readable.
    QImage onPanel(icon.size(), QImage::Format_RGB32);
    onPanel.fill(panel);
    QPainter painter(&onPanel);
    painter.drawImage(0, 0, icon);
    painter.end();
    int readable = 0;
    for (int y = 0; y < onPanel.height(); ++y) {
        for (int x = 0; x < onPanel.width(); ++x)
            readable += contrast(onPanel.pixelColor(x, y), panel) >= 3.0 ? 1 : 0;
    }
    // The share is of the whole area, transparent pixels included. For an icon of 22 by 22 that is
    // 484 pixels, so the callers' limit of 0.25 asks for more than 121 readable ones.
    return qreal(readable) / (onPanel.width() * onPanel.height());
}

} // namespace

void TestTrayCount::markReadsOnDarkAndLightPanels_data()
{
    QTest::addColumn<QColor>("panel");
    QTest::addColumn<bool>("darkPalette");
    // Black bars, the common dark and light panel greys, white bars; the application's own
    // palette light or dark, which says nothing about the panel.
    for (const auto& [name, panel] : std::initializer_list<std::pair<const char*, QColor>> {
             { "black", QColor(0x00, 0x00, 0x00) }, { "dark grey", QColor(0x31, 0x36, 0x3B) },
             { "dark slate", QColor(0x2E, 0x34, 0x36) }, { "light grey", QColor(0xEF, 0xF0, 0xF1) },
             { "white", QColor(0xFF, 0xFF, 0xFF) } }) {
        // Each panel gives two rows that differ only in the palette, so the five panels make ten
        // rows.
        QTest::addRow("%s panel, light palette", name) << panel << false;
        QTest::addRow("%s panel, dark palette", name) << panel << true;
    }
}

void TestTrayCount::markReadsOnDarkAndLightPanels()
{
    QFETCH(QColor, panel);
    QFETCH(bool, darkPalette);
    // The palette belongs to the whole application and would otherwise carry over into later
    // tests.
    const QPalette before = QApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::WindowText, darkPalette ? Qt::white : Qt::black);
    palette.setColor(QPalette::Window, darkPalette ? QColor(0x20, 0x20, 0x20) : Qt::white);
    // Set before the item is made and drawn, so an icon that took its colours from the palette
    // would fail on a panel of similar brightness.
    QApplication::setPalette(palette);
    SystemTrayItem item;
    item.setCount(0);
    const QImage plain = item.icon()
                             .icon()
                             .pixmap(QSize(22, 22))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    item.setCount(3);
    const QImage badged = item.icon()
                              .icon()
                              .pixmap(QSize(22, 22))
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Put back before the checks, since a failing QVERIFY2 leaves the function at once.
    QApplication::setPalette(before);
    // The plain mark covers about two thirds of the icon; a quarter of the icon standing out
    // means the mark's shape is seen, not just a speck of it.
    QVERIFY2(readableShare(plain, panel) > 0.25,
        qPrintable(QString::number(readableShare(plain, panel))));
    QVERIFY2(readableShare(badged, panel) > 0.25,
        qPrintable(QString::number(readableShare(badged, panel))));
}

void TestTrayCount::clicksAreRouted_data()
{
    QTest::addColumn<TrayItem::Click>("click");
    QTest::addColumn<bool>("toggles");
    QTest::addColumn<int>("popUps");
    QTest::newRow("left") << TrayItem::Click::primary << true << 0;
    QTest::newRow("middle") << TrayItem::Click::middle << true << 0;
    QTest::newRow("ctrl+left") << TrayItem::Click::primaryWithControl << false << 1;
    // The host opens the menu on a context click; opening it again would show two.
    QTest::newRow("right") << TrayItem::Click::context << false << 0;
    // The first click of the pair has toggled already.
    QTest::newRow("double") << TrayItem::Click::doubleClick << false << 0;
}

void TestTrayCount::clicksAreRouted()
{
    QFETCH(TrayItem::Click, click);
    QFETCH(bool, toggles);
    QFETCH(int, popUps);
    ShellFixture shell;
    shell.launch();
    // The toggling rows expect the first click to hide the board, so the clicks start from a board
    // that is surely in front.
    QTRY_VERIFY(shell.delegate->window()->isActiveWindow());
    shell.tray->click(click);
    QCOMPARE(shell.delegate->windowState(),
        toggles ? BoardWindowState::hidden : BoardWindowState::shown);
    QCOMPARE(shell.tray->popUps(), popUps);
    if (toggles) {
        // A second click brings the board back, which tells a toggle from a mere hide.
        shell.tray->click(click);
        QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
    }
}

void TestTrayCount::statusMenuEntries()
{
    ShellFixture shell;
    shell.launch();
    QMenu* menu = shell.tray->menu();
    QVERIFY(menu);
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0]->text(), QStringLiteral("打开 Tovli"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("设置…"));
    QCOMPARE(items[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(items[4]->text(), QStringLiteral("退出 Tovli"));
    QCOMPARE(items[4]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Closed first, so that the shown state below is the menu entry's doing.
    QVERIFY(shell.delegate->window()->close());
    items[0]->trigger();
    QCOMPARE(shell.delegate->windowState(), BoardWindowState::shown);
    items[2]->trigger();
    QCOMPARE(shell.seams.settingsOpened, 1);
}

void TestTrayCount::refreshTriggers_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("tasks changed") << QStringLiteral("tasks");
    QTest::newRow("day changed") << QStringLiteral("day");
    QTest::newRow("woke") << QStringLiteral("wake");
}

void TestTrayCount::refreshTriggers()
{
    QFETCH(QString, trigger);
    ManualClock clock(QDateTime(QDate(2026, 3, 11), QTime(10, 0), zone));
    ShellFixture shell;
    shell.launch();
    // The launch itself gives one count, and the comparison after the trigger builds on that.
    QCOMPARE(shell.tray->counts(), std::vector<int> { 0 });
    // A change the shell has not heard of yet, and not saved.
    addTask(*shell.context, QStringLiteral("new"), Bucket::today, clock.currentDateTime());
    // Any word other than "tasks" and "day" counts as waking, so a new row needs a branch of its
    // own here.
    const auto fire = [&] {
        if (trigger == QLatin1String("tasks"))
            NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
        else if (trigger == QLatin1String("day"))
            Q_EMIT shell.systemEvents.dayChanged();
        else
            Q_EMIT shell.systemEvents.woke();
    };
    fire();
    // The whole list is compared: one trigger gives exactly one further count, and inserting the
    // task gave none.
    QCOMPARE(shell.tray->counts(), (std::vector<int> { 0, 1 }));
    QVERIFY(!shell.context->hasChanges()); // the refresh saved
    // The counter is not reset after launch(), so a total of 1 also means that the launch added no
    // save of its own.
    QCOMPARE(shell.saves, 1);
}

void TestTrayCount::midnightGivesOneRollOverSaveAndCount()
{
    const QDate monday(2026, 3, 9);
    // Wednesday, 300 ms before midnight, so a timer set for midnight has only a short time to run.
    // Thursday lies in the same week, which lets the task leave today and stay in its week.
    ManualClock clock(QDateTime(monday.addDays(2), QTime(23, 59, 59, 700), zone));
    ShellFixture shell;
    // Moved into today without a picked day: at midnight it falls back to its week.
    addTask(*shell.store, QStringLiteral("回邮件"), Bucket::today, clock.currentDateTime());
    shell.store->save();

    // Only the day watcher is real here; the source for the other time events is null.
    DesktopSystemEvents events(
        std::make_unique<DayChangeWatcher>(
            [&clock] { return clock.currentDateTime(); }, [] { return zone; }),
        nullptr);
    shell.launch();
    // The watcher's signal is passed on through the fixture's events object, so the shell hears it
    // in the same way as the signals other tests emit by hand.
    QObject::connect(
        &events, &SystemEvents::dayChanged, &shell.systemEvents, &SystemEvents::dayChanged);
    QCOMPARE(shell.tray->counts(), std::vector<int> { 1 });
    // Noted before midnight, so that the check near the end can tell that the roll-over stored a
    // different day.
    const QString dayBefore = QSettings(QStringLiteral("Tovli"), QStringLiteral("Tovli"))
                                  .value(ScheduleReconciler::lastDayKey)
                                  .toString();
    // Set back after the launch, so that only saves caused by midnight are counted.
    shell.saves = 0;

    int tasksChanged = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(NotificationName::tovliTasksChanged, &observer,
        [&](const NotificationCenter::Notification&) { ++tasksChanged; });

    // The clock passes midnight; the watcher's timer fires by itself.
    clock.set(QDateTime(monday.addDays(3), QTime(0, 0, 0, 100), zone));
    QTRY_COMPARE_WITH_TIMEOUT(shell.tray->counts().size(), size_t(2), 3000);
    // The wait above ends with the second count. These 200 ms give a wrongly repeated roll-over,
    // save or count the time to show up.
    QTest::qWait(200);
    QCOMPARE(tasksChanged, 1); // one roll-over, which changed the task
    QCOMPARE(shell.saves, 1);
    QCOMPARE(shell.tray->counts(), (std::vector<int> { 1, 0 }));
    QVERIFY(QSettings(QStringLiteral("Tovli"), QStringLiteral("Tovli"))
                .value(ScheduleReconciler::lastDayKey)
                .toString()
        != dayBefore);
    QVERIFY(!shell.context->hasChanges());
}

void TestTrayCount::failedFetchCountsNothing()
{
    ShellFixture shell;
    addTask(*shell.store, QStringLiteral("t"), Bucket::today, QDateTime::currentDateTime());
    shell.launch();
    QCOMPARE(shell.tray->counts().back(), 1);
    // From here on fetching throws. The error must not escape from post(), and the count has to
    // fall from 1 to 0 and not stay at its old value.
    shell.context->setFetchTrigger([] { throw StoreError(QStringLiteral("gone")); });
    NotificationCenter::defaultCenter().post(NotificationName::tovliTasksChanged);
    QCOMPARE(shell.tray->counts().back(), 0);
}

void TestTrayCount::countFollowsTheBoardsBuckets_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::newRow("Berlin, an ordinary day") << QByteArray(
        "Europe/Berlin") << QDateTime(QDate(2026, 3, 11), QTime(10, 0), QTimeZone("Europe/Berlin"));
    // Samoa skipped 30 December 2011: the day after the 29th is the 31st.
    QTest::newRow("Apia, the day before the skipped day") << QByteArray(
        "Pacific/Apia") << QDateTime(QDate(2011, 12, 29), QTime(10, 0), QTimeZone("Pacific/Apia"));
    QTest::newRow("Apia, the day after it") << QByteArray(
        "Pacific/Apia") << QDateTime(QDate(2011, 12, 31), QTime(10, 0), QTimeZone("Pacific/Apia"));
    // Sao Paulo's 4 November 2018 began at 01:00.
    QTest::newRow("Sao Paulo, a day without midnight")
        << QByteArray("America/Sao_Paulo")
        << QDateTime(QDate(2018, 11, 4), QTime(10, 0), QTimeZone("America/Sao_Paulo"));
}

void TestTrayCount::countFollowsTheBoardsBuckets()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    const Calendar calendar = Calendar::iso8601(QTimeZone(zone));
    ModelContext context;
    // Sets the due date and the flag directly, without move() or schedule(), so the bucket is left
    // entirely to the classifier.
    const auto add = [&](const QString& title, const QDateTime& due, bool explicitly) {
        auto* task = context.insert(std::make_unique<TaskItem>(title, 1));
        task->setDueDate(due);
        task->setScheduledExplicitly(explicitly);
    };
    // The earliest moment that still belongs to the day; in the Sao Paulo row this is not
    // midnight.
    add(QStringLiteral("due today, start of day"), calendar.startOfDay(now), true);
    add(QStringLiteral("due today, now"), now, false);
    add(QStringLiteral("due tomorrow"), calendar.addingDays(now, 1), false);
    add(QStringLiteral("overdue"), calendar.addingDays(now, -3), true);
    add(QStringLiteral("was due"), calendar.addingDays(now, -3), false);

    // The count is the board's today column, whatever the day's shape.
    int today = 0;
    for (const TaskItem* task : context.fetchTasks())
        today += TaskClassifier::bucket(*task, now, calendar) == Bucket::today ? 1 : 0;
    // The fixed number keeps the next comparison from passing when both sides are wrong alike,
    // such as 0 and 0. It fits the two tasks due today and the overdue one that was scheduled
    // explicitly.
    QCOMPARE(today, 3);
    QCOMPARE(TodayCount::todayOpenCount(context, now, calendar), today);
}

void TestTrayCount::boardEditorAndCountFollowAZoneChange_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("day changed") << QStringLiteral("day");
    QTest::newRow("zone changed") << QStringLiteral("zone");
}

void TestTrayCount::boardEditorAndCountFollowAZoneChange()
{
    QFETCH(QString, event);
    // Wednesday 10 June 2026, 22:30 in Berlin; a task planned for Thursday.
    SystemZonePin pin("Europe/Berlin");
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone kathmandu("Asia/Kathmandu");
    // Given in UTC, so the moment does not depend on the zone in force; Berlin is two hours ahead
    // in June.
    ManualClock clock(QDateTime(QDate(2026, 6, 10), QTime(20, 30), QTimeZone::utc()));
    // Before the shell: the board it owns keeps the preferences until it goes.
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    ShellFixture shell;
    auto* task = shell.store->insert(std::make_unique<TaskItem>(QStringLiteral("报税"), 1));
    const Calendar berlinWeeks = Calendar::iso8601(berlin);
    // Thursday starts in Berlin at 22:00 UTC on Wednesday. In Kathmandu, 5:45 ahead of UTC, that
    // moment is 03:45 on Thursday, so the planned day is the same in both zones.
    task->schedule(berlinWeeks.startOfDay(QDate(2026, 6, 11)), clock.currentDateTime(), berlinWeeks);
    shell.store->save();

    // The program's own board, as the desktop shell wires it to the system's events.
    const auto content = DesktopShell::boardContent(shell.systemEvents, {}, &settings);
    // Filled in when launch() asks for the board's content, and so checked only after it.
    BoardView* board = nullptr;
    shell.boardContent = [&](ModelContext& container, ReminderSink& reminders) {
        // The cast is unchecked and holds only as long as the wrapped factory makes a BoardView.
        board = static_cast<BoardView*>(content(container, reminders));
        return board;
    };
    shell.launch();
    QVERIFY(board);
    const auto ids = [&](Bucket bucket) {
        QList<QUuid> found;
        for (const TaskItem* item : board->model().tasks(bucket))
            found << item->id();
        return found;
    };
    // It is still Wednesday in Berlin, so Thursday's task is in this week's column and the count
    // is nought.
    QCOMPARE(ids(Bucket::thisWeek), QList<QUuid> { task->id() });
    QCOMPARE(shell.tray->counts().back(), 0);

    // At 21:00 UTC the machine moves to Kathmandu, where it is already 02:45 on Thursday.
    clock.set(QDateTime(QDate(2026, 6, 10), QTime(21, 0), QTimeZone::utc()));
    // Changes the zone of the running process. The test tells the shell of it only through the
    // event sent next.
    qputenv("TZ", "Asia/Kathmandu");
    // Each row sends just one of the two events, and either has to be enough to bring board,
    // editor and count to the new zone.
    if (event == QLatin1String("day"))
        Q_EMIT shell.systemEvents.dayChanged();
    else
        Q_EMIT shell.systemEvents.timeZoneChanged();

    // The same task has changed column because today is now Thursday, the day it was planned for.
    QCOMPARE(ids(Bucket::today), QList<QUuid> { task->id() });
    QVERIFY(ids(Bucket::thisWeek).isEmpty());
    QCOMPARE(shell.tray->counts().back(), 1);
    // The editor's 今天 is the same Thursday.
    const CreateTaskPanelModel& editor = *board->panel()->model();
    QCOMPARE(editor.calendar().timeZone(), kathmandu);
    // Thursday starts in Kathmandu at 18:15 UTC on Wednesday. An editor still using Berlin's
    // midnight, 22:00 UTC, would fail here.
    QCOMPARE(editor.today(), QDateTime(QDate(2026, 6, 11), QTime(0, 0), kathmandu));
}

void TestTrayCount::desktopEventsPassOnAZoneChange()
{
    // No connection was opened under this name, so the object is not connected to a bus and the
    // test needs none; the signal is emitted by hand below.
    auto timeEvents = std::make_unique<SystemTimeEvents>(QDBusConnection(QStringLiteral("none")));
    // Kept because the next line gives the ownership away, and the test still has to emit from
    // this object.
    SystemTimeEvents* source = timeEvents.get();
    DesktopSystemEvents events(nullptr, std::move(timeEvents));
    QSignalSpy zone(&events, &SystemEvents::timeZoneChanged);
    Q_EMIT source->timeZoneChanged();
    QCOMPARE(zone.count(), 1);
}

TOVLI_TEST(TestTrayCount)
#include "tst_TrayCount.moc"
