/*
 * Drives SystemTrayItem over a real session bus as a desktop panel would. init() puts a
 * TestWatcher on a thread and bus connection of its own, and the delegate launched in the test
 * registers its item there. The test then reads the item's icon, tool tip and menu and activates
 * it over a second connection, the host's. The item answers from the test's own thread, so the
 * host's calls go through call(), which keeps the event loop turning. cleanup() takes the pieces
 * down in reverse order.
 */
#include "BoardWindow.h"
#include "Calendar.h"
#include "ShellFixture.h"
#include "SystemTrayItem.h"
#include "TaskItem.h"
#include "TestRegistry.h"
#include "TodayCount.h"
#include "TrayIconPixels.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QTest>
#include <QThread>

namespace {

// Qt finds an open bus connection again by its name, so the functions below share these names and
// no connection object.
const QString watcherConnection = QStringLiteral("tovli-test-watcher");
const QString hostConnection = QStringLiteral("tovli-test-host");
const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// The panel's side of StatusNotifierItem, as GNOME's AppIndicator extension and KDE Plasma
// run it: items register here, and a host is said to show them. It answers from a thread of
// its own, since Qt asks it with blocking calls while the test's thread waits.
class TestWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    // Qt asks for this before it uses StatusNotifierItem; with false it would behave as if no such
    // tray were there.
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const
    {
        // The test's thread reads while a registration may be appending on the watcher's thread,
        // so the copy is made under the lock.
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

public Q_SLOTS:
    // Qt fills in the message argument from the incoming call, and it is not part of the D-Bus
    // signature. From a caller named ":1.7", the argument "/Item" is stored as ":1.7/Item", while
    // the argument ":1.7" is stored as ":1.7/StatusNotifierItem".
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message)
    {
        // An item names its bus name, or only its path on the caller's connection.
        const QString item = serviceOrPath.startsWith(QLatin1Char('/'))
            ? message.service() + serviceOrPath
            : serviceOrPath + QStringLiteral("/StatusNotifierItem");
        QMutexLocker lock(&m_mutex);
        m_items << item;
    }
    void RegisterStatusNotifierHost(const QString&) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    // Guards m_items, and is mutable because the const getter locks it too.
    mutable QMutex m_mutex;
    // Each entry is a bus name followed directly by an object path; itemProperty() splits it again
    // at the first slash.
    QStringList m_items;
};

// A call from the host's own connection, waited for with the event loop running: the item
// answers from this thread.
QDBusMessage call(QDBusMessage message)
{
    // A blocking call would hold up the very thread that has to produce the reply. The loop's
    // limit of 6000 ms lies above the call's own 5000 ms, so a silent item normally ends in an
    // error reply and not in an unfinished call.
    QDBusPendingCall pending = QDBusConnection(hostConnection).asyncCall(message, 5000);
    QElapsedTimer clock;
    clock.start();
    while (!pending.isFinished() && clock.elapsed() < 6000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pending.reply();
}

// Reads one property of the item through the standard Properties interface. An error or an empty
// reply gives an invalid QVariant, which the callers see as an empty value.
QVariant itemProperty(const QString& item, const QString& name)
{
    // A bus name holds no slash, so ":1.7/StatusNotifierItem" splits into ":1.7" and
    // "/StatusNotifierItem".
    const QString service = item.section(QLatin1Char('/'), 0, 0);
    const QString path = item.mid(service.size());
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << itemInterface << name;
    const QDBusMessage reply = call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Get wraps its answer in a D-Bus variant, so the value lies one layer further in.
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// The largest picture of an a(iiay) list: ARGB32 pixels in network byte order.
QImage largestPixmap(const QDBusArgument& argument)
{
    // Starts as a null image of width 0, so the first well-formed entry replaces it; an empty list
    // returns it as it is.
    QImage largest;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        // Only widths are compared, and the first of two equal ones stays. The bytes must be
        // exactly four per pixel, 1936 for 22 by 22, or the reads below would leave the array. The
        // structure has been closed already, so skipping here goes on cleanly to the next entry.
        if (width <= largest.width() || bytes.size() != width * height * 4)
            continue;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto* p
                    = reinterpret_cast<const uchar*>(bytes.constData()) + 4 * (y * width + x);
                // Network order puts alpha first, so p[0] to p[3] are alpha, red, green and blue.
                // Reading single bytes gives the same result on machines of either byte order.
                image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        }
        largest = image;
    }
    argument.endArray();
    return largest;
}

// The tool tip (sa(iiay)ss): its title and text.
QString toolTipText(const QDBusArgument& argument)
{
    QString iconName;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> iconName;
    // The pictures are read and dropped: the argument is read strictly forwards, so the title can
    // be reached only past them.
    largestPixmap(argument);
    argument >> title >> text;
    argument.endStructure();
    return title + QLatin1Char('\n') + text;
}

// The labels of a dbusmenu layout (ia{sv}av), depth first; separators have none.
void collectLabels(const QDBusArgument& argument, QStringList& labels)
{
    int id = 0;
    QVariantMap properties;
    argument.beginStructure();
    argument >> id >> properties;
    // An entry's own label is added before the recursion into its children, so parents come before
    // their submenus. A root without a label adds nothing.
    if (properties.contains(QStringLiteral("label"))
        && properties.value(QStringLiteral("type")).toString() != QLatin1String("separator"))
        labels << properties.value(QStringLiteral("label")).toString();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        // The children are an array of variants, each holding another structure of the same form,
        // so one is unwrapped before each recursion.
        argument >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    argument.endArray();
    argument.endStructure();
}

} // namespace

class TestStatusNotifierItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void itemRegistersWithCountMenuAndActivation();
    void cleanup();

private:
    QThread m_thread;
    // Lives in m_thread once init() has moved it there. It stays null when init() skips before
    // making it, which cleanup() allows for.
    TestWatcher* m_watcher = nullptr;
};

void TestStatusNotifierItem::init()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs X11 and a private session bus: the ShellStatusNotifier entry runs it");
    if (!QDBusConnection::sessionBus().isConnected())
        QSKIP("no D-Bus session bus: the ShellStatusNotifier entry runs it under dbus-run-session");
    // With another watcher on the bus, the item would register there and the list kept here would
    // stay empty.
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(watcherService))
        QSKIP("a StatusNotifierWatcher already runs on this session bus; use a private one");
    m_watcher = new TestWatcher;
    // Has to run before the blocking call below, which waits for this thread's event loop to take
    // the lambda.
    m_thread.start();
    m_watcher->moveToThread(&m_thread);
    // Registered from its own thread, so that what the bus builds for it lives there too.
    bool registered = false;
    // The call returns only when the lambda is done, so the reference to registered stays valid
    // and its value is settled for the check below.
    QMetaObject::invokeMethod(
        m_watcher,
        [watcher = m_watcher, &registered] {
            QDBusConnection bus
                = QDBusConnection::connectToBus(QDBusConnection::SessionBus, watcherConnection);
            // The object is exported before the service name is claimed, so anyone who sees the
            // name can call the object at once. The chain stops at the first step that fails.
            registered = bus.isConnected()
                && bus.registerObject(watcherPath, watcher,
                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                        | QDBusConnection::ExportAllSignals)
                && bus.registerService(watcherService);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(registered);
    QVERIFY(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, hostConnection).isConnected());
}

void TestStatusNotifierItem::cleanup()
{
    QDBusConnection::disconnectFromBus(hostConnection);
    if (m_watcher) {
        // The watcher is deleted in the thread it lives in, and only after its name and object are
        // off the bus, so no further call can reach it.
        QMetaObject::invokeMethod(
            m_watcher,
            [watcher = m_watcher] {
                QDBusConnection bus(watcherConnection);
                bus.unregisterService(watcherService);
                bus.unregisterObject(watcherPath);
                delete watcher;
                QDBusConnection::disconnectFromBus(watcherConnection);
            },
            Qt::BlockingQueuedConnection);
        m_watcher = nullptr;
    }
    // After an early skip the thread was never started; quit() then does nothing and wait()
    // returns at once.
    m_thread.quit();
    m_thread.wait();
}

void TestStatusNotifierItem::itemRegistersWithCountMenuAndActivation()
{
    ShellFixture shell;
    const QDateTime now = QDateTime::currentDateTime();
    // Two open tasks in today's column give the count of 2 that the tool tip is checked against.
    for (const char* title : { "写周报", "买牛奶" }) {
        auto* task = shell.store->insert(std::make_unique<TaskItem>(QString::fromUtf8(title), 1));
        task->move(Bucket::today, now, Calendar::iso8601(QTimeZone::systemTimeZone()));
    }
    AppDelegate::Services services = shell.services();
    services.makeTray = [] { return std::make_unique<SystemTrayItem>(); };
    // No window manager runs on the test's X server to make the board the active window.
    services.isInFront = [](const QWidget& window) { return window.isVisible(); };
    // Made here and not through shell.launch(), because the tray and the front check have to be
    // replaced before the delegate takes the services over.
    AppDelegate delegate(QStringList { QStringLiteral("tovli") }, std::move(services));
    delegate.applicationDidFinishLaunching();

    // It registers through the watcher, not through an XEmbed tray.
    QTRY_COMPARE_WITH_TIMEOUT(m_watcher->registeredItems().size(), qsizetype(1), 10000);
    const QString item = m_watcher->registeredItems().constFirst();

    // The count as a badge on the icon's pixels and in the tool tip.
    const QImage icon
        = largestPixmap(itemProperty(item, QStringLiteral("IconPixmap")).value<QDBusArgument>());
    QVERIFY2(icon.width() >= 22, qPrintable(QString::number(icon.width())));
    // The limit grows with the icon: at 22 by 22 it is 484 / 40 = 12, so at least 13 red pixels
    // are needed.
    QVERIFY(redInTopRightCorner(icon) > icon.width() * icon.height() / 40);
    // A point at the lower left, away from the badge's corner: at 22 by 22 it is (5, 16).
    QVERIFY(qAlpha(icon.pixel(icon.width() / 4, icon.height() * 3 / 4)) > 200); // the mark
    const QString tip
        = toolTipText(itemProperty(item, QStringLiteral("ToolTip")).value<QDBusArgument>());
    QVERIFY2(tip.contains(TodayCount::toolTip(2)), qPrintable(tip));

    // The status menu, exported over dbusmenu.
    const auto menuPath = itemProperty(item, QStringLiteral("Menu")).value<QDBusObjectPath>();
    QVERIFY(!menuPath.path().isEmpty());
    QDBusMessage layout = QDBusMessage::createMethodCall(item.section(QLatin1Char('/'), 0, 0),
        menuPath.path(), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    // Parent 0 is the root, depth -1 asks for all levels, and an empty list of names asks for all
    // properties.
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = call(layout);
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // The reply holds the layout's revision first and the layout itself second.
    QCOMPARE(reply.arguments().size(), 2);
    QStringList labels;
    collectLabels(reply.arguments().at(1).value<QDBusArgument>(), labels);
    QCOMPARE(labels,
        (QStringList {
            QStringLiteral("打开 Tovli"), QStringLiteral("设置…"), QStringLiteral("退出 Tovli") }));

    // Activate, a left click on the panel, toggles the board.
    QVERIFY(delegate.window() && delegate.window()->isVisible());
    const auto activate = [&item] {
        QDBusMessage click = QDBusMessage::createMethodCall(item.section(QLatin1Char('/'), 0, 0),
            item.mid(item.indexOf(QLatin1Char('/'))), itemInterface, QStringLiteral("Activate"));
        // The two numbers are the click's position on the screen, which the method's signature
        // requires.
        click << 10 << 10;
        // Tells only that the item answered; the change to the board is waited for separately
        // after each call.
        return call(click).type() == QDBusMessage::ReplyMessage;
    };
    QVERIFY(activate());
    QTRY_VERIFY(!delegate.window()->isVisible());
    QVERIFY(activate());
    QTRY_VERIFY(delegate.window()->isVisible());

    // A count of nought loses the badge.
    for (TaskItem* task : delegate.container().fetchTasks())
        task->setCompleted(true, now);
    delegate.refreshMenuBarCount();
    // The property is fetched anew at each poll, so a picture that changes only once the event
    // loop has run is still seen.
    QTRY_COMPARE(redInTopRightCorner(largestPixmap(
                     itemProperty(item, QStringLiteral("IconPixmap")).value<QDBusArgument>())),
        0);
}

TOVLI_TEST(TestStatusNotifierItem)
#include "tst_StatusNotifierItem.moc"
