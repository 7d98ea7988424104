// The decode filters of PDF streams: the filter base, the ordered chain of one stream,
// and the factory that creates filters by name from the process-wide registry.
#pragma once

#include <memory>
#include <span>

#include "core/strings.h"
#include "pdf/objects/image_scanline.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class PDFDictionary;

// The most bytes one filter may produce for one stream: a process-wide setting (512 MiB
// at start), checked before the output grows past it, so a few bytes of compressed data
// cannot ask for gigabytes.
int64_t MaxDecodedStreamSize();
void SetMaxDecodedStreamSize(int64_t size);
// Raises PDFException with a clear message when `size` exceeds the setting.
void CheckDecodedStreamSize(int64_t size);

// One decode filter with what it read from its decode parameters. Reference-counted
// like every PDF object; created by the factory, which reads the parameters.
class PDFCustomStreamFilter : public PDFReferencedObject {
 public:
  // Runs the decoder; the silent abort of malformed data gives empty data, other
  // errors pass to the caller.
  PDFBytesArray Decode(std::span<const uint8_t> data);
  // The end-of-data token of inline image data, or null.
  PDFTokenDescription* EODToken() const { return eodToken_.get(); }

  // Reads the decode parameters (null for none): the base sets the end-of-data token;
  // a filter calls it first, then sets its defaults and reads its keys.
  virtual void ReadParameters(const PDFDictionary* parameters);
  // Adds the filter's non-default decode parameters to a dictionary being written.
  virtual void Write(PDFDictionary& parameters) const;
  virtual core::String GetName() const { return {}; }
  virtual core::String GetShortName() const { return {}; }
  // The first link of the image pipeline over the encoded data: here the data decoded
  // and handed on row by row as 24-bit pixels.
  virtual PDFScanlineTransformationResult CreateScanlineSource(const IPDFDocumentImage& image,
                                                               int32_t componentCount,
                                                               std::span<const uint8_t> data);

 protected:
  virtual std::unique_ptr<PDFTokenDescription> CreateEODToken() const { return nullptr; }
  virtual PDFBytesArray DoDecode(std::span<const uint8_t> data) = 0;

 private:
  std::unique_ptr<PDFTokenDescription> eodToken_;
};

// The filter of names nobody registered: data passes through unchanged.
class PDFUnknownStreamFilter final : public PDFCustomStreamFilter {
 public:
  core::String GetShortName() const override { return u"_"; }

 protected:
  PDFBytesArray DoDecode(std::span<const uint8_t> data) override {
    return PDFBytesArray(data.begin(), data.end());
  }
};

// The filters of one stream in decoding order; holds a reference on each.
class PDFStreamFilters : public PDFObjectList<PDFCustomStreamFilter> {};

// A filter class as the registry knows it.
struct PDFStreamFilterClass {
  const char16_t* Name;
  const char16_t* ShortName;
  PDFCustomStreamFilter* (*Create)();
};

class PDFStreamFilterFactory {
 public:
  // A new filter of the registered name (or abbreviation), the pass-through filter for
  // a name nobody registered; the parameters are kept when they are a dictionary.
  static Ref<PDFCustomStreamFilter> Create(core::StringView name, PDFBase* parameters);
  // The chain that the dictionary's "Filter" and "DecodeParms" describe; empty for no
  // dictionary, no "Filter" or a "Filter" of another kind.
  static std::unique_ptr<PDFStreamFilters> CreateFilterChain(const PDFDictionary* dictionary);
};

}  // namespace qv::pdf
