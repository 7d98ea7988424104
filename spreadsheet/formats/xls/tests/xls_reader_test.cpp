// The XLS reader: workbooks our writer saves read back (values, sheets, merged areas,
// options, properties, passwords), and streams built here record by record for framing,
// strings split across CONTINUE records, substreams, code pages and damaged data.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "platform/crypto/binary_rc4.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/hash.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// The reader behind a format of its own, so that loads go through the workbook.
class XlsTestReaderFormat final : public SpreadSheetCustomFormat {
 public:
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override {
    // The format object holds no state, so XlsTestLoad can share one const instance between loads;
    // the book and stream it passes on are borrowed from the caller.
    return std::make_unique<SpreadSheetXLSReader>(book, stream);
  }
  bool HasReader() const override { return true; }
};

// Goes through LoadFromStream rather than calling the reader directly, so that what the workbook
// does around a load takes part too. DamagedFilesFailAndKeepTheWorkbook depends on this when it
// looks for the old cells after a failed load. Exceptions pass through to the caller.
void XlsTestLoad(CustomSpreadSheet& book, const std::vector<uint8_t>& bytes) {
  static const XlsTestReaderFormat format;
  core::MemoryStream stream(bytes);
  stream.Seek(0, core::SeekOrigin::Begin);
  book.LoadFromStream(stream, &format);
}

// Calls the writer directly, without a format. The workbook's Password and protection options
// decide whether the bytes come out encrypted, so they must be set before this call.
std::vector<uint8_t> XlsTestSave(CustomSpreadSheet& book) {
  core::MemoryStream stream;
  SpreadSheetXLSWriter writer(&book, stream);
  writer.WriteData();
  return stream.Data();
}

// A "Workbook" stream built record by record, in a compound file.
struct XlsStream {
  std::vector<uint8_t> Bytes;
  // Appends one record: id, data length, data. The length field has 16 bits, so data must stay
  // below 65,536 bytes. Record(0x000A, {}) gives 0A 00 00 00. Returning *this lets calls be
  // chained.
  XlsStream& Record(uint16_t id, const std::vector<uint8_t>& data) {
    Word(id);
    Word(uint16_t(data.size()));
    Bytes.insert(Bytes.end(), data.begin(), data.end());
    return *this;
  }
  // Low byte first, as the format stores its numbers: 0x0809 becomes 09 08.
  void Word(uint16_t v) {
    Bytes.push_back(uint8_t(v));
    Bytes.push_back(uint8_t(v >> 8));
  }
  size_t Size() const { return Bytes.size(); }
  // Leaves Bytes untouched, so one stream can be wrapped more than once. The name is a parameter
  // because the tests also store the workbook under other stream names.
  std::vector<uint8_t> File(const char16_t* name = u"Workbook") const {
    platform::storage::CompoundFileWriter document;
    document.AddStream(document.Root(), name, Bytes);
    core::MemoryStream out;
    document.Save(out);
    return out.Data();
  }
};

// Keeps only the low 16 bits of each element. A 32-bit field therefore takes two elements, low
// half first: Le({1, 0}) is 01 00 00 00, and Le({0, 0x8000}) is the number 0x80000000.
std::vector<uint8_t> Le(std::initializer_list<uint32_t> words16) {
  std::vector<uint8_t> out;
  for (uint32_t w : words16) {
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
  }
  return out;
}

// Joins fields of different widths into one record's data; a braced {0x00} among the parts
// contributes a single byte, where Le would give two.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The data is 16 bytes, version 0x0600 first and then the substream type: 0x0005 for the globals,
// 0x0010 for a worksheet, 0x0020 for a chart. The RC4 test counts on this length when it works out
// where the first BOF ends.
std::vector<uint8_t> Bof(uint16_t type) {
  return Le({0x0600, type, 0, 0, 0, 0, 0, 0});
}

// Globals with one BOUNDSHEET per name, whose offsets are patched to the sheets' BOFs
// appended after the globals' EOF by `sheet`.
struct XlsBook {
  XlsStream s;
  // Positions in s.Bytes of the four-byte offset at the start of each BOUNDSHEET's data, in
  // listing order. Code that inserts bytes ahead of them must move these positions along, before
  // Sheet() writes through them.
  std::vector<size_t> offsetFields;
  // Index into offsetFields of the sheet that the next Sheet() call starts. Calling Sheet() more
  // often than there are listed sheets would index past the end.
  size_t nextSheet = 0;
  // Writes the complete globals substream: BOF, the BOUNDSHEETs, the extra records in the order
  // given, EOF. The extras come after the BOUNDSHEETs, so a record that has to stand earlier must
  // be moved afterwards.
  explicit XlsBook(std::initializer_list<std::pair<const char*, uint8_t>> sheets,
                   const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& globals = {}) {
    s.Record(0x0809, Bof(0x0005));
    for (const auto& [name, type] : sheets) {
      // Four bytes of offset, zero until Sheet() fills them in, a visibility byte of 0 (visible),
      // the sheet type, the name's length and a flag byte of 0 for 8-bit characters. "Data" of
      // type 0 gives 00 00 00 00 00 00 04 00 and then its four letters.
      std::vector<uint8_t> data = {0, 0, 0, 0, 0, type, uint8_t(std::strlen(name)), 0};
      for (const char* c = name; *c; ++c) data.push_back(uint8_t(*c));
      // Taken before the record is appended; the 4 skips its id and length. The BOF record takes
      // 20 bytes, so the first sheet's field is at 24.
      offsetFields.push_back(s.Size() + 4);
      s.Record(0x0085, data);
    }
    for (const auto& [id, data] : globals) s.Record(id, data);
    s.Record(0x000A, {});
  }
  // Starts the next listed sheet's substream.
  XlsBook& Sheet(uint16_t type = 0x0010) {
    // Measured before the BOF is appended, so the offset points at the first byte of that BOF's
    // header.
    const uint32_t at = uint32_t(s.Size());
    for (int b = 0; b < 4; ++b) s.Bytes[offsetFields[nextSheet] + b] = uint8_t(at >> (8 * b));
    ++nextSheet;
    s.Record(0x0809, Bof(type));
    return *this;
  }
  XlsBook& Record(uint16_t id, const std::vector<uint8_t>& data) {
    s.Record(id, data);
    return *this;
  }
};

// Data of a NUMBER record, 14 bytes: row, column, XF index and the eight bytes of the double,
// lowest first.
std::vector<uint8_t> Number(uint16_t row, uint16_t column, double v, uint16_t xf = 15) {
  std::vector<uint8_t> d = Le({row, column, xf});
  uint64_t bits;
  // Copies the bit pattern; converting the double to an integer would give its value instead.
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) d.push_back(uint8_t(bits >> (8 * i)));
  return d;
}

class XlsReaderTest : public ::testing::Test {
 protected:
  // The native format keeps the workbook that a failed load restores.
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
};

core::String CellText(CustomSpreadSheet& book, int32_t sheet, int32_t row, int32_t column) {
  if (sheet >= book.SheetCount()) return u"<no sheet>";
  auto* t = dynamic_cast<SpreadSheetTableView*>(book.Sheets(sheet));
  SpreadSheetCell* cell = t ? t->GetCell(row, column) : nullptr;
  return cell ? cell->GetAsString() : u"<none>";
}

// The source has a password, so everything checked here has also been through encryption and
// decryption.
TEST_F(XlsReaderTest, WhatOurWriterSavesReadsBack) {
  CustomSpreadSheet source;
  SpreadSheetTableView& first = *source.ActiveSheetAsTable();
  const core::String longText(5000, u'\u00E9');  // wider than one record: continued
  first.CreateCell(0, 0)->SetAsString(u"Grüße");
  {
    // A string with a bold run from its fourth character.
    SpreadSheetFontHandle* bold = source.CellStyles().Fonts().CreateFont();
    bold->Style = uint8_t(FontStyle::fsBold);
    // The run must refer to the handle AddFont returns, which is why the pointer is assigned again
    // before it is used.
    bold = source.CellStyles().Fonts().AddFont(bold);
    auto* rich = new SpreadSheetFormattedSharedString(u"plain bold");
    SpreadSheetFormattedSharedStringRun* run = rich->Runs().Add();
    run->SetStartIndex(7);
    run->SetFontHandle(bold);
    first.CreateCell(0, 3)->SetAsSharedString(source.StringTable().Add(rich));
  }
  first.CreateCell(0, 1)->SetAsFloat(2.5);
  first.CreateCell(0, 2)->SetAsFloat(-123456789);
  first.CreateCell(1, 0)->SetAsBoolean(true);
  first.CreateCell(1, 1)->SetAsError(SpreadSheetFormulaErrorCode::ecNA);
  // Rows 2 to 3001 get distinct strings. Even at one byte per character they need over 22,000
  // bytes with their headers, more than the 8,224 a single record may hold, so the string table
  // has to run through several CONTINUE records. Checking the last one, s2999, shows that no entry
  // was lost or shifted on the way.
  for (int i = 0; i < 3000; ++i) first.CreateCell(2 + i, 3)->SetAsString(u"s" + core::IntToStr(i));
  first.CreateCell(1, 2)->SetAsString(longText);
  // Areas are given as left, top, right, bottom: columns 4 to 5 of rows 0 to 1, which is E1:F2.
  first.MergedCells().Add(Area{4, 0, 5, 1});
  auto* second = static_cast<SpreadSheetTableView*>(source.AddSheet(u"Hidden one"));
  // The format has 256 columns, so index 255 is the highest it can store.
  second->CreateCell(3, 255)->SetAsString(u"last column");
  second->SetVisible(false);
  source.OptionsView().SetDateTimeSystem(SpreadSheetDateTimeSystem::dts1904);
  source.OptionsBehavior().AutomaticCalculation = false;
  source.OptionsMetadata().SetText(SpreadSheetOptionsMetadata::Title, u"Report");
  source.Password = u"Kennwort";
  const std::vector<uint8_t> bytes = XlsTestSave(source);

  CustomSpreadSheet book;
  // No OnGetPassword handler is installed, so the password has to be in place before the load.
  book.Password = u"Kennwort";
  XlsTestLoad(book, bytes);
  ASSERT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(book.Sheets(1)->GetCaption(), u"Hidden one");
  EXPECT_FALSE(book.Sheets(1)->Visible());
  EXPECT_EQ(CellText(book, 0, 0, 0), u"Grüße");
  // The cast tells a formatted string from a plain one: had the runs been dropped, the text would
  // still match but the cast would give null.
  auto* rich = dynamic_cast<SpreadSheetFormattedSharedString*>(
      book.ActiveSheetAsTable()->GetCell(0, 3)->GetAsSharedString());
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(rich->Value(), u"plain bold");
  ASSERT_EQ(rich->Runs().Count(), 1);
  EXPECT_EQ(rich->Runs().GetItem(0)->StartIndex(), 7);
  EXPECT_TRUE(HasStyle(rich->Runs().GetItem(0)->FontHandle()->Style, FontStyle::fsBold));
  auto* t = book.ActiveSheetAsTable();
  EXPECT_EQ(t->GetCell(0, 1)->GetAsFloat(), 2.5);
  EXPECT_EQ(t->GetCell(0, 2)->GetAsFloat(), -123456789);
  EXPECT_TRUE(t->GetCell(1, 0)->GetAsBoolean());
  EXPECT_EQ(t->GetCell(1, 1)->GetAsError(), SpreadSheetFormulaErrorCode::ecNA);
  EXPECT_EQ(t->GetCell(1, 2)->GetAsString(), longText);
  EXPECT_EQ(CellText(book, 0, 2 + 2999, 3), u"s2999");
  EXPECT_EQ(CellText(book, 1, 3, 255), u"last column");
  ASSERT_EQ(t->MergedCells().Count(), 1);
  EXPECT_EQ(t->MergedCells().Items(0)->GetArea(), (Area{4, 0, 5, 1}));
  EXPECT_EQ(book.OptionsView().DateTimeSystem(), SpreadSheetDateTimeSystem::dts1904);
  EXPECT_FALSE(book.OptionsBehavior().AutomaticCalculation);
  EXPECT_EQ(book.OptionsMetadata().Text(SpreadSheetOptionsMetadata::Title), u"Report");
  EXPECT_EQ(book.Password, u"Kennwort");
}

// Covers what is stored apart from the cell values: fonts, fills, borders and formats behind the
// XF index, row and column sizes, and the state of the view.
TEST_F(XlsReaderTest, StylesRowsColumnsAndTheViewReadBack) {
  CustomSpreadSheet source;
  SpreadSheetTableView& t = *source.ActiveSheetAsTable();
  SpreadSheetCell* a1 = t.CreateCell(0, 0);
  a1->SetAsFloat(3.5);
  a1->Style().Font().SetStyle(uint8_t(FontStyle::fsBold));
  a1->Style().Font().SetSize(14);
  a1->Style().Brush().SetBackgroundColor(0x0000FF);  // red
  a1->Style().DataFormat().SetFormatCode(u"0.000");
  a1->Style().GetBorder(Border::bTop).SetStyle(SpreadSheetCellBorderStyle::sscbsMedium);
  a1->Style().SetAlignHorz(SpreadSheetDataAlignHorz::ssahRight);
  SpreadSheetCell* exact = t.CreateCell(2, 1);  // colours of no palette entry: XFEXT's
  exact->SetAsString(u"exact");
  // Colours hold red in the lowest byte, so this is red 0x57, green 0x34, blue 0x12. The exact
  // value must return, not the nearest palette colour.
  exact->Style().Font().SetColor(0x123457);
  exact->Style().Brush().SetBackgroundColor(0xABCDEF);
  // The file keeps row heights and column widths in units of its own. Both sizes are expected back
  // exactly, so the two conversions must not drift by rounding.
  t.Rows().CreateRow(3)->SetSize(40);
  t.Rows().CreateRow(4)->SetVisible(false);
  t.Columns().CreateColumn(2)->SetSize(170);
  t.Columns().CreateColumn(3)->SetVisible(false);
  // Column 0 is a real frozen column here and must not be confused with -1, which stands for none.
  t.FreezePanes(1, 0);
  t.Options().SetZoomFactor(150);
  // Columns 1 to 2 of rows 5 to 7, with the focus at row 6, column 2. The focused cell is no
  // corner of the area, so a reader that derived the focus from the area would be caught.
  t.Selection().Add(Area{1, 5, 2, 7}, SpreadSheetShiftState::None, 6, 2);
  CustomSpreadSheet book;
  XlsTestLoad(book, XlsTestSave(source));
  SpreadSheetTableView& r = *book.ActiveSheetAsTable();
  SpreadSheetCell* cell = r.GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  SpreadSheetCellStyleHandle* style = cell->StyleHandle();
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(HasStyle(style->Font()->Style, FontStyle::fsBold));
  EXPECT_EQ(style->Font()->Size, 14);
  EXPECT_EQ(style->Brush()->BackgroundColor, 0x0000FFu);
  EXPECT_EQ(style->DataFormat()->FormatCode(), u"0.000");
  EXPECT_EQ(style->Borders()->BorderStyle[size_t(Border::bTop)],
            SpreadSheetCellBorderStyle::sscbsMedium);
  EXPECT_EQ(style->AlignHorz(), SpreadSheetDataAlignHorz::ssahRight);
  SpreadSheetCellStyleHandle* exactStyle = r.GetCell(2, 1)->StyleHandle();
  EXPECT_EQ(exactStyle->Font()->Color, 0x123457u);
  EXPECT_EQ(exactStyle->Brush()->BackgroundColor, 0xABCDEFu);
  EXPECT_EQ(r.Rows().GetItemSize(3), 40);
  EXPECT_FALSE(r.Rows().IsItemVisible(4));
  EXPECT_EQ(r.Columns().GetItemSize(2), 170);
  EXPECT_FALSE(r.Columns().IsItemVisible(3));
  EXPECT_EQ(r.FrozenRow(), 1);
  EXPECT_EQ(r.FrozenColumn(), 0);
  EXPECT_EQ(r.Options().ZoomFactor(), 150);
  EXPECT_EQ(r.Selection().FocusedRow(), 6);
  EXPECT_EQ(r.Selection().FocusedColumn(), 2);
  ASSERT_EQ(r.Selection().Count(), 1);
  EXPECT_EQ(r.Selection().Items(0), (Area{1, 5, 2, 7}));
}

TEST_F(XlsReaderTest, FormattingAndViewRecords) {
  // Font 0 of weight 300 (bold), font 1 plain; XF 0 with font 0, XF 1 a solid fill of
  // index 10; a second palette entry of its own; a cell with XF 1, one with an XF beyond
  // the list; SCL 1/4; PANE without a frozen WINDOW2; a grid colour of index 8.
  const auto font = [](uint16_t weight) {
    // Height 220 is in twentieths of a point, so 11 points; colour 0x7FFF is the automatic one.
    // The name follows its length, 5, and a flag byte of 0 for 8-bit characters.
    return Cat({Le({220, 0, 0x7FFF, weight, 0, 0}), {0, 0}, {5, 0}, {'A', 'r', 'i', 'a', 'l'}});
  };
  const auto xf = [](uint16_t fontIndex, uint32_t fill, uint16_t colors) {
    // Twenty bytes in all. The fill is split in two because Le keeps 16 bits per element. Its top
    // six bits hold the pattern, so 1u << 26 is pattern 1, solid. The last word packs two
    // seven-bit colour indexes: 10 | (64 << 7) is foreground 10 and background 64.
    return Cat(
        {Le({fontIndex, 0, 1, 0x20, 0, 0, 0}), Le({fill & 0xFFFF, fill >> 16}), Le({colors})});
  };
  // A count and then 56 entries of red, green, blue and a zero byte. Colour indexes 0 to 7 are
  // built in, so entry n answers to index n + 8: the fill's index 10 is entry 2, the only one that
  // is not black. Its bytes 12 34 56 read as 0x563412 because red is the lowest byte.
  std::vector<uint8_t> palette = Le({56});
  for (int i = 0; i < 56; ++i) {
    const uint8_t rgb[4] = {uint8_t(i == 2 ? 0x12 : 0), uint8_t(i == 2 ? 0x34 : 0),
                            uint8_t(i == 2 ? 0x56 : 0), 0};
    palette.insert(palette.end(), rgb, rgb + 4);
  }
  XlsBook b({{"Data", 0}}, {{0x0031, font(300)},
                            {0x0031, font(400)},
                            {0x0092, palette},
                            {0x00E0, xf(0, 0, 0)},
                            {0x00E0, xf(1, 1u << 26, 10 | (64 << 7))}});
  // XF 99 is beyond the two listed and must fall back to XF 0; the bold font, which only XF 0
  // uses, shows that it did. The PANE record carries split positions, and without the frozen flag
  // in WINDOW2 these must not turn into frozen rows or columns.
  b.Sheet()
      .Record(0x0203, Number(0, 0, 1, 1))
      .Record(0x0203, Number(0, 1, 2, 99))
      .Record(0x023E, Le({0x0002, 0, 0, 8, 0, 0, 0, 0, 0}))
      .Record(0x0041, Le({2, 3, 3, 2, 0}))
      .Record(0x00A0, Le({1, 4}))
      .Record(0x000A, {});
  CustomSpreadSheet book;
  XlsTestLoad(book, b.s.File());
  SpreadSheetTableView& t = *book.ActiveSheetAsTable();
  SpreadSheetCellStyleHandle* filled = t.GetCell(0, 0)->StyleHandle();
  SpreadSheetCellStyleHandle* beyond = t.GetCell(0, 1)->StyleHandle();
  ASSERT_NE(filled, nullptr);
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(filled->Brush()->Style, SpreadSheetCellFillStyle::sscfsSolid);
  EXPECT_EQ(filled->Brush()->BackgroundColor, 0x563412u);  // palette entry 2
  EXPECT_FALSE(HasStyle(filled->Font()->Style, FontStyle::fsBold));
  EXPECT_TRUE(HasStyle(beyond->Font()->Style, FontStyle::fsBold));  // XF 0: weight 300
  EXPECT_EQ(beyond->Font()->Name, u"Arial");
  EXPECT_EQ(t.Options().ZoomFactor(), 45);
  // -1 means that nothing is frozen.
  EXPECT_EQ(t.FrozenRow(), -1);
  EXPECT_EQ(t.FrozenColumn(), -1);
  EXPECT_EQ(book.OptionsView().GridLineColor(), 0u);  // palette entry 0
}

// Page settings are scattered over many small records of the sheet, so the values chosen here come
// from different ones.
TEST_F(XlsReaderTest, PageSetupAndSheetProtectionReadBack) {
  CustomSpreadSheet source;
  SpreadSheetTableView& t = *source.ActiveSheetAsTable();
  t.CreateCell(0, 0)->SetAsFloat(1);
  SpreadSheetTableViewOptionsPrint& print = t.OptionsPrint();
  using M = SpreadSheetTableViewOptionsPrintPageMargins;
  // The left margin has a record of its own, while the header margin is a field of the SETUP
  // record, so the two take different paths through the reader.
  print.Page().Margins().SetValue(M::Left, 1.25);
  print.Page().Margins().SetValue(M::Header, 0.5);
  print.Page().SetOrientation(SpreadSheetTableViewOptionsPrintPageOrientation::oppoLandscape);
  // The fit-to-page switch and the page counts are kept in different records, WSBOOL and SETUP;
  // both must arrive for the setting to have effect.
  print.Page().SetScaleMode(SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmFitToPage);
  print.Page().SetFitToWidth(2);
  print.Source().SetGridLines(DefaultBoolean::bFalse);
  print.Printing().HorizontalCentered = DefaultBoolean::bTrue;
  print.Pagination().SetRowPageBreaks({10, 20});
  // Parse splits the text into its sections and Build puts it together again, so the check below
  // compares one string instead of the parts.
  SpreadSheetHeaderFooterHelper::Parse(print.HeaderFooter().CommonHeader(), u"&CTitle");
  t.OptionsProtection().SetProtected(true);
  t.OptionsProtection().SetPermission(SpreadSheetSheetPermission::AllowSort, true);
  CustomSpreadSheet book;
  XlsTestLoad(book, XlsTestSave(source));
  SpreadSheetTableViewOptionsPrint& r = book.ActiveSheetAsTable()->OptionsPrint();
  EXPECT_EQ(r.Page().Margins().Value(M::Left), 1.25);
  EXPECT_EQ(r.Page().Margins().Value(M::Header), 0.5);
  EXPECT_EQ(r.Page().GetOrientation(),
            SpreadSheetTableViewOptionsPrintPageOrientation::oppoLandscape);
  EXPECT_EQ(r.Page().ScaleMode(), SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmFitToPage);
  EXPECT_EQ(r.Page().FitToWidth(), 2u);
  EXPECT_EQ(r.Source().GridLines(), DefaultBoolean::bFalse);
  EXPECT_EQ(r.Printing().HorizontalCentered, DefaultBoolean::bTrue);
  EXPECT_EQ(r.Pagination().RowPageBreaks(), (std::vector<uint32_t>{10, 20}));
  EXPECT_EQ(SpreadSheetHeaderFooterHelper::Build(r.HeaderFooter().CommonHeader()), u"&CTitle");
  const SpreadSheetSheetProtectionOptions& p = book.ActiveSheetAsTable()->OptionsProtection();
  EXPECT_TRUE(p.Protected());
  EXPECT_TRUE(p.Permission(SpreadSheetSheetPermission::AllowSort));
  // Never set on the source. Together with AllowSort it shows that permissions are read one by one
  // and not granted as a group.
  EXPECT_FALSE(p.Permission(SpreadSheetSheetPermission::AllowDeleteRows));
}

TEST_F(XlsReaderTest, HyperlinksWithTheirTipsReadBack) {
  CustomSpreadSheet source;
  SpreadSheetTableView& t = *source.ActiveSheetAsTable();
  // Gives the internal link below a sheet to point at.
  source.AddSheet(u"Second");
  SpreadSheetHyperlink* web = t.Hyperlinks().Add(Area{1, 1, 2, 2});
  web->SetValue(u"https://example.org/a");
  web->SetDisplayText(u"Site");
  web->SetScreenTip(u"Go there");
  // Add takes row, then column, while an Area starts with the column: row 5, column 0 comes back
  // as Area{0, 5, 0, 5}. The leading "=" marks a place in the workbook rather than a web address
  // and must survive the trip.
  t.Hyperlinks().Add(5, 0)->SetValue(u"=Second!B2");
  CustomSpreadSheet book;
  XlsTestLoad(book, XlsTestSave(source));
  SpreadSheetHyperlinks& links = book.ActiveSheetAsTable()->Hyperlinks();
  ASSERT_EQ(links.Count(), 2);
  SpreadSheetHyperlink* first = links.First();
  EXPECT_EQ(first->GetArea(), (Area{1, 1, 2, 2}));
  EXPECT_EQ(first->Value(), u"https://example.org/a");
  EXPECT_EQ(first->DisplayText(), u"Site");
  EXPECT_EQ(first->ScreenTip(), u"Go there");
  SpreadSheetHyperlink* second = first->Next();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetArea(), (Area{0, 5, 0, 5}));
  EXPECT_EQ(second->Value(), u"=Second!B2");
  // This link was given no tip, so it must not pick up the one that belongs to the first link.
  EXPECT_EQ(second->ScreenTip(), u"");
}

TEST_F(XlsReaderTest, ThemeColoursOfXFExt) {
  // XF 0 and an XF whose text colour is theme colour 4 (accent 1) in XFEXT; with the
  // theme's own accent, then with a THEME record that is no package (the default theme).
  const std::string themeXml =
      "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
      "<a:themeElements><a:clrScheme name=\"t\"><a:dk1><a:srgbClr val=\"000000\"/></a:dk1>"
      "<a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"111111\"/></a:dk2>"
      "<a:lt2><a:srgbClr val=\"EEEEEE\"/></a:lt2><a:accent1><a:srgbClr val=\"123456\"/>"
      "</a:accent1></a:clrScheme></a:themeElements></a:theme>";
  core::MemoryStream zipped;
  {
    platform::storage::ZipArchiveWriter zip(zipped);
    zip.AddEntry(u"theme/theme/theme1.xml",
                 std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(themeXml.data()),
                                          themeXml.size()));
    // A ZIP archive's directory is written at its end, so the archive must be closed before its
    // bytes are taken.
    zip.Close();
  }
  const auto font = Cat({Le({220, 0, 0x7FFF, 400, 0, 0}), {0, 0}, {1, 0}, {'A'}});
  const auto xf = Cat({Le({0, 0, 1, 0x20, 0, 0, 0, 0, 0, 0})});
  // XFEXT for XF 1: one text-colour property of kind 3 (theme), index 4, no tint.
  const auto xfext =
      Cat({Le({0x087D, 0, 0, 0, 0, 0, 0, 1, 0, 1}), Le({13, 20, 3, 0, 4, 0}), Le({0, 0, 0, 0})});
  for (bool package : {true, false}) {
    // Sixteen bytes come before the package in a THEME record. They stay zero in both rounds, so
    // that only the content after them differs.
    std::vector<uint8_t> theme(16, 0);
    if (package)
      theme.insert(theme.end(), zipped.Data().begin(), zipped.Data().end());
    else
      theme.insert(theme.end(), {'n', 'o', 't', ' ', 'z', 'i', 'p'});
    XlsBook b({{"Data", 0}},
              {{0x0896, theme}, {0x0031, font}, {0x00E0, xf}, {0x00E0, xf}, {0x087D, xfext}});
    b.Sheet().Record(0x0203, Number(0, 0, 1, 1)).Record(0x000A, {});
    CustomSpreadSheet book;
    XlsTestLoad(book, b.s.File());
    const SpreadSheetCellStyleHandle* style =
        book.ActiveSheetAsTable()->GetCell(0, 0)->StyleHandle();
    ASSERT_NE(style, nullptr);
    // The theme's accent 123456 is written red first and becomes 0x563412, with red lowest. The
    // default theme's accent 4F81BD becomes 0xBD814F in the same way. A package that cannot be
    // opened must not make the load fail.
    EXPECT_EQ(style->Font()->Color, package ? 0x563412u : 0xBD814Fu) << package;
  }
}

// RC4 through CryptoAPI, built here as MS-OFFCRYPTO lays it out (40-bit keys, SHA-1), over a
// stream of records: FILEPASS after the globals' BOF, every record's data encrypted by the
// key of its 1,024-byte block but BOF, FILEPASS and the sheet offsets of BOUNDSHEET.
TEST_F(XlsReaderTest, Rc4ThroughCryptoApiOpensWithItsPassword) {
  using platform::crypto::ComputeHash;
  using platform::crypto::HashAlgorithm;
  const core::String password = u"Kennwort";
  std::vector<uint8_t> salt(16), verifier(16);
  for (int i = 0; i < 16; ++i) {
    salt[size_t(i)] = uint8_t(i * 7 + 1);
    verifier[size_t(i)] = uint8_t(200 - i);
  }
  const auto append = [](std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  // The base hash is SHA-1 over the salt followed by the password in UTF-16, low byte first and
  // without a terminating zero.
  std::vector<uint8_t> h0 = salt;
  for (char16_t c : password) append(h0, c, 2);
  h0 = ComputeHash(HashAlgorithm::SHA1, h0);
  // Hashes the base hash with the 32-bit block number. The first 5 bytes are the 40 key bits; the
  // key is then filled with zeros to 16 bytes. Both resizes are needed, since the hash is 20 bytes
  // long and a single cut to 16 would leave hash bytes where zeros belong.
  const auto blockKey = [&](uint32_t block) {
    std::vector<uint8_t> b = h0;
    append(b, block, 4);
    std::vector<uint8_t> key = ComputeHash(HashAlgorithm::SHA1, b);
    key.resize(5);
    key.resize(16, 0);
    return key;
  };
  std::vector<uint8_t> sealed = verifier;
  std::vector<uint8_t> hash = ComputeHash(HashAlgorithm::SHA1, verifier);
  // One cipher encrypts the verifier and then its hash, so the hash uses bytes 16 to 35 of the key
  // stream. Starting again for the hash would make the right password look wrong.
  platform::crypto::RC4 rc4(blockKey(0));
  rc4.Apply(sealed);
  rc4.Apply(hash);
  std::vector<uint8_t> filePass;
  append(filePass, 1, 2);  // RC4
  append(filePass, 3, 2);  // CryptoAPI
  append(filePass, 2, 2);
  append(filePass, 4, 4);
  const core::String csp = u"Microsoft Base Cryptographic Provider v1.0";
  // Size of the header that follows: eight 32-bit fields make 32 bytes, and the provider's name
  // takes two bytes per character including its closing zero. With 42 characters that is 32 + 86 =
  // 118.
  append(filePass, uint32_t(32 + 2 * (csp.size() + 1)), 4);
  for (uint32_t v : {4u, 0u, 0x6801u, 0x8004u, 40u, 1u, 0u, 0u}) append(filePass, v, 4);
  for (char16_t c : csp) append(filePass, c, 2);
  append(filePass, 0, 2);
  append(filePass, 16, 4);
  filePass.insert(filePass.end(), salt.begin(), salt.end());
  filePass.insert(filePass.end(), sealed.begin(), sealed.end());
  append(filePass, 20, 4);
  filePass.insert(filePass.end(), hash.begin(), hash.end());

  XlsBook b({{"Secret", 0}}, {{0x002F, filePass}});
  // The FILEPASS goes right after the BOF, as the format has it.
  {
    std::vector<uint8_t>& d = b.s.Bytes;
    const size_t bofEnd = 4 + 16;
    // Steps from record to record by their lengths instead of searching for the bytes, which could
    // also occur inside some record's data.
    size_t at = bofEnd;
    while (!(d[at] == 0x2F && d[at + 1] == 0)) at += 4 + size_t(d[at + 2] | (d[at + 3] << 8));
    const size_t size = 4 + filePass.size();
    // Copied out before the erase, which would otherwise destroy it. The record moves towards the
    // front, so bofEnd stays valid after the erase.
    std::vector<uint8_t> record(d.begin() + ptrdiff_t(at), d.begin() + ptrdiff_t(at + size));
    d.erase(d.begin() + ptrdiff_t(at), d.begin() + ptrdiff_t(at + size));
    d.insert(d.begin() + ptrdiff_t(bofEnd), record.begin(), record.end());
    // The BOUNDSHEETs now lie behind the FILEPASS, so their offset fields have moved by its full
    // size. This has to happen before Sheet() writes an offset.
    for (size_t& field : b.offsetFields) field += size;
  }
  // Longer than two blocks of 1,024 bytes, so the key must change at least twice inside this one
  // record.
  std::vector<uint8_t> text(3000, 'x');
  b.Sheet()
      .Record(0x0204, Cat({Le({0, 0, 15}), Le({uint32_t(text.size())}), {0}, text}))
      .Record(0x0203, Number(1, 0, 42))
      .Record(0x000A, {});
  std::vector<uint8_t>& d = b.s.Bytes;
  std::vector<std::vector<uint8_t>> keyStreams;
  // Runs once the stream is complete, because the key depends on a byte's final position in it.
  // Record headers stay in clear, which is why the lengths can still be read while the data is
  // being encrypted.
  for (size_t at = 0; at + 4 <= d.size();) {
    const uint16_t id = uint16_t(d[at] | (d[at + 1] << 8));
    const size_t size = size_t(d[at + 2] | (d[at + 3] << 8));
    // Leaves the four offset bytes of a BOUNDSHEET in clear and encrypts the rest, the name
    // included.
    const size_t first = at + 4 + (id == 0x0085 ? 4 : 0);
    if (id != 0x0809 && id != 0x002F)
      for (size_t p = first; p < at + 4 + size; ++p) {
        // The position counts from the start of the stream, so headers and clear bytes use up key
        // stream as well. Byte 2100 is in block 2 and takes key byte 52.
        const size_t block = p / 1024;
        // Blocks are added in order, so a block's index in the list is also the number its key is
        // made from.
        while (keyStreams.size() <= block) {
          std::vector<uint8_t> stream(1024, 0);
          // Encrypting zeros leaves the bare key stream, which can then be applied at any offset
          // within the block.
          platform::crypto::RC4(blockKey(uint32_t(keyStreams.size()))).Apply(stream);
          keyStreams.push_back(std::move(stream));
        }
        d[p] ^= keyStreams[block][p % 1024];
      }
    at += 4 + size;
  }
  CustomSpreadSheet book;
  book.Password = password;
  XlsTestLoad(book, b.s.File());
  EXPECT_EQ(book.Sheets(0)->GetCaption(), u"Secret");
  EXPECT_EQ(CellText(book, 0, 0, 0), core::String(3000, u'x'));
  EXPECT_EQ(CellText(book, 0, 1, 0), u"42");
  EXPECT_EQ(book.Password, password);
  // msoffcrypto-tool decrypts the same file to the same records.
  const std::string python = test::FindProgram("/usr/bin/python3");
  // An outside check that the encryption built above is right and not merely what our reader
  // accepts. It needs Python with both modules; where they are missing, the test ends here on the
  // checks already made.
  std::string output;
  if (python.empty() ||
      test::RunProgram({python, "-c", "import msoffcrypto, olefile"}, output) != 0)
    return;
  test::TempDir dir;
  const std::vector<uint8_t> file = b.s.File();
  dir.Write(u"secret.xls",
            std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  ASSERT_EQ(
      test::RunProgram({python, "-c",
                        "import io, sys, struct, msoffcrypto, olefile\n"
                        "f = msoffcrypto.OfficeFile(open(sys.argv[1], 'rb'))\n"
                        "f.load_key(password='Kennwort')\n"
                        "out = io.BytesIO()\n"
                        "f.decrypt(out)\n"
                        "w = olefile.OleFileIO(out.getvalue()).openstream('Workbook').read()\n"
                        "print(b'x' * 3000 in w, struct.pack('<d', 42.0) in w, b'Secret' in w)",
                        core::U8(dir.File(u"secret.xls"))},
                       output),
      0)
      << output;
  // The long text, the number 42 and the sheet's name, each found in the decrypted stream.
  EXPECT_EQ(output, "True True True\n");
}

TEST_F(XlsReaderTest, PasswordsDefaultFirstThenTheWorkbooksThenTheUsers) {
  CustomSpreadSheet source;
  source.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsFloat(7);
  source.OptionsProtection().SetProtected(true);  // encrypted with the default password
  const std::vector<uint8_t> byDefault = XlsTestSave(source);
  source.OptionsProtection().SetProtected(false);
  source.Password = u"geheim";
  const std::vector<uint8_t> secret = XlsTestSave(source);

  CustomSpreadSheet book;
  int asked = 0;
  // Returning true says that a password was supplied. The counter shows whether the reader had to
  // ask at all.
  book.OnGetPassword = [&](CustomSpreadSheet*, String& password) {
    ++asked;
    password = u"geheim";
    return true;
  };
  XlsTestLoad(book, byDefault);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(book.Password, SpreadSheetXLSWriter::kDefaultPassword);
  EXPECT_EQ(CellText(book, 0, 0, 0), u"7");
  // The previous load left the default password in the workbook. Clearing it means the reader has
  // neither a default nor a workbook password that fits, and must ask exactly once.
  book.Password.clear();
  XlsTestLoad(book, secret);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(book.Password, u"geheim");
  EXPECT_EQ(CellText(book, 0, 0, 0), u"7");
  // A wrong password: the error, the workbook as it was.
  book.Password.clear();
  book.OnGetPassword = [](CustomSpreadSheet*, String& password) {
    password = u"falsch";
    return true;
  };
  try {
    XlsTestLoad(book, secret);
    ADD_FAILURE() << "a wrong password was taken";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"The password you supplied is not correct.");
  }
  // The 7 from the load before is still there after the failed one.
  EXPECT_EQ(CellText(book, 0, 0, 0), u"7");
}

TEST_F(XlsReaderTest, RecordsAndWhatTheyGive) {
  // A string split between the SST and its CONTINUE with a change of width, an empty entry
  // with flags, cells of every value record, RK forms, an overlong MULBLANK.
  const std::vector<uint8_t> sst = Cat({Le({0, 0}),
                                        Le({3, 0}),  // total, 3 unique
                                        Le({6}),
                                        {0x00},
                                        {'a', 'b', 'c'}});  // "abc" 8-bit ...
  // A string cut by a record border goes on after a new flag byte, here 0x01 for 16-bit
  // characters, so "abc" and the rest have different widths. The empty entry's flags 0x0C announce
  // formatting runs and extra data, but no counts for them follow. The next entry starts at once,
  // and C1 reads "z" only if nothing was skipped for those flags.
  const std::vector<uint8_t> rest = Cat({{0x01},
                                         Le({u'd', u'\u0436', u'f'}),  // ... "dжf" wide
                                         Le({0}),
                                         {0x0C},  // an empty entry with flags
                                         Le({1}),
                                         {0x00},
                                         {'z'}});
  XlsBook b({{"Data", 0}}, {{0x00FC, sst}, {0x003C, rest}});
  // Bit 0 of an RK value divides by 100 and bit 1 marks an integer in the upper 30 bits: (12345 <<
  // 2) | 3 is 123.45. Without bit 1 the value is the upper half of a double, so 0x3FF00000 is 1.0
  // and with bit 0 set 0.01.
  const auto rk = [](uint32_t v) { return Le({v & 0xFFFF, v >> 16}); };
  // In the two BOOLERR records the low byte of the last word is the value and the high byte says
  // whether it is an error: 0x0001 is TRUE, 0x0107 error code 7. The MULRK ends with its last
  // column, 1. The MULBLANK's last column is 65535, but its cells must be bounded by the two XFs
  // it holds.
  b.Sheet()
      .Record(0x00FD, Cat({Le({0, 0, 15}), Le({0, 0})}))                    // A1: entry 0
      .Record(0x00FD, Cat({Le({0, 1, 15}), Le({1, 0})}))                    // B1: the empty one
      .Record(0x00FD, Cat({Le({0, 2, 15}), Le({2, 0})}))                    // C1: "z"
      .Record(0x027E, Cat({Le({1, 0, 15}), rk((12345u << 2) | 2)}))         // integer
      .Record(0x027E, Cat({Le({1, 1, 15}), rk((12345u << 2) | 3)}))         // integer / 100
      .Record(0x00BD, Cat({Le({2, 0}), Le({15}), rk(0x3FF00000), Le({15}),  // 1.0
                           rk(0x3FF00000 | 1), Le({1})}))                   // 1.0 / 100
      .Record(0x0205, Le({3, 0, 15, 0x0001}))                               // TRUE
      .Record(0x0205, Le({3, 1, 15, 0x0107}))                               // #DIV/0!
      .Record(0x0203, Number(3, 2, 0.125))
      .Record(0x0204, Cat({Le({3, 3, 15}), Le({2}), {0x00}, {'h', 'i'}}))
      .Record(0x00BE, Le({4, 0, 15, 15, 65535}))  // claims 65,536 cells, holds two
      .Record(0x000A, {});
  CustomSpreadSheet book;
  XlsTestLoad(book, b.s.File());
  const std::vector<std::tuple<int32_t, int32_t, core::String>> expected = {
      {0, 0, u"abcd\u0436f"}, {0, 1, u""},      {0, 2, u"z"},    {1, 0, u"12345"},
      {1, 1, u"123.45"},      {2, 0, u"1"},     {2, 1, u"0.01"}, {3, 0, u"TRUE"},
      {3, 1, u"#DIV/0!"},     {3, 2, u"0.125"}, {3, 3, u"hi"}};
  for (const auto& [row, column, text] : expected)
    EXPECT_EQ(CellText(book, 0, row, column), text) << row << "," << column;
}

TEST_F(XlsReaderTest, SubstreamsNamedAndNot) {
  // A chart embedded in the worksheet is skipped to its EOF and the worksheet goes on; a
  // chart sheet is a sheet of its own kind in its place, without cells; unnamed BOF and EOF
  // pairs add nothing; records between an EOF and the next BOF are not read.
  XlsBook b({{"Data", 0}, {"Chart", 2}});
  // The embedded chart's 2 must not land in B1, while the 3 after the chart's EOF belongs to the
  // worksheet again. The 9 comes after the worksheet's own EOF and is dropped.
  b.Sheet()
      .Record(0x0203, Number(0, 0, 1))
      .Record(0x0809, Bof(0x0020))
      .Record(0x0203, Number(0, 1, 2))
      .Record(0x000A, {})
      .Record(0x0203, Number(1, 0, 3))
      .Record(0x000A, {})
      .Record(0x0203, Number(5, 5, 9));
  b.Sheet(0x0020).Record(0x000A, {});
  // Added with Record and not Sheet(), so no BOUNDSHEET points at these pairs. Their number also
  // makes sure that passing over them stays cheap.
  for (int i = 0; i < 100000; ++i) b.Record(0x0809, Bof(0x0010)).Record(0x000A, {});
  CustomSpreadSheet book;
  XlsTestLoad(book, b.s.File());
  ASSERT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(book.Sheets(1)->ClassName(), SpreadSheetChartSheet::kClassName);
  EXPECT_EQ(book.Sheets(1)->GetCaption(), u"Chart");
  EXPECT_TRUE(book.Sheets(1)->Visible());
  // One for the chart embedded in the worksheet and one for the chart sheet.
  EXPECT_EQ(book.DroppedContent.Count(core::DroppedContentKind::Chart), 2);
  EXPECT_EQ(CellText(book, 0, 0, 0), u"1");
  EXPECT_EQ(CellText(book, 0, 0, 1), u"<none>");
  EXPECT_EQ(CellText(book, 0, 1, 0), u"3");
  EXPECT_EQ(CellText(book, 0, 5, 5), u"<none>");
}

TEST_F(XlsReaderTest, CodePagesForEightBitStrings) {
  // The single byte 0xC0 is a Cyrillic letter in code page 1251 and U+00C0 in 1252. Code page 1200
  // stands for UTF-16 and cannot decode a lone byte, so 8-bit strings are read there as in 1252;
  // 0x8001 gives the same result.
  struct {
    uint16_t codePage;
    core::String expected;
  } cases[] = {{1251, u"\u0410"}, {1200, u"\u00C0"}, {1252, u"\u00C0"}, {0x8001, u"\u00C0"}};
  for (const auto& c : cases) {
    XlsBook b({{"Data", 0}}, {{0x0042, Le({c.codePage})}});
    b.Sheet().Record(0x0204, Cat({Le({0, 0, 15}), Le({1}), {0x00}, {0xC0}})).Record(0x000A, {});
    CustomSpreadSheet book;
    XlsTestLoad(book, b.s.File());
    EXPECT_EQ(CellText(book, 0, 0, 0), c.expected) << c.codePage;
  }
}

TEST_F(XlsReaderTest, DamagedFilesFailAndKeepTheWorkbook) {
  // Takes the book by value: the chained calls return a reference to a temporary, which is copied
  // while it still exists.
  const auto cut = [](XlsBook b) { return b.s.File(); };
  // The NUMBER has 8 of its 14 bytes, the LABELSST asks for entry 3 although there is no string
  // table, and the LABEL claims 900 characters but holds none. The XOR case is a FILEPASS whose
  // first word, the encryption type, is 0.
  struct {
    const char* what;
    std::vector<uint8_t> file;
    core::String message;
  } cases[] = {
      {"a NUMBER cut short", cut(XlsBook({{"Data", 0}}).Sheet().Record(0x0203, Le({0, 0, 15, 1}))),
       u"Document is corrupted"},
      {"a LABELSST past the table",
       cut(XlsBook({{"Data", 0}}).Sheet().Record(0x00FD, Le({0, 0, 15, 3, 0}))),
       u"Document is corrupted"},
      {"a string longer than its record",
       cut(XlsBook({{"Data", 0}}).Sheet().Record(0x0204, Cat({Le({0, 0, 15}), Le({900}), {0}}))),
       u"Document is corrupted"},
      {"an Excel 5.0/95 workbook",
       [] {
         // The version 0x0500 in a lone, short BOF must be enough for the specific message;
         // nothing else follows in the stream.
         XlsStream s;
         s.Record(0x0809, Le({0x0500, 5, 0, 0}));
         return s.File(u"Book");
       }(),
       u"This file is an Excel 5.0/95 workbook; QV Sheets reads Excel 97\u20132003 and later. "
       u"Open it in Excel and save it as \"Excel Workbook\" or \"Excel 97\u20132003 "
       u"Workbook\"."},
      {"an XOR-obfuscated workbook",
       cut(XlsBook({{"Data", 0}}, {{0x002F, Le({0, 0x1234, 0x5678})}})),
       u"This file is protected with Excel's XOR obfuscation, which QV Sheets cannot open. Open "
       u"it in Excel and save it with a password set again (or without one)."},
  };
  for (const auto& c : cases) {
    CustomSpreadSheet book;
    // A mark to look for after the failed load. A workbook left empty or half filled would not
    // show it.
    book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(u"before");
    try {
      XlsTestLoad(book, c.file);
      ADD_FAILURE() << c.what << " was read";
    } catch (const SpreadSheetReaderError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
    EXPECT_EQ(CellText(book, 0, 0, 0), u"before") << c.what;
  }
  // An SST counting more strings than it holds (2^31, none there) reads the ones there are.
  {
    // The last two words make the count 0x80000000, negative as a signed 32-bit number and far too
    // large to reserve memory for. The entries must be read until the data ends.
    CustomSpreadSheet book;
    EXPECT_NO_THROW(
        XlsTestLoad(book, cut(XlsBook({{"Data", 0}}, {{0x00FC, Le({0, 0, 0, 0x8000})}}))));
    EXPECT_EQ(book.SheetCount(), 1);
  }
  // An Excel 97-2003 workbook in a stream named as Excel 5.0/95 named its own.
  for (const char16_t* name : {u"Book", u"BOOK"}) {
    // The version in the BOF decides which kind of workbook this is; the stream's name alone must
    // not lead to the Excel 5.0/95 error.
    XlsBook b({{"Data", 0}});
    b.Sheet().Record(0x0203, Cat({Le({0, 0, 15}), std::vector<uint8_t>(8, 0)})).Record(0x000A, {});
    CustomSpreadSheet book;
    EXPECT_NO_THROW(XlsTestLoad(book, b.s.File(name))) << core::U8(name);
    EXPECT_EQ(core::U8(book.Sheets(0)->GetCaption()), "Data");
  }
  // A compound file without a workbook stream.
  platform::storage::CompoundFileWriter document;
  // The container itself is well formed, so the error has to come from the missing stream and not
  // from opening the file.
  document.AddStream(document.Root(), u"Other", std::vector<uint8_t>(2000, 0));
  core::MemoryStream out;
  document.Save(out);
  CustomSpreadSheet book;
  try {
    XlsTestLoad(book, out.Data());
    ADD_FAILURE() << "a file without a workbook stream was read";
  } catch (const SpreadSheetReaderError& e) {
    EXPECT_EQ(e.Message(), u"Unsupported Stream Format");
  }
}

}  // namespace
}  // namespace qv::sheet
