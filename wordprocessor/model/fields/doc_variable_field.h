// The DOCVARIABLE field kind: the value of a document variable, which the model's handler
// may compute from the field's further arguments; a whole document becomes the result.
#pragma once

#include <memory>

#include "core/variant.h"
#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/field_interfaces.h"

namespace qv::wp {

class DocVariableField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"DOCVARIABLE"; }
  FieldMailMergeTypes GetMailMergeType() const override {
    return {FieldMailMergeType::NonMailMerge, FieldMailMergeType::MailMerge};
  }
  // Load, Copy, Normal and CreateModelForExport; Load no more once a calculation of this
  // object found no value.
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // The model a value carries as a document server; null for any other value.
  static DocumentModel* TryToGetValueDocumentModel(const core::Variant& value);

  const core::String& VariableName() const { return variableName_; }
  // The arguments after the name, in order.
  const ArgumentList& Arguments() const { return arguments_; }

 private:
  core::String variableName_;
  ArgumentList arguments_;
  bool isUpdateFieldOperationTypeLoad_ = true;
};

}  // namespace qv::wp
