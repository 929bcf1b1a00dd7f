#include "MonitorCovers.h"

#include "platform/ShowSession.h"

#include <QEvent>
#include <QWidget>

TMonitorCovers::TMonitorCovers(QWidget *show) : QObject(show), show_(show)
{
    for (const QRect &monitor : OtherMonitorRects()) {
        // A window child of the show: freed with it, never counted as the last window open.
        auto *cover = new QWidget(show, Qt::Window | Qt::FramelessWindowHint |
                                            Qt::WindowStaysOnTopHint);
        QPalette black = cover->palette();
        black.setColor(QPalette::Window, Qt::black);
        cover->setPalette(black);
        cover->setAutoFillBackground(true);
        cover->setCursor(Qt::BlankCursor);
        cover->setGeometry(monitor);
        covers_.push_back(cover);
    }
    show->installEventFilter(this);
}

bool TMonitorCovers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == show_) {
        if (event->type() == QEvent::Show) {
            for (QWidget *cover : covers_)
                cover->show();
            show_->activateWindow();
        } else if (event->type() == QEvent::Hide) {
            // Not on Close: the show refuses a close it did not ask for and stays.
            for (QWidget *cover : covers_)
                cover->hide();
        }
    }
    return false;
}
