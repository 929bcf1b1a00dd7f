#include "CaptionText.h"

#include "app/CodePage.h"

#include <algorithm>

QString CaptionDisplayText(const std::string &caption, uint8_t charset)
{
    QString text = DecodeCharsetText(caption, charset);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int CaptionTextHeight(const QFontMetrics &metrics, const QString &text)
{
    // Measured the way a label draws plain text, so that every line fits.
    const QRect lines =
        metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, text);
    return std::max(metrics.height(), lines.height());
}
