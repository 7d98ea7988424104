// The MERGEFIELD field kind.
#include "wordprocessor/model/fields/mergefield_field.h"

#include <utility>

#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

// A record's value counts when it holds something: not empty, not null, not a null
// object, and not an empty text (a blank column writes neither \b nor \f).
bool IsMergeValuePresent(const core::Variant& value) {
  if (value.IsEmpty() || value.IsNull()) return false;
  // An object value counts by its pointer alone: it is present unless that pointer is null.
  if (value.Type() == core::VariantType::Unknown) return value.AsUnknown() != nullptr;
  // Only text can be blank here, so a number 0 counts as present and still gets its \b and \f
  // texts.
  return !(value.IsText() && core::VariantToText(value).empty());
}

}  // namespace

std::unique_ptr<CalculatedFieldBase> MergefieldField::CreateField() {
  return std::make_unique<MergefieldField>();
}

const FieldSwitchSet& MergefieldField::GetSwitchesWithArgument() const {
  // Built on the first call and never deleted, so the returned reference stays valid for the whole
  // run, static destruction included.
  static const FieldSwitchSet* const switches =
      new FieldSwitchSet(CreateSwitchesWithArgument({u"b", u"f"}));
  return *switches;
}

void MergefieldField::Initialize(PieceTable* pieceTable,
                                 std::unique_ptr<InstructionCollection> instructions) {
  // The base takes ownership of the instructions first; the reads below go through Switches(), as
  // the moved parameter must not be used any more.
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  dataFieldName_ = Switches()->GetArgumentAsString(0);
  const std::optional<core::String> before = Switches()->GetString(u"b");
  const std::optional<core::String> after = Switches()->GetString(u"f");
  // The flags keep an absent switch apart from one with an empty text; after value_or the strings
  // alone could not tell them apart.
  hasTextBefore_ = before.has_value();
  hasTextAfter_ = after.has_value();
  textBeforeIfFieldNotBlank_ = before.value_or(core::String());
  textAfterIfFieldNotBlank_ = after.value_or(core::String());
  mappedField_ = Switches()->GetBool(u"m");
  enableConversionForVerticalFormatting_ = Switches()->GetBool(u"v");
}

CalculatedFieldValuePtr MergefieldField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                                MailMergeDataMode mailMergeDataMode,
                                                                Field& field) {
  DocumentModel* model = sourcePieceTable->DocumentModel();
  const std::shared_ptr<IFieldDataService> service = model->GetService<IFieldDataService>();
  // Without a service the value stays empty, so the field shows GetEmptyValue().
  core::Variant value =
      service ? service->GetFieldValue(model->GetMailMergeProperties(), dataFieldName_,
                                       mappedField_, mailMergeDataMode, sourcePieceTable, &field)
              : core::Variant();
  if (!IsMergeValuePresent(value))
    return CalculatedFieldValuePtr(new CalculatedFieldValue(GetEmptyValue()));
  // Without either switch the value keeps its own type; with one it becomes text. "Ann" with \b
  // "Dear " and no \f gives "Dear Ann".
  if (hasTextBefore_ || hasTextAfter_)
    value = core::Variant(textBeforeIfFieldNotBlank_ + core::VariantToText(value) +
                          textAfterIfFieldNotBlank_);
  return CalculatedFieldValuePtr(new CalculatedFieldValue(std::move(value)));
}

}  // namespace qv::wp
