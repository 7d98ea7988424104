// A picture gallery of the ribbon: groups of items, each with a caption, a picture and a
// selected state, shown inside a ribbon group as one row of tiles that scrolls row by row,
// and whole in a list that drops down under the row.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/imaging/bitmap.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ImageList;
class RibbonGalleryGrid;

struct RibbonGalleryItem {
  String Caption;
  // What the item stands for (a style's name, say); the owner's to use.
  String Value;
  // The picture shown; when empty, picture ImageIndex of the gallery's image list.
  imaging::Bitmap Picture;
  int ImageIndex = -1;
  bool Selected = false;
  // The picture is made when the item is first drawn: OnPictureNeeded is raised then.
  bool PictureOnDemand = false;
};

struct RibbonGalleryGroup {
  String Caption;
  std::vector<RibbonGalleryItem> Items;
};

// Items flow group after group, left to right, as many to a row as the row's width takes.
// The owner changes groups and items directly and calls Changed to redraw.
class RibbonGallery : public Widget {
 public:
  RibbonGallery();
  ~RibbonGallery() override;

  size_t GroupCount() const { return groups_.size(); }
  RibbonGalleryGroup& Group(size_t index) { return *groups_.at(index); }
  const RibbonGalleryGroup& Group(size_t index) const { return *groups_.at(index); }
  RibbonGalleryGroup& AddGroup(StringView caption = {});
  void Clear();
  // Every item of every group, in order.
  size_t ItemCount() const;
  // Redraws after groups or items changed.
  void Changed();

  // The pictures items take by index (not owned; it must outlive the gallery).
  void SetImages(const ImageList* images);
  const ImageList* Images() const { return images_; }
  // A tile's size in pixels: the picture, with the caption under it when captions show.
  int ItemWidth() const { return itemWidth_; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemSize(int width, int height);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool show);

  // The row: the tiles a row holds at the present width, the rows, the one shown.
  int ColumnCount() const;
  int RowCount() const;
  int TopRow() const { return topRow_; }
  // Held within the rows.
  void SetTopRow(int row);
  void ScrollUp() { SetTopRow(topRow_ - 1); }
  void ScrollDown() { SetTopRow(topRow_ + 1); }
  // Shows the row holding the item.
  void MakeVisible(size_t group, size_t item);
  // Shows the row holding the first selected item (none: the row stays). The gallery does it
  // itself when its width changes, so a selection made before it was laid out stays in view.
  void MakeSelectedVisible();

  // The drop-down list of all the items, under the row.
  bool DroppedDown() const;
  void SetDroppedDown(bool dropped);

  // The item at a point of the row (in the gallery's coordinates); false when none.
  bool ItemAtPos(int x, int y, size_t& group, size_t& item) const;
  // The item's tile in the row; empty when its row is not the one shown.
  Rect ItemRect(size_t group, size_t item) const;

  // Raises OnPictureNeeded for an item whose picture is made on demand (once: the flag is
  // cleared first). Drawing a tile does this.
  void EnsurePicture(size_t group, size_t item);
  // Sets the item's picture (or image index) when asked.
  std::function<void(size_t group, size_t item)> OnPictureNeeded;

  // What the user does: clicks an item in the row or in the drop-down (which then closes).
  void UserClickItem(size_t group, size_t item);
  std::function<void(size_t group, size_t item)> OnItemClick;

  struct Impl;

 private:
  friend class RibbonGalleryGrid;
  // The item's position counted over all groups; false past the end.
  bool Flatten(size_t group, size_t item, size_t& flat) const;
  bool Unflatten(size_t flat, size_t& group, size_t& item) const;

  std::vector<std::unique_ptr<RibbonGalleryGroup>> groups_;
  const ImageList* images_ = nullptr;
  int itemWidth_ = 96;
  int itemHeight_ = 56;
  bool showCaptions_ = false;
  int topRow_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::platform::ui
