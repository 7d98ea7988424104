// Assignments: one task tied to one resource by UIDs, with its work, cost, dates,
// baselines and custom field values; the data model's assignment list with its index of
// the assignments by task.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "project/model/baselines.h"
#include "project/model/enterprise_attributes.h"
#include "project/model/extended_attributes.h"
#include "project/model/model_element.h"
#include "project/model/timephased_data.h"

namespace qv::prj {

// Every field of the assignment has a bit, in declaration (and bit) order. A: assigned
// field (name, type, default); R: real, compared with the same-value test; S: assigned,
// with a setter of its own (TaskUID keeps the list's index by task in step).
#define QV_PRJ_ASSIGNMENT_FIELDS(FIELD, REAL, SPECIAL)                            \
  FIELD(GUID, core::String, )                                                     \
  SPECIAL(TaskUID, int32_t, 0)                                                    \
  FIELD(ResourceUID, int32_t, 0)                                                  \
  FIELD(PercentWorkComplete, int32_t, 0)                                          \
  REAL(ActualCost)                                                                \
  FIELD(ActualFinish, double, 0)                                                  \
  REAL(ActualOvertimeCost)                                                        \
  FIELD(ActualOvertimeWork, core::String, )                                       \
  FIELD(ActualStart, double, 0)                                                   \
  FIELD(ActualWork, core::String, )                                               \
  REAL(ACWP)                                                                      \
  FIELD(Confirmed, bool, false)                                                   \
  REAL(Cost)                                                                      \
  FIELD(CostRateTable, GanttControlCostRateTable, GanttControlCostRateTable::A)   \
  REAL(CostVariance)                                                              \
  REAL(CV)                                                                        \
  FIELD(Delay, int32_t, 0)                                                        \
  FIELD(Finish, double, 0)                                                        \
  FIELD(FinishVariance, int32_t, 0)                                               \
  FIELD(Hyperlink, core::String, )                                                \
  FIELD(HyperlinkAddress, core::String, )                                         \
  FIELD(HyperlinkSubAddress, core::String, )                                      \
  REAL(WorkVariance)                                                              \
  FIELD(HasFixedRateUnits, bool, false)                                           \
  FIELD(FixedMaterial, bool, false)                                               \
  FIELD(LevelingDelay, int32_t, 0)                                                \
  FIELD(LevelingDelayFormat, DurationFormatCode, 0)                               \
  FIELD(LinkedFields, bool, false)                                                \
  FIELD(Milestone, bool, false)                                                   \
  FIELD(Notes, core::String, )                                                    \
  FIELD(OverAllocated, bool, false)                                               \
  REAL(OvertimeCost)                                                              \
  FIELD(OvertimeWork, core::String, )                                             \
  FIELD(RegularWork, core::String, )                                              \
  REAL(RemainingCost)                                                             \
  REAL(RemainingOvertimeCost)                                                     \
  FIELD(RemainingOvertimeWork, core::String, )                                    \
  FIELD(RemainingWork, core::String, )                                            \
  FIELD(ResponsePending, bool, false)                                             \
  FIELD(Start, double, 0)                                                         \
  FIELD(Stop, double, 0)                                                          \
  FIELD(Resume, double, 0)                                                        \
  FIELD(StartVariance, int32_t, 0)                                                \
  FIELD(Summary, bool, false)                                                     \
  REAL(SV)                                                                        \
  REAL(Units)                                                                     \
  FIELD(UpdateNeeded, bool, false)                                                \
  REAL(VAC)                                                                       \
  FIELD(Work, core::String, )                                                     \
  FIELD(WorkContour, int32_t, 0)                                                  \
  REAL(BudgetedCostOfWorkScheduled)                                               \
  REAL(BudgetedCostOfWorkPerformed)                                               \
  FIELD(BookingType, GanttControlBookingType, GanttControlBookingType::Committed) \
  FIELD(ActualWorkProtected, core::String, )                                      \
  FIELD(ActualOvertimeWorkProtected, core::String, )                              \
  FIELD(Created, double, 0)                                                       \
  FIELD(AssnOwner, core::String, )                                                \
  FIELD(AssnOwnerGuid, core::String, )                                            \
  REAL(BudgetCost)                                                                \
  FIELD(BudgetWork, core::String, )                                               \
  FIELD(NoteContainsObjects, bool, false)                                         \
  FIELD(RateScale, int32_t, 0)

// The field list expands to one enumerator per field, numbered from 0: GUID is 0, TaskUID 1,
// ActualCost 4 and RateScale 61. Inserting or reordering a field renumbers those after it.
enum class GanttAssignmentAssignedValue : uint8_t {
// Takes further arguments only to ignore them, as FIELD and SPECIAL entries also carry a type and
// a default.
#define QV_PRJ_ASSIGNMENT_BIT(N, ...) N,
#define QV_PRJ_ASSIGNMENT_BIT_R(N) N,
  QV_PRJ_ASSIGNMENT_FIELDS(QV_PRJ_ASSIGNMENT_BIT, QV_PRJ_ASSIGNMENT_BIT_R, QV_PRJ_ASSIGNMENT_BIT)
#undef QV_PRJ_ASSIGNMENT_BIT
#undef QV_PRJ_ASSIGNMENT_BIT_R
};
// Sizes the assigned set, so it must equal the number of entries in the field list: RateScale is
// 61, and 61 + 1 = 62. A field added before RateScale stops the build until this count is raised.
// The check names the last field, so one added after RateScale must take its place there.
inline constexpr size_t kGanttAssignmentAssignedValueCount = 62;
static_assert(static_cast<size_t>(GanttAssignmentAssignedValue::RateScale) + 1 ==
              kGanttAssignmentAssignedValueCount);

class GanttControlAssignmentBaselines;
class GanttControlAssignmentExtendedAttributeValues;

// Holds plain values in fields_, a mark for each in assignedValues_, and four child objects it
// owns. A value and its mark are separate: getters return whatever is stored, and only
// IsValueAssigned tells whether it was set. Accessors, enumerators, storage and copying all expand
// from the one field list, so a new entry there reaches each of them.
class GanttControlAssignment : public GanttControlModelUIDElement {
 public:
  ~GanttControlAssignment() override;

// Makes the getter and setter of a FIELD entry; Delay, for example, gives Delay() and
// SetDelay(const int32_t&). The getter returns a reference into this object, so it shows later
// changes and must not outlive the assignment.
#define QV_PRJ_ASSIGNMENT_A(N, T, D)                                                 \
  const T& N() const {                                                               \
    return fields_.N;                                                                \
  }                                                                                  \
  void Set##N(const T& value) {                                                      \
    SetAssigned(assignedValues_, GanttAssignmentAssignedValue::N, fields_.N, value); \
  }
// Real fields pass by value and go through SetAssignedReal rather than SetAssigned, so the
// comparison of doubles is decided in one place.
#define QV_PRJ_ASSIGNMENT_R(N)                                                           \
  double N() const {                                                                     \
    return fields_.N;                                                                    \
  }                                                                                      \
  void Set##N(double value) {                                                            \
    SetAssignedReal(assignedValues_, GanttAssignmentAssignedValue::N, fields_.N, value); \
  }
// Makes the getter only. AssignContent calls a setter for every entry in the list, so a SPECIAL
// field added without a handwritten one does not compile.
#define QV_PRJ_ASSIGNMENT_S(N, T, D) \
  const T& N() const {               \
    return fields_.N;                \
  }
  // The only expansion here that treats SPECIAL entries differently from FIELD ones; the
  // enumerators, the storage and the copying pass the same macro for both.
  QV_PRJ_ASSIGNMENT_FIELDS(QV_PRJ_ASSIGNMENT_A, QV_PRJ_ASSIGNMENT_R, QV_PRJ_ASSIGNMENT_S)
#undef QV_PRJ_ASSIGNMENT_A
#undef QV_PRJ_ASSIGNMENT_R
#undef QV_PRJ_ASSIGNMENT_S

  void SetTaskUID(const int32_t& value);

  // The baselines are created with the assignment and owned by it, so the pointer is not null and
  // must not be deleted by the caller. The same holds for the other three child getters.
  GanttControlAssignmentBaselines* Baselines() const {
    return baselines_.get();
  }
  // Copies content from value and does not keep the pointer, so the caller still owns it.
  void SetBaselines(const GanttControlAssignmentBaselines* value);
  GanttControlEnterpriseExtendedAttributes* EnterpriseExtendedAttributes() const {
    return enterpriseExtendedAttributes_.get();
  }
  void SetEnterpriseExtendedAttributes(const GanttControlEnterpriseExtendedAttributes* value);
  GanttControlAssignmentExtendedAttributeValues* ExtendedAttributes() const {
    return extendedAttributes_.get();
  }
  void SetExtendedAttributes(const GanttControlAssignmentExtendedAttributeValues* value);
  GanttControlTimephasedDataItems* TimephasedDataItems() const {
    return timephasedDataItems_.get();
  }
  void SetTimephasedDataItems(const GanttControlTimephasedDataItems* value);

  // Tells a value that was set to 0 from one that was never set, which the getter alone cannot:
  // Cost() returns 0 in both cases.
  bool IsValueAssigned(GanttAssignmentAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  // Only the set of marks is passed on, so the stored value stays. After SetDelay(5) and a reset
  // of Delay, Delay() still returns 5; code that reads a value has to test the mark first.
  void ResetValue(GanttAssignmentAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  // Protected, so instances come from CreateObject, as in GanttControlAssignments::CreateItem. The
  // owner need not be an assignment list: SetTaskUID tests its type before it touches an index.
  explicit GanttControlAssignment(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  // A struct of its own because the members have the same names as the accessors, and one class
  // cannot hold both a field Cost and a method Cost().
  struct Fields {
// An empty default leaves empty braces, so a string entry such as GUID starts empty, while
// CostRateTable starts at A and TaskUID at 0.
#define QV_PRJ_ASSIGNMENT_FIELD(N, T, D) T N{D};
#define QV_PRJ_ASSIGNMENT_FIELD_R(N) double N = 0;
    QV_PRJ_ASSIGNMENT_FIELDS(QV_PRJ_ASSIGNMENT_FIELD, QV_PRJ_ASSIGNMENT_FIELD_R,
                             QV_PRJ_ASSIGNMENT_FIELD)
#undef QV_PRJ_ASSIGNMENT_FIELD
#undef QV_PRJ_ASSIGNMENT_FIELD_R
  };

  // One mark per enumerator. DoReset clears them all, and AssignContent replaces them as a whole
  // once the values are copied.
  AssignedValueSet<GanttAssignmentAssignedValue, kGanttAssignmentAssignedValueCount>
      assignedValues_;
  Fields fields_;
  // The four children are made in the constructor and never replaced afterwards; setters, resets
  // and copies work on their content. Code in this class therefore uses them without a null test.
  std::unique_ptr<GanttControlAssignmentBaselines> baselines_;
  std::unique_ptr<GanttControlEnterpriseExtendedAttributes> enterpriseExtendedAttributes_;
  std::unique_ptr<GanttControlAssignmentExtendedAttributeValues> extendedAttributes_;
  std::unique_ptr<GanttControlTimephasedDataItems> timephasedDataItems_;
};

// Covers just the two dates this class adds. The base class keeps marks of its own for its values,
// such as cost and work, so the two enumerations must not be mixed.
enum class GanttAssignmentBaselineAssignedValue : uint8_t { Start, Finish };

// A stored snapshot of an assignment. DoAssignCurrentValues fills it from the live assignment,
// while AssignContent copies another baseline, including its timephased data. Later changes to the
// assignment do not reach it until it is filled again.
class GanttControlAssignmentBaseline : public GanttControlElementBaseline {
 public:
  ~GanttControlAssignmentBaseline() override;

  // Returns 0 until a start is set, and the old date after ResetValue; test IsValueAssigned to
  // know whether it counts.
  double Start() const { return start_; }
  void SetStart(double value);
  double Finish() const { return finish_; }
  void SetFinish(double value);
  // Owned by the baseline and created with it. Changes made through the pointer go straight into
  // the baseline.
  GanttControlTimephasedDataItems* TimephasedDataItems() const {
    return timephasedDataItems_.get();
  }

  // Declaring this overload would hide the base class's functions of the same name, so the using
  // lines below bring them back and the argument's type picks the set.
  bool IsValueAssigned(GanttAssignmentBaselineAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttAssignmentBaselineAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }
  using GanttControlElementBaseline::IsValueAssigned;
  using GanttControlElementBaseline::ResetValue;

  // Copies the dates and earned-value fields the assignment holds (not its timephased
  // data).
  void DoAssignCurrentValues(GanttControlPersistent* owner) override;

 protected:
  explicit GanttControlAssignmentBaseline(GanttControlModelElementList* owner);
  void DoReset() override;
  // Copies dates, timephased data and marks only from another assignment baseline; the base class
  // then handles its own part for any source.
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  // The size must match the number of enumerators in GanttAssignmentBaselineAssignedValue; raise
  // it when one is added.
  AssignedValueSet<GanttAssignmentBaselineAssignedValue, 2> assignedValues_;
  double finish_ = 0;
  double start_ = 0;
  std::unique_ptr<GanttControlTimephasedDataItems> timephasedDataItems_;
};

// Adds typed access to the generic baseline list. The static casts are unchecked and rely on items
// coming from CreateItem, which makes only GanttControlAssignmentBaseline objects.
class GanttControlAssignmentBaselines : public GanttControlCustomBaselines {
 public:
  explicit GanttControlAssignmentBaselines(GanttControlModelElement* owner)
      : GanttControlCustomBaselines(owner) {}
  GanttControlAssignmentBaseline* Add(int32_t number) {
    return static_cast<GanttControlAssignmentBaseline*>(GanttControlCustomBaselines::Add(number));
  }
  // A null pointer stays null through the cast, so a null result from the base class reaches the
  // caller unchanged.
  GanttControlAssignmentBaseline* Find(int32_t number) const {
    return static_cast<GanttControlAssignmentBaseline*>(GanttControlCustomBaselines::Find(number));
  }
  GanttControlAssignmentBaseline* GetItem(int32_t index) const {
    return static_cast<GanttControlAssignmentBaseline*>(
        GanttControlCustomBaselines::GetItem(index));
  }
  // Hands ownership to the caller; the new baseline already has this list as owner but is not yet
  // added to it.
  std::unique_ptr<Item> CreateItem() override;
};

// An assignment's custom field values, named in the assignment table.
class GanttControlAssignmentExtendedAttributeValues : public GanttControlExtendedAttributeValues {
 public:
  explicit GanttControlAssignmentExtendedAttributeValues(GanttControlModelElement* owner)
      : GanttControlExtendedAttributeValues(owner) {}
  // Ties name lookup to the assignment element type, so the name is resolved for assignments and
  // not for another kind of element.
  int32_t GetFieldIDOfName(core::StringView name) const override {
    return GetExtendedAttributeFieldID(name, kExtendedAttributeAssignmentElemType);
  }
};

// Keeps byTask_ in step by overriding each operation that changes membership or order. Adding and
// inserting update the index after the base call, when the position is known; extracting and
// removing do so before it, while the item is still listed. Positions may shift without a reindex,
// because adding or removing an item leaves the relative order of the others as it was.
class GanttControlAssignments : public GanttControlModelUIDElementList {
 public:
  explicit GanttControlAssignments(GanttControlCustomDataModel* dataModel)
      : GanttControlModelUIDElementList(dataModel) {}

  // The cast is unchecked: items added from outside must be GanttControlAssignment objects, as
  // AddItem and Insert also assume.
  GanttControlAssignment* GetItem(int32_t index) const {
    return static_cast<GanttControlAssignment*>(GanttControlModelElementList::GetItem(index));
  }
  GanttControlAssignment* GetItemByUID(int32_t uid) const {
    return static_cast<GanttControlAssignment*>(GanttControlModelUIDElementList::GetItemByUID(uid));
  }
  // A new assignment has TaskUID 0 until SetTaskUID is called, so set the UID before looking it up
  // by task.
  GanttControlAssignment* Append() {
    return static_cast<GanttControlAssignment*>(GanttControlModelElementList::Append());
  }
  std::unique_ptr<Item> CreateItem() override;

  // The assignments whose TaskUID is `taskUID`, in list order; kept in step with the list
  // and the assignments' TaskUID.
  const std::vector<GanttControlAssignment*>& AssignmentsOfTask(int32_t taskUID) const;

  void AddItem(std::unique_ptr<Item> item) override;
  // Unlike adding at the end, this can place the assignment between others of its task, which is
  // why IndexAdd searches for the place.
  void Insert(int32_t index, std::unique_ptr<Item> item) override;
  // The returned pointer carries ownership, and the assignment no longer appears in lookups by
  // task. An item from another list leaves the index untouched.
  std::unique_ptr<Item> Extract(Item* item) override;
  // Does nothing for an item that is not in this list.
  void Remove(Item* item) override;
  void Clear() override;
  void Move(Item* item, int32_t newIndex) override;

 protected:
  // Passes the change on to the data model, and does nothing when the list has none.
  void ItemChanged(Item* item) override;

 private:
  // Lets SetTaskUID call the private TaskUIDChanged.
  friend class GanttControlAssignment;
  // Call after the field has its new value: the old entry is found through oldUID, the new one
  // through the assignment's TaskUID().
  void TaskUIDChanged(GanttControlAssignment* assignment, int32_t oldUID);
  void IndexAdd(GanttControlAssignment* assignment);
  void IndexRemove(GanttControlAssignment* assignment, int32_t taskUID);

  // The pointers do not own; the assignments belong to the list, so each must leave the index
  // before it is destroyed. While byTaskValid_ is true, every listed assignment stands once under
  // its TaskUID, in list order. Mutable because AssignmentsOfTask, a const method, rebuilds it
  // when stale.
  mutable std::unordered_map<int32_t, std::vector<GanttControlAssignment*>> byTask_;
  // False after a change of order the index does not follow (a move); rebuilt on use.
  mutable bool byTaskValid_ = true;
};

}  // namespace qv::prj
