#include "DemoMovie.h"

#include "media/flash/SwfWriter.h"

std::vector<uint8_t> DemoMovie()
{
    SwfMovieSpec spec;
    spec.Version = 8;
    spec.Width = kDemoMovieWidth;
    spec.Height = kDemoMovieHeight;
    spec.FrameRate = 24;
    spec.Frames = 96; // four seconds
    spec.BackgroundRgb = 0x101830;
    spec.StopAtEnd = true;
    spec.Compressed = true;
    spec.Shapes = {
        {0xF4A236, 120, 40, -120, 40, 640, 40},
        {0x3FA7D6, 80, 80, 560, 140, 0, 140},
        {0xE94F64, 60, 60, 290, 360, 290, 250},
        {0x7BD389, 200, 20, 220, 0, 220, 320},
    };
    return WriteSwf(spec);
}
