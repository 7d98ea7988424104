// Fields: the \field group, its code and result groups, and the making of the field's marks.
#include "wordprocessor/formats/rtf/import/rtf_field_destinations.h"

#include "core/strings.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// ---- The base ----

FieldSubDestination::FieldSubDestination(RtfImporter* importer, wp::PieceTable* pieceTable)
    : DefaultDestination(importer, pieceTable) {}

// The group count travels with the clone. A clone that began again at 1 would take the end of a
// nested group for the end of the destination's own group.
std::unique_ptr<RichTextRtfDestinationBase> FieldSubDestination::CreateClone() {
  std::unique_ptr<FieldSubDestination> clone = CreateNewInstance();
  clone->nestedGroupLevel_ = nestedGroupLevel_;
  return clone;
}

void FieldSubDestination::BeforePopRtfState() {
  DefaultDestination::BeforePopRtfState();
  // The comparison uses the count before it is lowered. At level 2 the test fails and the count
  // drops to 1; the next group end then finds 1 and runs ProcessGroupEnd.
  if (nestedGroupLevel_-- == 1) ProcessGroupEnd();
}

RtfFieldInfo& FieldSubDestination::TopFieldInfo() const {
  auto& fields = importer_->PieceTableInfo().Fields();
  // Field content without an open field is a broken file, and calling back() on the empty list
  // would be undefined.
  if (fields.empty()) importer_->ThrowInvalidRtfFile();
  return *fields.back();
}

// The order of the three inserts gives the order of the marks: code start, code end, result end.
// Each lies after the one before, so the run indexes already stored in the item stay right. The
// item then builds the field over them when it is executed directly.
wp::Field* FieldSubDestination::CreateFieldRuns() {
  wp::PieceTable* pieceTable = importer_->PieceTable();
  RtfInputPosition& position = importer_->Position();
  AddFieldHistoryItem item(pieceTable);
  item.CodeStartRunIndex = pieceTable->InsertFieldCodeStartRunCore(position);
  item.CodeEndRunIndex = pieceTable->InsertFieldCodeEndRunCore(position);
  item.ResultEndRunIndex = pieceTable->InsertFieldResultEndRunCore(position);
  item.Execute();
  return pieceTable->Fields().GetItem(item.InsertedFieldIndex());
}

void FieldSubDestination::EnsureFieldCreated(RtfFieldInfo& info) {
  if (info.Field) return;
  RtfInputPosition& position = importer_->Position();
  // With the position at 10 the marks take 10, 11 and 12 and leave it at 13. Setting it to 11 puts
  // the code text between the start mark and the code end mark. A later call finds the field and
  // leaves the position alone.
  const int32_t logPosition = position.LogPosition();
  info.Field = CreateFieldRuns();
  position.SetLogPosition(logPosition + 1);
}

// ---- The \field group ----

namespace {

FieldSubDestination* CurrentFieldDestination(RtfImporter& importer) {
  return dynamic_cast<FieldSubDestination*>(importer.Destination());
}

std::unique_ptr<RichTextRtfDestinationBase> NewCodeDestination(RtfImporter& importer) {
  if (importer.DocumentModel()->DocumentCapabilities()->HyperlinksAllowed())
    return std::make_unique<CodeFieldDestination>(&importer, importer.PieceTable());
  return std::make_unique<CodeFieldHyperlinksDisabledDestination>(&importer, importer.PieceTable());
}

RtfFieldInfo& TopOfFieldStack(RtfImporter& importer) {
  auto& fields = importer.PieceTableInfo().Fields();
  if (fields.empty()) importer.ThrowInvalidRtfFile();
  return *fields.back();
}

void FieldInstructionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  FieldSubDestination* current = CurrentFieldDestination(importer);
  // The keyword has to stand in a group nested in the field group, where the level is 2 or more.
  // At level 1 the new destination would take the place of the field group's own.
  if (!current || current->NestedGroupLevel() <= 1) importer.ThrowInvalidRtfFile();
  RtfFieldInfo& info = TopOfFieldStack(importer);
  // A second code group continues the code: before the code end mark.
  if (info.Field) {
    // The end of the first code group left the position just past the code end mark. With that
    // mark at 13 the position is 14, and going back to 13 lets the new text extend the code.
    RtfInputPosition& position = importer.Position();
    position.SetLogPosition(position.LogPosition() - 1);
  }
  importer.SetDestination(NewCodeDestination(importer));
}

void FieldResultKeywordHandler(RtfImporter& importer, int32_t, bool) {
  FieldSubDestination* current = CurrentFieldDestination(importer);
  if (!current || current->NestedGroupLevel() <= 1) importer.ThrowInvalidRtfFile();
  RtfFieldInfo& info = TopOfFieldStack(importer);
  const bool hyperlinksAllowed =
      importer.DocumentModel()->DocumentCapabilities()->HyperlinksAllowed();
  // A result group that comes before any code is read as code, since there is no field yet to hold
  // a result. A dropped hyperlink has no field either, but its result has to stay as text, hence
  // the second condition.
  if (info.Field || (!hyperlinksAllowed && info.IsHyperlink))
    importer.SetDestination(
        std::make_unique<ResultFieldDestination>(&importer, importer.PieceTable()));
  else
    importer.SetDestination(NewCodeDestination(importer));
}

void FieldLockKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The field may not exist yet, so the flag waits in the info until the field group ends.
  TopOfFieldStack(importer).IsLock = true;
}

void IgnoredFieldKeywordHandler(RtfImporter&, int32_t, bool) {}

void FieldCodeViewKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // The code view flag is left out when fields are updated on paste, so such a field keeps the
  // default of its info.
  if (importer.DocumentModel()->GetFieldOptions().UpdateFieldsOnPaste()) return;
  TopOfFieldStack(importer).IsCodeView = true;
}

}  // namespace

const KeywordTranslatorTable& FieldDestination::KeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("fldinst", FieldInstructionKeywordHandler);
    t.Add("fldrslt", FieldResultKeywordHandler);
    t.Add("fldlock", FieldLockKeywordHandler);
    t.Add("fldedit", IgnoredFieldKeywordHandler);
    t.Add("flddirty", IgnoredFieldKeywordHandler);
    t.Add("fldpriv", IgnoredFieldKeywordHandler);
    t.Add("qvfldcodeview", FieldCodeViewKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* FieldDestination::GetKeywordTable() const {
  return &KeywordTable();
}

std::unique_ptr<FieldSubDestination> FieldDestination::CreateNewInstance() {
  return std::make_unique<FieldDestination>(importer_, PieceTable());
}

void FieldDestination::ProcessGroupEnd() {
  auto& fields = importer_->PieceTableInfo().Fields();
  if (fields.empty()) return;
  RtfFieldInfo& info = *fields.back();
  RtfInputPosition& position = importer_->Position();
  if (info.Field) {
    // The position stands on the result end mark after the code and result, so one step takes it
    // past the whole field.
    position.SetLogPosition(position.LogPosition() + 1);
  } else if (!info.IsHyperlink) {
    // A field group that had neither code nor result still gives an empty field. CreateFieldRuns
    // has already moved past the three marks, so no further step is needed.
    info.Field = CreateFieldRuns();
  }
  // A hyperlink whose code was dropped has no field, and so nothing to lock or to show as code.
  if (info.Field) {
    info.Field->SetLocked(info.IsLock);
    info.Field->SetIsCodeView(info.IsCodeView);
  }
  // The entry goes last because info refers to it. The enclosing field, if there is one, is then
  // on top again.
  fields.pop_back();
}

// ---- Code and result ----

std::unique_ptr<FieldSubDestination> CodeFieldDestination::CreateNewInstance() {
  return std::make_unique<CodeFieldDestination>(importer_, PieceTable());
}

void CodeFieldDestination::HandleChar(char16_t character) {
  // The marks must exist before the character is inserted, or it would land in front of the field.
  EnsureFieldCreated(TopFieldInfo());
  FieldSubDestination::HandleChar(character);
}

void CodeFieldDestination::HandleText(core::StringView text) {
  EnsureFieldCreated(TopFieldInfo());
  FieldSubDestination::HandleText(text);
}

void CodeFieldDestination::StartNewField() {
  // The outer field gets its marks first, so those of the nested field fall inside the outer code.
  EnsureFieldCreated(TopFieldInfo());
  FieldSubDestination::StartNewField();
}

void CodeFieldDestination::ProcessGroupEnd() {
  // An empty code group makes its field here, so the step below has a code end mark to pass.
  EnsureFieldCreated(TopFieldInfo());
  RtfInputPosition& position = importer_->Position();
  position.SetLogPosition(position.LogPosition() + 1);
}

std::unique_ptr<FieldSubDestination> CodeFieldHyperlinksDisabledDestination::CreateNewInstance() {
  return std::make_unique<CodeFieldHyperlinksDisabledDestination>(importer_, PieceTable());
}

void CodeFieldHyperlinksDisabledDestination::HandleChar(char16_t character) {
  if (TopFieldInfo().IsHyperlink) return;
  CodeFieldDestination::HandleChar(character);
}

void CodeFieldHyperlinksDisabledDestination::HandleText(core::StringView text) {
  RtfFieldInfo& info = TopFieldInfo();
  if (info.IsHyperlink) return;
  // The search ignores case, so HYPERLINK and Hyperlink both match. The whole piece of text is
  // dropped together with the keyword, and the flag makes the later calls drop the rest of the
  // code.
  if (core::AsciiLower(text).find(u"hyperlink") != core::String::npos) {
    info.IsHyperlink = true;
    return;
  }
  CodeFieldDestination::HandleText(text);
}

void CodeFieldHyperlinksDisabledDestination::ProcessGroupEnd() {
  // No marks were made for the hyperlink, so moving the position on would skip a character that is
  // not part of a field.
  if (TopFieldInfo().IsHyperlink) return;
  CodeFieldDestination::ProcessGroupEnd();
}

// The result adds no step of its own at its end: the position stays on the result end mark until
// FieldDestination::ProcessGroupEnd passes it.
std::unique_ptr<FieldSubDestination> ResultFieldDestination::CreateNewInstance() {
  return std::make_unique<ResultFieldDestination>(importer_, PieceTable());
}

}  // namespace qv::wp
