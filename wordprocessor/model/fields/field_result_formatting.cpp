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
  int32_t value = 0;
  try {
    value = GetNumericValue(formatter, documentModel);
    return GetValueCore(formatter, value);
  } catch (...) {
    if (documentModel && documentModel->GetFieldOptions().ThrowExceptionOnInvalidFormatSwitch())
      throw;
    return core::IntToStr(value);
  }
}

}  // namespace qv::wp
