// The image-to-PDF document: the skeleton of catalog, information and page tree, its
// pages, the registry of image XObjects and the save that writes the whole file in one pass.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/writers/imagepdf/objects.h"

namespace qv::pdf {

class PdfCanvas;
class PdfCatalog;
class PdfInfo;
class PdfPage;

enum class PdfPaperSize { psA4, psA5, psA3, psA2, psA1, psA0, psLetter, psLegal, psUserDefined };
enum class PdfCompressionMethod { cmNone, cmFlateDecode };
enum class PdfFileFormat { pdf13, pdf14, pdf15, pdf16 };

// One page: the page dictionary itself, with its media box and the text state the canvas
// keeps for it. Pages are indirect objects written by the final save.
class PdfPage : public PdfDictionary {
 public:
  // A page of the document's default size; without a document an empty dictionary.
  explicit PdfPage(PdfDocument* doc);

  int32_t PageWidth() const;
  int32_t PageHeight() const;
  void SetPageWidth(int32_t width);
  void SetPageHeight(int32_t height);
  bool PageLandscape() const { return PageHeight() < PageWidth(); }
  void SetPageLandscape(bool landscape);

  PdfDocument* Doc() const { return doc_; }
  float WordSpace = 0, CharSpace = 0, FontSize = 0, Leading = 0, HorizontalScaling = 0;

 private:
  PdfDocument* doc_;
  std::shared_ptr<PdfArray> mediaBox_;
};

// A PDF document built in memory and saved once. The defaults give PDF 1.3, Flate-compressed
// streams, A4 portrait pages and text in Windows-1252 (code page 0 stands for it).
// The document owns its objects through the cross-reference table.
class PdfDocument {
 public:
  explicit PdfDocument(int32_t codePage = 0);
  virtual ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Discards every object and builds a fresh catalog (1), information (2) and page tree (3).
  void NewDoc();

  // Appends a page of the default size to the page tree and binds the canvas to it.
  // PdfInvalidOperation "AddPage" without a page tree.
  virtual PdfPage& AddPage();

  // Registers an image or form, not numbered yet, under a unique name; it becomes an
  // indirect object here. Errors: "AddXObject: dup name %s", "AddXObject: invalid TPdfImage
  // %s" (PdfInvalidValue), "AddObject" for an object that is already numbered.
  void AddXObject(const std::string& name, const std::shared_ptr<PdfXObject>& xobject);
  // The registration step: the index in the XObject list, or -1 when the object already
  // has a "Name" (nothing is registered then).
  int32_t RegisterXObject(const std::shared_ptr<PdfXObject>& object, const std::string& name);
  PdfXObject* GetXObject(std::string_view name) const;
  int32_t GetXObjectIndex(std::string_view name) const;

  // A page-tree node: the catalog's "Pages" when `parent` is null or a "Pages" node,
  // otherwise a kid of `parent`.
  PdfDictionary& CreatePages(PdfDictionary* parent);

  PdfPaperSize DefaultPaperSize() const { return paperSize_; }
  void SetDefaultPaperSize(PdfPaperSize size);
  uint32_t DefaultPageWidth() const { return defaultWidth_; }
  uint32_t DefaultPageHeight() const { return defaultHeight_; }
  void SetDefaultPageWidth(uint32_t width);
  void SetDefaultPageHeight(uint32_t height);
  bool DefaultPageLandscape() const { return defaultHeight_ < defaultWidth_; }
  void SetDefaultPageLandscape(bool landscape);
  PdfCompressionMethod CompressionMethod() const { return compression_; }
  void SetCompressionMethod(PdfCompressionMethod m) { compression_ = m; }
  uint32_t CodePage() const { return codePage_; }
  int32_t CharSet() const { return charSet_; }
  PdfFileFormat FileFormat() const { return fileFormat_; }
  int32_t ScreenLogPixels() const { return screenLogPixels_; }

  PdfCanvas& Canvas() { return *canvas_; }
  PdfInfo& Info();
  PdfCatalog& Root() { return *root_; }
  PdfXref& Xref() { return *xref_; }
  PdfTrailer& Trailer() { return *trailer_; }
  const std::vector<PdfPage*>& RawPages() const { return rawPages_; }

  // The font table: installed font families, sorted without regard to ASCII case. It is
  // read on first use, not when the document is made, so documents without text (scanned
  // pages) never pay for the enumeration.
  const std::vector<std::string>& TrueTypeFonts();
  // Index of `name` in the font table (binary search, ASCII case ignored), -1 when missing.
  int32_t GetTrueTypeFontIndex(std::string_view name);
  bool UseFontFallBack() const { return useFontFallBack_; }
  void SetUseFontFallBack(bool v) { useFontFallBack_ = v; }
  // Index of the fallback family in the font table: "Arial Unicode MS", else the first
  // family whose name contains "Unicode", else -1.
  int32_t FontFallBackIndex();

  // Writes the document to a temporary file beside `fileName` and renames it over the
  // target, so an existing file survives any failure; false on any error.
  bool SaveToFile(const core::String& fileName);
  // The whole save; PdfInvalidOperation "GetPage" when no page was ever added. A date of 0
  // stands for now.
  virtual void SaveToStream(core::Stream& stream, double forceModDate = 0);
  void SaveToStreamDirectBegin(core::Stream& stream, double forceModDate = 0);
  // Writes every object that is neither written nor kept for the end (the current page
  // too when `flushCurrentPageNow`).
  virtual void SaveToStreamDirectPageFlush(bool flushCurrentPageNow = false);
  void SaveToStreamDirectEnd();

  // The indirect object being written (a security handler keys on it).
  void SetCurrentObject(int32_t number, int32_t generation) {
    currentObjectNumber_ = number;
    currentGenerationNumber_ = generation;
  }
  int32_t CurrentObjectNumber() const { return currentObjectNumber_; }

 private:
  void LoadFontTable();
  // Compresses the data of every stream still to be written, on all cores; the written
  // bytes are the same as compressing each stream while writing it.
  void PrepareStreams();

  std::unique_ptr<PdfCatalog> root_;
  PdfDictionary* currentPages_ = nullptr;
  std::unique_ptr<PdfCanvas> canvas_;
  std::unique_ptr<PdfXref> xref_;
  std::unique_ptr<PdfTrailer> trailer_;
  std::unique_ptr<PdfInfo> info_;
  std::vector<std::shared_ptr<PdfXObject>> xobjects_;  // the XObject list, in registration order
  uint32_t defaultWidth_ = 0, defaultHeight_ = 0;
  PdfPaperSize paperSize_ = PdfPaperSize::psA4;
  PdfCompressionMethod compression_ = PdfCompressionMethod::cmFlateDecode;
  int32_t charSet_ = 0;
  uint32_t codePage_ = 1252;
  std::optional<std::vector<std::string>> trueTypeFonts_;
  std::string fontLastName_;
  int32_t fontLastIndex_ = -1;
  int32_t screenLogPixels_ = 96;
  bool useFontFallBack_ = true;
  std::optional<int32_t> fontFallBackIndex_;
  std::vector<PdfPage*> rawPages_;
  PdfFileFormat fileFormat_ = PdfFileFormat::pdf13;
  std::unique_ptr<PdfWrite> saveWriter_;
  int32_t currentObjectNumber_ = 0, currentGenerationNumber_ = 0;
};

}  // namespace qv::pdf
