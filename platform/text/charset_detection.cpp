// Encoding detection: marks, a UTF-8 validity check, then ICU's charset detector.
#include "platform/text/charset_detection.h"

#include <unicode/ucsdet.h>

#include <cstring>
#include <string_view>

#include "core/exception.h"
#include "platform/text/encoding.h"

namespace qv::platform::text {

namespace {

// Detection goes from the surest evidence to the weakest and stops at the first answer. ICU's
// detector answers with a name, which a table turns into a code page number and then into an
// Encoding; a name that leads to none gives null, just like no match. The encodings are returned
// by pointer and the caller does not own them. Detection leaves the byte-order mark in place, so
// EncodingPreambleLength is the separate step that tells how many bytes to skip.
constexpr size_t kSampleSize = 64 * 1024;
// Below this the detector's guess is no better than the default encoding.
constexpr int32_t kMinConfidence = 30;

// Whether the bytes are well-formed UTF-8; a sequence cut off by the end of the sample
// counts as well-formed when `truncated` says the sample does not hold the whole text.
bool IsValidUtf8(std::span<const uint8_t> bytes, bool truncated) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const uint8_t c = bytes[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t minimum = 0;
    uint32_t code = 0;
    // C0 and C1 are left out because they could only start overlong forms of ASCII, and bytes
    // above F4 because they would pass U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      minimum = 0x80;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      minimum = 0x800;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      minimum = 0x10000;
      code = c & 0x07;
    } else {
      return false;
    }
    // A sample ending in E2 82 may be the start of a longer character, so it passes if the text
    // goes on after the sample. Only the form of the remaining bytes is checked, as the code point
    // is incomplete.
    if (i + length > n) {
      if (!truncated) return false;
      for (size_t k = i + 1; k < n; ++k)
        if ((bytes[k] & 0xC0) != 0x80) return false;
      return true;
    }
    for (size_t k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Rejects overlong forms such as E0 80 80, which gives 0 where three bytes need at least
    // 0x800, and encoded surrogates such as ED A0 80, which gives 0xD800.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The code pages of the detector's names that our encodings know.
struct DetectedName {
  std::string_view Name;
  uint32_t CodePage;
};
constexpr DetectedName kDetectedNames[] = {
    {"UTF-8", 65001},       {"UTF-16LE", 1200},     {"UTF-16BE", 1201},      {"Shift_JIS", 932},
    {"GB18030", 54936},     {"EUC-KR", 949},        {"Big5", 950},           {"EUC-JP", 20932},
    {"ISO-8859-1", 28591},  {"ISO-8859-2", 28592},  {"ISO-8859-5", 28595},   {"ISO-8859-6", 28596},
    {"ISO-8859-7", 28597},  {"ISO-8859-8", 28598},  {"ISO-8859-8-I", 38598}, {"ISO-8859-9", 28599},
    {"windows-1250", 1250}, {"windows-1251", 1251}, {"windows-1252", 1252},  {"windows-1253", 1253},
    {"windows-1254", 1254}, {"windows-1255", 1255}, {"windows-1256", 1256},  {"KOI8-R", 20866},
};

const Encoding* EncodingOfDetectedName(const char* name) {
  if (!name) return nullptr;
  for (const DetectedName& entry : kDetectedNames) {
    // The match is exact, letter case included, so the table has to spell the names as ICU does.
    if (entry.Name != name) continue;
    try {
      return &Encoding::GetEncoding(entry.CodePage);
    } catch (const core::ArgumentException&) {
      return nullptr;
    }
  }
  return nullptr;
}

// The match and its name belong to the detector, so the name is turned into an Encoding before the
// detector is closed. After a successful open every path reaches ucsdet_close.
const Encoding* DetectWithIcu(std::span<const uint8_t> sample) {
  UErrorCode status = U_ZERO_ERROR;
  UCharsetDetector* detector = ucsdet_open(&status);
  if (U_FAILURE(status)) return nullptr;
  const Encoding* result = nullptr;
  ucsdet_setText(detector, reinterpret_cast<const char*>(sample.data()),
                 static_cast<int32_t>(sample.size()), &status);
  const UCharsetMatch* match = U_SUCCESS(status) ? ucsdet_detect(detector, &status) : nullptr;
  if (U_SUCCESS(status) && match) {
    const int32_t confidence = ucsdet_getConfidence(match, &status);
    const char* name = ucsdet_getName(match, &status);
    // ICU's confidence runs from 0 to 100, and a value of exactly kMinConfidence is accepted.
    if (U_SUCCESS(status) && confidence >= kMinConfidence) result = EncodingOfDetectedName(name);
  }
  ucsdet_close(detector);
  return result;
}

bool StartsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> mark) {
  return bytes.size() >= mark.size() && std::memcmp(bytes.data(), mark.begin(), mark.size()) == 0;
}

}  // namespace

const Encoding* DetectEncoding(std::span<const uint8_t> bytes) {
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return &Encoding::UTF8();
  if (StartsWith(bytes, {0xFF, 0xFE})) return &Encoding::Unicode();
  if (StartsWith(bytes, {0xFE, 0xFF})) return &Encoding::BigEndianUnicode();
  // Must come before the sample is searched, since an empty span may have a null pointer.
  if (bytes.empty()) return nullptr;
  const std::span<const uint8_t> sample = bytes.first(std::min(bytes.size(), kSampleSize));
  // Zero bytes mean a 16-bit encoding, which the detector weighs; otherwise well-formed
  // UTF-8 is taken as it stands.
  const bool hasZero = std::memchr(sample.data(), 0, sample.size()) != nullptr;
  // Without the zero test, UTF-16 text of ASCII letters would pass as UTF-8: "A" is 41 00, two
  // valid bytes. Pure ASCII is reported as UTF-8. For 100,000 bytes the sample is 65,536, so a
  // sequence cut at its end is allowed.
  if (!hasZero && IsValidUtf8(sample, sample.size() < bytes.size())) return &Encoding::UTF8();
  return DetectWithIcu(sample);
}

// Looks only for the mark of the given encoding: FE FF at the start counts 2 for code page 1201
// but 0 for 1200.
size_t EncodingPreambleLength(std::span<const uint8_t> bytes, const Encoding& encoding) {
  switch (encoding.CodePage()) {
    case 65001:
      return StartsWith(bytes, {0xEF, 0xBB, 0xBF}) ? 3 : 0;
    case 1200:
      return StartsWith(bytes, {0xFF, 0xFE}) ? 2 : 0;
    case 1201:
      return StartsWith(bytes, {0xFE, 0xFF}) ? 2 : 0;
    default:
      return 0;
  }
}

}  // namespace qv::platform::text
