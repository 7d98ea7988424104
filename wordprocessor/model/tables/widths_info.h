// The width records the table width calculation passes around.
#pragma once

#include <algorithm>
#include <cstdint>

namespace qv::wp {

// The narrowest and widest a content can be laid out.
struct WidthsContentInfo {
  int32_t MinWidth = 0;
  int32_t MaxWidth = 0;

  static WidthsContentInfo Create(int32_t minWidth, int32_t maxWidth) {
    return {minWidth, maxWidth};
  }
  static WidthsContentInfo Empty() { return {}; }
  // The larger minimum and the larger maximum, each taken on its own.
  static WidthsContentInfo Max(const WidthsContentInfo& a, const WidthsContentInfo& b) {
    return {std::max(a.MinWidth, b.MinWidth), std::max(a.MaxWidth, b.MaxWidth)};
  }
  bool operator==(const WidthsContentInfo&) const = default;
};

// The content widths with the horizontal margins around them.
struct WidthsInfo {
  int32_t MinWidth = 0;
  int32_t MaxWidth = 0;
  int32_t TotalHorizontalMargins = 0;

  static WidthsInfo Create(int32_t minWidth, int32_t maxWidth, int32_t totalHorizontalMargins) {
    return {minWidth, maxWidth, totalHorizontalMargins};
  }
  static WidthsInfo Empty() { return {}; }
  bool operator==(const WidthsInfo&) const = default;
};

}  // namespace qv::wp
