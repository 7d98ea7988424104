// A Workbook stream framed on a worker, its cell records decoded there: the workbook, its
// warnings, errors and progress are those of the reading on the reading thread alone,
// whatever the batch size, wherever the stream breaks off or the load stops.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "core/stream.h"
#include "platform/storage/compound_file.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/tests/xls_test_support.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

using XlsCellBytes = std::vector<uint8_t>;
using XlsCellRecords = std::vector<std::pair<uint16_t, XlsCellBytes>>;

XlsCellBytes XlsCellW(std::initializer_list<uint32_t> words) {
  XlsCellBytes out;
  for (uint32_t w : words) {
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
  }
  return out;
}

XlsCellBytes XlsCellJoin(std::initializer_list<XlsCellBytes> parts) {
  XlsCellBytes out;
  for (const XlsCellBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

XlsCellBytes XlsCellDouble(double v) {
  XlsCellBytes out(8);
  std::memcpy(out.data(), &v, 8);
  return out;
}

XlsCellBytes XlsCellRk(uint32_t rk) {
  return XlsCellW({rk & 0xFFFF, rk >> 16});
}

XlsCellBytes XlsCellBof(uint16_t type) {
  return XlsCellW({0x0600, type, 0, 0, 0, 0, 0, 0});
}

// A FORMULA record: its result bytes, then the tokens.
std::pair<uint16_t, XlsCellBytes> XlsCellFormula(uint16_t row, uint16_t column,
                                                 const XlsCellBytes& result,
                                                 const XlsCellBytes& tokens) {
  return {0x0006, XlsCellJoin({XlsCellW({row, column, 15}), result, XlsCellW({0, 0, 0}),
                               XlsCellW({uint32_t(tokens.size())}), tokens})};
}

XlsCellBytes XlsCellExp(uint16_t row, uint16_t column) {
  return XlsCellJoin({{0x01}, XlsCellW({row, column})});
}

// Globals with two strings and a BOUNDSHEET per sheet, then the sheets' substreams.
XlsCellBytes XlsCellStream(const std::vector<XlsCellRecords>& sheets,
                           const XlsCellRecords& after = {}) {
  XlsCellBytes bytes;
  const auto add = [&](uint16_t id, const XlsCellBytes& data) {
    const XlsCellBytes head = XlsCellW({id, uint32_t(data.size())});
    bytes.insert(bytes.end(), head.begin(), head.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
  };
  add(0x0809, XlsCellBof(0x0005));
  std::vector<size_t> offsets;
  for (size_t i = 0; i < sheets.size(); ++i) {
    offsets.push_back(bytes.size() + 4);
    add(0x0085, {0, 0, 0, 0, 0, 0, 1, 0, uint8_t('A' + i)});
  }
  add(0x00FC, XlsCellJoin({XlsCellW({2, 0, 2, 0}),
                           XlsCellW({3}),
                           {0},
                           {'o', 'n', 'e'},
                           XlsCellW({3}),
                           {0},
                           {'t', 'w', 'o'}}));
  add(0x000A, {});
  for (size_t i = 0; i < sheets.size(); ++i) {
    const uint32_t at = uint32_t(bytes.size());
    for (int b = 0; b < 4; ++b) bytes[offsets[i] + b] = uint8_t(at >> (8 * b));
    add(0x0809, XlsCellBof(0x0010));
    for (const auto& [id, data] : sheets[i]) add(id, data);
    add(0x000A, {});
  }
  for (const auto& [id, data] : after) add(id, data);
  return bytes;
}

XlsCellBytes XlsCellFile(const XlsCellBytes& stream) {
  platform::storage::CompoundFileWriter document;
  document.AddStream(document.Root(), u"Workbook", stream);
  core::MemoryStream out;
  document.Save(out);
  return out.Data();
}

// Records of every kind the worker decodes, and of kinds it hands to their handlers.
XlsCellRecords XlsCellEveryKind() {
  const XlsCellBytes number = XlsCellDouble(2.5);
  const XlsCellBytes text = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  const XlsCellBytes boolean = {1, 0, 1, 0, 0, 0, 0xFF, 0xFF};
  const XlsCellBytes error = {2, 0, 0x07, 0, 0, 0, 0xFF, 0xFF};
  const XlsCellBytes times2 = XlsCellJoin({{0x4C}, XlsCellW({0, 0xC0FF}), {0x1E, 2, 0, 0x05}});
  return {
      // Rows: styled, in an outline and hidden, collapsed; one without its XF word.
      {0x0208, XlsCellW({0, 0, 4, 300, 0, 0, 0x01C0, 15})},
      {0x0208, XlsCellW({1, 0, 4, 255, 0, 0, 0x0121, 15})},
      {0x0208, XlsCellW({2, 0, 4, 255, 0, 0, 0x0150, 15})},
      {0x0208, XlsCellW({3, 0, 4, 400, 0, 0, 0x0140})},
      {0x0203, XlsCellJoin({XlsCellW({0, 0, 15}), XlsCellDouble(1.5)})},
      {0x027E, XlsCellJoin({XlsCellW({0, 1, 15}), XlsCellRk((12345u << 2) | 2)})},
      {0x027E, XlsCellJoin({XlsCellW({0, 2, 15}), XlsCellRk((12345u << 2) | 3)})},
      {0x00BD,
       XlsCellJoin({XlsCellW({1, 0, 15}), XlsCellRk(0x3FF00000), XlsCellW({15}),
                    XlsCellRk(0x3FF00001), XlsCellW({15}), XlsCellRk(7u << 2 | 2), XlsCellW({2})})},
      {0x00BD, XlsCellW({1, 9})},  // no cells
      // Columns past the last a record can name: refused, none wrapping round to the first.
      {0x00BD, XlsCellJoin({XlsCellW({12, 65534, 15}), XlsCellRk(7u << 2 | 2), XlsCellW({15}),
                            XlsCellRk(8u << 2 | 2), XlsCellW({15}), XlsCellRk(9u << 2 | 2),
                            XlsCellW({0})})},
      {0x0201, XlsCellW({2, 0, 15})},
      {0x00BE, XlsCellW({2, 1, 15, 15, 65535})},  // claims more than it holds
      {0x00BE, XlsCellW({2, 5, 15, 15, 4})},      // its last before its first
      {0x00FD, XlsCellJoin({XlsCellW({3, 0, 15}), XlsCellW({1, 0})})},
      {0x0204, XlsCellJoin({XlsCellW({3, 1, 15}), XlsCellW({2}), {0x00}, {'h', 'i'}})},
      {0x0205, XlsCellW({3, 2, 15, 0x0107})},
      {0x0203, XlsCellJoin({XlsCellW({3, 300, 15}), XlsCellDouble(9)})},  // past the last column
      XlsCellFormula(4, 0, number, {0x1E, 7, 0}),
      XlsCellFormula(4, 1, number, {0xFF}),  // tokens nobody reads
      {0x0207, XlsCellJoin({XlsCellW({1}), {0}, {'x'}})},
      // A shared formula with cells before and after its SHRFMLA, results of each kind.
      XlsCellFormula(5, 1, text, XlsCellExp(5, 1)),
      {0x04BC,
       XlsCellJoin({XlsCellW({5, 8}), {1, 1, 0, 4}, XlsCellW({uint32_t(times2.size())}), times2})},
      {0x0207, XlsCellJoin({XlsCellW({3}), {0}, {'f', 'i', 'v'}})},
      XlsCellFormula(6, 1, text, XlsCellExp(5, 1)),
      {0x0207, XlsCellJoin({XlsCellW({3}), {1}, XlsCellW({u's', u'i', u'x'})})},
      XlsCellFormula(7, 1, boolean, XlsCellExp(5, 1)),
      XlsCellFormula(8, 1, error, XlsCellExp(5, 1)),
      XlsCellFormula(9, 3, number, XlsCellExp(9, 2)),  // its SHRFMLA never comes
      // An embedded chart, skipped to its EOF.
      {0x0809, XlsCellBof(0x0020)},
      {0x0203, XlsCellJoin({XlsCellW({10, 0, 15}), XlsCellDouble(3)})},
      {0x0208, XlsCellW({10, 0, 4, 300, 0, 0, 0x01C0, 15})},
      {0x000A, {}},
      {0x00E5, XlsCellW({1, 20, 21, 0, 1})},
      {0x0203, XlsCellJoin({XlsCellW({11, 0, 15}), XlsCellDouble(4)})},
  };
}

XlsCellRecords XlsCellSecondSheet() {
  return {{0x00BD, XlsCellJoin({XlsCellW({0, 0, 15}), XlsCellRk(0x40000000), XlsCellW({1})})},
          {0x00FD, XlsCellJoin({XlsCellW({1, 0, 15}), XlsCellW({0, 0})})}};
}

// Records each handler fails on, each stopping the load in its place.
const std::pair<uint16_t, XlsCellBytes> kXlsCellStopping[] = {
    {0x0203, XlsCellW({0, 0, 15, 1, 2})},                 // NUMBER cut short
    {0x027E, XlsCellW({0, 0, 15, 1})},                    // RK cut short
    {0x00BD, XlsCellW({0})},                              // MULRK without its first column
    {0x0201, XlsCellW({0, 0})},                           // BLANK without its XF
    {0x00BE, XlsCellW({0, 0})},                           // MULBLANK without its last column
    {0x00FD, XlsCellW({0, 0, 15, 5, 0})},                 // LABELSST past the table
    {0x00FD, XlsCellW({0, 0, 15, 1})},                    // LABELSST cut short
    {0x0208, XlsCellW({0, 0, 4, 300, 0, 0, 0x01C0})},     // ROW whose XF word is missing
    {0x0006, XlsCellW({0, 0, 15, 0, 0, 0, 0, 0, 0, 0})},  // FORMULA cut short
    {0x0204, XlsCellJoin({XlsCellW({0, 0, 15}), XlsCellW({900}), {0}})},
};

struct XlsCellOutcome {
  XlsCellBytes Workbook;  // the workbook as saved again
  std::vector<core::String> Warnings;
  std::vector<int32_t> Progress;
  core::String Error;
  bool operator==(const XlsCellOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const XlsCellOutcome& o) {
  return out << "error \"" << core::U8(o.Error) << "\", " << o.Warnings.size() << " warnings, "
             << o.Progress.size() << " progress steps, " << o.Workbook.size() << " bytes saved";
}

// The file read with the records framed on a worker handing over batches of `perBatch`
// records or, with perBatch 0, on the reading thread.
XlsCellOutcome XlsCellLoad(const XlsCellBytes& file, size_t perBatch,
                           int64_t maxCells = kMaxCellsPerLoad, const core::String& password = {}) {
  CustomSpreadSheet book;
  book.ClearAll();
  book.Password = password;
  XlsCellOutcome outcome;
  core::MemoryStream stream(file);
  stream.Seek(0, core::SeekOrigin::Begin);
  {
    SpreadSheetXLSReader reader(&book, stream);
    reader.CellWorkerFrom = perBatch ? 0 : std::numeric_limits<int64_t>::max();
    reader.CellBatchRecords = perBatch;
    reader.MaxCells = maxCells;
    reader.OnProgress = [&](CustomSpreadSheet*, int32_t percent) {
      outcome.Progress.push_back(percent);
    };
    // As a load reads: in one update, without undo, merged areas left to the load's end.
    book.BeginUpdate();
    book.History().Lock();
    book.SetState(SpreadSheetState::sssReading, true);
    try {
      reader.ReadData();
    } catch (const core::Exception& e) {
      outcome.Error = e.Message();
    }
    book.SetState(SpreadSheetState::sssReading, false);
    try {
      book.EndUpdate();  // calculates the formulas read
    } catch (const core::Exception& e) {
      outcome.Error += u"; calculation: " + e.Message();
    }
  }
  outcome.Warnings = book.FileWarnings;
  if (book.SheetCount() == 0) book.AddSheet();  // as a load leaves it
  book.Password.clear();                        // saved again without a salt of its own
  outcome.Workbook = XlsTestWrite(book).Workbook;
  return outcome;
}

class XlsCellWorkerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  // Each batch size against the reading thread alone.
  static void ExpectSameOnWorker(const XlsCellBytes& file, int64_t maxCells = kMaxCellsPerLoad,
                                 const core::String& password = {}) {
    const XlsCellOutcome here = XlsCellLoad(file, 0, maxCells, password);
    for (const size_t perBatch : {1, 2, 3, 7, 2048}) {
      SCOPED_TRACE(perBatch);
      EXPECT_EQ(XlsCellLoad(file, perBatch, maxCells, password), here);
    }
  }
};

TEST_F(XlsCellWorkerTest, EveryRecordKindIsStoredAsOnTheReadingThread) {
  const XlsCellBytes file = XlsCellFile(XlsCellStream(
      {XlsCellEveryKind(), XlsCellSecondSheet()},
      {{0x0203, XlsCellJoin({XlsCellW({12, 0, 15}), XlsCellDouble(5)})}}));  // after every sheet
  ExpectSameOnWorker(file);
  // The fixture reaches what it is for: values of each kind, shared formulas, skipped cells.
  CustomSpreadSheet book;
  book.ClearAll();
  core::MemoryStream stream(file);
  stream.Seek(0, core::SeekOrigin::Begin);
  SpreadSheetXLSReader reader(&book, stream);
  reader.CellWorkerFrom = 0;
  reader.CellBatchRecords = 3;
  reader.ReadData();
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  const auto text = [&](int32_t row, int32_t column) -> core::String {
    SpreadSheetCell* cell = sheet->GetCell(row, column);
    return cell ? cell->GetAsString() : u"<none>";
  };
  const std::vector<std::tuple<int32_t, int32_t, core::String>> expected = {
      {0, 0, u"1.5"},     {0, 1, u"12345"},   {0, 2, u"123.45"}, {1, 0, u"1"},
      {1, 1, u"0.01"},    {1, 2, u"7"},       {3, 0, u"two"},    {3, 1, u"hi"},
      {3, 2, u"#DIV/0!"}, {10, 0, u"<none>"}, {11, 0, u"4"},     {12, 0, u"<none>"}};
  for (const auto& [row, column, value] : expected)
    EXPECT_EQ(text(row, column), value) << row << "," << column;
  for (int32_t row = 5; row <= 8; ++row) {
    SpreadSheetCell* cell = sheet->GetCell(row, 1);
    ASSERT_NE(cell, nullptr) << row;
    EXPECT_NE(cell->GetAsFormula(), nullptr) << row;
  }
  EXPECT_NE(sheet->GetCell(2, 2), nullptr);  // a blank of the MULBLANK
  EXPECT_FALSE(sheet->Rows().Items(1)->Visible());
}

TEST_F(XlsCellWorkerTest, ProgressThroughASkippedSubstreamIsTheReadingThreadsToTheEnd) {
  // An embedded chart, skipped, holding a chain of MSODRAWINGGROUP records (one with a
  // CONTINUE), each long enough for the progress to move past it: the reading thread skips
  // them one by one, the worker loads them as one record.
  XlsCellRecords sheet = {{0x0203, XlsCellJoin({XlsCellW({0, 0, 15}), XlsCellDouble(1)})},
                          {0x0809, XlsCellBof(0x0020)}};
  for (uint8_t k = 0; k < 4; ++k) {
    sheet.push_back({0x00EB, XlsCellBytes(90, k)});
    if (k == 1) sheet.push_back({0x003C, XlsCellBytes(40, 9)});
  }
  sheet.push_back({0x000A, {}});
  sheet.push_back({0x0203, XlsCellJoin({XlsCellW({1, 0, 15}), XlsCellDouble(2)})});
  const XlsCellBytes file = XlsCellFile(XlsCellStream({sheet}));
  ExpectSameOnWorker(file);
  const XlsCellOutcome read = XlsCellLoad(file, 2);
  ASSERT_FALSE(read.Progress.empty());
  EXPECT_EQ(read.Progress.back(), 100);
}

TEST_F(XlsCellWorkerTest, WhatStopsTheLoadStopsItInItsPlace) {
  for (const auto& [id, data] : kXlsCellStopping) {
    SCOPED_TRACE(testing::Message() << "record " << id << ", " << data.size() << " bytes");
    XlsCellRecords records = XlsCellEveryKind();
    records.insert(records.begin() + 8, {id, data});
    const XlsCellBytes file = XlsCellFile(XlsCellStream({records, XlsCellSecondSheet()}));
    ExpectSameOnWorker(file);
    EXPECT_NE(XlsCellLoad(file, 2).Error, u"");
  }
}

TEST_F(XlsCellWorkerTest, AStreamBrokenOffAnywhereKeepsWhatCameBefore) {
  const XlsCellBytes stream = XlsCellStream({XlsCellEveryKind(), XlsCellSecondSheet()});
  for (size_t cut = 0; cut < stream.size(); cut += 11) {
    SCOPED_TRACE(cut);
    ExpectSameOnWorker(XlsCellFile(XlsCellBytes(stream.begin(), stream.begin() + cut)));
  }
}

TEST_F(XlsCellWorkerTest, TheCellLimitStopsTheWorker) {
  const XlsCellBytes file = XlsCellFile(XlsCellStream({XlsCellEveryKind(), XlsCellSecondSheet()}));
  for (const int64_t limit : {1, 4, 9, 17, 22}) {
    SCOPED_TRACE(limit);
    ExpectSameOnWorker(file, limit);
  }
  EXPECT_NE(XlsCellLoad(file, 1, 9).Error.find(u"9"), core::String::npos);
}

TEST_F(XlsCellWorkerTest, AnEncryptedStreamIsDecryptedOnTheWorker) {
  // The records after FILEPASS are decrypted once its handler has taken the password.
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
  for (int32_t row = 0; row < 100; ++row) {
    sheet->CreateCell(row, 0)->SetAsFloat(row * 0.5);
    sheet->CreateCell(row, 1)->SetAsString(row % 2 ? u"odd" : u"even");
    sheet->CreateCell(row, 2)->SetText(u"=A" + core::IntToStr(row + 1) + u"*2");
  }
  book.Password = u"Kennwort";
  core::MemoryStream saved;
  {
    SpreadSheetXLSWriter writer(&book, saved);
    writer.WriteData();
  }
  ExpectSameOnWorker(saved.Data(), kMaxCellsPerLoad, u"Kennwort");
  const XlsCellOutcome opened = XlsCellLoad(saved.Data(), 5, kMaxCellsPerLoad, u"Kennwort");
  EXPECT_EQ(opened.Error, u"");
  // A wrong password (none given, none asked for) stops the load while the worker waits.
  EXPECT_EQ(XlsCellLoad(saved.Data(), 5, kMaxCellsPerLoad, u"wrong").Error, u"Operation aborted");
}

TEST_F(XlsCellWorkerTest, LoadsLeftEarlyEndTheirWorkers) {
  // Many loads, each stopped by its fault or its limit while the worker is ahead of it.
  XlsCellRecords records;
  for (uint16_t row = 0; row < 2000; ++row) {
    records.push_back({0x0208, XlsCellW({row, 0, 2, 300, 0, 0, 0x0140, 15})});
    records.push_back({0x027E, XlsCellJoin({XlsCellW({row, 0, 15}), XlsCellRk(row << 2 | 2)})});
    records.push_back(
        {0x00FD, XlsCellJoin({XlsCellW({row, 1, 15}), XlsCellW({uint32_t(row % 2), 0})})});
  }
  records.insert(records.begin() + 3000, {0x00FD, XlsCellW({0, 0, 15, 5, 0})});
  const XlsCellBytes damaged = XlsCellFile(XlsCellStream({records}));
  records.erase(records.begin() + 3000);
  const XlsCellBytes whole = XlsCellFile(XlsCellStream({records}));
  const XlsCellOutcome stopped = XlsCellLoad(damaged, 0);
  const XlsCellOutcome limited = XlsCellLoad(whole, 0, 500);
  ASSERT_NE(stopped.Error, u"");
  ASSERT_NE(limited.Error, u"");
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    const size_t perBatch = size_t(1 + run * 37);
    EXPECT_EQ(XlsCellLoad(damaged, perBatch), stopped);
    EXPECT_EQ(XlsCellLoad(whole, perBatch, 500), limited);
  }
}

}  // namespace
}  // namespace qv::sheet
