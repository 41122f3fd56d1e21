#include "AppDelegate.h"

#include "AppMenu.h"
#include "AutoSaver.h"
#include "BoardWindow.h"
#include "Clock.h"
#include "DemoData.h"
#include "GlobalHotKey.h"
#include "ModelContext.h"
#include "NotificationName.h"
#include "ReminderActions.h"
#include "ReminderScheduler.h"
#include "SaveFailureAlert.h"
#include "ScheduleReconciler.h"
#include "ShellSeams.h"
#include "SystemEvents.h"
#include "TaskClassifier.h"
#include "TodayCount.h"
#include "TovliContainer.h"
#include "TovliPersistence.h"
#include "X11WindowFocus.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace {

ShellSeams& noSeams()
{
    static ShellSeams seams;
    return seams;
}

} // namespace

bool AppDelegate::hasArgument(const QStringList& arguments, const QString& flag)
{
    return arguments.contains(flag, Qt::CaseSensitive);
}

AppDelegate::AppDelegate(const QStringList& arguments, Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_seedDemo(hasArgument(arguments, seedDemoFlag))
    , m_debugFrame(hasArgument(arguments, debugFrameFlag))
{
    Q_ASSERT(m_services.notifications);
    if (!m_services.seams)
        m_services.seams = &noSeams();
    if (!m_services.openContainer) {
        m_services.openContainer = [](bool demo) {
            return demo ? TovliContainer::createDemo() : TovliContainer::create(true);
        };
    }
    if (!m_services.boardContent)
        m_services.boardContent = [](ModelContext&, ReminderSink&) { return new QWidget; };
    if (!m_services.isInFront) {
        m_services.isInFront = [](const QWidget& window) {
            // The X server's answer where there is one: Qt's can be stale there.
            if (const std::optional<bool> x11 = X11WindowFocus::isInFront(window))
                return *x11;
            return window.isVisible() && !window.isMinimized() && window.isActiveWindow();
        };
    }
    if (!m_services.showAlert) {
        m_services.showAlert = [this](const QString& text) {
            SaveFailureAlert::present(
                m_window && m_window->isVisible() ? m_window.get() : nullptr, text);
        };
    }

    // Throws before anything else of the shell exists.
    m_container = m_services.openContainer(m_seedDemo);
    m_reminders = std::make_unique<ReminderScheduler>(*m_services.notifications);
    m_autoSaver = std::make_unique<AutoSaver>(m_container.get());
}

AppDelegate::~AppDelegate()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    // The window's content may hold on to the container: it goes first.
    m_window.reset();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;

    if (m_seedDemo)
        DemoData::seedIfEmpty(*m_container);
    m_mainMenu = AppMenu::make(QStringLiteral("Tovli"), this);
    connectMainMenu();
    connect(m_services.notifications, &UserNotificationCenter::responseReceived, this,
        &AppDelegate::didReceive);
    // Nothing pending fires before the launch re-sync has brought it in line with the store:
    // a request of a task deleted or completed meanwhile, or a trigger written in another
    // zone, would show at once. In the centre's own first turn, before its first due check.
    m_services.notifications->holdDelivery();
    m_holdingLaunchDelivery = true;
    // After a zone change every trigger is a minute of the old zone: each is built again from
    // its task's reminder before anything is checked.
    connect(m_services.notifications, &UserNotificationCenter::timeZoneChanged, this,
        [this] { m_reminders->syncAll(*m_container); });
    m_reminders->registerCategories();
    m_services.seams->createSyncMonitor(*m_container, *m_reminders);
    m_services.seams->runCloudSelfTestIfRequested();
    // The re-sync of every reminder comes once the board is on screen (afterFirstPaint()).
    // Nobody observes yet, so its post goes unheard and nothing saves here: the changes reach
    // the store with the first refresh or the automatic save.
    ScheduleReconciler::reconcile(*m_container, Clock::now());
    createStatusItem();
    setupHotKey();
    observeTaskChanges();
    updateMenuBarCount();
    m_services.seams->startUpdater();
    m_waitingForPaint = true;
    qApp->installEventFilter(this);
    QTimer::singleShot(firstPaintWaitMs, this, &AppDelegate::afterFirstPaint);
    showWindow();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (m_waitingForPaint && event->type() == QEvent::Paint && m_window && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == m_window.get()) {
        // Once this paint has reached the screen.
        QTimer::singleShot(0, this, &AppDelegate::afterFirstPaint);
    }
    return QObject::eventFilter(watched, event);
}

void AppDelegate::afterFirstPaint()
{
    if (!m_waitingForPaint)
        return;
    m_waitingForPaint = false;
    qApp->removeEventFilter(this);
    m_reminders->syncAll(*m_container);
    // The re-sync holds delivery until it has landed; what is due then fires, once.
    releaseLaunchDelivery();
    // The launch's activation asked for the first refresh (roll-over, save, count) meanwhile.
    if (m_refreshAfterPaint) {
        m_refreshAfterPaint = false;
        refreshMenuBarCount();
    }
}

void AppDelegate::releaseLaunchDelivery()
{
    if (!m_holdingLaunchDelivery)
        return;
    m_holdingLaunchDelivery = false;
    m_services.notifications->releaseDelivery();
}

void AppDelegate::connectMainMenu()
{
    connect(AppMenu::action(m_mainMenu, AppMenu::about), &QAction::triggered, this, [this] {
        QMessageBox::about(m_window.get(), QStringLiteral("关于 Tovli"),
            QStringLiteral("Tovli ") + QCoreApplication::applicationVersion());
    });
    connect(AppMenu::action(m_mainMenu, AppMenu::openSettings), &QAction::triggered, this,
        &AppDelegate::openSettings);
    connect(AppMenu::action(m_mainMenu, AppMenu::hide), &QAction::triggered, this,
        &AppDelegate::hideWindow);
    connect(AppMenu::action(m_mainMenu, AppMenu::terminate), &QAction::triggered, qApp,
        &QCoreApplication::quit, Qt::QueuedConnection);
    connect(AppMenu::action(m_mainMenu, AppMenu::performClose), &QAction::triggered, this, [this] {
        // The window in front: the settings window when it is, the board otherwise.
        QWidget* front = QApplication::activeWindow();
        if (front && front != m_window.get())
            front->close();
        else if (m_window)
            m_window->close();
    });
}

// Board window.

void AppDelegate::showWindow()
{
    if (!m_window) {
        QWidget* content = m_services.boardContent(*m_container, *m_reminders);
        m_window = std::make_unique<BoardWindow>(content, m_debugFrame);
        addMainMenuActions(*m_window);
        connect(m_window.get(), &BoardWindow::closed, this,
            [this] { setWindowState(BoardWindowState::closed); });
        connect(m_window.get(), &BoardWindow::minimisedChanged, this, [this](bool minimised) {
            if (minimised)
                setWindowState(BoardWindowState::minimised);
            else if (m_window->isVisible())
                setWindowState(BoardWindowState::shown);
        });
        m_window->place();
    }
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Shown again before Qt let go of the board's focus (its xcb plugin waits a while after a
    // focus-out for a focus-in, and the one that comes keeps the same focus window): no change
    // of activation follows, and the board would be left without its active state and
    // keyboard focus. Should no focus-in come after all, Qt's own deactivation still follows.
    if (QGuiApplication::focusWindow() == m_window->windowHandle()
        && QApplication::activeWindow() != m_window.get())
        QApplication::setActiveWindow(m_window.get());
    setWindowState(BoardWindowState::shown);
    QTimer::singleShot(0, this,
        [] { NotificationCenter::defaultCenter().post(NotificationName::tovliWindowShown); });
}

void AppDelegate::hideWindow()
{
    if (!m_window || !m_window->isVisible())
        return;
    m_window->hide();
    setWindowState(BoardWindowState::hidden);
}

void AppDelegate::toggleWindow()
{
    if (m_window && m_services.isInFront(*m_window))
        hideWindow();
    else
        showWindow();
}

void AppDelegate::openBoard()
{
    showWindow();
}

// Tray item and count.

void AppDelegate::createStatusItem()
{
    if (!m_services.makeTray)
        return;
    m_statusItem = m_services.makeTray();
    if (!m_statusItem)
        return;
    m_statusMenu = new QMenu;
    connect(this, &QObject::destroyed, m_statusMenu, &QObject::deleteLater);
    connect(m_statusMenu->addAction(QStringLiteral("打开 Tovli")), &QAction::triggered, this,
        &AppDelegate::openBoard);
    m_statusMenu->addSeparator();
    QAction* settings = m_statusMenu->addAction(QStringLiteral("设置…"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings, &QAction::triggered, this, &AppDelegate::openSettings);
    m_statusMenu->addSeparator();
    QAction* quit = m_statusMenu->addAction(QStringLiteral("退出 Tovli"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    m_statusItem->setMenu(m_statusMenu);
    connect(m_statusItem.get(), &TrayItem::clicked, this, &AppDelegate::statusItemClicked);
    m_statusItem->show();
}

void AppDelegate::statusItemClicked(TrayItem::Click click)
{
    switch (click) {
    case TrayItem::Click::context:
    case TrayItem::Click::primaryWithControl:
        showStatusMenu(click);
        return;
    case TrayItem::Click::doubleClick:
        // The first click of the pair has toggled already.
        return;
    case TrayItem::Click::primary:
    case TrayItem::Click::middle:
        break;
    }
    toggleWindow();
}

void AppDelegate::showStatusMenu(TrayItem::Click click)
{
    // The host opens the menu on a context click by itself.
    if (m_statusItem && click != TrayItem::Click::context)
        m_statusItem->popUpMenu();
}

void AppDelegate::setupHotKey()
{
    m_toggleHotKey.reset();
    if (!m_services.makeHotKey)
        return;
    QPointer<AppDelegate> self(this);
    m_toggleHotKey = m_services.makeHotKey([self] {
        if (self)
            self->toggleWindow();
    });
}

void AppDelegate::observeTaskChanges()
{
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(NotificationName::tovliTasksChanged, this,
        [this](const NotificationCenter::Notification&) { refreshMenuBarCount(); });
    center.addObserver(NotificationName::tovliSaveFailed, this,
        [this](const NotificationCenter::Notification& n) { saveDidFail(n); });
    connect(
        qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                return;
            // The launch's own activation: its save waits for the board's first paint.
            if (m_waitingForPaint)
                m_refreshAfterPaint = true;
            else
                refreshMenuBarCount();
        });
    if (SystemEvents* events = m_services.systemEvents) {
        connect(events, &SystemEvents::dayChanged, this, &AppDelegate::refreshMenuBarCount);
        connect(events, &SystemEvents::woke, this, &AppDelegate::refreshMenuBarCount);
        connect(events, &SystemEvents::timeZoneChanged, this, &AppDelegate::refreshMenuBarCount);
    }
}

void AppDelegate::updateMenuBarCount()
{
    if (!m_statusItem)
        return;
    m_statusItem->setCount(
        TodayCount::todayOpenCount(*m_container, Clock::now(), TaskClassifier::calendar()));
}

void AppDelegate::refreshMenuBarCount()
{
    // The roll-over posts tovliTasksChanged when it changed something; that request is folded
    // into this refresh, whose save and count come next anyway. A request that arrives later
    // (while the save-failure alert runs its own event loop) gets one more round.
    if (m_refreshing) {
        if (m_refreshPastRollOver)
            m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        m_refreshPastRollOver = false;
        ScheduleReconciler::reconcile(*m_container, Clock::now());
        m_refreshPastRollOver = true;
        TovliPersistence::save(*m_container, tasksChangedAction);
        updateMenuBarCount();
    } while (m_refreshAgain);
    m_refreshing = false;
}

void AppDelegate::openSettings()
{
    // The board's shortcuts (close, quit, settings) work in the settings window too.
    if (QWidget* settings = m_services.seams->openSettings())
        addMainMenuActions(*settings);
}

void AppDelegate::addMainMenuActions(QWidget& window) const
{
    if (!m_mainMenu)
        return;
    for (QAction* item : m_mainMenu->findChildren<QAction*>()) {
        if (!item->isSeparator() && !item->menu())
            window.addAction(item);
    }
}

// Reminder responses and the save-failure alert.

void AppDelegate::didReceive(const UserNotificationCenter::Response& response)
{
    const QVariant id = response.userInfo.value(QStringLiteral("taskId"));
    std::optional<QString> taskId;
    if (id.typeId() == QMetaType::QString)
        taskId = id.toString();
    const QString action = response.actionIdentifier;
    QPointer<AppDelegate> self(this);
    QTimer::singleShot(0, this, [self, action, taskId] {
        if (self)
            self->handleNotificationAction(action, taskId);
    });
}

void AppDelegate::handleNotificationAction(
    const QString& action, const std::optional<QString>& taskId)
{
    if (action == UserNotificationCenter::defaultActionIdentifier) {
        showWindow();
        if (taskId) {
            NotificationCenter::defaultCenter().post(
                NotificationName::tovliOpenTask, { { QStringLiteral("taskId"), *taskId } });
        }
        return;
    }
    ReminderActions::perform(action, taskId, *m_container, *m_reminders);
}

void AppDelegate::saveDidFail(const NotificationCenter::Notification& notification)
{
    const QString text = SaveFailureAlert::informativeText(notification.userInfo);
    if (m_window && m_window->isVisible())
        m_window->activateWindow();
    m_services.showAlert(text);
}
