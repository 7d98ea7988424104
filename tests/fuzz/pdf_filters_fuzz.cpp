// PDF stream filters: the input is a stream dictionary naming the filter chain and its
// decode parameters ("<</Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null
// <</Predictor 12 /Columns 4>>]>>"), then one separator byte and the encoded data. Every
// filter (ASCIIHex, ASCII85, RunLength, Flate, LZW with the predictors, CCITT fax, DCT,
// JPX, JBIG2) is reached through the same factory the document uses.
#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/parser.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // 64 MiB per filter: a decode at the default limit (512 MiB) is bounded but takes
  // longer than the fuzzer's time limit under the sanitizers.
  qv::pdf::SetMaxDecodedStreamSize(64 << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace pdf = qv::pdf;
  if (size > 256 * 1024) return 0;
  const std::span<const uint8_t> bytes(data, size);
  try {
    pdf::PDFBaseParser parser;
    const pdf::Ref<pdf::PDFBase> value = parser.ReadObject(bytes, 0);
    auto* dictionary = dynamic_cast<pdf::PDFDictionary*>(value.get());
    if (!dictionary) return 0;
    const size_t start = static_cast<size_t>(parser.CurrentPosition()) + 1;
    const auto chain = pdf::PDFStreamFilterFactory::CreateFilterChain(dictionary);
    pdf::PDFBytesArray decoded(bytes.begin() + std::min(start, size), bytes.end());
    for (const pdf::Ref<pdf::PDFCustomStreamFilter>& filter : *chain)
      decoded = filter->Decode(decoded);
  } catch (const qv::core::Exception&) {
    // damaged data or parameters: what the filters promise
  }
  return 0;
}
