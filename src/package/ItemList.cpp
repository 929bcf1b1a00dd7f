/*
 * Records live in separate heap allocations, so references handed out by Add survive later
 * appends; the kind queries scan every record for either of two kinds, with one kind passed twice
 * to test a single kind.
 */
#include "ItemList.h"

#include <algorithm>

TItemRecord &TItemList::Add()
{
    records_.push_back(std::make_unique<TItemRecord>());
    TItemRecord &added = *records_.back();
    // The handler runs before the caller fills the record, so it sees an empty one.
    if (OnChange)
        OnChange(*this);
    return added;
}

void TItemList::Clear()
{
    records_.clear();
}

void TItemList::GetItem(int32_t index, TItemRecord &dest) const
{
    if (index >= 0 && index < Count())
        dest = *records_[static_cast<size_t>(index)];
}

bool TItemList::hasKind(uint8_t a, uint8_t b) const
{
    return std::any_of(records_.begin(), records_.end(),
                       [&](const auto &r) { return r->Kind == a || r->Kind == b; });
}

bool TItemList::HasImages() const { return hasKind(mkImage, mkImage); }
bool TItemList::HasFlash() const { return hasKind(mkFlash, mkFlash); }
bool TItemList::HasMovies() const { return hasKind(mkVideo, mkRealMedia); }
bool TItemList::HasRealMedia() const { return hasKind(mkRealMedia, mkRealMedia); }

std::string ExtractFileExt(const std::string &fileName)
{
    // For example, "dir.x/file" stops at the "/" and gives empty, while "a.b.png" gives ".png".
    const size_t pos = fileName.find_last_of(".\\/:");
    if (pos == std::string::npos || fileName[pos] != '.')
        return {};
    return fileName.substr(pos);
}
