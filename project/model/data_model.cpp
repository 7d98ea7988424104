// The data model: its parts, change events, reset and copy, project dates, project
// baselines and the properties.
#include "project/model/data_model.h"

#include <algorithm>
#include <cmath>

#include "core/date_time.h"
#include "core/stream.h"
#include "platform/text/locale_format.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/exceptions.h"
#include "project/model/extended_attributes.h"
#include "project/model/import_export.h"
#include "project/model/outline_codes.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"
#include "project/model/utils.h"
#include "project/model/wbs_masks.h"

namespace qv::prj {

// Properties

void GanttControlDataModelProperties::PropagateChange() {
  if (auto* model = dynamic_cast<GanttControlDataModel*>(DataModel())) model->DoPropertiesChanged();
}

void GanttControlDataModelProperties::DoReset() {
  GanttControlModelElement::DoReset();
  assignedValues_.Clear();
  SetProjectCreated(core::DateTimeNow());
  const platform::text::FormatSettings culture = platform::text::UserFormatSettings();
  SetCurrencyDigits(
      static_cast<GanttControlCurrencyDigits>(std::max<uint8_t>(2, culture.CurrencyDecimals)));
  SetCurrencySymbol(culture.CurrencyString);
  SetCurrencySymbolPosition(static_cast<GanttControlCurrencySymbolPosition>(
      std::min<uint8_t>(culture.CurrencyFormat, 3)));
  SetDefaultFixedCostAccrual(2);
  SetDefaultTaskType(GanttControlTaskType::FixedUnits);
  SetFYStartDate(GanttControlCalendarMonth::January);
  SetGUID(GanttControlUtils::GenerateGUID());
  SetWorkFormat(2);
  SetMarkNewTasksAsManuallyScheduled(true);
  SetWeekStartDay(static_cast<Day>(std::min<uint8_t>(culture.FirstDayOfWeek, 6)));
  SetDefaultStartTime(EncodeTime(8, 0, 0));
  SetDefaultFinishTime(EncodeTime(17, 0, 0));
}

void GanttControlDataModelProperties::AssignContent(const GanttControlPersistent& source) {
  if (const auto* p = dynamic_cast<const GanttControlDataModelProperties*>(&source)) {
#define QV_PRJ_PROPERTY_COPY(N, T, D) Set##N(p->fields_.N);
#define QV_PRJ_PROPERTY_COPY_R(N) Set##N(p->fields_.N);
    QV_PRJ_PROPERTIES_FIELDS(QV_PRJ_PROPERTY_COPY, QV_PRJ_PROPERTY_COPY_R, QV_PRJ_PROPERTY_COPY,
                             QV_PRJ_PROPERTY_COPY)
#undef QV_PRJ_PROPERTY_COPY
#undef QV_PRJ_PROPERTY_COPY_R
    assignedValues_ = p->assignedValues_;
  }
  GanttControlModelElement::AssignContent(source);
}

// Project baselines

void GanttControlDataModelBaseline::DoAssignCurrentValues(GanttControlPersistent* owner) {
  GanttControlCustomBaseline::DoAssignCurrentValues(owner);
  int64_t ms = std::llround(core::DateTimeNow() * static_cast<double>(kMillisecondsPerDay));
  ms -= ms % 1000;
  SetCreated(static_cast<double>(ms) / static_cast<double>(kMillisecondsPerDay));
  auto* model = dynamic_cast<GanttControlDataModel*>(owner);
  if (!model) return;
  GanttControlTasks* tasks = model->Tasks();
  for (int32_t i = 0; i < tasks->Count(); ++i)
    if (!tasks->GetItem(i)->Blank()) tasks->GetItem(i)->Baselines()->AssignCurrentValues(Number());
  GanttControlResources* resources = model->Resources();
  for (int32_t i = 0; i < resources->Count(); ++i)
    if (!resources->GetItem(i)->Blank())
      resources->GetItem(i)->Baselines()->AssignCurrentValues(Number());
  GanttControlAssignments* assignments = model->Assignments();
  for (int32_t i = 0; i < assignments->Count(); ++i)
    assignments->GetItem(i)->Baselines()->AssignCurrentValues(Number());
}

void GanttControlDataModelBaseline::DoDelete() {
  auto* model = dynamic_cast<GanttControlDataModel*>(DataModel());
  if (!model) return;
  // A task without a baseline list has nothing to delete; reading the list would make one.
  GanttControlTasks* tasks = model->Tasks();
  for (int32_t i = 0; i < tasks->Count(); ++i)
    if (tasks->GetItem(i)->IsValueAssigned(GanttTaskAssignedValue::Baselines))
      tasks->GetItem(i)->Baselines()->Delete(Number());
  GanttControlResources* resources = model->Resources();
  for (int32_t i = 0; i < resources->Count(); ++i)
    resources->GetItem(i)->Baselines()->Delete(Number());
  GanttControlAssignments* assignments = model->Assignments();
  for (int32_t i = 0; i < assignments->Count(); ++i)
    assignments->GetItem(i)->Baselines()->Delete(Number());
}

void GanttControlDataModelBaseline::DoReset() {
  GanttControlCustomBaseline::DoReset();
  created_ = kNoDate;
  description_.clear();
}

void GanttControlDataModelBaseline::AssignContent(const GanttControlPersistent& source) {
  if (const auto* b = dynamic_cast<const GanttControlDataModelBaseline*>(&source)) {
    SetCreated(b->created_);
    SetDescription(b->description_);
  }
  GanttControlCustomBaseline::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlDataModelBaselines::CreateItem() {
  return CreateObject<GanttControlDataModelBaseline>(this);
}

void GanttControlDataModelBaselines::ItemChanged(Item* item) {
  if (GanttControlCustomDataModel* model = DataModel())
    model->BaselineChanged(this, static_cast<GanttControlDataModelBaseline*>(item));
}

// The data model

GanttControlDataModel::GanttControlDataModel()
    : properties_(CreateObject<GanttControlDataModelProperties>(this)),
      calendars_(CreateObject<GanttControlCalendars>(this)),
      outlineCodes_(CreateObject<GanttControlOutlineCodes>(this)),
      resources_(CreateObject<GanttControlResources>(this)),
      tasks_(CreateObject<GanttControlTasks>(this)),
      extendedAttributes_(CreateObject<GanttControlExtendedAttributes>(this)),
      assignments_(CreateObject<GanttControlAssignments>(this)),
      wbsMasks_(CreateObject<GanttControlWBSMasks>(this)),
      baselines_(CreateObject<GanttControlDataModelBaselines>(this)) {}

GanttControlDataModel::~GanttControlDataModel() {
  baselines_.reset();
  wbsMasks_.reset();
  assignments_.reset();
  extendedAttributes_.reset();
  tasks_.reset();
  resources_.reset();
  outlineCodes_.reset();
  calendars_.reset();
  properties_.reset();
}

GanttControlCalendar* GanttControlDataModel::ActiveCalendar() const {
  if (properties_->IsValueAssigned(GanttPropertiesAssignedValue::CalendarUID))
    if (GanttControlCalendar* c = calendars_->GetCalendarByUID(properties_->CalendarUID()))
      return c;
  return calendars_->Count() > 0 ? calendars_->GetItem(0) : nullptr;
}

double GanttControlDataModel::RealProjectStart() const {
  if (properties_->IsValueAssigned(GanttPropertiesAssignedValue::ProjectStart))
    return properties_->ProjectStart();
  if (tasks_->Count() > 0 && tasks_->GetItem(0)->IsValueAssigned(GanttTaskAssignedValue::Start))
    return tasks_->GetItem(0)->Start();
  const double today = DateOf(core::DateTimeNow());
  const GanttControlCalendar* calendar = ActiveCalendar();
  if (!calendar) return today;
  const double next = calendar->GetNextWorkTime(today);
  if (next == kNoDate) return kNoDate;
  return calendar->GetStartWorkTime(DateOf(next));
}

double GanttControlDataModel::RealProjectFinish() const {
  if (properties_->IsValueAssigned(GanttPropertiesAssignedValue::ProjectFinish))
    return properties_->ProjectFinish();
  if (tasks_->Count() > 0 && tasks_->GetItem(0)->IsValueAssigned(GanttTaskAssignedValue::Finish))
    return tasks_->GetItem(0)->Finish();
  // The root's finish is its tasks' latest: a plan that ended before today ends there.
  bool anyFinish = false;
  double latest = 0;
  for (int32_t i = 1; i < tasks_->Count(); ++i) {
    const GanttControlTask* task = tasks_->GetItem(i);
    if (task->Blank() || !task->IsValueAssigned(GanttTaskAssignedValue::Finish)) continue;
    latest = anyFinish ? std::max(latest, task->Finish()) : task->Finish();
    anyFinish = true;
  }
  if (anyFinish) return latest;
  const double today = DateOf(core::DateTimeNow());
  const GanttControlCalendar* calendar = ActiveCalendar();
  if (!calendar) return today;
  const double next = calendar->GetNextWorkTime(today);
  if (next == kNoDate) return kNoDate;
  return calendar->GetFinishWorkTime(DateOf(next));
}

void GanttControlDataModel::LoadFromStream(core::Stream& stream) {
  const GanttControlImporterClass* importerClass = DocumentImporterClass();
  if (!importerClass) RaiseUnsupportedFileFormat();
  ImportFromStream(stream, *importerClass, *this);
  DoLoaded();
}

void GanttControlDataModel::LoadFromFile(const core::String& fileName) {
  ImportFromFile(fileName, *this);
  DoLoaded();
}

void GanttControlDataModel::SaveToStream(core::Stream& stream) {
  const GanttControlExporterClass* exporterClass = DocumentExporterClass();
  if (!exporterClass) RaiseUnsupportedFileFormat();
  ExportToStream(stream, *exporterClass, *this);
}

void GanttControlDataModel::SaveToFile(const core::String& fileName) {
  ExportToFile(fileName, *this);
}

void GanttControlDataModel::AssignmentChanged(GanttControlModelElementList*,
                                              GanttControlAssignment* assignment) {
  if (IsLocked())
    changedTypes_ |= kChangedAssignment;
  else
    assignmentChanged_.Invoke(this, assignment);
}

void GanttControlDataModel::ResourceChanged(GanttControlModelElementList*,
                                            GanttControlResource* resource) {
  if (IsLocked())
    changedTypes_ |= kChangedResource;
  else
    resourceChanged_.Invoke(this, resource);
}

void GanttControlDataModel::TaskChanged(GanttControlModelElementList*, GanttControlTask* task) {
  if (IsLocked())
    changedTypes_ |= kChangedTask;
  else
    taskChanged_.Invoke(this, task);
}

void GanttControlDataModel::CalendarChanged(GanttControlModelElementList*,
                                            GanttControlCalendar* calendar) {
  if (IsLocked())
    changedTypes_ |= kChangedCalendar;
  else
    calendarChanged_.Invoke(this, calendar);
}

void GanttControlDataModel::BaselineChanged(GanttControlModelElementList*,
                                            GanttControlDataModelBaseline* baseline) {
  if (IsLocked())
    changedTypes_ |= kChangedBaseline;
  else
    baselineChanged_.Invoke(this, baseline);
}

void GanttControlDataModel::DoLoaded() {
  loaded_.Invoke(this);
}

void GanttControlDataModel::DoPropertiesChanged() {
  propertiesChanged_.Invoke(this);
}

void GanttControlDataModel::PropagateChange() {
  const uint8_t changed = changedTypes_;
  changedTypes_ = 0;
  if (changed & kChangedAssignment) assignmentChanged_.Invoke(this, nullptr);
  if (changed & kChangedResource) resourceChanged_.Invoke(this, nullptr);
  if (changed & kChangedTask) taskChanged_.Invoke(this, nullptr);
  if (changed & kChangedCalendar) calendarChanged_.Invoke(this, nullptr);
  if (changed & kChangedBaseline) baselineChanged_.Invoke(this, nullptr);
}

void GanttControlDataModel::DoReset() {
  assignments_->Reset();
  baselines_->Reset();
  calendars_->Reset();
  extendedAttributes_->Reset();
  outlineCodes_->Reset();
  properties_->Reset();
  resources_->Reset();
  tasks_->Reset();
  wbsMasks_->Reset();
}

void GanttControlDataModel::AssignContent(const GanttControlPersistent& source) {
  if (const auto* model = dynamic_cast<const GanttControlDataModel*>(&source);
      model && model != this) {
    tasks_->Assign(model->tasks_.get());
    calendars_->Assign(model->calendars_.get());
    resources_->Assign(model->resources_.get());
    outlineCodes_->Assign(model->outlineCodes_.get());
    extendedAttributes_->Assign(model->extendedAttributes_.get());
    assignments_->Assign(model->assignments_.get());
    wbsMasks_->Assign(model->wbsMasks_.get());
    baselines_->Assign(model->baselines_.get());
    properties_->Assign(model->properties_.get());
  }
  GanttControlCustomDataModel::AssignContent(source);
}

}  // namespace qv::prj
