#pragma once
// The dialog's skins: for each registered skin name a style sheet, a palette, the metrics of the
// window frame and title bar, and a style that draws check marks, radio dots and arrows in the
// skin's colours. Skin files live in the resources under :/skins.
#include <QColor>
#include <QHash>
#include <QPalette>
#include <QProxyStyle>
#include <QString>

#include <memory>
#include <string>

class TSkin {
public:
    QString Name;
    QString StyleSheet; // the common rules with the skin's values put in, then its own rules
    QPalette Palette;
    int FrameWidth = 4;  // window border around the title bar and the client area
    int TitleHeight = 24;
    QHash<QString, QString> Values; // the skin file's @name: value; pairs

    // A colour value of the skin file; fallback when it is missing or no colour.
    QColor Colour(const QString &name, const QColor &fallback = Qt::black) const;
    int Number(const QString &name, int fallback) const;
};

// The skin "MetalLuna", which the dialog uses unless the package names another.
int DesignSkinIndex();
// The skin a package's ThemeName selects: the registered skin of that exact name, else the
// design skin.
int SkinIndexForTheme(const std::string &themeName);
// The skin registered under index (0..9, the order of SkinNames); loaded once and kept.
const TSkin &SkinAt(int index);

// Builds a skin from its file's text and the common rules (exposed for tests).
TSkin ParseSkin(const QString &name, const QString &skinText, const QString &commonRules);
// Names of @values used but not defined when the skin's rules were put together.
QStringList MissingSkinValues(const QString &skinText, const QString &commonRules);

// The skin's base style (Fusion unless the skin names another), with the indicators of check boxes and radio buttons and the arrows drawn in the
// skin's colours and shapes.
class TSkinStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit TSkinStyle(const TSkin &skin);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    void drawCheckBox(const QStyleOption *option, QPainter *painter) const;
    void drawRadio(const QStyleOption *option, QPainter *painter) const;
    void drawArrow(PrimitiveElement element, const QStyleOption *option, QPainter *painter) const;

    QColor indicatorTop_, indicatorBottom_, indicatorBorder_, indicatorHover_, check_, dot_, arrow_;
    QColor checkedFill_; // invalid: a checked indicator keeps its plain fill
    QColor disabledBorder_, disabledFill_;
    int indicatorRadius_ = 0;
    bool nativeIndicators_ = false; // the base style draws them
};

// Gives root and every widget below it the skin's palette, style sheet and style. Dialogs opened
// from the window later are given palette and style through ApplySkinStyle: windows do not take
// their parent's palette.
void ApplySkin(QWidget *root, const TSkin &skin, QStyle *style);
void ApplySkinStyle(QWidget *root, QStyle *style, const QPalette &palette);
