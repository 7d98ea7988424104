// The base of every content interpreter: executes parsed content against a graphics state
// with its stack, the current path and its clip rule, the text state and the page, device
// and tiling matrices; draws forms by interpreting their own content and turns shown text
// into positioned strings. It paints nothing: renderers and the text recognizer fill the
// drawing operations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pdf/model/annotations/annotation_base.h"
#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/content/graphics_path.h"
#include "pdf/model/content/graphics_state.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf {

class PDFPage;

// What one export of content is given.
struct PDFExportParameters {
  // The page box: left, top (upper y), right, bottom (lower y).
  core::RectF Bounds;
  // The page's rotation with the requested one, in degrees: 0, 90, 180 or 270. A page's
  // export sets it from the page's rotation and Rotation.
  int32_t Angle = 0;
  // The turn of the view the page is exported for.
  PDFRotationAngle Rotation = PDFRotationAngle::Angle0;
  // Device pixels per PDF unit.
  float ScaleFactor = 1;
  // True when the work is to stop; polled before every operator, form and annotation.
  std::function<bool()> CancelCallback;
  // The page's annotations, drawn after its content; a page's export sets them.
  const PDFAnnotationList* Annotations = nullptr;
};

class PDFCustomCommandInterpreter : public IPDFCommandInterpreter {
 public:
  // Saved states kept at most; "q"s past them, and as many "Q"s after them, only count.
  static constexpr size_t kMaxSavedStates = 65536;
  // Forms drawn inside each other at most.
  static constexpr int32_t kMaxFormNesting = 64;

  PDFCustomCommandInterpreter();
  ~PDFCustomCommandInterpreter() override;
  PDFCustomCommandInterpreter(const PDFCustomCommandInterpreter&) = delete;
  PDFCustomCommandInterpreter& operator=(const PDFCustomCommandInterpreter&) = delete;

  // Interprets a bare command list: page set-up, the commands, EndExport (also when an
  // exception leaves).
  void Export(PDFCommandList& commands, const PDFExportParameters& parameters);
  // Interprets a page under its lock (PDFPage::Export): its bounds, its rotation with the
  // requested turn, its commands; nothing when cancelled before it starts.
  void Export(PDFPage& page, const PDFExportParameters& parameters);
  // The page's interpretation itself; the page calls it holding its lock.
  void ExportAndPack(PDFPage& page, const PDFExportParameters& parameters);

  PDFGraphicsState& GraphicsState() const { return *graphicsState_; }
  PDFTextState& TextState() const { return graphicsState_->TextState(); }
  PDFCustomFont* TextStateFont() const;
  const PDFGraphicsPaths& Paths() const { return paths_; }
  size_t GraphicsStateStackCount() const { return stateStack_.size(); }
  std::optional<bool> ClipUseNonZeroWindingRule() const { return clipRule_; }
  const core::RectF& PageClippingRect() const { return pageClippingRect_; }
  const PDFTransformationMatrix& TilingTransformMatrix() const { return tilingMatrix_; }
  const std::array<core::PointF, 4>& TransformedBoundingBox() const { return boundingBox_; }
  core::PointF BoundsOffset() const { return boundsOffset_; }
  bool IsPrinting() const { return printing_; }
  // Through the document's optional content configuration, for the screen or, when
  // printing, for print.
  bool IsOptionalContentVisible(PDFBase* value, PDFCustomRepository* repository) override;
  void SetPrinting(bool printing) { printing_ = printing; }

  // IPDFCommandInterpreter.
  core::Size ActualSize() const override { return actualSize_; }
  core::RectF Bounds() const override;
  PDFTransformationMatrix DeviceTransformMatrix() override;
  float RotationAngle() const override;
  PDFTransformationMatrix TransformMatrix() const override;
  std::shared_ptr<platform::graphics::Image> CreateTilingBitmap(PDFTilingPattern* pattern,
                                                                core::Size size,
                                                                const PDFColor& color,
                                                                core::SizeF cellSize) override;
  core::Size CalculateDeviceSize(const PDFTransformationMatrix& matrix,
                                 const PDFRectangle& rectangle) override;
  void ExecuteCommand(PDFCommandList* commands) override;
  void ExecuteCommands(IPDFCommandInterpreter* interpreter, PDFCommandList* commands) override;
  void UnknownCommand(core::StringView) override {}
  void AppendBezierCurveFromCurrentPoint(core::PointF controlPoint2,
                                         core::PointF endPoint) override;
  void AppendBezierCurve(core::PointF controlPoint1, core::PointF controlPoint2,
                         core::PointF endPoint) override;
  void AppendLineSegment(core::PointF endPoint) override;
  void AppendRectangle(float x, float y, float width, float height) override;
  void BeginPath(core::PointF startPoint) override;
  void SetClippingRule(bool useNonzeroWindingRule) override { clipRule_ = useNonzeroWindingRule; }
  void ClosePath() override;
  // A recorded clip rule clips with the path as it stands (when there is one); the path
  // and the rule are cleared in every case.
  void EndPath() override;
  void DrawImage(PDFDocumentImage*) override {}
  // Skipped when cancelled, when the form is already being drawn (itself or a cycle) or
  // nested too deep; otherwise its content runs under its matrix, clipped to its box,
  // and every state it left behind is removed.
  void DrawForm(PDFXForm* form) override;
  void DrawShading(PDFCustomShading*) override {}
  void DrawTransparencyGroup(PDFXForm* form) override { DrawForm(form); }
  void FillPaths(bool) override {}
  void SetNonStrokingColor(const PDFColor& color) override;
  void SetStrokingColor(const PDFColor& color) override;
  void SetNonStrokingColorSpace(PDFCustomColorSpace* space) override;
  void SetStrokingColorSpace(PDFCustomColorSpace* space) override;
  void SetFlatnessTolerance(double value) override;
  void SetLineCapStyle(PDFLineCapStyle style) override;
  void SetLineJoinStyle(PDFLineJoinStyle style) override;
  void SetLineStyle(PDFLineStyle* lineStyle) override;
  void SetLineWidth(double width) override;
  void StrokePaths() override {}
  core::PointF ToPageDevicePoint(core::PointF point) override;
  void BeginText() override;
  void EndText() override {}
  void SetCharacterSpacing(double spacing) override;
  void SetMiterLimit(double limit) override;
  void SetTextFont(PDFCustomFont* font, double fontSize) override;
  void SetTextFontResources(PDFBase* resources) override;
  void SetTextLeading(double leading) override;
  void SetTextHorizontalScaling(double scaling) override;
  void StartTextLineWithOffsets(core::PointF offset) override;
  void SetTextMatrix(const PDFTransformationMatrix& matrix) override;
  void SetTextRenderingMode(PDFTextRenderingMode mode) override;
  void SetTextRise(double rise) override;
  void SetWordSpacing(double spacing) override;
  // The glyphs through the font's encoding, their widths and advances to DrawString, the
  // text matrix moved behind the last glyph; nothing without a font.
  void ShowText(std::span<const uint8_t> text, std::span<const double> offsets) override;
  void StartTextLine() override;
  void SetGraphicsStateParameters(PDFGraphicsStateParameters* parameters) override;
  void ModifyTransformationMatrix(const PDFTransformationMatrix& matrix) override;
  void SaveGraphicsState() override;
  void SetRenderingIntent(PDFRenderingIntent intent) override;
  // Only above the stack's floor; the popped state is shown to BeforeRestoreGraphicsState.
  void RestoreGraphicsState() override;

 protected:
  virtual void BeforeRestoreGraphicsState(PDFGraphicsState& state) { (void)state; }
  virtual bool IsTextVisible() const;
  virtual core::PointF GetBoundsOffset() const { return {}; }
  // "Q" never restores below this depth; renderers answer the depth at which the current
  // form began.
  virtual size_t GetGraphicsStateStackFloor() const { return 0; }
  // After every command list.
  virtual void FlushSemitransparentText() {}
  // Clips with the current path and the recorded rule.
  virtual void IntersectClip() {}
  // The commands, then the annotations' appearances when a list is given.
  virtual void ExecuteContent(PDFCommandList& commands, const PDFAnnotationList* annotations);
  // From a reset graphics state, the normal appearance of every annotation shown: on
  // screen those without Hidden and NoView, when printing those with Print and without
  // Hidden; each placed on its rectangle from the page's own matrix.
  void DrawAnnotations(const PDFAnnotationList& annotations);
  // Whether the annotation pass is drawing.
  bool IsAnnotationDrawing() const { return annotationDrawing_; }
  virtual void DrawString(const PDFStringData& data) { (void)data; }
  virtual void EndExport() {}
  // Page set-up: device size, offsets, the initial matrix, the clipping rectangle, the
  // transformed page box and the tiling matrix.
  virtual void BeginExport();
  virtual void CalculatePageClippingRect(core::PointF corner1, core::PointF corner2);
  // The matrix that brings the page box to the origin, rotated by the page's rotation.
  virtual void InitializeTransformMatrix();
  void ApplyGraphicsStateParameters(PDFGraphicsStateParameters* parameters);
  // CTM := matrix × CTM.
  void MultiplyTransformMatrix(const PDFTransformationMatrix& matrix);
  // Clips to the rectangle with the nonzero rule, the path emptied first.
  void ClipToRectangle(const PDFRectangle& rectangle);
  bool IsCancelled() const;
  // While a Type 3 glyph that began with "d1" runs: its colour operators do nothing, the
  // glyph takes the text's colour. Returns the previous setting.
  bool SetColorsLocked(bool locked) { return std::exchange(colorsLocked_, locked); }
  bool ColorsLocked() const { return colorsLocked_; }
  size_t GraphicsStateStackLock() const { return stateStackLock_; }
  const PDFExportParameters* Parameters() const { return parameters_; }

 private:
  core::PointF ToDevice(core::PointF pagePoint) const;

  core::Size actualSize_;
  int32_t angle_ = 0;
  core::PointF boundsOffset_;
  Ref<PDFGraphicsState> graphicsState_;
  PDFTransformationMatrix tilingMatrix_;
  std::vector<PDFTransformationMatrix> tilingStack_;
  std::array<core::PointF, 4> boundingBox_;
  std::optional<bool> clipRule_;
  PDFGraphicsPaths paths_;
  std::vector<Ref<PDFGraphicsState>> stateStack_;
  size_t stateStackLock_ = 0;
  // "q"s past the stack's limit not yet matched by a "Q".
  size_t uncountedSaves_ = 0;
  core::RectF pageClippingRect_;
  const PDFExportParameters* parameters_ = nullptr;
  // The parameters of a page's export, with the page's bounds and angle.
  PDFExportParameters pageParameters_;
  bool printing_ = false;
  bool annotationDrawing_ = false;
  bool colorsLocked_ = false;
  std::unordered_set<const PDFXForm*> formsDrawing_;
};

}  // namespace qv::pdf
