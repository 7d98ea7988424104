// The delayed-command queue and the commands it holds.
#include "reports/model/template/delayed_commands.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/text/case_mapping.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"

namespace qv::report {

// Holds requests to a report in a vector sorted by command name and replays them later. AddCommand
// keeps the order and replaces a command of the same name, while RunAll takes commands from the
// front until none is left. Each command captures its input when it is built (a transport copy,
// the stream's bytes or the engine options), so the caller may change or drop the originals. The
// report itself is held by reference and must outlive the queued commands.
DelayedCommandManager::DelayedCommandManager() = default;
DelayedCommandManager::~DelayedCommandManager() {
  Clear();
}

void DelayedCommandManager::AddCommand(std::unique_ptr<DelayedCommand> command) {
  if (!command || isRunning_) return;  // requests made while the queue runs are lost
  const String name = command->GetName();
  // The search and the equality test below must use the same comparison the vector is sorted by;
  // otherwise duplicates or a wrong order could slip in.
  auto at = std::lower_bound(commands_.begin(), commands_.end(), name,
                             [](const auto& entry, const String& key) {
                               return platform::text::CompareText(entry.first, key) < 0;
                             });
  if (at != commands_.end() && platform::text::CompareText(at->first, name) == 0)
    at->second = std::move(command);
  else
    commands_.emplace(at, name, std::move(command));
}

void DelayedCommandManager::RunAll() {
  if (isRunning_) return;
  isRunning_ = true;
  // Clears the flag when a command throws as well; if it stayed set, AddCommand and RunAll would
  // do nothing from then on.
  struct RunningReset {
    bool& Flag;
    ~RunningReset() { Flag = false; }
  } reset{isRunning_};
  while (!commands_.empty()) {
    // The command leaves the queue before it runs, so one that throws is not run again by the next
    // RunAll, and a Clear called from inside it does not destroy it.
    std::unique_ptr<DelayedCommand> command = std::move(commands_.front().second);
    commands_.erase(commands_.begin());
    command->Run();
  }
}

void DelayedCommandManager::Clear() {
  commands_.clear();
}

LoadFromCommand::LoadFromCommand(Report& report, const String& fileName,
                                 const CustomIOTransport& transport)
    : report_(report), transport_(transport.NewNoRegister()), fileName_(fileName) {
  transport_->AssignFilter(transport);
  transport_->AssignSharedProperties(transport);
}

LoadFromCommand::~LoadFromCommand() = default;

void LoadFromCommand::Run() {
  report_.LoadFromFilter(*transport_, fileName_);
}

void LoadFromFileCommand::Run() {
  report_.LoadFromFile(fileName_, exceptionIfNotFound_);
}

LoadFromStreamCommand::LoadFromStreamCommand(Report& report, core::Stream& source)
    : report_(report), stream_(std::make_unique<core::MemoryStream>()) {
  // Copied in blocks of 1 MiB from the source's position to its end.
  std::vector<uint8_t> buffer(0x100000);
  for (;;) {
    const int64_t got = source.Read(buffer.data(), static_cast<int64_t>(buffer.size()));
    // Zero marks the end of the source; a negative result ends the copy in the same way.
    if (got <= 0) break;
    stream_->WriteBuffer(buffer.data(), got);
  }
  stream_->SetPosition(0);
}

LoadFromStreamCommand::~LoadFromStreamCommand() = default;

void LoadFromStreamCommand::Run() {
  // Rewinds again because Stream() hands out the same object and its position may have moved since
  // construction.
  stream_->SetPosition(0);
  report_.LoadFromStream(*stream_);
}

BasePrepareReportCommand::BasePrepareReportCommand(Report& report, bool clearLast)
    : report_(report),
      clearLast_(clearLast),
      engineOptions_(std::make_unique<report::EngineOptions>()) {
  // The thread properties are copied by a call of their own, here and in Run, so both calls are
  // needed to carry the full set over.
  engineOptions_->Assign(report.GetEngineOptions());
  engineOptions_->AssignThreadProps(report.GetEngineOptions());
}

BasePrepareReportCommand::~BasePrepareReportCommand() = default;

void BasePrepareReportCommand::Run() {
  report_.GetEngineOptions().Assign(*engineOptions_);
  report_.GetEngineOptions().AssignThreadProps(*engineOptions_);
}

void PrepareReportCommand::Run() {
  // The base must run first: it puts the saved options back into the report, and the preparation
  // then works with them.
  BasePrepareReportCommand::Run();
  report_.PrepareReport(ClearLast());
}

void ShowReportCommand::Run() {
  BasePrepareReportCommand::Run();
  report_.ShowReport(ClearLast());
}

void RefreshReportCommand::Run() {
  BasePrepareReportCommand::Run();
  report_.RefreshActivePreviewedReport();
}

}  // namespace qv::report
