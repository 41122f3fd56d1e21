#pragma once

#include "SecretStore.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// An in-memory keyring. Answers wait until the test releases them (or, with `autoAnswer`,
// come on the next event-loop turn); every operation is recorded as "read gemini_api_key",
// "write gemini_api_key=<value>" or "remove gemini_api_key".
class FakeSecretStore final : public SecretStore
{
    Q_OBJECT

public:
    using SecretStore::SecretStore;

    void read(const QString& account, ReadDone done) override;
    void write(const QString& account, const QString& value, Done done) override;
    void remove(const QString& account, Done done) override;

    // Answers the oldest waiting operation; false when none waits.
    bool answerNext();
    // Answers everything that waits, also what those answers start.
    void answerAll();
    // Operations started but not answered yet.
    int waiting() const { return int(m_waiting.size()); }

    QMap<QString, QString> items;
    QStringList log;
    // Every operation fails as if there were no keyring.
    bool unavailable = false;
    // Writes and removals answer with this status and change nothing, as a locked or refusing
    // keyring does; reads still answer.
    std::optional<Status> refusal;
    bool autoAnswer = false;

private:
    void defer(std::function<void()> answer);
    // The answer a write or removal gets now.
    Status saveStatus() const;

    std::vector<std::function<void()>> m_waiting;
};
