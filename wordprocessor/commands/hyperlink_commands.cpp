// The hyperlink and bookmark commands over the story's hyperlink and bookmark operations.
#include "wordprocessor/commands/hyperlink_commands.h"

#include <algorithm>

#include "core/strings.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/services/shell_open.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/caret_visibility_commands.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/header_footer_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/server/document_server_options.h"

namespace qv::wp {

using Level = DocumentLayoutDetailsLevel;

namespace {

InnerRichTextControl* HyperlinkInner(const IRichTextControl* control) {
  return control->InnerControl();
}

PieceTable& HyperlinkStory(const IRichTextControl* control) {
  // The active story, so while a header is being edited the helpers below look at the header's
  // text and fields, not at those of the main text.
  return *static_cast<PieceTable*>(
      HyperlinkInner(control)->DocumentModel()->GetActivePieceTableCore());
}

int32_t HyperlinkRunAt(PieceTable& story, int32_t logPosition) {
  // Selection ends and stored ranges may lie outside the story: a negative position is looked up
  // as 0 and one that is too large as the last position.
  const int32_t position = std::clamp(logPosition, 0, story.DocumentEndLogPosition());
  return DocumentModelPosition::FromLogPosition(&story, position).RunIndex;
}

TableCell* HyperlinkCellAt(PieceTable& story, int32_t logPosition) {
  const int32_t position = std::clamp(logPosition, 0, story.DocumentEndLogPosition());
  const auto* paragraph =
      static_cast<const Paragraph*>(story.Paragraphs().GetItem(story.FindParagraphIndex(position)));
  // Null for a paragraph outside a table, which the table test and CreateHyperlinkCommand rely on.
  return static_cast<TableCell*>(paragraph->GetCellCore());
}

// The scheme of an address ("http" of "http://a"), lower case; empty for a path. One letter
// before the colon is a drive, not a scheme.
core::String HyperlinkScheme(const core::String& address) {
  const size_t colon = address.find(u':');
  if (colon == core::String::npos || colon < 2) return {};
  core::String scheme;
  for (size_t i = 0; i < colon; ++i) {
    const char16_t c = address[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool other = i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.');
    // Any other character before the colon means a path: "docs/a:b" fails at the slash. Digits and
    // signs are accepted only after the first letter.
    if (!letter && !other) return {};
    // The letter test matters here, as digits and signs also compare below 'Z' and must not be
    // shifted. 'H' is 72 and becomes 104, 'h'.
    scheme += letter && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  }
  return scheme;
}

int HyperlinkHexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  // Tells the caller that the percent sign starts no escape and is to be kept as it stands.
  return -1;
}

// The path a file address names, as the opener reads it: "file://host/path" and
// "file:/path" to "/path", percent escapes decoded (as UTF-8).
core::String HyperlinkFilePath(const core::String& address) {
  // Drops the five characters of "file:", so the caller must already have found that scheme.
  core::String path = address.substr(5);
  if (path.starts_with(u"//")) {
    // The search starts behind the two slashes. "//host/a" has its next slash at index 6 and gives
    // "/a"; "///a" has it at index 2 and also gives "/a". "//host" has none and gives an empty
    // path, which OpenAddress refuses.
    const size_t slash = path.find(u'/', 2);
    path = slash == core::String::npos ? core::String() : path.substr(slash);
  }
  std::string bytes;
  // Escapes stand for bytes, not characters, so the decoding works on UTF-8: "%C3%A9" yields two
  // bytes that only together form one character.
  const std::string utf8 = core::U8(path);
  for (size_t i = 0; i < utf8.size(); ++i) {
    // Both digits must exist: in "a%4" the index would run to 3 with a size of 3, so the percent
    // sign is copied as it is.
    if (utf8[i] == '%' && i + 2 < utf8.size()) {
      const int high = HyperlinkHexDigit(static_cast<char16_t>(utf8[i + 1]));
      const int low = HyperlinkHexDigit(static_cast<char16_t>(utf8[i + 2]));
      if (high >= 0 && low >= 0) {
        // "%41" gives 4 * 16 + 1 = 65, 'A'. Skipping two here plus the loop's own step passes all
        // three characters.
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += utf8[i];
  }
  return core::U16(bytes);
}

// The characters of the field's result, the end after its last character.
std::unique_ptr<RunInfo> HyperlinkResultInterval(PieceTable& story, const Field& field) {
  std::unique_ptr<RunInfo> range = story.GetFieldResultRunInfo(field);
  // The field result's end is a run index; the start of that run is the position just behind the
  // last result character. ChangeSelection of the form command puts the caret there.
  range->End = DocumentModelPosition::FromRunStart(&story, field.Result().End());
  return range;
}

core::String HyperlinkMessage(const char16_t* name, const core::String& argument) {
  return core::Format(GetResString(name), {argument});
}

}  // namespace

std::vector<Field*> GetSelectionHyperlinkFields(const IRichTextControl* control) {
  PieceTable& story = HyperlinkStory(control);
  const Selection& selection = *HyperlinkInner(control)->DocumentModel()->GetSelection();
  const int32_t start = selection.NormalizedStart();
  // The selection end is exclusive, so a selection from 5 to 9 asks about the characters at 5 and
  // 8, and a link that begins right behind the selection is not counted. A caret uses its own
  // position for both.
  const int32_t end = selection.Length() == 0 ? start : selection.NormalizedEnd() - 1;
  return story.GetHyperlinkFields(HyperlinkRunAt(story, start), HyperlinkRunAt(story, end));
}

bool HyperlinkSelectionPassesTableTest(const IRichTextControl* control) {
  PieceTable& story = HyperlinkStory(control);
  const Selection& selection = *HyperlinkInner(control)->DocumentModel()->GetSelection();
  TableCell* start = HyperlinkCellAt(story, selection.NormalizedStart());
  TableCell* end = HyperlinkCellAt(story, selection.NormalizedVirtualEnd());
  // Cells are compared, not tables. What passes is a selection wholly outside tables, one within a
  // single cell, one that leaves a table, or one that ends a nesting level further out. Two cells
  // of the same table fail, and so does a start outside with an end in a cell.
  if (!start && !end) return true;
  bool inside = false;
  if (end) {
    const auto* last = story.Paragraphs().GetItem(end->EndParagraphIndex());
    // False when the selection takes in the cell to its very end: if the cell's last paragraph
    // ends at 30, a selection end of 31 does not count as inside.
    inside = selection.NormalizedEnd() != last->EndLogPosition() + 1;
  }
  if (inside && start == end) return true;
  if (start && !end) return true;
  // Only this direction is allowed: a start at nesting level 2 with an end in a cell at level 1
  // passes, the reverse does not.
  return start && end && inside &&
         start->GetTable()->NestedLevel() == end->GetTable()->NestedLevel() + 1;
}

// The hyperlink field commands.

Field* HyperlinkFieldCommandBase::HyperlinkField() {
  // The flag caches a null result too. The command therefore keeps the answer of its first lookup,
  // even if the selection changes afterwards.
  if (looked_) return hyperlink_;
  looked_ = true;
  PieceTable& story = *ActivePieceTable();
  if (Field* field = GetField()) {
    // A field given to the command takes precedence over the selection; if it is no hyperlink the
    // answer is null, without falling back to the selected links.
    hyperlink_ = story.IsHyperlinkField(*field) ? field : nullptr;
    return hyperlink_;
  }
  const std::vector<Field*> fields = GetSelectionHyperlinkFields(RichTextControl());
  // Two or more links leave it open which one is meant, so they count as none.
  hyperlink_ = fields.size() == 1 ? fields.front() : nullptr;
  return hyperlink_;
}

void HyperlinkFieldCommandBase::CheckField(Field& field) const {
  auto& story = *static_cast<PieceTable*>(field.PieceTable());
  if (story.IsHyperlinkField(field)) return;
  const std::unique_ptr<RunInfo> runs = story.GetFieldRunInfo(field);
  // The exception quotes the field's own text, read from the field's story, which need not be the
  // active one.
  RaiseArgumentExceptionText(u"field", story.GetPlainText(runs->Start, runs->End));
}

void HyperlinkFieldCommandBase::ForceExecute(ICommandUIState& state) {
  // ForceExecute skips the state test, so the missing link has to be caught here as well.
  if (!HyperlinkField()) return;
  RichTextMenuItemSimpleCommand::ForceExecute(state);
}

bool HyperlinkFieldCommandBase::IsHyperlinkSelectionAcceptable() {
  if (DocumentModel()->GetSelection()->IsMultiSelection()) return false;
  Field* field = HyperlinkField();
  // Being hidden by a parent rules the field out only if it does have a parent.
  if (!field || (field->HideByParent() && field->Parent())) return false;
  return HyperlinkSelectionPassesTableTest(RichTextControl());
}

void HyperlinkFieldCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ApplyAvailabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Hyperlinks(), true);
  // Asked only while the state is still enabled, so that a passing selection cannot undo a refusal
  // by the capability.
  if (state.Enabled()) state.SetEnabled(IsHyperlinkSelectionAcceptable());
}

void ModifyHyperlinkCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Hyperlinks());
  // These commands change the text, so the protection of the selection is applied on top. The base
  // version is replaced, not called, which is why the selection test is repeated.
  ApplyProtectionToSelection(state);
  if (state.Enabled()) state.SetEnabled(IsHyperlinkSelectionAcceptable());
}

// Following.

core::String FollowHyperlinkCommand::GetTargetAddress(const HyperlinkInfo& info,
                                                      const core::String& documentFileName) {
  const core::String url = info.CreateUrl();
  const core::String resolved = ResolveRelativeHyperlinkPath(info.NavigateUri(), documentFileName);
  // If resolving against the document's file name changed the address, the resolved one is used
  // and the result of CreateUrl is not; otherwise CreateUrl's result is returned.
  return resolved != info.NavigateUri() ? resolved : url;
}

void FollowHyperlinkCommand::ExecuteCore() {
  Field* field = HyperlinkField();
  if (!field) return;
  auto& story = *static_cast<PieceTable*>(field->PieceTable());
  HyperlinkInfo* info = nullptr;
  // The info is looked up by the field's index within the field's own story, since the link may
  // stand outside the active one.
  if (!story.HyperlinkInfos().TryGetHyperlinkInfo(field->Index(), info) || !info) return;
  if (!info->NavigateUri().empty()) {
    OpenAddress(
        GetTargetAddress(*info, DocumentModel()->GetDocumentSaveOptions().GetCurrentFileName()));
  } else if (!info->Anchor().empty()) {
    GoToBookmark(info->Anchor());
  } else {
    // With neither an address nor an anchor there is nothing to follow, and the link must not be
    // marked as visited.
    return;
  }
  info->SetVisited(true);
}

void FollowHyperlinkCommand::OpenAddress(const core::String& address) {
  IRichTextControl& control = *RichTextControl();
  const core::String scheme = HyperlinkScheme(address);
  if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") {
    if (!platform::ui::ShellOpen(address))
      control.ShowMessage(HyperlinkMessage(u"sqeRichTextCommandFollowHyperlinkFailed", address));
    return;
  }
  if (!scheme.empty() && scheme != u"file") {
    control.ShowMessage(
        HyperlinkMessage(u"sqeRichTextCommandFollowHyperlinkRefusedScheme", address));
    return;
  }
  // A file: never a program or a desktop entry, and only when the user agrees.
  const core::String path = scheme.empty() ? address : HyperlinkFilePath(address);
  if (path.empty() || platform::ui::IsProgramOrDesktopEntry(path)) {
    control.ShowMessage(
        HyperlinkMessage(u"sqeRichTextCommandFollowHyperlinkRefusedProgram", address));
    return;
  }
  // Declining ends the command without a message, as the user already knows the outcome.
  if (!control.ConfirmOpenHyperlink(
          HyperlinkMessage(u"sqeRichTextCommandFollowHyperlinkConfirmFile", address)))
    return;
  if (!platform::ui::ShellOpen(address))
    control.ShowMessage(HyperlinkMessage(u"sqeRichTextCommandFollowHyperlinkFailed", address));
}

void FollowHyperlinkCommand::GoToBookmark(const core::String& anchor) {
  Bookmark* bookmark = nullptr;
  for (Bookmark* candidate : DocumentModel()->GetBookmarks(true))
    if (platform::text::EqualsIgnoreCase(candidate->Name(), anchor)) {
      bookmark = candidate;
      break;
    }
  if (!bookmark) {
    // An anchor without a bookmark leads to the start of the document.
    StartOfDocumentCommand(RichTextControl()).Execute();
    return;
  }
  auto* target = static_cast<PieceTable*>(bookmark->PieceTable());
  if (target != ActivePieceTable()) {
    if (target == DocumentModel()->MainPart()) {
      wp::CaretPosition* caret = ActiveView() ? ActiveView()->CaretPosition() : nullptr;
      // Going back to the main text needs the page the caret is on, so the layout is brought up to
      // page level first. Without a valid page the story is not changed, and the test at the end
      // skips the selection.
      if (caret && caret->Update(Level::Page) && caret->LayoutPosition().IsValid(Level::Page))
        ChangeActivePieceTableCommand(RichTextControl(), target, nullptr,
                                      caret->LayoutPosition().Page->PageIndex)
            .Execute();
    } else if (target->ContentType()->IsHeaderFooter()) {
      MakeNearestHeaderFooterActiveCommand(RichTextControl(), target).Execute();
    }
  }
  // The active story is asked for again, because the switch above may not have taken place and the
  // bookmark's positions hold only in its own story.
  if (target == ActivePieceTable()) SelectBookmarkCommand(RichTextControl(), bookmark).Execute();
}

void OpenHyperlinkCommand::ExecuteCore() {
  // Takes the same route as a click, so a click handler can still step in; passing false leaves
  // out the modifier key test.
  if (Field* field = HyperlinkField()) HandleHyperlinkClick(RichTextControl(), *field, false, 0);
}

void RemoveHyperlinkFieldCommand::ExecuteCore() {
  if (Field* field = HyperlinkField())
    static_cast<PieceTable*>(field->PieceTable())->DeleteHyperlink(*field);
}

namespace {

// The options' modifier value as shortcut flags (Shift 0x2000, Ctrl 0x4000, Alt 0x8000): the
// key codes of Shift, Ctrl and Alt (16, 17, 18) stand for their flag.
uint16_t HyperlinkModifierFlags(uint16_t value) {
  switch (value) {
    case 16:
      return 0x2000;
    case 17:
      return 0x4000;
    case 18:
      return 0x8000;
    default:
      // Other values are taken as flags already, reduced to the three flag bits: 0x6000 is Ctrl
      // with Shift, and a value without these bits gives 0, no modifier at all.
      return value & 0xE000;
  }
}

}  // namespace

bool HandleHyperlinkClick(IRichTextControl* control, Field& field, bool checkModifierKeys,
                          uint16_t modifierKeys) {
  InnerRichTextControl* inner = control->InnerControl();
  auto* story = static_cast<PieceTable*>(field.PieceTable());
  std::shared_ptr<IRichTextHyperlink> hyperlink = inner->FindHyperlink(story, field.Index());
  if (!hyperlink) return false;
  RichTextHyperlinkClickEventArgs args(hyperlink, modifierKeys);
  // Raised before the modifier test, so handlers also hear of clicks that will not follow the
  // link. A handler that marks the click as handled stops the command here.
  if (!inner->OnHyperlinkClick.Empty()) inner->OnHyperlinkClick.Invoke(control, args);
  if (args.Handled()) return false;
  if (checkModifierKeys) {
    RichTextControlOptionsBase* options = inner->Options();
    const uint16_t wanted = HyperlinkModifierFlags(options && options->Hyperlinks()
                                                       ? options->Hyperlinks()->ModifierKeys()
                                                       : HyperlinkOptions::kCtrlShortcutFlag);
    // The match is exact: with Ctrl wanted, Ctrl and Shift together give 0x6000 and not 0x4000, so
    // the link is not followed.
    if ((modifierKeys & 0xE000) != wanted) return false;
  }
  FollowHyperlinkCommand(control, &field).Execute();
  // True only when the follow command was run; an unknown link, a handled click and the wrong
  // modifier keys all give false.
  return true;
}

// Creating and inserting.

CreateHyperlinkCommand::CreateHyperlinkCommand(IRichTextControl* control, const HyperlinkInfo& info,
                                               int32_t logPosition, int32_t length)
    : RichTextMenuItemSimpleCommand(control), logPosition_(logPosition), length_(length) {
  info_.CopyFrom(info);
}

void CreateHyperlinkCommand::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Hyperlinks());
  ApplyProtectionToSelection(state);
}

void CreateHyperlinkCommand::ExecuteCore() {
  wp::DocumentModel& model = *DocumentModel();
  PieceTable& story = *ActivePieceTable();
  const bool forceVisible = ForceVisible();
  // A range that cuts a field makes no hyperlink (the field would lose its structure).
  if (story.CutsAField(logPosition_, logPosition_ + length_)) return;
  model.BeginUpdate();
  try {
    int32_t length = length_;
    TableCell* startCell = HyperlinkCellAt(story, logPosition_);
    if (startCell) {
      // The cell of the last character in the range; for a length of 0 the start position itself
      // is used.
      TableCell* endCell = HyperlinkCellAt(story, logPosition_ + std::max(0, length - 1));
      if (endCell != startCell) {
        // A range that starts in one cell and ends elsewhere has the table split at the start
        // cell's row first. The range is then counted one longer, for example 11 in place of 10,
        // before the link is created.
        story.SplitTable(startCell->GetTable()->Index(), startCell->Row()->IndexInTable(),
                         forceVisible);
        ++length;
      }
    }
    story.CreateHyperlink(logPosition_, length, forceVisible, info_);
    // Leaves a caret at the start of the link. The form command relies on this to find the new
    // field from the selection.
    model.GetSelection()->SetInterval(logPosition_, logPosition_);
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

InsertHyperlinkCommand::InsertHyperlinkCommand(IRichTextControl* control)
    : TransactedMultiCommand(control) {
  Initialize();
}

void InsertHyperlinkCommand::CreateCommands() {
  // The order is fixed: the text must be there before the link can span it, and TextCommand and
  // CreateCommand reach these entries as 0 and 1 through unchecked casts.
  Commands().push_back(std::make_unique<InsertTextCommand>(RichTextControl()));
  Commands().push_back(std::make_unique<CreateHyperlinkCommand>(RichTextControl()));
}

InsertTextCommand* InsertHyperlinkCommand::TextCommand() const {
  return static_cast<InsertTextCommand*>(Commands()[0].get());
}

CreateHyperlinkCommand* InsertHyperlinkCommand::CreateCommand() const {
  return static_cast<CreateHyperlinkCommand*>(Commands()[1].get());
}

core::String InsertHyperlinkCommand::Text() const {
  return TextCommand()->Text();
}

void InsertHyperlinkCommand::SetText(const core::String& value) {
  TextCommand()->SetText(value);
}

const HyperlinkInfo& InsertHyperlinkCommand::GetHyperlinkInfo() const {
  return CreateCommand()->GetHyperlinkInfo();
}

void InsertHyperlinkCommand::SetHyperlinkInfo(const HyperlinkInfo& info) {
  CreateCommand()->SetHyperlinkInfo(info);
}

void InsertHyperlinkCommand::ForceExecuteCore(ICommandUIState& state) {
  // The range is set before the commands run, because the insertion moves the caret. "abc"
  // inserted at 12 gives the range from 12 with a length of 3, counted in UTF-16 units.
  CreateCommand()->SetRange(DocumentModel()->GetSelection()->NormalizedStart(),
                            static_cast<int32_t>(Text().size()));
  MultiCommand::ForceExecuteCore(state);
}

// The hyperlink form.

DocumentLayoutDetailsLevel SelectTextForHyperlinkCommand::CaretDetailsLevelBeforeMove() const {
  return Level::None;
}

void SelectTextForHyperlinkCommand::ChangeSelection(Selection& selection) {
  // A selection the user made is kept; only a caret is widened to a word.
  if (selection.Length() != 0) return;
  PieceTable& story = *ActivePieceTable();
  const int32_t caret = std::min(selection.End(), story.DocumentEndLogPosition());
  // A caret inside a link stays a caret, since the form will then edit that link as a whole.
  if (story.GetHyperlinkField(HyperlinkRunAt(story, caret))) return;
  SpellCheckerWordIterator words(&story);
  const DocumentModelPosition at = DocumentModelPosition::FromLogPosition(&story, caret);
  const DocumentModelPosition start = words.MoveToWordStart(at, false);
  const DocumentModelPosition end = words.MoveToWordEnd(at);
  // With no word at the caret nothing is selected and the form opens for an insertion. A caret at
  // 8 in a word from 5 to 11 selects 5 to 11.
  if (end.LogPosition <= start.LogPosition) return;
  selection.SetInterval(start.LogPosition, end.LogPosition);
}

DocumentLayoutDetailsLevel ShowHyperlinkFormCoreCommand::CaretDetailsLevelBeforeMove() const {
  return Level::None;
}

void ShowHyperlinkFormCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  RichTextSelectionCommand::UpdateUIStateCore(state);
  // The enabled flag left by the base class is passed on, so that its refusal is not lost in the
  // capability test.
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Hyperlinks(),
                             state.Enabled());
  ApplyProtectionToSelection(state);
  if (!state.Enabled()) return;
  if (DocumentModel()->GetSelection()->IsMultiSelection() ||
      !HyperlinkSelectionPassesTableTest(RichTextControl())) {
    state.SetEnabled(false);
    return;
  }
  const std::vector<Field*> fields = GetSelectionHyperlinkFields(RichTextControl());
  // No link means a new one can be inserted. A single link must not be hidden by its parent; of
  // several only the first is examined, and it must have no parent.
  const bool acceptable = fields.empty() ||
                          (fields.size() == 1 && !fields.front()->HideByParent()) ||
                          (fields.size() > 1 && !fields.front()->Parent());
  state.SetEnabled(acceptable);
}

void ShowHyperlinkFormCoreCommand::ExecuteCore() {
  const std::vector<Field*> fields = GetSelectionHyperlinkFields(RichTextControl());
  PieceTable& story = *ActivePieceTable();
  // The callback holds this command by pointer, so the command must outlive its use. The flag it
  // sets is read right after ShowHyperlinkForm returns, so only a callback made during that call
  // moves the caret.
  HyperlinkFormCallback apply = [this](const HyperlinkInfo& info, TextToDisplaySource source,
                                       const core::String& text, const RunInfo& range) {
    ApplyHyperlinkForm(info, source, text, range);
  };
  if (!fields.empty()) {
    // The first link is the one edited. Remembering it also tells ApplyHyperlinkForm to modify;
    // null there means a new link.
    hyperlinkField_ = fields.front();
    // A field showing its code is switched over before the result range is taken for the form.
    if (hyperlinkField_->IsCodeView()) story.ToggleFieldCodesFromCommandOrApi(*hyperlinkField_);
    HyperlinkInfo info;
    info.CopyFrom(story.GetHyperlinkInfo(*hyperlinkField_));
    const std::unique_ptr<RunInfo> range = HyperlinkResultInterval(story, *hyperlinkField_);
    RichTextControl()->ShowHyperlinkForm(info, *range,
                                         GetResString(u"sqeRichTextEditHyperlinkTitle"), apply);
  } else {
    const HyperlinkInfo info;
    const std::unique_ptr<RunInfo> range = DocumentModel()->GetSelection()->Interval().Clone();
    RichTextControl()->ShowHyperlinkForm(info, *range,
                                         GetResString(u"sqeRichTextInsertHyperlinkTitle"), apply);
  }
  // The selection command's template: the caret after the hyperlink when the dialog applied.
  if (shouldChangeSelection_) RichTextSelectionCommand::ExecuteCore();
}

void ShowHyperlinkFormCoreCommand::ApplyHyperlinkForm(const HyperlinkInfo& info,
                                                      TextToDisplaySource source,
                                                      const core::String& text,
                                                      const RunInfo& range) {
  PieceTable& story = *ActivePieceTable();
  if (!hyperlinkField_) {
    if (source == TextToDisplaySource::NewText) {
      InsertHyperlinkCommand command(RichTextControl());
      command.SetText(text);
      command.SetHyperlinkInfo(info);
      command.Execute();
    } else {
      const int32_t start = range.NormalizedStart().LogPosition;
      // The existing text stays and only gets a link around it: a range from 4 to 9 gives start 4
      // and length 5.
      CreateHyperlinkCommand(RichTextControl(), info, start,
                             range.NormalizedEnd().LogPosition - start)
          .Execute();
    }
  } else {
    // Joins the change of the text and that of the field code into one undo step, closed when the
    // block ends. The code is rewritten even when the text is kept.
    HistoryTransaction transaction(DocumentModel()->History());
    if (source == TextToDisplaySource::NewText) story.ModifyHyperlinkResult(*hyperlinkField_, text);
    story.ModifyHyperlinkCode(*hyperlinkField_, info);
  }
  shouldChangeSelection_ = true;
}

void ShowHyperlinkFormCoreCommand::ChangeSelection(Selection& selection) {
  if (!shouldChangeSelection_) return;
  PieceTable& story = *ActivePieceTable();
  Field* field = hyperlinkField_;
  // After an insertion no field is remembered, so it is looked up at the caret, which
  // CreateHyperlinkCommand left at the start of the new link.
  if (!field) field = story.FindFieldByRunIndex(HyperlinkRunAt(story, selection.End()));
  if (!field) return;
  const int32_t end = HyperlinkResultInterval(story, *field)->NormalizedEnd().LogPosition;
  selection.SetInterval(end, end);
}

void ShowHyperlinkFormCommand::CreateCommands() {
  // The word must be selected first, because the form command reads the selection for its range
  // and its links.
  Commands().push_back(std::make_unique<SelectTextForHyperlinkCommand>(RichTextControl()));
  Commands().push_back(std::make_unique<ShowHyperlinkFormCoreCommand>(RichTextControl()));
}

// Bookmarks.

void BookmarkCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Bookmarks());
  ApplyProtectionToSelection(state);
}

void CreateBookmarkCommand::ExecuteCore() {
  const Selection& selection = *DocumentModel()->GetSelection();
  const int32_t position = selection.Items().First()->NormalizedStart();
  // A selection of several items becomes one bookmark from the first start to the last end, gaps
  // included: items 3 to 5 and 10 to 14 give position 3 and length 11.
  const int32_t length = selection.Items().Last()->NormalizedEnd() - position;
  CreateBookmarkCoreCommand(RichTextControl(), bookmarkName_, position, length).Execute();
}

void CreateBookmarkCoreCommand::ExecuteCore() {
  ActivePieceTable()->CreateBookmark(position_, length_, bookmarkName_);
}

DocumentLayoutDetailsLevel SelectBookmarkCommand::CaretDetailsLevelBeforeMove() const {
  return Level::None;
}

void SelectBookmarkCommand::UpdateUIStateCore(ICommandUIState& state) {
  const DocumentCapability capability = DocumentModel()->DocumentCapabilities()->Bookmarks();
  // Selecting changes no text, so the capability alone decides and the protection is not applied.
  state.SetEnabled(IsCapabilityAllowed(capability));
  state.SetVisible(true);
}

void SelectBookmarkCommand::ChangeSelection(Selection& selection) {
  // Positions of another story mean nothing in this one.
  if (!bookmark_ || bookmark_->PieceTable() != selection.PieceTable()) return;
  // Reduces a multiple selection first, so that the bookmark's interval becomes the whole
  // selection.
  selection.ClearMultiSelection(0);
  selection.SetInterval(bookmark_->Start(), bookmark_->End());
}

std::unique_ptr<RichTextCaretBasedCommand>
SelectBookmarkCommand::CreateEnsureCaretVisibleVerticallyCommand() {
  auto command = std::make_unique<EnsureCaretVisibleVerticallyCommand>(RichTextControl());
  command->SetRelativeCaretPosition(0.3f);
  return command;
}

void DeleteBookmarkCommand::ExecuteCore() {
  auto* story = bookmark_ ? static_cast<PieceTable*>(bookmark_->PieceTable()) : nullptr;
  const int32_t index = story ? story->Bookmarks().IndexOf(bookmark_) : -1;
  // Bookmarks are deleted by index, so a null bookmark or one its story no longer lists must end
  // here, before -1 reaches DeleteBookmark.
  if (index < 0) RaiseArgumentExceptionText(u"Bookmark", bookmark_ ? bookmark_->Name() : u"");
  story->DeleteBookmark(index);
}

void ShowBookmarkFormCommand::ExecuteCore() {
  RichTextControl()->ShowForm(RichTextForm::Bookmark, [] {});
}

bool AddBookmarkFromForm(IRichTextControl* control, const core::String& name,
                         const std::function<bool(const core::String& question)>& replace) {
  // Trimmed before the validity test and the comparison, so " a " and "a" are the same name.
  const core::String trimmed = core::Trim(name);
  if (!Bookmark::IsNameValid(trimmed)) return false;
  wp::DocumentModel& model = *control->InnerControl()->DocumentModel();
  for (Bookmark* bookmark : model.GetBookmarks(true)) {
    // Case counts here, unlike in GoToBookmark: "Intro" and "intro" can exist side by side.
    if (bookmark->Name() != trimmed) continue;
    // Without a callback to ask, the answer counts as no and the existing bookmark stays.
    if (!replace || !replace(GetResString(u"sqeRichTextCommandBookmarkReplaceQuestion")))
      return false;
    // The old bookmark goes before the new one is created, so the name is not held twice; the loop
    // then ends at once instead of walking on after a deletion.
    DeleteBookmarkCommand(control, bookmark).Execute();
    break;
  }
  CreateBookmarkCommand(control, trimmed).Execute();
  return true;
}

void RegisterHyperlinkCommands(CommandTable& table) {
  // Commands that need a field, a bookmark or a name, such as FollowHyperlinkCommand and
  // SelectBookmarkCommand, are built directly by the code above and have no entry here.
  table.RegisterCommand<ShowBookmarkFormCommand>();
  table.RegisterCommand<ShowHyperlinkFormCommand>();
  table.RegisterCommand<CreateHyperlinkContextMenuItemCommand>();
  table.RegisterCommand<EditHyperlinkCommand>();
  table.RegisterCommand<CreateBookmarkContextMenuItemCommand>();
  table.RegisterCommand<OpenHyperlinkCommand>();
  table.RegisterCommand<RemoveHyperlinkFieldCommand>();
}

}  // namespace qv::wp
