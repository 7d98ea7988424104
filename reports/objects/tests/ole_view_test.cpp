// The OLE object: its bytes written back unchanged through a template, none stored for
// an empty object, a blob field's bytes taken, and the OLE symbol drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/ole_view.h"

namespace qv::report {
namespace {

// Saves reports holding OLE objects, reads them back and compares the bytes, then draws the object
// in each size mode. The initializer registers the class before a template has to create it by
// name, and SavedReport supplies the text that is searched for the stored block.
const bool kOleRegistered = [] {
  RegisterOleObject();
  return true;
}();

std::string SavedReport(Report& report) {
  core::MemoryStream stream;
  report.SaveToStream(stream);
  // Built with an explicit size, so a zero byte would not cut the text short.
  return std::string(reinterpret_cast<const char*>(stream.Data().data()), stream.Data().size());
}

TEST(OleViewTest, BytesComeBackUnchangedAndNoneAreStoredForAnEmptyObject) {
  (void)kOleRegistered;
  Report report;
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* empty = new OleView(page);
  empty->SetName(u"Empty1");
  auto* ole = new OleView(page);
  ole->SetName(u"Ole1");
  std::vector<uint8_t> bytes;
  // Kept to the low eight bits, so 37 * 7 = 259 becomes 3. As 7 is odd, any 256 values in a row
  // cover all byte values, zero included.
  for (int i = 0; i < 600; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
  ole->SetOleData(bytes);
  ole->SizeMode = OleSizeMode::fsmScale;
  const std::string text = SavedReport(report);
  // Only the object with bytes has a property block.
  EXPECT_EQ(text.find("PropData"), text.rfind("PropData"));
  // Needed beside the check above, which would also pass with no block at all, as both searches
  // would give npos.
  EXPECT_NE(text.find("PropData"), std::string::npos);

  core::MemoryStream stream;
  report.SaveToStream(stream);
  stream.SetPosition(0);
  Report back;
  back.LoadFromStream(stream);
  auto* read = dynamic_cast<OleView*>(back.FindObject(u"Ole1"));
  auto* readEmpty = dynamic_cast<OleView*>(back.FindObject(u"Empty1"));
  ASSERT_NE(read, nullptr);
  ASSERT_NE(readEmpty, nullptr);
  EXPECT_EQ(read->OleData(), bytes);
  EXPECT_EQ(read->SizeMode, OleSizeMode::fsmScale);
  EXPECT_TRUE(readEmpty->OleData().empty());
  // Written back as read.
  const auto propData = [](const std::string& saved) {
    const size_t at = saved.find("PropData=\"");
    // The 10 skips PropData=" so that the search finds the closing quote and not the opening one.
    return at == std::string::npos ? std::string()
                                   : saved.substr(at, saved.find('"', at + 10) - at);
  };
  EXPECT_EQ(propData(SavedReport(back)), propData(text));
}

TEST(OleViewTest, EverySizeModeDrawsTheSymbol) {
  for (const OleSizeMode mode :
       {OleSizeMode::fsmClip, OleSizeMode::fsmScale, OleSizeMode::fsmAutoSize}) {
    Report report;
    auto* view = new OleView(new ReportPage(&report));
    view->SetBounds(0, 0, 60, 40);
    view->SizeMode = mode;
    view->Zoom = 0;  // reset to 1 when drawn
    platform::graphics::ImageCanvas canvas(60, 40);
    view->Draw(canvas, 1, 1, 0, 0);
    EXPECT_EQ(view->Zoom, 1);
    EXPECT_EQ(canvas.Pixel(1, 2), 0x404040u) << static_cast<int>(mode);  // the symbol's corner
    EXPECT_EQ(canvas.Pixel(40, 30), 0xFFFFFFu);
    // Drawing leaves the width alone, even in the auto-size mode.
    EXPECT_EQ(view->Width(), 60);
  }
}

}  // namespace
}  // namespace qv::report
