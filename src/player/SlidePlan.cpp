/*
 * Decides whether a prepared slide picture can be reused. A step stamps a TSlideKey, with
 * StampSlideFile adding disk-file facts, and UsePrepared compares it with the key the picture was
 * made for. TNextItem draws the next index once, so preparing and showing agree on one item.
 */
#include "SlidePlan.h"

#include "package/ItemList.h"

TPreparedUse UsePrepared(TPreparedState state, const TSlideKey &prepared, const TSlideKey &needed)
{
    // A negative index is never prepared, so it always composes anew.
    if (needed.Index < 0 || !(prepared == needed))
        return TPreparedUse::ComposeAnew;
    switch (state) {
    case TPreparedState::Ready:
        return TPreparedUse::Use;
    case TPreparedState::Working:
        return TPreparedUse::Wait;
    case TPreparedState::None:
    case TPreparedState::Failed:
        break;
    }
    return TPreparedUse::ComposeAnew;
}

bool PreparedAhead(uint8_t kind, int32_t offset)
{
    return kind == mkImage && offset != locWeb;
}

#include "MediaRules.h"
#include "PlaylistOrder.h"
#include "app/StartUp.h"

#include <filesystem>

std::string SlideFilePath(int32_t offset, const std::string &fileName,
                          const std::string &programFolder)
{
    return offset == locBesideProgram ? BesideProgramPath(programFolder, fileName) : fileName;
}

void StampSlideFile(TSlideKey &key, const std::string &programFolder)
{
    // Reset first, so every early return leaves the missing-file markers.
    key.FileTime = 0;
    key.FileSize = -1;
    if (key.Offset >= 0 || key.FileName.empty())
        return;
    namespace fs = std::filesystem;
    // The error_code overloads report failures here instead of throwing.
    std::error_code error;
    const fs::path path = SlideFilePath(key.Offset, key.FileName, programFolder);
    const auto size = fs::file_size(path, error);
    if (error)
        return;
    const auto time = fs::last_write_time(path, error);
    if (error)
        return;
    key.FileSize = int64_t(size);
    // Nanoseconds since the file clock's epoch, compared only for equality.
    key.FileTime = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch())
                       .count();
}

int32_t TNextItem::Peek(int32_t current, int32_t count, uint8_t playOrder)
{
    // Redraws when any input changed, so a draw made for another list or order is never reused;
    // repeated calls in random order return the same index.
    if (!drawn_ || from_ != current || count_ != count || order_ != playOrder) {
        index_ = NextIndex(current, count, playOrder);
        from_ = current;
        count_ = count;
        order_ = playOrder;
        drawn_ = true;
    }
    return index_;
}

int32_t TNextItem::Take(int32_t current, int32_t count, uint8_t playOrder)
{
    const int32_t index = Peek(current, count, playOrder);
    // Clearing the flag makes the next Peek draw for the following step.
    drawn_ = false;
    return index;
}
