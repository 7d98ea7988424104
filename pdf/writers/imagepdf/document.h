// The image-to-PDF document: the skeleton of catalog, information and page tree, its
// pages, the registry of image XObjects and the save that writes the whole file in one pass.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/navigation.h"
#include "pdf/writers/imagepdf/objects.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

class PdfCanvas;
class PdfCatalog;
class PdfEncryption;
class PdfDestination;
class PdfFont;
class PdfFontTrueType;
class PdfInfo;
class PdfNavigation;
class PdfOutlineEntry;
class PdfOutlineRoot;
class PdfPage;

enum class PdfPaperSize { psA4, psA5, psA3, psA2, psA1, psA0, psLetter, psLegal, psUserDefined };
enum class PdfCompressionMethod { cmNone, cmFlateDecode };
enum class PdfFileFormat { pdf13, pdf14, pdf15, pdf16 };
enum class PdfALevel { pdfaNone, pdfa1A, pdfa1B, pdfa2A, pdfa2B, pdfa3A, pdfa3B };

// One page: the page dictionary itself, with its media box and the text state the canvas
// keeps for it. Pages are indirect objects written by the final save.
class PdfPage : public PdfDictionary {
 public:
  ~PdfPage() override = default;
  // A page of the document's default size; without a document an empty dictionary.
  explicit PdfPage(PdfDocument* doc);

  int32_t PageWidth() const;
  int32_t PageHeight() const;
  void SetPageWidth(int32_t width);
  void SetPageHeight(int32_t height);
  bool PageLandscape() const { return PageHeight() < PageWidth(); }
  void SetPageLandscape(bool landscape);

  PdfDocument* Doc() const { return doc_; }
  // The text state the canvas keeps for the page. The setters check the range
  // (PdfInvalidValue named after them); the scaling is kept within 10..300.
  float WordSpace = 0, CharSpace = 0, FontSize = 0, Leading = 0, HorizontalScaling = 0;
  PdfFont* Font = nullptr;
  void SetWordSpace(float v);
  void SetCharSpace(float v);
  void SetFontSize(float v);
  void SetLeading(float v);
  void SetHorizontalScaling(float v);

 private:
  PdfDocument* doc_;
  Ref<PdfArray> mediaBox_;
};

// A PDF document built in memory and saved once. The defaults give PDF 1.3, Flate-compressed
// streams, A4 portrait pages and text in Windows-1252 (code page 0 stands for it).
// The document owns its objects through the cross-reference table.
class PdfDocument {
 public:
  // `useOutlines` gives the document an outline tree (CreateOutline); `encryption`, taken
  // over, protects it (a file identifier is made for it).
  explicit PdfDocument(int32_t codePage = 0, bool useOutlines = false);
  PdfDocument(int32_t codePage, bool useOutlines, std::unique_ptr<PdfEncryption> encryption);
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
  void AddXObject(const std::string& name, const Ref<PdfXObject>& xobject);
  // The registration step: the index in the XObject list, or -1 when the object already
  // has a "Name" (nothing is registered then).
  int32_t RegisterXObject(const Ref<PdfXObject>& object, const std::string& name);
  PdfXObject* GetXObject(std::string_view name) const;
  // The name of an image XObject holding the bitmap: an identical one drawn before (unless
  // ForceNoBitmapReuse) or a new "ZuzEri" n; drawn into `drawAt` when given, clipped to
  // `clipRc`.
  std::string CreateOrGetImage(const platform::imaging::Bitmap& bitmap,
                               const PdfBox* drawAt = nullptr, const PdfBox* clipRc = nullptr);
  bool ForceNoBitmapReuse() const { return forceNoBitmapReuse_; }
  void SetForceNoBitmapReuse(bool v) { forceNoBitmapReuse_ = v; }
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
  // The format becomes at least `format`.
  void RaiseFileFormat(PdfFileFormat format) {
    if (int(format) > int(fileFormat_)) fileFormat_ = format;
  }
  PdfEncryption* Encryption() const { return encryption_.get(); }
  // The file identifier (zero without one).
  const std::array<uint8_t, 16>& FileID() const { return fileID_; }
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
  // Looks the family up; one that is not installed leaves no fallback (-1).
  void SetFontFallBackName(std::string_view name);

  // Fonts: every font made for the document, in creation order; the short name is "F" and
  // the number of fonts before it.
  PdfFont* AddFont(std::unique_ptr<PdfFont> font);
  const std::vector<std::unique_ptr<PdfFont>>& FontList() const { return fonts_; }
  bool StandardFontsReplace() const { return standardFontsReplace_; }
  // Stays false when the character set is not 0.
  void SetStandardFontsReplace(bool v) { standardFontsReplace_ = v && charSet_ == 0; }
  bool EmbeddedTTF() const { return embeddedTTF_; }
  void SetEmbeddedTTF(bool v) { embeddedTTF_ = v; }
  bool EmbeddedWholeTTF() const { return embeddedWholeTTF_; }
  void SetEmbeddedWholeTTF(bool v) { embeddedWholeTTF_ = v; }
  // Families never embedded (case-sensitive, each once).
  std::vector<std::string>& EmbeddedTTFIgnore() { return embeddedTTFIgnore_; }
  bool IsEmbeddingIgnored(std::string_view family) const;
  // Shapes complex scripts and right-to-left text (HarfBuzz) instead of writing it in
  // logical order.
  bool UseUniscribe() const { return useUniscribe_; }
  void SetUseUniscribe(bool v) { useUniscribe_ = v; }
  PdfALevel PDFA() const { return pdfa_; }
  // Rebuilds the document for the level: output intent, XMP metadata kept in step with
  // the information, embedded fonts. PdfInvalidOperation "PDF/A not allowed when
  // encryption is enabled" with a security handler.
  void SetPDFA(PdfALevel level);
  bool UseOptionalContent() const { return useOptionalContent_; }
  // Rebuilds the document (pages and objects made so far are dropped).
  void SetUseOptionalContent(bool v);
  bool UseOutlines() const { return useOutlines_; }
  // The device resolution metafiles are played at; 0 × 0 until asked for.
  int32_t PrinterPxPerInchX() const { return printerPxPerInchX_; }
  int32_t PrinterPxPerInchY() const { return printerPxPerInchY_; }
  void SetPrinterPxPerInch(int32_t x, int32_t y) {
    printerPxPerInchX_ = x;
    printerPxPerInchY_ = y;
  }

  // Navigation: destinations, named bookmarks, links and the outline tree.
  PdfNavigation& Navigation() { return *navigation_; }
  // A destination on the current page (PdfInvalidOperation "GetPage" without one).
  PdfDestination& CreateDestination();
  // Names the current vertical position of the current page; links waiting for the name
  // receive it. PdfInvalidValue "Duplicated or void bookmark name "…"".
  void CreateBookMark(double topPosition, core::StringView name);
  // A link annotation on the current page to the bookmark, now or when it is made.
  PdfDictionary& CreateLink(const PdfRect& rect, core::StringView bookmarkName,
                            PdfAnnotationBorder borderStyle = PdfAnnotationBorder::abSolid,
                            double borderWidth = 1);
  // A link annotation on the current page to a web address ("URI" action).
  PdfDictionary& CreateHyperLink(const PdfRect& rect, core::StringView url,
                                 PdfAnnotationBorder borderStyle = PdfAnnotationBorder::abSolid,
                                 double borderWidth = 1);
  // A link or text annotation on the current page.
  PdfDictionary& CreateAnnotation(PdfAnnotationSubType type, const PdfRect& rect,
                                  PdfAnnotationBorder borderStyle = PdfAnnotationBorder::abSolid,
                                  double borderWidth = 1);
  // An outline entry below the last one of a lower level; null without outlines.
  PdfOutlineEntry* CreateOutline(core::StringView title, int32_t level, double topPosition);
  // PdfInvalidOperation "TPdfDocument.Document is null" without outlines.
  PdfOutlineRoot& OutlineRoot();
  // An optional-content group listed in the catalog's order (inside its parent's), off
  // when not visible; null without optional content.
  PdfDictionary* CreateOptionalContentGroup(PdfDictionary* parent, core::StringView title,
                                            bool visible);
  // Groups of which one at a time is on.
  void CreateOptionalContentRadioGroup(const std::vector<PdfDictionary*>& groups);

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
  // Drops the writer of a save that failed.
  void AbortSave() { saveWriter_.reset(); }

 protected:
  // The page AddPage appends (a page of the document's page class).
  virtual Ref<PdfPage> NewPage();

 private:
  void LoadFontTable();
  // Completes the font dictionaries and the outline tree before the objects are written.
  void CompleteForSave();
  Ref<PdfDictionary> NewAnnotation(PdfAnnotationSubType type, const PdfRect& rect,
                                   PdfAnnotationBorder borderStyle, double borderWidth);
  // Compresses the data of every stream still to be written, on all cores; the written
  // bytes are the same as compressing each stream while writing it.
  void PrepareStreams();

  std::unique_ptr<PdfCatalog> root_;
  PdfDictionary* currentPages_ = nullptr;
  std::unique_ptr<PdfCanvas> canvas_;
  std::unique_ptr<PdfXref> xref_;
  std::unique_ptr<PdfTrailer> trailer_;
  std::unique_ptr<PdfInfo> info_;
  std::vector<Ref<PdfXObject>> xobjects_;  // the XObject list, in registration order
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
  std::unique_ptr<PDFWriter> saveWriter_;
  int64_t saveStart_ = 0;  // where the file begins in the stream saved to
  std::vector<std::unique_ptr<PdfFont>> fonts_;
  bool standardFontsReplace_ = false, embeddedTTF_ = false, embeddedWholeTTF_ = false;
  std::vector<std::string> embeddedTTFIgnore_;
  bool useUniscribe_ = false;
  bool forceNoBitmapReuse_ = false;
  PdfALevel pdfa_ = PdfALevel::pdfaNone;
  bool useOptionalContent_ = false;
  bool useOutlines_ = false;
  int32_t printerPxPerInchX_ = 0, printerPxPerInchY_ = 0;
  std::unique_ptr<PdfNavigation> navigation_;
  std::unique_ptr<PdfEncryption> encryption_;
  std::array<uint8_t, 16> fileID_{};
  Ref<PdfStream> metadata_;
};

}  // namespace qv::pdf
