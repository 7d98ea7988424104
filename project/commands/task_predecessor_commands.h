// A task's predecessors (row numbers or link text such as "2FS+3d"), one added
// predecessor, the type, lag and lag format of one link, and the task's resources (UIDs,
// or names that may create resources).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "project/commands/task_commands.h"
#include "project/model/history_items.h"

namespace qv::prj {

class GanttControlChangeTaskPredecessorsCommand : public GanttControlChangeTaskPropertyCommand {
 public:
  using GanttControlChangeTaskPropertyCommand::GanttControlChangeTaskPropertyCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::PredecessorLinks;
  }
  bool HasHistoryItem() const override { return false; }
  // Refusals of a link raise an error instead of being skipped.
  bool RaiseValidateException() const { return raiseValidateException_; }
  void SetRaiseValidateException(bool value) { raiseValidateException_ = value; }

  // Links the task to the task with `uid`; a negative UID appends a new task first.
  // Returns the new link, or null when none was made.
  GanttControlTaskPredecessorLink* AddPredecessor(int32_t uid);

 protected:
  void ChangeValue() override;
  void AfterExecute() override;
  void SetPredecessorIDs(const core::Variant& value);
  void SetPredecessorsText(const core::String& text);

 private:
  bool raiseValidateException_ = false;
};

class GanttControlTaskAddPredecessorCommand : public GanttControlChangeTaskPredecessorsCommand {
 public:
  using GanttControlChangeTaskPredecessorsCommand::GanttControlChangeTaskPredecessorsCommand;

 protected:
  void ChangeValue() override;
};

class GanttControlChangeTaskPredecessorLinkPropertyCommand : public GanttControlTaskCommand {
 public:
  GanttControlChangeTaskPredecessorLinkPropertyCommand(GanttControlBase* control,
                                                       GanttControlTaskPredecessorLink* link,
                                                       core::Variant newValue,
                                                       GanttTaskPredecessorLinkAssignedValue member);
  bool Enabled() const override;
  void SetIsDependent(bool value) { isDependent_ = value; }
  GanttTaskPredecessorLinkAssignedValue Member() const { return member_; }

 protected:
  void DoExecute() override;
  void AfterExecute() override;

 private:
  GanttControlTaskPredecessorLink* link_;
  core::Variant newValue_;
  GanttTaskPredecessorLinkAssignedValue member_;
  bool isDependent_ = false;
};

#define QV_PRJ_LINK_COMMAND(Class, Member)                                                  \
  class Class : public GanttControlChangeTaskPredecessorLinkPropertyCommand {               \
   public:                                                                                  \
    Class(GanttControlBase* control, GanttControlTaskPredecessorLink* link,                 \
          core::Variant newValue)                                                           \
        : GanttControlChangeTaskPredecessorLinkPropertyCommand(                             \
              control, link, std::move(newValue), GanttTaskPredecessorLinkAssignedValue::Member) {} \
  };
QV_PRJ_LINK_COMMAND(GanttControlChangeTaskPredecessorLinkTypeCommand, Type)
QV_PRJ_LINK_COMMAND(GanttControlChangeTaskPredecessorLinkLagCommand, LinkLag)
QV_PRJ_LINK_COMMAND(GanttControlChangeTaskPredecessorLinkLagFormatCommand, LagFormat)
#undef QV_PRJ_LINK_COMMAND

// Copies type, lag and lag format of `newLink` into `link`; without a new link the link
// is removed.
class GanttControlChangeTaskPredecessorCommand : public GanttControlTaskCommand {
 public:
  GanttControlChangeTaskPredecessorCommand(GanttControlBase* control,
                                           GanttControlTaskPredecessorLink* link,
                                           const GanttControlTaskPredecessorLink* newLink);
  ~GanttControlChangeTaskPredecessorCommand() override;
  bool Enabled() const override;

 protected:
  void DoExecute() override;
  void AfterExecute() override;

 private:
  std::vector<std::unique_ptr<GanttControlChangeTaskPredecessorLinkPropertyCommand>> commands_;
  GanttControlTaskPredecessorLink* link_;
  const GanttControlTaskPredecessorLink* newLink_;
};

class GanttControlChangeTaskResourcesCommand : public GanttControlChangeTaskPropertyCommand {
 public:
  using GanttControlChangeTaskPropertyCommand::GanttControlChangeTaskPropertyCommand;
  GanttTaskAssignedValue GetAssignedValue() const override { return kNoTaskAssignedValue; }
  bool HasHistoryItem() const override { return false; }
  bool IsAssignedValueTracked() const override { return false; }

 protected:
  void ChangeValue() override;

 private:
  void SetResourceUIDs(const core::Variant& value);
  void SetResourcesText(const core::String& text);
};

}  // namespace qv::prj
