/*
 * Builds the demo screensaver in a temporary folder. WriteDemo draws each slide, the backdrop, the
 * logo and the preview with the picture functions and saves them as JPEG. It also writes the
 * generated clip, movie and tune beside them and records every file as a manifest entry. The
 * manifest starts from demoSettings and gains the Media, Music, Backdrop, Logo and Preview keys in
 * that order. It then goes, with the scratch folder's path, to PackManifest, the packer a
 * hand-written manifest also uses. Any failed write throws ToolError first, so PackManifest is not
 * reached.
 */
#include "Demo.h"
#include "DemoMedia.h"
#include "DemoMovie.h"
#include "DemoPictures.h"
#include "ToolError.h"

#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QTemporaryDir>

#include <functional>

namespace fs = std::filesystem;

namespace {

// Every slide and the backdrop are drawn at this size, and the picture functions scale their fonts
// and strokes from a height of 720.
const QSize kSlideSize(1280, 720);

// One slide of the demo: how it is drawn, what the player shows under it, and how it is stored.
struct DemoSlide {
    // Name of the JPEG in the scratch folder, also used unchanged as the entry's Source.
    const char *file;
    QString title;
    QString subtitle;
    QString caption;
    // Copied as given into the entry's Store key.
    const char *store;
    // Called with kSlideSize, title and subtitle. Title and subtitle appear only inside the
    // picture, and caption only in the manifest entry.
    std::function<QImage(QSize, const QString &, const QString &)> draw;
};

// The demo's settings; keys as `ssptool info` prints them.
QJsonObject demoSettings()
{
    // Holds every setting except the media lists; WriteDemo adds Media, Music, Backdrop, Logo and
    // Preview to the returned object.
    QJsonObject m;
    m["Name"] = "Demo";
    m["SaverId"] = "ssptool-demo";
    m["Title"] = "Demo";
    m["AuthorName"] = "The ScreenSaver team";
    m["Copyright"] = QStringLiteral("\u00A9 2024 The ScreenSaver team");
    m["WebSite"] = "https://example.org/screensaver";
    m["EMail"] = "demo@example.org";
    m["Note"] = "Every picture of this demo was drawn by ssptool. Move the mouse or press a key "
                "to end the show.";
    m["CaptionLocation"] = 5; // bottom middle
    m["CaptionFont"] = QJsonObject{{"name", "DejaVu Sans"},
                                   {"color", 0x00FFFFFF},
                                   {"charset", 0},
                                   {"size", 20},
                                   {"style", 1}}; // bold
    m["MediaPlayOrder"] = 0;
    m["ImageInterval"] = 5;
    m["ImageEnlargeFit"] = true;
    m["BackdropStyle"] = 2; // picture
    m["BackdropLayout"] = 0; // stretched over the screen
    m["TransitionOrder"] = 0;
    m["Transitions"] = QJsonArray{0, 5, 17, 33, 64, 90, 127};
    m["AutoFlip"] = true;        // the Flash movie hands on when it stops
    m["FlashDisplaySize"] = 5;   // 3/4 Screen
    m["OptionPageVisible"] = true;
    m["LogoVisible"] = true;
    m["PreviewEnabled"] = true;
    m["ThemeName"] = "MetalLuna";
    m["MovieDisplaySize"] = 5; // 3/4 screen
    m["MusicInterval"] = 3;
    return m;
}

// The three-key form every list entry here takes; the movie's entry gets Width and Height added
// afterwards.
QJsonObject entry(const QString &caption, const QString &source, const char *store)
{
    return QJsonObject{{"Caption", caption}, {"Source", source}, {"Store", store}};
}

// A failed write throws with the writer's own error text, so the packer never runs with a picture
// missing from the scratch folder.
void saveJpeg(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image))
        throw ToolError("cannot write the demo picture " + path.toStdString() + ": " +
                        writer.errorString().toStdString());
}

// Throws when opening fails, when fewer bytes are written than given, or when the flush fails.
void writeFile(const QByteArray &bytes, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw ToolError("cannot write the demo file " + path.toStdString());
}

} // namespace

PackResult WriteDemo(const fs::path &outDir, const fs::path &player)
{
    CheckPlayer(player); // before the drawing, which takes a moment
    // QTemporaryDir deletes the folder and its files when it goes out of scope, so everything must
    // be packed before this function returns, as the final PackManifest call does.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw ToolError("cannot create a scratch folder: " + scratch.errorString().toStdString());
    // Builds a path inside the scratch folder; the lambda captures scratch by reference and is
    // used only while it lives.
    const auto inScratch = [&](const char *name) { return scratch.filePath(name); };

    // The order here is the order of the Media list before the clip and the movie are inserted.
    const DemoSlide slides[] = {
        {"aurora.jpg", "Aurora", "NORTHERN LIGHTS", "Aurora over the northern hills", "archive",
         DrawAurora},
        {"sunset.jpg", "Sunset", "AT SEA", "Sunset at sea", "archive", DrawSunset},
        {"ocean.jpg", "Ocean", "DEEP BLUE", "Sunlight in the deep blue ocean", "archive", DrawOcean},
        {"geometry.jpg", "Geometry", "SHAPES AND COLOURS", "Geometry in colour", "archive",
         DrawGeometry},
        {"citylights.jpg", "City Lights", "AFTER DARK",
         QStringLiteral("City lights \u2013 a caf\u00E9 at night"), "archive", DrawCityLights},
        // One picture lies on disk next to the package, found by its relative name.
        {"spectrum.jpg", "Spectrum", "A FILE BESIDE THE PACKAGE", "Spectrum, a file beside the package",
         "beside", DrawSpectrum},
    };

    QJsonObject manifest = demoSettings();
    QJsonArray media;
    // Each slide is drawn, saved and then listed, so an entry's index matches the slide's position
    // until the inserts below.
    for (const DemoSlide &slide : slides) {
        saveJpeg(slide.draw(kSlideSize, slide.title, slide.subtitle), inScratch(slide.file));
        media.append(entry(slide.caption, slide.file, slide.store));
    }
    // Clips go here too: copy the file into the scratch folder and append its entry; its kind
    // comes from its extension.
    writeFile(DrawDemoClip(QSize(640, 360), 5), inScratch("clip.avi"));
    // Inserted after the first two slides, giving aurora, sunset, clip, ocean and so on.
    media.insert(2, entry("A video clip drawn by ssptool", "clip.avi", "archive"));
    {
        QFile movie(inScratch("shapes.swf"));
        const std::vector<uint8_t> swf = DemoMovie();
        if (!movie.open(QIODevice::WriteOnly) ||
            movie.write(reinterpret_cast<const char *>(swf.data()), qint64(swf.size())) != qint64(swf.size()))
            throw ToolError("cannot write the demo movie");
        QJsonObject flash = entry("Shapes in motion, a Flash movie", "shapes.swf", "archive");
        // Width and Height come from the same constants DemoMovie uses for its stage, so the entry
        // and the movie agree.
        flash["Width"] = kDemoMovieWidth;
        flash["Height"] = kDemoMovieHeight;
        // Index 3 follows the clip just placed at 2, so the final order is aurora, sunset, clip,
        // movie, ocean, geometry, city lights, spectrum.
        media.insert(3, flash);
    }
    manifest["Media"] = media;
    // Background tracks are entries of the same form, e.g. entry("", "tune.mp3", "archive").
    writeFile(WriteDemoTune(), inScratch("tune.mid"));
    // Music holds a single track with an empty caption.
    manifest["Music"] = QJsonArray{entry("", "tune.mid", "archive")};

    saveJpeg(DrawBackdrop(kSlideSize), inScratch("backdrop.jpg"));
    manifest["Backdrop"] = QJsonObject{{"Source", "backdrop.jpg"}, {"Store", "archive"}};
    saveJpeg(DrawLogo(QSize(480, 96), "Demo Screensaver"), inScratch("logo.jpg"));
    manifest["Logo"] = QJsonObject{{"Source", "logo.jpg"}, {"Store", "archive"}};
    // The preview reuses the sunset painter at 320 by 240, so its title and strokes shrink to a
    // third.
    saveJpeg(DrawSunset(QSize(320, 240), "Demo", "SCREENSAVER"), inScratch("preview.jpg"));
    manifest["Preview"] = QJsonObject{{"Source", "preview.jpg"}, {"Store", "archive"}};

    // Every Source is a bare file name written into the scratch folder, whose path is passed
    // alongside the manifest.
    return PackManifest(manifest, scratch.path().toStdString(), outDir, player);
}
