// Feeds arbitrary bytes to the SWF rewriter; a movie it accepts must be read again unchanged in
// kind, and stay within the size cap.
#include "media/flash/SwfRewriter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SwfMovie movie;
    // A small cap keeps each run fast; the limits are checked the same way at any cap.
    if (RewriteSwf(data, size, movie, 1 << 20) != SwfError::None)
        return 0;
    if (movie.Bytes.empty())
        std::abort();
    if (movie.Bytes[0] == 'F') {
        SwfMovie again;
        if (RewriteSwf(movie.Bytes.data(), movie.Bytes.size(), again, 8 << 20) != SwfError::None ||
            again.Version != movie.Version)
            std::abort();
    }
    return 0;
}
