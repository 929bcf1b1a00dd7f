#pragma once
// TBackground paints a backdrop onto a picture it is given: a solid colour, a gradient in one of
// four directions, or a picture file stretched, fitted or tiled. The canvas is not owned.
#include <QImage>
#include <QString>

#include <cstdint>

enum : uint8_t { bgSolid = 0, bgGradient = 1, bgPicture = 2 };
enum : uint8_t { gdLeftToRight = 0, gdRightToLeft = 1, gdTopToBottom = 2, gdBottomToTop = 3 };
enum : uint8_t { plStretch = 0, plFit = 1, plTile = 2 };

class TBackground {
public:
    using BandFill = void (TBackground::*)(int32_t a, int32_t b);

    TBackground(QImage *canvas, int32_t width, int32_t height);
    virtual ~TBackground() = default;

    // Each setter repaints at once, and only when the value changes.
    void SetStyle(uint8_t v);
    void SetBeginColor(uint32_t v);
    void SetEndColor(uint32_t v);
    void SetDirection(uint8_t v);
    void SetSolidColor(uint32_t v);
    void SetPictureFile(const QString &v);
    void SetPictureLayout(uint8_t v);

    // Paints the whole area with the current settings. False when a picture file exists but
    // cannot be read; nothing is painted then.
    virtual bool Draw();

    QImage *Canvas;
    int32_t Width;
    int32_t Height;
    uint8_t Style = bgGradient;
    uint32_t BeginColor = 0xFFFFFF;
    uint32_t EndColor = 0;
    uint8_t Direction = gdLeftToRight;
    uint32_t SolidColor = 0;
    QString PictureFile;
    uint8_t PictureLayout = plStretch;

protected:
    virtual void FillBandFromTop(int32_t a, int32_t b);
    virtual void FillBandFromLeft(int32_t a, int32_t b);
    virtual void FillBandFromBottom(int32_t a, int32_t b);
    virtual void FillBandFromRight(int32_t a, int32_t b);
    virtual void DrawGradient(int32_t extent, BandFill band);

private:
    template <typename T> void setAndDraw(T &field, const T &value);
    void fill(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool drawPicture();

    uint32_t brush_ = 0; // the colour of the next fill, 0x00BBGGRR
};
