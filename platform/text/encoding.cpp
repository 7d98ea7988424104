// Encodings over ICU converters, with UTF-8 and UTF-16 done directly.
#include "platform/text/encoding.h"
#include "platform/text/encoding_by_name.h"

#include <unicode/ucnv.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>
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

UConverter* OpenConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(name, &status);
  if (U_FAILURE(status) && cnv) {
    ucnv_close(cnv);
    return nullptr;
  }
  return cnv;
}

// The converters a thread has opened, one per encoding it has used: converters are not
// thread-safe, and opening one costs several times a short conversion, so each thread
// keeps its own and conversions on any number of threads never wait for each other.
class ThreadConverters {
 public:
  ThreadConverters() = default;
  ThreadConverters(const ThreadConverters&) = delete;
  ThreadConverters& operator=(const ThreadConverters&) = delete;
  ~ThreadConverters() {
    for (const auto& [owner, cnv] : kept_) ucnv_close(cnv);
  }

  // Null when ICU cannot open the converter.
  UConverter* For(const void* owner, const char* name) {
    for (const auto& [o, cnv] : kept_)
      if (o == owner) return cnv;
    UConverter* cnv = OpenConverter(name);
    if (cnv) kept_.emplace_back(owner, cnv);
    return cnv;
  }

 private:
  std::vector<std::pair<const void*, UConverter*>> kept_;
};

// The calling thread's converter of an encoding for one conversion. Once the thread's
// converters are gone (a conversion from a destructor that runs at exit), it opens one of
// its own for the conversion.
class ConverterUse {
 public:
  ConverterUse(const void* owner, const char* name) {
    thread_local bool ended = false;
    struct Kept {
      ThreadConverters Converters;
      ~Kept() { ended = true; }
    };
    if (!ended) {
      thread_local Kept kept;
      cnv_ = kept.Converters.For(owner, name);
      return;
    }
    cnv_ = OpenConverter(name);
    owned_ = true;
  }
  ~ConverterUse() {
    if (owned_ && cnv_) ucnv_close(cnv_);
  }
  ConverterUse(const ConverterUse&) = delete;
  ConverterUse& operator=(const ConverterUse&) = delete;

  UConverter* Get() const { return cnv_; }

 private:
  UConverter* cnv_ = nullptr;
  bool owned_ = false;
};

// A code page through ICU converters, one per thread (ConverterUse). A single-byte
// code page decodes through a table of its 256 characters built once, which is faster
// still for the short strings (names, keys) most callers decode.
class IcuEncoding final : public Encoding {
 public:
  IcuEncoding(std::string name, uint32_t codePage) : name_(std::move(name)), codePage_(codePage) {
    BuildSingleByteTable();
  }

  std::vector<uint8_t> GetBytes(StringView text) const override {
    const ConverterUse use(this, name_.c_str());
    UConverter* cnv = use.Get();
    if (!cnv) return {};
    UErrorCode status = U_ZERO_ERROR;
    std::vector<uint8_t> out(
        static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(text.size(), ucnv_getMaxCharSize(cnv))) +
        1);
    const int32_t n = ucnv_fromUChars(
        cnv, reinterpret_cast<char*>(out.data()), static_cast<int32_t>(out.size()),
        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(n));
    return out;
  }

  String GetString(std::span<const uint8_t> bytes) const override {
    if (singleByte_) {
      String out(bytes.size(), u'\0');
      for (size_t i = 0; i < bytes.size(); ++i) out[i] = table_[bytes[i]];
      return out;
    }
    const ConverterUse use(this, name_.c_str());
    UConverter* cnv = use.Get();
    if (!cnv) return {};
    UErrorCode status = U_ZERO_ERROR;
    String out(bytes.size() * 2 + 1, u'\0');
    const int32_t n = ucnv_toUChars(
        cnv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
        reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(n));
    return out;
  }

  uint32_t CodePage() const override { return codePage_; }

 private:
  // Each byte of a stateless single-byte converter decodes on its own, so the table gives
  // what the converter gives for any string; a byte that decodes to other than one UTF-16
  // unit keeps the converter in use.
  void BuildSingleByteTable() {
    const ConverterUse use(this, name_.c_str());
    UConverter* cnv = use.Get();
    if (!cnv) return;
    const UConverterType type = ucnv_getType(cnv);
    bool ok = ucnv_getMaxCharSize(cnv) == 1 &&
              (type == UCNV_SBCS || type == UCNV_LATIN_1 || type == UCNV_US_ASCII);
    for (unsigned b = 0; ok && b < 256; ++b) {
      const char byte = static_cast<char>(b);
      UChar out[4];
      UErrorCode status = U_ZERO_ERROR;
      const int32_t n = ucnv_toUChars(cnv, out, 4, &byte, 1, &status);
      ok = U_SUCCESS(status) && n == 1;
      if (ok) table_[b] = static_cast<char16_t>(out[0]);
    }
    singleByte_ = ok;
  }

  std::string name_;
  uint32_t codePage_;
  bool singleByte_ = false;
  char16_t table_[256] = {};
};

// ISO/IEC 8859-16 (code page 28606), which ICU's data lacks: ASCII and the C1 controls as
// they are, the upper half by table; characters outside it become "?".
class Latin10Encoding final : public Encoding {
 public:
  std::vector<uint8_t> GetBytes(StringView text) const override {
    std::vector<uint8_t> out;
    out.reserve(text.size());
    for (const char16_t c : text) {
      uint8_t byte = '?';
      if (c < 0xA0) {
        byte = static_cast<uint8_t>(c);
      } else {
        for (size_t i = 0; i < 96; ++i)
          if (kUpper[i] == c) {
            byte = static_cast<uint8_t>(0xA0 + i);
            break;
          }
      }
      out.push_back(byte);
    }
    return out;
  }
  String GetString(std::span<const uint8_t> bytes) const override {
    String out;
    out.reserve(bytes.size());
    for (const uint8_t b : bytes)
      out.push_back(b < 0xA0 ? static_cast<char16_t>(b) : kUpper[b - 0xA0]);
    return out;
  }
  uint32_t CodePage() const override { return 28606; }

 private:
  static constexpr char16_t kUpper[96] = {
      0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218,
      0x00AB, 0x0179, 0x00AD, 0x017A, 0x017B, 0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D,
      0x00B6, 0x00B7, 0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, 0x00C0,
      0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB,
      0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6,
      0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0118, 0x021A, 0x00DF, 0x00E0, 0x00E1,
      0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC,
      0x00ED, 0x00EE, 0x00EF, 0x0111, 0x0144, 0x00F2, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x015B,
      0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF};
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
  if (codePage == 28606) {
    static const Latin10Encoding latin10;
    return latin10;
  }
  static std::mutex mutex;
  static std::map<uint32_t, std::unique_ptr<IcuEncoding>> encodings;
  std::lock_guard lock(mutex);
  auto& slot = encodings[codePage];
  if (!slot) {
    // The ISO and Unix code pages go by their standard names in ICU.
    std::string standardName;
    if ((codePage >= 28591 && codePage <= 28600) || (codePage >= 28603 && codePage <= 28605))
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

const Encoding* FindEncodingByName(core::StringView name) {
  const std::string n = core::U8(core::Trim(name));
  if (n.empty()) return nullptr;
  if (n.find_first_not_of("0123456789") == std::string::npos) {
    if (n.size() > 9) return nullptr;
    try {
      return &Encoding::GetEncoding(static_cast<uint32_t>(std::stoul(n)));
    } catch (const core::Exception&) {
      return nullptr;
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(n.c_str(), &status);
  if (U_FAILURE(status) || !cnv) {
    if (cnv) ucnv_close(cnv);
    return nullptr;
  }
  const char* canonical = ucnv_getName(cnv, &status);
  const std::string c = U_SUCCESS(status) && canonical ? canonical : n;
  ucnv_close(cnv);
  if (c == "UTF-8") return &Encoding::UTF8();
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<IcuEncoding>> byName;
  std::lock_guard lock(mutex);
  auto& slot = byName[c];
  if (!slot) slot = std::make_unique<IcuEncoding>(c, 0);
  return slot.get();
}

}  // namespace qv::platform::text
