/*
 * Builds an application shell around fakes, so a test can read its launch as a journal of named
 * steps. services() supplies the factories the delegate calls back into; they note their step and
 * keep raw pointers to the fakes they give away. make() arms the store's triggers and then hands
 * the store over, so it works once per fixture, and launch() adds the launch sequence. Tests that
 * run the real program take their environment from here too.
 */
#include "ShellFixture.h"

#include "BoardWindow.h"
#include "ScheduleReconciler.h"
#include "StoreError.h"
#include "TaskItem.h"
#include "TovliPersistence.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>

ShellFixture::ShellFixture()
{
    // Preferences outlast a single fixture, so values left by an earlier shell would otherwise
    // shape this one's start.
    QSettings settings;
    settings.remove(BoardWindow::frameKey);
    // The roll-over keeps its day in the application's own preferences.
    QSettings(QStringLiteral("Tovli"), QStringLiteral("Tovli"))
        .remove(ScheduleReconciler::lastDayKey);
    // A run of save failures left by an earlier test ends here.
    ModelContext reset;
    reset.insert(std::make_unique<TaskItem>(QStringLiteral("reset"), 0));
    TovliPersistence::save(reset, QStringLiteral("reset"));
    notifications.fake.setAuthorizationStatus(
        UserNotificationCenter::AuthorizationStatus::authorized);
}

ShellFixture::~ShellFixture()
{
    // Destroyed before the key is removed, so anything the delegate stores on its way out doesn't
    // reach the next test.
    delegate.reset();
    QSettings().remove(BoardWindow::frameKey);
}

AppDelegate::Services ShellFixture::services()
{
    AppDelegate::Services s;
    s.notifications = &notifications;
    s.systemEvents = &systemEvents;
    s.seams = &seams;
    s.openContainer = [this](bool demo) {
        openedDemo = demo;
        if (storeFails)
            throw StoreError(QStringLiteral("disk full"));
        // Leaves the member null, so the container can be opened once. The throw above happens
        // before the move and keeps the store here.
        return std::move(store);
    };
    s.boardContent = [this](ModelContext& container, ReminderSink& reminders) -> QWidget* {
        journal << QStringLiteral("board");
        if (boardContent)
            return boardContent(container, reminders);
        return new QLabel(QStringLiteral("board"));
    };
    s.makeTray = [this]() -> std::unique_ptr<TrayItem> {
        journal << QStringLiteral("tray");
        ++trays;
        auto item = std::make_unique<FakeTrayItem>();
        // Noted before ownership passes to the caller; it dangles once the shell destroys the
        // item.
        tray = item.get();
        item->journal = &journal;
        return item;
    };
    s.makeHotKey = [this](std::function<void()> onFire) {
        journal << QStringLiteral("hot key");
        auto backend = std::make_unique<FakeHotKeyBackend>();
        hotKey = backend.get();
        return std::make_unique<GlobalHotKey>(
            Qt::AltModifier | Qt::Key_J, std::move(onFire), std::move(backend));
    };
    s.showAlert = [this](const QString& text) { alerts << text; };
    return s;
}

void ShellFixture::make(const QStringList& arguments)
{
    // Set while the fixture still owns the store, so fetches and saves during the delegate's
    // construction are caught too. saveFails is read at each save, so a test can change it after
    // make().
    store->setFetchTrigger([this] { journal << QStringLiteral("fetch"); });
    store->setSaveTrigger([this] {
        if (saveFails)
            throw StoreError(QStringLiteral("disk I/O error"));
    });
    QObject::connect(store.get(), &ModelContext::didSave, store.get(), [this] { ++saves; });
    QStringList all { QStringLiteral("tovli") };
    all << arguments;
    delegate = std::make_unique<AppDelegate>(all, services());
    // The store member is empty by now; this is how tests reach the data.
    context = &delegate->container();
}

void ShellFixture::launch(const QStringList& arguments)
{
    make(arguments);
    delegate->applicationDidFinishLaunching();
}

QProcessEnvironment programEnvironment(const QString& home)
{
    const QDir folder(home);
    folder.mkdir(QStringLiteral("run"));
    // The XDG base directory specification wants the runtime folder open to its owner alone, mode
    // 0700.
    QFile::setPermissions(folder.filePath(QStringLiteral("run")),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
