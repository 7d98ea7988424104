// The shared class operations of the PDF engine: errors and the silent abort, the byte
// tests of the parsers, conversions of PDF values, text decodings, the PDF date format,
// enumerations, colours, array and plane-geometry helpers; and the parallel loop.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/stream.h"
#include "core/strings.h"
#include "pdf/objects/color.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFUtils {
 public:
  // --- Errors ----------------------------------------------------------------------

  // The parsers' silent stop: PDFAbortException with an empty message.
  [[noreturn]] static void Abort();
  // Raises the exception class (PDFException by default) with the message; an empty
  // message is replaced by the invalid-format text.
  template <typename E = PDFException>
  [[noreturn]] static void RaiseException(core::StringView message = {}) {
    throw E(MessageOrDefault(message));
  }
  [[noreturn]] static void RaiseNotImplementedException();
  // Marks a doubtful input that reading goes on after; does nothing.
  static void RaiseTestException(core::StringView) {}

  // --- Bytes and characters of the parsers -----------------------------------------

  // "0".."9", "A".."F", "a".."f" to 0..15; any other byte aborts.
  static uint8_t ByteToHexDigit(uint8_t value);
  static bool IsDigit(uint8_t value) { return value >= '0' && value <= '9'; }
  static bool IsHexDigit(uint8_t value);
  static bool IsPeriod(uint8_t value) { return value == '.' || value == ','; }
  static bool IsSpace(uint8_t value) { return value == ' '; }
  // NUL, TAB, LF, FF, CR and space.
  static bool IsWhiteSpace(uint8_t value) {
    return value == 0 || value == 9 || value == 10 || value == 12 || value == 13 || value == 32;
  }
  static uint8_t ConvertToDigit(uint8_t value) { return IsDigit(value) ? value - '0' : 0; }
  // One byte per character, its low byte.
  static PDFBytesArray StrToByteArray(core::StringView text);
  // One character per byte.
  static core::String BytesToStr(std::span<const uint8_t> data);
  // The bytes up to CR or LF (which is consumed, not kept) one character per byte; at
  // the end of the stream the bytes read so far. After CR LF the LF starts the next
  // read.
  static core::String ReadLine(core::Stream& stream);
  static bool IsDoubleValid(double value) { return pdf::IsDoubleValid(value); }
  static bool IsIntegerValid(int32_t value) { return pdf::IsIntegerValid(value); }

  // --- Values of PDF objects -------------------------------------------------------

  // A number as a real; anything else (null included) kNotSetValue.
  static double ConvertToDouble(const PDFBase* object);
  static double ConvertToDouble(const PDFBase* object, double defaultValue);
  // An integer's value, a real truncated toward zero (clamped); else kNotSetValue.
  static int32_t ConvertToInt(const PDFBase* object);
  // An integer's value; anything else (reals too) the default.
  static int32_t ConvertToInt(const PDFBase* object, int32_t defaultValue);
  // value + 0.5 truncated toward zero, clamped to 32 bits.
  static int32_t ConvertToInt(double value);
  // A number in single precision; null and PDFNull give -2147483648, other objects
  // kNotSetValue.
  static float ConvertToSingle(const PDFBase* object);
  static bool ConvertToBoolean(const PDFBase* object, bool defaultValue);
  // Rounded half to even, its low 8 bits.
  static uint8_t ConvertToByte(double value);
  // A string's or name's value, else empty.
  static core::String ConvertToStr(const PDFBase* object);
  static bool IsReference(const PDFBase* object);

  // --- Text decodings (never raise: a failure gives empty text) --------------------

  // A PDF text string: UTF-16BE after FE FF, else the PDF document encoding.
  static core::String ConvertToText(std::span<const uint8_t> data);
  // The text in the PDF document encoding, a byte per character; the index of the first
  // character that encoding lacks (a surrogate pair counts as that character) when one does.
  static size_t ConvertFromText(core::StringView text, PDFBytesArray& bytes);
  // UTF-16BE after FE FF, else code page 1252.
  static core::String ConvertToStr(std::span<const uint8_t> data);
  // UTF-16BE with its first character (the byte-order mark) removed.
  static core::String ConvertToUnicode(std::span<const uint8_t> data);
  static core::String ConvertToStr(std::span<const uint8_t> data, size_t length);
  static core::String ConvertToBigEndianUnicode(std::span<const uint8_t> data);
  static core::String ConvertToBigEndianUnicode(std::span<const uint8_t> data, size_t byteIndex,
                                                size_t charCount);
  static core::String ConvertToASCIIString(std::span<const uint8_t> data);
  static core::String ConvertToUTF8String(std::span<const uint8_t> data);
  // UTF-8 when the bytes are valid UTF-8, else code page 1252.
  static core::String ConvertToString(std::span<const uint8_t> data);
  static bool IsUnicode(std::span<const uint8_t> data);
  // Some character is above code 126 (such text is written as UTF-16).
  static bool IsUnicodeString(core::StringView text);

  // --- Dates -----------------------------------------------------------------------

  // A PDF date of the local date-time: "D:YYYYMMDDHHmmSS" and the local offset at that
  // date ("Z" at universal time, else +HH'mm' or -HH'mm'); the time itself is written
  // as given.
  static core::String ConvertToStr(double dateTime);
  // The same with the offset from universal time given (minutes east of Greenwich).
  static core::String FormatDate(double dateTime, int32_t utcOffsetMinutes);

  // --- Enumerations and small tables -----------------------------------------------

  static core::String ConvertToStr(PDFVersion version);
  static core::String ConvertToStr(PDFRenderingIntent intent);
  // The four names to their intents; any other name gives RelativeColorimetric.
  static PDFRenderingIntent ConvertToRenderingIntent(core::StringView name);
  static PDFRotationAngle ConvertToRotationAngle(int32_t degrees);
  static int32_t ConvertToIntEx(PDFRotationAngle step);
  // Adds 360 while below 0, subtracts 360 while above 270.
  static int32_t NormalizeRotate(int32_t rotate);
  // Radians brought into [0, 2π).
  static double NormalizeAngle(double angle);
  static std::vector<int32_t> ConvertToPageIndexes(int32_t pageCount);
  static bool IsPageRangeValid(std::span<const int32_t> indexes, int32_t pageCount, bool zeroBased);
  // Runs of consecutive values (rising or falling by 1) as first-last, joined by ",".
  static core::String ConvertToPageRanges(std::span<const int32_t> indexes);
  static core::String FormatFileSize(int64_t size, bool automatic);
  // A new GUID's hexadecimal digits (upper case), cut to the first 31.
  static core::String GenerateGUID();
  static bool IsOpaqueValue(double alpha) { return alpha > 0.99808; }
  static bool IsTransparentValue(double alpha) { return alpha < 0.002; }
  static bool IsSemiTransparentValue(double alpha) {
    return !IsOpaqueValue(alpha) && !IsTransparentValue(alpha);
  }

  // --- Colours ---------------------------------------------------------------------

  // Each component × 255 through ConvertToByte; kColorNone for the null colour.
  static PlatformColor ConvertToColor(const PDFColor& color);
  // Each byte over 255; kColorNone gives the null colour.
  static PDFColor ConvertToColor(PlatformColor value);
  // 0xAARRGGBB with alpha × 255 (255 for the null colour).
  static uint32_t ConvertToAlphaColor(const PDFColor& color, double alpha);

  // --- Arrays, geometry and lists --------------------------------------------------

  static std::vector<double> ArrayToDoubleArray(const PDFArray* array);
  static PDFRectangle ArrayToRectangle(const PDFArray* array) { return PDFRectangle(array); }
  // Left, Bottom, Right, Top from elements 0..3 (as Left, Top, Right, Bottom of the
  // record); fewer elements or no array give the empty rectangle.
  static core::RectF ArrayToRectF(const PDFArray* array);
  static core::PointF ArrayToPointF(const PDFArray* array, int32_t index);
  // x y pairs; an odd count or no array gives no points.
  static std::vector<core::PointF> ArrayToPoints(const PDFArray* array);
  // Six numbers; fewer give the identity.
  static PDFTransformationMatrix ArrayToMatrix(const PDFArray* array);
  static Ref<PDFArray> MatrixToArray(const PDFTransformationMatrix& matrix);
  static Ref<PDFArray> PointToArray(core::PointF point);
  // Null for no points.
  static Ref<PDFArray> PointsToArray(std::span<const core::PointF> points);
  // [Left Bottom Right Top]; with checkRect the smaller of Bottom and Top second.
  static Ref<PDFArray> RectToArray(const core::RectF& rect, bool checkRect);

  static float Distance(core::PointF a, core::PointF b);
  // To the nearest point of the segment a-b.
  static float DistanceToSegment(core::PointF point, core::PointF a, core::PointF b);
  // The least distance to the four edges, each taken as a segment (a point inside gets
  // its distance to the nearest edge).
  static float DistanceToRect(core::PointF point, const core::RectF& rect);
  // The distance from a to b along the direction turned by the angle (radians); the x
  // difference for angle 0.
  static float OrientedDistance(core::PointF a, core::PointF b, float angle);
  // The point turned about the origin by the angle (radians, counter-clockwise).
  static core::PointF RotatePoint(core::PointF point, float angle);
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  static float Dot(core::PointF a, core::PointF b) { return a.X * b.X + a.Y * b.Y; }
  static core::PointF Subtract(core::PointF a, core::PointF b) { return {a.X - b.X, a.Y - b.Y}; }

  // Rectangles here have Top above Bottom in value (y growing downwards). True when
  // the common part (larger Left and Top, smaller Right and Bottom) has a positive
  // width and height, so touching rectangles do not intersect.
  static bool Intersects(const core::RectF& a, const core::RectF& b);
  static bool Intersects(core::RectF& intersection, const core::RectF& a, const core::RectF& b);
  // The point lies within the edges (edges included).
  static bool Contains(const core::RectF& rect, core::PointF point);
  // The inner rectangle lies within the outer one (edges included).
  static bool RectContain(const core::RectF& outer, const core::RectF& inner);
  // Left and Top included, Right and Bottom excluded.
  static bool PtInRect(const core::RectF& rect, core::PointF point);
  // The rectangle cut to the bounds.
  static core::RectF TrimRect(const core::RectF& rect, const core::RectF& bounds);
  static bool IsRectEmpty(const core::RectF& rect);
  // Top and Bottom exchanged when Bottom is the greater (Left and Right untouched).
  static core::RectF NormalizeRectF(const core::RectF& rect);
  static bool RectIsEqual(const core::RectF& a, const core::RectF& b, float tolerance);

  template <typename T>
  static T Min(T a, T b) {
    return b < a ? b : a;
  }
  template <typename T>
  static T Max(T a, T b) {
    return a < b ? b : a;
  }
  // The value clamped; the maximum when it is below the minimum.
  template <typename T>
  static T MinMax(T value, T minimum, T maximum) {
    if (maximum < minimum) return maximum;
    return value < minimum ? minimum : (maximum < value ? maximum : value);
  }
  static bool StartsWith(core::StringView text, core::StringView prefix);
  static bool EndsWith(core::StringView text, core::StringView suffix);
  // Splits at a one-character delimiter, or at any character of a longer one; a count
  // of -1 keeps all parts, otherwise the first `count`.
  static std::vector<core::String> Split(core::StringView text, core::StringView delimiter,
                                         int32_t count = -1);
  // At most `count` parts, the last taking the rest; a trailing delimiter adds an
  // empty part.
  static std::vector<core::String> CustomSplitFieldName(core::StringView text,
                                                        core::StringView delimiter, int32_t count);
  // The parent name and the rest, split at the first ".".
  static std::vector<core::String> SplitFieldName(core::StringView fullName) {
    return CustomSplitFieldName(fullName, u".", 2);
  }

  // Writes the bytes to the file atomically (the previous file survives a failure).
  static void SaveToFile(const core::String& fileName, std::span<const uint8_t> data);

 private:
  static core::String MessageOrDefault(core::StringView message);
};

// One step of a parallel loop.
class PDFTask {
 public:
  using Action = std::function<void(int32_t)>;
  PDFTask(int32_t index, Action action) : action_(std::move(action)), index_(index) {}
  void Execute() const { action_(index_); }

  // Runs the action for every index from `startIndex` up to `endIndex` - 1 on the
  // platform's workers and waits until all have run. The action must be safe to run
  // on several threads at once; the first exception it raised is rethrown.
  static void ForEach(int32_t startIndex, int32_t endIndex, const Action& action);

 private:
  Action action_;
  int32_t index_;
};

}  // namespace qv::pdf
