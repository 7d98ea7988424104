// The Tabs dialog's logic, without Qt: the stops the selected paragraphs share (none when
// they differ), the stop being edited (position, alignment, leader), Set, Clear and Clear
// All, the default stops' width, and on OK the new list of stops.
#pragma once

#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/formatting/tab_formatting.h"

namespace qv::apps::docs {

class TabsDialog {
 public:
  TabsDialog(const wp::TabFormattingInfo& shown, int32_t defaultTabWidth, float unitsPerInch);

  // The stops as they stand, by ascending position.
  const std::vector<wp::TabInfo>& Stops() const { return stops_; }
  // The list's line of a stop.
  core::String StopText(const wp::TabInfo& stop) const;
  // The stops cleared since the dialog opened, as the list of stops to be cleared shows them.
  core::String ClearedText() const;

  // The stop being edited: choosing a stop of the list fills it.
  void Select(int32_t index);
  const core::String& PositionText() const { return positionText_; }
  void SetPositionText(const core::String& value) { positionText_ = core::Trim(value); }
  wp::RichTextTabAlignmentType Alignment() const { return alignment_; }
  void SetAlignment(wp::RichTextTabAlignmentType value) { alignment_ = value; }
  wp::RichTextTabLeaderType Leader() const { return leader_; }
  void SetLeader(wp::RichTextTabLeaderType value) { leader_ = value; }

  // Adds the stop being edited, or changes the one at its position; false with the message
  // for an invalid position.
  bool SetStop(core::String& message);
  // Removes the stop at the position being edited; false when there is none.
  bool ClearStop();
  void ClearAll();

  const core::String& DefaultWidthText() const { return defaultWidthText_; }
  void SetDefaultWidthText(const core::String& value) { defaultWidthText_ = core::Trim(value); }

  bool Changed() const;
  // OK first sets a position typed but not yet set, as a user expects; false with the
  // message for invalid input. Else the stops and the default width to hand back.
  bool Accept(wp::TabFormattingInfo& stops, int32_t& defaultTabWidth, core::String& message);

 private:
  core::String CheckDefaultWidth(int32_t& width) const;

  float unitsPerInch_;
  std::vector<wp::TabInfo> shownStops_;
  std::vector<wp::TabInfo> stops_;
  std::vector<int32_t> cleared_;
  int32_t shownDefaultWidth_;
  core::String defaultWidthText_;
  core::String positionText_;
  wp::RichTextTabAlignmentType alignment_ = wp::RichTextTabAlignmentType::Left;
  wp::RichTextTabLeaderType leader_ = wp::RichTextTabLeaderType::None;
};

}  // namespace qv::apps::docs
