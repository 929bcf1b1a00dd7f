// The preview on a real X server: inside a window of another program (the host_window helper),
// first in this process, then as the real program started the way a settings dialog starts it.
#include "HostWindow.h"
#include "common/Process.h"
#include "common/TempDir.h"
#include "app/StartUp.h"
#include "preview/FormPreview.h"
#include "preview/StretchImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>

namespace {

constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kRed = 0xFF0000;

// Encodes a solid-colour image as JPEG in memory at quality 95 and copies the bytes out for
// WriteBytes. JPEG is lossy, so callers compare colours with near() and not exactly.
std::vector<uint8_t> jpegOf(QRgb colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return {bytes.begin(), bytes.end()};
}

// Unlike WaitUntil, this pumps Qt events on each pass, so the in-process form's timers and window
// events run while it waits. Calls such as WaitFor([]{return false;}, 100) serve as a 100 ms sleep
// that keeps events flowing.
bool WaitFor(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Sums the absolute differences of the three channels and ignores alpha. Against red, 0xF00800
// gives 15 + 8 + 0 = 23, which counts as near, while 0x00FF00 gives 510.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) < 40;
}

// A screensaver on disk whose preview picture is a 40x30 red JPEG in its archive, with the shared
// paths set as start-up sets them.
class PreviewSaver {
public:
    // The archive is 100 zero bytes followed by the JPEG. PreviewOffset 100 and PreviewSize point
    // exactly at the picture, so a reader that ignored the offset would decode zeros.
    PreviewSaver()
    {
        // The static picture is extracted into Temp, so the folder must exist first.
        std::filesystem::create_directory(dir.path() / "Temp");
        ProgramFile = dir.file("Saver");
        ProgramFolder = dir.path().string();
        TempFolder = dir.file("Temp");
        ArchivePath = dir.file("Saver.mda");
        const auto jpeg = jpegOf(kRed, 40, 30);
        std::vector<uint8_t> archive(100, 0); // the picture does not start at 0
        archive.insert(archive.end(), jpeg.begin(), jpeg.end());
        WriteBytes(ArchivePath, archive);
        package.PreviewEnabled = true;
        package.PreviewOffset = 100;
        package.PreviewSize = int32_t(jpeg.size());
    }

    std::string staticPicture() const { return dir.file("Temp/~static.jpg"); }
    // Rewrites the package on every call, so fields a test changes after construction, such as
    // PreviewEnabled, reach the child. The symlink is created only once because create_symlink
    // fails when the name already exists.
    std::string program()
    {
        WriteBytes(dir.file("Saver.ssp"), package.Serialize());
        if (!std::filesystem::is_symlink(dir.file("Saver")))
            std::filesystem::create_symlink(SCREENSAVER_BIN, dir.file("Saver"));
        return dir.file("Saver");
    }

    TempDir dir;
    TMulitFile package;
};

class PreviewInProcess : public ::testing::Test, public PreviewSaver {
protected:
    XClient x;
};

TEST_F(PreviewInProcess, ArchivePictureReplacesTheOldFileAndIsDeletedButStaysOnThePanel)
{
    HostWindow host(200, 100, kGreen);
    ASSERT_TRUE(host.ok());
    // Whatever stands at the fixed name is replaced, never written through.
    WriteBytes(dir.file("outside.txt"), {'k', 'e', 'e', 'p'});
    // A symlink sits at the fixed name and points to a file outside Temp, so writing through it
    // would overwrite outside.txt.
    std::filesystem::create_symlink(dir.file("outside.txt"), staticPicture());

    TForm1 form(package, host.id());
    ASSERT_NE(form.MediaPanel, nullptr);
    EXPECT_TRUE(form.Timer1.isActive());
    EXPECT_LT(form.Timer1.interval(), 100);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.MediaPanel->AutoPlay);
    EXPECT_EQ(form.MediaPanel->ShownKind, mkImage);
    EXPECT_FALSE(form.MediaPanel->ImageView->Picture().isNull());
    // symlink_status looks at the link itself, so this checks that the link was removed and not
    // merely that its target is missing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(staticPicture())));
    EXPECT_EQ(ReadBytes(dir.file("outside.txt")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));

    // The panel's native window must become the host's only child.
    const uint32_t panel = uint32_t(form.MediaPanel->Panel->winId());
    ASSERT_TRUE(WaitFor([&] { return x.children(host.id()) == std::vector<uint32_t>{panel}; }));
    // The panel keeps its size when the parent changes its own.
    x.resize(host.id(), 300, 50);
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(form.MediaPanel->Panel->size(), QSize(200, 100));

    x.unmap(host.id());
    // Unmapping the host must make the form drop its MediaPanel within 2 s, and the timer stops
    // with it.
    EXPECT_TRUE(WaitFor([&] { return form.MediaPanel == nullptr; }, 2000));
    EXPECT_FALSE(form.Timer1.isActive());
    EXPECT_TRUE(x.children(host.id()).empty()); // the panel left the window
}

TEST_F(PreviewInProcess, EntryPastTheArchiveEndWritesNothingAndTinyParentsWork)
{
    HostWindow host(1, 1, kGreen);
    ASSERT_TRUE(host.ok());
    package.PreviewOffset = 5000;
    TForm1 form(package, host.id());
    ASSERT_NE(form.MediaPanel, nullptr);
    EXPECT_EQ(form.MediaPanel->Panel->size(), QSize(1, 1));
    EXPECT_TRUE(form.MediaPanel->ImageView->Picture().isNull());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "Temp"));
    WaitFor([] { return false; }, 100);
    // This variant ends the host by destroying its window rather than unmapping it.
    x.destroy(host.id());
    EXPECT_TRUE(WaitFor([&] { return form.MediaPanel == nullptr; }, 2000));
}

TEST_F(PreviewInProcess, FileOnDiskAndPreviewDisabled)
{
    HostWindow host(120, 120, kGreen);
    ASSERT_TRUE(host.ok());
    const auto jpeg = jpegOf(kRed, 10, 20);
    WriteBytes(dir.file("tall.jpg"), jpeg);
    package.PreviewOffset = -1;
    package.PreviewFile = dir.file("tall.jpg");
    {
        TForm1 form(package, host.id());
        ASSERT_NE(form.MediaPanel, nullptr);
        // The 10x20 picture fitted into 120x120 is scaled by 6 to 60x120 and centred at x = (120 -
        // 60) / 2 = 30.
        EXPECT_EQ(form.MediaPanel->ImageView->geometry(), QRect(30, 0, 60, 120));
        EXPECT_TRUE(std::filesystem::exists(dir.file("tall.jpg"))); // a file on disk stays
    }
    package.PreviewEnabled = false;
    TForm1 form(package, host.id());
    EXPECT_EQ(form.MediaPanel, nullptr);
    EXPECT_TRUE(form.Timer1.isActive()); // still waits for the parent to go
    // Killing the helper makes the server destroy its window, which the still-running timer must
    // notice.
    host.kill();
    EXPECT_TRUE(WaitFor([&] { return !form.Timer1.isActive(); }, 2000));
}

TEST_F(PreviewInProcess, HiddenAncestorEndsThePreview)
{
    // The parent itself stays mapped; only the dialog around it goes away, which sends the
    // parent no event.
    const uint32_t dialog = x.createWindow(true, false);
    // area is 50x50 because createWindow makes every window that size, so the panel takes 50x50 as
    // well.
    const uint32_t area = x.createWindow(true, false, dialog);
    TForm1 form(package, area);
    ASSERT_NE(form.MediaPanel, nullptr);
    EXPECT_EQ(form.MediaPanel->Panel->size(), QSize(50, 50));
    WaitFor([] { return false; }, 100);
    ASSERT_NE(form.MediaPanel, nullptr);
    x.unmap(dialog);
    EXPECT_TRUE(WaitFor([&] { return form.MediaPanel == nullptr; }, 2000));
    x.destroy(dialog);
}

TEST_F(PreviewInProcess, HandleOfNoWindowDrawsNothingAndCloses)
{
    const uint32_t gone = x.createWindow(true, false);
    x.destroy(gone);
    // The query is a round trip, so the server has processed the destroy before the form is made.
    x.children(x.root()); // round trip: gone for every client
    TForm1 form(package, gone);
    EXPECT_EQ(form.MediaPanel, nullptr);
    EXPECT_TRUE(WaitFor([&] { return !form.Timer1.isActive(); }, 2000));
    EXPECT_FALSE(std::filesystem::exists(staticPicture()));
}

// The real program: ScreenSaver started as "Saver /p ID" beside its package.
class PreviewProgram : public ::testing::Test, public PreviewSaver {
protected:
    // Kills a program that is still running after a failed test. msUntilExit sets pid to -1 once
    // the program is reaped, which skips this.
    void TearDown() override
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // Starts the program through the "Saver" symlink with "/p" and the handle, as a settings
    // dialog would. Exit code 127 marks a failed exec.
    void start(const std::string &handle)
    {
        const std::string path = program();
        pid = ::fork();
        if (pid == 0) {
            ::execl(path.c_str(), path.c_str(), "/p", handle.c_str(), nullptr);
            ::_exit(127);
        }
    }

    // waitpid with WNOHANG returns 0 only while the child is alive. If the child has exited, this
    // call reaps it.
    bool running() const { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    // Milliseconds from now until the program ends; -1 when it is still running after 5 s.
    int msUntilExit()
    {
        const auto begin = std::chrono::steady_clock::now();
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(5))
                return -1;
            ::usleep(1000);
        }
        pid = -1;
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        return int(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - begin)
                       .count());
    }

    // Waits until the program's panel is in the host and shows the picture.
    bool waitForPicture(const HostWindow &host)
    {
        // Requires exactly one child in the host and the red picture at the centre pixel (100,
        // 50), allowing up to 15 s for the program to start.
        return WaitFor([&] {
            return x.children(host.id()).size() == 1 &&
                   near(x.grab(host.id()).pixel(100, 50), kRed);
        }, 15000);
    }

    XClient x;
    pid_t pid = -1;
};

TEST_F(PreviewProgram, PictureAppearsInsideTheWindowAndUnmappingEndsTheProgram)
{
    HostWindow host(200, 100, kGreen);
    ASSERT_TRUE(host.ok());
    start(std::to_string(host.id()));
    ASSERT_TRUE(waitForPicture(host));

    const QImage shot = x.grab(host.id());
    shot.save(QString::fromStdString(::testing::TempDir() + "preview-x11.png"));
    // The 40x30 picture fitted into 200x100: 133x100 at x = 33, the rest of the panel black.
    for (const QPoint p : {QPoint(34, 1), QPoint(100, 50), QPoint(165, 98)})
        EXPECT_TRUE(near(shot.pixel(p), kRed)) << p.x() << "," << p.y();
    // The black points lie 2 pixels outside the picture's edges at x 33 and 33 + 133 = 166, which
    // leaves room for rounding.
    for (const QPoint p : {QPoint(0, 0), QPoint(31, 50), QPoint(168, 50), QPoint(199, 99)})
        EXPECT_TRUE(near(shot.pixel(p), 0x000000)) << p.x() << "," << p.y();
    EXPECT_FALSE(std::filesystem::exists(staticPicture()));

    // xwininfo gives a view independent of xcb. The host must have one child, named by its hex id,
    // that fills it at 200x100+0+0.
    const ProcessResult tree = RunProcess("/usr/bin/xwininfo", {"-tree", "-id", std::to_string(host.id())});
    const std::vector<uint32_t> children = x.children(host.id());
    ASSERT_EQ(children.size(), 1u);
    char child[32];
    // "0x%x" matches the hex form xwininfo uses for window ids.
    std::snprintf(child, sizeof child, "0x%x", children[0]);
    EXPECT_NE(tree.out.find("1 child:"), std::string::npos) << tree.out;
    EXPECT_NE(tree.out.find(child), std::string::npos) << tree.out;
    EXPECT_NE(tree.out.find("200x100+0+0"), std::string::npos) << tree.out;

    x.unmap(host.id());
    const int ms = msUntilExit();
    std::printf("ended %d ms after the parent was unmapped\n", ms);
    EXPECT_GE(ms, 0);
    // The program must end within 200 ms of losing its parent, not on some slow poll.
    EXPECT_LT(ms, 200);
}

TEST_F(PreviewProgram, DestroyedParentEndsTheProgramAndHexadecimalIdsWork)
{
    HostWindow host(200, 100, kGreen);
    ASSERT_TRUE(host.ok());
    char hex[32];
    // The same window id is passed as "0x…" hex, so the program must accept both bases.
    std::snprintf(hex, sizeof hex, "0x%x", host.id());
    start(hex);
    ASSERT_TRUE(waitForPicture(host));
    x.destroy(host.id());
    const int ms = msUntilExit();
    std::printf("ended %d ms after the parent was destroyed\n", ms);
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 200);
}

TEST_F(PreviewProgram, ParentOwnerDyingEndsTheProgram)
{
    HostWindow host(200, 100, kGreen);
    ASSERT_TRUE(host.ok());
    start(std::to_string(host.id()));
    ASSERT_TRUE(waitForPicture(host));
    host.kill();
    const int ms = msUntilExit();
    std::printf("ended %d ms after the parent's owner was killed\n", ms);
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 200);
}

// A second preview aimed at another window must exit with 0 and attach nothing, while the first
// keeps running and keeps painting.
TEST_F(PreviewProgram, SecondPreviewEndsAtOnceAndLeavesTheFirstAlone)
{
    HostWindow host(200, 100, kGreen);
    HostWindow other(80, 80, kGreen);
    ASSERT_TRUE(host.ok() && other.ok());
    start(std::to_string(host.id()));
    ASSERT_TRUE(waitForPicture(host));

    const ProcessResult second =
        RunProcess(dir.file("Saver"), {"/p", std::to_string(other.id())}, {}, {},
                   std::chrono::seconds(5));
    EXPECT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(x.children(other.id()).empty());
    EXPECT_TRUE(running());
    EXPECT_EQ(x.children(host.id()).size(), 1u);
    EXPECT_TRUE(near(x.grab(host.id()).pixel(100, 50), kRed));
}

TEST_F(PreviewProgram, PreviewDisabledLeavesTheWindowUntouched)
{
    HostWindow host(200, 100, kGreen);
    ASSERT_TRUE(host.ok());
    package.PreviewEnabled = false;
    start(std::to_string(host.id()));
    // Pumps events for 1.5 s to give the program time to draw if it were going to.
    WaitFor([] { return false; }, 1500);
    ASSERT_TRUE(running());
    EXPECT_TRUE(x.children(host.id()).empty());
    const QImage shot = x.grab(host.id());
    int untouched = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int xx = 0; xx < shot.width(); ++xx)
            untouched += shot.pixel(xx, y) == (0xFF000000 | kGreen);
    EXPECT_EQ(untouched, 200 * 100);
    x.unmap(host.id());
    const int ms = msUntilExit();
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 200);
}

// Handles that name no usable window: the program ends at once and draws nowhere.
struct BadHandle {
    // Used as the test-name suffix and by PrintTo.
    const char *name;
    // Runs with the test's own connection so it can make or destroy real windows before the handle
    // is passed.
    std::function<std::string(XClient &)> make;
};

// Lets gtest print a parameter by name instead of dumping its bytes.
void PrintTo(const BadHandle &handle, std::ostream *os) { *os << handle.name; }

class BadParent : public ::testing::TestWithParam<BadHandle>, public PreviewSaver {};

TEST_P(BadParent, EndsAtOnceWithoutAWindow)
{
    XClient x;
    const std::string handle = GetParam().make(x);
    // The root's child count is compared before and after the run, so the program must create no
    // top-level window either.
    const size_t rootChildren = x.children(x.root()).size();
    const ProcessResult run =
        RunProcess(program(), {"/p", handle}, {}, {}, std::chrono::seconds(5));
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(x.children(x.root()).size(), rootChildren);
    EXPECT_FALSE(std::filesystem::exists(staticPicture()));
}

INSTANTIATE_TEST_SUITE_P(
    Preview, BadParent,
    ::testing::Values(
        BadHandle{"Missing", [](XClient &) { return std::string(); }},
        BadHandle{"NotANumber", [](XClient &) { return std::string("window"); }},
        BadHandle{"Zero", [](XClient &) { return std::string("0"); }},
        BadHandle{"RootWindow", [](XClient &x) { return std::to_string(x.root()); }},
        BadHandle{"NoSuchWindow",
                  [](XClient &x) {
                      const uint32_t w = x.createWindow(true, false);
                      x.destroy(w);
                      // The round trip makes sure the destroy has reached the server before the
                      // program gets the id.
                      x.children(x.root()); // round trip: gone for every client
                      return std::to_string(w);
                  }},
        BadHandle{"Unmapped", [](XClient &x) { return std::to_string(x.createWindow(false, false)); }},
        BadHandle{"InputOnly", [](XClient &x) { return std::to_string(x.createWindow(true, true)); }},
        BadHandle{"BeyondThirtyTwoBits",
                  [](XClient &x) {
                      // Adds 2^32 to the id of a real mapped window, so the number names that
                      // window only if its high bits are dropped. The program must treat it as no
                      // window.
                      return std::to_string((uint64_t(1) << 32) + x.createWindow(true, false));
                  }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
