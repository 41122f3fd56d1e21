#pragma once

#include "Calendar.h"
#include "ReminderSink.h"
#include "UserNotificationCenter.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class ModelContext;
class TaskItem;

// Keeps one pending reminder request per open task with a future reminder, named by the
// task's id text, in the desktop notification centre. Main thread only.
class ReminderScheduler : public QObject, public ReminderSink
{
    Q_OBJECT

public:
    static inline const QString categoryId = QStringLiteral("TASK_REMINDER");

    struct Action {
        static inline const QString complete = QStringLiteral("COMPLETE");
        static inline const QString snooze10m = QStringLiteral("SNOOZE_10M");
        static inline const QString snooze1h = QStringLiteral("SNOOZE_1H");
        static inline const QString snoozeEvening = QStringLiteral("SNOOZE_EVENING");
        static inline const QString snoozeTomorrow = QStringLiteral("SNOOZE_TOMORROW");
    };

    using CalendarSource = std::function<Calendar()>;

    // `calendar` gives the user's calendar at the moment a trigger is built.
    explicit ReminderScheduler(UserNotificationCenter& center,
        CalendarSource calendar = &Calendar::current, QObject* parent = nullptr);
    ~ReminderScheduler() override;

    // The category with the five buttons, as the only one. Once at launch, before any sync.
    void registerCategories();
    // Whether we may notify; asks the user only while nobody has. Callers that arrive while
    // an answer is awaited share it, so the user is asked once.
    void requestAuthorizationIfNeeded(std::function<void(bool)> done);
    // Brings the task's pending request in line with it; the scheduling finishes later.
    void sync(const TaskItem& task) override;
    // Syncs every task with a reminder time, then removes requests no stored task names. The
    // whole pass reaches the centre as one change, once permission and the pending list are
    // known; the centre delivers nothing meanwhile. Every trigger is built again in the
    // current zone, and a request of an open task whose reminder passed while it was pending
    // fires once.
    void syncAll(ModelContext& context);
    void cancel(const QUuid& taskId);
    // The board's delete path: the request goes, and no waiting step may bring it back.
    void removePending(const QString& taskIdText) override;

    // The id of a task reminder request: 8-4-4-4-12 hexadecimal digits, either case.
    static std::optional<QUuid> parseTaskId(const QString& text);

private:
    struct Step {
        quint64 token = 0;
        QString id;
        QString title;
        std::optional<QString> listName;
        QDateTime reminderAt;
    };

    struct Resync;

    void removeNow(const QString& id);
    void schedule(Step step);
    UserNotificationCenter::Request request(const Step& step, const Calendar& calendar) const;
    void finishResync(const Resync& resync);
    bool isCurrent(const Step& step) const;
    void finish(const Step& step);

    UserNotificationCenter& m_center;
    CalendarSource m_calendar;
    // The newest step per task id; a step that is not the newest any more gives up.
    std::unordered_map<QString, quint64> m_newestStep;
    quint64 m_nextToken = 0;
    std::vector<std::function<void(bool)>> m_authorizationWaiters;
};
