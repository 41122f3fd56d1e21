/*
 * Gives each launch step an empty default, so a subclass overrides only what it needs.
 */
#include "ShellSeams.h"

ShellSeams::~ShellSeams() = default;

void ShellSeams::createSyncMonitor(ModelContext&, ReminderScheduler&)
{ }

void ShellSeams::runCloudSelfTestIfRequested()
{ }

void ShellSeams::startUpdater()
{ }

QWidget* ShellSeams::openSettings()
{
    return nullptr;
}
