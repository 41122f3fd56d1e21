#pragma once

#include "UpdateCheckResult.h"

#include <QString>

class QMessageBox;
class QWidget;

// The small window of a check the user started: the new version with a button to its release
// page, "already the newest", or why the check failed. One at a time; a new check replaces it.
namespace UpdateDialog {

inline const QString title = QStringLiteral("检查更新");
inline const QString openPageLabel = QStringLiteral("打开下载页");

// The dialog for `result` against the installed version, not yet shown; deletes itself once
// closed.
QMessageBox* make(
    const UpdateCheckResult& result, const QString& installedVersion, QWidget* parent = nullptr);
// Makes it and shows it without blocking.
void present(const UpdateCheckResult& result, const QString& installedVersion);

} // namespace UpdateDialog
