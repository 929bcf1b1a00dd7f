#pragma once
// The caption font dialog: Qt's font dialog (face, style, size, underline, strike-out) with a
// colour choice below it, as the caption font carries a colour.
#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

class TCaptionFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCaptionFontDialog(QWidget *parent = nullptr);

    void SetCurrentFont(const QFont &font);
    QFont CurrentFont() const;
    void SetCurrentColour(const QColor &colour);
    QColor CurrentColour() const { return colour_; }

private:
    void chooseColour();
    void showColour();

    QFontDialog *fonts_;
    QPushButton *colourButton_;
    QColor colour_ = Qt::black;
};
