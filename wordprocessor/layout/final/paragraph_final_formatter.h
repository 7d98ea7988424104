// The second pass over laid-out pages: each row gets its line spacing, baseline and
// alignment, its underline and strikeout segments, background highlights, hidden-text
// marks, the list of its special text boxes, page-count text known only now, and its
// bookmark and range-permission boundary boxes; line numbers go onto their rows' baselines.
// Every list it writes is cleared first, so a page can be finished any number of times.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "wordprocessor/layout/rows/line_spacing_calculators.h"
#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

class BookmarkBoxCalculator;
class FontInfo;
class MergedCharacterProperties;
class ParagraphAlignmentCalculatorBase;
class PieceTable;
class RangePermissionBoxCalculator;
class RangePermissionColorer;
class TextRunBase;
enum class CharacterFormattingScript : uint8_t;

// Groups a row's boxes (its list number first) into segments of one line type.
class CharacterLineCalculatorBase {
 public:
  explicit CharacterLineCalculatorBase(PieceTable* pieceTable) : pieceTable_(pieceTable) {}
  virtual ~CharacterLineCalculatorBase() = default;
  void SetPieceTable(PieceTable* pieceTable) { pieceTable_ = pieceTable; }
  void Calculate(Row& row);

 protected:
  static constexpr uint8_t kNoScript = 255;
  virtual void PrepareRow(Row& row);
  virtual void StartCharacterLine(int32_t index) = 0;
  virtual void EndCharacterLine(int32_t endIndex, const FontInfo* font) = 0;
  virtual bool ShouldStartNewCharacterLine(bool typeChanged, bool runChanged,
                                           uint8_t script) const = 0;
  virtual void FinishCharacterLines() {}
  virtual void ContinueCharacterLine(Box&) {}
  virtual uint8_t GetActualScript(uint8_t script) const { return script; }
  // The line type of a run or of the list number (0 is none).
  virtual int32_t RunLineType(const TextRunBase& run) const = 0;
  virtual bool RunWordsOnly(const TextRunBase& run) const = 0;
  virtual int32_t NumberingListLineType() const = 0;
  virtual bool NumberingListWordsOnly() const = 0;

  int32_t Count() const { return static_cast<int32_t>(boxes_.size()); }
  Box& BoxAt(int32_t index) const { return *boxes_[static_cast<size_t>(index)]; }
  const FontInfo& BoxFont(int32_t index) const;
  uint8_t BoxScript(int32_t index) const;
  int32_t ScriptOffset(const FontInfo& font, uint8_t script) const;
  bool IsNumberingListIndex(int32_t index) const { return index < numberingListBoxes_; }
  // The character properties of the row's list number (null without a list).
  std::unique_ptr<MergedCharacterProperties> NumberingProperties() const;
  // The left of the box at the end index, or the right of the last box.
  int32_t EndOf(int32_t endIndex) const;

  PieceTable* pieceTable_;
  Row* row_ = nullptr;
  std::vector<Box*> boxes_;
  int32_t numberingListBoxes_ = 0;
  uint8_t currentScript_ = kNoScript;
  int32_t currentRunType_ = 0;
  bool useForWordsOnly_ = false;
  // The run index the last box change looked at (-1 for the list number).
  int32_t currentRunIndex_ = -1;
};

class UnderlineCalculator : public CharacterLineCalculatorBase {
 public:
  using CharacterLineCalculatorBase::CharacterLineCalculatorBase;
  // Banker's rounding of the weighted sums; 0 (position) and 1 (thickness) without width.
  static int32_t CalculateUnderlinePosition(int64_t weightedSum, int64_t totalWidth);
  static int32_t CalculateUnderlineThickness(int64_t weightedSum, int64_t totalWidth);

 protected:
  void PrepareRow(Row& row) override;
  void StartCharacterLine(int32_t index) override;
  void EndCharacterLine(int32_t endIndex, const FontInfo* font) override;
  bool ShouldStartNewCharacterLine(bool typeChanged, bool runChanged,
                                   uint8_t script) const override;
  void FinishCharacterLines() override;
  void ContinueCharacterLine(Box&) override { actualScript_ = currentScript_; }
  uint8_t GetActualScript(uint8_t script) const override;
  int32_t RunLineType(const TextRunBase& run) const override;
  bool RunWordsOnly(const TextRunBase& run) const override;
  int32_t NumberingListLineType() const override;
  bool NumberingListWordsOnly() const override;

 private:
  int32_t startAnchorIndex_ = 0;
  uint8_t actualScript_ = 0;
  BoxListOf<UnderlineBox> byType_;
};

class StrikeoutCalculator : public CharacterLineCalculatorBase {
 public:
  using CharacterLineCalculatorBase::CharacterLineCalculatorBase;

 protected:
  void PrepareRow(Row& row) override;
  void StartCharacterLine(int32_t index) override { startAnchorIndex_ = index; }
  void EndCharacterLine(int32_t endIndex, const FontInfo* font) override;
  bool ShouldStartNewCharacterLine(bool typeChanged, bool runChanged, uint8_t) const override {
    return typeChanged || runChanged;
  }
  int32_t RunLineType(const TextRunBase& run) const override;
  bool RunWordsOnly(const TextRunBase& run) const override;
  int32_t NumberingListLineType() const override;
  bool NumberingListWordsOnly() const override;

 private:
  int32_t startAnchorIndex_ = 0;
};

class ParagraphFinalFormatter : public IRowBoxMetrics {
 public:
  explicit ParagraphFinalFormatter(DocumentLayout& documentLayout);
  ~ParagraphFinalFormatter() override;
  ParagraphFinalFormatter(const ParagraphFinalFormatter&) = delete;
  ParagraphFinalFormatter& operator=(const ParagraphFinalFormatter&) = delete;

  PieceTable* GetPieceTable() const { return pieceTable_; }
  BookmarkBoxCalculator& BookmarkCalculator() const { return *bookmarkCalculator_; }
  void SetPieceTable(PieceTable* pieceTable);

  void FormatPages(PageCollection& pages);
  void FormatPage(Page& page);
  void FormatPageArea(PageArea& area);
  void FormatColumn(Column& column);
  // Moves each cell's content of the column's tables down by its vertical alignment.
  static void ApplyTableCellsVerticalContentAlignment(Column& column);
  void Format(Row& row);
  // Page-count text a run's font cannot show asks for the run to take the substitute font.
  // The pass only notes it; this writes the noted fonts into their runs in one model update,
  // so that the change notice follows the pass instead of interrupting it.
  bool HasFontSubstitutions() const { return !pendingFontNames_.empty(); }
  void ApplyFontSubstitutions();
  // The same as work to run later on the thread that may change the model (a worker's pass
  // hands it to the user-interface thread); empty when no font was noted. Runs that moved
  // or went meanwhile are left alone.
  std::function<void()> TakeFontSubstitutions();
  // Forgets what the boundary calculators and the colorer learnt: after a change the next
  // pass may start anywhere in the story.
  void ResetCalculators();

  // IRowBoxMetrics.
  int32_t CalcBoxAscentAndFree(Box& box) override;
  int32_t CalcBaseBoxAscentAndFree(Box& box) override;
  int32_t CalcBoxDescent(Box& box) override;
  int32_t CalcBaseBoxDescent(Box& box) override;
  int32_t CalculateSubscriptOrSuperScriptOffset(Box& box) override;

 private:
  void FormatRowCore(Row& row);
  core::Rect CalculateTightRowBounds(Row& row);
  void CalculateBackgroundHighlight(Row& row, const core::Rect& tight);
  void CalculateFieldsHighlight(Row& row, const core::Rect& tight);
  void CalculateRangePermissionHighlight(Row& row, const core::Rect& tight);
  void CalculateHiddenTextBoxes(Row& row);
  void CalculateSpecialTextBoxes(Row& row);
  void UpdateLayoutDependentBoxes(Row& row);

  DocumentLayout& documentLayout_;
  PieceTable* pieceTable_;
  SimpleParagraph* currentParagraph_ = nullptr;
  std::unique_ptr<LineSpacingCalculatorBase> lineSpacingCalculator_;
  ParagraphAlignmentCalculatorBase* alignmentCalculator_ = nullptr;
  UnderlineCalculator underlineCalculator_;
  StrikeoutCalculator strikeoutCalculator_;
  std::unique_ptr<BookmarkBoxCalculator> bookmarkCalculator_;
  std::unique_ptr<RangePermissionBoxCalculator> rangePermissionCalculator_;
  std::unique_ptr<RangePermissionColorer> rangePermissionColorer_;
  struct PendingFontName {
    PieceTable* Story;
    int32_t RunIndex;
    core::String FontName;
  };
  std::vector<PendingFontName> pendingFontNames_;
};

}  // namespace qv::wp
