/*
 * Loads one page address into m_result and announces the outcome with done(). start() picks the
 * route by scheme. On the network route the signals of the current reply drive the handlers, and
 * followRedirect replaces that reply with the next hop's, while m_request keeps the address first
 * asked for. The routes meet in finish(), where m_done lets the first outcome win and m_reply
 * becomes null, so a handler has to check both before it touches the reply.
 */
#include "PageFetch.h"

#include "AnswerKind.h"
#include "WebAddress.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr int kMaxRedirects = 20;  // as many hops as Chromium follows

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'g', 3);
}

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("larger than %1 MB, the most a page may have").arg(megabytes(maxBytes));
}

QString unreadableKindReason(AnswerKind kind, const QByteArray &contentType)
{
    const QString type = mediaType(contentType);
    if (kind == AnswerKind::Download)
        return QStringLiteral("a download (%1), not a page").arg(type.isEmpty() ? QStringLiteral("attachment") : type);
    return QStringLiteral("not an HTML page (%1)").arg(type);
}

// A reply that got no HTTP answer, such as a failed connection or a data: address, carries no
// status, and toInt() alone would give 0.
bool isHttpStatus(const QVariant &status)
{
    return status.isValid() && status.toInt() > 0;
}

} // namespace

PageFetch::PageFetch(QNetworkAccessManager &network, const PageRequest &request, const FetchLimits &limits,
                     QObject *parent)
    : QObject(parent), m_network(network), m_request(request), m_hop(request), m_limits(limits)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PageFetch::onTimeout);
    m_result.url = request.url;
}

PageFetch::~PageFetch()
{
    // Disconnecting comes first because abort() emits finished at once, which would run onFinished
    // on an object being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void PageFetch::start()
{
    if (m_started)
        return;
    m_started = true;
    m_clock.start();
    // Started once for the whole fetch: redirects share this time, since startNetwork does not
    // restart it.
    if (m_limits.timeoutMs > 0)
        m_timer.start(m_limits.timeoutMs);

    const QString scheme = m_request.url.scheme();
    if (scheme == u"http" || scheme == u"https" || scheme == u"data")
        startNetwork();
    else if (scheme == u"file")
        readFile();
    else if (m_request.url.toString() == u"about:blank")
        finishLater(FetchedPage::Kind::Document);
    else
        finishLater(FetchedPage::Kind::Failed, QStringLiteral("an address this browser cannot load"));
}

// Redirects are followed here, hop by hop, so that each hop is checked as a browser checks it.
void PageFetch::startNetwork()
{
    QNetworkRequest request(m_hop.url);
    // Qt 6 follows redirects itself by default, and followRedirect would then never see the hops.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", m_limits.userAgent);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    if (m_hop.method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader, m_hop.contentType);
        m_reply = m_network.post(request, m_hop.body);
    } else {
        m_reply = m_network.get(request);
    }
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &PageFetch::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &PageFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &PageFetch::onFinished);
}

void PageFetch::readFile()
{
    const QFileInfo info(m_request.url.toLocalFile());
    if (!info.exists())
        return finishLater(FetchedPage::Kind::Failed, QStringLiteral("no such file"));
    if (info.isDir())
        return finishLater(FetchedPage::Kind::Failed, QStringLiteral("a folder, not a page"));
    if (info.size() > m_limits.maxBytes)
        return finishLater(FetchedPage::Kind::Failed, tooLarge(m_limits.maxBytes));
    // The type comes from the file name alone, so a file of another kind is turned down without
    // being opened.
    m_result.contentType = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name().toLatin1();
    const AnswerKind kind = answerKind(m_result.contentType);
    if (kind != AnswerKind::Html) {
        return finishLater(kind == AnswerKind::Download ? FetchedPage::Kind::Download : FetchedPage::Kind::NotHtml,
                           unreadableKindReason(kind, m_result.contentType));
    }
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return finishLater(FetchedPage::Kind::Failed, QStringLiteral("cannot read the file: %1").arg(file.errorString()));
    m_result.body = file.readAll();
    finishLater(FetchedPage::Kind::Document);
}

// Returns true when the reply has been dealt with, by starting the next hop or by finishing the
// fetch; m_reply is then no longer the one the caller had. False means the reply is to be read as
// the final answer, as with a 302 that has no Location.
bool PageFetch::followRedirect()
{
    const int code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant location = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!(code == 301 || code == 302 || code == 303 || code == 307 || code == 308) || !location.isValid())
        return false;
    QUrl target = WebAddress::resolve(m_reply->url(), location.toUrl().toString(QUrl::FullyEncoded));
    if (!target.isValid())
        return false;
    // A fragment survives a redirect that names none: /a#top sent on to /b becomes /b#top.
    if (!target.hasFragment() && m_hop.url.hasFragment())
        target.setFragment(m_hop.url.fragment(QUrl::FullyEncoded), QUrl::TolerantMode);
    // Set before the checks below, so that a refused redirect is reported with the address it led
    // to.
    m_result.url = target;
    const QString scheme = target.scheme();
    if (scheme != u"http" && scheme != u"https") {
        // A web page may not send the browser into this machine's files, nor anywhere but the web.
        finish(FetchedPage::Kind::Failed,
               QStringLiteral("redirected to an address that is not a web page (%1)").arg(WebAddress::text(target)));
        return true;
    }
    // Counted before comparing: the 20th redirect is still followed, the 21st fails.
    if (++m_redirects > kMaxRedirects) {
        finish(FetchedPage::Kind::Failed, QStringLiteral("too many redirects (more than %1)").arg(kMaxRedirects));
        return true;
    }
    // A 303, and a 301 or 302 after a POST, go on as a GET without the body; 307 and 308 repeat the request.
    if (code == 303 || ((code == 301 || code == 302) && m_hop.method == "POST")) {
        m_hop.method = "GET";
        m_hop.body.clear();
        m_hop.contentType.clear();
    }
    m_hop.url = target;
    // This runs inside the old reply's finished signal, so the reply is deleted later, not here.
    // It is disconnected so that nothing it still emits is taken for the next hop's.
    QNetworkReply *old = m_reply;
    m_reply = nullptr;
    old->disconnect(this);
    old->deleteLater();
    // onReadyRead also collects the body of a redirect answer, which must not end up in front of
    // the page's.
    m_result.body.clear();
    m_result.contentType.clear();
    startNetwork();
    return true;
}

void PageFetch::onMetaData()
{
    if (m_done || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    if (code >= 300 && code < 400 && m_reply->hasRawHeader("Location"))
        return;  // a hop of a redirect: its answer is not the page
    m_result.url = m_reply->url();
    m_result.contentType = m_reply->rawHeader("Content-Type");
    if (m_result.contentType.isEmpty())
        m_result.contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // A declared length ends an oversized answer before its body is read; one that declares none
    // is caught by the count in onReadyRead.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > m_limits.maxBytes)
        return finish(FetchedPage::Kind::Failed, tooLarge(m_limits.maxBytes));
    const AnswerKind kind = answerKind(m_result.contentType, m_reply->rawHeader("Content-Disposition"));
    if (kind == AnswerKind::Html)
        return;
    // Its body is of no use: the request ends here.
    finish(kind == AnswerKind::Download ? FetchedPage::Kind::Download : FetchedPage::Kind::NotHtml,
           unreadableKindReason(kind, m_result.contentType));
}

void PageFetch::onReadyRead()
{
    if (m_done || !m_reply)
        return;
    m_result.body += m_reply->readAll();
    if (m_result.body.size() > m_limits.maxBytes)
        finish(FetchedPage::Kind::Failed, tooLarge(m_limits.maxBytes));
}

void PageFetch::onFinished()
{
    if (m_done || !m_reply)
        return;
    if (followRedirect())
        return;
    // Takes the bytes not yet read. This can itself finish the fetch as too large and clear
    // m_reply, hence the test of m_done before the reply is used again.
    onReadyRead();
    if (m_done)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    if (isHttpStatus(status) && code < 200) {
        m_result.url = m_reply->url();
        return finish(FetchedPage::Kind::Failed, QStringLiteral("the server sent no page"));
    }
    // Qt reports a status such as 404 as an error too, yet a 404 that brings a body is a page to
    // show. So errors without an HTTP status, or with one below 400, fail here, for example a
    // connection lost during a 200.
    if (m_reply->error() != QNetworkReply::NoError && (!isHttpStatus(status) || code < 400)) {
        m_result.url = m_reply->url();
        return finish(FetchedPage::Kind::Failed, m_reply->errorString());
    }
    if (code >= 400 && m_result.body.isEmpty()) {
        const QString phrase = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return finish(FetchedPage::Kind::Failed,
                      QStringLiteral("the server answered %1 %2 without a page").arg(code).arg(phrase).simplified());
    }
    onMetaData();  // an answer without headers of its own (data:) is classified now
    if (!m_done)
        finish(FetchedPage::Kind::Document);
}

void PageFetch::onTimeout()
{
    // Earlier hops may have moved the result's address on, so it is set back.
    m_result.url = m_request.url;
    finish(FetchedPage::Kind::Failed,
           QStringLiteral("no answer within %1 seconds").arg(double(m_limits.timeoutMs) / 1000.0));
}

void PageFetch::finish(FetchedPage::Kind kind, const QString &reason)
{
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    m_result.kind = kind;
    m_result.reason = reason;
    if (kind != FetchedPage::Kind::Document)
        m_result.body.clear();
    if (m_reply) {
        // m_reply is cleared and the signals are cut before abort(), whose immediate finished
        // signal would otherwise lead back into onFinished.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    // Comes last, so that slots find the result complete. Callers such as onFinished still read
    // m_done afterwards: a slot must release this object with deleteLater(), not delete.
    emit done();
}

void PageFetch::finishLater(FetchedPage::Kind kind, const QString &reason)
{
    // With this as context the call is dropped if the object dies first. The reason is captured by
    // value because the caller's string is gone by then.
    QTimer::singleShot(0, this, [this, kind, reason] { finish(kind, reason); });
}
