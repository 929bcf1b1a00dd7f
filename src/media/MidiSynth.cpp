/*
 * Renders a MIDI file to interleaved 16-bit stereo PCM with fluidsynth. Open checks that a
 * soundfont exists and that the file is small and starts with "MThd", then builds the settings,
 * synth and player in Parts and starts the player. Render pulls frames from the synth. Once the
 * player stops or reaches its last tick, Render counts down a one-second tail and then returns 0.
 */
#include "MidiSynth.h"

#include <fluidsynth.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

// Notes still sound a little after the last event; fluidsynth itself would keep going for
// about three seconds more.
constexpr int64_t kReleaseTailFrames = kMidiSampleRate; // 1 s
// A MIDI file is small; a large one is not worth loading.
constexpr std::uintmax_t kMaxMidiBytes = 16u << 20;

// Removes the log function at every fluidsynth level, so the library prints nothing; call_once
// does this once per process however many Opens run.
void quietFluidSynth()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

} // namespace

bool LooksLikeMidi(const std::string &path)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char head[4] = {};
    // A file shorter than four bytes fails the read-count test, so it is refused without looking
    // at its bytes.
    const bool ok = std::fread(head, 1, 4, f) == 4 && head[0] == 'M' && head[1] == 'T' &&
                    head[2] == 'h' && head[3] == 'd';
    std::fclose(f);
    return ok;
}

std::string FindGeneralMidiSoundFont()
{
    static const std::array<const char *, 4> candidates = {
        "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"};
    // The fixed order decides which soundfont wins when several are installed; the error_code
    // overload makes an unreadable path count as missing instead of throwing.
    for (const char *path : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    }
    return {};
}

struct MidiSynth::Parts {
    fluid_settings_t *settings = nullptr;
    fluid_synth_t *synth = nullptr;
    fluid_player_t *player = nullptr;
    // Frees in the reverse order of creation, because the player uses the synth and the synth uses
    // the settings; pointers left null by a failed Open are skipped.
    ~Parts()
    {
        if (player) {
            fluid_player_stop(player);
            delete_fluid_player(player);
        }
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

std::unique_ptr<MidiSynth> MidiSynth::Open(const std::string &midiPath)
{
    quietFluidSynth();
    const std::string soundFont = FindGeneralMidiSoundFont();
    std::error_code ec;
    const auto size = std::filesystem::file_size(midiPath, ec);
    // A missing file sets ec. The size is checked before LooksLikeMidi, so an oversized file is
    // never opened.
    if (soundFont.empty() || ec || size > kMaxMidiBytes || !LooksLikeMidi(midiPath))
        return nullptr;
    // After this point, each early return drops midi, and the Parts destructor frees whatever was
    // created so far.
    std::unique_ptr<MidiSynth> midi(new MidiSynth);
    midi->parts_ = std::make_unique<Parts>();
    Parts &p = *midi->parts_;
    p.settings = new_fluid_settings();
    if (!p.settings)
        return nullptr;
    fluid_settings_setnum(p.settings, "synth.sample-rate", kMidiSampleRate);
    // The player's clock advances with the rendered samples, not with the wall clock.
    fluid_settings_setstr(p.settings, "player.timing-source", "sample");
    // Turns off fluidsynth's own locking, which relies on the one-thread-at-a-time use stated in
    // the header.
    fluid_settings_setint(p.settings, "synth.threadsafe-api", 0);
    p.synth = new_fluid_synth(p.settings);
    if (!p.synth || fluid_synth_sfload(p.synth, soundFont.c_str(), 1) == FLUID_FAILED)
        return nullptr;
    p.player = new_fluid_player(p.synth);
    if (!p.player || fluid_player_add(p.player, midiPath.c_str()) != FLUID_OK ||
        fluid_player_play(p.player) != FLUID_OK)
        return nullptr;
    return midi;
}

MidiSynth::~MidiSynth() = default;

int MidiSynth::Render(int16_t *out, int frames)
{
    Parts &p = *parts_;
    // Only checked until the tail starts. A total of 0 ticks gives no usable end tick, so only the
    // player status decides then.
    if (tailFrames_ < 0) {
        const int total = fluid_player_get_total_ticks(p.player);
        const bool done = fluid_player_get_status(p.player) != FLUID_PLAYER_PLAYING ||
                          (total > 0 && fluid_player_get_current_tick(p.player) >= total);
        if (done)
            tailFrames_ = kReleaseTailFrames;
    }
    if (tailFrames_ == 0)
        return 0;
    // Example: with 1000 tail frames left and 4096 asked, 1000 are rendered and the tail drops to
    // 0, so the next call returns 0.
    if (tailFrames_ > 0 && frames > tailFrames_)
        frames = int(tailFrames_);
    // Left goes to offset 0 and right to offset 1 of the same buffer, each with a step of 2, which
    // interleaves the stereo frames.
    if (fluid_synth_write_s16(p.synth, frames, out, 0, 2, out, 1, 2) != FLUID_OK)
        return 0;
    // Before the end, tailFrames_ stays -1, so frames are not counted.
    if (tailFrames_ > 0)
        tailFrames_ -= frames;
    return frames;
}
