// The PDF document the PDF view works with: loading from memory with a password and a page
// range, page sizes, drawing a page into a rectangle of a canvas, new documents made of
// another's pages, and saving. Every load failure becomes the error text instead of
// propagating.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class Stream;
struct Rect;
}  // namespace qv::core
namespace qv::platform::graphics {
class Canvas;
}
namespace qv::pdf {
class PDFDocument;
class PDFPage;
}  // namespace qv::pdf

namespace qv::report {

// The bits of the draw-option set; 7 and 8 are set by the view while it prints or records
// a metafile.
enum class PdfDrawOption : uint8_t {
  pdoAnnotations = 0,
  pdoLCDOptimized = 1,
  pdoNoNativeText = 2,
  pdoGrayScale = 3,
  pdoNoCatch = 4,
  pdoLimitedImageCacheSize = 5,
  pdoForceHalftone = 6,
  pdoPrinting = 7,
  pdoUseMetafile = 8,
  pdoPrintTextWithGDI = 9,
  pdoFastDraw = 10
};
constexpr uint32_t PdfDrawOptionBit(PdfDrawOption option) {
  return 1u << static_cast<uint32_t>(option);
}

// The 0-based indexes of a range such as "1, 3, 5-7" over `pageCount` pages, in the order
// named; numbers are 1-based and pages past the end are left out. False for text that is
// not a range.
bool ParsePdfPageRange(core::StringView text, int32_t pageCount, std::vector<int32_t>& indexes);

class PdfDocument {
 public:
  PdfDocument();
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Loads from the whole stream. An empty stream gives "Empty document."; with a range and
  // two or more pages, only the range's pages remain.
  void LoadFromStream(core::Stream& stream, const core::String& password,
                      const core::String& pagesRange);
  void LoadFromBytes(std::vector<uint8_t> bytes, const core::String& password,
                     const core::String& pagesRange);
  void Clear();

  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
  int32_t PageIndex() const { return pageIndex_; }
  // Clamped into the pages.
  void SetPageIndex(int32_t index);
  bool HasCurrentPage() const { return !pages_.empty(); }
  // The current page's size in points (0 without pages), turned by its own rotation.
  double PageWidth() const;
  double PageHeight() const;
  // Draws the current page into the rectangle turned by quarter turns (0 to 3).
  void Paint(platform::graphics::Canvas& canvas, const core::Rect& rect, uint32_t options,
             int32_t quarterTurns);

  // Empties the document for pages to be imported.
  void NewDocument();
  // Adds the source's pages of the range (1-based, over the source's pages) at the end.
  void ImportPages(PdfDocument& source, core::StringView range);
  // The document as a file: the loaded bytes, or the imported pages written anew.
  void SaveToStream(core::Stream& stream);
  std::vector<uint8_t> SaveToBytes();

  const core::String& ErrorText() const { return errorText_; }
  // Ignored while the document keeps an error of its own.
  void SetErrorText(const core::String& text) {
    if (!strongError_) errorText_ = text;
  }
  bool StrongError() const { return strongError_; }

 private:
  pdf::PDFPage* CurrentPage() const;
  void Fail(const core::String& text);

  std::unique_ptr<pdf::PDFDocument> document_;
  std::vector<uint8_t> bytes_;
  core::String password_;
  // The document's pages kept (indexes into the loaded document).
  std::vector<int32_t> pages_;
  int32_t pageIndex_ = 0;
  // A new document: the pages imported from `bytes_`, written anew on save.
  bool composed_ = false;
  core::String errorText_;
  bool strongError_ = false;
};

}  // namespace qv::report
