#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The desktop's store of secrets, one text value per account name. Every operation answers
// later, through its callback, never inside the call; a store that is gone calls nothing.
class SecretStore : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        ok,
        // No such item; answering a write, no collection to hold it (the value is not stored).
        notFound,
        // No keyring to talk to, or it refused: the value stays where it was.
        unavailable,
    };
    using ReadDone = std::function<void(Status, const QString& value)>;
    using Done = std::function<void(Status)>;

    using QObject::QObject;
    ~SecretStore() override;

    virtual void read(const QString& account, ReadDone done) = 0;
    virtual void write(const QString& account, const QString& value, Done done) = 0;
    virtual void remove(const QString& account, Done done) = 0;
};
