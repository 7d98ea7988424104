// PDF text search: the input's first line holds queries parted by "|", the rest is the
// content of both pages of a document (Helvetica and a font of Arabic-Indic digits). Each
// query is searched both ways by the sequential and the continuous search and the
// document's own FindText; the matches, rectangles over the lines and the whole pages are
// converted to text. The document is loaded in the viewer control, whose selection is then
// made by clicks, drags and a rectangle at points from the input's last bytes and moved by
// every caret key, with the text of each selection.
#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/text_search.h"
#include "pdf/objects/stream_filters.h"
#include "pdf/viewer/viewer_control.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/pdf_viewer_selection_fuzz_support.h"

namespace {

std::string PagesFile(const std::string& content) {
  return "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
         "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>\nendobj\n"
         "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
         "/Resources 6 0 R >>\nendobj\n"
         "4 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 5 0 R "
         "/Resources 6 0 R /Rotate 90 >>\nendobj\n"
         "5 0 obj\n<< /Length " +
         std::to_string(content.size()) + " >>\nstream\n" + content +
         "\nendstream\nendobj\n"
         "6 0 obj\n<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
         "/Encoding /WinAnsiEncoding >> /F2 << /Type /Font /Subtype /Type1 /BaseFont "
         "/Helvetica /FirstChar 200 /LastChar 202 /Widths [556 556 556] /Encoding << "
         "/Differences [200 /uni0661 /uni0662 /uni05D0] >> >> >> >>\nendobj\n"
         "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 16 * 1024) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string queries = newline == std::string::npos ? input : input.substr(0, newline);
  const std::string content =
      newline == std::string::npos ? std::string() : input.substr(newline + 1);
  static pdf::ManualTimerClock clock;
  pdf::PDFCustomViewer viewer(clock.Factory());
  viewer.SetRenderContentInBackground(false);
  viewer.SetClientSize({320, 240});
  try {
    const std::string file = PagesFile(content);
    qv::core::MemoryStream stream(file.data(), file.size());
    viewer.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  if (!viewer.IsDocumentLoaded()) return 0;
  pdf::PDFDocument& document = viewer.GetDocument();
  std::vector<qv::core::String> texts;
  size_t from = 0;
  while (from <= queries.size() && texts.size() < 4) {
    const size_t bar = queries.find('|', from);
    const std::string query =
        queries.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    texts.push_back(qv::core::Utf8ToUtf16(query));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  pdf::PDFPageTextRanges ranges;
  try {
    for (const qv::core::String& text : texts) {
      for (int whole = 0; whole < 2; ++whole)
        for (auto direction : {pdf::PDFDocumentTextSearchDirection::tsdForward,
                               pdf::PDFDocumentTextSearchDirection::tsdBackward}) {
          pdf::PDFDocumentTextSearchOptions options;
          options.Direction = direction;
          options.WholeWords = whole != 0;
          options.CaseSensitive = whole != 0;
          pdf::PDFDocumentSequentialTextSearch sequential;
          for (int step = 0; step < 6; ++step) {
            const pdf::PDFDocumentTextSearchResult result =
                sequential.Find(&document, text, options, 1);
            if (result.Status == pdf::PDFDocumentTextSearchStatus::tssFound && ranges.size() < 16)
              ranges.push_back(result.Range);
          }
          pdf::PDFDocumentContinuousTextSearch continuous;
          for (int step = 0; step < 4; ++step) continuous.Find(&document, text, options, 0);
          continuous.FoundRanges();
          (void)document.FindText(text, options, 1);
          pdf::PDFPageTextRanges all;
          document.FindText(text, options, all);
        }
    }
    (void)pdf::PDFTextUtils::ConvertToString(ranges, document.Pages());
    ranges = {pdf::PDFPageTextRange::Create(0), pdf::PDFPageTextRange::Create(1)};
    (void)pdf::PDFTextUtils::ConvertToString(ranges, document.Pages());
    qv::pdf::Ref<pdf::PDFRecognizedContent> recognized =
        document.Pages().GetPage(0)->CreateRecognizedContent({pdf::PDFRecognitionObject::rmText});
    for (const auto& line : recognized->TextLines()) {
      const auto [start, end] = line->GetCharactersInRect({20, 20, 120, 180});
      if (start.IsValid() && end.IsValid())
        (void)pdf::PDFRecognizedTextUtils::ConvertToString(start, end, *line);
      (void)line->FindPosition({50, 100});
    }
    (void)recognized->Text();
  } catch (const qv::core::Exception&) {
  }
  viewer.SetZoomFactor(50);
  qv::fuzz::SelectInPdfViewer(viewer, data, size, clock);
  return 0;
}
