// The LED page buttons: painted pixels, lighting, groups and clicks.
#include "settings/ZorButton.h"

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include "common/QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// The fill render() lays under the button; every check for "nothing drawn here" compares against
// it.
const QColor kBackground(0xC0, 0xC0, 0xC0);
// Outline colour of the LED, set through makeDialogButton.
const QColor kNormal(0x3A, 0x6E, 0xA5);
// Colour of the lit dot and bracket, and of the caption of an unlit button under the pointer.
const QColor kActive(0xFF, 0x00, 0x00);
// Caption colour in every state except unlit and hovered, as the cases below expect.
const QColor kText(0x00, 0x00, 0x00);

// A button as the settings dialog makes them: 120 x 33, LED 11, bold 13-pixel caption.
void makeDialogButton(TZorRadioButton &b, const QString &caption = "General")
{
    // This size fixes the coordinates the painting tests check: with LED 11 the box is x 109..119
    // and y 11..21.
    b.resize(120, 33);
    b.SetLedSize(11);
    b.SetCaption(caption);
    QFont f;
    // Listing a second family lets the caption render where the first is not installed; the
    // caption checks allow a few pixels of width for this.
    f.setFamilies({"DejaVu Sans Condensed", "Sans Serif"});
    f.setPixelSize(13);
    f.setBold(true);
    b.SetCaptionFont(f, kText);
    b.SetNormalColor(kNormal);
    b.SetActiveColor(kActive);
}

QImage render(QWidget &w)
{
    // RGB32 has no alpha, so pixels read back as opaque colours and compare exactly with the
    // constants.
    QImage image(w.size(), QImage::Format_RGB32);
    image.fill(kBackground);
    // The parent paints the background; the button draws over it.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void hover(QWidget &w)
{
    // Local, scene and global positions all lie inside the button; sendEvent delivers it at once,
    // so MouseInside can be read straight after.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&w, &enter);
}

QColor at(const QImage &image, int x, int y) { return image.pixelColor(x, y); }

// The right edge of anything drawn left of the LED box in the caption rows (excluding the
// bracket's left line); -1 when nothing is drawn there.
int captionRightEdge(const QImage &image)
{
    // Rows 2..30 and columns 1..108 skip the bracket's top, bottom and left lines and stop before
    // the LED box at x 109, so only caption pixels count.
    int right = -1;
    for (int y = 2; y < 31; ++y)
        for (int x = 1; x < 109; ++x)
            if (at(image, x, y) != kBackground)
                right = std::max(right, x);
    return right;
}

bool captionHasColour(const QImage &image, const QColor &colour)
{
    // Stops before x 99, the bound the caption must end left of, so LED pixels never match a
    // caption colour.
    for (int y = 2; y < 31; ++y)
        for (int x = 1; x < 99; ++x)
            if (at(image, x, y) == colour)
                return true;
    return false;
}

// One painting state: lit is passed to SetFocuse, hovered sends an enter event, caption is the
// colour the caption must contain.
struct PaintCase {
    const char *name;
    bool lit;
    bool hovered;
    QColor caption;
};

class LedPainting : public ::testing::TestWithParam<PaintCase> {};

TEST_P(LedPainting, DrawsLedBracketAndCaptionForTheState)
{
    QWidget parent;
    TZorRadioButton button(&parent);
    makeDialogButton(button);
    button.SetFocuse(GetParam().lit);
    if (GetParam().hovered)
        hover(button);
    // Stops the test if the enter event did not register, since the caption colour would then be
    // checked for the wrong state.
    ASSERT_EQ(button.MouseInside(), GetParam().hovered);
    const QImage img = render(button);

    // LED outline: box x 109..120, y 11..22 (right and bottom exclusive).
    EXPECT_EQ(at(img, 109, 16), kNormal);
    // Outline pixels on the box edges: right at 119 and bottom at 21 because the box's right and
    // bottom are exclusive; one pixel past each side must stay background.
    EXPECT_EQ(at(img, 119, 16), kNormal);
    EXPECT_EQ(at(img, 114, 11), kNormal);
    EXPECT_EQ(at(img, 114, 21), kNormal);
    EXPECT_EQ(at(img, 114, 10), kBackground);
    EXPECT_EQ(at(img, 114, 22), kBackground);
    EXPECT_EQ(at(img, 108, 16), kBackground);
    // The disc is white inside the outline; the dot is inset by two pixels.
    EXPECT_EQ(at(img, 110, 16), QColor(Qt::white));
    EXPECT_EQ(at(img, 118, 16), QColor(Qt::white));
    // The dot spans x 111..117 and y 13..19; unlit, those pixels stay the white of the disc.
    const QColor centre = GetParam().lit ? kActive : QColor(Qt::white);
    EXPECT_EQ(at(img, 114, 16), centre);
    EXPECT_EQ(at(img, 111, 16), centre);
    EXPECT_EQ(at(img, 117, 16), centre);
    EXPECT_EQ(at(img, 114, 13), centre);
    EXPECT_EQ(at(img, 114, 19), centre);

    // Bracket: top line to x 113, left side, bottom line to x 112 (its end point is left out).
    const QColor bracket = GetParam().lit ? kActive : kBackground;
    EXPECT_EQ(at(img, 0, 0), bracket);
    EXPECT_EQ(at(img, 113, 0), bracket);
    EXPECT_EQ(at(img, 0, 16), bracket);
    EXPECT_EQ(at(img, 0, 32), bracket);
    EXPECT_EQ(at(img, 112, 32), bracket);
    // One past each line end is background, and (1,1) shows the bracket is lines only, not a
    // filled frame.
    EXPECT_EQ(at(img, 114, 0), kBackground);
    EXPECT_EQ(at(img, 113, 32), kBackground);
    EXPECT_EQ(at(img, 1, 1), kBackground);

    // Caption: right-aligned, ending left of x 99, in the colour of the state.
    const int right = captionRightEdge(img);
    // A right edge of 93..98 means the text is right-aligned next to the LED while allowing for
    // font differences.
    EXPECT_LE(right, 98);
    EXPECT_GE(right, 93);
    EXPECT_TRUE(captionHasColour(img, GetParam().caption));
    // The colour the caption must not contain: kActive for kText cases, kText for the unlit
    // hovered case.
    const QColor other = GetParam().caption == kText ? kActive : kText;
    EXPECT_FALSE(captionHasColour(img, other));
}

// Hovering changes the caption only of an unlit button; a lit one keeps kText even under the
// pointer.
INSTANTIATE_TEST_SUITE_P(States, LedPainting,
                         ::testing::Values(PaintCase{"Unlit", false, false, kText},
                                           PaintCase{"UnlitHovered", false, true, kActive},
                                           PaintCase{"Lit", true, false, kText},
                                           PaintCase{"LitHovered", true, true, kText}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LedPaintingEdges, EmptyCaptionDrawsOnlyTheLed)
{
    QWidget parent;
    TZorRadioButton button(&parent);
    makeDialogButton(button, "");
    const QImage img = render(button);
    // -1 means no pixel left of the LED changed, so an empty caption draws nothing there.
    EXPECT_EQ(captionRightEdge(img), -1);
    EXPECT_EQ(at(img, 109, 16), kNormal);
}

TEST(LedPaintingEdges, HiddenButtonPaintsNothing)
{
    QWidget parent;
    TZorRadioButton button(&parent);
    makeDialogButton(button);
    button.SetFocuse(true);
    button.hide();
    const QImage img = render(button);
    // Even the lit bracket must be absent: every pixel stays the background.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(at(img, x, y), kBackground) << x << "," << y;
}

TEST(LedPaintingEdges, TurnedOffShowsTheWhiteDiscAgain)
{
    QWidget parent;
    TZorRadioButton button(&parent);
    makeDialogButton(button);
    button.SetFocuse(true);
    button.SetFocuse(false);
    const QImage img = render(button);
    EXPECT_EQ(at(img, 114, 16), QColor(Qt::white));
    EXPECT_EQ(at(img, 0, 0), kBackground);
}

TEST(LedPaintingEdges, LedSizeMovesTheLed)
{
    QWidget parent;
    TZorRadioButton button(&parent);
    makeDialogButton(button);
    button.SetLedSize(15);
    // The box is right-aligned and centred vertically: 120 - 15 = 105 and (33 - 15) / 2 = 9.
    EXPECT_EQ(TZorRadioButton::LedBox(120, 33, 15), QRect(105, 9, 15, 15));
    const QImage img = render(button);
    EXPECT_EQ(at(img, 105, 16), kNormal);
    EXPECT_EQ(at(img, 104, 16), kBackground);
}

// ---- Lighting, groups and clicks ----

class LedGroups : public ::testing::Test {
protected:
    TZorRadioButton *add(QWidget &parent, int group)
    {
        // The parent owns the button and deletes it with itself, so tests need no cleanup.
        auto *b = new TZorRadioButton(&parent);
        makeDialogButton(*b);
        b->SetGroupIndex(group);
        return b;
    }
    // (10, 10) is inside the 120 x 33 button.
    void press(TZorRadioButton *b) { QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10)); }
    void release(TZorRadioButton *b, QPoint at = QPoint(10, 10))
    {
        QTest::mouseRelease(b, Qt::LeftButton, {}, at);
    }

    // Two parents, because a group only covers buttons under the same parent.
    QWidget left, right;
};

TEST_F(LedGroups, PressLightsThePressedButtonAndTurnsItsGroupOff)
{
    TZorRadioButton *a = add(left, 1), *b = add(left, 1);
    a->SetFocuse(true);
    press(b);
    release(b);
    EXPECT_TRUE(b->Focuse());
    EXPECT_FALSE(a->Focuse());
}

TEST_F(LedGroups, OtherGroupIndexesAndOtherParentsAreLeftAlone)
{
    // Only a is in group 1 under left; the other three are lit beforehand and must all stay lit.
    TZorRadioButton *a = add(left, 1), *otherGroup = add(left, 2), *otherParent = add(right, 1);
    TZorRadioButton *groupZero = add(left, 0);
    otherGroup->SetFocuse(true);
    otherParent->SetFocuse(true);
    groupZero->SetFocuse(true);
    press(a);
    release(a);
    EXPECT_TRUE(a->Focuse());
    EXPECT_TRUE(otherGroup->Focuse());
    EXPECT_TRUE(otherParent->Focuse());
    EXPECT_TRUE(groupZero->Focuse());
}

TEST_F(LedGroups, GroupZeroIsAGroupLikeAnyOther)
{
    // Lighting b turns a off even with group index 0, so 0 does not mean "no group".
    TZorRadioButton *a = add(left, 0), *b = add(left, 0);
    a->SetFocuse(true);
    b->SetFocuse(true);
    EXPECT_FALSE(a->Focuse());
}

TEST_F(LedGroups, TheButtonLightsOnThePressBeforeTheClick)
{
    TZorRadioButton *a = add(left, 1), *b = add(left, 1);
    a->SetFocuse(true);
    bool litAtClick = false, otherOffAtClick = false;
    // Connected before the press, this slot runs during the release and records state at the
    // moment the click is emitted.
    QObject::connect(b, &TZorButton::OnClick, [&] {
        litAtClick = b->Focuse();
        otherOffAtClick = !a->Focuse();
    });
    QSignalSpy clicks(b, &TZorButton::OnClick);
    press(b);
    EXPECT_TRUE(b->Focuse());
    EXPECT_EQ(clicks.count(), 0);
    release(b);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(litAtClick);
    EXPECT_TRUE(otherOffAtClick);
}

TEST_F(LedGroups, ReleaseOutsideLightsWithoutAClick)
{
    TZorRadioButton *a = add(left, 1), *b = add(left, 1);
    a->SetFocuse(true);
    QSignalSpy clicks(b, &TZorButton::OnClick);
    press(b);
    // x 300 is beyond the width of 120: the button stays lit from the press but no click follows.
    release(b, QPoint(300, 10));
    EXPECT_TRUE(b->Focuse());
    EXPECT_FALSE(a->Focuse());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(LedGroups, ReleaseOutsideIsReportedAndReleaseInsideIsNot)
{
    TZorRadioButton *a = add(left, 1);
    QSignalSpy outside(a, &TZorButton::OnReleasedOutside);
    press(a);
    release(a);
    EXPECT_EQ(outside.count(), 0);
    press(a);
    // x -5 lies left of the button, so this release counts as outside.
    release(a, QPoint(-5, 10));
    EXPECT_EQ(outside.count(), 1);
}

TEST_F(LedGroups, PressingALitButtonChangesNothingButStillClicks)
{
    TZorRadioButton *a = add(left, 1), *b = add(left, 1);
    a->SetFocuse(true);
    // A second lit member can only come from outside the group rule; the press of a lit
    // button does not run the rule.
    QSignalSpy clicks(a, &TZorButton::OnClick);
    press(a);
    release(a);
    EXPECT_TRUE(a->Focuse());
    EXPECT_FALSE(b->Focuse());
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(LedGroups, RightButtonNeitherLightsNorClicks)
{
    TZorRadioButton *a = add(left, 1);
    QSignalSpy clicks(a, &TZorButton::OnClick);
    // Neither press nor release with the right button may light the button or click.
    QTest::mousePress(a, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseRelease(a, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_FALSE(a->Focuse());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(LedGroups, WritingTrueLightsAndTurnsOthersOffWithoutAClick)
{
    TZorRadioButton *a = add(left, 1), *b = add(left, 1);
    a->SetFocuse(true);
    QSignalSpy clicks(b, &TZorButton::OnClick);
    b->SetFocuse(true);
    EXPECT_TRUE(b->Focuse());
    EXPECT_FALSE(a->Focuse());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(LedGroups, WritingFalseTurnsOffAndLightsNoOther)
{
    TZorRadioButton *a = add(left, 1), *b = add(left, 1);
    a->SetFocuse(true);
    // Turning a off leaves b off: nothing takes over the lit state.
    a->SetFocuse(false);
    EXPECT_FALSE(a->Focuse());
    EXPECT_FALSE(b->Focuse());
}

TEST_F(LedGroups, AButtonWithoutParentHasNoGroup)
{
    TZorRadioButton alone;
    makeDialogButton(alone);
    alone.SetFocuse(true);
    EXPECT_TRUE(alone.Focuse());
    alone.ClearGroup();
    EXPECT_TRUE(alone.Focuse()); // no parent: nothing to walk
}

TEST_F(LedGroups, PointerEnterAndLeaveTrackMouseInside)
{
    TZorRadioButton *a = add(left, 1);
    hover(*a);
    EXPECT_TRUE(a->MouseInside());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(a, &leave);
    EXPECT_FALSE(a->MouseInside());
}

TEST_F(LedGroups, ButtonsTakeNoKeyboardFocus)
{
    TZorRadioButton *a = add(left, 1);
    // With no keyboard focus the buttons change only by mouse or by code.
    EXPECT_EQ(a->focusPolicy(), Qt::NoFocus);
}

} // namespace
