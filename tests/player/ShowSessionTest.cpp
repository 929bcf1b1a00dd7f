// What the show asks of the desktop's session bus: nothing at all when the environment names
// no bus, so that no bus daemon is autolaunched to outlive the show.
#include "platform/ShowSession.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Whether Qt's D-Bus connection thread runs in this process: it starts with the first
// connection to any bus.
bool dbusThreadRunning()
{
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("QDBusConnection", 0) == 0)
            return true;
    }
    return false;
}

TEST(ShowSession, NoSessionBusIsTouchedWhenTheEnvironmentNamesNone)
{
    if (dbusThreadRunning())
        GTEST_SKIP() << "a bus connection was made earlier in this process";
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool wasSet = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(SessionBusNamed());
    SetScreenSaverActive(false);
    SetScreenSaverActive(true);
    EXPECT_FALSE(dbusThreadRunning());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    EXPECT_FALSE(SessionBusNamed()); // empty names nothing either
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/0/bus");
    EXPECT_TRUE(SessionBusNamed());
    if (wasSet)
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
