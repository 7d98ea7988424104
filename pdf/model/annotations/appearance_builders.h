// Generated appearances: the builder base's rebuild of a form, the markup builders
// (opacity, circles and squares, note icons with their table, carets, ink), the widget
// builder base with its border and background operations, and the signature builders that
// paint one nested form, an image placed by its fit mode.
#pragma once

#include <map>
#include <string>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/model/annotations/annotation_base.h"
#include "pdf/objects/color.h"
#include "pdf/objects/geometry.h"
#include "platform/graphics/image_fit.h"

namespace qv::pdf {

class PDFCaretAnnotation;
class PDFCommandConstructor;
class PDFInkAnnotation;
class PDFInteractiveFormField;
class PDFLinkAnnotation;
class PDFMarkupAnnotation;
class PDFShapeAnnotation;
class PDFTextAnnotation;
class PDFWidgetAnnotation;
class PDFXObject;

// Icon name to content fragment; "%s" stands for the name of the translucent graphics
// state of the outline layers.
using PDFAnnotationIcons = std::map<core::String, std::string>;
// The note icons, made on first use and never changed afterwards.
const PDFAnnotationIcons& GetAnnotationIcons();

// Writes "gs" with graphics-state parameters whose "CA" and "ca" are the opacity, unless
// it is 1.
void SetAppearanceOpacity(PDFCommandConstructor& constructor, float opacity);

// True for the null colour and for a colour of no components.
bool IsEmptyAppearanceColor(const PDFColor& color);

// The base of markup appearances: their opacity first.
class PDFCustomMarkupAnnotationAppearanceBuilder : public PDFAnnotationAppearanceBuilder {
 public:
  explicit PDFCustomMarkupAnnotationAppearanceBuilder(PDFMarkupAnnotation* annotation);
  PDFMarkupAnnotation* MarkupAnnotation() const { return markup_; }

 protected:
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;

 private:
  PDFMarkupAnnotation* markup_;
};

// Circles and squares: the shape inside the rectangle, inset by the padding and half the
// border, stroked in "C" and filled in "IC".
class PDFShapeAnnotationAppearanceBuilder : public PDFCustomMarkupAnnotationAppearanceBuilder {
 public:
  explicit PDFShapeAnnotationAppearanceBuilder(PDFShapeAnnotation* annotation);

 protected:
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;
  virtual void AppendShape(PDFXFormCommandConstructor& constructor, const PDFRectangle& rect) = 0;

 private:
  PDFShapeAnnotation* shape_;
};

class PDFCircleAnnotationAppearanceBuilder : public PDFShapeAnnotationAppearanceBuilder {
 public:
  using PDFShapeAnnotationAppearanceBuilder::PDFShapeAnnotationAppearanceBuilder;

 protected:
  // The inscribed ellipse, closed.
  void AppendShape(PDFXFormCommandConstructor& constructor, const PDFRectangle& rect) override;
};

class PDFSquareAnnotationAppearanceBuilder : public PDFShapeAnnotationAppearanceBuilder {
 public:
  using PDFShapeAnnotationAppearanceBuilder::PDFShapeAnnotationAppearanceBuilder;

 protected:
  void AppendShape(PDFXFormCommandConstructor& constructor, const PDFRectangle& rect) override;
};

// A note: its icon from the table ("QVTextMarkupDefaultIcon" for a name the table does not
// hold), in an 8-unit box that the appearance mapping scales onto the rectangle.
class PDFTextAnnotationAppearanceBuilder : public PDFCustomMarkupAnnotationAppearanceBuilder {
 public:
  explicit PDFTextAnnotationAppearanceBuilder(PDFTextAnnotation* annotation);

 protected:
  // The icon box grown by 0.25: (-0.5, 0, 8, 8.5).
  PDFRectangle GetBBox() override;
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;

 private:
  PDFTextAnnotation* text_;
  // The fill alpha of the icon's outline layers.
  float defaultAppearanceAlpha_ = 0.349f;
  PDFRectangle iconBox_{-0.25f, 0.25f, 7.75f, 8.25f};
  const char* startAppearanceData_ = "q 0 0.32 7.68 7.68 re W n ";
};

// A link's border: the rectangle inset by half the width, stroked in "C" with the width
// and dashes of "BS" (or of "Border"), only its bottom edge for the underline style;
// nothing without a colour or of width 0.
class PDFLinkAnnotationAppearanceBuilder : public PDFAnnotationAppearanceBuilder {
 public:
  explicit PDFLinkAnnotationAppearanceBuilder(PDFLinkAnnotation* annotation);

 protected:
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;

 private:
  PDFLinkAnnotation* link_;
};

// A caret: two curves from the lower corners meeting at the top centre, filled in "C".
class PDFCaretAnnotationAppearanceBuilder : public PDFCustomMarkupAnnotationAppearanceBuilder {
 public:
  explicit PDFCaretAnnotationAppearanceBuilder(PDFCaretAnnotation* annotation);

 protected:
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;
};

// Ink: each ink list stroked as an open polyline, in page coordinates.
class PDFInkAnnotationAppearanceBuilder : public PDFCustomMarkupAnnotationAppearanceBuilder {
 public:
  explicit PDFInkAnnotationAppearanceBuilder(PDFInkAnnotation* annotation);

 protected:
  // The annotation's rectangle itself.
  PDFRectangle GetBBox() override;
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;

 private:
  PDFInkAnnotation* ink_;
};

// The base of form-field appearances: background and border, then the field's content
// clipped to the area inside the border, as marked content "/Tx". The widget and the field
// are borrowed; the border width is taken once.
class PDFWidgetAnnotationAppearanceBuilder : public PDFAnnotationAppearanceBuilder {
 public:
  // An empty `backgroundColor` stands for the widget's own ("MK" "BG").
  PDFWidgetAnnotationAppearanceBuilder(PDFWidgetAnnotation* widget, PDFInteractiveFormField* field,
                                       const PDFARGBColor& backgroundColor);
  PDFWidgetAnnotation* Widget() const { return widget_; }
  PDFInteractiveFormField* Field() const { return field_; }
  double BorderWidth() const { return borderWidth_; }

  // Nothing without a border colour ("MK" "BC"); else the border in the widget's style.
  void DrawBorder(PDFCommandConstructor& constructor);
  // Its width, then by its name: "D" dashed and solid, "B" solid and beveled, "I" solid and
  // inset, "U" underline alone, any other solid.
  void DrawBorderWithStyle(PDFCommandConstructor& constructor, PDFAnnotationBorderStyle& style);
  // Half a border width inside the box, closed and stroked.
  void DrawRectSolidBorder(PDFCommandConstructor& constructor);
  // White upper left, gray lower right.
  void DrawRectBeveledBorder(PDFCommandConstructor& constructor);
  // Gray upper left, light gray lower right.
  void DrawRectInsetBorder(PDFCommandConstructor& constructor);
  // One line half a border width above the bottom.
  void DrawRectUnderlineBorder(PDFCommandConstructor& constructor);
  // The dividers between `count` cells of the rectangle.
  void DrawCombLines(PDFCommandConstructor& constructor, const PDFRectangle& rect, int32_t count);
  // Nothing without a background colour.
  void FillBackgroundRect(PDFCommandConstructor& constructor, const PDFRectangle& rect);
  void FillBackgroundEllipse(PDFCommandConstructor& constructor, const PDFRectangle& rect);

 protected:
  // The widget's appearance box (sides swapped for a widget turned by 90 or 270 degrees).
  PDFRectangle GetBBox() override;
  void DoCreateAppearance(PDFXFormCommandConstructor& constructor) override;
  // The forced colour, else the widget's; empty when neither gives one.
  virtual PDFARGBColor GetBackgroundColor();
  // The area inside the border in which the content is drawn and clipped.
  virtual PDFRectangle GetContentRectangle();
  virtual void DrawBeveledBorder(PDFCommandConstructor& constructor) = 0;
  virtual void DrawContent(PDFCommandConstructor& constructor) = 0;
  virtual void DrawInsetBorder(PDFCommandConstructor& constructor) = 0;
  virtual void DrawSolidBorder(PDFCommandConstructor& constructor) = 0;
  virtual void DrawUnderlineBorder(PDFCommandConstructor& constructor) = 0;
  virtual void DrawBackground(PDFCommandConstructor& constructor) = 0;

 private:
  // The two bevel polygons, each filled in its gray.
  void FillBevels(PDFCommandConstructor& constructor, double upperLeftGray, double lowerRightGray);
  void FillBackground(PDFCommandConstructor& constructor, const PDFRectangle& rect, bool ellipse);

  PDFWidgetAnnotation* widget_;
  PDFInteractiveFormField* field_;
  PDFARGBColor backgroundColor_;
  double borderWidth_;
};

// A signature appearance: the form given paints one nested form, into which DrawSignature
// writes.
class PDFSignatureAppearanceBuilder {
 public:
  PDFSignatureAppearanceBuilder() = default;
  virtual ~PDFSignatureAppearanceBuilder() = default;
  PDFSignatureAppearanceBuilder(const PDFSignatureAppearanceBuilder&) = delete;
  PDFSignatureAppearanceBuilder& operator=(const PDFSignatureAppearanceBuilder&) = delete;

  // The nested form gets the form's box and the next free object number of its repository.
  void CreateAppearance(PDFXForm& form);

 protected:
  virtual void DrawSignature(PDFXFormCommandConstructor& constructor) = 0;
};

// An image drawn into the content rectangle by the fit mode, centred; the image is borrowed.
class PDFImageSignatureAppearanceBuilder : public PDFSignatureAppearanceBuilder {
 public:
  PDFImageSignatureAppearanceBuilder(PDFXObject* object, core::Size imageSize,
                                     const PDFTransformationMatrix& contentMatrix,
                                     const PDFRectangle& contentRect,
                                     platform::graphics::ImageFitMode fitMode);
  // Where the image goes: the content rectangle in whole units (left rounded up, right and
  // bottom down, top up) with the image placed in it by the fit mode.
  PDFRectangle ImageRectangle() const;

 protected:
  void DrawSignature(PDFXFormCommandConstructor& constructor) override;

 private:
  PDFTransformationMatrix contentMatrix_;
  PDFRectangle contentRect_;
  platform::graphics::ImageFitMode fitMode_;
  PDFXObject* object_;
  core::Size imageSize_;
};

}  // namespace qv::pdf
