#pragma once
// Small widgets of the skinned dialog: its own title bar, a clickable label, a radio group with a
// caption, and a bevel line.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include <vector>

// The skinned title bar of a frameless window: the caption and a close button; dragging the bar
// moves the window. Styled through the object names TitleBar, TitleCaption and TitleClose.
class TSkinTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TSkinTitleBar(QWidget *parent = nullptr);
    void SetCaption(const QString &caption);
    QString Caption() const;
    QPushButton *CloseButton() const { return close_; }
    void resizeEvent(QResizeEvent *event) override;

signals:
    void CloseRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *caption_;
    QPushButton *close_;
    bool dragging_ = false;
    QPoint dragOffset_; // pointer position relative to the window's top left
};

// A label that reports a left click released over it (links, the logo).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A captioned group of radio items laid out in columns; one item is selected. Only the selected
// item is a tab stop, and the arrow keys move the selection.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString &title, const QStringList &items, int columns,
                QWidget *parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton *Item(int index) const { return items_.at(size_t(index)); }
    int Count() const { return int(items_.size()); }
    void resizeEvent(QResizeEvent *event) override;

signals:
    void ItemIndexChanged(int index);

private:
    void layoutItems();
    void updateTabStops();

    std::vector<QRadioButton *> items_;
    int columns_;
};

// A drop-down list whose arrow is drawn in the skin's arrow colour over the styled button.
class TSkinComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void SetArrowColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor arrow_ = Qt::black;
};

// A scroll bar whose step buttons carry arrows in the skin's arrow colour.
class TSkinScrollBar : public QScrollBar {
    Q_OBJECT
public:
    using QScrollBar::QScrollBar;
    void SetArrowColour(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor arrow_ = Qt::black;
};

// Draws a small filled triangle pointing in direction (Qt::UpArrow, ...) centred in box.
void PaintArrow(QPainter &painter, const QRect &box, Qt::ArrowType direction, const QColor &colour);

// A lowered bevel drawn as one vertical line along the right edge.
class TBevelRightLine : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetColours(const QColor &shadow, const QColor &highlight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor shadow_ = Qt::gray;
    QColor highlight_ = Qt::white;
};
