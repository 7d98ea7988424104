// Encodings over ICU converters, with UTF-8 and UTF-16 done directly.
#include "platform/text/encoding.h"

#include <unicode/ucnv.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/exception.h"

namespace qv::platform::text {

namespace {

class Utf8Encoding final : public Encoding {
 public:
  std::vector<uint8_t> GetBytes(StringView text) const override {
    const std::string s = core::U8(text);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  String GetString(std::span<const uint8_t> bytes) const override {
    return core::U16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  uint32_t CodePage() const override { return 65001; }
};

class Utf16Encoding final : public Encoding {
 public:
  explicit Utf16Encoding(bool bigEndian) : bigEndian_(bigEndian) {}
  std::vector<uint8_t> GetBytes(StringView text) const override {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 2);
    for (const char16_t c : text) {
      const auto lo = static_cast<uint8_t>(c & 0xFF), hi = static_cast<uint8_t>(c >> 8);
      out.push_back(bigEndian_ ? hi : lo);
      out.push_back(bigEndian_ ? lo : hi);
    }
    return out;
  }
  String GetString(std::span<const uint8_t> bytes) const override {
    String out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const unsigned a = bytes[i], b = bytes[i + 1];
      out.push_back(static_cast<char16_t>(bigEndian_ ? (a << 8) | b : (b << 8) | a));
    }
    return out;
  }
  uint32_t CodePage() const override { return bigEndian_ ? 1201 : 1200; }

 private:
  bool bigEndian_;
};

// A code page through an ICU converter. Converters are not thread-safe, so each call
// opens its own (cheap: ICU caches the shared data).
class IcuEncoding final : public Encoding {
 public:
  IcuEncoding(std::string name, uint32_t codePage) : name_(std::move(name)), codePage_(codePage) {}

  std::vector<uint8_t> GetBytes(StringView text) const override {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name_.c_str(), &status);
    if (U_FAILURE(status)) return {};
    std::vector<uint8_t> out(
        static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(cnv))) +
        1);
    const int32_t n = ucnv_fromUChars(
        cnv, reinterpret_cast<char*>(out.data()), static_cast<int32_t>(out.size()),
        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    ucnv_close(cnv);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(n));
    return out;
  }

  String GetString(std::span<const uint8_t> bytes) const override {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name_.c_str(), &status);
    if (U_FAILURE(status)) return {};
    String out(bytes.size() * 2 + 1, u'\0');
    const int32_t n = ucnv_toUChars(
        cnv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
        reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(cnv);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(n));
    return out;
  }

  uint32_t CodePage() const override { return codePage_; }

 private:
  std::string name_;
  uint32_t codePage_;
};

}  // namespace

const Encoding& Encoding::UTF8() {
  static const Utf8Encoding instance;
  return instance;
}

const Encoding& Encoding::Default() {
  static const Utf8Encoding instance;
  return instance;
}

const Encoding& Encoding::Unicode() {
  static const Utf16Encoding instance(false);
  return instance;
}

const Encoding& Encoding::BigEndianUnicode() {
  static const Utf16Encoding instance(true);
  return instance;
}

const Encoding& Encoding::GetEncoding(uint32_t codePage) {
  if (codePage == 65001) return UTF8();
  if (codePage == 1200) return Unicode();
  if (codePage == 1201) return BigEndianUnicode();
  static std::mutex mutex;
  static std::map<uint32_t, std::unique_ptr<IcuEncoding>> encodings;
  std::lock_guard lock(mutex);
  auto& slot = encodings[codePage];
  if (!slot) {
    // The ISO and Unix code pages go by their standard names in ICU.
    std::string standardName;
    if (codePage >= 28591 && codePage <= 28599)
      standardName = "ISO-8859-" + std::to_string(codePage - 28590);
    else if (codePage == 38598)
      standardName = "ISO-8859-8-I";
    else if (codePage == 20866)
      standardName = "KOI8-R";
    else if (codePage == 21866)
      standardName = "KOI8-U";
    else if (codePage == 20932)
      standardName = "EUC-JP";
    std::vector<std::string> names;
    if (!standardName.empty()) names.push_back(standardName);
    for (const char* prefix : {"windows-", "cp", "ibm-"})
      names.push_back(prefix + std::to_string(codePage));
    for (const std::string& name : names) {
      UErrorCode status = U_ZERO_ERROR;
      UConverter* cnv = ucnv_open(name.c_str(), &status);
      if (U_SUCCESS(status) && cnv) {
        ucnv_close(cnv);
        slot = std::make_unique<IcuEncoding>(name, codePage);
        break;
      }
      if (cnv) ucnv_close(cnv);
    }
    if (!slot) {
      encodings.erase(codePage);
      throw core::ArgumentException(u"Unknown code page " + core::IntToStr(codePage));
    }
  }
  return *slot;
}

}  // namespace qv::platform::text
