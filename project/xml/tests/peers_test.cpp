// Written documents in real peers: xmllint checks them, TaskJuggler's export is read back,
// and Planner's import stylesheet reads a saved plan. Each test is skipped when its peer
// is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/storage/xml_document.h"
#include "project/model/assignments.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "xml_test_support.h"

namespace qv::prj {
namespace {

// The success flag of TryEncodeDateTime is dropped here, so pass only dates that exist: a bad day
// or month would not be reported at this point.
double PeerMoment(int year, int month, int day, int hour, int minute = 0) {
  double value = 0;
  core::TryEncodeDateTime({year, month, day, hour, minute}, value);
  return value;
}

TEST(ProjectDocumentPeers, XmllintAcceptsEveryWrittenFile) {
  if (qv::test::FindProgram("xmllint").empty()) QV_PEER_MISSING() << "xmllint is not installed";
  qv::test::TempDir dir;
  // Three different origins are covered: a model built in code, a new document with nothing added,
  // and one that was itself loaded from a fixture before being saved again.
  auto rich = test::RichModel();
  auto empty = test::NewDocumentModel();
  auto fixture = test::NewDocumentModel();
  test::LoadText(*fixture, test::FixtureText("msp_summary.xml"));
  std::vector<std::string> argv = {"xmllint", "--noout", "--nonet"};
  int n = 0;
  // The counter gives each model its own name (plan0.xml, plan1.xml, plan2.xml), so no file
  // overwrites another. One xmllint run then takes all three, and a single bad file is enough to
  // make its exit code nonzero.
  for (GanttControlDataModel* model : {rich.get(), empty.get(), fixture.get()})
    argv.push_back(
        core::U8(dir.Write(u"plan" + core::IntToStr(n++) + u".xml", test::SaveText(*model))));
  std::string output;
  EXPECT_EQ(qv::test::RunProgram(argv, output), 0) << output;
}

TEST(ProjectDocumentPeers, TaskJugglersExportLoads) {
  if (qv::test::FindProgram("tj3").empty()) QV_PEER_MISSING() << "tj3 is not installed";
  qv::test::TempDir dir;
  const core::String project = dir.Write(u"flat.tjp", test::FixtureText("flat.tjp"));
  std::string output;
  // The export goes into the same temporary directory as the project, where it must appear as
  // flat.xml. An assertion is used because the load below has nothing to read if tj3 fails.
  ASSERT_EQ(
      qv::test::RunProgram(
          {"tj3", "--silent", "--no-color", "-o", core::U8(dir.Path()), core::U8(project)}, output),
      0)
      << output;
  auto model = test::NewDocumentModel();
  model->LoadFromFile(dir.File(u"flat.xml"));

  // TaskJuggler numbers its tasks from 1 without the summary row: they follow the root.
  GanttControlTasks* tasks = model->Tasks();
  // Five tasks plus the root row at index 0. The assertion also guards the GetItem calls below,
  // which go up to index 5.
  ASSERT_EQ(tasks->Count(), 6);
  struct Expected {
    const char16_t* Name;
    double Start;
    double Finish;
    const char16_t* Duration;  // derived from start and finish on the file's calendar
    const char16_t* Predecessors;
    const char16_t* Resources;
  };
  // Working days are 9:00 to 17:00, eight hours each. Design covers three of them, so 24 hours;
  // Build runs from Thursday 4 to Wednesday 10 January, and leaving out the weekend gives five
  // days, so 40 hours. Release starts and finishes at the same moment, hence zero. Predecessors
  // are task IDs: "3,4" means Test and Review.
  const Expected expected[] = {
      {u"Design", PeerMoment(2024, 1, 1, 9), PeerMoment(2024, 1, 3, 17), u"PT24H0M0S", u"",
       u"Developer"},
      {u"Build", PeerMoment(2024, 1, 4, 9), PeerMoment(2024, 1, 10, 17), u"PT40H0M0S", u"1",
       u"Developer"},
      {u"Test", PeerMoment(2024, 1, 15, 9), PeerMoment(2024, 1, 16, 17), u"PT16H0M0S", u"2",
       u"Tester"},
      {u"Review", PeerMoment(2024, 1, 11, 9), PeerMoment(2024, 1, 11, 17), u"PT8H0M0S", u"2",
       u"Tester"},
      {u"Release", PeerMoment(2024, 1, 16, 17), PeerMoment(2024, 1, 16, 17), u"PT0H0M0S", u"3,4",
       u""},
  };
  for (int i = 0; i < 5; ++i) {
    // Skips the root, so row i of the table matches the task with ID i + 1.
    GanttControlTask* task = tasks->GetItem(i + 1);
    const Expected& e = expected[i];
    SCOPED_TRACE(core::U8(e.Name));
    EXPECT_EQ(task->ID(), i + 1);
    EXPECT_EQ(task->Name(), e.Name);
    EXPECT_NEAR(task->Start(), e.Start, 1e-9);
    EXPECT_NEAR(task->Finish(), e.Finish, 1e-9);
    // Duration must not count as assigned after loading; otherwise the next check would compare a
    // stored value instead of one worked out from start and finish.
    EXPECT_FALSE(task->IsValueAssigned(GanttTaskAssignedValue::Duration));
    EXPECT_EQ(task->RealDuration(), e.Duration);
    // Links are read only when assigned; a task without them, such as Design, yields an empty
    // string to match the table.
    const core::String links = task->IsValueAssigned(GanttTaskAssignedValue::PredecessorLinks)
                                   ? task->PredecessorLinks()->ToString()
                                   : core::String();
    EXPECT_EQ(links, e.Predecessors);
    EXPECT_EQ(task->ResourceName(), e.Resources);
  }
  ASSERT_EQ(model->Resources()->Count(), 2);
  EXPECT_EQ(model->Resources()->GetItem(0)->Name(), u"Developer");
  EXPECT_EQ(model->Resources()->GetItem(1)->Name(), u"Tester");
  // One for each task except Release, which has no resource.
  EXPECT_EQ(model->Assignments()->Count(), 4);
}

// An attribute of the first element below `parent` named `name` whose `key` is `value`.
platform::storage::XmlElement FindByAttribute(const platform::storage::XmlElement& parent,
                                              const char16_t* name, const char16_t* key,
                                              const core::String& value) {
  // Looks at direct children only and returns the first match. With no match the result is a null
  // element, so callers check IsNull before reading attributes.
  for (const platform::storage::XmlElement& child : parent.Children())
    if (child.Name() == name && child.Attribute(key) == value) return child;
  return {};
}

TEST(ProjectDocumentPeers, PlannersImportReadsASavedPlan) {
  const char* stylesheet = "/usr/share/planner/stylesheets/msp2planner.xsl";
  if (qv::test::FindProgram("xsltproc").empty() ||
      qv::test::ReadFile(core::U16(stylesheet)).empty())
    QV_PEER_MISSING() << "xsltproc or planner-data is not installed";
  auto model = test::NewDocumentModel();
  GanttControlResource* ann = model->Resources()->Append();
  ann->SetName(u"Ann");
  GanttControlResource* bob = model->Resources()->Append();
  bob->SetName(u"Bob");
  std::vector<GanttControlTask*> plan;
  for (int i = 0; i < 20; ++i) {
    GanttControlTask* task = model->Tasks()->Append();
    task->SetName(u"Step " + core::IntToStr(i + 1));
    task->SetOutlineLevel(1);
    // One task a day from 4 to 23 March, weekends included. The day is simply 4 + i, so more than
    // 28 tasks would run past the end of the month.
    task->SetStart(PeerMoment(2024, 3, 4 + i, 8));
    task->SetFinish(PeerMoment(2024, 3, 4 + i, 17));
    task->SetDuration(u"PT8H0M0S");
    if (i > 0) {
      GanttControlTaskPredecessorLink* link = task->PredecessorLinks()->Append();
      link->SetPredecessorUID(plan.back()->UID());
      // Type repeats every four tasks and lag every three, so the 19 links cover all twelve
      // combinations of the two.
      link->SetType(static_cast<GanttControlTaskPredecessorLinkType>(i % 4));
      link->SetLinkLag(600 * (i % 3));
      link->SetLagFormat(5);
    }
    GanttControlAssignment* assignment = model->Assignments()->Append();
    assignment->SetTaskUID(task->UID());
    // Ann gets the even indexes and Bob the odd ones; the allocation check at the end repeats this
    // rule.
    assignment->SetResourceUID(i % 2 == 0 ? ann->UID() : bob->UID());
    assignment->SetUnits(1);
    plan.push_back(task);
  }
  qv::test::TempDir dir;
  const core::String saved = dir.Write(u"plan.xml", test::SaveText(*model));
  std::string output;
  ASSERT_EQ(qv::test::RunProgram({"xsltproc", "--nonet", "-o", core::U8(dir.File(u"planner.xml")),
                                  stylesheet, core::U8(saved)},
                                 output),
            0)
      << output;
  auto planner = platform::storage::XmlDocument::LoadFromFile(dir.File(u"planner.xml"));
  const platform::storage::XmlElement tasks = planner->DocumentElement().Child(u"tasks");
  const platform::storage::XmlElement allocations =
      planner->DocumentElement().Child(u"allocations");
  // Indexed by the same i % 4 that was cast to the link type above, so the order must follow the
  // numeric values of that enum.
  static const char16_t* const kTypes[] = {u"FF", u"FS", u"SF", u"SS"};
  for (int i = 0; i < 20; ++i) {
    const GanttControlTask* task = plan[static_cast<size_t>(i)];
    SCOPED_TRACE(i);
    const core::String id = core::IntToStr(task->UID());
    const platform::storage::XmlElement t = FindByAttribute(tasks, u"task", u"id", id);
    ASSERT_FALSE(t.IsNull());
    EXPECT_EQ(t.Attribute(u"name"), task->Name());
    const core::String day = core::IntToStr(4 + i);
    // Pads the day to two digits: i = 0 gives 20240304, i = 6 gives 20240310.
    const core::String date = u"202403" + (day.size() == 1 ? u"0" + day : day);
    EXPECT_EQ(t.Attribute(u"start"), date + u"T080000Z");
    EXPECT_EQ(t.Attribute(u"end"), date + u"T170000Z");
    const std::vector<platform::storage::XmlElement> predecessors =
        t.Child(u"predecessors").Children();
    if (i == 0) {
      EXPECT_TRUE(predecessors.empty());
    } else {
      // Must stop the test on a wrong count, since the checks below index element 0.
      ASSERT_EQ(predecessors.size(), 1u);
      EXPECT_EQ(predecessors[0].Attribute(u"predecessor-id"),
                core::IntToStr(plan[static_cast<size_t>(i) - 1]->UID()));
      EXPECT_EQ(predecessors[0].Attribute(u"type"), kTypes[i % 4]);
      // LinkLag is in tenths of a minute, Planner's lag in seconds. For i = 1, 600 becomes 3600,
      // one hour; for i = 2, 1200 becomes 7200; for i = 3 both are zero.
      EXPECT_EQ(predecessors[0].Attribute(u"lag"), core::IntToStr(3600 * (i % 3)));
    }
    const platform::storage::XmlElement allocation =
        FindByAttribute(allocations, u"allocation", u"task-id", id);
    ASSERT_FALSE(allocation.IsNull());
    EXPECT_EQ(allocation.Attribute(u"resource-id"),
              core::IntToStr(i % 2 == 0 ? ann->UID() : bob->UID()));
  }
}

}  // namespace
}  // namespace qv::prj
