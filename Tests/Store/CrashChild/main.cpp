// The store tests' other process. With only the store's path: saves one change after another
// and prints the number of every save that returned, until it is killed. With "--hold": opens
// the store, saves one task, prints "open" and keeps the store until its input closes. With
// "--race GO": waits for the file GO to appear, then opens the store as fast as it can, saves
// one task named after its pid and prints that name. With "--cycle-lock": takes and gives up
// the store's lock over and over, printing "cycling" once, until it is killed or its parent
// ends. A store it cannot open ends it with the error on its error output and status 1.
#include "ModelContext.h"
#include "RichText.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "StoreLock.h"
#include "TaskItem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

int holdUntilInputCloses(ModelContext& context)
{
    context.insert(std::make_unique<TaskItem>(QStringLiteral("held by %1").arg(::getpid()), 0));
    context.save();
    std::printf("open\n");
    std::fflush(stdout);
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) { }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    try {
        if (mode == QLatin1String("--cycle-lock")) {
            // Nobody would kill it if the test died: it goes with its parent.
            const pid_t parent = ::getppid();
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const QString path = QString::fromLocal8Bit(argv[1]);
            std::printf("cycling\n");
            std::fflush(stdout);
            while (::getppid() == parent) {
                try {
                    StoreLock lock(path);
                } catch (const StoreError&) {
                    // Held by another process for the moment: try again.
                }
            }
            return 0;
        }
        if (mode == QLatin1String("--race") && argc > 3) {
            const QString go = QString::fromLocal8Bit(argv[3]);
            const QDeadlineTimer deadline(10000);
            while (!QFileInfo::exists(go) && !deadline.hasExpired())
                QThread::usleep(200);
            ModelContext context(std::make_unique<SqliteStore>(QString::fromLocal8Bit(argv[1])));
            context.insert(
                std::make_unique<TaskItem>(QStringLiteral("saved by %1").arg(::getpid()), 0));
            context.save();
            std::printf("saved by %d\n", int(::getpid()));
            return 0;
        }
        ModelContext context(std::make_unique<SqliteStore>(QString::fromLocal8Bit(argv[1])));
        if (mode == QLatin1String("--hold"))
            return holdUntilInputCloses(context);
        TaskItem* counter = nullptr;
        qint64 next = 1;
        for (TaskItem* task : context.fetchTasks()) {
            if (task->title() == QLatin1String("counter"))
                counter = task;
            else
                next = std::max(next, task->sortIndex() + 1);
        }
        if (!counter)
            counter = context.insert(std::make_unique<TaskItem>(QStringLiteral("counter"), 0));

        for (;; ++next) {
            context.insert(std::make_unique<TaskItem>(QStringLiteral("save %1").arg(next), next));
            counter->setSortIndex(next);
            // A note that grows the row now and then, so pages split while we are killed.
            counter->setRichNote(RichText::plain(QString(int(next % 7) * 300, QLatin1Char('x'))));
            context.save();
            std::printf("%lld\n", static_cast<long long>(next));
            std::fflush(stdout);
        }
    } catch (const StoreError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
        return 1;
    }
}
