// Which addresses reach the engine, and how a ".ram" file is read.
#include "common/TempDir.h"
#include "media/MediaAddress.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// One table row: the address to classify, the kind ClassifyAddress must return, and a name that
// becomes the test's suffix.
struct AddressCase {
    const char *name;
    std::string address;
    AddressKind kind;
};

// The whole suite shares one temporary folder, made before its first case and deleted after its
// last, holding a one-byte clip.rm.
class Addresses : public ::testing::TestWithParam<AddressCase> {
protected:
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        // The file has to exist: "DIR/clip.rm" is accepted, while "DIR/none.rm", which differs
        // only in not existing, is refused.
        std::ofstream(dir->file("clip.rm")) << "x";
    }
    static void TearDownTestSuite() { delete dir; }
    static inline TempDir *dir = nullptr;
};

TEST_P(Addresses, AreClassified)
{
    std::string address = GetParam().address;
    if (address.rfind("DIR", 0) == 0)
        address = dir->path().string() + address.substr(3);
    EXPECT_EQ(ClassifyAddress(address), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Addresses,
    ::testing::Values(AddressCase{"LocalFile", "DIR/clip.rm", AddressKind::LocalFile},
                      AddressCase{"MissingFile", "DIR/none.rm", AddressKind::Refused},
                      AddressCase{"Folder", "DIR", AddressKind::Refused},
                      AddressCase{"Device", "/dev/zero", AddressKind::Refused},
                      AddressCase{"RelativeName", "clip.rm", AddressKind::Refused},
                      AddressCase{"Empty", "", AddressKind::Refused},
                      AddressCase{"Http", "http://127.0.0.1/a.mpg", AddressKind::Web},
                      AddressCase{"HttpsUpperCase", "HTTPS://example.org/a.wmv", AddressKind::Web},
                      AddressCase{"Rtsp", "rtsp://example.org/a.rm", AddressKind::Web},
                      AddressCase{"EngineFilter", "lavfi://color", AddressKind::Refused},
                      AddressCase{"EngineList", "edl://DIR/clip.rm", AddressKind::Refused},
                      AddressCase{"FileUrl", "file:///etc/hostname", AddressKind::Refused},
                      AddressCase{"Ftp", "ftp://example.org/a.mpg", AddressKind::Refused},
                      AddressCase{"FileDescriptor", "fd://0", AddressKind::Refused}),
    [](const auto &info) { return std::string(info.param.name); });

struct RamCase {
    const char *name;
    std::string text;
    // The expected result; the code below swaps a leading "DIR" for the folder that holds the .ram
    // file.
    std::string expected; // "DIR" stands for the .ram file's folder
};

class RamFiles : public ::testing::TestWithParam<RamCase> {};

// Each case gets its own folder with the text written as clip.ram. Binary mode keeps "\r\n"
// exactly as given.
TEST_P(RamFiles, GiveTheirFirstPlayableAddress)
{
    TempDir dir;
    const std::string ram = dir.file("clip.ram");
    std::ofstream(ram, std::ios::binary) << GetParam().text;
    std::string expected = GetParam().expected;
    if (expected.rfind("DIR", 0) == 0)
        expected = dir.path().string() + expected.substr(3);
    EXPECT_EQ(ResolveRamFile(ram), expected);
}

// ResolveRamFile returns the first usable line, with its spaces trimmed. It skips lines starting
// with "#" and blank lines, and stops at "--stop--". file URLs are percent-decoded, and one
// containing %00 is refused. A bare name is looked up beside the .ram file, while "../" names and
// other .ram files give "".
INSTANTIATE_TEST_SUITE_P(
    Cases, RamFiles,
    ::testing::Values(
        RamCase{"FirstAddressLine", "http://a.example/1.rm\nhttp://a.example/2.rm\n",
                "http://a.example/1.rm"},
        RamCase{"CommentsAndBlankLinesSkipped", "# made by hand\r\n\r\n  rtsp://a.example/x.rm  \r\n",
                "rtsp://a.example/x.rm"},
        RamCase{"StopsAtStopLine", "--stop--\nhttp://a.example/1.rm\n", ""},
        RamCase{"OnlyComments", "# nothing here\n#\n", ""},
        RamCase{"Empty", "", ""},
        RamCase{"Https", "https://a.example/1.rm", "https://a.example/1.rm"},
        RamCase{"PnmRefused", "pnm://a.example/1.rm\n", ""},
        RamCase{"OtherSchemeRefused", "lavfi://color\n", ""},
        RamCase{"MmsRefused", "mms:a.example/1.rm\n", ""},
        RamCase{"FileUrl", "file:///media/clip%20one.rm\n", "/media/clip one.rm"},
        RamCase{"FileUrlLocalhost", "file://localhost/media/a.rm\n", "/media/a.rm"},
        RamCase{"FileUrlWithNulRefused", "file:///media/a%00b.rm\n", ""},
        RamCase{"AbsolutePath", "/media/a.rm\n", "/media/a.rm"},
        RamCase{"NameBesideTheRam", "clip.rm\n", "DIR/clip.rm"},
        RamCase{"NameAboveTheRamRefused", "../clip.rm\n", ""},
        RamCase{"RamToRamRefused", "other.ram\n", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// An unreadable .ram file gives "", and IsRamName matches the extension in any letter case.
TEST(RamFile, MissingFileGivesNothing)
{
    EXPECT_EQ(ResolveRamFile("/nonexistent/clip.ram"), "");
    EXPECT_TRUE(IsRamName("CLIP.RAM"));
    EXPECT_FALSE(IsRamName("clip.rm"));
}

} // namespace
