// Numbered baselines: the base of the project, task, resource and assignment baselines,
// the element baseline with its earned-value fields, and the baseline list kept sorted
// by number.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "project/model/model_element.h"

namespace qv::prj {

class GanttControlCustomBaselines;

class GanttControlCustomBaseline : public GanttControlModelElementListItem {
 public:
  // The baseline's number; -1 after a reset.
  int32_t Number() const { return number_; }
  // Stores the number as a document gives it, without a notification and without moving
  // the baseline: the reader sorts the list once it has read it (SortByNumber).
  void SetNumber(int32_t value) { number_ = value; }
  GanttControlCustomBaselines* Owner() const;

  // Captures the current values of `owner` (the element the baseline list belongs to)
  // inside one update of the baseline.
  void AssignCurrentValues(GanttControlPersistent* owner);
  // Each kind copies the element's current values into the baseline.
  virtual void DoAssignCurrentValues(GanttControlPersistent* owner);
  // Runs before the baseline is removed by number.
  virtual void DoDelete();

 protected:
  explicit GanttControlCustomBaseline(GanttControlModelElementList* owner);
  void DoReset() override;
  // Copies the number (the last step of every baseline kind's copy).
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  friend class GanttControlCustomBaselines;
  int32_t number_ = -1;
};

enum class GanttBaselineAssignedValue : uint8_t {
  BudgetedCostOfWorkPerformed,
  BudgetedCostOfWorkScheduled,
  Cost,
  Work
};

// The base of the task, resource and assignment baselines.
class GanttControlElementBaseline : public GanttControlCustomBaseline {
 public:
  double BudgetedCostOfWorkPerformed() const { return budgetedCostOfWorkPerformed_; }
  void SetBudgetedCostOfWorkPerformed(double value);
  double BudgetedCostOfWorkScheduled() const { return budgetedCostOfWorkScheduled_; }
  void SetBudgetedCostOfWorkScheduled(double value);
  double Cost() const { return cost_; }
  void SetCost(double value);
  // A duration text.
  const core::String& Work() const { return work_; }
  void SetWork(const core::String& value);

  bool IsValueAssigned(GanttBaselineAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttBaselineAssignedValue value) { ResetAssigned(assignedValues_, value); }

 protected:
  explicit GanttControlElementBaseline(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttBaselineAssignedValue, 4> assignedValues_;
  double budgetedCostOfWorkPerformed_ = 0;
  double budgetedCostOfWorkScheduled_ = 0;
  double cost_ = 0;
  core::String work_;
};

// Baselines of one owner, kept in ascending number order.
class GanttControlCustomBaselines : public GanttControlModelElementList {
 public:
  GanttControlPersistent* Owner() const { return owner_; }
  GanttControlCustomBaseline* GetItem(int32_t index) const;

  // Appends a baseline numbered with the current number (unless it has one).
  GanttControlCustomBaseline* Append();
  // The baseline with `number`, or a new one with that number.
  GanttControlCustomBaseline* Add(int32_t number);
  // The baseline with `number`, or null.
  GanttControlCustomBaseline* Find(int32_t number) const;
  // Resets the baseline with `number` (made when missing) and captures the owner's values.
  void AssignCurrentValues(int32_t number);
  // Removes the baseline with `number` after its DoDelete; nothing when there is none.
  void Delete(int32_t number);
  // Where a baseline with `number` belongs: the first position whose baseline has a
  // greater number, else Count.
  int32_t InsertPosition(int32_t number) const;
  // Puts the baselines back in ascending number order (stable).
  void SortByNumber();

 protected:
  GanttControlCustomBaselines(GanttControlCustomDataModel* dataModel,
                              GanttControlPersistent* owner);
  explicit GanttControlCustomBaselines(GanttControlModelElement* owner);

  void ItemAdded(Item* item) override;
  void ItemChanged(Item* item) override;
  // The list copy, then the numbers' order again: each copied baseline is numbered only
  // after it was added (and placed by the current number).
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  GanttControlPersistent* owner_;
  int32_t currentNumber_ = 0;
};

}  // namespace qv::prj
