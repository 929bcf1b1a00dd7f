// main() for GUI test binaries: a QApplication lives for the whole run.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (done at build time) needs no application and no display.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::strcmp(platform, "xcb") == 0 && !std::getenv("DISPLAY")) {
        std::cout << "No X display: X11 tests skipped.\n";
        return 0;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
