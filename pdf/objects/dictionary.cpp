// Dictionaries: storing and looking up values, their token form, and the typed getters
// and adders.
#include "pdf/objects/dictionary.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/date_time.h"
#include "core/exception.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {

namespace {

// Keeps PDF values under string keys, converts them to and from plain C++ types, and writes them
// out as a dictionary with an optional stream after it. Values come in through the adders, which
// build a PDF object and pass it to the pointer form of Add and on to Store, where a null is
// replaced. On the way out, the resolving getters go through the virtual GetObject and the plain
// ones ask the map directly, so a derived dictionary changes only the first group. Number getters
// share AsNumber, and text getters share BytesOf. Array adders hold a local reference while they
// fill the array and hand it to the map last.
[[noreturn]] void RaiseInvalidCast() {
  throw core::InvalidCastException(std::string_view("Invalid class typecast"));
}

// Accepts both number kinds and gives null for a missing value or another type, so callers need
// one test to fall back to their default.
const PDFNumericObject* AsNumber(const PDFBase* object) {
  if (!object) return nullptr;
  const PDFBaseType type = object->ObjectType();
  if (type != PDFBaseType::Integer && type != PDFBaseType::Double) return nullptr;
  return static_cast<const PDFNumericObject*>(object);
}

// Indexed by the enum's ordinal in both directions, so the order here must follow the order of
// PDFAnnotationLineEndingStyle.
constexpr const char16_t* kLineEndingStyleNames[] = {
    u"None",        u"Square", u"Circle",     u"Diamond",      u"OpenArrow",
    u"ClosedArrow", u"Butt",   u"ROpenArrow", u"RClosedArrow", u"Slash"};
// Catches a style added on one side only. It compares lengths, so two names in swapped places
// would still compile.
static_assert(std::size(kLineEndingStyleNames) ==
              static_cast<size_t>(PDFAnnotationLineEndingStyle::Slash) + 1);

// Two reals agree within the larger of 1E-12 and 1E-12 times the smaller magnitude.
bool SameValue(double a, double b) {
  // The floor of 1E-12 keeps the tolerance usable near zero. For 1 and 1 + 5E-13 the tolerance is
  // 1E-12 and they agree; around 1000000 it grows to 1E-6.
  const double tolerance = std::max(1e-12, std::min(std::fabs(a), std::fabs(b)) * 1e-12);
  return std::fabs(a - b) <= tolerance;
}

}  // namespace

// There is no range check, so the style must be one of the enumerators from None to Slash.
core::StringView LineEndingStyleName(PDFAnnotationLineEndingStyle style) {
  return kLineEndingStyleNames[static_cast<size_t>(style)];
}

PDFAnnotationLineEndingStyle LineEndingStyleFromName(core::StringView name) {
  // Starts at 1 because "None" and an unknown name both end in the fallback below. "Circle"
  // matches at index 2, which is cast back to the style.
  for (size_t i = 1; i < std::size(kLineEndingStyleNames); ++i)
    if (name == kLineEndingStyleNames[i]) return static_cast<PDFAnnotationLineEndingStyle>(i);
  return PDFAnnotationLineEndingStyle::None;
}

// --- Core ------------------------------------------------------------------------------

PDFDictionary::~PDFDictionary() {
  // The dictionary holds no reference on its stream, so only the link is cleared and nothing is
  // released through it.
  streamRef_ = nullptr;
}

// Wrapping the raw pointer takes a reference at once, so an object fresh from new can be passed
// here directly and the map becomes its owner.
void PDFDictionary::Add(core::StringView key, PDFBase* value) {
  Store(key, Ref<PDFBase>(value));
}

void PDFDictionary::Store(core::StringView key, Ref<PDFBase>&& value) {
  // One search; storing the object the key holds already keeps it (the new reference is
  // taken before the old one is dropped).
  if (!value) value = Ref<PDFBase>(new PDFNull());
  // The reference is moved into the map, so value must not be used after this line.
  dictionary_.AddOrSetValue(key, std::move(value));
}

PDFBase* PDFDictionary::GetObject(core::StringView key) const {
  return dictionary_.Get(key);
}

// Asks the map directly and not GetObject, so the result is the stored value even in a class that
// overrides GetObject.
bool PDFDictionary::TryGetObject(core::StringView key, PDFBase*& value) const {
  return dictionary_.TryGetValue(key, value);
}

bool PDFDictionary::TryGetReference(core::StringView key, int32_t& number) const {
  PDFBase* value = nullptr;
  // An absent key leaves number as the caller set it.
  if (!dictionary_.TryGetValue(key, value)) return false;
  number = value ? value->Number() : kNotSetValue;
  return true;
}

void PDFDictionary::EnumKeys(const std::function<void(const core::String&)>& proc) const {
  // Calling an empty std::function would throw, so a missing procedure simply means no calls.
  if (!proc) return;
  // The procedure runs in the middle of the iteration and gets the key by reference, so it should
  // not add or remove entries of this dictionary.
  for (const auto& entry : dictionary_) proc(entry.Key);
}

void PDFDictionary::ResolveArray(PDFArray*) {}

void PDFDictionary::WriteStreamData(PDFWriter& writer) {
  // A stream is written with its keywords even when its data is empty, so it stays a
  // stream (an empty page content or form).
  if (streamRef_) WriteStream(writer, streamRef_->Data());
}

void PDFDictionary::AddReference(core::StringView, std::span<const uint8_t>, bool) {
  throw PDFException(std::string_view("AddReference(TBytes) is not supported"));
}

bool PDFDictionary::TryGetArray(core::StringView key, PDFArray*& array) const {
  // dynamic_cast turns a null pointer into null, so an absent key and a value of another class
  // both end as false with array set to null.
  array = dynamic_cast<PDFArray*>(dictionary_.Get(key));
  return array != nullptr;
}

void PDFDictionary::WriteStream(PDFWriter& writer, std::span<const uint8_t> data) {
  writer.Layout().BeginStreamData(writer);
  writer.WriteBytes(data);
  writer.Layout().EndStreamData(writer);
}

void PDFDictionary::Write(PDFWriter& writer) {
  const PDFWriterLayout& layout = writer.Layout();
  // Read before EnterDictionary, so the opening, the keys and the closing all get the same depth,
  // while nested values are written between EnterDictionary and LeaveDictionary.
  const int depth = writer.DictionaryDepth();
  size_t count = 0;
  // The layout needs the number of entries before the first is written. Null values are left out
  // here and in the loop below, and the two conditions must stay the same or the count would not
  // match the output.
  for (const auto& entry : dictionary_) count += entry.Value ? 1 : 0;
  layout.OpenDictionary(writer, depth, count);
  writer.EnterDictionary();
  size_t index = 0;
  for (const auto& entry : dictionary_) {
    if (!entry.Value) continue;
    // The index advances for written entries only: with three entries of which the second is null,
    // the layout sees a count of 2 and the indexes 0 and 1.
    layout.BeforeKey(writer, depth, index++);
    writer.WriteName(entry.Key);
    layout.BeforeValue(writer, *entry.Value, depth);
    entry.Value->Write(writer);
  }
  writer.LeaveDictionary();
  layout.CloseDictionary(writer, depth, count);
  // Comes after the closing of the dictionary, because the stream part follows the dictionary it
  // belongs to.
  WriteStreamData(writer);
}

// --- Typed getters ---------------------------------------------------------------------

PDFArray* PDFDictionary::GetArray(core::StringView key) const {
  // GetObject is virtual, so in a reader dictionary an array behind an indirect reference is found
  // too. A value of another type gives null and no exception.
  PDFBase* value = GetObject(key);
  return value && value->ObjectType() == PDFBaseType::Array ? static_cast<PDFArray*>(value)
                                                            : nullptr;
}

// The second key is tried when the first is absent or holds something other than an array. An
// empty array under the first key still counts as found.
PDFArray* PDFDictionary::GetArray(core::StringView key, core::StringView alternativeKey) const {
  PDFArray* array = GetArray(key);
  return array ? array : GetArray(alternativeKey);
}

bool PDFDictionary::GetArray(core::StringView key, PDFArray*& array) const {
  array = GetArray(key);
  return array != nullptr;
}

PDFDictionary* PDFDictionary::GetDictionary(core::StringView key) const {
  PDFBase* value = GetObject(key);
  return value && value->ObjectType() == PDFBaseType::Dictionary
             ? static_cast<PDFDictionary*>(value)
             : nullptr;
}

bool PDFDictionary::TryGetDictionary(core::StringView key, PDFDictionary*& value) const {
  value = dynamic_cast<PDFDictionary*>(dictionary_.Get(key));
  return value != nullptr;
}

PDFStream* PDFDictionary::GetStream(core::StringView key) const {
  PDFBase* value = GetObject(key);
  if (!value) return nullptr;
  auto* stream = dynamic_cast<PDFStream*>(value);
  if (!stream) RaiseInvalidCast();
  return stream;
}

bool PDFDictionary::TryGetStream(core::StringView key, PDFStream*& value) const {
  PDFBase* object = GetObject(key);
  // Cleared first, so the caller gets null on failure, whatever the variable held before.
  value = nullptr;
  if (auto* dictionary = dynamic_cast<PDFDictionary*>(object)) {
    value = dictionary->StreamRef();
  } else if (auto* stream = dynamic_cast<PDFStream*>(object)) {
    value = stream;
  }
  // A dictionary that has no stream attached also ends here as false.
  return value != nullptr;
}

bool PDFDictionary::GetBoolean(core::StringView key, bool defaultValue) const {
  const PDFBase* value = GetObject(key);
  if (value && value->ObjectType() == PDFBaseType::Boolean)
    return static_cast<const PDFBoolean*>(value)->Value();
  // Numbers are accepted as booleans: 0 is false and any other number, such as 0.5, is true.
  if (const PDFNumericObject* number = AsNumber(value)) return number->AsDouble() != 0;
  return defaultValue;
}

bool PDFDictionary::TryGetBoolean(core::StringView key, bool& value) const {
  const auto* boolean = dynamic_cast<const PDFBoolean*>(dictionary_.Get(key));
  // Strict, unlike GetBoolean: a number does not count, and value keeps what the caller put in
  // when the result is false.
  if (boolean) value = boolean->Value();
  return boolean != nullptr;
}

int32_t PDFDictionary::GetInteger(core::StringView key, int32_t defaultValue) const {
  const PDFBase* value = GetObject(key);
  // Integers are returned as stored; only reals take the rounding path below.
  if (value && value->ObjectType() == PDFBaseType::Integer)
    return static_cast<const PDFInteger*>(value)->Value();
  if (const PDFNumericObject* number = AsNumber(value)) return RoundToInt32(number->AsDouble());
  return defaultValue;
}

int32_t PDFDictionary::GetInteger(core::StringView key, core::StringView alternativeKey) const {
  // kNotSetValue serves as the mark for "nothing usable", so the second key is read when the first
  // is absent, not a number, or holds a value that IsIntegerValid rejects. If both fail, the
  // caller receives kNotSetValue.
  const int32_t value = GetInteger(key, kNotSetValue);
  return IsIntegerValid(value) ? value : GetInteger(alternativeKey, kNotSetValue);
}

double PDFDictionary::GetDouble(core::StringView key, double defaultValue) const {
  const PDFNumericObject* number = AsNumber(GetObject(key));
  return number ? number->AsDouble() : defaultValue;
}

int16_t PDFDictionary::GetSmallInt(core::StringView key, int16_t defaultValue) const {
  const double value = std::nearbyint(GetDouble(key, defaultValue));
  // Out of range gives the default and is not clamped as in GetInteger: 40000 returns
  // defaultValue, while 2.5 has become 2 and passes. Written as a negated range test so that NaN,
  // which fails every comparison, is caught before the cast.
  if (!(value >= -32768 && value <= 32767)) return defaultValue;
  return static_cast<int16_t>(value);
}

std::vector<double> PDFDictionary::GetDoubleArray(core::StringView key) const {
  std::vector<double> result;
  const PDFArray* array = GetArray(key);
  if (!array) return result;
  result.reserve(static_cast<size_t>(array->Count()));
  for (const Ref<PDFBase>& element : *array) {
    const PDFNumericObject* number = AsNumber(element.get());
    // An element that is no number keeps its place as kNotSetValue, so indexes in the result match
    // those in the array: [1 (a) 2.5] gives three values.
    result.push_back(number ? number->AsDouble() : kNotSetValue);
  }
  return result;
}

std::vector<double> PDFDictionary::CreateNumericList(core::StringView key) const {
  return PDFUtils::ArrayToDoubleArray(GetArray(key));
}

namespace {

// The bytes of a string value, or of an array of strings joined as AsString joins them,
// each by its own bytes; empty for anything else.
PDFBytesArray BytesOf(const PDFBase* value) {
  if (const auto* string = dynamic_cast<const PDFString*>(value)) return string->Bytes();
  const auto* array = dynamic_cast<const PDFArray*>(value);
  // Arrays that do not start with a string are refused as a whole; later elements of another class
  // are merely skipped below.
  if (!array || !array->IsString()) return {};
  PDFBytesArray bytes;
  const int32_t last = array->Count() - 1;
  for (int32_t i = 0; i <= last; ++i) {
    const auto* string = dynamic_cast<const PDFString*>(array->Elements(i));
    if (!string) continue;
    const PDFBytesArray part = string->Bytes();
    bytes.insert(bytes.end(), part.begin(), part.end());
    // The separator follows each string that is not at the last index. [(ab) 5 (c)] gives ab, CR,
    // LF, c: five bytes, with the number leaving no trace.
    if (i != last) {
      bytes.push_back('\r');
      bytes.push_back('\n');
    }
  }
  return bytes;
}

}  // namespace

PDFBytesArray PDFDictionary::GetBytes(core::StringView key) const {
  return BytesOf(GetObject(key));
}

core::String PDFDictionary::GetString(core::StringView key) const {
  // An ASCII string or name decodes to itself, without a copy of its bytes.
  const PDFBase* object = GetObject(key);
  if (const auto* string = dynamic_cast<const PDFString*>(object)) {
    const core::String& value = string->Value();
    // One character from 0x80 up sends the value to the decoder. The FE FF mark consists of such
    // characters, so UTF-16 text cannot slip through this shortcut. An empty value passes the test
    // and is returned as it is.
    if (std::all_of(value.begin(), value.end(), [](char16_t c) { return c < 0x80; })) return value;
  }
  return PDFUtils::ConvertToStr(std::span<const uint8_t>(BytesOf(object)));
}

core::String PDFDictionary::GetString(core::StringView key, core::StringView defaultValue) const {
  core::String value = GetString(key);
  // The default also replaces a value that is present but empty or has no text form, such as a
  // number.
  return value.empty() ? core::String(defaultValue) : value;
}

core::String PDFDictionary::GetTextString(core::StringView key) const {
  return PDFUtils::ConvertToText(GetBytes(key));
}

core::String PDFDictionary::GetTextString(core::StringView key,
                                          core::StringView defaultValue) const {
  const PDFBytesArray bytes = GetBytes(key);
  // The test is on the bytes and not on the decoded text, so a string holding just a byte order
  // mark does not bring in the default.
  return bytes.empty() ? core::String(defaultValue) : PDFUtils::ConvertToText(bytes);
}

bool PDFDictionary::TryGetString(core::StringView key, core::String& value) const {
  const auto* string = dynamic_cast<const PDFString*>(dictionary_.Get(key));
  // On failure value is left untouched, whereas TryGetTextString clears it.
  if (string) value = string->Value();
  return string != nullptr;
}

bool PDFDictionary::TryGetTextString(core::StringView key, core::String& value) const {
  // The result tells only whether the key exists: a present value without any string bytes still
  // gives true.
  if (!Contains(key)) {
    value.clear();
    return false;
  }
  value = GetTextString(key);
  return true;
}

double PDFDictionary::GetDate(core::StringView key) const {
  core::String text = GetString(key);
  const size_t d = text.find(u'D');
  // Text without a "D" is not taken for a date; whatever stands before the first "D" is dropped.
  if (d == core::String::npos) return kNotSetDate;
  text.erase(0, d);
  if (text.size() > 2 && text.compare(0, 2, u"D:") == 0) text.erase(0, 2);
  // Apostrophes and quotes may stand between the digits, and the fixed-width reading below needs
  // them gone.
  std::erase_if(text, [](char16_t c) { return c == u'"' || c == u'\''; });
  // The year is the one mandatory part, and digits(4) reads four characters without checking the
  // length itself.
  if (text.size() < 4) return kNotSetDate;
  size_t pos = 0;
  // Reads count characters from pos and moves past them. The caller must make sure they exist; a
  // character that is no digit counts as 0.
  auto digits = [&](size_t count) {
    int32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
      const char16_t c = text[pos + i];
      value = value * 10 + (c >= u'0' && c <= u'9' ? c - u'0' : 0);
    }
    pos += count;
    return value;
  };
  auto part = [&](int32_t defaultValue) {
    // A part that is cut off takes its default and leaves pos alone, so all parts after it do the
    // same. The unsigned subtraction cannot wrap, since pos advances only over characters known to
    // exist.
    return text.size() - pos >= 2 ? digits(2) : defaultValue;
  };
  core::DateTimeParts parts;
  // These calls must stay in this order, as each continues where the last one stopped. "D:200007"
  // gives year 2000, month 7, then day 1 and midnight from the defaults. Anything after the
  // seconds is not read.
  parts.Year = digits(4);
  parts.Month = part(1);
  parts.Day = part(1);
  parts.Hour = part(0);
  parts.Minute = part(0);
  parts.Second = part(0);
  parts.Millisecond = 0;
  double result = kNotSetDate;
  // The encoder has the last word on the parts; when it refuses them, the caller gets kNotSetDate.
  return core::TryEncodeDateTime(parts, result) ? result : kNotSetDate;
}

PDFRenderingIntent PDFDictionary::GetRenderingIntent(core::StringView key) const {
  return PDFUtils::ConvertToRenderingIntent(GetString(key));
}

PDFSignatureFlags PDFDictionary::GetSignatureFlags(core::StringView key) const {
  // A missing key reads as 0 and so gives None; 3 stands for both flags together.
  const int32_t value = GetInteger(key, 0);
  if (value <= 0) return PDFSignatureFlags::None;
  if (value == 1) return PDFSignatureFlags::SignaturesExist;
  if (value == 2) return PDFSignatureFlags::AppendOnly;
  return PDFSignatureFlags::SignaturesExist | PDFSignatureFlags::AppendOnly;
}

core::RectF PDFDictionary::GetRectangle(core::StringView key) const {
  const PDFBase* value = GetObject(key);
  // An absent key is no error and gives a default rectangle; only a present value of the wrong
  // class raises.
  if (!value) return {};
  const auto* array = dynamic_cast<const PDFArray*>(value);
  if (!array) RaiseInvalidCast();
  return PDFUtils::NormalizeRectF(PDFUtils::ArrayToRectF(array));
}

core::RectF PDFDictionary::GetRectangle(core::StringView key,
                                        const core::RectF& defaultValue) const {
  // The default covers an absent key only. A present value that is no array still raises in the
  // call to GetRectangle.
  return Contains(key) ? GetRectangle(key) : defaultValue;
}

PDFRectangle PDFDictionary::GetRectangleEx(core::StringView key) {
  PDFArray* array = GetArray(key);
  // Unlike GetRectangle, a value of another type is treated as absent and gives the null
  // rectangle, which GetPadding relies on.
  if (!array) return PDFRectangle::Null();
  // Must come before the rectangle is built from the array, so that indirect coordinates have been
  // replaced by their numbers. As this may change the array, the method is not const.
  ResolveArray(array);
  return PDFRectangle(array);
}

PDFTransformationMatrix PDFDictionary::GetMatrix(core::StringView key) const {
  const PDFArray* array = GetArray(key);
  // With fewer than six numbers the default matrix is returned and no partial one is built;
  // elements after the sixth are ignored.
  if (!array || array->Count() < 6) return PDFTransformationMatrix();
  auto n = [&](int32_t i) {
    return static_cast<float>(PDFUtils::ConvertToDouble(array->Elements(i)));
  };
  return PDFTransformationMatrix(n(0), n(1), n(2), n(3), n(4), n(5));
}

std::vector<core::PointF> PDFDictionary::GetPoints(core::StringView key) const {
  PDFArray* array = nullptr;
  if (!TryGetArray(key, array)) return {};
  return PDFUtils::ArrayToPoints(array);
}

std::vector<PDFQuadrilateral> PDFDictionary::GetQuadrilateralArray() const {
  std::vector<PDFQuadrilateral> result;
  PDFArray* array = nullptr;
  // One quadrilateral takes eight numbers, four points of x and y. An incomplete one makes the
  // whole array unusable: 16 elements give two quadrilaterals, 12 give none.
  if (!TryGetArray(u"QuadPoints", array) || array->Count() % 8 != 0) return result;
  auto point = [&](int32_t i) {
    return core::PointF{static_cast<float>(PDFUtils::ConvertToDouble(array->Elements(i))),
                        static_cast<float>(PDFUtils::ConvertToDouble(array->Elements(i + 1)))};
  };
  result.reserve(static_cast<size_t>(array->Count() / 8));
  for (int32_t i = 0; i < array->Count(); i += 8)
    result.emplace_back(point(i), point(i + 2), point(i + 4), point(i + 6));
  return result;
}

bool PDFDictionary::TryGetLineEndingStyle(PDFAnnotationLineEndingStyle& start,
                                          PDFAnnotationLineEndingStyle& finish) const {
  PDFArray* array = nullptr;
  if (TryGetArray(u"LE", array) && array->Count() == 2) {
    // An element that is no string or name leaves its output unchanged, and the result is still
    // true, so callers should set both styles beforehand.
    if (const auto* s = dynamic_cast<const PDFString*>(array->Elements(0)))
      start = LineEndingStyleFromName(s->Value());
    if (const auto* s = dynamic_cast<const PDFString*>(array->Elements(1)))
      finish = LineEndingStyleFromName(s->Value());
    return true;
  }
  core::String name;
  // A single name describes the finish only. The result is false although finish may have changed,
  // so false does not mean that nothing was read.
  if (TryGetString(u"LE", name)) finish = LineEndingStyleFromName(name);
  return false;
}

PDFRectangle PDFDictionary::GetPadding(const PDFRectangle& bounds) {
  const PDFRectangle rd = GetRectangleEx(u"RD");
  // Without a usable array under "RD" the null rectangle is passed on, which lets the caller tell
  // "no padding given" from a padding of zeros.
  if (rd.IsNull()) return rd;
  float left = std::max(rd.Left, 0.0f);
  float right = std::max(rd.Right, 0.0f);
  float top = std::max(rd.Top, 0.0f);
  float bottom = std::max(rd.Bottom, 0.0f);
  // Paddings that do not fit the bounds shrink in proportion to their share.
  auto fit = [](float& a, float& b, float available) {
    const float sum = a + b;
    // The second condition keeps the divisions below from dividing by zero when both paddings are
    // 0.
    if (sum <= available || sum <= 0) return;
    const float excess = sum - available;
    // Both shares are computed before either padding changes. With a = 30, b = 10 and 20
    // available, the excess is 20 and the shares are 15 and 5, leaving 15 and 5: they fill the
    // space exactly and keep their ratio of 3 to 1.
    const float da = excess * a / sum;
    const float db = excess * b / sum;
    a -= da;
    b -= db;
  };
  fit(left, right, bounds.GetWidth());
  fit(top, bottom, bounds.GetHeight());
  // The constructor takes left, bottom, right, top, which differs from the order of the reads
  // above.
  return PDFRectangle(left, bottom, right, top);
}

// --- Typed adders ----------------------------------------------------------------------

void PDFDictionary::Add(core::StringView key, int32_t value) {
  // A skipped value does not remove an entry stored earlier under the key, and this holds for the
  // other skipping adders too. Call Remove first when the old value must go.
  if (IsIntegerValid(value)) Add(key, new PDFInteger(value));
}

void PDFDictionary::Add(core::StringView key, int32_t value, int32_t defaultValue) {
  if (value != defaultValue) Add(key, value);
}

void PDFDictionary::Add(core::StringView key, double value) {
  if (IsDoubleValid(value)) Add(key, new PDFNumericObject(value));
}

void PDFDictionary::Add(core::StringView key, double value, double defaultValue) {
  // Compared with a tolerance, so a value that differs from the default only by rounding noise is
  // not written.
  if (!SameValue(value, defaultValue)) Add(key, value);
}

void PDFDictionary::Add(core::StringView key, bool value) {
  // Written even when false; the overload with a default is the one that can leave it out.
  Add(key, new PDFBoolean(value));
}

void PDFDictionary::Add(core::StringView key, bool value, bool defaultValue) {
  if (value != defaultValue) Add(key, value);
}

void PDFDictionary::Add(core::StringView key, core::StringView value) {
  if (!value.empty()) Add(key, new PDFString(core::String(value)));
}

void PDFDictionary::Add(core::StringView key, core::StringView value,
                        core::StringView defaultValue) {
  // Here the default is a substitute and not a reason to skip: an empty value stores defaultValue,
  // and a value equal to it is stored as well. Nothing is stored only if both are empty.
  Add(key, value.empty() ? defaultValue : value);
}

void PDFDictionary::Add(core::StringView key, std::span<const uint8_t> value) {
  if (!value.empty()) Add(key, new PDFString(value));
}

void PDFDictionary::AddBytes(core::StringView key, PDFBytesArray value) {
  if (!value.empty()) Add(key, new PDFBytes(std::move(value)));
}

void PDFDictionary::AddName(core::StringView key, core::StringView value, bool skipIfNull) {
  // With skipIfNull false, an empty value is stored as an empty name.
  if (skipIfNull && value.empty()) return;
  Add(key, new PDFName(core::String(value)));
}

void PDFDictionary::AddName(core::StringView key, PDFRenderingIntent value) {
  Add(key, new PDFName(PDFUtils::ConvertToStr(value)));
}

void PDFDictionary::AddDate(core::StringView key, double value) {
  // Only the exact mark kNotSetDate is skipped.
  if (value != kNotSetDate) Add(key, new PDFString(PDFUtils::ConvertToStr(value)));
}

void PDFDictionary::AddReference(core::StringView key, int32_t number, int32_t generation) {
  Add(key, new PDFReference(number, generation));
}

void PDFDictionary::Add(core::StringView key, std::span<const double> values, bool skipIfNull) {
  // With skipIfNull false, an empty list is stored as an empty array, which the two overloads for
  // integers and ranges below never do.
  if (skipIfNull && values.empty()) return;
  // The local reference keeps the array alive while it is filled. Add takes a second one for the
  // map, and the local one is dropped on return, leaving the map as the holder.
  auto array = MakeRef<PDFArray>();
  array->Add(values);
  Add(key, array.get());
}

void PDFDictionary::Add(core::StringView key, std::span<const int32_t> values) {
  if (values.empty()) return;
  auto array = MakeRef<PDFArray>();
  for (int32_t v : values) array->Add(v);
  Add(key, array.get());
}

void PDFDictionary::Add(core::StringView key, std::span<const DoubleRange> values) {
  if (values.empty()) return;
  auto array = MakeRef<PDFArray>();
  for (const DoubleRange& range : values) array->Add(range);
  Add(key, array.get());
}

void PDFDictionary::Add(core::StringView key, core::PointF value) {
  // The temporary reference from PointToArray lives until the end of the full expression, so the
  // pointer is still valid when Add takes its own reference. Storing the bare pointer in a
  // variable first would leave it dangling.
  Add(key, PDFUtils::PointToArray(value).get());
}

void PDFDictionary::Add(core::StringView key, std::span<const core::PointF> values) {
  if (!values.empty()) Add(key, PDFUtils::PointsToArray(values).get());
}

void PDFDictionary::Add(core::StringView key, const core::RectF& value, bool skipIfNull,
                        bool checkRect) {
  // Only a rectangle with all four sides at exactly 0 counts as null; one without area elsewhere,
  // such as 5 5 5 5, is written.
  if (skipIfNull && value.Left == 0 && value.Top == 0 && value.Right == 0 && value.Bottom == 0)
    return;
  Add(key, PDFUtils::RectToArray(value, checkRect).get());
}

void PDFDictionary::Add(core::StringView key, const core::RectF& value,
                        const core::RectF& defaultValue) {
  // Compared with a tolerance of 0.001, so tiny differences in the coordinates do not cause an
  // entry.
  if (!PDFUtils::RectIsEqual(value, defaultValue, 0.001f)) Add(key, value, true, true);
}

void PDFDictionary::Add(core::StringView key, const PDFRectangle& value, bool skipIfNull) {
  if (skipIfNull && value.IsNull()) return;
  auto array = MakeRef<PDFArray>();
  // The order left, bottom, right, top is that of a PDF rectangle array and must not be changed to
  // that of the fields in RectF.
  array->Add(static_cast<double>(value.Left));
  array->Add(static_cast<double>(value.Bottom));
  array->Add(static_cast<double>(value.Right));
  array->Add(static_cast<double>(value.Top));
  Add(key, array.get());
}

void PDFDictionary::Add(core::StringView key, const PDFTransformationMatrix& matrix,
                        bool skipNullOrIdentity) {
  // Leaving out the identity keeps the output small; pass false where the entry has to be present.
  if (skipNullOrIdentity && (matrix.IsNull() || matrix.IsIdentity())) return;
  Add(key, PDFUtils::MatrixToArray(matrix).get());
}

void PDFDictionary::Add(core::StringView key, PDFAnnotationLineEndingStyle start,
                        PDFAnnotationLineEndingStyle finish) {
  // Skipped only when both ends are None. If one is set, both names are written, such as None and
  // Square, because TryGetLineEndingStyle takes an array only with exactly two elements.
  if (start == PDFAnnotationLineEndingStyle::None && finish == PDFAnnotationLineEndingStyle::None)
    return;
  auto array = MakeRef<PDFArray>();
  array->AddName(core::String(LineEndingStyleName(start)));
  array->AddName(core::String(LineEndingStyleName(finish)));
  Add(key, array.get());
}

void PDFDictionary::Add(core::StringView key, PDFSignatureFlags value) {
  Add(key, static_cast<int32_t>(value));
}

void PDFDictionary::AddQuadrilateralArray(std::span<const PDFQuadrilateral> value) {
  if (value.empty()) return;
  auto array = MakeRef<PDFArray>();
  // The numbers of all quadrilaterals go into one flat array, without nesting, which is the form
  // GetQuadrilateralArray reads back in steps of eight.
  for (const PDFQuadrilateral& q : value) array->Add(std::span<const double>(q.GetAsArray()));
  Add(u"QuadPoints", array.get());
}

}  // namespace qv::pdf
