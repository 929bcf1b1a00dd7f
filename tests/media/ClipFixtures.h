#pragma once
// Small media clips for tests, made with ffmpeg at test time: a solid colour picture with a tone,
// in every container and codec the show hands to its media controls, a ".ram" pointer and a
// MIDI tune.
#include "common/Process.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline std::string FindProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Encoder arguments by file extension, and whether the format carries a picture.
struct ClipFormat {
    const char *ext;
    const char *codecs;
    bool picture;
};

inline const std::vector<ClipFormat> &ClipFormats()
{
    static const std::vector<ClipFormat> formats = {
        {"mpg", "-c:v mpeg1video -c:a mp2", true},   {"wmv", "-c:v wmv2 -c:a wmav2", true},
        {"asf", "-c:v wmv1 -c:a wmav1", true},       {"avi", "-c:v mpeg4 -c:a libmp3lame", true},
        {"mov", "-c:v mpeg4 -c:a pcm_s16le", true},  {"rm", "-c:v rv20 -c:a ac3", true},
        {"mp3", "-c:a libmp3lame", false},           {"wav", "-c:a pcm_s16le", false},
        {"wma", "-c:a wmav2", false},
    };
    return formats;
}

// Writes a clip of `seconds` seconds: a solid `colour` (an ffmpeg colour name or 0xRRGGBB)
// picture of w x h and a 440 Hz tone. True when ffmpeg made it.
inline bool MakeClip(const std::string &path, const std::string &ext, const std::string &colour,
                     double seconds, int w = 320, int h = 240)
{
    const std::string ffmpeg = FindProgram("ffmpeg");
    if (ffmpeg.empty())
        return false;
    const ClipFormat *format = nullptr;
    for (const ClipFormat &f : ClipFormats())
        if (ext == f.ext)
            format = &f;
    if (!format)
        return false;
    const std::string duration = std::to_string(seconds);
    std::vector<std::string> args = {"-v", "error", "-y"};
    if (format->picture) {
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "color=c=" + colour + ":s=" + std::to_string(w) + "x" +
                                     std::to_string(h) + ":r=25:d=" + duration});
    }
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=f=440:d=" + duration});
    std::string codecs = format->codecs;
    size_t start = 0;
    while (start < codecs.size()) {
        const size_t end = std::min(codecs.find(' ', start), codecs.size());
        args.push_back(codecs.substr(start, end - start));
        start = end + 1;
    }
    args.insert(args.end(), {"-shortest", path});
    const ProcessResult result = RunProcess(ffmpeg, args, {}, {}, std::chrono::seconds(60));
    return result.finished && result.exitCode == 0 && std::filesystem::file_size(path) > 0;
}

// A one-track MIDI tune: `notes` quarter notes at 120 beats a minute (0.5 s each).
inline void WriteMidiTune(const std::string &path, int notes)
{
    std::vector<uint8_t> track = {0x00, 0xC0, 0x00}; // piano
    for (int i = 0; i < notes; ++i) {
        const uint8_t key = uint8_t(60 + (i * 4) % 12);
        track.insert(track.end(), {0x00, 0x90, key, 0x60, 0x83, 0x60, 0x80, key, 0x00});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                 'M', 'T', 'r', 'k'};
    const uint32_t size = uint32_t(track.size());
    file.insert(file.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8),
                             uint8_t(size)});
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(file.data()),
                                                std::streamsize(file.size()));
}

inline void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}
