// The XLS export: BIFF8 records of small workbooks (strings split between characters,
// the font index 4 gap, the default XFs, row blocks, merged areas), the slice and cube
// sheets (merges, repeats, shared XFs, limits, password length, ranks), the previous file
// kept after a failed export, and the workbook read back by LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/stream.h"
#include "olap/export/biff_records.h"
#include "olap/export/biff_workbook.h"
#include "olap/export/xls_export.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/crypto/binary_rc4.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/md5.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/property_set.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap::slice_test {
namespace {

// Takes an exported workbook apart into BIFF records and checks their ids, counts and bytes.
// RecordsOf turns a stream into a list of these structs, CountOf counts one id, Flushed feeds a
// hand-built workbook through them, and WorkbookStream gets the same bytes out of the compound
// file that the filter writes. The first tests work on the workbook classes alone, the later ones
// on whole exports of a slice or a cube. Where the bytes alone prove too little, Python modules or
// LibreOffice read the file back, and those parts need the programs installed.
struct BiffRecord {
  uint16_t Id = 0;
  std::vector<uint8_t> Body;
};

// A record is a two-byte id, a two-byte body length, both low byte first, and the body. The next
// one starts 4 + length bytes on: a body of 14 puts it 18 bytes further. The input has to consist
// of whole records; a tail of fewer than 4 bytes ends the loop.
std::vector<BiffRecord> RecordsOf(const std::vector<uint8_t>& bytes) {
  std::vector<BiffRecord> records;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    BiffRecord r;
    r.Id = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    const size_t length = bytes[at + 2] | bytes[at + 3] << 8;
    r.Body.assign(bytes.begin() + static_cast<ptrdiff_t>(at + 4),
                  bytes.begin() + static_cast<ptrdiff_t>(at + 4 + length));
    records.push_back(std::move(r));
    at += 4 + length;
  }
  return records;
}

size_t CountOf(const std::vector<BiffRecord>& records, uint16_t id) {
  return static_cast<size_t>(std::count_if(records.begin(), records.end(),
                                           [id](const BiffRecord& r) { return r.Id == id; }));
}

// The positions in the stream are lost here, so a test that follows offsets has to flush into a
// BiffStream of its own.
std::vector<BiffRecord> Flushed(const BiffWorkbook& wb) {
  BiffStream s;
  wb.Flush(s);
  return RecordsOf(s.Bytes());
}

TEST(OlapBiffWorkbook, StringsSplitBetweenCharacters) {
  for (const bool wide : {false, true}) {
    BiffWorkbook wb;
    String text(9000, u'a');
    // One character outside Latin-1 makes the whole string two bytes a character, which moves the
    // places where it is split.
    if (wide) text[100] = u'\u0416';
    BiffSheet& sheet = wb.AddSheet(u"S");
    sheet.AddText(0, 0, 15, wb.AddString(text));
    // The second use of the same text adds a reference but no new entry, hence 1 unique string and
    // a count of 2.
    sheet.AddText(1, 0, 15, wb.AddString(text));
    EXPECT_EQ(wb.UniqueStrings(), 1);
    EXPECT_EQ(wb.StringsCount(), 2);
    const std::vector<BiffRecord> records = Flushed(wb);
    const auto sst = std::find_if(records.begin(), records.end(),
                                  [](const BiffRecord& r) { return r.Id == 0x00FC; });
    ASSERT_NE(sst, records.end());
    // 8 bytes of counts, a 3-byte header and whole characters.
    EXPECT_EQ(sst->Body.size(), wide ? 8223u : 8224u);
    // Narrow text has 9000 - 8213 = 787 characters left, which fit one CONTINUE. Wide text has
    // 4894 left: the next record holds a flags byte and 4111 of them, and the last 783 need a
    // second.
    const size_t continues = wide ? 2 : 1;
    for (size_t i = 1; i <= continues; ++i) {
      ASSERT_EQ((sst + static_cast<ptrdiff_t>(i))->Id, 0x003C);
      // A CONTINUE that goes on inside a string opens with a flags byte that gives the width
      // again, 1 for two-byte characters.
      EXPECT_EQ((sst + static_cast<ptrdiff_t>(i))->Body[0], wide ? 1 : 0);
    }
    // The record after them is of another kind, so there are no more continuations than expected.
    EXPECT_NE((sst + static_cast<ptrdiff_t>(continues) + 1)->Id, 0x003C);
  }
  // A string whose header no longer fits starts a CONTINUE record without a flags byte.
  BiffStream s;
  s.Add(0x00FC);
  // This leaves 2 of the 8224 bytes free, one too few for the 3-byte string header.
  s.WriteZeros(8222);
  s.WriteString(u"xyz", true);
  const std::vector<BiffRecord> records = RecordsOf(s.Bytes());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Body.size(), 8222u);
  EXPECT_EQ(records[1].Body, (std::vector<uint8_t>{3, 0, 0, 'x', 'y', 'z'}));
}

// The cached stream writes the same bytes as the memory one, keeps its records as views
// of them (four loaded at a time), patches and encrypts inside its file, and removes its
// temporary files when it goes.
TEST(OlapBiffWorkbook, CachedStreamMatchesTheMemoryStream) {
  test::TempDir dir;
  // Temporary files are sent to a directory of the test's own, so counting its entries counts only
  // what the stream created.
  const test::ScopedEnv tmp("TMPDIR", core::U8(dir.Path()).c_str());
  const auto files = [&dir] {
    return std::distance(std::filesystem::directory_iterator(core::U8(dir.Path())),
                         std::filesystem::directory_iterator());
  };
  for (const bool password : {false, true}) {
    BiffWorkbook wb;
    for (int32_t n = 0; n < 3; ++n) {
      BiffSheet& sheet = wb.AddSheet(u"S" + core::U16(std::to_string(n)));
      for (int32_t r = 0; r < 200; ++r) sheet.AddNumber(r, 0, 15, r * 0.5);
      // Each sheet gets a text of its own letter, so the table holds three long strings and runs
      // over into CONTINUE records in the cached stream too.
      sheet.AddText(0, 1, 15, wb.AddString(String(9000, static_cast<char16_t>(u'a' + n))));
    }
    // The workbook is flushed twice and the bytes are compared, so encryption has to give the same
    // result for both flushes of one workbook.
    if (password) wb.SetPassword(u"secret");
    BiffStream memory;
    wb.Flush(memory);
    {
      // The block ends the cached stream's life before the directory is counted again.
      BiffStream cached(true);
      wb.Flush(cached);
      EXPECT_EQ(files(), 3);
      EXPECT_EQ(cached.Bytes(), memory.Bytes());
      ASSERT_EQ(cached.GetCount(), memory.GetCount());
      // Three sheets of 200 number cells account for 600 records before any other kind.
      EXPECT_GT(cached.GetCount(), 600);
      // Records from both ends, so each comes back from the cache file.
      for (const int32_t i : {0, cached.GetCount() - 1, 1, cached.GetCount() / 2}) {
        // The namespace is spelled out because the struct of the same name in this file hides the
        // library's class.
        const olap::BiffRecord* a = cached.GetRecord(i);
        const olap::BiffRecord* b = memory.GetRecord(i);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Offset(), b->Offset());
        EXPECT_EQ(a->Id(), b->Id());
        EXPECT_EQ(a->Body(), b->Body());
      }
      core::MemoryStream saved;
      cached.SaveToStream(saved);
      EXPECT_EQ(static_cast<size_t>(saved.Size()), cached.GetSize());
    }
    EXPECT_EQ(files(), 0);
  }
}

TEST(OlapBiffWorkbook, TextWidthInAFont) {
  BiffFont font;  // Arial, 12 points
  EXPECT_EQ(font.StrWidth(u""), 0);
  const int32_t wide = font.StrWidth(u"WWWW");
  const int32_t narrow = font.StrWidth(u"iiii");
  // A width of zero for real letters is taken to mean that no font could be measured, and then the
  // comparisons below say nothing.
  if (wide == 0) QV_PEER_MISSING() << "no font to measure with";
  EXPECT_GT(wide, narrow);
  EXPECT_GT(narrow, 0);
  // The height is in twentieths of a point: 240 is the 12 points of the default font and 480 is
  // 24. Widths are rounded, hence a tolerance and not exact doubling.
  font.Height = 480;
  EXPECT_NEAR(font.StrWidth(u"WWWW"), 2 * wide, 4);
}

TEST(OlapBiffWorkbook, FontsXFsRowBlocksAndMerges) {
  BiffWorkbook wb;
  BiffFont bold;
  bold.Weight = 700;
  BiffFont italic;
  italic.Options = 2;
  // The defaults take 0 to 3 and the index 4 is skipped, so the first added font is 5. Adding an
  // equal font again returns the old index, which is why six FONT records are expected: 4 + 2.
  EXPECT_EQ(wb.AddFont(bold), 5);  // there is no font 4
  EXPECT_EQ(wb.AddFont(italic), 6);
  EXPECT_EQ(wb.AddFont(bold), 5);
  EXPECT_EQ(wb.XFCount(), 16);
  BiffXF xf;
  xf.Parent = 0;
  // The 16 default XFs take 0 to 15, so the first new one is 16. The equal second request adds
  // nothing, and 17 are written.
  EXPECT_EQ(wb.AddXF(xf), 16);
  EXPECT_EQ(wb.AddXF(xf), 16);
  BiffSheet& sheet = wb.AddSheet(u"S");
  // A row block holds 32 rows, so the 33rd opens a second block.
  for (int32_t r = 0; r < 33; ++r) sheet.AddNumber(r, 1, 16, r);
  // One area more than a record may list, so that the writer has to start another: 1026 and 1.
  for (int32_t i = 0; i < 1027; ++i) sheet.MergeCells({2, i, 3, i});
  sheet.MergeCells({5, 5, 5, 5});  // one cell: no area
  wb.AddSheet(u"Empty");
  const std::vector<BiffRecord> records = Flushed(wb);
  EXPECT_EQ(CountOf(records, 0x0031), 6u);   // FONT
  EXPECT_EQ(CountOf(records, 0x00E0), 17u);  // XF
  EXPECT_EQ(CountOf(records, 0x00D7), 2u);   // DBCELL: 32 and 1 rows
  EXPECT_EQ(CountOf(records, 0x0208), 33u);  // ROW
  std::vector<uint16_t> merged;
  std::vector<std::vector<uint8_t>> dimensions;
  for (const BiffRecord& r : records) {
    // The body of a merged-cells record starts with the number of its areas.
    if (r.Id == 0x00E5) merged.push_back(static_cast<uint16_t>(r.Body[0] | r.Body[1] << 8));
    if (r.Id == 0x0200) dimensions.push_back(r.Body);
  }
  EXPECT_EQ(merged, (std::vector<uint16_t>{1026, 1}));
  ASSERT_EQ(dimensions.size(), 2u);
  // The fields are the first row 0, the row after the last 33, the first column 1, the column
  // after the last 2, and two spare bytes. The merged areas do not widen this range.
  EXPECT_EQ(dimensions[0], (std::vector<uint8_t>{0, 0, 0, 0, 33, 0, 0, 0, 1, 0, 2, 0, 0, 0}));
  EXPECT_EQ(dimensions[1], std::vector<uint8_t>(14, 0));  // the empty sheet
  // BOUNDSHEET positions point at each sheet's BOF.
  BiffStream s;
  // A flush of its own, since absolute positions are needed here.
  wb.Flush(s);
  const std::vector<uint8_t>& bytes = s.Bytes();
  size_t at = 0, sheets = 0;
  while (at + 4 <= bytes.size()) {
    const uint16_t id = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    const size_t length = bytes[at + 2] | bytes[at + 3] << 8;
    if (id == 0x0085) {
      // The first field of the body is the position of the sheet's BOF, counted from the start of
      // the stream. Three of its four bytes are enough for a stream this small.
      const size_t bof = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16;
      EXPECT_EQ(bytes[bof], 0x09);
      EXPECT_EQ(bytes[bof + 1], 0x08);
      // The 4-byte header and the 2-byte version come before the type, so the type is 6 bytes in.
      EXPECT_EQ(bytes[bof + 6], 16);  // a worksheet
      ++sheets;
    }
    at += 4 + length;
  }
  // Without this count the loop would also pass if it met no sheet record at all.
  EXPECT_EQ(sheets, 2u);
}

// Entry 0 of the compound file is its root, and the workbook is looked up among the children. The
// check on the index does not stop the function, because a fatal gtest assertion needs a void
// function; a missing stream gives empty bytes instead.
std::vector<uint8_t> WorkbookStream(BIFFExport& f) {
  core::MemoryStream out;
  f.Stream = &out;
  f.ShowDialog = false;
  f.ShowProgress = false;
  EXPECT_TRUE(f.PerformExport());
  f.Stream = nullptr;
  platform::storage::CompoundFileReader file(out.Data());
  const int32_t at = file.FindChild(0, u"Workbook");
  EXPECT_GE(at, 0);
  return at >= 0 ? file.ReadStream(at) : std::vector<uint8_t>();
}

// City and the measures on the columns and Qty on the rows. The cube is declared first because the
// slice is built from its address and has to be destroyed before it.
struct XLSSlice {
  XLSSlice() : cube(FiveSales()), w(&cube.cube) {
    Slice& s = w.slice;
    s.BeginUpdate();
    s.XAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
    s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
    s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Max);
    s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
    s.YAxisContainer().AddDimension(w.Field(u"Qty"), u"", u"");
    s.EndUpdate();
  }
  SalesCube cube;
  WatchedSlice w;
};

TEST(OlapXLSExport, SliceSheetMergesRepeatsAndStyles) {
  XLSSlice t;
  BIFFExport f{CustomExportFilter::NoRegister{}};
  f.SetSlice(&t.w.slice);
  std::vector<BiffRecord> records = RecordsOf(WorkbookStream(f));
  // The corner and the two measures' headers are merged.
  ASSERT_EQ(CountOf(records, 0x00E5), 1u);
  const auto merged = std::find_if(records.begin(), records.end(),
                                   [](const BiffRecord& r) { return r.Id == 0x00E5; });
  EXPECT_EQ(merged->Body[0], 3);
  const size_t labels = CountOf(records, 0x00FD);
  const size_t blanks = CountOf(records, 0x0201);
  // Equal requests share an XF: the corner, two captions, headers, data and totals.
  const size_t xfs = CountOf(records, 0x00E0);
  // An upper limit on top of the 16 defaults, not an exact number: it fails if cells stop sharing
  // their formats.
  EXPECT_LE(xfs, 16u + 8u);
  f.MergeCells = false;
  records = RecordsOf(WorkbookStream(f));
  EXPECT_EQ(CountOf(records, 0x00E5), 0u);
  // Switching merging off removes the areas but not the blank cells under them, so the formatted
  // cells stay the same.
  EXPECT_EQ(CountOf(records, 0x0201), blanks);
  f.RepeatValues = true;
  records = RecordsOf(WorkbookStream(f));
  EXPECT_EQ(CountOf(records, 0x00FD), labels + 6);  // each measure's text in its 4 columns
  // The 6 repeated texts take the place of blanks: two measures with 4 - 1 = 3 further columns
  // each.
  EXPECT_EQ(CountOf(records, 0x0201), blanks - 6);

  // No levels: one empty sheet.
  Slice empty;
  empty.SetCube(&t.cube.cube);
  f.SetSlice(&empty);
  records = RecordsOf(WorkbookStream(f));
  EXPECT_EQ(CountOf(records, 0x0085), 1u);
  // No ROW records: the sheet is listed but holds no cells.
  EXPECT_EQ(CountOf(records, 0x0208), 0u);
}

TEST(OlapXLSExport, PasswordLimitsAndPreviousFile) {
  BIFFExport f{CustomExportFilter::NoRegister{}};
  // 255 is the longest password accepted and 256 the first one refused, so both sides of the limit
  // are tried.
  f.SetPassword(String(255, u'p'));
  EXPECT_EQ(f.Password().size(), 255u);
  try {
    f.SetPassword(String(256, u'p'));
    ADD_FAILURE() << "a 256-unit password was taken";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Attempting to set a password of 256 characters. The maximum allowed length of a "
              u"password is 255 characters.");
  }
  // The refused call must leave the earlier password in place.
  EXPECT_EQ(f.Password().size(), 255u);
  // The password is cleared so that the exports below are written unencrypted and LibreOffice can
  // open the file.
  f.SetPassword({});

  // A cube wider than the format holds is refused without the dialog too.
  SalesCube cube(FiveSales());
  core::MemoryStream out;
  f.Stream = &out;
  f.ShowDialog = false;
  f.SetCube(&cube.cube);
  f.OnGetCubeColumns = [&cube](CustomExportFilter&, CubeDataColumns& columns) {
    // The columns are filled from the cube first, because the loop copies the field of column 0
    // into all 300.
    columns.Update(&cube.cube);
    columns.SetColumnCount(300);
    for (int32_t i = 0; i < columns.Count(); ++i) {
      columns.GetAbsItem(i)->Field = columns.GetAbsItem(0)->Field;
      columns.GetAbsItem(i)->Visible = true;
    }
  };
  try {
    f.PerformExport();
    ADD_FAILURE() << "300 columns were written";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Excel 97-2007 allows only 254 columns");
  }
  // The limit has to be checked before output starts: the stream is still empty.
  EXPECT_EQ(out.Size(), 0);
  f.OnGetCubeColumns = nullptr;
  // With the stream unset, the exports that follow go to the file name.
  f.Stream = nullptr;

  test::TempDir dir;
  const String name = dir.File(u"t.xls");
  {
    core::FileStream old(name, core::FileMode::Create);
    old.WriteBuffer("old", 3);
  }
  f.FileName = name;
  // The hook lets the export begin and throws when row 2 is asked for, which makes it fail part of
  // the way through.
  f.OnGetCubeRowIndex = [](CustomExportFilter&, int32_t row, int32_t&) {
    if (row == 2) throw std::runtime_error("gone");
  };
  EXPECT_THROW(f.PerformExport(), std::runtime_error);
  {
    core::FileStream kept(name, core::FileMode::OpenRead);
    EXPECT_EQ(kept.ReadToEnd().size(), 3u);
  }
  f.OnGetCubeRowIndex = nullptr;
  ASSERT_TRUE(f.PerformExport());
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  std::string output;
  ASSERT_EQ(
      test::RunProgram(
          {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
           "--convert-to", "csv", "--outdir", core::U8(dir.Path()), core::U8(name)},
          output),
      0)
      << output;
  core::FileStream csv(dir.File(u"t.csv"), core::FileMode::OpenRead);
  const std::vector<uint8_t> bytes = csv.ReadToEnd();
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.substr(0, text.find('\n')), "Town,Qty,Price,Day") << text;
  // The leading line break ties the match to the start of a record, so the text cannot be found in
  // the middle of another.
  EXPECT_NE(text.find("\nOslo,2,10.5,"), std::string::npos) << text;
}

TEST(OlapXLSExport, PropertySetsReadByOlefile) {
  namespace st = platform::storage;
  // A 3-character title takes 4 + 4 value bytes, so the next type field is 12 bytes on.
  st::PropertySet set(st::kSummaryInformationFormatId);
  // The section starts with its size and the property count, 8 bytes, then an id and an offset of
  // 4 bytes each for every property. Three properties make 8 + 3 * 8 = 32, the offset of the first
  // value.
  set.AddAnsi(2, "abc");
  set.AddAnsi(3, "");  // left out
  set.AddAnsi(4, "abcd");
  set.AddInt32(19, 0);
  const std::vector<uint8_t> b = set.Bytes();
  // Four values were added and the empty one does not count.
  ASSERT_EQ(set.Count(), 3);
  const auto at32 = [&b](size_t i) {
    return static_cast<uint32_t>(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | b[i + 3] << 24);
  };
  EXPECT_EQ(at32(0), b.size());
  EXPECT_EQ(at32(12), 32u);
  EXPECT_EQ(at32(20), 32u + 12u);
  // The string "abcd" with its closing zero takes 5 bytes after a 4-byte length, 9 in all, padded
  // to 12. With the 4-byte type before it the next value lies 16 bytes on, at 44 + 16 = 60.
  EXPECT_EQ(at32(28), 32u + 12u + 4u + 12u);  // 4 + 5 bytes padded to 12
  EXPECT_EQ(b[32 + 12], 30);                  // VT_LPSTR

  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string probe;
  // The import is tried in a run of its own, so a missing module is told apart from an export that
  // cannot be read. It runs only when Python itself was found.
  if (python.empty() || test::RunProgram({python, "-c", "import olefile"}, probe) != 0)
    QV_PEER_MISSING() << "python3-olefile is not installed";
  SalesCube cube(FiveSales());
  test::TempDir dir;
  BIFFExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.SetCube(&cube.cube);
  f.Title = u"Sales";
  // The letter outside ASCII shows whether the text is stored in the code page that the script
  // decodes.
  f.Author = u"Zoë";
  f.Company = u"QV";
  f.FileName = dir.File(u"t.xls");
  ASSERT_TRUE(f.PerformExport());
  std::string output;
  ASSERT_EQ(test::RunProgram({python, "-c",
                              "import olefile,sys\n"
                              "o=olefile.OleFileIO(sys.argv[1])\n"
                              "print(sorted('/'.join(e) for e in o.listdir(streams=True)))\n"
                              "m=o.get_metadata()\n"
                              "print(m.title.decode('cp1252'),m.author.decode('cp1252'),"
                              "m.company.decode('cp1252'),m.create_time.year>2000)",
                              core::U8(f.FileName)},
                             output),
            0)
      << output;
  // Python prints the control character at the start of the two names as an escape, so the
  // backslash is doubled here. The creation time is only compared with the year 2000, since it
  // differs from run to run.
  EXPECT_EQ(output,
            "['\\x05DocumentSummaryInformation', '\\x05SummaryInformation', 'Workbook']\n"
            "Sales Zoë QV True\n");
}

TEST(OlapXLSExport, BlockKeysOfTheRC4Stream) {
  namespace pc = platform::crypto;
  const std::vector<uint8_t> salt(16, 7), verifier(16, 9);
  pc::BinaryRC4 cipher(u"secret", salt, verifier);
  // 1,021 bytes on block 0's key, then 6 bytes: 3 more on it, 3 on block 1's key.
  std::vector<uint8_t> data(1027, 0);
  cipher.Initialize(0);
  // Keys change every 1024 bytes. Skipping 1021 leaves 1024 - 1021 = 3 bytes on the first key, and
  // the 6 bytes asked for cross into the second block.
  cipher.Skip(1021);
  cipher.Apply(std::span<uint8_t>(data.data() + 1021, 6));
  // The same key streams computed from the block keys by hand.
  const auto keyStream = [&](uint32_t block, size_t skip, size_t count) {
    std::vector<uint8_t> utf16;
    for (const char16_t c : std::u16string(u"secret")) {
      // UTF-16 with the low byte first; a zero high byte is right only because the password is
      // plain ASCII.
      utf16.push_back(static_cast<uint8_t>(c));
      utf16.push_back(0);
    }
    const pc::Md5Digest h0 = pc::Md5::Of(utf16);
    std::vector<uint8_t> buffer;
    // The first 5 bytes of the password's hash and the 16-byte salt are repeated 16 times, 336
    // bytes, before the second hash.
    for (int i = 0; i < 16; ++i) {
      buffer.insert(buffer.end(), h0.begin(), h0.begin() + 5);
      buffer.insert(buffer.end(), salt.begin(), salt.end());
    }
    const pc::Md5Digest h1 = pc::Md5::Of(buffer);
    std::vector<uint8_t> key(h1.begin(), h1.begin() + 5);
    // The block number follows the 5 key bytes low byte first. It is the only part that differs
    // between blocks, and the 9 bytes are hashed once more into the block's key.
    for (int i = 0; i < 4; ++i) key.push_back(static_cast<uint8_t>(block >> (8 * i)));
    const pc::Md5Digest blockKey = pc::Md5::Of(key);
    // RC4 cannot start in the middle, so the stream is produced from the block's first byte and
    // the skipped part is cut off afterwards.
    std::vector<uint8_t> zeros(skip + count, 0);
    const std::vector<uint8_t> stream = pc::RC4Transform(blockKey, zeros);
    return std::vector<uint8_t>(stream.begin() + static_cast<ptrdiff_t>(skip), stream.end());
  };
  std::vector<uint8_t> expected = keyStream(0, 1021, 3);
  const std::vector<uint8_t> next = keyStream(1, 0, 3);
  expected.insert(expected.end(), next.begin(), next.end());
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 1021, data.end()), expected);
}

TEST(OlapXLSExport, EncryptedWorkbookOpensWithItsPassword) {
  XLSSlice t;
  BIFFExport f{CustomExportFilter::NoRegister{}};
  f.SetSlice(&t.w.slice);
  f.SetPassword(u"Geheim");
  const std::vector<uint8_t> stream = WorkbookStream(f);
  // BOF bodies and the sheets' positions stay readable; the rest is not.
  const std::vector<BiffRecord> records = RecordsOf(stream);
  // Record headers are not encrypted, so the same walk over ids and lengths works on this stream.
  ASSERT_GE(records.size(), 3u);
  // FILEPASS comes straight after the BOF, since a reader needs it before it can decrypt anything
  // further on.
  EXPECT_EQ(records[1].Id, 0x002F);
  for (const BiffRecord& r : records)
    if (r.Id == 0x0809) EXPECT_EQ(r.Body[0] | r.Body[1] << 8, 0x0600);
  const auto sheet = std::find_if(records.begin(), records.end(),
                                  [](const BiffRecord& r) { return r.Id == 0x0085; });
  ASSERT_NE(sheet, records.end());
  // This position has to be readable without the key: it must lead to a BOF record in the
  // encrypted stream as it stands.
  const size_t bof = sheet->Body[0] | sheet->Body[1] << 8 | sheet->Body[2] << 16;
  EXPECT_EQ(stream[bof], 0x09);
  EXPECT_EQ(CountOf(records, 0x00FC), 1u);

  const std::string python = test::FindProgram("/usr/bin/python3");
  std::string probe;
  if (python.empty() || test::RunProgram({python, "-c", "import msoffcrypto"}, probe) != 0)
    QV_PEER_MISSING() << "python3-msoffcrypto-tool is not installed";
  test::TempDir dir;
  f.ShowDialog = false;
  f.FileName = dir.File(u"locked.xls");
  ASSERT_TRUE(f.PerformExport());
  std::string output;
  // The script loads the password, writes a decrypted copy and prints only whether the source was
  // encrypted. A failure in it raises an exception and gives a non-zero exit code.
  ASSERT_EQ(test::RunProgram({python, "-c",
                              "import msoffcrypto,sys\n"
                              "o=msoffcrypto.OfficeFile(open(sys.argv[1],'rb'))\n"
                              "print(o.is_encrypted())\n"
                              "o.load_key(password='Geheim')\n"
                              "o.decrypt(open(sys.argv[2],'wb'))",
                              core::U8(f.FileName), core::U8(dir.File(u"open.xls"))},
                             output),
            0)
      << output;
  EXPECT_EQ(output, "True\n");
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // LibreOffice gets the decrypted copy, so the password need not be passed to it. The totals then
  // show that the cell records came through the encryption whole.
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                        "--headless", "--convert-to", "csv", "--outdir", core::U8(dir.Path()),
                        core::U8(dir.File(u"open.xls"))},
                       output),
      0)
      << output;
  core::FileStream csv(dir.File(u"open.csv"), core::FileMode::OpenRead);
  const std::vector<uint8_t> bytes = csv.ReadToEnd();
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Grand total,15,5,7,3,10.5,4,10.5,7.25"), std::string::npos) << text;
}

TEST(OlapXLSExport, ReadByLibreOffice) {
  XLSSlice t;
  // The program is looked for before anything is exported, since each check in this test works on
  // its output.
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  test::TempDir dir;
  BIFFExport f{CustomExportFilter::NoRegister{}};
  f.ShowDialog = false;
  f.SetSlice(&t.w.slice);
  f.FileName = dir.File(u"slice.xls");
  ASSERT_TRUE(f.PerformExport());
  std::string output;
  ASSERT_EQ(
      test::RunProgram(
          {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
           "--convert-to", "csv", "--outdir", core::U8(dir.Path()), core::U8(f.FileName)},
          output),
      0)
      << output;
  core::FileStream csv(dir.File(u"slice.csv"), core::FileMode::OpenRead);
  const std::vector<uint8_t> bytes = csv.ReadToEnd();
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Grand total,15,5,7,3,10.5,4,10.5,7.25"), std::string::npos) << text;
  // The merged heading comes back as one text and three empty fields before the next measure, so
  // the spans kept their width.
  EXPECT_NE(text.find(",Qty,,,,Price"), std::string::npos) << text;
}

}  // namespace
}  // namespace qv::olap::slice_test
