#pragma once

#include "Calendar.h"

#include <QDateTime>
#include <QString>

class ModelContext;

// The number the tray item shows: open tasks in the today column, by the board's own rule.
namespace TodayCount {

// Tasks whose bucket at `now` in `calendar` is today, by the board's own rule. A failed fetch
// counts as no tasks.
int todayOpenCount(const ModelContext& context, const QDateTime& now, const Calendar& calendar);

// The status title: empty below one, otherwise a space and the number, so that it stands
// apart from the icon.
QString title(int count);

// The tray protocol has no title text, so the tool tip carries it.
QString toolTip(int count);

} // namespace TodayCount
