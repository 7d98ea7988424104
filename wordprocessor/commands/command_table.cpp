// The command table's entries and the engine's registrations.
#include "wordprocessor/commands/command_table.h"

#include <algorithm>

#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/commands/delete_commands.h"
#include "wordprocessor/commands/field_commands.h"
#include "wordprocessor/commands/file_commands.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/commands/header_footer_commands.h"
#include "wordprocessor/commands/history_view_commands.h"
#include "wordprocessor/commands/hyperlink_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/keyboard_commands.h"
#include "wordprocessor/commands/numbering_list_commands.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/search_commands.h"
#include "wordprocessor/commands/section_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/table_cell_format_commands.h"
#include "wordprocessor/commands/table_cell_merge_commands.h"
#include "wordprocessor/commands/table_of_contents_commands.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/commands/table_width_commands.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

// Keeps one pointer per command id in a fixed array and fills that array with the engine's
// commands. A request runs from the id through Lookup to the class record, and from the record's
// Create to a new command over the given control. The array stores addresses and no copies, so a
// record must live as long as the table uses it; the static records of CommandClassOf do. Both
// writers index straight by the id, so a record's id must be below kRichTextCommandIdCount.
// PopulateCommandTable goes through the same registration call, so the order of its batches
// decides which class keeps an id that two of them name.
void CommandTable::RegisterCommand(const RichTextCommandClass& commandClass) {
  classes_[static_cast<size_t>(commandClass.Id)] = &commandClass;
}

// The slot is emptied and the others keep their places, since the id itself is the index; emptying
// a slot that is already empty changes nothing.
void CommandTable::UnregisterCommand(const RichTextCommandClass& commandClass) {
  classes_[static_cast<size_t>(commandClass.Id)] = nullptr;
}

const RichTextCommandClass* CommandTable::Lookup(RichTextCommandId id) const {
  const auto index = static_cast<size_t>(id);
  // The index is unsigned, so this one comparison rejects values past either end of the id range
  // before the array is read.
  return index < classes_.size() ? classes_[index] : nullptr;
}

std::unique_ptr<RichTextCommand> CommandTable::CreateCommand(RichTextCommandId id,
                                                             IRichTextControl* control) const {
  const RichTextCommandClass* commandClass = Lookup(id);
  // A null record means an id out of range or a slot with no class, and callers get null for both.
  return commandClass ? commandClass->Create(control) : nullptr;
}

// Counted from the slots on each call, so there is no counter to keep in step when a registration
// replaces an entry or one is removed.
int32_t CommandTable::Count() const {
  return static_cast<int32_t>(
      std::count_if(classes_.begin(), classes_.end(), [](auto* c) { return c != nullptr; }));
}

void PopulateCommandTable(CommandTable& table) {
  // Selection, clipboard and delete.
  table.RegisterCommand<StartOfDocumentCommand>();
  table.RegisterCommand<EndOfDocumentCommand>();
  table.RegisterCommand<ExtendStartOfDocumentCommand>();
  table.RegisterCommand<ExtendEndOfDocumentCommand>();
  table.RegisterCommand<SelectAllCommand>();
  table.RegisterCommand<DeselectAllCommand>();
  table.RegisterCommand<SelectUpperLevelObjectCommand>();
  // The batch functions live beside the commands they register; a new command class becomes
  // reachable by id once its batch, or this function, registers it.
  RegisterDeleteCommands(table);
  RegisterClipboardCommands(table);
  // Character and paragraph formatting.
  RegisterCharacterFormattingCommands(table);
  RegisterParagraphFormattingCommands(table);
  RegisterNumberingListCommands(table);
  // Tables.
  RegisterTableSelectionCommands(table);
  RegisterTableStructureCommands(table);
  RegisterTableCellMergeCommands(table);
  RegisterTableCellFormatCommands(table);
  RegisterTableWidthCommands(table);
  // Fields, contents, hyperlinks and bookmarks.
  RegisterFieldCommands(table);
  RegisterHyperlinkCommands(table);
  // Find and replace.
  RegisterSearchCommands(table);
  // The rest: view, history, insert, header and footer, zoom, columns, case, rulers.
  RegisterInsertCommands(table);
  RegisterKeyboardCommands(table);
  RegisterFileCommands(table);
  RegisterSectionCommands(table);
  RegisterHeaderFooterCommands(table);
  RegisterHistoryViewCommands(table);
  RegisterChangeCaseCommands(table);
  // Floating objects, tables of contents and captions.
  RegisterFloatingObjectCommands(table);
  RegisterTableOfContentsCommands(table);
}

}  // namespace qv::wp
