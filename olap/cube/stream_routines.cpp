// The cube file's primitive forms.
#include "olap/cube/stream_routines.h"

#include <cstdlib>
#include <cstring>

#include "core/stream.h"
#include "olap/cube/cube_errors.h"
#include "platform/text/code_page_conversions.h"

namespace qv::olap {

// Turns numbers, texts and blocks into the bytes of a cube file and back. The counted and
// fixed-size readers rest on this function, which keeps asking until the count is filled, because
// one Read may deliver less, and raises once nothing more comes. Texts are a 16-bit count followed
// by that many units, and their writers cut the text before writing either part, so count and data
// agree. Callers must read in the order of writing, since these forms do not record their own
// type.
void ReadExact(core::Stream& stream, void* buffer, int64_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const int64_t n = stream.Read(p, count);
    if (n <= 0) RaiseCubeStreamError(u"SCubeStreamEnd");
    p += n;
    count -= n;
  }
}

namespace {
template <typename T>
T ReadValue(core::Stream& stream) {
  uint8_t bytes[sizeof(T)];
  ReadExact(stream, bytes, sizeof(T));
  T value;
  std::memcpy(&value, bytes, sizeof(T));  // little-endian hosts only, as the format
  return value;
}

// The cast keeps only 16 bits, so 65536 would be written as 0. Each caller therefore passes a
// length already cut to at most 65535.
void WriteCount(core::Stream& stream, size_t n) {
  const uint16_t count = static_cast<uint16_t>(n);
  stream.WriteBuffer(&count, 2);
}

// UTF-8 uses the form 10xxxxxx only inside a character. For é (C3 A9), A9 & C0 gives 80 and
// matches, while C3 & C0 gives C0 and does not.
bool IsContinuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}
}  // namespace

size_t Utf8FitLength(const char* utf8, size_t length, size_t max) {
  if (length <= max) return length;
  // Here max is below length, so utf8[n] is the first byte to be dropped and lies inside the text.
  // For "aé" (61 C3 A9) with max 2, A9 at index 2 moves n to 1, C3 stops the loop, and "a" is
  // kept.
  size_t n = max;
  // Step back over continuation bytes to the start of the character that does not fit.
  while (n > 0 && IsContinuation(static_cast<uint8_t>(utf8[n]))) --n;
  return n;
}

// Lengths are in UTF-16 units, not bytes. A pair at units 65534 and 65535 would lose its second
// half at the default limit, so the first half goes too and 65534 units remain.
size_t Utf16FitLength(const char16_t* text, size_t length, size_t max) {
  if (length <= max) return length;
  size_t n = max;
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;  // a cut pair
  return n;
}

void WriteUTF8Text(core::Stream& stream, core::StringView text) {
  const std::string utf8 = core::U8(text);
  const size_t n = Utf8FitLength(utf8.data(), utf8.size());
  WriteCount(stream, n);
  if (n) stream.WriteBuffer(utf8.data(), static_cast<int64_t>(n));
}

// Null and the empty text both become count 0, which ReadAnsiValue returns as null, so the file
// does not keep them apart.
void WriteAnsiValue(core::Stream& stream, const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  const size_t n = length ? Utf8FitLength(text, length) : 0;
  WriteCount(stream, n);
  if (n) stream.WriteBuffer(text, static_cast<int64_t>(n));
}

void WriteWideValue(core::Stream& stream, const char16_t* text) {
  const size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
  const size_t n = length ? Utf16FitLength(text, length) : 0;
  WriteCount(stream, n);
  if (n) stream.WriteBuffer(text, static_cast<int64_t>(n * 2));
}

void WriteInteger(core::Stream& stream, int32_t value) {
  stream.WriteBuffer(&value, 4);
}

void WriteMemoryBlock(core::Stream& stream, core::MemoryStream& block) {
  const int64_t size = block.Size();
  // Checked before the first write, so an oversized block raises without leaving a length in the
  // stream.
  if (size > INT32_MAX) RaiseCubeStreamError(u"SCubeStreamCount");
  WriteInteger(stream, static_cast<int32_t>(size));
  const std::vector<uint8_t>& data = block.Data();
  if (size) stream.WriteBuffer(data.data(), size);
}

char* ReadAnsiValue(core::Stream& stream) {
  const uint16_t n = ReadWord(stream);
  if (n == 0) return nullptr;
  char* buffer = static_cast<char*>(std::malloc(size_t{n} + 1));
  // The buffer is a bare malloc with no owner yet. If the stream ends inside the text, it must be
  // freed before the error travels on, or it leaks.
  try {
    ReadExact(stream, buffer, n);
  } catch (...) {
    std::free(buffer);
    throw;
  }
  buffer[n] = '\0';
  return buffer;
}

char* ReadUTF8AsAnsiValue(core::Stream& stream) {
  const uint16_t n = ReadWord(stream);
  if (n == 0) return nullptr;
  std::string bytes(n, '\0');
  ReadExact(stream, bytes.data(), n);
  // A round trip through UTF-16 replaces what is not UTF-8, so the text in memory is.
  const std::string utf8 = core::U8(core::U16(bytes));
  // The size comes from the converted text, not from n, because the text can grow: one invalid
  // byte becomes U+FFFD, which takes three bytes in UTF-8.
  char* buffer = static_cast<char*>(std::malloc(utf8.size() + 1));
  std::memcpy(buffer, utf8.c_str(), utf8.size() + 1);
  return buffer;
}

char16_t* ReadWideValue(core::Stream& stream) {
  const uint16_t n = ReadWord(stream);
  if (n == 0) return nullptr;
  auto* buffer = static_cast<char16_t*>(std::malloc((size_t{n} + 1) * 2));
  try {
    ReadExact(stream, buffer, int64_t{n} * 2);
  } catch (...) {
    std::free(buffer);
    throw;
  }
  buffer[n] = u'\0';
  return buffer;
}

void ReadUTF8Text(core::Stream& stream, core::String& text) {
  const uint16_t n = ReadWord(stream);
  std::string bytes(n, '\0');
  if (n) ReadExact(stream, bytes.data(), n);
  text = core::U16(bytes);
}

void ReadAnsiText(core::Stream& stream, core::String& text) {
  const uint16_t n = ReadWord(stream);
  std::string bytes(n, '\0');
  if (n) ReadExact(stream, bytes.data(), n);
  text = platform::text::AnsiCPToStr(bytes, platform::text::kAnsiCodePage);
}

uint16_t ReadWord(core::Stream& stream) {
  return ReadValue<uint16_t>(stream);
}
int32_t ReadInteger(core::Stream& stream) {
  return ReadValue<int32_t>(stream);
}
int64_t ReadInt64(core::Stream& stream) {
  return ReadValue<int64_t>(stream);
}
float ReadSingle(core::Stream& stream) {
  return ReadValue<float>(stream);
}
double ReadDouble(core::Stream& stream) {
  return ReadValue<double>(stream);
}
int64_t ReadCurrency(core::Stream& stream) {
  return ReadValue<int64_t>(stream);
}
uint8_t ReadByte(core::Stream& stream) {
  return ReadValue<uint8_t>(stream);
}

void ReadSQLTimeStamp(core::Stream& stream, SQLTimeStamp& value) {
  // Fields are copied from fixed offsets, two bytes each from 0 to 10 and four at 12, so padding
  // in the struct cannot shift them.
  uint8_t b[16];
  ReadExact(stream, b, 16);
  std::memcpy(&value.Year, b, 2);
  std::memcpy(&value.Month, b + 2, 2);
  std::memcpy(&value.Day, b + 4, 2);
  std::memcpy(&value.Hour, b + 6, 2);
  std::memcpy(&value.Minute, b + 8, 2);
  std::memcpy(&value.Second, b + 10, 2);
  std::memcpy(&value.Fractions, b + 12, 4);
}

void ReadBcd(core::Stream& stream, Bcd& value) {
  uint8_t b[34];
  ReadExact(stream, b, 34);
  value.Precision = b[0];
  value.SignSpecialPlaces = b[1];
  std::memcpy(value.Fraction, b + 2, 32);
}

void ReadOleText(core::Stream& stream, core::Variant& value) {
  const uint16_t n = ReadWord(stream);
  core::String text(n, u'\0');
  if (n) ReadExact(stream, text.data(), int64_t{n} * 2);
  value = core::Variant(std::move(text));
}

void ReadMemoryBlock(core::Stream& stream, core::MemoryStream& block) {
  const int32_t count = ReadInteger(stream);
  if (count < 0) RaiseCubeStreamError(u"SCubeStreamCount");
  const int64_t size = stream.Size();
  // A stream that reports a negative size skips this check. A count too large for it is then
  // caught by ReadExact when the bytes run out.
  if (size >= 0) {
    const int64_t left = size - stream.Position();
    if (count > left) RaiseCubeStreamError(u"SCubeStreamCount");
  }
  uint8_t chunk[65536];
  int64_t remaining = count;
  while (remaining > 0) {
    const int64_t n = remaining < int64_t{sizeof chunk} ? remaining : int64_t{sizeof chunk};
    ReadExact(stream, chunk, n);
    block.WriteBuffer(chunk, n);
    remaining -= n;
  }
  block.SetPosition(0);
}

void CopyStreamRest(core::Stream& source, core::Stream& target) {
  uint8_t chunk[8192];
  for (;;) {
    const int64_t n = source.Read(chunk, sizeof chunk);
    if (n > 0) target.WriteBuffer(chunk, n);
    if (n < int64_t{sizeof chunk}) break;
  }
  target.SetPosition(0);
}

// The type code comes from the caller, and only the value's own bytes are read here. Codes 0 and 1
// and unknown codes consume nothing, so the stream stays where it was.
void ReadVariantOfType(core::Stream& stream, uint16_t varType, core::Variant& value) {
  switch (varType) {
    case 0:
      value = core::Variant();
      break;
    case 1:
      value = core::Variant::Null();
      break;
    case 2:
      value = core::Variant::FromInt16(ReadValue<int16_t>(stream));
      break;
    case 3:
      value = core::Variant(ReadInteger(stream));
      break;
    case 4:
      value = core::Variant(static_cast<double>(ReadSingle(stream)));
      break;
    case 5:
      value = core::Variant(ReadDouble(stream));
      break;
    case 6:
      value = core::Variant::FromCurrency(ReadCurrency(stream));
      break;
    case 7:
      value = core::Variant::FromDate(ReadDouble(stream));
      break;
    case 8:
      ReadOleText(stream, value);
      break;
    case 11:
      value = core::Variant(ReadByte(stream) != 0);
      break;
    case 17:
      value = core::Variant::FromByte(ReadByte(stream));
      break;
    case 20:
      value = core::Variant(ReadInt64(stream));
      break;
    case 256: {
      core::String text;
      ReadAnsiText(stream, text);
      value = core::Variant(std::move(text));
      break;
    }
    default:
      value = core::Variant::Null();
      break;
  }
}

}  // namespace qv::olap
