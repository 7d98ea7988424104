// A plan written as MS Project XML by the test, opened in the Project window: printed to
// PDF from the Gantt chart (fitted one page wide, and at full size across several pages),
// the resource sheet and the timeline, read back with pdftotext; its bars dragged; and a task
// given every field through the task information dialog, saved and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "apps/project/form_gantt.h"
#include "apps/project/gantt_control.h"
#include "apps/project/gantt_dialogs.h"
#include "apps/project/gantt_printing.h"
#include "apps/project/tests/form_gantt_test_support.h"
#include "core/date_time.h"
#include "core/file_utils.h"
#include "platform/printing/print_job.h"
#include "platform/text/locale_format.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/views/gantt_page_cutter.h"
#include "platform/ui/views/page_printing.h"
#include "platform/ui/views/print_preview_window.h"
#include "project/commands/view_commands.h"
#include "project/model/assignments.h"
#include "project/model/data_model.h"
#include "project/model/history.h"
#include "project/model/resources.h"
#include "project/model/task_links.h"
#include "project/model/tasks.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/pdf_page_text.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::project {
namespace {

namespace ui = platform::ui;
using core::String;

// Builds a plan of sixty chained tasks as XML text, loads it into a fresh window for each test and
// drives that window as a user would. The printing tests send pages to a PDF, extract the text
// page by page and compare it with the page cutter's own account of rows and columns. The other
// tests drag bars with simulated mouse calls, or fill in the task dialog through a replaced
// presenter, and then check the model and the undo history. Expected dates, rows and names all
// follow from the generated plan, so a change to it affects every test here.
constexpr int kPrintedTasks = 60;

std::string PrintedTaskName(int i) {
  char text[16];
  // Padding to three digits keeps a name from being part of another: a search for Work001 can't
  // hit Work010, whereas Work1 would be found inside Work10.
  std::snprintf(text, sizeof text, "Work%03d", i);
  return text;
}

// Monday to Friday, 8:00 to 12:00 and 13:00 to 17:00.
std::string WorkWeekDays() {
  std::string days;
  // In this format day 1 is Sunday and 7 is Saturday, so 2 to 6 are the working days; the caller
  // writes 1 and 7 around them.
  for (int d = 2; d <= 6; ++d)
    days += "<WeekDay><DayType>" + std::to_string(d) +
            "</DayType><DayWorking>1</DayWorking><WorkingTimes>"
            "<WorkingTime><FromTime>08:00:00</FromTime><ToTime>12:00:00</ToTime></WorkingTime>"
            "<WorkingTime><FromTime>13:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime>"
            "</WorkingTimes></WeekDay>";
  return days;
}

// A chain of one-day tasks from Monday 5 January 2026, each after the one before, and two
// resources.
std::string PrintedPlanXml() {
  // Both calendars have the same working hours, so moving a task from one to the other does not
  // change how long its work takes. The 480 minutes a day and 2400 a week match those hours: 8
  // hours, five times. No assignments are written, which the dialog test relies on after its undo.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
      "<Title>Printed plan</Title><StartDate>2026-01-05T08:00:00</StartDate>\n"
      "<MinutesPerDay>480</MinutesPerDay><MinutesPerWeek>2400</MinutesPerWeek>\n"
      "<CalendarUID>1</CalendarUID><Calendars>"
      "<Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar><WeekDays>"
      "<WeekDay><DayType>1</DayType><DayWorking>0</DayWorking></WeekDay>" +
      WorkWeekDays() +
      "<WeekDay><DayType>7</DayType><DayWorking>0</DayWorking></WeekDay></WeekDays></Calendar>"
      "<Calendar><UID>2</UID><Name>Night shift</Name><IsBaseCalendar>1</IsBaseCalendar><WeekDays>"
      "<WeekDay><DayType>1</DayType><DayWorking>0</DayWorking></WeekDay>" +
      WorkWeekDays() +
      "<WeekDay><DayType>7</DayType><DayWorking>0</DayWorking></WeekDay></WeekDays></Calendar>"
      "</Calendars>\n<Tasks>\n"
      "<Task><UID>0</UID><ID>0</ID><Name>Printed plan</Name><OutlineLevel>0</OutlineLevel>"
      "<Summary>1</Summary></Task>\n";
  // Dates are day numbers, so adding 1 gives the next day. Work005 falls on Friday 9 January; the
  // weekend is then skipped and Work006 lands on Monday 12 January.
  double day = core::EncodeDate(2026, 1, 5);
  for (int i = 1; i <= kPrintedTasks; ++i) {
    while (core::DayOfWeek(day) == 0 || core::DayOfWeek(day) == 6) day += 1;
    int32_t y, m, d;
    core::DecodeDate(day, y, m, d);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", int(y), int(m), int(d));
    day += 1;
    xml += "<Task><UID>" + std::to_string(i) + "</UID><ID>" + std::to_string(i) + "</ID><Name>" +
           PrintedTaskName(i) + "</Name><OutlineNumber>" + std::to_string(i) +
           "</OutlineNumber><OutlineLevel>1</OutlineLevel><Start>" + date +
           "T08:00:00</Start><Finish>" + date +
           "T17:00:00</Finish><Duration>PT8H0M0S</Duration><DurationFormat>7</DurationFormat>";
    // The first task has nothing before it. Type 1 is finish-to-start, which agrees with the dates
    // written above.
    if (i > 1)
      xml += "<PredecessorLink><PredecessorUID>" + std::to_string(i - 1) +
             "</PredecessorUID><Type>1</Type></PredecessorLink>";
    xml += "</Task>\n";
  }
  xml +=
      "</Tasks>\n<Resources>"
      "<Resource><UID>1</UID><ID>1</ID><Name>Fitter Anna</Name></Resource>"
      "<Resource><UID>2</UID><ID>2</ID><Name>Welder Bruno</Name></Resource>"
      "</Resources>\n</Project>\n";
  return xml;
}

class GanttPrinting : public ::testing::Test {
 protected:
  // Declared before the form, so it is in place while the form is built and loaded and is
  // destroyed after it; the same goes for the folder that holds the plan.
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormGantt form;

  void SetUp() override {
    form.LoadFile(dir.Write(u"plan.xml", PrintedPlanXml()));
    // The message is evaluated on failure alone, so front() is not called on an empty list. A
    // failure here also keeps the test body from running.
    ASSERT_TRUE(dialogs.Requests.empty()) << core::U8(dialogs.Requests.front().message);
  }
  // Prints with the current options and returns the text of each page, with page index p at
  // position p. It uses EXPECT throughout because ASSERT can't be used in a function that returns
  // a value.
  std::vector<std::string> PrintToPdf(const char16_t* name) {
    platform::printing::PrintJob job;
    job.OutputFile = dir.File(name);
    EXPECT_TRUE(form.Printing().PrintTo(job));
    const std::string pdf = core::U8(job.OutputFile);
    EXPECT_EQ(qv::test::PdfInfoValue(pdf, "Pages:"), std::to_string(form.Printing().PageCount()));
    std::string output;
    // This check is left out where qpdf is not installed. Exit code 0 means it found neither
    // errors nor warnings.
    if (!qv::test::FindOptionalProgram("qpdf").empty())
      EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", pdf}, output), 0) << output;
    return qv::test::PdfPageTexts(pdf, form.Printing().PageCount());
  }
};

TEST_F(GanttPrinting, TheChartPrintsEveryTaskNameOnThePageOfItsRow) {
  // PrintToPdf needs both programs, so they are looked for before anything is printed.
  if (qv::test::FindProgram("pdftotext").empty() || qv::test::FindProgram("pdfinfo").empty())
    QV_PEER_MISSING() << "poppler-utils is not installed";
  GanttPrintSource& source = [&]() -> GanttPrintSource& {
    form.Printing();
    return form.PrintSource();
  }();
  // Fitted one page wide (the default): pages down the rows, every name on its row's page.
  const std::vector<std::string> fitted = PrintToPdf(u"fitted.pdf");
  ASSERT_GE(fitted.size(), 1u);
  EXPECT_EQ(source.Pages().PagesAcross(), 1);
  EXPECT_GT(source.Pages().Zoom(), 1);
  // Finds the page in the first column of pages whose rows include the given one, or -1. It reads
  // the source when called, so after the second print it answers for the full-size pages.
  const auto pageOfRow = [&](int32_t row) {
    for (int32_t p = 0; p < source.PageCount(); ++p) {
      const ui::GanttPageCutter::Page& page = source.Pages().PageAt(p);
      if (page.Column == 0 && row >= page.FirstRow && row < page.FirstRow + page.RowCount) return p;
    }
    return -1;
  };
  for (int i = 1; i <= kPrintedTasks; ++i) {
    // The project's summary task has no row of its own, so task i stands in row i - 1: Work006 is
    // in row 5.
    const int page = pageOfRow(i - 1);
    // Stops here on -1, which would become a huge index in the next line.
    ASSERT_GE(page, 0) << i;
    EXPECT_NE(fitted[size_t(page)].find(PrintedTaskName(i)), std::string::npos)
        << PrintedTaskName(i) << " on page " << page + 1;
  }
  // Every page repeats the column headers and carries the title and its number.
  for (size_t p = 0; p < fitted.size(); ++p) {
    EXPECT_NE(fitted[p].find("Task Name"), std::string::npos) << p;
    EXPECT_NE(fitted[p].find("Printed plan"), std::string::npos) << p;
    EXPECT_NE(fitted[p].find("Page " + std::to_string(p + 1)), std::string::npos) << p;
  }

  // At full size the chart runs over pages across; the names stand on the first column of
  // pages only, the time scale on every page.
  form.Printing().Options.FitToPages = false;
  form.Printing().Options.ScalePercent = 100;
  // Cuts the same source again; from here on Pages() describes this print and no longer matches
  // the texts in fitted.
  const std::vector<std::string> full = PrintToPdf(u"full.pdf");
  ASSERT_GT(source.Pages().PagesAcross(), 1);
  EXPECT_GE(source.PageCount(), 2 * source.Pages().PagesAcross());  // and down
  for (int32_t p = 0; p < source.PageCount(); ++p) {
    const bool first = source.Pages().PageAt(p).Column == 0;
    // Comparing the two truth values checks both directions: the heading is there on the first
    // column of pages and missing on the others.
    EXPECT_EQ(full[size_t(p)].find("Task Name") != std::string::npos, first) << p;
  }
  for (int i = 1; i <= kPrintedTasks; ++i)
    EXPECT_NE(full[size_t(pageOfRow(i - 1))].find(PrintedTaskName(i)), std::string::npos) << i;
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(GanttPrinting, TheResourceSheetAndTheTimelinePrintTheirOwnPages) {
  if (qv::test::FindProgram("pdftotext").empty() || qv::test::FindProgram("pdfinfo").empty())
    QV_PEER_MISSING() << "poppler-utils is not installed";
  // The print source reads the active view when it paginates, so switching the view is enough to
  // change what the next print holds.
  prj::GanttControlActivateViewCommand::SetActiveView(&form.Gantt(),
                                                      prj::GanttControlViewType::ResourceSheet);
  const std::vector<std::string> sheet = PrintToPdf(u"resources.pdf");
  ASSERT_EQ(sheet.size(), 1u);
  EXPECT_NE(sheet[0].find("Fitter Anna"), std::string::npos);
  EXPECT_NE(sheet[0].find("Welder Bruno"), std::string::npos);
  // A task name here would mean that the chart's rows had been printed in place of the resources.
  EXPECT_EQ(sheet[0].find(PrintedTaskName(1)), std::string::npos);

  prj::GanttControlActivateViewCommand::SetActiveView(&form.Gantt(),
                                                      prj::GanttControlViewType::Timeline);
  EXPECT_EQ(PrintToPdf(u"timeline.pdf").size(), 1u);
  // The preview shows the same pages, with Print and Page Setup.
  form.ActionPrintPreview.Execute();
  ui::PrintPreviewWindow* preview = form.Printing().Preview();
  ASSERT_NE(preview, nullptr);
  // The timeline is still the active view, hence one page as in the PDF.
  EXPECT_EQ(preview->View().PageCount(), 1);
  EXPECT_TRUE(preview->PrintButton.Enabled());
  preview->Close();
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(GanttPrinting, ADraggedBarMovesItsTaskAndADraggedEndItsFinishInOneStepEach) {
  form.SetSize(1400, 760);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  v.SetSheetWidth(300);
  // Sunday 4 January at the left edge puts the bar of Monday 12 January a little over eight days
  // into the chart.
  v.SetFirstVisibleDate(core::EncodeDate(2026, 1, 4));
  // Work006, the Monday of the second week (row 5), dragged two days on.
  prj::GanttControlTask* task = g.DataModel().Tasks()->GetItem(6);
  // The collection counts the summary task as item 0, so item 6 is the task in view row 5.
  ASSERT_EQ(task->Name(), u"Work006");
  const double start = task->Start(), finish = task->Finish();
  const ui::Rect bar = v.BarRect(5);
  ASSERT_GT(bar.Width, 4);
  // Two days in pixels, rounded. The move below goes half as far and the release the whole way, so
  // the release position decides the result: Monday becomes Wednesday, with no weekend between.
  const int days = int(std::lround(2 * v.PixelsPerDay()));
  const int x = bar.Left + bar.Width / 2, y = bar.Top + bar.Height / 2;
  const int32_t steps = g.History().CurrentIndex();
  v.UserMouseDown(x, y);
  v.UserMouseMove(x + days / 2, y);
  EXPECT_EQ(v.DraggedBarRow(), 5);
  v.UserMouseUp(x + days, y);
  EXPECT_EQ(v.DraggedBarRow(), -1);
  EXPECT_DOUBLE_EQ(task->Start(), start + 2);
  EXPECT_DOUBLE_EQ(task->Finish(), finish + 2);
  EXPECT_EQ(g.History().CurrentIndex(), steps + 1);
  // Puts the bar back, so x and y still point at its middle for the steps below.
  form.ActionUndo.Execute();
  EXPECT_DOUBLE_EQ(task->Start(), start);
  EXPECT_DOUBLE_EQ(task->Finish(), finish);

  // Its right end dragged a day on: the start stays, the finish moves.
  const ui::Rect again = v.BarRect(5);
  // Left plus Width is one past the bar; this is its last pixel.
  const int end = again.Left + again.Width - 1;
  v.UserMouseDown(end, y);
  // No move comes between press and release, so the release alone has to carry the distance.
  v.UserMouseUp(end + int(std::lround(v.PixelsPerDay())), y);
  EXPECT_DOUBLE_EQ(task->Start(), start);
  EXPECT_DOUBLE_EQ(task->Finish(), finish + 1);
  // The undo had brought the index back to steps, so this new edit makes it steps + 1 again, not
  // steps + 2.
  EXPECT_EQ(g.History().CurrentIndex(), steps + 1);
  // A press that does not move is a click, not a drag.
  v.UserMouseDown(x, y);
  // The bar grew at its right end only, so x is still on it, and one pixel of travel must leave
  // the history alone.
  v.UserMouseUp(x + 1, y);
  EXPECT_EQ(g.History().CurrentIndex(), steps + 1);
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(GanttPrinting, TaskInformationEditsEveryFieldInOneStepAndTheyComeBackFromTheXml) {
  GanttControl& g = form.Gantt();
  prj::GanttControlTask* task = g.DataModel().Tasks()->GetItem(10);
  ASSERT_EQ(task->Name(), u"Work010");
  const double start = task->Start();
  // Lists in the user's list separator, as the sheet shows them.
  const String sep(1, platform::text::UserFormatSettings().ListSeparator);
  // Also the text expected back from the dialog at the end, so it is in the form the dialog
  // writes: a percentage for half units and none for full ones.
  const String resources = u"Fitter Anna[50%]" + sep + u"Welder Bruno";
  int shown = 0;
  // Stands in for the user: it fills in the fields and returns OK. The previous presenter is put
  // back before the first ASSERT that follows, so a failure can't leave this one, with its
  // references to locals, installed.
  const GanttDialogPresenter old = SetGanttDialogPresenter([&, sep, resources](ui::Form& f) {
    auto* info = dynamic_cast<FormTaskInformation*>(&f);
    // Another dialog is cancelled and not counted, so shown equal to 1 means the task dialog came
    // up exactly once.
    if (!info) return int(ui::ModalResult::Cancel);
    ++shown;
    // The finish-to-start link to the task before, without lag, shows as the bare number.
    EXPECT_EQ(info->Predecessors.Text(), u"9");
    info->Name.SetText(u"Fit the frame");
    info->Duration.SetText(u"3d");
    info->PercentComplete.SetValue(40);
    info->Priority.SetValue(800);
    info->Manual.SetChecked(false);
    info->DisplayOnTimeline.SetChecked(true);
    info->ConstraintType.SetItemIndex(4);  // Start No Earlier Than
    info->ConstraintDate.SetDate(core::EncodeDate(2026, 1, 26));
    // Selected by the calendar's UID, so its position in the list does not matter.
    info->Calendar.SetItemIndex(info->Calendar.IndexOfCode(u"2"));
    info->Predecessors.SetText(u"8FS+2d" + sep + u"5SS");
    info->Resources.SetText(resources);
    info->Notes.SetText(u"Bring the gauges.");
    return int(ui::ModalResult::OK);
  });
  const int32_t steps = g.History().CurrentIndex();
  g.ShowTaskInformationDialog(task);
  SetGanttDialogPresenter(old);
  ASSERT_EQ(shown, 1);
  ASSERT_TRUE(dialogs.Requests.empty()) << core::U8(dialogs.Requests.front().message);
  EXPECT_EQ(g.History().CurrentIndex(), steps + 1);  // one step for all of it

  // Every field, as the model holds it now and as MS Project XML brings it back.
  const auto check = [](prj::GanttControlDataModel& model, const char* where) {
    SCOPED_TRACE(where);
    prj::GanttControlTask* t = model.Tasks()->GetItemByUID(10);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), u"Fit the frame");
    // The 3d typed is three days of 480 minutes, which makes 24 hours.
    EXPECT_EQ(t->Duration(), u"PT24H0M0S");
    EXPECT_EQ(t->GetRealPercentComplete(), 40);
    EXPECT_EQ(t->Priority(), 800);
    EXPECT_FALSE(t->RealManual());
    EXPECT_TRUE(t->DisplayOnTimeline());
    EXPECT_EQ(t->ConstraintType(), prj::GanttControlTaskConstraintType::StartNoEarlierThan);
    // Compares the day alone, leaving out a time of day that the constraint may carry.
    EXPECT_EQ(std::floor(t->ConstraintDate()), core::EncodeDate(2026, 1, 26));
    EXPECT_EQ(t->CalendarUID(), 2);
    EXPECT_EQ(t->Notes(), u"Bring the gauges.");
    ASSERT_TRUE(t->IsValueAssigned(prj::GanttTaskAssignedValue::PredecessorLinks));
    prj::GanttControlTaskPredecessorLinks* links = t->PredecessorLinks();
    ASSERT_EQ(links->Count(), 2);
    // The links keep the order in which they were typed: 8 first, then 5.
    EXPECT_EQ(links->GetItem(0)->PredecessorUID(), 8);
    EXPECT_EQ(links->GetItem(0)->Type(), prj::GanttControlTaskPredecessorLinkType::FS);
    // The two days typed as lag are 2 * 480 minutes in tenths, which gives 9600.
    EXPECT_EQ(links->GetItem(0)->LinkLag(), 2 * 480 * 10);  // tenths of a minute
    EXPECT_EQ(links->GetItem(1)->PredecessorUID(), 5);
    EXPECT_EQ(links->GetItem(1)->Type(), prj::GanttControlTaskPredecessorLinkType::SS);
    const auto& assignments = model.Assignments()->AssignmentsOfTask(10);
    ASSERT_EQ(assignments.size(), 2u);
    for (const prj::GanttControlAssignment* a : assignments) {
      const prj::GanttControlResource* r = model.Resources()->GetItemByUID(a->ResourceUID());
      ASSERT_NE(r, nullptr);
      // Matched by resource name, so the order of the assignments is left open: 50% is 0.5 units
      // and a name without a figure is 1.0.
      EXPECT_DOUBLE_EQ(a->Units(), r->Name() == u"Fitter Anna" ? 0.5 : 1.0) << core::U8(r->Name());
    }
    EXPECT_GE(t->Start(), core::EncodeDate(2026, 1, 26));
    // From 8:00 on the first working day to 17:00 on the third is 2.375 days, hence more than 2.
    EXPECT_GT(t->Finish(), t->Start() + 2);
  };
  check(g.DataModel(), "edited");
  const String file = dir.File(u"edited.qvmpp");
  ASSERT_TRUE(form.WriteProject(file));
  FormGantt reopened;
  reopened.LoadFile(file);
  ASSERT_TRUE(dialogs.Requests.empty()) << core::U8(dialogs.Requests.front().message);
  check(reopened.Gantt().DataModel(), "reopened");
  EXPECT_DOUBLE_EQ(reopened.Gantt().DataModel().Tasks()->GetItemByUID(10)->Finish(),
                   task->Finish());

  // The dialog shows the fields as they are; undo takes the whole edit back.
  FormTaskInformation again(g.DataModel(), task);
  // Its hints show whole (the resources' was cut at "units (Ann").
  EXPECT_EQ(qv::test::ClippedTexts(ui::NativeWidget(again)), std::vector<std::string>{});
  EXPECT_EQ(again.Resources.Text(), resources);
  EXPECT_EQ(again.Priority.Value(), 800);
  EXPECT_EQ(again.ConstraintType.ItemIndex(), 4);
  // Undo must restore this same task object, since the pointer taken at the start is read again
  // below.
  form.ActionUndo.Execute();
  EXPECT_EQ(task->Name(), u"Work010");
  EXPECT_DOUBLE_EQ(task->Start(), start);
  EXPECT_TRUE(g.DataModel().Assignments()->AssignmentsOfTask(10).empty());
}

}  // namespace
}  // namespace qv::apps::project
