// The delayed-command queue: one command per kind, the order of names, requests dropped
// while the queue runs, a failing command, the stream copy and the engine options kept.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/stream.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/delayed_commands.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"

namespace qv::report {
namespace {

// Records its run under a name; may queue another command or fail.
class TracedCommand : public DelayedCommand {
 public:
  TracedCommand(String name, int tag, std::vector<std::pair<String, int>>& log)
      : name_(std::move(name)), tag_(tag), log_(log) {}
  void Run() override {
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
  manager.AddCommand(std::make_unique<TracedCommand>(u"TrpPrepareReportCommand", 3, log));
  manager.AddCommand(std::make_unique<TracedCommand>(u"TrpLoadFromFileCommand", 4, log));
  EXPECT_EQ(manager.Count(), 3);
  auto reentry = std::make_unique<TracedCommand>(u"TrpRefreshReportCommand", 5, log);
  reentry->OnRun = [&] {
    manager.AddCommand(std::make_unique<TracedCommand>(u"TrpAAA", 6, log));  // dropped
    manager.RunAll();                                                        // no re-entry
  };
  manager.AddCommand(std::move(reentry));
  manager.RunAll();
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
  source.SetPosition(8);
  LoadFromStreamCommand load(report, source);
  const std::vector<uint8_t> copy = load.Stream().ReadToEnd();
  EXPECT_EQ(std::string(copy.begin(), copy.end()), "kept");

  report.GetEngineOptions().DoublePass = true;
  report.GetEngineOptions().UseGlobalDataSetList = false;
  BasePrepareReportCommand prepare(report, true);
  report.GetEngineOptions().DoublePass = false;
  report.GetEngineOptions().UseGlobalDataSetList = true;
  prepare.Run();
  EXPECT_TRUE(report.GetEngineOptions().DoublePass);
  EXPECT_FALSE(report.GetEngineOptions().UseGlobalDataSetList);
  EXPECT_TRUE(prepare.ClearLast());

  EXPECT_FALSE(report.IsReportActionRunning());
  report.SetPreparing(true);
  EXPECT_TRUE(report.IsReportActionRunning());
  report.SetPreparing(false);
  Report saved;
  saved.GetVariables().SetVariable(u"Loaded", core::Variant(u"yes"));
  core::MemoryStream tpl;
  saved.SaveToStream(tpl);
  tpl.SetPosition(0);
  report.CommandManager().AddCommand(std::make_unique<LoadFromStreamCommand>(report, tpl));
  report.RunDelayedCommands();
  EXPECT_EQ(report.CommandManager().Count(), 0);
  EXPECT_EQ(report.GetVariables().GetVariable(u"Loaded").AsString(), u"yes");
}

}  // namespace
}  // namespace qv::report
