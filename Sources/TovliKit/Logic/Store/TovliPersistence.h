#pragma once

#include <QLoggingCategory>
#include <QString>

class ModelContext;

Q_DECLARE_LOGGING_CATEGORY(lcPersistence)

// The save that reports: logs every failure, posts tovliSaveFailed once per run of failures
// and logs the recovery. Main thread only.
namespace TovliPersistence {

// Saves when the context has unsaved changes. `action` names what led to the save, for the
// log and the notification. True when nothing needed saving or the save succeeded; on
// failure every pending change stays in the context for the next try.
bool save(ModelContext& context, const QString& action);

} // namespace TovliPersistence
