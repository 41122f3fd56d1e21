/*
 * Drives an UpdaterController with scripted or locally served check results and verifies what it
 * announces, when it probes and how it words its log. ScriptedChecker stands in for the network,
 * while ManualTimers holds the callbacks the controller wants scheduled, so a test fires them by
 * hand and waits out no real delay. Results arrive on a later event-loop turn, so the tests wait
 * for a log line or a shown result before they read state. Availability is observed through the
 * process-wide notification centre, filtered by name.
 */
#include "AppcastText.h"
#include "FeedUpdateChecker.h"
#include "NotificationName.h"
#include "NotificationRecorder.h"
#include "TestRegistry.h"
#include "UpdateChecker.h"
#include "UpdaterController.h"

#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Answers each check with the next scripted result, on the next turn.
class ScriptedChecker final : public UpdateChecker
{
public:
    // The handler never runs inside check() itself. Using this as the timer's context drops the
    // answer if the checker is destroyed before the event loop delivers it.
    void check(Handler done) override
    {
        ++checks;
        // Taken as a copy, because the erase below would invalidate a reference to the front
        // element. Once the script runs out, further checks answer none().
        const UpdateCheckResult result
            = results.empty() ? UpdateCheckResult::none() : results.front();
        if (!results.empty())
            results.erase(results.begin());
        QTimer::singleShot(0, this, [done, result] { done(result); });
    }

    std::vector<UpdateCheckResult> results;
    int checks = 0;
};

// Timers that only record what was asked; the test fires them.
struct ManualTimers {
    // The lambdas capture this, so the struct must stay in place and outlive the controller; the
    // tests declare it first for that reason.
    UpdaterController::Timers timers()
    {
        UpdaterController::Timers t;
        t.after = [this](std::chrono::milliseconds delay, QObject*, std::function<void()> fire) {
            once.push_back({ delay, std::move(fire) });
        };
        t.every = [this](std::chrono::milliseconds delay, QObject*, std::function<void()> fire) {
            repeating.push_back({ delay, std::move(fire) });
        };
        return t;
    }
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> once;
    std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> repeating;
};

// Keeps the order of the posts. A missing key reads as false, so it can't be told apart from an
// explicit false.
QList<bool> availability(const NotificationRecorder& recorder)
{
    QList<bool> posted;
    for (const auto& note : recorder.posts())
        posted << note.userInfo.value(QStringLiteral("available")).toBool();
    return posted;
}

} // namespace

class TestUpdaterController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flagPostsOnlyItsChanges_data();
    void flagPostsOnlyItsChanges();
    void probesRunAtTheirTimes();
    void checkRequestStartsOneShownCheckAfterThePost();
    void logLinesAreVerbatimAndClean();
};

// A row pairs the feed served on each successive check with the values expected to be posted. The
// flag starts out false, so a first "none" posts nothing, while "found" then "none" posts true,
// then false.
void TestUpdaterController::flagPostsOnlyItsChanges_data()
{
    QTest::addColumn<QStringList>("feeds");
    QTest::addColumn<QList<bool>>("posted");
    QTest::newRow("found, found") << QStringList { "found", "found" } << QList<bool> { true };
    QTest::newRow("found, none") << QStringList { "found", "none" } << QList<bool> { true, false };
    QTest::newRow("none while false") << QStringList { "none" } << QList<bool> {};
    QTest::newRow("aborted between two successes")
        << QStringList { "none", "malformed", "none" } << QList<bool> {};
    // An aborted check doesn't clear the flag, so the second "found" is no change and a single
    // true is posted.
    QTest::newRow("aborted keeps true")
        << QStringList { "found", "malformed", "found" } << QList<bool> { true };
}

// Against a feed on a local server, switched between checks.
void TestUpdaterController::flagPostsOnlyItsChanges()
{
    QFETCH(QStringList, feeds);
    QFETCH(QList<bool>, posted);
    LocalHttpServer server;
    QVERIFY(server.start());
    FeedUpdateChecker::Options options;
    options.allowLoopbackHttp = true;
    QStringList lines;
    ManualTimers timers;
    UpdaterController updater(std::make_unique<FeedUpdateChecker>(server.url("/appcast.xml"),
                                  *ReleaseVersion::parse("0.1.0"), options, nullptr),
        {}, timers.timers(), [&lines](const QString& line) { lines << line; });
    // Must exist before the first probe, or the first post would go unrecorded.
    NotificationRecorder recorder(
        NotificationCenter::defaultCenter(), { NotificationName::tovliUpdateAvailabilityChanged });

    for (const QString& feed : feeds) {
        // The running version is 0.1.0, so a feed offering 0.3.0 is an update and one offering
        // 0.1.0 is not. Other words serve RSS that breaks off before its closing tags.
        const QByteArray body = feed == "found" ? appcast("0.3.0", "https://tovli.example/0.3.0")
            : feed == "none"                    ? appcast("0.1.0", "https://tovli.example/0.1.0")
                                                : QByteArray("<rss><channel>");
        server.answerAt("/appcast.xml", feedAnswer(200, body));
        // One check ends in one log line. Waiting for it keeps the next round from switching the
        // feed while this check is still reading it.
        const qsizetype before = lines.size();
        updater.probe();
        QTRY_COMPARE(lines.size(), before + 1);
    }
    QCOMPARE(availability(recorder), posted);
    QCOMPARE(updater.updateAvailable(), posted.isEmpty() ? false : posted.back());
    QVERIFY(lines.first().startsWith(QStringLiteral("Tovli[updater]: ")));
}

void TestUpdaterController::probesRunAtTheirTimes()
{
    auto checker = std::make_unique<ScriptedChecker>();
    // Ownership moves into the controller, so this pointer is valid only while the controller
    // lives.
    ScriptedChecker* script = checker.get();
    ManualTimers timers;
    int shown = 0;
    int logged = 0;
    UpdaterController updater(
        std::move(checker), [&shown](const UpdateCheckResult&) { ++shown; }, timers.timers(),
        [&logged](const QString&) { ++logged; });
    QVERIFY(timers.once.empty() && timers.repeating.empty());
    updater.start();
    // A second start() must add nothing: the totals below stay at one single-shot and one
    // repeating timer.
    updater.start();
    QCOMPARE(timers.once.size(), size_t(1));
    QCOMPARE(timers.once.front().first, 1500ms);
    QCOMPARE(timers.repeating.size(), size_t(1));
    // Four hours: 4 × 60 × 60 × 1000 ms.
    QCOMPARE(timers.repeating.front().first, 14'400'000ms);
    QCOMPARE(script->checks, 0);

    timers.once.front().second();
    QCOMPARE(script->checks, 1);
    timers.repeating.front().second();
    timers.repeating.front().second();
    // The count rises inside check(), so all three show up before any result is delivered: a probe
    // doesn't wait for the one before it.
    QCOMPARE(script->checks, 3);
    // Silent probes show nothing.
    QTRY_COMPARE(logged, 3);
    QCOMPARE(shown, 0);
}

void TestUpdaterController::checkRequestStartsOneShownCheckAfterThePost()
{
    auto checker = std::make_unique<ScriptedChecker>();
    ScriptedChecker* script = checker.get();
    script->results = { UpdateCheckResult::found("0.9", QUrl("https://tovli.example")) };
    ManualTimers timers;
    std::vector<UpdateCheckResult> shown;
    UpdaterController updater(
        std::move(checker), [&shown](const UpdateCheckResult& result) { shown.push_back(result); },
        timers.timers(), [](const QString&) {});
    updater.start();
    NotificationCenter::defaultCenter().post(NotificationName::tovliCheckForUpdates);
    // Not inside the post.
    QCOMPARE(script->checks, 0);
    QTRY_COMPARE(shown.size(), size_t(1));
    // start() merely stored its timers, so this one check belongs to the request.
    QCOMPARE(script->checks, 1);
    QCOMPARE(shown.front().version, "0.9");
    QVERIFY(updater.updateAvailable());
}

void TestUpdaterController::logLinesAreVerbatimAndClean()
{
    // The percent sequences would be altered by printf-style formatting; they must come through as
    // plain text.
    QCOMPARE(UpdaterController::logLine(UpdateCheckResult::found("1.2 %s%n", std::nullopt)),
        QStringLiteral("Tovli[updater]: didFindValidUpdate 1.2 %s%n"));
    QCOMPARE(UpdaterController::logLine(UpdateCheckResult::none()),
        QStringLiteral("Tovli[updater]: didNotFindUpdate"));
    // Escape, newline and carriage return are dropped, which keeps the message on one line; the
    // printable "[2J" stays.
    QCOMPARE(UpdaterController::logLine(
                 UpdateCheckResult::aborted(QStringLiteral("bad\x1b[2J\nreply\r"))),
        QStringLiteral("Tovli[updater]: didAbortWithError bad[2Jreply"));
}

TOVLI_TEST(TestUpdaterController)
#include "tst_UpdaterController.moc"
