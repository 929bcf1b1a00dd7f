// ssptool pack: a manifest turned into a package, its media archive, files beside it and a link
// to the player.
#include "ToolRunner.h"
#include "common/TempDir.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Turns the tool's standard output into a JSON object. Text that is not a JSON object gives an
// empty object, so later key lookups fail their expectations instead of crashing.
QJsonObject parse(const std::string &text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

// Saves a solid-colour picture of the given size and format. A failed ASSERT here returns only
// from this helper, so SetUp goes on after reporting it.
void saveImage(const std::string &path, int w, int h, const char *format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 90, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

// Builds a manifest item. Source is a name inside src: the tool resolves it against the manifest's
// folder, as the absolute FileName of the external item shows.
QJsonObject entry(const char *caption, const char *source, const char *store)
{
    return {{"Caption", caption}, {"Source", source}, {"Store", store}};
}

// Cuts Size bytes starting at Offset out of the media archive. A negative offset or a range past
// the end yields an empty vector, so a wrongly recorded item compares unequal instead of reading
// out of bounds. Example: offset 100 and size 50 on a 120-byte archive give {}.
std::vector<uint8_t> slice(const std::vector<uint8_t> &archive, const QJsonValue &offset,
                           const QJsonValue &size)
{
    const size_t from = size_t(offset.toInt()), n = size_t(size.toInt());
    if (offset.toInt() < 0 || from + n > archive.size())
        return {};
    return {archive.begin() + long(from), archive.begin() + long(from + n)};
}

// Every file below the folder, as paths relative to it.
std::vector<std::string> filesBelow(const fs::path &root)
{
    std::vector<std::string> names;
    // Folders are listed as well as files, which is how a folder named side-copy.jpg shows up.
    // Sorting makes the listing independent of iteration order.
    for (const auto &e : fs::recursive_directory_iterator(root))
        names.push_back(e.path().lexically_relative(root).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh TempDir. It holds the source files under src, a small shell script as the
// player, and an output folder out that does not exist yet.
class Pack : public ::testing::Test {
protected:
    // The JPEG sizes set here are the Width and Height the round trip checks. fake.jpg is a copy
    // of the BMP, so only its content, not its name, is wrong. The three non-picture payloads have
    // lengths 300, 500 and 10, so each one is told apart by size and content.
    void SetUp() override
    {
        fs::create_directory(src);
        saveImage(file("photo.jpg"), 64, 48, "JPEG");
        saveImage(file("side.jpg"), 40, 30, "JPEG");
        saveImage(file("pic.bmp"), 20, 10, "BMP");
        saveImage(file("backdrop.jpg"), 32, 32, "JPEG");
        saveImage(file("preview.jpg"), 16, 12, "JPEG");
        fs::copy_file(file("pic.bmp"), file("fake.jpg"));
        WriteBytes(file("anim.swf"), bytes(300, 'F'));
        WriteBytes(file("song.mp3"), bytes(500, 'M'));
        WriteBytes(file("data.bin"), bytes(10, 'D'));
        WriteBytes(player, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
    }

    // Fills n bytes with seed, seed+7, seed+14 and so on. The uint8_t cast wraps each value modulo
    // 256, so two different seeds give different payloads.
    static std::vector<uint8_t> bytes(size_t n, char seed)
    {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = uint8_t(seed + i * 7);
        return v;
    }

    std::string file(const std::string &name) const { return (src / name).string(); }

    // A manifest with every way of storing an item, settings of every kind, and all three
    // pictures.
    QJsonObject fullManifest() const
    {
        QJsonObject m;
        m["Name"] = "Show";
        m["Title"] = QStringLiteral("Caf\u00E9 \u20AC \u0081");
        m["AuthorName"] = "Ann Author";
        m["ImageInterval"] = 7;
        m["ImageTile"] = true;
        m["CaptionLocation"] = 4;
        // 0xFF000008 is above the int range, so it is given as qint64 to stay a positive JSON
        // number.
        m["CaptionFont"] = QJsonObject{{"name", "DejaVu Sans"}, {"color", qint64(0xFF000008)},
                                       {"charset", 0}, {"size", 18}, {"style", 3}};
        m["GradientStartColor"] = 0x00ABCDEF;
        m["BackdropStyle"] = 2;
        m["Transitions"] = QJsonArray{4, 9, 127};
        m["TransitionOrder"] = 1;
        m["Reserved13"] = -5;
        m["ThemeName"] = "Luna";
        // The swf item gets its Width and Height from the manifest, and the round trip checks that
        // Width comes back as 550.
        QJsonObject swf = entry("Anim", "anim.swf", "archive");
        swf["Width"] = 550;
        swf["Height"] = 400;
        QJsonObject beside = entry("Side", "side.jpg", "beside");
        // A beside item copies its source next to the package under this FileName.
        beside["FileName"] = "side-copy.jpg";
        m["Media"] = QJsonArray{
            entry("Photo", "photo.jpg", "archive"),
            swf,
            entry("Outside", "pic.bmp", "external"),
            beside,
            QJsonObject{{"Caption", "Web"}, {"Store", "web"}, {"FileName", "http://example.org/p.jpg"}},
        };
        m["Music"] = QJsonArray{entry("", "song.mp3", "archive")};
        m["Backdrop"] = QJsonObject{{"Source", "backdrop.jpg"}, {"Store", "archive"}};
        m["Logo"] = QJsonObject{{"Source", "pic.bmp"}, {"Store", "external"}};
        m["Preview"] = QJsonObject{{"Source", "preview.jpg"}, {"Store", "archive"}};
        return m;
    }

    // Writes the manifest into src under the given name, then runs pack with the fixture's player.
    // Because the manifest sits in src, its relative Source names find the files SetUp made. A
    // different name keeps an earlier manifest file untouched.
    ToolRun pack(const QJsonObject &manifest, const fs::path &outDir,
                 const std::string &name = "manifest.json")
    {
        WriteBytes(file(name), [&] {
            const QByteArray json = QJsonDocument(manifest).toJson();
            return std::vector<uint8_t>(json.begin(), json.end());
        }());
        return RunTool({"pack", "--player", player, file(name), outDir.string()});
    }

    // A failing info run is recorded as a test failure, but the parsed object, which may be empty,
    // is still returned.
    QJsonObject info(const fs::path &package)
    {
        const ToolRun run = RunTool({"info", package.string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return parse(run.out);
    }

    // dir must stay declared first. Members are initialised in declaration order, and src, out and
    // player are built from dir's path.
    TempDir dir;
    fs::path src = dir.path() / "src";
    fs::path out = dir.path() / "out";
    std::string player = dir.file("player-program");
};

TEST_F(Pack, RoundTripStoresEveryItemWhereTheManifestSays)
{
    const QJsonObject manifest = fullManifest();
    const ToolRun run = pack(manifest, out);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const QJsonObject json = info(out / "Show.ssp");
    // Every settings key must come back from info unchanged. The six item keys are skipped because
    // info reports them in another shape, such as Backdrop as BackdropFile, BackdropOffset and
    // BackdropSize.
    for (const QString &key : manifest.keys()) {
        if (key == "Name" || key == "Media" || key == "Music" || key == "Backdrop" ||
            key == "Logo" || key == "Preview")
            continue;
        EXPECT_EQ(json.value(key), manifest.value(key)) << key.toStdString();
    }

    const auto archive = ReadBytes((out / "Show.mda").string());
    const QJsonArray media = json.value("Media").toArray();
    // Info returns the five items in manifest order, so each one below is picked by its index.
    ASSERT_EQ(media.size(), 5);

    const QJsonObject photo = media[0].toObject();
    EXPECT_EQ(photo.value("FileName"), QJsonValue("photo.jpg"));
    EXPECT_EQ(photo.value("FileExt"), QJsonValue(".jpg"));
    EXPECT_EQ(photo.value("Kind"), QJsonValue(1));
    EXPECT_EQ(photo.value("Width"), QJsonValue(64));
    EXPECT_EQ(photo.value("Height"), QJsonValue(48));
    EXPECT_EQ(slice(archive, photo["Offset"], photo["Size"]), ReadBytes(file("photo.jpg")));

    const QJsonObject swf = media[1].toObject();
    EXPECT_EQ(swf.value("Kind"), QJsonValue(2));
    EXPECT_EQ(swf.value("Width"), QJsonValue(550));
    EXPECT_EQ(slice(archive, swf["Offset"], swf["Size"]), ReadBytes(file("anim.swf")));

    const QJsonObject external = media[2].toObject();
    // The external item keeps the absolute path of its source and its measured size, and has no
    // data in the archive.
    EXPECT_EQ(external.value("FileName"), QJsonValue(QString::fromStdString(file("pic.bmp"))));
    EXPECT_EQ(external.value("Offset"), QJsonValue(-1));
    EXPECT_EQ(external.value("Width"), QJsonValue(20));
    EXPECT_EQ(external.value("Height"), QJsonValue(10));

    const QJsonObject beside = media[3].toObject();
    EXPECT_EQ(beside.value("FileName"), QJsonValue("side-copy.jpg"));
    EXPECT_EQ(beside.value("Offset"), QJsonValue(-2));
    // The beside file is copied next to the package under its chosen name.
    EXPECT_EQ(ReadBytes((out / "side-copy.jpg").string()), ReadBytes(file("side.jpg")));

    const QJsonObject web = media[4].toObject();
    EXPECT_EQ(web.value("FileName"), QJsonValue("http://example.org/p.jpg"));
    EXPECT_EQ(web.value("Offset"), QJsonValue(-5));
    // The manifest gives no Kind for the web item. It gets the same Kind and FileExt that
    // photo.jpg got, taken from the extension of its FileName.
    EXPECT_EQ(web.value("Kind"), QJsonValue(1));
    EXPECT_EQ(web.value("FileExt"), QJsonValue(".jpg"));

    const QJsonObject song = json.value("Music").toArray()[0].toObject();
    EXPECT_EQ(song.value("Kind"), QJsonValue(5));
    EXPECT_EQ(slice(archive, song["Offset"], song["Size"]), ReadBytes(file("song.mp3")));

    EXPECT_EQ(json.value("BackdropFile"), QJsonValue("backdrop.jpg"));
    EXPECT_EQ(slice(archive, json["BackdropOffset"], json["BackdropSize"]),
              ReadBytes(file("backdrop.jpg")));
    EXPECT_EQ(json.value("PreviewFile"), QJsonValue("preview.jpg"));
    EXPECT_EQ(slice(archive, json["PreviewOffset"], json["PreviewSize"]),
              ReadBytes(file("preview.jpg")));
    EXPECT_EQ(json.value("LogoFile"), QJsonValue(QString::fromStdString(file("pic.bmp"))));
    EXPECT_EQ(json.value("LogoOffset"), QJsonValue(-1));

    // The archive holds exactly the six payloads, each once.
    size_t total = 0;
    // These are the sizes of the five archived payloads. Equality with the archive size means
    // nothing is padded or duplicated, and the external and beside files are not archived.
    for (const char *name : {"photo.jpg", "anim.swf", "song.mp3", "backdrop.jpg", "preview.jpg"})
        total += fs::file_size(file(name));
    EXPECT_EQ(archive.size(), total);

    ASSERT_TRUE(fs::is_symlink(out / "Show"));
    // The output link, named after Name, points at the player's canonical path.
    EXPECT_EQ(fs::read_symlink(out / "Show"), fs::canonical(player));
}

// Info output, with the item keys put back from the manifest, is packed again and must give a
// byte-identical package. So pack must accept every settings key that info prints, with the same
// meaning.
TEST_F(Pack, InfoOutputIsAValidSettingsBlock)
{
    const QJsonObject manifest = fullManifest();
    ASSERT_EQ(pack(manifest, out).exitCode, 0);

    QJsonObject again = info(out / "Show.ssp");
    for (const char *key : {"Name", "Media", "Music", "Backdrop", "Logo", "Preview"})
        again[key] = manifest[key];
    const ToolRun run = pack(again, dir.path() / "again", "again.json");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes((dir.path() / "again" / "Show.ssp").string()),
              ReadBytes((out / "Show.ssp").string()));
}

// The second run stores a single item. The listing shows that no temporary file is left and that
// the first run's beside file remains.
TEST_F(Pack, RepackReplacesEveryOutputAndLeavesNoTemporaryFiles)
{
    QJsonObject manifest = fullManifest();
    ASSERT_EQ(pack(manifest, out).exitCode, 0);
    manifest["Title"] = "Second";
    manifest["Media"] = QJsonArray{entry("Photo", "photo.jpg", "archive")};
    const ToolRun run = pack(manifest, out);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const QJsonObject json = info(out / "Show.ssp");
    EXPECT_EQ(json.value("Title"), QJsonValue("Second"));
    EXPECT_EQ(json.value("Media").toArray().size(), 1);
    // The beside file of the first run stays: pack never deletes what it did not write now.
    EXPECT_EQ(filesBelow(out),
              (std::vector<std::string>{"Show", "Show.mda", "Show.ssp", "side-copy.jpg"}));
}

// Two items with the same source share one offset. With the other archived items removed, the
// archive must be exactly one copy of photo.jpg.
TEST_F(Pack, SameFileUnderOneNameIsStoredOnce)
{
    QJsonObject manifest = fullManifest();
    manifest["Media"] = QJsonArray{entry("One", "photo.jpg", "archive"),
                                   entry("Two", "photo.jpg", "archive")};
    manifest.remove("Music");
    manifest.remove("Backdrop");
    manifest.remove("Preview");
    ASSERT_EQ(pack(manifest, out).exitCode, 0);
    const QJsonArray media = info(out / "Show.ssp").value("Media").toArray();
    EXPECT_EQ(media[0].toObject().value("Offset"), media[1].toObject().value("Offset"));
    EXPECT_EQ(fs::file_size(out / "Show.mda"), fs::file_size(file("photo.jpg")));
}

// With the player gone, pack exits nonzero, mentions the player, and writes no package.
TEST_F(Pack, MissingPlayerIsReportedBeforeAnythingIsWritten)
{
    fs::remove(player);
    const ToolRun run = pack(fullManifest(), out);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("player"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out / "Show.ssp"));
}

// A folder standing where the beside copy must go makes pack fail. The test requires that the
// first run's package bytes and the listing stay as they were, so no output may be replaced before
// the folder is found.
TEST_F(Pack, FolderInThePlaceOfAnOutputLeavesEveryOutputUntouched)
{
    ASSERT_EQ(pack(fullManifest(), out).exitCode, 0);
    const auto package = ReadBytes((out / "Show.ssp").string());
    fs::remove(out / "side-copy.jpg");
    fs::create_directory(out / "side-copy.jpg");
    QJsonObject manifest = fullManifest();
    manifest["Title"] = "Second";
    const ToolRun run = pack(manifest, out);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("side-copy.jpg: it is a folder"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes((out / "Show.ssp").string()), package);
    EXPECT_EQ(filesBelow(out),
              (std::vector<std::string>{"Show", "Show.mda", "Show.ssp", "side-copy.jpg"}));
}

struct RefusalCase {
    const char *name;
    // Each case edits a copy of fullManifest, and message is a substring that the error output
    // must contain.
    std::function<void(QJsonObject &)> change;
    const char *message;
    // Makes gtest print the case name instead of the bytes of the std::function.
    friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};

// Deriving from Pack gives every refusal case SetUp's source files and player.
class PackRefusal : public Pack, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PackRefusal, ManifestIsRefusedWithAMessageAndNothingIsWritten)
{
    QJsonObject manifest = fullManifest();
    GetParam().change(manifest);
    const ToolRun run = pack(manifest, out);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // The output folder must not even be created, so every manifest error has to be found before
    // anything is written.
    EXPECT_FALSE(fs::exists(out));
    // Whatever a name tried, nothing appeared outside the output folder either.
    for (const std::string &f : filesBelow(dir.path()))
        EXPECT_EQ(f.find("evil"), std::string::npos) << f;
}

// An archived item with an explicit entry name, used to test the checks on entry names.
QJsonObject archived(const char *source, const char *fileName)
{
    QJsonObject e = entry("", source, "archive");
    e["FileName"] = fileName;
    return e;
}

// A beside copy of side.jpg under the given name, used to test where beside files may be written.
QJsonObject besideAs(const char *fileName)
{
    QJsonObject e = entry("", "side.jpg", "beside");
    e["FileName"] = fileName;
    return e;
}

// The cases cover several checks. JPEG is checked by content, so fake.jpg is refused. Entry and
// beside names must be plain and may not take the screensaver's own files, and Name must have no
// dot. Settings errors name their key path, such as Media[0].Store. Text is limited to the code
// page and to 255 characters, so 256 fails.
INSTANTIATE_TEST_SUITE_P(
    Manifests, PackRefusal,
    ::testing::Values(
        RefusalCase{"BmpImageInArchive",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{entry("", "pic.bmp", "archive")}; },
                    "not a JPEG"},
        RefusalCase{"BmpNamedJpgInArchive",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{entry("", "fake.jpg", "archive")}; },
                    "not a JPEG"},
        RefusalCase{"BmpPreviewInArchive",
                    [](QJsonObject &m) {
                        // The Preview picture must be a JPEG too when it is archived.
                        m["Preview"] = QJsonObject{{"Source", "pic.bmp"}, {"Store", "archive"}};
                    },
                    "not a JPEG"},
        RefusalCase{"EntryNameInParentFolder",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{archived("photo.jpg", "../evil.jpg")}; },
                    "not a plain file name"},
        RefusalCase{"EntryNameWithBackslash",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{archived("photo.jpg", "..\\evil.jpg")}; },
                    "not a plain file name"},
        RefusalCase{"EntryNameDotDot",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{archived("photo.jpg", "..")}; },
                    "not a plain file name"},
        RefusalCase{"BackdropEntryNameInParentFolder",
                    [](QJsonObject &m) {
                        // The Backdrop entry name goes through the same plain-name check as media
                        // items.
                        m["Backdrop"] = QJsonObject{
                            {"Source", "backdrop.jpg"}, {"Store", "archive"}, {"FileName", "../evil.jpg"}};
                    },
                    "not a plain file name"},
        RefusalCase{"BesideNameInParentFolder",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{besideAs("../evil.jpg")}; },
                    "not a plain file name"},
        RefusalCase{"BesideAbsoluteName",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{besideAs("/tmp/evil.jpg")}; },
                    "not a plain file name"},
        RefusalCase{"BesideNameOfThePackage",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{besideAs("Show.ssp")}; },
                    "screensaver's own files"},
        RefusalCase{"NameInParentFolder", [](QJsonObject &m) { m["Name"] = "../evil"; },
                    "plain file name"},
        RefusalCase{"NameWithExtension", [](QJsonObject &m) { m["Name"] = "My.Show"; },
                    "without a dot"},
        RefusalCase{"OneEntryNameForTwoFiles",
                    [](QJsonObject &m) {
                        // Two different sources under one entry name conflict. The same source
                        // twice is instead stored once, as SameFileUnderOneNameIsStoredOnce shows.
                        m["Media"] = QJsonArray{archived("photo.jpg", "a.jpg"),
                                                archived("backdrop.jpg", "a.jpg")};
                    },
                    "already used"},
        RefusalCase{"MissingSource",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{entry("", "nope.jpg", "archive")}; },
                    "does not exist"},
        RefusalCase{"KindNotToldByExtension",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{entry("", "data.bin", "archive")}; },
                    "give Kind"},
        RefusalCase{"UnknownStore",
                    [](QJsonObject &m) { m["Media"] = QJsonArray{entry("", "photo.jpg", "cloud")}; },
                    "Media[0].Store"},
        RefusalCase{"UnknownSettingsKey", [](QJsonObject &m) { m["Titel"] = "x"; }, "Titel: unknown key"},
        RefusalCase{"UnknownFontKey",
                    [](QJsonObject &m) { m["CaptionFont"] = QJsonObject{{"bold", true}}; },
                    "CaptionFont.bold: unknown key"},
        RefusalCase{"TextOutsideTheCodePage", [](QJsonObject &m) { m["Title"] = QStringLiteral("\u65E5"); },
                    "U+65E5"},
        RefusalCase{"TextTooLong", [](QJsonObject &m) { m["Note"] = QString(256, 'n'); },
                    "at most 255"},
        RefusalCase{"ByteOutOfRange", [](QJsonObject &m) { m["CaptionLocation"] = 256; },
                    "CaptionLocation: expected an integer from 0 to 255"},
        RefusalCase{"FlagAsText", [](QJsonObject &m) { m["MovieMute"] = "yes"; },
                    "MovieMute: expected true or false"},
        RefusalCase{"TransitionCountMismatch", [](QJsonObject &m) { m["TransitionCount"] = 5; },
                    "does not match"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Pack, ManifestThatIsNotJsonIsRefused)
{
    // These three bytes are the start of an object that is never closed.
    WriteBytes(file("broken.json"), {'{', '"', 'N'});
    const ToolRun run = RunTool({"pack", "--player", player, file("broken.json"), out.string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("not valid JSON"), std::string::npos) << run.err;
}

} // namespace
