// The Calendar's Gantt view: the platform's Gantt view over the storage's events of the
// shown dates, a row per event with its bar and the task links between events as arrows,
// grouped by nothing, by date or by resource (the resources in their layout's order, those
// hidden left out; "(Any)" holds the events without a resource, or every event when no
// resource is defined).
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/ui/views/gantt_view.h"

namespace qv::cal {
class SchedulerEvent;
class SchedulerStorage;
class StorageResourceItem;
}  // namespace qv::cal

namespace qv::apps::calendar {

enum class SchedulerGrouping { None, Date, Resource };

// The groups of the grouping by resource: the resources shown, in their order, then
// "(Any)" for the events without a resource (every event while no resource exists), IDs
// that name no resource of the storage not counted.
struct ResourceGroups {
  std::vector<cal::StorageResourceItem*> Resources;  // those shown
  std::vector<cal::StorageResourceItem*> Defined;    // all of them
  explicit ResourceGroups(cal::SchedulerStorage& storage);
  std::vector<core::String> Captions() const;
  // The groups of an event (indexes into Captions).
  std::vector<int> GroupsOf(cal::SchedulerEvent& event) const;
};

class CalendarGanttAdapter {
 public:
  // Neither is owned; both must outlive this.
  CalendarGanttAdapter(cal::SchedulerStorage& storage, platform::ui::GanttView& view);
  ~CalendarGanttAdapter();
  CalendarGanttAdapter(const CalendarGanttAdapter&) = delete;
  CalendarGanttAdapter& operator=(const CalendarGanttAdapter&) = delete;

  // Shows the events of the days from `first` to `last` (whole dates, the last included),
  // the time scale starting at `scaleStart` (at `first` without it).
  void Show(double first, double last) { Show(first, last, first); }
  void Show(double first, double last, double scaleStart);
  // Queries the shown days again (after the storage or the grouping changed).
  void Refresh();
  SchedulerGrouping Grouping() const { return grouping_; }
  void SetGrouping(SchedulerGrouping grouping);

  // A row: a group's heading (its events follow it, one level in) or an event.
  struct Row {
    core::String Caption;
    bool Group = false;
    bool Expanded = true;  // a group's events are shown
    double Start = 0, Finish = 0;
    cal::SchedulerEvent* Event = nullptr;  // the storage's event (the pattern's occurrence)
    core::String Resources;
    std::vector<platform::ui::GanttViewLink> Predecessors;
  };
  const std::vector<Row>& Rows() const { return rows_; }
  // Collapses or expands a group's row (its events hidden or shown again).
  void ToggleGroup(int32_t row);
  // The captions of the collapsed groups.
  const std::set<core::String>& Collapsed() const { return collapsed_; }
  void SetCollapsed(std::set<core::String> captions) { collapsed_ = std::move(captions); }
  // The days shown.
  double FirstDay() const { return first_; }
  double LastDay() const { return last_; }

 private:
  void FillRow(int32_t row, platform::ui::GanttViewRow& out) const;

  cal::SchedulerStorage& storage_;
  platform::ui::GanttView& view_;
  SchedulerGrouping grouping_ = SchedulerGrouping::None;
  double first_ = 0, last_ = 0;
  std::vector<Row> rows_;
  std::set<core::String> collapsed_;  // the captions of the collapsed groups
};

}  // namespace qv::apps::calendar
