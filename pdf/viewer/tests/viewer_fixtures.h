// Small PDF files and a minimal viewer for the viewer tests: pages of given boxes with a
// blue square each, loaded into a viewer that runs on a manual clock.
#pragma once

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/render/graphics_device.h"
#include "pdf/viewer/background_service.h"
#include "pdf/viewer/document_state.h"
#include "pdf/viewer/render_cache.h"
#include "pdf/viewer/viewer_base.h"
#include "platform/threading/ui_thread.h"
#include "tests/support/pdf_test_files.h"

namespace qv::pdf::test {

struct FixturePageBox {
  double Width = 150;
  double Height = 75;
  int Rotate = 0;
};

// A file of the pages; each page's content fills a blue square near its corner.
inline std::string ViewerFixturePdf(const std::vector<FixturePageBox>& boxes) {
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  const std::string content = "0 0 1 rg 10 10 40 30 re f 1 0 0 rg 60 20 20 20 re f";
  for (size_t i = 0; i < boxes.size(); ++i) {
    const size_t pageNumber = bodies.size() + 1;
    kids += std::to_string(pageNumber) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                     std::to_string(boxes[i].Width) + " " + std::to_string(boxes[i].Height) +
                     "] /Rotate " + std::to_string(boxes[i].Rotate) + " /Contents " +
                     std::to_string(pageNumber + 1) + " 0 R >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "\nendstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(boxes.size()) + " >>";
  return BuildClassicPdf(bodies).Bytes;
}

inline std::string UniformFixturePdf(int pages, double width = 150, double height = 75) {
  return ViewerFixturePdf(std::vector<FixturePageBox>(size_t(pages), {width, height, 0}));
}

// Pages of 200 × 200 with a line of Helvetica 10 units high for each string, 14 apart.
inline std::string TextFixturePdf(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>", "",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
  std::string kids;
  for (const auto& lines : pages) {
    std::string content;
    int y = 180;
    for (const std::string& line : lines) {
      content += "BT /F1 10 Tf 10 " + std::to_string(y) + " Td (" + line + ") Tj ET\n";
      y -= 14;
    }
    const size_t pageNumber = bodies.size() + 1;
    kids += std::to_string(pageNumber) + " 0 R ";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                     std::to_string(pageNumber + 1) +
                     " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "\nendstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return BuildClassicPdf(bodies).Bytes;
}

inline void LoadFixture(PDFDocument& document, const std::string& bytes) {
  core::MemoryStream stream(bytes.data(), bytes.size());
  document.LoadFromStream(stream);
}

// A viewer page sized by its document page at 100 % (points × 4/3).
class FixtureViewerPage : public PDFDocumentCustomViewerPage {
 public:
  using PDFDocumentCustomViewerPage::PDFDocumentCustomViewerPage;
  void RecalculateSize() override {
    if (!DocumentPage()) return;
    core::PointF size = DocumentPage()->Size();
    if (static_cast<PDFDocumentCustomViewer&>(Owner()).RotationAngle() ==
            PDFRotationAngle::Plus90 ||
        static_cast<PDFDocumentCustomViewer&>(Owner()).RotationAngle() == PDFRotationAngle::Minus90)
      std::swap(size.X, size.Y);
    SizeOptions().Size = {int32_t(std::lround(size.X * 4 / 3)),
                          int32_t(std::lround(size.Y * 4 / 3))};
  }
};

// The viewer base with the least a test needs: its own document, one preview page per
// document page, the zoom / 100 as render factor, and counters of the change slots.
class FixtureViewer : public PDFDocumentCustomViewer {
 public:
  FixtureViewer(ViewerTimerFactory timers, bool background)
      : PDFDocumentCustomViewer(std::move(timers)), document_(this) {
    SetDocumentPointer(&document_);
    InitializeViewer();
    SetRenderContentInBackground(background);
    SetClientSize({300, 300});
  }
  ~FixtureViewer() override { DestroySubObjects(); }

  void Load(const std::string& bytes) {
    LoadFixture(document_, bytes);
    RebuildPages();
  }
  void RebuildPages() {
    BeginUpdate();
    SetPageCount(0);
    SetPageCount(document_.PageCount());
    EndUpdate();
    UpdateRenderQueue(true);
  }
  float GetRenderFactor(int32_t) override { return ZoomFactor() / 100.0f; }

  int Layout = 0, Content = 0, Attachments = 0, Outlines = 0, Interactive = 0;
  std::vector<std::string> Calls;

 protected:
  std::unique_ptr<PreviewPage> CreatePage(int32_t index) override {
    auto page = std::make_unique<FixtureViewerPage>(*this, index);
    page->SetDocumentPage(document_.Pages().GetPage(index));
    return page;
  }
  void DoLayoutChanged() override { Calls.push_back("layout"); }
  void DoAttachmentsChanged() override { Calls.push_back("attachments"); }
  void DoOutlinesChanged() override { Calls.push_back("outlines"); }
  void DoContentChanged() override {
    Calls.push_back("content");
    PDFDocumentCustomViewer::DoContentChanged();
  }
  void DoInteractiveLayerChanged() override {
    Calls.push_back("interactive");
    PDFDocumentCustomViewer::DoInteractiveLayerChanged();
  }

 private:
  PDFViewerCustomDocument document_;
};

// Advances the clock in renderer ticks and delivers completions until the renderer has
// nothing queued or running, or the rounds run out.
inline void SettleRendering(ManualTimerClock& clock, PDFDocumentCustomViewer& viewer,
                            int rounds = 2000) {
  for (int i = 0; i < rounds; ++i) {
    clock.Advance(10);
    platform::threading::PumpUiThread(std::chrono::milliseconds(1));
    auto* async = dynamic_cast<PDFDocumentViewerAsyncRenderer*>(viewer.Renderer());
    const bool idle =
        viewer.Renderer()->Queue().empty() &&
        (!async || (async->ActiveTaskCount() == 0 && async->Service().PendingCount() == 0));
    if (idle && !viewer.IsRenderDelayActive()) return;
  }
}

}  // namespace qv::pdf::test
