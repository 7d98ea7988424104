// The check box object: a box printed checked or unchecked from a data field, an
// expression or the template, with the mark of each state; the preview toggles it.
#pragma once

#include <cstdint>

#include "reports/model/views/view.h"

namespace qv::report {

enum class CheckStyle : uint8_t { csCross, csCheck, csLineCross, csPlus };
enum class UncheckStyle : uint8_t { usEmpty, usCross, usLineCross, usMinus };

// New boxes are checked, 5 mm square, with a black cross, and editable in the preview.
class CheckBoxView : public StyledView {
 public:
  explicit CheckBoxView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  uint32_t CheckColor() const { return checkColor_; }
  void SetCheckColor(uint32_t v) { checkColor_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  report::CheckStyle GetCheckStyle() const { return checkStyle_; }
  void SetCheckStyle(report::CheckStyle v) { checkStyle_ = v; }
  report::UncheckStyle GetUncheckStyle() const { return uncheckStyle_; }
  void SetUncheckStyle(report::UncheckStyle v) { uncheckStyle_ = v; }
  // The expression giving the state when no data field is bound.
  const String& Expression() const { return expression_; }
  void SetExpression(const String& v) { expression_ = v; }

  // The bound field's value (null counts as unchecked), else the expression's.
  void GetData() override;
  // Background, the mark of the state, then the frame.
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

 protected:
  // In the preview a click toggles the box and marks the page changed.
  bool DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                   InteractiveEventsParams& p) override;

 private:
  void DrawMark(bool checked);
  // The cross and check marks as strokes in a square of the box's height.
  void DrawGlyph(bool check);

  uint32_t checkColor_ = 0;
  bool checked_ = true;
  report::CheckStyle checkStyle_ = report::CheckStyle::csCross;
  report::UncheckStyle uncheckStyle_ = report::UncheckStyle::usEmpty;
  String expression_;
};

// Registers the class for templates and offers it on the designer's palette.
void RegisterCheckBoxObject();

}  // namespace qv::report
