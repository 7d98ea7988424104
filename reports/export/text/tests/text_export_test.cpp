// The plain-text export of small pages: the character cell, right alignment with a frame,
// blank columns shrunk, empty lines, form feeds, the OEM code page before UTF-8, and a
// page whose character grid would be too large ending the export with the old file kept.
#include <gtest/gtest.h>

#include <fstream>

#include "core/file_utils.h"
#include "platform/components/string_list.h"
#include "reports/export/text/text_export.h"
#include "reports/model/options/report_options.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::String;
using enginetest::EngineReport;

// Set during static initialisation, ahead of the first report that these tests prepare.
const bool kTextLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

std::string TextFileBytes(const String& file) {
  std::ifstream in(core::U8(file), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns only what ends in a line break. A tail without one is dropped, so for "a\r\n\f" the
// result is just "a" and a closing form feed never counts as a line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  return lines;
}

// The width of 100 and the font size of 10 feed the cell width, so changing either shifts the
// column figures expected below.
MemoView* AddMemo(EngineReport& r, Band* band, const char16_t* name, long double left,
                  const String& text) {
  MemoView* memo = r.AddText(band, name, text);
  memo->SetBounds(left, 0, 100, 20);
  memo->Font().SetSize(10);
  return memo;
}

bool RunExport(EngineReport& r, SimpleTextExport& e, const String& file) {
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.SetFileName(file);
  return r.report->Export(e);
}

TEST(TextExportTest, CellAlignmentFramesColumnsAndLines) {
  (void)kTextLibrary;
  test::TempDir dir;
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  md->SetRowCount(1);
  // Ten characters exactly, which gives the divisor in the cell width checked below.
  MemoView* right = AddMemo(r, md, u"R", 0, u"abcdefghij");
  right->SetHAlign(text::HAlign::haRight);
  right->GetFrame().SetTyp({FrameType::Right});
  ASSERT_TRUE(r.Prepare());

  SimpleTextExport e;
  // Keeps the blank columns on the left, so that the position of the text can be measured.
  e.DeleteEmptyColumns = false;
  e.Frames = true;
  const String file = dir.File(u"right.txt");
  ASSERT_TRUE(RunExport(r, e, file));
  EXPECT_EQ(e.CellWidth(), 6);  // 100 × 6 / (10 characters × 10 points)
  const std::string text = TextFileBytes(file);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\f');
  const std::vector<std::string> lines = Lines(text);
  // Two rows of 10 units (the border on both), and nothing for the empty lower part.
  ASSERT_EQ(lines.size(), 2u);
  // Width 17 characters: the text ends two columns before, the border right after it.
  const std::string& line = lines[0];
  // Stops the test on a short line; the subtraction below would otherwise wrap round and substr
  // would throw.
  ASSERT_GE(line.size(), 16u);
  // Sixteen characters: five blanks, the ten letters and the border.
  EXPECT_EQ(line.substr(line.size() - 16), "     abcdefghij|");
  // The first character that is not blank lies 11 from the end, ten letters and the border, so
  // everything before the text is empty.
  EXPECT_EQ(line.find_first_not_of(' '), line.size() - 11);
  // The second row holds no text, only the border in the same column as above.
  EXPECT_EQ(lines[1], std::string(line.size() - 1, ' ') + "|");

  SimpleTextExport all;
  all.DeleteEmptyColumns = false;
  all.EmptyLines = true;
  all.PageBreaks = false;
  ASSERT_TRUE(RunExport(r, all, file));
  const std::string everything = TextFileBytes(file);
  // The same page gave two lines before; with EmptyLines the blank part of the page is written
  // too.
  EXPECT_GT(Lines(everything).size(), 10u);
  EXPECT_EQ(everything.find('\f'), std::string::npos);
}

TEST(TextExportTest, BlankColumnsShrinkAndOemComesFirst) {
  test::TempDir dir;
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 20);
  md->SetRowCount(1);
  AddMemo(r, md, u"A", 0, u"aaaaaaaaaa");
  // A ends at 100 and B starts at 160, so a strip 60 wide between them is blank.
  // DeleteEmptyColumns keeps its default here, and the strip comes out as two spaces.
  AddMemo(r, md, u"B", 160, u"\u00E9bbbbbbbbb");
  ASSERT_TRUE(r.Prepare());
  SimpleTextExport e;
  // With both options on, the accented letter must be the one byte 82 of code page 437, not the
  // two bytes C3 A9 of UTF-8.
  e.OEMCodepage = true;
  e.UTF8 = true;
  const String file = dir.File(u"columns.txt");
  ASSERT_TRUE(RunExport(r, e, file));
  const std::vector<std::string> lines = Lines(TextFileBytes(file));
  ASSERT_EQ(lines.size(), 1u);
  // The literal is split after \x82 because b is a hexadecimal digit, and the escape would
  // otherwise swallow the letters that follow.
  EXPECT_EQ(lines[0],
            "  aaaaaaaaaa  \x82"
            "bbbbbbbbb");
}

TEST(TextExportTest, TooLargeAGridKeepsTheOldFile) {
  test::TempDir dir;
  EngineReport r;
  // The failure is expected, so the engine runs silently and the message is read from Errors() at
  // the end.
  r.report->GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 10);
  md->SetRowCount(1);
  String many;
  // A thousand lines at 72 points in a memo only 10 high: far more text than area, which drives
  // the character grid past its limit.
  for (int i = 0; i < 1000; ++i) many += u"line\r\n";
  MemoView* memo = r.AddText(md, u"M", many);
  memo->SetBounds(0, 0, 100, 10);
  memo->Font().SetSize(72);
  ASSERT_TRUE(r.Prepare());
  const String file = dir.File(u"old.txt");
  // Known contents put in place first, so that a failed export which had opened or emptied the
  // file would show.
  core::WriteFileAtomic(file, std::string_view("the old file"));
  SimpleTextExport e;
  // The failure arrives as a false result, not as an exception out of Export.
  EXPECT_FALSE(RunExport(r, e, file));
  EXPECT_EQ(TextFileBytes(file), "the old file");
  EXPECT_NE(r.report->Errors().Text().find(u"too large"), String::npos);
}

}  // namespace
}  // namespace qv::report
