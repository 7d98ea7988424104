// The widget annotation: how a form field shows on a page, with its highlighting mode,
// appearance characteristics ("MK"), border style and rotation.
#pragma once

#include "pdf/model/annotations/annotations.h"

namespace qv::pdf {

class PDFDocumentRepository;
class PDFInteractiveFormField;

class PDFWidgetAnnotation : public PDFActionAnnotation {
 public:
  using PDFActionAnnotation::PDFActionAnnotation;
  ~PDFWidgetAnnotation() override;
  core::String GetTypeName() const override { return u"Widget"; }
  // A push button's down appearance when it has one, else the normal appearance; made
  // and rebuilt when it is missing or empty.
  PDFXForm* EnsureAppearance();
  // The field the widget shows; null for a widget no form field claimed.
  PDFInteractiveFormField* Field() const { return field_; }
  void SetField(PDFInteractiveFormField* field) { field_ = field; }

  PDFAnnotationHighlightingMode HighlightingMode();
  void SetHighlightingMode(PDFAnnotationHighlightingMode mode);
  // "MK", made empty on first use when the widget has none; its changes tell the field
  // that its appearance changed.
  PDFWidgetAppearanceCharacteristics* AppearanceCharacteristics();
  // "BS"; a widget without one gets a new border style (width 1, solid) kept for saving.
  PDFAnnotationBorderStyle* BorderStyle();
  float BorderWidth() { return BorderStyle()->Width(); }
  const PDFColor& BackgroundColor() { return AppearanceCharacteristics()->BackgroundColor(); }
  // From the caption: "4" check, "l" circle, "H" star, "8" cross, "u" diamond, anything
  // else square.
  PDFButtonStyle ButtonStyle();
  void SetButtonStyle(PDFButtonStyle style);
  // "R"; the missing number when absent.
  int32_t RotationAngle();
  // The appearance box inset by the border width, at least one unit wide and high.
  PDFRectangle AppearanceContentRectangle();
  // The box with the sides swapped when "MK" turns the widget by 90 or 270 degrees.
  PDFRectangle AppearanceBoundingBox();
  // The name of the "on" state among the normal appearance's forms: a single name, else
  // the first that is not "Off" of the first two; "Off" without an appearance, empty
  // without named forms.
  core::String GetOnAppearanceName();
  // The same over all states' names, "Off" also when there is none.
  core::String GetStateAppearanceName();

  // The base and action keys, "H", "MK", "BS", "R"; a write reached again while one runs
  // writes nothing.
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  // "H", "MK", "BS" and "R" at once; the rest on first use.
  void ReadDictionary(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;
  // A field writes the widget's entries with its own; the entries the field does not
  // hold go as read from there.
  bool WritesOtherKeysAsRead() const override { return field_ == nullptr; }
  // Also whenever the document's form asks for appearances ("NeedAppearances").
  bool NeedsAppearanceRebuild(PDFXForm* form) override;
  // The field's builder; none without a field.
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;
  bool UseDefaultAppearance() const override;

 private:
  friend class PDFDocumentRepository;
  void ReadWidgetKeys(PDFDictionary& dictionary);

  std::unique_ptr<PDFWidgetAppearanceCharacteristics> appearanceCharacteristics_;
  Ref<PDFAnnotationBorderStyle> borderStyle_;
  PDFAnnotationHighlightingMode highlightingMode_ = PDFAnnotationHighlightingMode::ahmNone;
  int32_t rotationAngle_ = kNotSetValue;
  int32_t writeLock_ = 0;
  PDFInteractiveFormField* field_ = nullptr;
  // The repository that lists the widget under its number.
  PDFDocumentRepository* registeredIn_ = nullptr;
};

}  // namespace qv::pdf
