#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class ModelContext;

// Saves the context about a second after the first unsaved change, and when the
// application quits. Saves go through TovliPersistence, so their failures are logged and
// reported like any other and a successful one ends a run of failures.
class AutoSaver : public QObject
{
    Q_OBJECT

public:
    static constexpr int delayMs = 1000;
    // After a failed save: its changes stay pending and are tried again this much later.
    static constexpr int retryDelayMs = 10000;
    static inline const QString timerAction = QStringLiteral("autoSave");
    static inline const QString quitAction = QStringLiteral("quit");

    explicit AutoSaver(ModelContext* context, QObject* parent = nullptr);

    // Saves what is pending now (the shell calls it on quit). True when nothing was pending
    // or the save succeeded; on failure the next try is scheduled. The quit's save, with no
    // try after it, saves once more at once when it failed over rows gone from the store.
    bool saveNow(const QString& action = quitAction);

    bool isScheduled() const { return m_timer.isActive(); }

private:
    void contextChanged();

    QPointer<ModelContext> m_context;
    QTimer m_timer;
};
