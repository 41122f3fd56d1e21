#pragma once

#include "ReleaseVersion.h"
#include "UpdateChecker.h"

#include <QNetworkAccessManager>
#include <QUrl>

class QNetworkReply;

// Reads the update feed over HTTPS and compares its newest release with the installed one.
// A feed address that is not https is refused, and so is a redirect to anything but https;
// the reply is capped in size and the whole check in time. It never downloads or runs
// anything but the feed.
class FeedUpdateChecker final : public UpdateChecker
{
    Q_OBJECT

public:
    struct Options {
        qint64 maxReplyBytes = 1024 * 1024;
        int timeoutMs = 30'000;
        int maxRedirects = 5;
        // Plain http to the loopback address, for tests' local servers only.
        bool allowLoopbackHttp = false;
    };

    // An empty `feed` means none is configured: every check is aborted with that reason.
    FeedUpdateChecker(QUrl feed, ReleaseVersion installed, QObject* parent = nullptr);
    FeedUpdateChecker(QUrl feed, ReleaseVersion installed, Options options, QObject* parent);

    void check(Handler done) override;

    // The reasons a check is aborted with before or after the transfer.
    static inline const QString noFeedReason = QStringLiteral("没有配置更新地址");
    static inline const QString notHttpsReason = QStringLiteral("更新地址必须使用 https");
    static inline const QString redirectReason = QStringLiteral("更新地址被转到了非 https 的地址");
    static inline const QString tooLargeReason = QStringLiteral("更新信息过大");
    static inline const QString timeoutReason = QStringLiteral("检查更新超时");
    // The reasons a failed transfer is aborted with. None of them names the feed's address.
    static inline const QString hostNotFoundReason = QStringLiteral("找不到更新服务器");
    static inline const QString unreachableReason = QStringLiteral("无法连接更新服务器");
    static inline const QString insecureReason = QStringLiteral("无法与更新服务器建立安全连接");
    static inline const QString proxyReason = QStringLiteral("无法通过代理连接更新服务器");
    static inline const QString unreadableReason = QStringLiteral("无法读取更新信息");
    // A reply other than 200 or a redirect: "更新服务器回答 HTTP 404".
    static QString statusReason(int status);

private:
    void fetch(const QUrl& url, int redirectsLeft, std::shared_ptr<Handler> done);
    bool isAllowed(const QUrl& url, bool firstRequest) const;

    QUrl m_feed;
    ReleaseVersion m_installed;
    Options m_options;
    QNetworkAccessManager m_network;
};
