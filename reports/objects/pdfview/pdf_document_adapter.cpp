// The PDF document of the PDF view over the PDF engine's model and renderer.
#include "reports/objects/pdfview/pdf_document_adapter.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/exception.h"
#include "core/geometry.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/render/graphics_device.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/bitmap.h"

namespace qv::report {

namespace {

namespace gr = platform::graphics;

constexpr char16_t kEmptyDocument[] = u"Empty document.";
constexpr char16_t kNoPageInRange[] = u"The page range names no page of the document.";
constexpr char16_t kBadRange[] = u"The page range is not valid.";
// The side of an offscreen page in pixels at most.
constexpr int32_t kMaxOffscreenSide = 8000;

// Draws the page without its annotations.
class PdfDeviceWithoutAnnotations : public pdf::PDFGraphicsDevice {
 protected:
  // Dropping the list here covers the whole render, because the base class gets a null list
  // whatever the caller passed.
  void ExecuteContent(pdf::PDFCommandList& commands, const pdf::PDFAnnotationList*) override {
    pdf::PDFGraphicsDevice::ExecuteContent(commands, nullptr);
  }
};

void RenderPdfPage(pdf::PDFPage& page, const pdf::PDFRenderParameters& parameters,
                   bool annotations) {
  if (annotations) {
    pdf::PDFGraphicsDevice device;
    device.Render(page, parameters);
  } else {
    PdfDeviceWithoutAnnotations device;
    device.Render(page, parameters);
  }
}

// Quarter turns clockwise.
pdf::PDFRotationAngle RotationOfTurns(int32_t turns) {
  // The double remainder also brings negative turns into 0 to 3: -1 becomes (-1 + 4) % 4 = 3, the
  // same as three turns forward.
  switch (((turns % 4) + 4) % 4) {
    case 1:
      return pdf::PDFRotationAngle::Minus90;
    case 2:
      return pdf::PDFRotationAngle::Angle180;
    case 3:
      return pdf::PDFRotationAngle::Plus90;
    default:
      return pdf::PDFRotationAngle::Angle0;
  }
}

// Reads one unsigned number with the spaces on both sides of it and leaves `i` on the next
// character, so "5 - 7" parses like "5-7". False when no digit was found; `i` may still have moved
// past spaces.
bool ReadRangeNumber(core::StringView text, size_t& i, int64_t& value) {
  while (i < text.size() && text[i] == u' ') ++i;
  const size_t start = i;
  value = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    // The cap stops a long run of digits from overflowing: the value stays at 2^40, far beyond a
    // 32-bit page count, and times ten it still fits 64 bits.
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{1} << 40);
    ++i;
  }
  const bool any = i > start;
  while (i < text.size() && text[i] == u' ') ++i;
  return any;
}

}  // namespace

// Over 6 pages "1, 3, 5-7" gives 0, 2, 4, 5. Repeats are kept, so "2,2" gives 1, 1. Empty text, a
// zero, a falling pair such as "3-1" and a trailing comma give false, and then `indexes` may hold
// the entries read before the error.
bool ParsePdfPageRange(core::StringView text, int32_t pageCount, std::vector<int32_t>& indexes) {
  indexes.clear();
  size_t i = 0;
  while (true) {
    int64_t from = 0, to = 0;
    if (!ReadRangeNumber(text, i, from) || from < 1) return false;
    to = from;
    if (i < text.size() && text[i] == u'-') {
      ++i;
      if (!ReadRangeNumber(text, i, to) || to < from) return false;
    }
    // The upper bound is cut to the page count before looping, so "1-999999999" costs no more than
    // the pages there are. A range wholly past the end adds nothing and is still valid.
    for (int64_t p = from; p <= std::min<int64_t>(to, pageCount); ++p)
      indexes.push_back(static_cast<int32_t>(p - 1));
    if (i == text.size()) return true;
    if (text[i] != u',') return false;
    ++i;
  }
}

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;

void PdfDocument::Clear() {
  document_.reset();
  bytes_.clear();
  password_.clear();
  pages_.clear();
  pageIndex_ = 0;
  composed_ = false;
  errorText_.clear();
  strongError_ = false;
}

// Drops the pages but keeps `bytes_` and `password_`. The strong flag makes SetErrorText ignore
// later texts, so the load error stays until Clear.
void PdfDocument::Fail(const core::String& text) {
  document_.reset();
  pages_.clear();
  pageIndex_ = 0;
  errorText_ = text;
  strongError_ = true;
}

void PdfDocument::LoadFromStream(core::Stream& stream, const core::String& password,
                                 const core::String& pagesRange) {
  std::vector<uint8_t> bytes;
  stream.SetPosition(0);
  uint8_t block[65536];
  for (int64_t n; (n = stream.Read(block, sizeof block)) > 0;)
    bytes.insert(bytes.end(), block, block + n);
  LoadFromBytes(std::move(bytes), password, pagesRange);
}

void PdfDocument::LoadFromBytes(std::vector<uint8_t> bytes, const core::String& password,
                                const core::String& pagesRange) {
  // Clear comes first because it also resets the error and the composed flag; a failed load
  // followed by a good one leaves no error behind.
  Clear();
  bytes_ = std::move(bytes);
  password_ = password;
  if (bytes_.empty()) return Fail(kEmptyDocument);
  try {
    auto document = std::make_unique<pdf::PDFDocument>();
    document->SetPasswordAttemptsLimit(1);
    // Returning false for an empty password tells the engine that there is no answer to give.
    document->OnGetPassword = [password](const void*, core::String& answer) {
      if (password.empty()) return false;
      answer = password;
      return true;
    };
    core::ReadOnlyMemoryStream stream(bytes_);
    document->LoadFromStream(stream);
    document_ = std::move(document);
  } catch (const core::Exception& e) {
    return Fail(e.Message());
  }
  const int32_t count = document_->PageCount();
  const core::String range(core::Trim(pagesRange));
  // A document of fewer than two pages ignores the range altogether, even one that would not
  // parse.
  if (range.empty() || count < 2) {
    for (int32_t p = 0; p < count; ++p) pages_.push_back(p);
    return;
  }
  // A partly filled `pages_` from a bad range is emptied by Fail, so no page can be drawn beside
  // the error.
  if (!ParsePdfPageRange(range, count, pages_)) return Fail(kBadRange);
  if (pages_.empty()) return Fail(kNoPageInRange);
}

void PdfDocument::SetPageIndex(int32_t index) {
  // Without pages the upper bound is held at 0, which keeps the clamp's limits in order and the
  // index at 0.
  pageIndex_ = std::clamp(index, 0, std::max(0, PageCount() - 1));
}

// Maps the current index through `pages_` to a page of the engine's document. Null when there are
// no pages or the mapped index lies outside that document. Unlike LoadFromBytes it does not catch
// engine exceptions, so they reach the caller.
pdf::PDFPage* PdfDocument::CurrentPage() const {
  if (pages_.empty()) return nullptr;
  if (!document_) {
    // A new document reads its source's pages when it is first drawn.
    auto document = std::make_unique<pdf::PDFDocument>();
    const core::String password = password_;
    document->OnGetPassword = [password](const void*, core::String& answer) {
      answer = password;
      return !password.empty();
    };
    core::ReadOnlyMemoryStream stream(bytes_);
    document->LoadFromStream(stream);
    // The parsed document is only a cache of `bytes_`, so it is filled in from a const method;
    // later calls reuse it.
    const_cast<PdfDocument*>(this)->document_ = std::move(document);
  }
  const int32_t index = pages_[static_cast<size_t>(pageIndex_)];
  if (index < 0 || index >= document_->PageCount()) return nullptr;
  return document_->Pages().GetPage(index);
}

double PdfDocument::PageWidth() const {
  const pdf::PDFPage* page = CurrentPage();
  return page ? std::fabs(page->Size().X) : 0;
}

double PdfDocument::PageHeight() const {
  const pdf::PDFPage* page = CurrentPage();
  return page ? std::fabs(page->Size().Y) : 0;
}

void PdfDocument::Paint(gr::Canvas& canvas, const core::Rect& rect, uint32_t options,
                        int32_t quarterTurns) {
  pdf::PDFPage* page = CurrentPage();
  const int32_t w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  if (!page || w <= 0 || h <= 0) return;
  // An odd number of quarter turns swaps the sides, so the scales below compare the rectangle with
  // the page as it will appear.
  const bool turned = quarterTurns % 2 != 0;
  // The small floor keeps the divisions below defined for a page with a zero side.
  const double pw = std::max(1e-3, turned ? PageHeight() : PageWidth());
  const double ph = std::max(1e-3, turned ? PageWidth() : PageHeight());
  const double sx = w / pw, sy = h / ph;
  const bool annotations = (options & PdfDrawOptionBit(PdfDrawOption::pdoAnnotations)) != 0;
  const bool gray = (options & PdfDrawOptionBit(PdfDrawOption::pdoGrayScale)) != 0;
  pdf::PDFRenderParameters parameters;
  parameters.Rotation = RotationOfTurns(quarterTurns);
  // Scales within one percent count as equal. A 595 by 842 page in 100 by 141 pixels has 0.1681
  // and 0.1675 and is drawn directly; in 100 by 200 the second is 0.2375, so it goes offscreen.
  if (!gray && std::fabs(sx - sy) <= 0.01 * std::max(sx, sy)) {
    // The page keeps its proportions: drawn straight onto the canvas, clipped.
    parameters.Canvas = &canvas;
    parameters.Rect = rect;
    parameters.Position = {static_cast<float>(rect.Left), static_cast<float>(rect.Top)};
    // The smaller scale keeps the whole page inside the rectangle when the two differ slightly.
    parameters.ScaleFactor = static_cast<float>(std::min(sx, sy));
    canvas.SaveClip();
    canvas.IntersectClipRect(rect);
    try {
      RenderPdfPage(*page, parameters, annotations);
    } catch (...) {
      // The caller's canvas must get its clip back even when rendering throws.
      canvas.RestoreClip();
      throw;
    }
    canvas.RestoreClip();
    return;
  }
  // Stretched or gray: drawn at the larger scale offscreen, then stretched into the rectangle.
  const double scale = std::min(std::max(sx, sy), kMaxOffscreenSide / std::max(pw, ph));
  // The scale is capped so that the longer side stays within kMaxOffscreenSide: a 600 by 800 page
  // at scale 20 would need 16000 pixels, so it gets scale 10 and a bitmap of 6000 by 8000. Tiny
  // pages still get one pixel a side.
  const int32_t bw = std::max(1, static_cast<int32_t>(std::lround(pw * scale)));
  const int32_t bh = std::max(1, static_cast<int32_t>(std::lround(ph * scale)));
  gr::ImageCanvas offscreen(bw, bh);
  parameters.Canvas = &offscreen;
  parameters.Rect = {0, 0, bw, bh};
  parameters.ScaleFactor = static_cast<float>(scale);
  RenderPdfPage(*page, parameters, annotations);
  platform::imaging::Bitmap pixels = offscreen.ToBitmap();
  if (gray) {
    for (int32_t y = 0; y < pixels.Height(); ++y)
      for (int32_t x = 0; x < pixels.Width(); ++x) {
        const platform::imaging::Argb c = pixels.Pixel(x, y);
        const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        // The weights add up to 1000 and the 500 rounds to nearest: white stays 255, and pure red
        // gives (76245 + 500) / 1000 = 76.
        const uint32_t l = (r * 299 + g * 587 + b * 114 + 500) / 1000;
        pixels.SetPixel(
            x, y,
            platform::imaging::MakeArgb(static_cast<uint8_t>(l), static_cast<uint8_t>(l),
                                        static_cast<uint8_t>(l)));
      }
  }
  canvas.StretchBitmap(rect, pixels);
}

void PdfDocument::NewDocument() {
  Clear();
  composed_ = true;
}

// The range counts the source's kept pages, not those of its file: if the source was loaded with
// "5-7", importing "2" adds file index 5. A range that does not parse adds nothing and sets no
// error.
void PdfDocument::ImportPages(PdfDocument& source, core::StringView range) {
  if (!composed_) NewDocument();
  std::vector<int32_t> indexes;
  if (!ParsePdfPageRange(range, source.PageCount(), indexes)) return;
  if (bytes_.empty()) {
    // The whole source file is copied, and `pages_` only selects from it; unwanted pages are
    // removed in SaveToBytes.
    bytes_ = source.bytes_;
    password_ = source.password_;
  }
  for (const int32_t i : indexes) pages_.push_back(source.pages_[static_cast<size_t>(i)]);
}

// A loaded document returns its bytes unchanged, so a page range given at load does not shorten
// them. A composed one is parsed afresh, leaving `document_` untouched, and is empty when no page
// was imported.
std::vector<uint8_t> PdfDocument::SaveToBytes() {
  if (!composed_) return bytes_;
  if (pages_.empty()) return {};
  pdf::PDFDocument document;
  const core::String password = password_;
  document.OnGetPassword = [password](const void*, core::String& answer) {
    answer = password;
    return !password.empty();
  };
  core::ReadOnlyMemoryStream in(bytes_);
  document.LoadFromStream(in);
  // The pages are taken in the source's order, once each.
  const std::set<int32_t> keep(pages_.begin(), pages_.end());
  pdf::PDFPageList& list = document.Pages();
  // Deleting from the end keeps the indexes still to be checked valid; going upwards, each
  // deletion would shift the pages after it.
  for (int32_t i = list.Count() - 1; i >= 0; --i)
    if (!keep.count(i)) list.Delete(i);
  core::MemoryStream out;
  document.SaveToStream(out);
  return std::move(out.Data());
}

void PdfDocument::SaveToStream(core::Stream& stream) {
  const std::vector<uint8_t> bytes = SaveToBytes();
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace qv::report
