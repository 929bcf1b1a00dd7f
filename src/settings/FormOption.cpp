/*
 * The options window of a screensaver package is a frameless, skinned window of fixed design
 * geometry. It holds a logo, an Option tab whose LED page buttons switch five stacked pages, and
 * an About tab with author texts, links and a note. The constructor keeps an order: it builds the
 * widgets and applies the skin, then lets logo visibility set clientHeight_ before layoutFrame
 * sizes the window and layoutPageButtons places the buttons. LoadSettings fills the controls from
 * the package through SetValues. OK reads them back through Values, stores them in the package and
 * rewrites the file, first asking when the file changed on disk.
 */
#include "FormOption.h"

#include "app/CaptionFont.h"
#include "CaptionFontDialog.h"
#include "app/CodePage.h"
#include "LogoPicture.h"
#include "SkinParts.h"
#include "Skins.h"
#include "app/SystemColour.h"
#include "ZorButton.h"
#include "app/Globe.h"
#include "app/OpenWebAddress.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <qdrawutil.h>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// Item positions are the stored values: Values saves currentIndex or ItemIndex, so reordering
// these texts changes what saved settings mean.
const QStringList kPlayOrderTexts = {"Repeat", "Random"};
const QStringList kCaptionLocationTexts = {"None",        "Top Left",      "Top Middle",
                                           "Top Right",   "Bottom Left",   "Bottom Middle",
                                           "Bottom Right"};
const QStringList kDisplaySizeTexts = {"Original",   "Double Original", "Half Original",
                                       "1/4 Screen", "1/2 Screen",      "3/4 Screen",
                                       "Full Screen"};

// The dialog's face: "MS Sans Serif" at 11 pixels, or the nearest face this desktop has, with a
// condensed face before a wide one so that the designed control widths hold the texts.
QFont dialogFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Liberation Sans", "Arimo",
                   "Arial", "Helvetica", "DejaVu Sans Condensed", "Sans Serif"});
    // Pixel size rather than point size keeps the text at its designed height against the fixed
    // control geometry.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QCheckBox *makeCheck(QWidget *parent, const char *name, const QString &text, int x, int y, int w,
                     int h)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setGeometry(x, y, w, h);
    return box;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QComboBox *makeCombo(QWidget *parent, const char *name, const QStringList &items, int x, int y,
                     int w, int h)
{
    // A TSkinComboBox, so applySkin finds it by class and sets its arrow colour. Its list shows
    // every item without scrolling.
    auto *combo = new TSkinComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    combo->addItems(items);
    combo->setMaxVisibleItems(int(items.size()));
    combo->setGeometry(x, y, w, h);
    return combo;
}

QSlider *makeTrackBar(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(kIntervalMin, kIntervalMax);
    bar->setTickPosition(QSlider::NoTicks);
    // A page step of 5 makes PageUp, PageDown or a click in the groove move the value by 5 within
    // kIntervalMin..kIntervalMax.
    bar->setPageStep(5);
    bar->setGeometry(x, y, w, h);
    return bar;
}

QWidget *makePage(QWidget *parent, const char *name)
{
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    return page;
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

// A tool tip shows rich text when its text looks like markup; a package's text never is.
QString plainToolTip(const QString &text)
{
    // Text that Qt's heuristic would take for markup is escaped and wrapped in a paragraph whose
    // white-space:pre keeps spaces and line breaks as typed. Other text already shows literally
    // and passes unchanged.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

bool isAscii(const QString &text)
{
    // Any UTF-16 code unit at or above 0x80 counts, including each half of a surrogate pair. An
    // empty text is ASCII.
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

std::string WebAddressOf(const QString &text)
{
    QString address = text.trimmed();
    // An all-ASCII address goes out as typed, with or without a scheme.
    if (isAscii(address))
        return address.toStdString();
    if (!address.contains(QLatin1String("://")) &&
        !address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address.prepend(QLatin1String("http://"));
    return QUrl(address, QUrl::TolerantMode).toEncoded().toStdString();
}

std::string MailAddressOf(const QString &text)
{
    QString address = text.trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    const qsizetype query = address.indexOf('?');
    if (query >= 0)
        address.truncate(query);
    address = address.trimmed();
    if (address.isEmpty())
        return {};
    return "mailto:" + QString::fromLatin1(QUrl::toPercentEncoding(address, "@!$'*+-._~")).toStdString();
}

TFormOption::TFormOption(TScreenSaverFile &package, bool readOnly, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), package_(package),
      readOnly_(readOnly), skinIndex_(SkinIndexForTheme(package.ThemeName))
{
    setObjectName("FormOption");
    setFont(dialogFont(11, false));
    buildWindow();

    // Creation: skin, first pages, title, page visibility, logo space, settings, page buttons.
    applySkin();
    PageControl1->setCurrentWidget(OptionSheet);
    Notebook1->setCurrentIndex(0);
    const QString title = QStringLiteral("%1 Properties")
                              .arg(DecodeCharsetText(package_.Title, package_.CaptionFont.Charset));
    setWindowTitle(title);
    titleBar_->SetCaption(title);
    // The tab is hidden, not removed, so OptionSheet and its controls still exist for LoadSettings
    // and Values.
    if (!package_.OptionPageVisible) {
        PageControl1->setTabVisible(PageControl1->indexOf(OptionSheet), false);
        PageControl1->setCurrentWidget(AboutSheet);
    }
    // The tabs move up into the logo's place and the client area loses kLogoHeight. This must come
    // before layoutFrame, which sizes the window from clientHeight_, and before layoutPageButtons,
    // which uses it as the bottom bound.
    if (!package_.LogoVisible) {
        Image1->hide();
        clientHeight_ = kClientHeight - kLogoHeight;
        PageControl1->move(0, 0);
    }
    layoutFrame();
    LoadSettings();
    layoutPageButtons();

    // Button1Click checks readOnly_ as well, so an OK reached any other way still writes nothing.
    Button1->setEnabled(!readOnly_);
}

TFormOption::~TFormOption()
{
    // The window and its children use the skin style, which goes with the members: the children
    // go first, and the window returns to the application's style.
    hide();
    // The list is copied first because each delete removes a child from children(). Non-widget
    // children such as the shortcuts are left to QObject's own cleanup.
    const QObjectList kids = children();
    for (QObject *child : kids)
        if (child->isWidgetType())
            delete child;
    setStyleSheet(QString());
    setStyle(QApplication::style());
}

void TFormOption::buildWindow()
{
    // The title bar's close button, Cancel and Esc all end in Button2Click, which closes without
    // saving.
    titleBar_ = new TSkinTitleBar(this);
    connect(titleBar_, &TSkinTitleBar::CloseRequested, this, &TFormOption::Button2Click);

    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    client_->setAttribute(Qt::WA_StyledBackground, true);

    Image1 = new TClickLabel(client_);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 440, kLogoHeight);
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);
    // Clicking the logo opens the same address as the web site link on the About page.
    connect(Image1, &TClickLabel::Clicked, this, &TFormOption::LabelWebSiteClick);

    PageControl1 = new QTabWidget(client_);
    PageControl1->setObjectName("PageControl1");
    // The tabs start below the logo; the constructor moves them to the top when the logo is
    // hidden.
    PageControl1->setGeometry(0, kLogoHeight, 440, 257);
    PageControl1->setDocumentMode(false);
    PageControl1->setUsesScrollButtons(false);
    OptionSheet = makePage(PageControl1, "OptionSheet");
    AboutSheet = makePage(PageControl1, "AboutSheet");
    PageControl1->addTab(OptionSheet, "Option");
    PageControl1->addTab(AboutSheet, "About");

    Button1 = new QPushButton("OK", client_);
    Button1->setObjectName("Button1");
    // OK and Cancel stand at x 448, to the right of the 440-pixel-wide tabs.
    Button1->setGeometry(448, 8, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TFormOption::Button1Click);
    Button2 = new QPushButton("Cancel", client_);
    Button2->setObjectName("Button2");
    Button2->setGeometry(448, 40, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TFormOption::Button2Click);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TFormOption::Button2Click);
    // The page buttons take no focus; these keys step through them as clicks would.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Tab),
                                     QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { stepPage(1); });
    // With Shift held, Qt reports Tab as Backtab, so both forms are bound.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                     QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { stepPage(-1); });

    buildOptionPage(OptionSheet);
    buildAboutPage(AboutSheet);
    // Runs after both pages exist, because the focus chain names widgets from each of them.
    setTabOrder();
}

void TFormOption::buildOptionPage(QWidget *sheet)
{
    auto *bevel = new TBevelRightLine(sheet);
    bevel->setObjectName("Bevel2");
    bevel->setGeometry(1, -16, 123, 244);

    // These are design tops only: layoutPageButtons later places every button from the package's
    // page kinds, starting at the first top.
    const int designTops[5] = {24, 64, 104, 139, 171};
    for (int tag = 0; tag < 5; ++tag) {
        auto *button = new TZorRadioButton(sheet);
        button->setObjectName(QStringLiteral("PageButton%1").arg(PageNames[size_t(tag)]));
        button->setGeometry(8, designTops[tag], 120, 33);
        button->SetCaption(PageNames[size_t(tag)]);
        button->SetGroupIndex(1);
        button->SetLedSize(11);
        // The Tag is the button's index in PageNames; stepPage reads it back to pick the page to
        // show.
        button->setProperty("Tag", tag);
        connect(button, &TZorButton::OnClick, this, [this, tag] { showPage(tag); });
        // A press released elsewhere lit the button without showing its page: the lit button
        // goes back to the page that is shown.
        connect(button, &TZorButton::OnReleasedOutside, this, &TFormOption::relightShownPage);
        pageButtons_[size_t(tag)] = button;
    }
    // Lights the first button to match the first notebook page that the constructor selects.
    pageButtons_[0]->SetFocuse(true);

    Notebook1 = new QStackedWidget(sheet);
    Notebook1->setObjectName("Notebook1");
    Notebook1->setGeometry(132, 0, 302, 228);
    QWidget *pages[5];
    // Pages are added in PageNames order and named from it, so a page's stack index, its button's
    // tag and the name showPage looks up all agree.
    for (int i = 0; i < 5; ++i) {
        pages[i] = makePage(Notebook1, PageNames[size_t(i)]);
        Notebook1->addWidget(pages[i]);
    }
    buildGeneralPage(pages[0]);
    buildImagePage(pages[1]);
    buildVideoPage(pages[2]);
    buildFlashPage(pages[3]);
    buildMusicPage(pages[4]);
}

void TFormOption::buildGeneralPage(QWidget *page)
{
    chDisableMouse = makeCheck(page, "chDisableMouse",
                               "Disable mouse move/click to restore screen", 24, 24, 241, 20);
    chDisableKeyPress =
        makeCheck(page, "chDisableKeyPress", "Disable key press to restore screen", 24, 48, 241, 20);
    cbMediaPlayOrder = new TRadioGroup("Media play order:", kPlayOrderTexts, 2, page);
    cbMediaPlayOrder->setObjectName("cbMediaPlayOrder");
    cbMediaPlayOrder->setGeometry(24, 80, 249, 49);
    Label8 = makeLabel(page, "Label8", "Caption location:", 24, 148);
    cbCaptionLocation = makeCombo(page, "cbCaptionLocation", kCaptionLocationTexts, 136, 144, 137, 23);
    sbtnCaptionFont = new QPushButton("Choose Caption Font...", page);
    sbtnCaptionFont->setObjectName("sbtnCaptionFont");
    sbtnCaptionFont->setGeometry(24, 176, 249, 25);
    connect(sbtnCaptionFont, &QPushButton::clicked, this, &TFormOption::sbtnCaptionFontClick);
}

void TFormOption::buildImagePage(QWidget *page)
{
    Label13 = makeLabel(page, "Label13", "Display interval time (sec):", 24, 24);
    // spinImageIntervalChange rewrites Label13 from the value on every change.
    spinImageInterval = makeTrackBar(page, "spinImageInterval", 24, 40, 257, 33);
    connect(spinImageInterval, &QSlider::valueChanged, this, &TFormOption::spinImageIntervalChange);
    chImageEnlargeFit =
        makeCheck(page, "chImageEnlargeFit", "Enlarge fit to current screen size", 24, 88, 241, 20);
    chImageTile = makeCheck(page, "chImageTile", "Tile to current screen area", 24, 120, 241, 20);
    chImageRandomPosition = makeCheck(page, "chImageRandomPosition",
                                      "Display random position on screen", 24, 152, 241, 20);
}

void TFormOption::buildVideoPage(QWidget *page)
{
    makeLabel(page, "Label17", "Display size:", 24, 24);
    cbMovieDisplaySize = makeCombo(page, "cbMovieDisplaySize", kDisplaySizeTexts, 96, 24, 121, 23);
    chMovieRandomPosition = makeCheck(page, "chMovieRandomPosition",
                                      "Display random position on screen", 24, 80, 209, 20);
    chMovieMute = makeCheck(page, "chMovieMute", "Mute sound", 24, 112, 209, 20);
}

void TFormOption::buildFlashPage(QWidget *page)
{
    makeLabel(page, "Label20", "Display size:", 24, 24);
    cbFlashDisplaySize = makeCombo(page, "cbFlashDisplaySize", kDisplaySizeTexts, 96, 24, 121, 23);
    chFlashRandomPosition = makeCheck(page, "chFlashRandomPosition",
                                      "Display random position on screen", 24, 64, 209, 20);
    chFlashAllowMouse = makeCheck(page, "chFlashAllowMouse", "Allow mouse click", 24, 104, 209, 20);
    chAutoFlip = makeCheck(page, "chAutoFlip", "auto filp to next flash animation", 24, 144, 209, 20);
}

void TFormOption::buildMusicPage(QWidget *page)
{
    chMusicRandomOne = makeCheck(page, "chMusicRandomOne", "Select one music randomly", 24, 24, 153, 20);
    // clicked fires only for the user, not for setChecked, so SetValues sets the play order's
    // enabled state itself.
    connect(chMusicRandomOne, &QCheckBox::clicked, this, &TFormOption::chMusicRandomOneClick);
    cbMusicPlayOrder = new TRadioGroup("Music play order:", kPlayOrderTexts, 2, page);
    cbMusicPlayOrder->setObjectName("cbMusicPlayOrder");
    cbMusicPlayOrder->setGeometry(24, 48, 249, 49);
    Label27 = makeLabel(page, "Label27", "Play interval time (sec):", 24, 112);
    spinMusicInterval = makeTrackBar(page, "spinMusicInterval", 16, 128, 257, 33);
    connect(spinMusicInterval, &QSlider::valueChanged, this, &TFormOption::spinMusicIntervalChange);
    chMusicMute = makeCheck(page, "chMusicMute", "Mute sound", 24, 176, 89, 20);
}

void TFormOption::buildAboutPage(QWidget *sheet)
{
    auto *group = new QGroupBox("Information", sheet);
    group->setObjectName("TeThemeGroupBox1");
    group->setGeometry(24, 8, 393, 105);
    LabelAuthorName = makeLabel(group, "LabelAuthorName", "Author name", 24, 24);
    LabelCopyright = makeLabel(group, "LabelCopyright", "Copyright", 24, 40);
    LabelWebSite = new TClickLabel("Web site", group);
    LabelWebSite->setObjectName("LabelWebSite");
    LabelEMail = new TClickLabel("EMail", group);
    LabelEMail->setObjectName("LabelEMail");
    // Plain text makes a package text that looks like markup show literally. LoadSettings resizes
    // both links again once their real texts are set.
    for (TClickLabel *link : {LabelWebSite, LabelEMail}) {
        link->setTextFormat(Qt::PlainText);
        QFont f = link->font();
        f.setUnderline(true);
        link->setFont(f);
        link->setCursor(Qt::PointingHandCursor);
        link->adjustSize();
    }
    LabelWebSite->move(24, 64);
    LabelEMail->move(24, 80);
    connect(LabelWebSite, &TClickLabel::Clicked, this, &TFormOption::LabelWebSiteClick);
    connect(LabelEMail, &TClickLabel::Clicked, this, &TFormOption::LabelEMailClick);

    MemoNote = new QPlainTextEdit(sheet);
    MemoNote->setObjectName("MemoNote");
    MemoNote->setGeometry(16, 120, 409, 97);
    MemoNote->setReadOnly(true);
    MemoNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Skinned scroll bars let applySkin find them and set their arrow colour. Both are always
    // shown and lines never wrap.
    MemoNote->setHorizontalScrollBar(new TSkinScrollBar(Qt::Horizontal, MemoNote));
    MemoNote->setVerticalScrollBar(new TSkinScrollBar(Qt::Vertical, MemoNote));
    MemoNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TFormOption::setTabOrder()
{
    // Window: the page control, OK, Cancel; inside the pages the order of their tables. The
    // page buttons take no focus; of a radio group only its selected item is a stop.
    const std::vector<QWidget *> chain = {
        PageControl1->tabBar(),
        chDisableMouse, chDisableKeyPress, cbMediaPlayOrder->Item(0), cbMediaPlayOrder->Item(1),
        cbCaptionLocation, sbtnCaptionFont,
        spinImageInterval, chImageEnlargeFit, chImageTile, chImageRandomPosition,
        cbMovieDisplaySize, chMovieRandomPosition, chMovieMute,
        cbFlashDisplaySize, chFlashRandomPosition, chFlashAllowMouse, chAutoFlip,
        cbMusicPlayOrder->Item(0), cbMusicPlayOrder->Item(1), spinMusicInterval, chMusicRandomOne,
        chMusicMute,
        MemoNote,
        Button1, Button2};
    // Each pair links one widget to the next. Qt skips hidden or disabled entries, such as the
    // controls of pages not on show, when tabbing.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TFormOption::applySkin()
{
    const TSkin &skin = SkinAt(skinIndex_);
    // style_ owns the style the whole window uses; the destructor detaches the window from it
    // before the members are freed.
    style_ = std::make_unique<TSkinStyle>(skin);
    ApplySkin(this, skin, style_.get());
    // A skin without an "arrow" colour gets its window-text colour.
    const QColor arrow = skin.Colour("arrow", skin.Palette.color(QPalette::WindowText));
    for (auto *combo : findChildren<TSkinComboBox *>())
        combo->SetArrowColour(arrow);
    for (auto *bar : findChildren<TSkinScrollBar *>())
        bar->SetArrowColour(arrow);
    if (auto *bevel = findChild<TBevelRightLine *>("Bevel2"))
        bevel->SetColours(skin.Palette.color(QPalette::Dark), skin.Palette.color(QPalette::Light));
    // Under a style sheet a widget does not take its parent's font, and labels come with a font
    // of their own class: every text of the dialog gets the dialog's face explicitly.
    for (QWidget *w : findChildren<QWidget *>()) {
        // The LED buttons are skipped here and get their own bold 13-pixel caption font below.
        if (qobject_cast<TZorRadioButton *>(w))
            continue;
        // Bold and underline are carried over from each widget's current font, so the underlined
        // links keep their underline.
        QFont f = dialogFont(11, w->font().bold());
        f.setUnderline(w->font().underline());
        w->setFont(f);
    }
    // The LED buttons: bold caption in the window-text colour, a red LED on the desktop colour.
    const QColor text = ToQColor(clWindowText, skin.Palette);
    const QColor desktop = ToQColor(SystemColour(COLOR_BACKGROUND), skin.Palette);
    for (TZorRadioButton *button : pageButtons_) {
        button->SetCaptionFont(dialogFont(13, true), text);
        button->SetNormalColor(desktop);
        button->SetActiveColor(QColor(255, 0, 0));
    }
}

void TFormOption::layoutFrame()
{
    const TSkin &skin = SkinAt(skinIndex_);
    const int frame = skin.FrameWidth;
    const int title = skin.TitleHeight;
    // Fixed size with the frame on all four sides: with a frame width of 3 and a title height of
    // 20, the window is kClientWidth + 6 wide and clientHeight_ + 26 high.
    setFixedSize(kClientWidth + 2 * frame, frame + title + clientHeight_ + frame);
    titleBar_->setGeometry(frame, frame, kClientWidth, title);
    client_->setGeometry(frame, frame + title, kClientWidth, clientHeight_);
}

void TFormOption::layoutPageButtons()
{
    // PageButtonTops gets the package's page kinds, the first button's top and the client height.
    // Buttons it places at or below clientHeight_ are out of view, and stepPage leaves them out.
    const auto tops =
        PageButtonTops(PageKindsOf(package_), pageButtons_[0]->y(), clientHeight_);
    for (size_t i = 0; i < pageButtons_.size(); ++i)
        pageButtons_[i]->move(pageButtons_[i]->x(), tops[i]);
}

void TFormOption::CentreOnScreen()
{
    // Without a primary screen, the window keeps its position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = geometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

void TFormOption::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    // A plain QWidget subclass with its own paintEvent draws its style-sheet background only
    // through PE_Widget.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
    // Skins without a style-sheet border get the raised window edge of the classic desktop.
    if (SkinAt(skinIndex_).Values.value("frameStyle") == "raised")
        qDrawWinPanel(&p, rect(), SkinAt(skinIndex_).Palette, false);
}

void TFormOption::LoadSettings()
{
    // Every package text is decoded with the one charset of the caption font.
    const uint8_t charset = package_.CaptionFont.Charset;
    const auto text = [charset](const std::string &bytes) { return DecodeCharsetText(bytes, charset); };
    setLabelText(LabelAuthorName, text(package_.AuthorName));
    setLabelText(LabelCopyright, text(package_.Copyright));
    webSite_ = text(package_.WebSite);
    eMail_ = text(package_.EMail);
    setLabelText(LabelWebSite, webSite_);
    setLabelText(LabelEMail, eMail_);

    SetValues(LoadOptionValues(package_));

    QString note = text(package_.Note);
    // CR LF is replaced before lone CR, so that each Windows line end becomes one break instead of
    // two.
    note.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    note.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    MemoNote->setPlainText(note);

    loadLogo();
    Image1->setToolTip(plainToolTip(QStringLiteral("Visit ") + webSite_));
}

void TFormOption::loadLogo()
{
    const QImage logo = LoadLogoPicture(package_, ArchivePath, [] { return MakeTempFolder(); });
    if (logo.isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(logo));
}

// This only stores the values in the package object; saveAndClose writes the file through Rewrite.
void TFormOption::SaveSettings() { SaveOptionValues(Values(), package_); }

OptionValues TFormOption::Values() const
{
    OptionValues v;
    // The caption font does not come from a control: captionFont_ changes only when the caption
    // font dialog is confirmed.
    v.CaptionFont = captionFont_;
    v.DisableMouse = chDisableMouse->isChecked();
    v.MediaPlayOrder = cbMediaPlayOrder->ItemIndex();
    v.CaptionLocation = cbCaptionLocation->currentIndex();
    v.DisableKeyPress = chDisableKeyPress->isChecked();
    v.ImageInterval = spinImageInterval->value();
    v.ImageEnlargeFit = chImageEnlargeFit->isChecked();
    v.ImageTile = chImageTile->isChecked();
    v.ImageRandomPosition = chImageRandomPosition->isChecked();
    v.MovieDisplaySize = cbMovieDisplaySize->currentIndex();
    v.MovieRandomPosition = chMovieRandomPosition->isChecked();
    v.MovieMute = chMovieMute->isChecked();
    v.FlashDisplaySize = cbFlashDisplaySize->currentIndex();
    v.FlashRandomPosition = chFlashRandomPosition->isChecked();
    v.FlashAllowMouse = chFlashAllowMouse->isChecked();
    v.AutoFlip = chAutoFlip->isChecked();
    v.MusicRandomOne = chMusicRandomOne->isChecked();
    v.MusicPlayOrder = cbMusicPlayOrder->ItemIndex();
    v.MusicMute = chMusicMute->isChecked();
    v.MusicInterval = spinMusicInterval->value();
    return v;
}

void TFormOption::SetValues(const OptionValues &v)
{
    captionFont_ = v.CaptionFont;
    chDisableMouse->setChecked(v.DisableMouse);
    // Stored indices and intervals are clamped, so an out-of-range value still selects a valid
    // item.
    cbMediaPlayOrder->SetItemIndex(ClampToItemIndex(v.MediaPlayOrder, kPlayOrderItems));
    cbCaptionLocation->setCurrentIndex(ClampToItemIndex(v.CaptionLocation, kCaptionLocationItems));
    chDisableKeyPress->setChecked(v.DisableKeyPress);
    spinImageInterval->setValue(ClampToTrackBar(v.ImageInterval));
    // setValue emits valueChanged only when the value changes, so the caption is refreshed
    // directly.
    spinImageIntervalChange();
    chImageEnlargeFit->setChecked(v.ImageEnlargeFit);
    chImageTile->setChecked(v.ImageTile);
    chImageRandomPosition->setChecked(v.ImageRandomPosition);
    cbMovieDisplaySize->setCurrentIndex(ClampToItemIndex(v.MovieDisplaySize, kDisplaySizeItems));
    chMovieRandomPosition->setChecked(v.MovieRandomPosition);
    chMovieMute->setChecked(v.MovieMute);
    cbFlashDisplaySize->setCurrentIndex(ClampToItemIndex(v.FlashDisplaySize, kDisplaySizeItems));
    chFlashRandomPosition->setChecked(v.FlashRandomPosition);
    chFlashAllowMouse->setChecked(v.FlashAllowMouse);
    chAutoFlip->setChecked(v.AutoFlip);
    chMusicRandomOne->setChecked(v.MusicRandomOne);
    cbMusicPlayOrder->SetItemIndex(ClampToItemIndex(v.MusicPlayOrder, kPlayOrderItems));
    cbMusicPlayOrder->setEnabled(MusicPlayOrderEnabled(v.MusicRandomOne));
    chMusicMute->setChecked(v.MusicMute);
    spinMusicInterval->setValue(ClampToTrackBar(v.MusicInterval));
    spinMusicIntervalChange();
}

void TFormOption::Button1Click()
{
    if (readOnly_)
        return;
    // A file replaced or changed by another program since it was read is not overwritten
    // without asking: it may hold the author's newer work.
    if (package_.IsOpen && package_.ChangedOnDisk()) {
        // open() makes the question modal to this window, and the answer arrives later through
        // finished. Returning at once leaves the window open while it is asked.
        auto *box = new QMessageBox(
            QMessageBox::Warning, windowTitle(),
            tr("The screensaver file has been changed by another program since this dialog "
               "opened:\n\n%1\n\nReplace it with the settings shown here?")
                .arg(QString::fromLocal8Bit(package_.FileName.c_str())),
            QMessageBox::Yes | QMessageBox::No, this);
        box->setObjectName("FileChangedQuestion");
        box->setTextFormat(Qt::PlainText);
        // No is both the default and the escape button, so Enter or Esc keeps the file on disk.
        box->setDefaultButton(QMessageBox::No);
        box->setEscapeButton(QMessageBox::No);
        box->setAttribute(Qt::WA_DeleteOnClose);
        ApplySkinStyle(box, style_.get(), SkinAt(skinIndex_).Palette);
        connect(box, &QMessageBox::finished, this, [this](int answer) {
            if (answer == QMessageBox::Yes)
                saveAndClose();
        });
        box->open();
        return;
    }
    saveAndClose();
}

void TFormOption::saveAndClose()
{
    // When Rewrite fails, the window and the package stay open, so OK can be tried again.
    SaveSettings();
    // A package without an open file has nothing to write back.
    if (package_.IsOpen && !package_.Rewrite()) {
        auto *box = new QMessageBox(
            QMessageBox::Warning, windowTitle(),
            tr("The settings could not be saved.\n\n%1\n\nThe screensaver file has been left "
               "as it was.")
                .arg(QString::fromLocal8Bit(package_.LastError.c_str())),
            QMessageBox::Ok, this);
        box->setObjectName("SaveFailedMessage");
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        ApplySkinStyle(box, style_.get(), SkinAt(skinIndex_).Palette);
        box->open();
        return;
    }
    // The package is closed before the window, once its file is written or when it has none.
    package_.Close();
    close();
}

void TFormOption::SetReadOnlyReason(const QString &reason)
{
    // The label is created on the first call only; an empty reason hides it again.
    if (!LabelReadOnly) {
        // Below the buttons, the only free room of the client area.
        LabelReadOnly = new QLabel(client_);
        LabelReadOnly->setObjectName("LabelReadOnly");
        LabelReadOnly->setTextFormat(Qt::PlainText);
        LabelReadOnly->setWordWrap(true);
        LabelReadOnly->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        LabelReadOnly->setFont(dialogFont(11, false));
        // It is 80 pixels wide under Cancel, which ends at y 65, and runs to the client area's
        // bottom as clientHeight_ then stands.
        LabelReadOnly->setGeometry(446, 76, 80, clientHeight_ - 80);
    }
    LabelReadOnly->setText(reason);
    LabelReadOnly->setToolTip(
        plainToolTip(reason + "\n" + QString::fromLocal8Bit(package_.FileName.c_str())));
    LabelReadOnly->setVisible(!reason.isEmpty());
}

void TFormOption::Button2Click() { close(); }

void TFormOption::showPage(int tag)
{
    // An out-of-range tag is ignored; the page is found by its PageNames name among Notebook1's
    // direct children.
    if (tag < 0 || size_t(tag) >= PageNames.size())
        return;
    if (QWidget *page = Notebook1->findChild<QWidget *>(PageNames[size_t(tag)],
                                                        Qt::FindDirectChildrenOnly))
        Notebook1->setCurrentWidget(page);
}

void TFormOption::relightShownPage()
{
    const int shown = Notebook1->currentIndex();
    if (shown >= 0 && size_t(shown) < pageButtons_.size())
        pageButtons_[size_t(shown)]->SetFocuse(true);
}

void TFormOption::stepPage(int direction)
{
    // Stepping works only while the Option tab is on show.
    if (PageControl1->currentWidget() != OptionSheet)
        return;
    // The buttons on show, top to bottom; those of absent kinds stand below the page.
    std::vector<TZorRadioButton *> shown;
    for (TZorRadioButton *button : pageButtons_)
        if (button->y() < clientHeight_ && button->isVisibleTo(this))
            shown.push_back(button);
    std::sort(shown.begin(), shown.end(),
              [](TZorRadioButton *a, TZorRadioButton *b) { return a->y() < b->y(); });
    if (shown.empty())
        return;
    const int count = int(shown.size());
    int at = 0;
    // If no shown button matches the current page, stepping starts from the top button.
    for (int i = 0; i < count; ++i)
        if (shown[size_t(i)]->property("Tag").toInt() == Notebook1->currentIndex())
            at = i;
    // Example: shown tags 0, 1 and 3 with page 3 current give at = 2. Then +1 gives (3 % 3 + 3) %
    // 3 = 0, which is tag 0. From at = 0, -1 gives (-1 % 3 + 3) % 3 = 2, which is tag 3. The added
    // count corrects C++'s negative remainder.
    TZorRadioButton *next = shown[size_t(((at + direction) % count + count) % count)];
    next->SetFocuse(true);
    showPage(next->property("Tag").toInt());
}

void TFormOption::sbtnCaptionFontClick()
{
    auto *dialog = new TCaptionFontDialog(this);
    // The dialog frees itself when closed. It is still alive when it emits accepted, so the lambda
    // may read from it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    ApplySkinStyle(dialog, style_.get(), SkinAt(skinIndex_).Palette);
    dialog->SetCurrentFont(ToQFont(captionFont_));
    dialog->SetCurrentColour(ToQColor(captionFont_.Color, SkinAt(skinIndex_).Palette));
    // What the dialog shows after resolving the stored face on this desktop: attributes still
    // equal to it when the user confirms were not changed.
    const QFont shown = dialog->CurrentFont();
    const QColor shownColour = dialog->CurrentColour();
    connect(dialog, &QDialog::accepted, this, [this, dialog, shown, shownColour] {
        captionFont_ = MergeFontChoice(captionFont_, shown, shownColour, dialog->CurrentFont(),
                                       dialog->CurrentColour());
    });
    dialog->open();
}

void TFormOption::spinImageIntervalChange()
{
    setLabelText(Label13, QString::fromStdString(ImageIntervalCaption(spinImageInterval->value())));
}

void TFormOption::spinMusicIntervalChange()
{
    setLabelText(Label27, QString::fromStdString(MusicIntervalCaption(spinMusicInterval->value())));
}

void TFormOption::chMusicRandomOneClick()
{
    // Called only for user clicks; SetValues sets the same state when loading.
    cbMusicPlayOrder->setEnabled(MusicPlayOrderEnabled(chMusicRandomOne->isChecked()));
}

// The address goes out as WebAddressOf builds it, which encodes only non-ASCII text.
void TFormOption::LabelWebSiteClick() { OpenWebAddress(WebAddressOf(webSite_)); }

void TFormOption::LabelEMailClick()
{
    const std::string address = MailAddressOf(eMail_);
    // An e-mail text that leaves no address after trimming and cutting opens nothing.
    if (!address.empty())
        OpenWebAddress(address);
}
