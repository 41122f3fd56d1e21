/*
 * Checks the chips and icons that TaskMetaChips derives from a task's due day, reminder, list and
 * completion. Each case is a TaskCase, which make turns into a real TaskItem. The results are
 * reduced to strings, so that a whole row, with its order and colours, is compared at once. Now is
 * fixed at the fixture's noon, so overdue cases can be placed to the second.
 */
#include "Radix.h"
#include "RowFixture.h"
#include "TaskMetaChips.h"
#include "TestRegistry.h"

#include <QTest>

using Chip = TaskMetaChips::Chip;
using Icon = TaskMetaChips::Icon;

namespace {

enum class Column { later, thisWeek, today };

struct TaskCase {
    // The cases fill these fields by position, so their order must not change. Fields left off at
    // the end keep the defaults given here.
    Column column = Column::later;
    std::optional<QDateTime> due;
    std::optional<QDateTime> reminder;
    bool withList = false;
    bool completed = false;
};

// Puts the task where the case says, then sets the fields the chips read.
TaskItem* make(RowFixture& f, const TaskCase& wanted)
{
    TaskItem* task = f.task(QStringLiteral("任务"));
    // Shares the time zone of the fixture's calendar, so both agree on where a day begins.
    const Calendar iso = Calendar::iso8601(RowFixture::calendar().timeZone());
    const Bucket bucket = wanted.column == Column::today ? Bucket::today
        : wanted.column == Column::thisWeek              ? Bucket::thisWeek
                                                       : Bucket::later;
    task->move(bucket, RowFixture::noon(), iso);
    // A case without a due day keeps whatever the task has after the move, while the reminder is
    // always overwritten, with nothing if the case has none.
    if (wanted.due)
        task->setDueDate(RowFixture::calendar().startOfDay(*wanted.due));
    task->setReminderAt(wanted.reminder);
    if (wanted.withList)
        task->setCategory(f.list(QStringLiteral("工作"), QStringLiteral("0090FF")));
    if (wanted.completed)
        task->setCompleted(true, RowFixture::noon());
    return task;
}

// One chip as text: kind, symbol, text and colour family, e.g. "reminder alarm 09:30 amber".
QString describe(const Chip& chip)
{
    const QString kind = chip.kind == Chip::Kind::reminder ? QStringLiteral("reminder")
        : chip.kind == Chip::Kind::date                    ? QStringLiteral("date")
                                                           : QStringLiteral("list");
    // Stays "?" unless ink, fill and rim all belong to one family, so a chip with mixed colours
    // fails the comparison.
    QString family = QStringLiteral("?");
    if (chip.ink == Radix::red11() && chip.fill == Radix::redA2() && chip.rim == Radix::redA4())
        family = QStringLiteral("red");
    else if (chip.ink == Radix::amber11() && chip.fill == Radix::amberA2()
        && chip.rim == Radix::amberA4())
        family = QStringLiteral("amber");
    else if (chip.ink == Radix::sand11() && chip.fill == Radix::sandA2()
        && chip.rim == Radix::sandA4())
        family = QStringLiteral("sand");
    // An empty symbol is still joined, which is why the expected list chips have two spaces after
    // "list".
    return QStringList { kind, chip.symbol, chip.text, family }.join(u' ');
}

} // namespace

// Lets TaskCase be used as a test data column. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(TaskCase)

class TestTaskMetaChips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chips_data();
    void chips();
    void completedChipsAreHalfStrength();
    void icons_data();
    void icons();
    void reminderPopoverAlwaysNamesTheDay();
};

void TestTaskMetaChips::chips_data()
{
    QTest::addColumn<TaskCase>("wanted");
    QTest::addColumn<QStringList>("expected");

    // The first argument counts days from the fixture's day, which the expected texts put at 10
    // June: 5 gives 6月15日 and -1 gives 6月9日.
    const auto at = [](int d, int h, int m, int s = 0) { return RowFixture::at(d, h, m, s); };
    QTest::newRow("nothing to show") << TaskCase {} << QStringList {};
    QTest::newRow("reminder and due day: only the reminder")
        << TaskCase { Column::later, at(3, 0, 0), at(5, 9, 30), false, false }
        << QStringList { "reminder alarm 6月15日 09:30 amber" };
    // A day that is today gives no date chip, so without a reminder or list the row is empty.
    QTest::newRow("due today, no list: no chip row")
        << TaskCase { Column::today, at(0, 0, 0), {}, false, false } << QStringList {};
    QTest::newRow("due today with a list: only the list chip") << TaskCase { Column::today,
        at(0, 0, 0), {}, true, false } << QStringList { "list  工作 sand" };
    QTest::newRow("list only") << TaskCase { Column::later, {}, {}, true, false }
                               << QStringList { "list  工作 sand" };
    QTest::newRow("reminder and list: reminder first") << TaskCase { Column::later, {}, at(1, 8, 0),
        true, false } << QStringList { "reminder alarm 明天 08:00 amber", "list  工作 sand" };
    // This row and the next fix the limit. Now is 12:00:00, so a reminder at 12:00:00 is still
    // amber and one at 11:59:59 is red; the text leaves the seconds out.
    QTest::newRow("reminder exactly now is not overdue") << TaskCase { Column::today, at(0, 0, 0),
        at(0, 12, 0), false, false } << QStringList { "reminder alarm 12:00 amber" };
    QTest::newRow("reminder one second ago is overdue") << TaskCase { Column::today, at(0, 0, 0),
        at(0, 11, 59, 59), false, false } << QStringList { "reminder alarm 11:59 red" };
    // The same reminder as above, but completion takes away both the red and the short form: the
    // day is named even in the today column.
    QTest::newRow("done task a second late: amber, with the day")
        << TaskCase { Column::today, at(0, 0, 0), at(0, 11, 59, 59), false, true }
        << QStringList { "reminder alarm 今天 11:59 amber" };
    QTest::newRow("reminder today in the today column: time alone") << TaskCase { Column::today,
        at(0, 0, 0), at(0, 9, 30), false, false } << QStringList { "reminder alarm 09:30 red" };
    QTest::newRow("reminder today in the later column: 今天 and the time")
        << TaskCase { Column::later, {}, at(0, 15, 30), false, false }
        << QStringList { "reminder alarm 今天 15:30 amber" };
    QTest::newRow("reminder today in this week's column: 今天 and the time")
        << TaskCase { Column::thisWeek, {}, at(0, 15, 30), false, false }
        << QStringList { "reminder alarm 今天 15:30 amber" };
    // The time stands alone only when both the column and the reminder are today; here the
    // reminder is tomorrow, so the day is named.
    QTest::newRow("today-column task reminded tomorrow names the day")
        << TaskCase { Column::today, at(0, 0, 0), at(1, 9, 30), false, false }
        << QStringList { "reminder alarm 明天 09:30 amber" };
    // Red depends on the task being open as well as late; the next row has the same day with the
    // task done and gets sand.
    QTest::newRow("open task due yesterday: red month and day") << TaskCase { Column::later,
        at(-1, 0, 0), {}, false, false } << QStringList { "date calendar 6月9日 red" };
    QTest::newRow("done task due yesterday: sand") << TaskCase { Column::later, at(-1, 0, 0), {},
        false, true } << QStringList { "date calendar 6月9日 sand" };
    QTest::newRow("due tomorrow: sand 明天") << TaskCase { Column::later, at(1, 0, 0), {}, false,
        false } << QStringList { "date calendar 明天 sand" };
}

void TestTaskMetaChips::chips()
{
    QFETCH(TaskCase, wanted);
    QFETCH(QStringList, expected);
    RowFixture f;
    const TaskItem* task = make(f, wanted);
    QStringList got;
    for (const Chip& chip : TaskMetaChips::chips(*task, RowFixture::noon(), RowFixture::calendar()))
        got.append(describe(chip));
    // The whole list is compared, so an extra chip or a wrong order fails too.
    QCOMPARE(got, expected);
}

void TestTaskMetaChips::completedChipsAreHalfStrength()
{
    RowFixture f;
    // The two tasks differ only in completion, so the opacity can depend on nothing else here.
    TaskItem* open = make(f, { Column::later, {}, {}, true, false });
    TaskItem* done = make(f, { Column::later, {}, {}, true, true });
    QCOMPARE(TaskMetaChips::opacity(*open), 1.0);
    QCOMPARE(TaskMetaChips::opacity(*done), 0.5);
}

void TestTaskMetaChips::icons_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<TaskCase>("wanted");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty note, nothing else: no strip")
        << QString() << TaskCase {} << QStringList {};
    // The note is not trimmed before the check: a single blank counts as a note.
    QTest::newRow("a note of one blank shows the note icon")
        << QStringLiteral(" ") << TaskCase {} << QStringList { "text.alignleft" };
    QTest::newRow("reminder and due day: the alarm, not the calendar")
        << QString() << TaskCase { Column::later, RowFixture::at(2, 0, 0), RowFixture::at(3, 9, 0) }
        << QStringList { "alarm" };
    QTest::newRow("note, day and list, in that order")
        << QStringLiteral("笔记") << TaskCase { Column::later, RowFixture::at(2, 0, 0), {}, true }
        << QStringList { "text.alignleft", "calendar", "list" };
}

void TestTaskMetaChips::icons()
{
    QFETCH(QString, note);
    QFETCH(TaskCase, wanted);
    QFETCH(QStringList, expected);
    RowFixture f;
    TaskItem* task = make(f, wanted);
    task->setNote(note);
    QStringList got;
    // The list icon is named by its kind and the others by their symbol, so the expected "list" is
    // not a symbol name.
    for (const Icon& icon : TaskMetaChips::icons(*task, RowFixture::noon(), RowFixture::calendar()))
        got.append(icon.kind == Icon::Kind::list ? QStringLiteral("list") : icon.symbol);
    QCOMPARE(got, expected);
}

void TestTaskMetaChips::reminderPopoverAlwaysNamesTheDay()
{
    RowFixture f;
    TaskItem* task = make(f, { Column::today, RowFixture::at(0, 0, 0), RowFixture::at(0, 9, 30) });
    const QList<Icon> icons
        = TaskMetaChips::icons(*task, RowFixture::noon(), RowFixture::calendar());
    QCOMPARE(icons.size(), 1);
    // For this same task the chip says only "09:30", because it sits in the today column. The
    // popover text adds the day regardless of the column.
    QCOMPARE(icons.first().detail, QStringLiteral("今天 09:30"));
    // 09:30 is before the fixture's noon and the task is open, so the label is in the overdue red.
    QCOMPARE(icons.first().labelColor, Radix::red11());
}

TOVLI_TEST(TestTaskMetaChips)
#include "tst_TaskMetaChips.moc"
