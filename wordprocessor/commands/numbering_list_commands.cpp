// The list level and list removal commands.
#include "wordprocessor/commands/numbering_list_commands.h"

#include <algorithm>
#include <vector>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/model/editing/paragraph_property_modifiers.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

DocumentLayoutDetailsLevel NumberingListCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::PageArea;
}

void NumberingListCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyProtectionToParagraphs(state);
}

void NumberingListCommandBase::ModifyModelCore() {
  // The paragraphs of each item, by their first paragraph.
  std::vector<std::pair<int32_t, int32_t>> intervals;
  const SelectionItems& items = DocumentModel()->GetSelection()->Items();
  for (int32_t i = 0; i < items.Count(); ++i)
    intervals.emplace_back(items.Items(i)->GetStartParagraphIndex(),
                           items.Items(i)->GetEndParagraphIndex());
  std::stable_sort(intervals.begin(), intervals.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [first, last] : intervals) ModifyParagraphRange(first, last);
}

void DeleteNumerationFromParagraphCommand::ModifyParagraphRange(int32_t first, int32_t last) {
  PieceTable& story = *ActivePieceTable();
  for (int32_t i = first; i <= last; ++i) {
    auto& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
    if (paragraph.IsInList()) story.DeleteNumerationFromParagraph(paragraph);
  }
}

void ChangeNumerationLevelCommandBase::ModifyParagraphRange(int32_t first, int32_t last) {
  PieceTable& story = *ActivePieceTable();
  using Option = RichTextUsedParagraphFormattingOption;
  const uint32_t indents = ParagraphFormattingOptions::Mask(Option::UseLeftIndent) |
                           ParagraphFormattingOptions::Mask(Option::UseFirstLineIndent);
  for (int32_t i = first; i <= last; ++i) {
    auto& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
    if (!paragraph.IsInList()) continue;
    const int32_t level = paragraph.GetListLevelIndex() + LevelStep();
    if (level < 0 || level > 8) continue;
    const int32_t list = paragraph.GetNumberingListIndex();
    story.RemoveNumberingFromParagraph(&paragraph);
    paragraph.GetParagraphProperties().ResetUse(indents);
    story.AddNumberingListToParagraph(paragraph, list, level);
  }
}

namespace {

// The number position of a level: its left indent, less a hanging first line.
int32_t NumberPosition(const ParagraphProperties& properties) {
  return properties.LeftIndent() -
         (properties.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging
              ? properties.FirstLineIndent()
              : 0);
}

}  // namespace

std::unique_ptr<ParagraphPropertyModifierBase>
NumerationParagraphIndentCommandBase::CreateParagraphModifier() {
  RaiseInternalError();
}

void NumerationParagraphIndentCommandBase::ModifyItems(ICommandUIState&) {
  FillTabsList();
  AddExtraStops();
  Paragraph& start = StartParagraph();
  AbstractNumberingList* list = start.IsInList() ? start.GetAbstractNumberingList() : nullptr;
  if (!list || list->Levels().Count() == 0) return;
  const int32_t position = NumberPosition(list->Levels().GetItem(0)->GetParagraphProperties());
  ShiftListLevels(*list, NewNumberPosition(position) - position);
}

void NumerationParagraphIndentCommandBase::ShiftListLevels(AbstractNumberingList& list,
                                                           int32_t change) {
  for (int32_t i = 0; i < list.Levels().Count(); ++i) {
    ParagraphProperties& properties = list.Levels().GetItem(i)->GetParagraphProperties();
    int32_t indent = properties.LeftIndent() + change;
    if (indent < 0) {
      if (i == 0) break;
      continue;
    }
    if (properties.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging)
      indent = std::max(indent, properties.FirstLineIndent());
    if (i == 0 && indent == properties.LeftIndent()) break;
    properties.SetLeftIndent(indent);
  }
}

void IncrementNumerationParagraphIndentCommand::AddExtraStops() {
  const Paragraph& start = StartParagraph();
  if (start.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging)
    AddStop(start.LeftIndent() + start.FirstLineIndent());
}

int32_t IncrementNumerationParagraphIndentCommand::NewNumberPosition(int32_t position) const {
  const int32_t d = GetNextDefaultTabPosition(position);
  const int32_t s = GetNextTabPosition(position);
  return s <= d && s != position ? s : d;
}

int32_t DecrementNumerationParagraphIndentCommand::NewNumberPosition(int32_t position) const {
  const int32_t p = GetPrevDefaultTabPosition(position);
  const int32_t s = GetPrevTabPosition(position);
  return s >= p && s != position ? s : p;
}

void RegisterNumberingListCommands(CommandTable& table) {
  table.RegisterCommand<IncrementNumerationFromParagraphCommand>();
  table.RegisterCommand<DecrementNumerationFromParagraphCommand>();
}

}  // namespace qv::wp
