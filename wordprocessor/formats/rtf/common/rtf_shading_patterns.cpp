// The 25 shading values of RTF and their patterns.
#include "wordprocessor/formats/rtf/common/rtf_shading_patterns.h"

#include <array>
#include <utility>

#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

namespace {

using SP = ShadingPattern;
// Each pattern stands here once, which makes the two searches inverses of each other. The half
// percentages lose their fraction in the pattern name: 1250 (12.5 %) is Pct12 and 8750 is Pct87.
constexpr std::array<std::pair<int32_t, ShadingPattern>, 25> kShadingPatternTable = {{
    {0, SP::Clear},    {500, SP::Pct5},   {1000, SP::Pct10}, {1250, SP::Pct12}, {1500, SP::Pct15},
    {2000, SP::Pct20}, {2500, SP::Pct25}, {3000, SP::Pct30}, {3500, SP::Pct35}, {3750, SP::Pct37},
    {4000, SP::Pct40}, {4500, SP::Pct45}, {5000, SP::Pct50}, {5500, SP::Pct55}, {6000, SP::Pct60},
    {6250, SP::Pct62}, {6500, SP::Pct65}, {7000, SP::Pct70}, {7500, SP::Pct75}, {8000, SP::Pct80},
    {8500, SP::Pct85}, {8750, SP::Pct87}, {9000, SP::Pct90}, {9500, SP::Pct95}, {10000, SP::Solid},
}};

}  // namespace

// Only an exact value matches, nothing is rounded to a neighbour: 1250 gives Pct12, but 1200 gives
// Clear.
ShadingPattern GetShadingPattern(int32_t value) {
  for (const auto& [v, pattern] : kShadingPatternTable)
    if (v == value) return pattern;
  return SP::Clear;
}

// A pattern that falls through to 0 shares the value of Clear, so it reads back as Clear.
int32_t GetShadingValue(ShadingPattern pattern) {
  for (const auto& [v, p] : kShadingPatternTable)
    if (p == pattern) return v;
  return 0;
}

}  // namespace qv::wp
