#pragma once

#include "AIConfig.h"
#include "Calendar.h"
#include "CategoryInfo.h"
#include "FakeGenerativeClient.h"
#include "FakeSecretStore.h"
#include "GenerativeReply.h"
#include "ManualClock.h"
#include "ManualPauseTimer.h"
#include "TaskDraft.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// The organiser's parts for a test: preferences in a folder of the test's own, an in-memory
// keyring, a fake client that answers when told, a hand-driven pause, and a clock stopped on a
// Tuesday afternoon in Shanghai.
struct QuickEntryFixture {
    static Calendar calendar() { return Calendar(QTimeZone("Asia/Shanghai"), Qt::Monday, 4); }
    static QDateTime at(int year, int month, int day, int hour, int minute, int second = 0)
    {
        return QDateTime(
            QDate(year, month, day), QTime(hour, minute, second), QTimeZone("Asia/Shanghai"));
    }

    QuickEntryFixture()
        : clock(at(2026, 3, 10, 14, 10))
        , settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat)
        , pause(std::make_shared<ManualPauseTimer::State>())
    {
        secrets.autoAnswer = true;
        config = std::make_unique<AIConfig>(&settings, &secrets);
        config->setEnabled(true);
        config->setApiKey(QStringLiteral("test-key"));
    }

    std::unique_ptr<TaskSuggestionController::PauseTimer> timer()
    {
        return std::make_unique<ManualPauseTimer>(pause);
    }

    bool elapse() { return ManualPauseTimer::elapse(*pause); }

    // The reply of the newest call, or none.
    GenerativeReply* lastReply() const
    {
        return client.calls.isEmpty() ? nullptr : client.calls.last().reply.data();
    }

    static TaskDraft draft(const QString& title, bool shouldSuggest = true)
    {
        TaskDraft d;
        d.shouldSuggest = shouldSuggest;
        d.title = title;
        return d;
    }

    QList<CategoryInfo> lists() const
    {
        return { { work, QStringLiteral("工作"), QStringLiteral("3E63DD") },
            { home, QStringLiteral("Home"), QStringLiteral("46A758") } };
    }

    const QUuid work = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000a1}"));
    const QUuid home = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-0000000000a2}"));

    ManualClock clock;
    QTemporaryDir dir;
    QSettings settings;
    FakeSecretStore secrets;
    std::unique_ptr<AIConfig> config;
    FakeGenerativeClient client;
    std::shared_ptr<ManualPauseTimer::State> pause;
};
