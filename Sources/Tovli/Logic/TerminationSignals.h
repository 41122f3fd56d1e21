#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C) into an orderly quit, so that
// the quit-time save and frame save run instead of the process just dying.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // One per process.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};
