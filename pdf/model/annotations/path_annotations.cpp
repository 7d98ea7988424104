// Path annotations and their measures: reading and writing.
#include "pdf/model/annotations/path_annotations.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "pdf/model/annotations/path_appearance_builders.h"
#include "pdf/model/document_repository.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// Indexed by the numeric value of PDFNumberFormatDisplayFormat in Write, so the order must follow
// that enumeration: decimal, fraction, round, truncate. Moving an entry would write a different
// format than the one held.
constexpr core::StringView kDisplayFormatNames[] = {u"D", u"F", u"R", u"T"};
// Indexed by PDFNumberFormatLabelPosition in the same way, suffix first and prefix second.
constexpr core::StringView kLabelPositionNames[] = {u"S", u"P"};

bool PathKeyIn(core::StringView key, std::initializer_list<core::StringView> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Runs one reading step on its own, so that a malformed key costs only that key: the field keeps
// what it held when the exception came and the caller goes on with the next key. Wrap one key per
// call; two keys in one call would share their fate.
template <typename F>
void ReadPathKey(F&& proc) {
  // The abort handler has to stand first. Handlers are tried in order, so behind the general one
  // an abort that derives from core::Exception would be swallowed and reading would go on.
  // Exceptions outside core::Exception pass through as well.
  try {
    proc();
  } catch (const PDFAbortException&) {
    throw;
  } catch (const core::Exception&) {
  }
}

// Accepts null and answers false, so callers can pass the result of a lookup without testing it.
// Both number types count, since a file may write 1 or 1.0 for the same value.
bool IsPathNumber(const PDFBase* value) {
  return value && (value->ObjectType() == PDFBaseType::Integer ||
                   value->ObjectType() == PDFBaseType::Double);
}

// An optional number: the missing number when absent.
float PathOptionalNumber(PDFDictionary& dictionary, core::StringView key) {
  // A value of another type, such as a name or a string, is treated like an absent key and does
  // not raise an error.
  PDFBase* value = dictionary.GetObject(key);
  if (!IsPathNumber(value)) return static_cast<float>(kNotSetValue);
  return static_cast<float>(PDFUtils::ConvertToDouble(value));
}

// Counterpart of PathOptionalNumber: a number that is not valid adds no key, so an absent length
// stays absent instead of turning into 0.
void AddPathOptionalNumber(PDFWriterDictionary& dictionary, core::StringView key, float value) {
  if (PDFUtils::IsDoubleValid(value)) dictionary.Add(key, static_cast<double>(value));
}

}  // namespace

// --- Number format -------------------------------------------------------------------------

void PDFNumberFormat::ReadDictionary(PDFDictionary& dictionary) {
  // Kept for Write, which passes it to WritesAnnotationKey together with the current values.
  source_ = &dictionary;
  label_ = dictionary.GetTextString(u"U");
  PDFBase* c = dictionary.GetObject(u"C");
  // The conversion factor is the one entry without a fallback: missing, not a number or not a
  // valid double, it aborts the whole format. The others below fall back to a default when absent.
  if (!IsPathNumber(c) || !PDFUtils::IsDoubleValid(PDFUtils::ConvertToDouble(c))) PDFUtils::Abort();
  conversionFactor_ = static_cast<float>(PDFUtils::ConvertToDouble(c));
  truncateLowOrderZeros_ = dictionary.GetBoolean(u"FD", false);
  // The defaults of these four texts are repeated as the standard values in Write. Change both
  // together, or a default would no longer be recognised as one when writing.
  digitalGroupingDelimiter_ = dictionary.GetTextString(u"RT", u",");
  decimalDelimiter_ = dictionary.GetTextString(u"RD", u".");
  prefix_ = dictionary.GetTextString(u"PS", u" ");
  suffix_ = dictionary.GetTextString(u"SS", u" ");
  // An absent "F" means decimal, but a name that is present and unknown falls through to truncate.
  const core::String f = dictionary.Contains(u"F") ? dictionary.GetString(u"F") : u"D";
  displayFormat_ = f == u"D"   ? PDFNumberFormatDisplayFormat::dfDecimal
                   : f == u"F" ? PDFNumberFormatDisplayFormat::dfFraction
                   : f == u"R" ? PDFNumberFormatDisplayFormat::dfRound
                               : PDFNumberFormatDisplayFormat::dfTruncate;
  // "D" has two meanings: the precision of a decimal format and the denominator of a fraction. It
  // is read for these two formats only; with round or truncate both fields keep the values they
  // had.
  if (displayFormat_ == PDFNumberFormatDisplayFormat::dfDecimal) {
    precision_ = dictionary.GetInteger(u"D", 100);
    // Accepts 1 and the positive multiples of ten. So 1, 10 and 100 pass, while 0, -10 and 15
    // abort.
    if (precision_ != 1 && (precision_ <= 0 || precision_ % 10 != 0)) PDFUtils::Abort();
  } else if (displayFormat_ == PDFNumberFormatDisplayFormat::dfFraction) {
    denominator_ = dictionary.GetInteger(u"D", 16);
    if (denominator_ < 0) PDFUtils::Abort();
  }
  // Suffix for an absent "O" and for "S"; any other string gives prefix.
  labelPosition_ = !dictionary.Contains(u"O") || dictionary.GetString(u"O") == u"S"
                       ? PDFNumberFormatLabelPosition::lpSuffix
                       : PDFNumberFormatLabelPosition::lpPrefix;
}

void PDFNumberFormat::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  if (!label_.empty()) dictionary.Add(u"U", core::StringView(label_));
  dictionary.Add(u"C", static_cast<double>(conversionFactor_));
  // The third argument of each WritesAnnotationKey call below says whether the value equals the
  // default that ReadDictionary assumes for an absent key, so the two methods must agree on those
  // defaults.
  const PDFDictionary* source = source_.get();
  if (WritesAnnotationKey(source, u"FD", !truncateLowOrderZeros_))
    dictionary.Add(u"FD", truncateLowOrderZeros_);
  const auto addText = [&](core::StringView key, const core::String& value,
                           core::StringView standard) {
    if (WritesAnnotationKey(source, key, value == standard || value.empty()))
      dictionary.Add(key, core::StringView(value.empty() ? core::String(standard) : value));
  };
  addText(u"RT", digitalGroupingDelimiter_, u",");
  addText(u"RD", decimalDelimiter_, u".");
  addText(u"PS", prefix_, u" ");
  addText(u"SS", suffix_, u" ");
  if (WritesAnnotationKey(source, u"F", displayFormat_ == PDFNumberFormatDisplayFormat::dfDecimal))
    dictionary.AddName(u"F", kDisplayFormatNames[static_cast<size_t>(displayFormat_)]);
  // The two conditions on the display format exclude each other, so "D" is added at most once,
  // with the number that fits the format.
  if (displayFormat_ == PDFNumberFormatDisplayFormat::dfDecimal &&
      WritesAnnotationKey(source, u"D", precision_ == 100))
    dictionary.Add(u"D", precision_);
  if (displayFormat_ == PDFNumberFormatDisplayFormat::dfFraction &&
      WritesAnnotationKey(source, u"D", denominator_ == 16))
    dictionary.Add(u"D", denominator_);
  if (WritesAnnotationKey(source, u"O", labelPosition_ == PDFNumberFormatLabelPosition::lpSuffix))
    dictionary.AddName(u"O", kLabelPositionNames[static_cast<size_t>(labelPosition_)]);
}

// --- Measure -------------------------------------------------------------------------------

PDFRectilinearMeasure::~PDFRectilinearMeasure() = default;

// Returns null for a missing key and for an empty array alike, so a list that exists has at least
// one format. ReadDictionary relies on this when it tests its required lists with a plain null
// check.
std::unique_ptr<PDFNumberFormatList> PDFRectilinearMeasure::ReadList(PDFDictionary& dictionary,
                                                                     core::StringView key) {
  PDFArray* array = dictionary.GetArray(key);
  if (!array || array->Count() == 0) return nullptr;
  auto list = std::make_unique<PDFNumberFormatList>();
  PDFCustomRepository* repository = GetRepository();
  for (int32_t i = 0; i < array->Count(); ++i) {
    PDFBase* element = array->Elements(i);
    // Array elements may be references, which are resolved here before the type test. Without a
    // repository the element is taken as it stands.
    if (repository) element = repository->ResolveReference(element);
    // One bad element aborts the list as a whole; skipping it would shift the formats behind it,
    // and their order is kept.
    if (!element || element->ObjectType() != PDFBaseType::Dictionary) PDFUtils::Abort();
    Ref<PDFNumberFormat> format = MakeRef<PDFNumberFormat>(this);
    format->Read(element);
    list->push_back(std::move(format));
  }
  return list;
}

void PDFRectilinearMeasure::ReadDictionary(PDFDictionary& dictionary) {
  source_ = &dictionary;
  scaleRatio_ = dictionary.GetTextString(u"R");
  xAxis_ = ReadList(dictionary, u"X");
  distance_ = ReadList(dictionary, u"D");
  area_ = ReadList(dictionary, u"A");
  // These two exits come after the first four entries are stored. A measure of another subtype, or
  // one lacking a required entry, therefore still holds and writes back what was read, while the
  // axis, angle, slope, origin and factor entries keep their initial values.
  if (dictionary.Contains(u"Subtype") && dictionary.GetString(u"Subtype") != u"RL") return;
  // "R", "X", "D" and "A" must all be present before the optional entries are looked at.
  if (scaleRatio_.empty() || !xAxis_ || !distance_ || !area_) return;
  yAxis_ = ReadList(dictionary, u"Y");
  angle_ = ReadList(dictionary, u"T");
  lineSlope_ = ReadList(dictionary, u"S");
  // The origin is taken whole or not at all: exactly two elements, both numbers. An array such as
  // [10] or [10 20 30] leaves the field unchanged.
  if (PDFArray* o = dictionary.GetArray(u"O");
      o && o->Count() == 2 && IsPathNumber(o->Elements(0)) && IsPathNumber(o->Elements(1)))
    origin_ = {static_cast<float>(PDFUtils::ConvertToDouble(o->Elements(0))),
               static_cast<float>(PDFUtils::ConvertToDouble(o->Elements(1)))};
  PDFBase* cyx = dictionary.GetObject(u"CYX");
  // Anything but a number becomes the missing number, which Write leaves out.
  yToXFactor_ = IsPathNumber(cyx) ? PDFUtils::ConvertToDouble(cyx) : kNotSetValue;
}

void PDFRectilinearMeasure::WriteList(PDFWriterHelper& helper, PDFWriterDictionary& dictionary,
                                      core::StringView key, const PDFNumberFormatList* list) {
  // A null list adds no key, matching ReadList, which gives null when the key was absent.
  if (!list) return;
  Ref<PDFWriterArray> array = helper.CreateArray();
  for (const Ref<PDFNumberFormat>& format : *list) array->Add(format->CreateValue(helper).get());
  dictionary.Add(key, array.get());
}

void PDFRectilinearMeasure::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  if (WritesAnnotationKey(source_.get(), u"Type", true)) dictionary.AddName(u"Type", u"Measure");
  if (WritesAnnotationKey(source_.get(), u"Subtype", true)) dictionary.AddName(u"Subtype", u"RL");
  if (!scaleRatio_.empty()) dictionary.Add(u"R", core::StringView(scaleRatio_));
  WriteList(helper, dictionary, u"X", xAxis_.get());
  WriteList(helper, dictionary, u"D", distance_.get());
  WriteList(helper, dictionary, u"A", area_.get());
  WriteList(helper, dictionary, u"Y", yAxis_.get());
  WriteList(helper, dictionary, u"T", angle_.get());
  WriteList(helper, dictionary, u"S", lineSlope_.get());
  // An origin of (0, 0) is left out, even if the dictionary read had spelled it out.
  if (origin_.X != 0 || origin_.Y != 0) dictionary.Add(u"O", origin_);
  if (PDFUtils::IsDoubleValid(yToXFactor_)) dictionary.Add(u"CYX", yToXFactor_);
}

// --- Path ----------------------------------------------------------------------------------

PDFPathAnnotation::~PDFPathAnnotation() = default;

// The base class reads first, then each key on its own through ReadPathKey. The key of the
// vertices comes from GetVerticesKey, so that the derived kinds of path can share this code while
// naming their points differently.
void PDFPathAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFMarkupAnnotation::ReadProperties(dictionary);
  ReadPathKey([&] { vertices_ = dictionary.GetPoints(GetVerticesKey()); });
  ReadPathKey([&] {
    if (PDFDictionary* bs = dictionary.GetDictionary(u"BS")) {
      // Read into a local reference and stored only afterwards: if Read throws, borderStyle_ is
      // untouched and no half-read style is kept.
      Ref<PDFAnnotationBorderStyle> style = MakeRef<PDFAnnotationBorderStyle>(this);
      style->Read(bs);
      borderStyle_ = std::move(style);
    }
  });
  ReadPathKey([&] {
    if (PDFArray* ic = dictionary.GetArray(u"IC")) {
      // Resolves the elements before the colour is built, because FromArray receives only the
      // array.
      dictionary.ResolveArray(ic);
      interiorColor_ = PDFColor::FromArray(ic);
    }
  });
  // Read outside ReadPathKey, unlike the keys above. An exception from a malformed measure or
  // number format leaves this method, and the reading steps that derived classes place after their
  // base call do not run.
  if (PDFDictionary* dictionaryOfMeasure = dictionary.GetDictionary(u"Measure")) {
    Ref<PDFRectilinearMeasure> measure = MakeRef<PDFRectilinearMeasure>(this);
    measure->Read(dictionaryOfMeasure);
    measure_ = std::move(measure);
  }
}

// Lists the keys that this class reads and writes itself and passes the rest to the base. A key
// added to ReadProperties and WriteProperties belongs here too.
bool PDFPathAnnotation::IsModelKey(core::StringView key) const {
  return key == GetVerticesKey() || PathKeyIn(key, {u"BS", u"IC", u"Measure"}) ||
         PDFMarkupAnnotation::IsModelKey(key);
}

// Null when the annotation has no "BS" or when it could not be read. Like the other accessors
// here, it calls EnsureResolved before it touches the field.
PDFAnnotationBorderStyle* PDFPathAnnotation::BorderStyle() {
  EnsureResolved();
  return borderStyle_.get();
}

const PDFColor& PDFPathAnnotation::InteriorColor() {
  EnsureResolved();
  return interiorColor_;
}

PDFRectilinearMeasure* PDFPathAnnotation::Measure() {
  EnsureResolved();
  return measure_.get();
}

const std::vector<core::PointF>& PDFPathAnnotation::Vertices() {
  EnsureResolved();
  return vertices_;
}

// Resolving comes before the assignment, so that the new points are stored over those read from
// the dictionary and not the other way round. LayoutChanged follows once the new points are in
// place.
void PDFPathAnnotation::SetVertices(std::vector<core::PointF> vertices) {
  EnsureResolved();
  vertices_ = std::move(vertices);
  LayoutChanged();
}

void PDFPathAnnotation::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFMarkupAnnotation::WriteProperties(helper, dictionary);
  // The vertices are written even when there are none, while the entries below depend on their
  // values.
  dictionary.Add(GetVerticesKey(), std::span<const core::PointF>(vertices_));
  AddAnnotationObject(dictionary, u"BS", borderStyle_.get());
  // A null colour and a colour of no components both mean no fill, and neither is written.
  if (!interiorColor_.IsNull() && !interiorColor_.Components().empty())
    dictionary.Add(u"IC", interiorColor_.Components(), false);
  AddAnnotationObject(dictionary, u"Measure", measure_.get());
}

// --- Unclosed path -------------------------------------------------------------------------

void PDFUnclosedPathAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFPathAnnotation::ReadProperties(dictionary);
  // Fills both endings in one call, start first; WriteProperties passes them back in the same
  // order.
  ReadPathKey([&] { dictionary.TryGetLineEndingStyle(startLineEnding_, finishLineEnding_); });
}

bool PDFUnclosedPathAnnotation::IsModelKey(core::StringView key) const {
  return key == u"LE" || PDFPathAnnotation::IsModelKey(key);
}

PDFAnnotationLineEndingStyle PDFUnclosedPathAnnotation::StartLineEnding() {
  EnsureResolved();
  return startLineEnding_;
}

PDFAnnotationLineEndingStyle PDFUnclosedPathAnnotation::FinishLineEnding() {
  EnsureResolved();
  return finishLineEnding_;
}

void PDFUnclosedPathAnnotation::WriteProperties(PDFWriterHelper& helper,
                                                PDFWriterDictionary& dictionary) {
  PDFPathAnnotation::WriteProperties(helper, dictionary);
  dictionary.Add(u"LE", startLineEnding_, finishLineEnding_);
}

// Builds the polyline appearance for any derived class that does not override this method.
std::unique_ptr<PDFAnnotationAppearanceBuilder>
PDFUnclosedPathAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFPolyLineAnnotationAppearanceBuilder>(this);
}

// --- Polygon -------------------------------------------------------------------------------

PDFPolygonAnnotation::~PDFPolygonAnnotation() = default;

void PDFPolygonAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFPathAnnotation::ReadProperties(dictionary);
  ReadPathKey([&] { borderEffect_ = PDFAnnotationBorderEffect::Parse(this, dictionary); });
  // The intent belongs to the markup base, so it is looked at after the base has read. The
  // comparison is exact, and any other name gives piNone. The enumeration is derived for callers;
  // WriteProperties below does not write it.
  const core::String& intent = Intent();
  polygonIntent_ = intent == u"PolygonCloud"       ? PDFPolygonAnnotationIntent::piPolygonCloud
                   : intent == u"PolygonDimension" ? PDFPolygonAnnotationIntent::piPolygonDimension
                                                   : PDFPolygonAnnotationIntent::piNone;
}

bool PDFPolygonAnnotation::IsModelKey(core::StringView key) const {
  return key == u"BE" || PDFPathAnnotation::IsModelKey(key);
}

// Null when the annotation has no border effect that could be read.
PDFAnnotationBorderEffect* PDFPolygonAnnotation::BorderEffect() {
  EnsureResolved();
  return borderEffect_.get();
}

PDFPolygonAnnotationIntent PDFPolygonAnnotation::PolygonIntent() {
  EnsureResolved();
  return polygonIntent_;
}

void PDFPolygonAnnotation::WriteProperties(PDFWriterHelper& helper,
                                           PDFWriterDictionary& dictionary) {
  PDFPathAnnotation::WriteProperties(helper, dictionary);
  AddAnnotationObject(dictionary, u"BE", borderEffect_.get());
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFPolygonAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFPolygonAnnotationAppearanceBuilder>(this);
}

// --- Polyline ------------------------------------------------------------------------------

void PDFPolyLineAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFUnclosedPathAnnotation::ReadProperties(dictionary);
  // Derived from the base's intent text after the base has read; any text but this one gives
  // pliNone.
  polyLineIntent_ = Intent() == u"PolyLineDimension" ? PDFPolyLineAnnotationIntent::pliDimension
                                                     : PDFPolyLineAnnotationIntent::pliNone;
}

PDFPolyLineAnnotationIntent PDFPolyLineAnnotation::PolyLineIntent() {
  EnsureResolved();
  return polyLineIntent_;
}

// --- Line ----------------------------------------------------------------------------------

void PDFLineAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFUnclosedPathAnnotation::ReadProperties(dictionary);
  // Each length has its own ReadPathKey, so a failure on one leaves the others readable. An absent
  // length holds the missing number, not 0, and callers of the accessors must expect it.
  ReadPathKey([&] { leaderLinesLength_ = PathOptionalNumber(dictionary, u"LL"); });
  ReadPathKey([&] { leaderLineExtensionsLength_ = PathOptionalNumber(dictionary, u"LLE"); });
  ReadPathKey([&] { leaderLineOffset_ = PathOptionalNumber(dictionary, u"LLO"); });
  ReadPathKey([&] { showCaption_ = dictionary.GetBoolean(u"Cap", false); });
  const core::String& intent = Intent();
  lineIntent_ = intent == u"LineArrow"       ? PDFLineAnnotationIntent::liArrow
                : intent == u"LineDimension" ? PDFLineAnnotationIntent::liDimension
                                             : PDFLineAnnotationIntent::liNone;
  ReadPathKey([&] {
    // An absent "CP" and any value other than "Top" both give the inline position.
    captionPosition_ = dictionary.GetString(u"CP") == u"Top"
                           ? PDFLineAnnotationCaptionPosition::cpTop
                           : PDFLineAnnotationCaptionPosition::cpInline;
  });
  ReadPathKey([&] {
    PDFArray* co = dictionary.GetArray(u"CO");
    if (!co) return;
    // Set before the coordinates are looked at, so that a "CO" that was present is written back
    // even if it holds (0, 0) or no usable number.
    captionOffsetRead_ = true;
    // Each coordinate is taken independently. With [5], X becomes 5 and Y keeps its value; with a
    // name in first place and 3 in second, only Y changes.
    if (co->Count() > 0 && IsPathNumber(co->Elements(0)))
      captionOffset_.X = static_cast<float>(PDFUtils::ConvertToDouble(co->Elements(0)));
    if (co->Count() > 1 && IsPathNumber(co->Elements(1)))
      captionOffset_.Y = static_cast<float>(PDFUtils::ConvertToDouble(co->Elements(1)));
  });
}

bool PDFLineAnnotation::IsModelKey(core::StringView key) const {
  return PathKeyIn(key, {u"LL", u"LLE", u"LLO", u"Cap", u"CP", u"CO"}) ||
         PDFUnclosedPathAnnotation::IsModelKey(key);
}

PDFLineAnnotationCaptionPosition PDFLineAnnotation::CaptionPosition() {
  EnsureResolved();
  return captionPosition_;
}

core::PointF PDFLineAnnotation::CaptionOffset() {
  EnsureResolved();
  return captionOffset_;
}

float PDFLineAnnotation::LeaderLineExtensionsLength() {
  EnsureResolved();
  return leaderLineExtensionsLength_;
}

float PDFLineAnnotation::LeaderLineOffset() {
  EnsureResolved();
  return leaderLineOffset_;
}

float PDFLineAnnotation::LeaderLinesLength() {
  EnsureResolved();
  return leaderLinesLength_;
}

PDFLineAnnotationIntent PDFLineAnnotation::LineIntent() {
  EnsureResolved();
  return lineIntent_;
}

bool PDFLineAnnotation::ShowCaption() {
  EnsureResolved();
  return showCaption_;
}

void PDFLineAnnotation::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFUnclosedPathAnnotation::WriteProperties(helper, dictionary);
  AddPathOptionalNumber(dictionary, u"LL", leaderLinesLength_);
  AddPathOptionalNumber(dictionary, u"LLE", leaderLineExtensionsLength_);
  AddPathOptionalNumber(dictionary, u"LLO", leaderLineOffset_);
  // False is the default for an absent key, so it is written only where the dictionary already had
  // "Cap". Dictionary() is tested first because a new annotation may have none to ask.
  if (showCaption_ || (Dictionary() && Had(u"Cap"))) dictionary.Add(u"Cap", showCaption_);
  // Inline needs no key, since reading an absent "CP" gives it again.
  if (captionPosition_ == PDFLineAnnotationCaptionPosition::cpTop)
    dictionary.AddName(u"CP", u"Top");
  // Without the flag, an offset of (0, 0) that was read could not be told from one that was
  // absent.
  if (captionOffsetRead_ || captionOffset_.X != 0 || captionOffset_.Y != 0)
    dictionary.Add(u"CO", captionOffset_);
}

}  // namespace qv::pdf
