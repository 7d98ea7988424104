// The primitive forms of the cube file: texts with 16-bit counts (UTF-8, ANSI, UTF-16),
// fixed-size numbers, length-prefixed blocks and the typed values of the old format.
// Every reader raises Error when the stream ends early or a count cannot be right.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "core/variant.h"

namespace qv::core {
class Stream;
class MemoryStream;
}  // namespace qv::core

namespace qv::olap {

// An SQL time stamp as the cube file holds it (16 bytes).
struct SQLTimeStamp {
  int16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint32_t Fractions = 0;  // milliseconds
};

// A packed decimal number (34 bytes): Precision digits, SignSpecialPlaces (bit 7 the
// sign, bits 0-5 the decimal places), Fraction two digits a byte, high nibble first.
struct Bcd {
  uint8_t Precision = 1;
  uint8_t SignSpecialPlaces = 0;
  uint8_t Fraction[32] = {};
};

// Texts longer than a 16-bit count allows are cut at the last whole character that fits.
inline constexpr size_t kMaxStreamTextUnits = 65535;
// The longest prefix of `utf8` of at most `max` bytes that ends on a character boundary.
size_t Utf8FitLength(const char* utf8, size_t length, size_t max = kMaxStreamTextUnits);
size_t Utf16FitLength(const char16_t* text, size_t length, size_t max = kMaxStreamTextUnits);

void WriteUTF8Text(core::Stream& stream, core::StringView text);
// `text` is the engine's 8-bit text (UTF-8 in memory); null writes count 0.
void WriteAnsiValue(core::Stream& stream, const char* text);
void WriteWideValue(core::Stream& stream, const char16_t* text);
void WriteInteger(core::Stream& stream, int32_t value);
// The block form: the memory stream's size, then its whole content.
void WriteMemoryBlock(core::Stream& stream, core::MemoryStream& block);

// New zero-terminated buffers (std::malloc; the caller frees them with std::free); count 0
// gives null. ReadAnsiValue takes the bytes as they are.
char* ReadAnsiValue(core::Stream& stream);
// The UTF-8 form checked into the engine's 8-bit text (invalid sequences become U+FFFD).
char* ReadUTF8AsAnsiValue(core::Stream& stream);
char16_t* ReadWideValue(core::Stream& stream);
void ReadUTF8Text(core::Stream& stream, core::String& text);
// The ANSI form (Windows-1252) as text.
void ReadAnsiText(core::Stream& stream, core::String& text);
uint16_t ReadWord(core::Stream& stream);
int32_t ReadInteger(core::Stream& stream);
int64_t ReadInt64(core::Stream& stream);
float ReadSingle(core::Stream& stream);
double ReadDouble(core::Stream& stream);
// Ten-thousandths.
int64_t ReadCurrency(core::Stream& stream);
uint8_t ReadByte(core::Stream& stream);
void ReadSQLTimeStamp(core::Stream& stream, SQLTimeStamp& value);
void ReadBcd(core::Stream& stream, Bcd& value);
void ReadOleText(core::Stream& stream, core::Variant& value);
// The block form into `block`, which is then rewound. A negative count, or one beyond the
// bytes the stream has left, raises Error; the block grows as bytes arrive.
void ReadMemoryBlock(core::Stream& stream, core::MemoryStream& block);
// From the source's position to its end, in chunks of 8,192 bytes; rewinds the target.
void CopyStreamRest(core::Stream& source, core::Stream& target);
// One value of the old cube format by its variant type code; unknown codes (also those
// of time stamps and BCD numbers, whose codes the old writer did not fix) read as Null.
void ReadVariantOfType(core::Stream& stream, uint16_t varType, core::Variant& value);

// Reads exactly `count` bytes or raises Error.
void ReadExact(core::Stream& stream, void* buffer, int64_t count);

}  // namespace qv::olap
