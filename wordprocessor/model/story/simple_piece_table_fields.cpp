// The simple story's fields, hyperlinks, text replacement and run restyling.
#include <algorithm>

#include "core/strings.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/commands.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace simple_piece_table_fields_impl {

// Routes edits of a story through history items and commands, with update scopes and transactions
// around the compound ones. A hyperlink is built by putting its instruction in front of the chosen
// text, making a field of both, storing the link info under the field's index, restyling the
// result and then toggling the view. Later edits replace the info first and rebuild the field's
// code from it, or replace the result and restyle it. Both kinds of replacement end in
// ReplaceText, and both kinds of restyling end in ApplyRunModifier. Because the info is keyed by
// field index, it is stored after the field is made and dropped before the field goes.
constexpr StringView kHyperlinkStyleName = u"Hyperlink";

// A model update closed on every way out.
class ModelUpdate {
 public:
  explicit ModelUpdate(CustomDocumentModel* model) : model_(model) { model_->BeginUpdate(); }
  ~ModelUpdate() { model_->EndUpdate(); }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  ModelUpdate(const ModelUpdate&) = delete;
  ModelUpdate& operator=(const ModelUpdate&) = delete;

 private:
  CustomDocumentModel* model_;
};

// The field's code view set for the scope and put back on every way out.
class CodeViewScope {
 public:
  // The old view is read in the initializer list, before the body overwrites it. The flag is set
  // on the field directly, not through a ToggleFieldCodesHistoryItem as ToggleFieldCodes does.
  CodeViewScope(Field& field, bool codeView) : field_(field), previous_(field.IsCodeView()) {
    field_.SetIsCodeView(codeView);
  }
  ~CodeViewScope() { field_.SetIsCodeView(previous_); }
  CodeViewScope(const CodeViewScope&) = delete;
  CodeViewScope& operator=(const CodeViewScope&) = delete;

 private:
  // Held by reference, so the field must outlive the scope.
  Field& field_;
  bool previous_;
};

}  // namespace simple_piece_table_fields_impl

// Fields.

bool SimplePieceTable::CutsAField(int32_t start, int32_t end) {
  // The upper bound is one past the end position, so the story's last mark may be part of the
  // range.
  start = std::max(start, 0);
  end = std::min(end, DocumentEndLogPosition() + 1);
  if (start >= end || fields_->Count() == 0) return false;
  const int32_t first = DocumentModelPosition::FromLogPosition(this, start).RunIndex;
  const int32_t last = DocumentModelPosition::FromLogPosition(this, end - 1).RunIndex;
  // A field ending in the range starts in it.
  int32_t i = fields_->FirstFieldEndingAtOrAfter(first);
  // The fields are walked in order of their last run, so the first one ending beyond the range
  // stops the loop, and i then serves as the start of the walk below.
  for (; i < fields_->Count(); ++i) {
    const Field& field = *fields_->GetItem(i);
    if (field.LastRunIndex() > last) break;
    if (field.FirstRunIndex() < first) return true;
  }
  // A field ending after it that starts at or before its end (the first one or one of its
  // ancestors) starts before it and keeps the whole range in its code or in its result.
  for (const Field* field = i < fields_->Count() ? fields_->GetItem(i) : nullptr; field;
       field = field->Parent()) {
    // A field lying wholly after the range can't be cut, but its parent may still enclose the
    // range, so the walk goes on upwards.
    if (field->FirstRunIndex() > last) continue;
    if (field->FirstRunIndex() >= first) return true;
    // For a field over runs 5 to 12 whose code ends at run 9, a range of runs 6 to 8 stays in the
    // code and passes. Runs 8 to 10 take in run 9 and so cut the field, while runs 3 to 7 were
    // already caught above because the field starts inside them.
    const int32_t codeEnd = field->Code().End();
    if (first <= codeEnd && codeEnd <= last) return true;
  }
  return false;
}

Field* SimplePieceTable::CreateField(int32_t logPosition, int32_t length, bool forceVisible) {
  PieceTableCreateFieldCommand command(this, logPosition, length, forceVisible);
  command.Execute();
  return command.InsertedField();
}

Field* SimplePieceTable::CreateFieldWithResult(int32_t startCode, int32_t endCode,
                                               bool forceVisible, int32_t resultLength) {
  // The command takes resultLength before forceVisible, the reverse of this method's own order.
  // Since int and bool convert into each other, swapped arguments would still compile.
  PieceTableCreateFieldWithResultCommand command(this, startCode, endCode, resultLength,
                                                 forceVisible);
  command.Execute();
  return command.InsertedField();
}

void SimplePieceTable::DeleteFieldWithoutResult(Field& field) {
  PieceTableDeleteFieldWithoutResultCommand command(this, &field);
  command.Execute();
}

void SimplePieceTable::RemoveField(Field& field) {
  HistoryTransaction transaction(DocumentModel()->History());
  // The info goes first, while the index still belongs to this field, and the transaction groups
  // both steps.
  if (IsHyperlinkField(field)) RemoveHyperlinkInfo(field.Index());
  DocumentModel()
      ->AddHistoryItem(std::make_unique<RemoveFieldHistoryItem>(this, field.Index()))
      ->Execute();
}

void SimplePieceTable::RemoveFields(const std::vector<Field*>& fields) {
  if (fields.empty()) return;
  if (fields.size() == 1) {
    RemoveField(*fields.front());
    return;
  }
  // Everything is checked before the transaction opens, so an unknown or repeated field raises an
  // exception with the document unchanged.
  std::vector<int32_t> indexes;
  indexes.reserve(fields.size());
  for (const Field* field : fields) {
    const int32_t index = fields_->IndexOf(field);
    if (index < 0) RaiseArgumentExceptionObject(u"fields", field);
    indexes.push_back(index);
  }
  // Sorting brings repeated indexes together, which is what adjacent_find needs: 4, 1, 4 becomes
  // 1, 4, 4 and is refused.
  std::sort(indexes.begin(), indexes.end());
  if (std::adjacent_find(indexes.begin(), indexes.end()) != indexes.end())
    RaiseArgumentException(u"fields", indexes.front());
  HistoryTransaction transaction(DocumentModel()->History());
  DocumentModel()
      ->AddHistoryItem(std::make_unique<RemoveFieldsHistoryItem>(this, std::move(indexes)))
      ->Execute();
}

void SimplePieceTable::ToggleFieldCodes(const Field& field) {
  simple_piece_table_fields_impl::ModelUpdate update(DocumentModel());
  DocumentModel()
      ->AddHistoryItem(std::make_unique<ToggleFieldCodesHistoryItem>(this, field.Index()))
      ->Execute();
}

void SimplePieceTable::ToggleAllFieldCodes(bool showCodes) {
  simple_piece_table_fields_impl::ModelUpdate update(DocumentModel());
  // Toggling flips a field's view, so fields already in the wanted view must be skipped or they
  // would end up in the opposite one. The updates opened by the inner calls nest inside the one
  // held here.
  for (int32_t i = 0; i < fields_->Count(); ++i)
    if (fields_->GetItem(i)->IsCodeView() != showCodes) ToggleFieldCodes(*fields_->GetItem(i));
}

void SimplePieceTable::ToggleFieldLocked(const Field& field) {
  simple_piece_table_fields_impl::ModelUpdate update(DocumentModel());
  DocumentModel()
      ->AddHistoryItem(std::make_unique<ToggleFieldLockedHistoryItem>(this, field.Index()))
      ->Execute();
}

// Hyperlink infos.

HyperlinkInfo* SimplePieceTable::InsertHyperlinkInfo(int32_t fieldIndex,
                                                     const HyperlinkInfo& info) {
  // The cast relies on AddHistoryItem handing back the very item passed in. Info() is read after
  // Execute, once the insertion has taken place.
  auto* item = static_cast<InsertHyperlinkInfoHistoryItem*>(DocumentModel()->AddHistoryItem(
      std::make_unique<InsertHyperlinkInfoHistoryItem>(this, fieldIndex, info)));
  item->Execute();
  return item->Info();
}

void SimplePieceTable::RemoveHyperlinkInfo(int32_t fieldIndex) {
  DocumentModel()
      ->AddHistoryItem(std::make_unique<DeleteHyperlinkInfoHistoryItem>(this, fieldIndex))
      ->Execute();
}

void SimplePieceTable::ReplaceHyperlinkInfo(int32_t fieldIndex, const HyperlinkInfo& newInfo) {
  DocumentModel()
      ->AddHistoryItem(std::make_unique<ReplaceHyperlinkInfoHistoryItem>(this, fieldIndex, newInfo))
      ->Execute();
}

// Hyperlinks.

Field* SimplePieceTable::CreateHyperlinkField(int32_t start, int32_t length, bool forceVisible,
                                              const HyperlinkInfo& info) {
  // Refused before the instruction goes in: the result would cut a field.
  if (CutsAField(start, start + length)) RaiseArgumentException(u"length", length);
  const String instruction = HyperlinkInstructionBuilder(info).GetFieldInstruction();
  HistoryTransaction transaction(DocumentModel()->History());
  // The instruction pushes the chosen text to the right, so it directly follows the code. With
  // start 10, length 4 and a 15-character instruction, the code is 10 to 25 and the result is the
  // 4 positions from 25 on.
  InsertText(start, instruction, forceVisible);
  Field* field = CreateFieldWithResult(start, start + static_cast<int32_t>(instruction.size()),
                                       forceVisible, length);
  InsertHyperlinkInfo(field->Index(), info);
  return field;
}

void SimplePieceTable::CreateHyperlink(int32_t start, int32_t length, bool forceVisible,
                                       const HyperlinkInfo& info) {
  simple_piece_table_fields_impl::ModelUpdate update(DocumentModel());
  Field* field = CreateHyperlinkField(start, length, forceVisible, info);
  ApplyHyperlinkStyle(*field, true);
  // A new field shows its code; the hyperlink shows its result.
  ToggleFieldCodes(*field);
}

void SimplePieceTable::DeleteHyperlink(Field& field) {
  if (!IsHyperlinkField(field)) RaiseArgumentExceptionObject(u"AField", &field);
  simple_piece_table_fields_impl::ModelUpdate update(DocumentModel());
  // The properties of the field's first run and the extent of its result are both taken while the
  // field still exists. They let the result be restyled before the field around it is deleted.
  const std::unique_ptr<MergedCharacterProperties> source =
      Runs().GetItem(field.FirstRunIndex())->GetMergedCharacterProperties();
  const std::unique_ptr<RunInfo> result = GetFieldResultRunInfo(field);
  ApplyEmptyStyle(*source, *result);
  DeleteFieldWithoutResult(field);
}

void SimplePieceTable::ModifyHyperlinkCode(Field& field, const HyperlinkInfo& info) {
  // Declared before the transaction and so destroyed after it, which closes the transaction while
  // the update is still open.
  simple_piece_table_fields_impl::ModelUpdate update(DocumentModel());
  HistoryTransaction transaction(DocumentModel()->History());
  // The info must be replaced first, because UpdateHyperlinkFieldCode reads it back to build the
  // instruction.
  ReplaceHyperlinkInfo(field.Index(), info);
  UpdateHyperlinkFieldCode(field);
}

void SimplePieceTable::UpdateHyperlinkFieldCode(Field& field) {
  ReplaceFieldCode(field,
                   HyperlinkInstructionBuilder(GetHyperlinkInfo(field)).GetFieldInstruction());
}

void SimplePieceTable::ModifyHyperlinkResult(Field& field, const String& text) {
  simple_piece_table_fields_impl::ModelUpdate update(DocumentModel());
  HistoryTransaction transaction(DocumentModel()->History());
  ReplaceFieldResult(field, text);
  if (text.empty()) return;
  // The result's start is looked up again after the replacement, and the new text's length gives
  // the extent to style. Empty text has returned by now, as it leaves nothing to style.
  const std::unique_ptr<RunInfo> info = ObtainAffectedRunInfo(
      GetRunLogPosition(field.Result().Start()), static_cast<int32_t>(text.size()));
  ApplyHyperlinkStyle(info.get(), true);
}

// Raises an exception on a null or reversed range, but quietly does nothing when the document has
// no style of the looked-up name.
void SimplePieceTable::ApplyHyperlinkStyle(const RunInfo* runInfo,
                                           bool applyDefaultHyperlinkStyle) {
  if (!runInfo || runInfo->NormalizedEnd().RunIndex < runInfo->NormalizedStart().RunIndex)
    RaiseArgumentExceptionObject(u"runInfo", runInfo);
  const int32_t style = DocumentModel()->CharacterStyles().GetStyleIndexByName(
      simple_piece_table_fields_impl::kHyperlinkStyleName);
  if (style < 0) return;
  HistoryTransaction transaction(DocumentModel()->History());
  RunCharacterStyleKeepOldStylePropertiesModifier modifier(style, applyDefaultHyperlinkStyle);
  // ApplyRunModifier reads Start and End as they are and would visit no run if they were reversed,
  // so it is given a copy built from the normalized ends.
  RunInfo range(this);
  range.Start = runInfo->NormalizedStart();
  range.End = runInfo->NormalizedEnd();
  ApplyRunModifier(range, modifier);
}

void SimplePieceTable::ApplyHyperlinkStyle(const Field& hyperlinkField,
                                           bool applyDefaultHyperlinkStyle) {
  // Result().End() is the run just past the result, so equal ends mean an empty result with no run
  // to style.
  if (hyperlinkField.Result().Start() == hyperlinkField.Result().End()) return;
  const std::unique_ptr<RunInfo> info = GetFieldResultRunInfo(hyperlinkField);
  ApplyHyperlinkStyle(info.get(), applyDefaultHyperlinkStyle);
}

void SimplePieceTable::ApplyEmptyStyle(const MergedCharacterProperties& sourceProperties,
                                       const RunInfo& runInfo) {
  const int32_t style = DocumentModel()->CharacterStyles().GetStyleIndexByName(
      simple_piece_table_fields_impl::kHyperlinkStyleName);
  if (runInfo.Start.RunIndex < 0 || runInfo.Start.RunIndex > runInfo.End.RunIndex) return;
  HistoryTransaction transaction(DocumentModel()->History());
  ReplaceRunCharacterStylePropertiesModifier modifier(style, sourceProperties);
  ApplyRunModifier(runInfo, modifier);
  // Runs that differed only in their styling may match now, so joining has to come after the
  // modifier.
  JoinRunsInRange(runInfo);
}

// Replacing text.

void SimplePieceTable::ReplaceFieldCode(Field& field, const String& text) {
  simple_piece_table_fields_impl::CodeViewScope codes(field, true);
  // The added 1 steps over the single position of the run that opens the code, and the length
  // stops short of the run that closes it. Only the instruction between the two is replaced.
  const int32_t start = GetRunLogPosition(field.Code().Start()) + 1;
  ReplaceText(start, GetRunLogPosition(field.Code().End()) - start, text);
}

void SimplePieceTable::ReplaceFieldResult(Field& field, const String& text) {
  simple_piece_table_fields_impl::CodeViewScope result(field, false);
  const int32_t start = GetRunLogPosition(field.Result().Start());
  ReplaceText(start, GetRunLogPosition(field.Result().End()) - start, text);
}

void SimplePieceTable::ReplaceText(int32_t position, int32_t length, const String& text) {
  if (position < 0) throw RichTextException(u"position " + core::IntToStr(position));
  simple_piece_table_fields_impl::ModelUpdate update(DocumentModel());
  HistoryTransaction transaction(DocumentModel()->History());
  const int32_t end = DocumentEndLogPosition();
  // Worked out in 64 bits because position plus length could overflow an int32_t, and before
  // length is clamped, since afterwards the overshoot can't be seen.
  const bool reachesPastEnd = int64_t{position} + std::max(length, 0) > end;
  // The story's last mark stays: the range ends before it, and the text goes in there.
  length = std::clamp(length, 0, std::max(end - position, 0));
  // The new text goes in behind the old, so position and length still describe the old text when
  // it is deleted. With end 20, position 5 and length 3, the text goes in at 8, then 5 to 8 is
  // removed and the text starts at 5. With position 18 and length 5, length becomes 2 and the text
  // goes in at 20.
  if (!text.empty()) InsertPlainText(std::min(position + length, end), text);
  PieceTableDeleteTextCommand command(this, position, length);
  command.DocumentLastParagraphSelected = reachesPastEnd;
  command.LeaveFieldIfResultIsRemoved = true;
  command.Execute();
}

// Restyling runs.

void SimplePieceTable::ApplyRunModifier(const RunInfo& runInfo, RunPropertyModifierBase& modifier) {
  // Both ends are inclusive and clamped to the existing runs, so a range lying outside them visits
  // nothing.
  const int32_t first = std::max(runInfo.Start.RunIndex, 0);
  const int32_t last = std::min(runInfo.End.RunIndex, Runs().Count() - 1);
  for (int32_t i = first; i <= last; ++i) modifier.ModifyTextRun(*Runs().GetItem(i), i);
}

void SimplePieceTable::JoinRunsInRange(const RunInfo& runInfo) {
  // From the last paragraph back, and backwards inside each, so that the indexes still to
  // visit stay valid.
  for (int32_t p = runInfo.End.ParagraphIndex; p >= runInfo.Start.ParagraphIndex; --p) {
    const SimpleParagraph* paragraph = Paragraphs().GetItem(p);
    // A paragraph's last run is never joined. For a paragraph of runs 4 to 8 and a range of runs 5
    // to 6, the pairs tried are 5 with 6, then 4 with 5. The run just before the range can thus be
    // merged into it, but the one after it is left alone.
    const int32_t from = std::min(runInfo.End.RunIndex, paragraph->LastRunIndex() - 1);
    const int32_t to = std::max(runInfo.Start.RunIndex, paragraph->FirstRunIndex() + 1);
    for (int32_t i = from; i >= to; --i)
      if (Runs().GetItem(i - 1)->CanJoinWith(Runs().GetItem(i))) JoinTextRuns(p, i - 1);
  }
}

}  // namespace qv::wp
