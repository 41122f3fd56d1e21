#pragma once

#include "BoardWindowState.h"
#include "NotificationCenter.h"
#include "TrayItem.h"
#include "UserNotificationCenter.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AutoSaver;
class BoardWindow;
class GlobalHotKey;
class ModelContext;

class QWidget;
class ReminderScheduler;
class ReminderSink;
class ShellSeams;
class SystemEvents;

// Owns every long-lived part of the shell: the store's main context, the board window, the
// tray item, the hot key and the reminder scheduler. Opens the store when constructed and
// runs the launch sequence once the application is up. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // Opens the demo store (true) or the main store; throws StoreError.
    using ContainerFactory = std::function<std::unique_ptr<ModelContext>(bool demo)>;
    // The board window's whole content, over the container; the window owns what it returns.
    using BoardContentFactory = std::function<QWidget*(ModelContext&, ReminderSink&)>;
    using TrayFactory = std::function<std::unique_ptr<TrayItem>()>;
    using HotKeyFactory = std::function<std::unique_ptr<GlobalHotKey>(std::function<void()>)>;
    // Shows the save-failure alert with its informative text and returns once dismissed.
    using AlertPresenter = std::function<void(const QString& informativeText)>;
    // Whether the board window is in front: visible, not minimised and holding the focus.
    using FrontQuery = std::function<bool(const QWidget& window)>;

    struct Services {
        UserNotificationCenter* notifications = nullptr; // required, not owned
        SystemEvents* systemEvents = nullptr; // optional, not owned
        ShellSeams* seams = nullptr; // optional, not owned
        ContainerFactory openContainer; // default: TovliContainer
        BoardContentFactory boardContent; // default: an empty widget
        TrayFactory makeTray; // default: no tray item
        HotKeyFactory makeHotKey; // default: no hot key
        AlertPresenter showAlert; // default: SaveFailureAlert::present
        FrontQuery isInFront; // default: the X server's answer, else QWidget's own
    };

    static inline const QString seedDemoFlag = QStringLiteral("--seed-demo");
    static inline const QString debugFrameFlag = QStringLiteral("--debug-frame");
    static inline const QString toggleFlag = QStringLiteral("--toggle");
    // The save action label of a refresh.
    static inline const QString tasksChangedAction = QStringLiteral("tasksChanged");

    // A whole, case-sensitive argument anywhere in the list.
    static bool hasArgument(const QStringList& arguments, const QString& flag);

    // Opens the store: the demo store with "--seed-demo", the main one otherwise. Throws
    // StoreError; then nothing else of the shell exists.
    AppDelegate(const QStringList& arguments, Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence, once. What the user cannot see (the re-sync of every reminder, the
    // first refresh's save) waits until the board's first content is on screen; no reminder
    // is delivered before that re-sync. Call it in the notification centre's first turn.
    void applicationDidFinishLaunching();
    // How long the deferred launch work waits for a board that never paints (hidden at once).
    static constexpr int firstPaintWaitMs = 2000;
    // Whether launch work still waits for the board's first paint.
    bool waitingForFirstPaint() const { return m_waitingForPaint; }

    ModelContext& container() const { return *m_container; }
    ReminderScheduler& reminders() const { return *m_reminders; }
    BoardWindow* window() const { return m_window.get(); }
    TrayItem* statusItem() const { return m_statusItem.get(); }
    QMenu* statusMenu() const { return m_statusMenu; }
    QMenu* mainMenu() const { return m_mainMenu; }
    GlobalHotKey* hotKey() const { return m_toggleHotKey.get(); }
    BoardWindowState windowState() const { return m_windowState; }
    ActivationPolicy activationPolicy() const { return BoardWindowStates::policy(m_windowState); }

public Q_SLOTS:
    // Creates the board window the first time, brings it to the front, and posts
    // tovliWindowShown once this call has returned.
    void showWindow();
    // Hides the board when it is in front; shows it in every other case.
    void toggleWindow();
    void openBoard();
    // Roll-over, save, count.
    void refreshMenuBarCount();
    void openSettings();
    void statusItemClicked(TrayItem::Click click);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void afterFirstPaint();
    void releaseLaunchDelivery();
    void createStatusItem();
    void showStatusMenu(TrayItem::Click click);
    void setupHotKey();
    void observeTaskChanges();
    void updateMenuBarCount();
    void hideWindow();
    void connectMainMenu();
    void addMainMenuActions(QWidget& window) const;
    void didReceive(const UserNotificationCenter::Response& response);
    void handleNotificationAction(const QString& action, const std::optional<QString>& taskId);
    void saveDidFail(const NotificationCenter::Notification& notification);
    void setWindowState(BoardWindowState state) { m_windowState = state; }

    Services m_services;
    bool m_seedDemo;
    bool m_debugFrame;
    std::unique_ptr<ModelContext> m_container;
    std::unique_ptr<ReminderScheduler> m_reminders;
    std::unique_ptr<AutoSaver> m_autoSaver;
    std::unique_ptr<TrayItem> m_statusItem;
    QPointer<QMenu> m_statusMenu;
    QPointer<QMenu> m_mainMenu;
    std::unique_ptr<GlobalHotKey> m_toggleHotKey;
    std::unique_ptr<BoardWindow> m_window;
    BoardWindowState m_windowState = BoardWindowState::notCreated;
    bool m_launched = false;
    bool m_waitingForPaint = false;
    bool m_refreshAfterPaint = false;
    bool m_holdingLaunchDelivery = false;
    // A refresh asked for while one runs is folded into it (see refreshMenuBarCount()).
    bool m_refreshing = false;
    bool m_refreshPastRollOver = false;
    bool m_refreshAgain = false;
};
