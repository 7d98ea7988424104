// The visible objects as far as the object tree and the template format need them: the
// view base with its alignment, text objects with their text and automatic width, and
// lines. Drawing, frames, fills and data binding belong to the views themselves.
#pragma once

#include <memory>

#include "reports/model/tree/report_component.h"

namespace qv::report::foundation {
class WideStrings;
}

namespace qv::report {

// How a view places itself inside its parent.
enum class Align : uint8_t { None, Left, Right, Center, Width, Bottom, Client, Hidden };
const platform::components::EnumInfo& AlignInfo();

// The base of the visible objects on pages and bands.
class View : public ReportComponent {
 public:
  explicit View(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  Align GetAlign() const { return align_; }
  void SetAlign(Align value) { align_ = value; }
  // The script procedures run for the mouse in the preview (names; empty: none).
  const String& OnMouseEnter() const { return onMouseEnter_; }
  void SetOnMouseEnter(const String& v) { onMouseEnter_ = v; }
  const String& OnMouseLeave() const { return onMouseLeave_; }
  void SetOnMouseLeave(const String& v) { onMouseLeave_ = v; }
  const String& OnMouseDown() const { return onMouseDown_; }
  void SetOnMouseDown(const String& v) { onMouseDown_ = v; }
  const String& OnMouseMove() const { return onMouseMove_; }
  void SetOnMouseMove(const String& v) { onMouseMove_ = v; }
  const String& OnMouseUp() const { return onMouseUp_; }
  void SetOnMouseUp(const String& v) { onMouseUp_ = v; }

  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

 private:
  Align align_ = Align::None;
  String onMouseEnter_, onMouseLeave_, onMouseDown_, onMouseMove_, onMouseUp_;
};

// A text object: its lines, written to templates as the attribute "Text".
class CustomMemoView : public View {
 public:
  explicit CustomMemoView(platform::components::Component* owner);
  ~CustomMemoView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  foundation::WideStrings& Memo() const { return *memo_; }
  // The lines as one text, each followed by a line break.
  String GetText() const;
  void SetText(StringView text);
  bool AutoWidth() const { return autoWidth_; }
  void SetAutoWidth(bool on) { autoWidth_ = on; }

 private:
  std::unique_ptr<foundation::WideStrings> memo_;
  bool autoWidth_ = false;
};

class MemoView : public CustomMemoView {
 public:
  using CustomMemoView::CustomMemoView;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

// A line: a view whose width or height may be zero or negative (its direction).
class CustomLineView : public View {
 public:
  using View::View;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

class LineView : public CustomLineView {
 public:
  using CustomLineView::CustomLineView;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

}  // namespace qv::report
