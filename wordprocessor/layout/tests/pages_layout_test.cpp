// Pages: documents built through the model API laid out by the print layout's controllers:
// page and column rectangles of sections (sizes, margins, equal and given columns), section
// starts (next page, continuous, column, odd and even with skipped pages), page numbers
// (first page number, continued numbering), the model's page count, restarting from a
// change with the pages before it kept and the same page breaks as a full layout, a page
// that ends as it is when the same object is found past its text again and again, hidden
// paragraphs, and the page-break dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_bounds_calculators.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

class PagesLayoutFixture : public ::testing::Test {
 protected:
  PagesLayoutFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    provider = std::make_shared<ExplicitBoxMeasurerProvider>(
        std::make_unique<GdiBoxMeasurer>(model.get()));
  }
  Section& SectionAt(int32_t index) {
    return *static_cast<Section*>(model->Sections()->Items(index));
  }
  // A small page: 3 inches by 2, half-inch margins, so that a few rows fill it.
  void SmallPages(Section& section) {
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    section.Margins().SetLeft(720);
    section.Margins().SetRight(720);
    section.Margins().SetTop(720);
    section.Margins().SetBottom(720);
  }
  // Paragraphs "p0 ...", "p1 ..." of `words` words each.
  void AddParagraphs(int32_t count, int32_t words = 3) {
    core::String text;
    for (int32_t p = 0; p < count; ++p) {
      if (p > 0) text += u"\r";
      text += u"p" + core::IntToStr(p);
      for (int32_t w = 1; w < words; ++w) text += u" word";
    }
    story->InsertPlainText(story->DocumentEndLogPosition(), text);
  }
  void LayOut() {
    formatter.reset();
    controller.reset();
    layout = std::make_unique<DocumentLayout>(model.get(), provider);
    controller = std::make_unique<PrintLayoutViewDocumentFormattingController>(*layout, *story);
    formatter = std::make_unique<DocumentFormatter>(*controller);
    formatter->FormatAll();
  }
  std::string Dump() const { return DumpPageBreaks(*layout, story); }
  PageCollection& Pages() const { return layout->Pages; }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::shared_ptr<ExplicitBoxMeasurerProvider> provider;
  std::unique_ptr<DocumentLayout> layout;
  std::unique_ptr<PrintLayoutViewDocumentFormattingController> controller;
  std::unique_ptr<DocumentFormatter> formatter;
};

TEST_F(PagesLayoutFixture, SectionRectanglesInLayoutUnits) {
  Section& section = SectionAt(0);
  // Without a converter the values are taken as they are.
  ColumnsBoundsCalculator columns(nullptr);
  section.Columns().SetEqualWidthColumns(true);
  section.Columns().SetColumnCount(2);
  section.Columns().SetSpace(1);
  EXPECT_EQ(columns.Calculate(section, {0, 0, 1001, 10}),
            (std::vector<core::Rect>{{0, 0, 500, 10}, {501, 0, 1001, 10}}));
  EXPECT_EQ(columns.Calculate(section, {0, 0, 1002, 10}),
            (std::vector<core::Rect>{{0, 0, 501, 10}, {502, 0, 1002, 10}}));
  section.Columns().SetEqualWidthColumns(false);
  section.Columns().SetColumns({});
  EXPECT_EQ(columns.Calculate(section, {5, 6, 70, 80}), (std::vector<core::Rect>{{5, 6, 70, 80}}));
  // A negative top margin counts by its size.
  PageBoundsCalculator pages(model->ToDocumentLayoutUnitConverter());
  SmallPages(section);
  const core::Rect client = pages.CalculatePageClientBounds(section);
  EXPECT_EQ(pages.CalculatePageBounds(section), (core::Rect{0, 0, 900, 600}));
  EXPECT_EQ(client, (core::Rect{150, 150, 750, 450}));
  section.Margins().SetTop(-720);
  EXPECT_EQ(pages.CalculatePageClientBounds(section), client);
}

TEST_F(PagesLayoutFixture, RowsFillPagesOfTheSectionsSizeAndColumns) {
  SmallPages(SectionAt(0));
  AddParagraphs(20);
  LayOut();
  ASSERT_GT(Pages().Count(), 2);
  int32_t rows = 0;
  for (int32_t i = 0; i < Pages().Count(); ++i) {
    const Page& page = *Pages()[i];
    EXPECT_EQ(page.Bounds, (core::Rect{0, 0, 900, 600}));
    EXPECT_EQ(page.ClientBounds, (core::Rect{150, 150, 750, 450}));
    EXPECT_EQ(page.PageIndex, i);
    EXPECT_EQ(page.PageOrdinal, i + 1);
    ASSERT_EQ(page.Areas().Count(), 1);
    const Column& column = *page.Areas()[0]->Columns()[0];
    EXPECT_EQ(column.Bounds, page.ClientBounds);
    // Rows start inside the column (a paragraph's last row may reach below it by its
    // spacing after).
    for (const Row* row : column.Rows()) {
      EXPECT_GE(row->Bounds.Top, column.Bounds.Top);
      EXPECT_LT(row->Bounds.Top, column.Bounds.Bottom);
      ++rows;
    }
  }
  EXPECT_EQ(rows, 20);
  EXPECT_EQ(model->ExtendedDocumentProperties().Pages, Pages().Count());
  // Two equal columns: rows go down the first column, then the second, then the next page.
  SectionAt(0).Columns().SetEqualWidthColumns(true);
  SectionAt(0).Columns().SetColumnCount(2);
  SectionAt(0).Columns().SetSpace(0);
  LayOut();
  const PageArea& area = *Pages()[0]->Areas()[0];
  ASSERT_EQ(area.Columns().Count(), 2);
  EXPECT_EQ(area.Columns()[0]->Bounds, (core::Rect{150, 150, 450, 450}));
  EXPECT_EQ(area.Columns()[1]->Bounds, (core::Rect{450, 150, 750, 450}));
  EXPECT_FALSE(area.Columns()[1]->Rows().Empty());
}

TEST_F(PagesLayoutFixture, PageNumbersOfSectionStarts) {
  LayOut();
  PageController& pages = controller->PageController();
  Section& section = SectionAt(0);
  struct Case {
    RichTextSectionStartType start;
    bool continueNumbering;
    int32_t previous;
    int32_t ordinal;
    int32_t skipped;
  };
  using S = RichTextSectionStartType;
  const Case cases[] = {
      {S::OddPage, false, 0, 5, 1},
      {S::EvenPage, false, 0, 4, 0},
      {S::NextPage, false, 0, 4, 0},
      {S::NextPage, true, 7, 8, 0},
      {S::OddPage, true, 7, 9, 1},
      {S::EvenPage, true, 7, 8, 0},
      // Parity of negative numbers: -3 is odd.
      {S::OddPage, true, -4, -3, 0},
      {S::EvenPage, true, -4, -2, 1},
  };
  section.PageNumbering().SetFirstPageNumber(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.start) * 100 + c.previous);
    section.GeneralSettings().SetStartType(c.start);
    section.PageNumbering().SetContinueNumbering(c.continueNumbering);
    pages.NextPageOrdinalType = PageController::CalculateNextPageOrdinalType(section);
    const CalculatePageOrdinalResult result = pages.CalculatePageOrdinalCore(c.previous, 0, true);
    EXPECT_EQ(result.PageOrdinal, c.ordinal);
    EXPECT_EQ(result.SkippedPageCount, c.skipped);
  }
}

TEST_F(PagesLayoutFixture, SectionStartsOpenPagesOrGoOnInColumns) {
  SmallPages(SectionAt(0));
  AddParagraphs(2);
  model->InsertSection(story->DocumentEndLogPosition(), false);
  AddParagraphs(1);
  ASSERT_EQ(model->Sections()->Count(), 2);
  Section& second = SectionAt(1);
  SmallPages(second);
  using S = RichTextSectionStartType;
  // Odd start after page 1: page 2 is skipped (the model counts it), the second section
  // starts on page 3.
  second.GeneralSettings().SetStartType(S::OddPage);
  LayOut();
  ASSERT_EQ(Pages().Count(), 2);
  EXPECT_EQ(Pages()[1]->PageOrdinal, 3);
  EXPECT_EQ(Pages()[1]->NumSkippedPages, 1);
  EXPECT_EQ(model->ExtendedDocumentProperties().Pages, 3);
  // In two columns: a continuous start goes on below the first section's rows on the same
  // page, but they fill their first column (columns are filled one after the other), so the
  // second section starts the next page; a column start with the same column count goes on
  // in the next column of the same area.
  for (Section* section : {&SectionAt(0), &second}) {
    section->Columns().SetEqualWidthColumns(true);
    section->Columns().SetColumnCount(2);
  }
  for (const auto& [start, pages] :
       {std::pair{S::Continuous, 2}, {S::NextPage, 2}, {S::Column, 1}}) {
    SCOPED_TRACE(static_cast<int>(start));
    second.GeneralSettings().SetStartType(start);
    LayOut();
    EXPECT_EQ(Pages().Count(), pages);
    EXPECT_EQ(Pages()[0]->Areas().Count(), 1);
  }
  const PageArea& area = *Pages()[0]->Areas()[0];
  ASSERT_EQ(area.Columns().Count(), 2);
  EXPECT_EQ(area.Columns()[1]->Rows().First()->Paragraph(), story->Paragraphs().GetItem(2));
}

TEST_F(PagesLayoutFixture, ContinuousSectionsGoOnBelowTheRowsBeforeThem) {
  using S = RichTextSectionStartType;
  SmallPages(SectionAt(0));
  AddParagraphs(1);
  for (int32_t s = 1; s < 3; ++s) {
    model->InsertSection(story->DocumentEndLogPosition(), false);
    AddParagraphs(1);
    SmallPages(SectionAt(s));
    SectionAt(s).GeneralSettings().SetStartType(S::Continuous);
  }
  LayOut();
  // Three sections of one row each: one page, an area per section, each starting where the
  // rows above it end.
  ASSERT_EQ(Pages().Count(), 1);
  const PageAreaCollection& areas = Pages()[0]->Areas();
  ASSERT_EQ(areas.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(areas[i]->GetSection(), &SectionAt(i));
    const Column& column = *areas[i]->Columns()[0];
    ASSERT_FALSE(column.Rows().Empty());
    if (i > 0) {
      const int32_t above = areas[i - 1]->Columns()[0]->Rows().Last()->Bounds.Bottom;
      EXPECT_EQ(areas[i - 1]->Bounds.Bottom, above);
      EXPECT_EQ(areas[i]->Bounds.Top, above);
      EXPECT_EQ(column.Rows().First()->Bounds.Top, above);
    }
  }
  EXPECT_EQ(model->ExtendedDocumentProperties().Pages, 1);
  // A longer third section fills the page below the others and goes on to a second page
  // at its top; changes at the first character of the second and third sections and in the
  // middle of the third (on either page) lay out as a full layout does.
  AddParagraphs(12);
  LayOut();
  // The pages with each area's vertical extent and its rows' tops.
  const auto geometry = [&] {
    std::string text = Dump();
    for (const Page* page : Pages())
      for (const PageArea* area : page->Areas()) {
        text += "area " + std::to_string(area->Bounds.Top) + "-" +
                std::to_string(area->Bounds.Bottom) + ":";
        for (const Row* row : area->Columns()[0]->Rows())
          text += " " + std::to_string(row->Bounds.Top);
        text += "\n";
      }
    return text;
  };
  const std::string full = geometry();
  ASSERT_GE(Pages().Count(), 2);
  EXPECT_EQ(Pages()[1]->Areas().Count(), 1);
  EXPECT_EQ(Pages()[1]->Areas()[0]->Bounds.Top, Pages()[1]->ClientBounds.Top);
  for (const int32_t index : {1, 2, 3, 6}) {
    SCOPED_TRACE(index);
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
    controller->ResetFrom(from, false);
    formatter->Restart(from);
    formatter->ChangeState(DocumentFormatterStateType::BeginParagraphFormatting);
    formatter->FormatAll();
    EXPECT_EQ(geometry(), full);
    EXPECT_EQ(Pages()[0]->Areas().Count(), 3);
  }
}

TEST_F(PagesLayoutFixture, AChangeRestartsLayoutWithThePagesBeforeItKept) {
  SmallPages(SectionAt(0));
  AddParagraphs(30);
  LayOut();
  const std::string full = Dump();
  ASSERT_GE(Pages().Count(), 4);
  // Change a paragraph on a later page, restart from it and format to the end again.
  Page* first = Pages()[0];
  const int32_t index = 20;
  SimpleParagraph& paragraph = *story->Paragraphs().GetItem(index);
  const int32_t pageOfChange = controller->PageController().FindPageIndex(
      FormatterPosition::Create(paragraph.FirstRunIndex(), 0, 0));
  ASSERT_GT(pageOfChange, 0);
  story->InsertText(paragraph.LogPosition() + 1, u"x");
  DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(story, index);
  const DocumentModelPosition secondary = controller->ResetFrom(from, false);
  EXPECT_LE(secondary.LogPosition, paragraph.LogPosition());
  EXPECT_EQ(Pages()[0], first);  // the pages before the change are kept as they were
  EXPECT_EQ(Pages().Count(), pageOfChange + 1);
  formatter->Restart(from);
  formatter->ChangeState(DocumentFormatterStateType::BeginParagraphFormatting);
  formatter->FormatAll();
  const std::string restarted = Dump();
  LayOut();
  EXPECT_EQ(restarted, Dump());
  EXPECT_NE(restarted, full);  // one character more moves the later positions
  // A change in paragraph 0 resets all: one page with its first column, no rows.
  DocumentModelPosition start = DocumentModelPosition::FromParagraphStart(story, 0);
  controller->ResetFrom(start, false);
  ASSERT_EQ(Pages().Count(), 1);
  EXPECT_TRUE(Pages()[0]->Areas()[0]->Columns()[0]->Rows().Empty());
}

TEST_F(PagesLayoutFixture, APageEndsAsItIsWhenTheSameObjectIsFoundPastItsTextAgainAndAgain) {
  SmallPages(SectionAt(0));
  AddParagraphs(12);
  const int32_t end = story->DocumentEndLogPosition();
  FloatingObjectAnchorRun* anchor = story->InsertFloatingObjectAnchor(end);
  const int32_t anchorRun = DocumentModelPosition::FromLogPosition(story, end).RunIndex;
  ASSERT_EQ(story->Runs().GetItem(anchorRun), anchor);
  LayOut();
  ASSERT_GT(Pages().Count(), 1);
  // The first page given an object anchored on the last, as if its anchor had caused a
  // restart there and then moved on.
  PageController& pages = controller->PageController();
  Page& page = *Pages()[0];
  Counted<FloatingObjectBox> box(new FloatingObjectBox());
  box->AnchorRun = anchor;
  box->SetPieceTable(story);
  box->SetStartPos(FormatterPosition::Create(anchorRun, 0, 0));
  box->WasRestart = true;
  pages.GetFloatingObjectsLayout().Add(anchor, box.Get());
  // Lost: the page is laid out again; a new limit counts afresh.
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(pages.AppendFloatingObjectsToPage(page)) << i;
  pages.SetPageLastRunIndex(anchorRun);
  for (int32_t i = 0; i < PageController::kMaxRepeatedObjectRestarts; ++i)
    EXPECT_FALSE(pages.AppendFloatingObjectsToPage(page)) << i;
  // Nothing changed however often: the page ends without the object, which waits for its
  // anchor's page.
  EXPECT_TRUE(pages.AppendFloatingObjectsToPage(page));
  // Two states in turn, the limit going back and forth, end the page too.
  pages.GetFloatingObjectsLayout().Add(anchor, box.Get());
  int32_t cycled = 0;
  while (cycled < 4 * PageController::kMaxRepeatedObjectRestarts &&
         !pages.AppendFloatingObjectsToPage(page)) {
    pages.SetPageLastRunIndex(cycled % 2 ? anchorRun : anchorRun + 1);
    ++cycled;
  }
  EXPECT_LT(cycled, 4 * PageController::kMaxRepeatedObjectRestarts);
  EXPECT_EQ(pages.GetFloatingObjectsLayout().Count(), 0);
  EXPECT_TRUE(!page.InnerFloatingObjects() || page.InnerFloatingObjects()->Count() == 0);
  EXPECT_TRUE(!page.InnerForegroundFloatingObjects() ||
              page.InnerForegroundFloatingObjects()->Count() == 0);
}

TEST_F(PagesLayoutFixture, PageCountsReachThePagesEveryHundredAndFirstChangeAndAtTheEnd) {
  SmallPages(SectionAt(0));
  AddParagraphs(12);
  LayOut();
  ASSERT_GE(Pages().Count(), 2);
  for (Page* page : Pages()) page->SecondaryFormattingComplete = true;
  int resets = 0;
  controller->ResetSecondaryFormattingForPage.Add([&](Page*, int32_t) { ++resets; });
  controller->PageCountSinceLastResetSecondaryFormatting = 0;
  for (int32_t change = 1; change <= 150; ++change) {
    controller->SetPageCount(100 + change, false);
    if (change == 100) {
      EXPECT_EQ(resets, 0);
    }
    if (change == 101) {
      EXPECT_EQ(resets, Pages().Count());
      EXPECT_EQ(Pages()[0]->NumPages, 201);
      for (Page* page : Pages()) page->SecondaryFormattingComplete = true;
    }
  }
  EXPECT_EQ(resets, Pages().Count());
  EXPECT_EQ(Pages()[0]->NumPages, 201);
  EXPECT_EQ(model->ExtendedDocumentProperties().Pages, 250);
  controller->SetPageCount(7, true);
  EXPECT_EQ(resets, 2 * Pages().Count());
  EXPECT_EQ(Pages()[0]->NumPages, 7);
}

TEST_F(PagesLayoutFixture, TheDumpListsEachPagesPositionsAndRows) {
  SmallPages(SectionAt(0));
  AddParagraphs(10);
  LayOut();
  const std::string dump = Dump();
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), Pages().Count());
  EXPECT_EQ(dump.rfind("page 0: 0-", 0), 0u) << dump;
  int32_t total = 0;
  for (size_t at = dump.find("rows "); at != std::string::npos; at = dump.find("rows ", at + 1))
    total += std::stoi(dump.substr(at + 5));
  EXPECT_EQ(total, 10);
}

}  // namespace
}  // namespace qv::wp
