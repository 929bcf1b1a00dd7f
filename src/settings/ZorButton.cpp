#include "ZorButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

TZorButton::TZorButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TZorButton::SetCaption(const QString &caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void TZorButton::SetFocuse(bool lit)
{
    if (lit == focuse_)
        return;
    ClearGroup();
    focuse_ = lit;
    update();
}

void TZorButton::SetFontColor(const QColor &colour)
{
    if (colour == fontColor_)
        return;
    fontColor_ = colour;
    update();
}

void TZorButton::SetCaptionFont(const QFont &font, const QColor &colour)
{
    setFont(font);
    fontColor_ = colour;
    update();
}

void TZorButton::SetNormalColor(const QColor &colour)
{
    if (colour == normalColor_)
        return;
    normalColor_ = colour;
    update();
}

void TZorButton::SetActiveColor(const QColor &colour)
{
    if (colour == activeColor_)
        return;
    activeColor_ = colour;
    update();
}

void TZorButton::enterEvent(QEnterEvent *event)
{
    if (!mouseInside_) {
        mouseInside_ = true;
        update();
    }
    QWidget::enterEvent(event);
}

void TZorButton::leaveEvent(QEvent *event)
{
    if (mouseInside_) {
        mouseInside_ = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void TZorButton::mousePressEvent(QMouseEvent *event)
{
    // The button lights on the press, before any click; the press also grabs the mouse, so the
    // release comes here wherever it happens.
    if (event->button() == Qt::LeftButton && !focuse_) {
        ClearGroup();
        focuse_ = true;
        update();
    }
    event->accept();
}

void TZorButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    if (rect().contains(event->position().toPoint()))
        emit OnClick();
    else
        emit OnReleasedOutside();
}

TZorRadioButton::TZorRadioButton(QWidget *parent) : TZorButton(parent) {}

void TZorRadioButton::SetLedSize(int size)
{
    if (size == ledSize_)
        return;
    ledSize_ = size;
    update();
}

void TZorRadioButton::ClearGroup()
{
    TZorButton::ClearGroup();
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    for (QObject *child : parent->children()) {
        auto *member = qobject_cast<TZorRadioButton *>(child);
        if (member && member->groupIndex_ == groupIndex_ && member->focuse_) {
            member->focuse_ = false;
            member->update();
        }
    }
}

QRect TZorRadioButton::LedBox(int width, int height, int ledSize)
{
    // Integer division rounds down, also for a button lower than its LED.
    const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    return QRect(width - ledSize, floorDiv(height - ledSize, 2), ledSize, ledSize);
}

QRect TZorRadioButton::CaptionBox() const
{
    const int textHeight = fontMetrics().height();
    const int top = (height() - textHeight) >= 0 ? (height() - textHeight) / 2
                                                 : -((textHeight - height() + 1) / 2);
    return QRect(0, top, width() - ledSize_ - 10, textHeight);
}

void TZorRadioButton::paintEvent(QPaintEvent *)
{
    if (isHidden())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const int w = width();
    const int h = height();
    const int l = ledSize_;

    if (focuse_) {
        // The bracket is open on the right, where the LED sits. Drawn as a polyline whose last
        // point is left out: the top line reaches x = right, the bottom one stops a pixel short.
        const int right = w - l / 2 - 2;
        p.fillRect(QRect(QPoint(0, 0), QPoint(right, 0)), activeColor_);
        p.fillRect(QRect(QPoint(0, 0), QPoint(0, h - 1)), activeColor_);
        if (right > 0)
            p.fillRect(QRect(QPoint(0, h - 1), QPoint(right - 1, h - 1)), activeColor_);
    }

    // The LED: a white disc with a NormalColor outline, and while lit an ActiveColor dot inset by
    // two pixels. A QPainter ellipse covers width + 1 pixels with its outline, hence the - 1.
    const QRect led = LedBox(w, h, l);
    if (l > 0) {
        p.setPen(QPen(normalColor_, 0));
        p.setBrush(Qt::white);
        p.drawEllipse(QRect(led.x(), led.y(), l - 1, l - 1));
    }
    if (focuse_ && l > 4) {
        p.setPen(QPen(activeColor_, 0));
        p.setBrush(activeColor_);
        p.drawEllipse(QRect(led.x() + 2, led.y() + 2, l - 5, l - 5));
    }
    p.setBrush(Qt::NoBrush);

    if (caption_.isEmpty())
        return;
    // The caption turns ActiveColor while the pointer is over an unlit button.
    const QColor textColour = (!focuse_ && mouseInside_) ? activeColor_ : fontColor_;
    const QRect box = CaptionBox();
    if (box.width() <= 0)
        return;
    p.setPen(textColour);
    p.setFont(font());
    p.setClipRect(box);
    p.drawText(box, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, caption_);
}
