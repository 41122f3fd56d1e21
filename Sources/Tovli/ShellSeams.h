#pragma once

class ModelContext;

// Parts of the shell that are not built yet. Each hook is a no-op until its own work lands;
// the launch calls them at their place in the sequence.
class ShellSeams
{
public:
    ShellSeams() = default;
    ShellSeams(const ShellSeams&) = delete;
    ShellSeams& operator=(const ShellSeams&) = delete;
    virtual ~ShellSeams();

    // The cloud sync monitor over the container; it reads TovliContainer::syncAvailability().
    virtual void createSyncMonitor(ModelContext& container);
    // The cloud self-test, which runs only when its environment switch is set.
    virtual void runCloudSelfTestIfRequested();
    // The update checker's first and repeating probes.
    virtual void startUpdater();
    // The settings window on its general tab.
    virtual void openSettings();
};
