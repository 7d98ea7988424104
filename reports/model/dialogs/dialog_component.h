// Non-visual dialog components: report objects that wrap a platform component (datasets,
// database connections), live at whole-unit positions and are drawn as an icon box.
#pragma once

#include <memory>

#include "reports/model/tree/report_component.h"

namespace qv::report {

// Not visible in the preview. Templates keep its position as the defined properties
// "pLeft" and "pTop" (inside a report) or the 16-bit halves "Left" and "Top" of the
// platform design position (outside one).
class DialogComponent : public DrawableReportComponent {
 public:
  explicit DialogComponent(platform::components::Component* owner);
  ~DialogComponent() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Round to whole units and keep the design position in step.
  void SetLeft(long double value) override;
  void SetTop(long double value) override;
  // round(top) in the high 16 bits, round(left) in the low 16 bits.
  int32_t DesignInfo() const { return designInfo_; }
  void DefineProperties(platform::components::Filer& filer) override;

  // The wrapped platform component (owned); null when none.
  platform::components::Component* WrappedComponent() const { return component_.get(); }
  void SetWrappedComponent(std::unique_ptr<platform::components::Component> component);
  int32_t ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t index) { imageIndex_ = index; }

 private:
  void UpdateDesignInfo();

  std::unique_ptr<platform::components::Component> component_;
  int32_t imageIndex_ = 0;
  int32_t designInfo_ = 0;
};

}  // namespace qv::report
