// Text area algebra.
#include "wordprocessor/layout/rows/text_areas.h"

#include <algorithm>

namespace qv::wp {

// The result also covers any gap between the two areas, so it equals their true union only when
// they meet; Add checks that first.
TextArea TextArea::Union(const TextArea& other) const {
  return {std::min(Start, other.Start), std::max(End, other.End)};
}

// Gives no piece, one or two. For [0 - 100] less [30 - 50] the interval lies inside, so [0 - 30]
// and [50 - 100] remain; an interval that shares an edge leaves one piece, because the zero-width
// one is skipped.
std::vector<TextArea> TextArea::Subtract(const TextArea& interval) const {
  if (!IntersectsWithExcludingBounds(interval)) return {*this};
  if (interval.Contains(*this)) return {};
  std::vector<TextArea> result;
  if (Contains(interval)) {
    if (interval.Start != Start) result.push_back({Start, interval.Start});
    if (interval.End != End) result.push_back({interval.End, End});
    return result;
  }
  // Only a partial overlap gets here. An interval that starts at or before the area eats its left
  // part and leaves the right one; otherwise the left part stays.
  if (Start >= interval.Start) {
    if (interval.End != End) result.push_back({interval.End, End});
  } else if (interval.Start != Start) {
    result.push_back({Start, interval.Start});
  }
  return result;
}

core::String TextArea::ToString() const {
  return u"[" + core::IntToStr(Start) + u" - " + core::IntToStr(End) + u"]";
}

// A single area must cover the whole interval: [0 - 10] and [10 - 20] together do not contain [5 -
// 15].
bool TextAreaCollectionEx::Contains(const TextArea& interval) const {
  return std::any_of(areas_.begin(), areas_.end(), [&](const TextArea& area) {
    return area == interval || area.Contains(interval);
  });
}

void TextAreaCollectionEx::Add(const TextArea& interval) {
  if (Contains(interval)) return;
  TextArea merged = interval;
  std::vector<bool> marked(areas_.size(), false);
  // The merged area grows as the loop runs, so one interval can bridge several areas: adding [8 -
  // 22] to [0 - 10] and [20 - 30] leaves just [0 - 30].
  for (size_t i = 0; i < areas_.size(); ++i)
    if (areas_[i].IntersectsWith(merged)) {
      merged = merged.Union(areas_[i]);
      marked[i] = true;
    }
  std::vector<TextArea> kept;
  for (size_t i = 0; i < areas_.size(); ++i)
    if (!marked[i]) kept.push_back(areas_[i]);
  // An interval of zero width that met no area is dropped here.
  if (merged.Width() > 0) kept.push_back(merged);
  areas_ = std::move(kept);
}

bool TextAreaCollectionEx::Remove(const TextArea& interval) {
  if (const auto equal = std::find(areas_.begin(), areas_.end(), interval); equal != areas_.end()) {
    areas_.erase(equal);
    return true;
  }
  // Untouched areas come first and cut pieces last, so the order can change: [0 - 10], [20 - 40]
  // less [5 - 8] becomes [20 - 40], [0 - 5], [8 - 10]. Call Sort before relying on order.
  std::vector<TextArea> kept, pieces;
  for (const TextArea& area : areas_) {
    if (!area.IntersectsWithExcludingBounds(interval)) {
      kept.push_back(area);
      continue;
    }
    for (const TextArea& piece : area.Subtract(interval)) pieces.push_back(piece);
  }
  kept.insert(kept.end(), pieces.begin(), pieces.end());
  areas_ = std::move(kept);
  return true;
}

void TextAreaCollectionEx::Sort() {
  std::stable_sort(areas_.begin(), areas_.end(),
                   [](const TextArea& a, const TextArea& b) { return a.Start < b.Start; });
}

}  // namespace qv::wp
