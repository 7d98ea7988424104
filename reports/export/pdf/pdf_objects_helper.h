// The low level of the report PDF writer's single forward pass: object numbering with the
// offset of each object recorded as it is written, the cross-reference table (sorted,
// split into subsections of consecutive numbers, 20-byte entries), the lists of object
// numbers that dictionaries refer to, the register of image objects already written, the
// per-object RC4 encryption of streams and the writer's line and token conventions.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "pdf/objects/cross_reference.h"
#include "platform/components/string_list.h"
#include "reports/export/pdf/pdf_values.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::graphics {
class Graphic;
}
namespace qv::platform::imaging {
class Bitmap;
}

namespace qv::report {

// Raised by the signing code of the PDF export.
class SignException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Raised for a cross-reference table that cannot be written and for unknown names.
class PDFObjectsException : public core::Exception {
 public:
  using core::Exception::Exception;
};

enum class PDFColorSpace { csDeviceRGB, csDeviceCMYK, csDeviceGray };
enum class PDFVersion { pv14, pv15, pv16, pv17 };
enum class PDFStandard {
  psNone,
  psPDFA_1a,
  psPDFA_1b,
  psPDFA_2a,
  psPDFA_2b,
  psPDFA_2u,
  psPDFA_3a,
  psPDFA_3b,
  psPDFA_3u
};

std::string_view PDFColorSpaceName(PDFColorSpace space);
std::string_view PDFVersionName(PDFVersion version);
std::string_view PDFStandardName(PDFStandard standard);
// The PDF/A part ("1", "2", "3") and conformance ("A", "B", "U"); empty for psNone.
std::string_view PDFStandardPart(PDFStandard standard);
std::string_view PDFStandardConformance(PDFStandard standard);
// Exact comparison with the names above; PDFObjectsException for any other text.
PDFColorSpace PDFColorSpaceFromName(std::string_view name);
PDFVersion PDFVersionFromName(std::string_view name);
PDFStandard PDFStandardFromName(std::string_view name);
bool IsPDFAStandard(PDFStandard standard);
bool IsPDFA1Standard(PDFStandard standard);
// pv14 for PDF/A-1, pv17 for PDF/A-2 and -3; false (version untouched) for psNone.
bool PDFVersionForStandard(PDFStandard standard, PDFVersion& version);

// Output primitives: bytes as they are, and with CR LF.
void WriteAnsi(core::Stream& stream, std::string_view s);
void WriteAnsiLn(core::Stream& stream, std::string_view s);
// The keyword that closes an indirect object, with CR LF.
void WriteObjectEnd(core::Stream& stream);
// Text in code page 1252 ("?" for a character outside it), and with CR LF (an empty
// text gives only CR LF).
void WriteText(core::Stream& stream, core::StringView s);
void WriteTextLn(core::Stream& stream, core::StringView s);
// The 1252 bytes of a text; `lossless` (when given) tells whether every character had one.
std::string TextTo1252(core::StringView s, bool* lossless = nullptr);
// "n 0 obj" and "n 0 R" (generation always 0).
std::string ObjHeader(int32_t number);
std::string ObjRef(int32_t number);
// 2n hex digits, high nibble first, upper case unless `upper` is false.
std::string BytesToHex(const void* buffer, size_t size, bool upper = true);
std::string AnsiToHex(std::string_view s, bool upper = true);

// Byte and text helpers of the writer and the signing code.
std::string AnsiStringOfChar(char c, size_t n);
std::string IntToAnsi(int64_t v);
uint32_t ByteSwap32(uint32_t v);
uint64_t ByteSwap64(uint64_t v);
uint16_t RotateRight16(uint16_t v, unsigned n);
uint16_t RotateLeft16(uint16_t v, unsigned n);
uint32_t RotateLeft32(uint32_t v, unsigned n);

struct PDFRectF {
  long double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// "left top width height", each number with `digits` decimals and trailing zeros dropped.
std::string FormatPDFRect(const PDFRectF& r, int digits);

class View;
enum class ShapeKind : uint8_t;
// A view's box without its shadow: absolute left and top, width and height less the
// shadow, and the right and bottom edges they give.
struct ObjectBounds {
  long double Left = 0, Top = 0, Width = 0, Height = 0, Right = 0, Bottom = 0;
};
ObjectBounds GetObjectBounds(const View& view);
// The view is a shape of one of the kinds; closed: rectangle, round rectangle, ellipse,
// triangle and diamond.
bool IsShapeKind(const View& view, std::initializer_list<ShapeKind> kinds);
bool IsClosedShape(const View& view);

// The debug log of the signing code; callers given no log pass null to the Safe calls.
class LogList : public platform::components::StringList {
 public:
  static void SafeAdd(LogList* list, const core::String& s);
  static void SafeAddStrings(LogList* list, const platform::components::StringList& lines);
  // The lines, each with CR LF, as the whole file.
  void Save(const core::String& fileName) const;
  // Appended to an existing file after one more line break; else as Save.
  void SaveAppend(const core::String& fileName) const;
};

// Bytes collected between two delimiters (the font encoders' "<" hex ">" strings); the
// buffer doubles until an appended text fits.
class QuickAnsiFragment {
 public:
  QuickAnsiFragment(char start, size_t capacity, char finish);
  void Append(std::string_view s);
  // start, the collected bytes, finish.
  std::string Compose() const;
  size_t Count() const { return count_; }

 private:
  char start_, finish_;
  std::string text_;
  size_t count_ = 0;
};

using CrossReferenceSubsection = pdf::PDFCrossReferenceEntry::Run;
using CrossReferenceEntry = pdf::PDFCrossReferenceEntry;

// The export's cross-reference section over the object layer's table: made with the free
// entry 0, which Clear drops and Init adds back at the section offset.
class CrossReferenceSection : public pdf::PDFCrossReferenceTable {
 public:
  explicit CrossReferenceSection(bool singleCharacterEOL = false);

  // Adds the free entry 0 with generation 65535 and the section offset.
  void Init() { AddFreeHead(sectionOffset_); }

  // Sorts by number and joins runs of consecutive numbers into subsections; two entries
  // with one number raise "Cross Reference Error: Entries with the same Id's".
  void PrepareToOut();
  // True when entry i starts a subsection; the header is "first count".
  bool IsSubsection(size_t i, std::string& header) const;
  // The entry's 18 bytes (19 with a single-character line end) before its line end;
  // PDFObjectsException for an offset that does not fit in ten digits.
  std::string OutLine(size_t i) const;
  // After PrepareToOut: the whole table, "xref" first, lines ended by CR LF.
  void AppendTo(std::string& out) const;

  int64_t SectionOffset() const { return sectionOffset_; }
  void SetSectionOffset(int64_t offset) { sectionOffset_ = offset; }

 private:
  bool singleCharacterEOL_;
  int64_t sectionOffset_ = 0;
};

// Distinct object numbers in insertion order (a page's fonts, patterns, images, annotations).
class ReferenceArray {
 public:
  ReferenceArray() { data_.reserve(32); }
  // The index of `n` when present, else appends it and returns its new index.
  int32_t Add(int32_t n);
  int32_t Count() const { return static_cast<int32_t>(data_.size()); }
  int32_t GetNo(int32_t i) const { return data_[static_cast<size_t>(i)]; }
  std::string GetRef(int32_t i) const { return ObjRef(GetNo(i)); }
  void Clear() { data_.clear(); }
  // Nothing when empty; else "caption [a 0 R b 0 R]" and CR LF.
  void WriteAsArray(core::Stream& stream, std::string_view caption) const;

 private:
  std::vector<int32_t> data_;
};

// One reference array and one content-stream number per page index.
class PageByPageReferenceArray {
 public:
  PageByPageReferenceArray();
  // Stores and owns the array, freeing the one held before.
  void SetData(int32_t page, std::unique_ptr<ReferenceArray> array);
  // Null past the slots or for a page without one.
  ReferenceArray* GetData(int32_t page) const;
  void SetContents(int32_t page, int32_t number);
  int32_t GetContents(int32_t page) const;
  size_t SlotCount() const { return data_.size(); }

 private:
  void Grow(int32_t page);
  std::vector<std::unique_ptr<ReferenceArray>> data_;
  std::vector<int32_t> contents_;
};

using PDFXObjectHash = std::array<uint8_t, 16>;

// Image and pattern objects already written, by the MD5 of their streams.
class PDFXObjectArray {
 public:
  PDFXObjectArray();
  int32_t Add(int32_t id, const PDFXObjectHash& hash);
  // The first index with this digest, or -1.
  int32_t Find(const PDFXObjectHash& hash) const;
  int32_t GetId(int32_t i) const { return ids_[static_cast<size_t>(i)]; }
  int32_t Count() const { return static_cast<int32_t>(ids_.size()); }
  void Clear();

 private:
  struct HashOf {
    size_t operator()(const PDFXObjectHash& h) const;
  };
  std::vector<int32_t> ids_;
  std::vector<PDFXObjectHash> hashes_;
  std::unordered_map<PDFXObjectHash, int32_t, HashOf> first_;
};

// The 16-byte MD5 digest of the whole stream, read from its start.
PDFXObjectHash StreamDigestMD5(core::Stream& stream);

class PDFFont;

// The writer state of one export.
class PDFObjectsHelper {
 public:
  PDFObjectsHelper();
  // Between exports: empties the form-field font lists, clears the section and adds entry
  // 0 again.
  void Clear();

  void SetPdfStream(core::Stream* stream) { pdfStream_ = stream; }
  core::Stream* PdfStream() const { return pdfStream_; }
  CrossReferenceSection& CRS() { return crs_; }
  // A new object number with the output's current position as its offset.
  int32_t UpdateXRef();

  bool Protection() const { return protection_; }
  void SetProtection(bool on) { protection_ = on; }
  const std::string& EncKey() const { return encKey_; }
  void SetEncKey(std::string key);
  // The per-object encryption of strings and streams under protection, else null.
  pdf::PDFEncryptionInfoPtr Encryption() const {
    return protection_ ? encryption_ : pdf::PDFEncryptionInfoPtr();
  }
  // "n 0 obj", the value and the object's end, in the export's layout.
  void WriteObject(core::Stream& out, int32_t n, pdf::PDFBase& value) const;
  // A stream object: the dictionary with "/Length" (deflated at level 1 with
  // "/Filter/FlateDecode" when `compress`) after its own entries, then the data.
  // `header` false: the caller wrote "n 0 obj".
  void WriteStreamObject(core::Stream& out, int32_t n, PDFReportDictionary& dictionary,
                         std::unique_ptr<core::Stream> data, bool compress,
                         bool header = true) const;
  PDFColorSpace ColorSpace() const { return colorSpace_; }
  void SetColorSpace(PDFColorSpace space) { colorSpace_ = space; }
  // The fonts of interactive form fields, and those met while a field box is open (the
  // fonts are the document's; Clear empties both lists).
  std::vector<PDFFont*>& AcroFonts() { return acroFonts_; }
  std::vector<PDFFont*>& BBoxFonts() { return bboxFonts_; }
  bool IsBBoxReleative() const { return isBBoxReleative_; }
  void SetIsBBoxReleative(bool on) { isBBoxReleative_ = on; }
  // Brackets the metafile drawing of a form field's appearance: in between, the fonts met
  // are also collected as field fonts and text is marked as field content.
  void StartBBox() {
    bboxOpen_ = true;
    isBBoxReleative_ = true;
    bboxFonts_.clear();
  }
  void EndBBox() {
    bboxOpen_ = false;
    isBBoxReleative_ = false;
    bboxFonts_.clear();
  }
  bool BBoxOpen() const { return bboxOpen_; }

  // The whole source, from its start, RC4-encrypted with object n's key (the MD5 of the
  // document key, n's three low bytes and two zero generation bytes) into dest.
  void EncryptStreamRC4(core::Stream& source, core::Stream& dest, int32_t n) const;
  // The object key of number n (16 bytes).
  std::array<uint8_t, 16> ObjectKey(int32_t n) const;
  // Ends a stream object whose header, "<<" and own entries the caller wrote: "/Length"
  // (deflated at level 1 with "/Filter/FlateDecode" when `compress`), ">>", "stream", the
  // data (encrypted with object n's key under protection), LF, "endstream", the object's end.
  void WriteStreamObject(core::Stream& target, std::unique_ptr<core::Stream> source, bool compress,
                         int32_t n) const;
  // Bytes of a string held by object n, RC4-encrypted with its key under protection.
  std::string EncryptString(int32_t n, std::string_view s) const;

  // ---- images, soft masks, patterns and colours (pdf_images.cpp) ----
  // The export's registers: the document's images and the current page's images and
  // patterns (not owned).
  void SetXObjects(PDFXObjectArray* objects) { xObjects_ = objects; }
  PDFXObjectArray* XObjects() const { return xObjects_; }
  void SetPageXObjects(ReferenceArray* list) { pageXObjects_ = list; }
  void SetPatterns(ReferenceArray* list) { patterns_ = list; }
  void SetPageFonts(ReferenceArray* list) { pageFonts_ = list; }
  ReferenceArray* PageFonts() const { return pageFonts_; }
  int32_t Quality() const { return quality_; }
  void SetQuality(int32_t quality) { quality_ = quality; }
  bool EmbeddedFonts() const { return embeddedFonts_; }
  void SetEmbeddedFonts(bool on) { embeddedFonts_ = on; }
  bool PartialEmbedding() const { return partialEmbedding_; }
  void SetPartialEmbedding(bool on) { partialEmbedding_ = on; }

  // An image in the form of the document's colour space: JPEG (RGB, 8-bit grey) or the
  // C, M, Y, K bytes of each pixel deflated (CMYK).
  struct ImageForm {
    bool Jpeg = true;
    int32_t Width = 0, Height = 0;
    std::string Data;
  };
  // Pixels (32-bit; alpha blended onto white for JPEG) as the document's image form.
  ImageForm CreateSuitableGraphic(const platform::imaging::Bitmap& pixels) const;
  // Any graphic: a JPEG picture's own bytes in RGB; everything else drawn into pixels first,
  // so no graphic gives an empty image.
  ImageForm GraphicToImageForm(const platform::graphics::Graphic& graphic) const;
  // One alpha byte per pixel, rows from the top.
  static std::string CreateAlphaMask(const platform::imaging::Bitmap& pixels);
  int32_t FindXObject(const PDFXObjectHash& digest) const;
  // Writes an image object (with "/SMask" when `withMask`), registers it under the digest
  // and returns its image index.
  int32_t OutXObjectImage(const PDFXObjectHash& digest, const ImageForm& image, int32_t maskId,
                          bool withMask);
  // Writes the soft mask of the alpha bytes or finds the one written before; the image
  // digest covers the deflated mask and the image data, and imageIndex is the masked image's
  // index when it exists already (-1: the caller writes it).
  void SaveMask(const ImageForm& image, uint32_t matteColor, int32_t& imageIndex, int32_t& maskId,
                PDFXObjectHash& imageDigest, std::string_view alpha);
  // An image (with its soft mask when it has alpha), written once per document; returns
  // its image index and lists it among the page's images.
  int32_t OutImage(const platform::graphics::Graphic& graphic);
  // A tiling pattern painting image i over w x h, written once; its index in the page's
  // pattern list.
  int32_t OutPattern(int32_t imageIndex, int32_t width, int32_t height);
  // The page's patterns by name ("/P0 a 0 R ..."); null without patterns.
  pdf::Ref<PDFReportDictionary> PagePatterns() const;
  // The colour's components in the document's colour space ("none" is black), 3 decimals.
  std::string ColorComponents(uint32_t color) const;
  std::string Color2Fill(uint32_t color) const;
  std::string Color2Stroke(uint32_t color) const;

 private:
  CrossReferenceSection crs_;
  core::Stream* pdfStream_ = nullptr;
  // The token writer of the objects, kept from one object to the next while the output
  // and the encryption stay the same (it holds no bytes between objects).
  pdf::PDFWriter& WriterFor(core::Stream& out) const;

  bool protection_ = false;
  std::string encKey_;
  pdf::PDFEncryptionInfoPtr encryption_;
  PDFReportLayout layout_;
  mutable std::unique_ptr<pdf::PDFWriter> writer_;
  mutable core::Stream* writerStream_ = nullptr;
  PDFColorSpace colorSpace_ = PDFColorSpace::csDeviceRGB;
  PDFXObjectArray* xObjects_ = nullptr;
  ReferenceArray* pageXObjects_ = nullptr;
  ReferenceArray* patterns_ = nullptr;
  ReferenceArray* pageFonts_ = nullptr;
  int32_t quality_ = 95;
  std::vector<PDFFont*> acroFonts_, bboxFonts_;
  bool isBBoxReleative_ = false;
  bool bboxOpen_ = false;
  bool embeddedFonts_ = false;
  bool partialEmbedding_ = false;
};

// Colour conversions of the writer: a colour value holds red in its low byte.
struct CMYKBytes {
  uint8_t C = 0, M = 0, Y = 0, K = 0;
};
CMYKBytes RGBToCMYK(uint8_t r, uint8_t g, uint8_t b);
long double RGBToGray(uint8_t r, uint8_t g, uint8_t b);
// The 16-byte digest of a pattern: image index, width and height as 32-bit little-endian.
PDFXObjectHash PatternDigest(int32_t imageIndex, int32_t width, int32_t height);

}  // namespace qv::report
