#include "ReminderScheduler.h"

#include "Clock.h"
#include "ModelContext.h"
#include "StoreError.h"
#include "TaskCategory.h"
#include "TaskItem.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSet>

ReminderScheduler::ReminderScheduler(
    UserNotificationCenter& center, CalendarSource calendar, QObject* parent)
    : QObject(parent)
    , m_center(center)
    , m_calendar(std::move(calendar))
{ }

ReminderScheduler::~ReminderScheduler() = default;

void ReminderScheduler::registerCategories()
{
    using A = UserNotificationCenter::Action;
    UserNotificationCenter::Category category { categoryId,
        {
            A { Action::complete, QStringLiteral("完成") },
            A { Action::snooze10m, QStringLiteral("10 分钟后提醒") },
            A { Action::snooze1h, QStringLiteral("1 小时后提醒") },
            A { Action::snoozeEvening, QStringLiteral("今晚") },
            A { Action::snoozeTomorrow, QStringLiteral("明天") },
        } };
    m_center.setCategories({ category });
}

void ReminderScheduler::requestAuthorizationIfNeeded(std::function<void(bool)> done)
{
    m_authorizationWaiters.push_back(std::move(done));
    if (m_authorizationWaiters.size() > 1)
        return;

    QPointer<ReminderScheduler> self(this);
    auto answer = [self](bool allowed) {
        if (!self)
            return;
        auto waiters = std::move(self->m_authorizationWaiters);
        self->m_authorizationWaiters.clear();
        for (auto& waiter : waiters) {
            if (waiter)
                waiter(allowed);
        }
    };
    m_center.getAuthorizationStatus(
        [self, answer](UserNotificationCenter::AuthorizationStatus status) {
            using S = UserNotificationCenter::AuthorizationStatus;
            if (!self)
                return;
            switch (status) {
            case S::authorized:
            case S::provisional:
                answer(true);
                return;
            case S::notDetermined:
                self->m_center.requestAuthorization(
                    [answer](bool granted, const std::optional<QString>& error) {
                        answer(granted && !error);
                    });
                return;
            case S::denied:
            case S::ephemeral:
                break;
            }
            answer(false);
        });
}

void ReminderScheduler::sync(const TaskItem& task)
{
    const QString id = task.idText();
    const std::optional<QDateTime> reminderAt = task.reminderAt();
    const bool qualifies = reminderAt && !task.completed() && *reminderAt > Clock::now();
    if (!qualifies) {
        removeNow(id);
        return;
    }
    Step step;
    step.token = ++m_nextToken;
    step.id = id;
    step.title = task.title().trimmed();
    if (const TaskCategory* list = task.category())
        step.listName = list->name();
    step.reminderAt = *reminderAt;
    m_newestStep[id] = step.token;
    schedule(std::move(step));
}

void ReminderScheduler::schedule(Step step)
{
    QPointer<ReminderScheduler> self(this);
    requestAuthorizationIfNeeded([self, step](bool allowed) {
        if (!self)
            return;
        // A later sync, cancel or delete of this task has had its say already.
        if (!self->isCurrent(step))
            return;
        if (!allowed) {
            self->finish(step);
            return;
        }
        const auto next = self->request(step, self->m_calendar());
        self->m_center.removePendingRequests({ step.id });
        self->finish(step);
        // A failed add is not retried: the next sync of the task schedules it again.
        self->m_center.add(next, [](const std::optional<QString>&) {});
    });
}

UserNotificationCenter::Request ReminderScheduler::request(
    const Step& step, const Calendar& calendar) const
{
    const QDateTime local = calendar.local(step.reminderAt);
    UserNotificationCenter::Request request;
    request.identifier = step.id;
    request.content.title = step.title.isEmpty() ? QStringLiteral("提醒") : step.title;
    request.content.body = step.listName;
    request.content.defaultSound = true;
    request.content.categoryIdentifier = categoryId;
    request.content.userInfo.insert(QStringLiteral("taskId"), step.id);
    request.trigger = { local.date(), local.time().hour(), local.time().minute() };
    return request;
}

bool ReminderScheduler::isCurrent(const Step& step) const
{
    const auto it = m_newestStep.find(step.id);
    return it != m_newestStep.end() && it->second == step.token;
}

void ReminderScheduler::finish(const Step& step)
{
    if (isCurrent(step))
        m_newestStep.erase(step.id);
}

void ReminderScheduler::removeNow(const QString& id)
{
    m_newestStep.erase(id);
    m_center.removePendingRequests({ id });
}

// One re-sync on its way: the steps of the tasks that qualify, the requests of those that do
// not, and the two answers it waits for.
struct ReminderScheduler::Resync {
    std::vector<Step> steps;
    // Open tasks whose reminder passed while nothing could fire it.
    std::vector<Step> missed;
    // Removals carry a token too: a sync or delete of the task meanwhile has the last word.
    std::vector<Step> removals;
    std::optional<bool> allowed;
    std::optional<QStringList> stale;
    QSet<QString> pending;
};

void ReminderScheduler::syncAll(ModelContext& context)
{
    std::vector<TaskItem*> tasks;
    try {
        tasks = context.fetchTasks();
    } catch (const StoreError&) {
        // Without the stored tasks we cannot tell stale requests from live ones: keep them all.
        return;
    }

    // Nothing fires until every request is in line with its task: a stale one would show, and
    // a trigger of another zone would fire at the wrong minute. Released in finishResync().
    m_center.holdDelivery();

    // The same rule as sync(), with the clock read once.
    auto resync = std::make_shared<Resync>();
    const QDateTime now = Clock::now();
    // By id, not by text: the texts are made only for the tasks that have a reminder.
    QSet<QUuid> known;
    known.reserve(qsizetype(tasks.size()));
    for (const TaskItem* task : tasks) {
        known.insert(task->id());
        const std::optional<QDateTime> reminderAt = task->reminderAt();
        if (!reminderAt)
            continue;
        Step step;
        step.token = ++m_nextToken;
        step.id = task->idText();
        m_newestStep[step.id] = step.token;
        if (task->completed()) {
            resync->removals.push_back(std::move(step));
            continue;
        }
        step.title = task->title().trimmed();
        if (const TaskCategory* list = task->category())
            step.listName = list->name();
        step.reminderAt = *reminderAt;
        (*reminderAt <= now ? resync->missed : resync->steps).push_back(std::move(step));
    }

    QPointer<ReminderScheduler> self(this);
    m_center.getPendingRequests([self, resync, known = std::move(known)](
                                    const std::vector<UserNotificationCenter::Request>& pending) {
        if (!self)
            return;
        QStringList stale;
        for (const auto& request : pending) {
            resync->pending.insert(request.identifier);
            // A request is a stored task's only under that task's own id text.
            const std::optional<QUuid> id = parseTaskId(request.identifier);
            if (id
                && !(known.contains(*id)
                    && request.identifier == id->toString(QUuid::WithoutBraces).toUpper()))
                stale.append(request.identifier);
        }
        resync->stale = stale;
        if (resync->allowed)
            self->finishResync(*resync);
    });
    // Nothing to schedule: nobody is asked for permission.
    if (resync->steps.empty()) {
        resync->allowed = false;
        return;
    }
    requestAuthorizationIfNeeded([self, resync](bool allowed) {
        if (!self)
            return;
        resync->allowed = allowed;
        if (resync->stale)
            self->finishResync(*resync);
    });
}

void ReminderScheduler::finishResync(const Resync& resync)
{
    QStringList removed;
    for (const Step& removal : resync.removals) {
        if (isCurrent(removal)) {
            finish(removal);
            removed.append(removal.id);
        }
    }
    removed += *resync.stale;
    std::vector<UserNotificationCenter::Request> requests;
    // Every trigger is built again from the task's reminder in today's zone: one written in
    // another zone names another minute.
    const Calendar calendar = m_calendar();
    for (const Step& step : resync.missed) {
        if (!isCurrent(step))
            continue;
        // Still pending, so never shown: it fires once, when delivery resumes.
        if (resync.pending.contains(step.id))
            requests.push_back(request(step, calendar));
        else
            removed.append(step.id);
        finish(step);
    }
    for (const Step& step : resync.steps) {
        if (!isCurrent(step))
            continue;
        // Without permission nothing new is added; a request already pending stays, at the
        // minute its task names.
        if (*resync.allowed || resync.pending.contains(step.id))
            requests.push_back(request(step, calendar));
        finish(step);
    }
    // A failed add is not retried: the next sync of the task schedules it again.
    if (!removed.isEmpty() || !requests.empty())
        m_center.updatePendingRequests(removed, requests, [](const std::optional<QString>&) {});
    m_center.releaseDelivery();
}

void ReminderScheduler::cancel(const QUuid& taskId)
{
    removeNow(taskId.toString(QUuid::WithoutBraces).toUpper());
}

void ReminderScheduler::removePending(const QString& taskIdText)
{
    removeNow(taskIdText);
}

std::optional<QUuid> ReminderScheduler::parseTaskId(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(
        "\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}
