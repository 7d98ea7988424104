// Pattern hyphenation: a pattern stream and an exception stream (UTF-16 LE, as the files
// are) loaded into a hyphenator, then every space-separated word of the rest hyphenated.
// Loading may refuse a pattern given twice or a line that is too long; the breaks of a word
// always lie inside it, in ascending order.
#include <cstdlib>
#include <vector>

#include "core/stream.h"
#include "tests/fuzz/fuzz_support.h"
#include "wordprocessor/layout/hyphenation/hyphenator.h"
#include "wordprocessor/model/units/exceptions.h"

namespace {

std::unique_ptr<qv::core::MemoryStream> StreamOf(std::span<const uint8_t> bytes) {
  auto stream = std::make_unique<qv::core::MemoryStream>();
  if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream->SetPosition(0);
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t limits = input.Byte();
  const auto patterns = StreamOf(input.Bytes(input.U16()));
  const auto exceptions = StreamOf(input.Bytes(input.U16()));
  std::unique_ptr<qv::wp::Hyphenator> hyphenator;
  try {
    hyphenator = std::make_unique<qv::wp::Hyphenator>(patterns.get(), exceptions.get());
  } catch (const qv::wp::RichTextException&) {
    return 0;
  }
  hyphenator->LeftHyphenMin = limits & 7;
  hyphenator->RightHyphenMin = limits >> 3 & 7;
  const std::span<const uint8_t> rest = input.Rest();
  qv::core::String word;
  const auto hyphenate = [&] {
    if (word.empty()) return;
    const std::vector<int32_t> breaks = hyphenator->Hyphenate(word);
    for (size_t i = 0; i < breaks.size(); ++i) {
      if (breaks[i] < 1 || breaks[i] > static_cast<int32_t>(word.size())) std::abort();
      if (i > 0 && breaks[i] <= breaks[i - 1]) std::abort();
    }
    word.clear();
  };
  for (size_t i = 0; i + 1 < rest.size(); i += 2) {
    const auto c = static_cast<char16_t>(rest[i] | rest[i + 1] << 8);
    if (c == u' ')
      hyphenate();
    else
      word.push_back(c);
  }
  hyphenate();
  return 0;
}
