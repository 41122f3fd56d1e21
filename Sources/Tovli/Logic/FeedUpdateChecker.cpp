/*
 * Fetches the configured feed and turns the outcome into one UpdateCheckResult for the caller's
 * handler. check() refuses unusable addresses, then fetch() runs one transfer and calls itself
 * again for each redirect it accepts. Failures and the parsed feed alike leave through the finish
 * closure in fetch(), which ends the transfer before it calls the handler. The handler travels
 * along the redirect chain in a shared pointer, so the last transfer is the one that answers.
 */
#include "FeedUpdateChecker.h"

#include "AppcastFeed.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

FeedUpdateChecker::FeedUpdateChecker(QUrl feed, ReleaseVersion installed, QObject* parent)
    : FeedUpdateChecker(std::move(feed), std::move(installed), Options {}, parent)
{ }

FeedUpdateChecker::FeedUpdateChecker(
    QUrl feed, ReleaseVersion installed, Options options, QObject* parent)
    : UpdateChecker(parent)
    , m_feed(std::move(feed))
    , m_installed(std::move(installed))
    , m_options(options)
{ }

bool FeedUpdateChecker::isAllowed(const QUrl& url, bool firstRequest) const
{
    // A relative or host-less address is refused before its scheme matters.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Only the configured address itself may be a test's plain local server.
    return firstRequest && m_options.allowLoopbackHttp && url.scheme() == QLatin1String("http")
        && QHostAddress(url.host()).isLoopback();
}

QString FeedUpdateChecker::statusReason(int status)
{
    return QStringLiteral("更新服务器回答 HTTP ") + QString::number(status);
}

namespace {

// Qt's own error texts are English and carry the address; ours say what went wrong.
QString transferReason(QNetworkReply::NetworkError error)
{
    using Checker = FeedUpdateChecker;
    // Several Qt errors share one reason, because the user can act only on the broad kind. Errors
    // not listed, such as protocol or content ones, fall to the unreadable reason.
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return Checker::hostNotFoundReason;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
        return Checker::unreachableReason;
    case QNetworkReply::SslHandshakeFailedError:
        return Checker::insecureReason;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return Checker::proxyReason;
    default:
        return Checker::unreadableReason;
    }
}

} // namespace

void FeedUpdateChecker::check(Handler done)
{
    // Shared because the closures that hold the handler are copied, while there is just one
    // handler to call.
    auto once = std::make_shared<Handler>(std::move(done));
    const auto answerLater = [this, once](UpdateCheckResult result) {
        // Answers from the event loop, so the handler does not run before check() has returned.
        // With this object as context, a pending answer is dropped if the checker is destroyed
        // first.
        QTimer::singleShot(0, this, [once, result] { (*once)(result); });
    };
    if (m_feed.isEmpty()) {
        answerLater(UpdateCheckResult::aborted(noFeedReason));
        return;
    }
    if (!isAllowed(m_feed, true)) {
        answerLater(UpdateCheckResult::aborted(notHttpsReason));
        return;
    }
    fetch(m_feed, m_options.maxRedirects, once);
}

void FeedUpdateChecker::fetch(const QUrl& url, int redirectsLeft, std::shared_ptr<Handler> done)
{
    QNetworkRequest request(url);
    // Redirects are ours to judge: each target must be https.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Keeps a cached copy from answering in place of the server.
    request.setAttribute(
        QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tovli update check"));
    QNetworkReply* reply = m_network.get(request);

    // Lives on the heap because the signal handlers below run after fetch() has returned, and they
    // must all see the same body and flag.
    struct Transfer {
        QByteArray body;
        bool finished = false;
    };
    auto transfer = std::make_shared<Transfer>();
    // The order matters: abort() makes the reply emit finished, so the flag is set and the reply
    // disconnected first. Deletion is deferred because this usually runs inside one of the reply's
    // own signals. The flag also stops a late deadline, whose connection belongs to the timer and
    // survives reply->disconnect().
    const auto finish = [reply, done, transfer](const UpdateCheckResult& result) {
        if (transfer->finished)
            return;
        transfer->finished = true;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
        (*done)(result);
    };

    // A child of the reply, so it goes away with it.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply,
        [finish] { finish(UpdateCheckResult::aborted(timeoutReason)); });
    deadline->start(m_options.timeoutMs);

    const qint64 cap = m_options.maxReplyBytes;
    // Ends an oversized transfer early when the server announces its length. The header may be
    // missing or wrong, so the bytes received are counted as well.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, finish, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            finish(UpdateCheckResult::aborted(tooLargeReason));
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, finish, transfer, cap] {
        transfer->body += reply->readAll();
        // Exactly the cap still passes: with the default, 1048576 bytes are accepted and 1048577
        // are not.
        if (transfer->body.size() > cap)
            finish(UpdateCheckResult::aborted(tooLargeReason));
    });
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, finish, transfer, done, redirectsLeft, url] {
            if (transfer->finished)
                return;
            // Picks up bytes that no readyRead has delivered; they escape the check there, so the
            // size is tested once more below.
            transfer->body += reply->readAll();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status >= 300 && status < 400) {
                // A relative target such as "/new.xml" takes its scheme and host from the address
                // just fetched.
                const QUrl target = url.resolved(
                    reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
                if (!isAllowed(target, false)) {
                    finish(UpdateCheckResult::aborted(redirectReason));
                    return;
                }
                // With the default of 5, five redirects are followed and the sixth is refused.
                if (redirectsLeft <= 0) {
                    finish(UpdateCheckResult::aborted(QStringLiteral("更新地址转跳次数过多")));
                    return;
                }
                // This transfer ends quietly; the next one answers.
                transfer->finished = true;
                reply->deleteLater();
                fetch(target, redirectsLeft - 1, done);
                return;
            }
            // A server that answered is named by its status; Qt flags 4xx and 5xx as errors too.
            if (status != 0 && status != 200) {
                finish(UpdateCheckResult::aborted(statusReason(status)));
                return;
            }
            // Reached with status 200 or with 0, which means no HTTP answer came. A 200 can still
            // carry an error, for example a connection cut midway, and its partial body must not
            // be evaluated.
            if (reply->error() != QNetworkReply::NoError) {
                finish(UpdateCheckResult::aborted(transferReason(reply->error())));
                return;
            }
            // Only status 0 without an error gets this far.
            if (status != 200) {
                finish(UpdateCheckResult::aborted(unreadableReason));
                return;
            }
            if (transfer->body.size() > m_options.maxReplyBytes) {
                finish(UpdateCheckResult::aborted(tooLargeReason));
                return;
            }
            finish(AppcastFeed::evaluate(transfer->body, m_installed));
        });
}
