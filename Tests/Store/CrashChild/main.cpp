// Saves one change after another into the store named on the command line and prints the
// number of every save that returned, until it is killed.
#include "ModelContext.h"
#include "RichText.h"
#include "SqliteStore.h"
#include "StoreError.h"
#include "TaskItem.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    try {
        ModelContext context(std::make_unique<SqliteStore>(QString::fromLocal8Bit(argv[1])));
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
