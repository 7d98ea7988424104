// The calculation frame of the field kinds and the common treatment of the \@, \# and \*
// switches.
#include "wordprocessor/model/fields/calculated_field_base.h"

#include <utility>

#include "core/variant.h"
#include "platform/text/date_format.h"
#include "platform/text/date_time_text.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/fields/date_time_field_formatter.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/field_result_formatting.h"
#include "wordprocessor/model/fields/general_field_formatter.h"
#include "wordprocessor/model/fields/instruction_collection.h"
#include "wordprocessor/model/fields/numeric_field_formatter.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Calculates a field's value and turns it into the result to show. Initialize reads the switches
// into members, and the formatting steps of Update work from those members, so it comes first.
// Update answers a placeholder or takes the value from GetCalculatedValueCore, then applies the
// date or numeric switch, then the general switches in their order, and turns what is still
// unconverted into text. A value holding a document model stays a model unless a switch needs its
// plain text. Result options are added after the formatting.
UpdateFieldOperationTypes CustomCalculatedField::GetAllowedUpdateFieldTypes(
    const FieldUpdateOnLoadOptions* /*options*/) const {
  return {UpdateFieldOperationType::Normal};
}

CalculatedFieldBase::CalculatedFieldBase() = default;
CalculatedFieldBase::~CalculatedFieldBase() = default;

CalculatedFieldValuePtr CalculatedFieldBase::Update(PieceTable* pieceTable,
                                                    MailMergeDataMode mailMergeDataMode,
                                                    Field& field) {
  // Checked before the calculation, so a field that shows its placeholder never asks for its
  // value.
  if (ShouldShowFieldTypePlaceholder(pieceTable)) return CreatePlaceholderValue();
  CalculatedFieldValuePtr value = GetCalculatedValueCore(pieceTable, mailMergeDataMode, field);
  // Three outcomes end here without formatting: no value becomes the null field value, an invalid
  // one the placeholder, and a null one goes back as it is, without result options.
  if (!value) return NullFieldValue();
  if (value->IsInvalid()) return CreatePlaceholderValue();
  if (value->IsNull()) return value;
  ApplyFieldFormatting(*value, pieceTable->DocumentModel()->MailMergeOptions().CustomSeparators());
  value->AddOptions(GetResultOptions());
  if (GetMailMergeType().Has(FieldMailMergeType::MailMerge))
    value->AddOptions({FieldResultOption::MailMergeField});
  return value;
}

// A type name of DATE gives the text <<DATE>>. The placeholder carries the options from the
// general switches, but not MailMergeField, which Update adds to calculated values only.
CalculatedFieldValuePtr CalculatedFieldBase::CreatePlaceholderValue() const {
  return CalculatedFieldValuePtr(new CalculatedFieldValue(
      core::Variant(u"<<" + GetFieldTypeName() + u">>"), GetResultOptions()));
}

const FieldSwitchSet& CalculatedFieldBase::GetSwitchesWithArgument() const {
  // Allocated once and never deleted, so the returned reference stays valid even while other
  // static objects are being destroyed.
  static const FieldSwitchSet* const empty = new FieldSwitchSet();
  return *empty;
}

// A field flagged NonMailMerge always shows its value. Other fields show it only when a data
// service is registered and in bound mode; a missing service counts as unbound.
bool CalculatedFieldBase::ShouldShowFieldTypePlaceholder(PieceTable* pieceTable) const {
  if (GetMailMergeType().Has(FieldMailMergeType::NonMailMerge)) return false;
  const std::shared_ptr<IFieldDataService> service =
      pieceTable->DocumentModel()->GetService<IFieldDataService>();
  return !service || !service->BoundMode();
}

FieldResultOptions CalculatedFieldBase::GetResultOptions() const {
  // Read from the back so that the last MergeFormat or CharFormat switch wins; Format switches are
  // passed over. CharFormat, Format, MergeFormat in this order answer MergeFormat.
  for (auto it = generalFormatting_.rbegin(); it != generalFormatting_.rend(); ++it) {
    switch (MeaningOfGeneralSwitch(*it)) {
      case GeneralSwitchMeaning::MergeFormat:
        return {FieldResultOption::MergeFormat};
      case GeneralSwitchMeaning::CharFormat:
        return {FieldResultOption::CharFormat};
      case GeneralSwitchMeaning::Format:
        break;
    }
  }
  return {};
}

std::unique_ptr<DateTimeFieldFormatter> CalculatedFieldBase::CreateDateTimeFieldFormatter() const {
  auto formatter = std::make_unique<DateTimeFieldFormatter>();
  formatter->SetUseCurrentCultureDateTimeFormat(useCurrentCultureDateTimeFormat_);
  return formatter;
}

core::String CalculatedFieldBase::GetDocumentModelPlainText(DocumentModel& documentModel) const {
  return documentModel.InternalAPI()->GetDocumentPlainTextContent();
}

bool CalculatedFieldBase::TryApplyDateAndTimeFormatting(CalculatedFieldValue& value) {
  // A date value is formatted even without a \@ switch; any other value needs the switch to be
  // treated as a date.
  if (!dateAndTimeFormatting_ && !value.IsDateTimeValue()) return false;
  double dateTime = 0;
  if (!TryGetDateTimeValue(value, dateTime)) return false;
  const std::unique_ptr<DateTimeFieldFormatter> formatter = CreateDateTimeFieldFormatter();
  // The presence of the switch is passed separately, because value_or makes an absent switch look
  // the same as an empty one.
  value.SetValueConvertedToString(formatter->Format(dateAndTimeFormatting_.value_or(core::String()),
                                                    dateAndTimeFormatting_.has_value(), dateTime));
  return true;
}

bool CalculatedFieldBase::TryApplyNumericFormatting(
    CalculatedFieldValue& value, const MailMergeCustomSeparators& customSeparators) {
  if (!numericFormatting_) return false;
  double number = 0;
  if (!TryGetNumericValue(value, number)) return false;
  NumericFieldFormatter formatter;
  formatter.CustomSeparators().Assign(customSeparators);
  value.SetValueConvertedToString(formatter.Format(*numericFormatting_, true, number));
  return true;
}

// Accepts a date, text readable with the user's date settings, or a number, which is taken
// directly as the date value. A document model is read through its plain text. Failures,
// exceptions included, answer false, which lets TryApplyFormatting go on to the numeric switch.
bool CalculatedFieldBase::TryGetDateTimeValue(const CalculatedFieldValue& value,
                                              double& dateTime) const {
  dateTime = 0;
  try {
    core::Variant source = value.RawValue();
    if (value.IsDocumentModelValue())
      source = core::Variant(GetDocumentModelPlainText(*value.GetDocumentModel()));
    if (source.IsEmpty() || source.IsNull()) return false;
    if (source.Type() == core::VariantType::Date) {
      dateTime = source.AsDate();
      return true;
    }
    if (source.IsText()) {
      const core::String text = core::VariantToText(source);
      if (text.empty()) return false;
      return platform::text::TryReadDateTime(text, platform::text::UserDateFormatSettings(),
                                             platform::text::UserDecimalSeparator(), dateTime);
    }
    return source.IsNumeric() && source.TryAsDouble(dateTime);
  } catch (...) {
    dateTime = 0;
    return false;
  }
}

bool CalculatedFieldBase::TryGetNumericValue(const CalculatedFieldValue& value,
                                             double& number) const {
  number = 0;
  try {
    core::Variant source = value.RawValue();
    if (value.IsDocumentModelValue())
      source = core::Variant(GetDocumentModelPlainText(*value.GetDocumentModel()));
    if (source.IsText()) {
      const core::String text = core::VariantToText(source);
      // Text that is not empty is decided here, by the locale's number reading alone; only empty
      // text goes on to the numeric test below. The reset to 0 keeps a failed reading from leaving
      // a number behind.
      if (!text.empty()) {
        if (platform::text::TryStrToFloatLocale(text, number)) return true;
        number = 0;
        return false;
      }
    }
    if (source.IsNumeric() && source.TryAsDouble(number)) return true;
    number = 0;
    return false;
  } catch (...) {
    number = 0;
    return false;
  }
}

// Sets built by CreateSwitchesWithArgument store names with a leading backslash, so the switch
// must be passed with it: \o can match, a bare o cannot. Initialize, in contrast, looks its
// switches up without the backslash.
bool CalculatedFieldBase::IsSwitchWithArgument(core::StringView fieldSwitch) const {
  const FieldSwitchSet& switches = GetSwitchesWithArgument();
  return switches.find(core::String(fieldSwitch)) != switches.end();
}

void CalculatedFieldBase::Initialize(PieceTable* pieceTable,
                                     std::unique_ptr<InstructionCollection> instructions) {
  // Takes over the instructions. A null collection is replaced by an empty one, so the lookups
  // below have an object to work on.
  switches_ = instructions ? std::move(instructions) : std::make_unique<InstructionCollection>();
  dateAndTimeFormatting_ = switches_->GetString(u"@");
  numericFormatting_ = switches_->GetString(u"#");
  generalFormatting_ = switches_->GetStringArray(u"*");
  // Cleared first, so that a second Initialize with a story that does not support the \$ switch
  // keeps no format from the one before.
  commonStringFormat_.reset();
  if (pieceTable && pieceTable->SupportFieldCommonStringFormat())
    commonStringFormat_ = switches_->GetString(u"$");
  useCurrentCultureDateTimeFormat_ =
      pieceTable &&
      pieceTable->DocumentModel()->GetFieldOptions().UseCurrentCultureDateTimeFormat();
}

void CalculatedFieldBase::TryApplyFormatting(CalculatedFieldValue& value,
                                             const MailMergeCustomSeparators& customSeparators) {
  if (!CanApplyFormatting()) return;
  // With a \$ format, a non-empty value skips the date and numeric switches; the general switches
  // still run afterwards.
  if (commonStringFormat_ && !value.RawValue().IsEmpty()) return;
  // The date goes first and the numeric switch is only its fallback: the number 5 in a field with
  // both \@ and \# is formatted as a date, and \# has no effect.
  if (!TryApplyDateAndTimeFormatting(value)) TryApplyNumericFormatting(value, customSeparators);
}

void CalculatedFieldBase::ApplyGeneralFormatting(CalculatedFieldValue& value) {
  if (generalFormatting_.empty()) return;
  GeneralFieldFormatter formatter;
  for (const core::String& fieldSwitch : generalFormatting_) {
    // MergeFormat and CharFormat do not change the text; GetResultOptions turns them into result
    // options.
    if (MeaningOfGeneralSwitch(fieldSwitch) != GeneralSwitchMeaning::Format) continue;
    if (value.ConvertedToString() || !value.IsDocumentModelValue()) {
      // The conversion comes first so that Text() is filled when the formatter reads it. Later
      // switches then work on the text the earlier ones left.
      if (!value.ConvertedToString())
        value.SetValueConvertedToString(core::VariantToText(value.RawValue()));
      value.SetValueConvertedToString(
          formatter.Format(value.RawValue(), value.Text(), fieldSwitch));
    } else if (formatter.IsGeneralDocumentModelStringFormatter(fieldSwitch)) {
      // Formats the held model in place, so the value remains a document. The branch below
      // flattens it to plain text instead.
      formatter.FormatPieceTable(value.GetDocumentModel()->MainPieceTable(), fieldSwitch);
    } else {
      const core::String text = GetDocumentModelPlainText(*value.GetDocumentModel());
      value.SetValueConvertedToString(formatter.Format(core::Variant(text), text, fieldSwitch));
    }
  }
}

void CalculatedFieldBase::ApplyFieldFormatting(CalculatedFieldValue& value,
                                               const MailMergeCustomSeparators& customSeparators) {
  TryApplyFormatting(value, customSeparators);
  ApplyGeneralFormatting(value);
  // Catches values that no switch has converted. An empty value becomes an empty string, and a
  // document model is left as it is.
  if (!value.ConvertedToString() && !value.IsDocumentModelValue())
    value.SetValueConvertedToString(
        value.RawValue().IsEmpty() ? core::String() : core::VariantToText(value.RawValue()));
}

FieldSwitchSet CalculatedFieldBase::CreateSwitchesWithArgument(
    std::initializer_list<core::StringView> names) {
  FieldSwitchSet result;
  // The name o is stored as \o. The mapped true carries no information: IsSwitchWithArgument asks
  // only whether the key exists.
  for (const core::StringView name : names) result.emplace(u"\\" + core::String(name), true);
  return result;
}

}  // namespace qv::wp
