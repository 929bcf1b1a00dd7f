// The uninstaller's message boxes: texts, title, icon and buttons, checked without showing them.
#include "app/UninstallMessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// kind picks the box, and message is the UTF-8 text passed to CreateUninstallBox. text, icon and
// buttons are what the finished box must hold.
struct BoxCase {
    const char *name;
    UninstallBox kind;
    std::string message;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Makes gtest print only the case name for a BoxCase. gtest finds it by argument-dependent lookup
// in this namespace.
void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }

class UninstallBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(UninstallBoxes, TextTitleIconAndButtons)
{
    const BoxCase &c = GetParam();
    // The box is built and inspected but never shown, so no event loop or display is needed.
    const std::unique_ptr<QMessageBox> box = CreateUninstallBox(c.kind, c.message);

    EXPECT_EQ(box->windowTitle(), QStringLiteral("Screensaver Uninstaller"));
    EXPECT_EQ(box->text(), c.text);
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->standardButtons(), c.buttons);
    EXPECT_EQ(box->parentWidget(), nullptr); // owned by the application, not by a window
}

// Only the error box uses message. The message arrives as UTF-8 bytes and must appear as the same
// text built with QString::fromUtf8.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UninstallBoxes,
    ::testing::Values(
        BoxCase{"confirm", UninstallBox::Confirm, "",
                "Are you sure you want to uninstall this screensaver program?",
                QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
        BoxCase{"success", UninstallBox::Success, "",
                "This screensaver program was successfully uninstalled from your computer.",
                QMessageBox::Information, QMessageBox::Ok},
        BoxCase{"errorShowsTheMessage", UninstallBox::Error,
                "Cannot open \"/savers/Nuit \xC3\xA9t\xC3\xA9.log\": No such file or directory",
                QString::fromUtf8("Cannot open \"/savers/Nuit été.log\": No such file or directory"),
                QMessageBox::Critical, QMessageBox::Ok}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UninstallConfirmBox, YesIsTheDefaultAndEscapeMeansNo)
{
    // Called with the kind alone, so the message argument has a default. In Qt's message box,
    // Enter activates the default button and Escape the escape button, so here Enter means Yes and
    // Escape means No.
    const std::unique_ptr<QMessageBox> box = CreateUninstallBox(UninstallBox::Confirm);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::No));
}

} // namespace
