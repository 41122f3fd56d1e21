/*
 * Accepts local TCP connections, reads one HTTP request at a time from each, records it and writes
 * back a scripted reply. Bytes gather in a buffer per socket until readFrom finds a full head and
 * body; it then stores the request, emits requestReceived and hands the target to respond. That
 * method asks nextAnswer for the reply and closes the connection after sending it, unless the
 * answer is held. The buffer map doubles as the list of open connections.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::Answer LocalHttpServer::Answer::json(int status, const QByteArray& body)
{
    return text(status, "application/json", body);
}

LocalHttpServer::Answer LocalHttpServer::Answer::text(
    int status, const QByteArray& contentType, const QByteArray& body)
{
    Answer answer;
    answer.status = status;
    answer.reason = status == 200 ? "OK" : "Status";
    answer.headers = { { "Content-Type", contentType } };
    answer.body = body;
    return answer;
}

LocalHttpServer::Answer LocalHttpServer::Answer::redirect(int status, const QUrl& location)
{
    Answer answer;
    answer.status = status;
    answer.reason = "Redirect";
    answer.headers = { { "Location", location.toEncoded() } };
    return answer;
}

LocalHttpServer::Answer LocalHttpServer::Answer::held()
{
    Answer answer;
    answer.hold = true;
    return answer;
}

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            // Sockets start as children of the QTcpServer; from here this object owns them, and
            // deleteLater frees one as soon as it disconnects.
            socket->setParent(this);
            // Inserted on accept, before any byte arrives, so openConnections also counts a client
            // that has sent nothing.
            m_buffers.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::start()
{
    // Port 0 lets the system pick a free one, so baseUrl has a usable port only after this
    // succeeds.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpServer::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.serverPort());
    return url;
}

QUrl LocalHttpServer::url(const QByteArray& target) const
{
    // The base URL ends with the port and no slash, so `target` has to begin with "/".
    return QUrl::fromEncoded(baseUrl().toEncoded() + target);
}

void LocalHttpServer::enqueue(const Answer& answer)
{
    m_answers.push_back(answer);
}

void LocalHttpServer::setAnswer(const Answer& answer)
{
    // Drops whatever was still queued; answers set with answerAt stay.
    m_answers = { answer };
}

void LocalHttpServer::answerAt(const QByteArray& target, const Answer& answer)
{
    m_answersAt.insert(target, answer);
}

void LocalHttpServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    // Splitting at '\n' leaves a '\r' at the line ends, which the trimmed() calls below remove.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(
                lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's "\r\n\r\n". With headerEnd 50 and a length of 10, nothing is
    // recorded until 64 bytes are there; the next readyRead tries again.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    m_requests.append(request);
    // Emitted before the answer is chosen, so a directly connected slot can still script the reply
    // to this request.
    Q_EMIT requestReceived();
    respond(socket, request.target);
}

LocalHttpServer::Answer LocalHttpServer::nextAnswer(const QByteArray& target)
{
    if (const auto found = m_answersAt.constFind(target); found != m_answersAt.constEnd())
        return *found;
    const Answer answer = m_answers.empty() ? Answer::json(200, "{}") : m_answers.front();
    // The last answer is kept, which is what makes it repeat.
    if (m_answers.size() > 1)
        m_answers.pop_front();
    return answer;
}

void LocalHttpServer::respond(QTcpSocket* socket, const QByteArray& target)
{
    const Answer answer = nextAnswer(target);
    if (answer.hold)
        return;
    QByteArray head
        = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(answer.body);
    // Qt sends the bytes still waiting to be written before it closes the socket.
    socket->disconnectFromHost();
}
