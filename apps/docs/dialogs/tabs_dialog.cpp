/*
 * Keeps a working copy of the tab stops, sorted by position, beside the one stop being edited, and
 * turns lengths into text and back. Select loads the edited fields from the list; SetStop,
 * ClearStop and ClearAll change the list. The caller gets nothing until Accept, which replaces its
 * list with the working one. The cleared positions serve only the text from ClearedText.
 */
#include "apps/docs/dialogs/tabs_dialog.h"

#include <algorithm>

#include "apps/docs/dialogs/dialog_units.h"

namespace qv::apps::docs {

namespace {

const char16_t* AlignmentName(wp::RichTextTabAlignmentType alignment) {
  switch (alignment) {
    case wp::RichTextTabAlignmentType::Center:
      return u"Center";
    case wp::RichTextTabAlignmentType::Right:
      return u"Right";
    case wp::RichTextTabAlignmentType::Decimal:
      return u"Decimal";
    default:
      return u"Left";
  }
}

}  // namespace

TabsDialog::TabsDialog(const wp::TabFormattingInfo& shown, int32_t defaultTabWidth,
                       float unitsPerInch)
    : unitsPerInch_(unitsPerInch), shownDefaultWidth_(defaultTabWidth) {
  // Deleted and default stops are left out. The copy for Changed is taken after sorting, so both
  // lists start in the same order.
  for (const wp::TabInfo& stop : shown.List())
    if (!stop.Deleted && !stop.IsDefault) stops_.push_back(stop);
  std::sort(stops_.begin(), stops_.end(), wp::DefaultTabInfoComparer());
  shownStops_ = stops_;
  defaultWidthText_ = FormatLength(defaultTabWidth, unitsPerInch);
  if (!stops_.empty()) Select(0);
}

core::String TabsDialog::StopText(const wp::TabInfo& stop) const {
  return FormatLength(stop.Position, unitsPerInch_) + u"  " + AlignmentName(stop.Alignment);
}

core::String TabsDialog::ClearedText() const {
  core::String text;
  for (int32_t position : cleared_) {
    if (!text.empty()) text += u", ";
    text += FormatLength(position, unitsPerInch_);
  }
  return text;
}

void TabsDialog::Select(int32_t index) {
  // An index outside the list, such as -1 when no line is chosen, keeps the edited stop as it is.
  if (index < 0 || index >= static_cast<int32_t>(stops_.size())) return;
  const wp::TabInfo& stop = stops_[static_cast<size_t>(index)];
  positionText_ = FormatLength(stop.Position, unitsPerInch_);
  alignment_ = stop.Alignment;
  leader_ = stop.Leader;
}

bool TabsDialog::SetStop(core::String& message) {
  message.clear();
  const std::optional<int32_t> position = ParseLength(positionText_, unitsPerInch_);
  if (!position) {
    message = u"This is not a valid tab stop.";
    return false;
  }
  // At 300 units per inch the range is -6600 to 6600, both ends allowed.
  if (*position < -22 * unitsPerInch_ || *position > 22 * unitsPerInch_) {
    message = LengthRangeMessage(u"tab stop", -22, 22);
    return false;
  }
  const wp::TabInfo stop = wp::TabInfo::Create(*position, alignment_, leader_, false, false);
  // A position holds one stop: setting at a taken position swaps in the new alignment and leader,
  // and a new position goes in at its sorted place.
  auto same = std::find_if(stops_.begin(), stops_.end(),
                           [&](const wp::TabInfo& s) { return s.Position == *position; });
  if (same != stops_.end())
    *same = stop;
  else
    stops_.insert(
        std::upper_bound(stops_.begin(), stops_.end(), stop, wp::DefaultTabInfoComparer()), stop);
  std::erase(cleared_, *position);
  positionText_ = FormatLength(*position, unitsPerInch_);
  return true;
}

bool TabsDialog::ClearStop() {
  const std::optional<int32_t> position = ParseLength(positionText_, unitsPerInch_);
  if (!position) return false;
  auto stop = std::find_if(stops_.begin(), stops_.end(),
                           [&](const wp::TabInfo& s) { return s.Position == *position; });
  if (stop == stops_.end()) return false;
  cleared_.push_back(stop->Position);
  stops_.erase(stop);
  // The edited position must move off the stop just removed, or Accept would find it unlisted and
  // set it again.
  if (!stops_.empty())
    Select(0);
  else
    positionText_.clear();
  return true;
}

void TabsDialog::ClearAll() {
  for (const wp::TabInfo& stop : stops_) cleared_.push_back(stop.Position);
  stops_.clear();
  positionText_.clear();
}

core::String TabsDialog::CheckDefaultWidth(int32_t& width) const {
  const std::optional<int32_t> value = ParseLength(defaultWidthText_, unitsPerInch_);
  if (!value) return u"This is not a valid measurement.";
  // At 300 units per inch this allows 3 to 6600; width is written only on success.
  if (*value < unitsPerInch_ / 100 || *value > 22 * unitsPerInch_)
    return LengthRangeMessage(u"default tab stops", 0.01, 22);
  width = *value;
  return {};
}

bool TabsDialog::Changed() const {
  int32_t width = 0;
  if (CheckDefaultWidth(width).empty() && width != shownDefaultWidth_) return true;
  return !(stops_ == shownStops_);
}

bool TabsDialog::Accept(wp::TabFormattingInfo& stops, int32_t& defaultTabWidth,
                        core::String& message) {
  message.clear();
  int32_t width = shownDefaultWidth_;
  message = CheckDefaultWidth(width);
  if (!message.empty()) return false;
  // An empty position means nothing is pending. Text that matches a listed stop in position,
  // alignment and leader needs no Set; a changed leader alone does.
  if (!positionText_.empty()) {
    const std::optional<int32_t> position = ParseLength(positionText_, unitsPerInch_);
    const bool listed =
        position && std::any_of(stops_.begin(), stops_.end(), [&](auto& s) {
          return s.Position == *position && s.Alignment == alignment_ && s.Leader == leader_;
        });
    if (!listed && !SetStop(message)) return false;
  }
  // Reached only after both checks pass, so a refusal leaves the caller's stops and width
  // untouched.
  stops.Clear();
  for (const wp::TabInfo& stop : stops_) stops.Add(stop);
  defaultTabWidth = width;
  return true;
}

}  // namespace qv::apps::docs
