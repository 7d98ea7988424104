// What the font programs and the text records need of the PDF font classes: the base with
// its unique name, descriptor and metrics, the simple font with its first code, widths and
// encoding ("Differences" over a base encoding), and the composite font with its default
// width, widths and CID-to-glyph map. The PDF font layer completes these classes.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class FontFileCustomEncoding;

// A font descriptor: "FontBBox", "MissingWidth", "AvgWidth".
class PDFCustomFontDescriptor : public PDFReferencedObject {
 public:
  PDFRectangle FontBBox;
  double MissingWidth = 0;
  double AvgWidth = 0;
};

// The encoding of a simple font: a base font-file encoding (or none) and "Differences".
class PDFSimpleFontEncoding : public PDFReferencedObject {
 public:
  explicit PDFSimpleFontEncoding(const FontFileCustomEncoding* baseEncoding = nullptr)
      : baseEncoding_(baseEncoding) {}
  // Code to glyph name, sorted by code.
  std::map<int32_t, core::String>& Differences() { return differences_; }
  const std::map<int32_t, core::String>& Differences() const { return differences_; }
  // The "Differences" name of the code, else the base encoding's, else ".notdef".
  core::String GetGlyphName(int32_t code) const;
  bool IsEmpty() const { return !baseEncoding_ && differences_.empty(); }
  // True when the codes go through the embedded program's own encoding.
  virtual bool ShouldUseEmbeddedFontEncoding() const { return false; }

 private:
  const FontFileCustomEncoding* baseEncoding_;
  std::map<int32_t, core::String> differences_;
};

// The standard encoding of a PDF font, which defers to the embedded program's encoding.
class PDFStandardEncoding : public PDFSimpleFontEncoding {
 public:
  PDFStandardEncoding();
  bool ShouldUseEmbeddedFontEncoding() const override { return true; }
};

class PDFCustomFont : public PDFBase {
 public:
  const core::String& UniqueName() const { return uniqueName_; }
  void SetUniqueName(core::String name) { uniqueName_ = std::move(name); }
  PDFCustomFontDescriptor* FontDescriptor() const { return descriptor_.get(); }
  void SetFontDescriptor(PDFCustomFontDescriptor* descriptor) { descriptor_ = descriptor; }
  const PDFFontMetricsMetadata& Metrics() const { return metrics_; }
  void SetMetrics(const PDFFontMetricsMetadata& metrics) { metrics_ = metrics; }

 private:
  core::String uniqueName_;
  Ref<PDFCustomFontDescriptor> descriptor_;
  PDFFontMetricsMetadata metrics_;
};

class PDFSimpleFont : public PDFCustomFont {
 public:
  int32_t FirstChar = 0;
  int32_t LastChar = 0;
  std::vector<double> Widths;
  PDFSimpleFontEncoding* Encoding() const { return encoding_.get(); }
  void SetEncoding(PDFSimpleFontEncoding* encoding) { encoding_ = encoding; }

 private:
  Ref<PDFSimpleFontEncoding> encoding_;
};

class PDFType0Font : public PDFCustomFont {
 public:
  int32_t DefaultWidth = 1000;
  std::vector<double> Widths;
  std::vector<uint16_t> CIDToGIDMap;
};

}  // namespace qv::pdf
