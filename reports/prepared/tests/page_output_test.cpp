// Prepared pages as output: the export walk in its calling order (background, bands and
// their objects, watermarks), page ranges, suppressed page headers and footers, objects
// hidden from export, cancellation; a page drawn on an image canvas with what the
// preview hides left out, and only what can show in the canvas's visible part.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "reports/model/options/report_options.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/picture_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report::enginetest {
namespace {

const bool kOutputLibraryRegistered = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Records the calls of the export walk.
class OutputRecorder : public CustomExportFilter {
 public:
  OutputRecorder() : CustomExportFilter(NoRegister{}) { SetShowDialog(false); }
  void StartPage(ReportPage*, int32_t index) override {
    Log.push_back(u"page " + core::IntToStr(index));
  }
  void ExportObject(Component* c) override {
    Log.push_back(c->Name());
    if (c->Name() == StopAt) Terminated = true;
  }
  void FinishPage(ReportPage*, int32_t) override { Log.push_back(u"end"); }
  std::vector<core::String> Log;
  core::String StopAt;
};

// Three pages with a page header and footer, rows with a text and a text hidden from
// exports.
void OutputReport(EngineReport& r) {
  (void)kOutputLibraryRegistered;
  auto* header = r.AddBand<PageHeader>(u"PH", 0, 20);
  r.AddText(header, u"Head", u"head");
  auto* md = r.AddBand<MasterData>(u"MD", 40, 400);
  md->SetRowCount(6);
  r.AddText(md, u"Row", u"[Line]");
  MemoView* hidden = r.AddText(md, u"NoExport", u"x");
  hidden->SetLeft(200);
  hidden->SetVisibility({VisibilityType::Preview, VisibilityType::Print});
  auto* footer = r.AddBand<PageFooter>(u"PF", 600, 20);
  r.AddText(footer, u"Foot", u"foot");
}

std::vector<core::String> OutputNames(const std::vector<core::String>& log, core::StringView name) {
  std::vector<core::String> out;
  for (const core::String& s : log)
    if (s == name) out.push_back(s);
  return out;
}

TEST(PageOutputTest, ExportWalkInOrder) {
  EngineReport r;
  OutputReport(r);
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Count(), 3);
  {
    OutputRecorder e;
    EXPECT_TRUE(r.Pages().Export(e));
    // Page 1: start, background, the header band and its object, two rows, the footer.
    const std::vector<core::String> first(e.Log.begin(), e.Log.begin() + 11);
    EXPECT_EQ(first,
              (std::vector<core::String>{u"page 0", u"_pagebackground", u"PH", u"Head", u"MD",
                                         u"Row", u"MD", u"Row", u"PF", u"Foot", u"end"}));
    EXPECT_TRUE(OutputNames(e.Log, u"NoExport").empty());
    EXPECT_EQ(OutputNames(e.Log, u"page 2").size(), 1u);
  }
  struct Case {
    const char* What;
    const char16_t* Pages;
    bool Suppress;
    const char16_t* StopAt;
    size_t Starts, Headers, Footers;
  } cases[] = {
      {"open range from page 2", u"2-", false, u"", 2, 2, 2},
      {"headers and footers suppressed", u"", true, u"", 3, 1, 1},
      {"cancelled on page 2", u"", false, u"Foot", 1, 1, 1},
  };
  for (const Case& c : cases) {
    OutputRecorder e;
    e.PageNumbers = c.Pages;
    e.SuppressPageHeadersFooters = c.Suppress;
    e.StopAt = c.StopAt;
    EXPECT_TRUE(r.Pages().Export(e)) << c.What;  // a cancellation is no failure
    size_t starts = 0;
    for (const core::String& s : e.Log) starts += s.rfind(u"page ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(starts, c.Starts) << c.What;
    EXPECT_EQ(OutputNames(e.Log, u"PH").size(), c.Headers) << c.What;
    EXPECT_EQ(OutputNames(e.Log, u"PF").size(), c.Footers) << c.What;
    EXPECT_FALSE(e.Terminated) << c.What;
  }
}

// Records what the walk hands over: each page's texts and pictures; stops or fails on
// the page asked.
class WalkContentRecorder : public CustomExportFilter {
 public:
  WalkContentRecorder() : CustomExportFilter(NoRegister{}) {
    SetShowDialog(false);
    ShowProgress = false;
  }
  void StartPage(ReportPage*, int32_t index) override {
    Log.push_back(u"page " + core::IntToStr(index));
    if (index == FailAt) throw core::Exception(u"the filter failed");
    if (index == StopAt) Terminated = true;
  }
  void ExportObject(Component* c) override {
    if (auto* memo = dynamic_cast<MemoView*>(c)) {
      Log.push_back(memo->GetText());
    } else if (auto* picture = dynamic_cast<PictureView*>(c)) {
      const platform::graphics::Graphic* graphic = picture->GetGraphic();
      Log.push_back(graphic ? u"picture " + core::IntToStr(graphic->Width()) : u"no picture");
    }
  }
  std::vector<core::String> Log;
  int32_t StopAt = -1, FailAt = -1;
};

class WalkPreview : public CustomPreview {
 public:
  void Init(Report*, CustomPreviewPages*) override {}
};

// The walk without a preview builds the next page on a worker while the filter takes the
// current one, and frees the pages it is done with there: the filter gets the pages a
// preview's walk (one thread, pages kept) gets, in order, stopped and failing midway on
// either thread, with the pages read from memory and from a partly loaded file whose
// elements go back to the temporary file.
TEST(PageOutputTest, TheWalkBuildsTheNextPageBesideTheFilter) {
  (void)kOutputLibraryRegistered;
  EngineReport r;
  // About a hundred rows a page: pages of few objects are walked on one thread.
  auto* md = r.AddBand<MasterData>(u"MD", 40, 10);
  md->SetRowCount(1000);
  r.AddText(md, u"Row", u"Row [Line] of [TotalPages#]");
  auto* logo = new PictureView(md);
  logo->SetName(u"Logo");
  logo->SetBounds(200, 0, 40, 10);
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(12, 8);
  logo->GetPicture().TakeGraphic(std::move(bitmap));
  ASSERT_TRUE(r.Prepare());
  const int32_t count = r.Pages().Count();
  ASSERT_GE(count, 8);
  core::MemoryStream saved;
  r.Pages().SaveToStream(saved);

  WalkPreview preview;
  const auto walk = [&preview](EngineReport& on, WalkContentRecorder& filter, bool withPreview) {
    on.report->SetPreview(withPreview ? &preview : nullptr);
    const bool result = on.Pages().Export(filter);
    on.report->SetPreview(nullptr);
    return result;
  };
  WalkContentRecorder all;
  ASSERT_TRUE(walk(r, all, true));
  const auto upTo = [&all](int32_t page) {  // the log before that page starts
    const auto at = std::find(all.Log.begin(), all.Log.end(), u"page " + core::IntToStr(page));
    return std::vector<core::String>(all.Log.begin(), at);
  };
  EXPECT_NE(std::find(all.Log.begin(), all.Log.end(), u"picture 12"), all.Log.end());

  for (const bool partial : {false, true}) {
    EngineReport loaded;
    core::MemoryStream backing(saved.Data());
    if (partial) {
      loaded.report->GetEngineOptions().UseFileCache = true;
      loaded.Pages().LoadFromStream(backing, true);
    }
    EngineReport& on = partial ? loaded : r;
    const std::string what = partial ? "partly loaded" : "in memory";
    for (int round = 0; round < 2; ++round) {  // nothing of one walk stays for the next
      WalkContentRecorder e;
      EXPECT_TRUE(walk(on, e, false)) << what;
      EXPECT_EQ(e.Log, all.Log) << what;
    }
    WalkContentRecorder stopped;
    stopped.StopAt = count / 2;
    EXPECT_TRUE(walk(on, stopped, false)) << what;  // a cancellation is no failure
    // The stop is seen after the page's first object, its background.
    std::vector<core::String> expected = upTo(count / 2);
    expected.insert(expected.end(), {u"page " + core::IntToStr(count / 2), u"no picture"});
    EXPECT_EQ(stopped.Log, expected) << what;

    WalkContentRecorder failing;
    failing.FailAt = count / 2 + 1;
    on.report->Errors().Clear();
    EXPECT_FALSE(walk(on, failing, false)) << what;
    EXPECT_NE(on.report->Errors().Text().find(u"the filter failed"), core::String::npos) << what;
    expected = upTo(count / 2 + 1);
    expected.push_back(u"page " + core::IntToStr(count / 2 + 1));
    EXPECT_EQ(failing.Log, expected) << what;

    WalkContentRecorder again;
    EXPECT_TRUE(walk(on, again, false)) << what;
    EXPECT_EQ(again.Log, all.Log) << what;
  }

  // A page element that cannot be read any more fails the walk on the worker, with the
  // message reading it here gives, after the pages before it.
  EngineReport broken;
  core::MemoryStream backing(saved.Data());
  broken.Pages().LoadFromStream(backing, true);
  backing.SetSize(backing.Size() / 2);
  WalkContentRecorder e;
  EXPECT_FALSE(walk(broken, e, false));
  int32_t failed = 0;
  while (failed < count && e.Log.size() >= upTo(failed + 1).size()) ++failed;
  ASSERT_GT(failed, 1);
  ASSERT_LT(failed, count);
  EXPECT_EQ(e.Log, upTo(failed));
  core::String message;
  try {
    broken.Pages().GetPage(failed);
  } catch (const core::Exception& error) {
    message = error.Message();
  }
  ASSERT_FALSE(message.empty());
  EXPECT_NE(broken.report->Errors().Text().find(message), core::String::npos);
}

// Records each page's background as the filter gets it: colour, frame width, picture.
class BackgroundRecorder : public CustomExportFilter {
 public:
  BackgroundRecorder() : CustomExportFilter(NoRegister{}) {
    SetShowDialog(false);
    ShowProgress = false;
  }
  void ExportObject(Component* c) override {
    auto* picture = dynamic_cast<PictureView*>(c);
    if (picture && c->Name() == u"_pagebackground") Log.push_back(Of(*picture));
  }
  static core::String Of(const PictureView& view) {
    const platform::graphics::Graphic* graphic = view.GetGraphic();
    return core::IntToStr(static_cast<int64_t>(view.Color())) + u" frame " +
           core::IntToStr(static_cast<int64_t>(view.GetFrame().Width())) + u" picture " +
           core::IntToStr(graphic ? graphic->Width() : 0);
  }
  std::vector<core::String> Log;
};

// Pages of one source page share a background; each page whose background differs (a
// source page of another colour, frame or picture, or its own stored colour) exports its
// own, on one thread and with the next page built on the worker.
TEST(PageOutputTest, EachPageExportsItsOwnBackground) {
  (void)kOutputLibraryRegistered;
  EngineReport r;
  r.page->SetColor(0x0000FF);
  // Hundreds of objects a page: the walk builds the next page on the worker.
  auto* md = r.AddBand<MasterData>(u"MD", 0, 4);
  md->SetRowCount(1000);
  r.AddText(md, u"Row", u"[Line]");
  auto* framed = new ReportPage(r.report.get());
  framed->SetName(u"Page2");
  framed->GetFrame().SetWidth(3);
  r.AddText(r.AddBand<MasterData>(u"MD2", 0, 4, framed), u"Row2", u"[Line]");
  auto* pictured = new ReportPage(r.report.get());
  pictured->SetName(u"Page3");
  auto bitmap = std::make_unique<platform::graphics::GraphicBitmap>();
  bitmap->SetSize(12, 8);
  pictured->BackPicture().TakeGraphic(std::move(bitmap));
  r.AddText(r.AddBand<MasterData>(u"MD3", 0, 4, pictured), u"Row3", u"[Line]");
  ASSERT_TRUE(r.Prepare());
  ASSERT_GE(r.Pages().Count(), 6);
  // The second page stores a colour of its own.
  core::MemoryStream saved;
  r.Pages().SaveToStream(saved);
  std::string xml(reinterpret_cast<const char*>(saved.Data().data()), saved.Data().size());
  const size_t first = xml.find("<page0");
  ASSERT_NE(first, std::string::npos);
  const size_t second = xml.find("<page0", first + 1);
  ASSERT_NE(second, std::string::npos);
  xml.insert(second + 6, " Color=\"65280\"");
  EngineReport loaded;
  core::MemoryStream in(std::vector<uint8_t>(xml.begin(), xml.end()));
  loaded.Pages().LoadFromStream(in, false);
  const int32_t count = loaded.Pages().Count();
  ASSERT_EQ(count, r.Pages().Count());

  std::vector<core::String> expected;
  for (int32_t i = 0; i < count; ++i)
    expected.push_back(BackgroundRecorder::Of(loaded.Pages().GetPage(i)->BackPictureView()));
  EXPECT_EQ(expected[0], u"255 frame 1 picture 0");
  EXPECT_EQ(expected[1], u"65280 frame 1 picture 0");
  EXPECT_EQ(expected[2], u"255 frame 1 picture 0");
  EXPECT_EQ(expected[3], u"255 frame 1 picture 0");
  EXPECT_NE(std::find(expected.begin(), expected.end(), u"536870911 frame 3 picture 0"),
            expected.end());
  EXPECT_EQ(expected.back(), u"536870911 frame 1 picture 12");
  WalkPreview preview;
  for (const bool withPreview : {false, true}) {
    loaded.report->SetPreview(withPreview ? &preview : nullptr);
    BackgroundRecorder e;
    EXPECT_TRUE(loaded.Pages().Export(e));
    loaded.report->SetPreview(nullptr);
    EXPECT_EQ(e.Log, expected) << (withPreview ? "with a preview" : "streaming");
  }
}

// Reports what it cannot export: every object fails, so the export fails.
class FailingObjectsFilter : public CustomExportFilter {
 public:
  FailingObjectsFilter() : CustomExportFilter(NoRegister{}) {
    SetShowDialog(false);
    ShowProgress = false;
  }
  void StartPage(ReportPage*, int32_t index) override { page_ = index; }
  void ExportObject(Component* c) override {
    if (dynamic_cast<MemoView*>(c))
      ReportFailure(u"page " + core::IntToStr(page_) + u" object " + c->Name() + u" failed");
  }

 private:
  int32_t page_ = 0;
};

// A failing export of pages whose source page has an attribute that does not read: the
// worker that builds the next page reports the attribute while the filter reports its
// failures on the caller's thread; every message reaches the report's errors.
TEST(PageOutputTest, ErrorsOfTheWorkerAndTheFilterAddUp) {
  (void)kOutputLibraryRegistered;
  EngineReport r;
  // Hundreds of objects a page: the walk builds the next page on the worker.
  auto* md = r.AddBand<MasterData>(u"MD", 0, 4);
  md->SetRowCount(6000);
  r.AddText(md, u"Row", u"[Line]");
  r.page->SetColumns(3);
  ASSERT_TRUE(r.Prepare());
  EngineReport& loaded = r;
  loaded.report->GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  const int32_t count = loaded.Pages().Count();
  ASSERT_GE(count, 4);
  // Fewer columns allowed now: the source page's count does not read on any page built
  // from it.
  const int32_t maxColumns = ReportPage::MaxColumns();
  ReportPage::SetMaxColumns(2);
  struct MaxColumnsBack {
    int32_t Value;
    ~MaxColumnsBack() { ReportPage::SetMaxColumns(Value); }
  } back{maxColumns};
  // What reading one page reports.
  loaded.report->Errors().Clear();
  loaded.Pages().GetPage(count - 1);
  ASSERT_GT(loaded.report->Errors().Count(), 0);
  const core::String attribute = loaded.report->Errors().Strings(0);
  for (int round = 0; round < 3; ++round) {
    loaded.report->Errors().Clear();
    FailingObjectsFilter e;
    EXPECT_FALSE(loaded.Pages().Export(e));
    const platform::components::StringList& errors = loaded.report->Errors();
    EXPECT_GE(errors.IndexOf(attribute), 0);
    for (int32_t page = 0; page < count; ++page)
      EXPECT_GE(errors.IndexOf(u"page " + core::IntToStr(page) + u" object Row failed"), 0)
          << "page " << page;
  }
}

TEST(PageOutputTest, DrawPageLeavesOutWhatThePreviewHides) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 40, 60);
  md->SetRowCount(1);
  MemoView* shown = r.AddText(md, u"Shown", u"");
  shown->SetBounds(0, 0, 50, 50);
  shown->SetColor(0x0000FF);  // red
  MemoView* printOnly = r.AddText(md, u"PrintOnly", u"");
  printOnly->SetBounds(100, 0, 50, 50);
  printOnly->SetColor(0x00FF00);
  printOnly->SetVisibility({VisibilityType::Print, VisibilityType::Export});
  ASSERT_TRUE(r.Prepare());
  const int32_t margin = 38;  // 10 mm
  for (const bool printer : {false, true}) {
    platform::graphics::ImageCanvas canvas(800, 1123);
    canvas.SetPrinterCanvas(printer);
    r.Pages().DrawPage(0, canvas, 1, 1, 0, 0, false);
    EXPECT_EQ(canvas.Pixel(margin + 25, margin + 25) & 0xFFFFFF, 0x0000FFu) << printer;
    const uint32_t other = canvas.Pixel(margin + 125, margin + 25) & 0xFFFFFF;
    EXPECT_EQ(other, printer ? 0x00FF00u : 0xFFFFFFu) << printer;
  }
}

// An image canvas that records the texts drawn on it.
class TextRecorder : public platform::graphics::ImageCanvas {
 public:
  using ImageCanvas::ImageCanvas;
  void ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                  core::StringView text, std::span<const int32_t> advances) override {
    Texts.emplace_back(text);
    ImageCanvas::ExtTextOut(x, y, options, rect, text, advances);
  }
  std::vector<core::String> Texts;
};

TEST(PageOutputTest, DrawPageSkipsViewsOutsideTheVisiblePart) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 1000);
  md->SetRowCount(1);
  const auto text = [&](const char16_t* name, const char16_t* memo, long double top) {
    MemoView* m = r.AddText(md, name, memo);
    m->SetBounds(0, top, 300, 20);
    return m;
  };
  text(u"Above", u"above", 0);
  text(u"Near", u"near", 240);  // ends 2 pixels above the canvas: within the 20 kept
  text(u"Seen", u"seen", 350);
  text(u"Below", u"below", 900);
  // Unclipped, its box ends above the canvas but its lines run into it.
  MemoView* tall = text(u"Tall", u"", 150);
  tall->SetClipped(false);
  tall->SetText(u"t1\r\nt2\r\nt3\r\nt4\r\nt5\r\nt6\r\nt7\r\nt8\r\nt9\r\nt10");
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  TextRecorder canvas(800, 200);
  r.Pages().DrawPage(0, canvas, 1, 1, 0, -300, false);  // page pixels 300 to 500 show
  const auto drawn = [&](core::StringView s) {
    return std::find(canvas.Texts.begin(), canvas.Texts.end(), s) != canvas.Texts.end();
  };
  EXPECT_TRUE(drawn(u"seen"));
  EXPECT_TRUE(drawn(u"near"));
  EXPECT_TRUE(drawn(u"t10"));
  EXPECT_FALSE(drawn(u"above"));
  EXPECT_FALSE(drawn(u"below"));
}

// A second run appended to the first (another template's, here the same report with other
// watermarks) shows its own watermarks on its pages, the first run's keep theirs.
TEST(PageOutputTest, AppendedRunsDrawTheirOwnWatermarks) {
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 40, 400);
  md->SetRowCount(3);  // two pages a run
  r.AddText(md, u"Row", u"row");
  const auto mark = [&](const char16_t* text) {
    r.report->GetWatermarks().Clear();
    Watermark* w = r.report->GetWatermarks().Add();
    w->TextSettings().SetText(text);
    w->VisibilityTypes = {VisibilityType::Preview, VisibilityType::Export};
  };
  mark(u"FIRST");
  ASSERT_TRUE(r.Prepare());
  mark(u"SECOND");
  ASSERT_TRUE(r.report->PrepareReport(false));
  ASSERT_EQ(r.Pages().Count(), 4);
  for (int32_t page = 0; page < 4; ++page) {
    TextRecorder canvas(800, 1123);
    r.Pages().DrawPage(page, canvas, 1, 1, 0, 0, false);
    const auto drawn = [&](core::StringView s) {
      return std::count(canvas.Texts.begin(), canvas.Texts.end(), s);
    };
    EXPECT_EQ(drawn(u"FIRST"), page < 2 ? 1 : 0) << "page " << page;
    EXPECT_EQ(drawn(u"SECOND"), page < 2 ? 0 : 1) << "page " << page;
  }
  // A new run that does not append starts over with the report's watermarks only.
  ASSERT_TRUE(r.Prepare());
  ASSERT_EQ(r.Pages().Watermarks().Count(), 1);
  EXPECT_EQ(r.Pages().Watermarks().Items(0)->TextSettings().Text().rfind(u"SECOND", 0), 0u);
}

}  // namespace
}  // namespace qv::report::enginetest
