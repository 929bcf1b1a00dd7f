/*
 * Builds the caption font dialog by embedding Qt's font dialog as a plain child widget above a
 * colour row and an OK/Cancel box. The font passes straight through the embedded dialog, while the
 * colour lives in colour_. SetCurrentColour and the colour picker both update colour_, and
 * showColour repaints the button from it each time.
 */
#include "CaptionFontDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Qt's font dialog used as a part of another dialog: without buttons of its own, and leaving
// Enter and Esc to the dialog around it.
class TEmbeddedFontDialog : public QFontDialog {
public:
    explicit TEmbeddedFontDialog(QWidget *parent) : QFontDialog(parent)
    {
        // The non-native dialog is made of child widgets that a layout can hold, and Qt::Widget
        // turns it from a window into a child. Without its own buttons it never accepts or rejects
        // by itself.
        setOption(QFontDialog::DontUseNativeDialog, true);
        setOption(QFontDialog::NoButtons, true);
        setWindowFlags(Qt::Widget);
        setSizeGripEnabled(false);
    }

protected:
    // Ignored keys travel on to the parent, so Enter and Esc reach the outer dialog's default and
    // escape handling instead of being eaten by the embedded one.
    void keyPressEvent(QKeyEvent *event) override { event->ignore(); }
};

} // namespace

TCaptionFontDialog::TCaptionFontDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Caption Font"));
    setObjectName("FontDlg");
    fonts_ = new TEmbeddedFontDialog(this);

    auto *colourLabel = new QLabel(tr("&Colour:"), this);
    colourButton_ = new QPushButton(this);
    colourButton_->setObjectName("FontColourButton");
    colourButton_->setMinimumWidth(90);
    colourLabel->setBuddy(colourButton_);
    connect(colourButton_, &QPushButton::clicked, this, &TCaptionFontDialog::chooseColour);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(colourButton_);
    colourRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
    // Draws the swatch for the default black, so the button is not blank before SetCurrentColour
    // is called.
    showColour();
}

void TCaptionFontDialog::SetCurrentFont(const QFont &font) { fonts_->setCurrentFont(font); }

QFont TCaptionFontDialog::CurrentFont() const { return fonts_->currentFont(); }

void TCaptionFontDialog::SetCurrentColour(const QColor &colour)
{
    colour_ = colour;
    showColour();
}

void TCaptionFontDialog::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(colour_, this, tr("Caption Colour"));
    // Qt's colour picker gives an invalid colour when cancelled, so the current colour then stays
    // as it was.
    if (chosen.isValid())
        SetCurrentColour(chosen);
}

void TCaptionFontDialog::showColour()
{
    QPixmap swatch(28, 12);
    swatch.fill(colour_);
    QPainter p(&swatch);
    p.setPen(Qt::black);
    // With a pen of width 0, a rectangle one pixel short in each direction keeps the outline
    // inside the 28x12 pixmap. The painter is ended before the pixmap is made into an icon.
    p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    p.end();
    colourButton_->setIcon(QIcon(swatch));
    colourButton_->setIconSize(swatch.size());
    // name() gives the form "#rrggbb", so an orange shows as "#FF8000".
    colourButton_->setText(colour_.name().toUpper());
}
