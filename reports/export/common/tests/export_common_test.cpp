// The export bases and pictures: the settings dialog with a stream, cancelled and
// confirmed; the file opened after export (the numbered first file of a series); the
// picture scale; GIF files (layout, a 1 x 1 picture, a picture long enough to fill the
// code table several times read back by the GIF decoder); SaveGraphicAs by type; a
// filter's registered texts and published properties.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/image_codecs.h"
#include "platform/ui/services/shell_open.h"
#include "reports/export/common/export_pictures.h"
#include "reports/export/common/filter_bases.h"
#include "reports/export/common/filter_registration.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace pi = platform::imaging;

// The smallest filter the tests can create: two plain fields to publish or edit, and the dialog
// class name that a test registers a factory for. ExportObject is empty because no test here
// exports an object.
class ExportBaseProbe : public BaseImageSettingsExportFilter {
 public:
  ExportBaseProbe() : BaseImageSettingsExportFilter(NoRegister{}) {}
  void ExportObject(Component*) override {}
  String ExportDialogClass() const override { return u"ProbeDialog"; }
  String Title = u"old";
  int32_t Kind = 0;
};

// A dialog without a window whose answer is fixed when it is made. ReadOptions keeps the filter's
// title and WriteOptions puts it back with a suffix, so a changed title proves that the options
// were written. The casts hold because it is only shown for an ExportBaseProbe.
class ProbeDialog : public ExportSettingsDialog {
 public:
  ProbeDialog(int result, int& made) : result_(result) { ++made; }
  void ReadOptions(BaseDialogExportFilter& f) override {
    read_ = static_cast<ExportBaseProbe&>(f).Title;
  }
  int ShowModal() override { return result_; }
  void WriteOptions(BaseDialogExportFilter& f) override {
    static_cast<ExportBaseProbe&>(f).Title = read_ + u" edited";
  }

 private:
  int result_;
  String read_;
};

TEST(ExportBasesTest, SettingsDialogWithAStreamCancelledAndConfirmed) {
  // The factories capture both by reference: made counts the dialogs created, and a new answer
  // takes effect with the next dialog.
  int made = 0, answer = 2;
  RegisterExportDialog(u"ProbeDialog", [&] { return std::make_unique<ProbeDialog>(answer, made); });
  RegisterExportDialog(u"OtherDialog", [&] { return std::make_unique<ProbeDialog>(1, made); });
  ExportBaseProbe filter;
  core::MemoryStream stream;
  filter.Stream = &stream;
  // With a stream set, the call confirms with 1 and creates no dialog.
  EXPECT_EQ(filter.ShowModal(), 1);
  EXPECT_EQ(made, 0);
  filter.Stream = nullptr;
  EXPECT_EQ(filter.ShowModal(), 2);  // cancelled: the options stay
  EXPECT_EQ(filter.Title, u"old");
  answer = 1;
  EXPECT_EQ(filter.ShowModal(), 1);
  EXPECT_EQ(filter.Title, u"old edited");
  filter.CustomExportDialogClass = u"OtherDialog";
  EXPECT_EQ(filter.ShowModal(), 1);
  // One dialog each for the cancelled call, the confirmed one and OtherDialog. The count staying
  // at 3 below shows that an unknown custom class does not fall back to ProbeDialog.
  EXPECT_EQ(made, 3);
  // A class without a dialog confirms at once.
  filter.CustomExportDialogClass = u"NoSuchDialog";
  EXPECT_EQ(filter.ShowModal(), 1);
  EXPECT_EQ(made, 3);
  // The factories refer to locals of this test, so they are replaced before those go out of scope.
  RegisterExportDialog(u"ProbeDialog", nullptr);
  RegisterExportDialog(u"OtherDialog", nullptr);
}

TEST(ExportBasesTest, RegisteredTextsAndPublishedProperties) {
  namespace pc = platform::components;
  using S = ExportBaseProbe;
  static const pc::EnumInfo kinds{u"TProbeKind", {u"pkOne", u"pkTwo"}};
  static const pc::ClassInfo info = ExportFilterClassInfo(
      u"TrpProbeExport", ExportFilterProperties<S>()
                             .String<&S::Title>(u"Title")
                             .Integer(
                                 u"PictureScale", [](const S& s) { return s.PictureScale(); },
                                 [](S& s, int32_t v) { s.SetPictureScale(v); })
                             .Enumeration<&S::Kind>(u"Kind", kinds)
                             .OverwritePrompt()
                             .OpenAfterExport());
  EXPECT_EQ(info.Parent(), &CustomExportFilter::StaticClassInfo());
  // The filter's own properties follow the base's in the order added; a switch the base
  // publishes keeps its place among the base's.
  std::vector<String> own;
  const size_t base = CustomExportFilter::StaticClassInfo().Properties().size();
  for (size_t i = base; i < info.Properties().size(); ++i)
    own.push_back(info.Properties()[i]->Name);
  // Five properties were added but only four are new: OverwritePrompt is already among the base's,
  // so it is not listed here and the total grows by 4.
  EXPECT_EQ(own, (std::vector<String>{u"Title", u"PictureScale", u"Kind", u"OpenAfterExport"}));
  EXPECT_EQ(info.Properties().size(),
            CustomExportFilter::StaticClassInfo().Properties().size() + 4);

  ExportBaseProbe probe;
  info.FindProperty(u"Title")->SetString(probe, u"new");
  info.FindProperty(u"PictureScale")->SetOrdinal(probe, 250);
  info.FindProperty(u"Kind")->SetOrdinal(probe, 1);
  info.FindProperty(u"OpenAfterExport")->SetOrdinal(probe, 1);
  info.FindProperty(u"OverwritePrompt")->SetOrdinal(probe, 1);
  EXPECT_EQ(probe.Title, u"new");
  EXPECT_EQ(probe.PictureScale(), 250);
  EXPECT_EQ(probe.Kind, 1);
  EXPECT_TRUE(probe.OpenAfterExport);
  EXPECT_TRUE(probe.OverwritePrompt);
  EXPECT_EQ(info.FindProperty(u"Kind")->GetOrdinal(probe), 1);

  // The texts are registered on the first call only: a localizer's replacement stays.
  static std::once_flag once;
  RegisterExportMessages(once, {{u"ProbeExportText", u"Probe"}});
  EXPECT_EQ(foundation::ResourceString(u"ProbeExportText"), u"Probe");
  foundation::ReportMessages().Replace(u"ProbeExportText", u"Sonde");
  RegisterExportMessages(once, {{u"ProbeExportText", u"Other"}});
  EXPECT_EQ(foundation::ResourceString(u"ProbeExportText"), u"Sonde");
  // The default is still the text of the first call, changed neither by Replace nor by the second
  // registration.
  EXPECT_EQ(foundation::ReportMessages().GetDefault(u"ProbeExportText"), u"Probe");
}

TEST(ExportBasesTest, OpeningTheWrittenFileAndPictureScale) {
  test::TempDir dir;
  std::vector<String> opened;
  // SetShellOpener hands back the opener it replaces. That one is restored before the first
  // ASSERT, which could otherwise leave the test with a lambda installed that refers to the local
  // vector.
  platform::ui::ShellOpener previous = platform::ui::SetShellOpener([&opened](const String& f) {
    opened.push_back(f);
    return false;  // a shell that cannot open it is no error
  });
  ExportBaseProbe filter;
  filter.OpenAfterExport = true;
  // Only out.pdf is written to disk. No pages.png exists, and for it the first numbered name is
  // expected.
  const String single = dir.File(u"out.pdf"), series = dir.File(u"pages.png");
  core::WriteFileAtomic(single, std::string_view("x"));
  filter.SetFileName(single);
  filter.AfterFinish();
  filter.SetFileName(series);  // written as pages.1.png, pages.2.png
  filter.AfterFinish();
  // Neither a stream export nor a cleared OpenAfterExport may open a file, so four calls to
  // AfterFinish leave two entries.
  core::MemoryStream stream;
  filter.Stream = &stream;
  filter.AfterFinish();
  filter.Stream = nullptr;
  filter.OpenAfterExport = false;
  filter.AfterFinish();
  platform::ui::SetShellOpener(std::move(previous));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], single);
  EXPECT_EQ(opened[1], dir.File(u"pages.1.png"));

  struct Case {
    int32_t Value, Expected;
  } cases[] = {{2, 2}, {0, 2}, {1, 2}, {-5, 2}, {INT_MAX, 2}, {150, 150}};
  // Zero, one, negative and huge values all come out as 2. The 150 must stay last, because the
  // factor checked after the loop is 150 / 100.
  for (const Case& c : cases) {
    filter.SetPictureScale(c.Value);
    EXPECT_EQ(filter.PictureScale(), c.Expected) << c.Value;
  }
  EXPECT_DOUBLE_EQ(filter.PictureScaleFactor(), 1.5);
}

// The codes of an LZW stream read back from the low bit, with the decoder's widths.
std::vector<int> GifCodes(const std::vector<uint8_t>& data) {
  // 256 is the clear code and 257 the end code, so the first free table entry is 258. Only the
  // number of entries is tracked, not their strings, since that alone decides the code width.
  std::vector<int> codes;
  uint32_t accum = 0;
  int bits = 0, width = 9, next = 258;
  bool first = true;
  size_t at = 0;
  for (;;) {
    // At most 11 bits are left over when a byte is added, so accum never holds more than 19 of its
    // 32 bits.
    while (bits < width && at < data.size()) {
      accum |= static_cast<uint32_t>(data[at++]) << bits;
      bits += 8;
    }
    // Data that stops without an end code leaves the loop here, and the codes read so far are
    // returned.
    if (bits < width) break;
    const int code = static_cast<int>(accum & ((1u << width) - 1));
    accum >>= width;
    bits -= width;
    codes.push_back(code);
    if (code == 257) break;
    if (code == 256) {
      width = 9;
      next = 258;
      first = true;
      continue;
    }
    // The first code after a clear has no predecessor and adds no entry; each later one adds one.
    // The 255th code brings next from 258 to 512, so the 256th is read with 10 bits. At 4096 the
    // table is full and the width stays at 12.
    if (!first && next < 4096) {
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    first = false;
  }
  return codes;
}

TEST(ExportPicturesTest, GifLayoutSmallestPictureAndTableResets) {
  const uint8_t one[] = {5};
  EXPECT_EQ(GifCodes(EncodeGifLzw(one, 1)), (std::vector<int>{256, 5, 257}));

  // Noise of 256 colours fills the code table many times over.
  pi::Bitmap noise(300, 200);
  std::mt19937 random(7);
  for (int32_t y = 0; y < noise.Height(); ++y)
    for (int32_t x = 0; x < noise.Width(); ++x) {
      // Red and green both come from v, so there are at most 256 colours. They fit a GIF palette
      // without loss, and the decoded pixels can be compared exactly.
      const uint32_t v = random() % 256;
      noise.SetPixel(x, y,
                     pi::MakeArgb(static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), 40));
    }
  core::MemoryStream gif;
  WriteGIF(gif, noise);
  const std::vector<uint8_t>& bytes = gif.Data();
  ASSERT_GT(bytes.size(), 800u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
  EXPECT_EQ(bytes[10], 0xE7);
  const std::string text(bytes.begin(), bytes.end());
  // The length of 14 is given because the marker ends in a zero byte, which a string built from
  // the literal alone would drop.
  EXPECT_NE(text.find(std::string("\x21\xFE\x0ARavaVodavi\x00", 14)), std::string::npos);
  EXPECT_EQ(bytes.back(), 59);
  const pi::Bitmap back = pi::DecodeGif(bytes);
  ASSERT_EQ(back.Width(), 300);
  ASSERT_EQ(back.Height(), 200);
  int wrong = 0;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x)
      wrong += (back.Pixel(x, y) | 0xFF000000u) != noise.Pixel(x, y);
  EXPECT_EQ(wrong, 0);
  // The clear codes after a full table, each followed by 9-bit codes again.
  std::vector<uint8_t> indexes(60000);
  for (uint8_t& i : indexes) i = static_cast<uint8_t>(random() % 256);
  const std::vector<int> codes = GifCodes(EncodeGifLzw(indexes.data(), indexes.size()));
  // The clear code that opens the stream counts too, so more than 3 means that the table was
  // restarted at least three times.
  EXPECT_GT(std::count(codes.begin(), codes.end(), 256), 3);
  // Reader and encoder must change the width at the same codes for the end code to come out last.
  EXPECT_EQ(codes.back(), 257);

  test::TempDir dir;
  if (!test::FindProgram("identify").empty()) {
    const String file = dir.File(u"noise.gif");
    core::WriteFileAtomic(file, std::string_view(text));
    std::string out;
    ASSERT_EQ(test::RunProgram({"identify", "-format", "%m %w %h", core::U8(file)}, out), 0) << out;
    EXPECT_EQ(out, "GIF 300 200");
  }
}

TEST(ExportPicturesTest, SaveGraphicAsByType) {
  String name = u"unchanged";
  // An unknown type leaves the name as it was, whereas the extension comes back empty.
  PictureTypeToFormatName(static_cast<PictureType>(99), name);
  EXPECT_EQ(name, u"unchanged");
  PictureTypeToFormatName(PictureType::gpGIF, name);
  EXPECT_EQ(name, u"JPG");
  EXPECT_EQ(PictureTypeToExtension(PictureType::gpGIF), u"gif");
  EXPECT_EQ(PictureTypeToExtension(static_cast<PictureType>(99)), u"");

  platform::graphics::GraphicBitmap opaque;
  opaque.SetSize(4, 3);
  platform::graphics::GraphicBitmap alpha;
  alpha.SetPixelFormat(platform::graphics::PixelFormat::pf32bit);
  pi::Bitmap pixels(4, 3, pi::MakeArgb(10, 20, 30, 100));
  alpha.SetPixels(pixels);
  alpha.SetAlphaFormat(platform::graphics::AlphaFormat::afDefined);
  alpha.SetTransparent(true);
  const auto saved = [](const platform::graphics::Graphic& g, PictureType type) {
    core::MemoryStream s;
    SaveGraphicAs(g, s, type);
    return std::string(s.Data().begin(), s.Data().end());
  };
  // PNG colour type: 2 is RGB, 6 RGB with alpha.
  const std::string png = saved(opaque, PictureType::gpPNG);
  // The colour type is byte 25: the signature takes 8 bytes, the chunk's length and type 8, width
  // and height 8, and the bit depth 1.
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png[25], 2);
  const std::string pngAlpha = saved(alpha, PictureType::gpPNG);
  ASSERT_GT(pngAlpha.size(), 26u);
  EXPECT_EQ(pngAlpha[25], 6);
  EXPECT_EQ(saved(opaque, PictureType::gpBMP).substr(0, 2), "BM");
  EXPECT_EQ(saved(opaque, PictureType::gpGIF).substr(0, 6), "GIF89a");
  EXPECT_EQ(saved(opaque, PictureType::gpJPG).substr(0, 2), "\xFF\xD8");
}

}  // namespace
}  // namespace qv::report
