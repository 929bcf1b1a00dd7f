// The caption font between the package's form and Qt's font dialog.
#include "app/CaptionFont.h"
#include "app/CodePage.h"
#include "app/SystemColour.h"

#include "common/QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// The initialiser order is name, colour, charset, size and style, as the Charset, Size and Style
// checks below confirm.
TEST(CaptionFontToQt, TakesNameSizeAndStyle)
{
    const QFont f = ToQFont(TCaptionFont{"Courier New", 0x0000FF, 0, 14, fsBold | fsStrikeOut});
    EXPECT_EQ(f.family(), "Courier New");
    EXPECT_EQ(f.pointSize(), 14);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    EXPECT_FALSE(f.underline());
    EXPECT_TRUE(f.strikeOut());
}

TEST(CaptionFontToQt, DecodesTheNameInItsOwnCodePage)
{
    // The stored name bytes must be decoded with the code page of the font's charset field, not
    // read as Latin-1.
    const QFont f = ToQFont(TCaptionFont{"\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",
                                         clWindowText, SHIFTJIS_CHARSET, 9, 0});
    EXPECT_EQ(f.family(), QString::fromUtf16(u"ＭＳ ゴシック"));
}

// A size of zero and a negative size are both shown as 8 points.
TEST(CaptionFontToQt, ANonPositiveSizeShowsAsEightPoints)
{
    EXPECT_EQ(ToQFont(TCaptionFont{"Arial", 0, 0, 0, 0}).pointSize(), 8);
    EXPECT_EQ(ToQFont(TCaptionFont{"Arial", 0, 0, -11, 0}).pointSize(), 8);
}

// The font dialog round: what it shows for a stored font, and what comes back.
struct Round {
    TCaptionFont stored;
    QFont shown;
    QColor shownColour;
};

Round open(const TCaptionFont &stored)
{
    // Reproduces what the dialog is given: the stored font converted to a QFont, and its colour
    // resolved against a default palette, which matters for system colours such as clWindowText.
    return {stored, ToQFont(stored), ToQColor(stored.Color, QPalette())};
}

TEST(FontChoice, ConfirmingUnchangedGivesTheStoredFontBack)
{
    // These cases include conversions that lose data: size −3 is shown as 8, and the extra style
    // bits have no QFont attribute. An unchanged confirmation must still return the stored font
    // exactly.
    for (const TCaptionFont &stored :
         {TCaptionFont{}, TCaptionFont{"Arial", 0x00336699, 0, 14, fsBold | fsUnderline},
          TCaptionFont{"Odd", clWindowText, RUSSIAN_CHARSET, -3, 0x30 | fsItalic}}) {
        const Round r = open(stored);
        EXPECT_EQ(MergeFontChoice(stored, r.shown, r.shownColour, r.shown, r.shownColour), stored);
    }
}

TEST(FontChoice, ASubstitutedFaceStaysAsStoredWhenTheUserKeepsIt)
{
    // The desktop lacks "MS Sans Serif": the dialog shows another face and hands it back.
    const TCaptionFont stored{};
    QFont shown = ToQFont(stored);
    shown.setFamily("DejaVu Sans");
    // The merge compares the choice with what was shown, not with what was stored, so a face that
    // only the dialog changed is not written back.
    EXPECT_EQ(MergeFontChoice(stored, shown, Qt::black, shown, Qt::black).Name, "MS Sans Serif");
}

TEST(FontChoice, TakesOnlyWhatTheUserChanged)
{
    const TCaptionFont stored{"Arial", clWindowText, 0, 10, fsUnderline | 0x40};
    const Round r = open(stored);
    QFont chosen = r.shown;
    chosen.setBold(true);
    chosen.setPointSize(20);
    const TCaptionFont result = MergeFontChoice(stored, r.shown, r.shownColour, chosen, r.shownColour);
    EXPECT_EQ(result.Name, "Arial");
    EXPECT_EQ(result.Size, 20);
    // Only the bold bit is added; underline and the bit outside the known flags are kept.
    EXPECT_EQ(result.Style, fsBold | fsUnderline | 0x40);
    // The chosen colour equals the colour shown, so the system colour code stays instead of its
    // resolved RGB value.
    EXPECT_EQ(result.Color, clWindowText); // still the system colour
    EXPECT_EQ(result.Charset, 0);
}

TEST(FontChoice, ANewColourIsStoredAsRgb)
{
    const TCaptionFont stored{};
    const Round r = open(stored);
    const TCaptionFont result =
        MergeFontChoice(stored, r.shown, r.shownColour, r.shown, QColor(0x11, 0x22, 0x33));
    // Red goes in the low byte and blue in bits 16 to 23.
    EXPECT_EQ(result.Color, 0x00332211u);
}

TEST(FontChoice, ANewFaceIsWrittenInThePackagesCodePage)
{
    const TCaptionFont stored{"Arial", 0, RUSSIAN_CHARSET, 10, 0};
    const Round r = open(stored);
    QFont chosen = r.shown;
    chosen.setFamily(QString::fromUtf16(u"Шрифт"));
    EXPECT_EQ(MergeFontChoice(stored, r.shown, r.shownColour, chosen, r.shownColour).Name,
              std::string("\xD8\xF0\xE8\xF4\xF2"));
}

TEST(FontChoice, AFaceTheCodePageCannotHoldKeepsTheStoredName)
{
    const TCaptionFont stored{"Arial", 0, ANSI_CHARSET, 10, 0};
    const Round r = open(stored);
    QFont chosen = r.shown;
    chosen.setFamily(QString::fromUtf16(u"宋体"));
    // A family the charset's code page cannot encode would be stored with loss, so the stored name
    // is kept.
    EXPECT_EQ(MergeFontChoice(stored, r.shown, r.shownColour, chosen, r.shownColour).Name, "Arial");
}

TEST(FontChoice, TheCharacterSetNeverChanges)
{
    const TCaptionFont stored{"Arial", 0, GREEK_CHARSET, 10, 0};
    const Round r = open(stored);
    QFont chosen = r.shown;
    chosen.setFamily("Times");
    chosen.setItalic(true);
    // A new family and italic are taken over, but the charset stays as it was stored.
    EXPECT_EQ(MergeFontChoice(stored, r.shown, r.shownColour, chosen, r.shownColour).Charset,
              GREEK_CHARSET);
}

} // namespace
