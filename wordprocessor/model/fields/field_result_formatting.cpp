// Formatting of layout-dependent field results.
#include "wordprocessor/model/fields/field_result_formatting.h"

#include "core/variant.h"
#include "platform/text/case_mapping.h"
#include "wordprocessor/model/fields/general_field_formatter.h"
#include "wordprocessor/model/fields/numeric_field_formatter.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

GeneralSwitchMeaning MeaningOfGeneralSwitch(core::StringView fieldSwitch) {
  const core::String upper = platform::text::ToUpper(fieldSwitch);
  if (upper == u"MERGEFORMAT" || upper == u"MERGEFORMATINET")
    return GeneralSwitchMeaning::MergeFormat;
  if (upper == u"CHARFORMAT") return GeneralSwitchMeaning::CharFormat;
  return GeneralSwitchMeaning::Format;
}

int32_t FieldResultFormatting::GetNumericValue(IPageNumberSource*, DocumentModel*) const {
  RaiseInternalError();
}

core::String FieldResultFormatting::ApplyImplicitFormatting(IPageNumberSource*,
                                                            const core::String& text,
                                                            int32_t) const {
  return text;
}

core::String FieldResultFormatting::GetValueCore(IPageNumberSource* formatter,
                                                 int32_t value) const {
  NumericFieldFormatter numericFormatter;
  core::String text = numericFormatter.Format(numericFormatting_.value_or(core::String()),
                                              numericFormatting_.has_value(), value);
  bool switchApplied = false;
  GeneralFieldFormatter generalFormatter;
  for (const core::String& fieldSwitch : GetGeneralFormatting()) {
    if (MeaningOfGeneralSwitch(fieldSwitch) != GeneralSwitchMeaning::Format) continue;
    text = generalFormatter.Format(core::Variant(value), text, fieldSwitch);
    switchApplied = true;
  }
  // The implicit number style stands in only where nothing explicit formatted the number.
  if (!switchApplied && (!numericFormatting_ || numericFormatting_->empty()))
    text = ApplyImplicitFormatting(formatter, text, value);
  return text;
}

core::String FieldResultFormatting::GetValue(IPageNumberSource* formatter,
                                             DocumentModel* documentModel) const {
  // Without a number there is nothing to show: the caller keeps what the field showed.
  const int32_t value = GetNumericValue(formatter, documentModel);
  try {
    return GetValueCore(formatter, value);
  } catch (const core::ArgumentException&) {
    // The formatters' errors (a picture or switch they cannot apply) ...
    if (documentModel && documentModel->GetFieldOptions().ThrowExceptionOnInvalidFormatSwitch())
      throw;
  } catch (const RichTextException&) {
    // ... and the number converters' "not a valid value" reach the caller when asked for.
    if (documentModel && documentModel->GetFieldOptions().ThrowExceptionOnInvalidFormatSwitch())
      throw;
  } catch (const std::exception&) {
    // Anything else is no fault of the switches: the bare number.
  }
  return core::IntToStr(value);
}

core::String FieldResultFormatting::GetValueOrLastResult(IPageNumberSource* formatter,
                                                         DocumentModel* documentModel,
                                                         const core::String& lastResult) const {
  int32_t value = 0;
  try {
    value = GetNumericValue(formatter, documentModel);
  } catch (const std::exception&) {
    return lastResult.empty() ? core::String(u"#") : lastResult;
  }
  try {
    return GetValueCore(formatter, value);
  } catch (const std::exception&) {
    return core::IntToStr(value);
  }
}

}  // namespace qv::wp
