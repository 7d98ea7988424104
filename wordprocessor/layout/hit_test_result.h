// What a hit test of the document layout tells its callers: how deep into the layout tree
// the point was resolved, the story hit and, from the box level on, where the box starts.
// The layout's hit-test result implements it.
#pragma once

#include <cstdint>

namespace qv::wp {

class CustomPieceTable;

// The depth of a layout node: hit testing and layout positions resolve down to one.
enum class DocumentLayoutDetailsLevel : int32_t {
  None = -1,
  Page = 0,
  PageArea = 1,
  Column = 2,
  TableRow = 3,
  TableCell = 4,
  Row = 5,
  Box = 6,
  Character = 7,
};

class IRichTextHitTestResult {
 public:
  virtual ~IRichTextHitTestResult() = default;
  // None when the hit found nothing.
  virtual DocumentLayoutDetailsLevel DetailsLevel() const = 0;
  virtual CustomPieceTable* PieceTable() const = 0;
  // The run index of the hit box's start position; only from the box level on.
  virtual int32_t BoxStartRunIndex() const = 0;
};

}  // namespace qv::wp
