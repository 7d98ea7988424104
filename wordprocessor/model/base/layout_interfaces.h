// What the model knows of the layout engine: the box a run is measured into, the
// measurers the layout hands to runs and box calculators, the rectangular objects it
// measures, a paragraph's cached boxes and a laid-out row with its boxes and its bookmark
// and range-permission marks. The layout engine implements and extends them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class FontInfo;
class CustomDocumentModel;
class CustomPieceTable;
class DocumentLayout;
class FloatingObjectAnchorRun;
class RichTextControlOptionsBase;
class Section;
class SimpleParagraph;
class VisitableDocumentInterval;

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

// What a hit test of the document layout tells its callers: how deep into the layout tree
// the point was resolved, the story hit and, from the box level on, where the box starts.
// The layout's hit-test result implements it.
class IRichTextHitTestResult {
 public:
  virtual ~IRichTextHitTestResult() = default;
  // None when the hit found nothing.
  virtual DocumentLayoutDetailsLevel DetailsLevel() const = 0;
  virtual CustomPieceTable* PieceTable() const = 0;
  // The run index of the hit box's start position; only from the box level on.
  virtual int32_t BoxStartRunIndex() const = 0;
};

// What a page-number result reads while the layout formats a row: the number of the page
// the row's page numbering follows (a header's or footer's page gives the page it belongs
// to) and the section being formatted. The layout's paragraph formatter implements it.
class IPageNumberSource {
 public:
  virtual ~IPageNumberSource() = default;
  // -1 while no page is being formatted.
  virtual int32_t GetPageOrdinal() const = 0;
  // Null when none is being formatted.
  virtual Section* GetCurrentSection() const = 0;
};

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
  // Line, paragraph, section, page and column breaks end a line.
  virtual bool IsLineBreak() const { return false; }
  virtual bool IsNotWhiteSpaceBox() const { return true; }
  FormatterPosition StartPos;
  FormatterPosition EndPos;
  core::Rect Bounds;
};

// Finds a formatter position among a row's boxes (in order, not overlapping): compares
// as 1 when the position lies before a box, 0 inside it (both ends included), -1 after.
class BoxAndFormatterPositionComparable {
 public:
  explicit BoxAndFormatterPositionComparable(FormatterPosition position) : position_(position) {}
  int CompareTo(const Box& box) const {
    if (position_ < box.StartPos) return 1;
    return position_ <= box.EndPos ? 0 : -1;
  }
  // Binary search: true with the box's index when one contains the position, else false
  // with the index where the position would go.
  template <typename BoxList>
  bool Find(const BoxList& boxes, int32_t& index) const {
    int32_t low = 0;
    int32_t high = static_cast<int32_t>(boxes.size()) - 1;
    while (low <= high) {
      const int32_t middle = low + (high - low) / 2;
      const int compare = CompareTo(*boxes[static_cast<size_t>(middle)]);
      if (compare == 0) {
        index = middle;
        return true;
      }
      if (compare > 0)
        high = middle - 1;
      else
        low = middle + 1;
    }
    index = low;
    return false;
  }

 private:
  FormatterPosition position_;
};

// The box of an inline picture.
class InlinePictureBox : public Box {};

// The box of a floating object, placed on the page apart from the text rows, with the
// anchor run it was laid out from (not owned).
class FloatingObjectBox : public Box {
 public:
  FloatingObjectAnchorRun* AnchorRun = nullptr;
};

// The layout of a document as its model asks it: a service of the model, absent while
// nothing lays the document out.
class IDocumentLayoutService {
 public:
  virtual ~IDocumentLayoutService() = default;
  // The document laid out, calculated when needed; null while the service cannot lay it out.
  virtual DocumentLayout* GetLayoutCalculatedDocument() { return nullptr; }
  // The number of the page showing the story's log position (a position before every page
  // counts on the first one), laid out when needed; -1 when no page shows it.
  virtual int32_t GetPageOrdinal(CustomPieceTable* /*pieceTable*/, int32_t /*logPosition*/) {
    return -1;
  }
  // Drops the layout made for a passing state of the document.
  virtual void ResetTemporaryLayout() = 0;
  // A model for export is being filled from the service's model, and the filling ended
  // (also when it failed).
  virtual void BeginCreateDocumentModelForExport() = 0;
  virtual void EndCreateDocumentModelForExport() = 0;
  // The layout service of another model, made through a helper document server over it
  // (kept until RemoveLayoutServiceForModel or the end of this service); null where none.
  virtual std::shared_ptr<IDocumentLayoutService> CreateLayoutServiceForModel(
      CustomDocumentModel* /*documentModel*/) {
    return nullptr;
  }
  // Takes the service made for the model off it and frees its helper server.
  virtual void RemoveLayoutServiceForModel(CustomDocumentModel* /*documentModel*/) {}
  // Drops the layout kept from the last request.
  virtual void DiscardCachedLayout() {}
};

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
using VisitableDocumentIntervalBoxList = std::vector<std::unique_ptr<VisitableDocumentIntervalBox>>;

// A laid-out line of text: its boxes in order and the bookmark and range-permission marks
// that fall in it (the row owns all of them).
class SimpleRow {
 public:
  virtual ~SimpleRow() = default;
  std::vector<std::unique_ptr<Box>> Boxes;

  VisitableDocumentIntervalBoxList& GetBookmarkBoxesCore() { return bookmarkBoxes_; }
  VisitableDocumentIntervalBoxList& GetRangePermissionBoxesCore() { return rangePermissionBoxes_; }
  void ClearBookmarkBoxes() { bookmarkBoxes_.clear(); }
  void ClearRangePermissionBoxes() { rangePermissionBoxes_.clear(); }
  // The first and last characters' positions (run 0, offset 0 for a row without boxes).
  FormatterPosition GetFirstFormatterPosition() const {
    return Boxes.empty() ? FormatterPosition() : Boxes.front()->StartPos;
  }
  FormatterPosition GetLastFormatterPosition() const {
    return Boxes.empty() ? FormatterPosition() : Boxes.back()->EndPos;
  }

 private:
  VisitableDocumentIntervalBoxList bookmarkBoxes_;
  VisitableDocumentIntervalBoxList rangePermissionBoxes_;
};

// An object laid out as one box (an inline picture).
class IRectangularObject {
 public:
  virtual ~IRectangularObject() = default;
  virtual core::Size GetActualSize() const = 0;
};

// An object that can be resized by scales of its natural size.
class IRectangularScalableObject : public IRectangularObject {
 public:
  virtual core::Size GetOriginalSize() const = 0;
  virtual float GetScaleX() const = 0;
  virtual float GetScaleY() const = 0;
  virtual void SetScaleX(float value) = 0;
  virtual void SetScaleY(float value) = 0;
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

// Measures the text of its story between two formatter positions; the layout sets the
// story it works on.
class BoxMeasurer {
 public:
  virtual ~BoxMeasurer() = default;
  CustomPieceTable* PieceTable() const { return pieceTable_; }
  void SetPieceTable(CustomPieceTable* value) { pieceTable_ = value; }
  // Fills the box's size with the extent of the text from its start to its end position
  // (both included).
  virtual void MeasureText(BoxInfo& boxInfo) = 0;
  // Builds the boxes of a paragraph of the measurer's story into its box collection (the
  // layout's character formatter over this measurer); nothing without a layout.
  virtual void FormatParagraphBoxes(SimpleParagraph& /*paragraph*/) {}

 private:
  CustomPieceTable* pieceTable_ = nullptr;
};

// A way of measuring and drawing a document (screen, printer, server); its measurer measures
// boxes once it is initialised.
class MeasurementAndDrawingStrategy {
 public:
  explicit MeasurementAndDrawingStrategy(std::unique_ptr<BoxMeasurer> measurer = nullptr)
      : measurer_(std::move(measurer)) {}
  virtual ~MeasurementAndDrawingStrategy() = default;
  virtual void Initialize() {}
  // The model's layout unit changed; the strategy's measures follow it.
  virtual void OnLayoutUnitChanged() {}
  BoxMeasurer* Measurer() const { return measurer_.get(); }

 protected:
  std::unique_ptr<BoxMeasurer> measurer_;
};

// The strategy of a document server without a control, over its model (not owned). It has
// no measurer until the layout supplies a font measurer for it.
class ServerMeasurementAndDrawingStrategy : public MeasurementAndDrawingStrategy {
 public:
  explicit ServerMeasurementAndDrawingStrategy(CustomDocumentModel* documentModel)
      : documentModel_(documentModel) {}
  CustomDocumentModel* GetDocumentModel() const { return documentModel_; }

 private:
  CustomDocumentModel* documentModel_;
};

// What the owner of a document server (the server without a control, or the editor control)
// supplies to it and to the model's table commands. Everything it creates belongs to the
// caller.
class IInnerRichTextDocumentServerOwner : public IInnerRichTextDocumentContainerOwner {
 public:
  // The Sender of the server's events (null: events without a sender).
  virtual void* GetEventSender() = 0;
  // A new server over an existing model (the model stays its owner's), not yet initialised.
  virtual std::shared_ptr<IRichTextDocumentServer> CreateDocumentServer(
      CustomDocumentModel* documentModel) = 0;
  virtual std::unique_ptr<MeasurementAndDrawingStrategy> CreateMeasurementAndDrawingStrategy(
      CustomDocumentModel* documentModel) = 0;
  // The option groups of the server.
  virtual std::unique_ptr<RichTextControlOptionsBase> CreateOptions(
      IRichTextDocumentServer* server) = 0;
  // Raises the server's events for the change actions of a finished batch (the owner hands
  // them back to the server's own dispatch, on the thread it chooses).
  virtual void RaiseDeferredEvents(DocumentModelChangeActions changeActions) = 0;
};

// Supplies the layout's current measurer.
class IBoxMeasurerProvider {
 public:
  virtual ~IBoxMeasurerProvider() = default;
  virtual BoxMeasurer* GetMeasurer() = 0;
};

// The layout's boxes of one paragraph; the layout keeps them and the model drops them
// when the paragraph changes.
class SimpleParagraphBoxCollection {
 public:
  virtual ~SimpleParagraphBoxCollection() = default;
  virtual void InvalidateBoxes() {
    ++invalidations_;
    isValid_ = false;
  }
  int32_t Invalidations() const { return invalidations_; }

  // Whether the boxes are up to date; the layout sets it once it has built them.
  bool IsValid() const { return isValid_; }
  void SetIsValid(bool value) { isValid_ = value; }
  void Clear() {
    boxes_.clear();
    isValid_ = false;
  }
  int32_t Count() const { return static_cast<int32_t>(boxes_.size()); }
  Box* GetItem(int32_t index) const { return boxes_.at(static_cast<size_t>(index)).get(); }
  void Add(std::unique_ptr<Box> box) { boxes_.push_back(std::move(box)); }
  int32_t ParagraphStartRunIndex() const { return paragraphStartRunIndex_; }
  void SetParagraphStartRunIndex(int32_t value) { paragraphStartRunIndex_ = value; }

 private:
  std::vector<std::unique_ptr<Box>> boxes_;
  int32_t invalidations_ = 0;
  int32_t paragraphStartRunIndex_ = 0;
  bool isValid_ = false;
};

}  // namespace qv::wp
