/*
 * Supplies the default batch update, built from the single remove and add calls, and merges the
 * separate add answers into one.
 */
#include "UserNotificationCenter.h"

#include <memory>

void UserNotificationCenter::updatePendingRequests(
    const QStringList& removed, const std::vector<Request>& requests, AddHandler done)
{
    if (!removed.isEmpty())
        removePendingRequests(removed);
    if (requests.empty()) {
        // Queued even though nothing is left to do, so the caller is never answered from inside
        // its own call.
        if (done)
            QMetaObject::invokeMethod(
                this, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // One answer, after the last add has answered.
    struct Answers {
        size_t left = 0;
        std::optional<QString> error;
        AddHandler done;
    };
    // The count is complete before the first add. With three requests, left goes 3, 2, 1, 0; if
    // the second and third fail, done gets whichever reason arrived first.
    auto answers
        = std::make_shared<Answers>(Answers { requests.size(), std::nullopt, std::move(done) });
    for (const Request& request : requests) {
        add(request, [answers](const std::optional<QString>& error) {
            if (error && !answers->error)
                answers->error = error;
            if (--answers->left == 0 && answers->done)
                answers->done(answers->error);
        });
    }
}
