// Requests made to a report while one of its actions runs (load, prepare, show, refresh):
// queued as commands, at most one of each kind, and run in the order of their names once
// the action has ended.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class MemoryStream;
class Stream;
}  // namespace qv::core

namespace qv::report {

using core::String;
class CustomIOTransport;
class EngineOptions;
class Report;

// A queued request. The manager owns the commands it queues.
class DelayedCommand {
 public:
  virtual ~DelayedCommand() = default;
  virtual void Run() = 0;
  // The kind's name; the queue keeps one command per name.
  virtual String GetName() const = 0;
};

class DelayedCommandManager {
 public:
  DelayedCommandManager();
  ~DelayedCommandManager();
  DelayedCommandManager(const DelayedCommandManager&) = delete;
  DelayedCommandManager& operator=(const DelayedCommandManager&) = delete;

  // Queues the command, replacing a queued one of the same name; dropped while the
  // queue runs.
  void AddCommand(std::unique_ptr<DelayedCommand> command);
  // Runs the queued commands in the order of their names (case ignored); nothing while
  // it already runs. A command that raises stops the run; the rest stay queued.
  void RunAll();
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(commands_.size()); }
  bool IsRunning() const { return isRunning_; }

 private:
  std::vector<std::pair<String, std::unique_ptr<DelayedCommand>>> commands_;
  bool isRunning_ = false;
};

// Loads the report through its own copy of a transport: same class, filter and shared
// settings; the caller's transport may go away.
class LoadFromCommand : public DelayedCommand {
 public:
  LoadFromCommand(Report& report, const String& fileName, const CustomIOTransport& transport);
  ~LoadFromCommand() override;
  void Run() override;
  String GetName() const override { return u"TrpLoadFromCommand"; }
  CustomIOTransport& Transport() const { return *transport_; }
  const String& FileName() const { return fileName_; }

 private:
  Report& report_;
  std::unique_ptr<CustomIOTransport> transport_;
  String fileName_;
};

class LoadFromFileCommand : public DelayedCommand {
 public:
  LoadFromFileCommand(Report& report, const String& fileName, bool exceptionIfNotFound)
      : report_(report), fileName_(fileName), exceptionIfNotFound_(exceptionIfNotFound) {}
  void Run() override;
  String GetName() const override { return u"TrpLoadFromFileCommand"; }
  const String& FileName() const { return fileName_; }
  bool ExceptionIfNotFound() const { return exceptionIfNotFound_; }

 private:
  Report& report_;
  String fileName_;
  bool exceptionIfNotFound_;
};

// Loads the report from the rest of a stream, copied when the request is made.
class LoadFromStreamCommand : public DelayedCommand {
 public:
  LoadFromStreamCommand(Report& report, core::Stream& source);
  ~LoadFromStreamCommand() override;
  void Run() override;
  String GetName() const override { return u"TrpLoadFromStreamCommand"; }
  core::MemoryStream& Stream() const { return *stream_; }

 private:
  Report& report_;
  std::unique_ptr<core::MemoryStream> stream_;
};

// The prepare-family base: keeps the engine options in force when the request was made
// and restores them before the action runs.
class BasePrepareReportCommand : public DelayedCommand {
 public:
  BasePrepareReportCommand(Report& report, bool clearLast);
  ~BasePrepareReportCommand() override;
  void Run() override;
  String GetName() const override { return u"TrpBasePrepareReportCommand"; }
  bool ClearLast() const { return clearLast_; }
  const report::EngineOptions& EngineOptions() const { return *engineOptions_; }

 protected:
  Report& report_;

 private:
  bool clearLast_;
  std::unique_ptr<report::EngineOptions> engineOptions_;
};

// Prepares the report again with the options in force when the request was made.
class PrepareReportCommand : public BasePrepareReportCommand {
 public:
  using BasePrepareReportCommand::BasePrepareReportCommand;
  void Run() override;
  String GetName() const override { return u"TrpPrepareReportCommand"; }
};

class ShowReportCommand : public BasePrepareReportCommand {
 public:
  using BasePrepareReportCommand::BasePrepareReportCommand;
  void Run() override;
  String GetName() const override { return u"TrpShowReportCommand"; }
};

// Refreshes the previewed report (always clearing the pages prepared before).
class RefreshReportCommand : public BasePrepareReportCommand {
 public:
  explicit RefreshReportCommand(Report& report) : BasePrepareReportCommand(report, true) {}
  void Run() override;
  String GetName() const override { return u"TrpRefreshReportCommand"; }
};

}  // namespace qv::report
