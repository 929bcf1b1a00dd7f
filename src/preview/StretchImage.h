#pragma once
// A picture stretched over the whole widget, resampled once per size.
#include <QImage>
#include <QWidget>

class TStretchImage : public QWidget {
public:
    explicit TStretchImage(QWidget *parent);

    void SetPicture(const QImage &picture); // a null picture draws nothing
    const QImage &Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage picture_;
    QImage scaled_; // picture_ at the widget's size
};
