#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CloudSyncMonitor;
class QAction;
class QLabel;
class QPushButton;
class QWidget;

// The settings window: two tool-bar tabs, "通用" with the sync state and "关于" with the
// version, an update check and the author's page. One controller per process; closing the
// window only hides it, and each opening shows the general tab again.
class SettingsWindowController : public QObject
{
    Q_OBJECT

public:
    enum class Tab { general, about };

    struct About {
        // Each shown as "—" when empty.
        QString version;
        QString buildNumber;
        // Opened only when it is an https address.
        QUrl authorPage;
        // The user-started update check.
        std::function<void()> checkForUpdates;
    };

    static constexpr int width = 480;
    static constexpr int generalHeight = 170;

    // `monitor` may be absent (the general tab is then empty) and must outlive the controller.
    SettingsWindowController(CloudSyncMonitor* monitor, About about, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Shows the tab and fits the window to it, keeping its top edge in place.
    void select(Tab tab);
    // The general tab, centred on the screen, in front.
    void open();

    QMainWindow* window() const { return m_window.get(); }
    Tab selectedTab() const { return m_selected; }
    QWidget* page(Tab tab) const;

    // The About pane's actions.
    void checkForUpdatesPressed();
    void openFollow();

    // "版本 1.0（42）", with "—" for either part that is missing.
    static QString versionLabel(const QString& version, const QString& buildNumber);
    // Whether "关注作者" may open the address.
    static bool isOpenable(const QUrl& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeGeneralPane(CloudSyncMonitor* monitor);
    QWidget* makeAboutPane();
    QAction* addTab(Tab tab, const QString& label, const QString& symbol);
    void refreshLook();

    About m_about;
    std::unique_ptr<QMainWindow> m_window;
    QWidget* m_general = nullptr;
    QWidget* m_aboutPane = nullptr;
    QAction* m_generalAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QLabel* m_appIcon = nullptr;
    QLabel* m_tagline = nullptr;
    QLabel* m_version = nullptr;
    QPushButton* m_follow = nullptr;
    QWidget* m_separator = nullptr;
    Tab m_selected = Tab::general;
    bool m_selectedOnce = false;
};
