// Metafiles rendered into image-to-PDF pages: the EMF playback onto the page canvas (the
// one metafile player with a PDF back end), the private GDI comments for outlines,
// bookmarks, links and direct JPEG images, and a document whose pages are drawn on a
// recording canvas and rendered into PDF at save.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "pdf/writers/imagepdf/document.h"

namespace qv::platform::graphics {
class Canvas;
class EmfCanvas;
}  // namespace qv::platform::graphics

namespace qv::pdf {

// The kinds of the private comments, the first byte of their data.
enum class PdfGDIComment : uint8_t {
  pgcOutline,
  pgcBookmark,
  pgcLink,
  pgcLinkNoBorder,
  pgcJpegDirect
};

// Plays the metafile onto the canvas's current page; `jpegDirectFiles` names the files
// the writer's own recordings asked to embed (null: such comments are ignored, so a
// metafile that came with a document cannot put a file of the user into the PDF).
void PdfRenderMetaFile(PdfCanvas& canvas, std::span<const uint8_t> emf,
                       const PdfRenderMetaFileOptions& options,
                       const std::set<std::string>* jpegDirectFiles);

// The default printer's resolution in pixels per inch; 300 × 300 when there is none or it
// cannot be asked.
core::Point QueryPrinterResolution();

// A page drawn through a recording canvas; the recording is kept zlib-compressed once the
// page is finished, until the save renders it.
class PdfPageGDI : public PdfPage {
 public:
  explicit PdfPageGDI(PdfDocument* doc);
  ~PdfPageGDI() override;

 private:
  friend class PdfDocumentGDI;
  std::vector<uint8_t> metaFileCompressed_;
  core::Size canvasSize_;
  std::unique_ptr<platform::graphics::EmfCanvas> currentCanvas_;
};

class PdfDocumentGDI : public PdfDocument {
 public:
  explicit PdfDocumentGDI(int32_t codePage = 0, bool useOutlines = false);
  ~PdfDocumentGDI() override;

  // Finishes the page before and adds one whose content waits for the save.
  PdfPage& AddPage() override;
  // The current page's drawing canvas in pixels of the screen resolution, made on first
  // use (going on from an earlier recording of the page).
  platform::graphics::Canvas& VCLCanvas();
  core::Size VCLCanvasSize() const;

  void SaveToStream(core::Stream& stream, double forceModDate = 0) override;
  void SaveToStreamDirectPageFlush(bool flushCurrentPageNow = false) override;

  // The private comments, recorded on the current page's canvas: an outline entry or a
  // bookmark at the current vertical position, a link over a rectangle (pixels) to a
  // bookmark, and a JPEG file embedded as it is into a rectangle.
  void CommentOutline(uint8_t level, core::StringView title);
  void CommentBookmark(core::StringView name);
  void CommentLink(const core::Rect& rect, core::StringView bookmarkName, bool noBorder = false);
  void CommentJpegDirect(const core::Rect& rect, const std::string& fileName);

  PdfRenderMetaFileOptions& RenderOptions() { return options_; }

 protected:
  Ref<PdfPage> NewPage() override;

 private:
  void FinishPage(PdfPageGDI& page);
  // Renders the page's recording into its content stream.
  void RenderPage(PdfPageGDI& page);
  PdfPageGDI* CurrentPageGDI() const;

  PdfRenderMetaFileOptions options_;
  std::set<std::string> jpegDirectFiles_;
};

}  // namespace qv::pdf
