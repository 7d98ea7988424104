// Predecessor and resource commands of a task.
#include "project/commands/task_predecessor_commands.h"

#include <algorithm>

#include "project/commands/predecessor_text.h"
#include "project/commands/resource_commands.h"
#include "project/commands/task_calculators.h"
#include "project/commands/task_structure_commands.h"
#include "project/model/assignments.h"
#include "project/model/data_model.h"
#include "project/model/exceptions.h"
#include "project/model/gantt_control_base.h"
#include "project/model/resource_strings.h"
#include "project/model/resources.h"

namespace qv::prj {

namespace task_predecessor_commands {

using LinkBit = GanttTaskPredecessorLinkAssignedValue;

// Null comes back for a member other than type, lag and lag format. The two enum members are
// turned into plain integers so that Enabled() can compare them with the integer Variant held by a
// command.
core::Variant ReadLinkMember(const GanttControlTaskPredecessorLink& link, LinkBit member) {
  switch (member) {
    case LinkBit::Type:
      return static_cast<int32_t>(link.Type());
    case LinkBit::LinkLag:
      return link.LinkLag();
    case LinkBit::LagFormat:
      return static_cast<int32_t>(link.LagFormat());
    default:
      return core::Variant::Null();
  }
}

// The setting side of ReadLinkMember; members it does not know are ignored.
void WriteLinkMember(GanttControlTaskPredecessorLink& link, LinkBit member,
                     const core::Variant& value) {
  switch (member) {
    case LinkBit::Type:
      // The integer is clamped before the cast, so the link cannot receive a type outside 0 to 3:
      // 7 is stored as 3 and -1 as 0. Lag and lag format are passed on unclamped.
      link.SetType(static_cast<GanttControlTaskPredecessorLinkType>(
          std::clamp(VariantToInteger(value), 0, 3)));
      break;
    case LinkBit::LinkLag:
      link.SetLinkLag(VariantToInteger(value));
      break;
    case LinkBit::LagFormat:
      link.SetLagFormat(VariantToInteger(value));
      break;
    default:
      break;
  }
}

// The link property items (type, lag, lag format), recorded for the link's task.
class LinkPropertyHistoryItem final : public GanttControlChangeTaskPropertyHistoryItem {
 public:
  LinkPropertyHistoryItem(GanttControlHistory* history, GanttControlTaskPredecessorLink* link,
                          LinkBit member)
      : GanttControlChangeTaskPropertyHistoryItem(history, link->Task()),
        link_(link),
        member_(member) {}
  // Null stands for "not assigned", which keeps an unassigned member apart from one explicitly set
  // to the same value as its default.
  core::Variant GetValue() const override {
    return link_->IsValueAssigned(member_) ? ReadLinkMember(*link_, member_)
                                           : core::Variant::Null();
  }
  void SetValue(const core::Variant& value) override { WriteLinkMember(*link_, member_, value); }

 private:
  GanttControlTaskPredecessorLink* link_;
  LinkBit member_;
};

// Marks the moment a member goes from unassigned to assigned. It acts on undo, where it clears the
// member again; writing the value itself is the job of the LinkPropertyHistoryItem recorded right
// after it.
class LinkSetAssignedValueHistoryItem final : public GanttControlTaskPredecessorLinkHistoryItem {
 public:
  LinkSetAssignedValueHistoryItem(GanttControlHistory* history,
                                  GanttControlTaskPredecessorLink* link, LinkBit member)
      : GanttControlTaskPredecessorLinkHistoryItem(history, link), member_(member) {}

 protected:
  void DoUndo() override { link_->ResetValue(member_); }

 private:
  LinkBit member_;
};

// Counterpart of LinkSetAssignedValueHistoryItem for clearing a member: it acts on redo and
// follows the value item, so the member ends up unassigned rather than holding whatever the Null
// write left in it.
class LinkResetAssignedValueHistoryItem final : public GanttControlTaskPredecessorLinkHistoryItem {
 public:
  LinkResetAssignedValueHistoryItem(GanttControlHistory* history,
                                    GanttControlTaskPredecessorLink* link, LinkBit member)
      : GanttControlTaskPredecessorLinkHistoryItem(history, link), member_(member) {}

 protected:
  void DoRedo() override { link_->ResetValue(member_); }

 private:
  LinkBit member_;
};

// Removes the link at `index` in the task's own link list through the history, so that it can be
// undone. Links behind it move down by one, which is why callers that remove several run from the
// last index to the first.
void RemoveLink(GanttControlBase* control, GanttControlTask* task, int32_t index) {
  auto item = std::make_unique<GanttControlRemovePredecessorHistoryItem>(&control->History(), task);
  item->SetIndex(index);
  RecordAndExecute(control, std::move(item));
}

// Flattens a value to a list: null or empty gives no entries, an array one entry per element, and
// a single value one entry. Duplicates are kept, and the callers treat an empty list as "remove
// all".
std::vector<int32_t> IntegersOf(const core::Variant& value) {
  std::vector<int32_t> result;
  if (value.IsNull() || value.IsEmpty()) return result;
  if (value.IsArray()) {
    for (const core::Variant& item : value.AsArray()) result.push_back(VariantToInteger(item));
    return result;
  }
  result.push_back(VariantToInteger(value));
  return result;
}

// The assigned check comes first, so a task without predecessor links answers false without its
// link list being touched.
bool HasLinkTo(GanttControlTask* task, int32_t uid) {
  return task->IsValueAssigned(GanttTaskAssignedValue::PredecessorLinks) &&
         task->PredecessorLinks()->GetItemByPredecessorUID(uid) != nullptr;
}

}  // namespace task_predecessor_commands

using namespace task_predecessor_commands;

// ---------------------------------------------------------------------------------------
// Predecessors

void GanttControlChangeTaskPredecessorsCommand::ChangeValue() {
  // Text goes to the link text parser, everything else is read as row numbers. Text of blanks only
  // is trimmed to nothing and handled as Null, which removes the existing links.
  if (newValue_.IsText()) {
    const core::String text = core::Trim(VariantToString(newValue_));
    if (!text.empty())
      SetPredecessorsText(text);
    else
      SetPredecessorIDs(core::Variant::Null());
    return;
  }
  SetPredecessorIDs(newValue_);
}

// Runs once after all links have been changed, so the task is recalculated against the final set
// and not after each single link.
void GanttControlChangeTaskPredecessorsCommand::AfterExecute() {
  DependentLinksCalculator::CalculateLink(Control(), task_, true);
}

void GanttControlTaskAddPredecessorCommand::ChangeValue() {
  AddPredecessor(VariantToInteger(newValue_));
}

// Turns the link list into the given set of row numbers with as few changes as possible. The value
// holds row numbers while links store UIDs, so each link is resolved to its task before comparing.
// With links to rows 2 and 5 and the value [5, 7], the link to 5 stays, the one to 2 is removed
// and one to 7 is added.
void GanttControlChangeTaskPredecessorsCommand::SetPredecessorIDs(const core::Variant& value) {
  std::vector<int32_t> ids = IntegersOf(value);
  GanttControlTasks* tasks = task_->Owner();
  GanttControlTaskPredecessorLinks* links = task_->PredecessorLinks();
  // Runs backwards because RemoveLink shifts the later links down.
  for (int32_t i = links->Count() - 1; i >= 0; --i) {
    const GanttControlTaskPredecessorLink* link = links->GetItem(i);
    const GanttControlTask* predecessor = link->IsValueAssigned(LinkBit::PredecessorUID)
                                              ? tasks->GetItemByUID(link->PredecessorUID())
                                              : nullptr;
    if (predecessor) {
      const auto found = std::find(ids.begin(), ids.end(), predecessor->ID());
      if (found != ids.end()) {
        // A matched number is struck out, so what is left in `ids` after the loop are the links
        // still to be added. Only one occurrence goes: a repeated number stays and is later
        // refused by AddPredecessor as already linked.
        ids.erase(found);
        continue;
      }
    }
    // Reached by links whose row is not wanted, and also by links with no UID assigned or whose
    // UID finds no task.
    RemoveLink(Control(), task_, i);
  }
  // A number that names no row is passed over.
  for (const int32_t id : ids)
    if (id >= 0 && id < tasks->Count()) AddPredecessor(tasks->GetItem(id)->UID());
}

// Works in stages: find or append the predecessor row, turn it into a real task if needed, create
// the link if it is permitted, and otherwise either return null or raise the error that fits the
// refusal.
GanttControlTaskPredecessorLink* GanttControlChangeTaskPredecessorsCommand::AddPredecessor(
    int32_t uid) {
  GanttControlTasks* tasks = task_->Owner();
  bool created = false;
  if (uid < 0) {
    auto item = std::make_unique<GanttControlCreateItemHistoryItem>(&Control()->History(), tasks);
    item->SetIndex(tasks->Count());
    RecordAndExecute(Control(), std::move(item));
    // The row was inserted at the old Count(), so it is now the last one; its real UID replaces
    // the negative one for the rest of the method.
    uid = tasks->GetItem(tasks->Count() - 1)->UID();
    created = true;
  }
  GanttControlTask* predecessor = tasks->GetItemByUID(uid);
  // An unknown UID gives null even when raiseValidateException_ is set; the errors further down
  // concern refused links only.
  if (!predecessor) return nullptr;
  // A blank row (or the row just appended) becomes a task first.
  if (predecessor->Blank() || created) {
    // The row has to stop being blank before a mode is set, because the mode commands are not
    // enabled for blank rows.
    GanttControlSetTaskNotNullCommand(Control(), predecessor).Execute();
    if (DataModel().Properties()->MarkNewTasksAsManuallyScheduled())
      GanttControlSetTaskManuallyScheduleModeCommand(Control(), predecessor).Execute();
    else
      GanttControlSetTaskAutoScheduleModeCommand(Control(), predecessor).Execute();
    // The automatic mode command reschedules the task itself. A task that ended up manual gets its
    // initial start, and a finish if it has no duration, from this call.
    if (predecessor->Manual()) RescheduleAutoTask(Control(), predecessor, true);
  }
  const bool linked = HasLinkTo(task_, uid);
  if (!linked && TaskCalculator::AllowLink(task_, uid)) {
    GanttControlTaskPredecessorLinks* links = task_->PredecessorLinks();
    auto item =
        std::make_unique<GanttControlCreatePredecessorHistoryItem>(&Control()->History(), task_);
    item->SetIndex(links->Count());
    RecordAndExecute(Control(), std::move(item));
    // The link was inserted at the end, so the last item is the new one.
    GanttControlTaskPredecessorLink* link = links->GetItem(links->Count() - 1);
    link->SetPredecessorUID(uid);
    return link;
  }
  // From here on the link was refused. The checks run from the most specific cause to the most
  // general: same link exists, opposite link exists, predecessor is a summary above the task, and
  // finally a longer chain.
  if (!raiseValidateException_) return nullptr;
  if (linked) RaiseGanttControlException(sqeGanttControlExceptionTasksCannotBeLinkedTwice);
  if (HasLinkTo(predecessor, task_->UID()))
    RaiseGanttControlException(sqeGanttControlExceptionTasksAreAlreadyLinked);
  // The walk starts at the task itself, so a refused link from a task to itself is reported with
  // the summary message as well.
  for (GanttControlTask* t = task_; t; t = TaskCalculator::GetSummary(t))
    if (t == predecessor)
      RaiseGanttControlException(sqeGanttControlExceptionCannotLinkSummaryTaskToItsSubtask);
  // No return follows, so this call must not come back.
  RaiseGanttControlException(sqeGanttControlExceptionTasksAreAlreadyLinkedThroughAnotherTaskChain);
}

// Replaces the links by those written in the text, reusing existing links to the same predecessor.
// It also puts the list into the order of the text.
void GanttControlChangeTaskPredecessorsCommand::SetPredecessorsText(const core::String& text) {
  std::unique_ptr<GanttControlTaskCandidatePredecessorLinks> candidates =
      GanttControlTaskCandidatePredecessorLinks::CreateFromString(task_, text);
  // Text that cannot be parsed changes nothing: the message is shown and the old links stay.
  if (!candidates) {
    Control()->ShowMessageBox(GanttControlMessageKind::Warning,
                              GetResString(sqeGanttControlMessageInvalidPredecessorInformation));
    return;
  }
  // Duplicates do not stop the edit; they are dropped, the user is told, and the remaining
  // candidates are applied.
  if (!candidates->CheckDuplicate()) {
    candidates->RemoveDuplicated();
    Control()->ShowMessageBox(GanttControlMessageKind::Information,
                              GetResString(sqeGanttControlExceptionTasksCannotBeLinkedTwice));
  }
  GanttControlTaskPredecessorLinks* links = task_->PredecessorLinks();
  auto inCandidates = [&](int32_t uid) {
    for (int32_t i = 0; i < candidates->Count(); ++i)
      if (candidates->GetItem(i)->PredecessorUID() == uid) return true;
    return false;
  };
  // Links the text no longer mentions go first, so the positions worked out below count only links
  // that stay.
  for (int32_t i = links->Count() - 1; i >= 0; --i)
    if (!inCandidates(links->GetItem(i)->PredecessorUID())) RemoveLink(Control(), task_, i);
  // Position the next accepted link must have. Refused candidates do not advance it, so they leave
  // no gap: if the second of three candidates is refused, the third goes to index 1.
  int32_t linked = 0;
  for (int32_t c = 0; c < candidates->Count(); ++c) {
    const GanttControlTaskPredecessorLink* candidate = candidates->GetItem(c);
    GanttControlTaskPredecessorLink* link =
        links->GetItemByPredecessorUID(candidate->PredecessorUID());
    if (!link) link = AddPredecessor(candidate->PredecessorUID());
    if (!link) continue;
    // `candidate` is owned by `candidates`, which outlives this temporary command; the command
    // keeps a pointer to it while it runs.
    GanttControlChangeTaskPredecessorCommand(Control(), link, candidate).Execute();
    // Positions below `linked` are already settled. With links to 7 and 4 and a text naming 4 then
    // 7, the link to 4 moves from 1 to 0; the link to 7 is then at 1 already and no move is
    // recorded.
    if (link->Index() != linked) {
      auto item = std::make_unique<GanttControlListChangeIndexItem>(&Control()->History(), links);
      item->SetIndex(link->Index());
      item->SetNewIndex(linked);
      RecordAndExecute(Control(), std::move(item));
    }
    ++linked;
  }
}

// ---------------------------------------------------------------------------------------
// One link

GanttControlChangeTaskPredecessorLinkPropertyCommand::
    GanttControlChangeTaskPredecessorLinkPropertyCommand(
        GanttControlBase* control, GanttControlTaskPredecessorLink* link, core::Variant newValue,
        GanttTaskPredecessorLinkAssignedValue member)
    : GanttControlTaskCommand(control, link->Task()),
      link_(link),
      newValue_(std::move(newValue)),
      member_(member) {
  // Empty is turned into Null so that the rest of the class has a single value meaning "clear this
  // member".
  if (newValue_.IsEmpty()) newValue_ = core::Variant::Null();
}

// An unassigned member counts as different even if its current value equals the new one, since
// writing it makes it assigned.
bool GanttControlChangeTaskPredecessorLinkPropertyCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  return !link_->IsValueAssigned(member_) ||
         !VariantsEqual(ReadLinkMember(*link_, member_), newValue_);
}

// Records up to three steps, and their order matters: first the change to assigned, then the
// value, last the change to unassigned. Undone in reverse, a first assignment gets its old value
// back before the member is cleared.
void GanttControlChangeTaskPredecessorLinkPropertyCommand::DoExecute() {
  GanttControlHistory* history = &Control()->History();
  if (!newValue_.IsNull() && !link_->IsValueAssigned(member_))
    Record(std::make_unique<LinkSetAssignedValueHistoryItem>(history, link_, member_));
  auto item = std::make_unique<LinkPropertyHistoryItem>(history, link_, member_);
  item->SetNewValue(newValue_);
  Record(std::move(item));
  if (newValue_.IsNull())
    Record(std::make_unique<LinkResetAssignedValueHistoryItem>(history, link_, member_));
}

void GanttControlChangeTaskPredecessorLinkPropertyCommand::AfterExecute() {
  // When the command is part of a larger one, that command recalculates once at its end; doing it
  // here too would calculate from a half-changed link.
  if (!isDependent_) DependentLinksCalculator::CalculateLink(Control(), task_, true);
}

GanttControlChangeTaskPredecessorCommand::GanttControlChangeTaskPredecessorCommand(
    GanttControlBase* control, GanttControlTaskPredecessorLink* link,
    const GanttControlTaskPredecessorLink* newLink)
    : GanttControlTaskCommand(control, link->Task()), link_(link), newLink_(newLink) {
  // Without a source link the command list stays empty, and newLink_ being null selects removal in
  // Enabled() and DoExecute(). Otherwise the values are read now, but newLink_ is used again in
  // DoExecute(), so the source must live as long as this command.
  if (!newLink) return;
  commands_.push_back(std::make_unique<GanttControlChangeTaskPredecessorLinkTypeCommand>(
      control, link, static_cast<int32_t>(newLink->Type())));
  commands_.push_back(std::make_unique<GanttControlChangeTaskPredecessorLinkLagCommand>(
      control, link, newLink->LinkLag()));
  commands_.push_back(std::make_unique<GanttControlChangeTaskPredecessorLinkLagFormatCommand>(
      control, link, static_cast<int32_t>(newLink->LagFormat())));
}

GanttControlChangeTaskPredecessorCommand::~GanttControlChangeTaskPredecessorCommand() = default;

// Removal needs only the general check. A copy is enabled if at least one of the three member
// commands would change something.
bool GanttControlChangeTaskPredecessorCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  if (!newLink_) return true;
  return std::any_of(commands_.begin(), commands_.end(),
                     [](const auto& command) { return command->Enabled(); });
}

void GanttControlChangeTaskPredecessorCommand::DoExecute() {
  if (!newLink_) {
    // The index is read at execution time, since the link may have moved since the command was
    // built.
    RemoveLink(Control(), task_, link_->Index());
    return;
  }
  for (auto& command : commands_) {
    // Members the source does not assign are left alone: a source with only a type assigned
    // changes the type and keeps the link's own lag and lag format.
    if (!newLink_->IsValueAssigned(command->Member())) continue;
    command->SetIsDependent(true);
    command->Execute();
  }
}

void GanttControlChangeTaskPredecessorCommand::AfterExecute() {
  // Uses task_ and not link_, because after a removal the link is no longer in the task's list.
  DependentLinksCalculator::CalculateLink(Control(), task_, true);
}

// ---------------------------------------------------------------------------------------
// Resources

void GanttControlChangeTaskResourcesCommand::ChangeValue() {
  // Same split as for predecessors, except that plain values are resource UIDs and not row
  // numbers. Blank text clears the task's assignments.
  if (newValue_.IsText()) {
    const core::String text = core::Trim(VariantToString(newValue_));
    if (!text.empty())
      SetResourcesText(text);
    else
      SetResourceUIDs(core::Variant::Null());
    return;
  }
  SetResourceUIDs(newValue_);
}

// Assignments of all tasks share one list, so the task's own are picked out by UID and matched
// against the wanted resources. With resources 3 and 4 assigned and the value [4, 6], 4 stays, 3
// is deleted and 6 is added.
void GanttControlChangeTaskResourcesCommand::SetResourceUIDs(const core::Variant& value) {
  std::vector<int32_t> uids = IntegersOf(value);
  GanttControlAssignments* assignments = DataModel().Assignments();
  for (int32_t i = assignments->Count() - 1; i >= 0; --i) {
    const GanttControlAssignment* assignment = assignments->GetItem(i);
    // Assignments of other tasks, incomplete ones and those with a negative resource UID are left
    // untouched.
    if (!assignment->IsValueAssigned(GanttAssignmentAssignedValue::ResourceUID) ||
        !assignment->IsValueAssigned(GanttAssignmentAssignedValue::TaskUID) ||
        assignment->TaskUID() != task_->UID() || assignment->ResourceUID() < 0)
      continue;
    const auto found = std::find(uids.begin(), uids.end(), assignment->ResourceUID());
    if (found != uids.end()) {
      // Each wanted UID keeps one assignment. If the task has resource 3 twice and the value is
      // [3], the later assignment is kept and the earlier one deleted.
      uids.erase(found);
      continue;
    }
    GanttControlChangeResourceCustomCommand::DeleteAssignment(Control(), assignments, i);
  }
  for (const int32_t uid : uids) {
    auto item =
        std::make_unique<GanttControlCreateItemHistoryItem>(&Control()->History(), assignments);
    item->SetIndex(assignments->Count());
    RecordAndExecute(Control(), std::move(item));
    // Inserted at the old Count(), so the new assignment is the last item; the two UIDs then tie
    // the task to the resource.
    GanttControlAssignment* assignment = assignments->GetItem(assignments->Count() - 1);
    assignment->SetTaskUID(task_->UID());
    assignment->SetResourceUID(uid);
  }
}

// Turns names into UIDs, creating resources for names not found, and hands the complete list to
// SetResourceUIDs. Resources missing from the text therefore lose their assignment to this task.
void GanttControlChangeTaskResourcesCommand::SetResourcesText(const core::String& text) {
  std::unique_ptr<GanttControlTaskCandidateResources> candidates =
      GanttControlTaskCandidateResources::CreateFromString(task_, text);
  if (!candidates->CheckDuplicate()) {
    candidates->RemoveDuplicated();
    Control()->ShowMessageBox(GanttControlMessageKind::Information,
                              GetResString(sqeGanttControlMessageTwiceResourcesInformation));
  }
  GanttControlResources* resources = DataModel().Resources();
  std::vector<core::Variant> uids;
  for (int32_t i = 0; i < candidates->Count(); ++i) {
    const GanttControlTaskCandidateResource* candidate = candidates->GetItem(i);
    // A candidate that already refers to a resource only contributes its UID; the steps below are
    // for new names.
    if (candidate->Resource()) {
      uids.emplace_back(candidate->Resource()->UID());
      continue;
    }
    auto item =
        std::make_unique<GanttControlCreateItemHistoryItem>(&Control()->History(), resources);
    item->SetIndex(resources->Count());
    RecordAndExecute(Control(), std::move(item));
    GanttControlResource* resource = resources->GetItem(resources->Count() - 1);
    GanttControlChangeResourceNameCommand(Control(), resource, candidate->Name()).Execute();
    // A person or machine named for a task does work (a new resource of the model's own
    // default type would be a material).
    GanttControlChangeResourceTypeCommand(
        Control(), resource, core::Variant(static_cast<int32_t>(GanttControlResourceType::Work)))
        .Execute();
    uids.emplace_back(resource->UID());
  }
  SetResourceUIDs(core::Variant::FromArray(std::move(uids)));
}

}  // namespace qv::prj
