// The paragraph box formatter: state changes with their entry actions, the paragraph start,
// one row per step, and the machinery the states share (fit tests, cutting a box to the
// row, adding boxes, marks and breaks, rollbacks).
#include "wordprocessor/layout/formatter/paragraph_box_formatter.h"

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/formatter/box_formatter_states.h"
#include "wordprocessor/layout/hyphenation/syllable_box_iterator.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/hyphenation_service.h"
#include "wordprocessor/model/fields/field_result_formatting.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

using BoxState = ParagraphBoxFormatterState;

// Fitting part of a long box first searches this many characters after its start.
constexpr int32_t kFittingWindow = 300;

// The state's value is its slot in states_, so the enumeration has to run from 0 without gaps up
// to kParagraphBoxFormatterStateCount.
constexpr size_t StateIndex(BoxState state) {
  return static_cast<size_t>(state);
}

// The member whose object a member without one of its own uses.
BoxState ObjectMember(BoxState state) {
  // Members that share an object still differ in EntryActions, which looks at the member asked for
  // and not at the object. RowText starts a new word on entry; RowTextAfterFloatingObject uses the
  // same object but starts none, so the word still begins where it did before the floating object
  // and a rollback takes back both halves.
  switch (state) {
    case BoxState::RowWithTextOnlyAfterFloatingObject:
      return BoxState::RowWithTextOnly;
    case BoxState::RowWithDashOnlyAfterFloatingObject:
      return BoxState::RowWithDashOnly;
    case BoxState::RowWithTextOnlyAfterFirstLeadingTabAfterFloatingObject:
      return BoxState::RowWithTextOnlyAfterFirstLeadingTab;
    case BoxState::RowTextAfterFloatingObject:
      return BoxState::RowText;
    case BoxState::RowDashAfterFloatingObject:
      return BoxState::RowDash;
    case BoxState::RowTextSplitAfterFirstLeadingTabAfterFloatingObject:
      return BoxState::RowTextSplitAfterFirstLeadingTab;
    case BoxState::RowTextHyphenationFirstSyllableAfterFloatingObject:
      return BoxState::RowTextHyphenationFirstSyllable;
    case BoxState::RowTextHyphenationFirstSyllableAfterFirstLeadingTabAfterFloatingObject:
      return BoxState::RowTextHyphenationFirstSyllableAfterFirstLeadingTab;
    case BoxState::RowTextHyphenationAfterFloatingObject:
      return BoxState::RowTextHyphenation;
    case BoxState::RowLeadingTabAfterFloatingObject:
      return BoxState::RowLeadingTab;
    case BoxState::RowTabAfterFloatingObject:
      return BoxState::RowTab;
    default:
      // CreateStates relies on this: a member that maps to itself gets an object of its own.
      return state;
  }
}

// The entry actions of a member, run before and after the switch.
enum EntryAction : uint8_t {
  // Bits that can be combined; the highest is 64, so a set fits in the uint8_t that EntryActions
  // returns.
  kNone = 0,
  kStartNewRowBefore = 1,
  kStartNewWordBefore = 2,
  kStartNewWordAfter = 4,
  kStartNewTabBefore = 8,
  kResetLastTabBefore = 16,
  kUpdateSyllableIteratorBefore = 32,
  kBeginUnapprovedFloatingObjectsBefore = 64,
};

// Before and after differ in whose iterator gives the position. StartNewWord asks the active
// iterator, which belongs to state_: run before the switch it is the old state's iterator, run
// after it the new state's. Moving an action to the other side can therefore record the word start
// from the wrong iterator.
uint8_t EntryActions(BoxState state) {
  switch (state) {
    case BoxState::ParagraphStart:
    case BoxState::ParagraphStartAfterBreak:
    case BoxState::ParagraphStartFromTheMiddle:
    case BoxState::RowEmpty:
    case BoxState::RowTextSplit:
    case BoxState::RowDashSplit:
      return kStartNewRowBefore;
    case BoxState::RowWithTextOnly:
    case BoxState::RowWithInlineObjectOnly:
    case BoxState::RowWithTextOnlyAfterFirstLeadingTab:
    case BoxState::RowTextSplitAfterFirstLeadingTab:
      return kStartNewWordAfter;
    case BoxState::RowWithDashOnly:
    case BoxState::RowText:
    case BoxState::RowDash:
    case BoxState::RowWithDashAfterTextOnly:
      return kStartNewWordBefore;
    case BoxState::RowSpaces:
      return kResetLastTabBefore;
    case BoxState::RowEmptyHyphenation:
      return kUpdateSyllableIteratorBefore | kStartNewRowBefore;
    case BoxState::RowEmptyHyphenationAfterFloatingObject:
    case BoxState::RowTextHyphenationFirstSyllableAfterFloatingObject:
    case BoxState::RowTextHyphenationFirstSyllableAfterFirstLeadingTabAfterFloatingObject:
    case BoxState::RowTextHyphenationAfterFloatingObject:
      // No word start here, unlike the hyphenation members below: the word goes on past the
      // floating object, and its recorded start has to remain.
      return kUpdateSyllableIteratorBefore;
    case BoxState::RowTextHyphenationFirstSyllable:
    case BoxState::RowTextHyphenationFirstSyllableAfterFirstLeadingTab:
    case BoxState::RowTextHyphenation:
      return kUpdateSyllableIteratorBefore | kStartNewWordAfter;
    case BoxState::RowLeadingTab:
    case BoxState::RowTab:
      return kStartNewTabBefore;
    case BoxState::FloatingObject:
      return kBeginUnapprovedFloatingObjectsBefore;
    default:
      return kNone;
  }
}

bool IsSectionRun(const RunBase* run) {
  return dynamic_cast<const SectionRun*>(run) != nullptr;
}

}  // namespace

ParagraphBoxFormatter::ParagraphBoxFormatter(PieceTable& pieceTable,
                                             wp::RowsController* rowsController,
                                             GdiBoxMeasurer& measurer)
    : pieceTable_(pieceTable), rowsController_(rowsController), measurer_(&measurer) {
  CreateStates();
  // The service is fetched just once and only if the document hyphenates at that moment; otherwise
  // it stays null and no paragraph of this formatter is hyphenated.
  if (auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
      model && model->GetDocumentSettings().HyphenateDocument())
    hyphenationService_ = model->GetService<IHyphenationService>();
  // Has to stand before the subscription below, which dereferences the rows controller.
  if (!rowsController_)
    RaiseArgumentExceptionObject(u"rowsController", static_cast<wp::RowsController*>(nullptr));
  // The token is kept because the handler captures this and has to be removed in the destructor.
  tableStartedToken_ =
      rowsController_->TablesController().TableStarted.Add([this]() { tableStarted_ = true; });
}

ParagraphBoxFormatter::~ParagraphBoxFormatter() {
  // Without this a later TableStarted would write into a destroyed formatter. It also means that
  // the rows controller has to outlive the formatter.
  rowsController_->TablesController().TableStarted.Remove(tableStartedToken_);
}

void ParagraphBoxFormatter::CreateStates() {
  for (size_t i = 0; i < kParagraphBoxFormatterStateCount; ++i) {
    const auto state = static_cast<BoxState>(i);
    // Leaves null slots for members that borrow another's object, which ObjectOf redirects, and
    // for RowTextSplitFloatingObject, which ChangeState refuses before it looks up an object.
    if (ObjectMember(state) != state || state == BoxState::RowTextSplitFloatingObject) continue;
    states_[i] = CreateBoxFormatterState(state, *this);
  }
}

BoxFormatterStateBase* ParagraphBoxFormatter::ObjectOf(BoxState state) const {
  return states_[StateIndex(ObjectMember(state))].get();
}

// Reports what the object says of itself, so a member that borrows its object can't be told from
// the lender here. Needs a paragraph to have been begun, since state_ is null before that.
ParagraphBoxFormatterState ParagraphBoxFormatter::StateType() const {
  return state_->Type();
}

Row* ParagraphBoxFormatter::CurrentRow() const {
  return rowsController_->CurrentRow();
}

int32_t ParagraphBoxFormatter::GetPageOrdinal() const {
  return PageNumberSource ? PageNumberSource->PageOrdinal : 0;
}

Section* ParagraphBoxFormatter::GetCurrentSection() const {
  // Paragraph 0 stands in before the first iterator is set.
  const int32_t index = iterator_ ? iterator_->Paragraph().Index() : 0;
  const int32_t section = pieceTable_.LookupSectionIndexByParagraphIndex(index);
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
  if (!model || section < 0 || section >= model->Sections()->Count()) {
    // A story without sections (a header, a note) follows the section of its page.
    PageController* pages = rowsController_->GetPageController();
    return pages ? pages->CurrentSection() : nullptr;
  }
  return static_cast<Section*>(model->Sections()->Items(section));
}

CustomPieceTable* ParagraphBoxFormatter::GetFormattedPieceTable() const {
  return &pieceTable_;
}

// The counter is asked with the log position of the note. Without a page controller there are no
// counters to ask, and the result is -1.
int32_t ParagraphBoxFormatter::GetNoteNumber(const core::String& counterId, int32_t logPosition) {
  PageController* pages = rowsController_->GetPageController();
  if (!pages) return -1;
  return pages->GetDocumentLayout().Counters().GetCounter(counterId).Increment(logPosition);
}

bool ParagraphBoxFormatter::IsInsideTable() const {
  return rowsController_->TablesController().IsInsideTable();
}

// BoxState changes.

void ParagraphBoxFormatter::ChangeState(BoxState state) {
  // These three can't be entered this way. RowTextSplitFloatingObject has no object, and
  // ContinueFromParagraph needs a paragraph index, which ChangeStateContinueFromParagraph
  // supplies.
  if (state == BoxState::RowTextSplitFloatingObject || state == BoxState::ParagraphFrame ||
      state == BoxState::ContinueFromParagraph)
    RaiseInternalError();
  BoxFormatterStateBase* target = ObjectOf(state);
  const uint8_t actions = EntryActions(state);
  // The syllable iterator is made first, so that it exists by the time the new state becomes
  // active. The actions up to the switch still see the old state, and with it the old state's
  // iterator.
  if (actions & kUpdateSyllableIteratorBefore) UpdateSyllableIterator();
  if (actions & kStartNewRowBefore) StartNewRow();
  if (actions & kStartNewWordBefore) StartNewWord();
  if (actions & kStartNewTabBefore) StartNewTab();
  if (actions & kResetLastTabBefore) ResetLastTabPosition();
  if (actions & kBeginUnapprovedFloatingObjectsBefore) BeginUnapprovedFloatingObjects();
  // The objects are reused, so this link holds just for the latest entry; entering the state that
  // is already active makes it point to itself.
  target->PreviousState = state_;
  state_ = target;
  if (actions & kStartNewWordAfter) StartNewWord();
}

// Runs no entry actions and leaves PreviousState alone, because no row is started: FormatNextRow
// reads the index back from the object and hands it to its caller.
void ParagraphBoxFormatter::ChangeStateContinueFromParagraph(int32_t paragraphIndex) {
  BoxFormatterStateBase* target = states_[StateIndex(BoxState::ContinueFromParagraph)].get();
  SetContinueFromParagraphIndex(*target, paragraphIndex);
  state_ = target;
}

ParagraphIteratorBase& ParagraphBoxFormatter::GetActiveIterator() const {
  // The fallback is needed for a paragraph's first ChangeState, which records the row start while
  // state_ is still null.
  return state_ ? state_->Iterator() : *iterator_;
}

// Row start, tab and word start are renewed together. A tab or word mark left over from the row
// before would let a rollback run back into a row that is already closed.
void ParagraphBoxFormatter::StartNewRow() {
  rowStartPos_ = GetActiveIterator().GetCurrentPosition();
  lastTabStartPos_ = NoPosition();
  StartNewWord();
}

// The iterator position and the rows controller's own word mark have to be set as a pair:
// RollbackToStartOfWord moves the iterator to one and lets the rows controller remove boxes by the
// other.
void ParagraphBoxFormatter::StartNewWord() {
  wordStartPos_ = GetActiveIterator().GetCurrentPosition();
  rowsController_->StartNewWord();
}

void ParagraphBoxFormatter::StartNewTab() {
  StartNewWord();
  lastTabStartPos_ = GetActiveIterator().GetCurrentPosition();
}

void ParagraphBoxFormatter::UpdateSyllableIterator() {
  // An existing iterator is kept, so several hyphenation states in a row go on through the same
  // word. Without a service none is made.
  if (syllableIterator_ || !hyphenationService_) return;
  syllableIterator_ = std::make_unique<SyllableBoxIterator>(*iterator_, *hyphenationService_);
}

void ParagraphBoxFormatter::ClearSyllableIterator() {
  // Moved and not freed, so a reference to it that is still in use stays valid. It goes at the
  // next call or at the next paragraph.
  previousSyllableIterator_ = std::move(syllableIterator_);
}

void ParagraphBoxFormatter::BeginUnapprovedFloatingObjects() {
  // Of several floating objects in a row the first one's position counts, so a rollback returns to
  // before all of them.
  if (hasUnapprovedFloatingObjects_) return;
  unapprovedFloatingObjectsStartPos_ = GetActiveIterator().GetCurrentPosition();
  hasUnapprovedFloatingObjects_ = true;
}

void ParagraphBoxFormatter::RollbackUnapprovedFloatingObjects() {
  if (!hasUnapprovedFloatingObjects_) return;
  // Puts the iterator back before the objects, so that they are met again when layout goes on, in
  // this row or the next.
  GetActiveIterator().SetPosition(unapprovedFloatingObjectsStartPos_);
  hasUnapprovedFloatingObjects_ = false;
}

// Paragraphs.

bool ParagraphBoxFormatter::ShouldPageBreakBeforeParagraph(const SimpleParagraph& paragraph) const {
  if (!paragraph.PageBreakBefore()) return false;
  // A paragraph of length 1 is just its mark. If that is a section run, the page break setting is
  // ignored; an ordinary empty paragraph keeps it.
  return paragraph.Length() > 1 ||
         !IsSectionRun(pieceTable_.Runs().Items(paragraph.FirstRunIndex()));
}

// Outside tables a break may come anywhere. Inside, the search climbs to the cell of the outermost
// table, which has to be the first in its row and start with this very paragraph. If a nested
// paragraph 20 lies in an outer cell that starts at 19, no break is made, since it would tear the
// row apart.
bool ParagraphBoxFormatter::CanBreakPageBefore(const SimpleParagraph& paragraph) {
  auto* cell = dynamic_cast<TableCell*>(paragraph.GetCellCore());
  if (!cell) return true;
  while (cell->GetTable() && cell->GetTable()->ParentCell()) cell = cell->GetTable()->ParentCell();
  return cell->IsFirstCellInRow() && cell->StartParagraphIndex() == paragraph.Index();
}

void ParagraphBoxFormatter::BeginParagraph(bool beginFromParagraphStart,
                                           bool paragraphFrameStarted) {
  SimpleParagraph& paragraph = iterator_->Paragraph();
  // When formatting resumes in the middle, the iterator is already past the start, so the first
  // visible run is looked up. paragraphStartPos_ thus marks the paragraph's start in both cases,
  // as RollbackToParagraphStart needs.
  const int32_t run =
      beginFromParagraphStart
          ? iterator_->RunIndex()
          : iterator_->VisibleTextFilter().FindVisibleRunForward(paragraph.FirstRunIndex());
  paragraphStartPos_ = FormatterPosition::Create(run, 0, 0);
  Column* column = rowsController_->CurrentColumn();
  // The rows the column held before this paragraph. RollbackToParagraphStart cuts the column back
  // to this number, and 0 means that the paragraph is at the top of the column.
  paragraphStartRowCount_ = column ? column->Rows().Count() : 0;
  // The test for existing rows avoids an empty page when the paragraph already begins at the top
  // of a column. A paragraph resumed in the middle has had its break.
  const bool pageBreakBefore =
      beginFromParagraphStart && ShouldPageBreakBeforeParagraph(paragraph) &&
      paragraphStartRowCount_ > 0 && pieceTable_.IsMain() && CanBreakPageBefore(paragraph);
  // The break row has to be added before the rows controller begins the paragraph; the matching
  // OnPageBreakBeforeParagraph follows once the paragraph is begun.
  if (pageBreakBefore) rowsController_->AddPageBreakBeforeRow();
  rowsController_->BeginParagraph(paragraph, beginFromParagraphStart, paragraphFrameStarted);
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
  // Hyphenation needs all of these: a service, a paragraph that allows it, a document model and
  // the document's setting.
  suppressHyphenation_ = !(hyphenationService_ && !paragraph.SuppressHyphenation() && model &&
                           model->GetDocumentSettings().HyphenateDocument());
  if (pageBreakBefore) rowsController_->OnPageBreakBeforeParagraph();
}

ParagraphBoxFormatterState ParagraphBoxFormatter::GetInitialStateType(
    bool beginFromParagraphStart) const {
  const int32_t runIndex = iterator_->RunIndex();
  const auto& runs = pieceTable_.Runs();
  // A section break right after an ordinary paragraph mark gets a state of its own, whichever way
  // formatting begins. The typeid test takes exactly ParagraphRun, so a derived run class does not
  // count, nor does a paragraph in a cell or in a frame.
  if (runIndex > 0 && IsSectionRun(runs.Items(runIndex))) {
    const RunBase* previous = runs.Items(runIndex - 1);
    if (previous && typeid(*previous) == typeid(ParagraphRun)) {
      const auto* paragraph = static_cast<const SimpleParagraph*>(previous->Paragraph());
      if (!paragraph->IsInCell() && !paragraph->HasMergedFrameProperties())
        return BoxState::SectionBreakAfterParagraphMark;
    }
  }
  return beginFromParagraphStart ? BoxState::ParagraphStart : BoxState::ParagraphStartFromTheMiddle;
}

void ParagraphBoxFormatter::BeginParagraphFormatting(std::unique_ptr<ParagraphBoxIterator> iterator,
                                                     bool beginFromParagraphStart,
                                                     bool paragraphFrameStarted) {
  // The syllable iterators go before iterator_ is replaced, because they were built on the old
  // one.
  syllableIterator_.reset();
  previousSyllableIterator_.reset();
  iterator_ = std::move(iterator);
  HasDeferredNumberingListBox = false;
  hasUnapprovedFloatingObjects_ = false;
  // With no state, the ChangeState below takes the row start from the new iterator_ and not from
  // the last paragraph's state. BeginParagraph comes before it so that the rows controller knows
  // the paragraph when its first row starts.
  state_ = nullptr;
  BeginParagraph(beginFromParagraphStart, paragraphFrameStarted);
  ChangeState(GetInitialStateType(beginFromParagraphStart));
}

void ParagraphBoxFormatter::EndParagraphFormatting() {
  // The iterator has to be at the closing mark still, as the character there decides: a paragraph
  // mark ends the paragraph, anything else ends the section.
  if (iterator_->CurrentChar() == kParagraphMark)
    rowsController_->EndParagraph();
  else
    rowsController_->EndSection(*this);
}

// Runs states one after another until one of them has closed a row. A closed row shows itself by
// the change to RowEmpty or RowEmptyHyphenation, as in AddLineBreak, and gives the default result.
// Final and ContinueFromParagraph end the paragraph's part, and a result other than Success leaves
// the loop for a restart.
FormattingProcessResult ParagraphBoxFormatter::FormatNextRow() {
  StateContinueFormatResult result;
  for (;;) {
    result = state_->ContinueFormat();
    if (result != StateContinueFormatResult::Success) break;
    switch (state_->Type()) {
      case BoxState::RowEmpty:
      case BoxState::RowEmptyHyphenation:
        return {};
      case BoxState::ContinueFromParagraph: {
        FormattingProcessResult r;
        r.Process = FormattingProcess::ContinueFromParagraph;
        r.ParagraphIndex = ContinueFromParagraphIndex(*state_);
        return r;
      }
      case BoxState::Final: {
        FormattingProcessResult r;
        r.Process = FormattingProcess::Finish;
        return r;
      }
      default:
        break;
    }
  }
  FormattingProcessResult r;
  r.Process = FormattingProcess::RestartFromTheStartOfRow;
  if (result == StateContinueFormatResult::RestartDueFloatingObject) {
    // Remembered for the other branch, which sets the page's last run from it.
    lastRestartDueToFloatingObjectParagraphStartPos_ = paragraphStartPos_;
    r.RestartPosition = rowsController_->RestartModelPosition;
    // The position is taken over and cleared, so that a later restart can't pick up an old one.
    // The floating object flag goes too, as its start position belongs to the layout that is being
    // given up.
    rowsController_->RestartModelPosition = DocumentModelPosition::Null();
    hasUnapprovedFloatingObjects_ = false;
  } else {
    // The page is made to end just before the paragraph that last caused a restart: if that
    // paragraph starts at run 40, the last run of the page is 39. Since there may be nothing to
    // clear for the repeated position, ForceRestart asks for the restart all the same.
    rowsController_->ColumnController().SetPageLastRunIndex(
        lastRestartDueToFloatingObjectParagraphStartPos_.RunIndex - 1);
    rowsController_->RestartModelPosition = DocumentModelPosition::Null();
    r.RestartPosition = rowsController_->LastRestartDueToFloatingObjectModelPosition;
    r.ForceRestart = true;
  }
  return r;
}

// Fitting.

AddBoxResult ParagraphBoxFormatter::CheckBoxFits(BoxInfo& boxInfo) {
  // Height is asked before width: the row first has to fit the column with this box, and only then
  // is the box tested against the room left in the row. HorizontalIntersect therefore means that
  // the column has room but the line is full.
  const CanFitCurrentRowToColumnResult canFit = rowsController_->CanFitCurrentRowToColumn(boxInfo);
  switch (canFit) {
    case CanFitCurrentRowToColumnResult::RowFitted:
      return rowsController_->CanFitBoxToCurrentRow(boxInfo.Size)
                 ? AddBoxResult::Success
                 : AddBoxResult::HorizontalIntersect;
    case CanFitCurrentRowToColumnResult::TextAreasRecreated:
      return AddBoxResult::IntersectWithFloatObject;
    case CanFitCurrentRowToColumnResult::RestartDueFloatingObject:
      return AddBoxResult::RestartDueFloatingObject;
    case CanFitCurrentRowToColumnResult::PlainRowNotFitted:
      return AddBoxResult::LeaveColumnPlain;
    case CanFitCurrentRowToColumnResult::FirstCellRowNotFitted:
      return AddBoxResult::LeaveColumnFirstCellRow;
  }
  RaiseInternalError();
}

AddBoxResult ParagraphBoxFormatter::CheckBoxWithHyphenFits(BoxInfo& boxInfo) {
  const CanFitCurrentRowToColumnResult canFit = rowsController_->CanFitCurrentRowToColumn(boxInfo);
  // A failure at the column does not depend on the hyphen, so CheckBoxFits is left to turn it into
  // a result.
  if (canFit != CanFitCurrentRowToColumnResult::RowFitted) return CheckBoxFits(boxInfo);
  BoxInfo hyphen;
  measurer_->SetPieceTable(&pieceTable_);
  measurer_->MeasureHyphen(boxInfo.EndPos, hyphen);
  // The hyphen counts in the test but not in boxInfo: a part 50 wide with a hyphen of 4 needs 54,
  // while its own size stays 50. The larger of the two heights is taken.
  const core::Size size{boxInfo.Size.Width + hyphen.Size.Width,
                        std::max(boxInfo.Size.Height, hyphen.Size.Height)};
  return rowsController_->CanFitBoxToCurrentRow(size) ? AddBoxResult::Success
                                                      : AddBoxResult::HorizontalIntersect;
}

void ParagraphBoxFormatter::MeasureTextOf(BoxInfo& boxInfo) {
  measurer_->SetPieceTable(&pieceTable_);
  measurer_->MeasureText(boxInfo);
}

namespace {

// The first end offset in [low, high] at which the box no longer fits, as its complement.
int32_t SearchFittingEndInRange(ParagraphBoxFormatter& formatter, BoxFormatterStateBase& state,
                                BoxInfo& boxInfo, int32_t low, int32_t high) {
  // A binary search that holds two facts: offsets below low fit, and offsets above high don't.
  // Over 0 to 7 with 4 the last that fits, it tries 3, 5 and 4, ends with low at 5 and returns ~5.
  // If all fit, the result is the complement of high + 1. boxInfo is left at the last offset
  // tried, which need not be the answer, so the caller sets and measures it again.
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    boxInfo.EndPos.Offset = mid;
    formatter.MeasureTextOf(boxInfo);
    if (state.CanAddBoxWithoutHyphen(boxInfo) != AddBoxResult::Success)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return ~low;
}

}  // namespace

// Looks for the longest beginning of the box that the state accepts. End positions are inclusive,
// and start and end have to lie in one run because just their offsets are compared. On failure the
// end is set to the start.
AdjustEndPositionResult ParagraphBoxFormatter::AdjustEndPositionToFit(
    BoxInfo& boxInfo, BoxFormatterStateBase& state) {
  // A box of one character can't be made shorter.
  if (boxInfo.StartPos == boxInfo.EndPos) return AdjustEndPositionResult::Failure;
  // The box given describes the whole range, so it no longer belongs to the shortened one.
  boxInfo.Box = nullptr;
  const FormatterPosition end = boxInfo.EndPos;
  measurer_->SetPieceTable(&pieceTable_);
  // The measurer's own guess saves the search if the state accepts it too. If not, the full end is
  // put back, as the search needs its range.
  if (measurer_->TryAdjustEndPositionToFit(boxInfo, rowsController_->GetMaxBoxWidth())) {
    MeasureTextOf(boxInfo);
    if (state.CanAddBoxWithoutHyphen(boxInfo) == AddBoxResult::Success)
      return AdjustEndPositionResult::Success;
    boxInfo.EndPos = end;
  }
  const int32_t start = boxInfo.StartPos.Offset;
  int32_t answer = 0;
  bool found = false;
  // A long box is tried on its first part, which spares measuring the whole text again and again.
  // For a box of 2000 characters starting at 0, offsets 0 to 300 are searched; an answer of ~301
  // means that all of them fit, so the limit lies further on and the full range is searched.
  if (end.Offset >= start + kFittingWindow) {
    answer = SearchFittingEndInRange(*this, state, boxInfo, start, start + kFittingWindow);
    found = ~answer <= start + kFittingWindow;
    if (!found) boxInfo.EndPos = end;
  }
  if (!found) answer = SearchFittingEndInRange(*this, state, boxInfo, start, end.Offset);
  const int32_t firstNotFitting = ~answer;
  // The last character that fits is the one before the answer. If the answer is the start itself,
  // not even one character fits.
  if (firstNotFitting - 1 >= start) {
    boxInfo.EndPos = FormatterPosition::Create(end.RunIndex, firstNotFitting - 1, end.BoxIndex);
    MeasureTextOf(boxInfo);
    return AdjustEndPositionResult::Success;
  }
  boxInfo.EndPos = FormatterPosition::Create(end.RunIndex, start, end.BoxIndex);
  return AdjustEndPositionResult::Failure;
}

SplitBoxResult ParagraphBoxFormatter::SplitBoxToFit(BoxInfo& boxInfo,
                                                    BoxFormatterStateBase& state) {
  auto& iterator = static_cast<ParagraphBoxIterator&>(GetActiveIterator());
  if (AdjustEndPositionToFit(boxInfo, state) == AdjustEndPositionResult::Success) {
    // The iterator goes on behind the part that fits, so the rest of the box comes in the next
    // row.
    iterator.SetNextPosition(boxInfo.EndPos);
    return SplitBoxResult::PartFits;
  }
  iterator.SetPosition(boxInfo.StartPos);
  // With boxes already in the row, the text can move to a new row. In an empty row that would
  // change nothing and layout would not get any further, so one character is placed even though it
  // is too wide.
  if (!CurrentRow()->Boxes().Empty()) return SplitBoxResult::NothingFits;
  iterator.Next();
  boxInfo.Box = nullptr;
  // Start equal to end means one character; it is measured anew since the size still comes from
  // the failed attempt.
  boxInfo.EndPos = boxInfo.StartPos;
  MeasureTextOf(boxInfo);
  return SplitBoxResult::OneCharacterForced;
}

// Adding boxes.

void ParagraphBoxFormatter::AddRunBox(BoxInfo& boxInfo) {
  RunBase* run = pieceTable_.Runs().Items(boxInfo.StartPos.RunIndex);
  // Inline objects choose their own box class and raise the row by their own rule, so they leave
  // before the text height update below.
  if (auto* inlineObject = dynamic_cast<InlineObjectRun*>(run)) {
    Box* box = rowsController_->AddBox(inlineObject->GetBoxClassType(), boxInfo);
    if (auto* textRun = dynamic_cast<TextRunBase*>(run))
      rowsController_->UpdateCurrentRowHeightFromInlineObjectRun(*textRun, *box);
    return;
  }
  // This box's text depends on where it is laid out; MeasureLayoutDependentBox works it out. A
  // footnote or endnote run also marks the row as containing such notes.
  if (dynamic_cast<LayoutDependentTextRun*>(run)) {
    rowsController_->AddBox(&LayoutDependentTextBox::Create, boxInfo);
    if (dynamic_cast<FootNoteRun*>(run))
      CurrentRow()->ProcessingFlags.Include(RowProcessingFlag::ContainsFootNotes);
    if (dynamic_cast<EndNoteRun*>(run))
      CurrentRow()->ProcessingFlags.Include(RowProcessingFlag::ContainsEndNotes);
  } else {
    rowsController_->AddBox(&TextBox::Create, boxInfo);
  }
  rowsController_->UpdateCurrentRowHeight(boxInfo);
}

void ParagraphBoxFormatter::MeasureLayoutDependentBox(Box& box, BoxInfo& boxInfo) {
  auto* run =
      dynamic_cast<LayoutDependentTextRun*>(pieceTable_.Runs().Items(boxInfo.StartPos.RunIndex));
  auto* textBox = dynamic_cast<LayoutDependentTextBox*>(&box);
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
  if (!run || !textBox || !model) return;
  const FieldResultFormatting* formatting = run->GetFieldResultFormatting();
  // Set just for the duration of the call below, in which the formatting gets this formatter and
  // can ask it for the position. Afterwards it is -1 again.
  measuredLogPosition_ =
      pieceTable_.GetRunLogPosition(boxInfo.StartPos.RunIndex) + boxInfo.StartPos.Offset;
  // A run without formatting shows "#". The text has to be worked out before measuring, because
  // the box's size comes from it.
  textBox->CalculatedText =
      formatting ? formatting->GetValueOrLastResult(this, model, textBox->CalculatedText)
                 : core::String(u"#");
  measuredLogPosition_ = -1;
  measurer_->SetPieceTable(&pieceTable_);
  measurer_->MeasureText(boxInfo, textBox->CalculatedText, boxInfo.GetFontInfo(&pieceTable_));
  box.Bounds = {0, 0, boxInfo.Size.Width, boxInfo.Size.Height};
}

void ParagraphBoxFormatter::AppendNumberingListBox() {
  // A row takes one number at most, so calling this again for the same row does no harm.
  if (CurrentRow()->GetNumberingListBox()) return;
  auto* boxes = dynamic_cast<ParagraphBoxCollection*>(&iterator_->Paragraph().BoxCollection());
  Box* box = boxes ? boxes->NumberingListBox() : nullptr;
  if (!box) return;
  auto* number = static_cast<NumberingListBox*>(box);
  NumberingListBoxInfo info;
  info.StartPos = box->StartPos();
  info.EndPos = box->EndPos();
  info.Size = {number->InitialBounds.Width(), number->InitialBounds.Height()};
  info.Box = box;
  // The box is cached with the paragraph and used by each layout of it, so its bounds are set back
  // to the initial ones before it is placed.
  box->Bounds = number->InitialBounds;
  rowsController_->UpdateCurrentRowHeight(info);
  // Stays null for a paragraph that is not in a list; the box is added even so.
  AbstractListLevel* level = nullptr;
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
  const SimpleParagraph& paragraph = iterator_->Paragraph();
  if (model && paragraph.IsInList())
    level = model->NumberingLists()
                .GetItem(paragraph.GetNumberingListIndex())
                ->Levels()
                .GetItem(paragraph.GetListLevelIndex());
  rowsController_->AddNumberingListBox(*box, level, *this);
}

void ParagraphBoxFormatter::CloseRow() {
  // Floating objects not approved by now don't belong to this row: the iterator goes back before
  // them. Callers that have just added a mark or a break approve them first, or this would take
  // the iterator back behind what is already placed.
  RollbackUnapprovedFloatingObjects();
  // Held while the rows controller ends it: a row it drops is freed afterwards.
  const Counted<Row> row(CurrentRow());
  rowsController_->EndRow(*this);
  const SimpleParagraph& paragraph = iterator_->Paragraph();
  // Checked after EndRow, so the row that reaches the limit is kept: with MaxHeight 500, a bottom
  // of 500 is enough. Rows in cells and frames don't count, as their bottom does not tell how far
  // the text has come.
  if ((row->Bounds.Bottom >= MaxHeight && !paragraph.IsInCell() &&
       !paragraph.HasFrameProperties()) ||
      rowsController_->ForceFormattingComplete())
    ForceFormattingComplete = true;
}

CompleteFormattingResult ParagraphBoxFormatter::AddLineBreak(BoxInfo& boxInfo) {
  rowsController_->AddBox(&LineBreakBox::Create, boxInfo);
  ApproveFloatingObjects();
  CloseRow();
  ChangeState(BoxState::RowEmpty);
  return CompleteFormattingResult::Success;
}

// The row with the break is closed on the old page before the column is completed. If that does
// not succeed, the row remains closed, the state is unchanged and the result goes to the caller.
CompleteFormattingResult ParagraphBoxFormatter::AddPageBreak(BoxInfo& boxInfo,
                                                             BoxFormatterStateBase& state) {
  rowsController_->AddBox(&PageBreakBox::Create, boxInfo);
  ApproveFloatingObjects();
  CloseRow();
  const CompleteFormattingResult result = rowsController_->CompleteCurrentColumnFormatting();
  if (result != CompleteFormattingResult::Success) return result;
  rowsController_->MoveRowToNextPage();
  ChangeState(state.StateAfterFinalizePage);
  return CompleteFormattingResult::Success;
}

CompleteFormattingResult ParagraphBoxFormatter::AddColumnBreak(BoxInfo& boxInfo,
                                                               BoxFormatterStateBase& state) {
  // In a cell, or where columns can't be broken, a column break acts as a line break. In a row
  // without boxes it adds nothing at all and just goes on with an empty row.
  if (iterator_->Paragraph().IsInCell() || !rowsController_->SupportsColumnAndPageBreaks()) {
    if (CurrentRow()->Boxes().Empty()) {
      ChangeState(BoxState::RowEmpty);
      return CompleteFormattingResult::Success;
    }
    return AddLineBreak(boxInfo);
  }
  // Completed before the box is added, the other way round from AddPageBreak, so a result other
  // than Success leaves the row without the break.
  const CompleteFormattingResult result = rowsController_->CompleteCurrentColumnFormatting();
  if (result != CompleteFormattingResult::Success) return result;
  rowsController_->AddBox(&ColumnBreakBox::Create, boxInfo);
  ApproveFloatingObjects();
  CloseRow();
  rowsController_->MoveRowToNextColumn();
  ChangeState(state.StateAfterFinalizeColumn);
  return CompleteFormattingResult::Success;
}

CompleteFormattingResult ParagraphBoxFormatter::AddParagraphMark(BoxInfo& boxInfo) {
  rowsController_->AddBox(&ParagraphMarkBox::Create, boxInfo);
  ApproveFloatingObjects();
  CloseRow();
  // Final makes FormatNextRow report Finish, so the row has to be closed by then. AddSectionMark
  // follows the same order.
  ChangeState(BoxState::Final);
  return CompleteFormattingResult::Success;
}

CompleteFormattingResult ParagraphBoxFormatter::AddSectionMark(BoxInfo& boxInfo) {
  rowsController_->AddBox(&SectionMarkBox::Create, boxInfo);
  ApproveFloatingObjects();
  CloseRow();
  ChangeState(BoxState::Final);
  return CompleteFormattingResult::Success;
}

namespace {
// A mark is one character, so start and end are the same; the function passed in decides whether
// it is measured as a paragraph or a section mark.
BoxInfo MarkBoxInfo(ParagraphBoxFormatter& formatter, void (GdiBoxMeasurer::*measure)(BoxInfo&)) {
  auto& iterator = static_cast<ParagraphBoxIterator&>(formatter.Iterator());
  BoxInfo info;
  info.Box = iterator.CurrentBox();
  info.StartPos = iterator.GetCurrentPosition();
  info.EndPos = info.StartPos;
  formatter.Measurer().SetPieceTable(&formatter.GetPieceTable());
  (formatter.Measurer().*measure)(info);
  return info;
}
}  // namespace

BoxInfo ParagraphBoxFormatter::NewParagraphMarkBoxInfo() {
  return MarkBoxInfo(*this, &GdiBoxMeasurer::MeasureParagraphMark);
}

BoxInfo ParagraphBoxFormatter::NewSectionMarkBoxInfo() {
  return MarkBoxInfo(*this, &GdiBoxMeasurer::MeasureSectionMark);
}

// Rollbacks.

void ParagraphBoxFormatter::RollbackToStartOfWord(ParagraphIteratorBase& iterator) {
  // Both halves are needed: the iterator returns to the word's start, and the boxes placed since
  // then leave the row. Otherwise the word would appear twice.
  iterator.SetPosition(wordStartPos_);
  rowsController_->RemoveLastTextBoxes();
}

void ParagraphBoxFormatter::RollbackToLastTab(ParagraphIteratorBase& iterator) {
  // Without a tab in this row the iterator stays where it is.
  if (!IsNoPosition(lastTabStartPos_)) iterator.SetPosition(lastTabStartPos_);
}

void ParagraphBoxFormatter::RollbackToPositionAndClearLastRow(FormatterPosition position) {
  // The row's boxes are cleared together with the return of the iterator, and the tab mark is
  // dropped because its tab went with them.
  GetActiveIterator().SetPosition(position);
  rowsController_->ClearRow(true);
  ResetLastTabPosition();
}

CompleteFormattingResult ParagraphBoxFormatter::RollbackToStartOfRow(
    CanFitCurrentRowToColumnResult canFit) {
  const int32_t firstVisibleRun =
      iterator_->VisibleTextFilter().FindVisibleRunForward(iterator_->Paragraph().FirstRunIndex());
  // If the row began at the paragraph's first visible character, the paragraph start has to be run
  // again, not just an empty row. With first visible run 12, a row start at run 12, offset 0 gives
  // ParagraphStart, and offset 35 in the same run gives RowEmpty.
  const BoxState next = rowStartPos_.RunIndex == firstVisibleRun && rowStartPos_.Offset == 0
                            ? BoxState::ParagraphStart
                            : BoxState::RowEmpty;
  return RollbackToStartOfRowCore(canFit, next);
}

CompleteFormattingResult ParagraphBoxFormatter::RollbackToStartOfRowCore(
    CanFitCurrentRowToColumnResult canFit, BoxState nextState) {
  // The whole row is laid out again and meets its floating objects anew, so an old start position
  // must not pull the iterator about later.
  hasUnapprovedFloatingObjects_ = false;
  switch (canFit) {
    // The first cell's row did not fit, so the table as a whole row moves: the tables controller
    // rolls it back and names the paragraph at which formatting goes on.
    case CanFitCurrentRowToColumnResult::FirstCellRowNotFitted:
      RollbackToPositionAndClearLastRow(rowStartPos_);
      ChangeStateContinueFromParagraph(
          rowsController_->TablesController()
              .RollbackToStartOfRowTableOnFirstCellRowColumnOverfull());
      return CompleteFormattingResult::Success;
    // The room beside a floating object has changed but the column has not run out, so the same
    // row is tried again in the same column.
    case CanFitCurrentRowToColumnResult::TextAreasRecreated:
      RollbackToPositionAndClearLastRow(rowStartPos_);
      ChangeState(nextState);
      return CompleteFormattingResult::Success;
    default:
      break;
  }
  // Lines kept together move to the next column as a whole, provided that something stood above
  // the paragraph; at the top of a column a move would gain nothing. After one move the count
  // becomes -1, so a paragraph longer than a column fails this test the next time and is split
  // like any other.
  if (paragraphStartRowCount_ > 0 && rowsController_->Paragraph()->KeepLinesTogether() &&
      pieceTable_.IsMain() && !IsInsideTable()) {
    const CompleteFormattingResult result =
        RollbackToParagraphStart(paragraphStartPos_, paragraphStartRowCount_);
    if (result == CompleteFormattingResult::Success) paragraphStartRowCount_ = -1;
    return result;
  }
  // Completed before anything is rolled back: if it does not succeed, the row and the iterator are
  // still as they were.
  const CompleteFormattingResult result = rowsController_->CompleteCurrentColumnFormatting();
  if (result != CompleteFormattingResult::Success) return result;
  RollbackToPositionAndClearLastRow(rowStartPos_);
  rowsController_->MoveRowToNextColumn();
  ChangeState(nextState);
  return CompleteFormattingResult::Success;
}

CompleteFormattingResult ParagraphBoxFormatter::RollbackToParagraphStart(FormatterPosition position,
                                                                         int32_t initialRowCount) {
  const CompleteFormattingResult result = rowsController_->CompleteCurrentColumnFormatting();
  if (result != CompleteFormattingResult::Success) return result;
  RollbackToPositionAndClearLastRow(position);
  // Has to run while the current column is still the old one. If it held 7 rows before the
  // paragraph, rows from index 7 on are deleted; footnotes from the paragraph's first run on go as
  // well, since their references will be laid out again in the next column.
  rowsController_->CurrentColumn()->Rows().DeleteFrom(initialRowCount);
  rowsController_->RemoveFootNotesFrom(position.RunIndex);
  rowsController_->MoveRowToNextColumn();
  ChangeState(BoxState::ParagraphStart);
  return CompleteFormattingResult::Success;
}

}  // namespace qv::wp
