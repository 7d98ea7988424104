// URIs as a link, a shortcut or a typed address gives them: the parser with its
// normalised form, the file-URI and percent-decoding helpers.
#include <string>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/net/uri.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace net = qv::platform::net;
  if (size > 64 * 1024) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const qv::core::String text = qv::core::U16(bytes);
  try {
    const net::Uri uri = net::ParseUri(text);
    net::ParseUri(qv::core::U16(uri.Normalized));
    net::PathFromFileUri(text);
    net::PercentDecode(bytes);
    if (!text.empty() && text[0] == u'/') net::FileUriFromPath(text);
  } catch (const qv::core::Exception&) {
    // a refused text: what the helpers promise
  }
  return 0;
}
