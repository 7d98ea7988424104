// The second pass over a paragraph: its boxes (from the character formatter) and
// characters put into rows by a machine of 52 states, one row per FormatNextRow. States
// decide where a row ends (word wrap, a word wider than the row cut by characters or by
// syllables, tabs, line, page and column breaks, the paragraph mark); the rows controller
// places what they accept. The formatter keeps the positions that states roll back to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "wordprocessor/layout/formatter/paragraph_box_iterator.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/model/base/layout_interfaces.h"

namespace qv::wp {

class BoxFormatterStateBase;
class GdiBoxMeasurer;
class IHyphenationService;
class Page;
class PieceTable;
class RowsController;
class SyllableBoxIterator;
// The fixed underlying type lets this enum be passed by value below without its enumerators. The
// definition must keep uint8_t as well, or the two declarations conflict.
enum class CanFitCurrentRowToColumnResult : uint8_t;

enum class ParagraphBoxFormatterState : uint8_t {
  ParagraphStart,
  ParagraphStartAfterBreak,
  ParagraphStartFromTheMiddle,
  ParagraphStartAfterFloatingObject,
  ParagraphStartFromTheMiddleAfterFloatingObject,
  RowEmpty,
  RowEmptyAfterFloatingObject,
  RowWithSpacesOnly,
  RowWithTextOnly,
  RowWithInlineObjectOnly,
  RowWithTextOnlyAfterFloatingObject,
  RowWithDashOnly,
  RowWithDashOnlyAfterFloatingObject,
  RowWithTextOnlyAfterFirstLeadingTab,
  RowWithTextOnlyAfterFirstLeadingTabAfterFloatingObject,
  RowSpaces,
  RowText,
  RowTextAfterFloatingObject,
  RowDashAfterText,
  RowDash,
  RowDashAfterFloatingObject,
  RowWithDashAfterTextOnly,
  RowTextSplit,
  RowTextSplitAfterFloatingObject,
  RowTextSplitFloatingObject,
  RowTextSplitAfterFirstLeadingTab,
  RowTextSplitAfterFirstLeadingTabAfterFloatingObject,
  RowDashSplit,
  RowDashSplitAfterFloatingObject,
  RowEmptyHyphenation,
  RowEmptyHyphenationAfterFloatingObject,
  RowTextHyphenationFirstSyllable,
  RowTextHyphenationFirstSyllableAfterFloatingObject,
  RowTextHyphenationFirstSyllableAfterFirstLeadingTab,
  RowTextHyphenationFirstSyllableAfterFirstLeadingTabAfterFloatingObject,
  RowTextHyphenation,
  RowTextHyphenationAfterFloatingObject,
  RowFirstLeadingTab,
  RowLeadingTab,
  RowLeadingTabAfterFloatingObject,
  RowTab,
  RowTabAfterFloatingObject,
  RowLineBreak,
  RowPageBreak,
  RowPageBreakAtParagraphStart,
  RowColumnBreak,
  RowColumnBreakAtParagraphStart,
  SectionBreakAfterParagraphMark,
  FloatingObject,
  ParagraphFrame,
  ContinueFromParagraph,
  Final
};
// Written by hand, not derived from the enum, so the two must change together. The enumerators run
// from ParagraphStart = 0 to Final = 51, which gives 52. With one more enumerator and this number
// unchanged, the last value, 52, would lie outside states_, whose indexes end at 51.
inline constexpr size_t kParagraphBoxFormatterStateCount = 52;

enum class StateContinueFormatResult : uint8_t {
  Success,
  RestartDueFloatingObject,
  RestartDueOrphanedObjects
};
// More than a yes or no: the ways a box can fail to go in are kept apart, so code that tests only
// for Success loses the reason.
enum class AddBoxResult : uint8_t {
  Success,
  HorizontalIntersect,
  LeaveColumnPlain,
  LeaveColumnFirstCellRow,
  IntersectWithFloatObject,
  RestartDueFloatingObject
};
enum class AdjustEndPositionResult : uint8_t { Success, Failure };
enum class FormattingProcess : uint8_t {
  ContinueFromParagraph,
  Continue,
  RestartFromTheStartOfRow,
  Finish
};
// What fits of a box wider than the row.
enum class SplitBoxResult : uint8_t { PartFits, OneCharacterForced, NothingFits };

// A default-made result means plain Continue, with a null restart position and no forced restart.
// Process has to be read first: ParagraphIndex starts at 0, which is also an ordinary index, so
// its value cannot show whether it was set.
struct FormattingProcessResult {
  DocumentModelPosition RestartPosition = DocumentModelPosition::Null();
  FormattingProcess Process = FormattingProcess::Continue;
  int32_t ParagraphIndex = 0;
  bool ForceRestart = false;
};

// Ties together an iterator over one paragraph's boxes, one object per state and the rows
// controller. BeginParagraphFormatting takes ownership of the iterator, FormatNextRow is then
// called row by row and reports how to go on, and EndParagraphFormatting closes the paragraph.
// During a row the states call back into the public methods here, which is why rollbacks, fit
// checks and state changes are not private. It is also the source that page-number fields ask for
// page, section and position.
class ParagraphBoxFormatter : public IPageNumberSource {
 public:
  ParagraphBoxFormatter(PieceTable& pieceTable, RowsController* rowsController,
                        GdiBoxMeasurer& measurer);
  // Defined out of line because unique_ptr members hold BoxFormatterStateBase and
  // SyllableBoxIterator, which are only forward-declared here. Deleting them needs the complete
  // types, so an inline default destructor would not compile for users of this header.
  ~ParagraphBoxFormatter() override;
  // Deleting the copies also keeps the compiler from generating moves, so a formatter stays at one
  // address for its whole life.
  ParagraphBoxFormatter(const ParagraphBoxFormatter&) = delete;
  ParagraphBoxFormatter& operator=(const ParagraphBoxFormatter&) = delete;

  PieceTable& GetPieceTable() const { return pieceTable_; }
  GdiBoxMeasurer& Measurer() const { return *measurer_; }
  // Swaps the pointer and nothing else: boxes measured earlier keep their sizes. The measurer is
  // held by pointer for this reason, while the piece table is a reference and cannot be replaced.
  void OnNewMeasurementAndDrawingStrategyChanged(GdiBoxMeasurer& measurer) {
    measurer_ = &measurer;
  }
  // This accessor has the same name as its type, so inside the class the type has to be written
  // wp::RowsController. The pointer is dereferenced unchecked and must not be null.
  wp::RowsController& RowsController() const { return *rowsController_; }
  // Valid only while an iterator is held; HasIterator is the test to make first.
  ParagraphBoxIterator& Iterator() const { return *iterator_; }
  bool HasIterator() const { return iterator_ != nullptr; }
  // state_ is null until a state has been chosen, so this must not be called before then.
  BoxFormatterStateBase& State() const { return *state_; }
  ParagraphBoxFormatterState StateType() const;
  Row* CurrentRow() const;
  // Returned by value, as are the row and word positions: a copy taken before a rollback does not
  // follow later changes.
  FormatterPosition ParagraphStartPos() const { return paragraphStartPos_; }
  FormatterPosition RowStartPos() const { return rowStartPos_; }
  FormatterPosition WordStartPos() const { return wordStartPos_; }
  bool SuppressHyphenation() const { return suppressHyphenation_; }
  // The default is the largest int32_t, so no height can exceed it until a caller sets a smaller
  // one.
  int32_t MaxHeight = INT32_MAX;
  bool ForceFormattingComplete = false;
  // The page whose number page-number fields show.
  Page* PageNumberSource = nullptr;
  // Null when no syllable iterator is held. The formatter keeps ownership.
  SyllableBoxIterator* GetSyllableIterator() const { return syllableIterator_.get(); }
  // The hyphenation service the formatter breaks words with (none: words stay whole).
  void SetHyphenationService(std::shared_ptr<IHyphenationService> service) {
    // Shares ownership of the service. Passing null removes it, and HasHyphenationService then
    // returns false.
    hyphenationService_ = std::move(service);
  }

  // The document formatter's calls.
  void BeginParagraphFormatting(std::unique_ptr<ParagraphBoxIterator> iterator,
                                bool beginFromParagraphStart, bool paragraphFrameStarted);
  FormattingProcessResult FormatNextRow();
  void EndParagraphFormatting();
  void ChangeStateContinueFromParagraph(int32_t paragraphIndex);

  // IPageNumberSource.
  int32_t GetPageOrdinal() const override;
  Section* GetCurrentSection() const override;
  CustomPieceTable* GetFormattedPieceTable() const override;
  // Gives -1 until a measurement has set the position.
  int32_t GetFormattedLogPosition() const override { return measuredLogPosition_; }
  int32_t GetNoteNumber(const core::String& counterId, int32_t logPosition) override;

  // What the states call.
  void ChangeState(ParagraphBoxFormatterState state);
  void StartNewRow();
  void StartNewWord();
  void StartNewTab();
  // Forgets the tab by storing the no-position marker, not by going back to an earlier tab.
  void ResetLastTabPosition() { lastTabStartPos_ = NoPosition(); }
  void UpdateSyllableIterator();
  void ClearSyllableIterator();
  ParagraphIteratorBase& GetActiveIterator() const;
  void RollbackToStartOfWord(ParagraphIteratorBase& iterator);
  // The short form rolls back whichever iterator is active; the other overload is for a caller
  // that has already picked one.
  void RollbackToStartOfWord() { RollbackToStartOfWord(GetActiveIterator()); }
  void RollbackToLastTab(ParagraphIteratorBase& iterator);
  void RollbackToLastTab() { RollbackToLastTab(GetActiveIterator()); }
  CompleteFormattingResult RollbackToStartOfRow(CanFitCurrentRowToColumnResult canFit);
  // Here the caller names the state to enter after the rollback, which RollbackToStartOfRow does
  // not ask for.
  CompleteFormattingResult RollbackToStartOfRowCore(CanFitCurrentRowToColumnResult canFit,
                                                    ParagraphBoxFormatterState nextState);
  CompleteFormattingResult RollbackToParagraphStart(FormatterPosition position,
                                                    int32_t initialRowCount);
  void RollbackToPositionAndClearLastRow(FormatterPosition position);
  // Clears the flag but leaves unapprovedFloatingObjectsStartPos_ as it was, so that position
  // means something only while the flag is true.
  void ApproveFloatingObjects() { hasUnapprovedFloatingObjects_ = false; }
  void RollbackUnapprovedFloatingObjects();
  void BeginUnapprovedFloatingObjects();

  // The shared machinery of the states.
  AddBoxResult CheckBoxFits(BoxInfo& boxInfo);
  AddBoxResult CheckBoxWithHyphenFits(BoxInfo& boxInfo);
  AdjustEndPositionResult AdjustEndPositionToFit(BoxInfo& boxInfo, BoxFormatterStateBase& state);
  SplitBoxResult SplitBoxToFit(BoxInfo& boxInfo, BoxFormatterStateBase& state);
  void AddRunBox(BoxInfo& boxInfo);
  void AppendNumberingListBox();
  void CloseRow();
  CompleteFormattingResult AddLineBreak(BoxInfo& boxInfo);
  CompleteFormattingResult AddPageBreak(BoxInfo& boxInfo, BoxFormatterStateBase& state);
  CompleteFormattingResult AddColumnBreak(BoxInfo& boxInfo, BoxFormatterStateBase& state);
  CompleteFormattingResult AddParagraphMark(BoxInfo& boxInfo);
  CompleteFormattingResult AddSectionMark(BoxInfo& boxInfo);
  BoxInfo NewParagraphMarkBoxInfo();
  BoxInfo NewSectionMarkBoxInfo();
  void MeasureTextOf(BoxInfo& boxInfo);
  // Lays out the field result text of a page-number box.
  void MeasureLayoutDependentBox(Box& box, BoxInfo& boxInfo);
  bool IsInsideTable() const;
  bool HasHyphenationService() const { return hyphenationService_ != nullptr; }
  IHyphenationService* HyphenationService() const { return hyphenationService_.get(); }
  bool HasDeferredNumberingListBox = false;
  // Whether the rows controller has started a table since the formatter was made.
  bool TableStarted() const { return tableStarted_; }

 private:
  void CreateStates();
  static FormatterPosition NoPosition() { return FormatterPosition::Create(-1, -1, -1); }
  // Looks at the run index alone: the marker's -1 is below 0, while a position in run 0, the
  // first, counts as real.
  static bool IsNoPosition(FormatterPosition p) { return p.RunIndex < 0; }
  ParagraphBoxFormatterState GetInitialStateType(bool beginFromParagraphStart) const;
  void BeginParagraph(bool beginFromParagraphStart, bool paragraphFrameStarted);
  static bool CanBreakPageBefore(const SimpleParagraph& paragraph);
  bool ShouldPageBreakBeforeParagraph(const SimpleParagraph& paragraph) const;
  BoxFormatterStateBase* ObjectOf(ParagraphBoxFormatterState state) const;

  PieceTable& pieceTable_;
  // Not owned, like the measurer and the piece table, so all three must outlive their use here.
  wp::RowsController* rowsController_;
  GdiBoxMeasurer* measurer_;
  std::unique_ptr<ParagraphBoxIterator> iterator_;
  std::unique_ptr<SyllableBoxIterator> syllableIterator_;
  // Held apart from the current syllable iterator and not reachable through GetSyllableIterator.
  std::unique_ptr<SyllableBoxIterator> previousSyllableIterator_;
  std::array<std::unique_ptr<BoxFormatterStateBase>, kParagraphBoxFormatterStateCount> states_;
  // A plain pointer that owns nothing; the state objects belong to states_.
  BoxFormatterStateBase* state_ = nullptr;
  FormatterPosition paragraphStartPos_;
  FormatterPosition wordStartPos_;
  FormatterPosition rowStartPos_;
  // Starts as the marker because a row may have no tab, and a default position could be mistaken
  // for a real one.
  FormatterPosition lastTabStartPos_ = NoPosition();
  FormatterPosition unapprovedFloatingObjectsStartPos_;
  bool hasUnapprovedFloatingObjects_ = false;
  // Starts true, so hyphenation is suppressed until this is cleared, even when a service is set.
  bool suppressHyphenation_ = true;
  int32_t paragraphStartRowCount_ = 0;
  FormatterPosition lastRestartDueToFloatingObjectParagraphStartPos_;
  bool tableStarted_ = false;
  uint64_t tableStartedToken_ = 0;
  std::shared_ptr<IHyphenationService> hyphenationService_;
  // The log position of the layout-dependent box being measured.
  int32_t measuredLogPosition_ = -1;
};

}  // namespace qv::wp
