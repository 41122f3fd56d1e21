#pragma once

#include <QLoggingCategory>
#include <QString>

class ModelContext;

Q_DECLARE_LOGGING_CATEGORY(lcPersistence)

// The save that reports: logs every failure, posts tovliSaveFailed once per run of failures
// and logs the recovery. Main thread only.
namespace TovliPersistence {

// Whether another try follows a save that failed.
enum class NextTry {
    scheduled,
    // None follows (the save on quit): a save that fails only over rows that no longer hold
    // their records is made once more at once, now that they are written where they are or
    // as new rows. The first failure is logged as a warning; the second try is reported.
    none,
};

// Saves when the context has unsaved changes. `action` names what led to the save, for the
// log and the notification. True when nothing needed saving or the save succeeded; on
// failure every pending change stays in the context for the next try.
bool save(ModelContext& context, const QString& action, NextTry nextTry = NextTry::scheduled);

} // namespace TovliPersistence
