/*
 * Checks the rules that workbook, sheet view and print settings apply when they are set, copied or
 * scaled, and the expansion of header and footer codes. The option tests set values through an
 * object taken from a new book, then read them back there or in the part of the model they should
 * reach, such as the history or the formula controller. Change signals are watched through a
 * layout callback, the book's modified flag and a registered listener. Steps within a test build
 * on one another, so moving one can alter what a later check sees.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {
namespace {

TEST(WorkbookOptions, BehaviourAndViewRules) {
  CustomSpreadSheet book;
  SpreadSheetOptionsBehavior& behavior = book.OptionsBehavior();
  for (const int32_t v : {0, -5}) {
    behavior.SetIterativeCalculationMaxCount(v);
    EXPECT_EQ(behavior.IterativeCalculationMaxCount(), 1);
  }
  // Switching history off leaves the clear count as it was and switching it on adds exactly one,
  // so the count is read before both steps.
  const int32_t clears = book.History().ClearCount();
  behavior.SetHistory(false);
  EXPECT_EQ(book.History().ClearCount(), clears);
  behavior.SetHistory(true);
  EXPECT_EQ(book.History().ClearCount(), clears + 1);
  behavior.SetHistoryMaxActionCount(25);
  EXPECT_EQ(book.History().MaxActionCount(), 25);

  SpreadSheetOptionsView& view = book.OptionsView();
  const struct {
    int32_t start;
    int32_t set;
    int32_t multiplier;
    int32_t divisor;
    int32_t expected;
  } widths[] = {{1, 25, 1, 1, 10}, {1, -1, 1, 1, 0}, {1, 7, 3, 2, 10}, {1, 1, 3, 2, 2}};
  // Widths are held to 0 to 10 when set: 25 becomes 10 and -1 becomes 0. Scaling does not simply
  // cut off the fraction, as 1 * 3 / 2 = 1.5 gives 2, while 7 * 3 / 2 = 10.5 ends at 10, inside
  // the limit.
  for (const auto& w : widths) {
    view.SetFrozenPaneSeparatorWidth(w.set);
    view.ChangeScale(w.multiplier, w.divisor);
    EXPECT_EQ(view.FrozenPaneSeparatorWidth(), w.expected) << w.set;
  }
  view.SetDateTimeSystem(SpreadSheetDateTimeSystem::dtsDefault);
  EXPECT_EQ(view.ActualDateTimeSystem(), SpreadSheetDateTimeSystem::dts1900);
  view.SetDateTimeSystem(SpreadSheetDateTimeSystem::dts1904);
  EXPECT_EQ(book.FormulaController().FormatSettings().DateTimeSystem,
            SpreadSheetDateTimeSystem::dts1904);
  view.SetR1C1Reference(true);
  EXPECT_TRUE(book.FormulaController().FormatSettings().R1C1Reference);

  SpreadSheetStyles other(nullptr);
  other.SetStyle(SpreadSheetStyles::Content, SpreadSheetViewParams{0x0000FF, clDefault});
  other.SetStyle(SpreadSheetStyles::Selection, SpreadSheetViewParams{0x00FF00, clDefault});
  book.Styles().SetStyle(SpreadSheetStyles::PageControl,
                         SpreadSheetViewParams{0x123456, clDefault});
  // Assign merges rather than replaces: Content comes over, PageControl keeps its colour because
  // the source has none, and Selection stays unset although the source has one.
  book.Styles().Assign(other);
  EXPECT_EQ(book.Styles().GetViewParams(SpreadSheetStyles::Content).BackgroundColor, 0x0000FFu);
  EXPECT_EQ(book.Styles().GetViewParams(SpreadSheetStyles::PageControl).BackgroundColor, 0x123456u);
  EXPECT_FALSE(book.Styles().Style(SpreadSheetStyles::Selection).has_value());
}

TEST(WorkbookOptions, Metadata) {
  CustomSpreadSheet book;
  SpreadSheetOptionsMetadata& metadata = book.OptionsMetadata();
  EXPECT_TRUE(metadata.HasData());
  EXPECT_EQ(metadata.Text(SpreadSheetOptionsMetadata::CreatedBy),
            SpreadSheetOptionsMetadata::CurrentUserName());
  // A new book already carries its creator, so the data must be reset before HasData can be false.
  metadata.Reset();
  EXPECT_FALSE(metadata.HasData());
  book.SetModified(false);
  metadata.SetText(SpreadSheetOptionsMetadata::Title, u"Budget");
  EXPECT_TRUE(book.Modified());
  EXPECT_FALSE(book.MetadataAggregator().Pending());  // the properties changed themselves
  book.SetModified(false);
  metadata.SetText(SpreadSheetOptionsMetadata::Title, u"Budget");
  metadata.SetDate(SpreadSheetOptionsMetadata::Created, 45000.123456789012);
  book.SetModified(false);
  // The two dates differ by 1e-12, below the spacing of doubles near 45000 (about 7e-12), so this
  // must count as no change and leave the book unmodified.
  metadata.SetDate(SpreadSheetOptionsMetadata::Created, 45000.123456789013);
  EXPECT_FALSE(book.Modified());
}

TEST(SheetViewOptions, ClampsDefaultsAndOneSignalPerChange) {
  CustomSpreadSheet book;
  auto* sheet = static_cast<SpreadSheetTableView*>(book.Sheets(0));
  SpreadSheetTableViewOptions& options = sheet->Options();
  int layouts = 0;
  book.OnLayoutChanged = [&](CustomSpreadSheet*) { ++layouts; };
  options.SetZoomFactor(10);
  EXPECT_EQ(options.ZoomFactor(), 45);
  options.SetZoomFactor(1000);
  EXPECT_EQ(options.ZoomFactor(), 400);
  options.SetZoomFactor(150);
  // The count is taken once 150 is in place, so the repeat shows that an unchanged zoom sends no
  // layout signal.
  const int after = layouts;
  options.SetZoomFactor(150);
  EXPECT_EQ(layouts, after);
  options.SetDefaultRowHeight(-3);
  EXPECT_EQ(options.DefaultRowHeight(), 0);

  using O = SpreadSheetTableViewOptions;
  // A sheet option left at its default follows the workbook's view options; an explicit value on
  // the sheet overrides them.
  book.OptionsView().SetGridLines(false);
  EXPECT_FALSE(options.Actual(O::GridLines));
  options.Set(O::GridLines, DefaultBoolean::bTrue);
  EXPECT_TRUE(options.Actual(O::GridLines));
  options.ToggleShowFormulas();
  EXPECT_EQ(options.Get(O::ShowFormulas), DefaultBoolean::bTrue);
  options.ToggleShowFormulas();
  EXPECT_EQ(options.Get(O::ShowFormulas), DefaultBoolean::bFalse);

  auto* second = static_cast<SpreadSheetTableView*>(book.AddSheet());
  second->Options().SetDefaultColumnWidth(120);
  // Assign carries the zoom but not the default column width: the second sheet keeps 120 while the
  // first is at 85, the width that the doubling below turns into 170.
  second->Options().Assign(options);
  EXPECT_EQ(second->Options().DefaultColumnWidth(), 120);
  EXPECT_EQ(second->Options().ZoomFactor(), 150);
  options.ChangeScale(2, 1);
  EXPECT_EQ(options.DefaultColumnWidth(), 170);
  options.SetProtected(true);
  EXPECT_TRUE(sheet->OptionsProtection().Protected());
}

// Counts print option changes of sheets.
class PrintListener final : public ISpreadSheetOptionsPrintListener {
 public:
  void DataChanged(CustomSpreadSheet*) override {}
  void OptionsPrintChanged(SpreadSheetCustomView*) override { ++Changes; }
  int Changes = 0;
};

TEST(PrintOptions, GroupsAndTheirRules) {
  CustomSpreadSheet book;
  auto* sheet = static_cast<SpreadSheetTableView*>(book.Sheets(0));
  PrintListener listener;
  book.AddListener(&listener);
  SpreadSheetTableViewOptionsPrint& print = sheet->OptionsPrint();
  EXPECT_EQ(listener.Changes, 0);  // new groups tell nobody

  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  using Mode = SpreadSheetTableViewOptionsPrintPageScaleMode;
  EXPECT_EQ(page.Scale(), 100);
  EXPECT_EQ(page.ScaleMode(), Mode::oppsmDefault);
  // Setting a scale also selects the mode: 5 is raised to 10 and the mode becomes adjust to scale,
  // until the fit to width switches it again.
  page.SetScale(5);
  EXPECT_EQ(page.Scale(), 10);
  EXPECT_EQ(page.ScaleMode(), Mode::oppsmAdjustToScale);
  page.SetFitToWidth(1);
  EXPECT_EQ(page.ScaleMode(), Mode::oppsmFitToPage);
  EXPECT_GE(listener.Changes, 2);

  auto& paper = page.Paper();
  const struct {
    int32_t set;
    int32_t stored;
  } ids[] = {{256, 256}, {300, 118}, {-1, 0}, {9, 9}};
  // Ids that are not accepted are replaced, 300 by 118 and -1 by 0. 256 is stored as it is
  // although it lies above 118, so 118 is not a plain upper limit.
  for (const auto& id : ids) {
    paper.SetSizeID(id.set);
    EXPECT_EQ(paper.SizeID(), id.stored);
  }
  paper.SetCustomSize(210, 297);
  EXPECT_EQ(paper.SizeID(), 0);

  // Assigning a page whose mode is default keeps the mode default.
  SpreadSheetTableViewOptionsPrintPage fresh(nullptr);
  // The page is at fit to page here, so Assign has to bring the mode back itself; copying the
  // scale through its setter alone would leave adjust to scale.
  page.Assign(fresh);
  EXPECT_EQ(page.ScaleMode(), Mode::oppsmDefault);

  auto& headerFooter = print.HeaderFooter();
  EXPECT_FALSE(headerFooter.Assigned());
  headerFooter.FirstPageHeader().SetCenterSection(u"Title");
  EXPECT_TRUE(headerFooter.Assigned());
  EXPECT_FALSE(headerFooter.EvenPagesHeader().Assigned());
  EXPECT_EQ(print.Printing().ActualPageOrder(),
            SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppDownThenOver);
  EXPECT_EQ(print.Source().ActualErrorIndication(),
            SpreadSheetTableViewOptionsPrintSourceErrorIndication::pseiDisplayText);
  print.Source().Area().SetRect(core::Rect{0, 0, 3, 9});
  EXPECT_TRUE(print.Source().Area().Assigned());
  const int before = listener.Changes;
  print.Printing().Copies = 3;  // plain fields tell nobody
  EXPECT_EQ(listener.Changes, before);
  print.Reset();
  EXPECT_FALSE(print.Source().Area().Assigned());
  // The listener was declared after the book and is destroyed before it, so it has to leave the
  // book's list first.
  book.RemoveListener(&listener);
}

// The page, date and sheet codes as a preview would give them.
class PreviewExpander final : public SpreadSheetAbstractHeaderFooterMacroExpander {
 protected:
  // The overrides leave the size_t reference untouched, so the base class has to step over the
  // code letter itself.
  String EvalPageNumber(StringView, size_t&) override { return u"1"; }
  String EvalPageTotal(StringView, size_t&) override { return u"3"; }
  String EvalSheetName(StringView, size_t&) override { return u"Sheet1"; }
};

TEST(HeaderFooterCodes, ExpansionTable) {
  const struct {
    const char16_t* text;
    const char16_t* expanded;
    // Red sits in the low byte: FF0000 in the text becomes 0x0000FF. The short 00FF gives red 0,
    // green 255 and blue 0, which is 0x00FF00.
    Color color;
    int32_t size;
  } cases[] = {
      {u"Page &P of &N", u"Page 1 of 3", clDefault, 11},
      {u"A&&B", u"A&B", clDefault, 11},
      {u"x&xy", u"xy", clDefault, 11},
      {u"&12Total", u"Total", clDefault, 12},
      {u"&KFF0000Red", u"Red", 0x0000FF, 11},
      {u"&K00FF", u"", 0x00FF00, 11},  // a colour cut short takes what remains
      {u"&99999999999999999999Big", u"Big", clDefault, 409},
      {u"&\"Arial,Bold\"&A", u"Sheet1", clDefault, 11},
      {u"end&", u"end&", clDefault, 11},
      {u"", u"", clDefault, 11},
  };
  for (const auto& c : cases) {
    // A new expander and font per case keep one row's size or colour out of the next; size 11 is
    // what the font starts with.
    PreviewExpander expander;
    SpreadSheetHeaderFooterFont font;
    expander.CurrentFont = &font;
    EXPECT_EQ(expander.Expand(c.text), c.expanded) << core::U8(c.text);
    EXPECT_EQ(font.FontColor, c.color) << core::U8(c.text);
    EXPECT_EQ(font.Size, c.size) << core::U8(c.text);
  }
  SpreadSheetAbstractHeaderFooterMacroExpander plain;
  EXPECT_EQ(plain.Expand(u"&12&Ushown"), u"shown");  // no current font: codes only consume
  // The base class has no page number to give, so &P throws unless a derived class overrides its
  // evaluation.
  EXPECT_THROW(plain.Expand(u"&P"), core::NotImplementedException);
}

}  // namespace
}  // namespace qv::sheet
