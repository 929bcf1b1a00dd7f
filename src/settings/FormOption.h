#pragma once
// The settings dialog: the package's play settings on an "Option" page, the author's
// information on an "About" page, a logo banner across the top, in a skinned frameless window
// with a title bar of its own. OK writes the settings back into the package file.
#include "OptionModel.h"
#include "package/ScreenSaverFile.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class TClickLabel;
class TRadioGroup;
class TSkinStyle;
class TSkinTitleBar;
class TZorRadioButton;

class TFormOption : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 529;
    static constexpr int kClientHeight = 321;
    static constexpr int kLogoHeight = 64;

    // Builds the dialog for package and loads its settings. With readOnly the OK button is
    // disabled and the package is never written.
    explicit TFormOption(TScreenSaverFile &package, bool readOnly = false,
                         QWidget *parent = nullptr);
    ~TFormOption() override;

    // Controls from and to the package.
    void LoadSettings();
    void SaveSettings();
    // The settings controls' values, and setting them all at once.
    OptionValues Values() const;
    void SetValues(const OptionValues &values);

    // OK: save, rewrite the package file, close the package and the dialog. When the file cannot
    // be written the user is told, and the dialog stays open with the file as it was. A file
    // changed on disk since it was read is replaced only when the user says so.
    void Button1Click();
    // Cancel: close without saving.
    void Button2Click();
    // Shows, below the buttons, why OK is disabled (a file that cannot be written).
    void SetReadOnlyReason(const QString &reason);

    int SkinIndex() const { return skinIndex_; }
    QWidget *ClientArea() const { return client_; }
    TSkinTitleBar *TitleBar() const { return titleBar_; }
    // Moves the window to the centre of the primary screen.
    void CentreOnScreen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildWindow();
    void buildOptionPage(QWidget *sheet);
    void buildGeneralPage(QWidget *page);
    void buildImagePage(QWidget *page);
    void buildVideoPage(QWidget *page);
    void buildFlashPage(QWidget *page);
    void buildMusicPage(QWidget *page);
    void buildAboutPage(QWidget *sheet);
    void setTabOrder();
    void applySkin();
    void layoutFrame();
    void layoutPageButtons();
    void loadLogo();
    void saveAndClose();

    void showPage(int tag);
    void relightShownPage();
    void stepPage(int direction);
    void sbtnCaptionFontClick();
    void spinImageIntervalChange();
    void spinMusicIntervalChange();
    void chMusicRandomOneClick();
    void LabelWebSiteClick();
    void LabelEMailClick();

    TScreenSaverFile &package_;
    bool readOnly_;
    int skinIndex_;
    int clientHeight_ = kClientHeight;
    std::unique_ptr<TSkinStyle> style_;
    TCaptionFont captionFont_;
    QString webSite_;
    QString eMail_;

    TSkinTitleBar *titleBar_ = nullptr;
    QWidget *client_ = nullptr;
    TClickLabel *Image1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QWidget *OptionSheet = nullptr;
    QWidget *AboutSheet = nullptr;
    std::array<TZorRadioButton *, 5> pageButtons_{};
    QStackedWidget *Notebook1 = nullptr;

    QCheckBox *chDisableMouse = nullptr;
    QCheckBox *chDisableKeyPress = nullptr;
    TRadioGroup *cbMediaPlayOrder = nullptr;
    QLabel *Label8 = nullptr;
    QComboBox *cbCaptionLocation = nullptr;
    QPushButton *sbtnCaptionFont = nullptr;

    QLabel *Label13 = nullptr;
    QSlider *spinImageInterval = nullptr;
    QCheckBox *chImageEnlargeFit = nullptr;
    QCheckBox *chImageTile = nullptr;
    QCheckBox *chImageRandomPosition = nullptr;

    QComboBox *cbMovieDisplaySize = nullptr;
    QCheckBox *chMovieRandomPosition = nullptr;
    QCheckBox *chMovieMute = nullptr;

    QComboBox *cbFlashDisplaySize = nullptr;
    QCheckBox *chFlashRandomPosition = nullptr;
    QCheckBox *chFlashAllowMouse = nullptr;
    QCheckBox *chAutoFlip = nullptr;

    QCheckBox *chMusicRandomOne = nullptr;
    TRadioGroup *cbMusicPlayOrder = nullptr;
    QLabel *Label27 = nullptr;
    QSlider *spinMusicInterval = nullptr;
    QCheckBox *chMusicMute = nullptr;

    QLabel *LabelAuthorName = nullptr;
    QLabel *LabelCopyright = nullptr;
    TClickLabel *LabelWebSite = nullptr;
    TClickLabel *LabelEMail = nullptr;
    QPlainTextEdit *MemoNote = nullptr;
    QLabel *LabelReadOnly = nullptr;
};

// The address to hand to the browser for a link text: ASCII text as it is, other text with its
// host in IDNA form and the rest percent-encoded.
std::string WebAddressOf(const QString &text);
// The "mailto:" address for an e-mail text. Anything from a "?" on is dropped, so that a package
// cannot add headers, a body or attachments to the message the mail program prepares.
std::string MailAddressOf(const QString &text);
