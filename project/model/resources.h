// Resources: the resource element with its fields and assigned bits, its availability
// periods, cost rate tables, baselines, custom field values and outline codes, and the
// data model's resource list, which always holds the default resource (UID 0) at
// position 0.
#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "core/strings.h"
#include "project/model/baselines.h"
#include "project/model/extended_attributes.h"
#include "project/model/model_element.h"
#include "project/model/outline_codes.h"
#include "project/model/timephased_data.h"

namespace qv::prj {

// Material has the value 0 and is the default of the Type field, so a resource whose type was
// never set reads as Material; the default resource is explicitly set to Work.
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

// One enumerator for each row of the field table, numbered by row: Name is 0, Type 1, Blank 2.
// Inserting or moving a row renumbers the ones behind it.
enum class GanttResourceAssignedValue : uint8_t {
// The variadic part swallows the type and default, since only the name matters for a bit. A
// default left empty in the table is accepted too.
#define QV_PRJ_RESOURCE_BIT(N, ...) N,
#define QV_PRJ_RESOURCE_BIT_R(N) N,
  QV_PRJ_RESOURCE_FIELDS(QV_PRJ_RESOURCE_BIT, QV_PRJ_RESOURCE_BIT_R)
#undef QV_PRJ_RESOURCE_BIT
#undef QV_PRJ_RESOURCE_BIT_R
};
// The number of rows in the table, kept by hand; it sizes the resource's bit set.
inline constexpr size_t kGanttResourceAssignedValueCount = 62;
// Budget, the last row, has the value 61, and 61 + 1 = 62. A row inserted before it breaks the
// build until the count is raised; a row added after it must also take its place in this check.
static_assert(static_cast<size_t>(GanttResourceAssignedValue::Budget) + 1 ==
              kGanttResourceAssignedValueCount);

// Declared ahead because the resource class names them in its accessors and members before they
// are defined. This is also why members that need the full types are written in the source file.
class GanttControlResources;
class GanttControlResourceBaselines;
class GanttControlExtendedResourceAttributeValues;

// The number of enumerators must match the size given to assignedValues_ in the class below, now
// 3.
enum class GanttResourceAvailabilityPeriodAssignedValue : uint8_t {
  AvailableFrom,
  AvailableTo,
  AvailableUnits
};

// A stretch in which the resource is available with some units (1 = 100 %).
class GanttControlResourceAvailabilityPeriod : public GanttControlModelElementListItem {
 public:
  double AvailableFrom() const { return availableFrom_; }
  void SetAvailableFrom(double value);
  double AvailableTo() const { return availableTo_; }
  void SetAvailableTo(double value);
  double AvailableUnits() const { return availableUnits_; }
  void SetAvailableUnits(double value);

  // Tells a value that was set to 0 from one that was never set; the getter returns 0 for both.
  bool IsValueAssigned(GanttResourceAvailabilityPeriodAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  // Passes the set and the bit but not the field, so the stored number remains and only its
  // assigned state is withdrawn.
  void ResetValue(GanttResourceAvailabilityPeriodAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  // Protected: periods are made by the CreateItem of their list, which passes itself as the owner.
  explicit GanttControlResourceAvailabilityPeriod(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  // Sized for the three enumerators above; one more value needs one more bit here.
  AssignedValueSet<GanttResourceAvailabilityPeriodAssignedValue, 3> assignedValues_;
  double availableFrom_ = 0;
  double availableTo_ = 0;
  double availableUnits_ = 0;
};

// RatesFrom is left out on purpose of the bits: it can be neither tested with IsValueAssigned nor
// withdrawn with ResetValue. The seven entries must match the size of assignedValues_ in the class
// below.
enum class GanttResourceRateAssignedValue : uint8_t {
  RatesTo,
  RateTable,
  StandardRate,
  StandardRateFormat,
  OvertimeRate,
  OvertimeRateFormat,
  CostPerUse
};

// One row of a cost rate table: the rates that apply from RatesFrom to RatesTo.
class GanttControlResourceRate : public GanttControlModelElementListItem {
 public:
  // No bit; 1984-01-01 after a reset.
  double RatesFrom() const { return ratesFrom_; }
  // Uses the helper without a bit set, so setting the start date leaves no trace in
  // assignedValues_.
  void SetRatesFrom(double value) { SetPlain(ratesFrom_, value); }
  double RatesTo() const { return ratesTo_; }
  void SetRatesTo(double value);
  // Tells which cost rate table the row belongs to. Rows of different tables share the resource's
  // one Rates() list, so code that wants a single table has to filter by this value.
  GanttControlCostRateTable RateTable() const { return rateTable_; }
  void SetRateTable(GanttControlCostRateTable value);
  double StandardRate() const { return standardRate_; }
  void SetStandardRate(double value);
  int32_t StandardRateFormat() const { return standardRateFormat_; }
  void SetStandardRateFormat(int32_t value);
  double OvertimeRate() const { return overtimeRate_; }
  void SetOvertimeRate(double value);
  int32_t OvertimeRateFormat() const { return overtimeRateFormat_; }
  void SetOvertimeRateFormat(int32_t value);
  double CostPerUse() const { return costPerUse_; }
  void SetCostPerUse(double value);

  bool IsValueAssigned(GanttResourceRateAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  // Withdraws the assigned state only; the getter goes on returning the last stored value.
  void ResetValue(GanttResourceRateAssignedValue value) { ResetAssigned(assignedValues_, value); }

 protected:
  explicit GanttControlResourceRate(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttResourceRateAssignedValue, 7> assignedValues_;
  // The same start as after a reset, so a new row and a reset row agree on it.
  double ratesFrom_ = kFirstDate;
  double ratesTo_ = 0;
  // Table A until set; check the RateTable bit to tell a default A from an assigned one.
  GanttControlCostRateTable rateTable_ = GanttControlCostRateTable::A;
  double standardRate_ = 0;
  int32_t standardRateFormat_ = 0;
  double overtimeRate_ = 0;
  int32_t overtimeRateFormat_ = 0;
  double costPerUse_ = 0;
};

// The owned lists of the two kinds above.
template <class T>
class GanttControlResourceItemList : public GanttControlElementCustomOwnedList {
 public:
  // The element given here owns the list; for a resource's lists it is the resource itself, passed
  // from its constructor.
  explicit GanttControlResourceItemList(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
  // Hides the base method of the same name to return the concrete type. The unchecked cast is
  // valid because CreateItem makes only T objects.
  T* Append() { return static_cast<T*>(GanttControlModelElementList::Append()); }
  T* GetItem(int32_t index) const {
    return static_cast<T*>(GanttControlModelElementList::GetItem(index));
  }
  // The single place where items of the list are made; an override in a derived list must still
  // return a T, or the casts above become invalid.
  std::unique_ptr<Item> CreateItem() override { return CreateObject<T>(this); }
};

// Adds nothing to the template but a name of its own and the inherited constructor.
class GanttControlResourceAvailabilityPeriods
    : public GanttControlResourceItemList<GanttControlResourceAvailabilityPeriod> {
 public:
  using GanttControlResourceItemList::GanttControlResourceItemList;
};
class GanttControlResourceRates : public GanttControlResourceItemList<GanttControlResourceRate> {
 public:
  using GanttControlResourceItemList::GanttControlResourceItemList;
};

// A resource keeps its data in three groups: the table-driven values in fields_, each with a bit
// in assignedValues_; the GUID and creation time, which have no bit; and six owned lists that are
// created with it and refer back to it as owner. To add a plain value, add a row to the field
// table: its bit, storage, accessors and copying all follow from that row, and only the count has
// to be adjusted by hand.
class GanttControlResource : public GanttControlModelUIDElement {
 public:
  ~GanttControlResource() override;

  // Hides the base Owner() to give the resource list type; code that needs any owning list calls
  // the base version, as AssignContent does.
  GanttControlResources* Owner() const;
  // The position in the list, not a lasting identity: inserting, moving or deleting other
  // resources changes it. Use the UID to refer to a resource over time.
  int32_t ID() const { return Index(); }
  // Moves the resource within its list, which shifts the positions of the resources in between.
  void SetID(int32_t value) { SetIndex(value); }

// Makes a getter and setter for one FIELD row; FIELD(Blank, bool, false) gives Blank() and
// SetBlank(). The getter returns a reference into the resource, so a string obtained this way
// changes with the next set and must not outlive the resource.
#define QV_PRJ_RESOURCE_A(N, T, D)                                                 \
  const T& N() const {                                                             \
    return fields_.N;                                                              \
  }                                                                                \
  void Set##N(const T& value) {                                                    \
    SetAssigned(assignedValues_, GanttResourceAssignedValue::N, fields_.N, value); \
  }
// The REAL variant passes doubles by value and stores them through the helper with the same-value
// test.
#define QV_PRJ_RESOURCE_R(N)                                                           \
  double N() const {                                                                   \
    return fields_.N;                                                                  \
  }                                                                                    \
  void Set##N(double value) {                                                          \
    SetAssignedReal(assignedValues_, GanttResourceAssignedValue::N, fields_.N, value); \
  }
  // The row names become public method names here, so renaming a row renames its getter, its
  // setter and its bit at once.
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

  // The resource keeps ownership. The pointer stays the same for the resource's whole life,
  // because SetBaselines copies into the list and never replaces it.
  GanttControlResourceBaselines* Baselines() const {
    return baselines_.get();
  }
  // Copies from the given list and takes no ownership of it; this holds for the other setters that
  // take a list pointer.
  void SetBaselines(const GanttControlResourceBaselines* value);
  GanttControlExtendedResourceAttributeValues* ExtendedAttributes() const {
    return extendedAttributes_.get();
  }
  void SetExtendedAttributes(const GanttControlExtendedResourceAttributeValues* value);
  GanttControlTimephasedDataItems* TimephasedDataItems() const {
    return timephasedDataItems_.get();
  }
  void SetTimephasedDataItems(const GanttControlTimephasedDataItems* value);
  GanttControlOutlineCodeReferences* OutlineCodes() const {
    return outlineCodes_.get();
  }
  void SetOutlineCodes(const GanttControlOutlineCodeReferences* value);
  GanttControlResourceAvailabilityPeriods* AvailabilityPeriods() const {
    return availabilityPeriods_.get();
  }
  void SetAvailabilityPeriods(const GanttControlResourceAvailabilityPeriods* value);
  GanttControlResourceRates* Rates() const {
    return rates_.get();
  }
  void SetRates(const GanttControlResourceRates* value);

  // The calendar CalendarUID names when it is set and exists, else the data model's
  // active calendar.
  GanttControlCalendar* RealCalendar() const;

  // Ask this before treating a getter's result as data: a Cost of 0 with its bit set is a real
  // zero, without the bit it is just the default or a leftover.
  bool IsValueAssigned(GanttResourceAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  // Withdraws the bit but leaves the stored value. After ResetValue for CalendarUID, RealCalendar
  // gives the active calendar although CalendarUID() still returns the old number.
  void ResetValue(GanttResourceAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  // Protected because resources are made by the list's CreateItem; it builds the six owned lists
  // before anything else can use the resource.
  explicit GanttControlResource(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  // The values sit in a struct of their own because each is named like its getter; directly in the
  // class, a member Name would clash with the method Name().
  struct Fields {
// The braces take the table's default. An empty one gives value initialisation, so a string row
// becomes N{} and starts empty.
#define QV_PRJ_RESOURCE_FIELD(N, T, D) T N{D};
#define QV_PRJ_RESOURCE_FIELD_R(N) double N = 0;
    QV_PRJ_RESOURCE_FIELDS(QV_PRJ_RESOURCE_FIELD, QV_PRJ_RESOURCE_FIELD_R)
#undef QV_PRJ_RESOURCE_FIELD
#undef QV_PRJ_RESOURCE_FIELD_R
  };

  // Bit and value belong together by row name: code that writes to fields_ without the setters
  // leaves this set out of date.
  AssignedValueSet<GanttResourceAssignedValue, kGanttResourceAssignedValueCount> assignedValues_;
  Fields fields_;
  core::String guid_;
  double created_ = 0;
  // This and the five pointers below are filled in declaration order by the constructor and not
  // replaced afterwards, which is why the code uses them without null checks.
  std::unique_ptr<GanttControlExtendedResourceAttributeValues> extendedAttributes_;
  std::unique_ptr<GanttControlResourceBaselines> baselines_;
  std::unique_ptr<GanttControlTimephasedDataItems> timephasedDataItems_;
  std::unique_ptr<GanttControlOutlineCodeReferences> outlineCodes_;
  std::unique_ptr<GanttControlResourceAvailabilityPeriods> availabilityPeriods_;
  std::unique_ptr<GanttControlResourceRates> rates_;
};

// A baseline that takes its snapshot from a resource. An owner of another class adds nothing here
// and goes on to the base class alone.
class GanttControlResourceBaseline : public GanttControlElementBaseline {
 public:
  // Copies the resource's earned-value fields that it holds.
  void DoAssignCurrentValues(GanttControlPersistent* owner) override;

 protected:
  explicit GanttControlResourceBaseline(GanttControlModelElementList* owner)
      : GanttControlElementBaseline(owner) {}
};

// Typed access to the baselines of one resource. The casts hold because this class's CreateItem
// makes each item.
class GanttControlResourceBaselines : public GanttControlCustomBaselines {
 public:
  explicit GanttControlResourceBaselines(GanttControlModelElement* owner)
      : GanttControlCustomBaselines(owner) {}
  GanttControlResourceBaseline* Add(int32_t number) {
    return static_cast<GanttControlResourceBaseline*>(GanttControlCustomBaselines::Add(number));
  }
  // The cast keeps a null pointer null, so a lookup without a result must be checked by the
  // caller.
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
  // Fixes the element type for the lookup, so a name is resolved among the resource fields and not
  // among those of another element kind.
  int32_t GetFieldIDOfName(core::StringView name) const override {
    return GetExtendedAttributeFieldID(name, kExtendedAttributeResourceElemType);
  }
};

// The data model's resources in order, where the position is the resource's ID. Resetting the list
// or copying an empty one into it creates the default resource, and a change to an item is passed
// on to the data model. The typed methods hide their base versions and cast without a check,
// relying on CreateItem; the base Insert overloads are brought back by a using declaration, since
// the version taking an index would hide them.
class GanttControlResources : public GanttControlModelUIDElementList {
 public:
  using CreateDefaultResourceEvent = core::Event<GanttControlResources*, GanttControlResource*>;

  explicit GanttControlResources(GanttControlCustomDataModel* dataModel)
      : GanttControlModelUIDElementList(dataModel) {}

  GanttControlResource* GetItem(int32_t index) const {
    return static_cast<GanttControlResource*>(GanttControlModelElementList::GetItem(index));
  }
  // Searches by UID, which does not depend on the position; a null result from the base stays null
  // through the cast.
  GanttControlResource* GetItemByUID(int32_t uid) const {
    return static_cast<GanttControlResource*>(GanttControlModelUIDElementList::GetItemByUID(uid));
  }
  // The first resource whose name equals `name` ignoring case (locale-aware).
  GanttControlResource* GetItemByName(core::StringView name) const;
  GanttControlResource* Append() {
    return static_cast<GanttControlResource*>(GanttControlModelElementList::Append());
  }
  // Adds an empty row at the end, marked with Blank. Insert uses such rows as padding and replaces
  // one that stands at its target position.
  GanttControlResource* AppendBlank();
  // A new resource at `index`: a blank row there is replaced, another resource moves
  // down by one, and a list too short is padded with blank rows. A negative index fails
  // with the list's index error.
  GanttControlResource* Insert(int32_t index);
  using GanttControlModelUIDElementList::Insert;
  // Removes and frees the resource at `index`.
  void Delete(int32_t index);
  // Makes the item that Append and the base list work with; a derived list must return a
  // GanttControlResource or a class derived from it.
  std::unique_ptr<Item> CreateItem() override;

  // The default resource (UID 0 at position 0, a work resource with zero work and costs);
  // the handlers are told after it is made.
  virtual GanttControlResource* CreateDefaultResource();
  // Handlers receive the list and the new resource. They must be registered before a reset to see
  // the default resource that it creates.
  CreateDefaultResourceEvent& CreateDefaultResourceHandlers() { return createDefaultResource_; }

 protected:
  // Forwards the change of one resource to the data model, if the list has one.
  void ItemChanged(Item* item) override;
  // Empties through the base class, recreates the default resource and then restarts the automatic
  // UIDs, in that order.
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  // Belongs to the list and not to its content: neither DoReset nor AssignContent here touches it,
  // so handlers stay registered through both.
  CreateDefaultResourceEvent createDefaultResource_;
};

}  // namespace qv::prj
