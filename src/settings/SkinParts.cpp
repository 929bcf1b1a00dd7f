/*
 * Implements the custom widgets of the skinned settings window. The title bar shows a plain-text
 * caption and a drawn close button, and dragging it moves its window. The click label turns a left
 * press followed by a release inside it into a Clicked signal. The radio group lays out its items
 * in columns and makes the selected item its one tab stop. The combo box, scroll bar and bevel
 * line paint their arrows or edges in colours that are set on them.
 */
#include "SkinParts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QWindow>

namespace {

// The close button's cross, drawn in the button's text colour over its styled panel.
class TTitleCloseButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The base class paints the styled panel first, then the cross is drawn on top. The cross's
    // side is 32% of the smaller dimension, so a 22×22 button gets a cross about 7 pixels across.
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const qreal side = std::min(width(), height()) * 0.32;
        const QPointF c = QRectF(rect()).center();
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() - side / 2, c.y() - side / 2), QPointF(c.x() + side / 2, c.y() + side / 2));
        p.drawLine(QPointF(c.x() + side / 2, c.y() - side / 2), QPointF(c.x() - side / 2, c.y() + side / 2));
    }
};

} // namespace

// The caption passes mouse events through, so that a press on it reaches the bar and starts a
// drag. The close button takes no focus, and its click is forwarded as CloseRequested.
TSkinTitleBar::TSkinTitleBar(QWidget *parent) : QWidget(parent)
{
    setObjectName("TitleBar");
    setAttribute(Qt::WA_StyledBackground, true);
    caption_ = new QLabel(this);
    caption_->setObjectName("TitleCaption");
    // Any markup in the title is shown as literal text.
    caption_->setTextFormat(Qt::PlainText); // the package's title
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    close_ = new TTitleCloseButton(this);
    close_->setObjectName("TitleClose");
    close_->setFocusPolicy(Qt::NoFocus);
    close_->setToolTip(tr("Close"));
    connect(close_, &QPushButton::clicked, this, &TSkinTitleBar::CloseRequested);
}

void TSkinTitleBar::SetCaption(const QString &caption) { caption_->setText(caption); }

QString TSkinTitleBar::Caption() const { return caption_->text(); }

// The close button is a square of height minus 6, but never under 12, placed 3 pixels from the
// right and centred vertically. For h = 24 it is 18 pixels wide at y = 3. The caption runs from x
// = 6 to 4 pixels short of the button, and its width never goes below 0.
void TSkinTitleBar::resizeEvent(QResizeEvent *)
{
    const int h = height();
    const int side = std::max(12, h - 6);
    close_->setGeometry(width() - side - 3, (h - side) / 2, side, side);
    caption_->setGeometry(6, 0, std::max(0, close_->x() - 10), h);
}

// Draws the style's widget background, which a plain QWidget subclass would not paint by itself.
void TSkinTitleBar::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

// Only the left button drags. If startSystemMove succeeds, the platform moves the window and no
// manual drag is started. Otherwise the pointer's offset from the frame's top-left corner is kept
// for mouseMoveEvent.
void TSkinTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window manager moves the window when it can; otherwise the bar follows the pointer.
    if (QWindow *handle = window()->windowHandle(); handle && handle->startSystemMove())
        return;
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TSkinTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // Keeping the offset fixed holds the same point of the window under the pointer.
    window()->move(event->globalPosition().toPoint() - dragOffset_);
}

void TSkinTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

// Accepting the left press keeps the release coming to this label instead of its parent.
void TClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label gives no click, so dragging off the label cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit Clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

// columns is at least 1, because layoutItems divides by it. toggled fires both when an item is
// checked and when it is unchecked; only the newly checked item reports its position. The group
// starts with item 0 selected when it has any items.
TRadioGroup::TRadioGroup(const QString &title, const QStringList &items, int columns,
                         QWidget *parent)
    : QGroupBox(title, parent), columns_(std::max(1, columns))
{
    for (const QString &text : items) {
        auto *item = new QRadioButton(text, this);
        item->setAutoExclusive(true);
        connect(item, &QRadioButton::toggled, this, [this, item](bool on) {
            if (!on)
                return;
            updateTabStops();
            emit ItemIndexChanged(int(std::find(items_.begin(), items_.end(), item) - items_.begin()));
        });
        items_.push_back(item);
    }
    setFocusPolicy(Qt::NoFocus);
    layoutItems();
    SetItemIndex(0);
}

// Returns -1 when no item is checked, as with an empty group.
int TRadioGroup::ItemIndex() const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->isChecked())
            return int(i);
    return -1;
}

// An index out of range leaves the selection as it was. updateTabStops is also called here because
// setChecked on an item that is already checked does not fire toggled.
void TRadioGroup::SetItemIndex(int index)
{
    if (index < 0 || size_t(index) >= items_.size())
        return;
    items_[size_t(index)]->setChecked(true);
    updateTabStops();
}

void TRadioGroup::updateTabStops()
{
    // The selected item is the group's one tab stop; the others still take a click.
    for (QRadioButton *item : items_)
        item->setFocusPolicy(item->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    layoutItems();
}

void TRadioGroup::layoutItems()
{
    // Items fill the area below the caption in equal cells, down the first column first.
    if (items_.empty())
        return;
    // The row count is rounded up. With 5 items in 2 columns there are 3 rows: items 0 to 2 fill
    // column 0 and items 3 to 4 fill column 1. The top offset of 16 leaves room for the caption.
    const int rows = int((items_.size() + size_t(columns_) - 1) / size_t(columns_));
    const int top = 16;
    const int left = 8;
    const int cellW = std::max(1, (width() - 2 * left) / columns_);
    const int cellH = std::max(1, (height() - top - 4) / rows);
    for (size_t i = 0; i < items_.size(); ++i) {
        const int col = int(i) / rows;
        const int row = int(i) % rows;
        const int itemH = std::min(cellH, 20);
        items_[i]->setGeometry(left + col * cellW, top + row * cellH + (cellH - itemH) / 2,
                               cellW - 4, itemH);
    }
}

// Boxes smaller than 4 pixels get no arrow. The size s is a third of the box's smaller side, at
// most 3.5, so a 16×16 box gets a triangle 7 wide and 3.5 deep. The default case draws a down
// arrow. save and restore leave the caller's painter state unchanged.
void PaintArrow(QPainter &p, const QRect &box, Qt::ArrowType direction, const QColor &colour)
{
    if (box.width() < 4 || box.height() < 4)
        return;
    const QPointF c = QRectF(box).center();
    const qreal s = std::min<qreal>(3.5, std::min(box.width(), box.height()) / 3.0);
    QPolygonF tri;
    switch (direction) {
    case Qt::UpArrow:
        tri << QPointF(c.x() - s, c.y() + s / 2) << QPointF(c.x() + s, c.y() + s / 2)
            << QPointF(c.x(), c.y() - s / 2);
        break;
    case Qt::LeftArrow:
        tri << QPointF(c.x() + s / 2, c.y() - s) << QPointF(c.x() + s / 2, c.y() + s)
            << QPointF(c.x() - s / 2, c.y());
        break;
    case Qt::RightArrow:
        tri << QPointF(c.x() - s / 2, c.y() - s) << QPointF(c.x() - s / 2, c.y() + s)
            << QPointF(c.x() + s / 2, c.y());
        break;
    default:
        tri << QPointF(c.x() - s, c.y() - s / 2) << QPointF(c.x() + s, c.y() - s / 2)
            << QPointF(c.x(), c.y() + s / 2);
        break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(tri);
    p.restore();
}

// update schedules a repaint so that the new colour shows.
void TSkinComboBox::SetArrowColour(const QColor &colour)
{
    arrow_ = colour;
    update();
}

// Draws over the style's arrow area after the base paint. A disabled box uses the palette's
// disabled text colour, so its arrow looks dimmed.
void TSkinComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect box = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxArrow, this);
    QPainter p(this);
    PaintArrow(p, box, Qt::DownArrow, isEnabled() ? arrow_ : palette().color(QPalette::Disabled, QPalette::WindowText));
}

void TSkinScrollBar::SetArrowColour(const QColor &colour)
{
    arrow_ = colour;
    update();
}

// Arrows go on the sub-line button (up or left) and the add-line button (down or right).
void TSkinScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    QStyleOptionSlider option;
    initStyleOption(&option);
    QPainter p(this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const QColor colour = isEnabled() ? arrow_ : palette().color(QPalette::Disabled, QPalette::WindowText);
    PaintArrow(p, style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, this),
               horizontal ? Qt::LeftArrow : Qt::UpArrow, colour);
    PaintArrow(p, style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, this),
               horizontal ? Qt::RightArrow : Qt::DownArrow, colour);
}

void TBevelRightLine::SetColours(const QColor &shadow, const QColor &highlight)
{
    shadow_ = shadow;
    highlight_ = highlight;
    update();
}

// Draws two 1-pixel lines down the full height: the shadow at width minus 2 and the highlight at
// width minus 1, the last column.
void TBevelRightLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int x = width() - 2;
    p.setPen(shadow_);
    p.drawLine(x, 0, x, height() - 1);
    p.setPen(highlight_);
    p.drawLine(x + 1, 0, x + 1, height() - 1);
}
