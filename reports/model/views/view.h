// The visible objects: the view base with its frame, fill, hyperlink, data binding,
// visibility, the drawing pipeline into device pixels, data expansion, prepared-page
// attributes and vector capture; the stretching base; text objects with their text and
// lines (text objects are in memo_view.h).
#pragma once

#include <memory>
#include <vector>

#include "core/variant.h"
#include "platform/graphics/canvas.h"
#include "reports/model/postprocess/object_processing.h"
#include "reports/model/tree/report_component.h"
#include "reports/model/views/content_scale.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/formatted_text.h"
#include "reports/model/views/hyperlink.h"

namespace qv::platform::components {
class WideStrings;
}
namespace qv::report::foundation {
using platform::components::WideStrings;
}
namespace qv::platform::graphics {
class EmfMetafile;
}

namespace qv::report {

class DataSet;
class MacrosItem;
class PostProcessor;
class StyleItem;

// How a view places itself inside its parent.
enum class Align : uint8_t { None, Left, Right, Center, Width, Bottom, Client, Hidden };
const platform::components::EnumInfo& AlignInfo();
enum class ShiftMode : uint8_t { DontShift, Always, WhenOverlapped };
enum class VisibilityType : uint8_t { Preview, Export, Print };
using Visibilities = EnumSet<VisibilityType>;

// The base of the visible objects on pages and bands. Owns its frame, fill, hyperlink
// and processing mode; refers to its dataset.
class View : public ReportComponent {
 public:
  explicit View(platform::components::Component* owner);
  ~View() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  Align GetAlign() const { return align_; }
  void SetAlign(Align value) { align_ = value; }

  report::Frame& GetFrame() const { return frame_; }
  void SetFrame(const report::Frame& frame) { frame_.Assign(frame); }
  CustomFill& Fill() const { return fill_.Get(); }
  // Takes the source's kind, then copies it.
  void SetFill(const CustomFill& fill);
  report::FillType GetFillType() const { return report::GetFillType(&fill_.Get()); }
  void SetFillType(report::FillType type);
  // The background colour of a brush fill, the colour of a gradient or glass fill.
  uint32_t Color() const;
  // Sets a brush or glass fill's colour; a gradient keeps its colours.
  void SetColor(uint32_t color);
  BrushStyle GetBrushStyle() const;
  void SetBrushStyle(BrushStyle style);
  report::Hyperlink& GetHyperlink() const { return hyperlink_; }
  void SetHyperlink(const report::Hyperlink& link) { hyperlink_.Assign(link); }
  ObjectProcessing& GetProcessing() const { return processing_; }
  void SetProcessing(const ObjectProcessing& processing);
  report::ShiftMode GetShiftMode() const { return shiftMode_; }
  void SetShiftMode(report::ShiftMode v) { shiftMode_ = v; }
  Visibilities Visibility() const { return visibility_; }
  void SetVisibility(Visibilities v) { visibility_ = v; }
  bool Printable() const { return visibility_.Has(VisibilityType::Print); }
  void SetPrintable(bool on) { visibility_.Set(VisibilityType::Print, on); }
  bool AllowVectorExport() const { return allowVectorExport_; }
  void SetAllowVectorExport(bool on) { allowVectorExport_ = on; }
  int16_t Cursor() const { return cursor_; }
  void SetCursor(int16_t v) { cursor_ = v; }
  DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(DataSet* dataSet);
  String DataSetName() const;
  void SetDataSetName(const String& name);
  const String& DataField() const { return texts_.Get(kDataFieldText); }
  void SetDataField(const String& v) { texts_.Set(kDataFieldText, v); }
  const String& TagStr() const { return texts_.Get(kTagStrText); }
  void SetTagStr(const String& v) { texts_.Set(kTagStrText, v); }
  const String& Hint() const { return texts_.Get(kHintText); }
  void SetHint(const String& v) { texts_.Set(kHintText, v); }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; }
  // "@12" links to page 12, "#chapter" to the anchor chapter, anything else is a URL;
  // an empty value changes nothing.
  void SetURL(const String& value);
  const String& Style() const { return style_; }
  bool DrawAsMask() const { return drawAsMask_; }
  void SetDrawAsMask(bool on) { drawAsMask_ = on; }
  // The script procedures run for the mouse in the preview (names; empty: none).
  const String& OnMouseEnter() const { return mouseEvents_.Get(0); }
  void SetOnMouseEnter(const String& v) { mouseEvents_.Set(0, v); }
  const String& OnMouseLeave() const { return mouseEvents_.Get(1); }
  void SetOnMouseLeave(const String& v) { mouseEvents_.Set(1, v); }
  const String& OnMouseDown() const { return mouseEvents_.Get(2); }
  void SetOnMouseDown(const String& v) { mouseEvents_.Set(2, v); }
  const String& OnMouseMove() const { return mouseEvents_.Get(3); }
  void SetOnMouseMove(const String& v) { mouseEvents_.Set(3, v); }
  const String& OnMouseUp() const { return mouseEvents_.Get(4); }
  void SetOnMouseUp(const String& v) { mouseEvents_.Set(4, v); }

  // Drawing: PrepareDraw, RenderBackground, the design marks, RenderFrame.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  virtual void PrepareDraw(platform::graphics::Canvas& canvas, long double scaleX,
                           long double scaleY, long double offsetX, long double offsetY);
  virtual void RenderBackground();
  virtual void RenderFrame();
  virtual void SetStyle(const String& name);
  virtual void ApplyDataBinding(DataSet* dataSet, const String& dataField,
                                const String& expression);
  virtual int32_t GetMetafileMargin() const { return 0; }
  virtual bool AlignToBottom(int32_t flags, long double bottom);
  virtual void ApplyStyle(StyleItem* style);
  virtual void AssignToStyle(StyleItem* style);
  virtual bool IsEMFExportable() const { return allowVectorExport_; }
  // The view drawn into an EMF at the given scales; the caller owns it.
  platform::graphics::EmfMetafile GetVectorGraphic(bool drawFill);
  virtual platform::graphics::EmfMetafile GetVectorGraphic(bool drawFill, long double scaleX,
                                                           long double scaleY);
  // The picture View::GetVectorGraphic makes: its size in pixels, and the view drawn as it
  // draws it there onto any canvas of `units` canvas units to one of its pixels.
  core::Size VectorGraphicSize(long double scaleX, long double scaleY);
  void DrawAsVectorGraphic(platform::graphics::Canvas& canvas, bool drawFill, long double scaleX,
                           long double scaleY, long double unitsX, long double unitsY);
  // The view's text with its formatting, for exports that keep it; false (and no runs) for a
  // view that has none to give.
  virtual bool GetFormattedText(std::vector<FormattedTextRun>& runs) {
    runs.clear();
    return false;
  }
  virtual void DrawClipped(platform::graphics::Canvas& canvas, long double scaleX,
                           long double scaleY, long double offsetX, long double offsetY);
  virtual long double GetScaleFactor() const { return 1; }
  virtual void SaveContentToDictionary(Report*, PostProcessor&) {}
  virtual bool LoadContentFromDictionary(Report*, MacrosItem&) { return false; }
  virtual void ProcessDictionary(MacrosItem&, Report*, PostProcessor&) {}
  virtual bool IsPostProcessAllowed() const;
  virtual void UpdateMacroValues(PostProcessor&) {}

  void DrawHighlight(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                     long double offsetX, long double offsetY, uint32_t highlightColor) override;
  // A temporary solid frame in the colour lightened by $202020 and a translucent overlay.
  void Highlighting(platform::graphics::Canvas& canvas, uint32_t color);
  void DrawThickLine(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t w);
  long double ShadowSize() const;
  bool IsDataField() const { return dataSet_ && !DataField().empty(); }

  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  // Replaces each bracketed expression by its value. With raiseErrors a failure
  // propagates; without, the error line it added is removed and the rest of the text is
  // left unexpanded.
  String ExpandExpressions(const String& text, bool raiseErrors);
  String Diff(Component* dictionaryObject) override;
  void AssignApperence(Component* source) override;
  void MirrorContent(MirrorControlModes modes) override;
  bool IsAcceptAsChild(Component*) const override { return true; }

  // The draw state after PrepareDraw.
  long double ScaleX() const { return scaleX_; }
  long double ScaleY() const { return scaleY_; }
  core::Rect PixelRect() const { return {x_, y_, x1_, y1_}; }
  int32_t FrameWidthPixels() const { return frameWidth_; }
  bool IsDrawingToMetafile() const { return drawingToMetafile_; }

 protected:
  // The canvas of the current draw.
  platform::graphics::Canvas* DrawCanvas() const { return canvas_; }
  // The pixel box of the draw at the given scales and offsets; the canvas may be null
  // (measuring without drawing).
  void PrepareGeometry(platform::graphics::Canvas* canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY);
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

  platform::graphics::Canvas* canvas_ = nullptr;
  long double scaleX_ = 1, scaleY_ = 1, offsetX_ = 1, offsetY_ = 1;
  int32_t x_ = 0, y_ = 0, x1_ = 0, y1_ = 0, dx_ = 0, dy_ = 0, frameWidth_ = 0;
  bool drawingToMetafile_ = false;
  bool drawFillToMetafile_ = false;

 private:
  String ExpandPieces(const String& text, bool raiseErrors);

  Align align_ = Align::None;
  // Held in the view itself (one allocation less each for every view).
  mutable report::Frame frame_;
  FillSlot fill_;
  mutable report::Hyperlink hyperlink_;
  mutable ObjectProcessing processing_;
  report::ShiftMode shiftMode_ = report::ShiftMode::Always;
  Visibilities visibility_ = Visibilities::FromBits(7);
  bool allowVectorExport_ = true;
  int16_t cursor_ = 0;
  DataSet* dataSet_ = nullptr;
  bool showHint_ = false;
  String style_;
  bool drawAsMask_ = false;
  // OnMouseEnter, OnMouseLeave, OnMouseDown, OnMouseMove, OnMouseUp.
  SparseTexts<5> mouseEvents_;
  // The dataset's name, DataField, TagStr, Hint, and TagStr and the link's value kept
  // while printing.
  enum : size_t {
    kDataSetNameText,
    kDataFieldText,
    kTagStrText,
    kHintText,
    kSavedTagStrText,
    kSavedLinkValueText
  };
  SparseTexts<6> texts_;
};

// Marks the classes that can carry a style.
class StyledView : public View {
 public:
  using View::View;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

enum class StretchMode : uint8_t { DontStretch, ActualHeight, MaxHeight, PartMaxHeight };

// The base of objects whose height follows their content and that can be split across
// pages: the neutral answers of the contract with the engine.
class Stretcheable : public StyledView {
 public:
  explicit Stretcheable(platform::components::Component* owner);
  ~Stretcheable() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  report::StretchMode GetStretchMode() const { return stretchMode_; }
  void SetStretchMode(report::StretchMode v) { stretchMode_ = v; }
  bool CanShrink() const { return canShrink_; }
  void SetCanShrink(bool v) { canShrink_ = v; }
  // Created on first access; written to templates only when it exists.
  ContentScaleOptions& GetContentScaleOptions();
  bool HasContentScaleOptions() const { return contentScale_ != nullptr; }
  void SetContentScaleOptions(const ContentScaleOptions& v) { GetContentScaleOptions().Assign(v); }

  virtual long double CalcHeight() { return Height(); }
  virtual long double DrawPart() { return 0; }
  virtual bool IsCanScaleContent() const;
  virtual long double ScaleContent(int32_t iteration, void* scalableObjects, long double delta);
  virtual void ScaleContentToFitBounds() {}
  virtual long double RestoreContentScale() { return Height(); }
  virtual void InitPart() {}
  virtual bool HasNextDataPart(long double freeSpace) const {
    return freeSpace < Top() + saveHeight_;
  }
  virtual long double GetLastShiftAmount(long double) const { return 0; }
  bool AlignToBottom(int32_t flags, long double bottom) override;

  long double SaveHeight() const { return saveHeight_; }
  void SetSaveHeight(long double v) { saveHeight_ = v; }
  long double SavedTop() const { return savedTop_; }
  void SetSavedTop(long double v) { savedTop_ = v; }

 private:
  report::StretchMode stretchMode_ = report::StretchMode::DontStretch;
  bool canShrink_ = false;
  std::unique_ptr<ContentScaleOptions> contentScale_;
  long double saveHeight_ = 0;
  long double savedTop_ = 0;
};

// A line from (Left, Top) to (Left + Width, Top + Height), horizontal, vertical or
// diagonal (Width and Height may be negative), with optional arrow heads.
class CustomLineView : public Stretcheable {
 public:
  explicit CustomLineView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Flags 0: a straight line; otherwise diagonal, with an end arrow for 2 and 4 and a
  // start arrow for 3 and 4.
  void DesignCreateFlags(int32_t flags) override;

  // The brush colour of a diagonal line.
  uint32_t LineColor() const { return lineColor_; }
  void SetLineColor(uint32_t v) { lineColor_ = v; }
  bool Diagonal = false;
  bool ArrowStart = false;
  bool ArrowEnd = false;
  bool ArrowSolid = false;
  int32_t ArrowLength = 20;
  int32_t ArrowWidth = 5;

  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  String Diff(Component* dictionaryObject) override;
  bool IsContain(long double x, long double y) override;
  using Stretcheable::IsContain;
  bool IsInRect(const foundation::RectF& rect) override;
  platform::graphics::EmfMetafile GetVectorGraphic(bool drawFill, long double scaleX,
                                                   long double scaleY) override;
  using View::GetVectorGraphic;

 private:
  void DrawArrow(long double tx, long double ty, long double ex, long double ey);
  uint32_t lineColor_ = kClNone;
};

class LineView : public CustomLineView {
 public:
  using CustomLineView::CustomLineView;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// Overlays the rectangle with an 8 x 8 one-bit pattern (every other pixel, in a
// checkerboard) in `color`; the other pixels stay: the designer's marks and overlays.
void PatternedRectFill(platform::graphics::Canvas& canvas, const core::Rect& rect, uint32_t color);

// The text a string takes as a literal of a script language: DiraruRizazu and
// RurazAzazoz double their quote character inside, the other two escape the quote and
// the backslash with a backslash.
String QuoteScriptString(StringView language, const String& text);

}  // namespace qv::report
