// Key files as the report signing code reads them: the ASN.1 reader and writer, the
// certificate reader over every top-level SEQUENCE, and the PKCS#12 reader with its MAC
// check and bag parsing under an empty password and under the first input line.
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "reports/export/pdf/asn1.h"
#include "reports/export/pdf/pkcs12.h"
#include "reports/export/pdf/x509.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv::report;
  if (size > 256 * 1024) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ASN1Document doc;
  try {
    doc.LoadFromBytes(bytes);
  } catch (const qv::core::Exception&) {
    // refused: nodes read before the error stay
  }
  for (int32_t i = 0; i < doc.Count(); ++i) {
    ASN1Base* node = doc.GetItems(i);
    const std::string der = node->ToAnsi();
    std::unique_ptr<ASN1Base> back;
    try {
      back = ReadASN1Object(der);
    } catch (const qv::core::Exception&) {
      __builtin_trap();  // our own output must read back
    }
    if (!back || !back->IsEqual(*node)) __builtin_trap();
    node->DataToWide();
    if (auto* container = AsContainer(node)) {
      X509Certificate cert;
      try {
        cert.Load(*container);
        cert.CommonName();
        cert.DistinguishedName();
      } catch (const qv::core::Exception&) {
      }
      RSAPrivateKey key;
      key.Read(*container, nullptr);
    }
  }
  for (const std::string& password : {std::string(), bytes.substr(0, bytes.find('\n'))}) {
    qv::core::MemoryStream stream;
    stream.Write(data, static_cast<int64_t>(size));
    stream.SetPosition(0);
    PKCS12Document pfx;
    try {
      pfx.LoadFromStream(stream);
      pfx.IsCheckPassword(password);
      pfx.Parse();
    } catch (const qv::core::Exception&) {
    }
  }
  return 0;
}
