// The check box object: a box printed checked or unchecked, with the mark of each state.
#pragma once

#include <cstdint>

#include "reports/model/views/view.h"

namespace qv::report {

enum class CheckStyle : uint8_t { csCross, csCheck, csLineCross, csPlus };
enum class UncheckStyle : uint8_t { usEmpty, usCross, usLineCross, usMinus };

// New boxes are checked, 5 mm square, with a black cross.
class CheckBoxView : public StyledView {
 public:
  explicit CheckBoxView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  uint32_t CheckColor() const { return checkColor_; }
  void SetCheckColor(uint32_t v) { checkColor_ = v; }
  bool Checked() const { return checked_; }
  void SetChecked(bool v) { checked_ = v; }
  report::CheckStyle GetCheckStyle() const { return checkStyle_; }
  void SetCheckStyle(report::CheckStyle v) { checkStyle_ = v; }
  report::UncheckStyle GetUncheckStyle() const { return uncheckStyle_; }
  void SetUncheckStyle(report::UncheckStyle v) { uncheckStyle_ = v; }

 private:
  uint32_t checkColor_ = 0;
  bool checked_ = true;
  report::CheckStyle checkStyle_ = report::CheckStyle::csCross;
  report::UncheckStyle uncheckStyle_ = report::UncheckStyle::usEmpty;
};

}  // namespace qv::report
