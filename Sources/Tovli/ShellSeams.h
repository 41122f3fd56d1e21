#pragma once

class ModelContext;
class QWidget;
class ReminderScheduler;

// The shell's parts that live beside the delegate: the sync monitor, the cloud self-test, the
// update checker and the settings window. The launch calls them at their place in the
// sequence; this base does nothing, so tests can record the order or leave them out.
class ShellSeams
{
public:
    ShellSeams() = default;
    ShellSeams(const ShellSeams&) = delete;
    ShellSeams& operator=(const ShellSeams&) = delete;
    virtual ~ShellSeams();

    // The cloud sync monitor over the container; it reads TovliContainer::syncAvailability()
    // and re-syncs the reminders through `reminders` after each import.
    virtual void createSyncMonitor(ModelContext& container, ReminderScheduler& reminders);
    // The cloud self-test, which runs only when its environment switch is set.
    virtual void runCloudSelfTestIfRequested();
    // The update checker's first and repeating probes.
    virtual void startUpdater();
    // The settings window on its general tab; returns the window, if there is one.
    virtual QWidget* openSettings();
};
