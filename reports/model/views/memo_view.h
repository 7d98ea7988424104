// Text objects: their lines with bracketed expressions, the data binding, display
// formats, conditional highlights, suppression of repeated values, flowing into another
// text object, the page-count and copy-name placeholders, the post-processing dictionary,
// prepared-page attributes; and their drawing, measuring, automatic width, splitting and
// font scaling through the shared text layout object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "platform/components/wide_strings.h"
#include "reports/model/views/data_links.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/view.h"
#include "reports/text/draw_text.h"

namespace qv::report {

using text::HAlign;
using text::UnderlinesTextMode;
using text::VAlign;
enum class DuplicateMerge : uint8_t { dmShow, dmHide, dmClear, dmMerge };
// The template names of the alignments.
const platform::components::EnumInfo& MemoHAlignInfo();
const platform::components::EnumInfo& MemoVAlignInfo();

// The bits of a text object's behaviour flags.
enum class MemoViewBehaviourFlag : uint8_t {
  mbfAllowExpressions,
  mbfAllowHTMLTags,
  mbfAutoWidth,
  mbfClipped,
  mbfFirstParaBreak,
  mbfLastParaBreak,
  mbfRTLReading,
  mbfSuppressRepeated,
  mbfWordBreak,
  mbfWordWrap,
  mbfWysiwyg,
  mbfUseDefaultCharset,
  mbfHighlightActivated,
  mbfMacroLoaded,
  mbfClearEmptyLines,
  mbfHideZeros,
  mbfMacroExtracted
};

// What the designer tells text objects about showing expressions highlighted; the report
// host's designer implements it.
class IExpressionHighlighting {
 public:
  virtual ~IExpressionHighlighting() = default;
  virtual bool HighlightExpressions() const = 0;
  virtual uint32_t ExpressionHighlightColor() const = 0;
};

// The text object. Owns its lines, formats, highlights and data link; FlowTo refers to
// another text object, cleared when that one goes.
class CustomMemoView : public Stretcheable, public IDataLinkObject {
 public:
  explicit CustomMemoView(platform::components::Component* owner);
  ~CustomMemoView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  foundation::WideStrings& Memo() const { return memo_; }
  void SetMemo(const foundation::WideStrings& memo);
  // The lines as one text, each followed by a line break.
  virtual String GetText() const;
  // The same text into `text`, reusing its storage.
  void AssignTextTo(String& text) const;
  virtual void SetText(StringView text);
  // The text through 8-bit text of the font charset's code page.
  std::string AnsiText() const;
  void SetAnsiText(std::string_view text);
  virtual core::Variant GetValue() const { return value_; }
  // The value a printed copy stands for (what highlights and scripts read as Value).
  void SetValue(const core::Variant& value) { value_ = value; }
  virtual void SetPartText(const String& text) { Run().PartMemo = text; }
  const String& PartMemo() const;
  virtual String DiffText();
  virtual long double CalcWidth();

  // The behaviour flags by bit; bits above 31 read false and write nothing.
  bool GetFlag(int32_t bit) const;
  void SetFlag(int32_t bit, bool on);
  bool Flag(MemoViewBehaviourFlag f) const { return GetFlag(static_cast<int32_t>(f)); }
  void SetFlag(MemoViewBehaviourFlag f, bool on) { SetFlag(static_cast<int32_t>(f), on); }
  bool AllowExpressions() const { return Flag(MemoViewBehaviourFlag::mbfAllowExpressions); }
  void SetAllowExpressions(bool on) { SetFlag(MemoViewBehaviourFlag::mbfAllowExpressions, on); }
  bool AllowHTMLTags() const { return Flag(MemoViewBehaviourFlag::mbfAllowHTMLTags); }
  void SetAllowHTMLTags(bool on) { SetFlag(MemoViewBehaviourFlag::mbfAllowHTMLTags, on); }
  bool AutoWidth() const { return Flag(MemoViewBehaviourFlag::mbfAutoWidth); }
  void SetAutoWidth(bool on) { SetFlag(MemoViewBehaviourFlag::mbfAutoWidth, on); }
  bool Clipped() const { return Flag(MemoViewBehaviourFlag::mbfClipped); }
  void SetClipped(bool on) { SetFlag(MemoViewBehaviourFlag::mbfClipped, on); }
  bool FirstParaBreak() const { return Flag(MemoViewBehaviourFlag::mbfFirstParaBreak); }
  void SetFirstParaBreak(bool on) { SetFlag(MemoViewBehaviourFlag::mbfFirstParaBreak, on); }
  bool LastParaBreak() const { return Flag(MemoViewBehaviourFlag::mbfLastParaBreak); }
  void SetLastParaBreak(bool on) { SetFlag(MemoViewBehaviourFlag::mbfLastParaBreak, on); }
  bool RTLReading() const { return Flag(MemoViewBehaviourFlag::mbfRTLReading); }
  void SetRTLReading(bool on) { SetFlag(MemoViewBehaviourFlag::mbfRTLReading, on); }
  bool SuppressRepeated() const { return Flag(MemoViewBehaviourFlag::mbfSuppressRepeated); }
  void SetSuppressRepeated(bool on) { SetFlag(MemoViewBehaviourFlag::mbfSuppressRepeated, on); }
  bool WordBreak() const { return Flag(MemoViewBehaviourFlag::mbfWordBreak); }
  void SetWordBreak(bool on) { SetFlag(MemoViewBehaviourFlag::mbfWordBreak, on); }
  bool WordWrap() const { return Flag(MemoViewBehaviourFlag::mbfWordWrap); }
  void SetWordWrap(bool on) { SetFlag(MemoViewBehaviourFlag::mbfWordWrap, on); }
  bool Wysiwyg() const { return Flag(MemoViewBehaviourFlag::mbfWysiwyg); }
  void SetWysiwyg(bool on) { SetFlag(MemoViewBehaviourFlag::mbfWysiwyg, on); }
  bool UseDefaultCharset() const { return Flag(MemoViewBehaviourFlag::mbfUseDefaultCharset); }
  void SetUseDefaultCharset(bool on) { SetFlag(MemoViewBehaviourFlag::mbfUseDefaultCharset, on); }
  bool ClearEmptyLines() const { return Flag(MemoViewBehaviourFlag::mbfClearEmptyLines); }
  void SetClearEmptyLines(bool on) { SetFlag(MemoViewBehaviourFlag::mbfClearEmptyLines, on); }
  bool HideZeros() const { return Flag(MemoViewBehaviourFlag::mbfHideZeros); }
  void SetHideZeros(bool on) { SetFlag(MemoViewBehaviourFlag::mbfHideZeros, on); }

  const String& ExpressionDelimiters() const { return expressionDelimiters_; }
  void SetExpressionDelimiters(const String& v) { expressionDelimiters_ = v; }
  long double CharSpacing() const { return charSpacing_; }
  void SetCharSpacing(long double v) { charSpacing_ = v; }
  long double GapX() const { return gapX_; }
  void SetGapX(long double v) { gapX_ = v; }
  long double GapY() const { return gapY_; }
  void SetGapY(long double v) { gapY_ = v; }
  long double LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(long double v) { lineSpacing_ = v; }
  long double ParagraphGap() const { return paragraphGap_; }
  void SetParagraphGap(long double v) { paragraphGap_ = v; }
  report::HAlign GetHAlign() const { return hAlign_; }
  void SetHAlign(report::HAlign v) { hAlign_ = v; }
  report::VAlign GetVAlign() const { return vAlign_; }
  void SetVAlign(report::VAlign v) { vAlign_ = v; }
  // Writing keeps the value modulo 360 with its sign.
  int32_t Rotation() const { return rotation_; }
  void SetRotation(int32_t v) { rotation_ = v % 360; }
  // The rotation as 0..359.
  int32_t ReducedAngle() const;
  DuplicateMerge Duplicates() const { return duplicates_; }
  void SetDuplicates(DuplicateMerge v) { duplicates_ = v; }
  report::UnderlinesTextMode GetUnderlinesTextMode() const { return underlinesTextMode_; }
  void SetUnderlinesTextMode(report::UnderlinesTextMode v) { underlinesTextMode_ = v; }
  bool Underlines() const { return underlinesTextMode_ != UnderlinesTextMode::ulmNone; }
  void SetUnderlines(bool on);
  CustomMemoView* FlowTo() const { return flowTo_; }
  void SetFlowTo(CustomMemoView* target);
  FormatCollection& Formats() const { return formats_; }
  // The first display format, created on access.
  Format& DisplayFormat();
  HighlightCollection& Highlights() const { return highlights_; }
  Highlight& GetHighlight();
  // Created on access.
  report::DataLink& GetDataLink();
  bool HasDataLink() const { return dataLink_ != nullptr; }
  bool DataLinkEmpty() const;

  // The printing life cycle and the data of each printed instance.
  void BeforePrint() override;
  void GetData() override;
  void AfterPrint() override;
  // The value of an expression formatted by `format` (DisplayFormat when null), or by an
  // inline format written after " #".
  String CalcAndFormat(const String& expression, Format* format);
  String FormatData(const core::Variant& value, Format* format = nullptr);
  void ApplyHighlight(Highlight* highlight);
  void ApplyPreviewHighlight();
  void ResetSuppress() { Run().LastValue = core::Variant(String()); }
  // Replaces the page-count and copy-name placeholders.
  void ExtractMacros(PostProcessor* dictionary = nullptr);
  String GetComponentText() override;
  void ApplyDataBinding(DataSet* dataSet, const String& dataField,
                        const String& expression) override;
  void MirrorContent(MirrorControlModes modes) override;
  bool IsPostProcessAllowed() const override;
  void SaveContentToDictionary(Report* report, PostProcessor& postProcessor) override;
  bool LoadContentFromDictionary(Report* report, MacrosItem& item) override;
  void ProcessDictionary(MacrosItem& item, Report* report, PostProcessor& postProcessor) override;
  void UpdateMacroValues(PostProcessor& postProcessor) override;
  String Diff(Component* dictionaryObject) override;
  // The elements "Formats" and "Highlights", written when they hold more than one item.
  void WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) override;
  bool ReadNestedProperty(foundation::XMLItem& item) override;
  void ResetNestedProperties() override;

  // IDataLinkObject: the bytes of a linked resource become the text (UTF-8).
  bool LoadDataLinkContent(core::Stream& stream, StringView link) override;
  void ClearDataLinkContent() override;
  String GetDataLink(DataLinkLoadMethod method) override;
  bool IsExpressionDataLink() override;

  // Drawing, measuring and splitting through the shared layout object.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // The text alone, in the box of the last PrepareDraw (a table paints every fill and
  // frame of its cells first, then their texts).
  void PaintText(platform::graphics::Canvas& canvas, long double scaleX);
  void PrepareDraw(platform::graphics::Canvas* canvas, long double scaleX, long double scaleY,
                   long double offsetX, long double offsetY);
  void PrepareDraw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                   long double offsetX, long double offsetY) override {
    PrepareDraw(&canvas, scaleX, scaleY, offsetX, offsetY);
  }
  long double CalcHeight() override;
  bool HasOutboundContent();
  // The text as laid out (one line per visual line) or with its tags removed.
  String WrapText(bool wrapWords, platform::components::StringList* paraText = nullptr);
  void UpdateBounds(bool isDesigning) override;
  void InitPart() override;
  long double DrawPart() override;
  long double ScaleContent(int32_t iteration, void* scalableObjects, long double delta) override;
  void ScaleContentToFitBounds() override;
  long double RestoreContentScale() override;
  // The rectangles of the last PrepareDraw: at scale 1, and at the draw's scale.
  const core::Rect& TextRect() const { return textRect_; }
  const core::Rect& ScaledTextRect() const { return scaledTextRect_; }
  long double HorizontalExtra() const;
  long double VerticalExtra() const;
  // Lays the text out at scale 1 in the layout object, for an export that writes the
  // wrapped lines itself; the caller holds the layout's lock.
  void LayOutForExport(text::DrawText& dt);
  // The vector canvas that records the text while the object is drawn for an export.
  graphics::VectorCanvas* VectorRecording() const { return vectorRecording_; }
  void SetVectorRecording(graphics::VectorCanvas* vc) { vectorRecording_ = vc; }
  // The text outputs of one drawing at scale 1, positioned from the object's corner.
  std::unique_ptr<graphics::VectorCanvas> GetVectorCanvas();

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  // Configures the layout object for this object; `full` adds the delimiters, the
  // rectangles, the text and the paragraph breaks.
  void ConfigureLayout(text::DrawText& dt, bool full, bool boxLinesOnly = false);
  void ApplyAutoWidth(text::DrawText& dt);
  core::Rect ComputeTextRect(long double sx, long double sy, long double ox, long double oy) const;
  std::vector<String> Lines() const;

 private:
  // What printing keeps between its steps: the state saved before a highlight or data
  // changed the object, the last value printed (repeated values suppressed) and the part
  // of the text left for the next page. Made when a run first needs it: a text object of
  // a prepared page has none.
  struct RunState {
    String Text;
    std::unique_ptr<CustomFill> Fill;
    std::unique_ptr<platform::fonts::Font> Font;
    std::unique_ptr<report::Frame> Frame;
    bool Visible = true;
    int32_t FontSize = 0;
    core::Variant LastValue = core::Variant::Null();
    String PartMemo;
  };
  RunState& Run();
  bool Converting() const;
  long double MeasureText(bool height);

  // The text, formats and highlights are held in the object itself (a page holds many
  // text objects, each made and freed with its page).
  mutable foundation::WideStrings memo_;
  uint32_t flags_;
  String expressionDelimiters_ = u"[,]";
  long double charSpacing_ = 0, gapX_ = 2, gapY_ = 1, lineSpacing_ = 2, paragraphGap_ = 0;
  report::HAlign hAlign_ = HAlign::haLeft;
  report::VAlign vAlign_ = VAlign::vaTop;
  int32_t rotation_ = 0;
  DuplicateMerge duplicates_ = DuplicateMerge::dmShow;
  report::UnderlinesTextMode underlinesTextMode_ = UnderlinesTextMode::ulmNone;
  CustomMemoView* flowTo_ = nullptr;
  mutable FormatCollection formats_;
  mutable HighlightCollection highlights_;
  std::unique_ptr<report::DataLink> dataLink_;
  core::Variant value_;
  std::unique_ptr<RunState> run_;
  int32_t copyNo_ = 0;
  long double printScale_ = 1;
  int32_t totalPages_ = 0;
  core::Rect textRect_, scaledTextRect_;
  int32_t macroIndex_ = -1, macroLine_ = -1;
  graphics::VectorCanvas* vectorRecording_ = nullptr;
};

// The published text object ("Text object").
class MemoView : public CustomMemoView {
 public:
  using CustomMemoView::CustomMemoView;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// The system-text object: a smaller published set; the other flags keep their defaults.
class SysMemoView : public CustomMemoView {
 public:
  using CustomMemoView::CustomMemoView;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

}  // namespace qv::report
