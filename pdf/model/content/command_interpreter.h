// The operations through which every content operator acts when a command list is
// executed: the interpreter keeps the graphics state, the path and the text state, and
// its subclasses draw or collect text.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/fonts/text_state.h"
#include "pdf/objects/color.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/types.h"

namespace qv::platform::graphics {
class Image;
}

namespace qv::pdf {

class PDFBase;
class PDFCommandList;
class PDFCustomColorSpace;
class PDFCustomFont;
class PDFCustomRepository;
class PDFCustomShading;
class PDFDocumentImage;
class PDFGraphicsStateParameters;
class PDFLineStyle;
class PDFTilingPattern;
class PDFXForm;

class IPDFCommandInterpreter {
 public:
  virtual ~IPDFCommandInterpreter() = default;

  // Whether content marked with the optional-content value (a group or a membership
  // dictionary, as the repository resolves it) is shown by this interpretation.
  virtual bool IsOptionalContentVisible(PDFBase* value, PDFCustomRepository* repository) {
    (void)value;
    (void)repository;
    return true;
  }
  // The page's size in device pixels after rotation.
  virtual core::Size ActualSize() const = 0;
  virtual core::RectF Bounds() const = 0;
  virtual PDFTransformationMatrix DeviceTransformMatrix() = 0;
  // The page rotation in radians.
  virtual float RotationAngle() const = 0;
  // A copy of the current transformation matrix.
  virtual PDFTransformationMatrix TransformMatrix() const = 0;
  virtual std::shared_ptr<platform::graphics::Image> CreateTilingBitmap(PDFTilingPattern* pattern,
                                                                        core::Size size,
                                                                        const PDFColor& color,
                                                                        core::SizeF cellSize) = 0;
  // The device size of the rectangle under the matrix.
  virtual core::Size CalculateDeviceSize(const PDFTransformationMatrix& matrix,
                                         const PDFRectangle& rectangle) = 0;
  virtual void ExecuteCommand(PDFCommandList* commands) = 0;
  virtual void ExecuteCommands(IPDFCommandInterpreter* interpreter, PDFCommandList* commands) = 0;
  virtual void UnknownCommand(core::StringView name) = 0;
  virtual void AppendBezierCurveFromCurrentPoint(core::PointF controlPoint2,
                                                 core::PointF endPoint) = 0;
  virtual void AppendBezierCurve(core::PointF controlPoint1, core::PointF controlPoint2,
                                 core::PointF endPoint) = 0;
  virtual void AppendLineSegment(core::PointF endPoint) = 0;
  virtual void AppendRectangle(float x, float y, float width, float height) = 0;
  virtual void BeginPath(core::PointF startPoint) = 0;
  virtual void SetClippingRule(bool useNonzeroWindingRule) = 0;
  virtual void ClosePath() = 0;
  virtual void EndPath() = 0;
  virtual void DrawImage(PDFDocumentImage* image) = 0;
  virtual void DrawForm(PDFXForm* form) = 0;
  virtual void DrawShading(PDFCustomShading* shading) = 0;
  virtual void DrawTransparencyGroup(PDFXForm* form) = 0;
  virtual void FillPaths(bool useNonzeroWindingRule) = 0;
  virtual void SetNonStrokingColor(const PDFColor& color) = 0;
  virtual void SetStrokingColor(const PDFColor& color) = 0;
  virtual void SetNonStrokingColorSpace(PDFCustomColorSpace* space) = 0;
  virtual void SetStrokingColorSpace(PDFCustomColorSpace* space) = 0;
  virtual void SetFlatnessTolerance(double value) = 0;
  virtual void SetLineCapStyle(PDFLineCapStyle style) = 0;
  virtual void SetLineJoinStyle(PDFLineJoinStyle style) = 0;
  virtual void SetLineStyle(PDFLineStyle* lineStyle) = 0;
  virtual void SetLineWidth(double width) = 0;
  virtual void StrokePaths() = 0;
  virtual core::PointF ToPageDevicePoint(core::PointF point) = 0;
  virtual void BeginText() = 0;
  virtual void EndText() = 0;
  virtual void SetCharacterSpacing(double spacing) = 0;
  virtual void SetMiterLimit(double limit) = 0;
  virtual void SetTextFont(PDFCustomFont* font, double fontSize) = 0;
  // After SetTextFont: the resources dictionary the font was found in (null when none).
  virtual void SetTextFontResources(PDFBase* resources) { (void)resources; }
  virtual void SetTextLeading(double leading) = 0;
  // In percent: 100 is unscaled.
  virtual void SetTextHorizontalScaling(double scaling) = 0;
  virtual void StartTextLineWithOffsets(core::PointF offset) = 0;
  virtual void SetTextMatrix(const PDFTransformationMatrix& matrix) = 0;
  virtual void SetTextRenderingMode(PDFTextRenderingMode mode) = 0;
  virtual void SetTextRise(double rise) = 0;
  virtual void SetWordSpacing(double spacing) = 0;
  // The bytes of the string and, with glyph positioning, one adjustment before each byte
  // and one after the last (thousandths of text space); empty without.
  virtual void ShowText(std::span<const uint8_t> text, std::span<const double> offsets) = 0;
  virtual void StartTextLine() = 0;
  virtual void SetGraphicsStateParameters(PDFGraphicsStateParameters* parameters) = 0;
  virtual void ModifyTransformationMatrix(const PDFTransformationMatrix& matrix) = 0;
  virtual void SaveGraphicsState() = 0;
  virtual void SetRenderingIntent(PDFRenderingIntent intent) = 0;
  virtual void RestoreGraphicsState() = 0;
};

}  // namespace qv::pdf
