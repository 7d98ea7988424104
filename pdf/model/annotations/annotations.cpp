// Annotation subtypes, their border effects, icon fits and appearance characteristics,
// and the annotation factory.
#include "pdf/model/annotations/annotations.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/exception.h"
#include "pdf/model/annotations/actions.h"
#include "pdf/model/annotations/appearance_builders.h"
#include "pdf/model/annotations/path_annotations.h"
#include "pdf/model/annotations/text_markup.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/catalog.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/forms/form_base.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/navigation/attachments.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// Gives null both for an object without a repository and for one whose repository is of another
// type, so the result needs a test before it is dereferenced.
PDFDocumentRepository* AnnotationsRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

// These tables are indexed by the numeric value of the matching enum, so their order has to follow
// the enum declarations. Reordering one side alone still compiles but writes a wrong name into the
// file.
constexpr core::StringView kHighlightingModeNames[] = {u"N", u"I", u"O", u"P", u"T"};
constexpr core::StringView kButtonStyleCaptions[] = {u"l", u"4", u"H", u"8", u"u", u"n"};
constexpr core::StringView kBorderEffectStyleNames[] = {u"S", u"C"};
constexpr core::StringView kScalingCircumstancesNames[] = {u"A", u"B", u"S", u"N"};
constexpr core::StringView kScalingTypeNames[] = {u"P", u"A"};

// The comparison is exact and case sensitive. The IsModelKey overrides use it to test a key
// against the short list that their own class handles.
bool AnnotationKeyIn(core::StringView key, std::initializer_list<core::StringView> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A colour array of the dictionary; the null colour when absent or unreadable.
PDFColor AnnotationColorOf(PDFDictionary& dictionary, core::StringView key) {
  // An absent key gives the null colour, which AddAnnotationColor in turn leaves out, so a missing
  // colour stays missing after a read and a write.
  PDFArray* components = dictionary.GetArray(key);
  if (!components) return PDFColor::Null();
  // The elements are resolved in place first, because an array in a PDF may hold indirect
  // references where FromArray needs the component values.
  dictionary.ResolveArray(components);
  return PDFColor::FromArray(components);
}

// Writes nothing for a null colour or one without components, so callers can pass their colour
// field without testing it.
void AddAnnotationColor(PDFWriterDictionary& dictionary, core::StringView key,
                        const PDFColor& color) {
  if (!color.IsNull() && !color.Components().empty())
    dictionary.Add(key, color.Components(), false);
}

// A border style dictionary ("BS") of the annotation's dictionary, else null.
Ref<PDFAnnotationBorderStyle> ReadAnnotationBorderStyle(PDFObject* parent,
                                                        PDFDictionary& dictionary) {
  // Null means that the annotation has no style dictionary of its own, which differs from a style
  // object holding default values: the null one writes no "BS" key.
  PDFDictionary* bs = dictionary.GetDictionary(u"BS");
  if (!bs) return nullptr;
  Ref<PDFAnnotationBorderStyle> style = MakeRef<PDFAnnotationBorderStyle>(parent);
  style->Read(bs);
  return style;
}

// Reads one group of keys; a damaged one leaves its default and the others are read.
template <typename F>
void ReadAnnotationKey(F&& proc) {
  // The order of the handlers matters. An abort is rethrown so that it ends the whole read, while
  // another core::Exception is swallowed and the field keeps the value it had before. Exceptions
  // of other types pass through as well.
  try {
    proc();
  } catch (const PDFAbortException&) {
    throw;
  } catch (const core::Exception&) {
  }
}

// The tolerance is 1e-5 times the larger magnitude, but never below 1e-5 itself. So 0.5 and
// 0.500005 count as equal, 0.5 and 0.5001 do not, and near 1000 a difference of 0.01 is about the
// limit. A NaN equals nothing, itself included.
bool SameSingle(float a, float b) {
  return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

// Gives every annotation type a creating function of one and the same signature, so that its
// address can be stored in the factory's table as a PDFAnnotationClass.
template <typename T>
Ref<PDFCustomAnnotation> CreateAnnotationOf(PDFPage* page) {
  return MakeRef<T>(page);
}

}  // namespace

// Decides whether a key is worth writing. It is left out in a single case: the value is the
// default and the object was read from a dictionary that lacked the key. An explicit default in
// the source is thus kept, and an object made in code, with a null source, writes the key whatever
// its value.
bool WritesAnnotationKey(const PDFDictionary* source, core::StringView key, bool isDefault) {
  return !isDefault || !source || source->Contains(key);
}

// An object with a positive number is an indirect object of the file and is written as a reference
// to it; one without a number is written in place. A null object adds no key, so optional members
// can be passed as they are.
void AddAnnotationObject(PDFWriterDictionary& dictionary, core::StringView key, PDFObject* object) {
  if (!object) return;
  if (object->Number() > 0)
    dictionary.AddReference(key, object);
  else
    dictionary.AddInline(key, object);
}

// The mode indexes a five-entry table directly, so it must lie in the range 0 to 4.
core::StringView HighlightingModeName(PDFAnnotationHighlightingMode mode) {
  return kHighlightingModeNames[static_cast<size_t>(mode)];
}

// Indexes a six-entry table directly, so the style must lie in the range 0 to 5. SetButtonCaption
// stores the result as the normal caption.
core::StringView ButtonStyleCaption(PDFButtonStyle style) {
  return kButtonStyleCaptions[static_cast<size_t>(style)];
}

// --- Border effect ------------------------------------------------------------------------

Ref<PDFAnnotationBorderEffect> PDFAnnotationBorderEffect::Parse(PDFObject* parent,
                                                                PDFDictionary& dictionary) {
  // Without a "BE" entry the result is null, and the owning annotation then writes no "BE" key.
  // The new effect gets the annotation as its parent.
  PDFDictionary* be = dictionary.GetDictionary(u"BE");
  if (!be) return nullptr;
  Ref<PDFAnnotationBorderEffect> effect = MakeRef<PDFAnnotationBorderEffect>(parent);
  effect->Read(be);
  return effect;
}

void PDFAnnotationBorderEffect::ReadDictionary(PDFDictionary& dictionary) {
  // The dictionary is kept so that Write can later tell a key that was given explicitly from one
  // that was absent.
  source_ = &dictionary;
  // Any value other than "C", a missing key included, reads as no effect.
  style_ = dictionary.GetString(u"S") == u"C" ? PDFAnnotationBorderEffectStyle::esCloudy
                                              : PDFAnnotationBorderEffectStyle::esNo;
  intensity_ = 0;
  if (dictionary.Contains(u"I")) {
    const double value = dictionary.GetDouble(u"I", 0);
    // Finite values are brought into 0 to 2, so 5 becomes 2 and -1 becomes 0. The finite test
    // comes first because std::clamp would hand a NaN through unchanged.
    intensity_ = std::isfinite(value) ? std::clamp(value, 0.0, 2.0) : 0;
  }
}

void PDFAnnotationBorderEffect::SetIntensity(double value) {
  // Clamping comes before the comparison, so setting 7 while the intensity is already 2 changes
  // nothing and reports nothing.
  value = std::clamp(value, 0.0, 2.0);
  if (value == intensity_) return;
  intensity_ = value;
  LayoutChanged();
}

void PDFAnnotationBorderEffect::SetStyle(PDFAnnotationBorderEffectStyle value) {
  if (value == style_) return;
  style_ = value;
  LayoutChanged();
}

void PDFAnnotationBorderEffect::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  // An effect made in code writes its style even when it is the plain one, since it has no source.
  // One read from a file leaves the plain style out if the file did.
  if (WritesAnnotationKey(source_.get(), u"S", style_ == PDFAnnotationBorderEffectStyle::esNo))
    dictionary.AddName(u"S", kBorderEffectStyleNames[static_cast<size_t>(style_)]);
  // An intensity of zero is written just when the source had the key, so an effect made in code
  // with intensity 0 writes "S" alone.
  if (intensity_ != 0 || (source_ && source_->Contains(u"I"))) dictionary.Add(u"I", intensity_);
}

// --- Icon fit -----------------------------------------------------------------------------

void PDFIconFit::ReadDictionary(PDFDictionary& dictionary) {
  // Remembered for Write, which keeps default values that were explicit in the source.
  source_ = &dictionary;
  const core::String sw = dictionary.GetString(u"SW");
  // The loop below compares the first three names, and the index of the match is the enum value:
  // "B" at index 1 gives the value 1. The fourth name, a missing key and an unknown name all stay
  // at this starting value.
  scalingCircumstances_ = PDFIconScalingCircumstances::iscNever;
  for (size_t i = 0; i < 3; ++i)
    if (sw == kScalingCircumstancesNames[i])
      scalingCircumstances_ = static_cast<PDFIconScalingCircumstances>(i);
  scalingType_ = dictionary.GetString(u"S") == u"A" ? PDFIconScalingType::istAnamorphic
                                                    : PDFIconScalingType::istProportional;
  fitToAnnotationBounds_ = dictionary.GetBoolean(u"FB", false);
  // The centre is the default for both axes, and it also stands when the "A" array is missing or
  // has fewer than two elements.
  horizontalPosition_ = verticalPosition_ = 0.5f;
  if (PDFArray* a = dictionary.GetArray(u"A"); a && a->Count() >= 2) {
    const double h = PDFUtils::ConvertToDouble(a->Elements(0));
    const double v = PDFUtils::ConvertToDouble(a->Elements(1));
    // The tests are written as negated ranges so that a NaN, for which every comparison is false,
    // is rejected too. Both numbers are checked before either field is assigned, so a bad pair
    // never leaves one axis changed and the other not.
    if (!(h >= 0 && h <= 1) || !(v >= 0 && v <= 1)) PDFUtils::Abort();
    horizontalPosition_ = static_cast<float>(h);
    verticalPosition_ = static_cast<float>(v);
  }
}

void PDFIconFit::SetFitToAnnotationBounds(bool value) {
  if (value == fitToAnnotationBounds_) return;
  fitToAnnotationBounds_ = value;
  LayoutChanged();
}

void PDFIconFit::SetHorizontalPosition(float value) {
  // The positions are floats that may come from rounded doubles, so a tolerant comparison keeps a
  // rounding difference from being reported as a layout change.
  if (SameSingle(value, horizontalPosition_)) return;
  horizontalPosition_ = value;
  LayoutChanged();
}

void PDFIconFit::SetScalingCircumstances(PDFIconScalingCircumstances value) {
  if (value == scalingCircumstances_) return;
  scalingCircumstances_ = value;
  LayoutChanged();
}

void PDFIconFit::SetScalingType(PDFIconScalingType value) {
  if (value == scalingType_) return;
  scalingType_ = value;
  LayoutChanged();
}

void PDFIconFit::SetVerticalPosition(float value) {
  if (SameSingle(value, verticalPosition_)) return;
  verticalPosition_ = value;
  LayoutChanged();
}

void PDFIconFit::AssignParameters(const PDFIconFitParameters& parameters) {
  // The setters below run between BeginUpdate and EndUpdate, so the five assignments form one
  // update of the icon fit instead of five separate ones.
  BeginUpdate();
  // Ends the update from a destructor, so that BeginUpdate is matched even if one of the setters
  // throws. It is created after BeginUpdate has succeeded, which keeps the two calls paired.
  struct EndIconFitUpdate {
    PDFIconFit& fit;
    ~EndIconFitUpdate() { fit.EndUpdate(); }
  } end{*this};
  SetFitToAnnotationBounds(parameters.FitToAnnotationBounds);
  SetHorizontalPosition(static_cast<float>(parameters.HorizontalPosition));
  SetScalingCircumstances(parameters.ScalingCircumstances);
  SetScalingType(parameters.ScalingType);
  SetVerticalPosition(static_cast<float>(parameters.VerticalPosition));
}

void PDFIconFit::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  const PDFDictionary* source = source_.get();
  // An icon fit made in code always writes "SW". One that was read omits iscNever if the source
  // had no "SW", which is safe to omit because ReadDictionary turns a missing key into iscNever
  // again.
  if (WritesAnnotationKey(source, u"SW",
                          source && scalingCircumstances_ == PDFIconScalingCircumstances::iscNever))
    dictionary.AddName(u"SW",
                       kScalingCircumstancesNames[static_cast<size_t>(scalingCircumstances_)]);
  if (WritesAnnotationKey(source, u"S", scalingType_ == PDFIconScalingType::istProportional))
    dictionary.AddName(u"S", kScalingTypeNames[static_cast<size_t>(scalingType_)]);
  // The flag is false by default, so a false value is written just when the source spelled it out.
  if (fitToAnnotationBounds_ || (source && source->Contains(u"FB")))
    dictionary.Add(u"FB", fitToAnnotationBounds_);
  // The array holds both positions, so moving one axis off the centre writes the two of them: a
  // horizontal 0.5 with a vertical 0.25 gives the pair 0.5 and 0.25. The tolerant test treats a
  // value rounded to nearly 0.5 as the default.
  if (!SameSingle(horizontalPosition_, 0.5f) || !SameSingle(verticalPosition_, 0.5f) ||
      (source && source->Contains(u"A"))) {
    const double positions[] = {horizontalPosition_, verticalPosition_};
    dictionary.Add(u"A", std::span<const double>(positions), false);
  }
}

// --- Appearance characteristics ------------------------------------------------------------

PDFWidgetAppearanceCharacteristics::~PDFWidgetAppearanceCharacteristics() = default;

void PDFWidgetAppearanceCharacteristics::ReadDictionary(PDFDictionary& dictionary) {
  source_ = &dictionary;
  // Each key is read under its own guard, so one damaged caption or colour does not cost the
  // widget the remaining ones.
  ReadAnnotationKey([&] { caption_ = dictionary.GetTextString(u"CA"); });
  ReadAnnotationKey([&] { alternateCaption_ = dictionary.GetTextString(u"AC"); });
  ReadAnnotationKey([&] { rolloverCaption_ = dictionary.GetTextString(u"RC"); });
  ReadAnnotationKey([&] { borderColor_ = AnnotationColorOf(dictionary, u"BC"); });
  ReadAnnotationKey([&] { backgroundColor_ = AnnotationColorOf(dictionary, u"BG"); });
  // IconFit() creates the object on demand, so it is called here just when the dictionary has an
  // entry. Calling it unconditionally would make Write add an "IF" key to every widget.
  if (PDFDictionary* fit = dictionary.GetDictionary(u"IF")) IconFit()->Read(fit);
  ReadAnnotationKey([&] {
    // The remainder brings a large angle under a full turn, in either direction, before it is
    // normalized.
    const int32_t angle = PDFUtils::NormalizeRotate(dictionary.GetInteger(u"R", 0) % 360);
    // Rounds to the nearest quarter turn, with halves going up: 100 gives 145 / 90 = 1 and so 90,
    // while 45 gives 90 / 90 = 1 and also 90. The remainder by 4 wraps the top of the range, so
    // 330 gives 375 / 90 = 4, then 0.
    rotationAngle_ = (angle + 45) / 90 % 4 * 90;
  });
  ReadAnnotationKey([&] {
    const int32_t tp = dictionary.GetInteger(u"TP", 0);
    // A position outside the standard's seven shows no icon.
    textPosition_ = tp >= 0 && tp <= 6 ? static_cast<PDFWidgetAnnotationTextPosition>(tp)
                                       : PDFWidgetAnnotationTextPosition::wtpNoIcon;
  });
  // Icons are built through the repository, so without one the three icon fields stay as they are.
  if (PDFDocumentRepository* repository = AnnotationsRepositoryOf(*this)) {
    // A form, or else an image; anything else is no icon.
    const auto icon = [&](core::StringView key) -> Ref<PDFXObject> {
      PDFBase* value = dictionary.GetValue(key);
      if (!value) return nullptr;
      // The form is tried first, and the result is accepted just when it really is a form;
      // otherwise the value itself is looked at below.
      Ref<PDFXObject> xobject = repository->CreateXObject(value, u"Form");
      if (xobject && xobject->AsXForm()) return xobject;
      PDFBase* resolved = repository->ResolveReference(value);
      // The type is checked before the cast because the key may refer to any kind of object.
      // Whatever is not a stream leaves entries null and ends as no icon.
      PDFDictionary* entries = resolved && resolved->ObjectType() == PDFBaseType::Stream
                                   ? static_cast<PDFStream*>(resolved)->Dictionary()
                                   : nullptr;
      if (!entries || entries->GetString(u"Subtype") != u"Image") return nullptr;
      return PDFDocumentImage::Read(repository, value, this);
    };
    ReadAnnotationKey([&] { normalIcon_ = icon(u"I"); });
    ReadAnnotationKey([&] { rolloverIcon_ = icon(u"RI"); });
    ReadAnnotationKey([&] { alternateIcon_ = icon(u"IX"); });
  }
}

// The kind of change is ignored: a listener, if one is set, is told of each change that arrives
// while the object is not locked.
void PDFWidgetAppearanceCharacteristics::Changed(PDFDocumentChanges) {
  if (OnChanged && !IsLocked()) OnChanged();
}

void PDFWidgetAppearanceCharacteristics::SetAlternateCaption(core::StringView value) {
  // An equal caption returns early, so that assigning the same text again does not trigger a
  // rebuild by whoever listens.
  if (alternateCaption_ == value) return;
  alternateCaption_ = core::String(value);
  LayoutChanged();
}

void PDFWidgetAppearanceCharacteristics::SetCaption(core::StringView value) {
  if (caption_ == value) return;
  caption_ = core::String(value);
  LayoutChanged();
}

void PDFWidgetAppearanceCharacteristics::SetRolloverCaption(core::StringView value) {
  if (rolloverCaption_ == value) return;
  rolloverCaption_ = core::String(value);
  LayoutChanged();
}

void PDFWidgetAppearanceCharacteristics::SetBackgroundColor(const PDFColor& value) {
  // Colours are stored without a comparison, so each call reports a change even when the colour is
  // the same. SetBorderColor works the same way.
  backgroundColor_ = value;
  LayoutChanged();
}

void PDFWidgetAppearanceCharacteristics::SetBorderColor(const PDFColor& value) {
  borderColor_ = value;
  LayoutChanged();
}

void PDFWidgetAppearanceCharacteristics::SetRotationAngle(int32_t value) {
  // The angle is stored as given; the rounding to quarter turns belongs to ReadDictionary.
  if (value == rotationAngle_) return;
  rotationAngle_ = value;
  LayoutChanged();
}

void PDFWidgetAppearanceCharacteristics::SetTextPosition(PDFWidgetAnnotationTextPosition value) {
  if (value == textPosition_) return;
  textPosition_ = value;
  LayoutChanged();
}

PDFIconFit* PDFWidgetAppearanceCharacteristics::IconFit() {
  // The first call creates the icon fit, so this getter changes state: from then on Write has an
  // object to put under "IF", even if nobody alters its defaults. It does not return null.
  if (!iconFit_) iconFit_ = MakeRef<PDFIconFit>(this);
  return iconFit_.get();
}

void PDFWidgetAppearanceCharacteristics::SetIconFit(Ref<PDFIconFit> value) {
  // Replaces the object without reporting a change. Null is accepted and removes the "IF" entry
  // from the output until IconFit() is called again, which then creates a new one with defaults.
  iconFit_ = std::move(value);
}

void PDFWidgetAppearanceCharacteristics::SetButtonCaption(PDFButtonStyle style) {
  // Goes through SetCaption, so a button that already shows this style reports no change.
  SetCaption(ButtonStyleCaption(style));
}

void PDFWidgetAppearanceCharacteristics::Write(PDFWriterHelper& helper,
                                               PDFWriterDictionary& dictionary) {
  // An empty caption is taken as absent and gets no key; the same holds for the other two
  // captions.
  if (!caption_.empty()) dictionary.Add(u"CA", core::StringView(caption_));
  if (!alternateCaption_.empty()) dictionary.Add(u"AC", core::StringView(alternateCaption_));
  if (!rolloverCaption_.empty()) dictionary.Add(u"RC", core::StringView(rolloverCaption_));
  AddAnnotationColor(dictionary, u"BC", borderColor_);
  AddAnnotationColor(dictionary, u"BG", backgroundColor_);
  AddAnnotationObject(dictionary, u"IF", iconFit_.get());
  // An unrotated widget that was read omits "R" if its source did. One made in code has no source
  // and writes "R" even for 0.
  if (WritesAnnotationKey(source_.get(), u"R", rotationAngle_ == 0 && source_))
    dictionary.Add(u"R", rotationAngle_);
  // wtpNoIcon is the default and is written just when the source had the key. The enum value
  // itself is the number in the file, which is why ReadDictionary can cast 0 to 6 straight back.
  if (textPosition_ != PDFWidgetAnnotationTextPosition::wtpNoIcon ||
      (source_ && source_->Contains(u"TP")))
    dictionary.Add(u"TP", static_cast<int32_t>(textPosition_));
  (void)helper;
  // Forms and images are streams, and PDF requires a stream to be an indirect object. The icons
  // therefore go out as references and not through AddAnnotationObject, which could write them in
  // place.
  dictionary.AddReference(u"I", static_cast<PDFObject*>(normalIcon_.get()));
  dictionary.AddReference(u"RI", static_cast<PDFObject*>(rolloverIcon_.get()));
  dictionary.AddReference(u"IX", static_cast<PDFObject*>(alternateIcon_.get()));
}

// --- Action annotation ---------------------------------------------------------------------

PDFActionAnnotation::~PDFActionAnnotation() = default;

void PDFActionAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFCustomAnnotation::ReadProperties(dictionary);
  PDFDocumentRepository* repository = AnnotationsRepositoryOf(*this);
  // Both the action and the destination are built by the repository; without one they stay unset
  // and IsModelKey does not claim their keys.
  if (!repository) return;
  ReadAnnotationKey([&] { action_ = repository->GetAction(dictionary.GetValue(u"A")); });
  ReadAnnotationKey([&] {
    // The resolved object serves to find out the kind of destination: a name or a string is a
    // named destination, and anything else is tried as an explicit one.
    PDFBase* dest = repository->ResolveReference(dictionary.GetValue(u"Dest"));
    if (!dest) return;
    if (dest->ObjectType() == PDFBaseType::Name || dest->ObjectType() == PDFBaseType::String) {
      // A named destination is kept as its name here. It is looked up later, in
      // InteractiveOperation, with the help of the catalog.
      destinationInfo_ = MakeRef<PDFDestinationInfo>(static_cast<PDFString*>(dest)->Value());
    } else if (Ref<PDFCustomDestination> destination =
                   repository->CreateDestination(dictionary.GetValue(u"Dest"))) {
      destinationInfo_ = MakeRef<PDFDestinationInfo>(destination.get());
    }
  });
}

// Answers whether the model writes the key itself; a key that it does not claim is carried over
// from the source. Each class adds its own keys and passes the rest on to its base, so a key
// written by WriteProperties and missing here could end up in the output twice.
bool PDFActionAnnotation::IsModelKey(core::StringView key) const {
  // An action or destination that could not be read goes back as read.
  return (key == u"A" && action_) || (key == u"Dest" && destinationInfo_) ||
         PDFCustomAnnotation::IsModelKey(key);
}

PDFCustomAction* PDFActionAnnotation::Action() {
  // The properties are read on demand, so the accessors resolve the annotation before they touch a
  // field; without this the field could still hold its default.
  EnsureResolved();
  return action_.get();
}

void PDFActionAnnotation::SetAction(Ref<PDFCustomAction> action) {
  // Resolving comes before the assignment, because a later read of the dictionary would otherwise
  // replace the new action with the old one.
  EnsureResolved();
  action_ = std::move(action);
  // Drops the operation cached by InteractiveOperation, which would go on returning the previous
  // action.
  interactiveOperationSet_ = false;
  InteractiveLayerChanged();
}

PDFDestinationInfo* PDFActionAnnotation::DestinationInfo() {
  EnsureResolved();
  return destinationInfo_.get();
}

const PDFInteractiveOperation& PDFActionAnnotation::InteractiveOperation() {
  EnsureResolved();
  if (!interactiveOperationSet_) {
    // The result is built once and then reused until SetAction clears the flag. The flag is raised
    // before the destination lookup, so a lookup that throws is not repeated on the next call.
    interactiveOperationSet_ = true;
    interactiveOperation_.Action = action_.get();
    PDFDocumentRepository* repository = AnnotationsRepositoryOf(*this);
    // The catalog is passed along because a named destination is found through the document.
    // Without a repository it is null, and without destination info the destination is null too.
    interactiveOperation_.Destination =
        destinationInfo_
            ? destinationInfo_->GetDestination(repository ? repository->Catalog() : nullptr, true)
            : nullptr;
  }
  return interactiveOperation_;
}

void PDFActionAnnotation::WriteProperties(PDFWriterHelper& helper,
                                          PDFWriterDictionary& dictionary) {
  PDFCustomAnnotation::WriteProperties(helper, dictionary);
  // An action that is null adds nothing here. If the source had an "A" entry that could not be
  // read, IsModelKey leaves that entry to be carried over.
  AddAnnotationObject(dictionary, u"A", action_.get());
  if (destinationInfo_)
    if (Ref<PDFBase> dest = destinationInfo_->Write(helper)) dictionary.Add(u"Dest", dest);
}

PDFLinkAnnotation::~PDFLinkAnnotation() = default;

core::String PDFLinkAnnotation::Hint() {
  // Action() resolves the annotation first. The cast gives null for a missing action and for one
  // of another kind, and both yield an empty hint.
  auto* uri = dynamic_cast<PDFURIAction*>(Action());
  return uri ? uri->URI() : core::String();
}

void PDFLinkAnnotation::ReadProperties(PDFDictionary& dictionary) {
  // The base goes first here and in the other overrides, since later steps may use what it has
  // read.
  PDFActionAnnotation::ReadProperties(dictionary);
  ReadAnnotationKey([&] { borderStyle_ = ReadAnnotationBorderStyle(this, dictionary); });
}

bool PDFLinkAnnotation::IsModelKey(core::StringView key) const {
  // "BS" is claimed even when no style was read, unlike "A" and "Dest", which are claimed just
  // when they hold a value.
  return AnnotationKeyIn(key, {u"BS"}) || PDFActionAnnotation::IsModelKey(key);
}

PDFAnnotationBorderStyle* PDFLinkAnnotation::BorderStyle() {
  EnsureResolved();
  return borderStyle_.get();
}

void PDFLinkAnnotation::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFActionAnnotation::WriteProperties(helper, dictionary);
  AddAnnotationObject(dictionary, u"BS", borderStyle_.get());
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFLinkAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFLinkAnnotationAppearanceBuilder>(this);
}

// --- Markup --------------------------------------------------------------------------------

PDFMarkupAnnotation::~PDFMarkupAnnotation() = default;

void PDFMarkupAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFActionAnnotation::ReadProperties(dictionary);
  ReadAnnotationKey([&] { creationDate_ = dictionary.GetDate(u"CreationDate"); });
  ReadAnnotationKey([&] { title_ = dictionary.GetTextString(u"T"); });
  ReadAnnotationKey([&] { subject_ = dictionary.GetTextString(u"Subj"); });
  ReadAnnotationKey([&] { richText_ = dictionary.GetTextString(u"RC"); });
  ReadAnnotationKey([&] { intent_ = dictionary.GetString(u"IT"); });
  ReadAnnotationKey([&] {
    // A missing opacity means fully opaque, as does one that is not finite. Other values are
    // brought into 0 to 1: 1.7 becomes 1 and -0.2 becomes 0.
    const double ca = dictionary.GetDouble(u"CA", 1);
    opacity_ = std::isfinite(ca) ? static_cast<float>(std::clamp(ca, 0.0, 1.0)) : 1.0f;
  });
}

bool PDFMarkupAnnotation::IsModelKey(core::StringView key) const {
  // A date that could not be read goes back as read.
  if (key == u"CreationDate") return creationDate_ != kNotSetDate;
  return AnnotationKeyIn(key, {u"T", u"Subj", u"RC", u"IT", u"CA"}) ||
         PDFActionAnnotation::IsModelKey(key);
}

core::String PDFMarkupAnnotation::Hint() {
  // The contents decide: without them there is no hint, even if a title exists. A title "Note"
  // with the contents "Check" gives the two words on separate lines, and an empty title leaves the
  // first line blank.
  if (Contents().empty()) return {};
  return Title() + u"\r\n" + Contents();
}

float PDFMarkupAnnotation::Opacity() {
  EnsureResolved();
  return opacity_;
}

void PDFMarkupAnnotation::SetOpacity(float value) {
  EnsureResolved();
  // The comparison is exact, so even a tiny difference counts as a change of layout. The value is
  // stored as given, since the clamping is done on reading.
  if (value == opacity_) return;
  opacity_ = value;
  LayoutChanged();
}

double PDFMarkupAnnotation::CreationDate() {
  EnsureResolved();
  return creationDate_;
}

const core::String& PDFMarkupAnnotation::Title() {
  EnsureResolved();
  return title_;
}

const core::String& PDFMarkupAnnotation::Subject() {
  EnsureResolved();
  return subject_;
}

const core::String& PDFMarkupAnnotation::RichText() {
  EnsureResolved();
  return richText_;
}

const core::String& PDFMarkupAnnotation::Intent() {
  EnsureResolved();
  return intent_;
}

void PDFMarkupAnnotation::WriteProperties(PDFWriterHelper& helper,
                                          PDFWriterDictionary& dictionary) {
  PDFActionAnnotation::WriteProperties(helper, dictionary);
  dictionary.AddDate(u"CreationDate", creationDate_);
  if (!title_.empty()) dictionary.Add(u"T", core::StringView(title_));
  if (!subject_.empty()) dictionary.Add(u"Subj", core::StringView(subject_));
  if (!richText_.empty()) dictionary.Add(u"RC", core::StringView(richText_));
  if (!intent_.empty()) dictionary.AddName(u"IT", intent_);
  // Full opacity is the default and is left out unless the source stated it, so an explicit 1
  // survives a round trip.
  if (opacity_ != 1 || Had(u"CA")) dictionary.Add(u"CA", static_cast<double>(opacity_));
}

// --- Text ----------------------------------------------------------------------------------

void PDFTextAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFMarkupAnnotation::ReadProperties(dictionary);
  ReadAnnotationKey([&] { isOpened_ = dictionary.GetBoolean(u"Open", false); });
  // The fallback name doubles as the mark of an absent key: WriteProperties omits it unless the
  // source had "Name".
  ReadAnnotationKey([&] { iconName_ = dictionary.GetString(u"Name", u"None"); });
  ReadAnnotationKey([&] { state_ = dictionary.GetTextString(u"State"); });
  ReadAnnotationKey([&] { stateModel_ = dictionary.GetTextString(u"StateModel"); });
}

bool PDFTextAnnotation::IsModelKey(core::StringView key) const {
  return AnnotationKeyIn(key, {u"Open", u"Name", u"State", u"StateModel"}) ||
         PDFMarkupAnnotation::IsModelKey(key);
}

PDFRectangle PDFTextAnnotation::DrawingRect() {
  const PDFRectangle& rect = Rect();
  // A rectangle with an area is used as it stands. When either side is zero there is nothing to
  // draw into, and a square of kIconSize is derived from the corner instead.
  if (rect.GetWidth() != 0 && rect.GetHeight() != 0) return rect;
  // The corner is the upper left one, found with min and max so that swapped coordinates do no
  // harm. As y grows upwards in PDF, the square hangs down from it: left 100 and top 700 give a
  // box from 100 to 100 + kIconSize across and from 700 - kIconSize to 700 in height.
  const float left = std::min(rect.Left, rect.Right), top = std::max(rect.Top, rect.Bottom);
  return PDFRectangle(left, top - kIconSize, left + kIconSize, top);
}

const core::String& PDFTextAnnotation::IconName() {
  EnsureResolved();
  return iconName_;
}

void PDFTextAnnotation::SetIconName(core::StringView name) {
  EnsureResolved();
  if (iconName_ == name) return;
  iconName_ = core::String(name);
  LayoutChanged();
}

bool PDFTextAnnotation::IsOpened() {
  EnsureResolved();
  return isOpened_;
}

const core::String& PDFTextAnnotation::State() {
  EnsureResolved();
  return state_;
}

const core::String& PDFTextAnnotation::StateModel() {
  EnsureResolved();
  return stateModel_;
}

void PDFTextAnnotation::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFMarkupAnnotation::WriteProperties(helper, dictionary);
  // False is the default, so it is written just for an annotation whose source had the key.
  if (isOpened_ || (Dictionary() && Had(u"Open"))) dictionary.Add(u"Open", isOpened_);
  if (iconName_ != u"None" || Had(u"Name")) dictionary.AddName(u"Name", iconName_);
  if (!state_.empty()) dictionary.Add(u"State", core::StringView(state_));
  if (!stateModel_.empty()) dictionary.Add(u"StateModel", core::StringView(stateModel_));
}

// --- Free text -----------------------------------------------------------------------------

PDFFreeTextAnnotation::PDFFreeTextAnnotation(PDFPage* page)
    : PDFTextAnnotation(page), resources_(MakeRef<PDFResources>(this)) {}

PDFFreeTextAnnotation::~PDFFreeTextAnnotation() = default;

void PDFFreeTextAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFTextAnnotation::ReadProperties(dictionary);
  PDFDocumentRepository* repository = AnnotationsRepositoryOf(*this);
  ReadAnnotationKey([&] {
    const PDFBytesArray bytes = dictionary.GetBytes(u"DA");
    // Without "DA" no list is created, so AppearanceCommands() returns null and not an empty list.
    if (bytes.empty()) return;
    // The list is stored in the field before parsing starts, which is what lets a partly parsed
    // one remain after a fault.
    appearanceCommands_ = MakeRef<PDFCommandList>();
    try {
      appearanceCommands_->Parse(bytes, repository, resources_.get());
    } catch (const core::Exception&) {
      // The commands before the fault are kept.
    }
  });
  ReadAnnotationKey([&] {
    const int32_t q = dictionary.GetInteger(u"Q", 0);
    // 1 is centred and 2 is right justified; 0, a missing key and any other number are left
    // justified.
    textJustify_ = q == 1   ? PDFTextJustify::tjCentered
                   : q == 2 ? PDFTextJustify::tjRightJustified
                            : PDFTextJustify::tjLeftJustified;
  });
  ReadAnnotationKey([&] { defaultStyle_ = dictionary.GetTextString(u"DS"); });
  ReadAnnotationKey([&] {
    if (PDFArray* cl = dictionary.GetArray(u"CL")) {
      dictionary.ResolveArray(cl);
      // The callout is read into a local first and moved to the field at the end, so a failure
      // halfway leaves no half-filled callout behind.
      Ref<PDFAnnotationCallout> callout = MakeRef<PDFAnnotationCallout>(this);
      callout->Read(*cl);
      callout_ = std::move(callout);
    }
  });
  ReadAnnotationKey([&] { borderEffect_ = PDFAnnotationBorderEffect::Parse(this, dictionary); });
  ReadAnnotationKey([&] { borderStyle_ = ReadAnnotationBorderStyle(this, dictionary); });
  // The padding is worked out against the annotation's rectangle, which Rect() supplies.
  ReadAnnotationKey([&] { padding_ = dictionary.GetPadding(Rect()); });
  // The intent text comes from "IT", which the markup base reads, so this step has to follow the
  // base call at the top.
  const core::String& intent = Intent();
  // Two spellings of the typewriter intent are accepted. An empty or unknown intent counts as
  // plain free text.
  freeTextIntent_ = intent == u"FreeTextCallout" ? PDFFreeTextAnnotationIntent::aiFreeTextCallout
                    : intent == u"FreeTextTypewriter" || intent == u"FreeTextTypeWriter"
                        ? PDFFreeTextAnnotationIntent::aiFreeTextTypeWriter
                        : PDFFreeTextAnnotationIntent::aiFreeText;
  ReadAnnotationKey([&] { dictionary.TryGetLineEndingStyle(calloutStart_, calloutFinish_); });
}

bool PDFFreeTextAnnotation::IsModelKey(core::StringView key) const {
  // "DA" is deliberately not in the list: the source's own entry is carried over, in step with
  // WriteProperties, which writes "DA" just for an annotation without a dictionary.
  return AnnotationKeyIn(key, {u"Q", u"DS", u"CL", u"BE", u"BS", u"RD", u"LE"}) ||
         PDFTextAnnotation::IsModelKey(key);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFFreeTextAnnotation::CreateAppearanceBuilder() {
  // Replaces the builder inherited from PDFTextAnnotation, which would otherwise be used to draw
  // free text as a text note. Callers have to be ready for null.
  return nullptr;
}

PDFCommandList* PDFFreeTextAnnotation::AppearanceCommands() {
  EnsureResolved();
  return appearanceCommands_.get();
}

PDFAnnotationBorderEffect* PDFFreeTextAnnotation::BorderEffect() {
  EnsureResolved();
  return borderEffect_.get();
}

PDFAnnotationBorderStyle* PDFFreeTextAnnotation::BorderStyle() {
  EnsureResolved();
  return borderStyle_.get();
}

PDFAnnotationCallout* PDFFreeTextAnnotation::Callout() {
  EnsureResolved();
  return callout_.get();
}

PDFAnnotationLineEndingStyle PDFFreeTextAnnotation::CalloutStartLineEndingStyle() {
  EnsureResolved();
  return calloutStart_;
}

PDFAnnotationLineEndingStyle PDFFreeTextAnnotation::CalloutFinishLineEndingStyle() {
  EnsureResolved();
  return calloutFinish_;
}

const core::String& PDFFreeTextAnnotation::DefaultStyle() {
  EnsureResolved();
  return defaultStyle_;
}

PDFFreeTextAnnotationIntent PDFFreeTextAnnotation::FreeTextIntent() {
  EnsureResolved();
  return freeTextIntent_;
}

const PDFRectangle& PDFFreeTextAnnotation::Padding() {
  EnsureResolved();
  return padding_;
}

PDFTextJustify PDFFreeTextAnnotation::TextJustify() {
  EnsureResolved();
  return textJustify_;
}

void PDFFreeTextAnnotation::WriteProperties(PDFWriterHelper& helper,
                                            PDFWriterDictionary& dictionary) {
  PDFTextAnnotation::WriteProperties(helper, dictionary);
  // "DA" goes as read unless the annotation was made in code: its font is named in
  // resources the annotation does not own.
  if (!Dictionary() && appearanceCommands_ && appearanceCommands_->Count() > 0) {
    // The bytes are held in a local because the span passed on below merely points into them.
    const PDFBytesArray bytes =
        appearanceCommands_->ToByteArray(helper.Context(), resources_.get());
    dictionary.Add(u"DA", std::span<const uint8_t>(bytes));
  }
  // The enum value is written as the number itself, so tjCentered and tjRightJustified must stay 1
  // and 2 to match what ReadProperties expects. Left is the default and needs no key.
  if (textJustify_ != PDFTextJustify::tjLeftJustified)
    dictionary.Add(u"Q", static_cast<int32_t>(textJustify_));
  if (!defaultStyle_.empty()) dictionary.Add(u"DS", core::StringView(defaultStyle_));
  if (callout_) dictionary.AddInline(u"CL", callout_.get());
  AddAnnotationObject(dictionary, u"BE", borderEffect_.get());
  AddAnnotationObject(dictionary, u"BS", borderStyle_.get());
  // A null padding is left out, unless the source had "RD", in which case it is written
  // explicitly.
  if (!padding_.IsNull() || (Dictionary() && Had(u"RD"))) dictionary.Add(u"RD", padding_, false);
  // The key holds both ends of the line, so one end with a style is enough to write the pair.
  if (calloutStart_ != PDFAnnotationLineEndingStyle::None ||
      calloutFinish_ != PDFAnnotationLineEndingStyle::None)
    dictionary.Add(u"LE", calloutStart_, calloutFinish_);
}

// --- File attachment -----------------------------------------------------------------------

PDFFileAttachmentAnnotation::PDFFileAttachmentAnnotation(PDFPage* page)
    : PDFMarkupAnnotation(page) {}

PDFFileAttachmentAnnotation::~PDFFileAttachmentAnnotation() = default;

void PDFFileAttachmentAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFMarkupAnnotation::ReadProperties(dictionary);
  // Cleared first, so that a second read that finds no usable file spec does not keep the earlier
  // one.
  fileSpecification_ = nullptr;
  ReadAnnotationKey([&] { fileSystem_ = dictionary.GetString(u"FS"); });
  try {
    // "FS" is looked at twice: as a string above, for the file system, and as a dictionary here,
    // for the file itself.
    if (PDFDictionary* fileSpec = dictionary.GetDictionary(u"FS")) {
      Ref<PDFFileSpecification> file = MakeRef<PDFFileSpecification>(this);
      file->Read(fileSpec);
      fileSpecification_ = std::move(file);
    }
  } catch (const core::Exception&) {
    // A file spec that cannot be read attaches nothing.
  }
  // The names are tried in order of preference and the first one that is not empty wins. Each try
  // has its own guard, so a damaged "UF" still lets "F" supply the name.
  for (const char16_t* key : {u"UF", u"F", u"DOS", u"Mac", u"Unix"}) {
    ReadAnnotationKey([&] { fileName_ = dictionary.GetTextString(key); });
    if (!fileName_.empty()) break;
  }
  ReadAnnotationKey([&] { description_ = dictionary.GetTextString(u"Desc"); });
  ReadAnnotationKey([&] { iconName_ = dictionary.GetString(u"Name", u"PushPin"); });
}

bool PDFFileAttachmentAnnotation::IsModelKey(core::StringView key) const {
  // "FS" and the file name keys are not claimed, so those of a source dictionary are carried over
  // as they were.
  return AnnotationKeyIn(key, {u"Desc", u"Name"}) || PDFMarkupAnnotation::IsModelKey(key);
}

PDFFileSpecification* PDFFileAttachmentAnnotation::FileSpecification() {
  EnsureResolved();
  return fileSpecification_.get();
}

PDFFileAttachment* PDFFileAttachmentAnnotation::Attachment() {
  PDFFileSpecification* file = FileSpecification();
  // Points to the attachment that the file specification refers to, so it should not be kept
  // beyond the specification's life. Null means that no specification was read.
  return file ? &file->Attachment() : nullptr;
}

const core::String& PDFFileAttachmentAnnotation::Description() {
  EnsureResolved();
  return description_;
}

const core::String& PDFFileAttachmentAnnotation::FileName() {
  EnsureResolved();
  return fileName_;
}

const core::String& PDFFileAttachmentAnnotation::IconName() {
  EnsureResolved();
  return iconName_;
}

void PDFFileAttachmentAnnotation::WriteProperties(PDFWriterHelper& helper,
                                                  PDFWriterDictionary& dictionary) {
  PDFMarkupAnnotation::WriteProperties(helper, dictionary);
  // A file spec of the file goes as read with its embedded file, which the document's
  // names may share; one made in code is written here.
  if (fileSpecification_ && !(Dictionary() && Dictionary()->Contains(u"FS")))
    dictionary.AddReference(u"FS", static_cast<PDFObject*>(fileSpecification_.get()));
  if (!description_.empty()) dictionary.Add(u"Desc", core::StringView(description_));
  // "PushPin" is what a missing key reads as, so it is written just when the source named it.
  if (iconName_ != u"PushPin" || Had(u"Name")) dictionary.AddName(u"Name", iconName_);
}

// --- Shapes --------------------------------------------------------------------------------

PDFShapeAnnotation::~PDFShapeAnnotation() = default;

void PDFShapeAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFMarkupAnnotation::ReadProperties(dictionary);
  ReadAnnotationKey([&] { borderStyle_ = ReadAnnotationBorderStyle(this, dictionary); });
  ReadAnnotationKey([&] { interiorColor_ = AnnotationColorOf(dictionary, u"IC"); });
  ReadAnnotationKey([&] { borderEffect_ = PDFAnnotationBorderEffect::Parse(this, dictionary); });
  // As with free text, the padding is derived from the annotation's rectangle.
  ReadAnnotationKey([&] { padding_ = dictionary.GetPadding(Rect()); });
}

bool PDFShapeAnnotation::IsModelKey(core::StringView key) const {
  return AnnotationKeyIn(key, {u"BS", u"IC", u"BE", u"RD"}) || PDFMarkupAnnotation::IsModelKey(key);
}

PDFAnnotationBorderEffect* PDFShapeAnnotation::BorderEffect() {
  EnsureResolved();
  return borderEffect_.get();
}

PDFAnnotationBorderStyle* PDFShapeAnnotation::BorderStyle() {
  EnsureResolved();
  return borderStyle_.get();
}

const PDFColor& PDFShapeAnnotation::InteriorColor() {
  EnsureResolved();
  return interiorColor_;
}

const PDFRectangle& PDFShapeAnnotation::Padding() {
  EnsureResolved();
  return padding_;
}

void PDFShapeAnnotation::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFMarkupAnnotation::WriteProperties(helper, dictionary);
  AddAnnotationObject(dictionary, u"BS", borderStyle_.get());
  // A null colour writes no key, so a shape without an interior colour stays unfilled in the
  // output.
  AddAnnotationColor(dictionary, u"IC", interiorColor_);
  AddAnnotationObject(dictionary, u"BE", borderEffect_.get());
  if (!padding_.IsNull() || (Dictionary() && Had(u"RD"))) dictionary.Add(u"RD", padding_, false);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFCircleAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFCircleAnnotationAppearanceBuilder>(this);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFSquareAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFSquareAnnotationAppearanceBuilder>(this);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFTextAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFTextAnnotationAppearanceBuilder>(this);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFCaretAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFCaretAnnotationAppearanceBuilder>(this);
}

std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFInkAnnotation::CreateAppearanceBuilder() {
  return std::make_unique<PDFInkAnnotationAppearanceBuilder>(this);
}

// --- Ink -----------------------------------------------------------------------------------

PDFInkAnnotation::~PDFInkAnnotation() = default;

void PDFInkAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFMarkupAnnotation::ReadProperties(dictionary);
  ReadAnnotationKey([&] { borderStyle_ = ReadAnnotationBorderStyle(this, dictionary); });
  // Emptied before the strokes are appended, since a second read would otherwise double them.
  inks_.clear();
  PDFArray* list = dictionary.GetArray(u"InkList");
  if (!list) return;
  PDFCustomRepository* repository = GetRepository();
  for (int32_t i = 0; i < list->Count(); ++i) {
    PDFBase* element = list->Elements(i);
    // A stroke may be given as an indirect reference, so it is resolved before its type is
    // examined.
    if (repository) element = repository->ResolveReference(element);
    // This check stands outside the per-key guards: an element that is not an array stops the
    // reading of the annotation and is not skipped as a lost stroke.
    if (!element || element->ObjectType() != PDFBaseType::Array) PDFUtils::Abort();
    inks_.push_back(PDFUtils::ArrayToPoints(static_cast<PDFArray*>(element)));
  }
}

bool PDFInkAnnotation::IsModelKey(core::StringView key) const {
  return AnnotationKeyIn(key, {u"BS", u"InkList"}) || PDFMarkupAnnotation::IsModelKey(key);
}

PDFAnnotationBorderStyle* PDFInkAnnotation::BorderStyle() {
  EnsureResolved();
  return borderStyle_.get();
}

const std::vector<std::vector<core::PointF>>& PDFInkAnnotation::Inks() {
  EnsureResolved();
  return inks_;
}

void PDFInkAnnotation::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFMarkupAnnotation::WriteProperties(helper, dictionary);
  AddAnnotationObject(dictionary, u"BS", borderStyle_.get());
  // With no strokes there is no "InkList" at all. As IsModelKey claims the key, one from the
  // source is not carried over either.
  if (inks_.empty()) return;
  Ref<PDFArray> list = MakeRef<PDFArray>();
  for (const std::vector<core::PointF>& ink : inks_) {
    // Each stroke becomes one flat array of alternating x and y, so the points (10, 20) and (30,
    // 40) are written as 10 20 30 40. The strokes keep their order, which also keeps which of them
    // is painted later.
    Ref<PDFArray> points = MakeRef<PDFArray>();
    for (const core::PointF& point : ink) {
      points->Add(MakeRef<PDFNumericObject>(point.X).get());
      points->Add(MakeRef<PDFNumericObject>(point.Y).get());
    }
    list->Add(points.get());
  }
  dictionary.Add(u"InkList", list.get());
}

// --- Factory -------------------------------------------------------------------------------

PDFFactory<PDFAnnotationClass>& PDFAnnotationFactory() {
  // The factory is created on the first call and shared by the whole process from then on.
  static PDFFactory<PDFAnnotationClass> factory;
  static std::once_flag once;
  // Fills the table exactly once. A thread that arrives during the registration waits for it to
  // finish, so no caller sees a factory with some of the types missing.
  std::call_once(once, [] {
    // The names are the subtypes as spelled in the file. They view string literals, which live as
    // long as the program. A new annotation type needs a line here, or PDFCreateAnnotation
    // produces the general class for it.
    const std::pair<core::StringView, PDFAnnotationClass> classes[] = {
        {u"Link", &CreateAnnotationOf<PDFLinkAnnotation>},
        {u"Widget", &CreateAnnotationOf<PDFWidgetAnnotation>},
        {u"FileAttachment", &CreateAnnotationOf<PDFFileAttachmentAnnotation>},
        {u"Circle", &CreateAnnotationOf<PDFCircleAnnotation>},
        {u"Square", &CreateAnnotationOf<PDFSquareAnnotation>},
        {u"FreeText", &CreateAnnotationOf<PDFFreeTextAnnotation>},
        {u"Redact", &CreateAnnotationOf<PDFRedactAnnotation>},
        {u"Text", &CreateAnnotationOf<PDFTextAnnotation>},
        {u"Stamp", &CreateAnnotationOf<PDFStampAnnotation>},
        {u"Ink", &CreateAnnotationOf<PDFInkAnnotation>},
        {u"Caret", &CreateAnnotationOf<PDFCaretAnnotation>},
        {u"Movie", &CreateAnnotationOf<PDFMovieAnnotation>},
        {u"Watermark", &CreateAnnotationOf<PDFWatermarkAnnotation>},
        {u"Highlight", &CreateAnnotationOf<PDFHighlightAnnotation>},
        {u"Underline", &CreateAnnotationOf<PDFUnderlineAnnotation>},
        {u"Squiggly", &CreateAnnotationOf<PDFSquigglyAnnotation>},
        {u"StrikeOut", &CreateAnnotationOf<PDFStrikeOutAnnotation>},
        {u"Polygon", &CreateAnnotationOf<PDFPolygonAnnotation>},
        {u"PolyLine", &CreateAnnotationOf<PDFPolyLineAnnotation>},
        {u"Line", &CreateAnnotationOf<PDFLineAnnotation>},
    };
    for (const auto& [name, cls] : classes) factory.Register(name, cls);
  });
  return factory;
}

Ref<PDFCustomAnnotation> PDFCreateAnnotation(core::StringView subtype, PDFPage* page) {
  PDFAnnotationClass cls = nullptr;
  // An unknown subtype is no error: it gets a plain PDFCustomAnnotation, so the annotation still
  // exists on its page, though without members for its special keys.
  if (PDFAnnotationFactory().TryGetClass(subtype, cls)) return cls(page);
  return MakeRef<PDFCustomAnnotation>(page);
}

}  // namespace qv::pdf
