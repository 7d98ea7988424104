// An interpreter that records each operation operators call, one line each, for tests
// of what a command list does when executed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pdf/model/content/command_interpreter.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/imaging/color_spaces.h"
#include "pdf/objects/shared_types.h"

namespace qv::pdf::test {

// Stands in for a real renderer: drawing, text and state calls are turned into short text entries
// appended to Calls, and nothing is painted. Geometry queries and tiling bitmaps return empty
// defaults and leave no entry. A nested list run through ExecuteCommand comes back into the same
// object, so its entries land between braces in call order. Arguments become text through the
// private helpers, whose format therefore fixes the strings that tests compare. Entries pile up
// over successive runs unless the owner clears Calls.
class RecordingInterpreter : public IPDFCommandInterpreter {
 public:
  std::vector<std::string> Calls;
  // The separator depends on the text so far being non-empty, so none leads or trails: "save" and
  // "restore" give "save; restore", and no calls give an empty string.
  std::string Joined() const {
    std::string text;
    for (const std::string& call : Calls) text += (text.empty() ? "" : "; ") + call;
    return text;
  }

  core::Size ActualSize() const override { return {}; }
  core::RectF Bounds() const override { return {}; }
  PDFTransformationMatrix DeviceTransformMatrix() override { return {}; }
  float RotationAngle() const override { return 0; }
  PDFTransformationMatrix TransformMatrix() const override { return {}; }
  // The null result is what a caller gets for a tiling pattern here, and the request itself is not
  // recorded.
  std::shared_ptr<platform::graphics::Image> CreateTilingBitmap(PDFTilingPattern*, core::Size,
                                                                const PDFColor&,
                                                                core::SizeF) override {
    return nullptr;
  }
  core::Size CalculateDeviceSize(const PDFTransformationMatrix&, const PDFRectangle&) override {
    return {};
  }
  // The braces are entries of their own, so a group holding one save joins as "group{; save; }".
  // The list must not be null.
  void ExecuteCommand(PDFCommandList* commands) override {
    Add("group{");
    commands->Execute(*this);
    Add("}");
  }
  // Adds no braces, and the entries go to the interpreter passed in, which may be a different
  // object from this one.
  void ExecuteCommands(IPDFCommandInterpreter* interpreter, PDFCommandList* commands) override {
    commands->Execute(*interpreter);
  }
  void UnknownCommand(core::StringView name) override {
    Add("unknown " + std::string(name.begin(), name.end()));
  }
  // The first control point is left implicit in the text, because no current point is tracked
  // here.
  void AppendBezierCurveFromCurrentPoint(core::PointF c2, core::PointF end) override {
    Add("curve from current " + Point(c2) + " " + Point(end));
  }
  void AppendBezierCurve(core::PointF c1, core::PointF c2, core::PointF end) override {
    Add("curve " + Point(c1) + " " + Point(c2) + " " + Point(end));
  }
  void AppendLineSegment(core::PointF end) override { Add("line " + Point(end)); }
  void AppendRectangle(float x, float y, float width, float height) override {
    Add("rectangle " + Numbers({x, y, width, height}));
  }
  void BeginPath(core::PointF start) override { Add("begin " + Point(start)); }
  void SetClippingRule(bool nonzero) override { Add(nonzero ? "clip nonzero" : "clip even-odd"); }
  void ClosePath() override { Add("close"); }
  void EndPath() override { Add("end"); }
  void DrawImage(PDFDocumentImage*) override { Add("image"); }
  void DrawForm(PDFXForm*) override { Add("form"); }
  void DrawShading(PDFCustomShading*) override { Add("shading"); }
  void DrawTransparencyGroup(PDFXForm*) override { Add("transparency group"); }
  void FillPaths(bool nonzero) override { Add(nonzero ? "fill nonzero" : "fill even-odd"); }
  // With no components the number text is empty, so a bare pattern colour reads "fill colour
  // pattern" with two spaces.
  void SetNonStrokingColor(const PDFColor& color) override {
    Add("fill colour " + Numbers(color.Components()) + (color.Pattern() ? " pattern" : ""));
  }
  void SetStrokingColor(const PDFColor& color) override {
    Add("stroke colour " + Numbers(color.Components()) + (color.Pattern() ? " pattern" : ""));
  }
  void SetNonStrokingColorSpace(PDFCustomColorSpace* space) override {
    Add("fill space " + SpaceName(space));
  }
  void SetStrokingColorSpace(PDFCustomColorSpace* space) override {
    Add("stroke space " + SpaceName(space));
  }
  void SetFlatnessTolerance(double value) override { Add("flatness " + Numbers({value})); }
  // Enumerators are written as their integer values, so renumbering the enum changes the expected
  // strings.
  void SetLineCapStyle(PDFLineCapStyle style) override {
    Add("cap " + std::to_string(static_cast<int>(style)));
  }
  void SetLineJoinStyle(PDFLineJoinStyle style) override {
    Add("join " + std::to_string(static_cast<int>(style)));
  }
  // An empty dash array leaves two spaces: "dash  phase 0" is a solid line. The style is
  // dereferenced and must not be null.
  void SetLineStyle(PDFLineStyle* style) override {
    Add("dash " + Numbers(style->Pattern()) + " phase " + Numbers({style->Phase()}));
  }
  void SetLineWidth(double width) override { Add("width " + Numbers({width})); }
  void StrokePaths() override { Add("stroke"); }
  core::PointF ToPageDevicePoint(core::PointF point) override { return point; }
  void BeginText() override { Add("begin text"); }
  void EndText() override { Add("end text"); }
  void SetCharacterSpacing(double value) override { Add("char spacing " + Numbers({value})); }
  void SetMiterLimit(double value) override { Add("miter " + Numbers({value})); }
  // The font pointer is ignored, so two fonts at the same size record alike.
  void SetTextFont(PDFCustomFont*, double size) override { Add("font " + Numbers({size})); }
  void SetTextLeading(double value) override { Add("leading " + Numbers({value})); }
  void SetTextHorizontalScaling(double value) override { Add("scaling " + Numbers({value})); }
  void StartTextLineWithOffsets(core::PointF offset) override { Add("move " + Point(offset)); }
  void SetTextMatrix(const PDFTransformationMatrix& m) override {
    Add("text matrix " + Numbers({m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()}));
  }
  void SetTextRenderingMode(PDFTextRenderingMode mode) override {
    Add("render mode " + std::to_string(static_cast<int>(mode)));
  }
  void SetTextRise(double value) override { Add("rise " + Numbers({value})); }
  void SetWordSpacing(double value) override { Add("word spacing " + Numbers({value})); }
  // Bytes are copied raw, not decoded through the font. Offsets follow only when present: "AB"
  // with 0 and -120 gives "show AB 0 -120".
  void ShowText(std::span<const uint8_t> text, std::span<const double> offsets) override {
    Add("show " + std::string(text.begin(), text.end()) +
        (offsets.empty() ? "" : " " + Numbers({offsets.begin(), offsets.end()})));
  }
  void StartTextLine() override { Add("next line"); }
  void SetGraphicsStateParameters(PDFGraphicsStateParameters*) override { Add("parameters"); }
  void ModifyTransformationMatrix(const PDFTransformationMatrix& m) override {
    Add("cm " + Numbers({m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()}));
  }
  void SaveGraphicsState() override { Add("save"); }
  void SetRenderingIntent(PDFRenderingIntent intent) override {
    Add("intent " + std::to_string(static_cast<int>(intent)));
  }
  void RestoreGraphicsState() override { Add("restore"); }

 private:
  void Add(std::string call) { Calls.push_back(std::move(call)); }
  // %g keeps six significant digits and drops trailing zeros: 0.5 stays "0.5" and 1234567 becomes
  // "1.23457e+06". Floats widened to double thus still print cleanly, 0.1f as "0.1", but
  // differences past the sixth digit vanish.
  static std::string Numbers(const std::vector<double>& values) {
    std::string text;
    for (const double value : values) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%g", value);
      text += (text.empty() ? "" : " ") + std::string(buffer);
    }
    return text;
  }
  static std::string Point(core::PointF point) { return Numbers({point.X, point.Y}); }
  // Null is accepted and written as "none", so a test can tell a missing space from a named one.
  static std::string SpaceName(PDFCustomColorSpace* space) {
    if (!space) return "none";
    const core::String name = space->GetTypeName();
    return std::string(name.begin(), name.end());
  }
};

}  // namespace qv::pdf::test
