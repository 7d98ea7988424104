// The DATE, TIME and CREATEDATE field kinds.
#include "wordprocessor/model/fields/date_time_fields.h"

#include <utility>

#include "core/date_time.h"
#include "core/variant.h"
#include "platform/text/date_format.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/date_time_service.h"

namespace qv::wp {

namespace {

CalculatedFieldValuePtr DateTimeFieldValue(double dateTime) {
  return CalculatedFieldValuePtr(new CalculatedFieldValue(core::Variant::FromDate(dateTime)));
}

}  // namespace

std::unique_ptr<CalculatedFieldBase> DateField::CreateField() {
  return std::make_unique<DateField>();
}

UpdateFieldOperationTypes DateField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* options) const {
  UpdateFieldOperationTypes result{UpdateFieldOperationType::Normal};
  if (options && options->UpdateDateField()) result.Include(UpdateFieldOperationType::Load);
  return result;
}

void DateField::Initialize(PieceTable* pieceTable,
                           std::unique_ptr<InstructionCollection> instructions) {
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  useLunarCalendar_ = Switches()->GetBool(u"h");
  useShakaEraCalendar_ = Switches()->GetBool(u"s");
  useLastFormat_ = Switches()->GetBool(u"l");
}

CalculatedFieldValuePtr DateField::GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                          MailMergeDataMode /*mailMergeDataMode*/,
                                                          Field& /*field*/) {
  const std::shared_ptr<IDateTimeService> clock =
      sourcePieceTable->DocumentModel()->GetService<IDateTimeService>();
  return DateTimeFieldValue(clock ? clock->GetCurrentDateTime() : core::DateTimeNow());
}

String TimeFieldFormatter::FormatDefault(double value) {
  if (UseCurrentCultureDateTimeFormat())
    return platform::text::FormatDateTime(u"tt", value, GetFormatInfo());
  return FormatWithPicture(u"h:mm am/pm", value);
}

std::unique_ptr<CalculatedFieldBase> TimeField::CreateField() {
  return std::make_unique<TimeField>();
}

UpdateFieldOperationTypes TimeField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* options) const {
  UpdateFieldOperationTypes result{UpdateFieldOperationType::Normal};
  if (options && options->UpdateTimeField()) result.Include(UpdateFieldOperationType::Load);
  return result;
}

std::unique_ptr<DateTimeFieldFormatter> TimeField::CreateDateTimeFieldFormatter() const {
  auto formatter = std::make_unique<TimeFieldFormatter>();
  formatter->SetUseCurrentCultureDateTimeFormat(UseCurrentCultureDateTimeFormat());
  return formatter;
}

CalculatedFieldValuePtr TimeField::GetCalculatedValueCore(PieceTable* /*sourcePieceTable*/,
                                                          MailMergeDataMode /*mailMergeDataMode*/,
                                                          Field& /*field*/) {
  return DateTimeFieldValue(core::DateTimeNow());
}

std::unique_ptr<CalculatedFieldBase> CreateDateField::CreateField() {
  return std::make_unique<CreateDateField>();
}

void CreateDateField::Initialize(PieceTable* pieceTable,
                                 std::unique_ptr<InstructionCollection> instructions) {
  CalculatedFieldBase::Initialize(pieceTable, std::move(instructions));
  useLunarCalendar_ = Switches()->GetBool(u"h");
  useShakaEraCalendar_ = Switches()->GetBool(u"s");
}

CalculatedFieldValuePtr CreateDateField::GetCalculatedValueCore(
    PieceTable* /*sourcePieceTable*/, MailMergeDataMode /*mailMergeDataMode*/, Field& /*field*/) {
  return CalculatedFieldValuePtr(
      new CalculatedFieldValue(core::Variant(), {FieldResultOption::KeepOldResult}));
}

}  // namespace qv::wp
