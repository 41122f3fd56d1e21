#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

#include <deque>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for client tests. A request to a path given its own
// answer takes that one; any other takes the next scripted answer (the last one repeats). An
// answer may also be held, so the client waits until it times out or cancels. Every request is
// recorded as it arrived.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray reason = "OK";
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Never answer: keep the connection open with nothing sent.
        bool hold = false;

        static Answer json(int status, const QByteArray& body);
        static Answer text(int status, const QByteArray& contentType, const QByteArray& body);
        static Answer redirect(int status, const QUrl& location);
        static Answer held();
    };

    struct Request {
        QByteArray method;
        // The request target as sent: path and query.
        QByteArray target;
        // Header names in lower case.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on a free port of 127.0.0.1.
    bool start();
    QUrl baseUrl() const;
    // The base URL with `target` (path and query, percent-encoded) after it.
    QUrl url(const QByteArray& target) const;

    void enqueue(const Answer& answer);
    void setAnswer(const Answer& answer);
    // `target` as the request line carries it: path and query, percent-encoded.
    void answerAt(const QByteArray& target, const Answer& answer);

    const QList<Request>& requests() const { return m_requests; }
    // Connections the server accepted (a client that connects and sends nothing counts).
    int connectionCount() const { return m_connections; }
    // Connections still open (a held answer keeps one open until the client gives up).
    int openConnections() const { return int(m_buffers.size()); }

Q_SIGNALS:
    void requestReceived();

private:
    void readFrom(QTcpSocket* socket);
    Answer nextAnswer(const QByteArray& target);
    void respond(QTcpSocket* socket, const QByteArray& target);

    QTcpServer m_server;
    std::deque<Answer> m_answers;
    QMap<QByteArray, Answer> m_answersAt;
    QList<Request> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    int m_connections = 0;
};
