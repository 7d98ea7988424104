// The MERGEFIELD field kind: the value of a data column in the current mail-merge record,
// with texts written before and after it when it is not blank.
#pragma once

#include <memory>

#include "core/variant.h"
#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/field_interfaces.h"

namespace qv::wp {

class MergefieldField : public CalculatedFieldBase, public IDataFieldNameOwner {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"MERGEFIELD"; }
  // \b (text before) and \f (text after).
  const FieldSwitchSet& GetSwitchesWithArgument() const override;
  FieldMailMergeTypes GetMailMergeType() const override { return {FieldMailMergeType::MailMerge}; }
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  // Called only while the model's data service is bound (the base shows the placeholder
  // otherwise).
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;
  // What a record without a value for the column shows: nothing, not even \b and \f.
  virtual core::Variant GetEmptyValue() const { return core::Variant(core::String()); }

  core::String GetDataFieldName() const override { return dataFieldName_; }
  const core::String& DataFieldName() const { return dataFieldName_; }
  const core::String& TextBeforeIfFieldNotBlank() const { return textBeforeIfFieldNotBlank_; }
  const core::String& TextAfterIfFieldNotBlank() const { return textAfterIfFieldNotBlank_; }
  bool MappedField() const { return mappedField_; }
  bool EnableConversionForVerticalFormatting() const {
    return enableConversionForVerticalFormatting_;
  }

 private:
  core::String dataFieldName_;
  core::String textBeforeIfFieldNotBlank_;
  core::String textAfterIfFieldNotBlank_;
  bool hasTextBefore_ = false;
  bool hasTextAfter_ = false;
  bool mappedField_ = false;
  bool enableConversionForVerticalFormatting_ = false;
};

}  // namespace qv::wp
