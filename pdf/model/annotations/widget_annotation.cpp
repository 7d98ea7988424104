// Widget annotations: highlighting, appearance characteristics, border, on-state names and
// the rebuild rule of forms that ask for appearances.
#include "pdf/model/annotations/widget_annotation.h"

#include <cstdlib>

#include "core/exception.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/forms/form_base.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// The position of a name is the numeric value of its PDFAnnotationHighlightingMode: reading casts
// the index to the enumeration and writing casts back. Reordering either one alone would change
// the meaning of stored modes.
constexpr core::StringView kWidgetHighlightingNames[] = {u"N", u"I", u"O", u"P", u"T"};

}  // namespace

// Gives the registry both the number and the address of this widget, so that it does not keep
// pointing at a destroyed object.
PDFWidgetAnnotation::~PDFWidgetAnnotation() {
  if (registeredIn_) registeredIn_->UnregisterWidget(Number(), this);
}

void PDFWidgetAnnotation::ReadDictionary(PDFDictionary& dictionary) {
  PDFActionAnnotation::ReadDictionary(dictionary);
  ReadWidgetKeys(dictionary);
}

// Each key is read under its own guard, so one damaged entry does not cost the rest. The members
// for "H", "MK" and "BS" are reset before their reads, so a key that is absent on a second read
// does not leave the earlier value behind.
void PDFWidgetAnnotation::ReadWidgetKeys(PDFDictionary& dictionary) {
  // A damaged key keeps its default; the others are read.
  const auto read = [](auto&& proc) {
    try {
      proc();
    } catch (const core::Exception&) {
    }
  };
  highlightingMode_ = PDFAnnotationHighlightingMode::ahmNone;
  read([&] {
    const core::String h = dictionary.GetString(u"H");
    // An absent or unknown name matches nothing and leaves the default set above.
    for (size_t i = 0; i < std::size(kWidgetHighlightingNames); ++i)
      if (h == kWidgetHighlightingNames[i])
        highlightingMode_ = static_cast<PDFAnnotationHighlightingMode>(i);
  });
  appearanceCharacteristics_.reset();
  read([&] {
    if (PDFDictionary* mk = dictionary.GetDictionary(u"MK")) {
      // Filled as a local object and stored only afterwards: an abort exception is caught inside
      // and keeps the part already read, while another core exception skips the assignment and
      // leaves the member null.
      auto characteristics = std::make_unique<PDFWidgetAppearanceCharacteristics>(this);
      // An icon fit that ends the read keeps what was read before it.
      try {
        characteristics->Read(mk);
      } catch (const PDFAbortException&) {
      }
      appearanceCharacteristics_ = std::move(characteristics);
    }
  });
  borderStyle_ = nullptr;
  read([&] {
    if (PDFDictionary* bs = dictionary.GetDictionary(u"BS")) {
      // Here a failed read drops the whole style, since the assignment comes after it.
      Ref<PDFAnnotationBorderStyle> style = MakeRef<PDFAnnotationBorderStyle>(this);
      style->Read(bs);
      borderStyle_ = std::move(style);
    }
  });
  // kNotSetValue stands for an absent key, and WriteProperties leaves the key out again for it.
  read([&] { rotationAngle_ = dictionary.GetInteger(u"R", kNotSetValue); });
}

bool PDFWidgetAnnotation::IsModelKey(core::StringView key) const {
  return key == u"H" || key == u"MK" || key == u"BS" || key == u"R" ||
         PDFActionAnnotation::IsModelKey(key);
}

PDFAnnotationHighlightingMode PDFWidgetAnnotation::HighlightingMode() {
  return highlightingMode_;
}

// Setting the current mode again returns early, so no change is reported.
void PDFWidgetAnnotation::SetHighlightingMode(PDFAnnotationHighlightingMode mode) {
  if (mode == highlightingMode_) return;
  highlightingMode_ = mode;
  InteractiveLayerChanged();
}

// Created on first use, so the result is not null. The change handler is set on each call, which
// also covers characteristics that came from the file. It looks at field_ when a change happens,
// not now, so a field attached later is still told, and a widget without a field ignores the
// change. The widget owns the object, and reading the keys again replaces it, so callers should
// not keep the pointer across a read.
PDFWidgetAppearanceCharacteristics* PDFWidgetAnnotation::AppearanceCharacteristics() {
  if (!appearanceCharacteristics_)
    appearanceCharacteristics_ = std::make_unique<PDFWidgetAppearanceCharacteristics>(this);
  appearanceCharacteristics_->OnChanged = [this] {
    if (field_) field_->AppearanceChanged(false);
  };
  return appearanceCharacteristics_.get();
}

// Also creates the style when there is none, so after a call WriteProperties has a style to hand
// on for "BS".
PDFAnnotationBorderStyle* PDFWidgetAnnotation::BorderStyle() {
  if (!borderStyle_) borderStyle_ = MakeRef<PDFAnnotationBorderStyle>(this);
  return borderStyle_.get();
}

// The style is not stored separately but derived from the caption's character. Any other caption,
// an empty one included, means a square.
PDFButtonStyle PDFWidgetAnnotation::ButtonStyle() {
  const core::String& caption = AppearanceCharacteristics()->Caption();
  if (caption == u"4") return PDFButtonStyle::bfsCheck;
  if (caption == u"l") return PDFButtonStyle::bfsCircle;
  if (caption == u"H") return PDFButtonStyle::bfsStar;
  if (caption == u"8") return PDFButtonStyle::bfsCross;
  if (caption == u"u") return PDFButtonStyle::bfsDiamond;
  return PDFButtonStyle::bfsSquare;
}

void PDFWidgetAnnotation::SetButtonStyle(PDFButtonStyle style) {
  AppearanceCharacteristics()->SetButtonCaption(style);
}

// The widget's own "R" value, which may be kNotSetValue. AppearanceBoundingBox does not use it; it
// takes the angle of the appearance characteristics.
int32_t PDFWidgetAnnotation::RotationAngle() {
  return rotationAngle_;
}

PDFRectangle PDFWidgetAnnotation::AppearanceBoundingBox() {
  const PDFRectangle& rect = Rect();
  // Reads the member rather than calling AppearanceCharacteristics(), so asking for the box does
  // not create characteristics.
  const int32_t rotation =
      appearanceCharacteristics_ ? appearanceCharacteristics_->RotationAngle() : 0;
  // A quarter turn swaps the sides: a rectangle 100 wide and 20 high gives a box 20 wide and 100
  // high. Other angles keep them.
  if (rotation == 90 || rotation == 270)
    return PDFRectangle(0, 0, rect.GetHeight(), rect.GetWidth());
  return PDFRectangle(0, 0, rect.GetWidth(), rect.GetHeight());
}

PDFRectangle PDFWidgetAnnotation::AppearanceContentRectangle() {
  const PDFRectangle box = AppearanceBoundingBox();
  const float w = BorderWidth();
  const float width = box.GetWidth();
  const float height = std::abs(box.GetHeight());
  // The border width is taken off each side: a box of 100 by 20 with a border of 1 gives (1, 1,
  // 99, 19). When the border leaves no room, the far edge is placed one unit past the near one: a
  // height of 3 with a border of 2 gives a top of 3, so the rectangle does not turn inside out.
  const float right = width - w > w ? width - w : w + 1;
  const float top = height - w > w ? height - w : w + 1;
  return PDFRectangle(w, w, right, top);
}

core::String PDFWidgetAnnotation::GetOnAppearanceName() {
  PDFAnnotationAppearances* appearances = Appearance();
  if (!appearances) return u"Off";
  PDFAnnotationAppearance* normal = appearances->Normal();
  // Having appearances but no normal forms gives an empty name, unlike having no appearances at
  // all, which gives "Off".
  if (!normal || normal->Forms().empty()) return {};
  const PDFAnnotationAppearance::NamedForms& forms = normal->Forms();
  // The first name that is not "Off" among the first two: "Off", "Yes" and "Yes", "Off" both give
  // "Yes", while a lone "Off" is returned as it is. The size test comes first, so the second entry
  // exists when it is read.
  if (forms.size() == 1 || forms[0].first != u"Off") return forms[0].first;
  return forms[1].first;
}

// Like GetOnAppearanceName, but over the names of the normal, rollover and down appearances in
// that order, and "Off" when there are none. With "Off" as the normal form and "Yes" as the down
// form this gives "Yes", where the other gives "Off".
core::String PDFWidgetAnnotation::GetStateAppearanceName() {
  PDFAnnotationAppearances* appearances = Appearance();
  if (!appearances) return u"Off";
  std::vector<core::String> names;
  for (PDFAnnotationAppearance* appearance :
       {appearances->Normal(), appearances->Rollover(), appearances->Down()})
    if (appearance)
      for (const auto& [name, form] : appearance->Forms()) names.push_back(name);
  if (names.empty()) return u"Off";
  if (names.size() == 1 || names[0] != u"Off") return names[0];
  return names[1];
}

PDFXForm* PDFWidgetAnnotation::EnsureAppearance() {
  // A push button that has a down form gets that form; a push button without one, and any other
  // widget, goes on to the normal form.
  if (field_ && field_->IsPushButton()) {
    if (PDFXForm* down = GetAppearanceForm(PDFAnnotationAppearanceState::asDown))
      return EnsureAppearanceForm(PDFAnnotationAppearanceState::asDown, down);
  }
  return EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
}

// The form's wish for appearances only adds a reason to rebuild; it cannot cancel one from the
// base class. Without a field or an interactive form the base class alone decides.
bool PDFWidgetAnnotation::NeedsAppearanceRebuild(PDFXForm* form) {
  if (PDFActionAnnotation::NeedsAppearanceRebuild(form)) return true;
  PDFInteractiveForm* interactiveForm = field_ ? field_->Form() : nullptr;
  return interactiveForm && interactiveForm->NeedAppearances();
}

// The field knows how to draw its widget, so a widget without a field has no builder and returns
// null.
std::unique_ptr<PDFAnnotationAppearanceBuilder> PDFWidgetAnnotation::CreateAppearanceBuilder() {
  return field_ ? field_->CreateAppearanceBuilder() : nullptr;
}

bool PDFWidgetAnnotation::UseDefaultAppearance() const {
  return !field_ || field_->UseDefaultAppearance();
}

void PDFWidgetAnnotation::WriteProperties(PDFWriterHelper& helper,
                                          PDFWriterDictionary& dictionary) {
  // A call that arrives while this widget is already being written adds nothing. It returns before
  // the count is raised, so only the outer call lowers it.
  if (writeLock_ > 0) return;
  ++writeLock_;
  // Lowers the count even when a write below throws; a count left above zero would make every
  // later write of this widget come out empty.
  struct WidgetWriteUnlock {
    int32_t& lock;
    ~WidgetWriteUnlock() { --lock; }
  } unlock{writeLock_};
  PDFActionAnnotation::WriteProperties(helper, dictionary);
  // The default mode is written only when Had reports the key; any other mode is written
  // regardless.
  if (highlightingMode_ != PDFAnnotationHighlightingMode::ahmNone || Had(u"H"))
    dictionary.AddName(u"H", kWidgetHighlightingNames[static_cast<size_t>(highlightingMode_)]);
  AddAnnotationObject(dictionary, u"MK", appearanceCharacteristics_.get());
  AddAnnotationObject(dictionary, u"BS", borderStyle_.get());
  if (rotationAngle_ != kNotSetValue) dictionary.Add(u"R", rotationAngle_);
}

}  // namespace qv::pdf
