// Formulas written as BIFF8 tokens: a table of formulas and their bytes (operand classes,
// relative flags, numbers, strings, errors, 3-D and out-of-range references, array
// constants with their data after the tokens), names written absolute, unknown functions
// as their text, and newer functions as add-in calls.
#include <gtest/gtest.h>

#include <cstring>

#include "spreadsheet/formats/xls/xls_formula_writer.h"
#include "spreadsheet/formats/xls/xls_record_writer.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

// Sheets by their place in the workbook; add-in names after them, numbered from 1.
class XlsTestFormulaOwner : public IXLSFormulaWriterOwner {
 public:
  explicit XlsTestFormulaOwner(CustomSpreadSheet& book) : book_(book) {}
  int32_t ExternSheetIndex(LinkedObject* sheet) override {
    for (int32_t i = 0; i < book_.SheetCount(); ++i)
      if (static_cast<LinkedObject*>(book_.Sheets(i)) == sheet) return i;
    return -1;
  }
  void AddInFunction(const core::String& name, uint16_t& externSheet,
                     uint16_t& nameIndex) override {
    names.push_back(name);
    externSheet = uint16_t(book_.SheetCount());
    nameIndex = uint16_t(names.size());
  }
  // A workbook's own function: NAME record 7.
  uint16_t UserFunctionName(const core::String& name) override {
    functions.push_back(name);
    return 7;
  }
  std::vector<core::String> names;
  std::vector<core::String> functions;

 private:
  CustomSpreadSheet& book_;
};

std::vector<uint8_t> XlsTestDouble(uint8_t ptg, double d) {
  std::vector<uint8_t> b{ptg};
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(bits >> (8 * i)));
  return b;
}

std::vector<uint8_t> XlsTestJoin(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class XlsFormulaWriterTest : public ::testing::Test {
 protected:
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
  XlsTestFormulaOwner owner{book};
  void SetUp() override { book.AddSheet(u"Second"); }

  // The bytes of a formula typed into C5, after its 16-bit size (checked).
  std::vector<uint8_t> CellTokens(core::StringView text) {
    SpreadSheetCell* cell = sheet->CreateCell(4, 2);
    cell->SetText(text);
    EXPECT_TRUE(cell->IsFormula()) << core::U8(text);
    XLSRecordWriter record;
    XLSWriter w(record);
    record.BeginWrite(0x0006);
    XLSFormulaWriter formula(w, owner, true);
    formula.WriteFormula(*cell);
    formula.Finish();
    std::vector<uint8_t> bytes = record.Buffer();
    EXPECT_GE(bytes.size(), 2u);
    bytes.erase(bytes.begin(), bytes.begin() + 2);
    return bytes;
  }
};

TEST_F(XlsFormulaWriterTest, CellFormulasBecomeTokensWithTheirOperandClasses) {
  struct TokenCase {
    const char16_t* Formula;
    std::vector<uint8_t> Tokens;
  };
  const TokenCase cases[] = {
      // SUM takes references: the area in reference class, relative; a variable call.
      {u"=SUM(A1:B2)", {0x25, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0, 0x42, 1, 4, 0}},
      {u"=A1+1", {0x44, 0, 0, 0, 0xC0, 0x1E, 1, 0, 0x03}},
      {u"=$A$1*2", {0x44, 0, 0, 0, 0, 0x1E, 2, 0, 0x05}},
      {u"=70000", XlsTestDouble(0x1F, 70000)},
      {u"=0.5", XlsTestDouble(0x1F, 0.5)},
      {u"=\"ab\"&TRUE", {0x17, 2, 1, 'a', 0, 'b', 0, 0x1D, 1, 0x08}},
      {u"=#DIV/0!", {0x1C, 0x07}},
      {u"=(1)", {0x1E, 1, 0, 0x15}},
      // Another sheet: value class for a cell formula, the sheet's index.
      {u"=Second!B3", {0x5A, 1, 0, 2, 0, 1, 0xC0}},
      // Whole columns, and a row past the format's last: the error form.
      {u"=SUM(A:A)", {0x25, 0, 0, 0xFF, 0xFF, 0, 0xC0, 0, 0xC0, 0x42, 1, 4, 0}},
      {u"=A100000", {0x4A, 0xFF, 0xFF, 0xFF, 0xC0}},
      // A fixed-argument function: its id after the class-selected byte.
      {u"=ABS(1)", {0x1E, 1, 0, 0x41 | 0x00, 24, 0}},
  };
  for (const TokenCase& c : cases)
    EXPECT_EQ(CellTokens(c.Formula), c.Tokens) << core::U8(c.Formula);
}

TEST_F(XlsFormulaWriterTest, ArrayConstantsKeepTheirValuesAfterTheTokens) {
  const std::vector<uint8_t> bytes = CellTokens(u"={1,\"x\";TRUE,#N/A}");
  const std::vector<uint8_t> expected = XlsTestJoin({
      {0x40, 0, 0, 0, 0, 0, 0, 0},  // the array token and its reserved bytes
      {1, 1, 0},                    // two columns, two rows (each less one)
      XlsTestDouble(0x01, 1),
      {0x02, 1, 0, 1, 'x', 0},
      {0x04, 1, 0, 0, 0, 0, 0, 0, 0},
      {0x10, 0x2A, 0, 0, 0, 0, 0, 0, 0},
  });
  EXPECT_EQ(bytes, expected);
}

TEST_F(XlsFormulaWriterTest, NamesAreAbsoluteUnknownFunctionsNamedAndNewerOnesAddIns) {
  // A name's 3-D area: reference class, the sheet's index, no relative flags.
  SpreadSheetDefinedName* name = book.DefinedNames().Add(u"Block", u"=Sheet1!$A$1:$B$2");
  ASSERT_NE(name, nullptr);
  XLSRecordWriter record;
  XLSWriter w(record);
  record.BeginWrite(0x0018);
  {
    XLSFormulaWriter formula(w, owner, false);
    formula.WriteNameFormula(*name);
    formula.Finish();
  }
  EXPECT_EQ(record.Buffer(), (std::vector<uint8_t>{0x3B, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}));

  // A function no one knows is a workbook's own: its NAME before the arguments and one
  // argument more in the call.
  EXPECT_EQ(CellTokens(u"=FOOBAR(1)"),
            (std::vector<uint8_t>{0x23, 7, 0, 0, 0, 0x1E, 1, 0, 0x42, 2, 0xFF, 0}));
  ASSERT_EQ(owner.functions.size(), 1u);
  EXPECT_EQ(owner.functions[0], u"FOOBAR");
  // A macro command keeps its number and its bit.
  EXPECT_EQ(CellTokens(u"=COMMAND.163(1)"),
            (std::vector<uint8_t>{0x1E, 1, 0, 0x42, 1, 0xA3, 0x80}));
  // A function newer than the format: its name as an add-in's, before the arguments, and
  // one argument more in the call.
  EXPECT_EQ(CellTokens(u"=STDEV.S(A1:A3)"),
            (std::vector<uint8_t>{0x39, 2, 0, 1,    0, 0,    0,    0x45, 0,    0,
                                  2,    0, 0, 0xC0, 0, 0xC0, 0x42, 2,    0xFF, 0}));
  ASSERT_EQ(owner.names.size(), 1u);
  EXPECT_EQ(owner.names[0], u"_xlfn.STDEV.S");
  // A name token: its index plus one.
  EXPECT_EQ(CellTokens(u"=SUM(Block)"), (std::vector<uint8_t>{0x23, 1, 0, 0, 0, 0x42, 1, 4, 0}));
}

}  // namespace
}  // namespace qv::sheet
