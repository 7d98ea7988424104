// The predecessors and resource-names cells as text: "3;5SS+1d" read into candidate links,
// "Alice; Bob" into candidate resources (existing ones, or names for new resources).
// Candidates are scratch objects: nothing here changes the model.
#pragma once

#include <memory>
#include <vector>

#include "core/strings.h"
#include "project/model/task_links.h"

namespace qv::prj {

class GanttControlResource;
class GanttControlTask;

// A link list owned by the edited task that notifies nobody.
class GanttControlTaskCandidatePredecessorLinks : public GanttControlTaskPredecessorLinks {
 public:
  explicit GanttControlTaskCandidatePredecessorLinks(GanttControlTask* task);
  // Null when an item does not parse (a negative plain ID, missing digits or type, a
  // malformed lag, an unknown unit, a lag beyond 32 bits).
  static std::unique_ptr<GanttControlTaskCandidatePredecessorLinks> CreateFromString(
      GanttControlTask* task, core::StringView value);
  bool CheckDuplicate() const;
  static bool IsEqual(const GanttControlTaskPredecessorLink* a,
                      const GanttControlTaskPredecessorLink* b);
  void RemoveDuplicated();

 protected:
  void DoListChanged(Item*, CollectionNotification) override {}
  void ItemChanged(Item*) override {}
  void PropagateChange() override {}
};

class GanttControlTaskCandidateResource {
 public:
  explicit GanttControlTaskCandidateResource(GanttControlResource* resource) : resource_(resource) {}
  explicit GanttControlTaskCandidateResource(core::String name) : name_(std::move(name)) {}
  GanttControlResource* Resource() const { return resource_; }
  const core::String& Name() const { return name_; }

 private:
  GanttControlResource* resource_ = nullptr;
  core::String name_;
};

class GanttControlTaskCandidateResources {
 public:
  static std::unique_ptr<GanttControlTaskCandidateResources> CreateFromString(
      GanttControlTask* task, core::StringView value);
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const GanttControlTaskCandidateResource* GetItem(int32_t index) const {
    return items_[static_cast<size_t>(index)].get();
  }
  bool CheckDuplicate() const;
  static bool IsEqual(const GanttControlTaskCandidateResource* a,
                      const GanttControlTaskCandidateResource* b);
  void RemoveDuplicated();

 private:
  std::vector<std::unique_ptr<GanttControlTaskCandidateResource>> items_;
};

}  // namespace qv::prj
