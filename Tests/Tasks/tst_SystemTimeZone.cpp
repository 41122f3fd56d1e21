/*
 * Checks which time zone is used when the system's setting is valid, and which one replaces it
 * when it is not. The zone name is taken from the target of a link such as /etc/localtime, with
 * UTC as the last resort. One test builds such links in a temporary folder, while the others pin
 * the process's zone and compare the current zone with the calendars built on it. A warning
 * counter makes sure a bad setting is reported once and a good one not at all.
 */
#include "Calendar.h"
#include "SystemTimeZone.h"
#include "SystemZonePin.h"
#include "TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Counts the warnings that name one text while it lives.
class WarningCounter
{
public:
    explicit WarningCounter(QByteArray needle)
    {
        // A message handler is a plain function with no object attached, so the text and the count
        // are static. Hence just one counter may be alive at a time.
        s_needle = std::move(needle);
        s_count = 0;
        m_previous = qInstallMessageHandler(&WarningCounter::handle);
    }
    // Puts the earlier handler back. Until then messages are not passed on to it, so they stay out
    // of the test log. Copying is disabled because a second destructor would restore the handler
    // again.
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    WarningCounter(const WarningCounter&) = delete;
    WarningCounter& operator=(const WarningCounter&) = delete;

    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg && message.toUtf8().contains(s_needle))
            ++s_count;
    }

    static inline QByteArray s_needle;
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

// The zone that every "user's calendar" starts from, when the machine's own setting is wrong.
class TestSystemTimeZone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoneLinkNamesTheZone_data();
    void zoneLinkNamesTheZone();
    void invalidSystemZoneFallsBack_data();
    void invalidSystemZoneFallsBack();
    void validSystemZoneIsKept();
};

void TestSystemTimeZone::zoneLinkNamesTheZone_data()
{
    // How the file is made: "link:<target below the folder>", "file:<content>" or "none".
    QTest::addColumn<QString>("make");
    QTest::addColumn<QByteArray>("expected"); // empty: none, and UTC as the fallback
    QTest::newRow("link into the zone database")
        << "link:zoneinfo/Europe/Berlin" << QByteArray("Europe/Berlin");
    // The posix folder is part of the path, not of the zone name, and has to be dropped.
    QTest::newRow("link into the database's POSIX copy")
        << "link:share/zoneinfo/posix/Asia/Tokyo" << QByteArray("Asia/Tokyo");
    QTest::newRow("link to a zone with a skipped day")
        << "link:zoneinfo/Pacific/Apia" << QByteArray("Pacific/Apia");
    // The path has the right shape, but the misspelt name is not a known zone, so the name must be
    // looked up as well as cut out.
    QTest::newRow("link naming no known zone") << "link:zoneinfo/Asia/Shangai" << QByteArray();
    QTest::newRow("link outside any zone database") << "link:etc/passwd" << QByteArray();
    QTest::newRow("link to the database itself") << "link:zoneinfo/" << QByteArray();
    QTest::newRow("plain file of garbage") << "file:\x01\x02 not a zone" << QByteArray();
    QTest::newRow("missing file") << "none" << QByteArray();
}

void TestSystemTimeZone::zoneLinkNamesTheZone()
{
    QFETCH(QString, make);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("localtime"));
    // Both prefixes are five characters long, hence mid(5) in each branch. "none" matches neither,
    // so nothing is created at the path.
    if (make.startsWith(QLatin1String("link:"))) {
        // The target need not exist: only the name the link carries counts.
        QVERIFY(QFile::link(dir.filePath(make.mid(5)), path));
    } else if (make.startsWith(QLatin1String("file:"))) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(make.mid(5).toUtf8());
    }

    const std::optional<QTimeZone> zone = SystemTimeZone::fromZoneLink(path);
    QCOMPARE(zone.has_value(), !expected.isEmpty());
    if (zone)
        QCOMPARE(zone->id(), expected);
    // The fallback reads the same link but must give a valid zone in each row, with UTC where the
    // link names none.
    const QTimeZone fallback = SystemTimeZone::fallback(path);
    QVERIFY(fallback.isValid());
    QCOMPARE(fallback, expected.isEmpty() ? QTimeZone::utc() : QTimeZone(expected));
}

void TestSystemTimeZone::invalidSystemZoneFallsBack_data()
{
    // Each name once in this process: the warning is given once per name.
    QTest::addColumn<QByteArray>("tz");
    QTest::newRow("misspelt city") << QByteArray("Asia/Shangai");
    QTest::newRow("missing underscore") << QByteArray("America/NewYork");
    QTest::newRow("made-up zone") << QByteArray("Foo/Bar");
    QTest::newRow("a file that is no zone") << QByteArray(":/etc/passwd");
    QTest::newRow("offset out of range") << QByteArray("UTC+99999");
}

void TestSystemTimeZone::invalidSystemZoneFallsBack()
{
    QFETCH(QByteArray, tz);
    const SystemZonePin pin(tz);
    // Makes sure the pinned name really is one that Qt rejects; otherwise the fallback would not
    // be exercised.
    QVERIFY(!QTimeZone::systemTimeZone().isValid());
    // Worked out from this machine's own link, so the test does not assume a particular zone.
    const QTimeZone expected = SystemTimeZone::fallback(QStringLiteral("/etc/localtime"));

    // For a name with a leading colon, the counter looks for the part after it. It is installed
    // before the first lookup, since the warning comes once per name.
    const WarningCounter warnings(tz.startsWith(':') ? tz.mid(1) : tz);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(SystemTimeZone::current(), expected);
        QCOMPARE(Calendar::current().timeZone(), expected);
        QCOMPARE(Calendar::iso8601().timeZone(), expected);
    }
    // Three rounds of three lookups, nine in total, must produce one warning between them.
    QCOMPARE(warnings.count(), 1);

    // Days begin at a real midnight of that zone, not at an invalid time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime start = Calendar::current().startOfDay(now);
    QVERIFY(start.isValid());
    // A day can last 25 hours when clocks go back, so a limit of 24 would fail late on such a day.
    QVERIFY(start <= now && start.secsTo(now) < 26 * 3600);
}

void TestSystemTimeZone::validSystemZoneIsKept()
{
    // A valid zone must come back unchanged and without a warning, even one with a skipped day in
    // its history.
    const SystemZonePin pin("Pacific/Apia");
    const WarningCounter warnings("Pacific/Apia");
    QCOMPARE(SystemTimeZone::current(), QTimeZone("Pacific/Apia"));
    QCOMPARE(Calendar::current().timeZone(), QTimeZone("Pacific/Apia"));
    QCOMPARE(warnings.count(), 0);
}

TOVLI_TEST(TestSystemTimeZone)
#include "tst_SystemTimeZone.moc"
