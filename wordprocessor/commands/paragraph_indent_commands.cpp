// The indent steps over the stop list and the default tabs.
#include "wordprocessor/commands/paragraph_indent_commands.h"

#include <algorithm>
#include <climits>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// Moves the left or first-line indent of the selected paragraphs by one stop. ModifyRange asks the
// concrete step for a modifier; the step rebuilds the shared stop list, reads the start paragraph,
// weighs the nearest listed stop against a default tab, and hands the result to the piece table
// for the whole range. FillTabsList must run before the stop lookups, since they search a sorted
// list. The two chooser commands at the end hold no stops of their own: they look at the caret and
// the first line, then run one of the steps.
constexpr int32_t kMaxFirstLineIndent = ParagraphFirstLineIndentModifier::kDefaultMaxIndent;

// The index must name an existing paragraph: the item is dereferenced without a test.
Paragraph& IndentParagraphOf(PieceTable& story, int32_t index) {
  return *static_cast<Paragraph*>(story.Paragraphs().GetItem(index));
}

// The length of the first line's indent or hang, without its kind.
int32_t FirstLineAmount(const Paragraph& paragraph) {
  // An amount still stored under kind None counts as 0.
  return paragraph.FirstLineIndentType() == RichTextParagraphFirstLineIndent::None
             ? 0
             : paragraph.FirstLineIndent();
}

// Runs a step without its own enabled test, as part of the command that chose it.
template <typename Step>
void RunStep(IRichTextControl* control) {
  Step step(control);
  const std::shared_ptr<ICommandUIState> state = step.CreateDefaultCommandUIState();
  step.ForceExecute(*state);
}

}  // namespace

void ChangeParagraphIndentCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyProtectionToParagraphs(state);
}

// The modifier is built before formatting starts, so its target comes from the start paragraph's
// old indent. The length is at least 1, so a bare caret still covers a position in its paragraph.
DocumentModelChangeActions ChangeParagraphIndentCommandBase::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState&) {
  const std::unique_ptr<ParagraphPropertyModifierBase> modifier = CreateParagraphModifier();
  ActivePieceTable()->ApplyParagraphFormatting(
      start.LogPosition, std::max(1, end.LogPosition - start.LogPosition), *modifier);
  return {};
}

int32_t ChangeParagraphIndentCommandBase::StartParagraphIndex() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  return ActivePieceTable()->FindParagraphIndex(selection.NormalizedStart());
}

// The end is clamped to the story's last position, so the lookup is never given a position beyond
// it.
int32_t ChangeParagraphIndentCommandBase::EndParagraphIndex() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  return ActivePieceTable()->FindParagraphIndex(
      std::min(selection.NormalizedEnd(), ActivePieceTable()->DocumentEndLogPosition()));
}

Paragraph& ChangeParagraphIndentCommandBase::StartParagraph() const {
  return IndentParagraphOf(*ActivePieceTable(), StartParagraphIndex());
}

// The fallback also keeps the divisions by this width in the default tab methods from dividing by
// zero.
int32_t ChangeParagraphIndentCommandBase::DefaultTabWidth() const {
  const int32_t width = DocumentModel()->GetDocumentSettings().DefaultTabWidth();
  return width < 1 ? 720 : width;
}

// Strictly beyond x for x from 0 up: with a width of 720, 700 gives 720 and 720 gives 1440.
int32_t ChangeParagraphIndentCommandBase::GetNextDefaultTabPosition(int32_t x) const {
  const int32_t w = DefaultTabWidth();
  return (x / w + 1) * w;
}

// With a width of 720, 1500 gives 1440, 1440 gives 720, and 500 gives 0.
int32_t ChangeParagraphIndentCommandBase::GetPrevDefaultTabPosition(int32_t x) const {
  const int32_t w = DefaultTabWidth();
  const int32_t q = x / w;
  if (q <= 0) return q;
  return x % w != 0 ? q * w : (q - 1) * w;
}

// upper_bound skips stops equal to x, so a result equal to x can only mean that no stop lies
// above. The callers rely on that to fall back to the default tab.
int32_t ChangeParagraphIndentCommandBase::GetNextTabPosition(int32_t x) const {
  const auto it = std::upper_bound(tabsList_.begin(), tabsList_.end(), x);
  return it == tabsList_.end() ? x : *it;
}

// lower_bound stops at the first entry not below x, so the entry before it is strictly smaller
// even when x is listed several times.
int32_t ChangeParagraphIndentCommandBase::GetPrevTabPosition(int32_t x) const {
  const auto it = std::lower_bound(tabsList_.begin(), tabsList_.end(), x);
  return it == tabsList_.begin() ? x : *std::prev(it);
}

// Adds the left edge and, if there is one, the first line's own edge: left 720 with a hang of 360
// adds 720 and 360. The entries go in unsorted; FillTabsList sorts afterwards.
void ChangeParagraphIndentCommandBase::AddParagraphIndents(const Paragraph& paragraph) {
  const int32_t left = paragraph.LeftIndent();
  tabsList_.push_back(left);
  switch (paragraph.FirstLineIndentType()) {
    case RichTextParagraphFirstLineIndent::Hanging:
      tabsList_.push_back(left - paragraph.FirstLineIndent());
      break;
    case RichTextParagraphFirstLineIndent::Indented:
      tabsList_.push_back(left + paragraph.FirstLineIndent());
      break;
    case RichTextParagraphFirstLineIndent::None:
      break;
  }
}

void ChangeParagraphIndentCommandBase::FillTabsList() {
  tabsList_.clear();
  PieceTable& story = *ActivePieceTable();
  const int32_t first = StartParagraphIndex();
  const int32_t last = EndParagraphIndex();
  // The local keeps the tab info alive while the loop walks its list.
  const std::unique_ptr<TabFormattingInfo> tabs = IndentParagraphOf(story, first).GetTabs();
  for (const TabInfo& tab : tabs->List()) tabsList_.push_back(tab.Position);
  // A range within the first paragraph uses that paragraph's own indents, even if others follow.
  // Otherwise the paragraphs just outside the range count, and a selection of a whole story of
  // several paragraphs adds none.
  if (first == 0 && last == 0) {
    AddParagraphIndents(IndentParagraphOf(story, 0));
  } else {
    if (first > 0) AddParagraphIndents(IndentParagraphOf(story, first - 1));
    if (last < story.Paragraphs().Count() - 1)
      AddParagraphIndents(IndentParagraphOf(story, last + 1));
  }
  std::sort(tabsList_.begin(), tabsList_.end());
}

// Inserts after equal entries, so duplicates stay and no new sort is needed.
void ChangeParagraphIndentCommandBase::AddStop(int32_t position) {
  tabsList_.insert(std::upper_bound(tabsList_.begin(), tabsList_.end(), position), position);
}

// The tests run in order: a view, then a caret layout updated to column level, then a valid
// position. Only after these may Column be read.
int32_t ChangeParagraphIndentCommandBase::MaxIndent(int32_t fallback) {
  CaretPosition* caret = ActiveView() ? ActiveView()->CaretPosition() : nullptr;
  if (!caret || !caret->Update(DocumentLayoutDetailsLevel::Column) ||
      !caret->LayoutPosition().IsValid(DocumentLayoutDetailsLevel::Column))
    return fallback;
  // The bounds are in layout units while indents are in model units, hence the conversion.
  const int32_t width = caret->LayoutPosition().Column->Bounds.Width();
  return DocumentModel()->ToDocumentLayoutUnitConverter()->ToModelUnits(width);
}

std::unique_ptr<ParagraphPropertyModifierBase>
IncrementParagraphLeftIndentCommand::CreateParagraphModifier() {
  FillTabsList();
  const int32_t left = StartParagraph().LeftIndent();
  const int32_t d = GetNextDefaultTabPosition(left);
  const int32_t s = GetNextTabPosition(left);
  // The nearer stop wins. With left 300 and a width of 720, a stop at 500 gives 500, a change of
  // 200; a stop at 900, or none, gives 720, a change of 420.
  const int32_t target = s <= d && s != left ? s : d;
  return std::make_unique<AssignParagraphLeftIndentModifier>(target - left, MaxIndent(INT32_MAX));
}

std::unique_ptr<ParagraphPropertyModifierBase>
IncrementParagraphFirstLineIndentCommand::CreateParagraphModifier() {
  FillTabsList();
  const int32_t first = FirstLineAmount(StartParagraph());
  const int32_t w = DefaultTabWidth();
  const int32_t s = GetNextTabPosition(first);
  // The target never exceeds one default tab width: from 300, a stop at 500 is taken, while a stop
  // at 900 gives way to 720.
  const int32_t target = s <= w && s != first ? s : w;
  return std::make_unique<ParagraphFirstLineIndentModifier>(target, MaxIndent(kMaxFirstLineIndent));
}

std::unique_ptr<ParagraphPropertyModifierBase>
DecrementParagraphLeftIndentCommand::CreateParagraphModifier() {
  FillTabsList();
  const int32_t left = StartParagraph().LeftIndent();
  const int32_t p = GetPrevDefaultTabPosition(left);
  const int32_t s = GetPrevTabPosition(left);
  // The larger candidate below left wins. With left 1000 and a width of 720, a stop at 900 gives a
  // change of -100; without a lower stop the target is 720, a change of -280.
  const int32_t target = s >= p && s != left ? s : p;
  return std::make_unique<AssignParagraphLeftIndentModifier>(target - left, INT32_MAX);
}

std::unique_ptr<ParagraphPropertyModifierBase>
DecrementParagraphFirstLineIndentCommand::CreateParagraphModifier() {
  FillTabsList();
  const Paragraph& paragraph = StartParagraph();
  const int32_t left = paragraph.LeftIndent();
  const int32_t p = GetPrevDefaultTabPosition(left);
  const int32_t s = GetPrevTabPosition(FirstLineAmount(paragraph));
  int32_t target;
  // With left 0 and a first line of 1000, a listed stop at 500 becomes the new amount; if the
  // nearest lower stop is 0, it equals left and the default position, also 0, is used.
  if ((s >= p || p < left) && s != left)
    target = s < left ? 0 : s;
  else
    target = p;
  return std::make_unique<ParagraphFirstLineIndentModifier>(target, kMaxFirstLineIndent);
}

namespace {

// The selection is empty and starts its paragraph.
bool CaretAtParagraphStart(const RichTextCommand& command, const Paragraph& paragraph) {
  const Selection& selection = *command.DocumentModel()->GetSelection();
  return selection.Length() == 0 && selection.NormalizedStart() == paragraph.LogPosition();
}

// The chooser commands do not derive from the step base, so they find the start paragraph here.
Paragraph& SelectionStartParagraph(const RichTextCommand& command) {
  PieceTable& story = *command.ActivePieceTable();
  return IndentParagraphOf(
      story, story.FindParagraphIndex(command.DocumentModel()->GetSelection()->NormalizedStart()));
}

}  // namespace

void IncrementParagraphIndentCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyProtectionToParagraphs(state);
}

void IncrementParagraphIndentCommand::ExecuteCore() {
  const Paragraph& paragraph = SelectionStartParagraph(*this);
  // Uses the same 720 fallback as DefaultTabWidth; the two must agree, or the choice below would
  // not match the step's target.
  const int32_t width = DocumentModel()->GetDocumentSettings().DefaultTabWidth();
  // At a paragraph's start with a width of 720, a first line of 300 grows; one already at 720
  // leaves the move to the left indent.
  if (CaretAtParagraphStart(*this, paragraph) &&
      FirstLineAmount(paragraph) < (width < 1 ? 720 : width))
    RunStep<IncrementParagraphFirstLineIndentCommand>(RichTextControl());
  else
    RunStep<IncrementParagraphLeftIndentCommand>(RichTextControl());
}

void DecrementParagraphIndentCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyProtectionToParagraphs(state);
}

void DecrementParagraphIndentCommand::ExecuteCore() {
  const Paragraph& paragraph = SelectionStartParagraph(*this);
  if (paragraph.LeftIndent() == 0 && FirstLineAmount(paragraph) != 0)
    RunStep<DecrementParagraphFirstLineIndentCommand>(RichTextControl());
  // Looked up again because the step above may have changed the indent that the next test depends
  // on.
  const Paragraph& again = SelectionStartParagraph(*this);
  if (CaretAtParagraphStart(*this, again) &&
      again.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Indented &&
      again.FirstLineIndent() > 0)
    RunStep<DecrementParagraphFirstLineIndentCommand>(RichTextControl());
  else
    RunStep<DecrementParagraphLeftIndentCommand>(RichTextControl());
}

}  // namespace qv::wp
