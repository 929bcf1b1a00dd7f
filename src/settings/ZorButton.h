#pragma once
// LED page buttons: a windowless button that lights on a left press, and its radio form that
// draws an LED with the caption beside it and keeps one lit button per group and parent.
#include <QColor>
#include <QString>
#include <QWidget>

// A button that tracks the pointer and lights when pressed; it draws nothing itself.
// It takes no keyboard focus and leaves the background to its parent.
class TZorButton : public QWidget {
    Q_OBJECT
public:
    explicit TZorButton(QWidget *parent = nullptr);

    const QString &Caption() const { return caption_; }
    void SetCaption(const QString &caption);
    bool MouseInside() const { return mouseInside_; }
    bool Focuse() const { return focuse_; }
    // Turns the other lit members of the group off first, even when turning this one off.
    void SetFocuse(bool lit);
    // Colour of the caption text; the caption's face is the widget's font.
    const QColor &FontColor() const { return fontColor_; }
    void SetFontColor(const QColor &colour);
    // Copies every attribute of the font and its colour, and repaints.
    void SetCaptionFont(const QFont &font, const QColor &colour);
    const QColor &NormalColor() const { return normalColor_; }
    void SetNormalColor(const QColor &colour);
    const QColor &ActiveColor() const { return activeColor_; }
    void SetActiveColor(const QColor &colour);

    // Turns off the lit members of this button's group; a plain button has no group.
    virtual void ClearGroup() {}

signals:
    // The left button was released over the button after a press on it.
    void OnClick();
    // The left button was released away from the button after a press on it: no click.
    void OnReleasedOutside();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    QString caption_;
    bool mouseInside_ = false;
    bool focuse_ = false;
    QColor fontColor_ = Qt::black;
    QColor normalColor_ = Qt::black;
    QColor activeColor_ = Qt::red;
};

// The LED radio button: the caption right-aligned 10 pixels left of a round LED at the right
// edge, a bracket around the caption while lit. Lighting one button turns off every other lit
// button with the same GroupIndex under the same parent.
class TZorRadioButton : public TZorButton {
    Q_OBJECT
public:
    explicit TZorRadioButton(QWidget *parent = nullptr);

    int LedSize() const { return ledSize_; }
    void SetLedSize(int size);
    // 0 is an ordinary group number.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index) { groupIndex_ = index; }

    void ClearGroup() override;

    // Where the parts are drawn: the LED's bounding box for a button of the given size, at the
    // right edge and centred vertically, and the box the caption is right-aligned in.
    static QRect LedBox(int width, int height, int ledSize);
    QRect CaptionBox() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int ledSize_ = 11;
    int groupIndex_ = 0;
};
