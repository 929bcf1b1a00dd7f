/*
 * Downloads one http or https address into a file inside the folder FileName and reports the
 * result by signal. GetFile starts the request. onMetaData accepts or refuses the final answer
 * from its status, type and announced length, and opens the file. onReadyRead copies bytes in
 * counted pieces, and onFinished closes and reports, or removes the partial file. reply_ is set
 * only while a fetch runs; Cancel, and so the destructor, ends one without a signal.
 */
#include "WebFetcher.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

WebFetcher::WebFetcher(QObject *parent)
    : QObject(parent), network_(std::make_unique<QNetworkAccessManager>())
{
    deadline_.setSingleShot(true);
    // Aborting makes the reply finish with an error, so onFinished reports the overlong fetch
    // through OnError.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (reply_)
            reply_->abort();
    });
}

WebFetcher::~WebFetcher()
{
    Cancel();
}

QString WebFetcher::StoredNameFor(const QString &contentType)
{
    // Only the MIME type counts, without parameters: "Image/PNG; charset=x" becomes "image/png"
    // and then "image.png".
    const QString type = contentType.section(';', 0, 0).trimmed().toLower();
    if (!type.toUpper().contains(QLatin1String("IMAGE/")))
        return {};
    QString name;
    for (QChar c : type) {
        if (c == '/')
            name += '.';
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')
            name += c;
    }
    // Whatever the header held, the name is one plain file name inside the folder.
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    if (name.isEmpty() || name == QLatin1String("."))
        name = QStringLiteral("image.bin");
    return name;
}

void WebFetcher::GetFile()
{
    if (reply_)
        return;
    // StrictMode rejects a malformed address instead of repairing it; only http or https with a
    // host goes on.
    const QUrl url(URL.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        // Report on the next turn of the event loop, as a network failure would be.
        QMetaObject::invokeMethod(this, &WebFetcher::OnError, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    // The transfer timeout covers stalls; deadline_ covers the whole fetch.
    request.setTransferTimeout(StallTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Reset for each fetch, so a refusal or count from the previous one carries nothing over.
    received_ = 0;
    refused_ = false;
    target_.clear();
    reply_ = network_->get(request);
    reply_->setReadBufferSize(kReadBufferBytes);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &WebFetcher::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &WebFetcher::onReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &WebFetcher::onFinished);
    deadline_.start(TotalTimeoutMs);
}

void WebFetcher::Cancel()
{
    deadline_.stop();
    if (!reply_)
        return;
    QNetworkReply *reply = reply_;
    // Cleared first, and the reply disconnected before it is aborted, so the finish that abort
    // causes never reaches onFinished and nothing is reported.
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    if (file_.isOpen()) {
        file_.close();
        file_.remove();
    }
}

void WebFetcher::onMetaData()
{
    // Runs from metaDataChanged and again from onReadyRead; an open file means the answer was
    // already accepted.
    if (!reply_ || file_.isOpen())
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400)
        return; // a redirect: the final answer's headers follow
    const QString name = !StoredName.isEmpty()
                             ? StoredName
                             : StoredNameFor(reply_->header(QNetworkRequest::ContentTypeHeader).toString());
    // Without a Content-Length the value reads as 0, so only an announced size over kMaxBytes is
    // refused here; the rest is counted as it arrives.
    const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (name.isEmpty() || status >= 400 || announced > kMaxBytes) {
        reply_->abort();
        return;
    }
    target_ = QDir(FileName).filePath(name);
    // An older file of the same name is removed, so a failed open never leaves stale content under
    // target_.
    QFile::remove(target_);
    file_.setFileName(target_);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        reply_->abort();
}

void WebFetcher::onReadyRead()
{
    if (!reply_)
        return;
    // Bytes can come before any metadata signal was handled, so the answer is judged here first.
    if (!file_.isOpen())
        onMetaData();
    if (!file_.isOpen()) {
        reply_->readAll(); // not stored (an answer being refused); keeps the buffer empty
        return;
    }
    // Read in pieces no larger than the buffer, counting each before it is written.
    while (reply_ && reply_->bytesAvailable() > 0) {
        const QByteArray chunk = reply_->read(kReadBufferBytes);
        // Counted before writing, so the chunk that would pass kMaxBytes (64 MiB) is never
        // written; the file holds at most that much.
        received_ += chunk.size();
        if (received_ > kMaxBytes || file_.write(chunk) != chunk.size()) {
            refused_ = true;
            reply_->abort();
            return;
        }
    }
}

void WebFetcher::onFinished()
{
    deadline_.stop();
    // Bytes that came with the end may not have had their own readyRead yet.
    if (reply_ && reply_->error() == QNetworkReply::NoError)
        onReadyRead(); // whatever arrived with the end
    QNetworkReply *reply = reply_;
    // Cleared before any signal, so a handler of OnDoneFile or OnError finds Busy() false and can
    // call GetFile again.
    reply_ = nullptr;
    reply->deleteLater();
    // Success needs an accepted answer (an open file), no network error and no refusal on the way;
    // received_ is the byte count written.
    const bool ok = reply->error() == QNetworkReply::NoError && file_.isOpen() && !refused_;
    if (ok) {
        file_.close();
        emit OnDoneFile(target_, received_);
        return;
    }
    if (file_.isOpen()) {
        file_.close();
        file_.remove();
    }
    emit OnError();
}
