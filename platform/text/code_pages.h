// Windows code pages for 8-bit document text (RTF and the like): the code page of a font
// charset, the fixed ANSI code page, and a decoder that keeps one converter per code page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "core/strings.h"

namespace qv::platform::text {

// The ANSI code page Windows assigns to a font charset (0 → 1252, 128 → 932, 204 → 1251 and
// so on); charsets Windows does not know, and -1 (no charset), give DefaultRtfCodePage().
int32_t CodePageFromCharset(int32_t charset);

// The font charset of a Windows ANSI or OEM code page, the inverse of CodePageFromCharset
// (1252 → 0, 932 → 128, 1251 → 204 and so on); a page no charset stands for gives 0.
int32_t CharsetFromCodePage(int32_t codePage);

// Whether every character of the code page is one byte (1252, 1251, 874 ...): false for the
// East Asian double-byte pages (932, 936, 949, 950, 1361), UTF-8, UTF-16 and the EUC pages.
bool IsSingleByteCodePage(int32_t codePage);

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

// Turns single UTF-16 code units into the bytes of a code page, "?" (0x3F) for what the page
// cannot hold (a lone surrogate included). Code page 42 gives the low byte, 0 the ANSI code
// page. One converter per code page, opened on its first use; not thread-safe.
class CodePageEncoder {
 public:
  CodePageEncoder();
  ~CodePageEncoder();
  CodePageEncoder(const CodePageEncoder&) = delete;
  CodePageEncoder& operator=(const CodePageEncoder&) = delete;

  // Replaces `out` with the character's bytes (at least one); throws core::ArgumentException
  // "CodePage" for a code page that is not known.
  void EncodeChar(int32_t codePage, char16_t character, std::string& out);

 private:
  struct Converter;
  Converter& Find(int32_t codePage);

  std::unordered_map<int32_t, std::unique_ptr<Converter>> converters_;
};

}  // namespace qv::platform::text
