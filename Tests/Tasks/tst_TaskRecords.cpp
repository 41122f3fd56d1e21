/*
 * Exercises tasks, lists and the context that owns them: default values, note encoding, list
 * membership, deletion, fetch order, change tracking, failing saves and zone changes. The class
 * has no fields, so every test builds its own records and, where it needs one, its own context.
 * Inserting hands the record over to the context and returns a plain pointer, which the tests go
 * on using even after the record is removed. Tests that compare exact stamps create a ManualClock
 * before the record, because records take their creation time from the current clock.
 */
#include "Clock.h"
#include "ManualClock.h"
#include "ModelContext.h"
#include "StoreError.h"
#include "SystemZonePin.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TestRegistry.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestTaskRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newTaskDefaults();
    void idTextIsUpperCase();
    void richNoteReadsBack_data();
    void richNoteReadsBack();
    void richNoteAssignmentStampsAndEncodes();
    void equalAssignmentStillNotifies();
    void newListKeepsItsValues();
    void relationshipStaysConsistent();
    void deletingAListNullifies();
    void deletingATaskLeavesItsList();
    void deletedRecordIgnoresWrites();
    void fetchReturnsTheSameObjects();
    void changesAreTrackedAndCoalesced();
    void failingSaveKeepsChanges();
    void clockTimesKeepTheirInstantWhenTheZoneChanges_data();
    void clockTimesKeepTheirInstantWhenTheZoneChanges();
};

void TestTaskRecords::newTaskDefaults()
{
    // The clock must exist before the task, whose constructor reads it. The 250 ms show that the
    // stamp is not cut to whole seconds.
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15, 250), Qt::UTC));
    TaskItem task(QStringLiteral("  untrimmed "), 7);
    // The title is stored exactly as given; the constructor trims nothing.
    QCOMPARE(task.title(), QStringLiteral("  untrimmed "));
    QCOMPARE(task.sortIndex(), 7);
    QCOMPARE(task.note(), QString());
    QVERIFY(task.noteData().isEmpty());
    QVERIFY(task.richNote().isEmpty());
    QVERIFY(!task.completed());
    QVERIFY(!task.completedAt() && !task.dueDate() && !task.year() && !task.week());
    QVERIFY(!task.reminderAt() && !task.category());
    QVERIFY(!task.scheduledExplicitly());
    QCOMPARE(task.createdAt(), clock.currentDateTime());
    // A new task is stamped once for both times, so an untouched task can be told by their being
    // equal.
    QCOMPARE(task.updatedAt(), task.createdAt());
    QVERIFY(!task.id().isNull());
    QVERIFY(TaskItem().id() != task.id());
}

void TestTaskRecords::idTextIsUpperCase()
{
    const TaskItem task;
    // QUuid's own toString gives lower-case digits in braces by default, so this form has to be
    // produced on purpose. The anchors rule out braces or any other extra text.
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QVERIFY2(form.match(task.idText()).hasMatch(), qPrintable(task.idText()));
    // The upper-case text still parses back to the same id, so it can serve as a key that leads
    // back to the task.
    QCOMPARE(QUuid::fromString(task.idText()), task.id());
}

// Each row pairs a plain note with stored bytes. Bytes that parse as rich text win; otherwise the
// plain note is shown without formatting.
void TestTaskRecords::richNoteReadsBack_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("noteData");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("expectFormatting");

    QTest::newRow("plain note, no bytes")
        << QStringLiteral("买牛奶") << QByteArray() << QStringLiteral("买牛奶") << false;
    QTest::newRow("garbage bytes fall back to note")
        << QStringLiteral("fallback") << QByteArray("\x01\x02not json")
        << QStringLiteral("fallback") << false;
    // This is valid JSON, so parsing alone is not enough: the content must also have the expected
    // shape before it replaces the note.
    QTest::newRow("foreign JSON falls back")
        << QStringLiteral("fallback") << QByteArray(R"({"runs":"nope"})")
        << QStringLiteral("fallback") << false;
    // With nothing to fall back to, unreadable bytes give an empty text and no error.
    QTest::newRow("garbage and empty note") << QString() << QByteArray("{{{") << QString() << false;
    RichText formatted;
    RichText::Run bold;
    bold.text = QStringLiteral("重要");
    bold.bold = true;
    formatted.append(bold);
    RichText::Run link;
    link.text = QStringLiteral(" see");
    link.link = QStringLiteral("https://example.org/a?b=1");
    formatted.append(link);
    // The note differs from the bytes on purpose, so the result shows which one was read: the two
    // runs joined, not "stale".
    QTest::newRow("stored formatting wins over note")
        << QStringLiteral("stale") << formatted.toJson() << QStringLiteral("重要 see") << true;
    // A link that leads nowhere is no link.
    QTest::newRow("empty link is no formatting")
        << QStringLiteral("stale")
        << QByteArray(R"({"format":"tovli.richtext","version":1,)"
                      R"("runs":[{"text":"plain","link":""}]})")
        << QStringLiteral("plain") << false;
    // The raw string keeps the backslash, so JSON decodes the link as a space and a line break.
    // The link is dropped, yet the text still comes from the bytes.
    QTest::newRow("blank link is no formatting")
        << QStringLiteral("stale")
        << QByteArray(R"({"format":"tovli.richtext","version":1,)"
                      R"("runs":[{"text":"plain","link":" \n"}]})")
        << QStringLiteral("plain") << false;
}

void TestTaskRecords::richNoteReadsBack()
{
    QFETCH(QString, note);
    QFETCH(QByteArray, noteData);
    QFETCH(QString, expectedText);
    QFETCH(bool, expectFormatting);

    TaskItem task;
    // The two fields are set separately, not through setRichNote, so that they can disagree as the
    // rows require.
    task.setNote(note);
    task.setNoteData(noteData);
    const RichText rich = task.richNote();
    QCOMPARE(rich.plainText(), expectedText);
    // A link counts by being present, whatever it holds, so an empty link that survived reading
    // would fail the rows that expect no formatting.
    const bool formatted = std::any_of(rich.runs().begin(), rich.runs().end(),
        [](const RichText::Run& run) { return run.bold || run.link; });
    QCOMPARE(formatted, expectFormatting);
    QCOMPARE(task.noteData(), noteData); // reading never rewrites the stored bytes
}

void TestTaskRecords::richNoteAssignmentStampsAndEncodes()
{
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC));
    TaskItem task;
    RichText text;
    RichText::Run run;
    run.text = QStringLiteral("a\nb");
    run.italic = true;
    run.strikethrough = true;
    text.append(run);

    // Without this step the update stamp would equal the creation stamp, and the check below could
    // not tell whether the assignment stamped anything.
    clock.advanceSeconds(60);
    // One assignment fills both forms: the note gets the plain text, and the bytes keep the italic
    // and strikethrough that richNote reads back.
    task.setRichNote(text);
    QCOMPARE(task.note(), QStringLiteral("a\nb"));
    QCOMPARE(task.richNote(), text);
    QCOMPARE(task.updatedAt(), clock.currentDateTime());

    // The same value again still stamps the clock's current time.
    clock.advanceSeconds(60);
    task.setRichNote(task.richNote());
    QCOMPARE(task.updatedAt(), clock.currentDateTime());

    // The empty rich text is stored as bytes, not as "no rich note".
    task.setRichNote(RichText());
    QCOMPARE(task.note(), QString());
    QVERIFY(!task.noteData().isEmpty());
    QVERIFY(task.richNote().isEmpty());
}

void TestTaskRecords::equalAssignmentStillNotifies()
{
    ModelContext context;
    TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("t"), 1));
    // Saving clears the change left by the insert, so hasChanges at the end can only come from the
    // setters below.
    context.save();
    QSignalSpy changed(task, &TaskItem::changed);
    task->setTitle(task->title());
    task->setSortIndex(task->sortIndex());
    task->setReminderAt(std::nullopt);
    // Three setters give three signals, although none changes a value; the reminder was already
    // unset. Code that listens to changed must therefore expect repeats.
    QCOMPARE(changed.count(), 3);
    QVERIFY(context.hasChanges());
}

void TestTaskRecords::newListKeepsItsValues()
{
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC));
    // Neither the colour text nor the negative sort index is checked or corrected by the
    // constructor.
    TaskCategory list(QStringLiteral("工作"), QStringLiteral("not a colour"), -3);
    QCOMPARE(list.name(), QStringLiteral("工作"));
    QCOMPARE(list.colorHex(), QStringLiteral("not a colour"));
    QCOMPARE(list.sortIndex(), -3);
    QCOMPARE(list.createdAt(), clock.currentDateTime());
    QVERIFY(list.tasks().empty());
    // The default colour is written as bare hex digits, without a leading #.
    QCOMPARE(CategoryFields().colorHex, QStringLiteral("8B8D98"));
}

void TestTaskRecords::relationshipStaysConsistent()
{
    ModelContext context;
    TaskCategory* a = context.insert(
        std::make_unique<TaskCategory>(QStringLiteral("A"), QStringLiteral("FF0000"), 0));
    TaskCategory* b = context.insert(
        std::make_unique<TaskCategory>(QStringLiteral("B"), QStringLiteral("00FF00"), 1));
    TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("t"), 0));

    task->setCategory(a);
    QCOMPARE(a->tasks(), std::vector<TaskItem*> { task });
    // Setting the new list also takes the task out of the old one; no separate removal is needed,
    // and a task is never in two lists.
    task->setCategory(b);
    QVERIFY(a->tasks().empty());
    QCOMPARE(b->tasks(), std::vector<TaskItem*> { task });
    task->setCategory(b); // same list again: still once
    QCOMPARE(b->tasks().size(), size_t(1));
    task->setCategory(nullptr);
    QVERIFY(b->tasks().empty());
}

void TestTaskRecords::deletingAListNullifies()
{
    ModelContext context;
    TaskCategory* list = context.insert(
        std::make_unique<TaskCategory>(QStringLiteral("L"), QStringLiteral("112233"), 0));
    std::vector<TaskItem*> tasks;
    for (int i = 0; i < 3; ++i) {
        tasks.push_back(context.insert(std::make_unique<TaskItem>(QString::number(i), i)));
        tasks.back()->setCategory(list);
    }
    // Removing a list keeps its tasks and clears their category. The list object itself stays
    // readable afterwards, as the next check relies on.
    context.remove(list);
    QVERIFY(list->isDeleted());
    QCOMPARE(context.fetchTasks().size(), size_t(3));
    QVERIFY(context.fetchCategories().empty());
    for (TaskItem* task : tasks)
        QCOMPARE(task->category(), nullptr);
    // A task can no longer join the deleted list.
    tasks[0]->setCategory(list);
    QCOMPARE(tasks[0]->category(), nullptr);
    // The refused assignment leaves both ends untouched: the task has no list and the list gains
    // no task.
    QVERIFY(list->tasks().empty());
}

void TestTaskRecords::deletingATaskLeavesItsList()
{
    ModelContext context;
    TaskCategory* list = context.insert(
        std::make_unique<TaskCategory>(QStringLiteral("L"), QStringLiteral("112233"), 0));
    TaskItem* keep = context.insert(std::make_unique<TaskItem>(QStringLiteral("keep"), 0));
    TaskItem* gone = context.insert(std::make_unique<TaskItem>(QStringLiteral("gone"), 1));
    keep->setCategory(list);
    gone->setCategory(list);
    // Removal works from this side too: the task leaves its list at once, without a save, while
    // the list and its other task stay.
    context.remove(gone);
    QCOMPARE(list->tasks(), std::vector<TaskItem*> { keep });
    QCOMPARE(context.fetchCategories(), std::vector<TaskCategory*> { list });
    QCOMPARE(context.fetchTasks(), std::vector<TaskItem*> { keep });
}

void TestTaskRecords::deletedRecordIgnoresWrites()
{
    ModelContext context;
    TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("t"), 0));
    context.save();
    context.remove(task);
    // After this second save the deletion is no longer pending, yet the pointer must remain usable
    // for the checks below.
    context.save();
    QVERIFY(!context.hasChanges());

    // The spy starts after the removal, so its count covers only the writes that should be
    // ignored.
    QSignalSpy changed(task, &TaskItem::changed);
    task->setTitle(QStringLiteral("back from the dead?"));
    task->setCompleted(true, QDateTime::currentDateTime());
    task->setRichNote(RichText::plain(QStringLiteral("x")));
    QCOMPARE(task->title(), QStringLiteral("t"));
    QVERIFY(!task->completed());
    QCOMPARE(changed.count(), 0);
    QVERIFY(!context.hasChanges());
    QVERIFY(context.fetchTasks().empty());
    context.remove(task); // twice is harmless
}

void TestTaskRecords::fetchReturnsTheSameObjects()
{
    ModelContext context;
    TaskItem* first = context.insert(std::make_unique<TaskItem>(QStringLiteral("same id"), 1));
    // Copying the fields copies the id as well, which makes two records that only their addresses
    // tell apart.
    auto twin = std::make_unique<TaskItem>(TaskFields(first->fields()));
    TaskItem* second = context.insert(std::move(twin));
    QCOMPARE(first->id(), second->id());
    QVERIFY(first != second); // equal fields and id, two records

    const auto once = context.fetchTasks(ModelContext::SortOrder::sortIndexDescending);
    const auto twice = context.fetchTasks(ModelContext::SortOrder::sortIndexDescending);
    QCOMPARE(once, twice);
    // Ties keep insertion order.
    QCOMPARE(once, (std::vector<TaskItem*> { first, second }));
    // Inserting an empty pointer returns null and adds no record; the full lists compared below
    // would show an extra entry.
    QCOMPARE(context.insert(std::unique_ptr<TaskItem>()), nullptr);

    // Both orders, ties among others still in insertion order.
    TaskItem* low = context.insert(std::make_unique<TaskItem>(QStringLiteral("low"), -4));
    TaskItem* high = context.insert(std::make_unique<TaskItem>(QStringLiteral("high"), 9));
    TaskItem* third = context.insert(std::make_unique<TaskItem>(QStringLiteral("tie"), 1));
    // The indexes in insertion order are 1, 1, -4, 9, 1, which sorts to 9, 1, 1, 1, -4. Reversing
    // an ascending result would not do, since it would turn the three ties around.
    QCOMPARE(context.fetchTasks(ModelContext::SortOrder::sortIndexDescending),
        (std::vector<TaskItem*> { high, first, second, third, low }));
    QCOMPARE(context.fetchTasks(ModelContext::SortOrder::sortIndexAscending),
        (std::vector<TaskItem*> { low, first, second, third, high }));
    // Without a sort order, the tasks come back in the order they were inserted.
    QCOMPARE(context.fetchTasks(), (std::vector<TaskItem*> { first, second, low, high, third }));
}

void TestTaskRecords::changesAreTrackedAndCoalesced()
{
    ModelContext context;
    QSignalSpy objectsChanged(&context, &ModelContext::objectsChanged);
    QVERIFY(!context.hasChanges());
    // The insert and the two setters happen in one turn of the event loop. hasChanges turns true
    // at once, while the signal waits.
    TaskItem* task = context.insert(std::make_unique<TaskItem>(QStringLiteral("t"), 0));
    task->setTitle(QStringLiteral("u"));
    task->setSortIndex(3);
    QVERIFY(context.hasChanges());
    QCOMPARE(objectsChanged.count(), 0); // delivered once, on the next turn of the loop
    QCoreApplication::processEvents();
    QCOMPARE(objectsChanged.count(), 1);

    context.save();
    QVERIFY(!context.hasChanges());
    task->setTitle(QStringLiteral("v"));
    QVERIFY(context.hasChanges());
    QCoreApplication::processEvents();
    // The save and the edit after it add just one more signal, which brings the total from 1 to 2.
    QCOMPARE(objectsChanged.count(), 2);
}

void TestTaskRecords::failingSaveKeepsChanges()
{
    ModelContext context;
    context.insert(std::make_unique<TaskItem>(QStringLiteral("t"), 0));
    bool fail = true;
    // The trigger runs inside save, and its exception reaches the caller. It captures fail by
    // reference, so clearing the flag below lets the next save through.
    context.setSaveTrigger([&] {
        if (fail)
            throw StoreError(QStringLiteral("disk full"));
    });
    QVERIFY_THROWS_EXCEPTION(StoreError, context.save());
    // The unsaved state must outlast the failure; if it were cleared before the trigger succeeded,
    // the edit would pass as saved.
    QVERIFY(context.hasChanges());
    fail = false;
    // The retry needs no new edit, because the pending changes were kept.
    context.save();
    QVERIFY(!context.hasChanges());
}

void TestTaskRecords::clockTimesKeepTheirInstantWhenTheZoneChanges_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addRow("UTC to Shanghai") << QByteArray("UTC") << QByteArray("Asia/Shanghai");
    QTest::addRow("Shanghai to New York")
        << QByteArray("Asia/Shanghai") << QByteArray("America/New_York");
    // These zones lie 25 hours apart, at UTC+14 and UTC-11, so the local date always changes along
    // with the hour.
    QTest::addRow("across the date line")
        << QByteArray("Pacific/Kiritimati") << QByteArray("Pacific/Pago_Pago");
    // This TZ value is a rule and not a zone name: one hour ahead of UTC, with summer time from
    // the last Sunday of March to the last Sunday of October.
    QTest::addRow("POSIX rule to UTC") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                       << QByteArray("UTC");
}

// What the program stamps or plans from "now" (a new task's dates, a snooze ten minutes
// ahead) is a moment: a change of the system's zone while it runs must not move it.
void TestTaskRecords::clockTimesKeepTheirInstantWhenTheZoneChanges()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);

    // The first pass uses the real clock, the second a ManualClock.
    for (const bool fake : { false, true }) {
        // The pin cannot be copied or moved, so it is built in place. It comes before any time is
        // read, so that local times start out in the first zone.
        std::optional<SystemZonePin> zone(std::in_place, from);
        // A stand-in that reads the clock as the system does, in local time.
        std::optional<ManualClock> clock;
        if (fake)
            clock.emplace(QDateTime::currentDateTime());
        const QDateTime now = Clock::now();
        // A plain number of milliseconds cannot shift with the zone, which makes it the reference
        // for the checks after the switch.
        const qint64 nowMs = now.toMSecsSinceEpoch();
        TaskItem task(QStringLiteral("t"), 0);
        task.setReminderAt(Clock::now().addSecs(600));
        task.setCompleted(true, Clock::now());

        // emplace destroys the old pin first, which restores the machine's own TZ, and only then
        // builds the new one. The new pin thus remembers the machine's value, not the first zone,
        // and puts it back when the pass ends.
        zone.emplace(to);
        // A QDateTime in local time can work out its offset from the current TZ when asked, so a
        // time kept that way could name another moment after the switch.
        QCOMPARE(now.toMSecsSinceEpoch(), nowMs);
        QCOMPARE(task.createdAt().toMSecsSinceEpoch(), nowMs);
        QCOMPARE(task.updatedAt().toMSecsSinceEpoch(), nowMs);
        QCOMPARE(task.completedAt()->toMSecsSinceEpoch(), nowMs);
        QCOMPARE(task.reminderAt()->toMSecsSinceEpoch(), nowMs + 600'000);
    }
}

// Registration happens while static objects are built, before main runs. The class name given here
// is also the first argument that runs this class alone.
TOVLI_TEST(TestTaskRecords)
#include "tst_TaskRecords.moc"
