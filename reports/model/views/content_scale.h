// How a text object may change its font size to fit its box: the direction, the step
// and the limits, with the rules that keep each pair of limits consistent.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/components/enum_set.h"
#include "platform/components/persistent.h"

namespace qv::platform::components {
class ClassInfo;
}

namespace qv::report {

enum class ContentAutoScale : uint8_t { None, Static, Dynamic };
enum class ContentAutoScaleType : uint8_t { Shrink, Grow };
using ContentAutoScaleTypes = platform::components::EnumSet<ContentAutoScaleType>;

// Limits of the font size and of the scaling iterations; 0 means no limit. A write that
// would put a maximum below its minimum (or a minimum above its maximum), or that is
// negative, is ignored.
class ContentScaleConstraints : public platform::components::Persistent {
 public:
  static constexpr int32_t kMaxStepValueLimit = 2000;

  core::String ClassName() const override { return u"TrpContentScaleConstraints"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Copies the four limits through their setters, minimum of steps first.
  void Assign(const platform::components::Persistent& source) override;

  int32_t MinStepValue() const { return minStep_; }
  void SetMinStepValue(int32_t v) { SetMin(minStep_, maxStep_, v); }
  int32_t MaxStepValue() const { return maxStep_; }
  void SetMaxStepValue(int32_t v) { SetMax(maxStep_, minStep_, v); }
  int32_t MinIterationValue() const { return minIteration_; }
  void SetMinIterationValue(int32_t v) { SetMin(minIteration_, maxIteration_, v); }
  int32_t MaxIterationValue() const { return maxIteration_; }
  void SetMaxIterationValue(int32_t v) { SetMax(maxIteration_, minIteration_, v); }
  // The largest size used when MaxStepValue is 0.
  int32_t GetMaxStepValueLimit() const { return kMaxStepValueLimit; }

  bool IsCurentStepInRange(int32_t size) const { return InRange(size, minStep_, maxStep_); }
  bool IsIterationInRange(int32_t iteration) const {
    return InRange(iteration, minIteration_, maxIteration_);
  }

 private:
  static void SetMin(int32_t& min, int32_t max, int32_t v) {
    if (v == 0 || (v > 0 && (max == 0 || v <= max))) min = v;
  }
  static void SetMax(int32_t& max, int32_t min, int32_t v) {
    if (v == 0 || (v > 0 && v >= min)) max = v;
  }
  static bool InRange(int32_t v, int32_t min, int32_t max) {
    if (max != 0 && v > max) return false;
    return min == 0 || v >= min;
  }

  int32_t minStep_ = 4;
  int32_t maxStep_ = 32;
  int32_t minIteration_ = 0;
  int32_t maxIteration_ = 0;
};

class ContentScaleOptions : public platform::components::Persistent {
 public:
  ContentScaleOptions();
  ~ContentScaleOptions() override;
  core::String ClassName() const override { return u"TrpContentScaleOptions"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  void Assign(const platform::components::Persistent& source) override;

  ContentScaleConstraints& Constraints() const { return *constraints_; }
  void SetConstraints(const ContentScaleConstraints& v) { constraints_->Assign(v); }

  ContentAutoScale AutoScale = ContentAutoScale::None;
  int32_t StepValue = 2;
  ContentAutoScaleTypes ScaleType = ContentAutoScaleTypes{}
                                        .Include(ContentAutoScaleType::Shrink)
                                        .Include(ContentAutoScaleType::Grow);

 private:
  std::unique_ptr<ContentScaleConstraints> constraints_;
};

}  // namespace qv::report
