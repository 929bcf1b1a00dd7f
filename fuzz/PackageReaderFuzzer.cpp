// Feeds arbitrary bytes to the package reader. Whatever it accepts must write back to bytes that
// read again to the same package.
#include "package/ScreenSaverFile.h"

#include <cstdlib>

namespace {

// Decides external files by name instead of asking the disk, so runs are fast and repeatable.
class FuzzPackage : public TMulitFile {
protected:
    bool ExternalFileExists(const std::string &path) const override { return path.size() % 2 == 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzPackage first;
    if (!first.Parse(data, size))
        return 0;
    const std::vector<uint8_t> written = first.Serialize();
    FuzzPackage second;
    if (!second.Parse(written.data(), written.size()) || second.Serialize() != written)
        std::abort();
    return 0;
}
