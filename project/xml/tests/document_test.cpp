// The project document: what the writer writes, what the reader reads and refuses, the
// round trip, and other programs' files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/xml_document.h"
#include "platform/text/locale_format.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/exceptions.h"
#include "project/model/extended_attributes.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"
#include "project/model/import_export.h"
#include "project/model/outline_codes.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"
#include "project/model/wbs_masks.h"
#include "project/xml/xml_importer.h"
#include "tests/support/temp_dir.h"
#include "xml_test_support.h"

namespace qv::prj {
namespace {

using test::Document;
using test::LoadText;
using test::SaveText;
using V = GanttTaskAssignedValue;

// The model keeps a moment as a number of days with the time of day as the fraction, which is why
// 10.5 / 24 is written as 10:30 further down. A date that cannot be encoded is reported as a
// failure of the running test but does not stop it, so a typing error in an expected date shows up
// here as well as in the comparison that uses it.
double At(int year, int month, int day, int hour = 0, int minute = 0) {
  double value = 0;
  EXPECT_TRUE(core::TryEncodeDateTime({year, month, day, hour, minute}, value));
  return value;
}

// The lines of the first element named `name` (its start tag to its end tag).
std::string ElementText(const std::string& text, const std::string& name, size_t from = 0) {
  // The closing bracket is part of the search, so "Task" does not stop at "Tasks"; for the same
  // reason an element with attributes or in the empty form is not found.
  const size_t start = text.find("<" + name + ">", from);
  if (start == std::string::npos) return {};
  const size_t end = text.find("</" + name + ">", start);
  // The result stops in front of the end tag, so expected texts leave it out. A missing element
  // gives an empty text, in which a check that something is absent passes by itself; such checks
  // therefore stand next to one that finds something in the same text.
  return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The "Task" element whose UID is `uid`.
std::string TaskText(const std::string& text, int uid) {
  // Matches the writer's exact layout, with its line ends, three tabs and UID as the first child.
  // It works on saved text and not on the compact documents the tests build by hand. The end tag
  // after the number keeps UID 1 from matching UID 10.
  const std::string start = "<Task>\r\n\t\t\t<UID>" + std::to_string(uid) + "</UID>";
  const size_t at = text.find(start);
  // The position found is that of the start tag itself, so the search in ElementText begins on the
  // wanted task and not on the first one of the document.
  return at == std::string::npos ? std::string() : ElementText(text, "Task", at);
}

// Pins the writer's output for an untouched model, down to tabs and line ends. Changing the order
// of the elements, the indentation or what is written by default breaks this test first.
TEST(ProjectWriter, ANewModelIsTheSkeletonInTheLayout) {
  auto model = test::NewDocumentModel();
  const std::string text = SaveText(*model);
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<Project xmlns=\"http://schemas.microsoft.com/project\">\r\n"
      "\t<SaveVersion>14</SaveVersion>\r\n"
      "\t<BuildNumber>16.0.12430.20184</BuildNumber>\r\n";
  // Compared from the first byte, so nothing, not even a byte order mark, may come before the XML
  // declaration.
  EXPECT_EQ(text.substr(0, head.size()), head);
  // The leading tabs pin the depth of an element as well as its presence, and the names ending in
  // a slash show that an empty list is still written, as an empty element. Values that depend on
  // the clock or the user's settings, such as the dates and the currency symbol, are checked by
  // their start tag alone.
  for (const char* line :
       {"\t<CreationDate>", "\t<StartDate>", "\t<FinishDate>", "\t<NewTasksAreManual>1<",
        "\t<ProjectExternallyEdited>1</ProjectExternallyEdited>\r\n", "\t<OutlineCodes/>\r\n",
        "\t<WBSMasks/>\r\n", "\t<ExtendedAttributes/>\r\n", "\t<Assignments/>\r\n",
        "\t<Baselines/>\r\n", "\t\t<Calendar>\r\n\t\t\t<UID>1</UID>\r\n",
        "\t\t\t<IsBaseCalendar>1</IsBaseCalendar>\r\n", "\t\t\t\t\t\t\t<ToTime>12:00:00</ToTime>",
        "\t<CurrencySymbol>", "\t<FYStartDate>1</FYStartDate>"})
    EXPECT_TRUE(Contains(text, line)) << line;
  // The line end and the single tab limit the search to direct children of the project; names
  // deeper in the document have more tabs and do not count.
  EXPECT_FALSE(Contains(text, "\n\t<Name>"));  // the project's own name is not set
  // Twelve characters: ten of the end tag and the two of the line end. Nothing may follow them.
  EXPECT_EQ(text.substr(text.size() - 12), "</Project>\r\n");
  // The root task writes its creation time, its outline number and level, its summary
  // flag and its constraint only.
  const std::string root = ElementText(text, "Task");
  // The creation time differs from run to run, so it is copied out of the output: 12 skips the
  // start tag and 19 is the length of a date and time such as 2024-01-01T08:00:00. Everything
  // around it is compared exactly, so one more element on the root fails the test.
  EXPECT_EQ(root, "<Task>\r\n\t\t\t<UID>0</UID>\r\n\t\t\t<ID>0</ID>\r\n\t\t\t<CreateDate>" +
                      root.substr(root.find("<CreateDate>") + 12, 19) +
                      "</CreateDate>\r\n\t\t\t<WBS>0</WBS>\r\n\t\t\t<OutlineNumber>0</"
                      "OutlineNumber>\r\n\t\t\t<OutlineLevel>0</OutlineLevel>\r\n\t\t\t<Summary>1</"
                      "Summary>\r\n\t\t\t<ConstraintType>0</ConstraintType>\r\n\t\t");
}

TEST(ProjectWriter, FieldsAppearWhenSetAndComputedDurationsAfterTheDuration) {
  // Four tasks that differ in what can be derived from them. The model already holds its root as
  // item 0, so the appended tasks get the UIDs 1 to 4 by which TaskText finds them below.
  auto model = test::NewDocumentModel();
  GanttControlTask* plain = model->Tasks()->Append();
  plain->SetName(u"Plain");
  GanttControlTask* quarter = model->Tasks()->Append();
  // A quarter of 10 hours is 2 hours 30 minutes done, which leaves 7 hours 30 minutes. Neither
  // value is set on the task; the writer works them out while saving.
  quarter->SetDuration(u"PT10H0M0S");
  quarter->SetPercentComplete(25);
  GanttControlTask* none = model->Tasks()->Append();
  none->SetDuration(u"PT10H0M0S");
  // Zero percent is set here on purpose: it gives a remaining duration equal to the whole, but no
  // actual duration.
  none->SetPercentComplete(0);
  GanttControlTask* odd = model->Tasks()->Append();
  odd->SetDuration(u"not a duration");
  odd->SetPercentComplete(50);
  const std::string text = SaveText(*model);

  const std::string plainText = TaskText(text, 1);
  EXPECT_TRUE(Contains(plainText, "<UID>1</UID>\r\n\t\t\t<ID>1</ID>\r\n\t\t\t<Name>Plain</Name>"));
  EXPECT_TRUE(Contains(plainText, "<CreateDate>"));
  // What every task writes: its outline number, WBS code, summary flag and constraint.
  for (const char* element : {"<WBS>1</WBS>", "<OutlineNumber>1</OutlineNumber>",
                              "<Summary>0</Summary>", "<ConstraintType>0</ConstraintType>"})
    EXPECT_TRUE(Contains(plainText, element)) << element;
  // One line end after the start tag and one after each of the eight children UID, ID, Name,
  // CreateDate, WBS, OutlineNumber, Summary and ConstraintType. A tenth would mean that a field
  // nobody set was written, the outline level for instance, which the root has and this task does
  // not.
  EXPECT_EQ(std::count(plainText.begin(), plainText.end(), '\n'), 9) << plainText;

  const std::string quarterText = TaskText(text, 2);
  EXPECT_TRUE(Contains(quarterText,
                       "<Duration>PT10H0M0S</Duration>\r\n\t\t\t<ActualDuration>PT2H30M0S</"
                       "ActualDuration>\r\n\t\t\t<RemainingDuration>PT7H30M0S</RemainingDuration>"))
      << quarterText;
  const std::string noneText = TaskText(text, 3);
  EXPECT_TRUE(Contains(noneText, "<RemainingDuration>PT10H0M0S</RemainingDuration>"));
  EXPECT_FALSE(Contains(noneText, "ActualDuration"));
  // A duration no unit reads gives nothing to derive, and the save still succeeds.
  const std::string oddText = TaskText(text, 4);
  EXPECT_TRUE(Contains(oddText, "<Duration>not a duration</Duration>"));
  EXPECT_FALSE(Contains(oddText, "RemainingDuration"));

  auto back = test::NewDocumentModel();
  LoadText(*back, text);
  // The derived values come back as ordinary set fields, since the file does not tell a computed
  // duration from a given one. The next save then takes them from the task, which matters for the
  // order of the elements in the round trip test.
  EXPECT_EQ(back->Tasks()->GetItem(2)->ActualDuration(), u"PT2H30M0S");
  EXPECT_TRUE(back->Tasks()->GetItem(2)->IsValueAssigned(V::RemainingDuration));
}

TEST(ProjectWriter, NumbersUseAPointAndTimesAColonWhateverTheLocale) {
  // The comma is the trap: a writer that formats numbers with the user's settings would give 12,50
  // below, which other readers of the format do not take as a number.
  platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  settings.DecimalSeparator = u',';
  platform::text::SetUserFormatSettings(settings);
  auto model = test::NewDocumentModel();
  model->Properties()->SetDefaultStandardRate(12.5);
  // A time of day is a fraction of a day: 10.5 of 24 hours is 10:30.
  model->Properties()->SetDefaultStartTime(10.5 / 24);
  GanttControlAssignment* a = model->Assignments()->Append();
  const std::string text = SaveText(*model);
  // The settings do not belong to the model, so they are put back as soon as the text exists,
  // before the checks and the second load, and do not reach later tests.
  platform::text::ResetUserFormatSettings();
  EXPECT_TRUE(Contains(text, "<DefaultStandardRate>12.50</DefaultStandardRate>"));
  EXPECT_TRUE(Contains(text, "<DefaultStartTime>10:30:00</DefaultStartTime>"));
  // Three amounts of every assignment are written whether set or not.
  EXPECT_TRUE(Contains(ElementText(text, "Assignment"),
                       "<ActualCost>0</ActualCost>\r\n\t\t\t<WorkVariance>0.00</WorkVariance>"
                       "\r\n\t\t\t<RemainingOvertimeCost>0</RemainingOvertimeCost>"));
  // Writing the zeros did not set the fields in the model. The difference is lost on the way
  // through a file, though: after the load below such a field counts as set, with the value 0.
  EXPECT_FALSE(a->IsValueAssigned(GanttAssignmentAssignedValue::ActualCost));
  auto back = test::NewDocumentModel();
  LoadText(*back, text);
  EXPECT_TRUE(back->Assignments()->GetItem(0)->IsValueAssigned(
      GanttAssignmentAssignedValue::RemainingOvertimeCost));
}

TEST(ProjectDocument, TheSecondWriteRepeatsTheFirstRead) {
  // Three generations: the model built in code, the model read from its text, and the model read
  // from that one's text. From the second text on, a save must repeat itself byte for byte;
  // between the first and the second one known difference is allowed.
  auto model = test::RichModel();
  const std::string first = SaveText(*model);
  auto read = test::NewDocumentModel();
  LoadText(*read, first);
  const std::string second = SaveText(*read);
  auto again = test::NewDocumentModel();
  LoadText(*again, second);
  EXPECT_EQ(SaveText(*again), second);

  // The first write differs only in the computed durations, which came back as set
  // fields and are written at their own places.
  auto withoutComputed = [](const std::string& text) {
    // Drops the lines holding the two durations and keeps the rest in order. It relies on the last
    // line ending in a line end too, as the writer's layout provides.
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find('\n', start) + 1;
      const std::string line = text.substr(start, end - start);
      if (!Contains(line, "<ActualDuration>") && !Contains(line, "<RemainingDuration>"))
        kept += line;
      start = end;
    }
    return kept;
  };
  // The three checks belong together. The texts differ, they are the same without the duration
  // lines, and they have the same length, so the durations have moved without growing, shrinking
  // or getting lost. The first check also makes sure that the rich model contains such a task at
  // all.
  EXPECT_NE(first, second);
  EXPECT_EQ(withoutComputed(first), withoutComputed(second));
  EXPECT_EQ(first.size(), second.size());

  GanttControlTasks* tasks = read->Tasks();
  // Ends the test when a task is missing, since the items below are reached by their index.
  ASSERT_EQ(tasks->Count(), model->Tasks()->Count());
  EXPECT_EQ(read->Properties()->Name(), u"Rich <plan> & \u0436\u4E2D");
  EXPECT_EQ(read->Properties()->FYStartDate(), GanttControlCalendarMonth::April);
  EXPECT_EQ(tasks->GetItem(5)->Notes(), u"Line one\r\nline two <b>&amp;</b> \u00E9\u00E8");
  EXPECT_EQ(tasks->GetItem(3)->Color(), 0x0000FFu);
  EXPECT_EQ(tasks->GetItem(4)->Color(), 0x563412u);
  EXPECT_EQ(tasks->GetItem(4)->PredecessorLinks()->ToString(),
            model->Tasks()->GetItem(4)->PredecessorLinks()->ToString());
  // The comparison with the source model finds a link lost on the way; the literal text also finds
  // an error that both models share. It covers three links to one predecessor that differ in type
  // and in the unit of the lag, so links to the same task must not be merged.
  EXPECT_EQ(tasks->GetItem(4)->PredecessorLinks()->ToString(), u"3FF+30 mins,3FS+1 eday,3SF+50%");
  GanttControlTask* leaf = tasks->GetItem(3);
  EXPECT_EQ(leaf->Baselines()->Count(), 2);
  EXPECT_EQ(leaf->Baselines()->GetItem(0)->Cost(), 99.5);
  EXPECT_TRUE(leaf->Baselines()->GetItem(1)->Interim());
  EXPECT_EQ(leaf->Baselines()->GetItem(0)->TimephasedDataItems()->GetItem(0)->Value(), u"PT8H0M0S");
  GanttControlExtendedAttributeValues* values = tasks->GetItem(3)->ExtendedAttributes();
  ASSERT_EQ(values->Count(), 5);
  EXPECT_EQ(values->GetItem(0)->Value().AsString(), u"Beta");
  // Currency is held in ten-thousandths and written in hundredths: 12.5 is 125000 here and 1250.00
  // in the file. Reader and writer have to apply the same factor of 100, or amounts change with
  // every save.
  EXPECT_EQ(values->GetItem(1)->Value().AsCurrency(), 125000);  // 12.5
  EXPECT_TRUE(Contains(first, "<Value>1250.00</Value>"));
  EXPECT_EQ(values->GetItem(2)->Value().AsDate(), At(2024, 2, 1, 12));
  EXPECT_TRUE(values->GetItem(3)->Value().AsBoolean());
  EXPECT_EQ(values->GetItem(4)->Value().AsDouble(), 2.25);
  GanttControlExtendedAttribute* stage = read->ExtendedAttributes()->Find(188743731);
  ASSERT_NE(stage, nullptr);
  ASSERT_EQ(stage->ValueList()->Count(), 2);
  EXPECT_EQ(stage->ValueList()->GetItem(1)->Description(), u"Second");
  EXPECT_EQ(read->Calendars()->Count(), 3);
  GanttControlCalendar* standard = read->Calendars()->GetItem(0);
  const GanttControlCalendarException* inventory = standard->Exceptions()->GetItem(0);
  // 65 is 64 + 1, two separate bits of the mask, so both ends of its seven bits come through the
  // file.
  EXPECT_EQ(inventory->DaysOfWeek(), 65);
  // Sorted before they were written; the end of the day came back.
  EXPECT_EQ(inventory->WorkTimes()->GetItem(0)->FromTime(), 0);
  EXPECT_EQ(inventory->WorkTimes()->GetItem(1)->ToTime(), kEndOfDay);
  EXPECT_FALSE(read->Calendars()->GetItem(2)->IsBaseCalendar());
  EXPECT_TRUE(tasks->GetItem(9)->IsRecurrencePattern());
  EXPECT_EQ(tasks->GetItem(9)->RecurrencePattern()->Count(), 6);
  EXPECT_TRUE(tasks->GetItem(10)->Blank());
  EXPECT_EQ(tasks->LateAsPossibleTasks().size(), 1u);
  EXPECT_EQ(read->Resources()->GetItem(1)->Rates()->GetItem(0)->OvertimeRate(), 60);
  EXPECT_EQ(read->Resources()->GetItem(1)->AvailabilityPeriods()->GetItem(0)->AvailableUnits(),
            0.5);
  EXPECT_EQ(read->Assignments()->Count(), 6);
  EXPECT_EQ(tasks->GetItem(3)->ResourceName(), u"Ann");
  EXPECT_EQ(read->WBSMasks()->Count(), 2);
  EXPECT_EQ(read->Baselines()->GetItem(0)->Number(), 0);
  EXPECT_EQ(read->Baselines()->GetItem(1)->Description(), u"Second plan");
}

// A document's effect on a model, or the message it is refused with.
struct ReadCase {
  // Shown with every failure inside the case, as the cases share one loop and their lines do not
  // identify them.
  const char* Name;
  std::string Text;
  const char* Error;  // null: the document loads
  // Runs on the model after a successful load and may be empty. It may load further documents into
  // the same model, as a load resets it first.
  std::function<void(GanttControlDataModel&)> Check;
};

std::string TasksDocument(const std::string& tasks) {
  // Gives compact text without line ends between the elements. TaskText does not find anything in
  // it, so checks on the output save the model first.
  return Document("<Tasks>" + tasks + "</Tasks>");
}

std::string CalendarDocument(const std::string& calendar) {
  // The fragment has to bring its own UID and base calendar fields; the cases that test their
  // absence or their contradictions depend on nothing being added here.
  return Document("<Calendars><Calendar>" + calendar + "</Calendar></Calendars>");
}

TEST(ProjectReader, SmallDocuments) {
  // The smallest calendar head the reader accepts as a base calendar. Cases that test week days or
  // exceptions append to it, so that a refusal can come from the appended part alone.
  const std::string baseCalendar =
      "<UID>7</UID><IsBaseCalendar>1</IsBaseCalendar>"
      "<BaseCalendarUID>-1</BaseCalendarUID>";
  const ReadCase cases[] = {
      {"empty project", Document(""), nullptr,
       [](GanttControlDataModel& m) {
         EXPECT_EQ(m.Tasks()->Count(), 1);      // the target's own root
         EXPECT_EQ(m.Resources()->Count(), 1);  // the default resource
         EXPECT_FALSE(m.Properties()->IsValueAssigned(GanttPropertiesAssignedValue::Name));
       }},
      {"root in lower case", "<project/>", "Invalid file format", nullptr},
      {"names below the root in any case",
       Document("<tasks><TASK><uid>5</uid><NAME>Shout</NAME></TASK></tasks>"), nullptr,
       [](GanttControlDataModel& m) {
         // The root of the target and the one task read. Names such as "tasks", "TASK" and "uid"
         // are accepted in this document whatever their case, but that does not hold throughout:
         // the "Project" element and the UID of a calendar must be spelled exactly, as the
         // neighbouring cases show.
         ASSERT_EQ(m.Tasks()->Count(), 2);
         EXPECT_EQ(m.Tasks()->GetItemByUID(5)->Name(), u"Shout");
       }},
      {"first ID 3", TasksDocument("<Task><UID>0</UID><ID>3</ID></Task>"),
       "List index out of bounds (3)", nullptr},
      {"a negative ID", TasksDocument("<Task><UID>0</UID><ID>-1</ID></Task>"),
       "List index out of bounds (-1)", nullptr},
      {"IDs in order and a second ID 0",
       TasksDocument("<Task><UID>0</UID><ID>0</ID></Task><Task><UID>1</UID><ID>1</ID></Task>"
                     "<Task><UID>2</UID><ID>2</ID></Task><Task><UID>3</UID><ID>0</ID></Task>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // UID 3 moved in front of UID 0, so the copy appends every task after the root.
         ASSERT_EQ(m.Tasks()->Count(), 5);
         // An ID is a position in the list, not just a label. The second ID 0 inserts its task at
         // the front and moves the others back by one, which gives the rows root, 3, 0, 1, 2.
         EXPECT_EQ(m.Tasks()->GetItem(1)->UID(), 3);
         EXPECT_EQ(m.Tasks()->GetItem(2)->UID(), 0);
         EXPECT_EQ(m.Tasks()->GetItem(4)->UID(), 2);
       }},
      {"tasks numbered from 1",
       TasksDocument("<Task><UID>1</UID><ID>1</ID><Name>a</Name></Task>"
                     "<Task><UID>2</UID><ID>2</ID><Name>b</Name></Task>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // Two tasks from the file and the target's own root, which takes position 0 and so makes
         // the IDs 1 and 2 fit. Numbering may start at 1, but not at 3, and it may not leave a
         // hole: in the next case ID 3 comes after ID 1 and is refused with the position in the
         // message.
         ASSERT_EQ(m.Tasks()->Count(), 3);
         EXPECT_EQ(m.Tasks()->GetItemByUID(1)->ID(), 1);
         EXPECT_EQ(m.Tasks()->GetItemByUID(2)->ID(), 2);
       }},
      {"a gap in the IDs",
       TasksDocument("<Task><UID>1</UID><ID>1</ID></Task><Task><ID>3</ID></Task>"),
       "List index out of bounds (3)", nullptr},
      {"resources numbered from 1",
       Document("<Resources><Resource><UID>4</UID><ID>1</ID><Name>r</Name></Resource></Resources>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // Unlike with tasks, nothing is put in front: the resource with ID 1 lands in row 0, and
         // the default resource that an empty project receives is not there.
         ASSERT_EQ(m.Resources()->Count(), 1);
         EXPECT_EQ(m.Resources()->GetItem(0)->Name(), u"r");
       }},
      {"two task lists",
       Document("<Tasks><Task><UID>0</UID></Task></Tasks><Tasks><Task><UID>9</UID></Task></Tasks>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // A repeated list is not refused. What remains is a root and, behind it, the task of the
         // second list.
         ASSERT_EQ(m.Tasks()->Count(), 2);
         EXPECT_EQ(m.Tasks()->GetItem(1)->UID(), 9);
       }},
      {"calendar without UID", CalendarDocument("<Name>x</Name>"), "Invalid file format", nullptr},
      {"calendar UID in lower case",
       CalendarDocument("<uid>3</uid><IsBaseCalendar>1</IsBaseCalendar>"), "Invalid file format",
       nullptr},
      {"base calendar that does not say so",
       CalendarDocument("<UID>3</UID><BaseCalendarUID>-1</BaseCalendarUID>"), "Invalid file format",
       nullptr},
      {"base calendar that says so", CalendarDocument(baseCalendar), nullptr,
       [](GanttControlDataModel& m) { EXPECT_NE(m.Calendars()->GetCalendarByUID(7), nullptr); }},
      {"derived calendar", CalendarDocument("<UID>3</UID><BaseCalendarUID>1</BaseCalendarUID>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // The document has no calendar with UID 1. The number is kept as it was read, and a
         // reference that leads nowhere is no reason for a refusal.
         EXPECT_EQ(m.Calendars()->GetItem(0)->BaseCalendarUID(), 1);
       }},
      {"derived calendar called a base calendar",
       CalendarDocument(
           "<UID>3</UID><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>1</BaseCalendarUID>"),
       "Invalid file format", nullptr},
      {"working day without times",
       CalendarDocument(baseCalendar +
                        "<WeekDays><WeekDay><DayType>2</DayType><DayWorking>1</DayWorking>"
                        "</WeekDay></WeekDays>"),
       "Invalid file format", nullptr},
      {"times on a day off",
       CalendarDocument(
           baseCalendar +
           "<WeekDays><WeekDay><DayType>2</DayType><DayWorking>0</DayWorking><WorkingTimes>"
           "<WorkingTime><FromTime>08:00:00</FromTime><ToTime>12:00:00</ToTime></WorkingTime>"
           "</WorkingTimes></WeekDay></WeekDays>"),
       "Invalid file format", nullptr},
      {"a day with neither",
       CalendarDocument(baseCalendar +
                        "<WeekDays><WeekDay><DayType>2</DayType></WeekDay></WeekDays>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // Without the flag and without times the day is a day off. The reader refuses just the
         // contradictions of the two cases before: a working day without times, and times on a day
         // that is not worked.
         EXPECT_FALSE(m.Calendars()->GetItem(0)->WeekDays()->GetItem(0)->Workday());
       }},
      {"time that is no time",
       CalendarDocument(
           baseCalendar +
           "<WeekDays><WeekDay><DayType>2</DayType><DayWorking>1</DayWorking><WorkingTimes>"
           "<WorkingTime><FromTime>8 am</FromTime></WorkingTime></WorkingTimes></WeekDay>"
           "</WeekDays>"),
       "'8 am' is not a valid time", nullptr},
      {"30 February", Document("<CreationDate>2023-02-30T08:00:00</CreationDate>"),
       "'2023-02-30T08:00:00' is not a valid date and time", nullptr},
      {"a date without a time", Document("<CreationDate>2023-02-28</CreationDate>"), nullptr,
       [](GanttControlDataModel& m) {
         // A missing time means midnight, while a day that does not exist, such as 30 February,
         // refuses the whole document.
         EXPECT_EQ(m.Properties()->ProjectCreated(), At(2023, 2, 28));
       }},
      {"an offset", Document("<StatusDate>2024-05-06T10:00:00+02:00</StatusDate>"), nullptr,
       [](GanttControlDataModel& m) {
         // The offset is subtracted and then forgotten: 10:00 at +02:00 is stored as 08:00. The
         // comparison leaves room for the rounding of that subtraction on a fractional day number.
         EXPECT_DOUBLE_EQ(m.Properties()->StatusDate(), At(2024, 5, 6, 8));
       }},
      {"an empty start", TasksDocument("<Task><UID>1</UID><Start></Start></Task>"),
       "Unexpected token was found (\"#0\" in \"\")", nullptr},
      {"text in a number", Document("<MinutesPerDay>many</MinutesPerDay>"), nullptr,
       [](GanttControlDataModel& m) {
         // Text in a number field is milder than text in a date: it reads as 0, the load goes on,
         // and the field counts as set, so the 0 hides the default.
         EXPECT_EQ(m.Properties()->MinutesPerDay(), 0);
         EXPECT_TRUE(m.Properties()->IsValueAssigned(GanttPropertiesAssignedValue::MinutesPerDay));
       }},
      {"FYStartDate 1, 12, 0 and 13", Document("<FYStartDate>12</FYStartDate>"), nullptr,
       [](GanttControlDataModel& m) {
         EXPECT_EQ(m.Properties()->FYStartDate(), GanttControlCalendarMonth::December);
         // Loads into the model that still holds December, so January here shows that the new
         // document took effect. The file counts months from 1, for reading and for writing.
         LoadText(m, Document("<FYStartDate>1</FYStartDate>"));
         EXPECT_EQ(m.Properties()->FYStartDate(), GanttControlCalendarMonth::January);
         EXPECT_TRUE(Contains(SaveText(m), "<FYStartDate>1</FYStartDate>"));
         for (const char* outside : {"0", "13", "-4"}) {
           LoadText(m, Document(std::string("<FYStartDate>") + outside + "</FYStartDate>"));
           // Not stored: the reset's January stays.
           EXPECT_EQ(m.Properties()->FYStartDate(), GanttControlCalendarMonth::January);
         }
       }},
      {"ordinals outside their enumeration",
       Document(
           "<CurrencyDigits>3</CurrencyDigits><CurrencySymbolPosition>4</CurrencySymbolPosition>"
           "<WeekStartDay>9</WeekStartDay>") +
           "",
       nullptr,
       [](GanttControlDataModel& m) {
         GanttControlDataModelProperties* p = m.Properties();
         // The 3 is stored as it stands and counts as set, while the other two ordinals, 4 and 9,
         // are above the highest accepted values of 3 and 6 and are dropped.
         EXPECT_EQ(static_cast<int>(p->CurrencyDigits()), 3);
         EXPECT_TRUE(p->IsValueAssigned(GanttPropertiesAssignedValue::CurrencyDigits));
         // Not stored: the reset's value stays (or the field stays absent).
         EXPECT_LE(static_cast<int>(p->CurrencySymbolPosition()), 3);
         EXPECT_LE(static_cast<int>(p->WeekStartDay()), 6);
         LoadText(
             m, TasksDocument("<Task><UID>1</UID><ConstraintType>8</ConstraintType><Type>-1</Type>"
                              "</Task>"));
         // Neither the 8 above the range nor the -1 below it is moved to the nearest valid
         // ordinal. The field stays unset, so a later save does not make up a constraint or a
         // type.
         EXPECT_FALSE(m.Tasks()->GetItem(1)->IsValueAssigned(V::ConstraintType));
         EXPECT_FALSE(m.Tasks()->GetItem(1)->IsValueAssigned(V::Type));
       }},
      {"DaysOfWeek 193",
       CalendarDocument(baseCalendar +
                        "<Exceptions><Exception><DaysOfWeek>193</DaysOfWeek></Exception>"
                        "</Exceptions>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // 193 is 128 + 64 + 1. The bit worth 128 is beyond the seven days of a week and is
         // removed, which leaves 65. This happens on reading, so the model does not carry the
         // extra bit either.
         EXPECT_EQ(m.Calendars()->GetItem(0)->Exceptions()->GetItem(0)->DaysOfWeek(), 65);
         EXPECT_TRUE(Contains(SaveText(m), "<DaysOfWeek>65</DaysOfWeek>"));
       }},
      {"end of the working day",
       CalendarDocument(
           baseCalendar +
           "<WeekDays><WeekDay><DayType>2</DayType><DayWorking>1</DayWorking><WorkingTimes>"
           "<WorkingTime><FromTime>00:00:00</FromTime><ToTime>00:00:00</ToTime></WorkingTime>"
           "</WorkingTimes></WeekDay></WeekDays>"),
       nullptr,
       [](GanttControlDataModel& m) {
         const GanttControlCalendarWeekDayWorkTime* time =
             m.Calendars()->GetItem(0)->WeekDays()->GetItem(0)->WorkTimes()->GetItem(0);
         // Midnight means two things: as a start it is 0, as an end it is the end of the day. Read
         // alike, the two would make a range of no length out of a full working day. The file
         // writes both as 00:00:00, so the element decides which one is meant.
         EXPECT_EQ(time->FromTime(), 0);
         EXPECT_EQ(time->ToTime(), kEndOfDay);
         EXPECT_TRUE(Contains(SaveText(m),
                              "<FromTime>00:00:00</FromTime>\r\n\t\t\t\t\t\t\t"
                              "<ToTime>00:00:00</ToTime>"));
       }},
      {"timephased data of another owner",
       TasksDocument("<Task><UID>4</UID><TimephasedData><UID>5</UID></TimephasedData></Task>"),
       "Invalid file format", nullptr},
      {"timephased data of its owner",
       TasksDocument("<Task><UID>4</UID><TimephasedData><UID>4</UID><Value>PT1H0M0S</Value>"
                     "</TimephasedData></Task>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // The block repeats the UID of the task that holds it. The reader compares the two, and
         // the case before this one refuses a block with UID 5 inside task 4.
         EXPECT_EQ(m.Tasks()->GetItemByUID(4)->TimephasedDataItems()->Count(), 1);
       }},
      {"project baselines out of order",
       Document("<Baselines><Baseline><Number>3</Number></Baseline><Baseline><Number>1</Number>"
                "<Description>one</Description></Baseline><Baseline><Number>2</Number></Baseline>"
                "</Baselines>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // Read in the order 3, 1, 2 and kept by number as 1, 2, 3. The description has to move
         // together with its number, which is why only one baseline has one.
         ASSERT_EQ(m.Baselines()->Count(), 3);
         EXPECT_EQ(m.Baselines()->GetItem(0)->Number(), 1);
         EXPECT_EQ(m.Baselines()->GetItem(0)->Description(), u"one");
         EXPECT_EQ(m.Baselines()->GetItem(2)->Number(), 3);
       }},
      {"a task with nothing optional", TasksDocument("<Task><UID>1</UID></Task>"), nullptr,
       [](GanttControlDataModel& m) {
         const GanttControlTask* task = m.Tasks()->GetItem(1);
         // Goes through the flags by their ordinal, so a newly added field is covered without a
         // change here. The six lists named below count as assigned even when the file has no
         // element for them; a new field that behaves like them has to be added to the condition,
         // or this case fails.
         for (size_t bit = 0; bit < kGanttTaskAssignedValueCount; ++bit) {
           const auto value = static_cast<V>(bit);
           const bool list = value == V::Baselines || value == V::ExtendedAttributes ||
                             value == V::EnterpriseExtendedAttributes || value == V::OutlineCodes ||
                             value == V::PredecessorLinks || value == V::TimephasedDataItems;
           EXPECT_EQ(task->IsValueAssigned(value), list) << bit;
         }
       }},
      {"a custom value before its field",
       Document("<ExtendedAttributes><ExtendedAttribute><FieldID>188743767</FieldID>"
                "<CFType>5</CFType></ExtendedAttribute></ExtendedAttributes>") +
           "",
       nullptr,
       [](GanttControlDataModel& m) {
         // The same field and the same value twice, in opposite order. The type of a value is
         // known from its field, so a value that comes before the FieldID can only be kept as
         // text, and the one that comes after it becomes a number. Both stay in the list although
         // they name one field.
         LoadText(m, Document("<ExtendedAttributes><ExtendedAttribute><FieldID>188743767</FieldID>"
                              "</ExtendedAttribute></ExtendedAttributes><Tasks><Task><UID>1</UID>"
                              "<ExtendedAttribute><Value>2.5</Value><FieldID>188743767</FieldID>"
                              "</ExtendedAttribute><ExtendedAttribute><FieldID>188743767</FieldID>"
                              "<Value>2.5</Value></ExtendedAttribute></Task></Tasks>"));
         GanttControlExtendedAttributeValues* values = m.Tasks()->GetItem(1)->ExtendedAttributes();
         EXPECT_EQ(values->GetItem(0)->Value().AsString(), u"2.5");
         EXPECT_EQ(values->GetItem(1)->Value().AsDouble(), 2.5);
       }},
      {"schema durations",
       TasksDocument("<Task><UID>1</UID><Duration>P1D</Duration><Work>PT8H</Work>"
                     "<ManualDuration>PT0.5H</ManualDuration></Task>"),
       nullptr,
       [](GanttControlDataModel& m) {
         const GanttControlTask* task = m.Tasks()->GetItem(1);
         // Durations are brought into one form of hours, minutes and seconds on reading. P1D
         // becomes 24 hours, a calendar day and not a working day, and half an hour becomes 30
         // minutes. The remaining duration that the save derives starts from that converted value.
         EXPECT_EQ(task->Duration(), u"PT24H0M0S");
         EXPECT_EQ(task->Work(), u"PT8H0M0S");
         EXPECT_EQ(task->ManualDuration(), u"PT0H30M0S");
         EXPECT_TRUE(Contains(SaveText(m), "<RemainingDuration>PT24H0M0S</RemainingDuration>"));
       }},
      {"booleans in words",
       TasksDocument("<Task><UID>1</UID><Milestone>true</Milestone><Critical>False</Critical>"
                     "<Estimated>TRUE</Estimated><Rollup>yes</Rollup></Task>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // The word true is accepted in any mix of case. Another word, such as yes, is not refused
         // but reads as false, and the field still counts as set.
         const GanttControlTask* task = m.Tasks()->GetItem(1);
         EXPECT_TRUE(task->Milestone());
         EXPECT_FALSE(task->Critical());
         EXPECT_TRUE(task->Estimated());
         EXPECT_FALSE(task->Rollup());
         EXPECT_TRUE(task->IsValueAssigned(V::Rollup));
       }},
      {"text with markup and other scripts",
       TasksDocument("<Task><UID>1</UID><Name>a &lt; b &amp; \xD0\xB6\xE4\xB8\xAD</Name></Task>"),
       nullptr,
       [](GanttControlDataModel& m) {
         // The document holds these two characters as UTF-8, in two and three bytes, and the model
         // as one UTF-16 unit each. The entities have become plain characters.
         EXPECT_EQ(m.Tasks()->GetItem(1)->Name(), u"a < b & \u0436\u4E2D");
       }},
      {"not well-formed", "<Project><Tasks></Project>", "Error reading XML document", nullptr},
      {"another root", "<Plan/>", "Invalid file format", nullptr},
      {"a prefixed root", "<p:Project xmlns:p=\"urn:x\"/>", "Invalid file format", nullptr},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new model for each case, so that no case can lean on what an earlier one left behind.
    auto model = test::NewDocumentModel();
    try {
      LoadText(*model, c.Text);
      // Without this, a document that should have been refused but loads would pass unnoticed,
      // because no exception is there to compare.
      if (c.Error) ADD_FAILURE() << "loaded";
      // Inside the try block on purpose: when a check loads another document and that one is
      // refused, the message is reported under the name of this case.
      if (!c.Error && c.Check) c.Check(*model);
    } catch (const core::Exception& e) {
      if (!c.Error)
        ADD_FAILURE() << e.what();
      else
        EXPECT_TRUE(Contains(e.what(), c.Error)) << e.what();
    }
  }
}

TEST(ProjectReader, RefusalsLeaveTheOpenModelAsItWas) {
  // A load has to take effect completely or not at all. The starting point is a full file, so that
  // a reader which empties the model before it has accepted the new content would show up in the
  // comparison.
  auto model = test::NewDocumentModel();
  LoadText(*model, test::FixtureText("msp_summary.xml"));
  const std::string before = SaveText(*model);
  int loaded = 0;
  // Added after the first load, which would otherwise be counted. From here on no load succeeds,
  // so listeners must not hear of one.
  model->LoadedHandlers().Add([&](GanttControlDataModel*) { ++loaded; });
  // The refusals strike at different depths: no XML at all, the wrong root, a task whose ID does
  // not fit, a calendar without UID, a date that is none, and a document that breaks off halfway
  // after much valid content.
  const std::string refusals[] = {
      "",
      "<project/>",
      TasksDocument("<Task><UID>9</UID><ID>7</ID></Task>"),
      CalendarDocument("<Name>x</Name>"),
      TasksDocument("<Task><UID>1</UID><Finish>soon</Finish></Task>"),
      before.substr(0, before.size() / 2),  // a truncated file
  };
  for (const std::string& text : refusals) {
    EXPECT_THROW(LoadText(*model, text), core::Exception) << text.substr(0, 40);
    // Compared after each refusal and on the same model, so damage from one of them cannot be
    // hidden by the next.
    EXPECT_EQ(SaveText(*model), before);
  }
  EXPECT_EQ(loaded, 0);
}

TEST(ProjectReader, AnEntityBombNeitherExpandsNorHangs) {
  // Each entity holds ten of the one before: "&k;" would be 10^10 characters.
  std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY a \"aaaaaaaaaa\">";
  // Every further entity is ten times as long as the one before: "a" has 10 characters, "b" 100
  // and "c" 1000. The document itself stays small, since the growth happens only when a parser
  // replaces the references.
  for (char c = 'b'; c <= 'k'; ++c) {
    const std::string previous = std::string("&") + static_cast<char>(c - 1) + ";";
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += previous;
    bomb += std::string("<!ENTITY ") + c + " \"" + ten + "\">";
  }
  bomb += "]><Project><Name>&k;</Name><Title>t</Title></Project>";
  auto model = test::NewDocumentModel();
  try {
    LoadText(*model, bomb);
    // Two outcomes are accepted: the load succeeds with a short name, or it throws. The limit of
    // 1000 lies far below the expanded length, and a parser that does expand everything fails by
    // size, by memory or by not coming back.
    EXPECT_LT(model->Properties()->Name().size(), 1000u);
  } catch (const core::Exception&) {
    // Refused by the parser's own limits: as good.
  }
}

// This file has its own row for the project summary, so that row takes the place of the target's
// root, and the nine tasks include it. The item index and the task's number are therefore the same
// in the checks below.
TEST(OtherProgramsFiles, AFileWithTheSummaryRow) {
  auto model = test::NewDocumentModel();
  LoadText(*model, test::FixtureText("msp_summary.xml"));
  GanttControlTasks* tasks = model->Tasks();
  ASSERT_EQ(tasks->Count(), 9);
  EXPECT_EQ(tasks->GetItem(0)->Name(), u"Product launch");
  EXPECT_EQ(tasks->GetItem(3)->Name(), u"Sketch & mock-up");
  EXPECT_EQ(tasks->GetItem(3)->OutlineLevel(), 3);
  EXPECT_EQ(tasks->GetItem(3)->OutlineNumber(), u"1.1.1");
  EXPECT_EQ(tasks->GetItem(3)->Start(), At(2024, 1, 1, 8));
  // The offset makes 17:00 out of 19:00. The subtraction may round, so the comparison allows a
  // billionth of a day, less than a tenth of a millisecond.
  EXPECT_NEAR(tasks->GetItem(3)->Finish(), At(2024, 1, 2, 17), 1e-9);  // 19:00+02:00
  EXPECT_FALSE(tasks->GetItem(3)->Milestone());
  EXPECT_TRUE(tasks->GetItem(3)->Critical());
  EXPECT_EQ(tasks->GetItem(4)->Start(), At(2024, 1, 4, 8));
  EXPECT_EQ(tasks->GetItem(4)->PredecessorLinks()->ToString(), u"3FS+30 mins");
  // These texts go through the lag units one by one, the elapsed ones marked with an e, with a
  // negative lag and percentages among them. The reader must keep the unit of each lag, as the
  // amount alone would lose it.
  EXPECT_EQ(tasks->GetItem(6)->PredecessorLinks()->ToString(),
            u"4FF+60 emins,3SF-2 hrs,2SS+3 ehrs");
  EXPECT_EQ(tasks->GetItem(7)->PredecessorLinks()->ToString(),
            u"6FS+2 days,4FS+1 eday,3SS+1 wk,2FF+2 ewks");
  EXPECT_EQ(tasks->GetItem(8)->PredecessorLinks()->ToString(),
            u"7FS+1 mon,6FS+1 emon,4SS+50%,3SF+25e%");
  EXPECT_EQ(tasks->GetItem(3)->DurationAsDisplayValue().AsString(), u"2 days");
  // Links made the successor cache out of date; rebuilding finds the successors.
  tasks->UpdateLinks();
  // The rows 4, 6, 7 and 8 name task 3 as a predecessor in the texts above.
  EXPECT_EQ(tasks->GetItem(3)->Links().size(), 4u);

  GanttControlExtendedAttributeValues* values = tasks->GetItem(3)->ExtendedAttributes();
  EXPECT_EQ(values->GetItem(u"Text1")->Value().AsString(), u"Alpha");
  EXPECT_EQ(values->GetItem(1)->Value().AsCurrency(), 12500000);  // 1250 in the file's hundredths
  EXPECT_EQ(values->GetItem(2)->Value().AsDouble(), 2.5);
  EXPECT_EQ(model->ExtendedAttributes()->Find(188743731)->ValueList()->Count(), 2);
  EXPECT_EQ(tasks->GetItem(3)->OutlineCodes()->GetItem(0)->ValueID(), 1);
  EXPECT_EQ(model->OutlineCodes()->GetItem(0)->Values()->GetItem(0)->Value(), u"EU");
  EXPECT_EQ(model->WBSMasks()->Prefix(), u"LX");

  ASSERT_EQ(model->Calendars()->Count(), 2);
  GanttControlCalendar* standard = model->Calendars()->GetItem(0);
  EXPECT_EQ(standard->Exceptions()->Count(), 2);
  EXPECT_EQ(standard->Exceptions()->GetItem(1)->Name(), u"Short Mondays");
  EXPECT_EQ(standard->WorkWeeks()->GetItem(0)->WeekDays()->Count(), 1);
  // Both days are ordinary weekdays, a Wednesday and a Thursday. The first is off because of a day
  // the file gives by date, and the second shows that this does not spread to its neighbour.
  EXPECT_FALSE(standard->IsWorkday(At(2024, 1, 3)));  // the dated week day
  EXPECT_TRUE(standard->IsWorkday(At(2024, 1, 4)));
  // Compares pointers: the UID in the file has been resolved to the calendar object of this model.
  // The resource's calendar below is checked in the same way.
  EXPECT_EQ(model->Calendars()->GetItem(1)->BaseCalendar(), standard);

  GanttControlResources* resources = model->Resources();
  ASSERT_EQ(resources->Count(), 3);
  EXPECT_EQ(resources->GetItem(1)->Name(), u"Ann Example");
  EXPECT_EQ(resources->GetItem(1)->Rates()->GetItem(0)->StandardRate(), 45.5);
  EXPECT_EQ(resources->GetItem(2)->RealCalendar(), model->Calendars()->GetItem(1));
  // The names do not follow the order of the resource list, in which Ann is item 1 and yet comes
  // second here.
  EXPECT_EQ(tasks->GetItem(4)->ResourceName(), u"Bob Sample, Ann Example");
  EXPECT_EQ(model->Assignments()->GetItem(2)->Units(), 0.5);
  EXPECT_EQ(model->Properties()->CurrencySymbol(), u"\u20AC");
  EXPECT_TRUE(model->Properties()->HonorConstraints());
  EXPECT_FALSE(model->Properties()->MarkNewTasksAsManuallyScheduled());
}

TEST(OtherProgramsFiles, TasksNumberedFromOneKeepTheirIDsAfterTheRoot) {
  auto model = test::NewDocumentModel();
  LoadText(*model, test::FixtureText("msp_no_summary.xml"));
  GanttControlTasks* tasks = model->Tasks();
  // Three tasks from the file behind the root that the target keeps, because the file has no row
  // for it.
  ASSERT_EQ(tasks->Count(), 4);
  EXPECT_EQ(tasks->GetItem(0)->UID(), 0);
  for (int id = 1; id <= 3; ++id) EXPECT_EQ(tasks->GetItemByUID(id)->ID(), id);
  EXPECT_EQ(tasks->GetItem(3)->PredecessorLinks()->ToString(), u"2FS+1 day");
  EXPECT_TRUE(tasks->GetItem(3)->Milestone());
  // No Manual element (MS Project 2007 writes none): every task is
  // automatically scheduled, as the scheduler treats it; a task saying Manual stays manual.
  for (int i = 0; i < tasks->Count(); ++i) EXPECT_FALSE(tasks->GetItem(i)->RealManual()) << i;
  auto manual = test::NewDocumentModel();
  LoadText(*manual,
           "<Project xmlns=\"http://schemas.microsoft.com/project\"><Tasks><Task><UID>1</UID>"
           "<Manual>1</Manual></Task><Task><UID>2</UID></Task></Tasks></Project>");
  EXPECT_TRUE(manual->Tasks()->GetItemByUID(1)->RealManual());
  EXPECT_FALSE(manual->Tasks()->GetItemByUID(2)->RealManual());
  // Durations from start and finish on the file's calendar (09:00 to 17:00).
  EXPECT_EQ(tasks->GetItem(1)->RealDuration(), u"PT16H0M0S");
  EXPECT_EQ(tasks->GetItem(2)->RealDuration(), u"PT40H0M0S");
  ASSERT_EQ(model->Resources()->Count(), 2);
  EXPECT_EQ(model->Resources()->GetItem(0)->Name(), u"Dana");
  EXPECT_EQ(tasks->GetItem(2)->ResourceName(), u"Eli, Dana");
  // Saved and read again, the document keeps its tasks and links.
  auto again = test::NewDocumentModel();
  // The saved text now contains the root that the first load added, so the second load goes the
  // way of a file with a summary row. Task 3 must still be item 3, and no second root may appear.
  LoadText(*again, SaveText(*model));
  EXPECT_EQ(again->Tasks()->GetItem(3)->PredecessorLinks()->ToString(), u"2FS+1 day");
}

TEST(OtherProgramsFiles, UTF16WithAByteOrderMark) {
  const std::u16string text =
      u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><Project "
      u"xmlns=\"http://schemas.microsoft.com/project\"><Tasks><Task><UID>1</UID><Name>"
      u"\u0416\u00E9</Name></Task></Tasks></Project>";
  std::string bytes;
  // Writes the low byte first, which makes the text little-endian on whatever machine the test
  // runs. The declaration just says UTF-16, so the reader has to take the byte order from the mark
  // at the front. The result contains zero bytes and is passed on with its length.
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  auto model = test::NewDocumentModel();
  LoadText(*model, bytes);
  EXPECT_EQ(model->Tasks()->GetItem(1)->Name(), u"\u0416\u00E9");
}

TEST(ProjectDocument, RegisteredForXmlFilesAndSavedToFilesWithAStamp) {
  // The upper-case extension shows that the lookup of an importer does not depend on case.
  const GanttControlImporterClass* importer = FindImporter(u"plan.XML");
  ASSERT_NE(importer, nullptr);
  EXPECT_EQ(importer->GetDisplayName(), u"XML");
  const GanttControlExporterClass* exporter = FindExporter(u"plan.xml");
  ASSERT_NE(exporter, nullptr);
  EXPECT_TRUE(exporter->StampsProject());

  qv::test::TempDir dir;
  auto model = test::RichModel();
  const core::String path = dir.File(u"Rich plan.xml");
  model->SaveToFile(path);
  // Saving to a file changes the model: the project takes the name of the file in place of the one
  // it had, and the time of the save is recorded.
  EXPECT_EQ(model->Properties()->Name(), u"Rich plan.xml");
  EXPECT_GT(model->Properties()->LastSaved(), At(2024, 1, 1));
  auto back = test::NewDocumentModel();
  back->LoadFromFile(path);
  // The stamp has to be set before the text is written, or the file would still hold the old name.
  EXPECT_EQ(back->Properties()->Name(), u"Rich plan.xml");
  // Saving to a stream adds no stamp of its own; otherwise the time would differ between the file
  // and this second text.
  EXPECT_EQ(qv::test::ReadFile(path), SaveText(*model));
}

// Load fidelity: blank rows keep their levels, summaries a file leaves without dates get
// their subtasks' span, and a round trip keeps every task's schedule fields.

// The "Task" elements of a document, in order.
std::vector<platform::storage::XmlElement> TaskElements(const platform::storage::XmlDocument& doc) {
  std::vector<platform::storage::XmlElement> result;
  const platform::storage::XmlElement tasks = doc.DocumentElement().Child(u"Tasks");
  // A document without a task list gives an empty result, as an absent element tests as false.
  for (platform::storage::XmlElement t = tasks ? tasks.FirstChild()
                                               : platform::storage::XmlElement();
       t; t = t.NextSibling())
    result.push_back(t);
  return result;
}

// Name, start, finish, duration, outline level and predecessors of every task but the root
// (which the reader adds when a file has none), as text; a field the file leaves out is "-".
std::string ScheduleFields(const std::string& text) {
  // Works on the text of a document and not on a model, so the source and the saved file go
  // through the same code and a value that the reader and the writer both distort is still found.
  // A task looks like "1|Only|2024-01-01T08:00:00|2024-01-02T17:00:00|PT16H0M0S|1|", and a blank
  // row like "2|-|-|-|-|0|".
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  const auto doc = platform::storage::XmlDocument::Parse(bytes, u"test");
  std::string out;
  for (const platform::storage::XmlElement& task : TaskElements(*doc)) {
    // The row with UID 0 is left out because a save writes it even when the source had none, and
    // the two texts would then differ by a line.
    if (task.Child(u"UID").Text() == u"0") continue;
    for (const char16_t* name :
         {u"UID", u"Name", u"Start", u"Finish", u"Duration", u"OutlineLevel"}) {
      const platform::storage::XmlElement field = task.Child(name);
      // The dash keeps a missing element apart from an empty one, so a date that the load fills in
      // is seen as a difference.
      out += field ? core::U8(field.Text()) : std::string("-");
      out += '|';
    }
    // Links are taken in document order with their values as written, so a changed order counts as
    // a difference too. The link of the tests below gives "2,1,4800,7,;".
    for (platform::storage::XmlElement link = task.FirstChild(); link; link = link.NextSibling()) {
      if (link.NameUtf8() != "PredecessorLink") continue;
      for (const char16_t* name : {u"PredecessorUID", u"Type", u"LinkLag", u"LagFormat"})
        out += core::U8(link.Child(name).Text()) + ',';
      out += ';';
    }
    out += '\n';
  }
  return out;
}

// A task element; `extra` holds further children.
std::string TaskXml(int uid, const std::string& name, int level, const std::string& extra = {}) {
  // The UID also serves as the ID, which is a position, so callers number their rows from 1
  // without gaps. The name is inserted as it is, and markup characters in it have to be escaped by
  // the caller.
  return "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID><Name>" +
         name + "</Name><OutlineLevel>" + std::to_string(level) + "</OutlineLevel>" + extra +
         "</Task>";
}

std::string BlankXml(int uid, int level, bool levelFirst = false) {
  const std::string id =
      "<UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID>";
  const std::string outline = "<OutlineLevel>" + std::to_string(level) + "</OutlineLevel>";
  // The order of the two elements matters to a reader that takes them one after the other: the
  // lowest level is 0 for a blank row and 1 for a task, and with the level first it is not yet
  // known which of them applies.
  return "<Task>" + id +
         (levelFirst ? outline + "<IsNull>1</IsNull>" : "<IsNull>1</IsNull>" + outline) + "</Task>";
}

std::string Dates(const std::string& start, const std::string& finish,
                  const std::string& duration) {
  // The values go in unchanged. Tests that compare text need durations in the form the writer
  // uses, PT8H0M0S and not PT8H, which the reader would convert.
  return "<Start>" + start + "</Start><Finish>" + finish + "</Finish><Duration>" + duration +
         "</Duration>";
}

TEST(LoadFidelity, BlankRowsKeepTheirOutlineLevelsThroughLoadAndSave) {
  struct Case {
    const char* Label;
    std::string Tasks;
    std::vector<int32_t> Levels;  // rows 1 on
  };
  const std::string leaf = Dates("2024-01-01T08:00:00", "2024-01-01T17:00:00", "PT8H0M0S");
  // Besides the lowest levels, the cases make sure that a blank row does not affect its
  // neighbours: in the summary's block the blank row is at 0, and task B after it is still at 2.
  const Case cases[] = {
      {"levels 0 and 1 between tasks",
       TaskXml(1, "A", 1, leaf) + BlankXml(2, 0) + TaskXml(3, "B", 1, leaf) + BlankXml(4, 1) +
           TaskXml(5, "C", 1, leaf),
       {1, 0, 1, 1, 1}},
      {"the level given before IsNull",
       TaskXml(1, "A", 1, leaf) + BlankXml(2, 0, true) + BlankXml(3, 2, true),
       {1, 0, 2}},
      {"a blank row inside a summary's block",
       TaskXml(1, "S", 1, "<Summary>1</Summary>") + TaskXml(2, "A", 2, leaf) + BlankXml(3, 0) +
           TaskXml(4, "B", 2, leaf),
       {1, 2, 0, 2}},
      {"a negative level on a blank row is 0, on a task 1",
       BlankXml(1, -3) + TaskXml(2, "A", -3, leaf),
       {0, 1}},
      {"a task at level 0 stays clamped to 1", TaskXml(1, "A", 0, leaf), {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    auto model = test::NewDocumentModel();
    LoadText(*model, Document("<Tasks>" + c.Tasks + "</Tasks>"));
    GanttControlTasks* tasks = model->Tasks();
    // One more than the rows of the case, for the root that the target keeps; row i + 1 therefore
    // belongs to entry i.
    ASSERT_EQ(tasks->Count(), static_cast<int32_t>(c.Levels.size()) + 1);
    for (size_t i = 0; i < c.Levels.size(); ++i)
      EXPECT_EQ(tasks->GetItem(static_cast<int32_t>(i + 1))->OutlineLevel(), c.Levels[i]) << i + 1;
    // The saved file gives the same levels, and reading it again keeps them.
    const std::string saved = SaveText(*model);
    auto again = test::NewDocumentModel();
    LoadText(*again, saved);
    for (size_t i = 0; i < c.Levels.size(); ++i) {
      // The expected text has no end tag because ElementText stops in front of it. Checking the
      // file as well as the model finds a level that is wrong in the file and put right again by
      // the next load.
      EXPECT_EQ(ElementText(TaskText(saved, static_cast<int>(i + 1)), "OutlineLevel"),
                "<OutlineLevel>" + std::to_string(c.Levels[i]))
          << i + 1;
      EXPECT_EQ(again->Tasks()->GetItem(static_cast<int32_t>(i + 1))->OutlineLevel(), c.Levels[i]);
    }
  }
}

// The importer is given a whole control and not just a model, which also makes the control's
// history available to the test after the load.
class LoadFidelityControl : public GanttControlBase {};

TEST(LoadFidelity, SummariesWithoutDatesShowTheirSubtasksSpanAfterALoad) {
  struct Case {
    const char* Label;
    std::string Tasks;
    int32_t Row;  // the summary checked
    double Start, Finish;
    const char16_t* Duration;
  };
  const std::string mon = Dates("2024-01-01T08:00:00", "2024-01-01T17:00:00", "PT8H0M0S");
  const std::string tueWed = Dates("2024-01-02T08:00:00", "2024-01-03T17:00:00", "PT16H0M0S");
  const std::string fri = Dates("2024-01-05T08:00:00", "2024-01-05T17:00:00", "PT8H0M0S");
  const std::string summary = "<Summary>1</Summary>";
  // The expected duration is the working time from start to finish and not the sum of the
  // subtasks. In the first case these add up to 16 + 8 + 8 = 32 hours, but Monday to Friday is
  // five days of 8 hours, so 40. In the last case the given Monday start counts although the
  // subtask begins on Tuesday, which gives 24 hours and not 16.
  const Case cases[] = {
      {"three subtasks, no summary dates",
       TaskXml(1, "S", 1, summary) + TaskXml(2, "A", 2, tueWed) + TaskXml(3, "B", 2, mon) +
           TaskXml(4, "C", 2, fri),
       1, At(2024, 1, 1, 8), At(2024, 1, 5, 17), u"PT40H0M0S"},
      {"a nested summary rolls up into its own summary, past a blank row",
       TaskXml(1, "S", 1, summary) + TaskXml(2, "N", 2, summary) + TaskXml(3, "A", 3, tueWed) +
           BlankXml(4, 0) + TaskXml(5, "B", 3, fri) + TaskXml(6, "C", 2, mon),
       1, At(2024, 1, 1, 8), At(2024, 1, 5, 17), u"PT40H0M0S"},
      {"the nested summary itself",
       TaskXml(1, "S", 1, summary) + TaskXml(2, "N", 2, summary) + TaskXml(3, "A", 3, tueWed) +
           TaskXml(4, "B", 3, fri),
       2, At(2024, 1, 2, 8), At(2024, 1, 5, 17), u"PT32H0M0S"},
      {"the file's own summary dates are kept",
       TaskXml(1, "S", 1,
               summary + Dates("2024-01-01T08:00:00", "2024-01-10T17:00:00", "PT64H0M0S")) +
           TaskXml(2, "A", 2, tueWed),
       1, At(2024, 1, 1, 8), At(2024, 1, 10, 17), u"PT64H0M0S"},
      {"a given start is kept, the finish and duration come from the subtasks",
       TaskXml(1, "S", 1, summary + "<Start>2024-01-01T08:00:00</Start>") +
           TaskXml(2, "A", 2, tueWed),
       1, At(2024, 1, 1, 8), At(2024, 1, 3, 17), u"PT24H0M0S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    LoadFidelityControl control;
    core::MemoryStream stream;
    const std::string text = Document("<Tasks>" + c.Tasks + "</Tasks>");
    stream.Write(text.data(), text.size());
    // Writing leaves the position at the end; without going back the importer would find nothing
    // to read.
    stream.SetPosition(0);
    GanttControlXMLImporter().Import(stream, control);
    // The root is item 0, so the number of the row in the case is also its index.
    const GanttControlTask* task = control.DataModel().Tasks()->GetItem(c.Row);
    EXPECT_TRUE(task->IsValueAssigned(V::Start));
    EXPECT_NEAR(task->Start(), c.Start, 1e-9);
    EXPECT_NEAR(task->Finish(), c.Finish, 1e-9);
    EXPECT_EQ(task->Duration(), c.Duration);
    // Part of the load: nothing to undo.
    EXPECT_EQ(control.History().Count(), 0);
    EXPECT_FALSE(control.History().CanUndo());
  }
}

TEST(LoadFidelity, ARoundTripKeepsEveryTasksScheduleFields) {
  // The link names UID 2, so each file that uses it has a row 2. What that row is differs on
  // purpose: a blank row, a task before it, and the summary that contains the linked task. The
  // link must come through in all three.
  const std::string link =
      "<PredecessorLink><PredecessorUID>2</PredecessorUID><Type>1</Type>"
      "<LinkLag>4800</LinkLag><LagFormat>7</LagFormat></PredecessorLink>";
  // Summaries get their dates in the file here. If they were missing, the load would fill them in
  // from the subtasks, and the comparison would report that as a change.
  const std::string summaryDates =
      "<Summary>1</Summary>" + Dates("2024-01-01T08:00:00", "2024-01-05T17:00:00", "PT40H0M0S");
  const std::string a = Dates("2024-01-01T08:00:00", "2024-01-02T17:00:00", "PT16H0M0S");
  const std::string b = Dates("2024-01-04T08:00:00", "2024-01-05T17:00:00", "PT16H0M0S");
  const std::string files[] = {
      TaskXml(1, "Only", 1, a),
      TaskXml(1, "First", 1, a) + BlankXml(2, 0) + TaskXml(3, "Second", 1, b + link) +
          BlankXml(4, 1),
      TaskXml(1, "Phase", 1, summaryDates) + TaskXml(2, "Design", 2, a) +
          TaskXml(3, "Build &amp; test", 2, b + link) + BlankXml(4, 0) +
          TaskXml(5, "Milestone", 1,
                  Dates("2024-01-05T17:00:00", "2024-01-05T17:00:00", "PT0H0M0S")),
      TaskXml(1, "Outer", 1, summaryDates) + TaskXml(2, "Inner", 2, summaryDates) +
          TaskXml(3, "Deep", 3, a) + TaskXml(4, "Deeper", 3, b + link) + BlankXml(5, 3),
  };
  for (const std::string& tasks : files) {
    const std::string original = Document("<Tasks>" + tasks + "</Tasks>");
    auto model = test::NewDocumentModel();
    LoadText(*model, original);
    // Limited to the schedule fields, because a save adds elements the sources do not have, such
    // as the WBS code and the constraint.
    EXPECT_EQ(ScheduleFields(SaveText(*model)), ScheduleFields(original));
  }
}

}  // namespace
}  // namespace qv::prj
