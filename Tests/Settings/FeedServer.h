/*
 * Answers HTTP requests from a table of paths, on a loopback port that the system picks. The bytes
 * of a connection gather in m_pending until the header is complete; then answer() counts the
 * request, looks up its path and writes the reply. All of it runs on Qt signals, so the thread's
 * event loop has to turn for a reply to go out. A path needs its route() before the request
 * arrives, or it gets a 404.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A plain HTTP server on 127.0.0.1 that answers each path with a fixed reply, or never.
class FeedServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Reply {
        Reply(
            int status_ = 200, QByteArray body_ = {}, QByteArray headers_ = {}, bool never_ = false)
            : status(status_)
            , body(std::move(body_))
            , headers(std::move(headers_))
            , never(never_)
        { }

        int status;
        QByteArray body;
        QByteArray headers;
        // Keeps the connection open without a byte of answer.
        bool never;
    };

    FeedServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* socket = nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }

    // The key is compared with the request target as sent, percent-encoded and with any query. A
    // second call for a path replaces its reply.
    void route(const QString& path, Reply reply) { m_routes.insert(path, std::move(reply)); }
    // Counts complete request headers, including those that end in a 404 or get no answer.
    int requests() const { return m_requests; }

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        // A header may arrive in pieces; what has come so far stays in m_pending until the blank
        // line.
        if (!request.contains("\r\n\r\n"))
            return;
        ++m_requests;
        // "GET /feed.xml HTTP/1.1" splits into three words, the second being the path.
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
        // Ends the life of the buffer that request refers to; path is already a copy.
        m_pending.remove(socket);
        const auto found = m_routes.constFind(path);
        const Reply reply
            = found == m_routes.constEnd() ? Reply { 404, "not here", {}, false } : *found;
        if (reply.never)
            return;
        // The blank line follows reply.headers directly, so each extra header has to bring its own
        // line break.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Whatever\r\n"
            + "Content-Type: application/xml\r\nConnection: close\r\n" + "Content-Length: "
            + QByteArray::number(reply.body.size()) + "\r\n" + reply.headers + "\r\n";
        socket->write(head + reply.body);
        // Closes only after the pending bytes are written.
        socket->disconnectFromHost();
    }

    QHash<QString, Reply> m_routes;
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_requests = 0;
};

// An appcast naming one release.
inline QByteArray appcast(const QByteArray& version, const QByteArray& link)
{
    // Both texts go in without XML escaping, so an "&" or "<" in them would break the feed.
    return "<?xml version=\"1.0\"?>\n"
           "<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Tovli</title><item><title>Tovli "
        + version + "</title><link>" + link + "</link><sparkle:shortVersionString>" + version
        + "</sparkle:shortVersionString></item></channel></rss>";
}
