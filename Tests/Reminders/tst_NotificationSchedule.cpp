/*
 * Exercises a schedule of timed requests that keeps itself in a JSON file, using real files in
 * temporary folders. Requests go in through add() or apply() and leave through remove() or
 * takeDue(); a second schedule object opened on the same path plays the part of a restart, so it
 * shows what reached the disk rather than what is in memory. The failure tests make a write
 * impossible and then compare memory and file with their earlier state. Calls that write return an
 * optional error text, so a negated call in a check means that it succeeded.
 */
#include "FileSizeLimit.h"
#include "NotificationSchedule.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Request = UserNotificationCenter::Request;

// A named zone, so that the expected instants do not depend on the zone of the machine that runs
// the tests.
const QTimeZone berlin("Europe/Berlin");

// Fills the content as well as the trigger, so that comparing whole requests after a reload has
// title, body, sound, category and user info to work on. Two results differ just in what the
// arguments change.
Request request(const QString& identifier, QDate date, int hour, int minute)
{
    Request r;
    r.identifier = identifier;
    // Non-ASCII text, which has to come through the JSON encoding and back unchanged.
    r.content.title = QStringLiteral("交房租");
    r.content.body = QStringLiteral("家里");
    r.content.defaultSound = true;
    r.content.categoryIdentifier = QStringLiteral("TASK_REMINDER");
    r.content.userInfo.insert(QStringLiteral("taskId"), identifier);
    // A trigger is a date, an hour and a minute. It holds neither seconds nor a zone; the zone is
    // supplied later, when the due time is worked out.
    r.trigger = { date, hour, minute };
    return r;
}

// Keeps the order of the input, so a comparison with a list of identifiers checks the order of the
// requests too.
QStringList identifiers(const std::vector<Request>& requests)
{
    QStringList ids;
    for (const Request& r : requests)
        ids.append(r.identifier);
    return ids;
}

// The pending order carries no meaning across a replace: compared by identifier.
std::vector<Request> byIdentifier(std::vector<Request> requests)
{
    // The sort is not stable, so the result is well defined just as long as no identifier occurs
    // twice.
    std::sort(requests.begin(), requests.end(),
        [](const Request& a, const Request& b) { return a.identifier < b.identifier; });
    return requests;
}

// A file that cannot be opened gives the same empty array as an empty file. Callers that compare
// before and after therefore need a file known to have been written.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for it from the slot of the same
// name ending in _data, if there is one. The tests that need a file make their own temporary
// folder, so they do not depend on each other's order.
class TestNotificationSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dueOnceItsMinuteHasBegun_data();
    void dueOnceItsMinuteHasBegun();
    void skippedMinuteFiresWhenTheClockJumpsPastIt();
    void pendingSurvivesARestartAndFiresOnce();
    void addReplacesByIdentifier();
    void unreadableFileCountsAsEmpty_data();
    void unreadableFileCountsAsEmpty();
    void failedWriteChangesNothing();
    void batchOfManyIsOneWrite();
    void batchFiresEachOnceAcrossARestart();
    void failedBatchChangesNothing();
    void fullDiskKeepsTheOldFile();
    void duplicatesInTheFileAreDroppedOnce();
    void failedWriteIsCaughtUp_data();
    void failedWriteIsCaughtUp();
};

// The rows surround one trigger, 12 May 2026 at 14:30. The limit is inclusive: 14:29:59 is too
// early, 14:30:00 is due, and there is no upper end within the two days tried here.
void TestNotificationSchedule::dueOnceItsMinuteHasBegun_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("due");

    const QDate day(2026, 5, 12);
    QTest::newRow("a second before")
        << QDateTime(day, QTime(14, 29, 59), berlin) << QByteArray("Europe/Berlin") << false;
    QTest::newRow("on the minute")
        << QDateTime(day, QTime(14, 30), berlin) << QByteArray("Europe/Berlin") << true;
    QTest::newRow("within the minute")
        << QDateTime(day, QTime(14, 30, 20), berlin) << QByteArray("Europe/Berlin") << true;
    QTest::newRow("passed while away")
        << QDateTime(day.addDays(2), QTime(8, 0), berlin) << QByteArray("Europe/Berlin") << true;
    // No zone is attached: 14:30 is the wall clock of wherever the machine is now.
    QTest::newRow("other zone, its 14:30")
        << QDateTime(day, QTime(14, 30), QTimeZone("Asia/Shanghai")) << QByteArray("Asia/Shanghai")
        << true;
    // 14:30 in Berlin is 12:30 UTC and 08:30 in New York, so by the New York wall clock the
    // request still has six hours to go.
    QTest::newRow("other zone, Berlin's 14:30")
        << QDateTime(day, QTime(14, 30), berlin) << QByteArray("America/New_York") << false;
}

void TestNotificationSchedule::dueOnceItsMinuteHasBegun()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, zone);
    QFETCH(bool, due);

    QTemporaryDir dir;
    NotificationSchedule schedule(dir.filePath(QStringLiteral("n.json")));
    QVERIFY(!schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 14, 30)));

    // Taking a request also removes it: a due one gives 1 taken and 0 pending, one that is not due
    // gives 0 taken and 1 pending.
    QCOMPARE(schedule.takeDue(now, QTimeZone(zone)).size(), size_t(due ? 1 : 0));
    QCOMPARE(schedule.pending().size(), size_t(due ? 0 : 1));
    // Empty in every row, for two reasons: a due request has already been taken, and the others
    // are still not due at the same instant.
    QVERIFY(schedule.takeDue(now, QTimeZone(zone)).empty());
}

void TestNotificationSchedule::skippedMinuteFiresWhenTheClockJumpsPastIt()
{
    // 02:30 does not exist in Berlin on 29 March 2026: clocks jump from 02:00 to 03:00.
    const QDateTime at = NotificationSchedule::fireTime({ QDate(2026, 3, 29), 2, 30 }, berlin);
    // The missing 02:30 becomes the first minute after the gap, 03:00 summer time, and not 03:30.
    // Without a valid instant the request could not be compared with the clock.
    QCOMPARE(at, QDateTime(QDate(2026, 3, 29), QTime(3, 0), berlin));
}

void TestNotificationSchedule::pendingSurvivesARestartAndFiresOnce()
{
    QTemporaryDir dir;
    // The data folder does not exist yet, so the schedule has to create it for the first add to
    // succeed.
    const QString path = dir.filePath(QStringLiteral("data/n.json"));
    const Request missed = request(QStringLiteral("MISSED"), QDate(2026, 5, 11), 9, 0);
    const Request ahead = request(QStringLiteral("AHEAD"), QDate(2026, 5, 13), 9, 0);
    {
        // The inner scope ends this object before the next one opens the path, which leaves the
        // file as the one link between them.
        NotificationSchedule schedule(path);
        QVERIFY(!schedule.add(ahead));
        QVERIFY(!schedule.add(missed));
    }
    // Collects the permission bits of everyone but the owner. The check below wants none of them
    // set, since the file holds the text of the user's reminders.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());

    const QDateTime start(QDate(2026, 5, 12), QTime(8, 0), berlin);
    {
        NotificationSchedule schedule(path);
        // The file keeps the order of adding, not the order of firing: AHEAD was added first and
        // stays first although MISSED is two days earlier.
        QVERIFY(schedule.pending() == (std::vector<Request> { ahead, missed }));
        const std::vector<Request> due = schedule.takeDue(start, berlin);
        QVERIFY(due == std::vector<Request> { missed });
        // With MISSED taken, the next fire time comes from what is left, 13 May at 09:00.
        QCOMPARE(schedule.nextFireTime(berlin),
            std::optional<QDateTime>(QDateTime(QDate(2026, 5, 13), QTime(9, 0), berlin)));
    }
    // A third opening shows that takeDue() wrote the removal down. Had it changed memory alone,
    // MISSED would fire a second time here.
    NotificationSchedule again(path);
    QCOMPARE(identifiers(again.pending()), QStringList { QStringLiteral("AHEAD") });
    QVERIFY(again.takeDue(start, berlin).empty());
}

void TestNotificationSchedule::addReplacesByIdentifier()
{
    QTemporaryDir dir;
    NotificationSchedule schedule(dir.filePath(QStringLiteral("n.json")));
    QVERIFY(!schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 9, 0)));
    QVERIFY(!schedule.add(request(QStringLiteral("B"), QDate(2026, 5, 12), 10, 0)));
    QVERIFY(!schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 11, 0)));

    // The second A takes the place of the first instead of going to the end, so the order is still
    // A, B. The check below shows that the later trigger won, 11:00 over 09:00.
    QCOMPARE(identifiers(schedule.pending()), (QStringList { "A", "B" }));
    QCOMPARE(schedule.pending().front().trigger.hour, 11);
    // An identifier that is not pending does not keep the others in the list from being removed.
    schedule.remove({ QStringLiteral("B"), QStringLiteral("not there") });
    // Opens the file afresh, so the removal is checked on disk as well as in memory.
    QCOMPARE(identifiers(NotificationSchedule(schedule.filePath()).pending()), QStringList { "A" });
}

// Three ways to be unreadable: JSON that breaks off, valid JSON whose top level is an array, and a
// proper object whose single entry lacks its trigger. The last one shows that an incomplete entry
// is dropped and not given a made-up time.
void TestNotificationSchedule::unreadableFileCountsAsEmpty_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("not JSON") << QByteArray("{\"pending\": [");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    QTest::newRow("entry without trigger")
        << QByteArray(R"({"version":1,"pending":[{"identifier":"A","content":{}}]})");
}

void TestNotificationSchedule::unreadableFileCountsAsEmpty()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing flushes the contents, so the schedule below reads them in full.
    file.close();

    NotificationSchedule schedule(path);
    QVERIFY(schedule.pending().empty());
    // Unusable contents must not block later writes: the add replaces them, and reopening the path
    // finds the one request.
    QVERIFY(!schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 9, 0)));
    QCOMPARE(NotificationSchedule(path).pending().size(), size_t(1));
}

void TestNotificationSchedule::failedWriteChangesNothing()
{
    QTemporaryDir dir;
    // An ordinary file stands where the path needs a folder. Neither creating the folder nor
    // opening the file can then succeed, even for a user whom file permissions would not stop.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    NotificationSchedule schedule(dir.filePath(QStringLiteral("blocker/n.json")));

    const std::optional<QString> error
        = schedule.add(request(QStringLiteral("A"), QDate(2026, 5, 12), 9, 0));
    QVERIFY(error);
    // Memory must not run ahead of the disk: a request whose add reported an error is not pending
    // either.
    QVERIFY(schedule.pending().empty());
}

void TestNotificationSchedule::batchOfManyIsOneWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.json"));
    const QDate day(2026, 5, 12);
    std::vector<Request> before;
    // The minute is taken modulo 60 to stay valid, so R0, R60, R120 and R180 share 09:00. Requests
    // are told apart by identifier, not by time.
    for (int i = 0; i < 200; ++i)
        before.push_back(request(QStringLiteral("R%1").arg(i), day, 9, i % 60));
    NotificationSchedule schedule(path);
    QVERIFY(!schedule.apply({}, before));
    QCOMPARE(schedule.writes(), 1);

    // Every request in a new version, two removed, one new, one removed and added again.
    std::vector<Request> after;
    for (int i = 0; i < 200; ++i) {
        // R3 and R4 are left out here and named in the removals below. With NEW the list comes to
        // 199 requests.
        if (i == 3 || i == 4)
            continue;
        after.push_back(request(QStringLiteral("R%1").arg(i), day.addDays(1), 10, i % 60));
    }
    after.push_back(request(QStringLiteral("NEW"), day, 8, 0));
    // Removals come before additions: R5 is in both lists and has to end up pending in its new
    // version. The other order would lose it.
    QVERIFY(!schedule.apply({ "R3", "R4", "R5", "not there" }, after));
    QCOMPARE(schedule.writes(), 2);
    QVERIFY(byIdentifier(schedule.pending()) == byIdentifier(after));
    QVERIFY(NotificationSchedule(path).pending() == schedule.pending());

    // A re-sync that finds everything in place writes nothing.
    QVERIFY(!schedule.apply({ "not there" }, after));
    // The count stays at 2 because neither an unknown identifier to remove nor a request equal to
    // the pending one is a change.
    QCOMPARE(schedule.writes(), 2);
}

void TestNotificationSchedule::batchFiresEachOnceAcrossARestart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.json"));
    const QDate day(2026, 5, 12);
    std::vector<Request> requests;
    // Spreads 50 requests over 12, 13 and 14 May at 09:00 to 09:49, so that they become due on
    // different days but are all past by the time of the restart.
    for (int i = 0; i < 50; ++i)
        requests.push_back(request(QStringLiteral("R%1").arg(i), day.addDays(i % 3), 9, i));
    {
        NotificationSchedule schedule(path);
        // An earlier R7 at 07:00, which the batch replaces. If both were kept, R7 would fire twice
        // and the list below would have 51 entries.
        QVERIFY(!schedule.add(request(QStringLiteral("R7"), day, 7, 0)));
        QVERIFY(!schedule.apply({}, requests));
    }
    const QDateTime later(day.addDays(5), QTime(12, 0), berlin);
    QStringList fired;
    {
        NotificationSchedule restarted(path);
        for (const Request& due : restarted.takeDue(later, berlin))
            fired.append(due.identifier);
        QVERIFY(restarted.takeDue(later, berlin).empty());
    }
    // Sorted on both sides because the order of firing is not under test. A request that fired
    // twice or not at all still makes the lists differ.
    QStringList expected = identifiers(requests);
    fired.sort();
    expected.sort();
    QCOMPARE(fired, expected);
    NotificationSchedule again(path);
    QVERIFY(again.pending().empty());
    QVERIFY(again.takeDue(later, berlin).empty());
}

void TestNotificationSchedule::failedBatchChangesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/n.json"));
    NotificationSchedule schedule(path);
    const Request kept = request(QStringLiteral("A"), QDate(2026, 5, 12), 9, 0);
    QVERIFY(!schedule.add(kept));
    // The folder is taken away and a file stands in its place: the batch fails as a whole.
    QDir folder(dir.path());
    // Renaming keeps the old file intact under another name, so it can be put back afterwards to
    // see whether the batch touched it.
    QVERIFY(folder.rename(QStringLiteral("data"), QStringLiteral("moved")));
    QFile blocker(dir.filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The batch would remove A and add B. Neither half may take effect when the write fails, or A
    // would be lost with nothing in its place.
    const std::optional<QString> error = schedule.apply(
        { QStringLiteral("A") }, { request(QStringLiteral("B"), QDate(2026, 5, 12), 10, 0) });
    QVERIFY(error);
    // The blocking file has to go first, since the folder returns under the same name.
    QVERIFY(blocker.remove());
    QVERIFY(folder.rename(QStringLiteral("moved"), QStringLiteral("data")));
    QVERIFY(schedule.pending() == std::vector<Request> { kept });
    QVERIFY(NotificationSchedule(path).pending() == std::vector<Request> { kept });
}

void TestNotificationSchedule::fullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.json"));
    const Request kept = request(QStringLiteral("A"), QDate(2026, 5, 12), 9, 0);
    QVERIFY(!NotificationSchedule(path).add(kept));
    const QByteArray before = fileBytes(path);
    std::vector<Request> many;
    // Enough text to pass the limit of 4096 bytes: with 300 requests, 14 bytes each would already
    // make 4200.
    for (int i = 0; i < 300; ++i)
        many.push_back(request(QStringLiteral("R%1").arg(i), QDate(2026, 5, 13), 9, i % 60));

    // A child whose files may not grow past 4 KiB stands in for a full disk: the kernel
    // cuts the write short, then refuses the rest.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child must leave through _exit on every path. If it returned, it would go on running the
    // test program as a second process and delete the temporary folder that the parent still
    // needs.
    if (child == 0) {
        // By default this signal ends a process that writes past its limit. Ignored, it lets the
        // write return an error, which the schedule can then handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // Sets the soft and the hard limit. An ordinary process cannot raise its hard limit again,
        // which is why this happens in a child and the parent can still write afterwards.
        const rlimit limit { 4096, 4096 };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        NotificationSchedule schedule(path);
        const std::optional<QString> error = schedule.apply({}, many);
        if (!error)
            ::_exit(1);
        ::_exit(schedule.pending() == std::vector<Request> { kept } ? 0 : 2);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there would be no exit code to read.
    QVERIFY(WIFEXITED(status));
    // 1: the write was reported done; 2: the failed batch changed what is pending.
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(fileBytes(path), before);
    // Hidden files are listed too, so a partly written temporary file left behind would show up
    // even if its name began with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "n.json" });

    // Where there is room the same batch goes through.
    NotificationSchedule schedule(path);
    QVERIFY(!schedule.apply({}, many));
    // 301 in all: A from the first write and the 300 of the batch.
    QCOMPARE(NotificationSchedule(path).pending().size(), many.size() + 1);
}

void TestNotificationSchedule::duplicatesInTheFileAreDroppedOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.json"));
    const QDate day(2026, 5, 12);
    const Request older = request(QStringLiteral("A"), day, 9, 0);
    const Request b = request(QStringLiteral("B"), day, 9, 30);
    const Request newer = request(QStringLiteral("A"), day, 10, 0);
    {
        NotificationSchedule schedule(path);
        QVERIFY(!schedule.apply({}, { older, b }));
    }
    // Another copy of A, as a file edited elsewhere may have it.
    QJsonObject root = QJsonDocument::fromJson(fileBytes(path)).object();
    QJsonArray pending = root.value("pending").toArray();
    // The first entry is A, since the batch was stored in its own order. The array becomes A
    // 09:00, B 09:30, A 10:00.
    QJsonObject copy = pending.at(0).toObject();
    // Qt's JSON values are copies, so a changed hour has to be put back level by level: into the
    // trigger, the entry, the array and the root.
    QJsonObject trigger = copy.value("trigger").toObject();
    trigger.insert("hour", 10);
    copy.insert("trigger", trigger);
    pending.append(copy);
    root.insert("pending", pending);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
    file.close();

    // Counts the raw entries in the file on every call. Asking a schedule instead would hide
    // duplicates, which it merges when it loads.
    const auto storedCount = [&] {
        return QJsonDocument::fromJson(fileBytes(path)).object().value("pending").toArray().size();
    };
    {
        // The last copy counts, and the first re-sync leaves one request per identifier,
        // although it finds everything else in place.
        NotificationSchedule schedule(path);
        // The merged A has the time of the last copy, 10:00, but the position of the first, ahead
        // of B.
        QVERIFY(schedule.pending() == (std::vector<Request> { newer, b }));
        QVERIFY(!schedule.apply({}, { newer, b }));
        // Memory already equals the batch, yet the file still holds three entries. This one write
        // brings it down to two, and the same call repeated below finds nothing to do.
        QCOMPARE(schedule.writes(), 1);
        QCOMPARE(storedCount(), 2);
        QVERIFY(!schedule.apply({}, { newer, b }));
        QCOMPARE(schedule.writes(), 1);
    }
    // The next launch finds nothing to change and leaves the file alone.
    NotificationSchedule again(path);
    QVERIFY(again.pending() == (std::vector<Request> { newer, b }));
    QVERIFY(!again.apply({}, { newer, b }));
    // The count belongs to the object and not to the file, so 0 means that this object has not
    // written.
    QCOMPARE(again.writes(), 0);
}

void TestNotificationSchedule::failedWriteIsCaughtUp_data()
{
    QTest::addColumn<QString>("change"); // the one whose write fails
    QTest::addColumn<QString>("catchUp");
    // Two changes whose write fails, each with three ways to catch up, make six rows.
    for (const QString& change : { QStringLiteral("withdraw"), QStringLiteral("deliver") }) {
        for (const QString& catchUp : { QStringLiteral("next add"),
                 QStringLiteral("re-sync that finds all in place"), QStringLiteral("retry") })
            QTest::addRow("%s, %s", qPrintable(change), qPrintable(catchUp)) << change << catchUp;
    }
}

// On a full disk a withdrawn or a delivered request leaves memory but stays in the file, where
// a restart would find it again: once there is room, the next write takes the file along.
void TestNotificationSchedule::failedWriteIsCaughtUp()
{
    QFETCH(QString, change);
    QFETCH(QString, catchUp);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.json"));
    const QDateTime now(QDate(2026, 5, 12), QTime(12, 0), berlin);
    std::vector<Request> many;
    // These are due on 13 May, the day after `now`, so a delivery at `now` takes X and nothing
    // else.
    for (int i = 0; i < 300; ++i)
        many.push_back(request(QStringLiteral("R%1").arg(i), QDate(2026, 5, 13), 9, i % 60));
    // Due at `now` for a delivery, days ahead for a withdrawal.
    const Request gone = change == QLatin1String("deliver")
        ? request(QStringLiteral("X"), QDate(2026, 5, 12), 11, 0)
        : request(QStringLiteral("X"), QDate(2026, 5, 20), 9, 0);
    std::vector<Request> all = many;
    all.push_back(gone);
    QVERIFY(!NotificationSchedule(path).apply({}, all));
    const QByteArray before = fileBytes(path);
    // Guards the set-up: if the file fitted within the limit, the writes below could succeed and
    // there would be no failure to catch up with.
    QVERIFY(before.size() > 4096);

    // Loaded before the limit is set, so the schedule starts in step with the file.
    NotificationSchedule schedule(path);
    FileSizeLimit full(4096);
    QVERIFY(full.isActive());
    if (change == QLatin1String("deliver"))
        QVERIFY(schedule.takeDue(now, berlin) == std::vector<Request> { gone });
    else
        schedule.remove({ gone.identifier });
    // Unlike a failed add, a failed removal is not undone in memory: the request has been
    // delivered or withdrawn and must not come up again while the program runs.
    QVERIFY(byIdentifier(schedule.pending()) == byIdentifier(many));
    QCOMPARE(fileBytes(path), before);
    QVERIFY(schedule.isFileBehind());
    // Still no room: it stays behind.
    QVERIFY(schedule.catchUp());
    QVERIFY(schedule.isFileBehind());
    QCOMPARE(fileBytes(path), before);

    full.lift();
    std::vector<Request> expected = many;
    // An add writes the full pending list, so the file gains Y and loses X in the same write.
    if (catchUp == QLatin1String("next add")) {
        const Request added = request(QStringLiteral("Y"), QDate(2026, 5, 14), 8, 0);
        QVERIFY(!schedule.add(added));
        expected.push_back(added);
    } else if (catchUp == QLatin1String("retry")) {
        QVERIFY(!schedule.catchUp());
    } else {
        // The batch equals what is in memory, which on its own would be a reason not to write. The
        // file being behind has to count as a change.
        QVERIFY(!schedule.apply({}, many));
    }
    QVERIFY(!schedule.isFileBehind());
    // Read back from the disk: X is gone, and 300 requests are left, or 301 with Y.
    QVERIFY(byIdentifier(NotificationSchedule(path).pending()) == byIdentifier(expected));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included below it.
TOVLI_TEST(TestNotificationSchedule)
#include "tst_NotificationSchedule.moc"
