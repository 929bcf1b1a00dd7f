/*
 * Tests TItemList: copying records out by index, the kind queries, change notification, and the
 * ExtractFileExt rule. Records come from Add, which returns a record the tests fill in place;
 * OnChange is called on each Add.
 */
#include "package/ItemList.h"

#include <gtest/gtest.h>

namespace {

// Appends one record per kind code and returns the list so calls can be chained.
TItemList &fill(TItemList &list, const std::vector<uint8_t> &kinds)
{
    for (uint8_t k : kinds)
        list.Add().Kind = k;
    return list;
}

TEST(ItemList, GetItemOutOfRangeLeavesTheDestinationAsItWas)
{
    TItemList list;
    TItemRecord dest{"keep", "keep.jpg", ".jpg", mkImage, 1, 2, 3, 4, 5};
    const TItemRecord before = dest;
    // Index 0 of an empty list, and indexes -1 and 1 of a one-record list, are all out of range
    // and must leave dest unchanged.
    list.GetItem(0, dest);
    EXPECT_EQ(dest, before);
    list.Add().Caption = "one";
    list.GetItem(-1, dest);
    list.GetItem(1, dest);
    EXPECT_EQ(dest, before);
    list.GetItem(0, dest);
    EXPECT_EQ(dest.Caption, "one");
    // The copy is independent of the list's record.
    dest.Caption = "changed";
    TItemRecord again;
    list.GetItem(0, again);
    // The list keeps its own record, so the change to dest above does not reach it.
    EXPECT_EQ(again.Caption, "one");
}

struct KindQueryCase {
    const char *name;
    std::vector<uint8_t> kinds;
    bool images, flash, movies, realMedia;
};

class ItemListKinds : public ::testing::TestWithParam<KindQueryCase> {};

TEST_P(ItemListKinds, QueriesAnswerForTheKindsPresent)
{
    const auto &c = GetParam();
    TItemList list;
    fill(list, c.kinds);
    EXPECT_EQ(list.HasImages(), c.images);
    EXPECT_EQ(list.HasFlash(), c.flash);
    EXPECT_EQ(list.HasMovies(), c.movies);
    EXPECT_EQ(list.HasRealMedia(), c.realMedia);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.HasImages() || list.HasFlash() || list.HasMovies() || list.HasRealMedia());
}

// Kind 1 counts as images and kind 3 as a movie. Kind 4 counts as both a movie and RealMedia, and
// kind 5 as none of the four. Kinds 0 and 2 together make Flash.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemListKinds,
    ::testing::Values(KindQueryCase{"empty", {}, false, false, false, false},
                      KindQueryCase{"imagesAndMusic", {1, 5}, true, false, false, false},
                      KindQueryCase{"onlyRealMedia", {4}, false, false, true, true},
                      KindQueryCase{"onlyVideo", {3}, false, false, true, false},
                      KindQueryCase{"flashLast", {0, 1, 2}, true, true, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ItemList, AddNotifiesOncePerRecordAndClearNotifiesNothing)
{
    TItemList list;
    int notified = 0;
    // Checks that each call passes the list itself.
    list.OnChange = [&](TItemList &l) {
        ++notified;
        EXPECT_EQ(&l, &list);
    };
    fill(list, {1, 2, 3});
    // Three adds give three calls, and Clear adds none.
    EXPECT_EQ(notified, 3);
    list.Clear();
    EXPECT_EQ(notified, 3);
}

TEST(ItemList, FileExtensionRule)
{
    // The extension runs from the last dot, but only when that dot comes after the last path
    // separator, forward or back slash. In "C:\\my.pics\\sun" the dot is in a folder name, so
    // there is no extension.
    EXPECT_EQ(ExtractFileExt("C:\\Pics\\sun.jpg"), ".jpg");
    EXPECT_EQ(ExtractFileExt("C:\\my.pics\\sun"), "");
    EXPECT_EQ(ExtractFileExt("/home/my.pics/sun"), "");
    EXPECT_EQ(ExtractFileExt("a.tar.gz"), ".gz");
    EXPECT_EQ(ExtractFileExt("C:x"), "");
    EXPECT_EQ(ExtractFileExt(""), "");
}

} // namespace
