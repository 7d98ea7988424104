/*
 * Keeps the line numbering settings as the texts and choices the user sees, beside a copy of the
 * value the dialog was opened with. Validate checks the texts, Value turns them back into a line
 * numbering value, and Changed and Accept both go through Validate before they call Value. A Step
 * below 1 stands for numbering being off.
 */
#include "apps/docs/dialogs/line_numbering_dialog.h"

#include <algorithm>
#include <cmath>

#include "apps/docs/dialogs/dialog_units.h"

namespace qv::apps::docs {

namespace {

constexpr const char16_t* kAutoDistance = u"Auto";

bool IsAutoDistance(const core::String& text) {
  return text.empty() || core::AsciiLower(text) == u"auto";
}

}  // namespace

// Numbers below 1 are shown as 1, so a section without numbering (Step 0) opens switched off but
// with a valid count of 1 ready for when it is switched on.
LineNumberingDialog::LineNumberingDialog(const wp::LineNumberingInfo& shown, float unitsPerInch)
    : unitsPerInch_(unitsPerInch),
      on_(shown.Step >= 1),
      startText_(core::IntToStr(std::max(1, shown.StartingLineNumber))),
      distanceText_(shown.Distance > 0 ? FormatLength(shown.Distance, unitsPerInch)
                                       : core::String(kAutoDistance)),
      stepText_(core::IntToStr(std::max(1, shown.Step))),
      restart_(shown.NumberingRestartType) {
  shown_.CopyFrom(shown);
  // A restart kind beyond the three (the presets' "off") shows as restarting each page.
  if (static_cast<int>(restart_) > static_cast<int>(wp::RichTextLineNumberingRestart::Continuous))
    restart_ = wp::RichTextLineNumberingRestart::NewPage;
}

// Checks start, distance and step in that order and reports the first failure.
core::String LineNumberingDialog::Validate() const {
  if (!on_) return {};
  int32_t start = 0;
  if (!core::TryStrToInt(startText_, start)) return u"This is not a valid number.";
  if (start < 1 || start > kMaxStart) return u"The starting number must be between 1 and 32767.";
  if (!IsAutoDistance(distanceText_)) {
    const std::optional<int32_t> distance = ParseLength(distanceText_, unitsPerInch_);
    if (!distance) return u"This is not a valid measurement.";
    // The limit is 22 inches in model units: with 1440 units to an inch it is 31680.
    if (*distance < 0 || *distance > std::lround(22 * unitsPerInch_))
      return LengthRangeMessage(u"measurement", 0, 22);
  }
  int32_t step = 0;
  if (!core::TryStrToInt(stepText_, step)) return u"This is not a valid number.";
  if (step < 1 || step > kMaxCountBy) return u"The count must be between 1 and 100.";
  return {};
}

wp::LineNumberingInfo LineNumberingDialog::Value() const {
  wp::LineNumberingInfo value;
  // Starting from the shown value is what keeps the other settings when only Step is set to 0.
  value.CopyFrom(shown_);
  if (!on_) {
    value.Step = 0;
    return value;
  }
  core::TryStrToInt(startText_, value.StartingLineNumber);
  value.Distance =
      IsAutoDistance(distanceText_) ? 0 : ParseLength(distanceText_, unitsPerInch_).value_or(0);
  core::TryStrToInt(stepText_, value.Step);
  value.NumberingRestartType = restart_;
  return value;
}

bool LineNumberingDialog::Changed() const {
  // Input that does not validate counts as a change, and this return also keeps Value from running
  // on text it cannot parse.
  if (!Validate().empty()) return true;
  const wp::LineNumberingInfo value = Value();
  if ((value.Step >= 1) != (shown_.Step >= 1)) return true;
  // Off before and off now: edits to the other boxes do not count.
  if (value.Step < 1) return false;
  return value.Step != shown_.Step || value.StartingLineNumber != shown_.StartingLineNumber ||
         value.Distance != shown_.Distance ||
         value.NumberingRestartType != shown_.NumberingRestartType;
}

bool LineNumberingDialog::Accept(wp::LineNumberingInfo& result, core::String& message) const {
  message = Validate();
  if (!message.empty()) return false;
  // Reached only with valid input; on a refusal `result` is untouched.
  result.CopyFrom(Value());
  return true;
}

}  // namespace qv::apps::docs
