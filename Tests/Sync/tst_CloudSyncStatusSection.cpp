/*
 * Checks how a cloud sync state becomes an icon, a title, a detail line and a footer, and how a
 * widget shows them. The two table-driven tests call plain functions with a fixed current time, so
 * they need neither a window nor events. The two widget tests go the whole way: a posted event
 * reaches the monitor, the section follows the monitor, and the test reads the labels by their
 * object names. Time in those tests comes from a clock moved by hand.
 */
#include "CloudSyncEvents.h"
#include "CloudSyncMonitor.h"
#include "CloudSyncStatus.h"
#include "CloudSyncStatusSection.h"
#include "FakePowerState.h"
#include "ManualClock.h"
#include "RelativeTimeFormat.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QTest>
#include <QTimeZone>

namespace {

using State = CloudSyncMonitor::State;
using Tone = CloudSyncStatus::Tone;

// One fixed instant serves as the current time in the tables and as the start of the manual clock,
// so the expected texts do not depend on when the tests run.
const QDateTime now(QDate(2026, 3, 9), QTime(12, 0), QTimeZone("Asia/Shanghai"));
const QString signInFooter
    = QStringLiteral("登录 iCloud 后，任务会自动在 Mac 和 iPhone 之间同步。");
const QString syncFooter = QStringLiteral("任务通过你的 iCloud 私人数据库在所有设备间自动同步。");

// Builds a successful export that ended at the given time and carries no error, which the section
// then reports as the last sync.
CloudSyncEvent finishedAt(const QDateTime& end)
{
    return { CloudSyncEvent::Type::exportChanges, end, true, std::nullopt };
}

} // namespace

// Test tables store their cells through Qt's metatype system, so these types are declared to it
// here, at global scope and ahead of the first addColumn.
Q_DECLARE_METATYPE(CloudSyncMonitor::State)
Q_DECLARE_METATYPE(CloudSyncStatus)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

class TestCloudSyncStatusSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void relativeTime_data();
    void relativeTime();
    void fourStates_data();
    void fourStates();
    void sectionShowsTheMonitorAsPlainText();
    void openSectionRenewsTheTimeEveryMinute();
};

void TestCloudSyncStatusSection::relativeTime_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");
    QTest::newRow("in the future") << qint64(-300) << "刚刚";
    QTest::newRow("now") << qint64(0) << "刚刚";
    QTest::newRow("59 s") << qint64(59) << "刚刚";
    QTest::newRow("60 s") << qint64(60) << "1 分钟前";
    QTest::newRow("59 min 59 s") << qint64(3599) << "59 分钟前";
    QTest::newRow("1 h") << qint64(3600) << "1 小时前";
    // 23 h 59 min is 86340 s, one minute short of the next unit.
    QTest::newRow("23 h") << qint64(23 * 3600 + 59 * 60) << "23 小时前";
    QTest::newRow("1 day") << qint64(86400) << "1 天前";
    QTest::newRow("6 days") << qint64(6 * 86400 + 3600) << "6 天前";
    QTest::newRow("2 weeks") << qint64(14 * 86400) << "2 周前";
    QTest::newRow("2 months") << qint64(61 * 86400) << "2 个月前";
    QTest::newRow("1 year") << qint64(400 * 86400) << "1 年前";
}

void TestCloudSyncStatusSection::relativeTime()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, text);
    QCOMPARE(RelativeTimeFormat::ago(now.addSecs(-secondsAgo), now), text);
}

// The expected value lists icon, tone, title, detail, footer and a last flag that is true just for
// the syncing rows. Signed-out rows carry the sign-in footer, the others the sync footer.
void TestCloudSyncStatusSection::fourStates_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<std::optional<QDateTime>>("lastSyncedAt");
    QTest::addColumn<bool>("lowPower");
    QTest::addColumn<CloudSyncStatus>("expected");
    const QString check = QStringLiteral("checkmark.icloud.fill");
    const QString off = QStringLiteral("icloud.slash");
    const std::optional<QDateTime> never;
    QTest::newRow("off, no reason")
        << State::off() << never << false
        << CloudSyncStatus { off, Tone::secondary, "未开启", std::nullopt, signInFooter, false };
    // Low power is on here, yet the detail remains the reason for being off: the low-power hint
    // belongs to a running sync.
    QTest::newRow("off, unavailable")
        << State::off(QStringLiteral("iCloud 不可用，数据仅保存在本机")) << never << true
        << CloudSyncStatus { off, Tone::secondary, "未开启",
               QStringLiteral("iCloud 不可用，数据仅保存在本机"), signInFooter, false };
    QTest::newRow("error") << State::error(QStringLiteral("iCloud 储存空间已满")) << never << false
                           << CloudSyncStatus { "exclamationmark.icloud.fill", Tone::error,
                                  "同步遇到问题", QStringLiteral("iCloud 储存空间已满"), syncFooter,
                                  false };
    QTest::newRow("idle, never synced") << State::idle() << never << false
                                        << CloudSyncStatus { check, Tone::success, "已开启",
                                               QStringLiteral("等待首次同步"), syncFooter, false };
    // This row and the next meet at the one-minute edge: 59 s still counts as just now, 60 s
    // becomes one minute.
    QTest::newRow("idle, 59 s ago") << State::idle() << std::optional(now.addSecs(-59)) << false
                                    << CloudSyncStatus { check, Tone::success, "已开启",
                                           QStringLiteral("上次同步 刚刚"), syncFooter, false };
    QTest::newRow("idle, 60 s ago") << State::idle() << std::optional(now.addSecs(-60)) << false
                                    << CloudSyncStatus { check, Tone::success, "已开启",
                                           QStringLiteral("上次同步 1 分钟前"), syncFooter, false };
    QTest::newRow("syncing") << State::syncing() << never << false
                             << CloudSyncStatus { check, Tone::success, "正在同步…", std::nullopt,
                                    syncFooter, true };
    QTest::newRow("syncing, low power")
        << State::syncing() << never << true
        << CloudSyncStatus { check, Tone::success, "正在同步…",
               QStringLiteral("低电量模式下系统会推迟同步，关闭后自动继续"), syncFooter, true };
}

void TestCloudSyncStatusSection::fourStates()
{
    QFETCH(State, state);
    QFETCH(std::optional<QDateTime>, lastSyncedAt);
    QFETCH(bool, lowPower);
    QFETCH(CloudSyncStatus, expected);
    const CloudSyncStatus status = CloudSyncStatus::of(state, lastSyncedAt, lowPower, now);
    // The fields are compared one by one first, so that a failure prints the differing value; the
    // whole-value check at the end can report no more than true or false.
    QCOMPARE(status.iconName, expected.iconName);
    QCOMPARE(status.title, expected.title);
    QCOMPARE(status.detail, expected.detail);
    QCOMPARE(status.footer, expected.footer);
    QVERIFY(status == expected);
}

void TestCloudSyncStatusSection::sectionShowsTheMonitorAsPlainText()
{
    ManualClock clock(now);
    // Events and power state are declared before the monitor, and the monitor before the section,
    // so destruction in reverse order removes each user before what it uses.
    CloudSyncEvents events;
    FakePowerState power;
    CloudSyncMonitor monitor(
        nullptr, TovliContainer::SyncAvailability::active(), events, &power, {});
    CloudSyncStatusSection section(monitor);
    section.show();
    // isVisible() is true for a child only when its window is shown as well, so the spinner checks
    // below need the section on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    auto* title = section.findChild<QLabel*>(QStringLiteral("title"));
    auto* detail = section.findChild<QLabel*>(QStringLiteral("detail"));
    auto* spinner = section.findChild<QWidget*>(QStringLiteral("spinner"));
    QVERIFY(title && detail && spinner);
    QCOMPARE(section.findChild<QLabel*>(QStringLiteral("header"))->text(), "iCloud 同步");
    QCOMPARE(title->text(), "已开启");
    QCOMPARE(detail->text(), "等待首次同步");
    QVERIFY(!spinner->isVisible());

    power.set(true);
    // An event without an end time is a sync still under way, so its false success flag does not
    // count as a failure. The labels are read straight after the post, which requires the update
    // to happen within the call.
    events.post({ CloudSyncEvent::Type::import, std::nullopt, false, std::nullopt });
    QCOMPARE(title->text(), "正在同步…");
    QCOMPARE(detail->text(), "低电量模式下系统会推迟同步，关闭后自动继续");
    QVERIFY(spinner->isVisible());

    // A service's words are shown as they are, never as markup.
    const QString raw = QStringLiteral("<a href=\"https://x.example\">点此</a> 失败");
    // With an end time, no success and an error, the same kind of event now means a failed sync.
    events.post({ CloudSyncEvent::Type::import, now, false,
        CloudError { CloudError::Kind::other, 7, raw } });
    QCOMPARE(title->text(), "同步遇到问题");
    QCOMPARE(detail->text(), raw);
    // text() returns the same characters whether or not the label renders them as markup, so the
    // format needs a check of its own.
    QCOMPARE(detail->textFormat(), Qt::PlainText);
    QVERIFY(!spinner->isVisible());
    QCOMPARE(section.findChild<QLabel*>(QStringLiteral("footer"))->text(), syncFooter);
}

void TestCloudSyncStatusSection::openSectionRenewsTheTimeEveryMinute()
{
    ManualClock clock(now);
    CloudSyncEvents events;
    CloudSyncMonitor monitor(
        nullptr, TovliContainer::SyncAvailability::active(), events, nullptr, {});
    // Posted before the section exists, so the section has to take its first text from the
    // monitor's present state, not from a change.
    events.post(finishedAt(now));
    CloudSyncStatusSection section(monitor, 20, nullptr);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    auto* detail = section.findChild<QLabel*>(QStringLiteral("detail"));
    QCOMPARE(detail->text(), "上次同步 刚刚");

    // Nothing about the monitor changes; only time passes.
    clock.advanceSeconds(60);
    // QTRY_COMPARE keeps the event loop running while it polls, so the section's own refresh can
    // fire. The wait is real time and short; the minute has passed on the manual clock alone.
    QTRY_COMPARE(detail->text(), QStringLiteral("上次同步 1 分钟前"));

    // A section shown again catches up at once.
    section.hide();
    clock.advanceSeconds(3600);
    section.show();
    // The clock now stands 3660 s after the sync, which is one full hour. A plain QCOMPARE leaves
    // no time for a periodic refresh, so showing the section must update the text itself.
    QCOMPARE(detail->text(), QStringLiteral("上次同步 1 小时前"));
}

TOVLI_TEST(TestCloudSyncStatusSection)
#include "tst_CloudSyncStatusSection.moc"
