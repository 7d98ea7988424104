// The PDF font classes so far: the CID system info; the base with its unique name,
// descriptor and metrics, the simple font with its first code, widths and encoding, and
// the composite font with its default width, widths and CID-to-glyph map.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/strings.h"
#include "pdf/fonts/font_encoding.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

// A font descriptor: "FontBBox", "MissingWidth", "AvgWidth".
class PDFCustomFontDescriptor : public PDFReferencedObject {
 public:
  PDFRectangle FontBBox;
  double MissingWidth = 0;
  double AvgWidth = 0;
};

// The "CIDSystemInfo" of a CID font or an embedded CMap: "Registry", "Ordering",
// "Supplement".
class PDFCIDSystemInfo : public PDFObject {
 public:
  explicit PDFCIDSystemInfo(PDFObject* parent = nullptr) : PDFObject(parent) {}
  core::String Registry;
  core::String Ordering;
  int32_t Supplement = 0;
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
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
