#pragma once
// Black windows of our own over every other monitor while the full-screen show runs, so that
// nothing of the desktop shows beside it. They belong to the show window: they appear when it is
// shown and go when it is hidden (closing hides it). Input on them reaches the application-wide
// input hook like input on the show window, so it ends the show by the same rules.
#include <QObject>

#include <vector>

class QWidget;

class TMonitorCovers : public QObject {
    Q_OBJECT
public:
    // One cover per monitor that the show window does not cover; owned by show.
    explicit TMonitorCovers(QWidget *show);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *show_;
    std::vector<QWidget *> covers_;
};
