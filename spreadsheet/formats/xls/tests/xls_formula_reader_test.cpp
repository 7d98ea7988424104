// The XLS reader's formulas: token streams built here byte by byte (attribute tokens, the
// classes, references relative to their cell, array constants, what cannot be read),
// shared and array formulas, names with their scopes and the print area, other
// workbooks and add-in functions; and the formulas our writer saves, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/stream.h"
#include "platform/storage/compound_file.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace qv::sheet {
namespace {

// These tests build BIFF8 workbook streams by hand, load them through the XLS reader and compare
// the formulas, values and display texts the cells end up with. Byte helpers produce token
// streams, the record helpers pair those with a record number, and XlsFormulaBook strings the
// records together and wraps them in a compound file that XlsFormulaTestLoad reads into a
// workbook. Sheet() has to run once for each name given to the book's constructor, in the same
// order and before File(), because it fills in the offset reserved for that sheet. The last test
// takes its bytes from the XLS writer instead.
class XlsFormulaTestFormat final : public SpreadSheetCustomFormat {
 public:
  // Hands the stream straight to the XLS reader, so a test's bytes reach it without a format being
  // looked up by extension or content.
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override {
    return std::make_unique<SpreadSheetXLSReader>(book, stream);
  }
  bool HasReader() const override { return true; }
};

void XlsFormulaTestLoad(CustomSpreadSheet& book, const std::vector<uint8_t>& bytes) {
  // Static, so the address passed to LoadFromStream stays valid after this function has returned.
  static const XlsFormulaTestFormat format;
  core::MemoryStream stream(bytes);
  // Loading has to start at byte 0, so the position is set here instead of relying on where the
  // constructor leaves it.
  stream.Seek(0, core::SeekOrigin::Begin);
  book.LoadFromStream(stream, &format);
}

using XlsBytes = std::vector<uint8_t>;

// Writes each value as a 16-bit little-endian word and drops its upper 16 bits: 0xC0FF becomes FF
// C0. The parameter is 32 bits wide so that sizes can be listed after a plain cast to uint32_t.
XlsBytes XlsW(std::initializer_list<uint32_t> words) {
  XlsBytes out;
  for (uint32_t w : words) {
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
  }
  return out;
}

// Concatenates the parts in order. A braced list among them is itself a byte vector, so {0x1E, 2,
// 0} adds three bytes and {0} adds one zero byte; a repeated byte needs the parenthesised form, as
// in XlsBytes(400, 0x15).
XlsBytes XlsJoin(std::initializer_list<XlsBytes> parts) {
  XlsBytes out;
  for (const XlsBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Copies the double as it lies in memory. The file format wants the low byte first, so this relies
// on a little-endian host.
XlsBytes XlsDouble(double v) {
  XlsBytes out(8);
  std::memcpy(out.data(), &v, 8);
  return out;
}

// An 8-bit string with its count and option byte (a Str token's body).
XlsBytes XlsShort(const std::string& s) {
  // The count takes a single byte, so the string may have at most 255 characters. Option byte 0
  // means one byte per character: "abc" becomes 03 00 61 62 63.
  XlsBytes out = {uint8_t(s.size()), 0};
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

// A workbook stream: globals with a BOUNDSHEET per name and the records given, then the
// sheets' substreams.
struct XlsFormulaBook {
  XlsBytes bytes;
  // Where in bytes the four-byte stream offset of each BOUNDSHEET lies, in the order of the names.
  // The offsets are unknown until the sheets are added, so Sheet() writes them later.
  std::vector<size_t> offsetFields;
  // Index into offsetFields of the sheet that the next call of Sheet() will place.
  size_t next = 0;
  // Puts the four-byte header, record number and data length, before the data. The length is
  // written as one word, so the data has to stay below 65,536 bytes.
  void Add(uint16_t id, const XlsBytes& data) {
    const XlsBytes head = XlsW({id, uint32_t(data.size())});
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
  // Lays out the globals substream: its BOF record, the BOUNDSHEETs, the caller's records in the
  // order given, and EOF. That order matters to callers, since tokens refer to names and link
  // entries by their position among these records.
  XlsFormulaBook(std::initializer_list<const char*> sheets,
                 const std::vector<std::pair<uint16_t, XlsBytes>>& globals = {}) {
    Add(0x0809, XlsW({0x0600, 0x0005, 0, 0, 0, 0, 0, 0}));
    for (const char* name : sheets) {
      // Four zero bytes hold the place of the sheet's offset; then come two bytes for visibility
      // and type, the name's length and its option byte, 0 for 8-bit characters.
      XlsBytes data = {0, 0, 0, 0, 0, 0, uint8_t(std::strlen(name)), 0};
      data.insert(data.end(), name, name + std::strlen(name));
      // The 4 steps over the record header that Add() is about to write. For the first sheet, the
      // BOF record takes 4 + 16 = 20 bytes, so the field lies at 24.
      offsetFields.push_back(bytes.size() + 4);
      Add(0x0085, data);
    }
    for (const auto& [id, data] : globals) Add(id, data);
    Add(0x000A, {});
  }
  XlsFormulaBook& Sheet(const std::vector<std::pair<uint16_t, XlsBytes>>& records) {
    // The offset is that of the sheet's BOF record, counted from the start of the workbook stream,
    // so it must be taken before anything of the sheet is added. A call beyond the number of names
    // would index past offsetFields.
    const uint32_t at = uint32_t(bytes.size());
    for (int b = 0; b < 4; ++b) bytes[offsetFields[next] + b] = uint8_t(at >> (8 * b));
    ++next;
    Add(0x0809, XlsW({0x0600, 0x0010, 0, 0, 0, 0, 0, 0}));
    for (const auto& [id, data] : records) Add(id, data);
    Add(0x000A, {});
    // Returning the book lets a one-sheet file be built and saved in a single expression.
    return *this;
  }
  // Stores the stream under the name "Workbook" in a new compound file. It changes nothing in the
  // book, and should follow the last Sheet(), as a sheet not yet added still has a zero offset.
  XlsBytes File() const {
    platform::storage::CompoundFileWriter document;
    document.AddStream(document.Root(), u"Workbook", bytes);
    core::MemoryStream out;
    document.Save(out);
    return out.Data();
  }
};

// A FORMULA record: the cached number, then the tokens (and any trailing data).
std::pair<uint16_t, XlsBytes> XlsFormulaCell(uint16_t row, uint16_t column, const XlsBytes& tokens,
                                             size_t trailing = 0, double cached = 0) {
  // Row, column and format index fill bytes 0 to 5, the cached result bytes 6 to 13, and the token
  // length bytes 20 and 21. The length leaves out the trailing bytes, which hold array constants'
  // values and lie after the tokens; trailing must not exceed the size of tokens. Tests that need
  // a cached text or error overwrite bytes 6 to 13 of the finished record.
  return {0x0006, XlsJoin({XlsW({row, column, 15}), XlsDouble(cached), XlsW({0, 0, 0}),
                           XlsW({uint32_t(tokens.size() - trailing)}), tokens})};
}

std::pair<uint16_t, XlsBytes> XlsNumberCell(uint16_t row, uint16_t column, double v) {
  // Begins with the same three words as a FORMULA record, then holds the value itself: 14 bytes of
  // data in all.
  return {0x0203, XlsJoin({XlsW({row, column, 15}), XlsDouble(v)})};
}

// A NAME record: options, the name (8-bit), its sheet (1-based, 0 for the workbook), tokens.
std::pair<uint16_t, XlsBytes> XlsNameRecord(uint16_t options, const std::string& name,
                                            uint16_t sheet, const XlsBytes& tokens) {
  // The fixed part is 15 bytes: options, a shortcut key of 0, the name's length, the token length,
  // a zero word, the sheet, four more zero bytes and the name's option byte. The name's length has
  // one byte, and the name must come before the tokens.
  XlsBytes data = XlsJoin({XlsW({options}),
                           {0, uint8_t(name.size())},
                           XlsW({uint32_t(tokens.size()), 0, sheet, 0, 0}),
                           {0}});
  data.insert(data.end(), name.begin(), name.end());
  return {0x0018, XlsJoin({data, tokens})};
}

SpreadSheetCell* XlsFormulaTestCell(CustomSpreadSheet& book, int32_t sheet, int32_t row,
                                    int32_t column) {
  // Gives null for a sheet that is not a table as well as for a cell that is not there, so callers
  // have to check before using the result where either can happen.
  auto* t = dynamic_cast<SpreadSheetTableView*>(book.Sheets(sheet));
  return t ? t->GetCell(row, column) : nullptr;
}

// Stands in a text for a missing cell or formula, so a failed read shows up as a readable mismatch
// instead of a null dereference. Both texts begin with "<no", which the shared formula test below
// relies on to recognise them.
core::String XlsFormulaText(CustomSpreadSheet& book, int32_t sheet, int32_t row, int32_t column) {
  SpreadSheetCell* cell = XlsFormulaTestCell(book, sheet, row, column);
  if (!cell) return u"<no cell>";
  SpreadSheetFormula* formula = cell->GetAsFormula();
  return formula ? formula->AsText() : u"<no formula>";
}

class XlsFormulaReaderTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the tests here share one registration.
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
};

// Token streams at C5 (row 4, column 2) and the formulas they give. Column words carry
// the relative flags: 0xC000 relative row and column.
TEST_F(XlsFormulaReaderTest, TokensAndTheFormulasTheyGive) {
  const XlsBytes a1 = {0x44, 0, 0, 0x00, 0xC0};  // A1, relative
  // The attribute that jumps over the remaining branches. Its distance is 0 and not a real jump,
  // so the expected texts come out only if the reader takes the tokens in sequence and does not
  // follow the distance.
  const XlsBytes skip = {0x19, 0x08, 0, 0};
  // In a variable-argument function token, 0x42 is followed by the argument count and a function
  // number word: {0x42, 3, 1, 0} is IF with three arguments. The top bit of that word marks a
  // macro command, so A3 80 gives COMMAND.163 while A3 00 gives MDETERM. Areas list both rows
  // before both columns: {0, 2, 0xC000, 0xC000} is A1:A3.
  const struct {
    const char* Name;
    XlsBytes Tokens;
    // How many bytes at the end of Tokens are array values, to be left out of the declared length.
    // The 2 by 2 array has 35: 3 for its dimensions, each stored less one, 9 for each of the two
    // numbers, 5 for "x" and 9 for TRUE.
    size_t Trailing;
    std::u16string Text;
  } cases[] = {
      {"IF with its if and skip attributes",
       XlsJoin({a1,
                {0x1E, 0, 0, 0x0D},
                {0x19, 0x02, 9, 0},
                {0x17},
                XlsShort("yes"),
                skip,
                {0x17},
                XlsShort("no"),
                skip,
                {0x42, 3, 1, 0}}),
       0, u"=IF(A1>0,\"yes\",\"no\")"},
      {"CHOOSE with its jump table",
       XlsJoin({{0x1E, 2, 0},
                {0x19, 0x04, 3, 0},
                XlsW({8, 13, 18, 23}),
                {0x17},
                XlsShort("a"),
                skip,
                {0x17},
                XlsShort("b"),
                skip,
                {0x17},
                XlsShort("c"),
                skip,
                {0x42, 4, 100, 0}}),
       0, u"=CHOOSE(2,\"a\",\"b\",\"c\")"},
      {"SUM as an attribute", XlsJoin({{0x25}, XlsW({0, 2, 0xC000, 0xC000}), {0x19, 0x10, 0, 0}}),
       0, u"=SUM(A1:A3)"},
      {"a relative reference at C5 to B4", {0x24, 3, 0, 1, 0xC0}, 0, u"=B4"},
      {"absolute and mixed references",
       XlsJoin({{0x44, 9, 0, 3, 0x00}, {0x44, 9, 0, 3, 0x80}, {0x03}}), 0, u"=$D$10+$D10"},
      {"A1:IV1 is the whole row", XlsJoin({{0x25}, XlsW({0, 0, 0, 255})}), 0, u"=$1:$1"},
      {"A1:A65536 is the whole column", XlsJoin({{0x25}, XlsW({0, 65535, 0, 0})}), 0, u"=$A:$A"},
      {"unary minus and percent", XlsJoin({a1, {0x13, 0x1E, 50, 0, 0x14, 0x03}}), 0, u"=-A1+50%"},
      {"parentheses, numbers, Booleans and errors",
       XlsJoin({{0x1F}, XlsDouble(1.5), {0x1D, 1, 0x1C, 0x2A, 0x22, 2, 6, 0, 0x03, 0x15}}), 0,
       u"=(1.5+MIN(TRUE,#N/A))"},
      {"a fixed-argument function in the value class", XlsJoin({a1, {0x41, 24, 0}}), 0,
       u"=ABS(A1)"},
      {"an array constant with its trailing data",
       XlsJoin({{0x60, 0, 0, 0, 0, 0, 0, 0, 0x42, 1, 4, 0},
                {1},
                XlsW({1}),
                {1},
                XlsDouble(1),
                {1},
                XlsDouble(2),
                {2},
                XlsW({1}),
                {0},
                {'x'},
                {4, 1, 0, 0, 0, 0, 0, 0, 0}}),
       3 + 9 + 9 + 5 + 9, u"=SUM({1,2;\"x\",TRUE})"},
      {"a reference error in the value class", {0x4A, 0, 0, 0, 0}, 0, u"=#REF!"},
      {"a macro command keeps its number",
       {0x1E, 1, 0, 0x42, 1, 0xA3, 0x80},
       0,
       u"=COMMAND.163(1)"},
      {"not the function of that number", {0x1E, 1, 0, 0x42, 1, 0xA3, 0x00}, 0, u"=MDETERM(1)"},
      // DATEDIF, which the engine does not calculate, by its number in either form.
      {"DATEDIF with fixed arguments", XlsJoin({a1, a1, {0x17}, XlsShort("d"), {0x41, 0x5F, 0x01}}),
       0, u"=DATEDIF(A1,A1,\"d\")"},
      {"DATEDIF with a count", XlsJoin({a1, a1, {0x17}, XlsShort("m"), {0x42, 3, 0x5F, 0x01}}), 0,
       u"=DATEDIF(A1,A1,\"m\")"},
  };
  // One workbook holds all the cases, case i at row 4 + i of column C. Starting there keeps the
  // formula cells out of row 1 and column A, which two of the cases refer to as a whole.
  std::vector<std::pair<uint16_t, XlsBytes>> records;
  for (size_t i = 0; i < std::size(cases); ++i)
    records.push_back(XlsFormulaCell(uint16_t(4 + i), 2, cases[i].Tokens, cases[i].Trailing));
  CustomSpreadSheet book;
  XlsFormulaTestLoad(book, XlsFormulaBook({"S"}).Sheet(records).File());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    EXPECT_EQ(XlsFormulaText(book, 0, int32_t(4 + i), 2), cases[i].Text);
  }
}

TEST_F(XlsFormulaReaderTest, WhatCannotBeReadKeepsTheCachedResult) {
  // These streams break in different ways: unknown numbers, data ending early, and operand counts
  // that don't work out. The array constant has a token but no trailing values, and the last case
  // wraps one number in 400 pairs of parentheses.
  const struct {
    const char* Name;
    XlsBytes Tokens;
  } cases[] = {
      {"an unknown token", {0x18, 0, 0}},
      {"a string longer than the formula", {0x17, 200, 0, 'a'}},
      {"a reference cut short", {0x24, 0, 0}},
      {"an operator without operands", {0x03}},
      {"two values left over", {0x1E, 1, 0, 0x1E, 2, 0}},
      {"an unknown function number", {0x41, 0xFE, 0x7F}},
      {"an array without its values", {0x20, 0, 0, 0, 0, 0, 0, 0}},
      {"parentheses nested too deep", XlsJoin({{0x1E, 1, 0}, XlsBytes(400, 0x15)})},
  };
  std::vector<std::pair<uint16_t, XlsBytes>> records;
  // Every row caches a different number, 7.5 for row 0 and 10.5 for row 3, so a result taken from
  // another record would not pass.
  for (size_t i = 0; i < std::size(cases); ++i)
    records.push_back(XlsFormulaCell(uint16_t(i), 0, cases[i].Tokens, 0, 7.5 + double(i)));
  // A text result: STRING gives it.
  XlsBytes text = XlsFormulaCell(20, 0, {0x18}).second;
  // Turns the cached number into the marker for a text: bytes 12 and 13 set to FF FF say the
  // result is not a number, and type byte 0 at offset 6 says it is a string stored elsewhere.
  std::memset(text.data() + 6, 0, 8);
  text[12] = text[13] = 0xFF;
  records.push_back({0x0006, text});
  // A STRING record has no row or column of its own. It belongs to the FORMULA record just before
  // it, so nothing may be put between the two.
  records.push_back({0x0207, XlsJoin({XlsW({2}), {0, 'o', 'k'}})});
  CustomSpreadSheet book;
  XlsFormulaTestLoad(book, XlsFormulaBook({"S"}).Sheet(records).File());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Name);
    SpreadSheetCell* cell = XlsFormulaTestCell(book, 0, int32_t(i), 0);
    ASSERT_NE(cell, nullptr);
    // The cell must have become a plain value: the formula is gone, not kept with an error.
    EXPECT_FALSE(cell->IsFormula());
    EXPECT_EQ(cell->GetAsFloat(), 7.5 + double(i));
  }
  EXPECT_EQ(XlsFormulaTestCell(book, 0, 20, 0)->GetAsString(), u"ok");
}

TEST_F(XlsFormulaReaderTest, AnArrayFormulaTheEngineCannotCalculateKeepsItsCellsResults) {
  // A1:A3 = {LENB("abc")} (a function known only by its name), with the results its cells'
  // FORMULA records store: a number, a text (in the STRING record after it), an error.
  const XlsBytes anchor = {0x01, 0, 0, 0, 0};  // tExp: the array at A1
  XlsBytes text = XlsFormulaCell(1, 0, anchor).second;
  // Same marker as for any cached text: type 0 at byte 6, FF FF at bytes 12 and 13. The text
  // follows in the STRING record for row 1.
  std::memset(text.data() + 6, 0, 8);
  text[12] = text[13] = 0xFF;
  XlsBytes error = XlsFormulaCell(2, 0, anchor).second;
  std::memset(error.data() + 6, 0, 8);
  // Type 2 means an error, and its code goes two bytes further on, at offset 8.
  error[6] = 2;
  error[8] = 0x2A;  // #N/A
  error[12] = error[13] = 0xFF;
  // Ten bytes: the string token takes 1 + 5 and the function token 4. Function 211 is LENB.
  const XlsBytes tokens = XlsJoin({{0x17}, XlsShort("abc"), {0x42, 1, 211, 0}});
  CustomSpreadSheet book;
  // The ARRAY record follows the FORMULA record of its first cell, and gives rows 0 to 2 and
  // columns 0 to 0. The other two cells carry just a pointer to A1, each with a cached result of
  // its own.
  XlsFormulaTestLoad(book, XlsFormulaBook({"S"})
                               .Sheet({XlsFormulaCell(0, 0, anchor, 0, 3),
                                       {0x0221, XlsJoin({XlsW({0, 2}),
                                                         {0, 0},
                                                         XlsW({0, 0, 0}),
                                                         XlsW({uint32_t(tokens.size())}),
                                                         tokens})},
                                       {0x0006, text},
                                       {0x0207, XlsJoin({XlsW({1}), {0, 'x'}})},
                                       {0x0006, error}})
                               .File());
  // The formula itself survives as an array formula; what must not happen is that its cells lose
  // the stored results because the engine has none to give.
  SpreadSheetFormula* array = XlsFormulaTestCell(book, 0, 0, 0)->GetAsFormula();
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->IsArrayFormula());
  EXPECT_EQ(XlsFormulaTestCell(book, 0, 0, 0)->DisplayText(), u"3");
  EXPECT_EQ(XlsFormulaTestCell(book, 0, 1, 0)->DisplayText(), u"x");
  EXPECT_EQ(XlsFormulaTestCell(book, 0, 2, 0)->DisplayText(), u"#N/A");
}

TEST_F(XlsFormulaReaderTest, CalculationModesAndTheCachedTextOfAManualWorkbook) {
  // A1: ="a"&B1 with the text Excel cached for it (a STRING record after the FORMULA),
  // B1 changed since; A2: =B1*2 with its number.
  XlsBytes text =
      XlsFormulaCell(0, 0, XlsJoin({{0x17}, XlsShort("a"), {0x24, 0, 0, 1, 0xC0}, {0x08}})).second;
  // Marks the cached result as a text, as above; the STRING record in the sheet supplies "a7".
  std::memset(text.data() + 6, 0, 8);
  text[12] = text[13] = 0xFF;
  const XlsBytes times = XlsJoin({{0x24, 0, 0, 1, 0xC0}, {0x1E, 2, 0}, {0x05}});
  // 0 is manual, 1 automatic, and 2 (0xFFFF in older files) automatic except tables.
  for (const auto& [mode, automatic] :
       {std::pair{0u, false}, {1u, true}, {2u, true}, {0xFFFFu, true}}) {
    SCOPED_TRACE(mode);
    CustomSpreadSheet book;
    // The cached results, a7 and 14, fit a B1 of 7, while the file gives B1 as 1. Recalculating
    // therefore yields a1 and 2, and the two outcomes cannot be confused.
    XlsFormulaTestLoad(book, XlsFormulaBook({"S"})
                                 .Sheet({{0x000D, XlsW({mode})},
                                         {0x0006, text},
                                         {0x0207, XlsJoin({XlsW({2}), {0, 'a', '7'}})},
                                         XlsFormulaCell(1, 0, times, 0, 14),
                                         XlsNumberCell(0, 1, 1)})
                                 .File());
    EXPECT_EQ(book.OptionsBehavior().AutomaticCalculation, automatic);
    // A manual workbook has to show what the file cached, even though it no longer agrees with B1.
    EXPECT_EQ(XlsFormulaTestCell(book, 0, 0, 0)->DisplayText(), automatic ? u"a1" : u"a7");
    EXPECT_EQ(XlsFormulaTestCell(book, 0, 1, 0)->DisplayText(), automatic ? u"2" : u"14");
  }
}

// Hostile workbooks are refused quickly, in bounded memory, with the spreadsheet's error: an
// ARRAY record over the whole sheet (16,777,216 elements, past the load's budget), and a
// compound file whose sector chain loops.
TEST_F(XlsFormulaReaderTest, HostileWorkbooksAreRefused) {
  // Builds an ARRAY record from A1 to the given last row and column, holding {=1}: the token
  // length 3 covers the integer token 1E 01 00. Passing (1, 1) gives A1:B2.
  const auto array = [](uint16_t lastRow, uint8_t lastColumn) {
    return std::pair<uint16_t, XlsBytes>{
        0x0221, XlsJoin({XlsW({0, lastRow}), {0, lastColumn}, XlsW({0, 0, 0, 3}), {0x1E, 1, 0}})};
  };
  const auto exp = XlsJoin({{0x01}, XlsW({0, 0})});
  {
    // The same records over A1:B2 load normally, which shows that the refusal below comes from the
    // array's size and not from how the record is built.
    XlsFormulaBook file({"S"});
    file.Sheet({XlsFormulaCell(0, 0, exp), array(1, 1)});
    CustomSpreadSheet book;
    XlsFormulaTestLoad(book, file.File());
    EXPECT_TRUE(XlsFormulaTestCell(book, 0, 0, 0)->GetAsFormula()->IsArrayFormula());
  }
  XlsFormulaBook whole({"S"});
  whole.Sheet({XlsFormulaCell(0, 0, exp), array(0xFFFF, 0xFF)});
  CustomSpreadSheet book;
  // The message is examined too, since an unrelated loading error would otherwise count as the
  // refusal expected here.
  try {
    XlsFormulaTestLoad(book, whole.File());
    ADD_FAILURE() << "no error";
  } catch (const SpreadSheetError& e) {
    EXPECT_NE(e.Message().find(u"array formulas"), core::String::npos);
  }

  // A stream of more than 4096 bytes lives in the main sectors; one link of its chain is
  // turned back so the chain loops.
  XlsFormulaBook big({"S"});
  // Each NUMBER record takes 4 + 14 = 18 bytes, so 400 of them make 7,200, well over the 4,096
  // needed.
  std::vector<std::pair<uint16_t, XlsBytes>> cells;
  for (uint16_t r = 0; r < 400; ++r) cells.push_back(XlsNumberCell(r, 0, r));
  big.Sheet(cells);
  XlsBytes bytes = big.File();
  const auto u32 = [&](size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
  };
  // Offset 0x4C of the header holds the number of the first allocation table sector. The header
  // fills the first 512 bytes, so with 512-byte sectors, sector n starts at 512 * (n + 1).
  const size_t fat = 512 * (size_t(u32(0x4C)) + 1);
  bool looped = false;
  // Looks for sectors i, i + 1 and i + 2 chained in a row, then points i + 1 back to i: links 0 to
  // 1 to 2 become 0 to 1 to 0. A table sector has 128 entries and the test also reads entry i + 1,
  // so i stops at 126.
  for (uint32_t i = 0; i < 127 && !looped; ++i)
    if (u32(fat + 4 * i) == i + 1 && u32(fat + 4 * (i + 1)) == i + 2) {
      for (int b = 0; b < 4; ++b) bytes[fat + 4 * (i + 1) + b] = uint8_t(i >> (8 * b));
      looped = true;
    }
  // Without a changed link the file would be intact, and the check below would test nothing.
  ASSERT_TRUE(looped);
  EXPECT_THROW(XlsFormulaTestLoad(book, bytes), SpreadSheetError);
}

TEST_F(XlsFormulaReaderTest, SharedAndArrayFormulas) {
  // B1:B3 share =A1*2 (RefN one column left); the first cell comes before SHRFMLA. GY1 (column
  // 206) shares a RefN 100 columns right, which wraps to column 50 (AY).
  const XlsBytes shared = XlsJoin({{0x4C}, XlsW({0, 0xC0FF}), {0x1E, 2, 0, 0x05}});
  // The range has two row words but one byte per column; a zero byte and a count of cells follow.
  // In the tokens, a 0x4C or 0x2C reference stores signed offsets: column byte FF is -1, so from
  // B1 it reaches column A.
  const auto shrfmla = [](uint16_t row, uint8_t column, uint16_t last, const XlsBytes& tokens) {
    return std::pair<uint16_t, XlsBytes>{
        0x04BC,
        XlsJoin(
            {XlsW({row, last}), {column, column, 0, 3}, XlsW({uint32_t(tokens.size())}), tokens})};
  };
  // The token that stands in for a cell's formula: it gives the row and column of the first cell
  // of the shared or array formula.
  const auto exp = [](uint16_t row, uint16_t column) {
    return XlsJoin({{0x01}, XlsW({row, column})});
  };
  XlsFormulaBook file({"S"});
  // B2 and B3 point to B1, whose SHRFMLA record has been read by then. The array's token length of
  // 13 is 9 for the area, 3 for the integer and 1 for the multiplication. F6 points to J10, where
  // no formula is defined.
  file.Sheet({XlsNumberCell(0, 0, 1),
              XlsNumberCell(1, 0, 2),
              XlsNumberCell(2, 0, 3),
              XlsFormulaCell(0, 1, exp(0, 1)),
              shrfmla(0, 1, 2, shared),
              XlsFormulaCell(1, 1, exp(0, 1)),
              XlsFormulaCell(2, 1, exp(0, 1)),
              XlsFormulaCell(0, 206, exp(0, 206)),
              shrfmla(0, 206, 0, XlsJoin({{0x2C}, XlsW({0, 0xC000 | 100})})),
              // D1:E2 hold {=A1:B2*10}; a lone expression token points nowhere.
              XlsFormulaCell(0, 3, exp(0, 3)),
              {0x0221, XlsJoin({XlsW({0, 1}),
                                {3, 4},
                                XlsW({0, 0, 0, 13}),
                                {0x65},
                                XlsW({0, 1, 0xC000, 0xC001}),
                                {0x1E, 10, 0, 0x05}})},
              XlsFormulaCell(5, 5, exp(9, 9))});
  CustomSpreadSheet book;
  XlsFormulaTestLoad(book, file.File());
  EXPECT_EQ(XlsFormulaText(book, 0, 0, 1), u"=A1*2");
  EXPECT_EQ(XlsFormulaText(book, 0, 1, 1), u"=A2*2");
  EXPECT_EQ(XlsFormulaText(book, 0, 2, 1), u"=A3*2");
  EXPECT_EQ(XlsFormulaText(book, 0, 0, 206), u"=AY1");
  EXPECT_EQ(XlsFormulaText(book, 0, 0, 3), u"=A1:B2*10");
  SpreadSheetFormula* array = XlsFormulaTestCell(book, 0, 0, 3)->GetAsFormula();
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->IsArrayFormula());
  EXPECT_EQ(array->ArrayFormulaSize().Width, 2);
  EXPECT_EQ(array->ArrayFormulaSize().Height, 2);
  SpreadSheetCell* lone = XlsFormulaTestCell(book, 0, 5, 5);
  // Either outcome will do, no cell at all or one without a formula; the pointer must just not
  // turn into a formula.
  EXPECT_TRUE(!lone || !lone->IsFormula());
  SpreadSheetFormula* b3 = XlsFormulaTestCell(book, 0, 2, 1)->GetAsFormula();
  ASSERT_NE(b3, nullptr);
  EXPECT_EQ(b3->ActualValue().AsDouble(), 6);
}

// A shared formula's cells read as its tokens do in a FORMULA record of each cell's own,
// whether the tokens read once are copied to a cell or read again there: offsets that wrap
// at some cells only, an area that is whole columns at one cell and not the next, a
// reference written as its cell, a 3-D reference marked as an error, corners given the
// other way round.
TEST_F(XlsFormulaReaderTest, SharedFormulaCellsReadAsTheirOwnTokens) {
  using XlsCells = std::vector<std::pair<uint16_t, uint16_t>>;
  // The cells sit on both sides of the point where a result changes. Column offset 100 reaches 255
  // from column 155, but 0 from column 156. Row offset 0xFFFF is -1, which from row 0 gives 65535.
  // The area runs from absolute row 0 to 32,767 rows below its cell: row 65534 from row 32767, and
  // row 65535, hence whole columns, from row 32768.
  const struct {
    const char* Name;
    XlsBytes Tokens;
    XlsCells Cells;  // the first is the shared formula's first cell
  } cases[] = {
      {"offsets, a function over an area, corners reversed",
       XlsJoin({{0x4C},
                XlsW({0, 0xC0FF}),
                {0x1E, 2, 0, 0x05},
                {0x2D},
                XlsW({1, 0, 0xC002, 0xC001}),
                {0x42, 1},
                XlsW({4}),
                {0x03}}),
       {{0, 1}, {1, 1}, {2, 1}, {7, 1}}},
      {"an absolute row with a relative column",
       XlsJoin({{0x4C}, XlsW({2, 0x40FF})}),
       {{3, 1}, {4, 1}, {9, 1}}},
      {"a column offset that wraps at the last cells",
       XlsJoin({{0x4C}, XlsW({0, 0xC000 | 100})}),
       {{0, 100}, {0, 155}, {0, 156}, {0, 200}}},
      {"a row offset that wraps at the last row",
       XlsJoin({{0x4C}, XlsW({1, 0xC0FF})}),
       {{65533, 1}, {65534, 1}, {65535, 1}}},
      {"a row offset that wraps at the first cell",
       XlsJoin({{0x4C}, XlsW({0xFFFF, 0xC0FF})}),
       {{0, 1}, {1, 1}, {2, 1}}},
      {"an area that becomes whole columns",
       XlsJoin({{0x2D}, XlsW({0, 32767, 0x40FF, 0xC0FF})}),
       {{32767, 1}, {32768, 1}}},
      {"a reference written as its cell", XlsJoin({{0x44}, XlsW({0, 0xC000})}), {{0, 1}, {3, 1}}},
      {"a 3-D reference marked as an error", XlsJoin({{0x3C}, XlsW({0, 0, 0})}), {{0, 1}, {2, 1}}},
  };
  const auto exp = [](uint16_t row, uint16_t column) {
    return XlsJoin({{0x01}, XlsW({row, column})});
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The SHRFMLA range must enclose all the case's cells. The limits start reversed, so the first
    // cell sets all four; the first case ends up with rows 0 to 7 of column 1.
    uint16_t top = 0xFFFF, bottom = 0, left = 0xFF, right = 0;
    for (const auto& [row, column] : c.Cells) {
      top = std::min(top, row), bottom = std::max(bottom, row);
      left = std::min<uint16_t>(left, column), right = std::max<uint16_t>(right, column);
    }
    // Numbers for the formulas to work on, in columns A and C, which no case uses for its formula
    // cells.
    const std::vector<std::pair<uint16_t, XlsBytes>> values = {
        XlsNumberCell(0, 0, 1), XlsNumberCell(1, 0, 2), XlsNumberCell(2, 0, 3),
        XlsNumberCell(0, 2, 10), XlsNumberCell(1, 2, 20)};
    // Two versions of one sheet: in one the cells point to a shared formula, in the other each
    // FORMULA record carries the full tokens.
    std::vector<std::pair<uint16_t, XlsBytes>> shared = values, alone = values;
    const auto [firstRow, firstColumn] = c.Cells.front();
    for (const auto& [row, column] : c.Cells) {
      shared.push_back(XlsFormulaCell(row, column, exp(firstRow, firstColumn)));
      // The shared formula's record goes directly after the FORMULA record of its first cell,
      // before the other cells that refer to it.
      if (row == firstRow && column == firstColumn)
        shared.push_back(
            {0x04BC, XlsJoin({XlsW({top, bottom}),
                              {uint8_t(left), uint8_t(right), 0, uint8_t(c.Cells.size())},
                              XlsW({uint32_t(c.Tokens.size())}),
                              c.Tokens})});
      alone.push_back(XlsFormulaCell(row, column, c.Tokens));
    }
    CustomSpreadSheet sharedBook, aloneBook;
    XlsFormulaTestLoad(sharedBook, XlsFormulaBook({"S"}).Sheet(shared).File());
    XlsFormulaTestLoad(aloneBook, XlsFormulaBook({"S"}).Sheet(alone).File());
    for (const auto& [row, column] : c.Cells) {
      SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
      const core::String text = XlsFormulaText(aloneBook, 0, row, column);
      ASSERT_EQ(text.rfind(u"<no", 0), core::String::npos);
      EXPECT_EQ(XlsFormulaText(sharedBook, 0, row, column), text);
      EXPECT_EQ(XlsFormulaTestCell(sharedBook, 0, row, column)->DisplayText(),
                XlsFormulaTestCell(aloneBook, 0, row, column)->DisplayText());
    }
  }
}

TEST_F(XlsFormulaReaderTest, NamesKeepTheirScopeAndThePrintAreaItsSheet) {
  // This workbook's two sheets; "Data" in the workbook (=S1!$A$1), again (dropped, yet
  // numbered), and on the second sheet (=S2!$B$1); the first sheet's print area A1:C5.
  const auto ref3d = [](uint16_t sheet, uint16_t row, uint16_t column) {
    return XlsJoin({{0x3A}, XlsW({sheet, row, column})});
  };
  // The EXTERNSHEET record lists two entries of link record, first sheet and last sheet: (0, 0, 0)
  // for S1 and (0, 1, 1) for S2. Names count from 1 in record order, dropped ones included, so the
  // sheet's "Data" is 3, the print area 4 and "Twice" 5. Option 0x20 marks a built-in name, whose
  // single character 6 means the print area.
  XlsFormulaBook file(
      {"S1", "S2"},
      {{0x01AE, XlsW({2, 0x0401})},
       {0x0017, XlsW({2, 0, 0, 0, 0, 1, 1})},
       XlsNameRecord(0, "Data", 0, ref3d(0, 0, 0)),
       XlsNameRecord(0, "Data", 0, ref3d(0, 1, 0)),
       XlsNameRecord(0, "Data", 2, ref3d(1, 0, 1)),
       XlsNameRecord(0x20, "\x06", 1, XlsJoin({{0x3B}, XlsW({0, 0, 4, 0, 2})})),
       XlsNameRecord(0, "Twice", 0, XlsJoin({{0x23}, XlsW({1, 0}), {0x1E, 2, 0, 0x05}}))});
  // B1 uses name 2, the dropped duplicate, B2 uses "Twice" and B3 the name that belongs to S2. If
  // the duplicate weren't counted, B2 and B3 would refer to the wrong names.
  file.Sheet({XlsNumberCell(0, 0, 10), XlsNumberCell(1, 0, 20),
              XlsFormulaCell(0, 1, XlsJoin({{0x43}, XlsW({2, 0})})),
              XlsFormulaCell(1, 1, XlsJoin({{0x43}, XlsW({5, 0})})),
              XlsFormulaCell(2, 1, XlsJoin({{0x43}, XlsW({3, 0})}))});
  file.Sheet({XlsNumberCell(0, 1, 30), XlsFormulaCell(0, 0, XlsJoin({{0x43}, XlsW({3, 0})}))});
  CustomSpreadSheet book;
  XlsFormulaTestLoad(book, file.File());
  SpreadSheetDefinedNames& names = book.DefinedNames();
  // Two names "Data" with different scopes, and "Twice". The print area is looked for in the
  // sheet's print options instead.
  ASSERT_EQ(names.Count(), 3);
  ASSERT_NE(names.GetItemByName(u"Data", nullptr), nullptr);
  EXPECT_EQ(names.GetItemByName(u"Data", nullptr)->Reference(), u"=S1!$A$1");
  ASSERT_NE(names.GetItemByName(u"Data", book.Sheets(1)), nullptr);
  EXPECT_EQ(names.GetItemByName(u"Data", book.Sheets(1))->Reference(), u"=S2!$B$1");
  EXPECT_EQ(names.GetItemByName(u"Twice", nullptr)->Reference(), u"=Data*2");
  // The second "Data" is the workbook's by its text; the sheet's name seen from another
  // sheet names its sheet, and from its own sheet it is its own.
  EXPECT_EQ(XlsFormulaText(book, 0, 0, 1), u"=Data");
  // A1 holds 10 and A2 holds 20, so 10 shows that the first definition of "Data" won.
  EXPECT_EQ(XlsFormulaTestCell(book, 0, 0, 1)->GetAsFormula()->ActualValue().AsDouble(), 10);
  EXPECT_EQ(XlsFormulaTestCell(book, 0, 1, 1)->GetAsFormula()->ActualValue().AsDouble(), 20);
  EXPECT_EQ(XlsFormulaText(book, 0, 2, 1), u"=S2!Data");
  EXPECT_EQ(XlsFormulaTestCell(book, 1, 0, 0)->GetAsFormula()->ActualValue().AsDouble(), 30);
  auto* first = static_cast<SpreadSheetTableView*>(book.Sheets(0));
  // Area takes left, top, right, bottom, so this is columns A to C and rows 1 to 5.
  EXPECT_EQ(first->OptionsPrint().Source().Area().Rect(), (Area{0, 0, 2, 4}));
}

TEST_F(XlsFormulaReaderTest, OtherWorkbooksAndAddInFunctions) {
  // Book 0: C:\data\book.xls with a sheet "Prices"; book 1 this workbook; book 2 the
  // add-in functions with "_xlfn.IFERROR" and an unknown "MYADDIN".
  const std::string path =
      "\x01\x01"
      "C\x03"
      "data\x03"
      "book.xls";
  // In the encoded path, the leading 1 marks the encoding, 1 and a letter name a drive, and 3
  // separates folders. Its literal is split because C, d and b are hex digits, which the escape
  // before them would otherwise swallow.
  XlsBytes supBook = XlsJoin({XlsW({1, uint32_t(path.size())}), {0}});
  supBook.insert(supBook.end(), path.begin(), path.end());
  supBook = XlsJoin({supBook, XlsW({6}), {0}, {'P', 'r', 'i', 'c', 'e', 's'}});
  // An EXTERNNAME record belongs to the link record before it, so these must follow the add-in
  // one. The two tokens after the name are the error value #REF!, in place of a definition.
  const auto externName = [](const std::string& name) {
    return std::pair<uint16_t, XlsBytes>{
        0x0023, XlsJoin({XlsW({0, 0, 0}), XlsShort(name), XlsW({2}), {0x1C, 0x17}})};
  };
  // EXTERNSHEET entry 0 is the sheet "Prices", entry 1 this workbook's sheet, and entry 2 the
  // add-ins, where 0xFFFE stands for no particular sheet. "Rate" becomes name 1 and "MYMACRO" name
  // 2.
  XlsFormulaBook file({"S"}, {{0x01AE, supBook},
                              {0x01AE, XlsW({1, 0x0401})},
                              {0x01AE, XlsW({1, 0x3A01})},
                              externName("_xlfn.IFERROR"),
                              externName("MYADDIN"),
                              {0x0017, XlsW({3, 0, 0, 0, 1, 0, 0, 2, 0xFFFE, 0xFFFE})},
                              XlsNameRecord(0, "Rate", 0, XlsJoin({{0x1F}, XlsDouble(0.5)})),
                              // A workbook's own macro function: a name without a formula.
                              XlsNameRecord(0x000E, "MYMACRO", 0, {})});
  const XlsBytes a1 = {0x44, 0, 0, 0, 0xC0};
  // Function number 255 calls a function by name, and that name is its first operand. The count
  // includes it: 3 for IFERROR with two arguments, 2 for MYADDIN and MYMACRO with one.
  file.Sheet({XlsFormulaCell(0, 1, XlsJoin({{0x5A}, XlsW({0, 0, 0})})),
              XlsFormulaCell(
                  1, 1, XlsJoin({{0x39}, XlsW({2, 1, 0}), a1, {0x1E, 0, 0}, {0x42, 3, 255, 0}})),
              XlsFormulaCell(2, 1, XlsJoin({{0x59}, XlsW({2, 2, 0}), a1, {0x42, 2, 255, 0}})),
              XlsFormulaCell(3, 1, XlsJoin({{0x3A}, XlsW({1, 0, 0})})),
              // A name of this workbook through its own link record.
              XlsFormulaCell(4, 1, XlsJoin({{0x39}, XlsW({1, 1, 0})})),
              XlsFormulaCell(5, 1, XlsJoin({{0x23}, XlsW({2, 0}), a1, {0x42, 2, 255, 0}}))});
  CustomSpreadSheet book;
  XlsFormulaTestLoad(book, file.File());
  // Of the three link records, just the one with a path may become an external link.
  ASSERT_EQ(book.ExternalLinks().Count(), 1);
  EXPECT_EQ(book.ExternalLinks().GetItem(0)->Target(), u"C:\\data\\book.xls");
  const core::String external = XlsFormulaText(book, 0, 0, 1);
  // The parts are looked for separately, so the test does not depend on how the path and brackets
  // around them are written.
  EXPECT_NE(external.find(u"book.xls"), core::String::npos) << core::U8(external);
  EXPECT_NE(external.find(u"Prices!$A$1"), core::String::npos) << core::U8(external);
  EXPECT_EQ(XlsFormulaText(book, 0, 1, 1), u"=IFERROR(A1,0)");
  EXPECT_EQ(XlsFormulaText(book, 0, 2, 1), u"=MYADDIN(A1)");
  EXPECT_EQ(XlsFormulaText(book, 0, 3, 1), u"=S!$A$1");
  EXPECT_EQ(XlsFormulaText(book, 0, 4, 1), u"=Rate");
  EXPECT_EQ(XlsFormulaTestCell(book, 0, 4, 1)->GetAsFormula()->ActualValue().AsDouble(), 0.5);
  EXPECT_EQ(XlsFormulaText(book, 0, 5, 1), u"=MYMACRO(A1)");
}

// Formulas our writer saves come back with their texts and values.
TEST_F(XlsFormulaReaderTest, WhatOurWriterSavesReadsBack) {
  CustomSpreadSheet source;
  SpreadSheetTableView& t = *source.ActiveSheetAsTable();
  auto* other = static_cast<SpreadSheetTableView*>(source.AddSheet(u"Other sheet"));
  other->CreateCell(1, 1)->SetAsFloat(5);
  t.CreateCell(0, 0)->SetAsFloat(1);
  t.CreateCell(1, 0)->SetAsFloat(2);
  t.CreateCell(2, 0)->SetAsFloat(3);
  source.DefinedNames().Add(u"Rate", u"=0.5");
  // This name belongs to the second sheet, so the check after loading has to look it up with that
  // sheet.
  source.DefinedNames().Add(u"Local", u"='Other sheet'!$B$2", other);
  const std::u16string formulas[] = {
      u"=A1+A2*2",
      u"=SUM(A1:A3)",
      u"=IF(A1>0,\"yes\",\"no\")",
      u"='Other sheet'!B2*Rate",
      u"=SUM('Other sheet'!A1:B2)",
      u"=SUM({1,2;3,4})",
      u"=IFERROR(1/0,\"none\")",
      u"=COUNT(A:A)",
      u"=-A1^2&\"x\"",
      u"=DATEDIF(A1,A3,\"d\")",
  };
  // The formulas go to D1:D10, clear of their data in column A and of the array formula in F1:F3.
  for (size_t i = 0; i < std::size(formulas); ++i)
    t.CreateCell(int32_t(i), 3)->SetText(formulas[i]);
  t.AddArrayFormula(u"=A1:A3*10", Area{5, 0, 5, 2});
  t.OptionsPrint().Source().Area().SetRect(Area{0, 0, 3, 9});
  other->OptionsPrint().Source().RowsToRepeat().SetRect(Area{0, 0, kMaxColumnIndex, 1});
  other->OptionsPrint().Source().ColumnsToRepeat().SetRect(Area{0, 0, 2, kMaxRowIndex});
  core::MemoryStream stream;
  SpreadSheetXLSWriter writer(&source, stream);
  writer.WriteData();

  // Loading into a second workbook leaves the source untouched, so its cells can serve as the
  // expected values.
  CustomSpreadSheet book;
  XlsFormulaTestLoad(book, stream.Data());
  for (size_t i = 0; i < std::size(formulas); ++i) {
    SCOPED_TRACE(core::U8(formulas[i]));
    EXPECT_EQ(XlsFormulaText(book, 0, int32_t(i), 3), formulas[i]);
    SpreadSheetCell* read = XlsFormulaTestCell(book, 0, int32_t(i), 3);
    SpreadSheetCell* written = t.GetCell(int32_t(i), 3);
    // A missing cell or formula has already failed the text comparison above; this condition keeps
    // it from being dereferenced as well.
    if (read && read->GetAsFormula())
      EXPECT_EQ(FormulaValueToText(read->GetAsFormula()->ActualValue(), u'.'),
                FormulaValueToText(written->GetAsFormula()->ActualValue(), u'.'));
  }
  SpreadSheetFormula* array = XlsFormulaTestCell(book, 0, 0, 5)->GetAsFormula();
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->IsArrayFormula());
  EXPECT_EQ(array->ArrayFormulaSize().Height, 3);
  EXPECT_EQ(book.DefinedNames().GetItemByName(u"Rate", nullptr)->Reference(), u"=0.5");
  ASSERT_NE(book.DefinedNames().GetItemByName(u"Local", book.Sheets(1)), nullptr);
  auto* first = static_cast<SpreadSheetTableView*>(book.Sheets(0));
  EXPECT_EQ(first->OptionsPrint().Source().Area().Rect(), (Area{0, 0, 3, 9}));
  // The print titles: a union of whole rows and whole columns.
  auto* second = static_cast<SpreadSheetTableView*>(book.Sheets(1));
  // Just the limits that were chosen are checked, rows 0 to 1 and columns 0 to 2, not how far each
  // range runs across the sheet.
  const Area rows = second->OptionsPrint().Source().RowsToRepeat().Rect();
  const Area columns = second->OptionsPrint().Source().ColumnsToRepeat().Rect();
  EXPECT_EQ(rows.Top, 0);
  EXPECT_EQ(rows.Bottom, 1);
  EXPECT_EQ(columns.Left, 0);
  EXPECT_EQ(columns.Right, 2);
}

}  // namespace
}  // namespace qv::sheet
