#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class AIConfig;
class BusySpinner;
class CloudSyncMonitor;
class GenerativeClient;
class GenerativeReply;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class ToggleSwitch;

// The AI organiser's settings form: the on/off switch, the API key (masked, with a show/hide
// button), the model, the service's host, and a connection test with its outcome; first the
// sync state when a sync monitor is given. Every control edits AIConfig at once; there is no
// save. A settings window places it; nothing in this program does yet.
class AISettingsView : public QWidget
{
    Q_OBJECT

public:
    // Outcome of the connection test.
    enum class TestState { idle, testing, success, failure };

    static constexpr int fixedWidth = 460;

    // `config` and `client` are not owned; a monitor, when given, must outlive the view.
    AISettingsView(AIConfig& config, GenerativeClient& client, CloudSyncMonitor* syncMonitor,
        QWidget* parent = nullptr);
    // Over the process's settings and client.
    explicit AISettingsView(CloudSyncMonitor* syncMonitor, QWidget* parent = nullptr);
    ~AISettingsView() override;

    TestState testState() const { return m_testState; }
    // The success or failure text; empty while idle or testing.
    QString testMessage() const { return m_testMessage; }
    bool showsKey() const { return m_showKey; }

    // --- For tests and pictures.
    ToggleSwitch* enabledSwitch() const { return m_enabled; }
    QLineEdit* keyField() const { return m_key; }
    QAbstractButton* eyeButton() const { return m_eye; }
    QLineEdit* modelField() const { return m_model; }
    QLabel* keyringWarning() const { return m_keyringWarning; }
    QPushButton* testButton() const { return m_test; }
    BusySpinner* spinner() const { return m_spinner; }
    QLabel* statusLabel() const { return m_status; }
    QWidget* syncSection() const { return m_syncSection; }

    // The host name the organiser's requests go to.
    static QString endpointHost();

public Q_SLOTS:
    void runTest();

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void cancelTest();
    void testFinished(GenerativeReply* reply);
    void setTestState(TestState state, const QString& message = {});
    void refresh();
    void restyle();
    QWidget* section(const QString& header, const QList<QWidget*>& rows, const QString& footer,
        bool footerIsRich = false);

    AIConfig& m_config;
    GenerativeClient& m_client;
    QWidget* m_syncSection = nullptr;
    ToggleSwitch* m_enabled;
    QLineEdit* m_key;
    QAbstractButton* m_eye;
    QLineEdit* m_model;
    QLabel* m_endpoint;
    QLabel* m_keyringWarning;
    QPushButton* m_test;
    BusySpinner* m_spinner;
    QLabel* m_statusIcon;
    QLabel* m_status;
    QLabel* m_keyFooter = nullptr;
    QList<QLabel*> m_primary;
    QList<QLabel*> m_secondary;

    bool m_showKey = false;
    TestState m_testState = TestState::idle;
    QString m_testMessage;
    QPointer<GenerativeReply> m_testReply;
};
