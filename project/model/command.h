// The frame of every model command: its work runs inside one update of the control (one
// history transaction) and a failure cancels everything the command recorded.
#pragma once

namespace qv::prj {

class GanttControlBase;
class GanttControlDataModel;
class GanttControlDataModelBaseline;

class GanttControlCommand {
 public:
  explicit GanttControlCommand(GanttControlBase* control) : control_(control) {}
  GanttControlCommand(const GanttControlCommand&) = delete;
  GanttControlCommand& operator=(const GanttControlCommand&) = delete;
  virtual ~GanttControlCommand() = default;

  GanttControlBase* Control() const { return control_; }
  GanttControlDataModel& DataModel() const;

  // Nothing when disabled or invisible. Otherwise BeforeExecute, DoExecute and
  // AfterExecute inside BeginUpdate/EndUpdate; on a failure the open transaction is
  // cancelled (its changes undone and dropped) and the failure passes on.
  void Execute();
  // The control is editable.
  virtual bool Enabled() const;
  virtual bool Visible() const { return true; }

 protected:
  virtual void AfterExecute() {}
  virtual void BeforeExecute() {}
  virtual void DoExecute() {}
  virtual void BeginUpdate();
  virtual void EndUpdate();

 private:
  GanttControlBase* control_;
};

// Stamps a project baseline with the current local date and time, undoably.
class GanttControlDataModelBaselineUpdateCommand : public GanttControlCommand {
 public:
  GanttControlDataModelBaselineUpdateCommand(GanttControlBase* control,
                                             GanttControlDataModelBaseline* baseline)
      : GanttControlCommand(control), baseline_(baseline) {}
  GanttControlDataModelBaseline* Baseline() const { return baseline_; }

 protected:
  void DoExecute() override;

 private:
  GanttControlDataModelBaseline* baseline_;
};

}  // namespace qv::prj
