#include "OpenWebAddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

QUrl toUrl(const std::string &address)
{
    // Package texts are Windows-1252; addresses are ASCII in practice, and Latin-1 keeps any
    // stray byte as one character.
    QString text = QString::fromLatin1(address.data(), qsizetype(address.size())).trimmed();
    // Authors often store a bare "www.example.com"; a browser takes that as an http address.
    if (!text.contains(QLatin1String("://")) &&
        !text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    return QUrl(text, QUrl::StrictMode);
}

} // namespace

bool IsOpenableWebAddress(const std::string &address)
{
    const QUrl url = toUrl(address);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "mailto")
        return !url.path().isEmpty();
    return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool OpenWebAddress(const std::string &address)
{
    if (!IsOpenableWebAddress(address))
        return false;
    return QDesktopServices::openUrl(toUrl(address));
}
