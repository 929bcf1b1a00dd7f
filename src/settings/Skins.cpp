/*
 * Turns the skin files in the resources into TSkin objects and applies them to widgets. Each line
 * of the form @name: value; is taken into a name-to-value map and removed. The common rules are
 * put in front of the skin's own rules unless the skin sets commonRules to no. Every @name use is
 * then replaced by its value. The palette, frame width and title height come from the same map,
 * with a fallback for each missing or invalid value. SkinAt parses every registered skin once and
 * keeps them. TSkinStyle wraps the skin's base style and paints check boxes, radio buttons and
 * arrows itself unless nativeIndicators is yes.
 */
#include "Skins.h"

#include "app/Globe.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <array>
#include <mutex>

namespace {

// Matches one whole value line, with MultilineOption so that ^ and $ work per line. The lazy value
// capture drops the spaces before the semicolon, so "  @base : white ;" gives name "base" and
// value "white". A name must start with a letter.
const QRegularExpression &valueLine()
{
    // The function-local static compiles the pattern once, and its initialisation is thread-safe
    // under C++11.
    static const QRegularExpression re(QStringLiteral(R"(^\s*@([A-Za-z][A-Za-z0-9]*)\s*:\s*(.*?)\s*;\s*$)"),
                                       QRegularExpression::MultilineOption);
    return re;
}

const QRegularExpression &valueUse()
{
    // A use is @ plus the longest run of letters and digits after it. So "@textDark" is looked up
    // as textDark, never as text followed by Dark.
    static const QRegularExpression re(QStringLiteral(R"(@([A-Za-z][A-Za-z0-9]*))"));
    return re;
}

// The skin file without its value lines: the skin's own rules.
QString ownRules(const QString &skinText)
{
    QString rules = skinText;
    // Value lines are stripped before substitution, so their own @name text is never treated as a
    // use.
    rules.remove(valueLine());
    return rules;
}

QHash<QString, QString> valuesOf(const QString &skinText)
{
    QHash<QString, QString> values;
    // insert replaces an existing key, so when a name is defined twice the last definition wins.
    auto it = valueLine().globalMatch(skinText);
    while (it.hasNext()) {
        const auto m = it.next();
        values.insert(m.captured(1), m.captured(2));
    }
    return values;
}

// A skin's rules: the common ones (unless the skin leaves them out to let its base style draw
// the controls) followed by its own.
QString rulesOf(const QString &skinText, const QHash<QString, QString> &values,
                const QString &commonRules)
{
    // A missing commonRules value counts as "yes", and only the exact text "no" leaves the common
    // rules out.
    const bool common = values.value(QStringLiteral("commonRules"), QStringLiteral("yes")) != "no";
    // The common rules come first, so the skin's own rules appear later in the sheet and win over
    // common rules of equal specificity.
    return (common ? commonRules + "\n" : QString()) + ownRules(skinText);
}

// Copies the text between uses unchanged and puts each defined value in place of its use. For
// example, "color: @text;" with text = black becomes "color: black;". An unknown use stays as
// written and is added to missing once, in order of first appearance, when missing is not null.
// Inserted values are not scanned again, so an @name inside a value stays as it is.
QString substitute(const QString &rules, const QHash<QString, QString> &values,
                   QStringList *missing)
{
    QString out;
    out.reserve(rules.size() * 2);
    qsizetype last = 0;
    auto it = valueUse().globalMatch(rules);
    while (it.hasNext()) {
        const auto m = it.next();
        // last is the end of the previous use, so this appends the plain text since that use; the
        // text after the final use is added once the loop ends.
        out += QStringView(rules).mid(last, m.capturedStart() - last);
        const auto found = values.constFind(m.captured(1));
        if (found != values.constEnd()) {
            out += *found;
        } else {
            if (missing && !missing->contains(m.captured(1)))
                missing->append(m.captured(1));
            out += m.captured(0);
        }
        last = m.capturedEnd();
    }
    out += QStringView(rules).mid(last);
    return out;
}

// A missing or unreadable file gives an empty string. Such a skin has no values, so any common
// rules it takes keep their @names unreplaced.
QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString resourceNameOf(const char *skinName)
{
    // Spaces are removed from the registered name, so "Metal Luna" is read from
    // ":/skins/MetalLuna.qss".
    return QStringLiteral(":/skins/%1.qss").arg(QString::fromLatin1(skinName).remove(' '));
}

// Fallbacks form chains: baseText falls back to text, which falls back to black, and the button
// colour falls back to face. QPalette(button, face) first derives every role from those two
// colours, and the calls below then override each role. As an example of the shade defaults,
// lighter(150) raises the face's value by half and darker(300) divides it by three.
QPalette paletteOf(const TSkin &s)
{
    const QColor face = s.Colour("face", QColor(0xD4, 0xD0, 0xC8));
    const QColor text = s.Colour("text");
    const QColor base = s.Colour("base", Qt::white);
    const QColor baseText = s.Colour("baseText", text);
    const QColor button = s.Colour("paletteButton", face);
    const QColor disabled = s.Colour("disabledText", Qt::gray);
    QPalette p(button, face);
    p.setColor(QPalette::Window, face);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, s.Colour("alternateBase", base.darker(104)));
    p.setColor(QPalette::Text, baseText);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, s.Colour("btnText", text));
    p.setColor(QPalette::Highlight, s.Colour("selection", QColor(0x31, 0x6A, 0xC5)));
    p.setColor(QPalette::HighlightedText, s.Colour("selectionText", Qt::white));
    p.setColor(QPalette::Light, s.Colour("paletteLight", face.lighter(150)));
    p.setColor(QPalette::Midlight, s.Colour("paletteMidlight", face.lighter(115)));
    p.setColor(QPalette::Mid, s.Colour("paletteMid", face.darker(130)));
    p.setColor(QPalette::Dark, s.Colour("paletteDark", face.darker(160)));
    p.setColor(QPalette::Shadow, s.Colour("paletteShadow", face.darker(300)));
    p.setColor(QPalette::Link, s.Colour("link", Qt::blue));
    p.setColor(QPalette::ToolTipBase, s.Colour("tipBg", QColor(0xFF, 0xFF, 0xE1)));
    p.setColor(QPalette::ToolTipText, s.Colour("tipText", Qt::black));
    p.setColor(QPalette::PlaceholderText, disabled);
    // This must come after the setColor calls above. Those calls set every colour group, so
    // running them later would overwrite the disabled colours again.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

} // namespace

// QColor::fromString accepts #rrggbb and named colours. A present but unparsable value such as
// "nonsense" also gives the fallback.
QColor TSkin::Colour(const QString &name, const QColor &fallback) const
{
    const auto it = Values.constFind(name);
    if (it == Values.constEnd())
        return fallback;
    const QColor c = QColor::fromString(*it);
    return c.isValid() ? c : fallback;
}

// A missing name reads as an empty string, which fails toInt. "12px" fails as well, and both give
// the fallback, while "0" is taken as 0.
int TSkin::Number(const QString &name, int fallback) const
{
    bool ok = false;
    const int n = Values.value(name).toInt(&ok);
    return ok ? n : fallback;
}

// The values must be read first, because the style sheet, the metrics and the palette are all
// built from them. Missing names are ignored here and stay in the sheet as written.
TSkin ParseSkin(const QString &name, const QString &skinText, const QString &commonRules)
{
    TSkin skin;
    skin.Name = name;
    skin.Values = valuesOf(skinText);
    skin.StyleSheet = substitute(rulesOf(skinText, skin.Values, commonRules), skin.Values, nullptr);
    // These fallbacks equal the class defaults of 4 and 24.
    skin.FrameWidth = skin.Number("frameWidth", 4);
    skin.TitleHeight = skin.Number("titleHeight", 24);
    skin.Palette = paletteOf(skin);
    return skin;
}

// Assembles the rules exactly as ParseSkin does, but only to collect the unreplaced names; the
// substituted text is thrown away.
QStringList MissingSkinValues(const QString &skinText, const QString &commonRules)
{
    QStringList missing;
    const auto values = valuesOf(skinText);
    substitute(rulesOf(skinText, values, commonRules), values, &missing);
    return missing;
}

// When FindSkin returns no value the design skin is index 0. The result is computed once and kept.
int DesignSkinIndex()
{
    static const int index = FindSkin("MetalLuna").value_or(0);
    return index;
}

// Any theme name FindSkin does not resolve falls back to the design skin.
int SkinIndexForTheme(const std::string &themeName)
{
    return FindSkin(themeName).value_or(DesignSkinIndex());
}

// The first call parses every registered skin, whatever index it asks for. call_once makes
// concurrent first callers wait for that single load. Because the array is static, the returned
// reference stays valid for the rest of the program.
const TSkin &SkinAt(int index)
{
    static std::array<TSkin, SkinNames.size()> skins;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        // The skins resource is registered before any file under :/skins is read.
        Q_INIT_RESOURCE(skins);
        const QString common = readResource(QStringLiteral(":/skins/Common.qss"));
        for (size_t i = 0; i < SkinNames.size(); ++i)
            skins[i] = ParseSkin(QString::fromLatin1(SkinNames[i]),
                                 readResource(resourceNameOf(SkinNames[i])), common);
    });
    // An out-of-range index such as -1, or one equal to the number of names, gives the design skin
    // instead.
    if (index < 0 || size_t(index) >= skins.size())
        index = DesignSkinIndex();
    return skins[size_t(index)];
}

// QProxyStyle takes ownership of the base style. An unknown baseStyle name makes
// QStyleFactory::create return null, and the proxy then wraps the application's style.
TSkinStyle::TSkinStyle(const TSkin &skin)
    : QProxyStyle(QStyleFactory::create(skin.Values.value("baseStyle", "Fusion")))
{
    nativeIndicators_ = skin.Values.value("nativeIndicators") == "yes";
    indicatorTop_ = skin.Colour("indicatorTop", Qt::white);
    // Each fallback chain ends in a fixed colour. A skin without indicatorBottom gets a flat fill
    // in indicatorTop, hover falls back to the border, dot to check, and arrow to text and then
    // black. checkedFill defaults to an invalid colour, which means a checked indicator gets no
    // special fill.
    indicatorBottom_ = skin.Colour("indicatorBottom", indicatorTop_);
    indicatorBorder_ = skin.Colour("indicatorBorder", Qt::darkGray);
    indicatorHover_ = skin.Colour("indicatorHover", indicatorBorder_);
    check_ = skin.Colour("check", Qt::black);
    checkedFill_ = skin.Colour("checkedFill", QColor());
    dot_ = skin.Colour("dot", check_);
    arrow_ = skin.Colour("arrow", skin.Colour("text"));
    disabledBorder_ = skin.Colour("disabledText", Qt::gray);
    disabledFill_ = skin.Colour("face", QColor(0xD4, 0xD0, 0xC8));
    indicatorRadius_ = skin.Number("indicatorRadius", 0);
}

// Sets both indicator kinds to 13 by 13 pixels, the size the drawing code below is tuned for,
// unless the base style draws the indicators.
int TSkinStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                            const QWidget *widget) const
{
    if (nativeIndicators_)
        return QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 13;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// Only the check box, radio button and arrow primitives are intercepted; every other element goes
// to the base style.
void TSkinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    if (nativeIndicators_) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    switch (element) {
    case PE_IndicatorCheckBox:
        drawCheckBox(option, painter);
        return;
    case PE_IndicatorRadioButton:
        drawRadio(option, painter);
        return;
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
        drawArrow(element, option, painter);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void TSkinStyle::drawCheckBox(const QStyleOption *option, QPainter *painter) const
{
    const bool enabled = option->state & State_Enabled;
    const bool hover = enabled && (option->state & State_MouseOver);
    const bool filled = enabled && checkedFill_.isValid() && (option->state & (State_On | State_NoChange));
    // The half-pixel inset puts the 1-pixel pen on pixel centres: a 13 by 13 option rect becomes a
    // 12 by 12 box starting at (0.5, 0.5).
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    // Antialiasing is switched on only for rounded corners, so a square box keeps sharp edges.
    painter->setRenderHint(QPainter::Antialiasing, indicatorRadius_ > 0);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, filled ? checkedFill_ : enabled ? indicatorTop_ : disabledFill_);
    fill.setColorAt(1, filled ? checkedFill_ : enabled ? indicatorBottom_ : disabledFill_);
    painter->setBrush(fill);
    painter->setPen(QPen(!enabled ? disabledBorder_ : filled ? checkedFill_ : hover ? indicatorHover_ : indicatorBorder_, 1));
    painter->drawRoundedRect(box, indicatorRadius_, indicatorRadius_);
    // The hover ring is a second line one pixel inside the border, drawn only when it would differ
    // from the border. Its radius is reduced by one and kept at zero or above.
    if (hover && !filled && indicatorHover_ != indicatorBorder_) {
        painter->setPen(QPen(indicatorHover_, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), std::max(0, indicatorRadius_ - 1),
                                 std::max(0, indicatorRadius_ - 1));
    }
    if (option->state & (State_On | State_NoChange)) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        const QColor mark = enabled ? check_ : disabledBorder_;
        // For the 12 by 12 box, r is 7 by 7 from (3, 3). The partial mark is then a 5 by 5 square,
        // and the tick runs from (3.5, 6.5) to (5.8, 9.5) to (9.8, 3.8).
        const QRectF r = box.adjusted(2.5, 2.5, -2.5, -2.5);
        if (option->state & State_NoChange) {
            painter->fillRect(r.adjusted(1, 1, -1, -1), mark);
        } else {
            QPainterPath tick;
            tick.moveTo(r.left() + 0.5, r.top() + r.height() * 0.5);
            tick.lineTo(r.left() + r.width() * 0.4, r.bottom() - 0.5);
            tick.lineTo(r.right() - 0.2, r.top() + 0.8);
            painter->setPen(QPen(mark, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
    }
    painter->restore();
}

void TSkinStyle::drawRadio(const QStyleOption *option, QPainter *painter) const
{
    const bool enabled = option->state & State_Enabled;
    const bool hover = enabled && (option->state & State_MouseOver);
    // A radio button has no partial state, so only State_On selects the filled look.
    const bool filled = enabled && checkedFill_.isValid() && (option->state & State_On);
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, filled ? checkedFill_ : enabled ? indicatorTop_ : disabledFill_);
    fill.setColorAt(1, filled ? checkedFill_ : enabled ? indicatorBottom_ : disabledFill_);
    painter->setBrush(fill);
    painter->setPen(QPen(!enabled ? disabledBorder_ : filled ? checkedFill_ : hover ? indicatorHover_ : indicatorBorder_, 1));
    painter->drawEllipse(box);
    if (option->state & State_On) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? dot_ : disabledBorder_);
        // For a 13-pixel indicator the box is 12 wide, so the dot has a radius of 6 − 3.2 = 2.8,
        // which is about 5.6 pixels across.
        painter->drawEllipse(box.center(), box.width() / 2 - 3.2, box.height() / 2 - 3.2);
    }
    painter->restore();
}

void TSkinStyle::drawArrow(PrimitiveElement element, const QStyleOption *option,
                           QPainter *painter) const
{
    const QRect r = option->rect;
    // A rect one pixel or less in either direction has no room for a triangle.
    if (r.width() <= 1 || r.height() <= 1)
        return;
    const bool enabled = option->state & State_Enabled;
    const QPointF c = QRectF(r).center();
    // The half-size is capped at 4: a 16 by 16 rect gives 4, and an 8 by 8 rect gives 8 / 2.5 =
    // 3.2. Each triangle is 2s across and s deep, centred on c.
    const qreal s = std::min<qreal>(4.0, std::min(r.width(), r.height()) / 2.5);
    QPolygonF tri;
    switch (element) {
    case PE_IndicatorArrowUp:
        tri << QPointF(c.x() - s, c.y() + s / 2) << QPointF(c.x() + s, c.y() + s / 2)
            << QPointF(c.x(), c.y() - s / 2);
        break;
    case PE_IndicatorArrowLeft:
        tri << QPointF(c.x() + s / 2, c.y() - s) << QPointF(c.x() + s / 2, c.y() + s)
            << QPointF(c.x() - s / 2, c.y());
        break;
    case PE_IndicatorArrowRight:
        tri << QPointF(c.x() - s / 2, c.y() - s) << QPointF(c.x() - s / 2, c.y() + s)
            << QPointF(c.x() + s / 2, c.y());
        break;
    // The down arrow is drawn by the default branch.
    default:
        tri << QPointF(c.x() - s, c.y() - s / 2) << QPointF(c.x() + s, c.y() - s / 2)
            << QPointF(c.x(), c.y() + s / 2);
        break;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(enabled ? arrow_ : disabledBorder_);
    painter->drawPolygon(tri);
    painter->restore();
}

// setStyle on a widget does not reach its existing children, so the loop sets the style on each
// one. Widgets created later are not covered. The widgets do not take ownership of the style, so
// the caller must keep it alive while they use it.
void ApplySkinStyle(QWidget *root, QStyle *style, const QPalette &palette)
{
    root->setPalette(palette);
    root->setStyle(style);
    for (QWidget *w : root->findChildren<QWidget *>()) {
        w->setStyle(style);
        // A widget the style sheet styles starts again from the application's palette, and so
        // do its children; scroll bars and texts left to the base style (a skin without the
        // common rules) get the skin's colours back, disabled ones included.
        if (qobject_cast<QScrollBar *>(w) || qobject_cast<QAbstractButton *>(w) ||
            qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w))
            w->setPalette(palette);
    }
}

void ApplySkin(QWidget *root, const TSkin &skin, QStyle *style)
{
    // A style sheet set on root also applies to all its descendants, including ones created later.
    // Palette and style are then given separately.
    root->setStyleSheet(skin.StyleSheet);
    ApplySkinStyle(root, style, skin.Palette);
}
