/*
 * Keeps pending requests in a vector that mirrors a JSON file, replaced as a whole on each write.
 * Loading fills the vector at construction; after that, changes follow one of two orders. add()
 * and apply() build the next list aside, write it, and adopt it only on success. remove() and
 * takeDue() change memory first, so a failed write marks the file as behind until a later write
 * succeeds. Triggers hold a date, hour and minute without a zone, and become instants only when a
 * caller passes one in.
 */
#include "NotificationSchedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcSchedule, "tovli.notifications")

constexpr int formatVersion = 1;

QJsonObject toJson(const UserNotificationCenter::Request& request)
{
    QJsonObject content { { "title", request.content.title },
        { "defaultSound", request.content.defaultSound },
        { "category", request.content.categoryIdentifier },
        { "userInfo", QJsonObject::fromVariantMap(request.content.userInfo) } };
    // An unset body leaves the key out, so reading back can tell "no body" from an empty one.
    if (request.content.body)
        content.insert("body", *request.content.body);
    return { { "identifier", request.identifier }, { "content", content },
        { "trigger",
            QJsonObject { { "date", request.trigger.date.toString(Qt::ISODate) },
                { "hour", request.trigger.hour }, { "minute", request.trigger.minute } } } };
}

// Gives nothing for an entry without an identifier, a valid date or a valid time; load() then
// skips that entry and keeps the others. Missing content fields are tolerated and become empty or
// false.
std::optional<UserNotificationCenter::Request> fromJson(const QJsonObject& object)
{
    UserNotificationCenter::Request request;
    request.identifier = object.value("identifier").toString();
    const QJsonObject content = object.value("content").toObject();
    request.content.title = content.value("title").toString();
    if (content.contains("body"))
        request.content.body = content.value("body").toString();
    request.content.defaultSound = content.value("defaultSound").toBool();
    request.content.categoryIdentifier = content.value("category").toString();
    request.content.userInfo = content.value("userInfo").toObject().toVariantMap();
    const QJsonObject trigger = object.value("trigger").toObject();
    request.trigger.date = QDate::fromString(trigger.value("date").toString(), Qt::ISODate);
    // The default of -1 makes a missing or non-numeric hour fail the check below; a default of 0
    // would turn it into midnight.
    request.trigger.hour = trigger.value("hour").toInt(-1);
    request.trigger.minute = trigger.value("minute").toInt(-1);
    if (request.identifier.isEmpty() || !request.trigger.date.isValid()
        || !QTime::isValid(request.trigger.hour, request.trigger.minute, 0))
        return std::nullopt;
    return request;
}

} // namespace

NotificationSchedule::NotificationSchedule(QString filePath)
    : m_filePath(std::move(filePath))
{
    load();
}

// Leaves m_pending empty when the file is absent, cannot be opened or does not parse to an object.
// Nothing is written here, not even when duplicates are found.
void NotificationSchedule::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSchedule) << "cannot read pending notifications:" << file.errorString();
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(lcSchedule) << "pending notifications file is damaged, starting empty";
        return;
    }
    // One request per identifier, as adding them one after another would leave them: a file
    // edited elsewhere may name one twice, and both copies would fire.
    QHash<QString, size_t> at;
    for (const QJsonValue& value : document.object().value("pending").toArray()) {
        auto request = fromJson(value.toObject());
        if (!request)
            continue;
        const auto same = at.constFind(request->identifier);
        if (same != at.constEnd()) {
            // The later copy takes the place of the earlier one: A1, B, A2 loads as A2, B.
            m_pending[*same] = std::move(*request);
            m_fileHasDuplicates = true;
        } else {
            at.insert(request->identifier, m_pending.size());
            m_pending.push_back(std::move(*request));
        }
    }
}

// Writes the given list, which need not be m_pending, and returns the reason on failure. The flags
// about the file's state are cleared only after the commit, so a failure leaves them as they were.
std::optional<QString> NotificationSchedule::write(const std::vector<Request>& requests)
{
    // Counted on entry, so a failed attempt counts too.
    ++m_writes;
    QJsonArray pending;
    for (const Request& request : requests)
        pending.append(toJson(request));
    const QJsonDocument document(
        QJsonObject { { "version", formatVersion }, { "pending", pending } });

    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // QSaveFile fills a temporary file and renames it over the target in commit(); each return
    // before that leaves the old file in place.
    QSaveFile file(m_filePath);
    // Unbuffered, so that every write reports what reached the file. Task titles are the
    // user's own text: readable by the user only.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    // A full disk or a file size limit cuts a write short without an error: the rest is
    // written again until it fails outright, and a cut-off file never replaces the old one.
    const QByteArray bytes = document.toJson(QJsonDocument::Compact);
    // If 600 of 1000 bytes are taken, the next pass offers the remaining 400 from offset 600. A
    // result of 0 also ends the loop, which would otherwise spin without progress.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            // Taken before cancelWriting(), which sets an error of its own.
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
        done += written;
    }
    if (!file.commit())
        return file.errorString();
    m_fileHasDuplicates = false;
    m_fileBehind = false;
    return std::nullopt;
}

// For callers that have already changed m_pending and will not undo it.
std::optional<QString> NotificationSchedule::writePending()
{
    if (auto error = write(m_pending)) {
        m_fileBehind = true;
        return error;
    }
    return std::nullopt;
}

std::optional<QString> NotificationSchedule::catchUp()
{
    if (!m_fileBehind)
        return std::nullopt;
    return writePending();
}

std::optional<QString> NotificationSchedule::add(const Request& request)
{
    std::vector<Request> next = m_pending;
    const auto same = std::find_if(next.begin(), next.end(),
        [&](const Request& r) { return r.identifier == request.identifier; });
    if (same != next.end())
        *same = request;
    else
        next.push_back(request);
    if (auto error = write(next))
        return error;
    m_pending = std::move(next);
    return std::nullopt;
}

// Works on a copy in which `at` maps each identifier to its index, so a request repeated within
// the batch replaces its earlier copy instead of being added twice.
std::optional<QString> NotificationSchedule::apply(
    const QStringList& removed, const std::vector<Request>& requests)
{
    const QSet<QString> gone(removed.begin(), removed.end());
    std::vector<Request> next;
    next.reserve(m_pending.size() + requests.size());
    QHash<QString, size_t> at;
    for (const Request& request : m_pending) {
        if (gone.contains(request.identifier))
            continue;
        at.insert(request.identifier, next.size());
        next.push_back(request);
    }
    // Duplicates read from the file are dropped from it by the first batch, even one that
    // changes nothing else; so are requests that a failed write left in it.
    bool changed = m_fileHasDuplicates || m_fileBehind || next.size() != m_pending.size();
    for (const Request& request : requests) {
        const auto same = at.constFind(request.identifier);
        if (same == at.constEnd()) {
            at.insert(request.identifier, next.size());
            next.push_back(request);
            changed = true;
        } else if (!(next[*same] == request)) {
            next[*same] = request;
            changed = true;
        }
    }
    // A re-sync that finds everything in place leaves the file alone.
    if (!changed)
        return std::nullopt;
    if (auto error = write(next))
        return error;
    m_pending = std::move(next);
    return std::nullopt;
}

void NotificationSchedule::remove(const QStringList& identifiers)
{
    const auto gone = std::remove_if(m_pending.begin(), m_pending.end(),
        [&](const Request& r) { return identifiers.contains(r.identifier); });
    // No match means no write, even when the file is behind; catchUp() covers that case.
    if (gone == m_pending.end())
        return;
    m_pending.erase(gone, m_pending.end());
    if (auto error = writePending())
        qCWarning(lcSchedule) << "cannot write pending notifications:" << *error;
}

// With A at 09:05, B at 09:00 and C at 10:00, a call at 09:06 returns B, A and keeps C.
std::vector<NotificationSchedule::Request> NotificationSchedule::takeDue(
    const QDateTime& now, const QTimeZone& zone)
{
    // Compared as instants, each taken once: a local-time value would consult the C
    // library's zone (and its file) in every comparison.
    const qint64 nowMs = now.toMSecsSinceEpoch();
    std::vector<std::pair<qint64, size_t>> dueAt;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const qint64 at = fireTime(m_pending[i].trigger, zone).toMSecsSinceEpoch();
        // Inclusive: a 09:00 request is due at exactly 09:00:00.000.
        if (at <= nowMs)
            dueAt.emplace_back(at, i);
    }
    if (dueAt.empty())
        return {};
    // Stable, so requests for the same minute keep their pending order.
    std::stable_sort(
        dueAt.begin(), dueAt.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Request> due;
    // dueAt is now in time order, so these flags let the pass below keep the remaining requests in
    // their original order. Due requests are copied out before anything is moved.
    std::vector<bool> taken(m_pending.size(), false);
    for (const auto& [at, i] : dueAt) {
        due.push_back(m_pending[i]);
        taken[i] = true;
    }
    std::vector<Request> rest;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (!taken[i])
            rest.push_back(std::move(m_pending[i]));
    }
    m_pending = std::move(rest);
    // Written before delivery: a crash while showing them must not show them twice.
    if (auto error = writePending())
        qCWarning(lcSchedule) << "cannot write pending notifications:" << *error;
    return due;
}

// Empty when nothing is pending. The result may lie in the past if due requests have not been
// taken yet.
std::optional<QDateTime> NotificationSchedule::nextFireTime(const QTimeZone& zone) const
{
    std::optional<QDateTime> soonest;
    qint64 soonestMs = 0;
    for (const Request& request : m_pending) {
        const QDateTime at = fireTime(request.trigger, zone);
        const qint64 atMs = at.toMSecsSinceEpoch();
        if (!soonest || atMs < soonestMs) {
            soonest = at;
            soonestMs = atMs;
        }
    }
    return soonest;
}

QDateTime NotificationSchedule::fireTime(
    const UserNotificationCenter::Trigger& trigger, const QTimeZone& zone)
{
    // Plain wall-clock arithmetic, free of any zone.
    const QDateTime wall(trigger.date, QTime(trigger.hour, trigger.minute), Qt::UTC);
    // Steps forward a minute at a time while the zone reports the time as invalid. If 02:00 to
    // 03:00 is skipped and reported so, 02:30 takes 30 steps to reach 03:00. The UTC base has no
    // gaps and carries the date past midnight.
    for (int minutes = 0; minutes <= 24 * 60; ++minutes) {
        const QDateTime step = wall.addSecs(minutes * 60);
        const QDateTime at(step.date(), step.time(), zone);
        if (at.isValid())
            return at;
    }
    // Reached when no minute within a day is valid in the zone, as with an invalid zone: the time
    // is then read as UTC.
    return QDateTime(trigger.date, QTime(trigger.hour, trigger.minute), QTimeZone::utc());
}
