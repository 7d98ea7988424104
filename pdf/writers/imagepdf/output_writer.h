// The buffered content-stream writer of the image-to-PDF writer: operators' numbers written
// straight into a small buffer in front of a stream, names and hexadecimal text through the
// shared escapes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/stream.h"
#include "core/strings.h"

namespace qv::pdf {

// Writes PDF syntax into `destination` through a 512-byte buffer; blocks that do not fit
// go to the destination directly. Position() counts from where the destination stood when
// the writer was made. Every Add returns the writer so that calls chain.
class PdfWrite {
 public:
  explicit PdfWrite(core::Stream& destination);
  ~PdfWrite();
  PdfWrite(const PdfWrite&) = delete;
  PdfWrite& operator=(const PdfWrite&) = delete;

  PdfWrite& Add(char c);
  PdfWrite& Add(int32_t value);
  PdfWrite& Add(std::string_view text);
  PdfWrite& Add(const void* data, size_t size) {
    if (used_ + size > sizeof buffer_) return AddLarge(data, size);
    if (size == 0) return *this;  // `data` may be null then
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
    return *this;
  }
  // `value` (0 when negative) in exactly `digits` digits with leading zeros, then a space.
  PdfWrite& Add(int64_t value, int digits);
  // A real as a value: two decimals at most, trailing zeros and a bare point dropped.
  PdfWrite& Add(double value);
  // Content-stream numbers: a real in the value form, "0" below 0.01, then a space; a real
  // with exactly `decimals` decimals and a space; an integer and a space.
  PdfWrite& AddWithSpace(double value);
  PdfWrite& AddWithSpace(double value, int decimals);
  PdfWrite& AddWithSpace(int32_t value);
  // A colour 0x00BBGGRR as red, green and blue between 0 and 1, each followed by a space.
  PdfWrite& AddColorStr(int32_t color);
  // A name without its slash: delimiters, blanks, controls and bytes above 126 as #XX; the
  // name ends at the first zero byte.
  PdfWrite& AddEscapeName(std::string_view name);
  PdfWrite& AddHex(std::string_view bytes);
  PdfWrite& AddHex4(uint16_t value);
  // Four digits per UTF-16 code unit (glyph numbers of a hexadecimal string).
  PdfWrite& AddHexText(core::StringView units);
  // The inside of a literal string: "(", ")", "\\", CR and LF escaped.
  PdfWrite& AddLiteral(std::string_view bytes);
  // The lowest `bytes` bytes of `value`, most significant first.
  PdfWrite& AddIntegerBin(uint32_t value, int bytes);

  int64_t Position() const { return flushed_ + int64_t(used_); }
  void Save();  // flushes the buffer
  // Everything written so far, read back from the destination after a flush.
  std::string ToPDFString();

 private:
  // `text` escaped by `escape(out, piece)` into the buffer, piece by piece.
  template <typename Text, typename Escape>
  PdfWrite& AddEscaped(Text text, Escape escape);
  // A block that does not fit what is left of the buffer.
  PdfWrite& AddLarge(const void* data, size_t size);
  void Room(size_t n) {
    if (used_ + n > sizeof buffer_) Save();
  }

  core::Stream& dest_;
  int64_t start_ = 0;
  int64_t flushed_ = 0;
  size_t used_ = 0;
  char buffer_[512];
  std::string scratch_;  // escaped text on its way into the buffer
};

// Two-decimal value form of a real (the text Add(double) writes).
std::string PdfRealText(double value);

}  // namespace qv::pdf
