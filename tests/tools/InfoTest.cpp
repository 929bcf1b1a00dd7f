// ssptool info: a package printed as JSON, every key in declaration order, texts decoded.
#include "ToolRunner.h"
#include "common/TempDir.h"
#include "package/PackageBuilder.h"
#include "package/ScreenSaverFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <functional>

namespace {

// A parse error is recorded as a failure but the object is still returned, empty in that case, so
// later checks fail rather than crash.
QJsonObject parse(const std::string &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

// The JSON form of one media or music record, with its keys in the order info prints them.
QJsonObject item(const char *caption, const char *name, const char *ext, int kind, int offset,
                 int size, int width, int height, int reserved)
{
    return {{"Caption", caption}, {"FileName", name}, {"FileExt", ext},       {"Kind", kind},
            {"Offset", offset},   {"Size", size},     {"Width", width},       {"Height", height},
            {"Reserved", reserved}};
}

// The settings PackageBuilder::make writes, as info must print them, in declaration order.
const std::vector<std::pair<const char *, QJsonValue>> &builderSettings()
{
    // The expected values are compared one by one with the printed ones and must also appear in
    // this order in the output.
    static const std::vector<std::pair<const char *, QJsonValue>> settings = {
        {"Signature", -1114130}, // 0xFFEEFFEE
        {"Version", 0x20000},
        {"SaverId", "ID-1"},
        {"Title", "Title"},
        {"AuthorName", "Author"},
        {"Copyright", "(c)"},
        {"WebSite", "www.example.com"},
        {"EMail", "a@example.com"},
        {"DisableMouse", true},
        {"DisableKeyPress", false},
        {"CaptionLocation", 5},
        {"CaptionFont", QJsonObject{{"name", "Arial"}, {"color", 0x336699}, {"charset", 128},
                                    {"size", 14}, {"style", 5}}},
        {"MediaPlayOrder", 1},
        {"ImageInterval", 20},
        {"ImageEnlargeFit", true},
        {"ImageTile", false},
        {"ImageRandomPosition", true},
        {"MovieDisplaySize", 4},
        {"MovieRandomPosition", true},
        {"MovieMute", true},
        {"FlashDisplaySize", 6},
        {"FlashRandomPosition", true},
        {"AutoFlip", true},
        {"FlashAllowMouse", true},
        {"MusicPlayOrder", 1},
        {"MusicInterval", 30},
        {"MusicRandomOne", true},
        {"MusicMute", false},
        {"BackdropStyle", 2},
        {"BackdropColor", 0x102030},
        {"Reserved1", 7},
        {"GradientStartColor", 0xFF0000},
        {"GradientEndColor", 0xFF},
        {"GradientDirection", 3},
        {"BackdropFile", "back.jpg"},
        {"BackdropOffset", 150},
        {"BackdropSize", 60},
        {"BackdropLayout", 2},
        {"Reserved2", 41},
        {"TransitionOrder", 1},
        {"Transitions", QJsonArray{3, 7, 11}},
        {"Note", "A note"},
        {"LogoFile", "logo.jpg"},
        {"PreviewFile", "prev.jpg"},
        {"Reserved3", "r3"},
        {"Reserved4", "r4"},
        {"Reserved5", "r5"},
        {"Reserved6", "r6"},
        {"Reserved7", 9},
        {"OptionPageVisible", true},
        {"LogoVisible", true},
        {"PreviewEnabled", true},
        {"Reserved8", 1},
        {"Reserved9", 2},
        {"Reserved10", 3},
        {"Reserved11", 4},
        {"Reserved12", 5},
        {"Reserved13", -77},
        {"LogoOffset", 210},
        {"LogoSize", 33},
        {"PreviewOffset", 243},
        {"PreviewSize", 44},
        {"Reserved14", 8},
        {"ThemeName", "Luna"},
        {"Media", QJsonArray{item("Sun", "sun.jpg", ".jpg", 1, 0, 100, 640, 480, 9),
                             item("Anim", "anim.swf", ".swf", 2, 100, 50, 320, 200, 0)}},
        {"Music", QJsonArray{item("", "song.mp3", ".mp3", 5, -5, 0, 0, 0, 0)}},
    };
    return settings;
}

class Info : public ::testing::Test {
protected:
    // Writes the bytes to Saver.ssp in the temporary folder and returns that path for the tool.
    std::string write(const std::vector<uint8_t> &bytes)
    {
        WriteBytes(path, bytes);
        return path;
    }
    std::string write(TScreenSaverFile &pkg) { return write(pkg.Serialize()); }

    TempDir dir;
    // Declared after dir so dir exists when this initialiser calls dir.file.
    std::string path = dir.file("Saver.ssp");
};

TEST_F(Info, PrintsEverySettingAndBothListsInDeclarationOrder)
{
    // Default builder values with version 0x20000 are what builderSettings lists.
    const ToolRun run = RunTool({"info", write(PackageBuilder::make(0x20000, {}))});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject json = parse(run.out);

    const auto &expected = builderSettings();
    // Equal counts mean info prints no key beyond those expected.
    EXPECT_EQ(size_t(json.size()), expected.size());
    size_t previous = 0;
    for (const auto &[key, value] : expected) {
        SCOPED_TRACE(key);
        EXPECT_EQ(json.value(key), value);
        // Top-level keys sit two spaces in; each must come after the one before it.
        const size_t at = run.out.find("\n  \"" + std::string(key) + "\": ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_GT(at, previous);
        previous = at;
    }
}

TEST_F(Info, NegativeTransitionCountIsShownBesideAnEmptyList)
{
    TMulitFile pkg;
    // A negative count must be printed as it is, while the list of transitions stays empty.
    pkg.TransitionCount = -3;
    const ToolRun run = RunTool({"info", write(pkg)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject json = parse(run.out);
    EXPECT_EQ(json.value("TransitionCount"), QJsonValue(-3));
    EXPECT_EQ(json.value("Transitions"), QJsonValue(QJsonArray{}));
}

TEST_F(Info, ExternalItemWhoseFileIsMissingIsStillListed)
{
    PackageBuilder::Values values;
    // Offset -1 and a path that does not exist: info must still list the item without reading the
    // file.
    values.media = {{1, "Gone", "/no/such/folder/gone.jpg", ".jpg", -1, 0, 0, 0, 0}};
    const ToolRun run = RunTool({"info", write(PackageBuilder::make(0x20000, values))});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonArray media = parse(run.out).value("Media").toArray();
    ASSERT_EQ(media.size(), 1);
    EXPECT_EQ(media[0].toObject().value("FileName"), QJsonValue("/no/such/folder/gone.jpg"));
}

struct TextCase {
    const char *name;
    unsigned char byte;
    char16_t character;
    friend void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }
};

class InfoText : public Info, public ::testing::WithParamInterface<TextCase> {};

TEST_P(InfoText, Windows1252ByteBecomesItsCharacter)
{
    TMulitFile pkg;
    // The byte sits between two plain characters, so the decoded text must be exactly three
    // characters.
    pkg.Title = std::string("<") + char(GetParam().byte) + ">";
    pkg.CaptionFont.Name = pkg.Title;
    pkg.MediaList.Add().Caption = pkg.Title;
    const ToolRun run = RunTool({"info", write(pkg)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject json = parse(run.out);
    const QString expected = QString("<") + QChar(GetParam().character) + ">";
    EXPECT_EQ(json.value("Title").toString(), expected);
    EXPECT_EQ(json.value("CaptionFont").toObject().value("name").toString(), expected);
    EXPECT_EQ(json.value("Media").toArray()[0].toObject().value("Caption").toString(), expected);
    // Control characters, C0 and C1 alike, appear only as escapes.
    for (size_t i = 0; i < run.out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(run.out[i]);
        EXPECT_TRUE(c >= 0x20 || c == '\n') << "raw control byte at " << i;
        if (c == 0xC2 && i + 1 < run.out.size()) {
            EXPECT_GE(static_cast<unsigned char>(run.out[i + 1]), 0xA0) << "raw C1 control at " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InfoText,
    ::testing::Values(TextCase{"EAcute", 0xE9, 0x00E9}, TextCase{"Euro", 0x80, 0x20AC},
                      TextCase{"Undefined81", 0x81, 0x0081}, TextCase{"Undefined9D", 0x9D, 0x009D},
                      TextCase{"RightQuote", 0x94, 0x201D}, TextCase{"YDiaeresis", 0x9F, 0x0178},
                      TextCase{"LastByte", 0xFF, 0x00FF}, TextCase{"Tab", 0x09, 0x0009},
                      TextCase{"Escape", 0x1B, 0x001B}, TextCase{"Delete", 0x7F, 0x007F},
                      TextCase{"QuotationMark", '"', u'"'}, TextCase{"Backslash", '\\', u'\\'}),
    [](const auto &info) { return std::string(info.param.name); });

struct FailureCase {
    const char *name;
    std::function<void(const std::string &path)> make; // leaves something (or nothing) at path
    const char *message;
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

class InfoFailure : public Info, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InfoFailure, ExitsNonZeroWithAMessageAndNoOutput)
{
    // Each case leaves its own kind of bad file at path, or, when missing, nothing at all.
    GetParam().make(path);
    const ToolRun run = RunTool({"info", path});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // The message must also name the file that failed.
    EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
}

std::vector<uint8_t> validPackage()
{
    return PackageBuilder::make(0x20000, {});
}

INSTANTIATE_TEST_SUITE_P(
    Files, InfoFailure,
    ::testing::Values(
        FailureCase{"MissingFile", [](const std::string &) {}, "No such file"},
        FailureCase{"Folder", [](const std::string &p) { std::filesystem::create_directory(p); },
                    "cannot read"},
        FailureCase{"EmptyFile", [](const std::string &p) { WriteBytes(p, {}); }, "too short"},
        FailureCase{"WrongSignature",
                    [](const std::string &p) {
                        auto bytes = validPackage();
                        // Flipping one bit of the first byte leaves the length intact but breaks
                        // the signature.
                        bytes[0] ^= 0x40;
                        WriteBytes(p, bytes);
                    },
                    "wrong signature"},
        FailureCase{"TextFile",
                    [](const std::string &p) { WriteBytes(p, {'h', 'e', 'l', 'l', 'o', '\n'}); },
                    "not a screensaver package"},
        FailureCase{"CutInTheSettings",
                    [](const std::string &p) {
                        auto bytes = validPackage();
                        // A third of the bytes ends inside the settings, while cutting 3 bytes
                        // ends inside the last music record.
                        bytes.resize(bytes.size() / 3);
                        WriteBytes(p, bytes);
                    },
                    "truncated"},
        FailureCase{"CutInTheLastRecord",
                    [](const std::string &p) {
                        auto bytes = validPackage();
                        bytes.resize(bytes.size() - 3);
                        WriteBytes(p, bytes);
                    },
                    "truncated"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
