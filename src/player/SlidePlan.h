#pragma once
// Whether a step can use the picture prepared during the slide before it. Plain values in, so
// the rule is testable without a window.
#include <cstdint>
#include <string>

// What a prepared picture was made from and for. Two keys are equal when the picture made for
// one is the picture the other needs.
struct TSlideKey {
    int32_t Index = -1;       // position in the media list; -1 for pictures that are never prepared
    int32_t Offset = 0;       // archive offset or location code of the item
    int32_t Size = 0;         // archive byte length
    std::string FileName;
    int64_t FileTime = 0;     // a disk file's modification time (ns since the epoch), else 0
    int64_t FileSize = -1;    // a disk file's length, -1 when it is missing or in the archive
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    uint64_t Backdrop = 0;    // which painting of the backdrop the picture lies on
    bool operator==(const TSlideKey &) const = default;
};

enum class TPreparedState : uint8_t {
    None,    // nothing prepared
    Working, // the worker is still making it
    Ready,   // a finished picture waits
    Failed,  // the worker could not make it
};

enum class TPreparedUse : uint8_t {
    Use,         // show the prepared picture now
    Wait,        // it is the right picture and on its way: start the transition when it is ready
    ComposeAnew, // drop it and compose the needed picture on the worker
};

// The step's choice for the item it needs. A picture is used only when it was made for exactly
// that item, file, screen size and backdrop; a failed one is composed once more, as at any step.
TPreparedUse UsePrepared(TPreparedState state, const TSlideKey &prepared, const TSlideKey &needed);

// Only archive and disk images are prepared ahead; web images are fetched at their step.
bool PreparedAhead(uint8_t kind, int32_t offset);

// The path of an image item on disk: a full path, or a name beside the program (empty when the
// name would leave that folder).
std::string SlideFilePath(int32_t offset, const std::string &fileName,
                          const std::string &programFolder);

// Reads a disk file's modification time and length into key (FileSize -1 when it is missing);
// archive items keep 0 and -1.
void StampSlideFile(TSlideKey &key, const std::string &programFolder);

// The item of the next step, drawn once ahead so that its picture can be prepared during the
// current slide; the next step then takes the same index. For random order this moves the draw
// from the next step to the current one: the index is still uniform and independent of every
// other draw.
class TNextItem {
public:
    // The index the step after `current` will show (drawn at the first call).
    int32_t Peek(int32_t current, int32_t count, uint8_t playOrder);
    // The same index, for the step itself; the next Peek draws again.
    int32_t Take(int32_t current, int32_t count, uint8_t playOrder);

private:
    bool drawn_ = false;
    int32_t from_ = 0, index_ = 0, count_ = 0;
    uint8_t order_ = 0;
};
