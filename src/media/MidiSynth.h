#pragma once
// Renders a Standard MIDI File to 16-bit stereo PCM at 44100 Hz through fluidsynth and a General
// MIDI soundfont. Created and read on one thread at a time (the engine's stream thread).
#include <cstdint>
#include <memory>
#include <string>

inline constexpr int kMidiSampleRate = 44100;

// True when the file starts like a Standard MIDI File ("MThd").
bool LooksLikeMidi(const std::string &path);

// The General MIDI soundfont installed on this machine, or empty when there is none.
std::string FindGeneralMidiSoundFont();

class MidiSynth {
public:
    // Empty when the soundfont or the file cannot be loaded.
    static std::unique_ptr<MidiSynth> Open(const std::string &midiPath);
    ~MidiSynth();
    MidiSynth(const MidiSynth &) = delete;
    MidiSynth &operator=(const MidiSynth &) = delete;

    // Fills up to `frames` interleaved stereo frames; returns how many were written, 0 at the
    // end of the tune (its last event plus a short release tail).
    int Render(int16_t *out, int frames);

private:
    MidiSynth() = default;
    struct Parts;
    std::unique_ptr<Parts> parts_;
    int64_t tailFrames_ = -1; // frames still to render after the last event; -1 until then
};
