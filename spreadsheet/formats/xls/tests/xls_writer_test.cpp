// The XLS workbook writer's globals: the records in their order with their fields, the
// sheets' offsets, names with their scopes and the print area after them, shared strings
// with their buckets, the summary information, and the encryption pass that leaves BOF,
// FILEPASS, every header and the sheets' offsets in the clear.
#include <gtest/gtest.h>

#include <map>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/property_set.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/xls/tests/xls_test_support.h"
#include "spreadsheet/formats/xls/xls_encryption.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/column_width_helper.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

class XlsWriterTest : public ::testing::Test {
 protected:
  CustomSpreadSheet book;
  SpreadSheetTableView* first = book.ActiveSheetAsTable();
  SpreadSheetTableView* second = nullptr;
  void SetUp() override {
    second = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Zweites Blatt"));
    for (int i = 0; i < 17; ++i) first->CreateCell(i, 0)->SetAsString(u"text " + core::IntToStr(i));
    book.DefinedNames().Add(u"Total", u"=Sheet1!$A$1");
    SpreadSheetDefinedName* local = book.DefinedNames().Add(u"Local", u"=$B$2", second);
    local->SetComment(u"on the second sheet");
    first->OptionsPrint().Source().Area().SetRect(core::Rect{0, 0, 2, 9});
  }
};

TEST_F(XlsWriterTest, TheGlobalsComeInOrderWithTheirFields) {
  second->SetVisible(false);
  book.OptionsMetadata().Reset();
  const XlsTestFile file = XlsTestWrite(book);
  const std::vector<uint16_t> expected = {0x0809, 0x013D, 0x0012, 0x0022, 0x003D, 0x0085,
                                          0x0085, 0x01AE, 0x0017, 0x0018, 0x0018, 0x0018,
                                          0x0894, 0x01C1, 0x00FC, 0x00FF, 0x00EB, 0x000A};
  std::vector<uint16_t> ids;  // the globals, their formatting records aside
  for (uint16_t id : file.IDs()) {
    if (!ids.empty() && ids.back() == 0x000A) break;
    if (id != 0x0031 && id != 0x041E && id != 0x00E0 && id != 0x087C && id != 0x087D &&
        id != 0x0293 && id != 0x0092)
      ids.push_back(id);
  }
  EXPECT_EQ(ids, expected);
  // Without drawings the drawing group holds its counts and the split-menu colours alone.
  const XlsTestBiffRecord& group = *file.Find(0x00EB);
  ASSERT_EQ(group.Data.size(), 64u);
  EXPECT_EQ(group.Word(2), 0xF000);
  EXPECT_EQ(group.Word(10), 0xF006);
  EXPECT_EQ(group.Word(42), 0xF11E);
  const XlsTestBiffRecord& bof = *file.Find(0x0809);
  EXPECT_EQ(bof.Data.size(), 16u);
  EXPECT_EQ(bof.Word(0), 0x0600);
  EXPECT_EQ(bof.Word(2), 0x0005);
  EXPECT_EQ(file.Find(0x0809, 1)->Word(2), 0x0010);
  // Each BOUNDSHEET gives its sheet's BOF, then its visibility and caption.
  for (int s = 0; s < 2; ++s) {
    const XlsTestBiffRecord& bound = *file.Find(0x0085, s);
    EXPECT_EQ(bound.Int(0), file.Find(0x0809, s + 1)->Offset) << s;
    EXPECT_EQ(bound.Data[4], s == 0 ? 0 : 1);  // the second is hidden
  }
  EXPECT_EQ(file.Find(0x0085, 1)->Data[6], 13);
  EXPECT_EQ(file.Find(0x0085, 1)->Word(8), u'Z');
  // Names: the second sheet's name carries its index in both scope words; the print
  // area is a built-in name after the defined ones.
  EXPECT_EQ(file.Find(0x0018, 0)->Word(8), 0);
  EXPECT_EQ(file.Find(0x0018, 1)->Word(6), 2);
  EXPECT_EQ(file.Find(0x0018, 1)->Word(8), 2);
  const XlsTestBiffRecord& print = *file.Find(0x0018, 2);
  EXPECT_EQ(print.Word(0), 0x0020);
  EXPECT_EQ(print.Data[3], 1);
  EXPECT_EQ(print.Word(15), 0x0006);
  EXPECT_EQ(print.Word(6), 1);
  EXPECT_EQ(print.Data[17], 0x3B);  // its area, on the first sheet
  // 17 strings in buckets of 8: three, each giving where its first string lies.
  const XlsTestBiffRecord& sst = *file.Find(0x00FC);
  EXPECT_EQ(sst.Int(4), 17u);
  const XlsTestBiffRecord& ext = *file.Find(0x00FF);
  EXPECT_EQ(ext.Word(0), 8);
  ASSERT_EQ(ext.Data.size(), 2u + 3 * 8);
  for (int b = 0; b < 3; ++b) {
    const uint32_t at = ext.Int(2 + 8 * b);
    EXPECT_EQ(ext.Word(6 + 8 * b), at - sst.Offset);
    EXPECT_EQ(file.Workbook.at(at + 2), 1) << b;  // a string's flags after its count
  }
  EXPECT_FALSE(file.HasSummary);
  // Without strings neither SST nor EXTSST; a title makes the summary stream.
  CustomSpreadSheet empty;
  empty.OptionsMetadata().SetText(SpreadSheetOptionsMetadata::Title, u"Report");
  const XlsTestFile bare = XlsTestWrite(empty);
  EXPECT_EQ(bare.Find(0x00FC), nullptr);
  EXPECT_EQ(bare.Find(0x00FF), nullptr);
  EXPECT_TRUE(bare.HasSummary);
  core::MemoryStream summaryFile;
  {
    SpreadSheetXLSWriter writer(&empty, summaryFile);
    writer.WriteData();
  }
  platform::storage::CompoundFileReader cf(summaryFile.Data());
  const std::vector<platform::storage::PropertySetRead> sets = platform::storage::ReadPropertySets(
      cf.ReadStream(cf.FindChild(cf.Root(), u"\u0005SummaryInformation")));
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].FormatId, platform::storage::kSummaryInformationFormatId);
  bool title = false, codePage = false;
  for (const platform::storage::PropertyRead& p : sets[0].Properties) {
    if (p.Id == 2) title = p.Text == u"Report";
    if (p.Id == 1) codePage = p.Type == 2 && p.Integer == 1252;
  }
  EXPECT_TRUE(title);
  EXPECT_TRUE(codePage);
}

TEST_F(XlsWriterTest, APasswordEncryptsEverythingButBofFilePassHeadersAndSheetOffsets) {
  const XlsTestFile plain = XlsTestWrite(book);
  book.Password = u"secret";
  const XlsTestFile sealed = XlsTestWrite(book);
  ASSERT_EQ(sealed.Records.size(), plain.Records.size() + 1);
  EXPECT_EQ(sealed.Records[1].ID, 0x002F);
  EXPECT_EQ(sealed.Records[0].Data, plain.Records[0].Data);
  // Decrypted with the password, each record's data is the plain file's (the sheet
  // offsets and string positions move by the FILEPASS record).
  const XlsTestBiffRecord& filePass = sealed.Records[1];
  EXPECT_EQ(filePass.Word(0), 1);
  EXPECT_EQ(filePass.Word(2), 1);
  auto decryptor = XLSEncryptors::CreateEncryptor(filePass.Word(2));
  std::span<const uint8_t> rest(filePass.Data.data() + 4, filePass.Data.size() - 4);
  decryptor->Load(rest);
  ASSERT_TRUE(decryptor->CheckPassword(u"secret"));
  for (size_t i = 2; i < sealed.Records.size(); ++i) {
    XlsTestBiffRecord r = sealed.Records[i];
    const XlsTestBiffRecord& p = plain.Records[i - 1];
    ASSERT_EQ(r.ID, p.ID);
    const size_t clear = r.ID == 0x0809 ? r.Data.size() : r.ID == 0x0085 ? 4 : 0;
    if (r.Data.size() > clear)
      decryptor->Decrypt(r.Data.data() + clear, int64_t(r.Offset + 4 + clear),
                         r.Data.size() - clear);
    if (r.ID == 0x0085 || r.ID == 0x00FF) continue;  // positions moved
    EXPECT_EQ(r.Data, p.Data) << std::hex << r.ID;
  }
  // The sheets' offsets stay readable: each gives its BOF.
  EXPECT_EQ(sealed.Find(0x0085)->Int(0), sealed.Find(0x0809, 1)->Offset);

  // A protected workbook without a password: the default one.
  book.Password.clear();
  book.OptionsProtection().SetProtected(true);
  const XlsTestFile locked = XlsTestWrite(book);
  ASSERT_EQ(locked.Records[1].ID, 0x002F);
  auto check = XLSEncryptors::CreateEncryptor(1);
  std::span<const uint8_t> data(locked.Records[1].Data.data() + 4,
                                locked.Records[1].Data.size() - 4);
  check->Load(data);
  EXPECT_TRUE(check->CheckPassword(SpreadSheetXLSWriter::kDefaultPassword));
}

TEST_F(XlsWriterTest, FormattingRecordsMapFontsFormatsAndStylesWithExactColours) {
  // A bold red font, a custom and a built-in format, a fill off the palette, an indent of
  // 20 (more than the XF holds).
  SpreadSheetCellStyle& a = first->CreateCell(0, 1)->Style();
  a.Font().SetStyle(uint8_t(FontStyle::fsBold));
  a.Font().SetColor(0x0000FF);  // red
  a.DataFormat().SetFormatCode(u"0.000");
  SpreadSheetCellStyle& b = first->CreateCell(1, 1)->Style();
  b.DataFormat().SetFormatCode(u"0.00");
  b.Brush().SetBackgroundColor(0x563412);  // RGB 12 34 56
  // 20 indent steps of the default font, in pixels as the model holds them.
  const SpreadSheetFontHandle* defaultFont = book.CellStyles().Fonts().DefaultFont();
  platform::fonts::FontDescription font;
  font.Name = defaultFont->Name;
  font.SizeInPoints = static_cast<float>(defaultFont->Size);
  b.SetAlignHorzIndent(SpreadSheetExcelColumnWidthHelper(font).SpacesNumberToPixels(20));
  core::MemoryStream stream;
  SpreadSheetXLSWriter writer(&book, stream);
  writer.WriteData();
  platform::storage::CompoundFileReader reader(stream.Data());
  XlsTestFile file;
  file.Workbook = reader.ReadStream(reader.FindChild(reader.Root(), u"Workbook"));
  for (size_t at = 0; at + 4 <= file.Workbook.size();) {
    const std::vector<uint8_t>& d = file.Workbook;
    const size_t size = size_t(d[at + 2] | (d[at + 3] << 8));
    file.Records.push_back(
        {uint16_t(d[at] | (d[at + 1] << 8)), at, {d.begin() + at + 4, d.begin() + at + 4 + size}});
    at += 4 + size;
  }
  std::vector<const XlsTestBiffRecord*> fonts, xfs, formats, extended;
  for (const XlsTestBiffRecord& r : file.Records) {
    if (r.ID == 0x0031) fonts.push_back(&r);
    if (r.ID == 0x00E0) xfs.push_back(&r);
    if (r.ID == 0x041E) formats.push_back(&r);
    if (r.ID == 0x087D) extended.push_back(&r);
  }
  // The palette of MS-XLS; the default font five times first.
  const XlsTestBiffRecord& palette = *file.Find(0x0092);
  EXPECT_EQ(palette.Word(0), 56);
  EXPECT_EQ(palette.Int(2 + 4 * 2), 0x0000FFu);  // index 10: red
  ASSERT_GE(fonts.size(), 6u);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(fonts[i]->Data, fonts[0]->Data);
  EXPECT_EQ(fonts[0]->Word(4), 0x7FFF);  // the automatic colour
  // The default style is XF 15; A2's XF names a bold font of palette red and format 164.
  EXPECT_EQ(writer.XFIndex(book.CellStyles().DefaultStyle()), 15);
  const uint16_t xfA = writer.XFIndex(first->GetCell(0, 1)->Style().Handle());
  ASSERT_LT(xfA, xfs.size());
  EXPECT_GT(xfA, 20);
  const uint16_t fontNumber = xfs[xfA]->Word(0);
  ASSERT_GE(fontNumber, 5);
  const XlsTestBiffRecord& bold = *fonts[fontNumber - 1];  // there is no font 4
  EXPECT_EQ(bold.Word(6), 700);
  EXPECT_EQ(bold.Word(4), 10);
  EXPECT_EQ(xfs[xfA]->Word(2), 164);
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0]->Word(0), 164);
  EXPECT_EQ(formats[0]->Word(2), 5);  // "0.000", a two-byte length
  // B2: built-in format 2, solid fill at a palette entry that no format used, changed to
  // its colour; the indent cut to 4 bits, its exact value in an XFEXT.
  const uint16_t xfB = writer.XFIndex(first->GetCell(1, 1)->Style().Handle());
  EXPECT_EQ(xfs[xfB]->Word(2), 2);
  EXPECT_EQ(xfs[xfB]->Data[8] & 0x0F, 4);
  EXPECT_EQ((xfs[xfB]->Int(14) >> 26) & 0x3F, 1u);
  const uint16_t fill = xfs[xfB]->Word(18) & 0x7F;
  ASSERT_GE(fill, 8);
  ASSERT_LT(fill, 64);
  EXPECT_EQ(palette.Int(2 + 4 * (fill - 8)), 0x563412u);
  const XlsTestBiffRecord* ext = nullptr;
  for (const XlsTestBiffRecord* e : extended)
    if (e->Word(14) == xfB) ext = e;
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(ext->Word(18), 1);  // one property, the indent
  EXPECT_EQ(ext->Word(20), 15);
  EXPECT_EQ(ext->Word(24), 20);
  // XFCRC counts the XFs; six built-in styles follow.
  EXPECT_EQ(file.Find(0x087C)->Word(14), xfs.size());
  int styles = 0;
  for (const XlsTestBiffRecord& r : file.Records) styles += r.ID == 0x0293;
  EXPECT_EQ(styles, 6);
}

// Two workbooks of the same content save the same bytes, also when their styles were made
// in another order or changed on the way: the cell formats (XF), fonts and number formats
// go in the order the sheet first uses them, not in the order they were made or in one that
// follows where the styles' parts lie in memory.
TEST(XlsWriterOrderTest, WorkbooksOfTheSameContentSaveTheSameBytes) {
  const auto styleCell = [](SpreadSheetTableView* sheet, int32_t i) {
    SpreadSheetCell* cell = sheet->CreateCell(i, i % 4);
    cell->SetAsInteger(i);
    SpreadSheetCellStyle& style = cell->Style();
    style.Font().SetSize(8 + i % 7);
    style.Font().SetStyle(uint8_t(i % 2 ? FontStyle::fsBold : FontStyle::fsItalic));
    style.Brush().SetBackgroundColor(Color(0x102030u * uint32_t(i % 5 + 1)));
    style.DataFormat().SetFormatCode(i % 3 ? u"0.00" : u"0.000");
    style.SetAlignHorzIndent(i % 4);
  };
  const auto inOrder = [&](CustomSpreadSheet& book) {
    for (int32_t i = 0; i < 32; ++i) styleCell(book.ActiveSheetAsTable(), i);
  };
  // Backwards, with styles and formats made on the way that the end leaves unused.
  const auto backwards = [&](CustomSpreadSheet& book) {
    SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    for (int32_t i = 31; i >= 0; --i) {
      SpreadSheetCell* cell = sheet->CreateCell(i, i % 4);
      cell->Style().DataFormat().SetFormatCode(u"0.0000");
      cell->Style().Font().SetSize(30);
      styleCell(sheet, i);
    }
  };
  const auto save = [](CustomSpreadSheet& book) {
    book.OptionsMetadata().Reset();
    core::MemoryStream stream;
    SpreadSheetXLSWriter writer(&book, stream);
    writer.WriteData();
    return stream.Data();
  };
  CustomSpreadSheet a, b, c;
  inOrder(a);
  inOrder(b);
  backwards(c);
  const std::vector<uint8_t> first = save(a);
  EXPECT_TRUE(save(b) == first) << "two workbooks made alike differ";
  EXPECT_TRUE(save(c) == first) << "a workbook made in another order differs";
  EXPECT_TRUE(save(a) == first) << "a second save differs";
}

// The records of the first sheet's substream.
std::vector<XlsTestBiffRecord> XlsTestSheetRecords(const XlsTestFile& file) {
  std::vector<XlsTestBiffRecord> sheet;
  const XlsTestBiffRecord* bof = file.Find(0x0809, 1);
  bool in = false;
  for (const XlsTestBiffRecord& r : file.Records) {
    if (&r == bof) in = true;
    if (!in) continue;
    sheet.push_back(r);
    if (r.ID == 0x000A) break;
  }
  return sheet;
}

TEST_F(XlsWriterTest, TheSheetsCellsRowsColumnsPanesAndMergedAreas) {
  CustomSpreadSheet wb;
  SpreadSheetTableView& t = *wb.ActiveSheetAsTable();
  for (int32_t c = 3; c <= 7; ++c) t.CreateCell(0, c)->Style().Brush().SetBackgroundColor(0xFF);
  t.CreateCell(0, 9)->Style().Brush().SetBackgroundColor(0xFF);  // a blank alone
  t.CreateCell(1, 0)->SetAsBoolean(true);
  t.CreateCell(1, 1)->SetAsError(SpreadSheetFormulaErrorCode::ecNA);
  t.CreateCell(1, 2)->SetText(u"=\"a\"&\"b\"");
  t.CreateCell(1, 3)->SetAsFloat(2.5);
  t.CreateCell(70000, 0)->SetAsFloat(1);  // past the format's rows
  t.Rows().CreateRow(2)->SetVisible(false);
  t.Columns().ItemAt(1)->SetSize(100);
  t.Columns().ItemAt(2)->SetSize(100);
  t.FreezeRows(0);
  for (int32_t i = 0; i < 1500; ++i) t.MergedCells().Add(Area{10, 10 + 2 * i, 11, 10 + 2 * i});
  t.MergedCells().Add(Area{300, 0, 301, 0});
  t.OptionsPrint().Source().SetGridLines(DefaultBoolean::bFalse);
  SpreadSheetHyperlink* link = t.Hyperlinks().Add(5, 5);
  link->SetValue(u"https://example.org/");
  link->SetScreenTip(u"Tip");
  t.OptionsPrint().HeaderFooter().CommonHeader().SetCenterSection(u"Title");
  const std::vector<XlsTestBiffRecord> sheet = XlsTestSheetRecords(XlsTestWrite(wb));
  const auto all = [&](uint16_t id) {
    std::vector<const XlsTestBiffRecord*> out;
    for (const XlsTestBiffRecord& r : sheet)
      if (r.ID == id) out.push_back(&r);
    return out;
  };
  // Five styled blanks in D to H: one MULBLANK; the lone one a BLANK.
  ASSERT_EQ(all(0x00BE).size(), 1u);
  const XlsTestBiffRecord& run = *all(0x00BE)[0];
  EXPECT_EQ(run.Word(2), 3);
  EXPECT_EQ(run.Data.size(), 4u + 5 * 2 + 2);
  EXPECT_EQ(run.Word(14), 7);
  ASSERT_EQ(all(0x0201).size(), 1u);
  EXPECT_EQ(all(0x0201)[0]->Word(2), 9);
  // TRUE and #N/A as BOOLERR; a text formula, its result marked, then STRING.
  ASSERT_EQ(all(0x0205).size(), 2u);
  EXPECT_EQ(all(0x0205)[0]->Data[6], 1);
  EXPECT_EQ(all(0x0205)[0]->Data[7], 0);
  EXPECT_EQ(all(0x0205)[1]->Data[6], 0x2A);
  EXPECT_EQ(all(0x0205)[1]->Data[7], 1);
  ASSERT_EQ(all(0x0006).size(), 1u);
  const XlsTestBiffRecord& formula = *all(0x0006)[0];
  EXPECT_EQ(formula.Data[6], 0);
  EXPECT_EQ(formula.Word(12), 0xFFFF);
  const size_t at = size_t(&formula - sheet.data());
  ASSERT_LT(at + 1, sheet.size());
  EXPECT_EQ(sheet[at + 1].ID, 0x0207);
  EXPECT_EQ(sheet[at + 1].Word(0), 2);
  ASSERT_EQ(all(0x0203).size(), 1u);  // 2.5; the value in row 70,001 is not written
  // Rows: the hidden one flagged; none past 65,535; DIMENSIONS capped there.
  bool hidden = false;
  for (const XlsTestBiffRecord* r : all(0x0208)) {
    EXPECT_LE(r->Word(0), 65535);
    if (r->Word(0) == 2) hidden = (r->Word(12) & 0x0020) != 0;
  }
  EXPECT_TRUE(hidden);
  EXPECT_EQ(all(0x0200)[0]->Int(4), 65535u);
  // Columns B and C of one width: one COLINFO.
  int bc = 0;
  for (const XlsTestBiffRecord* r : all(0x007D)) {
    EXPECT_FALSE(r->Word(0) <= 2 && r->Word(2) >= 1 && !(r->Word(0) == 1 && r->Word(2) == 2));
    bc += r->Word(0) == 1 && r->Word(2) == 2;
  }
  EXPECT_EQ(bc, 1);
  // Frozen at one row: PANE 0, 1, 1, 0, 2 and WINDOW2's frozen flag; GUTS of one level.
  ASSERT_EQ(all(0x0041).size(), 1u);
  const XlsTestBiffRecord& pane = *all(0x0041)[0];
  EXPECT_EQ(
      std::vector<uint16_t>({pane.Word(0), pane.Word(2), pane.Word(4), pane.Word(6), pane.Word(8)}),
      std::vector<uint16_t>({0, 1, 1, 0, 2}));
  EXPECT_TRUE(all(0x023E)[0]->Word(0) & 0x0008);
  const XlsTestBiffRecord& guts = *all(0x0080)[0];
  EXPECT_EQ(std::vector<uint16_t>({guts.Word(0), guts.Word(2), guts.Word(4), guts.Word(6)}),
            std::vector<uint16_t>({10, 10, 1, 1}));
  // The cell in row 70,001 and an area past column 256 left out, in one warning kept on
  // the workbook.
  ASSERT_EQ(wb.FileWarnings.size(), 1u);
  EXPECT_EQ(wb.FileWarnings[0],
            u"The XLS format holds 65,536 rows and 256 columns: 1 cells and 1 merged areas "
            u"beyond them were not saved.");
  // Print options: grid lines set off are written, headers left to the default are not;
  // the header text; the protection features last but EOF.
  ASSERT_EQ(all(0x002B).size(), 1u);
  EXPECT_EQ(all(0x002B)[0]->Word(0), 0);
  EXPECT_TRUE(all(0x002A).empty());
  ASSERT_EQ(all(0x0014).size(), 1u);
  EXPECT_EQ(all(0x0014)[0]->Word(0), 7);  // "&CTitle"
  ASSERT_GE(sheet.size(), 2u);
  EXPECT_EQ(sheet[sheet.size() - 2].ID, 0x0867);
  // The hyperlink and its tip, after the selection.
  ASSERT_EQ(all(0x01B8).size(), 1u);
  EXPECT_EQ(all(0x01B8)[0]->Word(0), 5);
  ASSERT_EQ(all(0x0800).size(), 1u);
  EXPECT_EQ(all(0x0800)[0]->Word(10), u'T');
  // Rows 5 to 7 grouped, 6 inside once more: three levels, the rows' outline bits.
  CustomSpreadSheet grouped;
  SpreadSheetTableView& g = *grouped.ActiveSheetAsTable();
  for (int32_t r = 4; r <= 7; ++r) g.CreateCell(r, 0)->SetAsFloat(r);
  g.Rows().Groups().Add(4, 6);
  g.Rows().Groups().Add(5, 5);
  const std::vector<XlsTestBiffRecord> outlined = XlsTestSheetRecords(XlsTestWrite(grouped));
  std::map<uint16_t, uint16_t> levels;
  for (const XlsTestBiffRecord& r : outlined) {
    if (r.ID == 0x0080)
      EXPECT_EQ(std::vector<uint16_t>({r.Word(0), r.Word(4)}), std::vector<uint16_t>({38, 3}));
    if (r.ID == 0x0208) levels[r.Word(0)] = r.Word(12) & 7;
    if (r.ID == 0x023E) EXPECT_TRUE(r.Word(0) & 0x0080);
  }
  EXPECT_EQ(levels, (std::map<uint16_t, uint16_t>{{4, 1}, {5, 2}, {6, 1}, {7, 0}}));
  // 1,500 merged areas: 1,020 and 480.
  ASSERT_EQ(all(0x00E5).size(), 2u);
  EXPECT_EQ(all(0x00E5)[0]->Word(0), 1020);
  EXPECT_EQ(all(0x00E5)[1]->Word(0), 480);
}

TEST_F(XlsWriterTest, LibreOfficeReadsTheValuesFormulasAndSheets) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  CustomSpreadSheet wb;
  SpreadSheetTableView& t = *wb.ActiveSheetAsTable();
  t.CreateCell(0, 0)->SetAsFloat(21);
  t.CreateCell(0, 1)->SetText(u"=A1*2");
  t.CreateCell(0, 2)->SetAsString(u"Grüße");
  t.CreateCell(1, 0)->SetAsBoolean(true);
  t.CreateCell(1, 1)->SetText(u"=SUM(A1:B1)");
  t.CreateCell(1, 2)->SetText(u"=STDEV.S(A1:B1)");
  t.CreateCell(1, 2)->Style().Font().SetStyle(uint8_t(FontStyle::fsBold));
  t.MergedCells().Add(Area{0, 3, 1, 3});
  auto* rule = static_cast<SpreadSheetConditionalFormattingRuleCellIs*>(
      t.ConditionalFormatting().Add(u"A1:C2", &SpreadSheetConditionalFormattingRuleCellIs::Create));
  rule->SetExpression(u"=1");
  rule->Style().Brush().SetBackgroundColor(0x00FF00);
  test::TempDir dir;
  core::MemoryStream stream;
  SpreadSheetXLSWriter writer(&wb, stream);
  writer.WriteData();
  dir.Write(u"book.xls", std::string_view(reinterpret_cast<const char*>(stream.Data().data()),
                                          stream.Data().size()));
  std::string output;
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                        "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                        "--outdir", core::U8(dir.File(u"out")), core::U8(dir.File(u"book.xls"))},
                       output),
      0)
      << output;
  const std::string csv = test::ReadFile(dir.File(u"out/book.csv"));
  // (a Boolean comes back as TRUE or as its value 1, as the reader chooses)
  EXPECT_TRUE(csv == "21,42,Grüße\nTRUE,63,14.8492424049175\n" ||
              csv == "21,42,Grüße\n1,63,14.8492424049175\n")
      << csv << output;
}

// Reads an XLS file with olefile, msoffcrypto-tool and xlrd: its streams, title, and after
// decrypting with the password the first sheet's values, types, formats, fonts, fills,
// merged areas, widths, the second sheet's visibility and the date system.
constexpr char kXlsPeerScript[] = R"(
import io, sys, olefile, msoffcrypto, xlrd
path, password = sys.argv[1], sys.argv[2]
ole = olefile.OleFileIO(path)
print(sorted('/'.join(e) for e in ole.listdir()))
title = ole.get_metadata().title
print((title.decode('utf-8') if isinstance(title, bytes) else title).rstrip('\0'))
ole.close()
f = msoffcrypto.OfficeFile(open(path, 'rb'))
f.load_key(password=password)
plain = io.BytesIO()
f.decrypt(plain)
book = xlrd.open_workbook(file_contents=plain.getvalue(), formatting_info=True)
s = book.sheet_by_index(0)
print([s.cell_value(0, c) for c in range(3)], [s.cell_type(1, c) for c in range(2)])
xf = book.xf_list[s.cell_xf_index(0, 0)]
print(book.format_map[xf.format_key].format_str, book.font_list[xf.font_index].bold,
      book.colour_map.get(xf.background.pattern_colour_index))
print(s.merged_cells, s.colinfo_map[1].width, book.sheet_by_index(1).visibility, book.datemode)
)";

TEST_F(XlsWriterTest, PeersReadAnEncryptedWorkbookWithItsFormats) {
  const std::string python = test::FindProgram("/usr/bin/python3");
  if (python.empty()) QV_PEER_MISSING() << "python3 is not installed";
  std::string probe;
  if (test::RunProgram({python, "-c", "import olefile, msoffcrypto, xlrd"}, probe) != 0)
    QV_PEER_MISSING() << "olefile, msoffcrypto-tool or xlrd is missing";
  CustomSpreadSheet wb;
  SpreadSheetTableView& t = *wb.ActiveSheetAsTable();
  SpreadSheetCell* a1 = t.CreateCell(0, 0);
  a1->SetAsFloat(1234.5);
  a1->Style().DataFormat().SetFormatCode(u"#,##0.000");
  a1->Style().Font().SetStyle(uint8_t(FontStyle::fsBold));
  a1->Style().Brush().SetBackgroundColor(0x00FFFF);  // yellow
  t.CreateCell(0, 1)->SetAsString(u"text");
  t.CreateCell(0, 2)->SetText(u"=A1*2");
  t.CreateCell(1, 0)->SetAsBoolean(true);
  t.CreateCell(1, 1)->SetAsError(SpreadSheetFormulaErrorCode::ecDivByZero);
  t.MergedCells().Add(Area{3, 3, 4, 5});
  t.Columns().ItemAt(1)->SetSize(140);
  wb.AddSheet(u"Hidden")->SetVisible(false);
  wb.OptionsView().SetDateTimeSystem(SpreadSheetDateTimeSystem::dts1904);
  wb.OptionsMetadata().SetText(SpreadSheetOptionsMetadata::Title, u"Quarterly");
  wb.Password = u"Kennwort";
  test::TempDir dir;
  core::MemoryStream stream;
  SpreadSheetXLSWriter writer(&wb, stream);
  writer.WriteData();
  const core::String path = dir.Write(
      u"book.xls",
      std::string_view(reinterpret_cast<const char*>(stream.Data().data()), stream.Data().size()));
  std::string output;
  ASSERT_EQ(test::RunProgram({python, "-c", kXlsPeerScript, core::U8(path), "Kennwort"}, output), 0)
      << output;
  // Widths: 140 pixels in 1/256 of the widest digit (7 pixels for Calibri 11).
  EXPECT_EQ(output,
            "['\\x05SummaryInformation', 'Workbook']\n"
            "Quarterly\n"
            "[1234.5, 'text', 2469.0] [4, 5]\n"
            "#,##0.000 1 (255, 255, 0)\n"
            "[(3, 6, 3, 5)] 5120 1 1\n");
}

TEST_F(XlsWriterTest, CellIsAndExpressionRulesBecomeConditionalFormats) {
  CustomSpreadSheet wb;
  SpreadSheetTableView& t = *wb.ActiveSheetAsTable();
  auto& rules = t.ConditionalFormatting();
  auto* greater = static_cast<SpreadSheetConditionalFormattingRuleCellIs*>(
      rules.Add(u"A1:B5", &SpreadSheetConditionalFormattingRuleCellIs::Create));
  greater->SetComparisonOperator(
      SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoGreaterThan);
  greater->SetExpression(u"=10");
  greater->Style().Font().SetColor(0x0000FF);  // red
  auto* plain = static_cast<SpreadSheetConditionalFormattingRuleExpression*>(
      rules.Add(u"D1:D2", &SpreadSheetConditionalFormattingRuleExpression::Create));
  plain->SetExpression(u"=D1>0");
  auto* top = static_cast<SpreadSheetConditionalFormattingRuleExpression*>(
      rules.Add(u"E1:E2", &SpreadSheetConditionalFormattingRuleExpression::Create));
  top->SetExpression(u"=TRUE");
  top->Style().GetBorder(Border::bTop).SetStyle(SpreadSheetCellBorderStyle::sscbsThin);
  rules.Add(u"F1:F9", &SpreadSheetConditionalFormattingRuleIconSet::Create);  // not in BIFF8
  const std::vector<XlsTestBiffRecord> sheet = XlsTestSheetRecords(XlsTestWrite(wb));
  std::vector<const XlsTestBiffRecord*> formats, cfs;
  for (const XlsTestBiffRecord& r : sheet) {
    if (r.ID == 0x01B0) formats.push_back(&r);
    if (r.ID == 0x01B1) cfs.push_back(&r);
  }
  ASSERT_EQ(formats.size(), 3u);
  ASSERT_EQ(cfs.size(), 3u);
  // A1:B5, cell value greater than 10 in red: a 118-byte font block with the size as is.
  EXPECT_EQ(formats[0]->Word(4), 0);   // first row
  EXPECT_EQ(formats[0]->Word(6), 4);   // last row
  EXPECT_EQ(formats[0]->Word(12), 1);  // one area
  const XlsTestBiffRecord& cf = *cfs[0];
  EXPECT_EQ(cf.Data[0], 1);
  EXPECT_EQ(cf.Data[1], 5);
  EXPECT_EQ(cf.Word(2), 3);  // PtgInt 10
  EXPECT_EQ(cf.Word(4), 0);
  EXPECT_EQ(cf.Int(6), 0x04000000u);
  ASSERT_EQ(cf.Data.size(), 12u + 118 + 3);
  EXPECT_EQ(cf.Int(12 + 64), 0xFFFFFFFFu);
  EXPECT_EQ(cf.Int(12 + 80), 10u);  // palette red
  EXPECT_EQ(cf.Data[12 + 118], 0x1E);
  // An expression with the default style: no blocks; its formula of references.
  EXPECT_EQ(cfs[1]->Data[0], 2);
  EXPECT_EQ(cfs[1]->Int(6), 0u);
  EXPECT_EQ(cfs[1]->Data[12], 0x44);
  // Only the top border: the other sides flagged unchanged, the top's style alone.
  EXPECT_EQ(cfs[2]->Int(6), 0x10000000u | 0x0000C000u | 0x0400u | 0x0800u | 0x2000u);
  EXPECT_EQ(cfs[2]->Word(12), 1u << 8);
}

// LibreOffice turns our XLS into XLSX; openpyxl reads its styles, merged area and names.
constexpr char kXlsOpenpyxlScript[] = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
a1 = ws['A1']
print(a1.value, a1.font.b, a1.fill.fgColor.rgb, a1.number_format, a1.border.top.style)
print([str(r) for r in ws.merged_cells.ranges])
print(sorted((n.name, n.attr_text) for n in wb.defined_names.definedName))
)";

TEST_F(XlsWriterTest, LibreOfficeTurnsItIntoXlsxThatOpenpyxlReads) {
  const std::string soffice = test::FindProgram("soffice");
  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string probe;
  if (soffice.empty() || python.empty() ||
      test::RunProgram({python, "-c", "import openpyxl"}, probe) != 0)
    QV_PEER_MISSING() << "LibreOffice or openpyxl is missing";
  CustomSpreadSheet wb;
  SpreadSheetTableView& t = *wb.ActiveSheetAsTable();
  SpreadSheetCell* a1 = t.CreateCell(0, 0);
  a1->SetAsFloat(3.5);
  a1->Style().Font().SetStyle(uint8_t(FontStyle::fsBold));
  a1->Style().Brush().SetBackgroundColor(0x0000FF);  // red
  a1->Style().DataFormat().SetFormatCode(u"0.00");
  a1->Style().GetBorder(Border::bTop).SetStyle(SpreadSheetCellBorderStyle::sscbsThin);
  t.MergedCells().Add(Area{1, 2, 3, 3});
  wb.DefinedNames().Add(u"Rate", u"=Sheet1!$A$1");
  test::TempDir dir;
  core::MemoryStream stream;
  {
    SpreadSheetXLSWriter writer(&wb, stream);
    writer.WriteData();
  }
  dir.Write(u"book.xls", std::string_view(reinterpret_cast<const char*>(stream.Data().data()),
                                          stream.Data().size()));
  std::string output;
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                        "--headless", "--convert-to", "xlsx", "--outdir",
                        core::U8(dir.File(u"out")), core::U8(dir.File(u"book.xls"))},
                       output),
      0)
      << output;
  ASSERT_EQ(test::RunProgram(
                {python, "-c", kXlsOpenpyxlScript, core::U8(dir.File(u"out/book.xlsx"))}, output),
            0)
      << output;
  EXPECT_EQ(output,
            "3.5 True FFFF0000 0.00 thin\n"
            "['B3:D4']\n"
            "[('Rate', 'Sheet1!$A$1')]\n");
}

TEST_F(XlsWriterTest, AWorkbookWithoutAVisibleSheetIsRefused) {
  first->SetVisible(false);
  second->SetVisible(false);
  ASSERT_EQ(book.VisibleSheetCount(), 0);
  core::MemoryStream stream;
  SpreadSheetXLSWriter writer(&book, stream);
  EXPECT_THROW(writer.WriteData(), SpreadSheetError);
  EXPECT_EQ(stream.Size(), 0);
}

}  // namespace
}  // namespace qv::sheet
