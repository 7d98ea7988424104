// Predecessor links, their texts and the task's link list.
#include "project/model/task_links.h"

#include <cmath>

#include "platform/text/locale_format.h"
#include "project/model/data_model.h"
#include "project/model/resource_strings.h"
#include "project/model/tasks.h"

namespace qv::prj {

// Stores one task dependency, keeps a task's list of them and turns both into text such as "3SS"
// or "3FS+2 days". Setters record a value together with its assigned bit, and the text methods
// test those bits to tell a set value from a default. A link finds its task through the list that
// owns it, and the task list through that task; along this path, changes of the predecessor mark
// UIDs dirty so that successors can be gathered again. A link outside such a chain still stores
// its values but marks nothing.
GanttControlTask* GanttControlTaskPredecessorLink::Task() const {
  const auto* links = dynamic_cast<const GanttControlTaskPredecessorLinks*>(Owner());
  return links ? links->Task() : nullptr;
}

// The uid is that of a predecessor whose successors changed, not that of the task owning the link.
// A missing task or task list ends the walk quietly, so a link can be filled before its task sits
// in a list.
void GanttControlTaskPredecessorLink::MarkDirty(int32_t uid) const {
  if (const GanttControlTask* task = Task())
    if (GanttControlTasks* tasks = task->Owner()) tasks->MarkTaskDirty(uid);
}

void GanttControlTaskPredecessorLink::SetPredecessorUID(int32_t value) {
  const bool assigned =
      assignedValues_.Contains(GanttTaskPredecessorLinkAssignedValue::PredecessorUID);
  // An equal value is skipped only when its bit is set: setting 0 on a new link still has to
  // record the assignment.
  if (assigned && predecessorUID_ == value) return;
  // The old predecessor loses a successor and the new one gains it, so both are marked. Changing 3
  // to 5 marks 3 here and 5 below; a first assignment marks just the new UID.
  if (assigned) MarkDirty(predecessorUID_);
  SetAssigned(assignedValues_, GanttTaskPredecessorLinkAssignedValue::PredecessorUID,
              predecessorUID_, value);
  MarkDirty(value);
}

void GanttControlTaskPredecessorLink::SetType(GanttControlTaskPredecessorLinkType value) {
  SetAssigned(assignedValues_, GanttTaskPredecessorLinkAssignedValue::Type, type_, value);
}

void GanttControlTaskPredecessorLink::SetCrossProject(bool value) {
  SetAssigned(assignedValues_, GanttTaskPredecessorLinkAssignedValue::CrossProject, crossProject_,
              value);
}

void GanttControlTaskPredecessorLink::SetCrossProjectName(const core::String& value) {
  SetAssigned(assignedValues_, GanttTaskPredecessorLinkAssignedValue::CrossProjectName,
              crossProjectName_, value);
}

void GanttControlTaskPredecessorLink::SetLinkLag(int32_t value) {
  SetAssigned(assignedValues_, GanttTaskPredecessorLinkAssignedValue::LinkLag, linkLag_, value);
}

void GanttControlTaskPredecessorLink::SetLagFormat(DurationFormatCode value) {
  SetAssigned(assignedValues_, GanttTaskPredecessorLinkAssignedValue::LagFormat, lagFormat_, value);
}

void GanttControlTaskPredecessorLink::ResetValue(GanttTaskPredecessorLinkAssignedValue value) {
  // Must run before the bit is cleared, since the bit tells whether there was a predecessor to
  // mark.
  if (value == GanttTaskPredecessorLinkAssignedValue::PredecessorUID &&
      assignedValues_.Contains(value))
    MarkDirty(predecessorUID_);
  ResetAssigned(assignedValues_, value);
}

// A lag counts once it has a value, is not zero and has a format to show it in. GetLagText relies
// on the non-zero part when it picks the sign.
bool GanttControlTaskPredecessorLink::HasLag() const {
  return assignedValues_.Contains(GanttTaskPredecessorLinkAssignedValue::LinkLag) &&
         linkLag_ != 0 &&
         assignedValues_.Contains(GanttTaskPredecessorLinkAssignedValue::LagFormat);
}

// Each elapsed code is one above its working-time partner: 4 beside 3, 12 beside 11, 20 beside 19.
bool GanttControlTaskPredecessorLink::IsElapsedLagFormat() const {
  switch (lagFormat_) {
    case 4:
    case 6:
    case 8:
    case 10:
    case 12:
    case 20:
      return true;
    default:
      return false;
  }
}

bool GanttControlTaskPredecessorLink::IsPercentLagFormat() const {
  return lagFormat_ == 19 || lagFormat_ == 20;
}

core::String GanttControlTaskPredecessorLink::GetLagText() const {
  if (!HasLag()) return {};
  // Tenths of a minute per unit: 8-hour days, 5-day weeks and 20-day months for working
  // units; 24-hour days, 7-day weeks and 30-day months for elapsed ones.
  double divisor = 10;
  core::StringView singular;
  core::StringView plural;
  switch (lagFormat_) {
    case 3:
    case 4:
      divisor = 10;
      singular = sqeGanttControlDurationFormatMinuteShort;
      plural = sqeGanttControlDurationFormatMinutesShort;
      break;
    case 5:
    case 6:
      divisor = 600;
      singular = sqeGanttControlDurationFormatHourShort;
      plural = sqeGanttControlDurationFormatHoursShort;
      break;
    case 7:
    case 8:
      // A lag of 9600 is 2 days under code 7 (9600 / 4800), while under code 8 two days take 28800
      // (28800 / 14400).
      divisor = lagFormat_ == 7 ? 4800 : 14400;
      singular = sqeGanttControlDurationFormatDay;
      plural = sqeGanttControlDurationFormatDays;
      break;
    case 9:
    case 10:
      divisor = lagFormat_ == 9 ? 24000 : 100800;
      singular = sqeGanttControlDurationFormatWeekShort;
      plural = sqeGanttControlDurationFormatWeeksShort;
      break;
    case 11:
    case 12:
      divisor = lagFormat_ == 11 ? 96000 : 432000;
      singular = sqeGanttControlDurationFormatMonthShort;
      plural = sqeGanttControlDurationFormatMonthsShort;
      break;
    case 19:
    case 20:
      // For percent codes the stored number is the percentage itself, so -50 gives "-50%" with no
      // conversion.
      divisor = 1;
      break;
    // Any other code keeps the divisor of 10 and has no unit, so a lag of 30 reads "+3".
    default:
      break;
  }
  const double q = linkLag_ / divisor;
  // The sign is written on its own, so the number and the choice of singular or plural use the
  // absolute value: -4800 under code 7 gives "-1" with the singular unit.
  const double a = std::fabs(q);
  core::String unit;
  if (IsPercentLagFormat())
    unit = u"%";
  else if (!singular.empty())
    unit = GetResString(a == 1 ? singular : plural);
  if (!unit.empty()) {
    // The prefix goes on before the blank, which puts the blank between number and unit, as in "+2
    // edays". Percent units get no blank.
    if (IsElapsedLagFormat())
      unit = GetResString(sqeGanttControlDurationFormatElapsedTimePrefix) + unit;
    if (!IsPercentLagFormat()) unit = u" " + unit;
  }
  return core::String(q > 0 ? u"+" : u"-") +
         core::FloatToStr(a, platform::text::UserFormatSettings().DecimalSeparator) + unit;
}

core::String GanttControlTaskPredecessorLink::ToString() const {
  if (!assignedValues_.Contains(GanttTaskPredecessorLinkAssignedValue::PredecessorUID)) return {};
  const auto* model = dynamic_cast<const GanttControlDataModel*>(DataModel());
  const GanttControlTask* predecessor =
      model ? model->Tasks()->GetItemByUID(predecessorUID_) : nullptr;
  if (!predecessor) return {};
  core::String text = core::IntToStr(predecessor->ID());
  const bool lag = HasLag();
  // A plain FS link is just the ID. With a lag the type is written even for FS, which gives "3FS+2
  // days" rather than "3+2 days".
  if ((assignedValues_.Contains(GanttTaskPredecessorLinkAssignedValue::Type) &&
       type_ != GanttControlTaskPredecessorLinkType::FS) ||
      lag) {
    // Indexed by the enum's number, so the order must stay FF, FS, SF, SS. The size check below
    // drops the type text for a value outside the enum.
    static constexpr core::StringView kTypeNames[] = {
        sqeGanttControlPredecessorLinkTypeFF, sqeGanttControlPredecessorLinkTypeFS,
        sqeGanttControlPredecessorLinkTypeSF, sqeGanttControlPredecessorLinkTypeSS};
    const auto type = static_cast<size_t>(type_);
    if (type < std::size(kTypeNames)) text += GetResString(kTypeNames[type]);
  }
  if (lag) text += GetLagText();
  return text;
}

void GanttControlTaskPredecessorLink::DoReset() {
  GanttControlModelElementListItem::DoReset();
  assignedValues_.Clear();
  // ToString writes type_ for a link with a lag even when the Type bit is clear, so the field has
  // to go back to FS along with the bits.
  type_ = GanttControlTaskPredecessorLinkType::FS;
}

// The setters run first so that a changed predecessor is marked dirty. They also set all six bits,
// which is why the source's bits are copied last: values unassigned there end up unassigned here.
void GanttControlTaskPredecessorLink::AssignContent(const GanttControlPersistent& source) {
  if (const auto* link = dynamic_cast<const GanttControlTaskPredecessorLink*>(&source)) {
    SetPredecessorUID(link->predecessorUID_);
    SetType(link->type_);
    SetCrossProject(link->crossProject_);
    SetCrossProjectName(link->crossProjectName_);
    SetLinkLag(link->linkLag_);
    SetLagFormat(link->lagFormat_);
    assignedValues_ = link->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

// The link list

std::unique_ptr<GanttControlModelElementListItem> GanttControlTaskPredecessorLinks::CreateItem() {
  return CreateObject<GanttControlTaskPredecessorLink>(this);
}

GanttControlTask* GanttControlTaskPredecessorLinks::Task() const {
  return dynamic_cast<GanttControlTask*>(Owner());
}

GanttControlTaskPredecessorLink* GanttControlTaskPredecessorLinks::GetItemByPredecessorUID(
    int32_t uid) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i)->PredecessorUID() == uid) return GetItem(i);
  return nullptr;
}

// The item may be null, in which case there is no predecessor to mark. A link without an assigned
// predecessor changes no successor list and is passed over too.
void GanttControlTaskPredecessorLinks::DoListChanged(Item* item, CollectionNotification action) {
  const auto* link = static_cast<const GanttControlTaskPredecessorLink*>(item);
  if (link && link->IsValueAssigned(GanttTaskPredecessorLinkAssignedValue::PredecessorUID))
    if (const GanttControlTask* task = Task())
      if (GanttControlTasks* tasks = task->Owner()) tasks->MarkTaskDirty(link->PredecessorUID());
  GanttControlElementCustomOwnedList::DoListChanged(item, action);
}

core::String GanttControlTaskPredecessorLinks::ToString() const {
  const char16_t separator = platform::text::UserFormatSettings().ListSeparator;
  core::String result;
  for (int32_t i = 0; i < Count(); ++i) {
    const core::String text = GetItem(i)->ToString();
    // Skipping before the separator is added keeps a link without an existing predecessor from
    // leaving a gap: "3", "" and "5SS" give two entries with one separator.
    if (text.empty()) continue;
    if (!result.empty()) result += separator;
    result += text;
  }
  return result;
}

// Without a data model UIDs can't be turned into IDs, so the result is empty. Two links to one
// predecessor give its ID twice.
std::vector<int32_t> GanttControlTaskPredecessorLinks::ToArray() const {
  std::vector<int32_t> ids;
  const auto* model = dynamic_cast<const GanttControlDataModel*>(DataModel());
  if (!model) return ids;
  for (int32_t i = 0; i < Count(); ++i) {
    const GanttControlTaskPredecessorLink* link = GetItem(i);
    if (!link->IsValueAssigned(GanttTaskPredecessorLinkAssignedValue::PredecessorUID)) continue;
    if (const GanttControlTask* p = model->Tasks()->GetItemByUID(link->PredecessorUID()))
      ids.push_back(p->ID());
  }
  return ids;
}

}  // namespace qv::prj
