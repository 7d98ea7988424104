// The DOCVARIABLE field kind.
#include "wordprocessor/model/fields/doc_variable_field.h"

#include <utility>

#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/editing/paste_commands.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field_scanner.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

std::unique_ptr<CalculatedFieldBase> DocVariableField::CreateField() {
  return std::make_unique<DocVariableField>();
}

UpdateFieldOperationTypes DocVariableField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* /*options*/) const {
  UpdateFieldOperationTypes result{UpdateFieldOperationType::Copy, UpdateFieldOperationType::Normal,
                                   UpdateFieldOperationType::CreateModelForExport};
  if (isUpdateFieldOperationTypeLoad_) result.Include(UpdateFieldOperationType::Load);
  return result;
}

void DocVariableField::Initialize(PieceTable* pieceTable,
                                  std::unique_ptr<InstructionCollection> instructions) {
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  variableName_ = Switches()->GetArgumentAsString(0);
  arguments_.clear();
  const TokenList& tokens = Switches()->Arguments();
  for (int32_t i = 1; i < tokens.Count(); ++i)
    arguments_.push_back(std::make_shared<Argument>(tokens.GetItem(i)));
}

DocumentModel* DocVariableField::TryToGetValueDocumentModel(const core::Variant& value) {
  const std::shared_ptr<IInternalRichTextDocumentServer> server =
      TryConvertInternalRichTextDocumentServer(value);
  return server ? dynamic_cast<DocumentModel*>(server->GetDocumentModel()) : nullptr;
}

CalculatedFieldValuePtr DocVariableField::GetCalculatedValueCore(
    PieceTable* sourcePieceTable, MailMergeDataMode /*mailMergeDataMode*/, Field& /*field*/) {
  DocumentModel* model = sourcePieceTable->DocumentModel();
  core::Variant value = model->Variables().GetVariableValue(variableName_, arguments_);
  if (DocumentModel* content = TryToGetValueDocumentModel(value)) {
    std::unique_ptr<DocumentModel> result = model->GetFieldResultModel();
    PieceTableInsertContentConvertedToDocumentModelCommand command(
        static_cast<PieceTable*>(result->MainPieceTable()), content, 0,
        RichTextInsertOptions::KeepSourceFormatting, false);
    command.SetCopyBetweenInternalModels(true);
    command.Execute();
    return CalculatedFieldValuePtr(new CalculatedFieldValue(
        std::move(result), {FieldResultOption::DoNotApplyFieldCodeFormatting,
                            FieldResultOption::SuppressMergeUseFirstParagraphStyle}));
  }
  if (value.IsEmpty()) isUpdateFieldOperationTypeLoad_ = false;
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(value)));
}

}  // namespace qv::wp
