/*
 * Each operation is logged at once, but its work is queued as a closure and done when answered. A
 * test can therefore change items, unavailable or refusal in between, and the answer follows the
 * state at that moment. Answers come in call order.
 */
#include "FakeSecretStore.h"

#include <QTimer>

void FakeSecretStore::defer(std::function<void()> answer)
{
    m_waiting.push_back(std::move(answer));
    // One timer per operation; if the test has already emptied the queue by hand, answerNext finds
    // nothing and returns false.
    if (autoAnswer)
        QTimer::singleShot(0, this, [this] { answerNext(); });
}

bool FakeSecretStore::answerNext()
{
    if (m_waiting.empty())
        return false;
    // Taken off the queue before it runs, because the callback may start another operation or call
    // answerNext itself, which changes m_waiting.
    const std::function<void()> answer = m_waiting.front();
    m_waiting.erase(m_waiting.begin());
    answer();
    return true;
}

void FakeSecretStore::answerAll()
{
    while (answerNext()) { }
}

SecretStore::Status FakeSecretStore::saveStatus() const
{
    if (unavailable)
        return Status::unavailable;
    return refusal.value_or(Status::ok);
}

void FakeSecretStore::read(const QString& account, ReadDone done)
{
    log.append(QStringLiteral("read ") + account);
    defer([this, account, done = std::move(done)] {
        if (unavailable)
            done(Status::unavailable, QString());
        else if (items.contains(account))
            done(Status::ok, items.value(account));
        else
            done(Status::notFound, QString());
    });
}

void FakeSecretStore::write(const QString& account, const QString& value, Done done)
{
    log.append(QStringLiteral("write ") + account + QLatin1Char('=') + value);
    defer([this, account, value, done = std::move(done)] {
        const Status status = saveStatus();
        if (status == Status::ok)
            items.insert(account, value);
        done(status);
    });
}

void FakeSecretStore::remove(const QString& account, Done done)
{
    log.append(QStringLiteral("remove ") + account);
    defer([this, account, done = std::move(done)] {
        const Status status = saveStatus();
        if (status == Status::ok)
            items.remove(account);
        done(status);
    });
}
