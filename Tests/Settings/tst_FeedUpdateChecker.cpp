/*
 * Drives the update check from both ends: whole checks over HTTP against a local server, and the
 * feed and version code called directly on strings. In the table-driven tests a slot ending in
 * _data fills rows, and the slot of the same name runs once per row. One server, started before
 * the other slots, is shared by the reply and refused-address tests, so its answers and its
 * request log carry over from row to row. A check reports through a callback, which the tests wait
 * for by spinning the event loop.
 */
#include "AppcastFeed.h"
#include "AppcastText.h"
#include "FeedUpdateChecker.h"
#include "TestRegistry.h"

#include <QTcpServer>
#include <QTest>

#include <memory>

// QTest tables hold their cells as meta types, so a type used as a column has to be declared here,
// outside any namespace and before the first addColumn.
Q_DECLARE_METATYPE(LocalHttpServer::Answer)
Q_DECLARE_METATYPE(UpdateCheckResult)

using Answer = LocalHttpServer::Answer;

namespace {

// One check, waited for.
void checkOnce(UpdateChecker& checker, std::optional<UpdateCheckResult>& result)
{
    // The callback writes through a reference, so the caller's result must stay alive until the
    // answer has come.
    checker.check([&result](const UpdateCheckResult& answer) { result = answer; });
    // The macro runs the event loop while it waits, which the network code needs to make progress.
    // On a timeout it returns from this helper only, not from the calling test, so callers check
    // the result again before they dereference it.
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10'000);
}

// Takes only text that parses: the optional is dereferenced without a check. Meant for literals in
// the tests.
ReleaseVersion version(const char* text)
{
    return *ReleaseVersion::parse(QString::fromLatin1(text));
}

FeedUpdateChecker::Options testOptions()
{
    FeedUpdateChecker::Options options;
    // The local server speaks plain http, which is refused without this option, as the
    // refused-address rows show.
    options.allowLoopbackHttp = true;
    // 65536 bytes, well above the small feeds here and below the 204800 bytes of the oversized
    // row.
    options.maxReplyBytes = 64 * 1024;
    // Short, since the row with the held reply has to sit through the whole deadline.
    options.timeoutMs = 400;
    return options;
}

} // namespace

class TestFeedUpdateChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void replies_data();
    void replies();
    void unreachableServerIsNotNamed();
    void refusedAddresses_data();
    void refusedAddresses();
    void versionsCompareNumerically_data();
    void versionsCompareNumerically();
    void versionsThatAreEqual_data();
    void versionsThatAreEqual();
    void versionsPrintAsTheyParse_data();
    void versionsPrintAsTheyParse();
    void feedVersionAgainstInstalled_data();
    void feedVersionAgainstInstalled();
    void newestItemCounts();
    void newestPreReleaseCounts();
    void feedTextLosesItsControlCharacters();
    void feedTextLosesItsFormatCharacters_data();
    void feedTextLosesItsFormatCharacters();

private:
    // Filled by initTestCase and kept for the life of the test object. Table slots use it as well
    // as tests, as some rows hold its address.
    std::unique_ptr<LocalHttpServer> m_server;
};

void TestFeedUpdateChecker::initTestCase()
{
    m_server = std::make_unique<LocalHttpServer>();
    // A failure here makes QTest skip the test slots, so none of them meets a server that isn't
    // listening.
    QVERIFY(m_server->start());
}

void TestFeedUpdateChecker::replies_data()
{
    // The order of the values in a row must match the order of these columns, and each QFETCH must
    // name the same type. QTest turns a bare literal such as "0.1.0" into the QString the column
    // asks for.
    QTest::addColumn<Answer>("reply");
    QTest::addColumn<QString>("installed");
    QTest::addColumn<UpdateCheckResult>("expected");
    const QByteArray page = "https://tovli.example/releases/0.2.0";
    QTest::newRow("found") << feedAnswer(200, appcast("0.2.0", page)) << "0.1.0"
                           << UpdateCheckResult::found("0.2.0", QUrl(QString::fromLatin1(page)));
    // A link that is not https costs the result its page, not the release: 0.2.0 is still found,
    // with nothing to open.
    QTest::newRow("found, page not https")
        << feedAnswer(200, appcast("0.2.0", "http://tovli.example/releases")) << "0.1.0"
        << UpdateCheckResult::found("0.2.0", std::nullopt);
    QTest::newRow("found, script page")
        << feedAnswer(200, appcast("0.2.0", "javascript:alert(1)")) << "0.1.0"
        << UpdateCheckResult::found("0.2.0", std::nullopt);
    QTest::newRow("none: same version")
        << feedAnswer(200, appcast("0.1.0", page)) << "0.1.0" << UpdateCheckResult::none();
    QTest::newRow("none: older") << feedAnswer(200, appcast("0.0.9", page)) << "0.1.0"
                                 << UpdateCheckResult::none();
    // 0.2.0-beta.1 comes before 0.2.0, so someone on the release is not offered its own
    // pre-release.
    QTest::newRow("none: pre-release of the installed one")
        << feedAnswer(200, appcast("0.2.0-beta.1", page)) << "0.2.0" << UpdateCheckResult::none();
    QTest::newRow("found: the release after its pre-release")
        << feedAnswer(200, appcast("0.2.0", page)) << "0.2.0-beta.1"
        << UpdateCheckResult::found("0.2.0", QUrl(QString::fromLatin1(page)));
    // Compared as text, beta.10 would fall below beta.2 and this release would be missed.
    QTest::newRow("found: a later pre-release numbered past 9")
        << feedAnswer(200, appcast("1.0.0-beta.10", page)) << "1.0.0-beta.2"
        << UpdateCheckResult::found("1.0.0-beta.10", QUrl(QString::fromLatin1(page)));
    QTest::newRow("malformed XML") << feedAnswer(200, "<rss><channel><item>") << "0.1.0"
                                   << UpdateCheckResult::aborted("更新信息无法读取");
    QTest::newRow("oversized reply")
        << feedAnswer(200, QByteArray(200 * 1024, 'x')) << "0.1.0"
        << UpdateCheckResult::aborted(FeedUpdateChecker::tooLargeReason);
    // The target is on the same server and offers version 9.0, set in replies(). A checker that
    // followed the redirect would report a find instead of this reason.
    QTest::newRow("redirect to http")
        << Answer::redirect(302, m_server->url("/elsewhere")) << "0.1.0"
        << UpdateCheckResult::aborted(FeedUpdateChecker::redirectReason);
    // The answer is held back, so the 400 ms deadline from testOptions() ends the check.
    QTest::newRow("slow reply") << Answer::held() << "0.1.0"
                                << UpdateCheckResult::aborted(FeedUpdateChecker::timeoutReason);
    // Replies Qt counts as errors are named by their status, never by Qt's text.
    QTest::newRow("server error") << feedAnswer(500, "oops") << "0.1.0"
                                  << UpdateCheckResult::aborted("更新服务器回答 HTTP 500");
    QTest::newRow("not found") << feedAnswer(404, "gone") << "0.1.0"
                               << UpdateCheckResult::aborted("更新服务器回答 HTTP 404");
    QTest::newRow("forbidden") << feedAnswer(403, "") << "0.1.0"
                               << UpdateCheckResult::aborted("更新服务器回答 HTTP 403");
    QTest::newRow("unavailable") << feedAnswer(503, "later") << "0.1.0"
                                 << UpdateCheckResult::aborted("更新服务器回答 HTTP 503");
    // 204 is a success code in HTTP, yet it brings no feed, so it is expected to be reported by
    // its status like the errors above.
    QTest::newRow("no content") << feedAnswer(204, "") << "0.1.0"
                                << UpdateCheckResult::aborted("更新服务器回答 HTTP 204");
}

void TestFeedUpdateChecker::replies()
{
    QFETCH(Answer, reply);
    QFETCH(QString, installed);
    QFETCH(UpdateCheckResult, expected);
    // Each row gets its own path, made from its tag, as the server keeps earlier answers: "slow
    // reply" becomes /feed-slow-reply.
    const QString path
        = QStringLiteral("/feed-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    // The same encoded bytes register the answer and build the feed address, so the request meets
    // its answer even where a tag holds a colon or a comma.
    const QByteArray target = QUrl(path).toEncoded(QUrl::FullyEncoded);
    m_server->answerAt(target, reply);
    m_server->answerAt("/elsewhere", feedAnswer(200, appcast("9.0", "https://tovli.example")));
    FeedUpdateChecker checker(
        m_server->url(target), *ReleaseVersion::parse(installed), testOptions(), nullptr);
    std::optional<UpdateCheckResult> result;
    checkOnce(checker, result);
    // Stops the test if the wait in checkOnce() ran out; the lines below dereference the result.
    QVERIFY(result);
    // Compared field by field, so a failure shows which part differs.
    QCOMPARE(int(result->outcome), int(expected.outcome));
    QCOMPARE(result->version, expected.version);
    QCOMPARE(result->page, expected.page);
    QCOMPARE(result->reason, expected.reason);
}

void TestFeedUpdateChecker::unreachableServerIsNotNamed()
{
    // A port nobody listens on any more: the connection is refused.
    QTcpServer gone;
    // With no port given, the system picks a free one. Listening first and closing again yields a
    // number that was free a moment ago.
    QVERIFY(gone.listen(QHostAddress::LocalHost));
    const quint16 port = gone.serverPort();
    gone.close();
    QUrl feed;
    feed.setScheme("http");
    feed.setHost("127.0.0.1");
    feed.setPort(port);
    feed.setPath("/feed.xml");
    auto options = testOptions();
    // Refused at once; the short test deadline must not win on a busy machine.
    options.timeoutMs = 30'000;
    // checkOnce() stops waiting after 10 seconds, before this 30 second deadline, so the refusal
    // has to arrive within those 10.
    FeedUpdateChecker checker(feed, version("0.1.0"), options, nullptr);
    std::optional<UpdateCheckResult> result;
    checkOnce(checker, result);
    QVERIFY(result);
    QCOMPARE(result->outcome, UpdateCheckResult::Outcome::aborted);
    // The whole reason is compared, so an address or port added to it would fail the test.
    QCOMPARE(result->reason, FeedUpdateChecker::unreachableReason);
}

void TestFeedUpdateChecker::refusedAddresses_data()
{
    QTest::addColumn<QUrl>("feed");
    QTest::addColumn<bool>("loopbackAllowed");
    QTest::addColumn<QString>("reason");
    // An empty address has a reason of its own, apart from the one for a wrong scheme.
    QTest::newRow("none configured") << QUrl() << true << FeedUpdateChecker::noFeedReason;
    // The permission for plain http covers loopback only: it is on in this row, and another host
    // is refused all the same.
    QTest::newRow("http elsewhere")
        << QUrl("http://tovli.example/feed.xml") << true << FeedUpdateChecker::notHttpsReason;
    QTest::newRow("file") << QUrl("file:///etc/passwd") << true
                          << FeedUpdateChecker::notHttpsReason;
    // The same kind of address the reply tests use successfully, now with the permission off. The
    // path is the one the row "found" of those tests answers at.
    QTest::newRow("loopback http outside tests")
        << m_server->url("/feed-found") << false << FeedUpdateChecker::notHttpsReason;
}

void TestFeedUpdateChecker::refusedAddresses()
{
    QFETCH(QUrl, feed);
    QFETCH(bool, loopbackAllowed);
    QFETCH(QString, reason);
    auto options = testOptions();
    options.allowLoopbackHttp = loopbackAllowed;
    // Earlier tests and rows have left requests in the log, so the count is compared with its
    // value now, not with zero.
    const qsizetype before = m_server->requests().size();
    FeedUpdateChecker checker(feed, version("0.1.0"), options, nullptr);
    std::optional<UpdateCheckResult> result;
    checkOnce(checker, result);
    QVERIFY(result);
    QCOMPARE(result->outcome, UpdateCheckResult::Outcome::aborted);
    QCOMPARE(result->reason, reason);
    // The refusal has to come before anything is sent. This tells most in the loopback row, the
    // one whose address leads to this server.
    QCOMPARE(m_server->requests().size(), before);
}

void TestFeedUpdateChecker::versionsCompareNumerically_data()
{
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");
    // 10 is greater than 9 as a number; as text or as a decimal fraction, 1.10 would come first.
    QTest::newRow("tens") << "1.9"
                          << "1.10";
    QTest::newRow("patch") << "1.2"
                           << "1.2.1";
    QTest::newRow("pre-release before release") << "1.2-beta"
                                                << "1.2";
    QTest::newRow("pre-releases by suffix") << "1.2-alpha"
                                            << "1.2-beta";
    // The release numbers decide before any suffix is looked at: 3 beats 2, although rc.1 marks a
    // pre-release.
    QTest::newRow("pre-release of a later version") << "1.2"
                                                    << "1.3-rc.1";
    // Pre-release identifiers one by one: numbers as numbers, below words.
    QTest::newRow("beta.2 < beta.10") << "1.0.0-beta.2"
                                      << "1.0.0-beta.10";
    QTest::newRow("beta.9 < beta.10") << "1.0.0-beta.9"
                                      << "1.0.0-beta.10";
    // Where the shared identifiers are equal, the version that has more of them is the newer one.
    QTest::newRow("fewer identifiers first") << "1.0.0-alpha"
                                             << "1.0.0-alpha.1";
    QTest::newRow("number below word") << "1.0.0-alpha.1"
                                       << "1.0.0-alpha.beta";
    QTest::newRow("bare number below word") << "1.0.0-7"
                                            << "1.0.0-alpha";
    QTest::newRow("words as text") << "1.0.0-alpha.beta"
                                   << "1.0.0-beta";
    // The first identifiers, beta and rc, settle the order, so 11 is never weighed against 1.
    QTest::newRow("beta.11 < rc.1") << "1.0.0-beta.11"
                                    << "1.0.0-rc.1";
    QTest::newRow("rc.1 < release") << "1.0.0-rc.1"
                                    << "1.0.0";
    // Neither number fits in 64 bits, and plain text order would put the one starting with 1
    // before the one starting with 9.
    QTest::newRow("numbers longer than any integer") << "1.0-beta.99999999999999999999"
                                                     << "1.0-beta.100000000000000000000";
    // rc10 mixes letters and digits, so it is one word compared as text, where "1" comes before
    // "9".
    QTest::newRow("number within a word stays text") << "1.0-rc10"
                                                     << "1.0-rc9";
    QTest::newRow("0 below 0.1") << "0"
                                 << "0.1";
    // Release numbers of any length, past what an int or a 64-bit integer holds.
    QTest::newRow("past int, last number") << "0.1.0"
                                           << "0.1.99999999999";
    // The largest signed 32-bit value and the one after it, which would wrap to a negative number
    // in an int.
    QTest::newRow("past int, first number") << "2147483647"
                                            << "2147483648";
    // 2^32 against 2^32 + 1. The smaller one has an extra .0, so having more numbers must not make
    // a version newer.
    QTest::newRow("past int, middle number") << "1.4294967296.0"
                                             << "1.4294967297";
    // 2^64 - 1 and 2^64: unsigned 64-bit arithmetic would wrap the second to 0 and turn the order
    // round.
    QTest::newRow("past 64 bits") << "1.18446744073709551615"
                                  << "1.18446744073709551616";
    // The first number decides, however long a later one is.
    QTest::newRow("long number below a shorter next one") << "0.99999999999"
                                                          << "1.0";
    QTest::newRow("past int, pre-release first") << "0.1.99999999999-rc.1"
                                                 << "0.1.99999999999";
    // Build metadata does not make a pre-release, nor count for the order.
    QTest::newRow("build metadata, next release") << "1.0.0+5"
                                                  << "1.0.1";
    QTest::newRow("build metadata, pre-release first") << "1.0.0-rc.1+5"
                                                       << "1.0.0";
    // The metadata is in the opposite order to the versions, so counting it before or instead of
    // rc.1 and rc.2 would fail here.
    QTest::newRow("build metadata, pre-releases by their own") << "1.0.0-rc.1+zzz"
                                                               << "1.0.0-rc.2+aaa";
}

void TestFeedUpdateChecker::versionsCompareNumerically()
{
    QFETCH(QString, older);
    QFETCH(QString, newer);
    const auto a = ReleaseVersion::parse(older);
    const auto b = ReleaseVersion::parse(newer);
    // Both must have parsed before they are dereferenced below.
    QVERIFY(a && b);
    QVERIFY(*a < *b);
    // Checked the other way round too, so a comparison that is true for any pair cannot pass.
    QVERIFY(!(*b < *a));
    QCOMPARE(*ReleaseVersion::parse("1.2.0"), *ReleaseVersion::parse("1.2"));
    // Text without a release number is no version, and parsing gives an empty result.
    QVERIFY(!ReleaseVersion::parse("beta"));
}

void TestFeedUpdateChecker::versionsThatAreEqual_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // A number that is absent counts as zero, so 1.2 and 1.2.0 are one version.
    QTest::newRow("trailing zero") << "1.2.0"
                                   << "1.2";
    QTest::newRow("trailing zero, pre-release") << "1.2.0-beta.2"
                                                << "1.2-beta.2";
    QTest::newRow("leading zero of a number") << "1.0-beta.02"
                                              << "1.0-beta.2";
    QTest::newRow("zero") << "0"
                          << "0.0";
    QTest::newRow("blank before the suffix") << "1.0 rc.1"
                                             << "1.0-rc.1";
    QTest::newRow("build metadata") << "1.0.0+5"
                                    << "1.0.0";
    QTest::newRow("build metadata, pre-release") << "1.0.0-rc.1+build.7"
                                                 << "1.0.0-rc.1";
    QTest::newRow("different build metadata") << "1.0+20270101"
                                              << "1.0+exp.sha.5114f85";
    // The four zeros in front must not count as digits, or the first number would look longer and
    // so larger.
    QTest::newRow("leading zeros past int") << "1.000099999999999"
                                            << "1.99999999999";
}

void TestFeedUpdateChecker::versionsThatAreEqual()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    const auto first = ReleaseVersion::parse(a);
    const auto second = ReleaseVersion::parse(b);
    QVERIFY(first && second);
    QVERIFY(*first == *second);
    // Equality and order have to agree: two equal versions are not less than each other in either
    // direction.
    QVERIFY(!(*first < *second) && !(*second < *first));
}

void TestFeedUpdateChecker::versionsPrintAsTheyParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    QTest::newRow("zero") << "0"
                          << "0";
    QTest::newRow("zero pre-release") << "0-rc1"
                                      << "0-rc1";
    QTest::newRow("zeros") << "0.0.0"
                           << "0.0.0";
    // Printing keeps what comparing ignores: 1.2.0 equals 1.2 but still prints its last zero.
    QTest::newRow("trailing zero kept") << "1.2.0"
                                        << "1.2.0";
    QTest::newRow("pre-release") << "1.0.0-beta.10"
                                 << "1.0.0-beta.10";
    // Outer blanks go, and the blank before the suffix is printed as a hyphen.
    QTest::newRow("blank before the suffix") << " 1.0 rc.1 "
                                             << "1.0-rc.1";
    QTest::newRow("number past int") << "0.1.99999999999"
                                     << "0.1.99999999999";
    // Zeros in front of a number are dropped, giving 1.2, while the rows above show that a number
    // that is just 0 stays.
    QTest::newRow("leading zeros") << "01.002"
                                   << "1.2";
    QTest::newRow("build metadata") << "1.0.0+5"
                                    << "1.0.0+5";
    QTest::newRow("pre-release and build metadata") << "1.0.0-rc.1+exp.sha.5114f85"
                                                    << "1.0.0-rc.1+exp.sha.5114f85";
}

void TestFeedUpdateChecker::versionsPrintAsTheyParse()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    const auto parsed = ReleaseVersion::parse(text);
    QVERIFY(parsed);
    QCOMPARE(parsed->toString(), printed);
    // The printed text must parse back to the same version. Equality ignores trailing zeros and
    // build metadata, so the text is compared again below to catch their loss.
    const auto again = ReleaseVersion::parse(parsed->toString());
    QVERIFY(again);
    QVERIFY(*again == *parsed);
    QCOMPARE(again->toString(), printed);
}

void TestFeedUpdateChecker::feedVersionAgainstInstalled_data()
{
    QTest::addColumn<QString>("feedVersion");
    QTest::addColumn<QString>("installed");
    // What the dialog names as found; empty when it says the installed one is the newest.
    QTest::addColumn<QString>("found");
    QTest::newRow("a number past any integer") << "0.1.99999999999"
                                               << "0.1.0"
                                               << "0.1.99999999999";
    // 99999999999 is one less than the installed 100000000000, so the feed offers nothing newer.
    QTest::newRow("installed past any integer") << "0.1.99999999999"
                                                << "0.1.100000000000" << QString();
    QTest::newRow("the installed release with build metadata") << "0.1.0+5"
                                                               << "0.1.0" << QString();
    QTest::newRow("build metadata on both") << "0.1.0+6"
                                            << "0.1.0+5" << QString();
    // Build metadata has no say in whether a release is newer, but it stays in the version that is
    // shown.
    QTest::newRow("a newer release, its build metadata shown") << "0.2.0+5"
                                                               << "0.1.0"
                                                               << "0.2.0+5";
    QTest::newRow("the release after its pre-release, with build metadata") << "0.2.0+5"
                                                                            << "0.2.0-rc.1+9"
                                                                            << "0.2.0+5";
}

void TestFeedUpdateChecker::feedVersionAgainstInstalled()
{
    QFETCH(QString, feedVersion);
    QFETCH(QString, installed);
    QFETCH(QString, found);
    const QByteArray page = "https://tovli.example/releases";
    // No server is involved: the feed's bytes go straight to the evaluation.
    const UpdateCheckResult result = AppcastFeed::evaluate(
        appcast(feedVersion.toUtf8(), page), *ReleaseVersion::parse(installed));
    QCOMPARE(result,
        found.isEmpty() ? UpdateCheckResult::none()
                        : UpdateCheckResult::found(found, QUrl(QString::fromLatin1(page))));
}

void TestFeedUpdateChecker::newestItemCounts()
{
    // Items in any order, versions as elements or as enclosure attributes.
    const QByteArray feed
        = "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
          "<item><link>https://tovli.example/1.10</link>"
          "<enclosure url=\"https://tovli.example/t.tar\" sparkle:version=\"1.10.0\"/></item>"
          "<item><link>https://tovli.example/1.9</link>"
          "<sparkle:shortVersionString>1.9</sparkle:shortVersionString></item>"
          "<item><sparkle:version>not a version</sparkle:version></item>"
          "</channel></rss>";
    // The highest version wins with the link of its own item, not the enclosure's url. The item
    // whose version cannot be parsed is passed over and does not spoil the feed.
    QCOMPARE(AppcastFeed::evaluate(feed, version("1.2")),
        UpdateCheckResult::found("1.10.0", QUrl("https://tovli.example/1.10")));
    // 1.10 equals the feed's 1.10.0, so there is nothing newer.
    QCOMPARE(AppcastFeed::evaluate(feed, version("1.10")), UpdateCheckResult::none());
}

void TestFeedUpdateChecker::newestPreReleaseCounts()
{
    const QByteArray feed
        = "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
          "<item><link>https://tovli.example/beta.9</link>"
          "<sparkle:shortVersionString>1.0.0-beta.9</sparkle:shortVersionString></item>"
          "<item><link>https://tovli.example/beta.10</link>"
          "<sparkle:shortVersionString>1.0.0-beta.10</sparkle:shortVersionString></item>"
          "</channel></rss>";
    // Here the newest item stands last, in the test above it stands first, so neither position can
    // be what decides.
    QCOMPARE(AppcastFeed::evaluate(feed, version("1.0.0-beta.2")),
        UpdateCheckResult::found("1.0.0-beta.10", QUrl("https://tovli.example/beta.10")));
    QCOMPARE(AppcastFeed::evaluate(feed, version("1.0.0-beta.10")), UpdateCheckResult::none());
}

void TestFeedUpdateChecker::feedTextLosesItsControlCharacters()
{
    // XML carries no escape character, but line breaks and tabs it does.
    const QByteArray feed = appcast("2.0\n\t%s%n", "https://tovli.example");
    const UpdateCheckResult result = AppcastFeed::evaluate(feed, version("1.0"));
    QCOMPARE(result.outcome, UpdateCheckResult::Outcome::found);
    // The line break and the tab are gone, while the percent signs stay as ordinary text.
    QCOMPARE(result.version, QStringLiteral("2.0%s%n"));
    // Only the escape character itself is dropped, so the "[2J" after it remains. The line
    // separator U+2028 goes like the carriage return and line feed.
    QCOMPARE(
        AppcastFeed::printable(QStringLiteral("a\x1b[2Jb\r\nc\u2028d")), QStringLiteral("a[2Jbcd"));
}

void TestFeedUpdateChecker::feedTextLosesItsFormatCharacters_data()
{
    // A character inside "2.0"; what the feed's version prints as.
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("printed");
    // A code point past the first plane takes two QChars, so this gives a string, not a single
    // QChar. toString() copies the characters before the temporary the view looks at is gone.
    const auto codePoint = [](char32_t c) { return QStringView(QChar::fromUcs4(c)).toString(); };
    const QString dropped = QStringLiteral("2.0");
    // The bidirectional controls, marks and embeddings, overrides and isolates.
    for (const char32_t c : { 0x061C, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E,
             0x2066, 0x2067, 0x2068, 0x2069 })
        QTest::addRow("U+%04X", unsigned(c)) << codePoint(c) << dropped;
    // Invisible format characters, in and past the first plane.
    for (const char32_t c :
        { 0x00AD, 0x200B, 0x2060, 0xFEFF, 0x110BD, 0x1BCA0, 0x1D173, 0xE0001, 0xE0041 })
        QTest::addRow("U+%04X", unsigned(c)) << codePoint(c) << dropped;
    // Half of a pair is no character by itself, so it is dropped.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << dropped;
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE80)) << dropped;
    // In the right order, D83D DE80, these two are the rocket of the next row; reversed they are
    // two lone halves.
    QTest::newRow("pair reversed") << (QString(QChar(0xDE80)) + QChar(0xD83D)) << dropped;
    // Visible characters stay, past the first plane too.
    QTest::newRow("rocket") << codePoint(0x1F680) << QString::fromUcs4(U"2\U0001F680.0");
    QTest::newRow("CJK past the first plane")
        << codePoint(0x20000) << QString::fromUcs4(U"2\U00020000.0");
    // A visible letter from a right-to-left script stays; it is the invisible direction controls
    // that are removed.
    QTest::newRow("Arabic letter") << codePoint(0x0628) << QString::fromUcs4(U"2\u0628.0");
}

void TestFeedUpdateChecker::feedTextLosesItsFormatCharacters()
{
    QFETCH(QString, inserted);
    QFETCH(QString, printed);
    const QString text = QLatin1Char('2') + inserted + QStringLiteral(".0");
    QCOMPARE(AppcastFeed::printable(text), printed);
    // Characters that stay are done here: the checks below expect the inserted one to vanish.
    if (printed != QStringLiteral("2.0"))
        return;
    // Dropped wherever it stands.
    QCOMPARE(AppcastFeed::printable(inserted + text + inserted), printed);

    // What the update dialog and the log show of a feed's version (XML carries no lone
    // surrogate).
    if (QString::fromUtf8(inserted.toUtf8()) != inserted)
        return;
    // The character now stands at both ends, where it would get in the way of reading the number
    // if it were still there.
    const QString feedVersion = inserted + QStringLiteral("3.0") + inserted;
    const UpdateCheckResult result = AppcastFeed::evaluate(
        appcast(feedVersion.toUtf8(), "https://tovli.example"), version("1.0"));
    QCOMPARE(result.outcome, UpdateCheckResult::Outcome::found);
    QCOMPARE(result.version, QStringLiteral("3.0"));
}

// The moc output included below is needed because the Q_OBJECT class is defined in a .cpp file,
// not in a header.
TOVLI_TEST(TestFeedUpdateChecker)
#include "tst_FeedUpdateChecker.moc"
