// The events of the shown dates as Gantt rows: queried from the storage, grouped, their task
// links turned into the view's links into each successor's row.
#include "apps/calendar/calendar_gantt.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "calendar/events/control_event.h"
#include "calendar/events/resources.h"
#include "calendar/events/task_links.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "platform/text/date_format.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;
using core::String;

namespace calendar_gantt_detail {

// Turns the storage's events for a range of days into a flat list of rows, which the Gantt view
// reads back through callbacks. Show, SetGrouping and ToggleGroup record what to display and end
// in Refresh, which queries, sorts and groups the events and drops the rows of collapsed groups.
// Links are computed last because they are stored as row indexes. FillRow answers the view from
// this list, so the list must be rebuilt after the storage changes. Collapsed groups are
// remembered by caption and therefore survive a rebuild.
constexpr double kGanttMinute = 1.0 / 1440;

ui::GanttLinkKind LinkKindOf(cal::EventRelation relation) {
  switch (relation) {
    case cal::EventRelation::trStartToStart:
      return ui::GanttLinkKind::StartToStart;
    case cal::EventRelation::trFinishToFinish:
      return ui::GanttLinkKind::FinishToFinish;
    case cal::EventRelation::trStartToFinish:
      return ui::GanttLinkKind::StartToFinish;
    // Finish-to-start is also the answer for any relation without a case above.
    default:
      return ui::GanttLinkKind::FinishToStart;
  }
}

String GanttTimeText(double t) {
  return platform::text::FormatDateTime(u"ddddd t", t);
}

}  // namespace calendar_gantt_detail

ResourceGroups::ResourceGroups(cal::SchedulerStorage& storage) {
  cal::StorageResourceItems& items = storage.Resources().Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    // Defined keeps the hidden resources too, so GroupsOf can tell an event of hidden resources
    // from one whose IDs name nothing.
    Defined.push_back(items.Item(i));
    if (items.Item(i)->Visible()) Resources.push_back(items.Item(i));
  }
  // Resources with equal indexes keep the storage's order.
  std::stable_sort(Resources.begin(), Resources.end(),
                   [](cal::StorageResourceItem* a, cal::StorageResourceItem* b) {
                     return a->Index() < b->Index();
                   });
}

std::vector<String> ResourceGroups::Captions() const {
  std::vector<String> captions;
  for (cal::StorageResourceItem* r : Resources) captions.push_back(r->DisplayName());
  captions.push_back(u"(Any)");
  return captions;
}

std::vector<int> ResourceGroups::GroupsOf(cal::SchedulerEvent& event) const {
  std::vector<int> groups;
  // The group after the last shown resource is "(Any)": with 3 shown resources its index is 3, the
  // last entry of Captions.
  if (event.ResourceIDCount() == 0) return {int(Resources.size())};
  // An event shared by several shown resources gets several groups, and so a row under each of
  // them.
  for (size_t g = 0; g < Resources.size(); ++g)
    if (event.IsResourceEvent(Resources[g], false)) groups.push_back(int(g));
  // IDs of resources removed since name none: with no defined resource left the event
  // has none (an event of hidden resources only stays hidden).
  if (groups.empty() &&
      std::none_of(Defined.begin(), Defined.end(),
                   [&](cal::StorageResourceItem* r) { return event.IsSharedWithResource(r); }))
    groups.push_back(int(Resources.size()));
  return groups;
}

CalendarGanttAdapter::CalendarGanttAdapter(cal::SchedulerStorage& storage, ui::GanttView& view)
    : storage_(storage), view_(view) {
  view_.SetColumns({{u"Subject", 200}, {u"Start", 140}, {u"Finish", 140}, {u"Resource", 120}});
  view_.SetTreeColumn(0);
  view_.SetReadOnly(true);
  view_.CanEditCell = [](int32_t, int) { return false; };
  view_.RowData = [this](int32_t row, ui::GanttViewRow& out) { FillRow(row, out); };
  view_.OnToggleExpand = [this](int32_t row) { ToggleGroup(row); };
  view_.IsNonWorkingDay = [](double day) {
    const int weekday = core::DayOfWeek(day);
    return weekday == 0 || weekday == 6;
  };
}

CalendarGanttAdapter::~CalendarGanttAdapter() {
  // RowData and OnToggleExpand capture this adapter, and the view outlives it, so the callbacks
  // are cleared before the view could call into a destroyed object.
  view_.RowData = nullptr;
  view_.IsNonWorkingDay = nullptr;
  view_.CanEditCell = nullptr;
  view_.OnToggleExpand = nullptr;
}

void CalendarGanttAdapter::ToggleGroup(int32_t row) {
  if (row < 0 || size_t(row) >= rows_.size() || !rows_[size_t(row)].Group) return;
  const String caption = rows_[size_t(row)].Caption;
  // erase returns 0 when the caption was not in the set, so this one line toggles. Groups with the
  // same caption fold together.
  if (!collapsed_.erase(caption)) collapsed_.insert(caption);
  Refresh();
}

void CalendarGanttAdapter::Show(double first, double last, double scaleStart) {
  first_ = std::floor(first);
  // A last day before the first is raised to it, so at least one day is shown and the bounds of
  // the clamp below stay in order.
  last_ = std::max(first_, std::floor(last));
  // The view's range is wider than the queried days on both sides: days 10 to 12 give 9 and 14.
  view_.SetDateRange(first_ - 1, last_ + 2);
  view_.SetFirstVisibleDate(std::clamp(std::floor(scaleStart), first_, last_));
  Refresh();
}

void CalendarGanttAdapter::SetGrouping(SchedulerGrouping grouping) {
  grouping_ = grouping;
  Refresh();
}

void CalendarGanttAdapter::Refresh() {
  using namespace calendar_gantt_detail;
  rows_.clear();
  cal::FilteredEventList list;
  // The query stops one minute short of the midnight after the last day, so an event that begins
  // at that midnight is not asked for.
  storage_.GetEvents(list, first_, last_ + 1 - kGanttMinute);
  std::vector<cal::SchedulerControlEvent*> events;
  for (int32_t i = 0; i < list.Count(); ++i)
    if (cal::SchedulerControlEvent* e = list.ControlEvent(i)) events.push_back(e);
  std::stable_sort(events.begin(), events.end(),
                   [](cal::SchedulerControlEvent* a, cal::SchedulerControlEvent* b) {
                     // Earlier starts come first, then earlier finishes; events equal in both keep
                     // the order of the query.
                     return a->Start() != b->Start() ? a->Start() < b->Start()
                                                     : a->Finish() < b->Finish();
                   });
  const auto eventRow = [](cal::SchedulerControlEvent* e) {
    Row row;
    row.Caption = e->Caption();
    row.Start = e->Start();
    row.Finish = e->Finish();
    // Links are looked up by this pointer, so an event without a source gets a row but takes no
    // part in links.
    row.Event = e->Source() ? e->Source() : nullptr;
    row.Resources = e->GetResourcesText();
    return row;
  };
  const auto addGroup = [&](const String& caption,
                            const std::vector<cal::SchedulerControlEvent*>& members) {
    Row group;
    group.Caption = caption;
    group.Group = true;
    // The heading spans from the earliest start to the latest finish of its members. Without
    // members both stay 0, and FillRow then gives it no bar.
    for (size_t k = 0; k < members.size(); ++k) {
      group.Start = k == 0 ? members[k]->Start() : std::min(group.Start, members[k]->Start());
      group.Finish = k == 0 ? members[k]->Finish() : std::max(group.Finish, members[k]->Finish());
    }
    rows_.push_back(group);
    for (cal::SchedulerControlEvent* e : members) rows_.push_back(eventRow(e));
  };
  switch (grouping_) {
    case SchedulerGrouping::None:
      for (cal::SchedulerControlEvent* e : events) rows_.push_back(eventRow(e));
      break;
    case SchedulerGrouping::Date:
      for (double day = first_; day <= last_; day += 1) {
        std::vector<cal::SchedulerControlEvent*> members;
        // An event is listed under each day it touches. One from day 10 at 18:00 to day 12 at
        // 00:00 appears under 10 and 11 but not 12, because its finish is not after the start of
        // day 12. The last test keeps an event without length at midnight on its own day.
        for (cal::SchedulerControlEvent* e : events)
          if (std::floor(e->Start()) <= day && (e->Finish() > day || std::floor(e->Start()) == day))
            members.push_back(e);
        if (!members.empty())
          addGroup(platform::text::FormatDateTime(u"dddd d mmmm yyyy", day), members);
      }
      break;
    case SchedulerGrouping::Resource: {
      const ResourceGroups groups(storage_);
      std::vector<std::vector<cal::SchedulerControlEvent*>> members(groups.Resources.size() + 1);
      for (cal::SchedulerControlEvent* e : events)
        for (int g : groups.GroupsOf(*e)) members[size_t(g)].push_back(e);
      const std::vector<String> captions = groups.Captions();
      // A shown resource without events still gets its heading, whereas a day without events gets
      // none.
      for (size_t g = 0; g < groups.Resources.size(); ++g) addGroup(captions[g], members[g]);
      // "(Any)" while there are no resources, or when events have none.
      if (groups.Resources.empty() || storage_.Resources().Items().Count() == 0 ||
          !members.back().empty())
        addGroup(captions.back(), members.back());
      break;
    }
  }
  // The events of a collapsed group are left out.
  std::vector<Row> shown;
  bool hiding = false;
  for (Row& row : rows_) {
    if (row.Group) {
      // A heading decides for the rows that follow it, up to the next heading. Without grouping
      // there are no headings, so nothing is hidden.
      hiding = collapsed_.count(row.Caption) > 0;
      row.Expanded = !hiding;
    } else if (hiding) {
      continue;
    }
    shown.push_back(std::move(row));
  }
  rows_ = std::move(shown);
  // The links: into every row of a successor, from its predecessor's row in the same group
  // (or its first row).
  std::map<const cal::SchedulerEvent*, std::vector<int32_t>> rowsOf;
  // An event can have a row in several groups, so the map holds a list for it, in ascending order.
  // Headings have no event and stay out.
  for (size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r].Event) rowsOf[rows_[r].Event].push_back(int32_t(r));
  // Walks up to the nearest heading. Without grouping it reaches -1 from any row, so all rows
  // count as one group.
  const auto groupOf = [this](int32_t row) {
    while (row >= 0 && !rows_[size_t(row)].Group) --row;
    return row;
  };
  for (size_t r = 0; r < rows_.size(); ++r) {
    cal::SchedulerEvent* predecessor = rows_[r].Event;
    // Handles a predecessor once, at its first row; an event shown in two groups would otherwise
    // add its links twice.
    if (!predecessor || rowsOf[predecessor].front() != int32_t(r)) continue;
    cal::EventLinks& links = predecessor->TaskLinks();
    for (int32_t i = 0; i < links.Count(); ++i) {
      const cal::EventItemLink* link = links.ItemLink(i);
      const auto successor = rowsOf.find(link->Link());
      // A successor that is outside the shown days or inside collapsed groups only has no row, so
      // its link is dropped.
      if (!link->Link() || successor == rowsOf.end()) continue;
      for (int32_t to : successor->second) {
        // The first row is the fallback when the predecessor has none in the successor's group.
        // With the predecessor in rows 1 and 5 under headings 0 and 4, a successor in row 6 is
        // linked from row 5 and one in row 2 from row 1.
        int32_t from = rowsOf[predecessor].front();
        for (int32_t candidate : rowsOf[predecessor])
          if (groupOf(candidate) == groupOf(to)) from = candidate;
        ui::GanttViewLink v;
        v.FromRow = from;
        v.FromStart = rows_[size_t(from)].Start;
        v.FromFinish = rows_[size_t(from)].Finish;
        v.Kind = LinkKindOf(link->Relation());
        rows_[size_t(to)].Predecessors.push_back(v);
      }
    }
  }
  view_.SetRowCount(int32_t(rows_.size()));
  view_.Invalidate();
}

void CalendarGanttAdapter::FillRow(int32_t row, ui::GanttViewRow& out) const {
  using namespace calendar_gantt_detail;
  // A row number outside the list leaves `out` untouched.
  if (row < 0 || size_t(row) >= rows_.size()) return;
  const Row& r = rows_[size_t(row)];
  const bool grouped = grouping_ != SchedulerGrouping::None;
  out.Cells = {r.Caption, r.Group ? String() : GanttTimeText(r.Start),
               r.Group ? String() : GanttTimeText(r.Finish), r.Resources};
  out.Level = grouped && !r.Group ? 1 : 0;
  out.HasChildren = r.Group;
  out.Expanded = r.Expanded;
  out.Start = r.Start;
  out.Finish = r.Finish;
  // An event without length is drawn as a milestone, while a heading without length gets no bar.
  out.Bar = r.Group ? (r.Finish > r.Start ? ui::GanttBarKind::Summary : ui::GanttBarKind::None)
            : r.Finish > r.Start ? ui::GanttBarKind::Task
                                 : ui::GanttBarKind::Milestone;
  out.Predecessors = r.Predecessors;
}

}  // namespace qv::apps::calendar
