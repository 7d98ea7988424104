// The final pass and the printer, on documents built through the model API: the printer
// gives the pages of the document formatter; underline segments (trailing spaces never
// lined, words-only split at spaces, one segment split by colour), strikeouts per run,
// background, field and range-permission highlights, line numbers on their rows' baselines, and the
// page count shown by NUMPAGES once the pass runs; PAGE and PAGEREF through a layout service over
// the printer; first, odd, even and linked headers and footers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/final/paragraph_final_formatter.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/non_print_view_page_controller.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/printing/print_controllers.h"
#include "wordprocessor/layout/tree/layout_dump.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/page_fields.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {
namespace {

// Sets up a fresh document and prints it, so a test can edit the model, call Print and read boxes,
// lines and highlights from the resulting layout. The tests change the document through story and
// model, and a change shows up in the layout after another Print. Print replaces the printer
// together with the layout it holds, so a row, page or area taken before a Print must be fetched
// again afterwards. SetRuns and Run build text in separate runs and reach one run for formatting.
class FinalLayoutFixture : public ::testing::Test {
 protected:
  FinalLayoutFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    // The font is set on the run that an empty document starts with, and text inserted later takes
    // it over. The kanji count test relies on this when it expects the face on a field inserted at
    // the start.
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    Section& section = *static_cast<Section*>(model->Sections()->Items(0));
    // Sizes are in twips, 1440 to the inch: a page 3 by 2 inches with half-inch margins leaves a
    // body 1440 twips high. A few dozen short paragraphs then fill several pages.
    section.Page().SetWidth(4320);
    section.Page().SetHeight(2880);
    // The four setters have the same signature, so one list of member pointers applies the 720
    // twips to each side.
    for (auto set : {&SectionMargins::SetLeft, &SectionMargins::SetRight, &SectionMargins::SetTop,
                     &SectionMargins::SetBottom})
      (section.Margins().*set)(720);
  }
  // Prints the document; the printer keeps its layout.
  BrickDocumentPrinter& Print() {
    // A new printer for each call, so no layout state carries over from the previous print. The
    // old printer and its layout go away at this assignment.
    printer = std::make_unique<BrickDocumentPrinter>(*model);
    printer->Format();
    return *printer;
  }
  // Needs a finished Print with at least one row on the first page. The reference points into the
  // printer's layout and lasts until the next Print or until the layout is taken.
  Row& FirstRow() { return *(*printer->Pages())[0]->Areas()[0]->Columns()[0]->Rows()[0]; }
  // Runs of the texts, each made separately (formatting applies to one run).
  void SetRuns(const std::vector<core::String>& texts) {
    for (const core::String& text : texts) {
      // Without this reset a text with the same formatting could join the run before it, and
      // Run(1) would no longer be the second text.
      model->ResetMerging();
      story->InsertText(story->DocumentEndLogPosition(), text);
    }
  }
  // The cast is unchecked, so the index must be that of a text run. Indexes count from the start
  // of the story, over all SetRuns calls: after "ab cd " and then "ef", Run(1) is "ef".
  TextRunBase& Run(int32_t index) {
    return *static_cast<TextRunBase*>(story->Runs().GetItem(index));
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  // Declared after model, so it is destroyed first, while the document it was built on still
  // exists.
  std::unique_ptr<BrickDocumentPrinter> printer;
};

TEST_F(FinalLayoutFixture, ThePrinterGivesTheFormattersPages) {
  core::String text;
  // The break goes before each paragraph except the first, so the text gives 25 paragraphs with
  // the document's own final mark closing the last one.
  for (int p = 0; p < 25; ++p)
    text += (p ? u"\r" : u"") + core::String(u"para ") + core::IntToStr(p) + u" words";
  story->InsertPlainText(0, text);
  // The dump is kept as a string, so the comparison below does not depend on the lifetime of the
  // printed layout.
  const std::string printed = DumpPageBreaks(*Print().GetDocumentLayout(), story);
  auto provider =
      std::make_shared<ExplicitBoxMeasurerProvider>(std::make_unique<GdiBoxMeasurer>(model.get()));
  // The same steps by hand: a measurer, a layout, a print-view controller and a formatter. Both
  // ways run on the same unchanged story, so equal dumps mean the printer breaks pages where the
  // plain formatter does.
  DocumentLayout layout(model.get(), provider);
  PrintLayoutViewDocumentFormattingController controller(layout, *story);
  DocumentFormatter formatter(controller);
  formatter.FormatAll();
  EXPECT_EQ(DumpPageBreaks(layout, story), printed);
  // Several pages are needed for the comparison of page breaks to mean anything. The count is read
  // before the layout leaves the printer below.
  EXPECT_GT(printer->Pages()->Count(), 2);
  // The caller takes the layout over.
  std::unique_ptr<DocumentLayout> kept = printer->TakeDocumentLayout();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(printer->GetDocumentLayout(), nullptr);
}

TEST_F(FinalLayoutFixture, UnderlinesAndStrikeoutsBySegment) {
  // "ab cd " underlined: one segment over ab, the space and cd, not the trailing space.
  SetRuns({u"ab cd "});
  Run(0).SetFontUnderlineType(RichTextUnderlineType::Single);
  Print();
  Row& row = FirstRow();
  ASSERT_EQ(row.Underlines().Count(), 1);
  const UnderlineBox& line = *row.Underlines()[0];
  EXPECT_EQ(line.StartAnchorIndex, 0);
  // The boxes are "ab", space, "cd", space. Three boxes from index 0 end at "cd", so the right
  // edge of the clip is that of box 2 and the last space stays out.
  EXPECT_EQ(line.BoxCount, 3);
  EXPECT_EQ(line.ClipBounds.Left, row.Boxes()[0]->Bounds.Left);
  EXPECT_EQ(line.ClipBounds.Right, row.Boxes()[2]->Bounds.Right);
  EXPECT_EQ(line.UnderlineBounds.Left, row.Bounds.Left);
  EXPECT_LE(line.UnderlineBounds.Bottom, row.Bounds.Bottom);
  EXPECT_GE(line.UnderlineThickness, 1);
  // Words only: each word its own segment.
  Run(0).SetUnderlineWordsOnly(true);
  Print();
  ASSERT_EQ(FirstRow().Underlines().Count(), 2);
  // The first word is box 0 and the space box 1, so the second segment starts at box 2, "cd".
  EXPECT_EQ(FirstRow().Underlines()[1]->StartAnchorIndex, 2);
  // Strikeouts restart at every run, at the baseline less the font's strikeout position.
  Run(0).SetFontUnderlineType(RichTextUnderlineType::None);
  // "ef" is added after the existing text, so the row now holds "ab cd " as run 0 and "ef" as run
  // 1.
  SetRuns({u"ef"});
  Run(0).SetFontStrikeoutType(RichTextStrikeoutType::Single);
  Run(1).SetFontStrikeoutType(RichTextStrikeoutType::Single);
  Print();
  Row& struck = FirstRow();
  // Both runs have the same strikeout type, yet there are two segments, so equal formatting does
  // not join strikeouts across a run boundary. Nor does the space inside run 0 split its line.
  ASSERT_EQ(struck.Strikeouts().Count(), 2);
  const FontInfo& font = model->GetFontCache()->GetItem(Run(0).FontCacheIndex());
  // Strikeouts are kept in the same box type as underlines, so their place and thickness are read
  // from the Underline fields.
  EXPECT_EQ(struck.Strikeouts()[0]->UnderlineBounds.Top,
            struck.Bounds.Top + struck.BaseLineOffset - font.StrikeoutPosition());
  EXPECT_EQ(struck.Strikeouts()[0]->UnderlineThickness, font.StrikeoutThickness());
  // A thickness of zero is raised to 1, so a line does not vanish with a font that gives no
  // thickness.
  EXPECT_EQ(UnderlineCalculator::CalculateUnderlineThickness(0, 0), 1);
  EXPECT_EQ(UnderlineCalculator::CalculateUnderlinePosition(5, 2), 2);  // halves to even
  // The two cases together pin the rounding: 2.5 going to 2 rules out rounding halves up, and 3.5
  // going to 4 rules out cutting the fraction off.
  EXPECT_EQ(UnderlineCalculator::CalculateUnderlinePosition(7, 2), 4);
}

TEST_F(FinalLayoutFixture, AListNumberTakesTheLinesOfItsOwnProperties) {
  // A row of spaces only gets no line, except under its underlined list number.
  SetRuns({u"   "});
  Run(0).SetFontUnderlineType(RichTextUnderlineType::Single);
  model->AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(model.get()));
  model->NumberingLists().Add(std::make_unique<NumberingList>(model.get(), 9, 0));
  // The paragraph can join the list once the abstract list and the list exist, so both are added
  // first.
  story->AddParagraphToList(0, 0, 0);
  Print();
  ASSERT_NE(FirstRow().GetNumberingListBox(), nullptr);
  // The run is underlined but the row has spaces alone, and the level is not underlined yet. The
  // number box therefore gets no line from the formatting of the paragraph's text.
  EXPECT_EQ(FirstRow().Underlines().Count(), 0);
  auto& level =
      static_cast<ListLevel&>(*model->AbstractNumberingLists().GetItem(0)->Levels().GetItem(0));
  // The level's own character properties are what the number is drawn with, so the lines are
  // switched on here and not on the run.
  level.GetCharacterProperties().SetFontUnderlineType(RichTextUnderlineType::Single);
  level.GetCharacterProperties().SetFontStrikeoutType(RichTextStrikeoutType::Single);
  Print();
  Row& row = FirstRow();
  ASSERT_EQ(row.Underlines().Count(), 1);
  EXPECT_EQ(row.Underlines()[0]->StartAnchorIndex, 0);
  // The number box is not one of the row's text boxes, so the segment is stored as index 0 with
  // one box. Its clip bounds, checked next, show that it belongs to the number.
  EXPECT_EQ(row.Underlines()[0]->BoxCount, 1);
  EXPECT_EQ(row.Underlines()[0]->ClipBounds.Left, row.GetNumberingListBox()->Bounds.Left);
  EXPECT_EQ(row.Strikeouts().Count(), 1);
}

TEST_F(FinalLayoutFixture, HighlightsLineNumbersAndThePageCount) {
  SetRuns({u"plain ", u"marked"});
  Run(1).SetBackColor(0xFFFFFF00);
  auto& section = *static_cast<Section*>(model->Sections()->Items(0));
  // Step 1 with start 1 numbers each row from 1, so the first row must show "1" in the page area's
  // line numbers.
  section.LineNumbering().SetStep(1);
  section.LineNumbering().SetStartingLineNumber(1);
  Print();
  Row& row = FirstRow();
  ASSERT_EQ(row.HighlightAreas().Count(), 1);
  const HighlightArea& area = row.HighlightAreas().Items[0];
  EXPECT_EQ(area.Color, 0xFFFFFF00u);
  // "plain " gives boxes 0 and 1, so the marked word is box 2. Its edges bound the area exactly,
  // leaving the space before it without colour.
  EXPECT_EQ(area.Bounds.Left, row.Boxes()[2]->Bounds.Left);
  EXPECT_EQ(area.Bounds.Right, row.Boxes()[2]->Bounds.Right);
  PageArea& pageArea = *(*printer->Pages())[0]->Areas()[0];
  ASSERT_EQ(pageArea.LineNumbers().Count(), 1);
  const Box& number = *pageArea.LineNumbers()[0];
  // The number's box must begin above the row's baseline, since its text stands on that baseline.
  EXPECT_LT(number.Bounds.Top, row.Bounds.Top + row.BaseLineOffset);
  EXPECT_EQ(number.GetText(story), u"1");
  // NUMPAGES shows the count once the pages are final.
  core::String text;
  for (int p = 0; p < 12; ++p) text += u"\rline";
  story->InsertPlainText(story->DocumentEndLogPosition(), text);
  // Inserted at the very start, so the count is the first box of the first row. That box is laid
  // out long before the last page exists, which is why its text has to be settled by the final
  // pass.
  story->InsertLayoutDependentTextRun(
      0, 0,
      std::make_unique<NumPagesFieldResultFormatting>(std::nullopt, std::vector<core::String>{}));
  Print();
  const int32_t pages = printer->Pages()->Count();
  // With a single page, a count taken too early would also read 1 and the check below would prove
  // nothing.
  ASSERT_GT(pages, 1);
  const auto* count = dynamic_cast<const LayoutDependentTextBox*>(FirstRow().Boxes()[0]);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->CalculatedText, core::IntToStr(pages));
  EXPECT_GT(count->Bounds.Width(), 0);
  // Printing writes the count back to the document's properties as well, so Print changes the
  // model and not just the layout.
  EXPECT_EQ(model->ExtendedDocumentProperties().Pages, pages);
}

TEST_F(FinalLayoutFixture, FieldAndPermissionHighlights) {
  // "a {X {Y|} Z} b": the field nested in the outer one's result is covered once, by the
  // outer field's area.
  story->InsertText(0, u"a X Y Z b");
  // "Y" at 4 to 5 becomes a field with an empty result. It is made first because its three field
  // characters are part of the length given for the outer field.
  Field* inner = story->CreateFieldWithResult(4, 5, false, 0);
  // "X" at 2 to 3 is the code and the next 7 characters are the result: space, the inner field's
  // start, "Y", separator, end, space, "Z". A shorter length would cut through the inner field.
  Field* outer = story->CreateFieldWithResult(2, 3, false, 7);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(outer, nullptr);
  ASSERT_EQ(inner->Parent(), outer);
  FieldOptions& fields = model->GetFieldOptions();
  fields.SetHighlightColor(0xFF00FF00);
  Print();
  EXPECT_EQ(FirstRow().FieldHighlightAreas().Count(), 0);  // Auto shows none
  fields.SetHighlightMode(FieldsHighlightMode::Always);
  Print();
  {
    Row& row = FirstRow();
    ASSERT_EQ(row.FieldHighlightAreas().Count(), 1);
    const HighlightArea& area = row.FieldHighlightAreas().Items[0];
    EXPECT_EQ(area.Color, 0xFF00FF00u);
    const int32_t firstRun = outer->FirstRunIndex();
    const int32_t lastRun = outer->LastRunIndex();
    // Starting from the extremes, the loop leaves the smallest left and largest right edge of the
    // boxes whose runs lie in the outer field. If no box matched, the extremes would remain and
    // the comparisons would fail.
    int32_t left = INT32_MAX;
    int32_t right = INT32_MIN;
    for (const Box* box : row.Boxes())
      if (box->StartPos().RunIndex >= firstRun && box->StartPos().RunIndex <= lastRun) {
        left = std::min(left, box->Bounds.Left);
        right = std::max(right, box->Bounds.Right);
      }
    EXPECT_EQ(area.Bounds.Left, left);
    EXPECT_EQ(area.Bounds.Right, right);
  }
  fields.SetHighlightMode(FieldsHighlightMode::Never);

  // Permissions: highlighted unless hidden; with protection enforced only the granted.
  RangePermissionInfo mine;
  mine.UserName = u"me";
  RangePermissionInfo theirs;
  theirs.UserName = u"someone else";
  const int32_t end = story->DocumentEndLogPosition();
  // The first character is granted to one user and the last to another, so the place of an area
  // tells whose permission it shows.
  story->ApplyDocumentPermission(0, 1, mine);
  story->ApplyDocumentPermission(end - 1, end, theirs);
  model->GetAuthenticationOptions().SetUserName(u"me");
  RangePermissionOptions& permissions = model->GetRangePermissionOptions();
  permissions.SetHighlightColor(0xFF0000FF);
  Print();
  EXPECT_EQ(FirstRow().RangePermissionHighlightAreas().Count(), 2);
  // Until now both ranges were shown whoever they belonged to. Under enforced protection the user
  // name set above decides, and the other user's range drops out.
  model->ProtectionProperties().SetEnforceProtection(true);
  Print();
  ASSERT_EQ(FirstRow().RangePermissionHighlightAreas().Count(), 1);
  const HighlightArea& granted = FirstRow().RangePermissionHighlightAreas().Items[0];
  EXPECT_EQ(granted.Color, 0xFF0000FFu);
  // An area starting left of box 1 is the one over the first character, which is the range granted
  // to "me".
  EXPECT_LT(granted.Bounds.Left, FirstRow().Boxes()[1]->Bounds.Left);
  // Protection is still enforced here, so hiding wins over the granted range as well.
  permissions.SetVisibility(RichTextRangePermissionVisibility::Hidden);
  Print();
  EXPECT_EQ(FirstRow().RangePermissionHighlightAreas().Count(), 0);
}

TEST_F(FinalLayoutFixture, TheSimplePrinterStacksColumnsFromItsLocation) {
  // Builds a new printer each time, so the empty and the filled document are measured apart.
  // Location and size are given before Format, which lays rows out from them.
  const auto print = [&] {
    auto simple = std::make_unique<SimpleDocumentPrinter>(*model);
    simple->SetColumnLocation({100, 50});
    // The height is far beyond what the text needs, so the column does not overflow and all rows
    // end up in it.
    simple->SetColumnSize({1500, 0x1FFFFFFF});
    simple->Format();
    return simple;
  };
  EXPECT_EQ(print()->GetEffectiveHeight(), 0);  // only the paragraph mark
  core::String text;
  for (int p = 0; p < 30; ++p) text += (p ? u"\r" : u"") + core::String(u"a simple line");
  story->InsertPlainText(0, text);
  const std::unique_ptr<SimpleDocumentPrinter> simple = print();
  ASSERT_NE(simple->Columns(), nullptr);
  ASSERT_EQ(simple->Columns()->Count(), 1);  // the page never ends
  const Column& column = *(*simple->Columns())[0];
  EXPECT_EQ(column.Rows().Count(), 30);
  EXPECT_EQ(column.Rows().First()->Bounds.Top, 50);
  EXPECT_EQ(column.Rows().First()->Bounds.Left, 100);
  // The effective height is the bottom of the last row in layout coordinates. It therefore
  // includes the 50 by which the column was moved down, and is not the height of the text alone.
  EXPECT_EQ(simple->GetEffectiveHeight(), column.Rows().Last()->Bounds.Bottom);
  EXPECT_EQ(simple->Pages()->Count(), 1);
  // The pass ran on the column: rows are aligned and have baselines.
  EXPECT_GT(column.Rows().First()->BaseLineOffset, 0);
}

TEST_F(FinalLayoutFixture, AViewWithoutPagesMeasuresHowFarAColumnReaches) {
  story->InsertPlainText(0, u"one\rtwo\rthree");
  Print();
  const NonPrintViewPageControllerBase pages(*printer->GetDocumentLayout());
  const Column& column = *(*printer->Pages())[0]->Areas()[0]->Columns()[0];
  EXPECT_EQ(pages.GetColumnBottom(column), column.Rows().Last()->Bounds.Bottom);
  // A column without rows has no last row to ask, so the answer is 0.
  EXPECT_EQ(pages.GetColumnBottom(Column()), 0);
}

TEST_F(FinalLayoutFixture, TheTextBoxPrinterFormatsToItsLimitWithTheCallersPage) {
  TextBoxContentType* textBox = TextBoxContentType::Create(model.get());
  PieceTable& boxStory = *textBox->GetPieceTable();
  // A text box has a story of its own, which the font set in the fixture's constructor does not
  // reach.
  boxStory.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  boxStory.InsertLayoutDependentTextRun(
      0, 0, std::make_unique<PageFieldResultFormatting>(std::nullopt, std::vector<core::String>{}));
  core::String text;
  for (int p = 0; p < 40; ++p) text += u"\rbox line";
  boxStory.InsertPlainText(boxStory.DocumentEndLogPosition(), text);
  GdiBoxMeasurer measurer(model.get());
  // Puts the measurer on the main story, so the check after formatting has a known value. The
  // printer switches it to the box's story while it works.
  measurer.SetPieceTable(story);
  struct Case {
    bool withPage;
    const char16_t* pageText;
  };
  // The page field takes its number from the page passed in, ordinal 5 here. Without a page it
  // shows 1.
  for (const Case c : {Case{true, u"5"}, Case{false, u"1"}}) {
    SCOPED_TRACE(c.withPage);
    Counted<Page> page(new Page(nullptr));
    page->PageOrdinal = 5;
    TextBoxFloatingObjectContentPrinter printer(*textBox, measurer,
                                                c.withPage ? page.Get() : nullptr);
    printer.SetColumnLocation({200, 300});
    printer.SetColumnSize({1200, 400});
    // The limit is a position and not a height: the column starts at 300 and is 400 high, so rows
    // may reach 700. The value returned is in the same coordinates, hence the check that it lies
    // beyond 300.
    const int32_t bottom = printer.Format(300 + 400);
    EXPECT_LE(bottom, 700);
    EXPECT_GT(bottom, 300);
    EXPECT_EQ(measurer.PieceTable(), story);  // switched back
    ASSERT_NE(printer.Columns(), nullptr);
    const Row& first = *(*printer.Columns())[0]->Rows().First();
    const auto* number = dynamic_cast<const LayoutDependentTextBox*>(first.Boxes()[0]);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->CalculatedText, c.pageText);
    // The caller keeps the layout; the measurer stays the caller's.
    std::unique_ptr<DocumentLayout> kept = printer.TakeDocumentLayout();
    EXPECT_EQ(kept->Measurer(), &measurer);
  }
}

TEST_F(FinalLayoutFixture, AnEqualColumnLocationKeepsThePrintersLayout) {
  story->InsertPlainText(0, u"text");
  GdiBoxMeasurer measurer(model.get());
  // The provider gets a plain pointer to a measurer on the stack, unlike the first test, which
  // hands one over. The measurer is declared before the layout and so outlives it.
  auto provider = std::make_shared<ExplicitBoxMeasurerProvider>(&measurer);
  DocumentLayout layout(model.get(), provider);
  DocumentPrinterFormattingController controller(layout, *story);
  controller.SetColumnLocation({10, 20});
  controller.SetColumnSize({1000, 1000});
  DocumentFormatter formatter(controller);
  formatter.FormatAll();
  // Looks the column up on each call, because a new location rebuilds the pages and a kept
  // reference would point to the old ones.
  const auto firstColumn = [&]() -> const Column& {
    return *layout.Pages[0]->Areas()[0]->Columns()[0];
  };
  ASSERT_EQ(layout.Pages.Count(), 1);
  ASSERT_EQ(firstColumn().Rows().Count(), 1);
  // Equal values must not restart the layout: the row formatted above is still there afterwards,
  // with no second run of the formatter.
  controller.SetColumnLocation({10, 20});
  controller.SetColumnSize({1000, 1000});
  ASSERT_EQ(layout.Pages.Count(), 1);
  EXPECT_EQ(firstColumn().Rows().Count(), 1);
  // Another location starts again, in a column there.
  controller.SetColumnLocation({10, 30});
  ASSERT_EQ(layout.Pages.Count(), 1);
  // The restart leaves one page with an empty column, and the formatter would have to run again to
  // fill it.
  EXPECT_EQ(firstColumn().Rows().Count(), 0);
  EXPECT_EQ(firstColumn().Bounds.Top, 30);
}

// A layout service over the printer, as the document server answers: the document is
// printed when a page is asked for, and the pages are found in that layout.
class PrinterLayoutService : public IDocumentLayoutService {
 public:
  explicit PrinterLayoutService(DocumentModel& model) : model_(model) {}
  DocumentLayout* GetLayoutCalculatedDocument() override { return &Layout(); }
  int32_t GetPageOrdinal(CustomPieceTable* pieceTable, int32_t logPosition) override {
    return Layout().GetPageOrdinal(pieceTable, logPosition);
  }
  // Drops the stored layout, so the next question prints the document again. Needed after the text
  // has changed, since the stored pages would be out of date.
  void ResetTemporaryLayout() override { layout_.reset(); }
  void BeginCreateDocumentModelForExport() override {}
  void EndCreateDocumentModelForExport() override {}
  // Prints on first use and keeps the result for later calls. The local printer ends with this
  // block, so the layout is taken out of it first. The reference holds until ResetTemporaryLayout.
  DocumentLayout& Layout() {
    if (!layout_) {
      BrickDocumentPrinter printer(model_);
      printer.Format();
      layout_ = printer.TakeDocumentLayout();
    }
    return *layout_;
  }

 private:
  // Held by reference, so the document must outlive each use of the service.
  DocumentModel& model_;
  std::unique_ptr<DocumentLayout> layout_;
};

TEST_F(FinalLayoutFixture, PageAndPageRefShowThePagesOfThePrintedLayout) {
  core::String text;
  for (int p = 0; p < 40; ++p)
    text += (p ? u"\r" : u"") + core::String(u"body ") + core::IntToStr(p);
  story->InsertPlainText(0, text);
  const auto fieldAt = [&](int32_t paragraph, const core::String& code) {
    const int32_t start = story->Paragraphs().GetItem(paragraph)->LogPosition();
    // Inserts the code, a placeholder result and a space. For "PAGE" at s, the code is s to s + 4,
    // the two zeros are the result and the space stays outside the field.
    story->InsertText(start, code + u"00 ");
    return story->CreateFieldWithResult(start, start + static_cast<int32_t>(code.size()), false, 2);
  };
  // Made before the fields are inserted. The insertions in paragraphs 2 and 5 push the bookmark
  // along, so its place is read again from paragraph 33 when the result is checked.
  story->CreateBookmark(story->Paragraphs().GetItem(33)->LogPosition(), 4, u"mark");
  Field* early = fieldAt(2, u"PAGE");
  Field* late = fieldAt(36, u"PAGE");
  Field* ref = fieldAt(5, u"PAGEREF mark");
  // Numbers restart at 7 in the section.
  auto& section = *static_cast<Section*>(model->Sections()->Items(0));
  // The section must stop continuing the numbering for the first number 7 to count.
  section.PageNumbering().SetContinueNumbering(false);
  section.PageNumbering().SetFirstPageNumber(7);
  auto service = std::make_shared<PrinterLayoutService>(*model);
  model->AddService<IDocumentLayoutService>(service);
  story->GetFieldUpdater().UpdateFields(UpdateFieldOperationType::Normal);
  // The update replaced the "00" placeholders, so the layout it used describes the old text. A
  // fresh print gives the pages that the results are compared with.
  service->ResetTemporaryLayout();
  DocumentLayout& layout = service->Layout();
  const auto pageOf = [&](int32_t logPosition) {
    return core::IntToStr(layout.GetPageOrdinal(story, logPosition));
  };
  const auto result = [&](const Field* field) { return field->Result().GetText(*story); };
  EXPECT_EQ(result(early), pageOf(story->GetRunLogPosition(early->FirstRunIndex())));
  EXPECT_EQ(result(early), u"7");
  EXPECT_EQ(result(late), pageOf(story->GetRunLogPosition(late->FirstRunIndex())));
  // With numbering from 7, any other number means the field lies beyond the first page. That shows
  // the number comes from the field's own place.
  EXPECT_NE(result(late), u"7");
  EXPECT_EQ(result(ref), pageOf(story->Paragraphs().GetItem(33)->LogPosition()));
  EXPECT_NE(result(ref), u"7");
}

TEST_F(FinalLayoutFixture, APageCountItsFontCannotShowTakesTheSubstituteAfterThePass) {
  // The count in kanji numerals, which the Latin face lacks.
  story->InsertLayoutDependentTextRun(0, 0,
                                      std::make_unique<NumPagesFieldResultFormatting>(
                                          std::nullopt, std::vector<core::String>{u"KANJINUM1"}));
  // The reference stays valid over Print, which changes the font of this very run in the model.
  auto& run = *static_cast<TextRunBase*>(story->Runs().GetItem(0));
  ASSERT_EQ(run.FontName(), u"Liberation Serif");
  Print();
  const auto* count = dynamic_cast<const LayoutDependentTextBox*>(FirstRow().Boxes()[0]);
  ASSERT_NE(count, nullptr);
  ASSERT_FALSE(count->CalculatedText.empty());
  // Characters above this value include the kanji numerals, so the count is not in Latin digits
  // and the run's first font cannot show it.
  ASSERT_GT(count->CalculatedText[0], 0x2E80);
  const core::String substitute = run.FontName();
  EXPECT_NE(substitute, u"Liberation Serif");
  // A different name is not enough: the substitute must contain the first character of the count.
  // This needs an installed face that has it.
  EXPECT_TRUE(model->GetFontCache()
                  ->GetFontCharacterSet(substitute)
                  ->ContainsChar(count->CalculatedText[0]));
  // Printed again, the new font shows the count and the run keeps it.
  Print();
  // The second print starts from the substitute font, which already shows the count, so the font
  // must not change again.
  EXPECT_EQ(run.FontName(), substitute);
}

// The story of a new header (or footer) of the kind in the first section.
template <typename T>
PieceTable& AddHeaderFooter(DocumentModel& model, SectionHeadersFooters<T>& slots,
                            RichTextHeaderFooterType type, const core::String& text) {
  // Add has to come first, as the object fetched on the next line is used without a check. If the
  // slot was linked to the previous section, the section gets a story of its own.
  slots.Add(type);
  auto& story = *static_cast<PieceTable*>(slots.GetObject(type)->PieceTable());
  story.Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  story.InsertPlainText(0, text);
  (void)model;
  // Returned so that a test can compare it by address with the story a page shows.
  return story;
}

TEST_F(FinalLayoutFixture, HeadersAndFootersOnEveryPage) {
  core::String text;
  for (int p = 0; p < 20; ++p)
    text += (p ? u"\r" : u"") + core::String(u"body ") + core::IntToStr(p);
  story->InsertPlainText(0, text);
  Section& section = *static_cast<Section*>(model->Sections()->Items(0));
  section.Margins().SetHeaderOffset(150);
  section.Margins().SetFooterOffset(150);
  // While first and even pages are not set apart, the odd header serves all pages, as the loop
  // below checks.
  AddHeaderFooter(*model, section.Headers(), RichTextHeaderFooterType::Odd,
                  u"odd header line one\rline two\rthree");
  AddHeaderFooter(*model, section.Footers(), RichTextHeaderFooterType::Odd, u"footer");
  Print();
  PageCollection& pages = *printer->Pages();
  ASSERT_GT(pages.Count(), 1);
  for (Page* page : pages) {
    ASSERT_NE(page->Header(), nullptr);
    ASSERT_NE(page->Footer(), nullptr);
    const PageArea& header = *page->Header();
    ASSERT_EQ(header.Columns().Count(), 1);
    EXPECT_EQ(header.Columns()[0]->Rows().Count(), 3);
    // The body starts below the header and ends above the footer.
    EXPECT_GE(page->ClientBounds.Top, header.Bounds.Bottom);
    EXPECT_LE(page->ClientBounds.Bottom, page->Footer()->Bounds.Top);
    // Layout units are 300 to the inch here: 150 twips come to 31.25, kept as 31, and the page
    // height of 2880 twips to 600. The footer's bottom is measured up from that 600.
    EXPECT_EQ(header.Bounds.Top, 31);  // the header offset, 150 twips
    EXPECT_EQ(page->Footer()->Bounds.Bottom, 600 - 31);
    const Column& body = *page->Areas()[0]->Columns()[0];
    EXPECT_GE(body.Rows().First()->Bounds.Top, page->ClientBounds.Top);
  }
  // A different first page without a first-page header shows none there; even pages show
  // the even header once odd and even pages differ.
  section.GeneralSettings().SetDifferentFirstPage(true);
  model->GetDocumentSettings().SetDifferentOddAndEvenPages(true);
  AddHeaderFooter(*model, section.Headers(), RichTextHeaderFooterType::Even, u"even");
  Print();
  PageCollection& again = *printer->Pages();
  // Pages are indexed from 0, so this is page 1. It has no header although an odd one exists, so
  // the odd header does not stand in for the missing first-page one.
  EXPECT_EQ(again[0]->Header(), nullptr);
  ASSERT_NE(again[1]->Header(), nullptr);
  EXPECT_EQ(again[1]->Header()->Columns()[0]->Rows().Count(), 1);  // page 2 is even
  ASSERT_GT(again.Count(), 2);
  EXPECT_EQ(again[2]->Header()->Columns()[0]->Rows().Count(), 3);
  // A header taller than half the page stops at the row crossing it.
  core::String tall;
  // The 40 paragraphs go ahead of the three existing lines, so the header would need 43 rows if it
  // were not cut.
  for (int l = 0; l < 40; ++l) tall += u"tall\r";
  static_cast<PieceTable*>(section.Headers().GetObject(RichTextHeaderFooterType::Odd)->PieceTable())
      ->InsertPlainText(0, tall);
  Print();
  const PageArea& cut = *(*printer->Pages())[2]->Header();
  EXPECT_LT(cut.Columns()[0]->Rows().Count(), 40);
  // Half of 600 is 300, counted from the header's top at 31. The row that crosses this limit is
  // kept, so the bottom may pass 331 by up to one row's height.
  EXPECT_LE(cut.Bounds.Bottom, 31 + 300 + cut.Columns()[0]->Rows().Last()->Height());
  // A negative top margin keeps the body where it is.
  section.Margins().SetTop(-720);
  Print();
  EXPECT_EQ((*printer->Pages())[2]->ClientBounds.Top, 150);
}

TEST_F(FinalLayoutFixture, ALinkedSectionSharesThePreviousHeader) {
  story->InsertPlainText(0, u"first section");
  model->InsertSection(story->DocumentEndLogPosition(), false);
  story->InsertPlainText(story->DocumentEndLogPosition(), u"second section");
  ASSERT_EQ(model->Sections()->Count(), 2);
  auto& first = *static_cast<Section*>(model->Sections()->Items(0));
  auto& second = *static_cast<Section*>(model->Sections()->Items(1));
  // The second section gets the same page size as the fixture gave the first one. Each section
  // then fills one page, and page index equals section index below.
  second.Page().SetWidth(4320);
  second.Page().SetHeight(2880);
  PieceTable& shared =
      AddHeaderFooter(*model, first.Headers(), RichTextHeaderFooterType::Odd, u"shared");
  second.Headers().LinkToPrevious(RichTextHeaderFooterType::Odd);
  Print();
  PageCollection& pages = *printer->Pages();
  ASSERT_EQ(pages.Count(), 2);
  for (Page* page : pages) {
    ASSERT_NE(page->Header(), nullptr);
    // Compared by address: a linked section shows the very story of the previous one and not a
    // copy with equal text.
    EXPECT_EQ(page->Header()->PieceTable(), &shared);
  }
  // A header of its own breaks the link.
  PieceTable& own =
      AddHeaderFooter(*model, second.Headers(), RichTextHeaderFooterType::Odd, u"own");
  Print();
  ASSERT_NE((*printer->Pages())[1]->Header(), nullptr);
  EXPECT_EQ((*printer->Pages())[1]->Header()->PieceTable(), &own);
  // The new header belongs to the second section alone, so the first page must still show the
  // shared story.
  EXPECT_EQ((*printer->Pages())[0]->Header()->PieceTable(), &shared);
}

}  // namespace
}  // namespace qv::wp
