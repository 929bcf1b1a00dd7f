// The SWF rewriter: frame reporting added as each kind of movie needs it, and hostile files
// refused cleanly.
#include "common/SwfFixtures.h"
#include "media/flash/SwfRewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

namespace {

// One top-level tag: the code from the upper ten bits of its header word, and its body bytes.
struct TagRecord {
    uint16_t code;
    std::string body;
};

// The top-level tags of an uncompressed movie.
std::vector<TagRecord> tagsOf(const std::vector<uint8_t> &swf)
{
    std::vector<TagRecord> tags;
    // The frame rectangle starts at byte 8 with a 5-bit field width, followed by four fields of
    // that width, rounded up to whole bytes; for a width of 15, 5 + 60 = 65 bits take 9 bytes.
    const size_t rectBytes = (5 + 4 * size_t(swf[8] >> 3) + 7) / 8;
    // Skips the rectangle and then four more bytes, the frame rate and frame count, to reach the
    // first tag.
    size_t pos = 8 + rectBytes + 4;
    while (pos + 2 <= swf.size()) {
        // Each tag header is a little-endian 16-bit word with the code in the upper 10 bits and
        // the length in the lower 6. A length of 0x3F means the real length follows as 32 bits,
        // making the header 6 bytes.
        const uint16_t header = uint16_t(swf[pos] | swf[pos + 1] << 8);
        size_t length = header & 0x3F, head = 2;
        if (length == 0x3F) {
            length = swf[pos + 2] | swf[pos + 3] << 8 | swf[pos + 4] << 16 | size_t(swf[pos + 5]) << 24;
            head = 6;
        }
        tags.push_back({uint16_t(header >> 6), std::string(swf.begin() + long(pos + head),
                                                             swf.begin() + long(pos + head + length))});
        pos += head + length;
    }
    return tags;
}

// One movie to build, and the kind of frame reporting the rewriter must pick for it.
struct ReportCase {
    const char *name;
    SwfFixture movie;
    SwfFrameReport report;
};

class FrameReporting : public ::testing::TestWithParam<ReportCase> {};

TEST_P(FrameReporting, IsAddedAsTheMovieNeeds)
{
    const ReportCase &c = GetParam();
    // Builds the fixture movie; the rewrite must keep its version, frame count, 320 x 240 size,
    // frame rate and script kind.
    const auto input = MovingSquareSwf(c.movie);
    SwfMovie movie;
    ASSERT_EQ(RewriteSwf(input.data(), input.size(), movie), SwfError::None);
    EXPECT_EQ(movie.Report, c.report);
    EXPECT_EQ(movie.Version, c.movie.Version);
    EXPECT_EQ(movie.FrameCount, c.movie.Frames);
    EXPECT_EQ(movie.Width, 320);
    EXPECT_EQ(movie.Height, 240);
    EXPECT_DOUBLE_EQ(movie.FrameRate, c.movie.FrameRate);
    EXPECT_EQ(movie.ActionScript3, c.movie.ActionScript3);

    // Always an uncompressed movie whose header states its real length.
    ASSERT_GE(movie.Bytes.size(), 8u);
    // However the input was stored, the output starts with the uncompressed signature, and bytes
    // 4..7 hold its total length, little-endian.
    EXPECT_EQ(std::string(movie.Bytes.begin(), movie.Bytes.begin() + 3), "FWS");
    const uint32_t length = movie.Bytes[4] | movie.Bytes[5] << 8 | movie.Bytes[6] << 16 |
                            uint32_t(movie.Bytes[7]) << 24;
    EXPECT_EQ(length, movie.Bytes.size());

    const auto tags = tagsOf(movie.Bytes);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.back().code, 0); // End
    int frame = 0;
    int traces = 0, callbacks = 0;
    // Walks the tags in order, counting code-1 tags as frames, so at each action tag (code 12)
    // frame holds the number of frames already shown.
    for (size_t i = 0; i < tags.size(); ++i) {
        if (tags[i].code == 1)
            ++frame;
        if (tags[i].code != 12)
            continue;
        const std::string &actions = tags[i].body;
        if (actions.find("sspframe ") != std::string::npos) {
            ++traces;
            // The trace names the frame whose ShowFrame comes next.
            EXPECT_NE(actions.find("sspframe " + std::to_string(frame + 1) + '\0'), std::string::npos);
            ASSERT_LT(i + 1, tags.size());
            // Only another action tag may sit between a trace and its frame.
            EXPECT_TRUE(tags[i + 1].code == 1 || tags[i + 1].code == 12);
        }
        if (actions.find("addCallback") != std::string::npos) {
            ++callbacks;
            // The callbacks must be registered before the first frame is shown, and only once in
            // the movie, as the count below checks.
            EXPECT_EQ(frame, 0) << "the callbacks belong to the first frame";
            for (const char *name : {"sspFrame", "sspGoto", "ExternalInterface", "_currentframe",
                                     "gotoAndStop"})
                EXPECT_NE(actions.find(name), std::string::npos) << name;
        }
    }
    EXPECT_EQ(frame, c.movie.Frames);
    // Trace movies get one trace per frame, ExternalInterface movies get exactly one callback
    // block, and PlayTime movies get neither.
    EXPECT_EQ(traces, c.report == SwfFrameReport::Trace ? c.movie.Frames : 0);
    EXPECT_EQ(callbacks, c.report == SwfFrameReport::ExternalInterface ? 1 : 0);
    // The movie's own stop() stays.
    if (c.movie.StopAtEnd) {
        bool stop = false;
        for (const auto &t : tags)
            stop |= t.code == 12 && t.body == std::string("\x07\x00", 2);
        EXPECT_TRUE(stop);
    }
    // A second pass over the result reads it again (its own additions included).
    SwfMovie again;
    // Rewriting the output again must succeed, so the additions are valid input in their own
    // right.
    EXPECT_EQ(RewriteSwf(movie.Bytes.data(), movie.Bytes.size(), again), SwfError::None);
}

// Versions 4, 6 and 7 expect traces, versions 8 and 10 expect callbacks, and version 3 or an
// ActionScript 3 movie expects PlayTime. Compressed and stop-ending inputs are each covered under
// both trace and callback reporting.
INSTANTIATE_TEST_SUITE_P(
    Movies, FrameReporting,
    ::testing::Values(
        ReportCase{"Version6MovingSquare", {6, 24, false, false, false, 12}, SwfFrameReport::Trace},
        ReportCase{"Version4OneFrame", {4, 1, false, false, false, 12}, SwfFrameReport::Trace},
        ReportCase{"Version7EndingInStop", {7, 10, true, false, false, 24}, SwfFrameReport::Trace},
        ReportCase{"Version8Looping", {8, 24, false, false, false, 12},
                   SwfFrameReport::ExternalInterface},
        ReportCase{"Version8EndingInStop", {8, 30, true, false, false, 12},
                   SwfFrameReport::ExternalInterface},
        ReportCase{"Version10Compressed", {10, 12, false, true, false, 30},
                   SwfFrameReport::ExternalInterface},
        ReportCase{"Version6Compressed", {6, 5, true, true, false, 12}, SwfFrameReport::Trace},
        ReportCase{"ActionScript3", {9, 12, false, false, true, 12}, SwfFrameReport::PlayTime},
        ReportCase{"Version3", {3, 8, false, false, false, 12}, SwfFrameReport::PlayTime}),
    [](const auto &info) { return std::string(info.param.name); });

std::vector<uint8_t> bytesOf(const std::string &s) { return {s.begin(), s.end()}; }

// Overwrites the declared length in bytes 4..7, little-endian, and leaves the rest as built.
std::vector<uint8_t> withLength(std::vector<uint8_t> swf, uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        swf[4 + i] = uint8_t(length >> (8 * i));
    return swf;
}

struct HostileCase {
    const char *name;
    // A captureless lambda converts to this plain function pointer, so each case builds its input
    // only when it runs.
    std::vector<uint8_t> (*make)();
    SwfError error;
};

class HostileMovies : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileMovies, AreRefusedCleanly)
{
    const auto input = GetParam().make();
    SwfMovie movie;
    EXPECT_EQ(RewriteSwf(input.data(), input.size(), movie), GetParam().error);
    // A refused movie must leave no output bytes behind.
    EXPECT_TRUE(movie.Bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileMovies,
    ::testing::Values(
        HostileCase{"Empty", [] { return std::vector<uint8_t>(); }, SwfError::NotSwf},
        HostileCase{"AGifPicture", [] { return bytesOf("GIF89a\x01\x00\x01\x00\x00\x00\x00"); },
                    SwfError::NotSwf},
        HostileCase{"VersionZero", [] { return bytesOf(std::string("FWS\0\x20\0\0\0", 8)); },
                    SwfError::NotSwf},
        HostileCase{"HeaderOnly", [] { return bytesOf(std::string("FWS\x08\x08\0\0\0", 8)); },
                    SwfError::NotSwf},
        HostileCase{"Truncated",
                    [] {
                        auto swf = MovingSquareSwf({8, 24});
                        // Halving an uncompressed movie cuts it off inside its tags while the
                        // header still claims the full length.
                        swf.resize(swf.size() / 2);
                        return swf;
                    },
                    SwfError::Truncated},
        HostileCase{"HugeDeclaredSize",
                    [] { return withLength(MovingSquareSwf({8, 24}), 0xFFFFFFF0u); },
                    SwfError::TooLarge},
        HostileCase{"CompressedHugeDeclaredSize",
                    [] { return withLength(MovingSquareSwf({8, 24, false, true}), 0x7FFFFFFFu); },
                    SwfError::TooLarge},
        HostileCase{"WronglyCompressed",
                    [] {
                        auto swf = MovingSquareSwf({8, 24, false, true});
                        // Bytes 8 and 9 of a compressed movie are the zlib stream header;
                        // scrambling from byte 10 keeps that header intact, so the failure comes
                        // from the compressed data.
                        for (size_t i = 10; i < swf.size(); ++i)
                            swf[i] ^= 0x5A;
                        return swf;
                    },
                    SwfError::BadCompression},
        HostileCase{"CompressedCutShort",
                    [] {
                        auto swf = MovingSquareSwf({8, 24, false, true});
                        // Dropping the last 20 bytes ends the zlib stream early.
                        swf.resize(swf.size() - 20);
                        return swf;
                    },
                    SwfError::Truncated},
        HostileCase{"CompressedClaimsMoreThanItHolds",
                    [] {
                        auto swf = MovingSquareSwf({8, 24, false, true});
                        // Reads the real length from the low three bytes, which is enough for this
                        // small movie, then declares 1000 bytes more than decompression can yield.
                        const uint32_t real = swf[4] | swf[5] << 8 | swf[6] << 16;
                        return withLength(swf, real + 1000);
                    },
                    SwfError::Truncated},
        HostileCase{"TagRunsPastTheEnd",
                    [] {
                        auto swf = MovingSquareSwf({6, 1});
                        // A long-form tag claiming a gigabyte, just before End.
                        swf.insert(swf.end() - 2, {0x3F, 0x03, 0x00, 0x00, 0x00, 0x40});
                        // The inserted bytes form header word 0x033F, which is code 12 with the
                        // long-form marker, followed by a 32-bit length of 0x40000000; they go
                        // before the final two bytes, the End tag. The declared file length is
                        // then corrected, so the error comes from the tag and not from the header.
                        return withLength(swf, uint32_t(swf.size()));
                    },
                    SwfError::Truncated}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SwfRewriter, MovieDeclaringEndlessFramesKeepsItsFewTags)
{
    SwfMovieDesign design = SwfDesignOf({8, 3});
    // Declares 65535 frames while the movie holds only three.
    design.DeclaredFrames = 65535;
    const auto input = WriteSwf(design);
    SwfMovie movie;
    ASSERT_EQ(RewriteSwf(input.data(), input.size(), movie), SwfError::None);
    EXPECT_EQ(movie.FrameCount, 65535);
    EXPECT_LT(movie.Bytes.size(), input.size() + 400); // only the callbacks were added
}

} // namespace
