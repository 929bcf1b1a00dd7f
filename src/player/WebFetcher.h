#pragma once
// Fetches web images for the show, one at a time. The download runs inside Qt's network stack;
// OnDoneFile and OnError are emitted on the UI thread once the fetch has ended.
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

class WebFetcher : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // What the network stack may hold unread: it stops reading the socket beyond this, so the
    // cap is checked as the bytes arrive and memory stays bounded however fast they come.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    explicit WebFetcher(QObject *parent = nullptr);
    ~WebFetcher() override;

    // The folder that receives fetched files, and the address to fetch.
    QString FileName;
    QString URL;
    // A fetch that receives nothing for StallTimeoutMs, or lasts TotalTimeoutMs, has failed.
    int StallTimeoutMs = 15000;
    int TotalTimeoutMs = 60000;
    // When set, any Content-Type is taken and stored under this one name inside the folder (the
    // caller checks the content itself); otherwise only images, named by their type.
    QString StoredName;

    // Starts fetching URL; does nothing while a fetch is running.
    void GetFile();
    bool Busy() const { return reply_ != nullptr; }
    // Abandons a running fetch without reporting it.
    void Cancel();

    // The file name an answer of this Content-Type is stored under, inside the folder: the MIME
    // type with "/" turned into "." ("image/jpeg" -> "image.jpeg"), reduced to characters that
    // cannot leave the folder. Empty when the type is not an image.
    static QString StoredNameFor(const QString &contentType);

signals:
    void OnDoneFile(const QString &fileName, qint64 size);
    void OnError();

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail();

    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply *reply_ = nullptr;
    QFile file_;
    QString target_;
    qint64 received_ = 0;
    bool refused_ = false; // the answer was refused part-way (too large, unwritable)
    QTimer deadline_;
};
