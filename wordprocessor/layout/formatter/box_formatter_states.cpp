// The box formatter's states.
#include "wordprocessor/layout/formatter/box_formatter_states.h"

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_placement.h"
#include "wordprocessor/layout/hyphenation/syllable_box_iterator.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/rows/tabs_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

using BoxState = ParagraphBoxFormatterState;
using Result = StateContinueFormatResult;
using Complete = CompleteFormattingResult;
using CanFit = CanFitCurrentRowToColumnResult;

// A new control character has to be added in several places at once: EndsWord,
// StateRowEmptyBase::ContinueFormat, the spaces and after-tab tables, and TextFamilyNextState,
// which raises an internal error for a word terminator it has no case for.
constexpr char16_t kAnchorChar = 8, kTabChar = 9, kLineBreakChar = 11, kPageBreakChar = 12,
                   kColumnBreakChar = 14;
// Marks a possible hyphenation point inside the text walked by the syllable iterator. The
// hyphenation states end a box on it, and AppendBoxStep asks for room for a hyphen when a box
// stops at one.
constexpr char16_t kSyllableMarkChar = 0x1F;
// A box holds at most this many characters after its first.
constexpr int32_t kMaxBoxLengthAfterFirst = 3000;

// Ordinary, en and em spaces. A no-break space (0xA0) is not in the list, so it stays inside a
// word and the row does not end at it.
bool IsSpace(char16_t c) {
  return c == 0x20 || c == 0x2002 || c == 0x2003;
}
// Hyphen-minus, en dash and em dash. The non-breaking hyphen (0x2011) is not matched and so stays
// part of its word.
bool IsDash(char16_t c) {
  return c == 0x2D || c == 0x2013 || c == 0x2014;
}
// What ends a word: a space, a dash, an anchor, a tab or a break.
bool EndsWord(char16_t c) {
  // Paragraph and section marks are missing on purpose of the scan: the end of a run or paragraph
  // is reported by the iterator's result, and a mark character that sits in a plain text run is
  // treated as text.
  return IsSpace(c) || IsDash(c) || c == kAnchorChar || c == kTabChar || c == kLineBreakChar ||
         c == kPageBreakChar || c == kColumnBreakChar;
}

// Orphaned floating objects are the one outcome that restarts formatting. Whatever else a finisher
// reports becomes Success, because the finisher has already changed the state or rolled the row
// back itself.
Result ToContinueResult(Complete result) {
  return result == Complete::OrphanedFloatingObjects ? Result::RestartDueOrphanedObjects
                                                     : Result::Success;
}

// The states that end boxes and rows without building any.
class FormatterStartEndState : public BoxFormatterStateBase {
 public:
  using BoxFormatterStateBase::BoxFormatterStateBase;
  bool IsTerminatorChar(char16_t) const override { return false; }
  Result AppendBoxStep(BoxInfo&) override { return Result::Success; }
  AddBoxResult CanAddBox(BoxInfo&) override { return AddBoxResult::Success; }
  void AddSuccess(BoxInfo&) override {}
  Complete HorizontalOverfull(BoxInfo&) override { return Complete::Success; }
  Complete ColumnOverfull(CanFit, BoxInfo&) override { return Complete::Success; }
};

// The finishers of the states that begin rows: marks give the row its height, and each
// finisher first asks whether the row still fits the column.
Complete FinishBreakInEmptyRow(BoxFormatterStateBase& state, BoxInfo& boxInfo,
                               Complete (ParagraphBoxFormatter::*add)(BoxInfo&)) {
  // The iterator already stands past the break here, since HandBreakToPreviousState steps before
  // it calls the finisher. On a row that does not fit, the break box is not added and the rollback
  // alone decides where formatting goes on.
  const CanFit canFit = state.Rows().CanFitCurrentRowToColumn(boxInfo);
  if (canFit != CanFit::RowFitted) return state.Formatter().RollbackToStartOfRow(canFit);
  return (state.Formatter().*add)(boxInfo);
}
// The state goes along to AddPageBreak and AddColumnBreak because it carries
// StateAfterFinalizePage and StateAfterFinalizeColumn, which the break states at a paragraph's
// start set on it beforehand.
Complete FinishPageOrColumnInEmptyRow(BoxFormatterStateBase& state, BoxInfo& boxInfo, bool page) {
  const CanFit canFit = state.Rows().CanFitCurrentRowToColumn(boxInfo);
  if (canFit != CanFit::RowFitted) return state.Formatter().RollbackToStartOfRow(canFit);
  return page ? state.Formatter().AddPageBreak(boxInfo, state)
              : state.Formatter().AddColumnBreak(boxInfo, state);
}

// The text and split families end a page or column break by completing the column first.
Complete FinishBreakAfterText(BoxFormatterStateBase& state, BoxInfo& boxInfo, BoxClass boxClass,
                              bool setRowHeight, int kind /* 0 line, 1 page, 2 column */) {
  ParagraphBoxFormatter& formatter = state.Formatter();
  RowsController& rows = state.Rows();
  // Completing the column comes before the row is touched, so when it reports orphaned floating
  // objects the function leaves with no break box added and no row closed. A line break stays in
  // the column and skips this.
  if (kind != 0) {
    const Complete result = rows.CompleteCurrentColumnFormatting();
    if (result != Complete::Success) return result;
  }
  // The break gives the row its height only when nothing else has. After "abc" and a line break
  // the row already holds boxes, so a break set in a larger font does not make it taller.
  if (setRowHeight && rows.CurrentRow()->Boxes().Empty()) rows.UpdateCurrentRowHeight(boxInfo);
  rows.AddBox(boxClass, boxInfo);
  formatter.ApproveFloatingObjects();
  // The row is closed before the move, so the break box stays in the row it ends and the row that
  // moves to the next page or column is the following one. Swapping the two would carry the
  // finished row away.
  formatter.CloseRow();
  if (kind == 1) rows.MoveRowToNextPage();
  if (kind == 2) rows.MoveRowToNextColumn();
  formatter.ChangeState(BoxState::RowEmpty);
  return Complete::Success;
}

// Empty rows: the character under the iterator chooses the state.
class StateRowEmptyBase : public BoxFormatterStateBase {
 public:
  using BoxFormatterStateBase::BoxFormatterStateBase;
  // These answers are placeholders: ContinueFormat below does not build a box or step the
  // iterator. It picks a state, and that state meets the same character again on the next step.
  bool IsTerminatorChar(char16_t) const override { return false; }
  Result AppendBoxStep(BoxInfo&) override { return Result::Success; }
  AddBoxResult CanAddBox(BoxInfo&) override { return AddBoxResult::Success; }
  void AddSuccess(BoxInfo&) override {}
  Complete HorizontalOverfull(BoxInfo&) override { return Complete::Success; }
  Complete ColumnOverfull(CanFit, BoxInfo&) override { return Complete::Success; }

  Result ContinueFormat() override {
    const ParagraphIteratorBase& iterator = Iterator();
    const char16_t c = iterator.CurrentChar();
    const bool insideTable = Formatter().IsInsideTable();
    const bool breaks = Rows().SupportsColumnAndPageBreaks();
    switch (c) {
      // The character alone does not prove the end of a paragraph. The run must be a paragraph run
      // as well; the same character inside a text run is laid out as text. The section mark
      // follows the same rule.
      case kParagraphMark:
        if (IsParagraphMarkRun()) return ToContinueResult(FinishParagraph());
        ChangeFormatterState(BoxState::RowWithTextOnly);
        return Result::Success;
      case kSectionMark:
        if (IsParagraphMarkRun()) return ToContinueResult(FinishSection());
        ChangeFormatterState(BoxState::RowWithTextOnly);
        return Result::Success;
      case kAnchorChar:
        ChangeFormatterState(IsFloatingObjectAnchorRun() ? BoxState::FloatingObject
                                                         : BoxState::RowWithTextOnly);
        return Result::Success;
      case kTabChar:
        ChangeFormatterState(BoxState::RowFirstLeadingTab);
        return Result::Success;
      case kLineBreakChar:
        ChangeFormatterState(BoxState::RowLineBreak);
        return Result::Success;
      // Three outcomes for one character: in a table it is laid out like a space, in a column that
      // supports breaks it becomes a page break, and elsewhere it falls back to a line break. In
      // the table case the spaces state takes it because the scan does not test a box's first
      // character.
      case kPageBreakChar:
        ChangeFormatterState(insideTable
                                 ? BoxState::RowWithSpacesOnly
                                 : (breaks ? BoxState::RowPageBreak : BoxState::RowLineBreak));
        return Result::Success;
      case kColumnBreakChar:
        ChangeFormatterState(insideTable
                                 ? BoxState::RowWithSpacesOnly
                                 : (breaks ? BoxState::RowColumnBreak : BoxState::RowLineBreak));
        return Result::Success;
      // An inline picture gets a state of its own because it cannot be cut when it is too wide.
      // Other runs that hold this character go through the text state.
      case kObjectMark:
        ChangeFormatterState(IsInlinePictureRun() ? BoxState::RowWithInlineObjectOnly
                                                  : BoxState::RowWithTextOnly);
        return Result::Success;
      default:
        break;
    }
    if (IsSpace(c))
      ChangeFormatterState(BoxState::RowWithSpacesOnly);
    else if (IsDash(c))
      ChangeFormatterState(BoxState::RowWithDashOnly);
    else
      ChangeFormatterState(BoxState::RowWithTextOnly);
    return Result::Success;
  }

  // The question FinishMark asks before it adds a paragraph or section mark. It is a separate
  // virtual so that the paragraph start states can exempt one kind of row without repeating the
  // finisher.
  virtual CanFit CheckRowFitsColumn(BoxInfo& boxInfo) {
    return Rows().CanFitCurrentRowToColumn(boxInfo);
  }

  // The invisible last row of a cell after a nested table must not grow by the height of its
  // paragraph mark, so a row with that flag keeps the height it has. The break marks below have no
  // such exemption.
  void ApplyParagraphMarkSize(BoxInfo& boxInfo) override {
    if (!Rows().CurrentRow()->ProcessingFlags.Contains(
            RowProcessingFlag::LastInvisibleEmptyCellRowAfterNestedTable))
      Rows().UpdateCurrentRowHeight(boxInfo);
  }
  void ApplyLineBreakMarkSize(BoxInfo& boxInfo) override { Rows().UpdateCurrentRowHeight(boxInfo); }
  void ApplyPageBreakMarkSize(BoxInfo& boxInfo) override { Rows().UpdateCurrentRowHeight(boxInfo); }
  void ApplyColumnBreakMarkSize(BoxInfo& boxInfo) override {
    Rows().UpdateCurrentRowHeight(boxInfo);
  }
  Complete FinishLine(BoxInfo& boxInfo) override {
    return FinishBreakInEmptyRow(*this, boxInfo, &ParagraphBoxFormatter::AddLineBreak);
  }
  Complete FinishPage(BoxInfo& boxInfo) override {
    return FinishPageOrColumnInEmptyRow(*this, boxInfo, true);
  }
  Complete FinishColumn(BoxInfo& boxInfo) override {
    return FinishPageOrColumnInEmptyRow(*this, boxInfo, false);
  }
  Complete FinishParagraph() override { return FinishMark(false); }
  Complete FinishSection() override { return FinishMark(true); }

 private:
  // The order matters: an empty row has no boxes to give it a height, so the mark sizes it first
  // and only then is it tested against the column. Tested the other way round, a row would be
  // judged by a height it does not have yet.
  Complete FinishMark(bool section) {
    BoxInfo info =
        section ? Formatter().NewSectionMarkBoxInfo() : Formatter().NewParagraphMarkBoxInfo();
    ApplyParagraphMarkSize(info);
    const CanFit canFit = CheckRowFitsColumn(info);
    if (canFit != CanFit::RowFitted) return Formatter().RollbackToStartOfRow(canFit);
    return section ? Formatter().AddSectionMark(info) : Formatter().AddParagraphMark(info);
  }
};

// The two empty-row states behave alike and differ in the type they report. After an anchor
// RowEmpty becomes RowEmptyAfterFloatingObject, which names itself as its successor, so several
// anchors in a row keep that type.
template <BoxState kType, BoxState kAfterFloatingObject>
class StateRowEmptyOf : public StateRowEmptyBase {
 public:
  using StateRowEmptyBase::StateRowEmptyBase;
  BoxState Type() const override { return kType; }
  BoxState StateAfterFloatingObject() const override { return kAfterFloatingObject; }
};
using StateRowEmpty = StateRowEmptyOf<BoxState::RowEmpty, BoxState::RowEmptyAfterFloatingObject>;
using StateRowEmptyAfterFloatingObject =
    StateRowEmptyOf<BoxState::RowEmptyAfterFloatingObject, BoxState::RowEmptyAfterFloatingObject>;

// The first row of a paragraph: a page or column break first, else the list number, then
// as the empty row.
class StateParagraphStartBase : public StateRowEmptyBase {
 public:
  // One class serves five paragraph start states. Those that start from the middle of a paragraph
  // pass false for addsNumber, since the list number belongs to the paragraph's first row, and
  // ParagraphStartAfterBreak is the one that passes true for deferredBegin.
  StateParagraphStartBase(ParagraphBoxFormatter& formatter, BoxState type,
                          BoxState afterFloatingObject, bool addsNumber, bool deferredBegin)
      : StateRowEmptyBase(formatter),
        type_(type),
        afterFloatingObject_(afterFloatingObject),
        addsNumber_(addsNumber),
        deferredBegin_(deferredBegin) {}
  BoxState Type() const override { return type_; }
  BoxState StateAfterFloatingObject() const override { return afterFloatingObject_; }

  Result ContinueFormat() override {
    // Used when the paragraph opened with a page or column break: ParagraphStart goes to the break
    // state, the break state names ParagraphStartAfterBreak as the state to go on with, and that
    // state begins the paragraph here, in front of the first content after the break.
    if (deferredBegin_) Rows().OnDeferredBeginParagraph();
    const char16_t c = Iterator().CurrentChar();
    // The break is tested before the number is appended, so the number does not end up alone in
    // front of the break; ParagraphStartAfterBreak appends it afterwards. The spacing before is
    // reset as well, so the row holding just the break is not pushed down by it.
    if ((c == kPageBreakChar || c == kColumnBreakChar) && !Formatter().IsInsideTable() &&
        Rows().SupportsColumnAndPageBreaks()) {
      Rows().ResetSpacingBefore();
      ChangeFormatterState(c == kPageBreakChar ? BoxState::RowPageBreakAtParagraphStart
                                               : BoxState::RowColumnBreakAtParagraphStart);
      return Result::Success;
    }
    if (addsNumber_ && Iterator().Paragraph().IsInList()) Formatter().AppendNumberingListBox();
    return StateRowEmptyBase::ContinueFormat();
  }
  // The flagged row counts as fitting without asking the column, in step with
  // ApplyParagraphMarkSize, which gives it no height from the mark. Asking could roll back an
  // invisible row and move it to another column.
  CanFit CheckRowFitsColumn(BoxInfo& boxInfo) override {
    if (Rows().CurrentRow()->ProcessingFlags.Contains(
            RowProcessingFlag::LastInvisibleEmptyCellRowAfterNestedTable))
      return CanFit::RowFitted;
    return StateRowEmptyBase::CheckRowFitsColumn(boxInfo);
  }

 private:
  BoxState type_;
  BoxState afterFloatingObject_;
  bool addsNumber_;
  bool deferredBegin_;
};

// Spaces: they never overflow the row nor push it out of the column.
class StateRowSpaces : public BoxFormatterStateBase {
 public:
  using BoxFormatterStateBase::BoxFormatterStateBase;
  BoxState Type() const override { return BoxState::RowSpaces; }
  // Boxes left by the first pass are taken over when one starts at the current position, but their
  // widths are not: MeasuresReusedBox below makes AppendBoxStep measure them again.
  bool CanReuseExistingBox() const override { return true; }
  bool IsTerminatorChar(char16_t c) const override { return !IsSpace(c); }
  void MeasureBoxContent(BoxInfo& boxInfo) override {
    Formatter().Measurer().SetPieceTable(&Formatter().GetPieceTable());
    Formatter().Measurer().MeasureSpaces(boxInfo);
  }
  // No width or column test is made, so spaces at the end of a row may run past its right edge
  // while the next word wraps. That is also why a row holding spaces alone has to be tested later,
  // by its mark or break.
  AddBoxResult CanAddBox(BoxInfo&) override { return AddBoxResult::Success; }
  void AddSuccess(BoxInfo& boxInfo) override {
    Formatter().ApproveFloatingObjects();
    // EndPos is the position of the last character, not one past it, so equal positions mean
    // exactly one space. Three spaces at offsets 5 to 7 give StartPos 5 and EndPos 7, and so a
    // SpaceBox.
    Rows().AddBox(boxInfo.StartPos == boxInfo.EndPos ? &SingleSpaceBox::Create : &SpaceBox::Create,
                  boxInfo);
    ChangeStateManuallyIfNeeded(boxInfo.IteratorResult);
  }
  Complete HorizontalOverfull(BoxInfo&) override { return Complete::Success; }
  Complete ColumnOverfull(CanFit, BoxInfo&) override { return Complete::Success; }
  bool SupportsChangeStateManually() const override { return true; }
  // The state changes only when the next character is not a space. If the run ended but the next
  // run goes on with spaces, the state stays and builds another box. StateFloatingObject calls
  // this too, so that a state resumed after an anchor can hand over at once.
  void ChangeStateManuallyIfNeeded(ParagraphIteratorResult) override {
    const ParagraphIteratorBase& iterator = Iterator();
    if (!iterator.IsEnd() && IsTerminatorChar(iterator.CurrentChar()))
      ChangeFormatterState(CalcNextState(iterator.CurrentChar()));
  }

  virtual BoxState CalcNextState(char16_t c) const {
    switch (c) {
      case kTabChar:
        return BoxState::RowTab;
      case kAnchorChar:
        return IsFloatingObjectAnchorRun() ? BoxState::FloatingObject : BoxState::RowText;
      case kLineBreakChar:
        return BoxState::RowLineBreak;
      // Tables are not asked about here: in a table RowPageBreak itself steps over the character
      // and returns to the state it came from.
      case kPageBreakChar:
        return Rows().SupportsColumnAndPageBreaks() ? BoxState::RowPageBreak
                                                    : BoxState::RowLineBreak;
      case kColumnBreakChar:
        return Rows().SupportsColumnAndPageBreaks() ? BoxState::RowColumnBreak
                                                    : BoxState::RowLineBreak;
      default:
        return IsDash(c) ? BoxState::RowDash : BoxState::RowText;
    }
  }

 protected:
  // Without this AppendBoxStep would copy the size stored in the box by the first pass instead of
  // calling MeasureBoxContent.
  bool MeasuresReusedBox() const override { return true; }
};

// A row with nothing but spaces is still treated as empty. Spaces are added without a column test,
// so the mark or break that ends the row has to set its height and ask whether it fits, as the
// finishers below do. StateRowSpaces itself leaves that out, because its row already holds tested
// content.
class StateRowWithSpacesOnly : public StateRowSpaces {
 public:
  using StateRowSpaces::StateRowSpaces;
  BoxState Type() const override { return BoxState::RowWithSpacesOnly; }
  BoxState CalcNextState(char16_t c) const override {
    // A tab after opening spaces is still a leading tab, so it goes to the state that sizes and
    // tests the row as an empty one instead of to RowTab.
    if (c == kTabChar) return BoxState::RowLeadingTab;
    // In a table the break character becomes the first character of a text box. The text state
    // accepts it because a scan tests for terminators only from the second character on.
    if (c == kPageBreakChar && Formatter().IsInsideTable()) return BoxState::RowText;
    return StateRowSpaces::CalcNextState(c);
  }
  void ApplyParagraphMarkSize(BoxInfo& boxInfo) override { Rows().UpdateCurrentRowHeight(boxInfo); }
  void ApplyLineBreakMarkSize(BoxInfo& boxInfo) override { Rows().UpdateCurrentRowHeight(boxInfo); }
  void ApplyPageBreakMarkSize(BoxInfo& boxInfo) override { Rows().UpdateCurrentRowHeight(boxInfo); }
  void ApplyColumnBreakMarkSize(BoxInfo& boxInfo) override {
    Rows().UpdateCurrentRowHeight(boxInfo);
  }
  Complete FinishLine(BoxInfo& boxInfo) override {
    return FinishBreakInEmptyRow(*this, boxInfo, &ParagraphBoxFormatter::AddLineBreak);
  }
  Complete FinishPage(BoxInfo& boxInfo) override {
    return FinishPageOrColumnInEmptyRow(*this, boxInfo, true);
  }
  Complete FinishColumn(BoxInfo& boxInfo) override {
    return FinishPageOrColumnInEmptyRow(*this, boxInfo, false);
  }
  Complete FinishParagraph() override { return FinishMark(false); }
  Complete FinishSection() override { return FinishMark(true); }

 private:
  // Differs from the finisher of the empty rows in having no exemption for the invisible row after
  // a nested table: the mark sizes this row and the column is asked directly.
  Complete FinishMark(bool section) {
    BoxInfo info =
        section ? Formatter().NewSectionMarkBoxInfo() : Formatter().NewParagraphMarkBoxInfo();
    ApplyParagraphMarkSize(info);
    const CanFit canFit = Rows().CanFitCurrentRowToColumn(info);
    if (canFit != CanFit::RowFitted) return Formatter().RollbackToStartOfRow(canFit);
    return section ? Formatter().AddSectionMark(info) : Formatter().AddParagraphMark(info);
  }
};

// The next state after a word, a split or an inline object, by the character that ended it.
BoxState TextFamilyNextState(const BoxFormatterStateBase& state, char16_t c, BoxState dashState,
                             bool split) {
  // The caller must pass a character for which EndsWord is true; others end in the internal error
  // below. States whose boxes stop at other characters test EndsWord first and go to RowText by
  // themselves.
  const bool insideTable = state.Formatter().IsInsideTable();
  const bool breaks = state.Rows().SupportsColumnAndPageBreaks();
  if (IsSpace(c)) return BoxState::RowSpaces;
  if (IsDash(c)) return split ? BoxState::RowDash : dashState;
  switch (c) {
    case kTabChar:
      return BoxState::RowTab;
    case kAnchorChar: {
      const ParagraphIteratorBase& iterator = state.Iterator();
      // The anchor character counts as an anchor only when its run is an anchor run. Otherwise it
      // goes to a state that takes it as the first character of an ordinary box.
      const bool anchor = dynamic_cast<FloatingObjectAnchorRun*>(
                              iterator.PieceTable().Runs().Items(iterator.RunIndex())) != nullptr;
      if (anchor) return BoxState::FloatingObject;
      return split ? BoxState::RowWithTextOnly : BoxState::RowSpaces;
    }
    case kLineBreakChar:
      return BoxState::RowLineBreak;
    case kPageBreakChar:
      return insideTable ? BoxState::RowSpaces
                         : (breaks ? BoxState::RowPageBreak : BoxState::RowLineBreak);
    case kColumnBreakChar:
      return insideTable ? BoxState::RowSpaces
                         : (breaks ? BoxState::RowColumnBreak : BoxState::RowLineBreak);
    default:
      RaiseInternalError();
  }
}

// Words: the first of a row, after other content, dashes and inline objects.
class StateRowWithTextOnlyBase : public BoxFormatterStateBase {
 public:
  using BoxFormatterStateBase::BoxFormatterStateBase;
  bool CanReuseExistingBox() const override { return true; }
  bool IsTerminatorChar(char16_t c) const override { return EndsWord(c); }
  // Where a word goes when it is wider than the room left: to a state that walks it by syllables,
  // or to one that cuts it by characters. Derived states replace the pair to remember what stands
  // before the word in the row.
  virtual BoxState HyphenationStateType() const = 0;
  virtual BoxState SplitStateType() const = 0;
  virtual BoxState DashStateType() const { return BoxState::RowDashAfterText; }
  virtual BoxState CalcNextState(char16_t c) const {
    return TextFamilyNextState(*this, c, DashStateType(), false);
  }
  void AddSuccess(BoxInfo& boxInfo) override {
    Formatter().ApproveFloatingObjects();
    Formatter().AddRunBox(boxInfo);
    ChangeStateManuallyIfNeeded(boxInfo.IteratorResult);
  }
  bool SupportsChangeStateManually() const override { return true; }
  // A word may be spread over several runs, for instance with one letter in bold. When the next
  // character does not end the word, the state stays and the next box continues it; the change
  // happens at the first space, dash, tab, break or anchor.
  void ChangeStateManuallyIfNeeded(ParagraphIteratorResult) override {
    const ParagraphIteratorBase& iterator = Iterator();
    if (!iterator.IsEnd() && IsTerminatorChar(iterator.CurrentChar()))
      ChangeFormatterState(CalcNextState(iterator.CurrentChar()));
  }
  void ApplyParagraphMarkSize(BoxInfo& boxInfo) override { SizeFromMark(boxInfo); }
  void ApplyLineBreakMarkSize(BoxInfo& boxInfo) override { SizeFromMark(boxInfo); }
  void ApplyPageBreakMarkSize(BoxInfo& boxInfo) override { SizeFromMark(boxInfo); }
  void ApplyColumnBreakMarkSize(BoxInfo& boxInfo) override { SizeFromMark(boxInfo); }
  Complete FinishLine(BoxInfo& boxInfo) override {
    return FinishBreakAfterText(*this, boxInfo, &LineBreakBox::Create, true, 0);
  }
  Complete FinishPage(BoxInfo& boxInfo) override {
    return FinishBreakAfterText(*this, boxInfo, &PageBreakBox::Create, true, 1);
  }
  Complete FinishColumn(BoxInfo& boxInfo) override {
    return FinishBreakAfterText(*this, boxInfo, &ColumnBreakBox::Create, true, 2);
  }

 private:
  // Applies only while the row has no boxes. Once a word is in the row, the word's height stands
  // and the mark or break leaves it alone, whatever its font.
  void SizeFromMark(BoxInfo& boxInfo) {
    if (Rows().CurrentRow()->Boxes().Empty()) Rows().UpdateCurrentRowHeight(boxInfo);
  }
};

class StateRowWithTextOnly : public StateRowWithTextOnlyBase {
 public:
  using StateRowWithTextOnlyBase::StateRowWithTextOnlyBase;
  BoxState Type() const override { return BoxState::RowWithTextOnly; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowWithTextOnlyAfterFloatingObject;
  }
  BoxState HyphenationStateType() const override { return BoxState::RowEmptyHyphenation; }
  BoxState SplitStateType() const override { return BoxState::RowTextSplit; }
  BoxState DashStateType() const override { return BoxState::RowWithDashAfterTextOnly; }
  AddBoxResult CanAddBox(BoxInfo& boxInfo) override { return Formatter().CheckBoxFits(boxInfo); }
  // The word is the first content of its row, so a fresh row would give it no more room. It is
  // taken back and built again in this same row, by characters when hyphenation is suppressed and
  // by syllables otherwise.
  Complete HorizontalOverfull(BoxInfo&) override {
    Formatter().RollbackToStartOfWord();
    ChangeFormatterState(Formatter().SuppressHyphenation() ? SplitStateType()
                                                           : HyphenationStateType());
    return Complete::Success;
  }
  Complete ColumnOverfull(CanFit canFit, BoxInfo&) override {
    return Formatter().RollbackToStartOfRow(canFit);
  }

 protected:
  // A box of fewer characters than a word goes on by the plain text family's rule.
  BoxState NextStateOfShortBoxes(char16_t c) const {
    // Guards TextFamilyNextState against characters it has no case for. After a dash, "a" is not a
    // terminator and leads to RowText, while a space leads to RowSpaces and a tab to RowTab.
    return EndsWord(c) ? StateRowWithTextOnlyBase::CalcNextState(c) : BoxState::RowText;
  }
};

class StateRowWithInlineObjectOnly : public StateRowWithTextOnly {
 public:
  using StateRowWithTextOnly::StateRowWithTextOnly;
  BoxState Type() const override { return BoxState::RowWithInlineObjectOnly; }
  // Since the first character of a box is not tested, answering true for all characters makes the
  // box exactly one character long, which is one inline object.
  bool IsTerminatorChar(char16_t) const override { return true; }
  BoxState CalcNextState(char16_t c) const override { return NextStateOfShortBoxes(c); }
  // An object that is too wide for an otherwise empty row goes in all the same: it cannot be cut,
  // and the next row would refuse it again. At the end of the paragraph the row is left open so
  // that the mark still lands in it.
  Complete HorizontalOverfull(BoxInfo& boxInfo) override {
    Formatter().AddRunBox(boxInfo);
    Formatter().ApproveFloatingObjects();
    if (!Iterator().IsEnd()) {
      Formatter().CloseRow();
      ChangeFormatterState(BoxState::RowEmpty);
    }
    return Complete::Success;
  }
};

class StateRowWithDashOnly : public StateRowWithTextOnly {
 public:
  using StateRowWithTextOnly::StateRowWithTextOnly;
  BoxState Type() const override { return BoxState::RowWithDashOnly; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowWithDashOnlyAfterFloatingObject;
  }
  bool IsTerminatorChar(char16_t c) const override { return !IsDash(c); }
  BoxState CalcNextState(char16_t c) const override { return NextStateOfShortBoxes(c); }
  // Dashes have no syllables, so hyphenation is not considered: the run of dashes goes back to its
  // start and is cut by characters.
  Complete HorizontalOverfull(BoxInfo&) override {
    Formatter().RollbackToStartOfWord();
    ChangeFormatterState(BoxState::RowDashSplit);
    return Complete::Success;
  }
};

class StateRowWithDashAfterTextOnly : public StateRowWithTextOnly {
 public:
  using StateRowWithTextOnly::StateRowWithTextOnly;
  BoxState Type() const override { return BoxState::RowWithDashAfterTextOnly; }
  // The box holds the one dash that touches the word. Further dashes go to RowDash, so in
  // "word---" the first dash is a box of its own and the other two form the next one.
  bool IsTerminatorChar(char16_t) const override { return true; }
  BoxState CalcNextState(char16_t c) const override {
    return IsDash(c) ? BoxState::RowDash : NextStateOfShortBoxes(c);
  }
  Complete HorizontalOverfull(BoxInfo&) override {
    Formatter().RollbackToStartOfWord();
    ChangeFormatterState(BoxState::RowDashSplit);
    return Complete::Success;
  }
};

class StateRowText : public StateRowWithTextOnly {
 public:
  using StateRowWithTextOnly::StateRowWithTextOnly;
  BoxState Type() const override { return BoxState::RowText; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowTextAfterFloatingObject;
  }
  BoxState HyphenationStateType() const override {
    return BoxState::RowTextHyphenationFirstSyllable;
  }
  BoxState DashStateType() const override { return BoxState::RowDashAfterText; }
  // With hyphenation suppressed a word that follows other content wraps whole, so the split state
  // the base class could choose is not used here. Otherwise the base rolls the word back and the
  // first-syllable state tries to keep part of it in this row.
  Complete HorizontalOverfull(BoxInfo& boxInfo) override {
    if (Formatter().SuppressHyphenation()) return WrapLine();
    return StateRowWithTextOnly::HorizontalOverfull(boxInfo);
  }

  // The word moves to the next row (with the tab before it).
  Complete WrapLine() {
    ParagraphBoxFormatter& formatter = Formatter();
    formatter.RollbackToStartOfWord();
    // When the row has room left once the word is out of it, a tab standing before the word is
    // removed too and the iterator goes back in front of it. Both must happen together, or the tab
    // would be lost from the next row or laid out twice.
    if (Rows().HaveAvailableSpaceInRow() && Rows().TryToRemoveLastTabBox())
      formatter.RollbackToLastTab();
    // Taking the word back can leave the row with no height. The last remaining box restores it,
    // and because the height has changed the column is asked again before the row is closed.
    if (Rows().CurrentRow()->Height() < 1) {
      Rows().RestoreRowHeightFromLastBox();
      const CanFit canFit = Rows().CanFitCurrentRowToColumn();
      if (canFit != CanFit::RowFitted) {
        // The syllables belong to the word that is being given up, so they are dropped before the
        // row is rolled back and its words are met anew.
        formatter.ClearSyllableIterator();
        return formatter.RollbackToStartOfRow(canFit);
      }
    }
    formatter.CloseRow();
    ChangeFormatterState(BoxState::RowEmpty);
    return Complete::Success;
  }
};

// A dash right after a word: no new word starts, so the word and its dash wrap together.
class StateRowDashAfterText : public StateRowText {
 public:
  using StateRowText::StateRowText;
  // One dash per box. HorizontalOverfull is inherited from StateRowText, and its rollback to the
  // start of the word is what takes the word along with a dash that does not fit.
  bool IsTerminatorChar(char16_t) const override { return true; }
  BoxState CalcNextState(char16_t c) const override {
    return IsDash(c) ? BoxState::RowDash : NextStateOfShortBoxes(c);
  }
};

class StateRowDash : public StateRowText {
 public:
  using StateRowText::StateRowText;
  BoxState Type() const override { return BoxState::RowDash; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowDashAfterFloatingObject;
  }
  bool IsTerminatorChar(char16_t c) const override { return !IsDash(c); }
  BoxState CalcNextState(char16_t c) const override { return NextStateOfShortBoxes(c); }
  // Unlike a word, a run of dashes is not moved whole to the next row. It is rolled back and cut,
  // so as many dashes as fit stay at the end of this row.
  Complete HorizontalOverfull(BoxInfo&) override {
    Formatter().RollbackToStartOfWord();
    ChangeFormatterState(BoxState::RowDashSplit);
    return Complete::Success;
  }
};

// Acts like a first word and differs in the states it names. They keep the knowledge that a
// leading tab stands before the word, which lets a word with no room beside the tab move down and
// leave the tab in its row.
class StateRowWithTextOnlyAfterFirstLeadingTab : public StateRowWithTextOnly {
 public:
  using StateRowWithTextOnly::StateRowWithTextOnly;
  BoxState Type() const override { return BoxState::RowWithTextOnlyAfterFirstLeadingTab; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowWithTextOnlyAfterFirstLeadingTabAfterFloatingObject;
  }
  BoxState HyphenationStateType() const override {
    return BoxState::RowTextHyphenationFirstSyllableAfterFirstLeadingTab;
  }
  BoxState SplitStateType() const override { return BoxState::RowTextSplitAfterFirstLeadingTab; }
};

// A word (or a run of dashes) wider than the row, cut by characters over as many rows as it
// needs.
class StateRowTextSplit : public BoxFormatterStateBase {
 public:
  using BoxFormatterStateBase::BoxFormatterStateBase;
  BoxState Type() const override { return BoxState::RowTextSplit; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowTextSplitAfterFloatingObject;
  }
  bool IsTerminatorChar(char16_t c) const override { return EndsWord(c); }
  // The state for the rest of the word in the next row. It is kept apart from EndRowWithoutFit
  // because a row may end with a piece cut off or with nothing added at all.
  virtual BoxState NextSplitState() const { return BoxState::RowTextSplit; }
  virtual BoxState CalcNextState(char16_t c) const {
    return TextFamilyNextState(*this, c, BoxState::RowDash, true);
  }
  AddBoxResult CanAddBox(BoxInfo& boxInfo) override { return Formatter().CheckBoxFits(boxInfo); }
  void AddSuccess(BoxInfo& boxInfo) override {
    Formatter().ApproveFloatingObjects();
    Formatter().AddRunBox(boxInfo);
    ChangeStateManuallyIfNeeded(boxInfo.IteratorResult);
  }
  bool SupportsChangeStateManually() const override { return true; }
  // Success means the scan stopped at a terminator. With another result a run ended or the box
  // reached its length limit, and the word may go on, so the next character decides. The length
  // limit reports RunFinished for this reason: Success there would ask CalcNextState about a
  // letter, which it cannot answer.
  void ChangeStateManuallyIfNeeded(ParagraphIteratorResult result) override {
    const ParagraphIteratorBase& iterator = Iterator();
    if (result == ParagraphIteratorResult::Success ||
        (!iterator.IsEnd() && IsTerminatorChar(iterator.CurrentChar())))
      ChangeFormatterState(CalcNextState(iterator.CurrentChar()));
  }
  Complete ColumnOverfull(CanFit canFit, BoxInfo&) override {
    return Formatter().RollbackToStartOfRow(canFit);
  }
  // The false keeps the break from setting the row's height, in contrast to the finishers after a
  // whole word.
  Complete FinishLine(BoxInfo& boxInfo) override {
    return FinishBreakAfterText(*this, boxInfo, &LineBreakBox::Create, false, 0);
  }
  Complete FinishPage(BoxInfo& boxInfo) override {
    return FinishBreakAfterText(*this, boxInfo, &PageBreakBox::Create, false, 1);
  }
  Complete FinishColumn(BoxInfo& boxInfo) override {
    return FinishBreakAfterText(*this, boxInfo, &ColumnBreakBox::Create, false, 2);
  }

  // SplitBoxToFit shortens the box to what the row can take. A word of 25 characters in rows that
  // hold 10 is cut here twice, each time closing the row, and the last 5 characters fit and are
  // added by AddSuccess.
  Complete HorizontalOverfull(BoxInfo& boxInfo) override {
    ParagraphBoxFormatter& formatter = Formatter();
    const SplitBoxResult split = formatter.SplitBoxToFit(boxInfo, *this);
    if (split == SplitBoxResult::NothingFits) return EndRowWithoutFit();
    formatter.AddRunBox(boxInfo);
    formatter.ApproveFloatingObjects();
    auto& iterator = static_cast<ParagraphBoxIterator&>(Iterator());
    // At the end of the paragraph the row stays open and the state unchanged; the step that called
    // this then finishes the paragraph, and the mark joins the last piece of the word.
    if (iterator.IsEnd()) return Complete::Success;
    const char16_t c = iterator.CurrentChar();
    const bool insideTable = formatter.IsInsideTable();
    const bool breaks = Rows().SupportsColumnAndPageBreaks();
    // A page or column break right behind the last piece belongs in the same row, so the row is
    // not closed here: the break's finisher closes it. Closing it here would leave the break in an
    // extra empty row.
    if (c == kPageBreakChar && !insideTable) {
      ChangeFormatterState(breaks ? BoxState::RowPageBreak : BoxState::RowLineBreak);
      return Complete::Success;
    }
    if (c == kColumnBreakChar && !insideTable) {
      ChangeFormatterState(breaks ? BoxState::RowColumnBreak : BoxState::RowLineBreak);
      return Complete::Success;
    }
    // A line break joins the row unless its single character had to be forced in. Then the row is
    // closed below, RowEmpty follows because the break is a terminator, and the break gets a row
    // of its own.
    if (c == kLineBreakChar && split != SplitBoxResult::OneCharacterForced) {
      ChangeFormatterState(BoxState::RowLineBreak);
      return Complete::Success;
    }
    // An anchor behind the piece takes no width, so the row stays open and the anchor box can
    // still go into it.
    if (const Box* box = iterator.CurrentBox(); box && box->IsFloatingObjectAnchorBox())
      return Complete::Success;
    formatter.CloseRow();
    // When the cut fell exactly at the word's end, the next row starts like any empty row.
    // Otherwise the rest of the word continues in the split state.
    ChangeFormatterState(IsTerminatorChar(c) ? BoxState::RowEmpty : NextSplitState());
    return Complete::Success;
  }

  // Reached when the row could not take one character. The row ends as it is and the same
  // characters are tried again in the next one. Derived states replace this to keep what already
  // stands in the row properly sized.
  virtual Complete EndRowWithoutFit() {
    Formatter().CloseRow();
    ChangeFormatterState(BoxState::RowTextSplit);
    return Complete::Success;
  }
};

class StateRowTextSplitAfterFloatingObject : public StateRowTextSplit {
 public:
  using StateRowTextSplit::StateRowTextSplit;
  BoxState Type() const override { return BoxState::RowTextSplitAfterFloatingObject; }
};

// The word after the row's first leading tab: when nothing of it fits beside the tab, the
// tab stays alone and the word starts the next row.
class StateRowTextSplitAfterFirstLeadingTab : public StateRowTextSplit {
 public:
  using StateRowTextSplit::StateRowTextSplit;
  // Matters only for the row with the tab: NextSplitState is inherited, so once a piece has been
  // placed the remaining rows use the plain split state.
  BoxState Type() const override { return BoxState::RowTextSplitAfterFirstLeadingTab; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowTextSplitAfterFirstLeadingTabAfterFloatingObject;
  }
  Complete EndRowWithoutFit() override {
    Formatter().RollbackToStartOfWord();
    // The rollback takes the word away, so the row's height comes from the tab that remains. The
    // column is tested with that height, since the earlier test was made for a row with the word
    // in it.
    Rows().RestoreRowHeightFromLastBox();
    const CanFit canFit = Rows().CanFitCurrentRowToColumn();
    if (canFit != CanFit::RowFitted) return Formatter().RollbackToStartOfRow(canFit);
    Formatter().CloseRow();
    ChangeFormatterState(BoxState::RowEmpty);
    return Complete::Success;
  }
};

class StateRowDashSplit : public StateRowTextSplit {
 public:
  using StateRowTextSplit::StateRowTextSplit;
  BoxState Type() const override { return BoxState::RowDashSplit; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowDashSplitAfterFloatingObject;
  }
  bool IsTerminatorChar(char16_t c) const override { return !IsDash(c); }
  BoxState NextSplitState() const override { return BoxState::RowDashSplit; }
  // Dashes stop at the first other character. If that is a letter, a new word begins and RowText
  // takes it; only real word terminators are passed on to the shared table.
  BoxState CalcNextState(char16_t c) const override {
    return EndsWord(c) ? StateRowTextSplit::CalcNextState(c) : BoxState::RowText;
  }
  Complete EndRowWithoutFit() override {
    // A row whose boxes have been rolled back may have no height left. It takes the height of its
    // last box and has to pass the column test again before it is closed.
    if (Rows().CurrentRow()->Height() < 1) {
      Rows().RestoreRowHeightFromLastBox();
      const CanFit canFit = Rows().CanFitCurrentRowToColumn();
      if (canFit != CanFit::RowFitted) return Formatter().RollbackToStartOfRow(canFit);
    }
    Formatter().CloseRow();
    ChangeFormatterState(BoxState::RowEmpty);
    return Complete::Success;
  }
};

class StateRowDashSplitAfterFloatingObject : public StateRowDashSplit {
 public:
  using StateRowDashSplit::StateRowDashSplit;
  BoxState Type() const override { return BoxState::RowDashSplitAfterFloatingObject; }
};

// Tabs: one box per tab character, sized by the rows controller from the next stop.
class StateRowTabBase : public BoxFormatterStateBase {
 public:
  using BoxFormatterStateBase::BoxFormatterStateBase;
  bool CanReuseExistingBox() const override { return true; }
  // Each tab character gets its own box, because each one is stretched to its own stop.
  bool IsTerminatorChar(char16_t) const override { return true; }
  void MeasureBoxContent(BoxInfo& boxInfo) override {
    Formatter().Measurer().SetPieceTable(&Formatter().GetPieceTable());
    Formatter().Measurer().MeasureTab(boxInfo);
  }
  // currentTab_ must have been set by CanAddBox in the same step, which is why the tab states call
  // NextStopBeyondParagraph there even when they ignore its answer. The measured width is cleared
  // because the distance to the stop, found by AddTabBox, replaces it.
  void AddSuccess(BoxInfo& boxInfo) override {
    Formatter().ApproveFloatingObjects();
    boxInfo.Size.Width = 0;
    auto* box = static_cast<TabSpaceBox*>(Rows().AddTabBox(currentTab_, boxInfo));
    // The leader is prepared after AddTabBox, when the box has its final width.
    TabsController::CacheLeader(*box, &Formatter().GetPieceTable(), Formatter().Measurer());
    ChangeStateAfterTab();
  }
  bool SupportsChangeStateManually() const override { return true; }
  void ChangeStateManuallyIfNeeded(ParagraphIteratorResult) override { ChangeStateAfterTab(); }
  Complete ColumnOverfull(CanFit, BoxInfo&) override { return Complete::Success; }

 protected:
  virtual void ChangeStateAfterTab() = 0;
  // The common part of the after-tab tables; `inTable12` is the state of a page or column
  // break inside a table, `textState` that of text.
  void ChangeStateAfterTabCore(BoxState spaces, BoxState dash, BoxState text, BoxState tab,
                               bool startNewTab, BoxState breakInsideTable) {
    const ParagraphIteratorBase& iterator = Iterator();
    // At the end of the paragraph no state is chosen: the tab's state stays current so that its
    // own finisher handles the mark.
    if (iterator.IsEnd()) return;
    const char16_t c = iterator.CurrentChar();
    const bool breaks = Rows().SupportsColumnAndPageBreaks();
    const bool insideTable = Formatter().IsInsideTable();
    switch (c) {
      case kAnchorChar:
        ChangeFormatterState(IsFloatingObjectAnchorRun() ? BoxState::FloatingObject : text);
        return;
      case kTabChar:
        // With startNewTab the state stays as it is and just marks a new start for the next tab.
        // The first leading tab passes false, so a second tab moves to RowLeadingTab and loses the
        // first tab's exemption from the width test.
        if (startNewTab)
          Formatter().StartNewTab();
        else
          ChangeFormatterState(tab);
        return;
      case kLineBreakChar:
        ChangeFormatterState(BoxState::RowLineBreak);
        return;
      case kPageBreakChar:
        ChangeFormatterState(insideTable
                                 ? breakInsideTable
                                 : (breaks ? BoxState::RowPageBreak : BoxState::RowLineBreak));
        return;
      case kColumnBreakChar:
        ChangeFormatterState(insideTable
                                 ? breakInsideTable
                                 : (breaks ? BoxState::RowColumnBreak : BoxState::RowLineBreak));
        return;
      // A real mark changes nothing here, as the finisher deals with it. The same character
      // outside a paragraph run is text.
      case kParagraphMark:
      case kSectionMark:
        if (!IsParagraphMarkRun()) ChangeFormatterState(text);
        return;
      default:
        break;
    }
    if (IsSpace(c))
      ChangeFormatterState(spaces);
    else if (IsDash(c))
      ChangeFormatterState(dash);
    else
      ChangeFormatterState(text);
  }
  // The stop after the current position, and whether it lies right of the paragraph.
  bool NextStopBeyondParagraph() {
    // Stores the stop for AddSuccess as well as answering the question. Stops set by the user pass
    // whatever their position; only default stops can count as beyond. With the column at 100 and
    // the paragraph's right edge at 550, a default stop at 500 lies at 600 and is beyond, while
    // one at 450 lies exactly on the edge and is not.
    currentTab_ = Rows().GetNextTab();
    const TabsController& tabs = Rows().TabsController();
    return currentTab_.IsDefault &&
           tabs.TabLayoutPosition(currentTab_) + tabs.ColumnLeft > Rows().ParagraphRight();
  }

  TabInfo currentTab_;
};

class StateRowTab : public StateRowTabBase {
 public:
  using StateRowTabBase::StateRowTabBase;
  BoxState Type() const override { return BoxState::RowTab; }
  BoxState StateAfterFloatingObject() const override { return BoxState::RowTabAfterFloatingObject; }
  // A default stop beyond the right edge sends the tab to the next row, unless the rows controller
  // suppresses horizontal overflow, in which case the tab is added where it is.
  AddBoxResult CanAddBox(BoxInfo&) override {
    const bool beyond = NextStopBeyondParagraph();
    if (!beyond || Rows().SuppressHorizontalOverfull()) return AddBoxResult::Success;
    return AddBoxResult::HorizontalIntersect;
  }
  Complete HorizontalOverfull(BoxInfo&) override {
    Formatter().RollbackToStartOfWord();
    Formatter().CloseRow();
    ChangeFormatterState(BoxState::RowEmpty);
    return Complete::Success;
  }

 protected:
  void ChangeStateAfterTab() override {
    // A dash after a tab goes to RowText. The scan does not test a box's first character, so the
    // dash and the letters behind it form one box: "-abc" stays together.
    ChangeStateAfterTabCore(BoxState::RowSpaces, BoxState::RowText, BoxState::RowText,
                            BoxState::RowTab, true, BoxState::RowSpaces);
  }
};

class StateRowLeadingTab : public StateRowTabBase {
 public:
  using StateRowTabBase::StateRowTabBase;
  BoxState Type() const override { return BoxState::RowLeadingTab; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowLeadingTabAfterFloatingObject;
  }
  AddBoxResult CanAddBox(BoxInfo&) override {
    // The stop is looked up before the early return so that currentTab_ is fresh in both cases.
    // The test with an empty box then catches a row that has no room left although the stop itself
    // lies inside the paragraph.
    const bool beyond = NextStopBeyondParagraph();
    if (!Rows().CanFitBoxToCurrentRow({0, 0})) return AddBoxResult::HorizontalIntersect;
    return beyond ? AddBoxResult::HorizontalIntersect : AddBoxResult::Success;
  }
  Complete HorizontalOverfull(BoxInfo&) override {
    ParagraphBoxFormatter& formatter = Formatter();
    formatter.RollbackToStartOfWord();
    // The refused tab is gone, so the row takes its height from the last box it kept and is tested
    // against the column before it is closed.
    Rows().RestoreRowHeightFromLastBox();
    CanFit canFit = Rows().CanFitCurrentRowToColumn();
    if (canFit != CanFit::RowFitted) return formatter.RollbackToStartOfRow(canFit);
    formatter.CloseRow();
    // Closing the row opens the next one, and that one may no longer fit below. The current column
    // is completed first, because orphaned floating objects found there must restart formatting
    // before the row leaves the column.
    if (Rows().CanFitCurrentRowToColumn() != CanFit::RowFitted) {
      const Complete result = Rows().CompleteCurrentColumnFormatting();
      if (result != Complete::Success) return result;
      Rows().MoveRowToNextColumn();
    }
    ChangeFormatterState(BoxState::RowEmpty);
    return Complete::Success;
  }
  // A row of leading tabs is still sized and tested like an empty row: its tabs are added without
  // a column test, so the mark or break that ends it has to do both.
  void ApplyParagraphMarkSize(BoxInfo& boxInfo) override { Rows().UpdateCurrentRowHeight(boxInfo); }
  void ApplyLineBreakMarkSize(BoxInfo& boxInfo) override { Rows().UpdateCurrentRowHeight(boxInfo); }
  void ApplyPageBreakMarkSize(BoxInfo& boxInfo) override { Rows().UpdateCurrentRowHeight(boxInfo); }
  void ApplyColumnBreakMarkSize(BoxInfo& boxInfo) override {
    Rows().UpdateCurrentRowHeight(boxInfo);
  }
  Complete FinishLine(BoxInfo& boxInfo) override {
    return FinishBreakInEmptyRow(*this, boxInfo, &ParagraphBoxFormatter::AddLineBreak);
  }
  Complete FinishPage(BoxInfo& boxInfo) override {
    return FinishPageOrColumnInEmptyRow(*this, boxInfo, true);
  }
  Complete FinishColumn(BoxInfo& boxInfo) override {
    return FinishPageOrColumnInEmptyRow(*this, boxInfo, false);
  }
  Complete FinishParagraph() override { return FinishMark(false); }
  Complete FinishSection() override { return FinishMark(true); }

 protected:
  void ChangeStateAfterTab() override {
    ChangeStateAfterTabCore(BoxState::RowWithSpacesOnly, BoxState::RowText, BoxState::RowText,
                            BoxState::RowLeadingTab, true, BoxState::RowWithSpacesOnly);
  }

 private:
  Complete FinishMark(bool section) {
    BoxInfo info =
        section ? Formatter().NewSectionMarkBoxInfo() : Formatter().NewParagraphMarkBoxInfo();
    ApplyParagraphMarkSize(info);
    const CanFit canFit = Rows().CanFitCurrentRowToColumn(info);
    if (canFit != CanFit::RowFitted) return Formatter().RollbackToStartOfRow(canFit);
    return section ? Formatter().AddSectionMark(info) : Formatter().AddParagraphMark(info);
  }
};

class StateRowFirstLeadingTab : public StateRowLeadingTab {
 public:
  using StateRowLeadingTab::StateRowLeadingTab;
  BoxState Type() const override { return BoxState::RowFirstLeadingTab; }
  BoxState StateAfterFloatingObject() const override {
    return BoxState::RowLeadingTabAfterFloatingObject;
  }
  AddBoxResult CanAddBox(BoxInfo&) override {
    // Called to set currentTab_; the answer is dropped and the tab goes in even when its stop lies
    // beyond the paragraph. Refusing the first thing in a row would close the row and meet the
    // same tab in the next one, which in equally wide rows would not end.
    NextStopBeyondParagraph();
    return AddBoxResult::Success;
  }
  Complete HorizontalOverfull(BoxInfo&) override { return Complete::Success; }

 protected:
  void ChangeStateAfterTab() override {
    // Text behind this tab goes to the state that remembers the first leading tab, so that a word
    // too wide for the rest of the row can leave the tab behind.
    ChangeStateAfterTabCore(BoxState::RowWithSpacesOnly, BoxState::RowWithDashOnly,
                            BoxState::RowWithTextOnlyAfterFirstLeadingTab, BoxState::RowLeadingTab,
                            false, BoxState::RowWithSpacesOnly);
  }
};

// Breaks: the break box of the first pass, handed to the state in which it was met.
class StateRowBreakBase : public FormatterStartEndState {
 public:
  using FormatterStartEndState::FormatterStartEndState;
  bool IsTerminatorChar(char16_t) const override { return true; }
  // The finishers do nothing here because a break does not finish itself: the state in which it
  // was met does, and it alone knows whether the row was empty or already held text.
  Complete FinishParagraph() override { return Complete::Success; }
  Complete FinishSection() override { return Complete::Success; }
  Complete FinishLine(BoxInfo&) override { return Complete::Success; }
  Complete FinishPage(BoxInfo&) override { return Complete::Success; }
  Complete FinishColumn(BoxInfo&) override { return Complete::Success; }

 protected:
  // The box comes from the first pass and covers the one character under the iterator. Its stored
  // size is reused instead of being measured again; with no box the size keeps its initial value.
  BoxInfo BreakBoxInfo() const {
    auto& iterator = static_cast<ParagraphBoxIterator&>(Iterator());
    BoxInfo info;
    Box* box = iterator.CurrentBox();
    info.Box = box;
    info.StartPos = iterator.GetCurrentPosition();
    info.EndPos = info.StartPos;
    if (box) info.Size = {box->Bounds.Width(), box->Bounds.Height()};
    return info;
  }
  // 0 line, 1 page, 2 column.
  Result HandBreakToPreviousState(int kind) {
    // PreviousState must be set, so a break state can be entered only from another state. An empty
    // row and a row with text size and close themselves differently, and the virtual calls below
    // pick the right way.
    BoxFormatterStateBase& previous = *PreviousState;
    BoxInfo info = BreakBoxInfo();
    if (kind == 0) previous.ApplyLineBreakMarkSize(info);
    if (kind == 1) previous.ApplyPageBreakMarkSize(info);
    if (kind == 2) previous.ApplyColumnBreakMarkSize(info);
    // The size is applied before the finisher, whose column test needs the row's height. The step
    // past the break also comes before it, so that the row opened by the finisher starts with the
    // character behind the break and does not meet the break again.
    Iterator().Next();
    const Complete result = kind == 0   ? previous.FinishLine(info)
                            : kind == 1 ? previous.FinishPage(info)
                                        : previous.FinishColumn(info);
    return ToContinueResult(result);
  }
};

class StateRowLineBreak : public StateRowBreakBase {
 public:
  using StateRowBreakBase::StateRowBreakBase;
  BoxState Type() const override { return BoxState::RowLineBreak; }
  Result ContinueFormat() override { return HandBreakToPreviousState(0); }
};

class StateRowPageBreak : public StateRowBreakBase {
 public:
  using StateRowBreakBase::StateRowBreakBase;
  BoxState Type() const override { return BoxState::RowPageBreak; }
  Result ContinueFormat() override {
    // In a table the break has no effect: the character is skipped without a box and the state
    // that met it resumes. Rows reach this after text has been spaced, as the spaces state does
    // not test for tables.
    if (Formatter().IsInsideTable()) {
      Iterator().Next();
      ChangeFormatterState(PreviousState->Type());
      return Result::Success;
    }
    return HandBreakToPreviousState(1);
  }
};

class StateRowPageBreakAtParagraphStart : public StateRowPageBreak {
 public:
  using StateRowPageBreak::StateRowPageBreak;
  BoxState Type() const override { return BoxState::RowPageBreakAtParagraphStart; }
  Result ContinueFormat() override {
    // Set on the previous state, because that is the object whose finisher runs and which is
    // handed to AddPageBreak. It has to be set before the break is handed over, or the paragraph
    // would go on as a plain empty row without its deferred beginning and number.
    PreviousState->StateAfterFinalizePage = BoxState::ParagraphStartAfterBreak;
    return StateRowPageBreak::ContinueFormat();
  }
};

class StateRowColumnBreak : public StateRowBreakBase {
 public:
  using StateRowBreakBase::StateRowBreakBase;
  BoxState Type() const override { return BoxState::RowColumnBreak; }
  Result ContinueFormat() override { return HandBreakToPreviousState(2); }
};

class StateRowColumnBreakAtParagraphStart : public StateRowColumnBreak {
 public:
  using StateRowColumnBreak::StateRowColumnBreak;
  BoxState Type() const override { return BoxState::RowColumnBreakAtParagraphStart; }
  Result ContinueFormat() override {
    // The counterpart of the page break: the previous state learns to go on with
    // ParagraphStartAfterBreak once its column is done.
    PreviousState->StateAfterFinalizeColumn = BoxState::ParagraphStartAfterBreak;
    return StateRowColumnBreak::ContinueFormat();
  }
};

// A section mark right after a paragraph mark joins the column's last row.
class StateSectionBreakAfterParagraphMark : public FormatterStartEndState {
 public:
  using FormatterStartEndState::FormatterStartEndState;
  BoxState Type() const override { return BoxState::SectionBreakAfterParagraphMark; }
  Result ContinueFormat() override { return ToContinueResult(FinishSection()); }
  Complete FinishSection() override {
    BoxInfo info = Formatter().NewSectionMarkBoxInfo();
    // With rows in the column the mark goes into the last of them and formatting is complete,
    // without an extra row for the mark alone. In a column without rows there is nothing to join,
    // so the mark makes its own row below.
    if (Rows().CurrentColumnHasRows()) {
      Rows().AddSectionBreakBoxToPrevRow(&SectionMarkBox::Create, info);
      ChangeFormatterState(BoxState::Final);
      return Complete::Success;
    }
    // The row is given the mark's height only when it has none, so it does not end up flat. A
    // height that is already set is kept.
    if (Rows().CurrentRow()->Height() == 0) Rows().CurrentRow()->SetHeight(info.Size.Height);
    return Formatter().AddSectionMark(info);
  }
  Complete FinishParagraph() override { return Complete::Success; }
  Complete FinishLine(BoxInfo&) override { return Complete::Success; }
  Complete FinishPage(BoxInfo&) override { return Complete::Success; }
  Complete FinishColumn(BoxInfo&) override { return Complete::Success; }
};

// Floating-object anchors: each anchor goes into the row at no size, its object onto the
// page (which may restart formatting where the object covers rows already laid out), and
// the state that met it goes on.
class StateFloatingObject : public BoxFormatterStateBase {
 public:
  using BoxFormatterStateBase::BoxFormatterStateBase;
  BoxState Type() const override { return BoxState::FloatingObject; }
  bool CanReuseExistingBox() const override { return true; }
  bool IsTerminatorChar(char16_t) const override { return true; }
  void MeasureBoxContent(BoxInfo& boxInfo) override { boxInfo.Size = {0, 0}; }
  AddBoxResult CanAddBox(BoxInfo& boxInfo) override {
    // Cleared here as well as in MeasureBoxContent, because a reused box skips measuring and
    // brings its stored bounds along. The fit test is still made, as it is where an object can
    // force the row to be laid out again.
    boxInfo.Size = {0, 0};
    return Formatter().CheckBoxFits(boxInfo);
  }
  void AddSuccess(BoxInfo& boxInfo) override {
    boxInfo.Size = {0, 0};
    // The first pass's anchor box holds the placement the row's check computed.
    Counted<FloatingObjectAnchorBox> placed(dynamic_cast<FloatingObjectAnchorBox*>(boxInfo.Box));
    auto* anchor = dynamic_cast<FloatingObjectAnchorBox*>(
        Rows().AddBox(&FloatingObjectAnchorBox::Create, boxInfo));
    auto* run = dynamic_cast<FloatingObjectAnchorRun*>(boxInfo.GetRun(&Rows().GetPieceTable()));
    // An anchor whose run is excluded from layout still gets its box in the row, so positions stay
    // continuous, but no object is put onto the page.
    if (anchor && run && !run->ExcludeFromLayout()) {
      // When the box was found by scanning there is no placement yet, so the new anchor serves as
      // its own source and has it computed here.
      if (!placed) {
        placed = anchor;
        anchor->SetFloatingObjectRun(run);
        Rows().CreateFloatingObjectSizeAndPositionController()->UpdateFloatingObjectBox(*anchor);
      }
      Rows().AddFloatingObjectToLayout(*placed, boxInfo);
      // The row's anchor is a different box from the one that was placed. It takes over the
      // floating object and all its bounds, so that both describe the same position and size on
      // the page.
      if (placed.Get() != anchor) {
        anchor->SetFloatingObjectRun(run);
        anchor->SetFloatingObjectBox(placed->GetFloatingObjectBox());
        anchor->ActualBounds = placed->ActualBounds;
        anchor->ShapeBounds = placed->ShapeBounds;
        anchor->ContentBounds = placed->ContentBounds;
        anchor->SetActualSizeBounds(placed->ActualSizeBounds());
      }
    }
    // A state tells by StateAfterFloatingObject what it becomes after an anchor, so a word met
    // before the anchor continues as text and an empty row stays empty. Without a previous state
    // the row is taken as empty.
    BoxFormatterStateBase* previous = PreviousState;
    ChangeFormatterState(previous ? previous->StateAfterFloatingObject()
                                  : BoxState::RowEmptyAfterFloatingObject);
    // The state after the anchor may already be done. If a space follows the anchor in the middle
    // of a text row, the text state hands over to the spaces state here instead of trying to build
    // a word from the space.
    BoxFormatterStateBase& next = Formatter().State();
    if (next.SupportsChangeStateManually())
      next.ChangeStateManuallyIfNeeded(boxInfo.IteratorResult);
  }
  // An anchor never makes a row too wide: it goes in as when it fits.
  Complete HorizontalOverfull(BoxInfo& boxInfo) override {
    AddSuccess(boxInfo);
    return Complete::Success;
  }
  Complete ColumnOverfull(CanFit canFit, BoxInfo&) override {
    return Formatter().RollbackToStartOfRow(canFit);
  }
  // At the paragraph's end the state the anchor returned to closes the paragraph.
  Complete FinishParagraph() override {
    BoxFormatterStateBase& current = Formatter().State();
    // The step still runs in this object although the formatter has moved on to another state. The
    // comparison keeps the call from coming back to itself when no change took place.
    return &current != this ? current.FinishParagraph() : BoxFormatterStateBase::FinishParagraph();
  }
  Complete FinishSection() override {
    BoxFormatterStateBase& current = Formatter().State();
    return &current != this ? current.FinishSection() : BoxFormatterStateBase::FinishSection();
  }
};

// A framed paragraph met by the document formatter: the frame goes onto the page with its
// paragraphs laid out inside it (which may restart formatting where it covers rows already
// laid out); the state the formatter was in goes on otherwise.
class StateParagraphFrame : public BoxFormatterStateBase {
 public:
  StateParagraphFrame(ParagraphBoxFormatter& formatter, BoxFormatterStateBase* previous)
      : BoxFormatterStateBase(formatter) {
    // This state is made outside the formatter's normal change of state, so the state it
    // interrupts is passed in by hand.
    PreviousState = previous;
  }
  BoxState Type() const override { return BoxState::ParagraphFrame; }
  bool IsTerminatorChar(char16_t) const override { return true; }
  AddBoxResult CanAddBox(BoxInfo& boxInfo) override {
    Counted<ParagraphFrameBox> made;
    if (!boxInfo.Box) {
      made = new ParagraphFrameBox(Iterator().Paragraph());
      boxInfo.Box = made.Get();
    }
    const CanFit canFit = Rows().CanFitCurrentRowWithFrameToColumn(boxInfo);
    if (dynamic_cast<ParagraphFrameBox*>(boxInfo.Box)) {
      if (const std::unique_ptr<MergedFrameProperties> properties =
              ParagraphOfRun(boxInfo).GetActualFrameProperties(false)) {
        // The restart is tested first, because an object that covers rows already laid out
        // outweighs the question of width. A paragraph that has frame properties without being a
        // frame is then tested for width alone.
        if (canFit == CanFit::RestartDueFloatingObject)
          return AddBoxResult::RestartDueFloatingObject;
        if (!properties->IsParagraphFrame())
          return Rows().CanFitBoxToCurrentRow(boxInfo.Size) ? AddBoxResult::Success
                                                            : AddBoxResult::HorizontalIntersect;
      }
    }
    // Running out of the column is not reported for a frame: results other than a restart count as
    // Success.
    return canFit == CanFit::RestartDueFloatingObject ? AddBoxResult::RestartDueFloatingObject
                                                      : AddBoxResult::Success;
  }
  void AddSuccess(BoxInfo& boxInfo) override {
    SimpleParagraph& paragraph = ParagraphOfRun(boxInfo);
    if (!IsFrame(paragraph)) return;
    // The index is recorded before the frame is added, so the rows controller knows which
    // paragraph it is dealing with when it lays the frame out.
    Rows().FrameParagraphIndex = paragraph.Index();
    Counted<ParagraphFrameBox> frame(new ParagraphFrameBox(paragraph));
    Rows().AddParagraphFrameToLayout(*frame, boxInfo);
  }
  Complete HorizontalOverfull(BoxInfo&) override { return Complete::Success; }
  Complete ColumnOverfull(CanFit, BoxInfo&) override { return Complete::Success; }

  Result ContinueFormat() override {
    if (IsFrame(Iterator().Paragraph())) return FormatParagraphFrame();
    // The paragraph is no longer a frame, so control returns to the state that was interrupted, in
    // the form it takes after a floating object, or to an empty row when there was none.
    ChangeFormatterState(PreviousState ? PreviousState->StateAfterFloatingObject()
                                       : BoxState::RowEmpty);
    return Result::Success;
  }

 private:
  static bool IsFrame(const SimpleParagraph& paragraph) {
    const std::unique_ptr<MergedFrameProperties> properties =
        paragraph.GetActualFrameProperties(false);
    return properties && properties->IsParagraphFrame();
  }
  SimpleParagraph& ParagraphOfRun(const BoxInfo& boxInfo) const {
    RunBase* run = boxInfo.GetRun(&Rows().GetPieceTable());
    // A position without a run falls back to the paragraph under the iterator, so there is a
    // paragraph to ask in both cases.
    return run ? *static_cast<SimpleParagraph*>(run->Paragraph()) : Iterator().Paragraph();
  }
  Result FormatParagraphFrame() {
    auto& iterator = static_cast<ParagraphBoxIterator&>(Iterator());
    BoxInfo info;
    info.StartPos = iterator.GetCurrentPosition();
    info.EndPos = info.StartPos;
    Counted<ParagraphFrameBox> frame(new ParagraphFrameBox(iterator.Paragraph()));
    info.Box = frame.Get();
    const SimpleParagraphBoxCollection& boxes = iterator.Paragraph().BoxCollection();
    const int32_t index = iterator.BoxIndex();
    // The frame is added only when the iterator stands exactly at the start of one of the
    // paragraph's boxes. In the middle of a box this step is skipped, and a restart reported by it
    // is passed straight on.
    if (index >= 0 && index < boxes.Count() && boxes.GetItem(index)->StartPos() == info.StartPos) {
      const Result result = AppendBoxStep(info);
      if (result != Result::Success) return result;
    }
    if (!iterator.IsEnd() || IsFrame(iterator.Paragraph())) return Result::Success;
    // While a word still has syllables to lay out, the paragraph is not at its end even if the
    // main iterator is.
    const SyllableBoxIterator* syllables = Formatter().GetSyllableIterator();
    if (syllables && !syllables->IsEnd()) return Result::Success;
    return FinishParagraphOrSection() == Complete::OrphanedFloatingObjects
               ? Result::RestartDueOrphanedObjects
               : Result::Success;
  }
};

class StateContinueFormattingFromParagraph : public FormatterStartEndState {
 public:
  using FormatterStartEndState::FormatterStartEndState;
  BoxState Type() const override { return BoxState::ContinueFromParagraph; }
  // Reached from outside through ContinueFromParagraphIndex and SetContinueFromParagraphIndex
  // below, since the class itself is local to this unit.
  int32_t ParagraphIndex = 0;
};

class StateFinal : public FormatterStartEndState {
 public:
  using FormatterStartEndState::FormatterStartEndState;
  BoxState Type() const override { return BoxState::Final; }
  // Tells the formatter to stop. All finishers do nothing, so a late call cannot add a second
  // mark.
  bool FormattingComplete() const override { return true; }
  Complete FinishParagraph() override { return Complete::Success; }
  Complete FinishSection() override { return Complete::Success; }
  Complete FinishLine(BoxInfo&) override { return Complete::Success; }
  Complete FinishPage(BoxInfo&) override { return Complete::Success; }
  Complete FinishColumn(BoxInfo&) override { return Complete::Success; }
};

// Hyphenation: the word walked syllable by syllable through the syllable iterator.
class StateRowEmptyHyphenation : public BoxFormatterStateBase {
 public:
  StateRowEmptyHyphenation(
      ParagraphBoxFormatter& formatter, BoxState type = BoxState::RowEmptyHyphenation,
      BoxState afterFloatingObject = BoxState::RowEmptyHyphenationAfterFloatingObject)
      : BoxFormatterStateBase(formatter), type_(type), afterFloatingObject_(afterFloatingObject) {}
  BoxState Type() const override { return type_; }
  BoxState StateAfterFloatingObject() const override { return afterFloatingObject_; }
  // While a word is being hyphenated, the shared scan and append steps run over its syllables
  // instead of the paragraph. Once the syllable iterator is cleared the same call gives the
  // paragraph's iterator, so the answer can change within one step.
  ParagraphIteratorBase& Iterator() const override {
    SyllableBoxIterator* syllables = Formatter().GetSyllableIterator();
    return syllables ? static_cast<ParagraphIteratorBase&>(*syllables) : Formatter().Iterator();
  }
  bool IsTerminatorChar(char16_t c) const override { return c == kSyllableMarkChar; }
  // Asked when the box ends at a syllable mark: the row may have to end there, so the syllable
  // must fit together with a hyphen. The last syllable of the word needs no hyphen and goes
  // through CanAddBoxWithoutHyphen.
  AddBoxResult CanAddBox(BoxInfo& boxInfo) override {
    return Formatter().CheckBoxWithHyphenFits(boxInfo);
  }
  AddBoxResult CanAddBoxWithoutHyphen(BoxInfo& boxInfo) override {
    return Formatter().CheckBoxFits(boxInfo);
  }
  virtual BoxState GetNextState() const { return BoxState::RowTextHyphenation; }

  void AddSuccess(BoxInfo& boxInfo) override {
    Formatter().ApproveFloatingObjects();
    Formatter().AddRunBox(boxInfo);
    SyllableBoxIterator* syllables = Formatter().GetSyllableIterator();
    // The mark is stepped over so that it does not become part of the next syllable. From here on
    // something of the word stands in the row, and the next state may end the row with a hyphen.
    if (syllables && syllables->HyphenAtCurrentPosition()) {
      syllables->Next();
      ChangeFormatterState(GetNextState());
    }
  }

  Complete HorizontalOverfull(BoxInfo& boxInfo) override {
    ParagraphBoxFormatter& formatter = Formatter();
    // The syllable stands at the start of its row and still does not fit, so a hyphen cannot help
    // and it is cut by characters.
    const SplitBoxResult split = formatter.SplitBoxToFit(boxInfo, *this);
    if (split != SplitBoxResult::NothingFits) {
      formatter.ApproveFloatingObjects();
      formatter.AddRunBox(boxInfo);
    }
    const ParagraphIteratorBase& syllables = Iterator();
    // More of the word is left: the next row continues with its syllables.
    if (!syllables.IsEnd()) {
      formatter.CloseRow();
      ChangeFormatterState(BoxState::RowEmptyHyphenation);
      return Complete::Success;
    }
    const char16_t c = syllables.CurrentChar();
    // The word is finished, and the paragraph's end or a page or column break may still join this
    // row, so the row stays open for it.
    if (formatter.Iterator().IsEnd() || c == kPageBreakChar || c == kColumnBreakChar)
      return Complete::Success;
    if (c != kLineBreakChar || split == SplitBoxResult::OneCharacterForced) {
      // The row is closed, but the state cannot be changed yet because the syllable iterator has
      // to be cleared first. The flag carries the decision to CalcFinalState, which the end of
      // this same scan reaches through FinishParagraph.
      formatter.CloseRow();
      switchToRowEmpty_ = true;
    }
    return Complete::Success;
  }

  Complete ColumnOverfull(CanFit canFit, BoxInfo&) override {
    // The word resumes by syllables after the rollback, where the plain rollback would begin the
    // row as an ordinary empty one.
    return Formatter().RollbackToStartOfRowCore(canFit, BoxState::RowEmptyHyphenation);
  }

  // The word is done.
  Complete FinishParagraph() override {
    ParagraphBoxFormatter& formatter = Formatter();
    // Cleared first, so that the paragraph's own iterator decides what follows. If that is at its
    // end too, the paragraph or section mark is added; if not, the word merely ended and the next
    // character chooses the state.
    formatter.ClearSyllableIterator();
    const ParagraphIteratorBase& iterator = formatter.Iterator();
    if (iterator.IsEnd()) {
      return iterator.CurrentChar() == kParagraphMark ? BoxFormatterStateBase::FinishParagraph()
                                                      : BoxFormatterStateBase::FinishSection();
    }
    ChangeFormatterState(CalcFinalState(iterator.CurrentChar()));
    return Complete::Success;
  }

 protected:
  // The end of a scan is the end of the word here, not of the paragraph. FinishParagraph tells the
  // two apart and also picks between a paragraph and a section mark.
  CompleteFormattingResult FinishScannedParagraph() override { return FinishParagraph(); }

 private:
  BoxState CalcFinalState(char16_t c) {
    // The flag holds for one word and is reset as it is read. It comes before the character test
    // because the row is already closed: a space behind the word then belongs to a fresh row.
    if (switchToRowEmpty_) {
      switchToRowEmpty_ = false;
      return BoxState::RowEmpty;
    }
    const bool insideTable = Formatter().IsInsideTable();
    const bool breaks = Rows().SupportsColumnAndPageBreaks();
    if (IsSpace(c)) return BoxState::RowSpaces;
    switch (c) {
      case kTabChar:
        return BoxState::RowTab;
      case kLineBreakChar:
        return BoxState::RowLineBreak;
      case kPageBreakChar:
        return insideTable ? BoxState::RowSpaces
                           : (breaks ? BoxState::RowPageBreak : BoxState::RowLineBreak);
      case kColumnBreakChar:
        return insideTable ? BoxState::RowSpaces
                           : (breaks ? BoxState::RowColumnBreak : BoxState::RowLineBreak);
      default:
        RaiseInternalError();
    }
  }

  BoxState type_;
  BoxState afterFloatingObject_;
  // True between closing the row at the end of a cut word and choosing the state after that word.
  bool switchToRowEmpty_ = false;
};

// The first syllable of a word after other content: when it does not fit, the whole word
// (with the tab before it) goes to the next row.
class StateRowTextHyphenationFirstSyllable : public StateRowEmptyHyphenation {
 public:
  explicit StateRowTextHyphenationFirstSyllable(
      ParagraphBoxFormatter& formatter, BoxState type = BoxState::RowTextHyphenationFirstSyllable,
      BoxState afterFloatingObject = BoxState::RowTextHyphenationFirstSyllableAfterFloatingObject)
      : StateRowEmptyHyphenation(formatter, type, afterFloatingObject) {}

  Complete HorizontalOverfull(BoxInfo&) override {
    ParagraphBoxFormatter& formatter = Formatter();
    ParagraphIteratorBase& words = formatter.Iterator();
    SyllableBoxIterator* syllables = formatter.GetSyllableIterator();
    // Two iterators keep their own places, one in the paragraph and one in the word's syllables.
    // Every step back is made on both, or the next row would start with them pointing at different
    // characters.
    formatter.RollbackToStartOfWord(words);
    if (syllables) formatter.RollbackToStartOfWord(*syllables);
    formatter.RollbackToLastTab(words);
    if (syllables) formatter.RollbackToLastTab(*syllables);
    if (Rows().TryToRemoveLastTabBox()) {
      formatter.RollbackToLastTab(words);
      if (syllables) formatter.RollbackToLastTab(*syllables);
    }
    // With the word and its tab gone the row may be left without height. It is restored from the
    // last box, and the column test is repeated with it before the row is closed.
    if (Rows().CurrentRow()->Height() < 1) {
      Rows().RestoreRowHeightFromLastBox();
      const CanFit canFit = Rows().CanFitCurrentRowToColumn();
      if (canFit != CanFit::RowFitted) {
        formatter.ClearSyllableIterator();
        return formatter.RollbackToStartOfRow(canFit);
      }
    }
    formatter.CloseRow();
    // The word is met again from its start in the next row, so its syllables are not kept.
    formatter.ClearSyllableIterator();
    ChangeFormatterState(BoxState::RowEmpty);
    return Complete::Success;
  }
};

class StateRowTextHyphenationFirstSyllableAfterFirstLeadingTab
    : public StateRowTextHyphenationFirstSyllable {
 public:
  explicit StateRowTextHyphenationFirstSyllableAfterFirstLeadingTab(
      ParagraphBoxFormatter& formatter)
      : StateRowTextHyphenationFirstSyllable(
            formatter, BoxState::RowTextHyphenationFirstSyllableAfterFirstLeadingTab,
            BoxState::RowTextHyphenationFirstSyllableAfterFirstLeadingTabAfterFloatingObject) {}

  Complete HorizontalOverfull(BoxInfo& boxInfo) override {
    ParagraphBoxFormatter& formatter = Formatter();
    const SplitBoxResult split = formatter.SplitBoxToFit(boxInfo, *this);
    // Nothing fits beside the tab, so the tab stays alone in its row and the word moves down. The
    // syllables are cleared before the rollback, so that Iterator() gives the paragraph's own
    // iterator again.
    if (split == SplitBoxResult::NothingFits) {
      formatter.ClearSyllableIterator();
      formatter.RollbackToStartOfWord();
      Rows().RestoreRowHeightFromLastBox();
      const CanFit canFit = Rows().CanFitCurrentRowToColumn();
      if (canFit != CanFit::RowFitted) return formatter.RollbackToStartOfRow(canFit);
      formatter.CloseRow();
      ChangeFormatterState(BoxState::RowEmpty);
      return Complete::Success;
    }
    // Part of the syllable fitted beside the tab. The rest continues by syllables in the next row.
    formatter.AddRunBox(boxInfo);
    formatter.CloseRow();
    ChangeFormatterState(BoxState::RowEmptyHyphenation);
    return Complete::Success;
  }
};

// Further syllables of a word begun in the row: a syllable that does not fit leaves a
// hyphen at the row's end and starts the next row.
class StateRowTextHyphenation : public StateRowEmptyHyphenation {
 public:
  explicit StateRowTextHyphenation(ParagraphBoxFormatter& formatter)
      : StateRowEmptyHyphenation(formatter, BoxState::RowTextHyphenation,
                                 BoxState::RowTextHyphenationAfterFloatingObject) {}
  // Used after a hyphen has ended the row: the next syllable is then the first in its row, where a
  // syllable that is too wide is cut instead of being moved on.
  BoxState GetNextState() const override { return BoxState::RowEmptyHyphenation; }

  void AddSuccess(BoxInfo& boxInfo) override {
    ParagraphBoxFormatter& formatter = Formatter();
    formatter.ApproveFloatingObjects();
    formatter.AddRunBox(boxInfo);
    SyllableBoxIterator* syllables = formatter.GetSyllableIterator();
    if (syllables && syllables->HyphenAtCurrentPosition()) {
      syllables->Next();
      // Makes each fitted syllable a point to return to. If "hy" and "phen" are in the row and
      // "ate" does not fit, the rollback goes back to the start of "ate" and not to the start of
      // the word.
      formatter.StartNewWord();
    }
  }

  Complete HorizontalOverfull(BoxInfo&) override {
    ParagraphBoxFormatter& formatter = Formatter();
    formatter.RollbackToStartOfWord();
    BoxInfo hyphen;
    // After the rollback the iterator stands behind the syllable mark, so the previous position is
    // the mark itself, and the hyphen takes its place in the text. Room for it is there, because
    // the syllable before was accepted only together with a hyphen.
    hyphen.StartPos = Iterator().GetPreviousPosition();
    hyphen.EndPos = hyphen.StartPos;
    formatter.Measurer().SetPieceTable(&formatter.GetPieceTable());
    formatter.Measurer().MeasureHyphen(hyphen.StartPos, hyphen);
    Rows().AddBox(&HyphenBox::Create, hyphen);
    formatter.CloseRow();
    ChangeFormatterState(GetNextState());
    return Complete::Success;
  }
};

template <typename T, typename... Args>
std::unique_ptr<BoxFormatterStateBase> Make(ParagraphBoxFormatter& formatter, Args... args) {
  return std::make_unique<T>(formatter, args...);
}

}  // namespace

// The shared step.

RunBase* BoxFormatterStateBase::CurrentRun() const {
  const ParagraphIteratorBase& iterator = Iterator();
  return iterator.PieceTable().Runs().Items(iterator.RunIndex());
}

bool BoxFormatterStateBase::IsParagraphMarkRun() const {
  // Also the test used for section marks, so a section mark's run has to pass it as well.
  return dynamic_cast<ParagraphRun*>(CurrentRun()) != nullptr;
}

bool BoxFormatterStateBase::IsFloatingObjectAnchorRun() const {
  return dynamic_cast<FloatingObjectAnchorRun*>(CurrentRun()) != nullptr;
}

bool BoxFormatterStateBase::IsInlinePictureRun() const {
  return dynamic_cast<InlinePictureRun*>(CurrentRun()) != nullptr;
}

bool BoxFormatterStateBase::IsBoxTooLong(const BoxInfo& boxInfo) const {
  // Counts the characters behind the first. For a box that starts at offset 10, offset 3010 still
  // passes and 3011 ends the box, which then covers 10 to 3010, or 3001 characters.
  return Iterator().Offset() - boxInfo.StartPos.Offset > kMaxBoxLengthAfterFirst;
}

CompleteFormattingResult BoxFormatterStateBase::FinishParagraphOrSection() {
  // Whatever is not a paragraph mark is finished as a section, so this may be called only when the
  // iterator stands at the end of its paragraph.
  return Iterator().CurrentChar() == kParagraphMark ? FinishParagraph() : FinishSection();
}

CompleteFormattingResult BoxFormatterStateBase::FinishParagraph() {
  // No column test is made here: the row already holds content that passed one. States whose row
  // may still be untested override this with finishers that ask first.
  BoxInfo info = formatter_.NewParagraphMarkBoxInfo();
  ApplyParagraphMarkSize(info);
  return formatter_.AddParagraphMark(info);
}

CompleteFormattingResult BoxFormatterStateBase::FinishSection() {
  BoxInfo info = formatter_.NewSectionMarkBoxInfo();
  ApplyParagraphMarkSize(info);
  return formatter_.AddSectionMark(info);
}

StateContinueFormatResult BoxFormatterStateBase::ContinueFormat() {
  auto& iterator = static_cast<ParagraphBoxIterator&>(Iterator());
  BoxInfo info;
  info.StartPos = iterator.GetCurrentPosition();
  Box* current = iterator.CurrentBox();
  // A first-pass box can be reused only from its very start. After a word has been cut the
  // iterator may stand inside a box, and then the rest is built by scanning characters.
  if (CanReuseExistingBox() && current && current->StartPos() == info.StartPos) {
    info.Box = current;
    iterator.NextBox();
    info.EndPos = iterator.GetPreviousPosition();
    const Result result = AppendBoxStep(info);
    if (result != Result::Success || !iterator.IsEnd()) return result;
    // When an anchor ends a paragraph that has frame properties, the paragraph is not finished by
    // this step.
    if (Type() == BoxState::FloatingObject && iterator.Paragraph().HasMergedFrameProperties())
      return result;
    const SyllableBoxIterator* syllables = formatter_.GetSyllableIterator();
    // The main iterator may have reached the paragraph's end while the last word still waits to be
    // laid out by syllables. The mark must not go in before them.
    if (syllables && !syllables->IsEnd()) return result;
    return ToContinueResult(FinishParagraphOrSection());
  }
  // A box whose text depends on the layout is kept although its characters are scanned again,
  // because AppendBoxStep measures it by its own method.
  return ScanBoxStep(info, current && current->IsLayoutDependentTextBox() ? current : nullptr);
}

StateContinueFormatResult BoxFormatterStateBase::ScanBoxStep(BoxInfo& boxInfo, Box* box) {
  ParagraphIteratorBase& iterator = Iterator();
  for (;;) {
    // Steps before testing, so the first character of a box is taken whatever it is. A state that
    // calls all characters terminators therefore builds boxes of one character, and a state chosen
    // for a terminator does not stop on it at once.
    boxInfo.IteratorResult = iterator.Next();
    boxInfo.Box = box;
    // The end of a run or of the paragraph also ends the box, so a box does not reach over two
    // runs.
    if (boxInfo.IteratorResult != ParagraphIteratorResult::Success) {
      boxInfo.EndPos = iterator.GetPreviousPosition();
      const Result result = AppendBoxStep(boxInfo);
      if (result != Result::Success) return result;
      const SyllableBoxIterator* syllables = formatter_.GetSyllableIterator();
      // Appending the box may have cleared the syllable iterator this scan was walking. The
      // addresses are compared first, so that an iterator that is no longer the state's own is not
      // touched.
      if (&Iterator() == &iterator && iterator.IsEnd() && (!syllables || syllables->IsEnd()))
        return ToContinueResult(FinishScannedParagraph());
      return Result::Success;
    }
    const bool terminator = IsTerminatorChar(iterator.CurrentChar());
    if (terminator || IsBoxTooLong(boxInfo)) {
      // A box ended by its length is reported like the end of a run, not like a terminator, so the
      // states do not take the word as finished.
      if (!terminator) boxInfo.IteratorResult = ParagraphIteratorResult::RunFinished;
      boxInfo.EndPos = iterator.GetPreviousPosition();
      return AppendBoxStep(boxInfo);
    }
  }
}

StateContinueFormatResult BoxFormatterStateBase::AppendBoxStep(BoxInfo& boxInfo) {
  // Three ways to a size: text that depends on the layout is measured anew, reused spaces are
  // measured by their state, and other reused boxes keep the size from the first pass. A box
  // without a predecessor is measured by the state.
  if (auto* box = static_cast<Box*>(boxInfo.Box)) {
    if (box->IsLayoutDependentTextBox())
      formatter_.MeasureLayoutDependentBox(*box, boxInfo);
    else if (MeasuresReusedBox())
      MeasureBoxContent(boxInfo);
    else
      boxInfo.Size = {box->Bounds.Width(), box->Bounds.Height()};
  } else {
    MeasureBoxContent(boxInfo);
  }
  // The character under the iterator tells why the box ended. At a syllable mark the word goes on,
  // so a hyphen may be needed; elsewhere no room is kept for one.
  const AddBoxResult add = Iterator().CurrentChar() == kSyllableMarkChar
                               ? CanAddBox(boxInfo)
                               : CanAddBoxWithoutHyphen(boxInfo);
  switch (add) {
    case AddBoxResult::Success:
      AddSuccess(boxInfo);
      return Result::Success;
    case AddBoxResult::HorizontalIntersect:
      return ToContinueResult(HorizontalOverfull(boxInfo));
    case AddBoxResult::LeaveColumnPlain:
      return ToContinueResult(ColumnOverfull(CanFit::PlainRowNotFitted, boxInfo));
    case AddBoxResult::LeaveColumnFirstCellRow:
      return ToContinueResult(ColumnOverfull(CanFit::FirstCellRowNotFitted, boxInfo));
    // The row's text areas have changed around an object, so what has been placed no longer
    // matches them and the row is laid out again from its start.
    case AddBoxResult::IntersectWithFloatObject:
      return ToContinueResult(formatter_.RollbackToStartOfRow(CanFit::TextAreasRecreated));
    case AddBoxResult::RestartDueFloatingObject:
      return Result::RestartDueFloatingObject;
  }
  RaiseInternalError();
}

StateContinueFormatResult FormatParagraphFrameStep(ParagraphBoxFormatter& formatter) {
  // The state lives just for this step and borrows the formatter's current state as its
  // predecessor. Unless it changes the state itself, the formatter goes on with the state it had.
  StateParagraphFrame state(formatter, &formatter.State());
  return state.ContinueFormat();
}

int32_t ContinueFromParagraphIndex(const BoxFormatterStateBase& state) {
  // The cast is unchecked: the state passed in must be of type ContinueFromParagraph. The same
  // holds for the setter below.
  return static_cast<const StateContinueFormattingFromParagraph&>(state).ParagraphIndex;
}

void SetContinueFromParagraphIndex(BoxFormatterStateBase& state, int32_t paragraphIndex) {
  static_cast<StateContinueFormattingFromParagraph&>(state).ParagraphIndex = paragraphIndex;
}

std::unique_ptr<BoxFormatterStateBase> CreateBoxFormatterState(BoxState state,
                                                               ParagraphBoxFormatter& formatter) {
  // Each call makes a new object, so what a state remembers, such as the current tab stop or the
  // flag for a closed row, does not survive a change of state.
  switch (state) {
    case BoxState::ParagraphStart:
      return Make<StateParagraphStartBase>(formatter, BoxState::ParagraphStart,
                                           BoxState::ParagraphStartAfterFloatingObject, true,
                                           false);
    case BoxState::ParagraphStartAfterBreak:
      return Make<StateParagraphStartBase>(formatter, BoxState::ParagraphStartAfterBreak,
                                           BoxState::ParagraphStartAfterFloatingObject, true, true);
    case BoxState::ParagraphStartFromTheMiddle:
      // Names itself as the state after an anchor, so a paragraph resumed in the middle does not
      // turn into one that adds a list number.
      return Make<StateParagraphStartBase>(formatter, BoxState::ParagraphStartFromTheMiddle,
                                           BoxState::ParagraphStartFromTheMiddle, false, false);
    case BoxState::ParagraphStartAfterFloatingObject:
      return Make<StateParagraphStartBase>(formatter, BoxState::ParagraphStartAfterFloatingObject,
                                           BoxState::ParagraphStartAfterFloatingObject, true,
                                           false);
    case BoxState::ParagraphStartFromTheMiddleAfterFloatingObject:
      return Make<StateParagraphStartBase>(
          formatter, BoxState::ParagraphStartFromTheMiddleAfterFloatingObject,
          BoxState::ParagraphStartFromTheMiddleAfterFloatingObject, false, false);
    case BoxState::RowEmpty:
      return Make<StateRowEmpty>(formatter);
    case BoxState::RowEmptyAfterFloatingObject:
      return Make<StateRowEmptyAfterFloatingObject>(formatter);
    case BoxState::RowWithSpacesOnly:
      return Make<StateRowWithSpacesOnly>(formatter);
    case BoxState::RowWithTextOnly:
      return Make<StateRowWithTextOnly>(formatter);
    case BoxState::RowWithInlineObjectOnly:
      return Make<StateRowWithInlineObjectOnly>(formatter);
    case BoxState::RowWithDashOnly:
      return Make<StateRowWithDashOnly>(formatter);
    case BoxState::RowWithTextOnlyAfterFirstLeadingTab:
      return Make<StateRowWithTextOnlyAfterFirstLeadingTab>(formatter);
    case BoxState::RowSpaces:
      return Make<StateRowSpaces>(formatter);
    case BoxState::RowText:
      return Make<StateRowText>(formatter);
    case BoxState::RowDashAfterText:
      return Make<StateRowDashAfterText>(formatter);
    case BoxState::RowDash:
      return Make<StateRowDash>(formatter);
    case BoxState::RowWithDashAfterTextOnly:
      return Make<StateRowWithDashAfterTextOnly>(formatter);
    case BoxState::RowTextSplit:
      return Make<StateRowTextSplit>(formatter);
    case BoxState::RowTextSplitAfterFloatingObject:
      return Make<StateRowTextSplitAfterFloatingObject>(formatter);
    case BoxState::RowTextSplitAfterFirstLeadingTab:
      return Make<StateRowTextSplitAfterFirstLeadingTab>(formatter);
    case BoxState::RowDashSplit:
      return Make<StateRowDashSplit>(formatter);
    case BoxState::RowDashSplitAfterFloatingObject:
      return Make<StateRowDashSplitAfterFloatingObject>(formatter);
    case BoxState::RowEmptyHyphenation:
      return Make<StateRowEmptyHyphenation>(formatter);
    case BoxState::RowEmptyHyphenationAfterFloatingObject:
      // The same class under a second type. It names itself as its successor, so several anchors
      // inside the word keep it unchanged.
      return Make<StateRowEmptyHyphenation>(formatter,
                                            BoxState::RowEmptyHyphenationAfterFloatingObject,
                                            BoxState::RowEmptyHyphenationAfterFloatingObject);
    case BoxState::RowTextHyphenationFirstSyllable:
      return Make<StateRowTextHyphenationFirstSyllable>(formatter);
    case BoxState::RowTextHyphenationFirstSyllableAfterFirstLeadingTab:
      return Make<StateRowTextHyphenationFirstSyllableAfterFirstLeadingTab>(formatter);
    case BoxState::RowTextHyphenation:
      return Make<StateRowTextHyphenation>(formatter);
    case BoxState::RowFirstLeadingTab:
      return Make<StateRowFirstLeadingTab>(formatter);
    case BoxState::RowLeadingTab:
      return Make<StateRowLeadingTab>(formatter);
    case BoxState::RowTab:
      return Make<StateRowTab>(formatter);
    case BoxState::RowLineBreak:
      return Make<StateRowLineBreak>(formatter);
    case BoxState::RowPageBreak:
      return Make<StateRowPageBreak>(formatter);
    case BoxState::RowPageBreakAtParagraphStart:
      return Make<StateRowPageBreakAtParagraphStart>(formatter);
    case BoxState::RowColumnBreak:
      return Make<StateRowColumnBreak>(formatter);
    case BoxState::RowColumnBreakAtParagraphStart:
      return Make<StateRowColumnBreakAtParagraphStart>(formatter);
    case BoxState::SectionBreakAfterParagraphMark:
      return Make<StateSectionBreakAfterParagraphMark>(formatter);
    case BoxState::FloatingObject:
      return Make<StateFloatingObject>(formatter);
    case BoxState::ParagraphFrame:
      // Made without a predecessor. If none is set later, the state falls back to an empty row
      // when the paragraph turns out not to be a frame.
      return std::make_unique<StateParagraphFrame>(formatter, nullptr);
    case BoxState::ContinueFromParagraph:
      return Make<StateContinueFormattingFromParagraph>(formatter);
    case BoxState::Final:
      return Make<StateFinal>(formatter);
    default:
      // A state without a case above gives null and not an error, so the result can be empty.
      return nullptr;
  }
}

}  // namespace qv::wp
