// The picture fields: INCLUDEPICTURE puts the picture its first argument names (a path or
// an address) into the field result, from the first of its candidate names that loads;
// SHAPE wraps a floating shape of an imported document and keeps its result, repairing one
// that holds the shape twice.
#pragma once

#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/fields/calculated_field_base.h"

namespace qv::wp {

class OfficeImageReference;

class IncludePictureField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"INCLUDEPICTURE"; }
  const FieldSwitchSet& GetSwitchesWithArgument() const override;
  FieldMailMergeTypes GetMailMergeType() const override {
    return {FieldMailMergeType::NonMailMerge, FieldMailMergeType::MailMerge};
  }
  // Normal; every type with \d.
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // The names tried in order: the name as written, the name with doubled backslashes made
  // single, and, when the document has a file name, both joined to the document's folder
  // (an absolute name stays itself).
  static std::vector<core::String> GetCandidateNames(const core::String& documentName,
                                                     const core::String& documentFileName);

  const core::String& DocumentName() const { return documentName_; }
  const core::String& GraphicsFilter() const { return graphicsFilter_; }
  // \d: the picture's data is not saved with the document.
  bool SuppressStoreGraphicsDataWithDocument() const { return suppressStore_; }

 private:
  // The picture at the start of the result model's main story, at 100 per cent.
  static void InsertPicture(DocumentModel& resultModel, OfficeImageReference& image,
                            bool suppressStore);

  core::String documentName_;
  core::String graphicsFilter_;
  bool suppressStore_ = false;
};

class ShapeField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"SHAPE"; }
  // Load only.
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  // Always keeps the old result; a result of a pseudo-inline floating shape followed by its
  // pseudo-inline picture copy loses the copy.
  CalculatedFieldValuePtr Update(PieceTable* pieceTable, MailMergeDataMode mailMergeDataMode,
                                 Field& field) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

 private:
  static void RemoveDuplicatedPicture(PieceTable* pieceTable, const Field& field);
};

}  // namespace qv::wp
