// The delayed-command queue: one command per kind, the order of names, requests dropped
// while the queue runs, a failing command, the stream copy, the engine options kept and
// the loads from a file and through a transport, at once or queued.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/file_utils.h"

#include "core/stream.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/delayed_commands.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Records its run under a name; may queue another command or fail.
class TracedCommand : public DelayedCommand {
 public:
  // The log is held by reference and shared between commands. The tag tells apart two commands
  // that have the same name.
  TracedCommand(String name, int tag, std::vector<std::pair<String, int>>& log)
      : name_(std::move(name)), tag_(tag), log_(log) {}
  void Run() override {
    // Logs before calling the hook, so a command whose hook throws is still recorded. The check is
    // needed because calling an empty std::function throws.
    log_.emplace_back(name_, tag_);
    if (OnRun) OnRun();
  }
  String GetName() const override { return name_; }
  std::function<void()> OnRun;

 private:
  String name_;
  int tag_;
  std::vector<std::pair<String, int>>& log_;
};

TEST(DelayedCommandsTest, OneCommandPerKindInNameOrder) {
  std::vector<std::pair<String, int>> log;
  DelayedCommandManager manager;
  manager.RunAll();  // empty: nothing
  manager.AddCommand(std::make_unique<TracedCommand>(u"TrpShowReportCommand", 1, log));
  manager.AddCommand(std::make_unique<TracedCommand>(u"TrpPrepareReportCommand", 2, log));
  // Same name as the command before it, so it takes that command's place: the queue holds 3
  // commands after four additions, and tag 3 runs instead of tag 2.
  manager.AddCommand(std::make_unique<TracedCommand>(u"TrpPrepareReportCommand", 3, log));
  manager.AddCommand(std::make_unique<TracedCommand>(u"TrpLoadFromFileCommand", 4, log));
  EXPECT_EQ(manager.Count(), 3);
  auto reentry = std::make_unique<TracedCommand>(u"TrpRefreshReportCommand", 5, log);
  // Runs while the manager is busy. A command added now is discarded instead of being kept for
  // later, and the nested RunAll returns without touching the commands that still wait.
  reentry->OnRun = [&] {
    manager.AddCommand(std::make_unique<TracedCommand>(u"TrpAAA", 6, log));  // dropped
    manager.RunAll();                                                        // no re-entry
  };
  manager.AddCommand(std::move(reentry));
  manager.RunAll();
  // The order is by name, not by insertion: the Show command was queued first and runs last.
  // TrpAAA would sort ahead of all of them, and its absence confirms that it was dropped.
  const std::vector<std::pair<String, int>> expected = {{u"TrpLoadFromFileCommand", 4},
                                                        {u"TrpPrepareReportCommand", 3},
                                                        {u"TrpRefreshReportCommand", 5},
                                                        {u"TrpShowReportCommand", 1}};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_FALSE(manager.IsRunning());
}

TEST(DelayedCommandsTest, AFailingCommandStopsTheRun) {
  std::vector<std::pair<String, int>> log;
  DelayedCommandManager manager;
  auto failing = std::make_unique<TracedCommand>(u"A", 1, log);
  failing->OnRun = [] { throw std::runtime_error("load failed"); };
  manager.AddCommand(std::move(failing));
  manager.AddCommand(std::make_unique<TracedCommand>(u"B", 2, log));
  // The exception leaves RunAll, but the running flag is reset and the failed command is gone.
  // Only B stays queued, so the next run continues with it instead of failing on A again.
  EXPECT_THROW(manager.RunAll(), std::runtime_error);
  EXPECT_FALSE(manager.IsRunning());
  EXPECT_EQ(manager.Count(), 1);
  manager.RunAll();
  EXPECT_EQ(log.back(), (std::pair<String, int>{u"B", 2}));
}

TEST(DelayedCommandsTest, StreamCopyAndEngineOptions) {
  Report report;
  const std::string text = "skipped|kept";
  core::MemoryStream source(std::vector<uint8_t>(text.begin(), text.end()));
  // "skipped|" is 8 characters long, so the copy has to start at "kept". The command copies from
  // the current position and does not rewind the source.
  source.SetPosition(8);
  LoadFromStreamCommand load(report, source);
  const std::vector<uint8_t> copy = load.Stream().ReadToEnd();
  EXPECT_EQ(std::string(copy.begin(), copy.end()), "kept");

  report.GetEngineOptions().DoublePass = true;
  report.GetEngineOptions().UseGlobalDataSetList = false;
  // The options are captured when the command is constructed. They are changed afterwards so that
  // Run has something to restore: DoublePass goes back to true and UseGlobalDataSetList to false.
  BasePrepareReportCommand prepare(report, true);
  report.GetEngineOptions().DoublePass = false;
  report.GetEngineOptions().UseGlobalDataSetList = true;
  prepare.Run();
  EXPECT_TRUE(report.GetEngineOptions().DoublePass);
  EXPECT_FALSE(report.GetEngineOptions().UseGlobalDataSetList);
  EXPECT_TRUE(prepare.ClearLast());

  EXPECT_FALSE(report.IsReportActionRunning());
  // Preparing counts as a running action, which is the state in which loads are queued instead of
  // carried out.
  report.SetPreparing(true);
  EXPECT_TRUE(report.IsReportActionRunning());
  report.SetPreparing(false);
  Report saved;
  saved.GetVariables().SetVariable(u"Loaded", core::Variant(u"yes"));
  core::MemoryStream tpl;
  saved.SaveToStream(tpl);
  // Needed because the command copies from the current position; without the rewind it would copy
  // nothing from the freshly written stream.
  tpl.SetPosition(0);
  report.CommandManager().AddCommand(std::make_unique<LoadFromStreamCommand>(report, tpl));
  report.RunDelayedCommands();
  EXPECT_EQ(report.CommandManager().Count(), 0);
  EXPECT_EQ(report.GetVariables().GetVariable(u"Loaded").AsString(), u"yes");
}

// Writes a template whose variable "Loaded" holds the value.
void DelayedSaveTemplate(const String& path, const String& value) {
  Report saved;
  saved.GetVariables().SetVariable(u"Loaded", core::Variant(value));
  std::unique_ptr<IOTransportFile> transport = IOTransportFile::CreateNoRegister();
  // A fatal assertion in a helper returns from the helper alone, so after a failure here the
  // calling test still goes on to its own checks.
  ASSERT_TRUE(saved.SaveToFilter(*transport, path));
}

TEST(DelayedCommandsTest, LoadsFromFileAndThroughATransport) {
  test::TempDir dir;
  const String first = dir.Path() + u"/first.rpt";
  const String second = dir.Path() + u"/second.rpt";
  DelayedSaveTemplate(first, u"first");
  DelayedSaveTemplate(second, u"second");

  Report report;
  EXPECT_TRUE(report.LoadFromFile(first));
  EXPECT_EQ(report.FileName(), first);
  EXPECT_EQ(report.GetVariables().GetVariable(u"Loaded").AsString(), u"first");
  // A missing file clears the report and forgets its file name; with the flag it raises.
  EXPECT_FALSE(report.LoadFromFile(dir.Path() + u"/missing.rpt"));
  EXPECT_TRUE(report.FileName().empty());
  EXPECT_EQ(report.GetVariables().IndexOf(u"Loaded"), -1);
  // The flag changes just how a missing file is reported: an exception instead of a false result.
  EXPECT_ANY_THROW(report.LoadFromFile(dir.Path() + u"/missing.rpt", true));

  // While an action runs both loads are queued; the transport load runs first, on its
  // own copy of the caller's transport.
  report.SetPreparing(true);
  // False here means not loaded yet, not failed: the request waits in the queue.
  EXPECT_FALSE(report.LoadFromFile(second));
  {
    // The transport is destroyed at the end of this block, before the queue runs, so the queued
    // load can work only if the command owns a copy.
    std::unique_ptr<IOTransportFile> transport = IOTransportFile::CreateNoRegister();
    transport->SetDefaultPath(dir.Path());  // the copy keeps the default path
    EXPECT_FALSE(report.LoadFromFilter(*transport, u"first.rpt"));
  }
  // The two loads are different kinds of command, so neither replaces the other.
  EXPECT_EQ(report.CommandManager().Count(), 2);
  report.SetPreparing(false);
  report.RunDelayedCommands();
  EXPECT_EQ(report.CommandManager().Count(), 0);
  // The transport load brings in "first" and the file load then replaces it, so the file name and
  // the variable both end up as the second template's, although the file load was queued first.
  EXPECT_EQ(report.FileName(), second);
  EXPECT_EQ(report.GetVariables().GetVariable(u"Loaded").AsString(), u"second");

  // The transport passed in is a temporary that dies with this statement, so the command has to
  // keep its own copy. The default path is set on that copy before Run, because the file name
  // given is relative.
  LoadFromCommand alone(report, u"first.rpt", *IOTransportFile::CreateNoRegister());
  alone.Transport().SetDefaultPath(dir.Path());
  alone.Run();
  EXPECT_EQ(report.GetVariables().GetVariable(u"Loaded").AsString(), u"first");
  EXPECT_FALSE(alone.Transport().Registered());
}

}  // namespace
}  // namespace qv::report
