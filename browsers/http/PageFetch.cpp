/*
 * Carries one page request from start() to a single done(), through curl for web addresses and by
 * direct reading for file: and data: ones. A web load is a chain of hops: startNetwork() sets up a
 * transfer, onHeader() and onBody() collect or refuse the answer as it comes, and onTransferDone()
 * ends the load or lets followRedirect() start the next hop. The curl callbacks never finish the
 * load themselves; they leave their verdict in m_redirected, m_stopped and m_result for
 * onTransferDone(). Every ending passes through finish(), which acts only once.
 */
#include "PageFetch.h"

#include "AnswerKind.h"

#include "CurlSession.h"
#include "PercentEncode.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

constexpr int kMaxRedirects = 20;  // as many hops as Chromium follows

// A megabyte is 1024 * 1024 bytes here, shown to three significant digits: 1572864 bytes read as
// 1.5.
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

// Case is ignored, as header names require. Something must follow the name, so a header with an
// empty value counts as absent.
bool startsWithName(const QByteArray &line, const char *name)
{
    return line.size() > qsizetype(qstrlen(name)) && qstrnicmp(line.constData(), name, qstrlen(name)) == 0;
}

// The file a file: address names: its path decoded (a host other than localhost is a share).
QString localPath(const WebUrl &url)
{
    const std::string path = PercentEncode::decode(url.path());
    QString local = QString::fromUtf8(path.data(), qsizetype(path.size()));
    if (!url.host().empty() && url.host() != "localhost")
        local.prepend(QStringLiteral("//") + QString::fromStdString(url.host()));
    return local;
}

} // namespace

PageFetch::PageFetch(CurlSession &session, const PageRequest &request, const FetchLimits &limits, QObject *parent)
    : QObject(parent), m_session(session), m_request(request), m_limits(limits)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PageFetch::onTimeout);
    // A load that fails before any hop is reported at the address asked for.
    m_result.url = request.url;
}

// Dropping a request in flight ends its transfer without done(), while the object that curl's
// callbacks point to still exists.
PageFetch::~PageFetch()
{
    endTransfer();
}

// To be called before start(), so that the first answer is reported too. Without it the load runs
// unpaced and reports nothing.
void PageFetch::pace(std::unique_ptr<PaceSlot> slot, Politeness *politeness)
{
    m_slot = std::move(slot);
    m_politeness = politeness;
}

void PageFetch::start()
{
    if (m_started)
        return;
    m_started = true;
    m_clock.start();
    // One timer covers the whole load: it is not restarted for a redirect, so all hops share the
    // time.
    if (m_limits.timeoutMs > 0)
        m_timer.start(m_limits.timeoutMs);

    const std::string &scheme = m_request.url.scheme();
    if (m_request.url.isWeb()) {
        m_hop = m_request.url;
        m_method = m_request.method;
        m_body = m_request.body;
        startNetwork();
    } else if (scheme == "file") {
        readFile();
    } else if (scheme == "data") {
        readData();
    } else if (m_request.url.href() == "about:blank") {
        finishLater(FetchedPage::Kind::Document);
    }
    else
        finishLater(FetchedPage::Kind::Failed, QStringLiteral("an address this browser cannot load"));
}

// The request for m_hop, as the address is written (curl copies the text).
void PageFetch::startNetwork()
{
    // Each hop gets a handle of its own; endTransfer() has given back the one before.
    m_handle = m_session.newHandle();
    m_hopForPoliteness = m_hop.toQUrl();
    const std::string address = m_hop.href(true);
    curl_easy_setopt(m_handle, CURLOPT_URL, address.c_str());
    // Holds curl itself to the web, besides the checks made on the address before it gets here.
    curl_easy_setopt(m_handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_handle, CURLOPT_ACCEPT_ENCODING, "");  // every packing curl can undo
    curl_easy_setopt(m_handle, CURLOPT_USERAGENT, m_limits.userAgent.constData());
    curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_error);
    curl_easy_setopt(m_handle, CURLOPT_HEADERFUNCTION, &PageFetch::onHeader);
    curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &PageFetch::onBody);
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, this);
    // Curl keeps a pointer to this list and does not copy it, so it lives in a member until
    // endTransfer().
    m_headers = curl_slist_append(m_headers, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    if (m_method == "POST") {
        m_headers = curl_slist_append(m_headers, ("Content-Type: " + m_request.contentType).constData());
        // The size has to be set before the body: curl copies that many bytes, and without it
        // would stop at the first zero byte.
        curl_easy_setopt(m_handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_body.size()));
        curl_easy_setopt(m_handle, CURLOPT_COPYPOSTFIELDS, m_body.constData());
    }
    curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, m_headers);
    m_session.add(m_handle, [this](CURLcode result) { onTransferDone(result); });
}

// A redirect's Location read against the address it answered, as the browser reads it.
void PageFetch::followRedirect()
{
    // Read before endTransfer(), which gives up the handle that knows it.
    long code = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &code);
    endTransfer();
    std::optional<WebUrl> target = WebUrl::parse(std::string_view(m_location.constData(), size_t(m_location.size())), &m_hop);
    if (!target) {
        m_result.url = m_request.url;
        return finish(FetchedPage::Kind::Failed, QStringLiteral("redirected to an address that cannot be read"));
    }
    if (!target->isWeb()) {
        // A web page may not send the browser into this machine's files, nor anywhere but the
        // web. The load is recorded at the address asked for, as the Chromium engine records it:
        // the target never becomes the page's address, so no box names it and no reload reads it.
        m_result.url = m_request.url;
        return finish(FetchedPage::Kind::Failed, QStringLiteral("redirected to a %1: address, which is not a web page")
                                                     .arg(QString::fromStdString(target->scheme())));
    }
    // The 20th redirect is still followed; the 21st makes the count 21 and fails the load.
    if (++m_redirects > kMaxRedirects)
        return finish(FetchedPage::Kind::Failed, QStringLiteral("too many redirects (more than %1)").arg(kMaxRedirects));
    if (!target->hasFragment() && m_hop.hasFragment())
        target->setFragment(m_hop.fragment());
    // Other redirects, such as 307 and 308, repeat the method and the body unchanged.
    if ((code == 301 || code == 302 || code == 303) && m_method == "POST") {
        m_method = "GET";
        m_body.clear();
    }
    m_hop = std::move(*target);
    m_result.url = m_hop;
    m_result.body.clear();
    // Left set, it would make onBody() throw away the next hop's page.
    m_redirected = false;
    startNetwork();
}

void PageFetch::readFile()
{
    const QFileInfo info(localPath(m_request.url));
    if (!info.exists())
        return finishLater(FetchedPage::Kind::Failed, QStringLiteral("no such file"));
    if (info.isDir())
        return finishLater(FetchedPage::Kind::Failed, QStringLiteral("a folder, not a page"));
    // Checked before reading, so a file over the limit is never brought into memory.
    if (info.size() > m_limits.maxBytes)
        return finishLater(FetchedPage::Kind::Failed, tooLarge(m_limits.maxBytes));
    // The type comes from the file's name alone; its contents are not looked at.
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

// data:[<type>][;base64],<data>
void PageFetch::readData()
{
    // Cuts off the five characters of "data:".
    const QByteArray text = QByteArray::fromStdString(m_request.url.href(true)).mid(5);
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return finishLater(FetchedPage::Kind::Failed, QStringLiteral("a data: address without data"));
    QByteArray type = text.left(comma);
    // From "text/html;base64" the chop of 7 characters leaves "text/html"; from ";base64" alone it
    // leaves nothing, and the default type below applies.
    const bool base64 = type.toLower().endsWith(";base64");
    if (base64)
        type.chop(7);
    m_result.contentType = type.isEmpty() ? QByteArrayLiteral("text/plain;charset=US-ASCII") : QByteArray::fromPercentEncoding(type);
    const AnswerKind kind = answerKind(m_result.contentType);
    if (kind != AnswerKind::Html) {
        return finishLater(kind == AnswerKind::Download ? FetchedPage::Kind::Download : FetchedPage::Kind::NotHtml,
                           unreadableKindReason(kind, m_result.contentType));
    }
    // Percent signs are decoded before base64, since base64 characters may be written escaped,
    // such as %3D for "=".
    const QByteArray data = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    m_result.body = base64 ? QByteArray::fromBase64(data) : data;
    finishLater(FetchedPage::Kind::Document);
}

// Curl calls this with one complete header line at a time, and the empty line closes the headers.
// A return value other than the size given makes curl abort the transfer.
size_t PageFetch::onHeader(char *data, size_t size, size_t count, void *fetch)
{
    auto *self = static_cast<PageFetch *>(fetch);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.isEmpty())
        return self->headersEnded() ? size * count : 0;
    // Values are cleared so that nothing from an interim answer or an earlier hop is taken for
    // this one's.
    if (line.startsWith("HTTP/")) {
        // The status line of the next answer (after a 100 Continue).
        self->m_result.contentType.clear();
        self->m_contentDisposition.clear();
        self->m_location.clear();
        self->answerBegan();
    } else if (startsWithName(line, "location:")) {
        self->m_location = line.mid(9).trimmed();
    } else if (startsWithName(line, "content-type:")) {
        self->m_result.contentType = line.mid(13).trimmed();
    } else if (startsWithName(line, "content-disposition:")) {
        self->m_contentDisposition = line.mid(20).trimmed();
    }
    return size * count;
}

// An answer's headers are complete: a hop of a redirect goes on, a page is read, anything
// else ends the transfer here with its reason (false).
bool PageFetch::headersEnded()
{
    long code = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &code);
    if (code < 200)
        return true;  // an interim answer: the real one follows
    // A 3xx answer without a Location has nowhere to lead and is treated like any other answer.
    if (code >= 300 && code < 400 && !m_location.isEmpty()) {
        m_redirected = true;  // followed once this answer is over
        return true;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(m_handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // Records the verdict first: the false returned here makes curl report a write error, which
    // onTransferDone() must not take for the reason.
    auto stop = [this](FetchedPage::Kind kind, const QString &reason) {
        m_stopped = true;
        m_result.kind = kind;
        m_result.reason = reason;
        return false;
    };
    // An unknown length is -1 and passes. The length sent is also that of the packed body, so
    // onBody() measures again what comes out unpacked.
    if (length > m_limits.maxBytes)
        return stop(FetchedPage::Kind::Failed, tooLarge(m_limits.maxBytes));
    const AnswerKind kind = answerKind(m_result.contentType, m_contentDisposition);
    if (kind == AnswerKind::Html)
        return true;
    // Its body is of no use: the request ends here.
    return stop(kind == AnswerKind::Download ? FetchedPage::Kind::Download : FetchedPage::Kind::NotHtml,
                unreadableKindReason(kind, m_result.contentType));
}

size_t PageFetch::onBody(char *data, size_t size, size_t count, void *fetch)
{
    auto *self = static_cast<PageFetch *>(fetch);
    if (self->m_redirected)
        return size * count;  // a redirect's own page is never shown
    // Added first and measured after: a body of exactly maxBytes is accepted, one byte more ends
    // the transfer.
    self->m_result.body.append(data, qsizetype(size * count));
    if (self->m_result.body.size() <= self->m_limits.maxBytes)
        return size * count;
    self->m_stopped = true;
    self->m_result.kind = FetchedPage::Kind::Failed;
    self->m_result.reason = tooLarge(self->m_limits.maxBytes);
    return 0;
}

// The status line of an answer (of each hop): its request has certainly reached the host.
void PageFetch::answerBegan()
{
    // Null when the load is unpaced, and also once the Politeness object is gone, which QPointer
    // notices.
    if (!m_politeness)
        return;
    // The first answer is to the page's own request, the rest to redirects' and interim ones.
    m_politeness->requestArrived(m_hopForPoliteness,
                                 m_answers++ == 0 ? Politeness::Arrival::Page : Politeness::Arrival::Other);
}

void PageFetch::onTransferDone(CURLcode result)
{
    // From here a failure is reported at the last hop requested, unless followRedirect() puts the
    // first address back.
    m_result.url = m_hop;
    // Curl's result is ignored here, being only the echo of a callback's refusal.
    if (m_stopped)
        return finish(m_result.kind, m_result.reason);
    long code = 0;
    curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &code);
    m_result.status = int(code);
    switch (result) {
    case CURLE_OK:
        if (m_redirected)
            return followRedirect();
        // An error answer that brings a body is shown as a page, so a 404 with text is a Document
        // and an empty one is Failed.
        if (code >= 400 && m_result.body.isEmpty())
            return finish(FetchedPage::Kind::Failed, QStringLiteral("the server answered %1 without a page").arg(code));
        return finish(FetchedPage::Kind::Document);
    case CURLE_FILESIZE_EXCEEDED:
        return finish(FetchedPage::Kind::Failed, tooLarge(m_limits.maxBytes));
    default:
        // Curl's own message for this transfer is the more exact one; the general text for the
        // code stands in when the buffer is empty.
        return finish(FetchedPage::Kind::Failed,
                      QString::fromUtf8(m_error[0] ? m_error : curl_easy_strerror(result)));
    }
}

void PageFetch::onTimeout()
{
    m_result.url = m_request.url;
    // The limit is shown in seconds, fractions included: 1500 ms reads as 1.5.
    finish(FetchedPage::Kind::Failed,
           QStringLiteral("no answer within %1 seconds").arg(double(m_limits.timeoutMs) / 1000.0));
}

// May be called repeatedly, as both pointers are nulled. The handle leaves the session before the
// header list it uses is freed.
void PageFetch::endTransfer()
{
    if (m_handle) {
        m_session.remove(m_handle);
        m_handle = nullptr;
    }
    if (m_headers) {
        curl_slist_free_all(m_headers);
        m_headers = nullptr;
    }
}

void PageFetch::finish(FetchedPage::Kind kind, const QString &reason)
{
    // A timeout and a delayed finishLater() can both arrive; the first one decides.
    if (m_done)
        return;
    m_done = true;
    m_timer.stop();
    endTransfer();
    // Given back before done(), so that a listener starting another request finds the place free.
    m_slot.reset();
    m_result.kind = kind;
    m_result.reason = reason;
    // A part of a body from a load broken off must not pass for a page.
    if (kind != FetchedPage::Kind::Document)
        m_result.body.clear();
    emit done();
}

// Lets start() return before done() is emitted, so a caller may connect after it. With this object
// as the timer's context, nothing fires once it is destroyed; until then isRunning() stays true.
void PageFetch::finishLater(FetchedPage::Kind kind, const QString &reason)
{
    QTimer::singleShot(0, this, [this, kind, reason] { finish(kind, reason); });
}
