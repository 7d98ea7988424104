// Resources: the resource element with its fields and assigned bits, its baselines and
// custom field values, and the data model's resource list, which always holds the
// default resource (UID 0) at position 0.
#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "core/strings.h"
#include "project/model/baselines.h"
#include "project/model/extended_attributes.h"
#include "project/model/model_element.h"
#include "project/model/timephased_data.h"

namespace qv::prj {

enum class GanttControlResourceType : uint8_t { Material, Work, Cost };
enum class GanttControlResourceWorkGroup : uint8_t { Default, None, EmailOnly, Web };

// The resource's fields with bits, in declaration (and bit) order. A: assigned field
// (name, type, default); R: real, compared with the same-value test.
#define QV_PRJ_RESOURCE_FIELDS(FIELD, REAL)                                               \
  FIELD(Name, core::String, )                                                             \
  FIELD(Type, GanttControlResourceType, GanttControlResourceType::Material)               \
  FIELD(Blank, bool, false)                                                               \
  FIELD(Initials, core::String, )                                                         \
  FIELD(Phonetics, core::String, )                                                        \
  FIELD(NTAccount, core::String, )                                                        \
  FIELD(MaterialLabel, core::String, )                                                    \
  FIELD(Code, core::String, )                                                             \
  FIELD(Group, core::String, )                                                            \
  FIELD(WorkGroup, GanttControlResourceWorkGroup, GanttControlResourceWorkGroup::Default) \
  FIELD(EmailAddress, core::String, )                                                     \
  FIELD(Hyperlink, core::String, )                                                        \
  FIELD(HyperlinkAddress, core::String, )                                                 \
  FIELD(HyperlinkSubAddress, core::String, )                                              \
  REAL(MaxUnits)                                                                          \
  REAL(PeakUnits)                                                                         \
  FIELD(OverAllocated, bool, false)                                                       \
  FIELD(AvailableFrom, double, 0)                                                         \
  FIELD(AvailableTo, double, 0)                                                           \
  FIELD(Start, double, 0)                                                                 \
  FIELD(Finish, double, 0)                                                                \
  FIELD(CanLevel, bool, false)                                                            \
  FIELD(AccrueAt, int32_t, 0)                                                             \
  FIELD(Work, core::String, )                                                             \
  FIELD(RegularWork, core::String, )                                                      \
  FIELD(OvertimeWork, core::String, )                                                     \
  FIELD(ActualWork, core::String, )                                                       \
  FIELD(RemainingWork, core::String, )                                                    \
  FIELD(ActualOvertimeWork, core::String, )                                               \
  FIELD(RemainingOvertimeWork, core::String, )                                            \
  FIELD(PercentWorkComplete, int32_t, 0)                                                  \
  REAL(StandardRate)                                                                      \
  FIELD(StandardRateFormat, int32_t, 0)                                                   \
  REAL(Cost)                                                                              \
  REAL(OvertimeRate)                                                                      \
  FIELD(OvertimeRateFormat, int32_t, 0)                                                   \
  REAL(OvertimeCost)                                                                      \
  REAL(CostPerUse)                                                                        \
  REAL(ActualCost)                                                                        \
  REAL(ActualOvertimeCost)                                                                \
  REAL(RemainingCost)                                                                     \
  REAL(RemainingOvertimeCost)                                                             \
  REAL(WorkVariance)                                                                      \
  REAL(CostVariance)                                                                      \
  REAL(SV)                                                                                \
  REAL(CV)                                                                                \
  REAL(ACWP)                                                                              \
  FIELD(CalendarUID, int32_t, 0)                                                          \
  FIELD(Notes, core::String, )                                                            \
  REAL(BudgetedCostOfWorkScheduled)                                                       \
  REAL(BudgetedCostOfWorkPerformed)                                                       \
  FIELD(Generic, bool, false)                                                             \
  FIELD(Inactive, bool, false)                                                            \
  FIELD(Enterprise, bool, false)                                                          \
  FIELD(BookingType, GanttControlBookingType, GanttControlBookingType::Committed)         \
  FIELD(ActualWorkProtected, core::String, )                                              \
  FIELD(ActualOvertimeWorkProtected, core::String, )                                      \
  FIELD(ActiveDirectoryGUID, core::String, )                                              \
  FIELD(CostResource, bool, false)                                                        \
  FIELD(AssnOwner, core::String, )                                                        \
  FIELD(AssnOwnerGuid, core::String, )                                                    \
  FIELD(Budget, bool, false)

enum class GanttResourceAssignedValue : uint8_t {
#define QV_PRJ_RESOURCE_BIT(N, ...) N,
#define QV_PRJ_RESOURCE_BIT_R(N) N,
  QV_PRJ_RESOURCE_FIELDS(QV_PRJ_RESOURCE_BIT, QV_PRJ_RESOURCE_BIT_R)
#undef QV_PRJ_RESOURCE_BIT
#undef QV_PRJ_RESOURCE_BIT_R
};
inline constexpr size_t kGanttResourceAssignedValueCount = 62;
static_assert(static_cast<size_t>(GanttResourceAssignedValue::Budget) + 1 ==
              kGanttResourceAssignedValueCount);

class GanttControlResources;
class GanttControlResourceBaselines;
class GanttControlExtendedResourceAttributeValues;

class GanttControlResource : public GanttControlModelUIDElement {
 public:
  ~GanttControlResource() override;

  GanttControlResources* Owner() const;
  int32_t ID() const { return Index(); }
  void SetID(int32_t value) { SetIndex(value); }

#define QV_PRJ_RESOURCE_A(N, T, D)                                                 \
  const T& N() const {                                                             \
    return fields_.N;                                                              \
  }                                                                                \
  void Set##N(const T& value) {                                                    \
    SetAssigned(assignedValues_, GanttResourceAssignedValue::N, fields_.N, value); \
  }
#define QV_PRJ_RESOURCE_R(N)                                                           \
  double N() const {                                                                   \
    return fields_.N;                                                                  \
  }                                                                                    \
  void Set##N(double value) {                                                          \
    SetAssignedReal(assignedValues_, GanttResourceAssignedValue::N, fields_.N, value); \
  }
  QV_PRJ_RESOURCE_FIELDS(QV_PRJ_RESOURCE_A, QV_PRJ_RESOURCE_R)
#undef QV_PRJ_RESOURCE_A
#undef QV_PRJ_RESOURCE_R

  // Without bits: stored and notified when they differ. A reset gives a new GUID.
  const core::String& GUID() const {
    return guid_;
  }
  void SetGUID(const core::String& value) {
    SetPlain(guid_, value);
  }
  double Created() const {
    return created_;
  }
  void SetCreated(double value) {
    SetPlain(created_, value);
  }

  GanttControlResourceBaselines* Baselines() const {
    return baselines_.get();
  }
  void SetBaselines(const GanttControlResourceBaselines* value);
  GanttControlExtendedResourceAttributeValues* ExtendedAttributes() const {
    return extendedAttributes_.get();
  }
  void SetExtendedAttributes(const GanttControlExtendedResourceAttributeValues* value);
  GanttControlTimephasedDataItems* TimephasedDataItems() const {
    return timephasedDataItems_.get();
  }
  void SetTimephasedDataItems(const GanttControlTimephasedDataItems* value);

  bool IsValueAssigned(GanttResourceAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttResourceAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlResource(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  struct Fields {
#define QV_PRJ_RESOURCE_FIELD(N, T, D) T N{D};
#define QV_PRJ_RESOURCE_FIELD_R(N) double N = 0;
    QV_PRJ_RESOURCE_FIELDS(QV_PRJ_RESOURCE_FIELD, QV_PRJ_RESOURCE_FIELD_R)
#undef QV_PRJ_RESOURCE_FIELD
#undef QV_PRJ_RESOURCE_FIELD_R
  };

  AssignedValueSet<GanttResourceAssignedValue, kGanttResourceAssignedValueCount> assignedValues_;
  Fields fields_;
  core::String guid_;
  double created_ = 0;
  std::unique_ptr<GanttControlExtendedResourceAttributeValues> extendedAttributes_;
  std::unique_ptr<GanttControlResourceBaselines> baselines_;
  std::unique_ptr<GanttControlTimephasedDataItems> timephasedDataItems_;
};

class GanttControlResourceBaseline : public GanttControlElementBaseline {
 public:
  // Copies the resource's earned-value fields that it holds.
  void DoAssignCurrentValues(GanttControlPersistent* owner) override;

 protected:
  explicit GanttControlResourceBaseline(GanttControlModelElementList* owner)
      : GanttControlElementBaseline(owner) {}
};

class GanttControlResourceBaselines : public GanttControlCustomBaselines {
 public:
  explicit GanttControlResourceBaselines(GanttControlModelElement* owner)
      : GanttControlCustomBaselines(owner) {}
  GanttControlResourceBaseline* Add(int32_t number) {
    return static_cast<GanttControlResourceBaseline*>(GanttControlCustomBaselines::Add(number));
  }
  GanttControlResourceBaseline* Find(int32_t number) const {
    return static_cast<GanttControlResourceBaseline*>(GanttControlCustomBaselines::Find(number));
  }
  GanttControlResourceBaseline* GetItem(int32_t index) const {
    return static_cast<GanttControlResourceBaseline*>(GanttControlCustomBaselines::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
};

// A resource's custom field values, named in the resource table.
class GanttControlExtendedResourceAttributeValues : public GanttControlExtendedAttributeValues {
 public:
  explicit GanttControlExtendedResourceAttributeValues(GanttControlModelElement* owner)
      : GanttControlExtendedAttributeValues(owner) {}
  int32_t GetFieldIDOfName(core::StringView name) const override {
    return GetExtendedAttributeFieldID(name, kExtendedAttributeResourceElemType);
  }
};

class GanttControlResources : public GanttControlModelUIDElementList {
 public:
  using CreateDefaultResourceEvent = core::Event<GanttControlResources*, GanttControlResource*>;

  explicit GanttControlResources(GanttControlCustomDataModel* dataModel)
      : GanttControlModelUIDElementList(dataModel) {}

  GanttControlResource* GetItem(int32_t index) const {
    return static_cast<GanttControlResource*>(GanttControlModelElementList::GetItem(index));
  }
  GanttControlResource* GetItemByUID(int32_t uid) const {
    return static_cast<GanttControlResource*>(GanttControlModelUIDElementList::GetItemByUID(uid));
  }
  // The first resource whose name equals `name` ignoring case (locale-aware).
  GanttControlResource* GetItemByName(core::StringView name) const;
  GanttControlResource* Append() {
    return static_cast<GanttControlResource*>(GanttControlModelElementList::Append());
  }
  GanttControlResource* AppendBlank();
  std::unique_ptr<Item> CreateItem() override;

  // The default resource (UID 0 at position 0, a work resource with zero work and costs);
  // the handlers are told after it is made.
  virtual GanttControlResource* CreateDefaultResource();
  CreateDefaultResourceEvent& CreateDefaultResourceHandlers() { return createDefaultResource_; }

 protected:
  void ItemChanged(Item* item) override;
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  CreateDefaultResourceEvent createDefaultResource_;
};

}  // namespace qv::prj
