// The Calendar's printing: the scheduler's pages of a busy month printed to PDF in the week
// and month views and read back with pdftotext, the page setup's range and orientation,
// and the print preview's pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <utility>

#include "apps/calendar/form_calendar.h"
#include "apps/calendar/scheduler_adapter.h"
#include "apps/calendar/scheduler_printing.h"
#include "calendar/events/resources.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "platform/printing/print_job.h"
#include "platform/text/locale_format.h"
#include "platform/ui/application.h"
#include "platform/ui/page_setup_dialog.h"
#include "platform/ui/views/gantt_page_cutter.h"
#include "platform/ui/views/page_printing.h"
#include "platform/ui/views/print_preview_window.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/pdf_page_text.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::calendar {
namespace {

namespace ui = platform::ui;
using core::String;

std::string SubjectOf(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "Subj%03d", i);
  return text;
}

class SchedulerPrinting : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  test::MessageDialogRecorder messages;
  std::unique_ptr<FormCalendar> form = std::make_unique<FormCalendar>();
  // Monday 2 March 2026: 200 one-hour events over four weeks, seven or eight a day.
  const double first = core::EncodeDate(2026, 3, 2);

  void SetUp() override {
    cal::SchedulerStorage& s = form->qcSchedulerStorage();
    s.BeginUpdate();
    for (int i = 0; i < 200; ++i) {
      cal::SchedulerEvent* e = s.createEvent();
      e->SetCaption(core::U16(SubjectOf(i)));
      const double start = first + i % 28 + (8 + i / 28) / 24.0;
      e->SetStart(start);
      e->SetFinish(start + 1.0 / 24);
      e->Post();
    }
    s.EndUpdate();
  }
  void TearDown() override {
    form->Designer().SetModified(false);
    form.reset();
    ui::ProcessEvents();
  }
  double DayOf(int i) const { return first + i % 28; }

  // Prints the current view to a PDF; its pages' texts.
  std::vector<std::string> PrintToPdf(const char16_t* name) {
    platform::printing::PrintJob job;
    job.OutputFile = dir.File(name);
    EXPECT_TRUE(form->Printing().PrintTo(job));
    const std::string pdf = core::U8(job.OutputFile);
    const std::string pages = test::PdfInfoValue(pdf, "Pages:");
    EXPECT_EQ(pages, std::to_string(form->Printing().PageCount()));
    std::string output;
    if (!test::FindOptionalProgram("qpdf").empty())
      EXPECT_EQ(test::RunProgram({"qpdf", "--check", pdf}, output), 0) << output;
    return test::PdfPageTexts(pdf, form->Printing().PageCount());
  }
  // The page showing day `day`.
  int PageOfDay(double day) {
    SchedulerPrintSource& source = form->PrintSource();
    for (int32_t p = 0; p < source.PageCount(); ++p)
      for (double d : source.PageDays(p))
        if (d == day) return p;
    return -1;
  }
};

TEST_F(SchedulerPrinting, WeekAndMonthViewsPrintEveryEventOnItsDaysPage) {
  if (test::FindProgram("pdftotext").empty() || test::FindProgram("pdfinfo").empty())
    QV_PEER_MISSING() << "poppler-utils is not installed";
  // The week view over the four weeks the page setup chose: a page a week.
  form->ShowView(FormCalendar::ViewKind::Week, first);
  ui::PagePrinting& printing = form->Printing();
  printing.Options.PrintShownDates = false;
  printing.Options.RangeStart = first;
  printing.Options.RangeFinish = first + 27;
  const std::vector<std::string> weeks = PrintToPdf(u"weeks.pdf");
  const int firstDay = platform::text::UserFormatSettings().FirstDayOfWeek;
  const double firstWeek = SchedulerAdapter::WeekDays(first, firstDay).front();
  const int weekCount = int(std::floor((first + 27 - firstWeek) / 7)) + 1;
  ASSERT_EQ(int(weeks.size()), weekCount);
  for (int i = 0; i < 200; ++i) {
    const int page = PageOfDay(DayOf(i));
    ASSERT_EQ(page, int((DayOf(i) - firstWeek) / 7));
    EXPECT_NE(weeks[size_t(page)].find(SubjectOf(i)), std::string::npos)
        << SubjectOf(i) << " on page " << page + 1;
    for (int other = 0; other < weekCount; ++other)
      if (other != page) EXPECT_EQ(weeks[size_t(other)].find(SubjectOf(i)), std::string::npos);
  }
  // The header names the page's dates, the footer numbers the pages.
  EXPECT_NE(weeks[0].find("Page 1 of " + std::to_string(weekCount)), std::string::npos);
  EXPECT_NE(weeks[0].find("2026"), std::string::npos);

  // The month view of the shown month: one page with its weeks' cells holding every event.
  printing.Options.PrintShownDates = true;
  form->ShowView(FormCalendar::ViewKind::Month, first);
  const std::vector<std::string> month = PrintToPdf(u"month.pdf");
  ASSERT_EQ(month.size(), 1u);
  for (int i = 0; i < 200; ++i)
    EXPECT_NE(month[0].find(SubjectOf(i)), std::string::npos) << SubjectOf(i);
  EXPECT_TRUE(messages.Requests.empty());
}

// The words pdftotext finds on a page with their left and right edges.
struct PdfWord {
  double Left, Right;
  std::string Text;
};
std::vector<PdfWord> PdfPageWords(const std::string& pdf, int page) {
  std::string out;
  test::RunProgram(
      {"pdftotext", "-bbox", "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"},
      out);
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  std::vector<PdfWord> words;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), word); it != std::sregex_iterator();
       ++it)
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  return words;
}

TEST_F(SchedulerPrinting, AMonthGroupedByResourceShowsAndPrintsEachEventUnderItsResources) {
  if (test::FindProgram("pdftotext").empty() || test::FindProgram("pdfinfo").empty())
    QV_PEER_MISSING() << "poppler-utils is not installed";
  // Two resources: a quarter of the events Anna's, a quarter Bruno's, a quarter both's and
  // the rest without a resource ("(Any)").
  cal::SchedulerStorage& s = form->qcSchedulerStorage();
  cal::StorageResourceItems& resources = s.Resources().Items();
  for (const char16_t* name : {u"Anna", u"Bruno"}) {
    cal::StorageResourceItem* r = resources.Add();
    r->SetName(name);
    r->SetResourceID(core::Variant(int32_t(resources.Count())));
  }
  const auto groupsOf = [](int i) {
    switch (i % 4) {
      case 0:
        return std::vector<int>{0};
      case 1:
        return std::vector<int>{1};
      case 2:
        return std::vector<int>{0, 1};
      default:
        return std::vector<int>{2};
    }
  };
  for (int32_t i = 0; i < s.EventCount(); ++i) {
    cal::SchedulerEvent* e = s.GetEvent(i);
    const int n = std::stoi(core::U8(e->Caption()).substr(4));
    for (int g : groupsOf(n))
      if (g < 2) e->ShareWithResource(resources.Item(g));
  }
  // The layout, tall enough for every lane: each event's items in the cells of its day in
  // its groups' months, once per group.
  ui::SchedulerView& v = form->Scheduler;
  v.SetSize(3 * 7 * 80, 6 * 400);
  form->ShowView(FormCalendar::ViewKind::Month, first);
  form->SetGrouping(SchedulerGrouping::Resource);
  ASSERT_EQ(v.Groups(), (std::vector<String>{u"Anna", u"Bruno", u"(Any)"}));
  const auto dayIndex = [&](double t) {
    return size_t(std::find(v.Days().begin(), v.Days().end(), std::floor(t)) - v.Days().begin());
  };
  std::vector<std::vector<int>> seen(200);
  for (size_t item = 0; item < v.Items().size(); ++item) {
    const ui::SchedulerViewItem& it = v.Items()[item];
    const int n = std::stoi(core::U8(it.Caption).substr(4));
    seen[size_t(n)].push_back(it.Group);
    const std::vector<ui::Rect> rects = v.ItemRects(item);
    ASSERT_EQ(rects.size(), 1u) << core::U8(it.Caption);
    const ui::Rect cell = v.GroupCellRect(dayIndex(it.Start), it.Group);
    EXPECT_GE(rects[0].Left, cell.Left);
    EXPECT_LE(rects[0].Left + rects[0].Width, cell.Left + cell.Width);
    EXPECT_GE(rects[0].Top, cell.Top);
    EXPECT_LE(rects[0].Top + rects[0].Height, cell.Top + cell.Height);
  }
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[size_t(i)], groupsOf(i)) << SubjectOf(i);
  // The year shows each event once.
  form->ShowView(FormCalendar::ViewKind::Year, first);
  EXPECT_EQ(v.Items().size(), 200u);
  form->ShowView(FormCalendar::ViewKind::Month, first);

  // Printed as shown: on each page the three months side by side under their captions, each
  // subject under the caption of each of its groups.
  form->Printing().Options.Landscape = true;
  const std::string pdf = core::U8(dir.File(u"grouped-month.pdf"));
  const std::vector<std::string> texts = PrintToPdf(u"grouped-month.pdf");
  ASSERT_FALSE(texts.empty());
  std::vector<std::vector<int>> printed(200);
  for (int page = 1; page <= int(texts.size()); ++page) {
    const std::vector<PdfWord> words = PdfPageWords(pdf, page);
    std::vector<double> captions;
    for (const char* caption : {"Anna", "Bruno", "(Any)"})
      for (const PdfWord& w : words)
        if (w.Text == caption) captions.push_back((w.Left + w.Right) / 2);
    ASSERT_EQ(captions.size(), 3u) << "page " << page;
    for (const PdfWord& w : words) {
      if (w.Text.rfind("Subj", 0) != 0) continue;
      size_t nearest = 0;
      for (size_t g = 1; g < captions.size(); ++g)
        if (std::abs(w.Left - captions[g]) < std::abs(w.Left - captions[nearest])) nearest = g;
      printed[size_t(std::stoi(w.Text.substr(4)))].push_back(int(nearest));
    }
  }
  for (int i = 0; i < 200; ++i) {
    std::sort(printed[size_t(i)].begin(), printed[size_t(i)].end());
    EXPECT_EQ(printed[size_t(i)], groupsOf(i)) << SubjectOf(i);
  }
  EXPECT_TRUE(messages.Requests.empty());
}

TEST_F(SchedulerPrinting, PageSetupChoosesTheDatesAndTheOrientation) {
  form->ShowView(FormCalendar::ViewKind::Day, first);
  ui::PagePrinting& printing = form->Printing();
  EXPECT_EQ(printing.Paginate(), 1);  // the day shown
  bool shown = false;
  const ui::PageSetupDialogPresenter old =
      ui::SetPageSetupDialogPresenter([&](ui::FormPageSetup& dialog) {
        shown = dialog.DateRange.Visible() && !dialog.Scaling.Visible();
        EXPECT_EQ(dialog.RangeStart.Date(), first);
        dialog.DateRange.Click(1);
        dialog.RangeFinish.SetDate(first + 2);
        dialog.Orientation.Click(1);
        return ui::ModalResult::OK;
      });
  form->ActionPageSetup.Execute();
  ui::SetPageSetupDialogPresenter(old);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(printing.Options.Landscape);
  EXPECT_GT(printing.PageWidthMm(), printing.PageHeightMm());
  ASSERT_EQ(printing.PageCount(), 3);  // a page a day
  EXPECT_EQ(form->PrintSource().PageDays(2).front(), first + 2);
  EXPECT_EQ(form->PrintSource().PageTitle(0).find(u"2026") != String::npos, true);

  // The agenda packs the chosen days onto as few pages as hold them.
  form->ShowView(FormCalendar::ViewKind::Agenda, first);
  EXPECT_EQ(form->Printing().Paginate(), 1);
}

// The Gantt chart prints at the time scale it shows: hours, where the screen shows them,
// take many more pages across than the days of the zoom level did.
TEST_F(SchedulerPrinting, TheGanttViewPrintsAtTheTimeScaleItShows) {
  form->ShowView(FormCalendar::ViewKind::Gantt, first);
  form->EventGantt.SetZoomLevel(1);
  form->Printing().Paginate();
  SchedulerPrintSource& source = form->PrintSource();
  const int byDays = source.GanttPages().PagesAcross();
  form->EventGantt.SetTimeScale(60);
  form->Printing().Paginate();
  EXPECT_EQ(source.GanttTimeScale, 60);
  EXPECT_GT(source.GanttPages().PagesAcross(), 3 * byDays);
}

// One one-hour event at the 60-minute scale prints on one page: the chart runs from the
// event's hour to an hour after it, not over the month shown (70 pages of hours), and the
// resources' column, empty, is left out.
TEST(SchedulerGanttPrinting, OneEventPrintsItsSpanInTheChosenScale) {
  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  test::MessageDialogRecorder messages;
  auto form = std::make_unique<FormCalendar>();
  const double day = core::EncodeDate(2026, 3, 12);
  cal::SchedulerStorage& s = form->qcSchedulerStorage();
  cal::SchedulerEvent* e = s.createEvent();
  e->SetCaption(u"Standup");
  e->SetStart(day + 3.0 / 24);
  e->SetFinish(day + 4.0 / 24);
  e->Post();
  form->ShowView(FormCalendar::ViewKind::Gantt, day);
  form->ActionTimeScale[0].Execute();  // 60 minutes
  ASSERT_EQ(form->EventGantt.TimeScale(), 60);
  const int32_t pages = form->Printing().Paginate();
  SchedulerPrintSource& source = form->PrintSource();
  ASSERT_TRUE(source.Gantt);
  // The sheet's columns (but the empty one of the resources) and the chart's two hours.
  EXPECT_EQ(source.GanttPages().PagesAcross(), 1);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(source.PageDays(0), std::vector<double>{day});
  // The printing view's chart starts at the event's hour and is two hours wide.
  EXPECT_NEAR(source.GanttChartStart(), day + 3.0 / 24, 1e-9);
  EXPECT_NEAR(source.GanttChartEnd(), day + 5.0 / 24, 1e-9);

  // At a scale of days the chart holds the event's whole day.
  form->EventGantt.SetZoomLevel(3);
  form->Printing().Paginate();
  EXPECT_NEAR(source.GanttChartStart(), day, 1e-9);
  EXPECT_NEAR(source.GanttChartEnd(), day + 2, 1e-9);
  EXPECT_EQ(source.GanttPrintView().Columns().size(), 3u);
  // With a resource the column is printed.
  cal::StorageResourceItem* anna = s.Resources().Items().Add();
  anna->SetName(u"Anna");
  anna->SetResourceID(core::Variant(int32_t(1)));
  e->ShareWithResource(anna);
  form->Printing().Paginate();
  EXPECT_EQ(source.GanttPrintView().Columns().size(), 4u);
  form->Designer().SetModified(false);
  form.reset();
  ui::ProcessEvents();
}

TEST_F(SchedulerPrinting, TheGanttViewPrintsItsRowsAcrossAndDownThePages) {
  if (test::FindProgram("pdftotext").empty() || test::FindProgram("pdfinfo").empty())
    QV_PEER_MISSING() << "poppler-utils is not installed";
  // The month's 200 rows, in the order of their starts, over pages down and (at the day
  // zoom and full size) across; each subject on every page holding its row (the pages
  // across repeat the subjects beside the bars) and on no other page.
  form->ShowView(FormCalendar::ViewKind::Gantt, first);
  form->EventGantt.SetZoomLevel(1);
  form->Printing();
  SchedulerPrintSource& source = form->PrintSource();
  std::vector<std::pair<double, int>> order;
  for (int i = 0; i < 200; ++i) order.push_back({DayOf(i) + (8 + i / 28) / 24.0, i});
  std::stable_sort(order.begin(), order.end());
  const auto eachSubjectOnItsRowsPage = [&](const std::vector<std::string>& pages) {
    const ui::GanttPageCutter& cut = source.GanttPages();
    ASSERT_EQ(int32_t(pages.size()), cut.PageCount());
    for (int row = 0; row < 200; ++row) {
      const std::string subject = SubjectOf(order[size_t(row)].second);
      for (int32_t p = 0; p < cut.PageCount(); ++p) {
        const ui::GanttPageCutter::Page& page = cut.PageAt(p);
        const bool holds = page.FirstRow <= row && row < page.FirstRow + page.RowCount;
        EXPECT_EQ(pages[size_t(p)].find(subject) != std::string::npos, holds)
            << subject << " (row " << row << ") on page " << p + 1;
      }
    }
    // Every page has its header and footer.
    for (const std::string& text : pages) EXPECT_NE(text.find("Page "), std::string::npos);
  };
  const std::vector<std::string> pages = PrintToPdf(u"gantt.pdf");
  ASSERT_TRUE(source.Gantt);
  const int across = source.GanttPages().PagesAcross();
  EXPECT_GT(across, 1);
  const int down = int(pages.size()) / across;
  EXPECT_GT(down, 1);
  ASSERT_EQ(int(pages.size()), down * across);
  eachSubjectOnItsRowsPage(pages);
  // The chart covers the events' days, not the whole month shown.
  EXPECT_EQ(source.PageDays(0).front(), first);
  EXPECT_EQ(source.PageDays(0).back(), first + 27);

  // The page setup offers the scaling for the Gantt view: fitted one page wide, the chart
  // takes one column of pages, shrunk so that more rows go on each.
  bool offered = false;
  const ui::PageSetupDialogPresenter old =
      ui::SetPageSetupDialogPresenter([&](ui::FormPageSetup& dialog) {
        offered = dialog.Scaling.Visible() && dialog.FitWide.Visible();
        // Its tabs show, and the print range under the scaling fits the page.
        EXPECT_TRUE(dialog.Pages.ShowTabs());
        const ui::Rect range = dialog.DateRange.Bounds();
        EXPECT_LE(range.Top + range.Height, dialog.Pages.PageArea().Height);
        dialog.Scaling.Click(1);
        dialog.FitWide.SetValue(1);
        dialog.FitTall.SetValue(0);
        return ui::ModalResult::OK;
      });
  form->ActionPageSetup.Execute();
  ui::SetPageSetupDialogPresenter(old);
  EXPECT_TRUE(offered);
  const std::vector<std::string> fitted = PrintToPdf(u"gantt-fitted.pdf");
  EXPECT_EQ(source.GanttPages().PagesAcross(), 1);
  EXPECT_GT(source.GanttPages().Zoom(), 1);
  EXPECT_LT(int(fitted.size()), down);
  eachSubjectOnItsRowsPage(fitted);
  form->Printing().Options.FitToPages = false;

  // Grouped by resource with none defined: one "(Any)" group row heads the rows; the page
  // setup's dates narrow the rows to their events.
  form->SetGrouping(SchedulerGrouping::Resource);
  ui::PagePrinting& printing = form->Printing();
  printing.Options.PrintShownDates = false;
  printing.Options.RangeStart = first;
  printing.Options.RangeFinish = first;
  const std::vector<std::string> grouped = PrintToPdf(u"gantt-grouped.pdf");
  ASSERT_FALSE(grouped.empty());
  EXPECT_NE(grouped[0].find("(Any)"), std::string::npos);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(grouped[0].find(SubjectOf(i)) != std::string::npos, DayOf(i) == first)
        << SubjectOf(i);
  EXPECT_TRUE(messages.Requests.empty());
}

TEST_F(SchedulerPrinting, PreviewShowsThePagesAndPrintsFromThem) {
  form->ShowView(FormCalendar::ViewKind::Month, first);
  form->ActionPrintPreview.Execute();
  ui::PrintPreviewWindow* preview = form->Printing().Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->View().PageCount(), 1);
  // The page drawn has ink on it: the grid and the events.
  ui::ReportPreviewSource* source = preview->View().Source();
  ASSERT_NE(source, nullptr);
  const platform::imaging::Bitmap page = source->DrawPage(0, 0.5, false);
  int dark = 0;
  for (int32_t y = 0; y < page.Height(); ++y)
    for (int32_t x = 0; x < page.Width(); ++x)
      if ((page.Pixel(x, y) & 0xFF) < 0xA0) ++dark;
  EXPECT_GT(dark, 500);
  EXPECT_TRUE(preview->PrintButton.Enabled());
  EXPECT_TRUE(preview->PageSetupButton.Visible());
  preview->Close();
}

}  // namespace
}  // namespace qv::apps::calendar
