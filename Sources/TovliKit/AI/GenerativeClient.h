#pragma once

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimeZone>

class GenerativeReply;

// The organiser's service: a connection test and the organising request. Each call returns a
// reply owned by this client that finishes later; the caller may delete it once it has
// finished (deleting it earlier cancels the exchange).
class GenerativeClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~GenerativeClient() override;

    // Proves that a key and a model work; the reply's message is "已连接到 <model>。".
    virtual GenerativeReply* validate(const QString& apiKey, const QString& model) = 0;
    // Sends the raw task line with the list names and the current time in `timeZone`; the
    // reply carries the decoded draft.
    virtual GenerativeReply* enhance(const QString& input, const QStringList& categoryNames,
        const QDateTime& now, const QTimeZone& timeZone, const QString& apiKey,
        const QString& model)
        = 0;
};
