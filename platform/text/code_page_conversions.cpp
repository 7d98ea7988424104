// Code-page conversions over the encodings of encoding.h.
#include "platform/text/code_page_conversions.h"

#include <array>
#include <vector>

#include "core/exception.h"
#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"

namespace qv::platform::text {

using core::String;
using core::StringView;

namespace {

// Converts between bytes and UTF-16 for a code page given directly or through a Windows character
// set. The public functions first settle which code page is meant, then hand over to DecodeBytes
// or EncodeText, which resolve the pseudo code pages, treat the symbol page by arithmetic and
// leave the rest to Encoding. In those conversions an unknown code page or character set gives an
// empty result, while CharsetToCodePage itself throws. Characters that don't survive encoding
// become "?".
struct CharsetLocale {
  uint8_t Charset;
  uint32_t Locale;
};

// Searched by character set in LocaleByCharset; a set that is absent here gets the user's locale.
constexpr CharsetLocale kCharsetLocales[] = {
    {128, 1041}, {129, 1042}, {130, 2066},  {134, 2052}, {136, 3076}, {161, 1032}, {162, 1055},
    {163, 1066}, {177, 1037}, {178, 13313}, {186, 1061}, {204, 1049}, {222, 1054}, {238, 1029},
};

// The pseudo code pages of the conversion functions: 0 ANSI, 1 OEM, 2 Macintosh and 3
// the thread's ANSI code page.
uint32_t ResolveCodePage(uint32_t codePage) {
  switch (codePage) {
    case 0:
    case 3:
      return kAnsiCodePage;
    case 1:
      return kOemCodePage;
    case 2:
      return kMacCodePage;
    default:
      return codePage;
  }
}

// The symbol code page (kSymbolCodePage) maps bytes from 0x20 up into the private use
// area at U+F000.
constexpr uint32_t kSymbolCodePageNumber = kSymbolCodePage;

// Turns the exception for an unknown code page into null, which both converters below answer with
// an empty result.
const Encoding* EncodingFor(uint32_t codePage) {
  try {
    return &Encoding::GetEncoding(codePage);
  } catch (const core::ArgumentException&) {
    return nullptr;
  }
}

String DecodeBytes(std::string_view bytes, uint32_t codePage) {
  if (bytes.empty()) return String();
  codePage = ResolveCodePage(codePage);
  if (codePage == kSymbolCodePageNumber) {
    String out;
    for (const char c : bytes) {
      const auto b = static_cast<uint8_t>(c);
      // Byte 0x41 becomes U+F041, while control bytes such as 0x0A keep their value.
      out.push_back(b >= 0x20 ? static_cast<char16_t>(0xF000 + b) : static_cast<char16_t>(b));
    }
    return out;
  }
  const Encoding* e = EncodingFor(codePage);
  if (!e) return String();
  return e->GetString({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

std::string EncodeText(StringView text, uint32_t codePage) {
  if (text.empty()) return std::string();
  codePage = ResolveCodePage(codePage);
  std::string out;
  if (codePage == kSymbolCodePageNumber) {
    // Reverses the symbol decoding and also takes plain characters below 0x100: U+F041 and U+0041
    // both give 0x41. Anything else, such as U+0416, gives "?".
    for (const char16_t c : text)
      out.push_back(c >= 0xF020 && c <= 0xF0FF ? static_cast<char>(c - 0xF000)
                    : c < 0x100                ? static_cast<char>(c)
                                               : '?');
    return out;
  }
  const Encoding* e = EncodingFor(codePage);
  if (!e) return std::string();
  // Character by character for the unmappable ones, so they become '?' as the system's
  // default character rather than the converter's substitution byte.
  const std::vector<uint8_t> bytes = e->GetBytes(text);
  // Decoding the bytes again shows whether anything was lost. Text that comes back unchanged is
  // returned at once, and only the rest pays for the slower pass by character.
  const String back = e->GetString(bytes);
  if (back == text) return std::string(bytes.begin(), bytes.end());
  for (size_t i = 0; i < text.size(); ++i) {
    size_t len = 1;
    // A high surrogate is taken together with the next unit, so that a pair is encoded whole and
    // yields one "?" rather than two if it cannot be mapped.
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) len = 2;
    const StringView one = text.substr(i, len);
    const std::vector<uint8_t> b = e->GetBytes(one);
    // The round trip also catches a character that was encoded as a similar one: it decodes to
    // something else and becomes "?".
    if (!b.empty() && e->GetString(b) == one)
      out.append(b.begin(), b.end());
    else
      out.push_back('?');
    // The loop adds the last step itself, so a pair advances by 1 here and 1 there.
    i += len - 1;
  }
  return out;
}

}  // namespace

String AnsiToWideString(std::string_view bytes, uint8_t charset, uint32_t codePage) {
  // A code page other than 0 wins and the character set is then ignored.
  if (codePage == 0) {
    try {
      codePage = CharsetToCodePage(charset);
    } catch (const core::ArgumentException&) {
      return String();
    }
  }
  return DecodeBytes(bytes, codePage);
}

std::string WideStringToAnsi(StringView text, uint8_t charset, uint32_t codePage) {
  if (codePage == 0) {
    try {
      codePage = CharsetToCodePage(charset);
    } catch (const core::ArgumentException&) {
      return std::string();
    }
  }
  return EncodeText(text, codePage);
}

// Here 0 means the ANSI code page, not a choice by character set; 1, 2 and 3 are resolved in
// EncodeText.
std::string StrToAnsiCP(StringView text, uint32_t codePage) {
  return EncodeText(text, codePage == 0 ? kAnsiCodePage : codePage);
}

String AnsiCPToStr(std::string_view bytes, uint32_t codePage) {
  return DecodeBytes(bytes, codePage == 0 ? kAnsiCodePage : codePage);
}

uint32_t CharsetToCodePage(uint8_t charset) {
  // These two sets are answered before the text layer is asked, so the check below does not apply
  // to them.
  if (charset == 1) return kAnsiCodePage;
  if (charset == 255) return kOemCodePage;
  // Every other character set as the text layer maps it, which knows no more than the ones
  // that map back to themselves (it gives its default for any other).
  const int32_t codePage = CodePageFromCharset(charset);
  // An unknown set receives the default code page, which maps back to a different set; that
  // mismatch is how it is recognised.
  if (CharsetFromCodePage(codePage) != charset)
    throw core::ArgumentException(u"The character set " + core::IntToStr(charset) +
                                  u" has no code page");
  return static_cast<uint32_t>(codePage);
}

// The table is filled on the first call and then only read. One byte always gives one byte, so the
// output has the length of the input.
std::string OemToAnsi(std::string_view bytes) {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    const Encoding& oem = Encoding::GetEncoding(kOemCodePage);
    for (int b = 0; b < 256; ++b) {
      const uint8_t in = static_cast<uint8_t>(b);
      const String c = oem.GetString({&in, 1});
      const std::string a = EncodeText(c, kAnsiCodePage);
      // A byte whose character does not encode to exactly one ANSI byte becomes "?".
      t[static_cast<size_t>(b)] = a.size() == 1 ? a[0] : '?';
    }
    return t;
  }();
  std::string out(bytes.size(), '\0');
  // The cast matters where char is signed: a byte from 0x80 up would otherwise be a negative
  // index.
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = table[static_cast<uint8_t>(bytes[i])];
  return out;
}

uint32_t LocaleByCharset(uint8_t charset) {
  for (const CharsetLocale& c : kCharsetLocales)
    if (c.Charset == charset) return c.Locale;
  return UserLocaleId();
}

}  // namespace qv::platform::text
