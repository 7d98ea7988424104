// The gauge objects: a gauge of one value (from an expression or a data field) and a
// gauge of an interval (from a start and an end expression), each owning its gauge
// model, drawing it into the object's rectangle and handing the preview's mouse to it.
#pragma once

#include <memory>

#include "reports/model/views/view.h"
#include "reports/objects/gauge_model.h"

namespace qv::report {

class BaseGaugeView : public StyledView {
 public:
  explicit BaseGaugeView(platform::components::Component* owner);
  ~BaseGaugeView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  report::BaseGauge& BaseGauge() const { return *gauge_; }

  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;

 protected:
  // The object's gauge, made once by the constructor of the class.
  void SetGauge(std::unique_ptr<report::BaseGauge> gauge);
  // The preview's events go to the gauge, at the pixels of the last draw.
  bool DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                   InteractiveEventsParams& p) override;
  void DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) override;
  void DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                 InteractiveEventsParams& p) override;
  bool DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                    InteractiveEventsParams& p) override;

 private:
  core::Point ToCanvasPoint(int32_t x, int32_t y) const;
  std::unique_ptr<report::BaseGauge> gauge_;
};

// One value: the data field's, else the expression's, within the gauge's range.
class GaugeView : public BaseGaugeView {
 public:
  explicit GaugeView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  report::Gauge& Gauge() const { return static_cast<report::Gauge&>(BaseGauge()); }
  void SetGauge(const report::Gauge& gauge) { Gauge().Assign(gauge); }

  void GetData() override;
  // Post-processing: the stored object carries the macro index as its value.
  void SaveContentToDictionary(Report* report, PostProcessor& postProcessor) override;
  void ProcessDictionary(MacrosItem& item, Report* report, PostProcessor& postProcessor) override;
  bool LoadContentFromDictionary(Report* report, MacrosItem& item) override;

  String Expression;

 private:
  bool macroLoaded_ = false;
};

// An interval: the start expression's value, then the end expression's.
class IntervalGaugeView : public BaseGaugeView {
 public:
  explicit IntervalGaugeView(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  report::IntervalGauge& IntervalGauge() const {
    return static_cast<report::IntervalGauge&>(BaseGauge());
  }
  void SetIntervalGauge(const report::IntervalGauge& gauge) { IntervalGauge().Assign(gauge); }

  void GetData() override;

  String StartExpression, EndExpression;
};

// Registers the two gauge objects for templates and the palette.
void RegisterGaugeObjects();

}  // namespace qv::report
