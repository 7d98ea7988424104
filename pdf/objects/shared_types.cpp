// The operand stack, the keyword matcher, line styles, blend-mode names, font metrics
// and marked-content properties.
#include "pdf/objects/shared_types.h"

#include <algorithm>
#include <iterator>

#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

// --- Operand stack ---------------------------------------------------------------------

Ref<PDFBase> PDFCommandOperandStack::PopAsObject() {
  if (stack_.empty()) return nullptr;
  // The reference moves into the result before pop_back destroys the emptied slot, so the object
  // stays alive throughout.
  Ref<PDFBase> top = std::move(stack_.back());
  stack_.pop_back();
  return top;
}

// The operand is gone even when its type is wrong: PopAsObject removes it before the test. The
// integer, single and string pops work the same way, so a null, 0 or empty result does not mean
// the stack is unchanged.
Ref<PDFArray> PDFCommandOperandStack::PopAsArray() {
  Ref<PDFBase> top = PopAsObject();
  if (!top || top->ObjectType() != PDFBaseType::Array) return nullptr;
  return Ref<PDFArray>(static_cast<PDFArray*>(top.get()));
}

int32_t PDFCommandOperandStack::PopAsInteger() {
  Ref<PDFBase> top = PopAsObject();
  // A real is not rounded here: 2.0 on top gives 0, while PopAsSingle reads both 2 and 2.0 as 2.
  if (!top || top->ObjectType() != PDFBaseType::Integer) return 0;
  return static_cast<PDFInteger*>(top.get())->Value();
}

float PDFCommandOperandStack::PopAsSingle() {
  Ref<PDFBase> top = PopAsObject();
  if (!top) return 0;
  const PDFBaseType type = top->ObjectType();
  if (type != PDFBaseType::Double && type != PDFBaseType::Integer) return 0;
  return static_cast<float>(static_cast<PDFNumericObject*>(top.get())->AsDouble());
}

core::String PDFCommandOperandStack::PopAsString() {
  Ref<PDFBase> top = PopAsObject();
  if (!top) return {};
  const PDFBaseType type = top->ObjectType();
  // Names and strings are both read through PDFString, so the caller cannot tell the name /F1 from
  // the string (F1).
  if (type != PDFBaseType::Name && type != PDFBaseType::String) return {};
  return static_cast<PDFString*>(top.get())->Value();
}

PDFBytesArray PDFCommandOperandStack::PopAsBytes() {
  return PDFUtils::StrToByteArray(PopAsString());
}

// Empty text has three causes: an empty stack, a name or string that is itself empty, or an object
// of another type. Only the second lowers Count(), so a caller that must tell them apart compares
// the count before and after.
core::String PDFCommandOperandStack::TryPopLastName() {
  Ref<PDFBase> top = PopAsObject();
  if (!top) return {};
  const PDFBaseType type = top->ObjectType();
  if (type == PDFBaseType::Name || type == PDFBaseType::String)
    return static_cast<PDFString*>(top.get())->Value();
  stack_.push_back(std::move(top));
  return {};
}

// --- Keyword matcher -------------------------------------------------------------------

PDFTokenDescription::PDFTokenDescription(core::StringView description)
    : sequence_(PDFUtils::StrToByteArray(description)) {
  // The members are initialised by now, which Reset needs because it reads the first byte of
  // sequence_.
  Reset();
}

PDFTokenDescription::PDFTokenDescription(PDFBytesArray sequence) : sequence_(std::move(sequence)) {
  Reset();
}

// Compare leaves the matcher on the last byte after a full match, so without this call a repeat of
// that one byte would report the keyword again.
void PDFTokenDescription::Reset() {
  indexToCompare_ = 0;
  // The 0 for an empty keyword is only a filler: Compare returns false before it looks at it.
  currentComparingSymbol_ = sequence_.empty() ? 0 : sequence_[0];
}

// --- Line style ------------------------------------------------------------------------

namespace {

// A null object raises the exception too, since dynamic_cast turns null into null; a null element
// in a dash array therefore fails like one of the wrong class.
double NumberOf(const PDFBase* object) {
  const auto* number = dynamic_cast<const PDFNumericObject*>(object);
  if (!number) throw core::InvalidCastException(std::string_view("Invalid class typecast"));
  return number->AsDouble();
}

}  // namespace

PDFLineStyle::PDFLineStyle(const PDFBase* pattern, const PDFBase* phase) {
  if (phase) phase_ = NumberOf(phase);
  if (pattern) {
    const auto* array = dynamic_cast<const PDFArray*>(pattern);
    if (!array) throw core::InvalidCastException(std::string_view("Invalid class typecast"));
    pattern_.reserve(static_cast<size_t>(array->Count()));
    for (const Ref<PDFBase>& element : *array) pattern_.push_back(NumberOf(element.get()));
  }
}

PDFLineStyle::PDFLineStyle(const PDFArray* parameters) {
  // A null array or another count leaves the defaults, a solid line with phase 0. With two
  // elements the other constructor does the reading, so [[3 2] 1] gives the pattern 3, 2 and the
  // phase 1, but a wrong class inside still raises its exception.
  if (parameters && parameters->Count() == 2) {
    PDFLineStyle style(parameters->Elements(0), parameters->Elements(1));
    pattern_ = std::move(style.pattern_);
    phase_ = style.phase_;
  }
}

Ref<PDFArray> PDFLineStyle::CreateArray() const {
  // The phase is lost for a solid line: an empty pattern with phase 2 gives null, not an array.
  if (!IsDashed()) return nullptr;
  Ref<PDFArray> result = MakeRef<PDFArray>();
  auto pattern = MakeRef<PDFArray>();
  pattern->Add(std::span<const double>(pattern_));
  result->Add(pattern.get());
  result->Add(phase_);
  return result;
}

// --- Blend modes -----------------------------------------------------------------------

namespace {

// The position of a name is the numeric value of its PDFBlendMode, in both directions of the
// lookup. A new mode must go into the enum and this table at the same place.
constexpr const char16_t* kBlendModeNames[] = {
    u"Normal",    u"Compatible", u"Multiply",   u"Screen",    u"Overlay",   u"Darken",
    u"Lighten",   u"ColorDodge", u"ColorBurn",  u"HardLight", u"SoftLight", u"Difference",
    u"Exclusion", u"Hue",        u"Saturation", u"Color",     u"Luminosity"};
// This catches a missing or extra name, but not two names in swapped order.
static_assert(std::size(kBlendModeNames) == static_cast<size_t>(PDFBlendMode::Luminosity) + 1);

}  // namespace

core::String PDFBlendModeDictionary::ToString(PDFBlendMode value) {
  // The value indexes the table unchecked, so it must be one of the enumerators.
  return kBlendModeNames[static_cast<size_t>(value)];
}

// On failure `value` keeps what the caller put there.
bool PDFBlendModeDictionary::TryGetValue(core::StringView key, PDFBlendMode& value) {
  for (size_t i = 0; i < std::size(kBlendModeNames); ++i)
    if (key == kBlendModeNames[i]) {
      value = static_cast<PDFBlendMode>(i);
      return true;
    }
  return false;
}

PDFBlendMode PDFBlendModeDictionary::ToValue(core::StringView name) {
  PDFBlendMode value = PDFBlendMode::Normal;
  return TryGetValue(name, value) ? value : PDFBlendMode::Normal;
}

// --- Font metrics and properties -------------------------------------------------------

PDFFontMetricsMetadata::PDFFontMetricsMetadata(double ascent, double descent, double emSize,
                                               double lineSpacing)
    : Ascent(ascent), Descent(descent), EmSize(emSize), LineSpacing(lineSpacing), IsNull(false) {
  // A descent below the baseline is negative, so subtracting it adds to the height: 0.9 and -0.4
  // give 1.3, while 0.5 and -0.2 give 0.7, raised to 1.
  if (LineSpacing < 1) LineSpacing = std::max(ascent - descent, 1.0);
}

PDFCustomProperties::PDFCustomProperties(const PDFDictionary* dictionary) {
  // The dictionary is created before the null test, so that Write has one to use even when there
  // was no source.
  ChangeObject(dictionary_, new PDFDictionary());
  if (!dictionary) return;
  for (const auto& entry : dictionary->Entries())
    dictionary_->Add(entry.Key, dictionary->GetObject(entry.Key));
}

// Defined here, where dictionary.h makes PDFDictionary a complete type; the class's header only
// declares it.
PDFCustomProperties::~PDFCustomProperties() = default;

void PDFCustomProperties::Write(PDFWriter& writer) {
  dictionary_->Write(writer);
}

}  // namespace qv::pdf
