// A laid-out row as the model sees it: its boxes, its paragraph and place, the processing
// flags that let the final pass and the painters skip work, and the rarely used lists of
// what is drawn along it (underlines, strikeouts, spelling errors, highlights, hidden and
// special text, box ranges), each made on first use. The model's bookmark and
// range-permission calculators fill the mark lists of full rows; the layout engine derives
// its rows from this one.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/story/row_processing_flags.h"

namespace qv::wp {

class CustomParagraph;
class CustomMark;
class VisitableDocumentInterval;
// Unknown, Misspelling, Repeating, Syntax (spell_check_intervals.h).
enum class SpellingError : uint8_t;

// A line drawn under (or through) a stretch of a row's boxes: the first box and how many.
class UnderlineBox : public ReferencedObject {
 public:
  UnderlineBox() = default;
  explicit UnderlineBox(int32_t startAnchorIndex) : StartAnchorIndex(startAnchorIndex) {}
  UnderlineBox(int32_t startAnchorIndex, int32_t boxCount)
      : StartAnchorIndex(startAnchorIndex), BoxCount(boxCount) {}
  int32_t EndAnchorIndex() const { return StartAnchorIndex + BoxCount; }
  virtual void MoveVertically(int32_t deltaY) {
    OffsetVertically(UnderlineBounds, deltaY);
    OffsetVertically(ClipBounds, deltaY);
  }
  virtual void ExportTo(ISimpleDocumentLayoutExporter& exporter) {
    exporter.ExportUnderlineBox(*this);
  }

  int32_t StartAnchorIndex = 0;
  int32_t BoxCount = 0;
  int32_t UnderlineThickness = 0;
  int32_t UnderlinePosition = 0;
  core::Rect UnderlineBounds;
  core::Rect ClipBounds;
};

// A spelling error the spell checker marks along a row.
class ErrorBox : public UnderlineBox {
 public:
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportErrorBox(*this);
  }
  int32_t FirstBoxOffset = 0;
  int32_t LastBoxOffset = 0;
  FormatterPosition StartPos;
  FormatterPosition EndPos;
  SpellingError ErrorType = static_cast<SpellingError>(1);  // a misspelling
};

// The dotted line under hidden text, between two horizontal coordinates.
class HiddenTextUnderlineBox : public ReferencedObject {
 public:
  HiddenTextUnderlineBox(int32_t start, int32_t end, int32_t bottomOffset)
      : Start(start), End(end), BottomOffset(bottomOffset) {}
  int32_t Start;
  int32_t End;
  int32_t BottomOffset;
};

// A coloured rectangle behind text; the null area has no colour.
struct HighlightArea {
  core::Rect Bounds;
  uint32_t Color = 0;
  bool IsNull = true;
  static HighlightArea Create(uint32_t color, const core::Rect& bounds) {
    return {bounds, color, false};
  }
};

class HighlightAreaCollection {
 public:
  std::vector<HighlightArea> Items;
  void Add(const HighlightArea& area) { Items.push_back(area); }
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void MoveVertically(int32_t deltaY) {
    for (HighlightArea& area : Items) OffsetVertically(area.Bounds, deltaY);
  }
};

// A run of a row's boxes and its rectangle.
class RowBoxRange : public ReferencedObject {
 public:
  RowBoxRange(int32_t firstBoxIndex, int32_t lastBoxIndex, const core::Rect& bounds)
      : FirstBoxIndex(firstBoxIndex), LastBoxIndex(lastBoxIndex), Bounds(bounds) {}
  int32_t FirstBoxIndex;
  int32_t LastBoxIndex;
  core::Rect Bounds;
};

// The mark of a bookmark's or range permission's start or end in a row: its colour and
// horizontal position and the interval it marks (not owned).
class VisitableDocumentIntervalBox : public ReferencedObject {
 public:
  uint32_t Color = 0;
  int32_t HorizontalPosition = 0;
  VisitableDocumentInterval* Interval = nullptr;
};
class BookmarkStartBox : public VisitableDocumentIntervalBox {};
class BookmarkEndBox : public VisitableDocumentIntervalBox {};

// A custom mark of the model drawn in a row.
class CustomMarkBox : public ReferencedObject {
 public:
  CustomMark* Mark = nullptr;
  core::Rect Bounds;
  void MoveVertically(int32_t deltaY) { OffsetVertically(Bounds, deltaY); }
};

using UnderlineBoxCollection = BoxListOf<UnderlineBox>;
using ErrorBoxCollection = BoxListOf<ErrorBox>;
using HiddenTextUnderlineBoxCollection = BoxListOf<HiddenTextUnderlineBox>;
using SpecialTextBoxCollection = BoxCollection;
using RowBoxRangeCollection = BoxListOf<RowBoxRange>;
using VisitableDocumentIntervalBoxCollection = BoxListOf<VisitableDocumentIntervalBox>;
using CustomMarkBoxCollection = BoxListOf<CustomMarkBox>;

// The simple row's rarely used lists, each made on first use.
class SimpleRowExtendedBoxes {
 public:
  virtual ~SimpleRowExtendedBoxes();
  std::unique_ptr<UnderlineBoxCollection> Underlines;
  std::unique_ptr<UnderlineBoxCollection> Strikeouts;
  std::unique_ptr<ErrorBoxCollection> Errors;
  std::unique_ptr<HighlightAreaCollection> HighlightAreas;
  std::unique_ptr<HiddenTextUnderlineBoxCollection> HiddenTextBoxes;
  std::unique_ptr<SpecialTextBoxCollection> SpecialTextBoxes;
  std::unique_ptr<RowBoxRangeCollection> BoxRanges;
};

// A full row's further lists.
class RowExtendedBoxes : public SimpleRowExtendedBoxes {
 public:
  ~RowExtendedBoxes() override;
  std::unique_ptr<VisitableDocumentIntervalBoxCollection> BookmarkBoxes;
  std::unique_ptr<VisitableDocumentIntervalBoxCollection> CommentBoxes;
  std::unique_ptr<VisitableDocumentIntervalBoxCollection> RangePermissionBoxes;
  std::unique_ptr<HighlightAreaCollection> CommentHighlightAreas;
  std::unique_ptr<HighlightAreaCollection> FieldHighlightAreas;
  std::unique_ptr<HighlightAreaCollection> RangePermissionHighlightAreas;
  std::unique_ptr<CustomMarkBoxCollection> CustomMarkBoxes;
};

// A laid-out line of a simple model's paragraph. Its positions are its boxes' (callers ask
// only rows that hold a box).
class SimpleRow : public NoPositionBox {
 public:
  static Box* Create() { return new SimpleRow(); }
  SimpleRow();
  ~SimpleRow() override;

  BoxCollection& Boxes() { return boxes_; }
  const BoxCollection& Boxes() const { return boxes_; }
  CustomParagraph* Paragraph() const { return paragraph_; }
  // Raises core::Exception "Bad Paragraph" for null.
  void SetParagraph(CustomParagraph* paragraph);
  int32_t SpacingBefore = 0;
  int32_t BaseLineOffset = 0;
  int32_t TextOffset = 0;
  int32_t LineNumber = 0;
  int32_t LastParagraphRowOriginalHeight = 0;
  bool LastParagraphRow() const { return LastParagraphRowOriginalHeight != 0; }
  int32_t Height() const { return Bounds.Height(); }
  // Keeps the top; core::Exception "Height < 0!" for a negative height.
  void SetHeight(int32_t value);
  RowProcessingFlags ProcessingFlags;
  bool ShouldProcessCharacterLines() const {
    return Flag(RowProcessingFlag::ProcessCharacterLines);
  }
  bool ShouldProcessHiddenText() const { return Flag(RowProcessingFlag::ProcessHiddenText); }
  bool ShouldProcessTextHighlight() const { return Flag(RowProcessingFlag::ProcessTextHighlight); }
  bool ShouldProcessSpecialTextBoxes() const {
    return Flag(RowProcessingFlag::ProcessSpecialTextBoxes);
  }
  bool ShouldProcessLayoutDependentText() const {
    return Flag(RowProcessingFlag::ProcessLayoutDependentText);
  }
  bool IsFirstParagraphRow() const { return Flag(RowProcessingFlag::FirstParagraphRow); }
  bool IsLastParagraphRow() const { return Flag(RowProcessingFlag::LastParagraphRow); }
  bool ContainsFootNotes() const { return Flag(RowProcessingFlag::ContainsFootNotes); }
  bool ContainsEndNotes() const { return Flag(RowProcessingFlag::ContainsEndNotes); }

  // The index of the last box from `startIndex` on that is no space box; startIndex - 1
  // when there is none.
  int32_t FindLastNonSpaceBoxIndex(int32_t startIndex = 0) const;
  virtual bool IsTableCellRow() const { return false; }
  // The row's list number box (a full row's first row of a numbered paragraph), or null.
  virtual Box* GetNumberingListBox() const { return nullptr; }
  // The bookmark and range-permission marks; null for a simple row.
  virtual VisitableDocumentIntervalBoxCollection* GetBookmarkBoxesCore() { return nullptr; }
  virtual VisitableDocumentIntervalBoxCollection* GetRangePermissionBoxesCore() { return nullptr; }
  virtual void ClearBookmarkBoxes() {}
  virtual void ClearRangePermissionBoxes() {}

  // The extended lists: the creating accessors make what is missing, the Inner ones answer
  // null instead.
  SimpleRowExtendedBoxes& ExtendedBoxes();
  SimpleRowExtendedBoxes* InnerExtendedBoxes() const { return extendedBoxes_.get(); }
  UnderlineBoxCollection& Underlines();
  UnderlineBoxCollection* InnerUnderlines() const;
  UnderlineBoxCollection& Strikeouts();
  UnderlineBoxCollection* InnerStrikeouts() const;
  ErrorBoxCollection& Errors();
  HighlightAreaCollection& HighlightAreas();
  HighlightAreaCollection* InnerHighlightAreas() const;
  HiddenTextUnderlineBoxCollection& HiddenTextBoxes();
  HiddenTextUnderlineBoxCollection* InnerHiddenTextBoxes() const;
  SpecialTextBoxCollection& SpecialTextBoxes();
  SpecialTextBoxCollection* InnerSpecialTextBoxes() const;
  RowBoxRangeCollection& BoxRanges();
  RowBoxRangeCollection* InnerBoxRanges() const;
  void ClearUnderlines();
  void ClearStrikeouts();
  void ClearErrors();
  void ClearHighlightAreas();
  void ClearHiddenTextBoxes();
  void ClearSpecialTextBoxes();
  void ClearBoxRanges();

  // Box operations of a row.
  BoxClass GetBoxClass() const override { return &Create; }
  FormatterPosition GetFirstFormatterPosition() const override;
  FormatterPosition GetLastFormatterPosition() const override;
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const override;
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const override;
  void MoveVertically(int32_t deltaY) override;
  void ExportTo(ISimpleDocumentLayoutExporter& exporter) override {
    exporter.ExportSimpleRow(*this);
  }
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator& calculator) override {
    return calculator.CreateRowHitTestManager(*this);
  }
  DocumentLayoutDetailsLevel GetDetailsLevel() const override {
    return DocumentLayoutDetailsLevel::Row;
  }
  uint32_t HitTestAccuracy() const override { return 8; }
  RunBase* GetRun(CustomPieceTable* pieceTable) const override;
  core::String GetText(CustomPieceTable* pieceTable) const override;
  bool IsVisible() const override;
  bool IsNotWhiteSpaceBox() const override { return true; }
  bool IsLineBreak() const override { return false; }
  bool IsSpaceBox() const override { return false; }

 protected:
  virtual std::unique_ptr<SimpleRowExtendedBoxes> CreateExtendedBoxes();

 private:
  bool Flag(RowProcessingFlag flag) const { return ProcessingFlags.Contains(flag); }

  BoxCollection boxes_;
  std::unique_ptr<SimpleRowExtendedBoxes> extendedBoxes_;
  CustomParagraph* paragraph_ = nullptr;
};

}  // namespace qv::wp
