// The data model: its content after creation and reset, change events held back per kind,
// project dates, project baselines, copying, and the importer and exporter registries.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/text/locale_format.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/exceptions.h"
#include "project/model/import_export.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"
#include "project_test_support.h"
#include "tests/support/temp_dir.h"

namespace qv::prj {
namespace {

// A property or resource value has two sides that are checked apart: what the getter returns and
// whether the value is marked as assigned. A default can be readable without being assigned, as
// DurationFormat is: it reads 7 while its mark is off.
TEST(DataModel, ANewModelHoldsItsDefaults) {
  auto model = test::NewModel();
  ASSERT_EQ(model->Calendars()->Count(), 1);
  EXPECT_EQ(model->Calendars()->GetItem(0)->Name(), u"Standard");
  EXPECT_EQ(model->Tasks()->Count(), 1);
  EXPECT_EQ(model->Tasks()->GetItem(0)->UID(), 0);
  EXPECT_EQ(model->Assignments()->Count(), 0);
  EXPECT_EQ(model->Baselines()->Count(), 0);

  // The count is asserted, not just expected, because the lines below use the pointer to the first
  // resource.
  ASSERT_EQ(model->Resources()->Count(), 1);
  const GanttControlResource* r = model->Resources()->GetItem(0);
  EXPECT_EQ(r->UID(), 0);
  EXPECT_EQ(r->ID(), 0);
  EXPECT_EQ(r->Type(), GanttControlResourceType::Work);
  EXPECT_TRUE(r->IsValueAssigned(GanttResourceAssignedValue::Type));
  EXPECT_EQ(r->MaxUnits(), 1);
  EXPECT_EQ(r->AccrueAt(), 3);
  EXPECT_EQ(r->StandardRateFormat(), 2);
  EXPECT_EQ(r->OvertimeRateFormat(), 2);
  EXPECT_EQ(r->RemainingOvertimeWork(), u"PT0H0M0S");
  EXPECT_FALSE(r->IsValueAssigned(GanttResourceAssignedValue::Name));
  // The default resource holds UID 0, so the first one appended gets 1.
  EXPECT_EQ(model->Resources()->Append()->UID(), 1);

  const GanttControlDataModelProperties* p = model->Properties();
  EXPECT_EQ(p->DurationFormat(), 7);
  EXPECT_FALSE(p->IsValueAssigned(GanttPropertiesAssignedValue::DurationFormat));
  EXPECT_TRUE(p->MarkNewTasksAsManuallyScheduled());
  EXPECT_TRUE(p->IsValueAssigned(GanttPropertiesAssignedValue::DefaultStartTime));
  EXPECT_DOUBLE_EQ(p->DefaultFinishTime(), 17.0 / 24);
  EXPECT_EQ(p->WorkFormat(), 2);
  EXPECT_EQ(p->DefaultFixedCostAccrual(), 2);
  EXPECT_EQ(p->GUID().size(), 36u);
  // Dates count in days, so 1.0 / 24 leaves an hour between creating the model and reading the
  // clock here.
  EXPECT_NEAR(p->ProjectCreated(), core::DateTimeNow(), 1.0 / 24);
}

TEST(DataModel, ResetKeepsValuesUnassignedAndReadsTheCulture) {
  platform::text::FormatSettings culture = platform::text::UserFormatSettings();
  culture.CurrencyDecimals = 3;
  culture.CurrencyString = u"KD";
  culture.CurrencyFormat = 3;
  culture.FirstDayOfWeek = 1;
  // This has to come before the model is made, because a new model takes its currency and week
  // start from these settings.
  platform::text::SetUserFormatSettings(culture);
  auto model = test::NewModel();
  GanttControlDataModelProperties* p = model->Properties();
  EXPECT_EQ(static_cast<int>(p->CurrencyDigits()), 3);
  EXPECT_EQ(p->CurrencySymbol(), u"KD");
  // Currency format 3 puts the symbol behind the amount with a space between them.
  EXPECT_EQ(p->CurrencySymbolPosition(), GanttControlCurrencySymbolPosition::AfterWithSpace);
  EXPECT_EQ(p->WeekStartDay(), Day::Monday);
  culture.CurrencyDecimals = 0;
  platform::text::SetUserFormatSettings(culture);
  p->SetAuthor(u"Ana");
  // The GUID is copied before Reset, which replaces the one the properties hold.
  const core::String guid = p->GUID();
  model->Reset();
  EXPECT_EQ(static_cast<int>(p->CurrencyDigits()), 2);  // at least two
  EXPECT_EQ(p->Author(), u"Ana");
  // Reset clears the mark but leaves the value, so Author still reads Ana while no longer counting
  // as assigned. The GUID behaves differently: it gets a new value and is marked.
  EXPECT_FALSE(p->IsValueAssigned(GanttPropertiesAssignedValue::Author));
  EXPECT_NE(p->GUID(), guid);
  EXPECT_TRUE(p->IsValueAssigned(GanttPropertiesAssignedValue::GUID));
  // The settings live outside the model, so without this call later tests would run with the
  // changed currency and week start.
  platform::text::ResetUserFormatSettings();
}

TEST(DataModel, ChangesInsideAnUpdateEndInOneEventPerKind) {
  auto model = test::NewModel();
  GanttControlTask* a = model->Tasks()->Append();
  GanttControlTask* b = model->Tasks()->Append();
  std::vector<GanttControlTask*> tasks;
  int resources = 0, properties = 0;
  // The handlers are added after both tasks exist, so appending them is not counted. The vector
  // keeps the task passed with each event, which tells an event for one task from an event for
  // several.
  model->TaskChangedHandlers().Add(
      [&](GanttControlDataModel*, GanttControlTask* t) { tasks.push_back(t); });
  model->ResourceChangedHandlers().Add(
      [&](GanttControlDataModel*, GanttControlResource*) { ++resources; });
  model->PropertiesChangedHandlers().Add([&](GanttControlDataModel*) { ++properties; });
  a->SetName(u"one");
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0], a);

  tasks.clear();
  model->BeginUpdate();
  a->SetName(u"two");
  b->SetName(u"three");
  // Two renames and an append make three task changes inside the update, and they end in a single
  // event.
  model->Tasks()->Append();
  model->Properties()->SetTitle(u"Plan");  // not held back by the model's update
  EXPECT_TRUE(tasks.empty());
  EXPECT_EQ(properties, 1);
  model->EndUpdate();
  ASSERT_EQ(tasks.size(), 1u);
  // A null task says that the event stands for more than one change and names no single task.
  EXPECT_EQ(tasks[0], nullptr);
  // A kind with no change during the update raises nothing when the update ends.
  EXPECT_EQ(resources, 0);

  properties = 0;
  // A new model already holds true here, so the call changes nothing and raises no event. The next
  // call, with false, does.
  model->Properties()->SetMarkNewTasksAsManuallyScheduled(true);  // the value it holds
  EXPECT_EQ(properties, 0);
  model->Properties()->SetMarkNewTasksAsManuallyScheduled(false);
  EXPECT_EQ(properties, 1);
}

TEST(DataModel, ActiveCalendarAndProjectDates) {
  auto model = test::NewModel();
  GanttControlCalendar* night = model->Calendars()->CreateNightCalendar();
  GanttControlDataModelProperties* p = model->Properties();
  EXPECT_EQ(model->ActiveCalendar(), test::Standard(*model));
  p->SetCalendarUID(night->UID());
  EXPECT_EQ(model->ActiveCalendar(), night);
  // No calendar has UID 99, so the model falls back to Standard instead of returning null.
  p->SetCalendarUID(99);
  EXPECT_EQ(model->ActiveCalendar(), test::Standard(*model));

  const GanttControlCalendar* standard = test::Standard(*model);
  const double today = DateOf(core::DateTimeNow());
  // With no dates in the model, the project starts when work begins on the first working day from
  // today on. On a Saturday the next work time is Monday 8:00, its date is Monday, and the start
  // is Monday 8:00. Since today is taken at midnight, an evening run still gives 8:00 of the same
  // day if that day is worked.
  const double expected = standard->GetStartWorkTime(DateOf(standard->GetNextWorkTime(today)));
  const double start = model->RealProjectStart();
  EXPECT_TRUE(start == expected || std::fabs(start - expected) < 2);  // around midnight
  EXPECT_GE(start, today);
  EXPECT_TRUE(standard->IsWorkTime(start));
  // The finish falls on the same day as the start, at the end of that day's work.
  EXPECT_TRUE(
      test::SameMoment(model->RealProjectFinish(), standard->GetFinishWorkTime(DateOf(start))));
  // A start on the first task, the one with UID 0, replaces the date worked out from the clock.
  model->Tasks()->GetItem(0)->SetStart(test::Mon(9));
  EXPECT_EQ(model->RealProjectStart(), test::Mon(9));
  // An assigned project start goes before the task's start. It is not a matter of the earlier
  // date: 10:00 wins here although the task starts at 9:00.
  p->SetProjectStart(test::Mon(10));
  EXPECT_EQ(model->RealProjectStart(), test::Mon(10));
}

TEST(DataModel, ProjectBaselinesCaptureAndDeleteElementBaselines) {
  auto model = test::NewModel();
  GanttControlTask* task = model->Tasks()->Append();
  task->SetStart(test::Mon(8));
  task->SetWork(u"PT8H0M0S");
  // A blank task sits among the others to show that capturing passes over it and that deleting
  // copes with it.
  GanttControlTask* blank = model->Tasks()->AppendBlank();
  model->Resources()->GetItem(0)->SetCost(10);
  GanttControlAssignment* assignment = model->Assignments()->Append();
  assignment->SetFinish(test::Mon(17));
  int baselineEvents = 0;
  model->BaselineChangedHandlers().Add(
      [&](GanttControlDataModel*, GanttControlDataModelBaseline*) { ++baselineEvents; });

  // One call adds the project's baseline 2 and copies the present values of tasks, resources and
  // assignments into their own baselines with the same number.
  model->Baselines()->AssignCurrentValues(2);
  ASSERT_EQ(model->Baselines()->Count(), 1);
  const GanttControlDataModelBaseline* b = model->Baselines()->GetItem(0);
  EXPECT_EQ(b->Number(), 2);
  EXPECT_NEAR(b->Created(), core::DateTimeNow(), 1.0 / 24);
  // A day has 86400000 milliseconds, so the product is the time in milliseconds, and a remainder
  // of 0 after dividing by 1000 means that no part of a second is stored. Rounding first removes
  // the small error of the floating-point date.
  EXPECT_EQ(std::llround(b->Created() * 86400000) % 1000, 0);  // whole seconds
  EXPECT_GE(baselineEvents, 1);
  const GanttControlTaskBaseline* tb = task->Baselines()->Find(2);
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(tb->Start(), test::Mon(8));
  EXPECT_EQ(tb->Work(), u"PT8H0M0S");
  // The task never had a finish, so its baseline leaves the finish unassigned and does not store a
  // zero date as if it were a value.
  EXPECT_FALSE(tb->IsValueAssigned(GanttTaskBaselineAssignedValue::Finish));
  EXPECT_FALSE(blank->IsValueAssigned(GanttTaskAssignedValue::Baselines));
  EXPECT_EQ(model->Resources()->GetItem(0)->Baselines()->Find(2)->Cost(), 10);
  EXPECT_EQ(assignment->Baselines()->Find(2)->Finish(), test::Mon(17));

  // Deleting by number removes the project's baseline and those of the elements, so b and tb must
  // not be used after this call.
  model->Baselines()->Delete(2);
  EXPECT_EQ(model->Baselines()->Count(), 0);
  EXPECT_EQ(task->Baselines()->Count(), 0);
  EXPECT_EQ(assignment->Baselines()->Count(), 0);
  EXPECT_FALSE(blank->IsValueAssigned(GanttTaskAssignedValue::Baselines));
}

TEST(DataModel, CopyingAModelCopiesEveryPart) {
  auto source = test::NewModel();
  source->Properties()->SetTitle(u"Bridge");
  source->Tasks()->Append()->SetName(u"Design");
  source->Resources()->Append()->SetName(u"Ana");
  source->Calendars()->Create24HoursCalendar();
  source->Assignments()->Append()->SetTaskUID(1);
  source->Baselines()->Add(1)->SetDescription(u"first");
  auto target = test::NewModel();
  // The target starts with three tasks, one of its own and two appended, and ends with the
  // source's two. Assign therefore replaces the lists and does not merge them.
  target->Tasks()->Append();
  target->Tasks()->Append();
  target->Assign(source.get());
  EXPECT_EQ(target->Properties()->Title(), u"Bridge");
  ASSERT_EQ(target->Tasks()->Count(), 2);
  EXPECT_EQ(target->Tasks()->GetItemByUID(1)->Name(), u"Design");
  EXPECT_EQ(target->Resources()->GetItemByName(u"ANA")->UID(), 1);
  EXPECT_EQ(target->Calendars()->Count(), 2);
  EXPECT_EQ(target->Calendars()->GetCalendarByUID(2)->Name(), u"24 Hours");
  EXPECT_EQ(target->Assignments()->GetItem(0)->TaskUID(), 1);
  EXPECT_EQ(target->Baselines()->Find(1)->Description(), u"first");
  // The GUID is copied as well, so the copy carries the same identity as its source, unlike after
  // Reset.
  EXPECT_EQ(target->Properties()->GUID(), source->Properties()->GUID());
}

// An importer and exporter of another format (".ttl"): a one-line text naming the
// project's title.
class TitleImporter : public GanttControlImporter {
 public:
  static std::vector<core::String> GetFileExtensions() { return {u".ttl"}; }
  void Import(core::Stream& stream, GanttControlCustomDataModel& dataModel) override {
    // The whole text is read before it is checked. Searching backwards from position 0 can only
    // match at the very start, so this is a test for the prefix. An empty file fails it too.
    const std::vector<uint8_t> bytes = stream.ReadToEnd();
    const std::string text(bytes.begin(), bytes.end());
    if (text.rfind("title:", 0) != 0)
      RaiseGanttControlException(sqeGanttControlExceptionInvalidFileFormat);
    // Six is the length of "title:", so "title:Bridge" sets Bridge. The cast is unchecked and
    // needs the model to be a GanttControlDataModel. The title is set only after the prefix test,
    // so a refused file does not touch it.
    static_cast<GanttControlDataModel&>(dataModel).Properties()->SetTitle(
        core::U16(text.substr(6)));
  }
};

class TitleExporter : public GanttControlExporter {
 public:
  // The flag is static because the class is registered, not an object, and a test has no exporter
  // of its own to set it on.
  static inline bool fail = false;
  static std::vector<core::String> GetFileExtensions() { return {u".TTL"}; }
  // This makes saving to a file write the file's name and the time of saving into the project's
  // properties.
  static bool StampsProject() { return true; }
  void Export(core::Stream& stream, GanttControlCustomDataModel& dataModel) override {
    const std::string text =
        "title:" + core::U8(static_cast<GanttControlDataModel&>(dataModel).Properties()->Title());
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    // The exception comes after the text was written, so the failure happens with output already
    // in the stream.
    if (fail) throw std::runtime_error("disk full");
  }
};

struct RegistryFixture : ::testing::Test {
  void SetUp() override {
    RegisterImporter(ImporterClassOf<TitleImporter>());
    RegisterExporter(ExporterClassOf<TitleExporter>());
  }
  // The registry is not part of the model and outlasts a test, so both classes are taken out
  // again. The flag is cleared here as well, or the next save through this exporter would fail.
  void TearDown() override {
    UnregisterImporter(ImporterClassOf<TitleImporter>());
    UnregisterExporter(ExporterClassOf<TitleExporter>());
    TitleExporter::fail = false;
  }
  qv::test::TempDir dir;
  std::unique_ptr<GanttControlDataModel> model = test::NewModel();
};

TEST_F(RegistryFixture, FilesAreFoundByExtensionAndSavingStampsTheProject) {
  int loaded = 0;
  model->LoadedHandlers().Add([&](GanttControlDataModel*) { ++loaded; });
  const core::String mpp = dir.Write(u"plan.mpp", "title:x");
  try {
    model->LoadFromFile(mpp);
    // FAIL records the failure and leaves the test, so a load that does not throw cannot go
    // unnoticed.
    FAIL();
  } catch (const GanttControlException& e) {
    EXPECT_EQ(e.Message(), u"The file format is not supported");
  }
  EXPECT_THROW(model->SaveToFile(dir.File(u"plan.mpp")), GanttControlException);
  // The name holds a null character in its middle, so the length of 7 has to be given: without it
  // the literal would be read as "a" only. Such a name is refused as a bad argument before the
  // extension matters.
  EXPECT_THROW(FindImporter(core::String(u"a\0b.xml", 7)), core::ArgumentException);

  // The importer is registered as .ttl and the file ends in .TTL, so case plays no part in the
  // search.
  model->LoadFromFile(dir.Write(u"PLAN.TTL", "title:Bridge"));
  EXPECT_EQ(model->Properties()->Title(), u"Bridge");
  EXPECT_EQ(loaded, 1);
  EXPECT_THROW(model->LoadFromFile(dir.Write(u"bad.ttl", "nonsense")), GanttControlException);
  EXPECT_EQ(loaded, 1);  // a failed load raises no loaded event

  // The stream calls always speak the project document.
  core::MemoryStream stream;
  model->SaveToStream(stream);
  // Writing to a stream stamps nothing: there is no file name to store, and the time of saving
  // stays unassigned too.
  EXPECT_FALSE(model->Properties()->IsValueAssigned(GanttPropertiesAssignedValue::Name));
  EXPECT_FALSE(model->Properties()->IsValueAssigned(GanttPropertiesAssignedValue::LastSaved));
  // Writing leaves the position behind the last byte, so the stream has to be rewound before it is
  // read.
  stream.SetPosition(0);
  auto other = test::NewModel();
  other->LoadFromStream(stream);
  EXPECT_EQ(other->Properties()->Title(), u"Bridge");

  const core::String plan = dir.File(u"plan.ttl");
  model->SaveToFile(plan);
  // The stored name is the bare file name, without the directory.
  EXPECT_EQ(model->Properties()->Name(), u"plan.ttl");
  EXPECT_NEAR(model->Properties()->LastSaved(), core::DateTimeNow(), 1.0 / 24);
  EXPECT_EQ(qv::test::ReadFile(plan), "title:Bridge");
}

TEST_F(RegistryFixture, AFailedSaveLeavesThePreviousFile) {
  const core::String plan = dir.File(u"plan.ttl");
  model->Properties()->SetTitle(u"Old");
  model->SaveToFile(plan);
  model->Properties()->SetTitle(u"New");
  TitleExporter::fail = true;
  // The exporter's own exception reaches the caller unchanged and is not turned into a
  // GanttControlException.
  EXPECT_THROW(model->SaveToFile(plan), std::runtime_error);
  // The exporter had already written "title:New" when it failed, yet the file still reads
  // "title:Old". The new text must therefore not go straight into the existing file.
  EXPECT_EQ(qv::test::ReadFile(plan), "title:Old");
}

}  // namespace
}  // namespace qv::prj
