// The shared class operations of the PDF engine.
#include "pdf/objects/utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/resource_strings.h"
#include "platform/crypto/random.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"
#include "platform/text/time_zone.h"
#include "platform/threading/task_group.h"

namespace qv::pdf {

namespace {

// The PDF document encoding of the bytes 0x80..0xFF (ISO 32000-1, Annex D); below
// 0x80 it agrees with ASCII except for the accents at 0x18..0x1F.
constexpr char16_t kDocumentEncodingHigh[128] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,  // 80
    0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018,  // 88
    0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160,  // 90
    0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x009F,  // 98
    0x20AC, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};
constexpr char16_t kDocumentEncodingAccents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                                  0x02DD, 0x02DB, 0x02DA, 0x02DC};

// Defined for every byte value. ConvertFromText builds its reverse table by calling this for all
// 256 bytes, so a change here alters reading and writing together.
char16_t DocumentEncodingChar(uint8_t b) {
  if (b >= 0x80) return kDocumentEncodingHigh[b - 0x80];
  if (b >= 0x18 && b <= 0x1F) return kDocumentEncodingAccents[b - 0x18];
  return b;
}

core::String DecodeBigEndian(std::span<const uint8_t> data) {
  core::String text;
  text.reserve(data.size() / 2);
  // The bound i + 1 drops an odd last byte instead of reading past the end. Units are copied as
  // they come, so surrogate pairs stay intact and a byte order mark remains as the first
  // character.
  for (size_t i = 0; i + 1 < data.size(); i += 2)
    text.push_back(static_cast<char16_t>((data[i] << 8) | data[i + 1]));
  return text;
}

// A strict check that accepts only well-formed sequences; ConvertToString relies on it to choose
// between UTF-8 and Windows-1252. Empty data counts as valid.
bool IsValidUtf8(std::span<const uint8_t> data) {
  size_t i = 0;
  while (i < data.size()) {
    const uint8_t b = data[i];
    size_t extra = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    // Rejects a sequence cut off by the end of the data, and keeps the reads at i + k in the loop
    // below within bounds.
    if (i + extra >= data.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((data[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (data[i + k] & 0x3F);
    }
    // Indexed by the number of continuation bytes, this is the smallest code point that needs such
    // a length. It rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and
    // values above 0x10FFFF are refused as well.
    static constexpr uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

const platform::text::Encoding& Windows1252() {
  return platform::text::Encoding::GetEncoding(1252);
}

// Must follow the order of PDFRenderingIntent, because the enumerator is the index when writing
// and the index is cast back to the enumerator when reading.
constexpr const char16_t* kRenderingIntentNames[] = {
    u"AbsoluteColorimetric", u"RelativeColorimetric", u"Saturation", u"Perceptual"};

// Writes the last two decimal digits with a leading zero: 7 gives "07" and 123 gives "23". The
// value must not be negative, since a negative remainder would yield characters below '0'.
void AppendTwoDigits(core::String& text, int32_t value) {
  text.push_back(static_cast<char16_t>(u'0' + (value / 10) % 10));
  text.push_back(static_cast<char16_t>(u'0' + value % 10));
}

// A number with "##0.##" or "##0,###" (grouped digits) in the user's format settings.
core::String FormatNumber(double value, bool grouped) {
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  if (grouped) {
    core::String digits = core::IntToStr(static_cast<int64_t>(std::llround(value)));
    core::String result;
    // Index of the first digit, after any minus sign. No separator may go in front of it, so
    // -123456 becomes "-123,456" and not "-,123,456" when the separator is a comma.
    const size_t start = !digits.empty() && digits[0] == u'-' ? 1 : 0;
    for (size_t i = 0; i < digits.size(); ++i) {
      // A separator precedes a digit when the digits still to come, this one included, form whole
      // groups of three: in 1234567 that happens before the 2 and before the 5.
      if (i > start && (digits.size() - i) % 3 == 0) result.push_back(settings.ThousandSeparator);
      result.push_back(digits[i]);
    }
    return result;
  }
  const double rounded = std::round(value * 100) / 100;
  core::String text = FormatDouble(rounded);
  // FormatDouble keeps up to six decimals; two were asked for.
  const size_t point = text.find(u'.');
  if (point != core::String::npos) {
    if (text.size() > point + 3) text.resize(point + 3);
    while (!text.empty() && text.back() == u'0') text.pop_back();
    if (!text.empty() && text.back() == u'.') text.pop_back();
    // The user's separator goes in last because the trimming above looks for '.'. With a comma as
    // separator, 1.5 ends as "1,5", while 2.0 has no point left to replace.
    const size_t p = text.find(u'.');
    if (p != core::String::npos) text[p] = settings.DecimalSeparator;
  }
  return text;
}

}  // namespace

// --- Errors ----------------------------------------------------------------------------

void PDFUtils::Abort() {
  throw PDFAbortException(core::String());
}

void PDFUtils::RaiseNotImplementedException() {
  RaiseException(u"Not implemented");
}

core::String PDFUtils::MessageOrDefault(core::StringView message) {
  return message.empty() ? ResourceString(sqePDFDocumentInvalidFormatMessage)
                         : core::String(message);
}

// --- Bytes and characters --------------------------------------------------------------

uint8_t PDFUtils::ByteToHexDigit(uint8_t value) {
  if (value >= '0' && value <= '9') return value - '0';
  if (value >= 'A' && value <= 'F') return value - 'A' + 10;
  if (value >= 'a' && value <= 'f') return value - 'a' + 10;
  // Abort throws, so a byte that is no hex digit never yields a value. Callers that want to avoid
  // the exception can test with IsHexDigit first.
  Abort();
}

bool PDFUtils::IsHexDigit(uint8_t value) {
  return IsDigit(value) || (value >= 'A' && value <= 'F') || (value >= 'a' && value <= 'f');
}

// Keeps only the low byte of each character, so U+0141 turns into 0x41. Text made by BytesToStr,
// which widens each byte to one character, comes back unchanged.
PDFBytesArray PDFUtils::StrToByteArray(core::StringView text) {
  PDFBytesArray bytes(text.size());
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<uint8_t>(text[i] & 0xFF);
  return bytes;
}

core::String PDFUtils::BytesToStr(std::span<const uint8_t> data) {
  return core::String(data.begin(), data.end());
}

core::String PDFUtils::ReadLine(core::Stream& stream) {
  core::String line;
  uint8_t b = 0;
  // Stops at the first CR or LF and consumes just that byte, so after a CR LF pair the next call
  // returns an empty line. The end of the stream also ends the line, which means an empty result
  // does not tell an empty line from the end.
  while (stream.Read(&b, 1) == 1) {
    if (b == '\r' || b == '\n') break;
    line.push_back(b);
  }
  return line;
}

// --- Values ----------------------------------------------------------------------------

double PDFUtils::ConvertToDouble(const PDFBase* object) {
  // dynamic_cast of a null pointer gives null, so a null object takes the same path as one that is
  // not numeric and yields the not-set value.
  const auto* number = dynamic_cast<const PDFNumericObject*>(object);
  return number ? number->AsDouble() : kNotSetValue;
}

double PDFUtils::ConvertToDouble(const PDFBase* object, double defaultValue) {
  const auto* number = dynamic_cast<const PDFNumericObject*>(object);
  return number ? number->AsDouble() : defaultValue;
}

// Integers are returned exactly; other numeric objects are truncated toward zero and clamped, so
// 2.9 gives 2 and -2.9 gives -2. Anything else, null included, gives the not-set value.
int32_t PDFUtils::ConvertToInt(const PDFBase* object) {
  if (const auto* integer = dynamic_cast<const PDFInteger*>(object)) return integer->Value();
  if (const auto* number = dynamic_cast<const PDFNumericObject*>(object))
    return TruncToInt32(number->AsDouble());
  return kNotSetValue;
}

// Stricter than the overload without a default: only a PDFInteger supplies the value, and any
// other numeric object yields the default instead of being truncated.
int32_t PDFUtils::ConvertToInt(const PDFBase* object, int32_t defaultValue) {
  const auto* integer = dynamic_cast<const PDFInteger*>(object);
  return integer ? integer->Value() : defaultValue;
}

int32_t PDFUtils::ConvertToInt(double value) {
  return TruncToInt32(value + 0.5);
}

float PDFUtils::ConvertToSingle(const PDFBase* object) {
  if (!object || dynamic_cast<const PDFNull*>(object)) return -2147483648.0f;
  const auto* number = dynamic_cast<const PDFNumericObject*>(object);
  // A float cannot hold -2147483647 exactly and rounds it to -2147483648, so objects of other
  // types get the same number as null ones above. IsDoubleValid still treats that number as not
  // set.
  return number ? static_cast<float>(number->AsDouble()) : static_cast<float>(kNotSetValue);
}

bool PDFUtils::ConvertToBoolean(const PDFBase* object, bool defaultValue) {
  const auto* boolean = dynamic_cast<const PDFBoolean*>(object);
  return boolean ? boolean->Value() : defaultValue;
}

uint8_t PDFUtils::ConvertToByte(double value) {
  // Rounds half to even and then keeps the low eight bits, without clamping: 256 gives 0 and -1
  // gives 255. Callers that need saturation must bring the value into 0 to 255 first.
  return static_cast<uint8_t>(static_cast<uint32_t>(RoundToInt32(value)) & 0xFF);
}

core::String PDFUtils::ConvertToStr(const PDFBase* object) {
  const auto* string = dynamic_cast<const PDFString*>(object);
  return string ? string->Value() : core::String();
}

bool PDFUtils::IsReference(const PDFBase* object) {
  return object && object->ObjectType() == PDFBaseType::IndirectReference;
}

// --- Text decodings --------------------------------------------------------------------

bool PDFUtils::IsUnicode(std::span<const uint8_t> data) {
  return data.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF;
}

bool PDFUtils::IsUnicodeString(core::StringView text) {
  // The limit is 126, not 127, so the DEL character also counts as Unicode.
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 126; });
}

// Data that starts with the FE FF mark is read as big-endian UTF-16, all other data byte by byte
// in the PDF document encoding. The ConvertToStr overload for bytes differs only in the second
// case, where it uses Windows-1252.
core::String PDFUtils::ConvertToText(std::span<const uint8_t> data) {
  if (IsUnicode(data)) return ConvertToUnicode(data);
  core::String text(data.size(), u'\0');
  for (size_t i = 0; i < data.size(); ++i) text[i] = DocumentEncodingChar(data[i]);
  return text;
}

// Returns the index of the first character the document encoding lacks, or text.size() when all
// were converted. After an early stop, bytes holds the encoded characters before that index, so
// callers must compare the result with the text length.
size_t PDFUtils::ConvertFromText(core::StringView text, PDFBytesArray& bytes) {
  // Characters sorted with the first byte that decodes to each (two bytes may decode alike).
  static const std::array<std::pair<char16_t, uint8_t>, 256> table = [] {
    std::array<std::pair<char16_t, uint8_t>, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = {DocumentEncodingChar(static_cast<uint8_t>(b)), b};
    // The sort must be stable: bytes that decode alike then stay in ascending order, and
    // lower_bound below lands on the lowest of them.
    std::stable_sort(t.begin(), t.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return t;
  }();
  bytes.clear();
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const auto it = std::lower_bound(table.begin(), table.end(), c,
                                     [](const auto& entry, char16_t v) { return entry.first < v; });
    // lower_bound returns the first entry not less than c, which may be a different character, so
    // equality has to be checked as well as the end.
    if (it == table.end() || it->first != c) return i;
    bytes.push_back(it->second);
  }
  return text.size();
}

core::String PDFUtils::ConvertToStr(std::span<const uint8_t> data) {
  if (IsUnicode(data)) return ConvertToUnicode(data);
  if (data.empty()) return {};
  return Windows1252().GetString(data);
}

core::String PDFUtils::ConvertToUnicode(std::span<const uint8_t> data) {
  core::String text = DecodeBigEndian(data);
  // Removes the first character without looking at it, on the premise that it is the byte order
  // mark: FE FF 00 41 gives "A". Data without a mark would lose its first real character.
  if (!text.empty()) text.erase(0, 1);
  return text;
}

core::String PDFUtils::ConvertToStr(std::span<const uint8_t> data, size_t length) {
  // The length counts bytes, not characters, and includes the mark. It is capped because first()
  // requires a count no larger than the span.
  return ConvertToUnicode(data.first(std::min(length, data.size())));
}

core::String PDFUtils::ConvertToBigEndianUnicode(std::span<const uint8_t> data) {
  return DecodeBigEndian(data);
}

core::String PDFUtils::ConvertToBigEndianUnicode(std::span<const uint8_t> data, size_t byteIndex,
                                                 size_t charCount) {
  // Must precede the subtraction below, which would wrap around for an index beyond the end.
  if (byteIndex >= data.size()) return {};
  // Counts whole characters only: 7 bytes read from index 2 leave 5, which make 2 characters. A
  // larger charCount is cut to this number.
  const size_t available = (data.size() - byteIndex) / 2;
  return DecodeBigEndian(data.subspan(byteIndex, std::min(charCount, available) * 2));
}

core::String PDFUtils::ConvertToASCIIString(std::span<const uint8_t> data) {
  // One character per byte, so the length is kept; a two-byte UTF-8 character becomes two question
  // marks.
  core::String text(data.size(), u'\0');
  for (size_t i = 0; i < data.size(); ++i)
    text[i] = data[i] < 0x80 ? static_cast<char16_t>(data[i]) : u'?';
  return text;
}

core::String PDFUtils::ConvertToUTF8String(std::span<const uint8_t> data) {
  if (data.empty()) return {};
  return core::Utf8ToUtf16(
      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

core::String PDFUtils::ConvertToString(std::span<const uint8_t> data) {
  if (data.empty()) return {};
  // UTF-8 is tried first because Windows-1252 cannot serve as a test: C3 A9 is valid UTF-8 and
  // gives one accented letter, while a lone E9 is a truncated sequence and falls through to
  // Windows-1252, which gives the same letter.
  if (IsValidUtf8(data)) return ConvertToUTF8String(data);
  return Windows1252().GetString(data);
}

// --- Dates -----------------------------------------------------------------------------

core::String PDFUtils::FormatDate(double dateTime, int32_t utcOffsetMinutes) {
  const core::DateTimeParts p = core::DecodeDateTime(dateTime);
  core::String text = u"D:";
  // The year is written digit by digit so that it always takes four places: 987 becomes "0987".
  text += core::IntToStr(p.Year / 1000 % 10) + core::IntToStr(p.Year / 100 % 10) +
          core::IntToStr(p.Year / 10 % 10) + core::IntToStr(p.Year % 10);
  AppendTwoDigits(text, p.Month);
  AppendTwoDigits(text, p.Day);
  AppendTwoDigits(text, p.Hour);
  AppendTwoDigits(text, p.Minute);
  AppendTwoDigits(text, p.Second);
  if (utcOffsetMinutes == 0) {
    text.push_back(u'Z');
    return text;
  }
  // The sign is written on its own and the digits come from the magnitude, because / and % on a
  // negative offset would pass negative values to AppendTwoDigits. An offset of -330 gives
  // "-05'30'".
  const int32_t magnitude = std::abs(utcOffsetMinutes);
  text.push_back(utcOffsetMinutes > 0 ? u'+' : u'-');
  AppendTwoDigits(text, magnitude / 60);
  text.push_back(u'\'');
  AppendTwoDigits(text, magnitude % 60);
  text.push_back(u'\'');
  return text;
}

core::String PDFUtils::ConvertToStr(double dateTime) {
  // The offset is requested for the date being written rather than for the present moment, as
  // daylight saving can make the two differ.
  return FormatDate(dateTime, platform::text::LocalUtcOffsetMinutes(dateTime));
}

// --- Enumerations ----------------------------------------------------------------------

core::String PDFUtils::ConvertToStr(PDFVersion version) {
  core::String text = u"1.0";
  // Relies on the enumerators running from 0 in steps of one minor version, so v1_7 has the value
  // 7 and gives "1.7". A single character is replaced, which leaves room for minor versions up to
  // 9.
  text[2] = static_cast<char16_t>(u'0' + static_cast<int>(version));
  return text;
}

core::String PDFUtils::ConvertToStr(PDFRenderingIntent intent) {
  return kRenderingIntentNames[static_cast<size_t>(intent)];
}

PDFRenderingIntent PDFUtils::ConvertToRenderingIntent(core::StringView name) {
  for (size_t i = 0; i < std::size(kRenderingIntentNames); ++i)
    if (name == kRenderingIntentNames[i]) return static_cast<PDFRenderingIntent>(i);
  // Names must match exactly, case included; unknown and empty names fall back to this intent
  // rather than raising an error.
  return PDFRenderingIntent::RelativeColorimetric;
}

// Only the listed angles are recognised and every other value counts as unrotated, 450 included.
// Passing the angle through NormalizeRotate first turns 450 into 90, which is recognised.
PDFRotationAngle PDFUtils::ConvertToRotationAngle(int32_t degrees) {
  switch (degrees) {
    case 90:
    case -270:
      return PDFRotationAngle::Plus90;
    case 180:
    case -180:
      return PDFRotationAngle::Angle180;
    case 270:
    case -90:
      return PDFRotationAngle::Minus90;
    default:
      return PDFRotationAngle::Angle0;
  }
}

int32_t PDFUtils::ConvertToIntEx(PDFRotationAngle step) {
  // Ordered like PDFRotationAngle, where Minus90 comes before Angle180. Minus90 comes back as -90,
  // not 270, though ConvertToRotationAngle accepts both.
  static constexpr int32_t kDegrees[] = {0, 90, -90, 180};
  return kDegrees[static_cast<size_t>(step)];
}

// For multiples of 90 the result is 0, 90, 180 or 270: -90 gives 270 and 450 gives 90.
int32_t PDFUtils::NormalizeRotate(int32_t rotate) {
  // The remainder first, so a huge angle takes no long loop.
  rotate %= 360;
  while (rotate < 0) rotate += 360;
  while (rotate > 270) rotate -= 360;
  return rotate;
}

double PDFUtils::NormalizeAngle(double angle) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  if (!std::isfinite(angle)) return 0;
  angle = std::fmod(angle, kTwoPi);
  // fmod keeps the sign of its first argument, so negative angles are lifted by a full turn: minus
  // a quarter turn becomes three quarters.
  if (angle < 0) angle += kTwoPi;
  // Adding a full turn to a tiny negative angle such as -1e-20 rounds to exactly kTwoPi. Returning
  // 0 then keeps the result below a full turn.
  return angle >= kTwoPi ? 0 : angle;
}

std::vector<int32_t> PDFUtils::ConvertToPageIndexes(int32_t pageCount) {
  // The count is raised to 0 before the cast, since a negative one would turn into a huge size.
  std::vector<int32_t> indexes(static_cast<size_t>(std::max(pageCount, 0)));
  for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<int32_t>(i);
  return indexes;
}

bool PDFUtils::IsPageRangeValid(std::span<const int32_t> indexes, int32_t pageCount,
                                bool zeroBased) {
  // An empty list is invalid, and the check also protects the dereferences below, as
  // minmax_element returns the end iterator for an empty range.
  if (indexes.empty()) return false;
  const auto [lowest, highest] = std::minmax_element(indexes.begin(), indexes.end());
  return zeroBased ? *lowest >= 0 && *highest <= pageCount - 1
                   : *lowest >= 1 && *highest <= pageCount;
}

// Joins neighbouring entries into runs in the order given, without sorting or removing duplicates:
// 1, 2, 3, 7, 9, 8 gives "1-3,7,9-8". The numbers are written as they are, so the caller decides
// whether they count from 0 or 1.
core::String PDFUtils::ConvertToPageRanges(std::span<const int32_t> indexes) {
  core::String text;
  size_t i = 0;
  while (i < indexes.size()) {
    size_t j = i;
    // A run rises or falls by one throughout.
    if (i + 1 < indexes.size()) {
      // Taken in 64 bits because the difference of two int32_t values can overflow 32 bits.
      const int64_t step = static_cast<int64_t>(indexes[i + 1]) - indexes[i];
      if (step == 1 || step == -1)
        while (j + 1 < indexes.size() && static_cast<int64_t>(indexes[j + 1]) - indexes[j] == step)
          ++j;
    }
    if (!text.empty()) text.push_back(u',');
    text += core::IntToStr(indexes[i]);
    if (j > i) text += u"-" + core::IntToStr(indexes[j]);
    // j is the last entry of the run, or i itself for a single page, so each pass advances by at
    // least one entry.
    i = j + 1;
  }
  return text;
}

core::String PDFUtils::FormatFileSize(int64_t size, bool automatic) {
  if (!automatic)
    return FormatNumber(static_cast<double>(size), true) + u" " +
           ResourceString(sqePDFFileSizeBytes);
  constexpr double kKB = 1024.0;
  const double value = static_cast<double>(size);
  // The comparisons are strict, so a size of exactly 1024 is still shown in bytes, while 1536 is
  // shown as 1.5 in the next unit.
  if (value > kKB * kKB * kKB)
    return FormatNumber(value / (kKB * kKB * kKB), false) + u" " + ResourceString(sqePDFFileSizeGB);
  if (value > kKB * kKB)
    return FormatNumber(value / (kKB * kKB), false) + u" " + ResourceString(sqePDFFileSizeMB);
  if (value > kKB)
    return FormatNumber(value / kKB, false) + u" " + ResourceString(sqePDFFileSizeKB);
  return core::IntToStr(size) + u" " + ResourceString(sqePDFFileSizeBytes);
}

core::String PDFUtils::GenerateGUID() {
  uint8_t bytes[16];
  platform::crypto::RandomBytes(bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  core::String text;
  for (uint8_t b : bytes) {
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 0x0F]);
  }
  text.resize(31);
  return text;
}

// --- Colours ---------------------------------------------------------------------------

PlatformColor PDFUtils::ConvertToColor(const PDFColor& color) {
  if (color.IsNull()) return kColorNone;
  const PDFARGBColor argb(color);
  // Red goes into the lowest byte and blue into the third. Components 1, 0.5 and 0 give 255, 128
  // (127.5 rounds to even) and 0, which make 0x000080FF.
  return static_cast<PlatformColor>(ConvertToByte(argb.Red * 255)) |
         static_cast<PlatformColor>(ConvertToByte(argb.Green * 255)) << 8 |
         static_cast<PlatformColor>(ConvertToByte(argb.Blue * 255)) << 16;
}

PDFColor PDFUtils::ConvertToColor(PlatformColor value) {
  // Mirrors the opposite conversion, where a null colour becomes kColorNone, so "no colour"
  // survives a round trip. It is tested before the value is resolved and split into components.
  if (value == kColorNone) return PDFColor::Null();
  const PlatformColor rgb = ResolvePlatformColor(value);
  return PDFColor(
      {(rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0});
}

uint32_t PDFUtils::ConvertToAlphaColor(const PDFColor& color, double alpha) {
  // A null colour gives opaque black, whatever alpha was passed.
  if (color.IsNull()) return 0xFF000000u;
  const PlatformColor rgb = ConvertToColor(color);
  const uint32_t a = ConvertToByte(alpha * 255);
  // Red and blue change places, because the result has alpha on top and blue in the lowest byte:
  // 0x000080FF with alpha 1 becomes 0xFFFF8000.
  return a << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// --- Arrays and geometry ---------------------------------------------------------------

std::vector<double> PDFUtils::ArrayToDoubleArray(const PDFArray* array) {
  std::vector<double> values;
  if (!array) return values;
  values.reserve(static_cast<size_t>(array->Count()));
  // Elements that are not numbers are stored as the not-set value instead of being skipped, so
  // positions in the result match those in the array.
  for (const Ref<PDFBase>& element : *array) values.push_back(ConvertToDouble(element.get()));
  return values;
}

// Expects left, bottom, right, top and keeps the numbers as they stand, without ordering the
// edges. Elements past the fourth are ignored; a null or shorter array gives a default rectangle.
core::RectF PDFUtils::ArrayToRectF(const PDFArray* array) {
  if (!array || array->Count() < 4) return {};
  core::RectF rect;
  rect.Left = static_cast<float>(ConvertToDouble(array->Elements(0)));
  rect.Bottom = static_cast<float>(ConvertToDouble(array->Elements(1)));
  rect.Right = static_cast<float>(ConvertToDouble(array->Elements(2)));
  rect.Top = static_cast<float>(ConvertToDouble(array->Elements(3)));
  return rect;
}

core::PointF PDFUtils::ArrayToPointF(const PDFArray* array, int32_t index) {
  // Both index and index + 1 must exist, as the point takes two neighbouring elements.
  if (!array || index < 0 || index + 1 >= array->Count()) return {};
  return {static_cast<float>(ConvertToDouble(array->Elements(index))),
          static_cast<float>(ConvertToDouble(array->Elements(index + 1)))};
}

std::vector<core::PointF> PDFUtils::ArrayToPoints(const PDFArray* array) {
  std::vector<core::PointF> points;
  // An odd count gives no points at all, rather than dropping the unpaired last number.
  if (!array || array->Count() % 2 != 0) return points;
  points.reserve(static_cast<size_t>(array->Count() / 2));
  for (int32_t i = 0; i < array->Count(); i += 2) points.push_back(ArrayToPointF(array, i));
  return points;
}

PDFTransformationMatrix PDFUtils::ArrayToMatrix(const PDFArray* array) {
  // Too few elements yield the default matrix, so a damaged entry is never applied in part.
  if (!array || array->Count() < 6) return PDFTransformationMatrix();
  auto n = [&](int32_t i) { return static_cast<float>(ConvertToDouble(array->Elements(i))); };
  return PDFTransformationMatrix(n(0), n(1), n(2), n(3), n(4), n(5));
}

Ref<PDFArray> PDFUtils::MatrixToArray(const PDFTransformationMatrix& matrix) {
  auto array = MakeRef<PDFArray>();
  // The same order of six numbers that ArrayToMatrix reads; the two must change together.
  for (float v :
       {matrix.GetA(), matrix.GetB(), matrix.GetC(), matrix.GetD(), matrix.GetE(), matrix.GetF()})
    array->Add(static_cast<double>(v));
  return array;
}

Ref<PDFArray> PDFUtils::PointToArray(core::PointF point) {
  auto array = MakeRef<PDFArray>();
  array->Add(point);
  return array;
}

Ref<PDFArray> PDFUtils::PointsToArray(std::span<const core::PointF> points) {
  // No points gives a null reference, not an empty array, so callers must test the result before
  // using it.
  if (points.empty()) return nullptr;
  auto array = MakeRef<PDFArray>();
  for (const core::PointF& p : points) array->Add(p);
  return array;
}

Ref<PDFArray> PDFUtils::RectToArray(const core::RectF& rect, bool checkRect) {
  auto array = MakeRef<PDFArray>();
  // With checkRect the smaller vertical edge is written first, whichever way the rectangle is
  // held. Left and right are never exchanged.
  const float bottom = checkRect ? std::min(rect.Bottom, rect.Top) : rect.Bottom;
  const float top = checkRect ? std::max(rect.Bottom, rect.Top) : rect.Top;
  for (float v : {rect.Left, bottom, rect.Right, top}) array->Add(static_cast<double>(v));
  return array;
}

float PDFUtils::Distance(core::PointF a, core::PointF b) {
  return std::hypot(a.X - b.X, a.Y - b.Y);
}

float PDFUtils::DistanceToSegment(core::PointF point, core::PointF a, core::PointF b) {
  const core::PointF ab = Subtract(b, a);
  const float lengthSquared = Dot(ab, ab);
  // Both ends coincide, so the distance to that one point is returned; dividing by the zero length
  // below would give NaN.
  if (lengthSquared == 0) return Distance(point, a);
  // t is the position of the perpendicular foot along the segment, held between its ends. For the
  // point (5, 4) and a segment from (0, 0) to (2, 0) it is 10 / 4 = 2.5, clamped to 1, so the
  // distance runs to (2, 0) and is 5.
  const float t = std::clamp(Dot(Subtract(point, a), ab) / lengthSquared, 0.0f, 1.0f);
  return Distance(point, {a.X + ab.X * t, a.Y + ab.Y * t});
}

float PDFUtils::DistanceToRect(core::PointF point, const core::RectF& rect) {
  const core::PointF tl{rect.Left, rect.Top}, tr{rect.Right, rect.Top};
  const core::PointF bl{rect.Left, rect.Bottom}, br{rect.Right, rect.Bottom};
  // Measures to the outline only: a point inside the rectangle gets its distance to the nearest
  // edge, not 0.
  return std::min({DistanceToSegment(point, tl, tr), DistanceToSegment(point, tr, br),
                   DistanceToSegment(point, br, bl), DistanceToSegment(point, bl, tl)});
}

float PDFUtils::OrientedDistance(core::PointF a, core::PointF b, float angle) {
  // Projects the way from a to b onto the direction of angle, given in radians. The result is
  // signed: it is negative when b lies behind a in that direction.
  return (b.X - a.X) * std::cos(angle) + (b.Y - a.Y) * std::sin(angle);
}

core::PointF PDFUtils::RotatePoint(core::PointF point, float angle) {
  if (angle == 0) return point;  // most text: no sine and cosine per character
  const float c = std::cos(angle), s = std::sin(angle);
  return {point.X * c - point.Y * s, point.X * s + point.Y * c};
}

bool PDFUtils::Intersects(const core::RectF& a, const core::RectF& b) {
  core::RectF ignored;
  return Intersects(ignored, a, b);
}

bool PDFUtils::Intersects(core::RectF& c, const core::RectF& a, const core::RectF& b) {
  // Assumes Top is not greater than Bottom, as with y growing downward. The result is stored even
  // when the rectangles do not meet, so c is meaningful only if true is returned; rectangles that
  // merely touch give false.
  c = {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
       std::min(a.Bottom, b.Bottom)};
  return c.Right > c.Left && c.Bottom > c.Top;
}

// All four edges belong to the rectangle here, unlike in PtInRect, which leaves out the right and
// bottom ones.
bool PDFUtils::Contains(const core::RectF& rect, core::PointF point) {
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

bool PDFUtils::RectContain(const core::RectF& outer, const core::RectF& inner) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
         inner.Bottom <= outer.Bottom;
}

// Leaving out the right and bottom edges means that a point on the border shared by two adjacent
// rectangles lies in just one of them.
bool PDFUtils::PtInRect(const core::RectF& rect, core::PointF point) {
  return point.X >= rect.Left && point.X < rect.Right && point.Y >= rect.Top &&
         point.Y < rect.Bottom;
}

core::RectF PDFUtils::TrimRect(const core::RectF& rect, const core::RectF& bounds) {
  // std::clamp requires an upper limit not below the lower one, so inverted bounds are reduced to
  // their left or top edge. A rectangle wholly outside the bounds collapses onto the nearest edge.
  return {std::clamp(rect.Left, bounds.Left, std::max(bounds.Left, bounds.Right)),
          std::clamp(rect.Top, bounds.Top, std::max(bounds.Top, bounds.Bottom)),
          std::clamp(rect.Right, bounds.Left, std::max(bounds.Left, bounds.Right)),
          std::clamp(rect.Bottom, bounds.Top, std::max(bounds.Top, bounds.Bottom))};
}

bool PDFUtils::IsRectEmpty(const core::RectF& rect) {
  // Written as negated comparisons so that a NaN edge also makes the rectangle empty.
  return !(rect.Right > rect.Left) || !(rect.Bottom > rect.Top);
}

core::RectF PDFUtils::NormalizeRectF(const core::RectF& rect) {
  core::RectF result = rect;
  // Leaves Top as the larger value, for y growing upward. That is the opposite of what Intersects,
  // Contains and IsRectEmpty expect, so the result should not be passed on to them. Left and right
  // stay as they are.
  if (result.Bottom > result.Top) std::swap(result.Bottom, result.Top);
  return result;
}

bool PDFUtils::RectIsEqual(const core::RectF& a, const core::RectF& b, float tolerance) {
  return std::fabs(a.Left - b.Left) <= tolerance && std::fabs(a.Top - b.Top) <= tolerance &&
         std::fabs(a.Right - b.Right) <= tolerance && std::fabs(a.Bottom - b.Bottom) <= tolerance;
}

bool PDFUtils::StartsWith(core::StringView text, core::StringView prefix) {
  return text.starts_with(prefix);
}

bool PDFUtils::EndsWith(core::StringView text, core::StringView suffix) {
  return text.ends_with(suffix);
}

// Each character of delimiter separates on its own, so "a, b" split by ", " gives "a", an empty
// part and "b". An empty delimiter returns the whole text as one part.
std::vector<core::String> PDFUtils::Split(core::StringView text, core::StringView delimiter,
                                          int32_t count) {
  std::vector<core::String> parts;
  size_t start = 0;
  for (;;) {
    const size_t at =
        delimiter.empty() ? core::StringView::npos : text.find_first_of(delimiter, start);
    if (at == core::StringView::npos) {
      parts.emplace_back(text.substr(start));
      break;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  // A negative count means no limit. Otherwise the surplus parts are discarded, not joined to the
  // last one.
  if (count >= 0 && parts.size() > static_cast<size_t>(count))
    parts.resize(static_cast<size_t>(count));
  return parts;
}

// Unlike Split, this looks for the delimiter as a whole string, and the last part keeps the
// unsplit rest: "a.b.c" with "." and a count of 2 gives "a" and "b.c". A count of zero or less
// gives no parts.
std::vector<core::String> PDFUtils::CustomSplitFieldName(core::StringView text,
                                                         core::StringView delimiter,
                                                         int32_t count) {
  std::vector<core::String> parts;
  if (count <= 0) return parts;
  size_t start = 0;
  while (static_cast<int32_t>(parts.size()) < count - 1 && !delimiter.empty()) {
    const size_t at = text.find(delimiter, start);
    if (at == core::StringView::npos) break;
    parts.emplace_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

void PDFUtils::SaveToFile(const core::String& fileName, std::span<const uint8_t> data) {
  core::WriteFileAtomic(fileName, data);
}

// --- Parallel loop ---------------------------------------------------------------------

void PDFTask::ForEach(int32_t startIndex, int32_t endIndex, const Action& action) {
  // endIndex is exclusive, and an empty action or range returns before a group is created.
  if (!action || startIndex >= endIndex) return;
  platform::threading::TaskGroup group;
  for (int32_t i = startIndex; i < endIndex; ++i) {
    // Each closure owns its PDFTask and so its own index; it does not refer to the loop variable,
    // which has moved on by the time the task runs. The action should not depend on the order of
    // the indexes.
    group.Add([task = PDFTask(i, action)] { task.Execute(); });
  }
  group.Run();
  // Waiting before the return keeps the group and the caller's action alive while tasks are still
  // using them.
  group.Wait();
}

}  // namespace qv::pdf
