// Font charsets to code pages and the per-import code-page decoder and encoder: ICU
// converters, and glibc's iconv for the pages ICU does not carry (Johab, 1361).
#include "platform/text/code_pages.h"

#include <iconv.h>
#include <unicode/ucnv.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/exception.h"

namespace qv::platform::text {

int32_t CodePageFromCharset(int32_t charset) {
  switch (charset) {
    case 0:
      return 1252;
    case 2:
      return kSymbolCodePage;
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 130:
      return 1361;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    default:
      return DefaultRtfCodePage();
  }
}

int32_t CharsetFromCodePage(int32_t codePage) {
  switch (codePage) {
    case 1252:
      return 0;
    case kSymbolCodePage:
      return 2;
    case 10000:
      return 77;
    case 932:
      return 128;
    case 949:
      return 129;
    case 1361:
      return 130;
    case 936:
      return 134;
    case 950:
      return 136;
    case 1253:
      return 161;
    case 1254:
      return 162;
    case 1258:
      return 163;
    case 1255:
      return 177;
    case 1256:
      return 178;
    case 1257:
      return 186;
    case 1251:
      return 204;
    case 874:
      return 222;
    case 1250:
      return 238;
    case 437:
    case 850:
      return 255;
    default:
      return 0;
  }
}

bool IsSingleByteCodePage(int32_t codePage) {
  if (codePage == 0) codePage = SystemAnsiCodePage();
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 20932:
    case 51932:
    case 51936:
    case 51949:
    case 52936:
    case 54936:
    case 65000:
    case 65001:
      return false;
    default:
      return true;
  }
}

int32_t SystemAnsiCodePage() {
  return 1252;
}

int32_t DefaultRtfCodePage() {
  return 1252;
}

namespace {

const iconv_t kCodePageNoIconv = reinterpret_cast<iconv_t>(-1);

// iconv's name of a Windows code page ICU does not carry; empty for the others.
const char* IconvNameOfCodePage(int32_t codePage) {
  return codePage == 1361 ? "JOHAB" : nullptr;
}

}  // namespace

// A converter of one code page: ICU's, else iconv's; neither for the identity page.
struct CodePageDecoder::Converter {
  UConverter* Handle = nullptr;
  iconv_t Iconv = kCodePageNoIconv;
  ~Converter() {
    if (Handle) ucnv_close(Handle);
    if (Iconv != kCodePageNoIconv) iconv_close(Iconv);
  }
};

namespace {

// ICU's names for a Windows code page, most specific first.
std::vector<std::string> IcuNamesOfCodePage(int32_t codePage) {
  std::vector<std::string> names;
  if ((codePage >= 28591 && codePage <= 28600) || (codePage >= 28603 && codePage <= 28605))
    names.push_back("ISO-8859-" + std::to_string(codePage - 28590));
  else if (codePage == 38598)
    names.push_back("ISO-8859-8-I");
  else if (codePage == 20866)
    names.push_back("KOI8-R");
  else if (codePage == 21866)
    names.push_back("KOI8-U");
  else if (codePage == 20932)
    names.push_back("EUC-JP");
  else if (codePage == 65001)
    names.push_back("UTF-8");
  else if (codePage == 1200)
    names.push_back("UTF-16LE");
  else if (codePage == 1201)
    names.push_back("UTF-16BE");
  for (const char* prefix : {"windows-", "cp", "ibm-"})
    names.push_back(prefix + std::to_string(codePage));
  return names;
}

[[noreturn]] void RaiseUnknownCodePage() {
  throw core::ArgumentException(u"CodePage");
}

// Opens ICU's converter of a Windows code page; null when ICU knows none of its names.
UConverter* OpenCodePageConverter(int32_t codePage) {
  if (codePage <= 0) return nullptr;
  for (const std::string& name : IcuNamesOfCodePage(codePage)) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* handle = ucnv_open(name.c_str(), &status);
    if (U_SUCCESS(status) && handle) return handle;
    if (handle) ucnv_close(handle);
  }
  return nullptr;
}

}  // namespace

CodePageDecoder::CodePageDecoder() = default;
CodePageDecoder::~CodePageDecoder() = default;

CodePageDecoder::Converter& CodePageDecoder::Find(int32_t codePage) {
  if (codePage == 0) codePage = SystemAnsiCodePage();
  if (last_ && codePage == lastCodePage_) return *last_;
  auto& slot = converters_[codePage];
  if (!slot) {
    auto converter = std::make_unique<Converter>();
    if (codePage != kSymbolCodePage) {
      converter->Handle = OpenCodePageConverter(codePage);
      if (!converter->Handle)
        if (const char* name = IconvNameOfCodePage(codePage))
          converter->Iconv = iconv_open("UTF-16LE", name);
      if (!converter->Handle && converter->Iconv == kCodePageNoIconv) {
        converters_.erase(codePage);
        RaiseUnknownCodePage();
      }
    }
    slot = std::move(converter);
  }
  lastCodePage_ = codePage;
  last_ = slot.get();
  return *last_;
}

void CodePageDecoder::Require(int32_t codePage) {
  Find(codePage);
}

namespace {

// Bytes through iconv into UTF-16; a byte that starts no character of the page becomes
// U+FFFD and the conversion goes on after it, as ICU's converters substitute.
void DecodeWithIconv(iconv_t handle, std::span<const uint8_t> bytes, core::String& out) {
  out.clear();
  iconv(handle, nullptr, nullptr, nullptr, nullptr);
  std::string buffer(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* to = buffer.data();
    size_t toLeft = buffer.size();
    const size_t result = iconv(handle, &in, &inLeft, &to, &toLeft);
    // UTF-16 little-endian code units, whatever the machine's byte order.
    for (const char* p = buffer.data(); p + 1 < to; p += 2)
      out.push_back(
          static_cast<char16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8)));
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // An invalid or cut-off sequence: one byte stands for one substitution character.
    out.push_back(u'\uFFFD');
    ++in;
    --inLeft;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace

void CodePageDecoder::Decode(int32_t codePage, std::span<const uint8_t> bytes, core::String& out) {
  Converter& converter = Find(codePage);
  if (converter.Iconv != kCodePageNoIconv) {
    DecodeWithIconv(converter.Iconv, bytes, out);
    return;
  }
  if (!converter.Handle) {
    out.assign(bytes.begin(), bytes.end());
    return;
  }
  // A byte gives at most two UTF-16 units in every Windows code page.
  out.resize(bytes.size() * 2 + 1);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(converter.Handle);
  const int32_t n = ucnv_toUChars(
      converter.Handle, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
      reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) {
    out.clear();
    return;
  }
  out.resize(static_cast<size_t>(n));
}

struct CodePageEncoder::Converter {
  UConverter* Handle = nullptr;
  iconv_t Iconv = kCodePageNoIconv;
  ~Converter() {
    if (Handle) ucnv_close(Handle);
    if (Iconv != kCodePageNoIconv) iconv_close(Iconv);
  }
};

CodePageEncoder::CodePageEncoder() = default;
CodePageEncoder::~CodePageEncoder() = default;

CodePageEncoder::Converter& CodePageEncoder::Find(int32_t codePage) {
  auto& slot = converters_[codePage];
  if (!slot) {
    auto converter = std::make_unique<Converter>();
    if (codePage != kSymbolCodePage) {
      converter->Handle = OpenCodePageConverter(codePage);
      if (!converter->Handle)
        if (const char* name = IconvNameOfCodePage(codePage))
          converter->Iconv = iconv_open(name, "UTF-16LE");
      if (!converter->Handle && converter->Iconv == kCodePageNoIconv) {
        converters_.erase(codePage);
        RaiseUnknownCodePage();
      }
      // Unmappable characters stop the conversion, so that they become "?" here rather than
      // the page's own substitution bytes (0x1A or a double-byte box).
      if (converter->Handle) {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter->Handle, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                              nullptr, &status);
      }
    }
    slot = std::move(converter);
  }
  return *slot;
}

void CodePageEncoder::EncodeChar(int32_t codePage, char16_t character, std::string& out) {
  if (codePage == 0) codePage = SystemAnsiCodePage();
  Converter& converter = Find(codePage);
  out.clear();
  if (!converter.Handle && converter.Iconv == kCodePageNoIconv) {
    out.push_back(static_cast<char>(character & 0xFF));
    return;
  }
  if (character >= 0xD800 && character <= 0xDFFF) {
    out.push_back('?');
    return;
  }
  if (converter.Iconv != kCodePageNoIconv) {
    // iconv stops at what the page cannot hold, which becomes "?" as with ICU.
    char buffer[16];
    char source[2] = {static_cast<char>(character & 0xFF), static_cast<char>(character >> 8)};
    char* in = source;
    size_t inLeft = sizeof source;
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    iconv(converter.Iconv, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter.Iconv, &in, &inLeft, &to, &toLeft) == static_cast<size_t>(-1) ||
        to == buffer) {
      out.push_back('?');
      return;
    }
    out.assign(buffer, static_cast<size_t>(to - buffer));
    return;
  }
  char buffer[16];
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(converter.Handle);
  const UChar source = static_cast<UChar>(character);
  const int32_t n = ucnv_fromUChars(converter.Handle, buffer, sizeof buffer, &source, 1, &status);
  if (U_FAILURE(status) || n <= 0) {
    out.push_back('?');
    return;
  }
  out.assign(buffer, static_cast<size_t>(n));
}

}  // namespace qv::platform::text
