// Copy, cut and paste of cells through the system clipboard: the formats offered, tiling,
// cut sources, paste special, the size rules, the binary blocks' checks, pictures, the
// web page header and the cell-data streams of both layouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <functional>
#include <string>

#include "core/stream.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/text/locale_format.h"
#include "platform/ui/services/clipboard.h"
#include "spreadsheet/formats/clipboard/clipboard_formats.h"
#include "spreadsheet/formats/clipboard/older_cell_data_stream.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {
namespace {

using PO = SpreadSheetClipboardPasteOption;

// Each test gets an empty clipboard, a new workbook with undo history and fixed format settings,
// so the user's regional settings do not change how numbers are read or written. Mind the two
// orders of coordinates: cell calls take row then column, both from zero, while Area is left, top,
// right, bottom and points are column first. B3 is thus CreateCell(2, 1) but Area{1, 2, 1, 2}.
class ClipboardCopyPasteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetClipboardFormats(); }
  // Some tests call this again in mid-test to start over, so it has to work without a TearDown in
  // between.
  void SetUp() override {
    platform::text::SetUserFormatSettings(platform::text::FormatSettings{});
    platform::ui::ClearClipboard();
    book = std::make_unique<CustomSpreadSheet>();
    book->OptionsBehavior().SetHistory(true);
    sheet = book->ActiveSheetAsTable();
  }
  void TearDown() override {
    book.reset();
    platform::text::ResetUserFormatSettings();
  }
  // A1:B2 holding 1, 2 / 3, 4.
  void FillBlock() {
    sheet->CreateCell(0, 0)->SetAsFloat(1);
    sheet->CreateCell(0, 1)->SetAsFloat(2);
    sheet->CreateCell(1, 0)->SetAsFloat(3);
    sheet->CreateCell(1, 1)->SetAsFloat(4);
  }
  // Without a shift state the area replaces the selection; with Ctrl it is added as a further
  // area.
  void Select(StringView area, SpreadSheetShiftState shift = SpreadSheetShiftState::None) {
    sheet->Selection().Add(area, shift);
  }
  void Copy(StringView area) {
    Select(area);
    sheet->CopyToClipboard();
  }
  // Returns -1 for a cell that does not exist, so a missing cell is not mistaken for one holding
  // 0.
  double Value(int32_t row, int32_t column) {
    SpreadSheetCell* cell = sheet->GetCell(row, column);
    return cell ? cell->GetAsFloat() : -1;
  }
  // A cell that was never created and one that exists without a value both count as empty.
  bool Empty(int32_t row, int32_t column) {
    SpreadSheetCell* cell = sheet->GetCell(row, column);
    return !cell || cell->IsEmptyValue();
  }
  // Counts cells with a value; cells that exist only for their style are left out.
  int32_t FilledCells(const Area& area) {
    int32_t count = 0;
    sheet->ForEachCell(area, [&](SpreadSheetCell* c) { count += c->IsEmptyValue() ? 0 : 1; });
    return count;
  }
  std::unique_ptr<CustomSpreadSheet> book;
  SpreadSheetTableView* sheet = nullptr;
};

QStringList ClipboardTypes() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data ? data->formats() : QStringList{};
}

TEST_F(ClipboardCopyPasteTest, ACopyOffersEveryFormatAndPastesThroughTheBinaryBlocks) {
  FillBlock();
  Copy(u"A1:B2");
  const QStringList types = ClipboardTypes();
  EXPECT_TRUE(types.contains("application/x-qvoffice-qvspreadsheet"))
      << types.join(",").toStdString();
  EXPECT_TRUE(types.contains("application/x-qvoffice-xml-spreadsheet"));
  EXPECT_TRUE(types.contains("text/plain;charset=utf-8"));
  EXPECT_TRUE(types.contains("text/plain"));
  EXPECT_TRUE(types.contains("text/html"));
  EXPECT_TRUE(types.contains("text/rtf"));  // a table for word processors
  // Every row ends in CR LF, the last one included.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "1\t2\r\n3\t4\r\n");
  // HTML goes out only; the native data comes back first.
  SpreadSheetClipboardDataPtr data = SpreadSheetTableViewClipboardHelper::GetData();
  ASSERT_TRUE(data);
  EXPECT_TRUE(dynamic_cast<SpreadSheetBinaryClipboardFormatData*>(data.get()));
  // The original area and the sheet's GUID travel with the data, so a paste can tell where the
  // cells came from.
  EXPECT_EQ(data->GetOriginalArea(), (Area{0, 0, 1, 1}));
  EXPECT_EQ(data->GetMode(), SpreadSheetClipboardCopyMode::ccmCopy);
  EXPECT_EQ(data->GetViewID(), sheet->GUID());
  EXPECT_FALSE(SpreadSheetHTMLClipboardFormat::Instance().CanLoadFromClipboard());
  EXPECT_FALSE(book->ClipboardArea().IsEmpty());
  // Another program replacing the clipboard drops the marked copy area.
  QGuiApplication::clipboard()->setText("foreign");
  EXPECT_TRUE(book->ClipboardArea().IsEmpty());
}

TEST_F(ClipboardCopyPasteTest, ABlockTilesOnlyASelectionThatIsAMultipleOfIt) {
  struct Case {
    const char16_t* target;
    int32_t pastes;
  };
  // The block is 2 by 2. D1:G4 is 4 by 4 and holds it four times, giving 16 filled cells; D1:F3 is
  // 3 by 3, no multiple, so the block goes in once at the corner, as it does for the single cell
  // D1.
  const Case cases[] = {{u"D1:G4", 4}, {u"D1:F3", 1}, {u"D1", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.target));
    // A new workbook for each case keeps the cells of the previous paste out of the count.
    SetUp();
    FillBlock();
    Copy(u"A1:B2");
    Select(c.target);
    sheet->PasteFromClipboard();
    // The counted area starts at column D, so the source in A1:B2 is not included.
    EXPECT_EQ(FilledCells(Area{3, 0, 10, 10}), 4 * c.pastes);
    EXPECT_EQ(Value(0, 3), 1);
    EXPECT_EQ(Value(1, 4), 4);
  }
  // One cell fills two separate areas whole; the selection stays as it was.
  SetUp();
  sheet->CreateCell(0, 0)->SetAsFloat(7);
  Copy(u"A1");
  Select(u"C3:D4");
  Select(u"F6:F8", SpreadSheetShiftState::Ctrl);
  sheet->PasteFromClipboard();
  EXPECT_EQ(FilledCells(Area{2, 2, 3, 3}), 4);
  EXPECT_EQ(FilledCells(Area{5, 5, 5, 7}), 3);
  ASSERT_EQ(sheet->Selection().Count(), 2);
  EXPECT_EQ(sheet->Selection().Items(0), (Area{2, 2, 3, 3}));
  EXPECT_EQ(sheet->Selection().Items(1), (Area{5, 5, 5, 7}));
  // The focus is still F6, the first cell of the area added last.
  EXPECT_EQ(sheet->Selection().FocusedRow(), 5);
  EXPECT_EQ(sheet->Selection().FocusedColumn(), 5);
}

TEST_F(ClipboardCopyPasteTest, ACutClearsItsSourceOutsideThePastedBlockAndPastesOnce) {
  FillBlock();
  sheet->CreateCell(0, 0)->Style().SetLocked(false);
  Select(u"A1:B2");
  sheet->CutToClipboard();
  // The target B2:C3 overlaps the source in B2. That cell must end with the pasted 1 in place of
  // its old 4, while the three source cells outside the target are emptied.
  Select(u"B2");
  sheet->PasteFromClipboard();
  EXPECT_TRUE(Empty(0, 0));
  EXPECT_TRUE(Empty(0, 1));
  EXPECT_TRUE(Empty(1, 0));
  EXPECT_EQ(Value(1, 1), 1);
  EXPECT_EQ(Value(1, 2), 2);
  EXPECT_EQ(Value(2, 1), 3);
  EXPECT_EQ(Value(2, 2), 4);
  EXPECT_TRUE(sheet->GetCell(1, 1)->Style().Locked() == false);  // the style came along
  EXPECT_FALSE(sheet->CanPasteFromClipboard());                  // the clipboard was emptied
  // One undo step brings the cells back where they were.
  book->History().Undo();
  EXPECT_EQ(Value(1, 1), 4);
  EXPECT_TRUE(Empty(2, 2));
}

TEST_F(ClipboardCopyPasteTest, PasteSpecialWithValuesOnlyLeavesTheTargetStyles) {
  FillBlock();
  sheet->CreateCell(0, 0)->Style().Font().SetSize(20);
  // The target has its own font size, so the check can tell a kept style (14) from a copied one
  // (20) and from the default.
  sheet->CreateCell(4, 4)->Style().Font().SetSize(14);
  Copy(u"A1:B2");
  Select(u"E5");
  ASSERT_TRUE(sheet->CanPasteFromClipboard(static_cast<uint8_t>(PO::cpoValues)));
  sheet->PasteFromClipboard(static_cast<uint8_t>(PO::cpoValues));
  EXPECT_EQ(Value(4, 4), 1);
  EXPECT_EQ(sheet->GetCell(4, 4)->Style().Font().Size(), 14);
  // Paste special passes over formats without paste options: text alone offers nothing.
  QGuiApplication::clipboard()->setText("5\t6");
  EXPECT_FALSE(SpreadSheetTableViewClipboardHelper::CanPaste(static_cast<uint8_t>(PO::cpoValues)));
  EXPECT_TRUE(SpreadSheetTableViewClipboardHelper::CanPaste(kDefaultClipboardPasteOptions));
}

// Everything moves from A1 to E10, four columns right and nine rows down, and each expected
// address follows from that: A1 becomes E10, Z9 becomes AD18, the merge A2:B2 becomes E11:F11 and
// the array A3:B4 becomes E12:F13.
TEST_F(ClipboardCopyPasteTest, FormulasMergesLinksAndArraysTravelInTheBinaryBlocks) {
  sheet->CreateCell(0, 0)->SetAsFloat(3);
  sheet->CreateCell(0, 1)->SetText(u"=A1*2");
  sheet->CreateCell(0, 2)->SetText(u"=Z9+1");  // outside the copy: still a formula here
  sheet->MergedCells().Add(Area{0, 1, 1, 1});
  sheet->Hyperlinks().Add(0, 0)->SetValue(u"https://example.org/");
  sheet->AddArrayFormula(u"=A1+1", Area{0, 2, 1, 3});
  sheet->Containers().AddCommentContainer(sheet->GetCell(0, 1))->SetAuthor(u"Ann");
  Copy(u"A1:C4");
  Select(u"E10");
  sheet->PasteFromClipboard();
  EXPECT_EQ(sheet->GetCell(9, 5)->GetAsFormula()->AsText(), u"=E10*2");
  EXPECT_EQ(Value(9, 5), 6);
  EXPECT_EQ(sheet->GetCell(9, 6)->GetAsFormula()->AsText(), u"=AD18+1");
  ASSERT_NE(sheet->MergedCells().FindCell(10, 4), nullptr);
  EXPECT_EQ(sheet->MergedCells().FindCell(10, 4)->GetArea(), (Area{4, 10, 5, 10}));
  ASSERT_NE(sheet->Hyperlinks().FindItem(9, 4), nullptr);
  EXPECT_EQ(sheet->Hyperlinks().FindItem(9, 4)->Value(), u"https://example.org/");
  SpreadSheetCommentContainer* comment = sheet->Containers().FindCommentContainer(9, 5);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->Author(), u"Ann");
  // The pasted comment sits at the default place of its new cell, not at the position it had
  // beside B1.
  EXPECT_EQ(comment->Calculator().CalculateBounds().Left,
            SpreadSheetCommentContainer::GetDefaultPosition(comment->Cell()).Left);
  EXPECT_NE(sheet->Containers().FindCommentContainer(0, 1), nullptr);  // the copy's stays
  SpreadSheetFormula* array = sheet->GetCell(11, 4)->GetAsFormula();
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->IsArrayFormula());
  EXPECT_EQ(array->ArrayFormulaArea(), (Area{4, 11, 5, 12}));
  // The array's formula follows the move to =E10+1, and E10 holds the pasted 3.
  EXPECT_EQ(Value(12, 5), 4);
  // Part of an array copied: the copied part becomes an array of its own size.
  Copy(u"A3:A4");
  Select(u"H1");
  sheet->PasteFromClipboard();
  ASSERT_NE(sheet->GetCell(0, 7)->GetAsFormula(), nullptr);
  EXPECT_EQ(sheet->GetCell(0, 7)->GetAsFormula()->ArrayFormulaArea(), (Area{7, 0, 7, 1}));
}

TEST_F(ClipboardCopyPasteTest, APastedFormulaTypedAgainAfterItsReferencesMovedTakesTheTypedText) {
  sheet->CreateCell(0, 1)->SetText(u"=A5+A6");
  Copy(u"B1");
  Select(u"C1");
  sheet->PasteFromClipboard();
  ASSERT_EQ(sheet->GetCell(0, 2)->GetAsFormula()->AsText(), u"=B5+B6");
  // The row goes in above row 5, so both references move down by one while C1 itself stays in
  // place.
  sheet->InsertRows(2, 1);
  ASSERT_EQ(sheet->GetCell(0, 2)->GetAsFormula()->AsText(), u"=B6+B7");
  // The text the paste gave it now means other cells: it is taken, not passed over.
  sheet->CreateCell(0, 2)->SetText(u"=B5+B6");
  EXPECT_EQ(sheet->GetCell(0, 2)->GetAsFormula()->AsText(), u"=B5+B6");
}

TEST_F(ClipboardCopyPasteTest, PastesThatBreakTheSizeRulesAreRefusedBeforeAnythingChanges) {
  // Numbers the six cells from 0 to 5, so the bottom right cell B3 holds 5 and shows whether a
  // whole block arrived.
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 2; ++c) sheet->CreateCell(r, c)->SetAsFloat(r * 2 + c);
  Copy(u"A1:B3");
  // The block is two columns by three rows. D1:G3 holds it twice side by side, and the single cell
  // J10 takes it once as J10:K12, so both areas may be pasted together.
  Select(u"D1:G3");
  Select(u"J10", SpreadSheetShiftState::Ctrl);
  EXPECT_NO_THROW(sheet->PasteFromClipboard());
  EXPECT_EQ(Value(2, 6), 5);
  EXPECT_EQ(Value(11, 10), 5);
  // The count is taken after selecting and again after the error, which shows that the paste was
  // refused as a whole and not stopped halfway.
  const auto refused = [&](const std::function<void()>& select) {
    SCOPED_TRACE("refused");
    select();
    const int32_t before = FilledCells(WholeSheetArea());
    EXPECT_THROW(sheet->PasteFromClipboard(), SpreadSheetError);
    EXPECT_EQ(FilledCells(WholeSheetArea()), before);
  };
  // D20:F22 is three columns wide, no multiple of two. Alone such an area would take the block
  // once, as D1:F3 does in the tiling test; together with a second area it is refused.
  refused([&] {
    Select(u"D20:F22");
    Select(u"M1", SpreadSheetShiftState::Ctrl);
  });
  // From the last row but one only two rows are left, and the block needs three.
  refused([&] { sheet->Selection().SelectCell(kMaxRowIndex - 1, 0); });
  // A cut pastes into one area only; with two areas it cannot even be cut.
  Select(u"A1:B3");
  Select(u"D1", SpreadSheetShiftState::Ctrl);
  EXPECT_FALSE(sheet->CanCutToClipboard());
  EXPECT_THROW(sheet->CutToClipboard(), SpreadSheetError);
}

TEST_F(ClipboardCopyPasteTest, WholeColumnsBringTheirWidths) {
  sheet->Columns().ItemAt(1)->SetSize(140);
  sheet->CreateCell(3, 1)->SetAsFloat(1);
  // Selecting the column itself, not just its cells, is what makes the width travel.
  sheet->Selection().SelectColumns(1, 1);
  sheet->CopyToClipboard();
  sheet->Selection().SelectCell(0, 4);
  sheet->PasteFromClipboard();
  EXPECT_EQ(sheet->Columns().ItemAt(4)->Size(), 140);
  EXPECT_EQ(Value(3, 4), 1);
  // The whole sheet copies only what it holds.
  sheet->Selection().SelectAll();
  sheet->CopyToClipboard();
  // The last row with a value is row 4, so the text has four lines, not one for every row of the
  // sheet.
  EXPECT_EQ(QGuiApplication::clipboard()->text().count('\n'), 4);
}

TEST_F(ClipboardCopyPasteTest, TextFromOtherProgramsPastesFromTheFocusedCell) {
  QGuiApplication::clipboard()->setText("1\tword\t2.5");
  Select(u"B5");
  sheet->PasteFromClipboard();
  EXPECT_EQ(Value(4, 1), 1);
  EXPECT_EQ(sheet->GetCell(4, 2)->GetAsString(), u"word");
  // Reading 2.5 as a number relies on the format settings fixed in SetUp; a decimal comma from the
  // user's region would make it text.
  EXPECT_EQ(Value(4, 3), 2.5);
}

TEST_F(ClipboardCopyPasteTest, APictureOnTheClipboardIsAddedAtTheFocusedCell) {
  platform::imaging::Bitmap pixels(30, 20);
  platform::ui::ClipboardContent content;
  // Only a PNG is offered, so the paste cannot pick cells or text instead.
  content.SetPng(platform::imaging::EncodePng(pixels));
  platform::ui::SetClipboardContent(content);
  Select(u"C4");
  sheet->PasteFromClipboard();
  ASSERT_EQ(sheet->Containers().Count(), 1);
  auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(sheet->Containers().Items(0));
  ASSERT_NE(picture, nullptr);
  const core::Rect cell = sheet->GetAbsoluteCellBounds(3, 2);
  const core::Rect bounds = picture->Calculator().CalculateBounds();
  // The picture keeps its size of 30 by 20 and its top left corner is that of C4.
  EXPECT_EQ(bounds, (core::Rect{cell.Left, cell.Top, cell.Left + 30, cell.Top + 20}));
  // The new picture has the focus, so the copy that follows takes the picture and not the cell C4.
  EXPECT_EQ(sheet->Selection().FocusedContainer(), 0);
  // Copying the focused picture offers the binary data and the PNG; no text comes along.
  sheet->CopyToClipboard();
  EXPECT_TRUE(platform::ui::ClipboardHasPng());
  EXPECT_TRUE(ClipboardTypes().contains("application/x-qvoffice-qvspreadsheet"));
  EXPECT_FALSE(ClipboardTypes().contains("text/plain"));
  // Pasted back through the binary data: a second picture beside the focused one.
  sheet->PasteFromClipboard();
  ASSERT_EQ(sheet->Containers().Count(), 2);
  auto* copy = dynamic_cast<SpreadSheetPictureContainer*>(sheet->Containers().Items(1));
  ASSERT_NE(copy, nullptr);
  // Pasting while a picture is focused places the copy 10 to the right and 10 down, so it does not
  // hide the first one.
  EXPECT_EQ(copy->Calculator().CalculateBounds(),
            (core::Rect{bounds.Left + 10, bounds.Top + 10, bounds.Right + 10, bounds.Bottom + 10}));
  EXPECT_EQ(sheet->Selection().FocusedContainer(), 1);
  // Cutting a focused object copies it and deletes it; no cell is cut.
  sheet->CutToClipboard();
  // The object is deleted by the cut itself, not by a later paste, which is why the clipboard data
  // reports a plain copy.
  EXPECT_EQ(sheet->Containers().Count(), 1);
  EXPECT_EQ(SpreadSheetTableViewClipboardHelper::GetData()->GetMode(),
            SpreadSheetClipboardCopyMode::ccmCopy);
}

TEST_F(ClipboardCopyPasteTest, TheWebPageHeaderCountsItsOwnLength) {
  // Offsets count from the start of the header, so the page begins at the header's own length and
  // ends 123 bytes later. The fixed ten digits keep that length the same whatever the numbers are.
  const std::string header = HTMLClipboardHeader(123);
  EXPECT_EQ(header.rfind("Version:0.9\r\n", 0), 0u);
  const size_t at = header.find("StartHTML:");
  ASSERT_NE(at, std::string::npos);
  // The label "StartHTML:" is ten characters long, so the digits begin at at + 10; "EndHTML:" has
  // eight, hence end + 8 below.
  EXPECT_EQ(std::stoul(header.substr(at + 10, 10)), header.size());
  const size_t end = header.find("EndHTML:");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(std::stoul(header.substr(end + 8, 10)), header.size() + 123);
  EXPECT_EQ(header.substr(header.size() - 4), "\r\n\r\n");
}

// ---- The binary blocks' checks ----------------------------------------------------------------

// The blocks of a copy of A1:B2 with a link, as bytes.
std::vector<uint8_t> BinaryBlocksOf(SpreadSheetTableView& sheet) {
  SpreadSheetClipboardDataPtr data = SpreadSheetBinaryClipboardFormat::Instance().Build(
      Area{0, 0, 1, 1}, nullptr, sheet, SpreadSheetClipboardCopyMode::ccmCopy);
  core::MemoryStream stream;
  SpreadSheetBinaryClipboardFormat::Instance().SaveToStream(stream, *data);
  return stream.Data();
}

// The offset of a block's bytes (after its identifier and count).
size_t BlockBody(const std::vector<uint8_t>& bytes, const char* id) {
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t size =
        bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | uint32_t(bytes[at + 7]) << 24;
    if (std::equal(id, id + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at))) return at + 8;
    at += 8 + size;
  }
  return 0;
}

// Writes four bytes, lowest first, over existing ones; the vector is not enlarged, so at + 3 must
// lie inside it.
void PutInteger(std::vector<uint8_t>& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(uint32_t(value) >> (8 * i));
}

TEST_F(ClipboardCopyPasteTest, BinaryBlocksOutsideTheirDataAreRefused) {
  FillBlock();
  sheet->Hyperlinks().Add(1, 1)->SetValue(u"https://example.org/");
  const std::vector<uint8_t> good = BinaryBlocksOf(*sheet);
  // Blocks in another order, with an unknown one among them, read the same.
  {
    // BlockBody points behind the eight header bytes, so 8 is taken off to cut the bytes at the
    // start of the CELS block. That block and those after it come first, then the unknown one,
    // then the blocks that stood before it.
    std::vector<uint8_t> reordered(
        good.begin() + static_cast<std::ptrdiff_t>(BlockBody(good, "CELS") - 8), good.end());
    const std::vector<uint8_t> extra = {'X', 'T', 'R', 'A', 2, 0, 0, 0, 9, 9};
    reordered.insert(reordered.end(), extra.begin(), extra.end());
    reordered.insert(reordered.end(), good.begin(),
                     good.begin() + static_cast<std::ptrdiff_t>(BlockBody(good, "CELS") - 8));
    core::MemoryStream in(reordered);
    SpreadSheetClipboardDataPtr data =
        SpreadSheetBinaryClipboardFormat::Instance().LoadFromStream(in);
    data->Paste(*sheet, {5, 5}, kDefaultClipboardPasteOptions);
    // Pasted with its corner at F6, the block puts the 4 of B2 into G7.
    EXPECT_EQ(Value(6, 6), 4);
  }
  const size_t cels = BlockBody(good, "CELS");
  // Finds the first cell's record: 32 bytes for two areas, a four-byte length, the bytes it
  // counts, and four more bytes. In the record, row, column, style index and size take four bytes
  // each, so the content starts 16 bytes in.
  const size_t cells =
      cels + 32 + 4 + (good[cels + 32] | good[cels + 33] << 8 | good[cels + 34] << 16) + 4;
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // Each case spoils one value in an otherwise good copy, so the error can only come from that
  // value. Offsets from cels address the two areas: 8 is the right edge of the original area and
  // 16 the left edge of the data area.
  const Case cases[] = {
      {"truncated", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
      {"block count past the end",
       [&](std::vector<uint8_t>& b) { PutInteger(b, cels - 4, 1 << 30); }},
      {"original area past the sheet",
       [&](std::vector<uint8_t>& b) { PutInteger(b, cels + 8, kMaxColumnIndex + 5); }},
      {"data area not at the origin",
       [&](std::vector<uint8_t>& b) { PutInteger(b, cels + 16, 3); }},
      {"cell row outside the data", [&](std::vector<uint8_t>& b) { PutInteger(b, cells, 7); }},
      {"negative cell column", [&](std::vector<uint8_t>& b) { PutInteger(b, cells + 4, -1); }},
      {"style index past the styles",
       [&](std::vector<uint8_t>& b) { PutInteger(b, cells + 8, 99); }},
      {"record size past the stream",
       [&](std::vector<uint8_t>& b) { PutInteger(b, cells + 12, 1 << 20); }},
      // The second cell's record: the first would have been pasted already.
      {"cell record of no kind",
       [&](std::vector<uint8_t>& b) {
         // Steps over the first record (16 bytes plus its content) and the 16 leading bytes of the
         // second. If the first content were 11 bytes, the byte changed would be at cells + 43.
         b[cells + 16 + (b[cells + 12] | b[cells + 13] << 8) + 16] = 200;
       }},
      {"merge count past the block",
       [&](std::vector<uint8_t>& b) { PutInteger(b, BlockBody(b, "MCEL"), 1000); }},
      {"copy mode out of range", [&](std::vector<uint8_t>& b) { b[BlockBody(b, "INFO") + 4] = 7; }},
      {"hyperlink offset outside",
       [&](std::vector<uint8_t>& b) { PutInteger(b, BlockBody(b, "HLNK") + 4, 50); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    // Counted anew for each case, because the good blocks pasted above are still on the sheet.
    const int32_t before = FilledCells(WholeSheetArea());
    // Loading and pasting share the block since some faults show up when the blocks are read and
    // others only against the cells; either way the target must stay empty.
    EXPECT_THROW(
        {
          core::MemoryStream in(bytes);
          SpreadSheetClipboardDataPtr data =
              SpreadSheetBinaryClipboardFormat::Instance().LoadFromStream(in);
          data->Paste(*sheet, {10, 10}, kDefaultClipboardPasteOptions);
        },
        SpreadSheetFormatError);
    EXPECT_EQ(FilledCells(Area{10, 10, 20, 20}), 0);
    EXPECT_EQ(FilledCells(WholeSheetArea()), before);
  }
}

// ---- Cell-data streams ------------------------------------------------------------------------

class OlderStreamBuilder {
 public:
  // Writes version 7 records, as the reader expects, and starts with the signature of the older
  // layout.
  OlderStreamBuilder() : w_(stream_, 7) { w_.WriteCardinal(0x53500001); }
  Writer& W() { return w_; }
  void Nested(const core::MemoryStream& s) {
    w_.WriteInteger(static_cast<int32_t>(s.Data().size()));
    w_.WriteBytes(s.Data().data(), static_cast<int64_t>(s.Data().size()));
  }
  // Rewinds to the signature on every call, so the same bytes can be read more than once; write
  // everything before the first call.
  core::MemoryStream& Stream() {
    stream_.Seek(0, core::SeekOrigin::Begin);
    return stream_;
  }

 private:
  // Declared before the writer, which is constructed on it.
  core::MemoryStream stream_;
  Writer w_;
};

TEST_F(ClipboardCopyPasteTest, TheOlderStreamReadsItsExtensionsByVersion) {
  struct Case {
    const char* name;
    std::function<void(Writer&)> tail;
    SpreadSheetClipboardCopyMode mode;
    const char16_t* viewID;
    Area original;
  };
  // The tails differ only in what follows the marker. Their mode bytes show the numbering: 1 reads
  // as a copy and 2 as a cut.
  const Case cases[] = {
      {"no extension", [](Writer& w) { w.WriteInteger(1); }, SpreadSheetClipboardCopyMode::ccmNone,
       u"", kInvalidArea},
      {"sub-version 2",
       [](Writer& w) {
         w.WriteInteger(2), w.WriteInteger(0), w.WriteInteger(2), w.WriteRect({1, 1, 2, 2});
       },
       SpreadSheetClipboardCopyMode::ccmCopy, u"", Area{1, 1, 2, 2}},
      {"sub-version 3",
       [](Writer& w) {
         w.WriteInteger(2), w.WriteInteger(0), w.WriteInteger(3), w.WriteRect({1, 1, 2, 2});
         w.WriteByte(2), w.WriteWideString(u"{sheet}");
       },
       SpreadSheetClipboardCopyMode::ccmCut, u"{sheet}", Area{1, 1, 2, 2}},
      {"sub-version 4 without comments",
       [](Writer& w) {
         w.WriteInteger(2), w.WriteInteger(0), w.WriteInteger(4), w.WriteRect({1, 1, 2, 2});
         w.WriteByte(1), w.WriteWideString(u"{s}"), w.WriteInteger(1);
       },
       SpreadSheetClipboardCopyMode::ccmCopy, u"{s}", Area{1, 1, 2, 2}},
      {"sub-version 4 with comments",
       [](Writer& w) {
         w.WriteInteger(2), w.WriteInteger(0), w.WriteInteger(4), w.WriteRect({1, 1, 2, 2});
         // The marker 3 announces comments and the 0 is their byte count, so an empty block has to
         // be accepted.
         w.WriteByte(1), w.WriteWideString(u"{s}"), w.WriteInteger(3), w.WriteInteger(0);
       },
       SpreadSheetClipboardCopyMode::ccmCopy, u"{s}", Area{1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OlderStreamBuilder b;
    b.W().WriteCardinal(0);  // no cell data: straight on to the marker
    c.tail(b.W());
    core::MemoryStream& s = b.Stream();
    // Skips the signature, because ReadOlderCellDataStream starts behind it.
    s.Seek(4, core::SeekOrigin::Begin);
    SpreadSheetClipboardDataPtr data = ReadOlderCellDataStream(s);
    EXPECT_EQ(data->GetMode(), c.mode);
    EXPECT_EQ(data->GetViewID(), c.viewID);
    EXPECT_EQ(data->GetOriginalArea(), c.original);
    // Shows that each sub-version consumes exactly its own fields; one read too few or too many
    // would end elsewhere or fail.
    EXPECT_EQ(s.Position(), s.Size());  // nothing left unread
  }
}

TEST_F(ClipboardCopyPasteTest, CellDataStreamsPasteAtTheDestinationAndKeepTheSelection) {
  // The older layout: two positions, a cell with a style and a link, then an empty one.
  sheet->CreateCell(2, 3)->SetAsFloat(99);
  sheet->Options().SetProtected(true);
  // The destination C3 must exist and be locked for the first paste to be refused under
  // protection.
  sheet->CreateCell(2, 2);  // locked by default
  OlderStreamBuilder b;
  b.W().WriteCardinal(1);
  // Two columns in one row, so the cells stream must hold exactly two records; the zero after it
  // is the number of merges.
  b.W().WriteRect({0, 0, 1, 0});
  b.W().WriteInteger(0);
  core::MemoryStream styles, cells, empty;
  {
    Writer s(styles);
    // The single style has index 0, the index that the cell record below refers to.
    book->CellStyles().DefaultStyle()->SaveToStream(s);
    Writer w(cells, 7);
    w.WriteInteger(0), w.WriteInteger(0), w.WriteBoolean(true), w.WriteInteger(0);
    w.WriteByte(static_cast<uint8_t>(SpreadSheetCellDataType::cdtFloat));
    const double value = 42;
    // A number takes ten bytes in a version 7 record: the double in the first eight, the last two
    // zero.
    uint8_t raw[10] = {};
    std::memcpy(raw, &value, 8);
    w.WriteBytes(raw, 10);
    w.WriteBoolean(false);
    // The shortest possible record: two reserved integers and two false flags, ten bytes in all.
    w.WriteInteger(0), w.WriteInteger(0), w.WriteBoolean(false), w.WriteBoolean(false);
  }
  // The order is fixed: styles, cells, containers.
  b.Nested(styles);
  b.Nested(cells);
  b.Nested(empty);
  b.W().WriteInteger(0);  // no array formulas
  b.W().WriteInteger(0);  // no extension
  // Protection is lifted just to move the selection to H8, away from the destination, so the last
  // check can tell whether pasting moved it.
  sheet->Options().SetProtected(false);
  Select(u"H8");
  sheet->Options().SetProtected(true);
  EXPECT_THROW(sheet->PasteCellDataFromStream({2, 2}, b.Stream(), kDefaultClipboardPasteOptions),
               SpreadSheetProtectionError);
  sheet->Options().SetProtected(false);
  // Stream() rewinds, so the paste that was refused does not leave the second attempt at the wrong
  // place.
  sheet->PasteCellDataFromStream({2, 2}, b.Stream(), kDefaultClipboardPasteOptions);
  EXPECT_EQ(Value(2, 2), 42);
  ASSERT_NE(sheet->GetCell(2, 3), nullptr);  // the record without a cell empties it
  EXPECT_TRUE(sheet->GetCell(2, 3)->IsEmptyValue());
  EXPECT_EQ(sheet->Selection().Items(0), (Area{7, 7, 7, 7}));

  // The newer layout round-trips through the binary blocks; other signatures do nothing.
  core::MemoryStream stream;
  sheet->CopyCellDataToStream(u"C3:D3", stream);
  stream.Seek(0, core::SeekOrigin::Begin);
  sheet->PasteCellDataFromStream({0, 10}, stream, kDefaultClipboardPasteOptions);
  // The destination is a point, column first: {0, 10} is A11, which is row 10 here.
  EXPECT_EQ(Value(10, 0), 42);
  core::MemoryStream other(std::vector<uint8_t>{'N', 'O', 'P', 'E', 1, 2, 3});
  sheet->PasteCellDataFromStream({0, 20}, other, kDefaultClipboardPasteOptions);
  EXPECT_EQ(FilledCells(Area{0, 20, 5, 25}), 0);
}

// ---- Merging, hiding ---------------------------------------------------------------------------

TEST_F(ClipboardCopyPasteTest, MergingReplacesMergesInsideAndHidingMakesEveryItem) {
  // A1:B1 and C3:D4 both lie inside A1:D4, so the merge has to remove both, and a single undo has
  // to bring both back.
  sheet->MergedCells().Add(Area{0, 0, 1, 0});
  sheet->MergedCells().Add(Area{2, 2, 3, 3});
  Select(u"A1:D4");
  sheet->MergeSelected();
  EXPECT_EQ(sheet->MergedCells().Count(), 1);
  EXPECT_EQ(sheet->MergedCells().First()->GetArea(), (Area{0, 0, 3, 3}));
  book->History().Undo();
  EXPECT_EQ(sheet->MergedCells().Count(), 2);
  Select(u"B3:C6");
  sheet->HideSelectedRows();
  // B3:C6 covers the rows with indexes 2 to 5. Each needs an item of its own to hold the hidden
  // state, even where the row has no cells.
  for (int32_t row = 2; row <= 5; ++row) {
    ASSERT_NE(sheet->Rows().Items(row), nullptr);
    EXPECT_FALSE(sheet->Rows().Items(row)->Visible());
  }
  sheet->UnhideSelectedRows();
  EXPECT_EQ(sheet->Rows().Items(4), nullptr);  // shown again, then packed away
}

// A grid view's controller whose dialogs answer as told.
class DialogController final : public ISpreadSheetViewController {
 public:
  bool TryUndo(int32_t) override { return false; }
  bool TryRedo(int32_t) override { return false; }
  bool TryGetUndoActionCount(int32_t&) override { return false; }
  bool TryGetRedoActionCount(int32_t&) override { return false; }
  int32_t FirstVisibleRow() override { return 0; }
  int32_t FirstVisibleColumn() override { return 0; }
  void MakeVisible(int32_t, int32_t) override {}
  bool IsForcedSelection() override { return false; }
  void ShowEditByMouse(int32_t x, int32_t y, uint8_t) override { mouse = {x, y}; }
  bool CustomizeContainer(SpreadSheetContainer*) override {
    ++dialogs;
    return accept;
  }
  bool accept = false;
  int dialogs = 0;
  core::Point mouse;
};

TEST_F(ClipboardCopyPasteTest, EditingACommentKeepsANewOneOnlyWhenTheDialogIsAccepted) {
  DialogController controller;
  sheet->SetController(&controller);
  Select(u"B2");
  sheet->EditComment();  // cancelled: nothing stays
  EXPECT_EQ(sheet->Containers().FindCommentContainer(1, 1), nullptr);
  controller.accept = true;
  sheet->EditComment();
  EXPECT_NE(sheet->Containers().FindCommentContainer(1, 1), nullptr);
  // Both calls reached the dialog, so the comment missing after the first is due to the refusal
  // and not to a dialog that was never shown.
  EXPECT_EQ(controller.dialogs, 2);
  EXPECT_TRUE(sheet->CanDeleteComments());
  sheet->DeleteComments();
  EXPECT_EQ(sheet->Containers().FindCommentContainer(1, 1), nullptr);
  // The mouse point reaches the editor unscaled.
  sheet->Options().SetZoomFactor(200);
  sheet->ShowEditByMouse(300, 100, 0);
  // At 200 percent the point (300, 100) is halved to (150, 50).
  EXPECT_EQ(controller.mouse, (core::Point{150, 50}));
  // The controller lives in this function and the sheet until TearDown, so the pointer must be
  // withdrawn first.
  sheet->SetController(nullptr);
}

// ---- Fill down or right ------------------------------------------------------------------------

TEST_F(ClipboardCopyPasteTest, FillDownAndRightPasteTheSourceLineAsClipboardContent) {
  sheet->CreateCell(0, 0)->SetAsFloat(2);
  sheet->CreateCell(0, 1)->SetText(u"=A1*3");
  sheet->MergedCells().Add(Area{2, 0, 3, 0});
  sheet->CreateCell(0, 2)->Style().Font().SetSize(15);
  // Three rows: the first goes into the two below, merges and formulas following.
  Select(u"A1:D3");
  // True fills down, false fills to the right.
  sheet->FillCells(true);
  EXPECT_EQ(Value(2, 0), 2);
  EXPECT_EQ(sheet->GetCell(2, 1)->GetAsFormula()->AsText(), u"=A3*3");
  ASSERT_NE(sheet->MergedCells().FindCell(1, 3), nullptr);
  // The merge C1:D1 is repeated in each filled row, here as C3:D3.
  EXPECT_EQ(sheet->MergedCells().FindCell(2, 2)->GetArea(), (Area{2, 2, 3, 2}));
  EXPECT_EQ(sheet->GetCell(1, 2)->Style().Font().Size(), 15);
  EXPECT_EQ(sheet->Selection().Items(0), (Area{0, 0, 3, 2}));  // kept
  // One row takes the row above it; rightward one column takes the column left of it.
  Select(u"A5:B5");
  sheet->FillCells(true);
  EXPECT_TRUE(Empty(4, 0));
  Select(u"A4:B4");
  sheet->FillCells(true);
  // A4:B4 takes row 3, which the first fill gave the value 2 and =A3*3; one row further down the
  // formula reads =A4*3.
  EXPECT_EQ(Value(3, 0), 2);
  EXPECT_EQ(sheet->GetCell(3, 1)->GetAsFormula()->AsText(), u"=A4*3");
  Select(u"F1");
  sheet->CreateCell(0, 4)->SetAsFloat(9);
  sheet->FillCells(false);
  EXPECT_EQ(Value(0, 5), 9);
  // One undo step each.
  book->History().Undo();
  EXPECT_TRUE(Empty(0, 5));
}

}  // namespace
}  // namespace qv::sheet
