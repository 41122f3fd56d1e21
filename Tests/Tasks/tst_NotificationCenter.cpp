/*
 * Checks a notification center that calls observers by name, directly within post(). Each observer
 * is tied to a context object and stops being called once that object is destroyed or its
 * observers are removed. The tests record calls in local variables captured by reference, then
 * compare order and counts after the posts.
 */
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "TestRegistry.h"

#include <QTest>

#include <memory>

class TestNotificationCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliversByNameWithUserInfo();
    void nestedPostsAreDelivered();
    void removalDuringDelivery();
    void observerEndsWithItsContext();
    void namesEqualTheirTexts();
};

void TestNotificationCenter::deliversByNameWithUserInfo()
{
    NotificationCenter center;
    QObject context;
    QStringList seen;
    center.addObserver(NotificationName::tovliOpenTask, &context, [&](const auto& n) {
        seen << n.name + QLatin1Char(':') + n.userInfo.value(QStringLiteral("taskId")).toString();
    });
    // This name has no observer here, so it must leave no trace in the list; the one entry
    // expected comes from the second post.
    center.post(NotificationName::tovliTasksChanged);
    center.post(
        NotificationName::tovliOpenTask, { { QStringLiteral("taskId"), QStringLiteral("ABC") } });
    QCOMPARE(seen, QStringList { QStringLiteral("tovliOpenTask:ABC") });
}

void TestNotificationCenter::nestedPostsAreDelivered()
{
    NotificationCenter center;
    QObject context;
    QStringList order;
    center.addObserver(QStringLiteral("outer"), &context, [&](const auto&) {
        order << QStringLiteral("outer-begin");
        center.post(QStringLiteral("inner"));
        order << QStringLiteral("outer-end");
    });
    center.addObserver(
        QStringLiteral("inner"), &context, [&](const auto&) { order << QStringLiteral("inner"); });
    center.addObserver(QStringLiteral("outer"), &context,
        [&](const auto&) { order << QStringLiteral("second outer"); });
    center.post(QStringLiteral("outer"));
    // The inner post runs to its end inside the first outer callback, before that callback
    // continues. The second outer observer has to wait until the first returns, so nested posts
    // are not queued.
    QCOMPARE(order,
        (QStringList { QStringLiteral("outer-begin"), QStringLiteral("inner"),
            QStringLiteral("outer-end"), QStringLiteral("second outer") }));
}

void TestNotificationCenter::removalDuringDelivery()
{
    NotificationCenter center;
    QObject first;
    // Held by pointer so that the first callback can destroy it while the post is still going
    // through its observers.
    auto second = std::make_unique<QObject>();
    int secondCalls = 0;
    int lateCalls = 0;
    QObject late;
    // Registered first and therefore called first, which lets it affect an observer whose turn has
    // not yet come.
    center.addObserver(QStringLiteral("n"), &first, [&](const auto&) {
        second.reset(); // destroys the next observer's context mid-delivery
        center.addObserver(QStringLiteral("n"), &late, [&](const auto&) { ++lateCalls; });
    });
    center.addObserver(QStringLiteral("n"), second.get(), [&](const auto&) { ++secondCalls; });
    center.post(QStringLiteral("n"));
    QCOMPARE(secondCalls, 0);
    QCOMPARE(lateCalls, 0); // added during the post: only later posts reach it
    // With this observer gone, the next post cannot register another late one, so the count of 1
    // comes from the single registration made earlier.
    center.removeObservers(&first);
    center.post(QStringLiteral("n"));
    QCOMPARE(lateCalls, 1);
}

void TestNotificationCenter::observerEndsWithItsContext()
{
    NotificationCenter center;
    int calls = 0;
    {
        // The context ends with this block, without an explicit removal, so the post after it must
        // find nobody to call.
        QObject context;
        center.addObserver(QStringLiteral("n"), &context, [&](const auto&) { ++calls; });
        center.post(QStringLiteral("n"));
    }
    center.post(QStringLiteral("n"));
    QCOMPARE(calls, 1);
}

void TestNotificationCenter::namesEqualTheirTexts()
{
    QCOMPARE(NotificationName::tovliTasksChanged, QStringLiteral("tovliTasksChanged"));
    QCOMPARE(NotificationName::tovliUpdateAvailabilityChanged,
        QStringLiteral("tovliUpdateAvailabilityChanged"));
    // Comparing addresses shows that repeated calls return one shared object.
    QCOMPARE(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

TOVLI_TEST(TestNotificationCenter)
#include "tst_NotificationCenter.moc"
