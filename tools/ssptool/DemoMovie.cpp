/*
 * Describes the demo movie for WriteSwf: a stage sized by the shared constants, 96 frames at 24 a
 * second, four coloured shapes on a dark background, compressed, stopping at the end.
 */
#include "DemoMovie.h"

#include "media/flash/SwfWriter.h"

std::vector<uint8_t> DemoMovie()
{
    SwfMovieDesign movie;
    movie.Version = 8;
    movie.Width = kDemoMovieWidth;
    movie.Height = kDemoMovieHeight;
    movie.FrameRate = 24;
    movie.Frames = 96; // four seconds
    movie.BackgroundRgb = 0x101830;
    movie.StopAtEnd = true;
    movie.Compressed = true;
    movie.Shapes = {
        {0xF4A236, 120, 40, -120, 40, 640, 40},
        {0x3FA7D6, 80, 80, 560, 140, 0, 140},
        {0xE94F64, 60, 60, 290, 360, 290, 250},
        {0x7BD389, 200, 20, 220, 0, 220, 320},
    };
    return WriteSwf(movie);
}
