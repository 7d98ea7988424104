// The ribbon's picture gallery: tiles flowing over groups into rows, scrolling row by row,
// clicks by the mouse in the row and in the drop-down, and the pictures and selection drawn.
#include "platform/ui/ribbon_gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/ui/image_list.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::ui {
namespace {

class RibbonGalleryFixture : public ::testing::Test {
 protected:
  RibbonGalleryFixture() {
    form.SetSize(400, 120);
    gallery.SetParentWidget(&form);
    gallery.SetItemSize(60, 40);
    // 60-pixel tiles with 2-pixel gaps and the 16-pixel buttons: five to a row of 330.
    gallery.SetBounds({0, 0, 330, 44});
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                0xFF00FFFF, 0xFFFF00FF, 0xFF808080};
    RibbonGalleryGroup& first = gallery.AddGroup(u"First");
    for (int i = 0; i < 4; ++i) first.Items.push_back(Item(colours[i], i));
    RibbonGalleryGroup& second = gallery.AddGroup(u"Second");
    for (int i = 4; i < 7; ++i) second.Items.push_back(Item(colours[i], i));
    gallery.Changed();
    gallery.OnItemClick = [this](size_t g, size_t i) { clicks.emplace_back(g, i); };
  }
  static RibbonGalleryItem Item(uint32_t argb, int n) {
    RibbonGalleryItem item;
    item.Caption = u"Item " + core::U16(std::to_string(n));
    item.Picture = imaging::Bitmap(40, 30, argb);
    return item;
  }
  void ClickAt(QWidget* w, int x, int y) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
  }

  Form form;
  RibbonGallery gallery;
  std::vector<std::pair<size_t, size_t>> clicks;
};

TEST_F(RibbonGalleryFixture, ItemsFlowOverGroupsIntoRowsThatScroll) {
  EXPECT_EQ(gallery.ItemCount(), 7u);
  EXPECT_EQ(gallery.ColumnCount(), 5);
  EXPECT_EQ(gallery.RowCount(), 2);
  EXPECT_EQ(gallery.ItemRect(0, 1), (Rect{64, 2, 60, 40}));
  // The second group's first item continues the row after the first group's four.
  EXPECT_EQ(gallery.ItemRect(1, 0), (Rect{250, 2, 60, 40}));
  EXPECT_EQ(gallery.ItemRect(1, 1), Rect{});
  size_t g = 9, i = 9;
  ASSERT_TRUE(gallery.ItemAtPos(260, 20, g, i));
  EXPECT_EQ(std::make_pair(g, i), std::make_pair(size_t{1}, size_t{0}));
  EXPECT_FALSE(gallery.ItemAtPos(320, 20, g, i));  // the buttons

  gallery.ScrollDown();
  EXPECT_EQ(gallery.TopRow(), 1);
  EXPECT_EQ(gallery.ItemRect(1, 1), (Rect{2, 2, 60, 40}));
  gallery.ScrollDown();  // held at the last row
  EXPECT_EQ(gallery.TopRow(), 1);
  gallery.MakeVisible(0, 2);
  EXPECT_EQ(gallery.TopRow(), 0);
  // A selection stays in view when the width puts it in another row (as the window's
  // layout sizes a gallery shown first).
  form.Show();
  gallery.Group(1).Items[2].Selected = true;
  gallery.MakeSelectedVisible();
  EXPECT_EQ(gallery.TopRow(), 1);
  gallery.SetBounds({0, 0, 130, 44});  // one tile to a row
  ASSERT_EQ(gallery.ColumnCount(), 1);
  EXPECT_EQ(gallery.TopRow(), 6);
  gallery.Group(1).Items[2].Selected = false;
  gallery.SetBounds({0, 0, 330, 44});
  EXPECT_EQ(gallery.TopRow(), 1);
  // Emptying the gallery takes the row back to the top.
  gallery.ScrollDown();
  gallery.Clear();
  EXPECT_EQ(gallery.TopRow(), 0);
  EXPECT_EQ(gallery.RowCount(), 1);
}

TEST_F(RibbonGalleryFixture, MouseClicksInTheRowAndTheDropDownRaiseTheItem) {
  form.Show();
  QWidget* row = NativeWidget(gallery);
  ClickAt(row, 100, 20);
  // The down button (the middle third of the buttons' column) shows the second row.
  ClickAt(row, 322, 22);
  EXPECT_EQ(gallery.TopRow(), 1);
  ClickAt(row, 70, 20);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], std::make_pair(size_t{0}, size_t{1}));
  EXPECT_EQ(clicks[1], std::make_pair(size_t{1}, size_t{2}));

  // The drop-down holds every item; a click in it raises the item and closes it.
  ClickAt(row, 322, 40);
  ASSERT_TRUE(gallery.DroppedDown());
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  QWidget* grid = nullptr;
  for (QWidget* child : popup->findChildren<QWidget*>())
    if (child->height() == 2 + 2 * 42) grid = child;
  ASSERT_NE(grid, nullptr);
  ClickAt(grid, 2 + 62 * 3 + 10, 20);
  EXPECT_FALSE(gallery.DroppedDown());
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[2], std::make_pair(size_t{0}, size_t{3}));

  // A disabled gallery raises nothing.
  gallery.SetEnabled(false);
  gallery.UserClickItem(0, 0);
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(RibbonGalleryFixture, PicturesOnDemandAreAskedForOnceWhenTheirTilesShow) {
  std::vector<std::pair<size_t, size_t>> asked;
  gallery.OnPictureNeeded = [&](size_t g, size_t i) {
    asked.emplace_back(g, i);
    gallery.Group(g).Items[i].Picture = imaging::Bitmap(20, 20, 0xFF123456);
  };
  for (size_t g = 0; g < 2; ++g)
    for (auto& item : gallery.Group(g).Items) {
      item.Picture = {};
      item.PictureOnDemand = true;
    }
  gallery.Changed();
  Snapshot shot = gallery.Grab();
  // The five tiles of the first row, and only they.
  EXPECT_EQ(asked,
            (std::vector<std::pair<size_t, size_t>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}));
  EXPECT_EQ(shot.Pixel(32, 22) & 0xFFFFFF, 0x123456u);
  shot = gallery.Grab();
  EXPECT_EQ(asked.size(), 5u);
  gallery.ScrollDown();
  gallery.Grab();
  EXPECT_EQ(asked.size(), 7u);
}

TEST_F(RibbonGalleryFixture, TilesShowTheirPicturesAndTheSelection) {
  ImageList images;
  images.AddGlyph(0x336699, u"T");
  RibbonGalleryItem indexed;
  indexed.ImageIndex = 0;
  gallery.Group(1).Items.insert(gallery.Group(1).Items.begin(), indexed);
  gallery.SetImages(&images);
  gallery.Group(0).Items[1].Selected = true;
  gallery.Changed();
  const Snapshot shot = gallery.Grab();
  ASSERT_GE(shot.Width, 330);
  // The first item's red picture, centred in its tile.
  EXPECT_EQ(shot.Pixel(32, 22) & 0xFFFFFF, 0xFF0000u);
  // The selected item's tile around its green picture.
  EXPECT_EQ(shot.Pixel(66, 4) & 0xFFFFFF, 0xCCE4F7u);
  EXPECT_EQ(shot.Pixel(94, 22) & 0xFFFFFF, 0x00FF00u);
  // The image-list picture of the item inserted before the second group's first.
  bool blue = false;
  for (int x = 250; x < 310; ++x)
    for (int y = 2; y < 42; ++y) blue |= (shot.Pixel(x, y) & 0xFFFFFF) == 0x336699;
  EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace qv::platform::ui
