#pragma once

#include "AppDelegate.h"
#include "FakeUserNotificationCenter.h"
#include "GlobalHotKey.h"
#include "HotKeyBackend.h"
#include "ModelContext.h"
#include "ShellSeams.h"
#include "SystemEvents.h"
#include "TrayItem.h"

#include <QMetaMethod>
#include <QProcessEnvironment>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// A tray with no host: records what the shell asks of it and clicks on request.
class FakeTrayItem final : public TrayItem
{
    Q_OBJECT

public:
    using TrayItem::TrayItem;

    void setMenu(QMenu* menu) override { m_menu = menu; }
    void popUpMenu() override { ++m_popUps; }
    void setCount(int count) override
    {
        m_counts.push_back(count);
        if (journal)
            *journal << QStringLiteral("count");
    }
    void show() override { m_shown = true; }

    void click(Click click) { Q_EMIT clicked(click); }

    QMenu* menu() const { return m_menu; }
    int popUps() const { return m_popUps; }
    const std::vector<int>& counts() const { return m_counts; }
    bool shown() const { return m_shown; }

    QStringList* journal = nullptr;

private:
    QMenu* m_menu = nullptr;
    int m_popUps = 0;
    std::vector<int> m_counts;
    bool m_shown = false;
};

class FakeHotKeyBackend final : public HotKeyBackend
{
    Q_OBJECT

public:
    explicit FakeHotKeyBackend(bool succeeds = true)
        : m_succeeds(succeeds)
    { }

    void registerHotKey(QKeyCombination key, quint32) override
    {
        m_key = key;
        ++m_registrations;
        m_registered = m_succeeds;
    }
    bool isRegistered() const override { return m_registered; }

    void press() { Q_EMIT activated(); }

    QKeyCombination key() const { return m_key; }
    int registrations() const { return m_registrations; }

private:
    bool m_succeeds;
    bool m_registered = false;
    int m_registrations = 0;
    QKeyCombination m_key;
};

// The scriptable centre, with the calls the launch makes written into a journal.
class JournalingNotificationCenter final : public UserNotificationCenter
{
    Q_OBJECT

public:
    explicit JournalingNotificationCenter(QStringList& journal)
        : m_journal(journal)
    {
        connect(&fake, &UserNotificationCenter::responseReceived, this,
            &UserNotificationCenter::responseReceived);
    }

    void setCategories(const std::vector<Category>& categories) override
    {
        m_journal << QStringLiteral("categories");
        fake.setCategories(categories);
    }
    void getAuthorizationStatus(StatusHandler done) override
    {
        fake.getAuthorizationStatus(std::move(done));
    }
    void requestAuthorization(AuthorizationHandler done) override
    {
        fake.requestAuthorization(std::move(done));
    }
    void add(const Request& request, AddHandler done) override
    {
        fake.add(request, std::move(done));
    }
    void removePendingRequests(const QStringList& identifiers) override
    {
        fake.removePendingRequests(identifiers);
    }
    void getPendingRequests(PendingHandler done) override
    {
        m_journal << QStringLiteral("reminders synced");
        fake.getPendingRequests(std::move(done));
    }
    void holdDelivery() override { fake.holdDelivery(); }
    void releaseDelivery() override { fake.releaseDelivery(); }

    FakeUserNotificationCenter fake;

protected:
    void connectNotify(const QMetaMethod& signal) override
    {
        if (signal == QMetaMethod::fromSignal(&UserNotificationCenter::responseReceived))
            m_journal << QStringLiteral("responses observed");
    }

private:
    QStringList& m_journal;
};

class RecordingSeams final : public ShellSeams
{
public:
    explicit RecordingSeams(QStringList& journal)
        : m_journal(journal)
    { }
    void createSyncMonitor(ModelContext&, ReminderScheduler&) override
    {
        m_journal << QStringLiteral("sync monitor");
    }
    void runCloudSelfTestIfRequested() override { m_journal << QStringLiteral("self-test"); }
    void startUpdater() override { m_journal << QStringLiteral("updater"); }
    QWidget* openSettings() override
    {
        ++settingsOpened;
        return settingsWindow;
    }

    int settingsOpened = 0;
    // What openSettings() hands the shell (not owned).
    QWidget* settingsWindow = nullptr;

private:
    QStringList& m_journal;
};

// One shell over an in-memory store with every platform part faked. Tasks put into
// `store` before make() are what the shell finds when it opens the store.
struct ShellFixture {
    ShellFixture();
    ~ShellFixture();

    // Constructs the delegate (opening the store); launch() also runs the launch sequence.
    void make(const QStringList& arguments = {});
    void launch(const QStringList& arguments = {});

    AppDelegate::Services services();

    QStringList journal;
    JournalingNotificationCenter notifications { journal };
    SystemEvents systemEvents;
    RecordingSeams seams { journal };
    // The store the delegate opens; handed over at make().
    std::unique_ptr<ModelContext> store = std::make_unique<ModelContext>();
    ModelContext* context = nullptr;
    std::optional<bool> openedDemo;
    bool storeFails = false;
    bool saveFails = false;
    int saves = 0;

    // What the board window holds; a placeholder label unless a test gives one.
    AppDelegate::BoardContentFactory boardContent;
    FakeTrayItem* tray = nullptr;
    FakeHotKeyBackend* hotKey = nullptr;
    int trays = 0;
    QStringList alerts;
    std::unique_ptr<AppDelegate> delegate;
};

// The environment for a run of the real program that keeps it inside `home`: its own data,
// preferences and runtime folders, and no display.
QProcessEnvironment programEnvironment(const QString& home);
