#pragma once

#include "ModelContext.h"
#include "NotificationCenter.h"
#include "TaskCategory.h"
#include "TaskItem.h"
#include "TovliPersistence.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <memory>
#include <utility>
#include <vector>

// Helpers shared by the store tests.
namespace StoreTestSupport {

// A file that cannot be opened gives the same empty result as an empty file.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// Runs SQL on its own connection, as another program would; returns the first column of the
// last row, or "error: …".
inline QString sqlite(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QString result;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close; a failed open
        // still needs that close.
        result = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return result;
    }
    // Waits up to five seconds for another connection's lock before the statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    const auto collect = [](void* out, int columns, char** values, char**) {
        // Runs once per row and overwrites the result, which leaves the last row; SQL NULL becomes
        // a null string. Returning 0 lets the query go on.
        if (columns > 0)
            *static_cast<QString*>(out) = values[0] ? QString::fromUtf8(values[0]) : QString();
        return 0;
    };
    if (sqlite3_exec(db, sql.toUtf8().constData(), collect, &result, &message) != SQLITE_OK)
        result = QStringLiteral("error: ") + QString::fromUtf8(message);
    sqlite3_free(message);
    sqlite3_close(db);
    return result;
}

// SQL that another program runs on the rows of `task` and `list`, with foreign keys on: %1
// and %2 stand for their row numbers, %3 and %4 for their ids in hex, each by its own number
// (QString::arg would renumber them), so a statement may use any of them.
inline QString sqlOnRows(QString sql, const TaskItem& task, const TaskCategory& list)
{
    sql.replace(QLatin1String("%1"), QString::number(task.rowId()))
        .replace(QLatin1String("%2"), QString::number(list.rowId()))
        .replace(QLatin1String("%3"), QString::fromLatin1(task.id().toRfc4122().toHex()))
        .replace(QLatin1String("%4"), QString::fromLatin1(list.id().toRfc4122().toHex()));
    return QStringLiteral("PRAGMA foreign_keys=ON; ") + sql;
}

// Every task of the context as "title/list name" ("title/" when it has no list), sorted.
inline QStringList tasksWithLists(const ModelContext& context)
{
    QStringList tasks;
    for (const TaskItem* task : context.fetchTasks())
        tasks.append(task->title() + QLatin1Char('/')
            + (task->category() ? task->category()->name() : QString()));
    tasks.sort();
    return tasks;
}

// Messages of the "persistence" category while it lives.
class LogCapture
{
public:
    struct Line {
        QtMsgType type;
        QString text;
    };

    LogCapture()
    {
        current() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }
    // Qt takes a plain function here, hence the static pointer to the instance. Messages of other
    // categories go on to the earlier handler.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        LogCapture* capture = current();
        if (capture && context.category && qstrcmp(context.category, "persistence") == 0)
            capture->m_lines.push_back({ type, text });
        else if (capture && capture->m_previous)
            capture->m_previous(type, context, text);
    }

    QtMessageHandler m_previous = nullptr;
    std::vector<Line> m_lines;
};

// Every post of one name while it lives.
class PostRecorder
{
public:
    explicit PostRecorder(const QString& name)
    {
        NotificationCenter::defaultCenter().addObserver(name, &m_context,
            [this](const NotificationCenter::Notification& posted) { m_posts.push_back(posted); });
    }
    ~PostRecorder() { NotificationCenter::defaultCenter().removeObservers(&m_context); }

    const std::vector<NotificationCenter::Notification>& posts() const { return m_posts; }

private:
    // Serves as the observer's identity, by which the destructor removes the callback before the
    // captured this goes away.
    QObject m_context;
    std::vector<NotificationCenter::Notification> m_posts;
};

// Ends a run of save failures left by an earlier test, through a successful save.
inline void endSaveFailureRun()
{
    ModelContext context;
    context.insert(std::make_unique<TaskItem>(QStringLiteral("reset"), 0));
    LogCapture quiet;
    TovliPersistence::save(context, QStringLiteral("reset"));
}

} // namespace StoreTestSupport
