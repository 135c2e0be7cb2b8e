/*
 * Fetches a robots.txt over QtNetwork and reports through two callbacks: arrived as hops begin to
 * answer, perhaps several times, and done once at the end. The body gathers in a record the
 * reply's handlers share, capped at RobotsRules::kMaxBytes, and the finish turns status, body and
 * error into one RobotsAnswer. Destroying the fetcher drops open requests without calling done.
 */
#include "NetworkRobotsFetcher.h"

#include "RobotsRules.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

NetworkRobotsFetcher::NetworkRobotsFetcher(UserAgent userAgent, QObject *parent)
    : QObject(parent), m_userAgent(std::move(userAgent))
{
}

NetworkRobotsFetcher::~NetworkRobotsFetcher()
{
    // Answers still on their way are dropped without a word.
    for (QNetworkReply *reply : m_network.findChildren<QNetworkReply *>()) {
        // abort() emits finished() at once, which would call done during destruction;
        // disconnecting first prevents that.
        reply->disconnect(this);
        reply->abort();
    }
}

void NetworkRobotsFetcher::fetch(const QUrl &robotsUrl, std::function<void(const QUrl &)> arrived,
                                 std::function<void(const RobotsAnswer &)> done)
{
    QNetworkRequest request(robotsUrl);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = m_network.get(request);

    struct Read {
        QByteArray body;
        bool cut = false;  // the body reached the limit: the rest is not read
    };
    auto read = std::make_shared<Read>();
    // The answer to each hop has begun: its request reached the host.
    connect(reply, &QNetworkReply::redirected, this, [reply, arrived](const QUrl &) { arrived(reply->url()); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply, arrived] { arrived(reply->url()); });
    connect(reply, &QNetworkReply::readyRead, this, [reply, read] {
        read->body += reply->read(RobotsRules::kMaxBytes - read->body.size());
        if (read->body.size() >= RobotsRules::kMaxBytes && reply->bytesAvailable() > 0) {
            // Set before abort(), which runs the finished handler before it returns.
            read->cut = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, read, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!read->cut && read->body.size() < RobotsRules::kMaxBytes)
            read->body += reply->read(RobotsRules::kMaxBytes - read->body.size());
        RobotsAnswer answer;
        // The cut is tested first because its abort() reports the same OperationCanceledError as
        // the transfer timeout. An HTTP error such as 404 falls through to the status test; a
        // reply without any status is told by its error string.
        if (read->cut)
            answer = RobotsAnswer::fromStatus(status, read->body);
        else if (reply->error() == QNetworkReply::TooManyRedirectsError)
            answer = RobotsAnswer::fromStatus(300, {});
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            answer = RobotsAnswer::fromStatus(0, {}, QStringLiteral("no answer within %1 seconds").arg(kTimeoutMs / 1000));
        else if (status > 0)
            answer = RobotsAnswer::fromStatus(status, read->body);
        else
            answer = RobotsAnswer::fromStatus(0, {}, reply->errorString());
        done(answer);
    });
}
