// Figures for hostile pictures: how long the picture loader spends on each and the peak memory
// of a process that loads only that one (each runs in a child of its own).
//   hostile_bench              prints one line per picture
//   hostile_bench --write DIR  writes the pictures into DIR instead (for a show of them)
#include "media/image/PictureLoader.h"

#include "common/TempDir.h"
#include "media/HostileFixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        for (const hostile::THostileFile &f : hostile::HostileFiles())
            WriteBytes(std::string(argv[2]) + "/" + f.name, f.make());
        return 0;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TempDir dir;
    std::printf("%-16s %10s %10s %12s %s\n", "picture", "bytes", "load ms", "peak MB", "result");
    for (const hostile::THostileFile &f : hostile::HostileFiles()) {
        const Bytes bytes = f.make();
        const std::string path = dir.file(f.name);
        WriteBytes(path, bytes);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return 1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            QGuiApplication app(argc, argv);
            QElapsedTimer clock;
            clock.start();
            const QImage img = LoadPicture(QString::fromStdString(path));
            const double ms = clock.nsecsElapsed() / 1e6;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            char line[256];
            const int n = std::snprintf(line, sizeof line, "%10.1f %12.1f %s", ms,
                                        usage.ru_maxrss / 1024.0,
                                        img.isNull() ? "refused" : "shown");
            if (::write(pipeFds[1], line, size_t(n)) != n)
                _exit(1);
            _exit(0);
        }
        ::close(pipeFds[1]);
        char line[256] = {};
        const ssize_t n = ::read(pipeFds[0], line, sizeof line - 1);
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::printf("%-16s %10zu %s\n", f.name.c_str(), bytes.size(), n > 0 ? line : "(no answer)");
    }
    return 0;
}
