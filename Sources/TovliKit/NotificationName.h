#pragma once

#include <QString>

// Names of the in-process notifications; each text equals its name.
namespace NotificationName {

inline const QString tovliWindowShown = QStringLiteral("tovliWindowShown");
inline const QString tovliTasksChanged = QStringLiteral("tovliTasksChanged");
inline const QString tovliBlurInput = QStringLiteral("tovliBlurInput");
// User info "taskId": the task's id text.
inline const QString tovliOpenTask = QStringLiteral("tovliOpenTask");
// User info "error" and "action": texts.
inline const QString tovliSaveFailed = QStringLiteral("tovliSaveFailed");
// User info "available": a Boolean.
inline const QString tovliUpdateAvailabilityChanged
    = QStringLiteral("tovliUpdateAvailabilityChanged");
inline const QString tovliCheckForUpdates = QStringLiteral("tovliCheckForUpdates");

} // namespace NotificationName
