// The list level and list removal commands.
#include "wordprocessor/commands/numbering_list_commands.h"

#include <algorithm>
#include <vector>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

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

void RegisterNumberingListCommands(CommandTable& table) {
  table.RegisterCommand<IncrementNumerationFromParagraphCommand>();
  table.RegisterCommand<DecrementNumerationFromParagraphCommand>();
}

}  // namespace qv::wp
