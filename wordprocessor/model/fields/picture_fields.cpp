// INCLUDEPICTURE and SHAPE fields.
#include "wordprocessor/model/fields/picture_fields.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "core/file_utils.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/pictures/uri_office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

// A name can be joined to a folder unless it holds a character no path may hold.
bool HasValidPathChars(const core::String& name) {
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u'\0'; });
}

// The folder joined with the name; a rooted name stands for itself.
core::String JoinPath(const core::String& folder, const core::String& name) {
  const std::filesystem::path joined =
      std::filesystem::path(core::U8(folder)) / std::filesystem::path(core::U8(name));
  return core::U16(joined.string());
}

}  // namespace

std::unique_ptr<CalculatedFieldBase> IncludePictureField::CreateField() {
  return std::make_unique<IncludePictureField>();
}

const FieldSwitchSet& IncludePictureField::GetSwitchesWithArgument() const {
  static const FieldSwitchSet* const switches =
      new FieldSwitchSet(CreateSwitchesWithArgument({u"c"}));
  return *switches;
}

UpdateFieldOperationTypes IncludePictureField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* /*options*/) const {
  if (suppressStore_) return kAllUpdateFieldOperationTypes;
  return {UpdateFieldOperationType::Normal};
}

void IncludePictureField::Initialize(PieceTable* pieceTable,
                                     std::unique_ptr<InstructionCollection> instructions) {
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  documentName_ = Switches()->GetArgumentAsString(0);
  graphicsFilter_ = Switches()->GetString(u"c").value_or(core::String());
  suppressStore_ = Switches()->GetBool(u"d");
}

std::vector<core::String> IncludePictureField::GetCandidateNames(
    const core::String& documentName, const core::String& documentFileName) {
  const core::String unescaped = HalveDoubledBackslashes(documentName);
  std::vector<core::String> names{documentName, unescaped};
  // Relative names are resolved against the document's own folder only: an unsaved
  // document has none, and the program's folder is no place to look for a user's pictures.
  if (documentFileName.empty() || !HasValidPathChars(documentName)) return names;
  try {
    const core::String folder = core::ExtractFileDir(documentFileName);
    if (folder.empty()) return names;
    core::String joined = JoinPath(folder, documentName);
    core::String joinedUnescaped = JoinPath(folder, unescaped);
    names.push_back(std::move(joined));
    names.push_back(std::move(joinedUnescaped));
  } catch (...) {
    // A file name that cannot be a path only costs the two joined names.
  }
  return names;
}

CalculatedFieldValuePtr IncludePictureField::GetCalculatedValueCore(
    PieceTable* sourcePieceTable, MailMergeDataMode mailMergeDataMode, Field& /*field*/) {
  auto* model = static_cast<DocumentModel*>(sourcePieceTable->DocumentModel());
  const std::vector<core::String> names =
      GetCandidateNames(documentName_, model->GetDocumentSaveOptions().GetCurrentFileName());
  UriOfficeImage image(model->GetImageCache(), model, names, 0, 0, true, 0);
  image.SetSuppressStorePlaceholder(true);
  std::unique_ptr<DocumentModel> result = model->GetFieldResultModel();
  InsertPicture(*result, image,
                suppressStore_ && mailMergeDataMode != MailMergeDataMode::FinalMerging);
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(result)));
}

void IncludePictureField::InsertPicture(DocumentModel& resultModel, OfficeImageReference& image,
                                        bool suppressStore) {
  image.SetSuppressStore(suppressStore);
  resultModel.MainPieceTable()->InsertInlinePicture(0, image, 100, 100);
}

std::unique_ptr<CalculatedFieldBase> ShapeField::CreateField() {
  return std::make_unique<ShapeField>();
}

UpdateFieldOperationTypes ShapeField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* /*options*/) const {
  return {UpdateFieldOperationType::Load};
}

CalculatedFieldValuePtr ShapeField::Update(PieceTable* pieceTable, MailMergeDataMode /*mode*/,
                                           Field& field) {
  RemoveDuplicatedPicture(pieceTable, field);
  return CalculatedFieldValuePtr(
      new CalculatedFieldValue(core::Variant(), {FieldResultOption::KeepOldResult}));
}

CalculatedFieldValuePtr ShapeField::GetCalculatedValueCore(PieceTable* /*sourcePieceTable*/,
                                                           MailMergeDataMode /*mode*/,
                                                           Field& /*field*/) {
  return NullFieldValue();
}

void ShapeField::RemoveDuplicatedPicture(PieceTable* pieceTable, const Field& field) {
  const int32_t first = field.Result().Start();
  if (field.Result().End() - first != 2) return;
  const auto* anchor = dynamic_cast<const FloatingObjectAnchorRun*>(pieceTable->Runs().GetItem(first));
  const auto* picture = dynamic_cast<const InlinePictureRun*>(pieceTable->Runs().GetItem(first + 1));
  if (!anchor || !picture || !anchor->GetFloatingObjectProperties().PseudoInline() ||
      !picture->PictureProperties().PseudoInline())
    return;
  SimpleDocumentModel* model = pieceTable->DocumentModel();
  model->BeginUpdate();
  try {
    model->UnsafeEditor().DeleteRuns(pieceTable, first + 1, 1);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

}  // namespace qv::wp
