// Number formatting, escaping and buffering of the output writer.
#include "pdf/writers/imagepdf/output_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "pdf/objects/syntax.h"

namespace qv::pdf {

// Turns numbers, names, strings and raw blocks into PDF syntax inside a small buffer in front of a
// stream. The adding methods make room first, flushing through Save when the bytes would not fit,
// and then advance used_; flushed_ counts what has already gone to the destination, so the two
// together give the position. Text that needs escapes goes through scratch_ or is escaped piece by
// piece into the buffer. The destructor does not flush, so the last bytes reach the destination
// only after a final Save.
std::string PdfRealText(double value) {
  // Rounded to hundredths, half away from zero; the sign stays even when the rounded
  // value is zero (-0.004 gives -0).
  const bool negative = std::signbit(value) && value != 0;
  const double hundredths = std::round(std::fabs(value) * 100.0);
  // NaN, infinities and magnitudes above 9.0e15 end here as zero, which keeps the cast to int64_t
  // in range.
  if (!std::isfinite(hundredths) || hundredths > 9.0e17) return negative ? "-0" : "0";
  const int64_t r = int64_t(hundredths);
  std::string out = negative ? "-" : "";
  out += std::to_string(r / 100);
  const int frac = int(r % 100);
  // The tens digit is written even when it is zero, the units digit only when it is not: 3.05
  // gives r = 305 and "3.05", 3.5 gives 350 and "3.5", 3 gives no point at all.
  if (frac != 0) {
    out += '.';
    out += char('0' + frac / 10);
    if (frac % 10 != 0) out += char('0' + frac % 10);
  }
  return out;
}

PdfWrite::PdfWrite(core::Stream& destination)
    : dest_(destination), start_(destination.Position()) {}

PdfWrite::~PdfWrite() = default;

void PdfWrite::Save() {
  if (used_ == 0) return;
  dest_.WriteBuffer(buffer_, int64_t(used_));
  // flushed_ grows by what used_ loses, so Position() is the same before and after a flush.
  flushed_ += int64_t(used_);
  used_ = 0;
}

// While nothing has been flushed the buffer is the whole output and the destination is left alone.
// Otherwise the text is read back from start_, which needs a readable, seekable destination, and
// the position is put back so that later writes continue at the end.
std::string PdfWrite::ToPDFString() {
  if (flushed_ == 0) return std::string(buffer_, used_);
  Save();
  const int64_t end = dest_.Position();
  dest_.SetPosition(start_);
  std::string out(size_t(flushed_), '\0');
  dest_.ReadBuffer(out.data(), flushed_);
  dest_.SetPosition(end);
  return out;
}

PdfWrite& PdfWrite::Add(char c) {
  Room(1);
  buffer_[used_++] = c;
  return *this;
}

PdfWrite& PdfWrite::Add(int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of space.
  Room(12);
  const auto r = std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, value);
  used_ = size_t(r.ptr - buffer_);
  return *this;
}

PdfWrite& PdfWrite::Add(std::string_view text) {
  return Add(text.data(), text.size());
}

PdfWrite& PdfWrite::AddLarge(const void* data, size_t size) {
  // Earlier bytes must go out first to keep the order. With 500 bytes buffered, a block of 100 is
  // then copied into the empty buffer, while one of 300 is written directly.
  Save();
  if (size <= sizeof buffer_ / 2) {
    std::memcpy(buffer_, data, size);
    used_ = size;
  } else {
    dest_.WriteBuffer(data, int64_t(size));
    flushed_ += int64_t(size);
  }
  return *this;
}

PdfWrite& PdfWrite::Add(int64_t value, int digits) {
  char tmp[16];
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, value < 0 ? int64_t{0} : value);
  const int len = int(r.ptr - tmp);
  // The extra byte is for the closing space. `digits` is a minimum: 42 with 5 digits gives "00042
  // ", 12345 with 3 stays "12345 ".
  Room(size_t(std::max(digits, len)) + 1);
  for (int i = len; i < digits; ++i) buffer_[used_++] = '0';
  std::memcpy(buffer_ + used_, tmp, size_t(len));
  used_ += size_t(len);
  buffer_[used_++] = ' ';
  return *this;
}

PdfWrite& PdfWrite::Add(double value) {
  return Add(std::string_view(PdfRealText(value)));
}

PdfWrite& PdfWrite::AddWithSpace(double value) {
  // This differs from Add(double): -0.004 gives "0" instead of "-0", and 0.007 gives "0" instead
  // of "0.01".
  if (std::fabs(value) < 0.01) return Add(std::string_view("0 "));
  Add(double(value));
  return Add(' ');
}

PdfWrite& PdfWrite::AddWithSpace(double value, int decimals) {
  char tmp[64];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return Add(std::string_view("0 "));
  *r.ptr++ = ' ';
  return Add(tmp, size_t(r.ptr - tmp));
}

PdfWrite& PdfWrite::AddWithSpace(int32_t value) {
  Add(value);
  return Add(' ');
}

PdfWrite& PdfWrite::AddColorStr(int32_t color) {
  // System colours (negative values) have no counterpart here; their low byte is used.
  const uint32_t c = color < 0 ? uint32_t(color) & 0xFF : uint32_t(color);
  // Red is the lowest byte: 0x000080FF gives 255/255, 128/255 and 0, written "1 0.5 0 ".
  // Components of 1 and 2 fall below 0.01 and come out as 0.
  AddWithSpace(double(c & 0xFF) / 255.0);
  AddWithSpace(double((c >> 8) & 0xFF) / 255.0);
  return AddWithSpace(double((c >> 16) & 0xFF) / 255.0);
}

PdfWrite& PdfWrite::AddEscapeName(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  // Resource names ("F0", "ZuzEri1") need no escape: they go straight to the buffer.
  if (std::none_of(name.begin(), name.end(),
                   [](char c) { return syntax::NeedsNameEscape(uint8_t(c)); }))
    return Add(name);
  scratch_.clear();
  syntax::AppendNameEscaped(scratch_, name);
  return Add(std::string_view(scratch_));
}

PdfWrite& PdfWrite::AddHex(std::string_view bytes) {
  scratch_.clear();
  syntax::AppendHexBytes(scratch_, bytes);
  return Add(std::string_view(scratch_));
}

PdfWrite& PdfWrite::AddHex4(uint16_t value) {
  const char16_t unit = value;
  return AddHexText(core::StringView(&unit, 1));
}

// `escape` receives only a start pointer and returns the end of what it wrote, so the worst case
// must be reserved before each call: 64 units of four bytes make 256.
template <typename Text, typename Escape>
PdfWrite& PdfWrite::AddEscaped(Text text, Escape escape) {
  // In pieces whose escaped form (four bytes a unit at most) fits half the buffer, escaped
  // straight into it.
  constexpr size_t kPiece = sizeof buffer_ / 2 / 4;
  while (!text.empty()) {
    const Text piece = text.substr(0, kPiece);
    Room(piece.size() * 4);
    used_ = size_t(escape(buffer_ + used_, piece) - buffer_);
    text.remove_prefix(piece.size());
  }
  return *this;
}

PdfWrite& PdfWrite::AddHexText(core::StringView units) {
  return AddEscaped(
      units, [](char* out, core::StringView piece) { return syntax::WriteHexText(out, piece); });
}

PdfWrite& PdfWrite::AddLiteral(std::string_view bytes) {
  return AddEscaped(bytes, [](char* out, std::string_view piece) {
    return syntax::WriteLiteralEscaped(out, piece);
  });
}

PdfWrite& PdfWrite::AddIntegerBin(uint32_t value, int bytes) {
  Room(size_t(bytes));
  // The shift stays defined only while `bytes` is at most 4. 0x010203 with 2 bytes writes 02 03.
  for (int i = bytes - 1; i >= 0; --i) buffer_[used_++] = char((value >> (8 * i)) & 0xFF);
  return *this;
}

}  // namespace qv::pdf
