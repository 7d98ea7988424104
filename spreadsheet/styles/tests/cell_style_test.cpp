/*
 * Exercises cell styles as clients of shared, interned handles, with an owner that logs the
 * notifications it receives. An edit outside an explicit update takes effect at once, while
 * BeginUpdate and EndUpdate gather several edits into one result. When an update ends, the style
 * holds the table's canonical handle for its content, so many expectations compare handle pointers
 * rather than fields. Later tests build on that for number formats, borders, the merging of row
 * and column styles, and the carrying of a row's change into a cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_number_format.h"

namespace qv::sheet {
namespace {

// An owner that records what it hears.
class RecordingStyleOwner final : public ISpreadSheetCellStyleOwner {
 public:
  explicit RecordingStyleOwner(SpreadSheetCellStyles& styles) : styles_(styles) {}
  const SpreadSheetCustomFormatSettings& GetFormatSettings() override { return settings_; }
  void CellStyleChanged() override { Log.push_back("changed"); }
  void CellStyleChanging() override { Log.push_back("changing"); }
  void ProcessStyleChanges(SpreadSheetCellStyleHandle*, SpreadSheetCellStyleHandle*) override {
    Log.push_back("process");
  }
  SpreadSheetCellStyles& GetCellStyles() override { return styles_; }
  std::vector<std::string> Log;

 private:
  SpreadSheetCellStyles& styles_;
  SpreadSheetFormatSettings settings_;
};

class CellStyleTest : public ::testing::Test {
 protected:
  // Declared before the owner, which keeps a reference to it. Destruction runs in reverse, so the
  // owner goes first, and a test's local styles are gone before either.
  SpreadSheetCellStyles styles;
  RecordingStyleOwner owner{styles};
};

TEST_F(CellStyleTest, CopyOnWriteNotificationsAndSharedResults) {
  SpreadSheetCellStyle a(&owner), b(&owner);
  EXPECT_TRUE(a.IsDefault());

  // The current value: no update, no notification.
  a.SetAlignHorz(SpreadSheetDataAlignHorz::ssahGeneral);
  EXPECT_TRUE(owner.Log.empty());

  // An empty update returns to the very same handle and still notifies.
  SpreadSheetCellStyleHandle* before = a.Handle();
  a.BeginUpdate();
  a.EndUpdate();
  EXPECT_EQ(a.Handle(), before);
  // The Begin/End pair logs "changing" twice and "changed" once. No "process" entry appears, since
  // the handle ended where it began.
  EXPECT_EQ(owner.Log, (std::vector<std::string>{"changing", "changing", "changed"}));

  // The same edits on two styles end on one canonical handle.
  for (SpreadSheetCellStyle* s : {&a, &b}) {
    s->BeginUpdate();
    s->SetAlignHorz(SpreadSheetDataAlignHorz::ssahRight);
    s->Font().SetStyle(static_cast<uint8_t>(FontStyle::fsBold));
    s->Brush().SetBackgroundColor(0x00FF00);
    s->SetWordWrap(true);
    s->EndUpdate();
  }
  EXPECT_EQ(a.Handle(), b.Handle());
  EXPECT_EQ(a.Handle()->Table(), &styles);
  EXPECT_FALSE(a.IsDefault());
  // One reference for each of the two styles; the table's own entry is not counted. Once a moves
  // back to the default, b's handle drops to 1.
  EXPECT_EQ(a.Handle()->RefCount(), 2);

  // Editing back to the default formatting gives the default style.
  a.BeginUpdate();
  a.SetAlignHorz(SpreadSheetDataAlignHorz::ssahGeneral);
  a.Font().SetStyle(0);
  a.Brush().SetBackgroundColor(clDefault);
  a.SetWordWrap(false);
  a.EndUpdate();
  EXPECT_TRUE(a.IsDefault());
  EXPECT_EQ(b.Handle()->RefCount(), 1);
}

TEST_F(CellStyleTest, NumberFormatsByCodeAndId) {
  SpreadSheetCellStyle style(&owner);
  style.DataFormat().SetFormatCode(u"0.00");
  EXPECT_EQ(style.DataFormat().FormatCodeID(), 2);
  // A code that matches a built-in format resolves to the built-in handle itself, not to a second
  // handle with equal content.
  EXPECT_EQ(style.DataFormat().GetHandle(),
            styles.Formats().PredefinedFormats().GetFormatHandleByID(2));
  style.DataFormat().SetFormatCode(u"0.000 \"kg\"");
  EXPECT_EQ(style.DataFormat().FormatCodeID(), -1);
  SpreadSheetCellStyleHandle* handle = style.Handle();
  // Cleared so that the later check sees only what the rejected id causes.
  owner.Log.clear();
  try {
    style.DataFormat().SetFormatCodeID(23);
    FAIL();
  } catch (const SpreadSheetError& e) {
    EXPECT_EQ(e.Message(), u"The \"23\" format code ID is invalid");
  }
  // The id is checked before any update opens: after the error the style keeps its handle and the
  // owner has heard nothing.
  EXPECT_EQ(style.Handle(), handle);
  EXPECT_TRUE(owner.Log.empty());
  SpreadSheetNumberFormatResult result;
  style.DataFormat().Format(core::Variant(2.5), SpreadSheetCellDataType::cdtFloat, result);
  EXPECT_EQ(result.Text, u"2.500 kg");
}

TEST_F(CellStyleTest, BordersFontsAndIndent) {
  SpreadSheetCellStyle style(&owner);
  SpreadSheetBordersHandle* autoBorders = styles.Borders().CreateBorders();
  // Filled in while the handle is still unbound, because AddBorders looks handles up by their
  // content.
  autoBorders->BorderIsAuto.fill(true);
  style.BeginUpdate();
  style.Handle()->SetBorders(styles.Borders().AddBorders(autoBorders));
  style.EndUpdate();
  style.GetBorder(Border::bLeft).SetColor(0x0000FF);
  // An explicit colour clears the auto flag of its own side only. The indexes follow the Border
  // enum: 0 is left, 1 is top.
  EXPECT_FALSE(style.Handle()->Borders()->BorderIsAuto[0]);
  EXPECT_TRUE(style.Handle()->Borders()->BorderIsAuto[1]);
  EXPECT_EQ(style.GetBorder(Border::bLeft).GetColor(), 0x0000FFu);

  style.SetAlignHorzIndent(300);
  EXPECT_EQ(style.AlignHorzIndent(), 250);
  // The conversion is 20 * 72 / 96 = 15, and back 15 * 96 / 72 = 20, so this height survives
  // without rounding.
  style.Font().SetHeight(-20);  // 20 pixels at 96 per inch are 15 points
  EXPECT_EQ(style.Font().Size(), 15);
  EXPECT_EQ(style.Font().Height(), -20);
}

TEST_F(CellStyleTest, MergeTakesRowOrColumnAndTheirBorders) {
  SpreadSheetCellStyle column(&owner), row(&owner), cell(&owner);
  column.BeginUpdate();
  column.Brush().SetBackgroundColor(0x112233);
  column.GetBorder(Border::bLeft).SetStyle(SpreadSheetCellBorderStyle::sscbsThick);
  column.GetBorder(Border::bTop).SetStyle(SpreadSheetCellBorderStyle::sscbsDotted);
  column.EndUpdate();

  // A default row: everything from the column.
  cell.Merge(column, row);
  EXPECT_EQ(cell.Handle(), column.Handle());

  row.BeginUpdate();
  row.Brush().SetBackgroundColor(0x445566);
  row.GetBorder(Border::bTop).SetStyle(SpreadSheetCellBorderStyle::sscbsDouble);
  row.EndUpdate();
  cell.Merge(column, row);
  // The row's fill wins over the column's. Borders are settled side by side: the top is set in
  // both and takes the row's double line, the left is untouched in the row and keeps the column's
  // thick one.
  EXPECT_EQ(cell.Brush().BackgroundColor(), 0x445566u);
  EXPECT_EQ(cell.GetBorder(Border::bTop).GetStyle(), SpreadSheetCellBorderStyle::sscbsDouble);
  EXPECT_EQ(cell.GetBorder(Border::bLeft).GetStyle(), SpreadSheetCellBorderStyle::sscbsThick);
}

TEST_F(CellStyleTest, MergeHelperCarriesOnlyWhatChanged) {
  SpreadSheetCellStyle rowStyle(&owner), cell(&owner);
  cell.Font().SetStyle(static_cast<uint8_t>(FontStyle::fsItalic));
  cell.Font().SetName(u"Arial");

  SpreadSheetCellStyleHandle* prev = rowStyle.Handle();
  // The helper needs the old handle after rowStyle has moved on, so the test holds its own
  // reference until the Release below.
  prev->AddRef();
  rowStyle.BeginUpdate();
  rowStyle.Font().SetStyle(static_cast<uint8_t>(FontStyle::fsBold));
  // Interned fonts can be shared, so the script is set on an unbound clone. It is cloned after
  // bold was set and therefore carries both changes.
  SpreadSheetFontHandle* script = rowStyle.Handle()->Font()->Clone();
  script->Script = SpreadSheetFontScript::fsSubscript;
  rowStyle.Handle()->SetFont(styles.Fonts().AddFont(script));
  rowStyle.EndUpdate();

  const SpreadSheetCellStyleMergeHelper helper(prev, rowStyle.Handle());
  EXPECT_TRUE(helper.IsUpdateBestFitNeeded());
  // Style bits are merged one by one: bold (1) joins the cell's italic (2) to give 3.
  helper.ProcessCellStyle(cell);
  // Bold added, italic kept, the name kept, the script not carried.
  EXPECT_EQ(cell.Font().Style(),
            static_cast<uint8_t>(FontStyle::fsBold) | static_cast<uint8_t>(FontStyle::fsItalic));
  EXPECT_EQ(cell.Font().Name(), u"Arial");
  EXPECT_EQ(cell.Handle()->Font()->Script, SpreadSheetFontScript::fsNone);
  prev->Release();
  EXPECT_FALSE(
      SpreadSheetCellStyleMergeHelper(cell.Handle(), cell.Handle()).IsUpdateBestFitNeeded());
}

TEST_F(CellStyleTest, DisplayStyleAndFreeFont) {
  SpreadSheetCellDisplayStyle display(&owner);
  display.SetIconIndex(3);
  display.SetShowCellValue(false);
  display.DataBar().Color1 = 0xFF;
  EXPECT_FALSE(display.DataBar().IsEmpty());
  display.Reset();
  EXPECT_EQ(display.IconIndex(), -1);
  EXPECT_TRUE(display.ShowCellValue());
  EXPECT_TRUE(display.DataBar().IsEmpty());

  // A font can also stand on a font table alone, with no cell style or owner behind it; an edit
  // moves it to another handle of that table.
  SpreadSheetFont font(&styles.Fonts());
  EXPECT_TRUE(font.IsDefault());
  font.SetSize(20);
  EXPECT_FALSE(font.IsDefault());
  EXPECT_EQ(font.GetHandle()->Table(), &styles.Fonts());
}

}  // namespace
}  // namespace qv::sheet
