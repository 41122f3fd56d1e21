// Re-syncs the same reminders into the pending file named on the command line, one whole
// re-sync after another, each giving every request the round's number in its title, and
// prints the number of every re-sync that returned, until it is killed.
#include "FreedesktopNotificationCenter.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const int count = QString::fromLocal8Bit(argv[2]).toInt();
    // No bus: nothing is shown, only the pending file is kept.
    FreedesktopNotificationCenter center(
        QDBusConnection(QStringLiteral("no-bus")), QString::fromLocal8Bit(argv[1]));
    const QDate day = QDate::currentDate().addYears(1);
    for (long long round = 1;; ++round) {
        std::vector<UserNotificationCenter::Request> requests;
        for (int i = 0; i < count; ++i) {
            UserNotificationCenter::Request request;
            request.identifier
                = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'));
            request.content.title = QString::number(round);
            request.content.categoryIdentifier = QStringLiteral("TASK_REMINDER");
            request.trigger = { day, 9, i % 60 };
            requests.push_back(request);
        }
        center.updatePendingRequests({}, requests, {});
        std::printf("%lld\n", round);
        std::fflush(stdout);
    }
}
