// The list box and combo box objects: a list of text items with one selected, filled from
// data or expressions when the report is prepared, drawn through the shared text layout,
// operable in the preview (the list box scrolls and selects, the combo box drops down a
// list), and turned into an ordinary text object for exports.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/view.h"

namespace qv::platform::components {
class StringList;
}
namespace qv::report::text {
class DrawText;
}

namespace qv::report {

class CustomMemoView;

// A strip at the right edge of an object (the combo box's button, the list's scroll bar).
class RightEdge {
 public:
  virtual ~RightEdge() = default;
  // The whole given rectangle, in device pixels.
  void Init(const core::Rect& rect) { rect_ = rect; }
  // Keeps the rightmost 20 x scaleX pixels (rounded) of the rectangle.
  virtual void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY);
  bool HitTest(int32_t x, int32_t y) const {
    return x >= rect_.Left && x < rect_.Right && y >= rect_.Top && y < rect_.Bottom;
  }
  const core::Rect& GetRect() const { return rect_; }

 protected:
  core::Rect rect_;
};

// Where a scroll bar's mouse-down fell: above the thumb, on it, below it.
enum class ScrollBoxMousePlace : uint8_t { cpAbove, cpCenter, cpBelow };

// The list box's scroll bar: visible while the content is higher than the control; its
// thumb moves the first line shown.
class VerticalScrollBar : public RightEdge {
 public:
  // The object's pixel rectangle, its lines, and the control's and content's heights in
  // report units.
  void Init(const core::Rect& rect, int32_t lineCount, long double controlHeight,
            long double contentHeight);
  bool Visible() const { return controlHeight_ < contentHeight_; }
  // Places the strip and the thumb at the scales and draws the thumb when visible.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY) override;
  // The geometry Draw places, without drawing.
  void Layout(long double scaleX, long double scaleY);

  int32_t TopLineIndex() const { return topLineIndex_; }
  // Kept between 0 and the greatest top line index.
  void SetTopLineIndex(int32_t index);
  // The greatest top line index of the last layout (0 when every line fits).
  int32_t MaxTopLineIndex() const { return maxTopLineIndex_; }
  int32_t VisibleLineCount() const { return visibleLineCount_; }
  bool MouseCaptured() const { return mouseCaptured_; }
  long double ThumbTop() const { return thumbTop_; }
  long double ThumbBottom() const { return thumbBottom_; }

  // Taken only when visible and in the strip: above or below the thumb a line up or down,
  // on it the start of a drag.
  bool MouseDown(int32_t x, int32_t y);
  void MouseMove(int32_t x, int32_t y);
  void MouseUp() { mouseCaptured_ = false; }
  // Every third event moves a line against the delta's sign; the answer is to redraw.
  bool MouseWheel(int32_t delta);

 private:
  ScrollBoxMousePlace PlaceOf(int32_t y) const;
  void ClampTopLine();

  long double contentHeight_ = 0, controlHeight_ = 0;
  int32_t lineCount_ = 0;
  int32_t topLineIndex_ = 0, downTopLineIndex_ = 0;
  bool mouseCaptured_ = false;
  ScrollBoxMousePlace place_ = ScrollBoxMousePlace::cpCenter;
  int32_t downY_ = 0, currentY_ = 0;
  long double thumbTop_ = 0, thumbBottom_ = 0, step_ = 0;
  int32_t maxTopLineIndex_ = -1;  // unknown until laid out
  int32_t visibleLineCount_ = 0;
  int32_t wheelCounter_ = 0;
};

class CustomListControlView : public StyledView {
 public:
  explicit CustomListControlView(platform::components::Component* owner);
  ~CustomListControlView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  bool AllowExpressions() const { return allowExpressions_; }
  void SetAllowExpressions(bool on) { allowExpressions_ = on; }
  // The opening and closing delimiter, separated by the first ",".
  const String& ExpressionDelimiters() const { return expressionDelimiters_; }
  void SetExpressionDelimiters(const String& delimiters) { expressionDelimiters_ = delimiters; }
  const std::vector<String>& Items() const { return items_; }
  void SetItems(std::vector<String> items);
  // The items as one text, a line break after each; setting it replaces them all.
  String ItemsText() const;
  void SetItemsText(const String& text);
  // The items as a string list, for templates (read from and written to the items).
  platform::components::StringList& ItemsList() const;
  int32_t ItemIndex() const { return itemIndex_; }
  // -1 without items; otherwise only an index of an item is taken. While a template is
  // read the value waits for the items and is checked when loading ends.
  virtual void SetItemIndex(int32_t index);
  void Loaded() override;
  // Makes `memo` look like this object: position, size, fill, frame and font, one
  // unwrapped, clipped line per item from the top left.
  void FillMemo(CustomMemoView& memo);
  // The object does not draw its items itself, so exports take the memo FillMemo makes
  // rather than a metafile of the object.
  bool IsEMFExportable() const override { return false; }

  // The view's data, then the items: from the bound field, or with their expressions
  // evaluated (values inserted are not scanned again).
  void GetData() override;
  // The tops of the lines of the last drawing, with the bottom of the last one after them.
  const std::vector<int32_t>& LinePositions() const { return lineY_; }
  // Whether the preview or an interactive export may operate the object.
  bool IsInteractive() const;
  // The rectangle the items are laid out in, for the pixel rectangle `rect` of a drawing.
  virtual core::Rect GetTextRect(const core::Rect& rect) const;

 protected:
  // Puts the object's visible text into the memo.
  virtual void FillMemoText(CustomMemoView& memo) = 0;
  // The text rectangle of the current drawing's pixel rectangle before the right edge.
  core::Rect BaseTextRect() const;
  // The height of all `lines` laid out through the shared layout object (locked meanwhile),
  // in report units; kept for the items until they or the font change.
  long double MeasureLines(const std::vector<String>& lines, const core::Rect& textRect);
  // Draws the lines from `topLine` that reach into the text rectangle, the line
  // `selectedLine` (counted from `topLine`) highlighted, and records their tops.
  void DrawLines(platform::graphics::Canvas& canvas, const std::vector<String>& lines,
                 const core::Rect& textRect, int32_t topLine, int32_t selectedLine);
  // The binding text shown while drawing a data-bound object.
  String BindingText() const;
  // The shift from the preview's mouse coordinates to the last drawing's.
  void MouseToDrawing(int32_t& x, int32_t& y, const InteractiveEventsParams& p) const;
  std::vector<int32_t> lineY_;
  static constexpr int32_t kLineSpacing = 2;

 private:
  String ExpandItems(const String& text);
  void ConfigureLayout(text::DrawText& dt, const core::Rect& textRect) const;
  void ItemsChanged() { ++itemsGeneration_; }

  bool allowExpressions_ = true;
  String expressionDelimiters_ = u"[,]";
  int32_t itemIndex_ = -1;
  int32_t pendingIndex_ = -1;
  bool indexPending_ = false;
  std::vector<String> items_;
  std::unique_ptr<platform::components::StringList> itemsList_;
  // The measured height of the items, for the generation of items and font it was taken at.
  uint64_t itemsGeneration_ = 0;
  struct {
    uint64_t Generation = 0;
    String Font;
    long double Height = -1;
  } measured_;
};

class ListBoxView : public CustomListControlView {
 public:
  explicit ListBoxView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  // The first item shown (the scroll bar's), kept between 0 and the greatest top line.
  int32_t TopLineIndex() const { return scrollBar_.TopLineIndex(); }
  void SetTopLineIndex(int32_t index);
  const VerticalScrollBar& ScrollBar() const { return scrollBar_; }
  // The measured height of all items (report units).
  long double ContentHeight() const { return contentHeight_; }
  bool MouseCaptured() const { return mouseCaptured_; }
  core::Rect GetTextRect(const core::Rect& rect) const override;

  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

 protected:
  // All items from the first one shown.
  void FillMemoText(CustomMemoView& memo) override;
  bool DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                   InteractiveEventsParams& p) override;
  void DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) override;
  void DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                 InteractiveEventsParams& p) override;
  bool DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                    InteractiveEventsParams& p) override;

 private:
  bool HandlesMouse(const InteractiveEventsParams& p) const;
  // Selects the item under a point of the last drawing; false when it lies on no line.
  void SelectAt(int32_t y, InteractiveEventsParams& p);

  VerticalScrollBar scrollBar_;
  long double contentHeight_ = 0;
  bool mouseCaptured_ = false;
};

class ComboBoxView : public CustomListControlView {
 public:
  explicit ComboBoxView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  const String& Text() const { return text_; }
  void SetText(const String& text) { text_ = text; }
  // A taken index also shows its item.
  void SetItemIndex(int32_t index) override;
  // The rows of the drop-down list; below 2 counts as 2.
  int32_t DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int32_t count) { dropDownCount_ = count < 2 ? 2 : count; }
  // The measured height of the shown text (report units), from the last drawing.
  long double ContentHeight() const { return contentHeight_; }
  // Set when the drop-down opens or closes: the next plain mouse move redraws.
  bool NeedReDraw = false;
  core::Rect GetTextRect(const core::Rect& rect) const override;

  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

 protected:
  void FillMemoText(CustomMemoView& memo) override;
  void DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) override;

 private:
  String text_;
  int32_t dropDownCount_ = 6;
  long double contentHeight_ = 0;
};

// Registers both classes for templates and the designer's palette (the combo box's
// drop-down in the preview is reports/dialogs').
void RegisterListControlObjects();

}  // namespace qv::report
