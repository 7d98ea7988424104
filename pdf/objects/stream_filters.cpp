// The filter registry, filled once on first use, and the building of filter chains.
#include "pdf/objects/stream_filters.h"

#include <algorithm>
#include <atomic>

#include "core/memory_budget.h"
#include "pdf/objects/containers.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace {

template <typename T>
PDFCustomStreamFilter* CreateFilterOf() {
  return new T();
}

// The filter classes in registration order; a name without a class passes its data
// through.
constexpr PDFStreamFilterClass kRegisteredFilterClasses[] = {
    {u"FlateDecode", u"Fl", CreateFilterOf<PDFFlateDecodeFilter>},
    {u"LZWDecode", u"LZW", CreateFilterOf<PDFLZWDecodeFilter>},
    {u"ASCIIHexDecode", u"AHx", CreateFilterOf<PDFASCIIHexDecodeFilter>},
    {u"ASCII85Decode", u"A85", CreateFilterOf<PDFASCII85DecodeFilter>},
    {u"RunLengthDecode", u"RL", CreateFilterOf<PDFRunLengthDecodeFilter>},
    {u"DCTDecode", u"DCT", CreateFilterOf<PDFDCTDecodeFilter>},
    {u"CCITTFaxDecode", u"CCF", CreateFilterOf<PDFCCITTFaxDecodeFilter>},
    {u"JBIG2Decode", u"JBIG2Decode", CreateFilterOf<PDFJBIG2DecodeFilter>},
    {u"JPXDecode", u"JPX", CreateFilterOf<PDFJPXDecodeFilter>},
};

constexpr std::span<const PDFStreamFilterClass> RegisteredFilterClasses() {
  return kRegisteredFilterClasses;
}

// One stream decodes to at most the document's memory budget.
std::atomic<int64_t> maxDecodedStreamSize{static_cast<int64_t>(core::kDocumentMemoryBudget)};

using FilterRegistry = PDFFactory<PDFCustomStreamFilter* (*)()>;

const FilterRegistry& Registry() {
  // Filled once, before any concurrent use can see it (static initialisation is
  // thread-safe), and only read afterwards.
  static const FilterRegistry* registry = [] {
    auto* r = new FilterRegistry();
    for (const PDFStreamFilterClass& cls : RegisteredFilterClasses()) {
      const core::StringView name = cls.Name;
      if (!r->Register(name, cls.Create)) continue;
      if (name != cls.ShortName) r->Register(cls.ShortName, cls.Create);
    }
    return r;
  }();
  return *registry;
}

}  // namespace

int64_t MaxDecodedStreamSize() {
  return maxDecodedStreamSize.load(std::memory_order_relaxed);
}

void SetMaxDecodedStreamSize(int64_t size) {
  maxDecodedStreamSize.store(std::max<int64_t>(size, 0), std::memory_order_relaxed);
}

void CheckDecodedStreamSize(int64_t size) {
  if (size > MaxDecodedStreamSize())
    PDFUtils::RaiseException(ResourceString(sqePDFStreamDecodeLimitExceeded));
}

PDFScanlineTransformationResult PDFCustomStreamFilter::CreateScanlineSource(
    const IPDFDocumentImage& image, int32_t componentCount, std::span<const uint8_t> data) {
  return PDFScanlineTransformationResult(
      PDFCommonImageScanlineSource::CreateImageScanlineSource(Decode(data), image, componentCount),
      PDFPixelFormat::Argb24bpp);
}

PDFBytesArray PDFCustomStreamFilter::Decode(std::span<const uint8_t> data) {
  try {
    return DoDecode(data);
  } catch (const PDFAbortException&) {
    return {};
  }
}

void PDFCustomStreamFilter::ReadParameters(const PDFDictionary*) {
  eodToken_ = CreateEODToken();
}

void PDFCustomStreamFilter::Write(PDFDictionary&) const {}

Ref<PDFCustomStreamFilter> PDFStreamFilterFactory::Create(core::StringView name,
                                                          PDFBase* parameters) {
  PDFCustomStreamFilter* (*create)() = nullptr;
  Ref<PDFCustomStreamFilter> filter(
      Registry().TryGetClass(name, create) ? create() : new PDFUnknownStreamFilter());
  filter->ReadParameters(dynamic_cast<const PDFDictionary*>(parameters));
  return filter;
}

std::unique_ptr<PDFStreamFilters> PDFStreamFilterFactory::CreateFilterChain(
    const PDFDictionary* dictionary) {
  auto chain = std::make_unique<PDFStreamFilters>();
  if (!dictionary) return chain;
  PDFBase* filter = dictionary->GetObject(u"Filter");
  if (!filter) return chain;
  if (filter->ObjectType() == PDFBaseType::Array) {
    const auto* names = static_cast<const PDFArray*>(filter);
    // A parameters array shorter than the filter array lends its last element to the
    // remaining filters; a single dictionary beside a filter array is ignored.
    PDFBase* parameters = dictionary->GetObject(u"DecodeParms");
    const auto* parameterArray = parameters && parameters->ObjectType() == PDFBaseType::Array
                                     ? static_cast<const PDFArray*>(parameters)
                                     : nullptr;
    for (int32_t i = 0; i < names->Count(); ++i) {
      PDFBase* elementParameters = nullptr;
      if (parameterArray && parameterArray->Count() > 0) {
        elementParameters = parameterArray->Elements(std::min(i, parameterArray->Count() - 1));
        if (PDFCustomRepository* repository = dictionary->Repository())
          elementParameters = repository->ResolveReference(elementParameters);
      }
      chain->Add(Create(PDFUtils::ConvertToStr(names->Elements(i)), elementParameters).get());
    }
  } else if (const auto* name = dynamic_cast<const PDFString*>(filter);
             name && (filter->ObjectType() == PDFBaseType::Name ||
                      filter->ObjectType() == PDFBaseType::String)) {
    chain->Add(Create(name->Value(), dictionary->GetObject(u"DecodeParms")).get());
  }
  return chain;
}

}  // namespace qv::pdf
