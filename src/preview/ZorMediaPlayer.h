#pragma once
// The preview's media panel: a borderless panel inside a window of another program, with one view
// per media kind filling it. Playing a file shows the view of its kind and puts the others away;
// a kind without a player shows a short message instead.
#include "PlayFileRules.h"
#include "PreviewViews.h"
#include "package/ScreenSaverFile.h"

#include <cstdint>
#include <memory>
#include <string>

class QLabel;
class QWidget;
class QWindow;
class TStretchImage;

class TZorMediaPlayer {
public:
    // The panel inside the foreign X11 window parentWindow at the given bounds (device pixels).
    // When the window cannot take it, the panel stays hidden and draws nowhere.
    TZorMediaPlayer(uint64_t parentWindow, int left, int top, int width, int height, TColor color,
                    const TPreviewBackEnds &backEnds = DefaultPreviewBackEnds());
    // The same panel inside one of our own widgets.
    TZorMediaPlayer(QWidget *parentWidget, int left, int top, int width, int height, TColor color,
                    const TPreviewBackEnds &backEnds = DefaultPreviewBackEnds());
    ~TZorMediaPlayer();
    TZorMediaPlayer(const TZorMediaPlayer &) = delete;
    TZorMediaPlayer &operator=(const TZorMediaPlayer &) = delete;

    // True when the file was handed to its view without error.
    bool PlayFile(const std::string &fileName);
    // True: only the picture of the video and RealMedia views; false: their control bars too.
    void HideControls(bool hide);

    std::unique_ptr<QWidget> Panel; // parent and owner of the view widgets
    TStretchImage *ImageView = nullptr; // this and MessageLabel belong to Panel
    std::unique_ptr<TPreviewFlashView> FlashView;
    std::unique_ptr<TPreviewVideoView> VideoView;
    std::unique_ptr<TPreviewRealView> RealView;
    QLabel *MessageLabel = nullptr;
    MediaKind ShownKind = mkNone;
    bool AutoPlay = false;
    std::string LastError;

private:
    void create(int width, int height, TColor color, const TPreviewBackEnds &backEnds);
    TViewPresence presence() const;
    void putAway(TPutAway step);
    void show(TShowStep step);
    void showMessage(const char *text);
    bool load(TLoadStep step, const std::string &fileName);
    bool LoadImage(const std::string &fileName);
    bool LoadFlash(const std::string &fileName);
    bool LoadVideo(const std::string &fileName);
    bool LoadReal(const std::string &fileName);
    void VideoViewOpenStateChange(int newState);
    void ReleaseViews();

    std::unique_ptr<QWindow> host_; // the foreign parent's wrapper; freed after the panel
};
