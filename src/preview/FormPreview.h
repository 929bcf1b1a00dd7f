#pragma once
// The preview window: never shown itself, it places the media panel inside the foreign window
// named on the command line, plays the package's preview picture there, and ends the program as
// soon as that window is hidden or gone.
#include "ZorMediaPlayer.h"
#include "package/ScreenSaverFile.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class TForm1 : public QWidget {
public:
    // How often the parent window is looked at. Well under 100 ms, so that a timer slipping under
    // load still notices a hidden parent within about 100 ms.
    static constexpr int kParentPollMs = 25;

    TForm1(TMulitFile &package, uint64_t parentWindow,
           const TPreviewBackEnds &backEnds = DefaultPreviewBackEnds());
    ~TForm1() override;

    std::unique_ptr<TZorMediaPlayer> MediaPanel;
    QTimer Timer1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const TPreviewBackEnds &backEnds);
    void Timer1Timer();
    void FormClose();

    TMulitFile &package_;
    const uint64_t parentWindow_;
};
