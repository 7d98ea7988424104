// The list commands: list insertion with levels from the layout, list removal, the level
// steps, the toggles and the whole-list indent steps.
#include "wordprocessor/commands/numbering_list_commands.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/positions/header_footer_document_layout_position.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/numbering/default_numbering_lists.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// ParagraphLayoutPosition.

ParagraphLayoutPosition::ParagraphLayoutPosition(RichTextView& view, wp::Paragraph& paragraph)
    : view_(view), paragraph_(paragraph) {}

ParagraphLayoutPosition::~ParagraphLayoutPosition() = default;

// Aims at the first position of the paragraph. Update calls this virtual method, so a header or
// footer paragraph gets a position tied to a page without a different Update.
std::unique_ptr<DocumentLayoutPosition> ParagraphLayoutPosition::CreateLayoutPosition() const {
  return std::make_unique<DocumentLayoutPosition>(&view_.DocumentLayout(), paragraph_.PieceTable(),
                                                  paragraph_.LogPosition());
}

std::unique_ptr<DocumentLayoutPosition> HeaderFooterParagraphLayoutPosition::CreateLayoutPosition()
    const {
  // Header and footer text can be laid out on more than one page, so the log position alone does
  // not say which copy to measure; pageIndex_ settles it.
  return std::make_unique<HeaderFooterDocumentLayoutPosition>(
      &View().DocumentLayout(), GetParagraph().PieceTable(), GetParagraph().LogPosition(),
      pageIndex_);
}

// Builds a new layout position on each call and looks it up down to the box. False means the
// paragraph has no usable row and box in the current layout, and boxIndex_ then stays at -1;
// callers must check the result before they use Row or BoxIndex.
bool ParagraphLayoutPosition::Update() {
  position_ = CreateLayoutPosition();
  boxIndex_ = -1;
  if (!position_->Update(view_.DocumentLayout().Pages, DocumentLayoutDetailsLevel::Box) ||
      !position_->Row || !position_->Box)
    return false;
  boxIndex_ = position_->Row->Boxes().IndexOf(position_->Box.Get());
  return boxIndex_ >= 0;
}

// Null until Update has run. After a failed Update the position object is still there, so a page
// that is not null does not prove that the row and box were found.
wp::Page* ParagraphLayoutPosition::Page() const {
  return position_ ? position_->Page : nullptr;
}

wp::PageArea* ParagraphLayoutPosition::PageArea() const {
  return position_ ? position_->PageArea.Get() : nullptr;
}

wp::Column* ParagraphLayoutPosition::Column() const {
  return position_ ? position_->Column.Get() : nullptr;
}

wp::Row* ParagraphLayoutPosition::Row() const {
  return position_ ? position_->Row.Get() : nullptr;
}

// NumberingListCommandBase.

NumberingListCommandBase::~NumberingListCommandBase() = default;

DocumentLayoutDetailsLevel NumberingListCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::PageArea;
}

void NumberingListCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyProtectionToParagraphs(state);
}

// Gives one interval per selection item, sorted into document order. Later steps rely on that
// order: the list search takes the front interval's start and the back interval's end as the whole
// range, and the deletion of blanks walks the intervals backwards.
ParagraphIntervalList NumberingListCommandBase::CollectParagraphIntervals() const {
  ParagraphIntervalList intervals;
  const SelectionItems& items = DocumentModel()->GetSelection()->Items();
  for (int32_t i = 0; i < items.Count(); ++i)
    intervals.push_back(
        {items.Items(i)->GetStartParagraphIndex(), items.Items(i)->GetEndParagraphIndex()});
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
  return intervals;
}

// The level and position maps belong to one run and are emptied on success and on failure alike.
// They are keyed by paragraph index and the positions refer to paragraphs and layout, so entries
// left behind would mix into the next run, for instance into the spread of text starts that the
// simple list measures.
void NumberingListCommandBase::ModifyModelCore() {
  try {
    ModifyParagraphIntervals(CollectParagraphIntervals());
  } catch (...) {
    paragraphsLevelIndex_.clear();
    paragraphLayoutPosition_.clear();
    throw;
  }
  paragraphsLevelIndex_.clear();
  paragraphLayoutPosition_.clear();
}

void NumberingListCommandBase::ModifyParagraphIntervals(const ParagraphIntervalList& intervals) {
  for (const ParagraphInterval& interval : intervals)
    ModifyParagraphRange(interval.Start, interval.End);
}

// Searches from the paragraph's own first box, not from the start of the row. If nothing but white
// space follows, the given index comes back, so the result can be used as an index whenever the
// argument could.
int32_t NumberingListCommandBase::FindFirstTextBoxIndex(const wp::Row& row, int32_t boxIndex) {
  const BoxCollection& boxes = row.Boxes();
  for (int32_t i = boxIndex; i < boxes.Count(); ++i)
    if (boxes[i]->IsNotWhiteSpaceBox()) return i;
  return boxIndex;
}

// Gives the row's left edge relative to its column or, inside a table, to the text area of its
// cell. With a row at 500, a column at 200 and a cell text left of 100, the result is 200.
int32_t NumberingListCommandBase::GetRowTextLeft(const wp::Row& row, const wp::Column& column) {
  int32_t left = row.Bounds.Left - column.Bounds.Left;
  if (const TableCellViewInfo* cell = row.GetCellViewInfo()) left -= cell->TextLeft();
  return left;
}

void DeleteNumerationFromParagraphCommand::ModifyParagraphRange(int32_t first, int32_t last) {
  PieceTable& story = *ActivePieceTable();
  for (int32_t i = first; i <= last; ++i) {
    auto& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
    if (paragraph.IsInList()) story.DeleteNumerationFromParagraph(paragraph);
  }
}

// Moves each listed paragraph by LevelStep within the same list and passes over paragraphs that
// are in no list. A paragraph whose new level would be out of range is left as it is, while the
// others still move.
void ChangeNumerationLevelCommandBase::ModifyParagraphRange(int32_t first, int32_t last) {
  PieceTable& story = *ActivePieceTable();
  using Option = RichTextUsedParagraphFormattingOption;
  const uint32_t indents = ParagraphFormattingOptions::Mask(Option::UseLeftIndent) |
                           ParagraphFormattingOptions::Mask(Option::UseFirstLineIndent);
  for (int32_t i = first; i <= last; ++i) {
    auto& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
    if (!paragraph.IsInList()) continue;
    const int32_t level = paragraph.GetListLevelIndex() + LevelStep();
    // Never onto a level the list leaves undefined: it would show a number of the model's
    // own making (its placeholder counts on from the first level).
    const AbstractNumberingList* definition = paragraph.GetAbstractNumberingList();
    const int32_t levels = definition ? definition->DefinedLevelCount() : 9;
    // The count of defined levels limits only steps to a deeper level. With three defined levels,
    // a paragraph on level 2 cannot go to 3, but one already on level 5 can still step back to 4.
    if (level < 0 || level > 8 || (LevelStep() > 0 && level >= levels)) continue;
    // The list index is read before the numbering is removed, since the paragraph has to be put
    // back into the same list.
    const int32_t list = paragraph.GetNumberingListIndex();
    story.RemoveNumberingFromParagraph(&paragraph);
    // Drops the paragraph's own left and first line indents, which would otherwise hide those of
    // the new level.
    paragraph.GetParagraphProperties().ResetUse(indents);
    story.AddNumberingListToParagraph(paragraph, list, level);
  }
}

namespace {

// The number position of a level: its left indent, less a hanging first line.
int32_t NumberPosition(const ParagraphProperties& properties) {
  // A left indent of 720 with a hanging first line of 360 puts the number at 360; without a
  // hanging first line the number is at 720.
  return properties.LeftIndent() -
         (properties.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging
              ? properties.FirstLineIndent()
              : 0);
}

}  // namespace

// InsertMultiLevelListCommand.

InsertMultiLevelListCommand::InsertMultiLevelListCommand(IRichTextControl* control)
    : NumberingListCommandBase(control) {}
InsertMultiLevelListCommand::~InsertMultiLevelListCommand() = default;

RichTextNumberingType InsertMultiLevelListCommand::GetCommandListType() const {
  return RichTextNumberingType::MultiLevel;
}

void InsertMultiLevelListCommand::UpdateUIStateCore(ICommandUIState& state) {
  NumberingListCommandBase::UpdateUIStateCore(state);
  ApplyCapabilityRestriction(
      state, DocumentModel()->DocumentCapabilities()->Numbering().MultiLevel(), state.Enabled());
  ApplyProtectionToParagraphs(state);
  // The check mark is more than display: the toggle commands read it to choose between removing
  // the list and inserting one.
  state.SetChecked(IsSelectionInList());
}

void InsertMultiLevelListCommand::ExecuteCore() {
  // The old numbering leaves in an update of its own, so that the layout the levels are
  // measured on no longer shows it; one history transaction keeps both one undo step.
  HistoryTransaction transaction(DocumentModel()->History());
  NumberingListCommandBase::ExecuteCore();
}

void InsertMultiLevelListCommand::BeforeUpdate() {
  // The caret's page, read while the layout it refers to is the current one.
  wp::CaretPosition* caret = CaretPosition();
  // Page 0 stands in when the caret has no page. The index is used later to measure paragraphs
  // outside the main story.
  caretPageIndex_ =
      caret && caret->LayoutPosition().Page ? caret->LayoutPosition().Page->PageIndex : 0;
  TakeListsOff(CollectParagraphIntervals());
}

void InsertMultiLevelListCommand::TakeListsOff(const ParagraphIntervalList& intervals) {
  PieceTable& story = *ActivePieceTable();
  wp::DocumentModel& model = *DocumentModel();
  model.BeginUpdate();
  try {
    for (const ParagraphInterval& interval : intervals)
      for (int32_t i = interval.Start; i <= interval.End; ++i) {
        auto& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
        if (paragraph.IsInList()) story.DeleteNumerationFromParagraph(paragraph);
      }
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  // The update must end before the view is asked to complete the formatting; the text positions
  // measured later then come from a layout without the old numbers.
  model.EndUpdate();
  ActiveView()->EnsureFormattingCompleteForSelection();
}

// Takes the lists from the control's template model when it offers one. Otherwise a template
// document is built on first use and kept in ownTemplate_, so later calls return the same
// collection and templateListIndex_ keeps its meaning.
const AbstractNumberingListCollection& InsertMultiLevelListCommand::TemplateLists() {
  if (auto* provider = dynamic_cast<IRichTextTemplateDocumentProvider*>(RichTextControl()))
    if (wp::DocumentModel* model = provider->DocumentModelTemplate())
      return model->AbstractNumberingLists();
  // The document server's template document, made the same way.
  if (!ownTemplate_)
    ownTemplate_ = DefaultNumberingListHelper::CreateTemplateDocument(*DocumentModel());
  return ownTemplate_->AbstractNumberingLists();
}

// Finds the first template list of the command's type and remembers its index; the search runs
// again only if that index falls outside the collection. Having no list of the type raises an
// argument exception.
AbstractNumberingList& InsertMultiLevelListCommand::TemplateList() {
  const AbstractNumberingListCollection& lists = TemplateLists();
  if (templateListIndex_ < 0 || templateListIndex_ >= lists.Count()) {
    templateListIndex_ = -1;
    for (int32_t i = 0; i < lists.Count() && templateListIndex_ < 0; ++i)
      if (NumberingListHelper::GetListType(*lists.GetItem(i)) == GetCommandListType())
        templateListIndex_ = i;
    if (templateListIndex_ < 0) RaiseArgumentExceptionText(u"type", {});
  }
  return *lists.GetItem(templateListIndex_);
}

void InsertMultiLevelListCommand::ModifyParagraphIntervals(const ParagraphIntervalList& intervals) {
  if (intervals.empty()) return;
  // Called for its effect: it sets templateListIndex_, which ShouldApplyList compares against, and
  // it raises before this method changes anything if no template fits.
  TemplateList();
  ActiveView()->EnsureFormattingCompleteForSelection();
  if (!ShouldApplyList(intervals)) return;
  // The list has to be chosen before the levels are calculated, because both the indent and the
  // simple calculation read the levels of the list at listIndex_.
  ChooseNumberingListIndex(intervals);
  PieceTable& story = *ActivePieceTable();
  const bool mainStory = &story == DocumentModel()->MainPart();
  for (const ParagraphInterval& interval : intervals)
    for (int32_t i = interval.Start; i <= interval.End; ++i) {
      auto& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
      std::unique_ptr<ParagraphLayoutPosition> position =
          mainStory ? std::make_unique<ParagraphLayoutPosition>(*ActiveView(), paragraph)
                    : std::make_unique<HeaderFooterParagraphLayoutPosition>(
                          *ActiveView(), paragraph, caretPageIndex_);
      // A paragraph that cannot be found in the layout gets no entry. The calculation by indent
      // then gives it no level, and the last loop leaves it without a list.
      if (position->Update()) paragraphLayoutPosition_[i] = std::move(position);
    }
  // Levels are measured while the leading blanks are still in the text, since typed spaces and
  // tabs count as indent. Deleting the blanks first would put such paragraphs on too shallow a
  // level.
  CalculateLevels(intervals);
  DeleteLeadingBlanks(intervals);
  for (const ParagraphInterval& interval : intervals)
    for (int32_t i = interval.Start; i <= interval.End; ++i) {
      const auto level = paragraphsLevelIndex_.find(i);
      if (level == paragraphsLevelIndex_.end()) continue;
      ApplyListToParagraph(*static_cast<Paragraph*>(story.Paragraphs().GetItem(i)), listIndex_,
                           level->second);
    }
}

bool InsertMultiLevelListCommand::ShouldApplyList(const ParagraphIntervalList& intervals) {
  const auto& first =
      *static_cast<Paragraph*>(ActivePieceTable()->Paragraphs().GetItem(intervals.front().Start));
  if (!first.IsInList()) return true;
  const AbstractNumberingList* list = first.GetAbstractNumberingList();
  if (!list) return true;
  const AbstractNumberingListCollection& lists = TemplateLists();
  // The first template whose levels equal the paragraph's decides. If it is the one at
  // templateListIndex_, the wanted list is already there and the answer is false; another
  // template, or no match, means the list should be applied.
  for (int32_t i = 0; i < lists.Count(); ++i)
    if (lists.GetItem(i)->EqualsLevels(list->Levels())) return i != templateListIndex_;
  return true;
}

void InsertMultiLevelListCommand::ChooseNumberingListIndex(const ParagraphIntervalList& intervals) {
  NumberingListIndexCalculator calculator(DocumentModel(), GetCommandListType());
  // A negative index means there is no list to continue, and a new one is made from the template.
  // continueList_ keeps the outcome so that the simple list does not shift the levels of a list it
  // merely joins.
  listIndex_ = calculator.GetListIndex(intervals.front().Start, intervals.back().End);
  continueList_ = listIndex_ >= 0;
  if (!continueList_) listIndex_ = calculator.CreateNewList(TemplateList());
}

bool InsertMultiLevelListCommand::IsSelectionInList() {
  const PieceTable& story = *ActivePieceTable();
  const Selection& selection = *DocumentModel()->GetSelection();
  const int32_t first = story.FindParagraphIndex(selection.NormalizedStart());
  int32_t last = story.FindParagraphIndex(selection.NormalizedEnd());
  // A selection that ends exactly at the start of a paragraph covers none of its text, so that
  // paragraph is not tested. If paragraphs 3 to 5 are selected whole and the end lies at the start
  // of 6, last goes from 6 to 5.
  if (selection.Length() != 0 && last > first &&
      story.Paragraphs().GetItem(last)->LogPosition() == selection.NormalizedEnd())
    --last;
  // The end of the selection may lie past the last paragraph, so the index is capped before it is
  // used.
  last = std::min(last, story.Paragraphs().Count() - 1);
  for (int32_t i = first; i <= last; ++i) {
    const auto& paragraph = *static_cast<const Paragraph*>(story.Paragraphs().GetItem(i));
    const AbstractNumberingList* list =
        paragraph.IsInList() ? paragraph.GetAbstractNumberingList() : nullptr;
    if (!list) return false;
    // The type is taken from the paragraph's own level, not from the list as a whole, so one list
    // can match on some levels and not on others. A single mismatch makes the whole answer false.
    if (NumberingListHelper::GetLevelType(*list, paragraph.GetListLevelIndex()) !=
        GetCommandListType())
      return false;
  }
  return first <= last;
}

void InsertMultiLevelListCommand::CalculateLevels(const ParagraphIntervalList& intervals) {
  CalculateLevelsByIndent(intervals);
}

void InsertMultiLevelListCommand::CalculateLevelsByIndent(const ParagraphIntervalList& intervals) {
  const PieceTable& story = *ActivePieceTable();
  const auto* converter = DocumentModel()->ToDocumentLayoutUnitConverter();
  for (const ParagraphInterval& interval : intervals)
    for (int32_t i = interval.Start; i <= interval.End; ++i) {
      const auto found = paragraphLayoutPosition_.find(i);
      if (found == paragraphLayoutPosition_.end()) continue;
      const ParagraphLayoutPosition& position = *found->second;
      const wp::Row& row = *position.Row();
      const int32_t textBox = FindFirstTextBoxIndex(row, position.BoxIndex());
      const Box& box = *row.Boxes()[textBox];
      // The first box that is not white space being the paragraph mark means the paragraph shows
      // no text. Such a paragraph gets a level only if it is the whole interval, or if it opens
      // the interval and holds something before its mark. In an interval from 4 to 6 with 5 empty,
      // 5 stays out of the list.
      if (dynamic_cast<const ParagraphMarkBox*>(&box)) {
        const bool alone = interval.Start == interval.End;
        const bool leadsWithText =
            i == interval.Start && story.Paragraphs().GetItem(i)->Length() > 1;
        if (!alone && !leadsWithText) continue;
      }
      // Adds the width of the leading blanks to the left edge of the row. With the text at 500,
      // the paragraph's first box at 300 and a row text left of 100, x is 300 in layout units,
      // which is converted because the levels' indents are in model units.
      const int32_t x = box.Bounds.Left - row.Boxes()[position.BoxIndex()]->Bounds.Left +
                        GetRowTextLeft(row, *position.Column());
      paragraphsLevelIndex_[i] = GetLevelForPosition(converter->ToModelUnits(x));
    }
}

// Picks the first level whose number stands at or to the right of the position. With numbers at 0,
// 360 and 720, position 0 gives level 0, 100 gives level 1 and 360 also gives level 1. A position
// beyond all the levels gives 8, the deepest.
int32_t InsertMultiLevelListCommand::GetLevelForPosition(int32_t position) const {
  AbstractNumberingList* list =
      DocumentModel()->NumberingLists().GetItem(listIndex_)->GetAbstractNumberingList();
  const ListLevelCollection& levels = list->Levels();
  for (int32_t i = 0; i < levels.Count(); ++i)
    if (NumberPosition(levels.GetItem(i)->GetParagraphProperties()) >= position) return i;
  return 8;
}

void InsertMultiLevelListCommand::DeleteLeadingBlanks(const ParagraphIntervalList& intervals) {
  PieceTable& story = *ActivePieceTable();
  // Goes from the last paragraph to the first, so a deletion shifts only text that has already
  // been handled.
  for (auto interval = intervals.rbegin(); interval != intervals.rend(); ++interval)
    for (int32_t i = interval->End; i >= interval->Start; --i) {
      const Paragraph& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
      int32_t blanks = 0;
      bool text = false;
      // The last run of the paragraph is left out of the count, so a paragraph of blanks alone
      // loses them but keeps its end. Blanks are counted across runs up to the first other
      // character: a tab and two spaces before a word give 3, even if formatting splits them.
      for (int32_t run = paragraph.FirstRunIndex(); run < paragraph.LastRunIndex() && !text;
           ++run) {
        for (const char16_t c : story.GetRunText(run)) {
          if (c != u' ' && c != u'\t') {
            text = true;
            break;
          }
          ++blanks;
        }
      }
      if (blanks > 0) story.DeleteContent(paragraph.LogPosition(), blanks, false);
    }
}

void InsertMultiLevelListCommand::ApplyListToParagraph(Paragraph& paragraph, int32_t listIndex,
                                                       int32_t levelIndex) {
  // A cell that continues a vertical merge shows no text of its own, so a number there would be
  // counted without being seen.
  if (auto* cell = static_cast<TableCell*>(paragraph.GetCellCore()))
    if (cell->VerticalMerging() == MergingState::Continue) return;
  ActivePieceTable()->AddNumberingListToParagraph(paragraph, listIndex, levelIndex);
  using Option = RichTextUsedParagraphFormattingOption;
  // With the paragraph's own indents out of use, the left and first line indents come from the
  // list level. The text then lines up with its level, not with the indent it was measured by.
  paragraph.GetParagraphProperties().ResetUse(
      ParagraphFormattingOptions::Mask(Option::UseLeftIndent) |
      ParagraphFormattingOptions::Mask(Option::UseFirstLineIndent));
}

// InsertSimpleListCommand.

RichTextNumberingType InsertSimpleListCommand::GetCommandListType() const {
  return RichTextNumberingType::Simple;
}

void InsertSimpleListCommand::UpdateUIStateCore(ICommandUIState& state) {
  InsertMultiLevelListCommand::UpdateUIStateCore(state);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Numbering().Simple());
  ApplyProtectionToParagraphs(state);
}

// A simple list normally puts every paragraph on the first level. Levels by indent are used only
// when the text starts are at least one level step apart, which suggests that the text was already
// laid out as an outline.
void InsertSimpleListCommand::CalculateLevels(const ParagraphIntervalList& intervals) {
  AbstractNumberingList& list =
      *DocumentModel()->NumberingLists().GetItem(listIndex_)->GetAbstractNumberingList();
  const ListLevelCollection& levels = list.Levels();
  const auto* converter = DocumentModel()->ToDocumentLayoutUnitConverter();
  // The spread of the text starts, in model units, against one level's step.
  int32_t lowest = std::numeric_limits<int32_t>::max();
  // The two bounds start at opposite extremes, so the first measured paragraph sets both.
  int32_t highest = std::numeric_limits<int32_t>::min();
  for (const auto& [index, position] : paragraphLayoutPosition_) {
    const wp::Row& row = *position->Row();
    const Box& box = *row.Boxes()[FindFirstTextBoxIndex(row, position->BoxIndex())];
    int32_t start = box.Bounds.Left - position->Column()->Bounds.Left;
    if (const TableCellViewInfo* cell = row.GetCellViewInfo()) start -= cell->TextLeft();
    start = converter->ToModelUnits(start);
    lowest = std::min(lowest, start);
    highest = std::max(highest, start);
  }
  const int32_t step = levels.Count() > 1
                           ? levels.GetItem(1)->GetParagraphProperties().LeftIndent() -
                                 levels.GetItem(0)->GetParagraphProperties().LeftIndent()
                           : 0;
  // The size test has to come first: with no measured paragraph the bounds still hold their
  // starting values, and subtracting them would overflow. With a step of 360, starts at 0 and 400
  // go by indent, while 0 and 200 stay on one level. A list with a single level has a step of 0,
  // so two measured paragraphs are enough to go by indent.
  if (paragraphLayoutPosition_.size() > 1 && highest - lowest >= step) {
    CalculateLevelsByIndent(intervals);
    return;
  }
  const PieceTable& story = *ActivePieceTable();
  // Every paragraph in the intervals gets level 0 here, including empty ones and those not found
  // in the layout, unlike in the calculation by indent.
  for (const ParagraphInterval& interval : intervals)
    for (int32_t i = interval.Start; i <= interval.End; ++i) paragraphsLevelIndex_[i] = 0;
  // A continued list is shared with paragraphs outside the selection, and shifting its levels
  // would move them too.
  if (continueList_ || levels.Count() == 0) return;
  for (const ParagraphInterval& interval : intervals) {
    const int32_t indent = story.Paragraphs().GetItem(interval.Start)->LeftIndent();
    // Text already standing at the first level's indent needs no shift.
    if (indent == levels.GetItem(0)->GetParagraphProperties().LeftIndent()) continue;
    for (int32_t i = 0; i < levels.Count(); ++i) {
      AbstractListLevel& level = *levels.GetItem(i);
      ParagraphProperties& properties = level.GetParagraphProperties();
      // The level's indent is recorded before it is overwritten on the next line. With levels at
      // 720 and 1440 and a paragraph indent of 500, the levels move to 1220 and 1940, and 720 and
      // 1440 are kept as the originals.
      level.GetListLevelProperties().InternalSetOriginalLeftIndent(properties.LeftIndent());
      properties.SetLeftIndent(properties.LeftIndent() + indent);
    }
  }
}

// InsertBulletListCommand.

RichTextNumberingType InsertBulletListCommand::GetCommandListType() const {
  return RichTextNumberingType::Bullet;
}

// The bullet command passes through the multi-level and simple restrictions of its bases before
// its own. Protection is applied once more at the end, after the last capability has acted on the
// state.
void InsertBulletListCommand::UpdateUIStateCore(ICommandUIState& state) {
  InsertSimpleListCommand::UpdateUIStateCore(state);
  ApplyCapabilityRestriction(state,
                             DocumentModel()->DocumentCapabilities()->Numbering().Bulleted());
  ApplyProtectionToParagraphs(state);
}

// InsertListFormCommand.

void InsertListFormCommand::BeforeUpdate() {
  keptLevels_.clear();
  const PieceTable& story = *ActivePieceTable();
  for (const ParagraphInterval& interval : CollectParagraphIntervals())
    for (int32_t i = interval.Start; i <= interval.End; ++i)
      if (story.Paragraphs().GetItem(i)->IsInList())
        keptLevels_[i] = story.Paragraphs().GetItem(i)->GetListLevelIndex();
  // The base takes the paragraphs out of their lists, so the levels have to be saved before this
  // call; afterwards there is nothing left to read them from.
  InsertMultiLevelListCommand::BeforeUpdate();
}

void InsertListFormCommand::ChooseNumberingListIndex(const ParagraphIntervalList&) {
  // A chosen list form starts a new list each time and does not continue a neighbouring one. A
  // missing list_ raises before a list is created.
  continueList_ = false;
  if (!list_) RaiseArgumentExceptionText(u"list", {});
  listIndex_ =
      NumberingListIndexCalculator(DocumentModel(), GetCommandListType()).CreateNewList(*list_);
}

void InsertListFormCommand::CalculateLevels(const ParagraphIntervalList& intervals) {
  if (mode_ == InsertListMode::CalculateLevelIndexByIndent) {
    CalculateLevelsByIndent(intervals);
    return;
  }
  const bool keep = mode_ == InsertListMode::KeepLevelIndex;
  // Paragraphs that had no level to keep are measured instead. Each goes in as an interval of its
  // own, so the calculation by indent treats it as standing alone and gives even an empty one a
  // level, provided it was found in the layout.
  std::vector<ParagraphInterval> byIndent;
  for (const ParagraphInterval& interval : intervals)
    for (int32_t i = interval.Start; i <= interval.End; ++i) {
      const auto kept = keptLevels_.find(i);
      if (!keep)
        paragraphsLevelIndex_[i] = std::clamp(levelIndex_, 0, 8);
      else if (kept != keptLevels_.end())
        paragraphsLevelIndex_[i] = kept->second;
      else
        byIndent.push_back({i, i});
    }
  // Runs after the loop and adds to the same map; the kept levels are not touched, as their
  // paragraphs are not in byIndent.
  if (!byIndent.empty()) CalculateLevelsByIndent(byIndent);
}

void InsertListFormCommand::ApplyListToParagraph(Paragraph& paragraph, int32_t listIndex,
                                                 int32_t levelIndex) {
  InsertMultiLevelListCommand::ApplyListToParagraph(paragraph, listIndex, levelIndex);
  using Option = RichTextUsedParagraphFormattingOption;
  paragraph.GetParagraphProperties().ResetUse(
      ParagraphFormattingOptions::Mask(Option::UseLeftIndent) |
      ParagraphFormattingOptions::Mask(Option::UseFirstLineIndent));
}

// ToggleListCommandBase.

ToggleListCommandBase::ToggleListCommandBase(IRichTextControl* control)
    : RichTextMenuItemSimpleCommand(control),
      deleteNumerationCommand_(std::make_unique<DeleteNumerationFromParagraphCommand>(control)) {}

ToggleListCommandBase::~ToggleListCommandBase() = default;

void ToggleListCommandBase::UpdateUIState(ICommandUIState& state) {
  InsertCommand().UpdateUIState(state);
}

void ToggleListCommandBase::ForceExecute(ICommandUIState& state) {
  // The choice rests on the state passed in, so it should have been filled by UpdateUIState for
  // the current selection. A checked state means that all the selected paragraphs already have
  // this list type, and the numbering is then removed.
  if (state.Checked())
    deleteNumerationCommand_->ForceExecute(state);
  else
    InsertCommand().ForceExecute(state);
}

std::unique_ptr<ParagraphPropertyModifierBase>
NumerationParagraphIndentCommandBase::CreateParagraphModifier() {
  // ModifyItems changes the levels of the list and not the single paragraphs, so it needs no
  // paragraph modifier; asking for one is an internal error.
  RaiseInternalError();
}

void NumerationParagraphIndentCommandBase::ModifyItems(ICommandUIState&) {
  // The stops must be gathered before NewNumberPosition is called, because it searches them for
  // the next or previous position.
  FillTabsList();
  AddExtraStops();
  Paragraph& start = StartParagraph();
  AbstractNumberingList* list = start.IsInList() ? start.GetAbstractNumberingList() : nullptr;
  if (!list || list->Levels().Count() == 0) return;
  const int32_t position = NumberPosition(list->Levels().GetItem(0)->GetParagraphProperties());
  // Only the first level is matched to a tab stop; its change is then given to every level, which
  // keeps their distances. If the number moves from 360 to 720, left indents of 720 and 1440
  // become 1080 and 1800.
  ShiftListLevels(*list, NewNumberPosition(position) - position);
}

void NumerationParagraphIndentCommandBase::ShiftListLevels(AbstractNumberingList& list,
                                                           int32_t change) {
  for (int32_t i = 0; i < list.Levels().Count(); ++i) {
    ParagraphProperties& properties = list.Levels().GetItem(i)->GetParagraphProperties();
    int32_t indent = properties.LeftIndent() + change;
    // If the first level would go below zero, the whole shift is dropped before any level has
    // changed. A deeper level that would do so is passed over alone.
    if (indent < 0) {
      if (i == 0) break;
      continue;
    }
    // The indent may not be smaller than the hanging width, or the number would stand left of
    // zero. A left indent of 720 with a hanging 360 and a change of -500 gives 220, which is
    // raised to 360.
    if (properties.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging)
      indent = std::max(indent, properties.FirstLineIndent());
    // When the first level cannot move, the others stay too, so that repeated steps at the edge do
    // not push the deeper levels together.
    if (i == 0 && indent == properties.LeftIndent()) break;
    properties.SetLeftIndent(indent);
  }
}

void IncrementNumerationParagraphIndentCommand::AddExtraStops() {
  const Paragraph& start = StartParagraph();
  // Offers one more stop, a hanging width beyond the left indent: with 720 and 360 it lies at
  // 1080.
  if (start.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging)
    AddStop(start.LeftIndent() + start.FirstLineIndent());
}

int32_t IncrementNumerationParagraphIndentCommand::NewNumberPosition(int32_t position) const {
  const int32_t d = GetNextDefaultTabPosition(position);
  const int32_t s = GetNextTabPosition(position);
  // Takes the nearer of the next tab stop and the next default one. A tab result equal to the
  // position means no stop was found further on. From 360 with a default at 720, a stop at 500
  // wins, while one at 900 loses to 720.
  return s <= d && s != position ? s : d;
}

int32_t DecrementNumerationParagraphIndentCommand::NewNumberPosition(int32_t position) const {
  const int32_t p = GetPrevDefaultTabPosition(position);
  const int32_t s = GetPrevTabPosition(position);
  // The mirror of the increment: the larger candidate is the nearer one. From 720 with a default
  // at 360, a stop at 500 wins and one at 100 loses to 360.
  return s >= p && s != position ? s : p;
}

// Registers the level steps and the three toggles. The toggles create their removal command
// themselves, so it needs no entry here.
void RegisterNumberingListCommands(CommandTable& table) {
  table.RegisterCommand<IncrementNumerationFromParagraphCommand>();
  table.RegisterCommand<DecrementNumerationFromParagraphCommand>();
  table.RegisterCommand<ToggleSimpleNumberingListCommand>();
  table.RegisterCommand<ToggleMultiLevelListCommand>();
  table.RegisterCommand<ToggleBulletedListCommand>();
}

}  // namespace qv::wp
