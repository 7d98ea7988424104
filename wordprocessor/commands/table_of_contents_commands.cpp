// The table-of-contents and caption commands.
#include "wordprocessor/commands/table_of_contents_commands.h"

#include <algorithm>
#include <vector>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"

namespace qv::wp {

namespace {

// Compares the stories by identity, so a command whose active story is anything other than the
// main part gets false.
bool IsMainBodyActive(const RichTextCommand& command) {
  return command.ActivePieceTable() == command.DocumentModel()->MainPart();
}

bool IsCommentActive(const RichTextCommand& command) {
  return command.ActivePieceTable()->ContentType()->IsComment();
}

}  // namespace

// Tables of contents.

void InsertTableOfContentsCoreBaseCommand::UpdateUIStateCore(ICommandUIState& state) {
  InsertFieldCoreCommand::UpdateUIStateCore(state);
  // The base decides first and this test can only take the enabled state away, so a command the
  // base has disabled stays disabled in the main body too.
  if (state.Enabled()) state.SetEnabled(IsMainBodyActive(*this));
}

void InsertTableOfContentsCoreBaseCommand::InsertTextCore() {
  PieceTable& story = *ActivePieceTable();
  Selection& selection = *DocumentModel()->GetSelection();
  const int32_t caret = selection.End();
  const int32_t index = story.FindParagraphIndex(caret);
  // With no paragraph found, or an empty one, no paragraph is added and the field goes in at the
  // caret as it stands.
  if (index < 0 || story.Paragraphs().GetItem(index)->IsEmpty()) {
    InsertFieldCoreCommand::InsertTextCore();
    return;
  }
  // At a paragraph's end the table goes after it (below text just typed, or below another
  // table's last paragraph); elsewhere before it, the caret staying in the paragraph.
  const SimpleParagraph& paragraph = *story.Paragraphs().GetItem(index);
  // For a paragraph starting at 10 whose end position is 15, a caret at 15 inserts at 15, while a
  // caret at 12 inserts at 10, the paragraph's start, so its text is never split.
  const bool after = caret == paragraph.EndLogPosition();
  const int32_t at = after ? caret : paragraph.LogPosition();
  // Counted before the insertion, so the later difference covers the new paragraph as well as
  // those the table's entries add.
  const int32_t countBefore = story.Paragraphs().Count();
  story.InsertParagraph(at);
  // The new paragraph took the caret paragraph's formatting with its mark: it starts plain.
  const int32_t ownIndex = after ? index + 1 : index;
  auto& own = *static_cast<Paragraph*>(story.Paragraphs().GetItem(ownIndex));
  if (own.IsInList()) story.RemoveNumberingFromParagraph(&own);
  own.SetParagraphStyleIndex(ParagraphStyleCollection::GetDefaultItemIndex());
  own.GetParagraphProperties().Reset();
  own.SetOwnTabs(TabFormattingInfo());
  TextRunBase& mark = *story.Runs().GetItem(own.LastRunIndex());
  mark.SetCharacterStyleIndex(0);
  mark.GetCharacterProperties().Reset();
  // The field insertion below must start from the new paragraph, not from the caret's old one.
  selection.SetInterval(own.LogPosition(), own.LogPosition());
  InsertFieldCoreCommand::InsertTextCore();
  if (after) return;
  // The caret where it was, now below the table.
  const int32_t moved = index + story.Paragraphs().Count() - countBefore;
  // The old paragraph moved down by the number of paragraphs added: at index 3, with the count
  // going from 20 to 26, it is now at 9. The caret keeps its offset from the paragraph's start, so
  // a caret at 12 with the insertion at 10 lands 2 positions into it.
  const int32_t back = story.Paragraphs().GetItem(moved)->LogPosition() + caret - at;
  selection.SetInterval(back, back);
}

void InsertTableOfContentsCoreBaseCommand::UpdateInsertedField(Field& field) {
  wp::DocumentModel& model = *DocumentModel();
  FieldUpdater& updater = ActivePieceTable()->GetFieldUpdater();
  // The first pass can change the table's own length. If its entries fill a page, a heading first
  // numbered 2 moves to page 3, and the second pass writes the 3.
  for (int pass = 0; pass < 2; ++pass) {
    model.ResetTemporaryLayout();
    updater.UpdateFieldAndNestedFields(field);
  }
  // The second pass may have changed the text again, so the layout its page numbers came from is
  // not kept.
  model.ResetTemporaryLayout();
}

// Captions.

void InsertCaptionCommandBase::AddInsertCommand() {
  // The control's own command for typed text, when it makes one.
  std::unique_ptr<RichTextCommand> label;
  if (wp::InnerRichTextControl* inner = InnerControl())
    label = inner->CreateCommand(RichTextCommandId::InsertText);
  // A null label also gives null here, so a missing inner control, no command made and a command
  // of another type all end in the fallback below.
  auto* text = dynamic_cast<InsertTextCommand*>(label.get());
  if (!text) {
    label = std::make_unique<InsertTextCommand>(RichTextControl());
    text = static_cast<InsertTextCommand*>(label.get());
  }
  text->SetText(GetCaptionLabel() + u" ");
  // Only the ownership moves. The label must go in before the field, since the children's order is
  // the order of the caption's parts.
  Commands().push_back(std::move(label));
  Commands().push_back(CreateInsertCommand());
}

// Relies on one child standing before the two that AddInsertCommand appends, which puts the field
// at index 2. Until the list is that long the answer is null, so adding or reordering children
// means changing this index.
Command* InsertCaptionCommandBase::GetInsertCommand() const {
  return Commands().size() > 2 ? Commands()[2].get() : nullptr;
}

// Update Table.

void UpdateTableOfContentsCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Whether the caret is in a field is not tested here; ExecuteCore tests it and does nothing
  // without one.
  state.SetEnabled(IsEditable() && !IsCommentActive(*this));
  state.SetVisible(true);
}

void UpdateTableOfContentsCommand::ExecuteCore() {
  // The field only serves as a condition: the tables updated are the main body's, whichever field
  // the caret is in.
  if (!GetField()) return;
  wp::DocumentModel& model = *DocumentModel();
  PieceTable& main = *static_cast<PieceTable*>(model.MainPart());
  const std::vector<Field*> tables = main.GetTocFields();
  if (tables.empty()) return;
  FieldUpdater& updater = main.GetFieldUpdater();
  // Opened after the early returns, so that none of them leaves an update without its end.
  model.BeginUpdate();
  try {
    model.ResetTemporaryLayout();
    for (Field* table : tables) {
      updater.UpdateFieldAndNestedFields(*table);
      // The table just updated may have changed length and shifted the pages, so the next one must
      // not read the old layout.
      model.ResetTemporaryLayout();
    }
  } catch (...) {
    // Closes the update on failure too, before the exception goes on to the caller.
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

// Heading levels.

void ChangeHeadingLevelCommandBase::ApplyParagraphStyle(Paragraph& paragraph) {
  // A negative level is the signal to leave the paragraph's style alone and write only its own
  // outline level. GetOutlineLevel is asked in this case only.
  if (GetHeadingLevel(paragraph) < 0) {
    paragraph.GetParagraphProperties().SetOutlineLevel(GetOutlineLevel(paragraph));
    return;
  }
  ChangeParagraphStyleCommandBase::ApplyParagraphStyle(paragraph);
}

int32_t ChangeHeadingLevelCommandBase::GetParagraphStyleIndex(const Paragraph& paragraph) const {
  const int32_t level = GetHeadingLevel(paragraph);
  ParagraphStyleCollection& styles = DocumentModel()->ParagraphStyles();
  if (level <= 0) return ParagraphStyleCollection::GetDefaultItemIndex();
  // Levels above 9 are capped, so 12 would give the style for 9.
  return styles.GetHeadingParagraphStyle(std::min(level, 9));
}

int32_t ChangeHeadingLevelCommandBase::OwnOutlineLevel(const Paragraph& paragraph,
                                                       bool zeroCounts) {
  ParagraphProperties& own = const_cast<Paragraph&>(paragraph).GetParagraphProperties();
  // An own level of 0 gives 0 when zeros count and -1 when they don't; a level that isn't set
  // gives -1 either way.
  if (!own.UseOutlineLevel() || (!zeroCounts && own.OutlineLevel() == 0)) return -1;
  return own.OutlineLevel();
}

int32_t ChangeHeadingLevelCommandBase::StyleOutlineLevel(const Paragraph& paragraph) {
  ParagraphStyle* style = paragraph.GetParagraphStyle();
  // Reads the style's merged properties, not just those set on the style itself. No style counts
  // as level 0.
  return style ? style->GetMergedParagraphProperties()->Info().OutlineLevel() : 0;
}

// Only an own level other than 0 is raised; otherwise the next heading style.
int32_t IncrementParagraphOutlineLevelCommand::GetHeadingLevel(const Paragraph& paragraph) const {
  // An own level of 3 answers -1 here and GetOutlineLevel then makes it 4. Without one, style
  // level 0 gives heading 1, 2 gives 3, and 9 stays 9.
  if (OwnOutlineLevel(paragraph, false) >= 0) return -1;
  const int32_t level = StyleOutlineLevel(paragraph);
  return level != 0 ? std::min(level + 1, 9) : 1;
}

int32_t IncrementParagraphOutlineLevelCommand::GetOutlineLevel(const Paragraph& paragraph) const {
  return std::min(OwnOutlineLevel(paragraph, false) + 1, 9);
}

// Any own level is lowered (never below 0); otherwise the previous heading style.
int32_t DecrementParagraphOutlineLevelCommand::GetHeadingLevel(const Paragraph& paragraph) const {
  // Unlike the increment, an own level of 0 counts here, so such a paragraph keeps its style and
  // stays at 0.
  if (OwnOutlineLevel(paragraph, true) >= 0) return -1;
  const int32_t level = StyleOutlineLevel(paragraph);
  // The style path stops at heading 1: level 3 gives 2, and 1 stays 1.
  return level != 0 ? std::max(level - 1, 1) : 1;
}

int32_t DecrementParagraphOutlineLevelCommand::GetOutlineLevel(const Paragraph& paragraph) const {
  return std::max(OwnOutlineLevel(paragraph, true) - 1, 0);
}

core::String HeadingLevelText(core::StringView resourceName, int32_t level) {
  const core::String number = core::IntToStr(level);
  return core::Format(CommandText(resourceName), {number});
}

// Placeholders.

void AddParagraphsToTableOfContentsCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Set before the early return, so the group stays visible, though disabled, in a comment.
  state.SetVisible(true);
  if (IsCommentActive(*this)) {
    state.SetEnabled(false);
    return;
  }
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->ParagraphStyle());
  ApplyProtectionToParagraphs(state);
}

void InsertTableOfFiguresPlaceholderCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsMainBodyActive(*this));
  state.SetVisible(true);
}

void InsertCaptionPlaceholderCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Only narrows the state passed in and leaves visibility alone, unlike the figures placeholder,
  // which sets both outright.
  if (state.Enabled()) state.SetEnabled(IsMainBodyActive(*this));
}

// The inner core commands are not registered: they carry the id None and run as children of the
// transacted and caption commands listed here.
void RegisterTableOfContentsCommands(CommandTable& table) {
  table.RegisterCommand<IncrementParagraphOutlineLevelCommand>();
  table.RegisterCommand<DecrementParagraphOutlineLevelCommand>();
  table.RegisterCommand<SetParagraphBodyTextLevelCommand>();
  table.RegisterCommand<SetParagraphHeading1LevelCommand>();
  table.RegisterCommand<SetParagraphHeading2LevelCommand>();
  table.RegisterCommand<SetParagraphHeading3LevelCommand>();
  table.RegisterCommand<SetParagraphHeading4LevelCommand>();
  table.RegisterCommand<SetParagraphHeading5LevelCommand>();
  table.RegisterCommand<SetParagraphHeading6LevelCommand>();
  table.RegisterCommand<SetParagraphHeading7LevelCommand>();
  table.RegisterCommand<SetParagraphHeading8LevelCommand>();
  table.RegisterCommand<SetParagraphHeading9LevelCommand>();
  table.RegisterCommand<AddParagraphsToTableOfContentsCommand>();
  table.RegisterCommand<InsertTableOfContentsCommand>();
  table.RegisterCommand<InsertTableOfEquationsCommand>();
  table.RegisterCommand<InsertTableOfFiguresCommand>();
  table.RegisterCommand<InsertTableOfTablesCommand>();
  table.RegisterCommand<InsertTableOfFiguresPlaceholderCommand>();
  table.RegisterCommand<InsertEquationCaptionCommand>();
  table.RegisterCommand<InsertFigureCaptionCommand>();
  table.RegisterCommand<InsertTableCaptionCommand>();
  table.RegisterCommand<InsertCaptionPlaceholderCommand>();
  table.RegisterCommand<UpdateTableOfContentsCommand>();
  table.RegisterCommand<UpdateTableOfFiguresCommand>();
}

}  // namespace qv::wp
