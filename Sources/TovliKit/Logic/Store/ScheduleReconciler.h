#pragma once

#include <QDateTime>
#include <QString>

class ModelContext;

// Once per calendar day, rolls over open tasks whose due day has passed: explicitly dated
// ones go to the top of today once, the others lose their day and fall back to their week.
namespace ScheduleReconciler {

// The preference holding the start of the day of the last run that read the store.
inline const QString lastDayKey = QStringLiteral("tovli.scheduleReconcile.lastDay");

// Does not save; posts tovliTasksChanged when it changed a task.
void reconcile(ModelContext& context, const QDateTime& now);

} // namespace ScheduleReconciler
