// What the model knows of the layout engine: the box a run is measured into, the
// measurer the layout hands to runs, the rectangular objects it measures and a
// paragraph's cached boxes. The layout engine implements and extends them.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

struct FontInfo;
class VisitableDocumentInterval;

// A stretch of one run between two formatter positions (both included) and its size in
// layout units.
struct BoxInfo {
  FormatterPosition StartPos;
  FormatterPosition EndPos;
  core::Size Size;
};

// A piece of a laid-out row between two formatter positions; the layout engine's boxes
// derive from it.
class Box {
 public:
  virtual ~Box() = default;
  FormatterPosition StartPos;
  FormatterPosition EndPos;
  core::Rect Bounds;
};

// The box of an inline picture.
class InlinePictureBox : public Box {};

// The mark of a bookmark's or range permission's start or end in a row: its colour and
// horizontal position (layout units) and the interval it marks (not owned).
class VisitableDocumentIntervalBox {
 public:
  virtual ~VisitableDocumentIntervalBox() = default;
  uint32_t Color = 0;
  int32_t HorizontalPosition = 0;
  VisitableDocumentInterval* Interval = nullptr;
};
class BookmarkStartBox : public VisitableDocumentIntervalBox {};
class BookmarkEndBox : public VisitableDocumentIntervalBox {};

// An object laid out as one box (an inline picture).
class IRectangularObject {
 public:
  virtual ~IRectangularObject() = default;
  virtual core::Size GetActualSize() const = 0;
};

class IObjectMeasurer {
 public:
  virtual ~IObjectMeasurer() = default;
  // The object's size in layout units.
  virtual core::Size MeasureRectangularObject(IRectangularObject& object) = 0;
  // Fills the box's size with the extent of the text in the font.
  virtual void MeasureText(BoxInfo& boxInfo, core::StringView text, const FontInfo& font) = 0;
  // Moves the box's end back so that the text fits into the width; false when not even
  // one character fits.
  virtual bool TryAdjustEndPositionToFit(BoxInfo& boxInfo, core::StringView text,
                                         const FontInfo& font, int32_t maxWidth) = 0;
};

// The layout's boxes of one paragraph; the layout keeps them and the model drops them
// when the paragraph changes.
class SimpleParagraphBoxCollection {
 public:
  virtual ~SimpleParagraphBoxCollection() = default;
  virtual void InvalidateBoxes() { ++invalidations_; }
  int32_t Invalidations() const { return invalidations_; }

 private:
  int32_t invalidations_ = 0;
};

}  // namespace qv::wp
