// Writing content streams as bytes: the appearance builders of annotations and form fields
// draw lines, ellipses, colours, text and forms through it, every resource the stream uses
// is registered in the resources given, and the registered name is the one written. The
// form variant writes a form's content over its resources.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/fonts/text_state.h"
#include "pdf/model/content/graphics_path.h"
#include "pdf/objects/custom_stream.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

struct PDFARGBColor;
class PDFColor;
class PDFCustomFont;
class PDFGraphicsStateParameters;
class PDFLineStyle;
class PDFNamedObjectList;
class PDFObject;
class PDFResources;
class PDFWriter;
class PDFXForm;

// One line of tokens, each after one space. Names are written with the writer's escaping,
// so a caller's name holding a space or "#" reads back as given. The tracked matrix follows
// "cm", "q" and "Q" and changes nothing written. Balance of "q"/"Q", "BT"/"ET" and marked
// content is the callers' business.
class PDFCommandConstructor {
 public:
  // The resources receive every registration; not owned.
  explicit PDFCommandConstructor(PDFResources* resources);
  virtual ~PDFCommandConstructor();
  PDFCommandConstructor(const PDFCommandConstructor&) = delete;
  PDFCommandConstructor& operator=(const PDFCommandConstructor&) = delete;

  // Everything written so far.
  PDFBytesArray Commands() const;
  const PDFTransformationMatrix& CurrentTransformationMatrix() const { return matrix_; }
  PDFResources* Resources() const { return resources_; }
  // Ready-made content, after a space; nothing for none.
  void AddCommands(std::span<const uint8_t> data);

  void AppendRectangle(const PDFRectangle& rect);
  // Nothing for fewer than two points.
  void AppendPolygon(std::span<const core::PointF> points);
  void AppendPath(const PDFGraphicsPath& path);
  // The ellipse inscribed in the rectangle, counter-clockwise from the right end of its
  // horizontal axis, as four curves; not closed.
  void AppendEllipse(const PDFRectangle& rect);
  void ClosePath();

  void StrokePath();
  void CloseAndStrokePath();
  // `nonZero`: the nonzero winding rule, else even-odd.
  void FillPath(bool nonZero);
  void FillPath(const PDFGraphicsPath& path, bool nonZero);
  void FillPath(const PDFGraphicsPaths& paths, bool nonZero);
  void FillAndStrokePath(bool nonZero);
  void FillPolygon(std::span<const core::PointF> points, bool nonZero);
  void FillRectangle(const PDFRectangle& rect);
  void FillEllipse(const PDFRectangle& rect);
  void DrawLine(core::PointF start, core::PointF end);
  void DrawLines(std::span<const core::PointF> points);
  void DrawPolygon(std::span<const core::PointF> points);
  void DrawRectangle(const PDFRectangle& rect);
  void DrawEllipse(const PDFRectangle& rect);
  void IntersectClip(const PDFRectangle& rect);
  void IntersectClip(const PDFGraphicsPath& path, bool nonZero);
  void IntersectClip(const PDFGraphicsPaths& paths, bool nonZero);

  void SaveGraphicsState();
  // "Q" also when no "q" is open; the tracked matrix then stays.
  void RestoreGraphicsState();
  // The matrix applied first, then the tracked one.
  void ModifyTransformationMatrix(const PDFTransformationMatrix& matrix);
  void SetLineWidth(double width);
  void SetMiterLimit(double limit);
  void SetLineCapStyle(PDFLineCapStyle style);
  void SetLineJoinStyle(PDFLineJoinStyle style);
  // Nothing without a style.
  void SetLineStyle(const PDFLineStyle* style);
  void SetGraphicsStateParameters(PDFGraphicsStateParameters* parameters);

  // A pattern colour through the Pattern space (for an uncoloured pattern's components, a
  // registered Pattern space over the device space of their count) and the pattern's
  // name; other colours by their count: 1 gray, 3 RGB, 4 CMYK. Null colours and other
  // counts write nothing.
  void SetColorForNonStrokingOperations(const PDFColor& color);
  void SetColorForStrokingOperations(const PDFColor& color);
  // An alpha other than 1 first sets graphics-state parameters with that "ca".
  void SetColorForNonStrokingOperations(const PDFARGBColor& color);
  // Red, green and blue; the alpha is not written.
  void SetColorForStrokingOperations(const PDFARGBColor& color);

  void BeginText();
  void EndText();
  void SetTextFont(PDFCustomFont* font, double size);
  void SetTextFont(core::StringView fontName, double size);
  void SetCharacterSpacing(double spacing);
  void SetWordSpacing(double spacing);
  void SetTextHorizontalScaling(double scaling);
  void SetTextRenderingMode(PDFTextRenderingMode mode);
  void StartTextLineWithOffsets(double x, double y);
  // The matrix of a slanted (synthetic italic) face placed at (x, y).
  void SetObliqueTextMatrix(double x, double y);
  // The bytes as one string ("Tj"), or with adjustments ("TJ"): one per byte (0 inside a
  // code) and one after the last, each non-zero one written before its run.
  void ShowText(std::span<const uint8_t> text, std::span<const double> glyphOffsets = {});

  void BeginMarkedContent();
  void EndMarkedContent();

  void DrawXObject(PDFObject* xObject, const PDFTransformationMatrix& matrix);
  // The image's unit square onto the rectangle.
  void DrawImage(PDFObject* image, const PDFRectangle& rect);
  // A form without an object number gets the next one of its repository first.
  void DrawForm(PDFXForm* form, const PDFTransformationMatrix& matrix);

 protected:
  PDFWriter& Writer() { return *writer_; }

 private:
  void WriteNumber(double value);
  void WritePoint(core::PointF point);
  void WriteOperator(const char* name);
  void WriteInteger(int64_t value);
  // The name the object is listed under in the list, registered when it is not yet.
  static core::String Register(PDFNamedObjectList& list, const char16_t* prefix, PDFObject* object);
  void SetColor(const PDFColor& color, bool stroking);

  PDFResources* resources_;
  // Written through the writer's buffer; read through the stream.
  mutable PDFMemoryStream stream_;
  std::unique_ptr<PDFWriter> writer_;
  const float ellipticFactor_;
  PDFTransformationMatrix matrix_;
  std::vector<PDFTransformationMatrix> matrixStack_;
};

// The builder over a form's content: the form's resources (made when it has none), its box
// and the largest square centred in the box.
class PDFXFormCommandConstructor : public PDFCommandConstructor {
 public:
  explicit PDFXFormCommandConstructor(PDFXForm* form);
  PDFXForm* Form() const { return form_; }
  PDFRectangle BoundingBox() const;
  const PDFRectangle& ContentSquare() const { return contentSquare_; }

 private:
  static PDFResources* EnsuredResources(PDFXForm* form);

  PDFXForm* form_;
  PDFRectangle contentSquare_;
};

}  // namespace qv::pdf
