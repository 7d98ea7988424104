// Annotation subtypes and what they own: border effects, icon fits and a widget's
// appearance characteristics ("MK"); annotations that carry an action ("A", "Dest");
// links; markup annotations (notes, free text, file attachments, circles and squares,
// redactions, stamps, ink, carets); movies and watermarks. Each class is made for its
// "Subtype" by the annotation factory and reads its keys on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFCommandList;
class PDFFileAttachment;
class PDFFileSpecification;
class PDFResources;
class PDFXForm;
enum class PDFTextJustify : uint8_t;

enum class PDFAnnotationBorderEffectStyle : uint8_t { esNo, esCloudy };
enum class PDFIconScalingCircumstances : uint8_t {
  iscAlways,
  iscBiggerThanAnnotationRectangle,
  iscSmallerThanAnnotationRectangle,
  iscNever
};
enum class PDFIconScalingType : uint8_t { istProportional, istAnamorphic };
// "TP" 0 to 6 in this order.
enum class PDFWidgetAnnotationTextPosition : uint8_t {
  wtpNoIcon,
  wtpNoCaption,
  wtpCaptionBelowTheIcon,
  wtpCaptionAboveTheIcon,
  wtpCaptionToTheRightOfTheIcon,
  wtpCaptionToTheLeftOfTheIcon,
  wtpCaptionOverlaidDirectlyOnTheIcon
};
enum class PDFAnnotationHighlightingMode : uint8_t {
  ahmNone,
  ahmInvert,
  ahmOutline,
  ahmPush,
  ahmToggle
};
enum class PDFButtonStyle : uint8_t {
  bfsCircle,
  bfsCheck,
  bfsStar,
  bfsCross,
  bfsDiamond,
  bfsSquare
};
enum class PDFFreeTextAnnotationIntent : uint8_t {
  aiFreeText,
  aiFreeTextCallout,
  aiFreeTextTypeWriter
};

// Whether a sub-object's key goes into its written dictionary: always for one made in code,
// else when the value differs from its default or the dictionary read had the key.
bool WritesAnnotationKey(const PDFDictionary* source, core::StringView key, bool isDefault);
// An object of a number as a reference, one without as an inline dictionary.
void AddAnnotationObject(PDFWriterDictionary& dictionary, core::StringView key, PDFObject* object);

// The name tables of the enumerations above, by ordinal.
core::StringView HighlightingModeName(PDFAnnotationHighlightingMode mode);
// The ZapfDingbats character a button style shows.
core::StringView ButtonStyleCaption(PDFButtonStyle style);

// A border effect ("BE"): straight or cloudy edges and the clouds' intensity (0 to 2).
class PDFAnnotationBorderEffect : public PDFObject {
 public:
  using PDFObject::PDFObject;
  // A border effect read from the dictionary's "BE" dictionary; null without one.
  static Ref<PDFAnnotationBorderEffect> Parse(PDFObject* parent, PDFDictionary& dictionary);
  double Intensity() const { return intensity_; }
  void SetIntensity(double value);
  PDFAnnotationBorderEffectStyle Style() const { return style_; }
  void SetStyle(PDFAnnotationBorderEffectStyle value);
  // "S" by name, "I" unless 0.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  // "S" "C" is cloudy, anything else straight; "I" clamped to 0..2.
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  double intensity_ = 0;
  PDFAnnotationBorderEffectStyle style_ =
      PDFAnnotationBorderEffectStyle::esNo;  // The dictionary read; a value equal to its default is
                                             // written only when it had the key.
  Ref<PDFDictionary> source_;
};

struct PDFIconFitParameters {
  bool FitToAnnotationBounds = false;
  double HorizontalPosition = 0.5;
  PDFIconScalingCircumstances ScalingCircumstances = PDFIconScalingCircumstances::iscAlways;
  PDFIconScalingType ScalingType = PDFIconScalingType::istProportional;
  double VerticalPosition = 0.5;
};

// How a button's icon fits its rectangle ("IF").
class PDFIconFit : public PDFObject {
 public:
  using PDFObject::PDFObject;
  bool FitToAnnotationBounds() const { return fitToAnnotationBounds_; }
  void SetFitToAnnotationBounds(bool value);
  float HorizontalPosition() const { return horizontalPosition_; }
  void SetHorizontalPosition(float value);
  PDFIconScalingCircumstances ScalingCircumstances() const { return scalingCircumstances_; }
  void SetScalingCircumstances(PDFIconScalingCircumstances value);
  PDFIconScalingType ScalingType() const { return scalingType_; }
  void SetScalingType(PDFIconScalingType value);
  float VerticalPosition() const { return verticalPosition_; }
  void SetVerticalPosition(float value);
  // All five in one update, so one change is reported.
  void AssignParameters(const PDFIconFitParameters& parameters);
  // "SW", "S", "FB" when true, "A" when a position is not 0.5.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  // A position outside 0..1 ends the read (PDFAbortException).
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  bool fitToAnnotationBounds_ = false;
  float horizontalPosition_ = 0.5f;
  // Absent "SW" reads as never; a new icon fit scales always.
  PDFIconScalingCircumstances scalingCircumstances_ = PDFIconScalingCircumstances::iscAlways;
  PDFIconScalingType scalingType_ = PDFIconScalingType::istProportional;
  float verticalPosition_ = 0.5f;  // The dictionary read; a value equal to its default is written
                                   // only when it had the key.
  Ref<PDFDictionary> source_;
};

// A widget's appearance characteristics ("MK"): captions, colours, icons, rotation. Its
// changes go to OnChanged, not to a parent.
class PDFWidgetAppearanceCharacteristics : public PDFObject {
 public:
  using PDFObject::PDFObject;
  ~PDFWidgetAppearanceCharacteristics() override;
  const core::String& AlternateCaption() const { return alternateCaption_; }
  void SetAlternateCaption(core::StringView value);
  const PDFColor& BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const PDFColor& value);
  const PDFColor& BorderColor() const { return borderColor_; }
  void SetBorderColor(const PDFColor& value);
  const core::String& Caption() const { return caption_; }
  void SetCaption(core::StringView value);
  const core::String& RolloverCaption() const { return rolloverCaption_; }
  void SetRolloverCaption(core::StringView value);
  // 0, 90, 180 or 270.
  int32_t RotationAngle() const { return rotationAngle_; }
  void SetRotationAngle(int32_t value);
  PDFWidgetAnnotationTextPosition TextPosition() const { return textPosition_; }
  void SetTextPosition(PDFWidgetAnnotationTextPosition value);
  // Made on first use.
  PDFIconFit* IconFit();
  PDFIconFit* IconFitIfAny() const { return iconFit_.get(); }
  void SetIconFit(Ref<PDFIconFit> value);
  // The icons ("I", "RI", "IX"): form or image XObjects; the form getters give null for
  // an image.
  PDFXObject* NormalIconObject() const { return normalIcon_.get(); }
  PDFXForm* NormalIcon() const { return normalIcon_ ? normalIcon_->AsXForm() : nullptr; }
  void SetNormalIcon(Ref<PDFXObject> value) { normalIcon_ = std::move(value); }
  PDFXObject* RolloverIconObject() const { return rolloverIcon_.get(); }
  PDFXForm* RolloverIcon() const { return rolloverIcon_ ? rolloverIcon_->AsXForm() : nullptr; }
  void SetRolloverIcon(Ref<PDFXObject> value) { rolloverIcon_ = std::move(value); }
  PDFXObject* AlternateIconObject() const { return alternateIcon_.get(); }
  PDFXForm* AlternateIcon() const { return alternateIcon_ ? alternateIcon_->AsXForm() : nullptr; }
  void SetAlternateIcon(Ref<PDFXObject> value) { alternateIcon_ = std::move(value); }
  void SetButtonCaption(PDFButtonStyle style);

  void Changed(PDFDocumentChanges changes) override;
  // Without "Type": "CA", "AC", "RC", "BC", "BG", "IF", "R", "TP" unless 0, "I", "RI", "IX".
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;
  core::String GetTypeName() const override { return {}; }
  std::function<void()> OnChanged;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  core::String alternateCaption_;
  PDFColor backgroundColor_ = PDFColor::Null();
  PDFColor borderColor_ = PDFColor::Null();
  core::String caption_;
  Ref<PDFIconFit> iconFit_;
  core::String rolloverCaption_;
  int32_t rotationAngle_ = 0;
  PDFWidgetAnnotationTextPosition textPosition_ = PDFWidgetAnnotationTextPosition::wtpNoIcon;
  Ref<PDFXObject> alternateIcon_;
  Ref<PDFXObject> normalIcon_;
  Ref<PDFXObject> rolloverIcon_;  // The dictionary read; a value equal to its default is written
                                  // only when it had the key.
  Ref<PDFDictionary> source_;
};

// An annotation that runs an action ("A") or shows a destination ("Dest").
class PDFActionAnnotation : public PDFCustomAnnotation {
 public:
  using PDFCustomAnnotation::PDFCustomAnnotation;
  ~PDFActionAnnotation() override;
  PDFCustomAction* Action();
  void SetAction(Ref<PDFCustomAction> action);
  PDFDestinationInfo* DestinationInfo();
  // The action and the destination "Dest" resolves to, computed once.
  const PDFInteractiveOperation& InteractiveOperation();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;

 private:
  Ref<PDFCustomAction> action_;
  Ref<PDFDestinationInfo> destinationInfo_;
  PDFInteractiveOperation interactiveOperation_;
  bool interactiveOperationSet_ = false;
};

class PDFLinkAnnotation : public PDFActionAnnotation {
 public:
  using PDFActionAnnotation::PDFActionAnnotation;
  ~PDFLinkAnnotation() override;
  core::String GetTypeName() const override { return u"Link"; }
  core::RectF Bounds() { return Rect().ToRectF(); }
  // The URI of a URI action, else empty.
  core::String Hint();
  // "BS"; null when absent ("Border" then gives the width and dashes).
  PDFAnnotationBorderStyle* BorderStyle();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;
  // A link without an appearance shows its border in "C".
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;

 private:
  Ref<PDFAnnotationBorderStyle> borderStyle_;
};

// The base of annotations with a title, a subject and an opacity.
class PDFMarkupAnnotation : public PDFActionAnnotation {
 public:
  using PDFActionAnnotation::PDFActionAnnotation;
  ~PDFMarkupAnnotation() override;
  core::RectF Bounds() { return Rect().ToRectF(); }
  // Empty without contents, else the title, CR LF and the contents.
  core::String Hint();
  float Opacity();
  void SetOpacity(float value);
  double CreationDate();
  const core::String& Title();
  const core::String& Subject();
  const core::String& RichText();
  const core::String& Intent();
  // Never read from the file.
  PDFCustomAnnotation* InReplyTo() const { return inReplyTo_; }
  void SetInReplyTo(PDFCustomAnnotation* annotation) { inReplyTo_ = annotation; }
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;

 private:
  double creationDate_ = kNotSetDate;
  float opacity_ = 1;
  PDFCustomAnnotation* inReplyTo_ = nullptr;
  core::String richText_;
  core::String subject_;
  core::String title_;
  core::String intent_;
};

// A note ("Text").
class PDFTextAnnotation : public PDFMarkupAnnotation {
 public:
  using PDFMarkupAnnotation::PDFMarkupAnnotation;
  core::String GetTypeName() const override { return u"Text"; }
  const core::String& IconName();
  void SetIconName(core::StringView name);
  bool IsOpened();
  const core::String& State();
  const core::String& StateModel();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  // The size viewers give a note's icon whose rectangle has none (one that is not zoomed).
  static constexpr float kIconSize = 24;
  PDFRectangle DrawingRect() override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;

 private:
  core::String iconName_ = u"None";
  bool isOpened_ = false;
  core::String state_;
  core::String stateModel_;
};

class PDFFreeTextAnnotation : public PDFTextAnnotation {
 public:
  explicit PDFFreeTextAnnotation(PDFPage* page);
  ~PDFFreeTextAnnotation() override;
  core::String GetTypeName() const override { return u"FreeText"; }
  // Its text box is its rectangle, whatever its size.
  PDFRectangle DrawingRect() override { return Rect(); }
  // "DA" parsed; null without one.
  PDFCommandList* AppearanceCommands();
  PDFResources* Resources() const { return resources_.get(); }
  PDFAnnotationBorderEffect* BorderEffect();
  PDFAnnotationBorderStyle* BorderStyle();
  PDFAnnotationCallout* Callout();
  PDFAnnotationLineEndingStyle CalloutStartLineEndingStyle();
  PDFAnnotationLineEndingStyle CalloutFinishLineEndingStyle();
  const core::String& DefaultStyle();
  PDFFreeTextAnnotationIntent FreeTextIntent();
  const PDFRectangle& Padding();
  PDFTextJustify TextJustify();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;
  // Its appearance is never rebuilt.
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;

 private:
  Ref<PDFCommandList> appearanceCommands_;
  Ref<PDFAnnotationBorderEffect> borderEffect_;
  Ref<PDFAnnotationBorderStyle> borderStyle_;
  core::String defaultStyle_;
  Ref<PDFAnnotationCallout> callout_;
  PDFAnnotationLineEndingStyle calloutStart_ = PDFAnnotationLineEndingStyle::None;
  PDFAnnotationLineEndingStyle calloutFinish_ = PDFAnnotationLineEndingStyle::None;
  PDFFreeTextAnnotationIntent freeTextIntent_ = PDFFreeTextAnnotationIntent::aiFreeText;
  PDFRectangle padding_;
  PDFTextJustify textJustify_{};
  Ref<PDFResources> resources_;
};

// A file attachment annotation, whose file spec ("FS") stands for an attached file.
class PDFFileAttachmentAnnotation : public PDFMarkupAnnotation {
 public:
  explicit PDFFileAttachmentAnnotation(PDFPage* page);
  ~PDFFileAttachmentAnnotation() override;
  core::String GetTypeName() const override { return u"FileAttachment"; }
  // The attachment of "FS"; null without a file spec.
  PDFFileAttachment* Attachment();
  PDFFileSpecification* FileSpecification();
  const core::String& Description();
  // The first of "UF", "F", "DOS", "Mac" and "Unix" that is not empty.
  const core::String& FileName();
  const core::String& IconName();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;

 private:
  core::String description_;
  core::String fileName_;
  Ref<PDFFileSpecification> fileSpecification_;
  core::String fileSystem_;
  core::String iconName_ = u"PushPin";
};

// Circles and squares: border, interior colour, border effect and padding.
class PDFShapeAnnotation : public PDFMarkupAnnotation {
 public:
  using PDFMarkupAnnotation::PDFMarkupAnnotation;
  ~PDFShapeAnnotation() override;
  PDFAnnotationBorderEffect* BorderEffect();
  PDFAnnotationBorderStyle* BorderStyle();
  // "IC"; the null colour when absent.
  const PDFColor& InteriorColor();
  // "RD": the inner rectangle's distances from "Rect".
  const PDFRectangle& Padding();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;

 private:
  Ref<PDFAnnotationBorderEffect> borderEffect_;
  Ref<PDFAnnotationBorderStyle> borderStyle_;
  PDFColor interiorColor_ = PDFColor::Null();
  PDFRectangle padding_;
};

class PDFCircleAnnotation : public PDFShapeAnnotation {
 public:
  using PDFShapeAnnotation::PDFShapeAnnotation;
  core::String GetTypeName() const override { return u"Circle"; }

 protected:
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;
};

class PDFSquareAnnotation : public PDFShapeAnnotation {
 public:
  using PDFShapeAnnotation::PDFShapeAnnotation;
  core::String GetTypeName() const override { return u"Square"; }

 protected:
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;
};

class PDFRedactAnnotation : public PDFMarkupAnnotation {
 public:
  using PDFMarkupAnnotation::PDFMarkupAnnotation;
  core::String GetTypeName() const override { return u"Redact"; }
};

class PDFStampAnnotation : public PDFMarkupAnnotation {
 public:
  using PDFMarkupAnnotation::PDFMarkupAnnotation;
  core::String GetTypeName() const override { return u"Stamp"; }
};

// Freehand lines ("InkList"), each a list of points in page space.
class PDFInkAnnotation : public PDFMarkupAnnotation {
 public:
  using PDFMarkupAnnotation::PDFMarkupAnnotation;
  ~PDFInkAnnotation() override;
  core::String GetTypeName() const override { return u"Ink"; }
  PDFAnnotationBorderStyle* BorderStyle();
  const std::vector<std::vector<core::PointF>>& Inks();
  void WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;

 protected:
  // An "InkList" element that is not an array ends the read (PDFAbortException).
  void ReadProperties(PDFDictionary& dictionary) override;
  bool IsModelKey(core::StringView key) const override;
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;

 private:
  Ref<PDFAnnotationBorderStyle> borderStyle_;
  std::vector<std::vector<core::PointF>> inks_;
};

class PDFCaretAnnotation : public PDFMarkupAnnotation {
 public:
  using PDFMarkupAnnotation::PDFMarkupAnnotation;
  core::String GetTypeName() const override { return u"Caret"; }

 protected:
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override;
};

class PDFMovieAnnotation : public PDFCustomAnnotation {
 public:
  using PDFCustomAnnotation::PDFCustomAnnotation;
  core::String GetTypeName() const override { return u"Movie"; }
};

class PDFWatermarkAnnotation : public PDFCustomAnnotation {
 public:
  using PDFCustomAnnotation::PDFCustomAnnotation;
  core::String GetTypeName() const override { return u"Watermark"; }
};

// Makes the annotation of a subtype for a page.
using PDFAnnotationClass = Ref<PDFCustomAnnotation> (*)(PDFPage* page);
// The annotation classes by "Subtype", filled once with the subtypes modelled here (link,
// widget, file attachment, circle, square, free text, redact, text, stamp, ink, caret,
// movie, watermark, the four text markups, line, polyline and polygon); the first
// registration of a name wins.
PDFFactory<PDFAnnotationClass>& PDFAnnotationFactory();
// A new annotation of the subtype's class; the base for a subtype no class claims.
Ref<PDFCustomAnnotation> PDFCreateAnnotation(core::StringView subtype, PDFPage* page);

}  // namespace qv::pdf
