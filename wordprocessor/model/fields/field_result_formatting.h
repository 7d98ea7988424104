// How a field's result is formatted: the numeric picture and the general switches of the
// field code. Results whose number depends on the layout (page numbers, page counts, note
// numbers) derive from it; the layout asks GetValue for their text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

class DocumentModel;
class IPageNumberSource;

// What a general switch is: a format of the result, or an option that only tells the result
// replacement how to apply the result (MERGEFORMAT and MERGEFORMATINET, CHARFORMAT).
enum class GeneralSwitchMeaning { Format, MergeFormat, CharFormat };
GeneralSwitchMeaning MeaningOfGeneralSwitch(core::StringView fieldSwitch);

class FieldResultFormatting {
 public:
  FieldResultFormatting(std::optional<core::String> numericFormatting,
                        std::vector<core::String> generalFormatting)
      : numericFormatting_(std::move(numericFormatting)),
        generalFormatting_(std::move(generalFormatting)) {}
  virtual ~FieldResultFormatting() = default;

  const std::optional<core::String>& NumericFormatting() const { return numericFormatting_; }
  // Whether the final formatting pass computes the text again (the page count is known
  // only then).
  virtual bool GetRecalculateOnSecondaryFormatting() const { return false; }
  virtual const std::vector<core::String>& GetGeneralFormatting() const {
    return generalFormatting_;
  }
  // The number to show for the run being laid out (the formatter is null in the final
  // pass). Each kind of result gives its own; the base raises the internal error.
  virtual int32_t GetNumericValue(IPageNumberSource* formatter, DocumentModel* documentModel) const;
  virtual std::unique_ptr<FieldResultFormatting> Clone() const = 0;
  // The number style a result has without explicit formatting; the text unchanged here.
  virtual core::String ApplyImplicitFormatting(IPageNumberSource* formatter,
                                               const core::String& text, int32_t value) const;

  // The number under the picture and the general switches. A picture or switch that fails
  // gives the bare number, unless the model's field options ask for its error; an error of
  // GetNumericValue (no number to show) always reaches the caller.
  core::String GetValue(IPageNumberSource* formatter, DocumentModel* documentModel) const;
  // What a layout shows, whatever the field options: the formatted number, the bare number
  // when a picture or switch fails, the last result shown when there is no number (the
  // model's "#" before the first), so that a field that cannot format never stops a layout.
  core::String GetValueOrLastResult(IPageNumberSource* formatter, DocumentModel* documentModel,
                                    const core::String& lastResult) const;

 private:
  core::String GetValueCore(IPageNumberSource* formatter, int32_t value) const;

  std::optional<core::String> numericFormatting_;
  std::vector<core::String> generalFormatting_;
};

}  // namespace qv::wp
