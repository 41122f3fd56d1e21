/*
 * Checks what the schedule popover reports through its callback, first on the model alone and then
 * through clicks on the shown widget. A test seeds a day and a reminder, acts, and compares the
 * collected day and reminder pairs and their count, so a missing or doubled report fails as well
 * as a wrong one. The clock is stopped before the model or popover is built, as today, the
 * suggested time and the past warning depend on it. The remaining tests cover the command chosen
 * for a desktop's notification settings and the link that opens them, without starting a program.
 */
#include "AnchoredPopover.h"
#include "ManualClock.h"
#include "NotificationSettingsLauncher.h"
#include "PanelChip.h"
#include "SchedulePopover.h"
#include "SchedulePopoverModel.h"
#include "TestRegistry.h"
#include "ToggleSwitch.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QTimeEdit>

#include <optional>

using OptionalDate = std::optional<QDateTime>;
// Lets the optional travel through the data table, from addColumn to QFETCH. An empty one means no
// day or no reminder.
Q_DECLARE_METATYPE(OptionalDate)

namespace {

// One call of the report callback. Day and reminder stay together, so a test sees that both came
// from the same call.
struct Report {
    OptionalDate day;
    OptionalDate reminder;
};

// The zone is fixed, so the expected days don't depend on the machine's own. Shanghai has no clock
// changes in 2026, which keeps these rows to plain day and time arithmetic.
QDateTime shanghai(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), QTimeZone("Asia/Shanghai"));
}

// For the daylight-saving row: on 29 March 2026 Berlin goes from 02:00 straight to 03:00, so 02:30
// picked for that day becomes 03:30.
QDateTime berlin(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone("Europe/Berlin"));
}

// Takes the zone from the time itself, so midnight and "same day" are judged in the row's zone and
// not in the machine's.
Calendar calendarOf(const QDateTime& time)
{
    return Calendar(time.timeZone(), Qt::Monday, 4);
}

} // namespace

// The popover's working copy of a day and a reminder, what each user action reports, and
// that nothing else reports; the clock is stopped at the row's `now`.
class TestSchedulePopover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actions_data();
    void actions();
    void seedReportsNothing();
    void widgetReportsOncePerAction();
    void otherDateShowsPastDayAndPicks();
    void notificationSettings_data();
    void notificationSettings();
    void settingsLinkRunsOpener();
};

// A row gives the stopped clock, the seeds, one action and the single report expected from it. The
// action's name must match a branch in actions(), and the argument is read by "pickDay" and "time"
// alone. The last column is whether the past warning shows afterwards.
void TestSchedulePopover::actions_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<OptionalDate>("seedDue");
    QTest::addColumn<OptionalDate>("seedReminder");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QDateTime>("argument");
    QTest::addColumn<OptionalDate>("reportedDay");
    QTest::addColumn<OptionalDate>("reportedReminder");
    QTest::addColumn<bool>("warning");

    const QDateTime afternoon = shanghai(3, 10, 14, 10);
    const OptionalDate none;
    const OptionalDate today = shanghai(3, 10, 0, 0);
    const OptionalDate tomorrow = shanghai(3, 11, 0, 0);
    // An invalid time, for the actions that take no argument.
    const QDateTime unused;

    QTest::newRow("今天 without reminder") << afternoon << none << none << "today" << unused
                                           << today << none << false;
    // The day changes and the time of day stays: 12 March 16:00 becomes 10 March 16:00, still
    // ahead of 14:10, so there is no warning.
    QTest::newRow("今天 moves a reminder to today")
        << afternoon << none << OptionalDate(shanghai(3, 12, 16, 0)) << "today" << unused << today
        << OptionalDate(shanghai(3, 10, 16, 0)) << false;
    QTest::newRow("明天 keeps a 09:00 reminder")
        << shanghai(3, 10, 8, 0) << today << OptionalDate(shanghai(3, 10, 9, 0)) << "tomorrow"
        << unused << tomorrow << OptionalDate(shanghai(3, 11, 9, 0)) << false;
    // The chip is no toggle: a second tap leaves the day set and still makes one report.
    QTest::newRow("a selected chip again keeps its day")
        << afternoon << today << none << "today" << unused << today << none << false;
    // The 15:37 in the argument is dropped from the day, and the reminder keeps its own 18:00 on
    // the new date.
    QTest::newRow("other date, start of the picked day")
        << afternoon << none << OptionalDate(shanghai(3, 10, 18, 0)) << "pickDay"
        << shanghai(3, 20, 15, 37) << OptionalDate(shanghai(3, 20, 0, 0))
        << OptionalDate(shanghai(3, 20, 18, 0)) << false;
    // 14:10 goes up to the next half hour, 14:30.
    QTest::newRow("switch on without a day: today, next half hour")
        << afternoon << none << none << "on" << unused << today
        << OptionalDate(shanghai(3, 10, 14, 30)) << false;
    // The suggestion gives the time of day alone here: 14:30 is placed on 20 March, not on today.
    QTest::newRow("switch on keeps a later day")
        << afternoon << OptionalDate(shanghai(3, 20, 0, 0)) << none << "on" << unused
        << OptionalDate(shanghai(3, 20, 0, 0)) << OptionalDate(shanghai(3, 20, 14, 30)) << false;
    // The suggested 00:00 belongs to the next day; composed onto today it would have passed.
    QTest::newRow("switch on at 23:40 moves to tomorrow")
        << shanghai(3, 10, 23, 40) << none << none << "on" << unused << tomorrow
        << OptionalDate(shanghai(3, 11, 0, 0)) << false;
    // Today was chosen explicitly, yet it moves too: otherwise the day would be 10 March and the
    // reminder 11 March at 00:00.
    QTest::newRow("switch on at 23:40 with today chosen")
        << shanghai(3, 10, 23, 40) << today << none << "on" << unused << tomorrow
        << OptionalDate(shanghai(3, 11, 0, 0)) << false;
    // A day already gone (an overdue task) is not moved: the reminder lands on it, past.
    QTest::newRow("switch on for a past day keeps it and warns")
        << afternoon << OptionalDate(shanghai(3, 5, 0, 0)) << none << "on" << unused
        << OptionalDate(shanghai(3, 5, 0, 0)) << OptionalDate(shanghai(3, 5, 14, 30)) << true;
    // The suggested 00:00 belongs to 11 March by the clock, but the past day takes its time alone:
    // the result is 5 March 00:00, without a step to 6 March.
    QTest::newRow("switch on at 23:40 for a past day keeps it and warns")
        << shanghai(3, 10, 23, 40) << OptionalDate(shanghai(3, 5, 0, 0)) << none << "on"
        << unused << OptionalDate(shanghai(3, 5, 0, 0)) << OptionalDate(shanghai(3, 5, 0, 0))
        << true;
    // The argument's date, 10 March, is ignored; its 18:00 goes onto the day already held.
    QTest::newRow("a time for a past day keeps it and warns")
        << afternoon << OptionalDate(shanghai(3, 5, 0, 0)) << OptionalDate(shanghai(3, 5, 9, 0))
        << "time" << shanghai(3, 10, 18, 0) << OptionalDate(shanghai(3, 5, 0, 0))
        << OptionalDate(shanghai(3, 5, 18, 0)) << true;
    // There is no due day in the seed, so the day that remains comes from the reminder: 11 March
    // 09:00 leaves 11 March.
    QTest::newRow("switch off keeps the day")
        << afternoon << none << OptionalDate(shanghai(3, 11, 9, 0)) << "off" << unused << tomorrow
        << none << false;
    QTest::newRow("a past time warns, is still reported, without seconds")
        << afternoon << none << OptionalDate(shanghai(3, 10, 15, 0)) << "time"
        << shanghai(3, 10, 9, 5, 37) << today << OptionalDate(shanghai(3, 10, 9, 5)) << true;
    // Three dates compete: due on the 12th, reminder on the 15th, argument on the 1st. The
    // reminder's day is kept, and the report's day follows it to the 15th.
    QTest::newRow("the reminder's day wins over the due day")
        << afternoon << OptionalDate(shanghai(3, 12, 0, 0)) << OptionalDate(shanghai(3, 15, 10, 0))
        << "time" << shanghai(3, 1, 11, 0) << OptionalDate(shanghai(3, 15, 0, 0))
        << OptionalDate(shanghai(3, 15, 11, 0)) << false;
    // 02:30 does not exist on the night clocks go forward: the reminder moves on by the gap.
    QTest::newRow("a time in the daylight-saving gap moves forward")
        << berlin(3, 27, 12, 0) << OptionalDate(berlin(3, 29, 0, 0)) << none << "time"
        << berlin(3, 28, 2, 30) << OptionalDate(berlin(3, 29, 0, 0))
        << OptionalDate(berlin(3, 29, 3, 30)) << false;
    QTest::newRow("清除 clears both") << afternoon << today << OptionalDate(shanghai(3, 10, 16, 0))
                                      << "clear" << unused << none << none << false;
}

// Builds a model from the row's seeds, performs the one action and compares the report with the
// model's own state afterwards, so that what is shown and what is reported can't drift apart.
void TestSchedulePopover::actions()
{
    QFETCH(QDateTime, now);
    QFETCH(OptionalDate, seedDue);
    QFETCH(OptionalDate, seedReminder);
    QFETCH(QString, action);
    QFETCH(QDateTime, argument);
    QFETCH(OptionalDate, reportedDay);
    QFETCH(OptionalDate, reportedReminder);
    QFETCH(bool, warning);

    ManualClock clock(now);
    QList<Report> reports;
    SchedulePopoverModel model(
        seedDue, seedReminder,
        [&](const OptionalDate& day, const OptionalDate& reminder) {
            reports.append({ day, reminder });
        },
        calendarOf(now));
    // Building the model must not count as a change, or opening the popover would already alter
    // the task.
    QVERIFY(reports.isEmpty());

    // A name that matches no branch does nothing, and the row then fails on the count of reports
    // below.
    if (action == QLatin1String("today"))
        model.tapDayChip(model.today());
    else if (action == QLatin1String("tomorrow"))
        model.tapDayChip(model.tomorrow());
    else if (action == QLatin1String("pickDay"))
        model.pickDay(argument);
    else if (action == QLatin1String("on"))
        model.setTimeEnabled(true);
    else if (action == QLatin1String("off"))
        model.setTimeEnabled(false);
    else if (action == QLatin1String("time"))
        model.pickTime(argument);
    else if (action == QLatin1String("clear"))
        model.clear();

    // Checked before reports[0] is read: a failure returns here, while the list may be empty.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].day, reportedDay);
    QCOMPARE(reports[0].reminder, reportedReminder);
    QCOMPARE(model.showsPastWarning(), warning);
    QCOMPARE(model.resolvedReminder(), reportedReminder);
    // Compared by calendar day, so the model's day may carry a time of day. After "clear" there is
    // no day to compare.
    if (reportedDay)
        QVERIFY(model.day() && model.calendar().isSameDay(*model.day(), *reportedDay));
    // The other actions leave a day set, so there is something to clear even after the reminder is
    // switched off.
    QCOMPARE(model.canClear(), action != QLatin1String("clear"));
}

// Without seeds nothing is chosen and no chip is selected, yet shownDay() still gives today, so a
// calendar has a date to show while day() stays empty.
void TestSchedulePopover::seedReportsNothing()
{
    ManualClock clock(shanghai(3, 10, 14, 10));
    int reports = 0;
    const auto count = [&](const OptionalDate&, const OptionalDate&) { ++reports; };
    const SchedulePopoverModel empty({}, {}, count, calendarOf(clock.currentDateTime()));
    QVERIFY(!empty.day());
    QVERIFY(!empty.timeEnabled());
    QVERIFY(!empty.canClear());
    QVERIFY(!empty.isDayChipSelected(empty.today()));
    QVERIFY(!empty.isDayChipSelected(empty.tomorrow()));
    QCOMPARE(empty.shownDay(), shanghai(3, 10, 0, 0));
    QCOMPARE(reports, 0);
}

// One popover goes through a chain of user actions, with the count of reports checked after each.
// The steps build on each other: the day goes from 2 March to 11 March, then to 10 March, and is
// cleared at the end.
void TestSchedulePopover::widgetReportsOncePerAction()
{
    ManualClock clock(shanghai(3, 10, 14, 10));
    QList<Report> reports;
    const auto record = [&](const OptionalDate& day, const OptionalDate& reminder) {
        reports.append({ day, reminder });
    };
    QWidget anchor;
    anchor.resize(100, 30);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    auto* host = new AnchoredPopover(&anchor);
    // Seeded with a past day and a reminder: neither the time editor nor the calendar may
    // report the seed (or a clamp) as a change.
    auto* popover = new SchedulePopover(shanghai(3, 2, 0, 0), shanghai(3, 2, 8, 15), record,
        nullptr, calendarOf(clock.currentDateTime()));
    host->setContent(popover);
    host->popUp(&anchor);
    QVERIFY(QTest::qWaitForWindowExposed(host));
    QCOMPARE(popover->timeEditor()->time(), QTime(8, 15));
    // isVisible() needs the whole chain of parents to be shown, so this has to wait until the host
    // is exposed.
    QVERIFY(popover->pastWarning()->isVisible());
    QCOMPARE(reports.size(), 0);

    // The reminder keeps 08:15 and moves to 11 March, which lies ahead, so the warning goes.
    // Updating the other controls must not add a second report.
    QTest::mouseClick(popover->tomorrowChip(), Qt::LeftButton);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.last().reminder, OptionalDate(shanghai(3, 11, 8, 15)));
    QVERIFY(popover->tomorrowChip()->isAccent());
    QVERIFY(!popover->todayChip()->isAccent());
    QVERIFY(!popover->pastWarning()->isVisible());

    // A user's step in the time editor is one change.
    popover->timeEditor()->setTime(QTime(21, 40));
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.last().reminder, OptionalDate(shanghai(3, 11, 21, 40)));

    QTest::mouseClick(popover->reminderSwitch(), Qt::LeftButton);
    QCOMPARE(reports.size(), 3);
    QCOMPARE(reports.last().day, OptionalDate(shanghai(3, 11, 0, 0)));
    QCOMPARE(reports.last().reminder, OptionalDate());
    QVERIFY(!popover->timeSection()->isVisible());
    // A day is still set without the reminder, so clearing must remain on offer.
    QVERIFY(popover->clearSection()->isVisible());

    // Switching on again takes a fresh suggestion from the clock, 14:30, and does not bring back
    // the 21:40 chosen before.
    QTest::mouseClick(popover->reminderSwitch(), Qt::LeftButton);
    QCOMPARE(reports.size(), 4);
    QCOMPARE(reports.last().reminder, OptionalDate(shanghai(3, 11, 14, 30)));
    QVERIFY(popover->timeSection()->isVisible());
    QCOMPARE(popover->timeEditor()->time(), QTime(14, 30));
    // The editor was filled with 14:30 by the popover itself, and that must not come back as a
    // report of its own.
    QCOMPARE(reports.size(), 4);

    QTest::mouseClick(popover->todayChip(), Qt::LeftButton);
    QCOMPARE(reports.size(), 5);
    QCOMPARE(reports.last().reminder, OptionalDate(shanghai(3, 10, 14, 30)));

    // Clearing also turns the switch off and hides both sections, still within a single report of
    // two empty values.
    popover->clearButton()->click();
    QCOMPARE(reports.size(), 6);
    QCOMPARE(reports.last().day, OptionalDate());
    QCOMPARE(reports.last().reminder, OptionalDate());
    QVERIFY(!popover->clearSection()->isVisible());
    QVERIFY(!popover->timeSection()->isVisible());
    QVERIFY(!popover->reminderSwitch()->isChecked());

    // Changes are reported as they are made, so closing the popover has nothing left to send.
    host->hide();
    QCOMPARE(reports.size(), 6);
}

void TestSchedulePopover::otherDateShowsPastDayAndPicks()
{
    ManualClock clock(shanghai(3, 10, 14, 10));
    QList<Report> reports;
    QWidget anchor;
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    auto* host = new AnchoredPopover(&anchor);
    auto* popover = new SchedulePopover(
        shanghai(3, 2, 0, 0), {},
        [&](const OptionalDate& day, const OptionalDate& reminder) {
            reports.append({ day, reminder });
        },
        nullptr, calendarOf(clock.currentDateTime()));
    host->setContent(popover);
    host->popUp(&anchor);
    QVERIFY(QTest::qWaitForWindowExposed(host));

    QTest::mouseClick(popover->otherDateButton(), Qt::LeftButton);
    // Polls for a while, as the calendar may appear only after the event loop has run.
    QTRY_VERIFY(popover->datePopover()->isVisible());
    // Opening the calendar on a past day neither clamps nor reports it.
    QCOMPARE(reports.size(), 0);
    QCOMPARE(popover->model().day(), OptionalDate(shanghai(3, 2, 0, 0)));

    // Calls the popover's handler directly instead of clicking a date in the calendar. The pick is
    // reported once and closes the calendar before the call returns.
    popover->pickOtherDate(shanghai(3, 24, 0, 0));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.last().day, OptionalDate(shanghai(3, 24, 0, 0)));
    QVERIFY(!popover->datePopover()->isVisible());
}

// An empty program means that no command is expected for that desktop.
void TestSchedulePopover::notificationSettings_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("GNOME") << "GNOME" << "gnome-control-center" << QStringList { "notifications" };
    // The variable may hold several names separated by colons; here the second one, GNOME,
    // decides.
    QTest::newRow("Ubuntu's GNOME") << "ubuntu:GNOME" << "gnome-control-center"
                                    << QStringList { "notifications" };
    QTest::newRow("KDE") << "KDE" << "systemsettings" << QStringList { "kcm_notifications" };
    QTest::newRow("Cinnamon") << "X-Cinnamon" << "cinnamon-settings"
                              << QStringList { "notifications" };
    // A command without arguments is still a command, unlike the rows with an empty program.
    QTest::newRow("XFCE") << "XFCE" << "xfce4-notifyd-config" << QStringList {};
    QTest::newRow("unknown") << "Sway" << "" << QStringList {};
    QTest::newRow("unset") << "" << "" << QStringList {};
    // Whatever the variable holds never becomes part of a command.
    QTest::newRow("odd text") << "GNOME; rm -rf ~" << "" << QStringList {};
}

// Tests the choice of command by itself first, then open(), which takes the desktop from the
// environment and hands the command to the given starter.
void TestSchedulePopover::notificationSettings()
{
    QFETCH(QString, desktop);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const auto command = NotificationSettingsLauncher::command(desktop);
    QCOMPARE(command.has_value(), !program.isEmpty());
    if (command) {
        QCOMPARE(command->program, program);
        QCOMPARE(command->arguments, arguments);
    }

    // The environment belongs to the whole process, so the old value is put back before the final
    // comparison, which would return early on failure.
    const QByteArray saved = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", desktop.toUtf8());
    QStringList started;
    // Stands in for starting a program and records the name followed by its arguments in one flat
    // list.
    NotificationSettingsLauncher::open([&](const QString& name, const QStringList& args) {
        started.append(name);
        started.append(args);
        return false; // a program that fails to start changes nothing
    });
    qputenv("XDG_CURRENT_DESKTOP", saved);
    // As the starter returned false, a list of exactly one command also shows that no second
    // attempt was made. For KDE it is "systemsettings", "kcm_notifications".
    QCOMPARE(started, program.isEmpty() ? QStringList() : QStringList { program } + arguments);
}

// The popover need not be shown: the test emits the label's signal itself. The replaced opener
// counts the call, and following the link must not be reported as a change of schedule.
void TestSchedulePopover::settingsLinkRunsOpener()
{
    ManualClock clock(shanghai(3, 10, 14, 10));
    int reports = 0;
    SchedulePopover popover({}, shanghai(3, 10, 16, 0),
        [&](const OptionalDate&, const OptionalDate&) { ++reports; }, nullptr,
        calendarOf(clock.currentDateTime()));
    int opened = 0;
    popover.setNotificationSettingsOpener([&] { ++opened; });
    Q_EMIT popover.settingsLink()->linkActivated(QStringLiteral("settings"));
    QCOMPARE(opened, 1);
    QCOMPARE(reports, 0);
}

TOVLI_TEST(TestSchedulePopover)
#include "tst_SchedulePopover.moc"
