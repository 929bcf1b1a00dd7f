/*
 * Turns caption bytes into label text and fits the label. The charset decodes the bytes, the line
 * breaks are unified, and the measured text height sets the height of a docked label.
 */
#include "CaptionText.h"

#include "CaptionPlacement.h"
#include "ShowScreen.h"
#include "app/CodePage.h"

#include <QLabel>

#include <algorithm>

QString CaptionDisplayText(const std::string &caption, uint8_t charset)
{
    QString text = DecodeCharsetText(caption, charset);
    // CR LF is replaced first; the other order would turn each CR LF into two line breaks.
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

bool FitCaptionLabel(QLabel *label, uint8_t captionLocation, QSize window)
{
    const CaptionPlace place = CaptionPlaceFor(captionLocation);
    const Qt::Alignment horizontal = place.Align == CaptionAlign::Left     ? Qt::AlignLeft
                                     : place.Align == CaptionAlign::Centre ? Qt::AlignHCenter
                                                                           : Qt::AlignRight;
    const int textHeight = CaptionTextHeight(label->fontMetrics(), label->text());
    switch (place.Dock) {
    case CaptionDock::Hidden:
        return false;
    case CaptionDock::Top:
        label->setAlignment(horizontal | Qt::AlignTop);
        label->setGeometry(0, 0, window.width(), textHeight);
        break;
    case CaptionDock::Bottom:
        label->setAlignment(horizontal | Qt::AlignBottom);
        label->setGeometry(0, window.height() - textHeight, window.width(), textHeight);
        break;
    case CaptionDock::DesignPlace:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The design place is in screen pixels, whatever the desktop's scale.
        label->move(ToWindowRect(QRect(kCaptionDesignLeft, kCaptionDesignTop, 0, 0)).topLeft());
        // adjustSize sizes the label to its text, since the design place sets only the top-left
        // corner.
        label->adjustSize();
        break;
    }
    return true;
}
