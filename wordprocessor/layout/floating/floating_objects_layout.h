// The floating objects and paragraph frames of the page being formatted, and the horizontal
// position controller that cuts the current row into text areas around them: by wrap type
// and side, areas narrower than the minimum widths dropped, a row that finds no area sliding
// down, runs of boxes recorded per area, and the first line where a table fits.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/rows/text_areas.h"
#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

class FloatingObjectAnchorRun;
class SimpleParagraph;

// The page's floating objects: those text wraps around sorted by the top of their extended
// bounds, and those in front of and behind the text. Holds counted references to the boxes;
// the runs belong to the model.
class FloatingObjectsLayout {
 public:
  FloatingObjectsLayout();
  ~FloatingObjectsLayout();
  FloatingObjectsLayout(const FloatingObjectsLayout&) = delete;
  FloatingObjectsLayout& operator=(const FloatingObjectsLayout&) = delete;

  FloatingObjectBoxList& Items() { return items_; }
  const FloatingObjectBoxList& Items() const { return items_; }
  FloatingObjectBoxList& ForegroundItems() { return foregroundItems_; }
  FloatingObjectBoxList& BackgroundItems() { return backgroundItems_; }
  int32_t Count() const {
    return items_.Count() + foregroundItems_.Count() + backgroundItems_.Count();
  }

  // Nothing when the run is held already.
  void Add(FloatingObjectAnchorRun* run, FloatingObjectBox* floatingObject);
  bool ContainsRun(const FloatingObjectAnchorRun* run) const;
  FloatingObjectBox* GetFloatingObject(const FloatingObjectAnchorRun* run) const;
  // The wrapped objects whose extended bounds meet the rectangle (at least 1 high; touching
  // counts), sorted by left edge.
  std::vector<FloatingObjectBox*> GetObjectsInRectangle(const core::Rect& bounds) const;
  // The same test over all three lists, unsorted.
  std::vector<FloatingObjectBox*> GetAllObjectsInRectangle(const core::Rect& bounds) const;
  std::vector<FloatingObjectBox*> GetFloatingObjects(const CustomPieceTable* pieceTable) const;
  void MoveFloatingObjectsVertically(int32_t deltaY, const CustomPieceTable* pieceTable);
  // Cuts the object, and the sides text may not take, out of the areas.
  void ProcessFloatingObject(FloatingObjectBox& floatingObject,
                             std::vector<FloatingObjectBox*>& processedObjects,
                             TextAreaCollectionEx& result, const TextArea& initialBounds) const;
  // Drops (and unlocks) what is anchored at the run index or later.
  void ClearFloatingObjects(int32_t runIndex);
  void Clear();

 private:
  void InsertSortedByTop(FloatingObjectBox* box);
  void ClearList(FloatingObjectBoxList& list, int32_t runIndex);

  FloatingObjectBoxList items_;
  FloatingObjectBoxList foregroundItems_;
  FloatingObjectBoxList backgroundItems_;
  std::vector<FloatingObjectAnchorRun*> runs_;
  std::unordered_map<const FloatingObjectAnchorRun*, FloatingObjectBox*> objectsTable_;
  std::unordered_map<const FloatingObjectBox*, FloatingObjectAnchorRun*> objectToRunMapTable_;
};

// The page's paragraph frames in the order added (counted references).
class ParagraphFramesLayout {
 public:
  ParagraphFrameBoxList& Items() { return items_; }
  const ParagraphFrameBoxList& Items() const { return items_; }
  void AddParagraphFrameBox(ParagraphFrameBox* paragraphFrameBox);
  // Some frame of the paragraph's story spans its index.
  bool ContainsParagraph(const SimpleParagraph& paragraph) const;
  // The first frame starting at the paragraph's index (whatever its story).
  ParagraphFrameBox* GetFloatingObject(const SimpleParagraph& paragraph) const;
  std::vector<ParagraphFrameBox*> GetObjectsInRectangle(const core::Rect& bounds) const;
  // Cuts the frame out of the areas; a frame text may not stand beside takes the band
  // between its neighbours too.
  void ProcessParagraphFrame(ParagraphFrameBox& paragraphFrame,
                             std::vector<ParagraphFrameBox*>& processedObjects,
                             TextAreaCollectionEx& result, const TextArea& initialBounds) const;
  static int32_t FindLeftMostX(const std::vector<ParagraphFrameBox*>& processedObjects,
                               int32_t initialX, const TextArea& bounds);
  static int32_t FindRightMostX(const std::vector<ParagraphFrameBox*>& processedObjects,
                                int32_t initialX, const TextArea& bounds);
  void ClearParagraphFrames(int32_t runIndex);
  void Clear() { items_.Clear(); }

 private:
  ParagraphFrameBoxList items_;
};

// Whether two rectangles meet: touching counts.
inline bool RectanglesMeet(const core::Rect& a, const core::Rect& b) {
  return a.Right >= b.Left && b.Right >= a.Left && a.Bottom >= b.Top && b.Bottom >= a.Top;
}

// Keeps the next box of the row inside the free text areas between the objects the row meets.
class FloatingObjectsCurrentHorizontalPositionController
    : public CurrentHorizontalPositionController {
 public:
  explicit FloatingObjectsCurrentHorizontalPositionController(RowsController& rowsController,
                                                              int32_t position = 0);

  // The areas of the row (null until first computed).
  const std::vector<TextArea>* TextAreas() const { return textAreas_.get(); }
  int32_t CurrentTextAreaIndex() const { return currentTextAreaIndex_; }
  int32_t MinLeftArea() const { return minLeftArea_; }
  int32_t MinArea() const { return minArea_; }

  std::vector<TextArea> CalculateTextAreas(const std::vector<ParagraphFrameBox*>& frames,
                                           const std::vector<FloatingObjectBox*>& objects,
                                           const core::Rect& bounds) const;
  bool AdvanceHorizontalPositionToNextTextArea();
  bool UpdateCurrentTextAreaIndex();

  void IncrementCurrentHorizontalPosition(int32_t delta) override;
  void SetCurrentHorizontalPosition(int32_t value) override;
  void SetCurrentRowInitialHorizontalPosition() override;
  void OnCurrentRowHeightChanged(bool keepTextAreas) override;
  core::Rect CalculateBoxBounds(const BoxInfo& boxInfo) override;
  CanFitCurrentRowToColumnResult CanFitCurrentRowToColumn(int32_t newRowHeight) override;
  bool CanFitBoxToCurrentRow(core::Size boxSize) const override;
  bool CanFitNumberingListBoxToCurrentRow(core::Size boxSize) const override;
  int32_t GetMaxBoxWidth() const override;
  void SetNumberingListHorizontalPosition(int32_t value) override;
  void OnCurrentRowFinished() override;
  int32_t MoveCurrentRowDownToFitTable(int32_t tableWidth, int32_t tableTop) override;
  TextArea GetTextAreaForTable() const override;
  virtual bool CanMoveBoxToNextTextArea(const Box* box) const;

 private:
  bool RecalculateTextAreas(int32_t height, core::Rect rowBounds, bool ignoreObjects,
                            bool keepTextAreas);
  int32_t AreaIndent(int32_t index) const;
  int32_t UsableStart(int32_t index) const;
  bool CanTake(int32_t index, int32_t width) const;
  int32_t FirstUsableArea(int32_t from) const;
  // The index of the area holding x, or the insertion index (negated minus one) when none.
  int32_t FindArea(int32_t x) const;
  // The lowest top below `rect`'s at which the objects and frames a rectangle of its height
  // meets change: rows and tables skip the lines in between, where nothing changes.
  int32_t NextTopWhereObjectsChange(const core::Rect& rect) const;

  std::unique_ptr<std::vector<TextArea>> textAreas_;
  int32_t currentTextAreaIndex_ = 0;
  int32_t maxRowHeight_ = -1;
  int32_t minLeftArea_;
  int32_t minArea_;
};

}  // namespace qv::wp
