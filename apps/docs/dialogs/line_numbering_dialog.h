// The Line Numbers dialog's logic, without Qt: whether lines are numbered, the number to
// start at, the distance from the text ("Auto" for the default), the count-by step and
// when numbering restarts. OK hands back the whole line numbering value with the user's
// changes; turning numbering off keeps the other settings for the next time.
#pragma once

#include "core/strings.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::apps::docs {

class LineNumberingDialog {
 public:
  static constexpr int32_t kMaxStart = 32767;
  static constexpr int32_t kMaxCountBy = 100;

  // `unitsPerInch`: the document's model units in an inch.
  LineNumberingDialog(const wp::LineNumberingInfo& shown, float unitsPerInch);

  bool AddLineNumbering() const { return on_; }
  void SetAddLineNumbering(bool value) { on_ = value; }
  const core::String& StartAtText() const { return startText_; }
  void SetStartAtText(const core::String& value) { startText_ = core::Trim(value); }
  // "Auto" (or blank) for a distance of 0.
  const core::String& FromTextText() const { return distanceText_; }
  void SetFromTextText(const core::String& value) { distanceText_ = core::Trim(value); }
  const core::String& CountByText() const { return stepText_; }
  void SetCountByText(const core::String& value) { stepText_ = core::Trim(value); }
  wp::RichTextLineNumberingRestart Restart() const { return restart_; }
  void SetRestart(wp::RichTextLineNumberingRestart value) { restart_ = value; }

  bool Changed() const;
  // The message OK shows instead of closing; empty when the input is valid. The boxes are
  // checked only while numbering is on.
  core::String Validate() const;
  // OK: false with the message for invalid input; else `result` is the value to write.
  bool Accept(wp::LineNumberingInfo& result, core::String& message) const;

 private:
  // The value the boxes describe; only when Validate passes.
  wp::LineNumberingInfo Value() const;

  float unitsPerInch_;
  wp::LineNumberingInfo shown_;
  bool on_;
  core::String startText_;
  core::String distanceText_;
  core::String stepText_;
  wp::RichTextLineNumberingRestart restart_;
};

}  // namespace qv::apps::docs
