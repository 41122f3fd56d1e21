#include "TovliPersistence.h"

#include "ModelContext.h"
#include "NotificationCenter.h"
#include "NotificationName.h"
#include "StoreError.h"

Q_LOGGING_CATEGORY(lcPersistence, "persistence")

namespace {

// From a failed save until the next successful one, whoever saved: a run of failures is
// reported once.
bool failing = false;

} // namespace

bool TovliPersistence::save(ModelContext& context, const QString& action, NextTry nextTry)
{
    // An edit still held in an editor may be all there is to save.
    context.commitPendingEdits();
    if (!context.hasChanges())
        return true;
    try {
        try {
            context.save();
        } catch (const StoreError& error) {
            const StoreError::GoneRows& gone = error.goneRows();
            if (nextTry == NextTry::scheduled || (gone.tasks.empty() && gone.categories.empty()))
                throw;
            qCWarning(lcPersistence, "save after %s found rows gone, saving again: %s",
                qUtf8Printable(action), qUtf8Printable(error.description()));
            context.save();
        }
    } catch (const StoreError& error) {
        const QString description = error.description();
        qCCritical(lcPersistence, "save FAILED after %s: %s", qUtf8Printable(action),
            qUtf8Printable(description));
        if (!failing) {
            failing = true;
            NotificationCenter::defaultCenter().post(NotificationName::tovliSaveFailed,
                { { QStringLiteral("error"), description }, { QStringLiteral("action"), action } });
        }
        return false;
    }
    if (failing) {
        failing = false;
        qCInfo(lcPersistence, "save recovered after %s", qUtf8Printable(action));
    }
    return true;
}
