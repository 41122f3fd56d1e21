#include "ShellSeams.h"

#include <QDebug>

ShellSeams::~ShellSeams() = default;

void ShellSeams::createSyncMonitor(ModelContext&)
{ }

void ShellSeams::runCloudSelfTestIfRequested()
{ }

void ShellSeams::startUpdater()
{ }

void ShellSeams::openSettings()
{
    qInfo("[Tovli] the settings window is not built yet");
}
