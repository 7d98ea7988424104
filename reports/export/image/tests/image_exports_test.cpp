// The image exports over prepared reports: three pages as one tall picture, a doubled
// resolution, cropping to what was drawn, separate numbered files, monochrome and
// multi-image TIFF (read by tiffinfo when installed), every format read by ImageMagick's
// identify when installed, a missing picture format, and a failure on page 2 that leaves
// the old file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/services/shell_open.h"
#include "reports/export/image/image_exports.h"
#include "reports/foundation/report_utils.h"
#include "reports/model/options/report_options.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using enginetest::EngineReport;

// The constant exists for its initializer: the lambda registers the script library while the
// globals of this file are set up, so no test has to do it.
const bool kImageExportLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Reads the whole file in binary mode. A file that cannot be opened gives an empty vector and no
// error, so tests that index into the bytes assert the size first.
std::vector<uint8_t> FileBytes(const String& file) {
  std::ifstream in(core::U8(file), std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// `rows` rows of 50 pixels, 20 to an A4 page with 10 mm margins.
void AddRows(EngineReport& r, int32_t rows) {
  auto* md = r.AddBand<MasterData>(u"MD", 0, 50);
  // A page 1123 pixels high less two margins of about 38 leaves room for 20 whole rows, so 50 rows
  // split into 20, 20 and 10, and 30 rows into 20 and 10.
  md->SetRowCount(rows);
  r.AddText(md, u"Row", u"Row [Line#]");
}

// Runs one export without dialog or progress window and returns whether it succeeded. Options the
// caller set before, such as the resolution, stay in force, since only these three are touched
// here.
template <typename Export>
bool RunExport(EngineReport& r, Export& e, const String& file) {
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.SetFileName(file);
  return r.report->Export(e);
}

// Asks identify for format, width, height and bit depth, one record per image, as in "PNG 1588
// 2246 8;". A failed run gives an empty string, which no expected record equals.
std::string Identify(const String& file) {
  std::string out;
  if (test::RunProgram({"identify", "-format", "%m %w %h %z;", core::U8(file)}, out) != 0)
    return "";
  return out;
}

TEST(ImageExportsTest, TallPictureResolutionAndSeparateFiles) {
  (void)kImageExportLibrary;
  test::TempDir dir;
  EngineReport r;
  AddRows(r, 50);  // three pages
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 3);
  // Looked up once for the whole test; without the program the files are still checked for
  // existence, only their format and size are not.
  const bool identify = !test::FindProgram("identify").empty();

  PNGExport tall;
  tall.SeparateFiles = false;
  ASSERT_TRUE(RunExport(r, tall, dir.File(u"all.png")));
  const platform::imaging::Bitmap picture =
      platform::imaging::DecodePng(FileBytes(dir.File(u"all.png")));
  // A4 is 210 by 297 mm, which at 96 dpi is 793.7 by 1122.5 pixels, rounded to 794 by 1123. The
  // three pages stand on each other without gaps.
  EXPECT_EQ(picture.Width(), 794);
  EXPECT_EQ(picture.Height(), 3 * 1123);
  // The height of 3369 pixels is far below the limit of one picture, so no note about a cut may
  // appear.
  EXPECT_EQ(r.report->Errors().Count(), 0);

  // Separate files: out.1.bmp to out.3.bmp, each a page; at 192 dpi twice the size.
  struct Case {
    const char16_t* Name;
    std::unique_ptr<CustomImageExport> Export;
    int32_t Resolution;
    // The name identify prints for the format, not the file extension.
    const char* Format;
  };
  Case cases[] = {{u"out.bmp", std::make_unique<BMPExport>(), 96, "BMP3"},
                  {u"out.jpg", std::make_unique<JPEGExport>(), 96, "JPEG"},
                  {u"out.png", std::make_unique<PNGExport>(), 192, "PNG"},
                  {u"out.tif", std::make_unique<TIFFExport>(), 192, "TIFF"}};
  for (Case& c : cases) {
    c.Export->Resolution = c.Resolution;
    ASSERT_TRUE(RunExport(r, *c.Export, dir.File(c.Name))) << core::U8(c.Name);
    // With separate files the given name is only a pattern: the page number goes in before the
    // extension, so out.bmp itself must not appear.
    EXPECT_FALSE(core::FileExists(dir.File(c.Name)));
    const String ext = core::ExtractFileExt(c.Name);
    for (int page = 1; page <= 3; ++page) {
      const String file = dir.File(u"out." + core::IntToStr(page) + ext);
      ASSERT_TRUE(core::FileExists(file)) << core::U8(file);
      if (!identify) continue;
      // The expected size is the rounded 96 dpi size multiplied: at 192 dpi k is 2 and the width
      // 1588, while 210 mm converted afresh would give 1587.4.
      const int k = c.Resolution / 96;
      std::ostringstream expected;
      expected << c.Format << ' ' << 794 * k << ' ' << 1123 * k << " 8;";
      EXPECT_EQ(Identify(file), expected.str()) << core::U8(file);
    }
  }
  // The TIFF resolution at 192 dpi: 1920/10.
  const std::vector<uint8_t> tiff = FileBytes(dir.File(u"out.1.tif"));
  // The size is checked before the fixed offsets below are read. The resolution fraction directly
  // follows the 8-byte header, with the numerator at 8 and the denominator at 12, low byte first.
  ASSERT_GT(tiff.size(), 40u);
  const uint32_t xres =
      tiff[8] | tiff[9] << 8 | tiff[10] << 16 | static_cast<uint32_t>(tiff[11]) << 24;
  const uint32_t den = tiff[12] | tiff[13] << 8;
  EXPECT_EQ(xres, 1920u);
  EXPECT_EQ(den, 10u);
}

// Pages 40 mm wide and 3000 mm high (11,339 pixels at 96 dpi): three of them pass the one
// picture's 30,000 pixels. The picture keeps what fits and the user is told what it holds;
// a note, not a failure, even where failures are raised again.
TEST(ImageExportsTest, ATallPictureCutAtItsLimitSaysWhatItHolds) {
  test::TempDir dir;
  EngineReport r;
  r.page->SetPaperWidth(40);
  r.page->SetPaperHeight(3000);
  // A page of this height takes about 225 rows, so 500 rows fill two pages and start a third.
  AddRows(r, 500);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 3);
  // Two whole pages take 22,678 pixels and a third would end at 34,017, past the limit. Pages 1
  // and 3 alone fit, so they bring no message, though the expected height is still 30,000. At 288
  // dpi a single page needs about 34,000 pixels, so not even one is held whole.
  struct Case {
    const char16_t* Pages;
    int32_t Resolution;
    foundation::SilentMode Mode;
    int32_t Height;
    const char16_t* Message;  // none when empty
  } cases[] = {
      {u"", 96, foundation::SilentMode::Silent, 30000,
       u"The picture holds pages 1\u20132 of 3: one picture is at most 30000 pixels high"},
      {u"", 96, foundation::SilentMode::ReThrow, 30000,
       u"The picture holds pages 1\u20132 of 3: one picture is at most 30000 pixels high"},
      {u"1,3", 96, foundation::SilentMode::Silent, 30000, u""},
      {u"2", 288, foundation::SilentMode::Silent, 30000,
       u"The picture holds only the top of page 2: one picture is at most 30000 pixels high"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Pages) + " at " + std::to_string(c.Resolution));
    // The cases share one report, so notes of the case before would otherwise be counted again.
    r.report->Errors().Clear();
    r.report->GetEngineOptions().NewSilentMode = c.Mode;
    PNGExport e;
    e.SeparateFiles = false;
    e.Resolution = c.Resolution;
    // An empty list of numbers exports all pages.
    e.PageNumbers = c.Pages;
    const String file = dir.File(u"tall.png");
    ASSERT_TRUE(RunExport(r, e, file));
    EXPECT_EQ(platform::imaging::DecodePng(FileBytes(file)).Height(), c.Height);
    const platform::components::StringList& errors = r.report->Errors();
    // The first character tells whether a message is expected. A cut gives exactly one note, and
    // the run above must have succeeded all the same.
    ASSERT_EQ(errors.Count(), *c.Message ? 1 : 0);
    if (*c.Message) EXPECT_EQ(errors.Strings(0), c.Message);
  }
}

TEST(ImageExportsTest, CroppingToWhatWasDrawn) {
  test::TempDir dir;
  EngineReport r;
  // Without margins the band starts at the page's corner, so nothing but the memo's own bounds
  // decides where the box is drawn.
  r.page->SetLeftMargin(0);
  r.page->SetTopMargin(0);
  auto* band = r.AddBand<ReportTitle>(u"RT", 0, 40);
  MemoView* memo = r.AddText(band, u"Box", u"box");
  memo->SetBounds(100, 10, 100, 20);
  ASSERT_TRUE(r.Prepare());
  PNGExport e;
  e.CropImages = true;
  // Separate files are on by default, so even this single page is saved with its number, as
  // crop.1.png.
  ASSERT_TRUE(RunExport(r, e, dir.File(u"crop.png")));
  const platform::imaging::Bitmap picture =
      platform::imaging::DecodePng(FileBytes(dir.File(u"crop.1.png")));
  // The box is 100 by 20, and the cropped picture is one pixel larger each way. An uncropped page
  // would be 794 by 1123.
  EXPECT_EQ(picture.Width(), 101);
  EXPECT_EQ(picture.Height(), 21);
}

TEST(ImageExportsTest, MonochromeAndMultiImageTiff) {
  test::TempDir dir;
  EngineReport r;
  AddRows(r, 30);  // two pages
  ASSERT_TRUE(r.Prepare());
  TIFFExport e;
  // Both settings are needed: separate files are on by default, and the multi-image mode has no
  // effect beside them.
  e.SeparateFiles = false;
  e.MultiImage = true;
  e.Monochrome = true;
  const String file = dir.File(u"pages.tif");
  ASSERT_TRUE(RunExport(r, e, file));
  const std::vector<uint8_t> bytes = FileBytes(file);
  ASSERT_GT(bytes.size(), 8u);
  // The IFD chain: two images, the last pointing nowhere.
  const auto u32 = [&bytes](size_t at) {
    // Reads a little-endian number without a bounds check, so offsets taken from the file are
    // compared with its size first. The top byte is cast before the shift because it could reach
    // the sign bit of an int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  const auto u16 = [&bytes](size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8);
  };
  int images = 0;
  // The offset of the first IFD stands at byte 4 of the header. The cap of 10 ends the walk if a
  // damaged chain runs in a circle.
  for (uint32_t ifd = u32(4); ifd != 0 && images < 10; ++images) {
    ASSERT_LT(ifd + 2, bytes.size());
    const uint32_t entries = u16(ifd);
    // Images without a colour map have 14 entries; the palette images of the next test have one
    // more.
    EXPECT_EQ(entries, 14u);
    // BitsPerSample 1, black is zero, and 4 zero bytes before the IFD.
    EXPECT_EQ(u16(ifd + 2 + 3 * 12), 258u);
    // An entry is 12 bytes: tag, type, count, then the value at byte 8. The tag checked above
    // belongs to the fourth entry, hence 3 * 12.
    EXPECT_EQ(u32(ifd + 2 + 3 * 12 + 8), 1u);
    EXPECT_EQ(u32(ifd - 4), 0u);
    // The next offset follows the entries: with 14 of them it lies 2 + 168 = 170 bytes after the
    // start of the IFD.
    ifd = u32(ifd + 2 + entries * 12);
  }
  EXPECT_EQ(images, 2);
  if (!test::FindProgram("tiffinfo").empty()) {
    std::string out;
    ASSERT_EQ(test::RunProgram({"tiffinfo", core::U8(file)}, out), 0) << out;
    size_t directories = 0;
    for (size_t at = out.find("TIFF Directory"); at != std::string::npos;
         at = out.find("TIFF Directory", at + 1))
      ++directories;
    EXPECT_EQ(directories, 2u) << out;
    EXPECT_NE(out.find("Bits/Sample: 1"), std::string::npos) << out;
  }
  if (!test::FindProgram("identify").empty()) {
    std::string out;
    ASSERT_EQ(test::RunProgram({"identify", "-format", "%w %h %z;", core::U8(file)}, out), 0);
    EXPECT_EQ(out, "794 1123 1;794 1123 1;");
  }
}

// 4- and 8-bit images with their colour maps, appended to one file: red and blue halves
// over a white row, ten pixels wide (the 4-bit image cut to eight).
TEST(ImageExportsTest, PaletteTiffLayouts) {
  test::TempDir dir;
  platform::imaging::Bitmap bitmap(10, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 10; ++x)
      bitmap.SetPixel(x, y,
                      y == 2  ? platform::imaging::MakeArgb(255, 255, 255)
                      : x < 5 ? platform::imaging::MakeArgb(255, 0, 0)
                              : platform::imaging::MakeArgb(0, 0, 255));
  core::MemoryStream stream;
  // Carries the place to patch from one call to the next: the first call sets it, and the second
  // writes its own IFD's offset there.
  int64_t field = 0;
  const TiffPicture four = IndexedTiffPicture(bitmap, 4);
  const TiffPicture eight = IndexedTiffPicture(bitmap, 8);
  WriteTiffImage(stream, four, 96, true, field);
  WriteTiffImage(stream, eight, 96, false, field);
  const std::vector<uint8_t>& bytes = stream.Data();
  const auto u32 = [&bytes](size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  const auto u16 = [&bytes](size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8);
  };
  // Entry of a tag in the IFD at `ifd`: its count and value.
  const auto entry = [&](uint32_t ifd, uint32_t tag) -> std::pair<uint32_t, uint32_t> {
    // A tag that is missing gives zeros, so the comparison fails instead of reading elsewhere. For
    // data longer than four bytes, such as a colour map, the second number is an offset into the
    // file.
    for (uint32_t i = 0; i < u16(ifd); ++i)
      if (u16(ifd + 2 + i * 12) == tag)
        return {u32(ifd + 2 + i * 12 + 4), u32(ifd + 2 + i * 12 + 8)};
    return {0, 0};
  };
  const uint32_t first = u32(4);
  ASSERT_LT(first, bytes.size());
  EXPECT_EQ(u16(first), 15u);
  EXPECT_EQ(entry(first, 256).second, 8u);
  EXPECT_EQ(entry(first, 258).second, 4u);
  EXPECT_EQ(entry(first, 262).second, 3u);
  // The map holds 16 entries for each of the three components.
  EXPECT_EQ(entry(first, 320).first, 48u);
  EXPECT_EQ(entry(first, 279).second, 12u);  // three rows of four bytes
  // Red is entry 9 of the standard colours: 255 × 256 in the red part of the map.
  const uint32_t map = entry(first, 320).second;
  // The map lists all reds, then all greens, then all blues, two bytes each. Entry 9 of the greens
  // therefore starts 32 bytes further on.
  EXPECT_EQ(u16(map + 9 * 2), 255u * 256);
  EXPECT_EQ(u16(map + 16 * 2 + 9 * 2), 0u);
  const uint32_t pixels = entry(first, 273).second;
  EXPECT_EQ(bytes[pixels], 0x99);      // two red pixels
  // The third byte holds pixels 4 and 5. The colour changes at x = 5, so its high half is red, 9,
  // and its low half blue, 12.
  EXPECT_EQ(bytes[pixels + 2], 0x9C);  // red, then blue
  const uint32_t second = u32(first + 2 + 15 * 12);
  ASSERT_LT(second, bytes.size());
  EXPECT_EQ(u16(second), 15u);
  EXPECT_EQ(entry(second, 256).second, 10u);
  EXPECT_EQ(entry(second, 258).second, 8u);
  // An 8-bit map has its full 3 × 256 entries, although the picture uses only three colours.
  EXPECT_EQ(entry(second, 320).first, 768u);
  EXPECT_EQ(u32(second + 2 + 15 * 12), 0u);

  const String file = dir.File(u"palette.tif");
  core::WriteFileAtomic(file, std::span<const uint8_t>(bytes));
  if (!test::FindProgram("tiffinfo").empty()) {
    std::string out;
    ASSERT_EQ(test::RunProgram({"tiffinfo", core::U8(file)}, out), 0) << out;
    EXPECT_NE(out.find("Bits/Sample: 4"), std::string::npos) << out;
    EXPECT_NE(out.find("Bits/Sample: 8"), std::string::npos) << out;
    EXPECT_NE(out.find("palette color (RGB from colormap)"), std::string::npos) << out;
  }
  if (!test::FindProgram("identify").empty()) {
    std::string out;
    // Pixel (6,0) lies in the blue half, so its red is 0 and its blue 100; pixel (1,2) lies in the
    // white row and shows full green.
    ASSERT_EQ(test::RunProgram({"identify", "-format",
                                "%w %h %z %[fx:round(100*p{6,0}.r)] %[fx:round(100*p{6,0}.b)] "
                                "%[fx:round(100*p{1,2}.g)];",
                                core::U8(file)},
                               out),
              0)
        << out;
    // The map holds 255 × 256 for full components: 99.6 % of 65535.
    EXPECT_EQ(out, "8 3 4 0 100 100;10 3 8 0 100 100;");
  }
}

class NoFormatExport : public PNGExport {
 public:
  // The body runs after the base constructor has set its own format name, so this unregistered one
  // stays and the lookup fails.
  NoFormatExport() { picFormatName_ = u"NOPE"; }
};

class FailingOnPageTwo : public TIFFExport {
 public:
  void FinishPage(ReportPage* page, int32_t index) override {
    // The index counts from 0, so page 1 is finished normally and the failure comes in the middle
    // of the file.
    if (index == 1) throw core::Exception(u"the disk is full");
    TIFFExport::FinishPage(page, index);
  }
};

TEST(ImageExportsTest, FailuresLeaveTheOldFile) {
  test::TempDir dir;
  EngineReport r;
  // In silent mode the failure comes back as a false result with its text in the report's errors,
  // where the test reads it.
  r.report->GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  AddRows(r, 30);
  ASSERT_TRUE(r.Prepare());
  NoFormatExport none;
  EXPECT_FALSE(RunExport(r, none, dir.File(u"none.png")));
  EXPECT_NE(r.report->Errors().Text().find(u"Picture format NOPE not found."), String::npos);

  const String file = dir.File(u"old.tif");
  core::WriteFileAtomic(file, std::string_view("the old file"));
  FailingOnPageTwo failing;
  failing.SeparateFiles = false;
  failing.MultiImage = true;
  // Opening is asked for on purpose: a failed run must not open the old file as if it were the new
  // one.
  failing.OpenAfterExport = true;
  std::vector<String> opened;
  // The replacement records the file instead of starting a program. It refers to a local vector,
  // so the previous opener is put back before the test ends.
  platform::ui::ShellOpener previous = platform::ui::SetShellOpener([&opened](const String& f) {
    opened.push_back(f);
    return true;
  });
  EXPECT_FALSE(RunExport(r, failing, file));
  platform::ui::SetShellOpener(std::move(previous));
  EXPECT_TRUE(opened.empty());
  const std::vector<uint8_t> bytes = FileBytes(file);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the old file");
}

}  // namespace
}  // namespace qv::report
