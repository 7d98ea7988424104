// The decode filters of PDF streams: the filter base, the ordered chain of one stream,
// and the factory that creates filters by name from the process-wide registry.
#pragma once

#include <memory>
#include <span>

#include "core/strings.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class PDFDictionary;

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
