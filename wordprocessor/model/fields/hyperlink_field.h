// The HYPERLINK field kind: it reads the field's address and switches into the story's
// hyperlink info for the field, and gives a new link its address as the shown text.
#pragma once

#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/fields/calculated_field_base.h"

namespace qv::wp {

class HyperlinkInfo;

class HyperlinkField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField() {
    return std::make_unique<HyperlinkField>();
  }

  core::String GetFieldTypeName() const override { return u"HYPERLINK"; }
  // \l, \o and \t.
  const FieldSwitchSet& GetSwitchesWithArgument() const override;
  FieldMailMergeTypes GetMailMergeType() const override {
    return {FieldMailMergeType::NonMailMerge};
  }
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  // Stores the link's info (replacing the one the field has, else adding one and, for an
  // empty result of a user's update, showing the address or the anchor) and gives an empty
  // value with the HyperlinkField option. Where the document allows no hyperlinks, the old
  // result stays and nothing changes. An empty result read from a file stays empty.
  CalculatedFieldValuePtr Update(PieceTable* pieceTable, MailMergeDataMode mailMergeDataMode,
                                 Field& field) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;
  // The kind of update the next Update serves (Normal until told).
  void SetUpdateType(UpdateFieldOperationType value) { updateType_ = value; }
  // Every update type.
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  // The field's present info in the story; null when it has none.
  HyperlinkInfo* GetHyperlinkInfo(PieceTable* pieceTable, const Field& field) const;

  // The address, with each pair of backslashes read as one.
  const core::String& Location() const { return location_; }
  const core::String& LocationInFile() const { return locationInFile_; }
  bool AppendCoordinates() const { return appendCoordinates_; }
  bool OpenInNewWindow() const { return openInNewWindow_; }
  const core::String& ScreenTip() const { return screenTip_; }
  const core::String& Target() const { return target_; }

 private:
  UpdateFieldOperationType updateType_ = UpdateFieldOperationType::Normal;
  core::String location_;
  core::String locationInFile_;
  bool appendCoordinates_ = false;
  bool openInNewWindow_ = false;
  core::String screenTip_;
  core::String target_;
};

}  // namespace qv::wp
