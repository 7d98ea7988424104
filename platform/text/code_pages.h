// Windows code pages for 8-bit document text (RTF and the like): the code page of a font
// charset, the fixed ANSI code page, and a decoder that keeps one converter per code page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "core/strings.h"

namespace qv::platform::text {

// The ANSI code page Windows assigns to a font charset (0 → 1252, 128 → 932, 204 → 1251 and
// so on); charsets Windows does not know, and -1 (no charset), give DefaultRtfCodePage().
int32_t CodePageFromCharset(int32_t charset);

// What stands for the system's ANSI code page here: 1252.
int32_t SystemAnsiCodePage();
// The code page 8-bit RTF text is read in when nothing else is said: 1252 (the system's
// default encoding is UTF-8 here, which RTF never means).
int32_t DefaultRtfCodePage();

// The symbol code page: byte b is the character U+0000 + b.
constexpr int32_t kSymbolCodePage = 42;

// Turns bytes of a code page into UTF-16. Code page 42 is the identity, 0 the ANSI code page;
// every other page goes through a converter opened on its first use and kept for the
// decoder's lifetime (one decoder per import: not thread-safe). Bytes a code page cannot map
// become its substitution character.
class CodePageDecoder {
 public:
  CodePageDecoder();
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;

  // Throws core::ArgumentException "CodePage" when the code page is not known.
  void Require(int32_t codePage);
  // Replaces `out` with the decoded bytes; the same error for an unknown code page.
  void Decode(int32_t codePage, std::span<const uint8_t> bytes, core::String& out);

 private:
  struct Converter;
  Converter& Find(int32_t codePage);

  std::unordered_map<int32_t, std::unique_ptr<Converter>> converters_;
  // The last one used, so that a run of text in one code page skips the lookup.
  int32_t lastCodePage_ = -1;
  Converter* last_ = nullptr;
};

}  // namespace qv::platform::text
