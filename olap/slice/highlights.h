// The conditional highlights of a measure. The collection keeps its "HIGHLIGHTS" element;
// its kinds and calculators are registered by the highlight engine.
#pragma once

#include <functional>
#include <vector>

#include "olap/cube/cube_types.h"

namespace qv::report::foundation {
class XMLItem;
}

namespace qv::olap {

using Expressions = std::vector<Expression>;

class CustomHighlights {
 public:
  CustomHighlights() = default;
  CustomHighlights(const CustomHighlights&) = delete;
  CustomHighlights& operator=(const CustomHighlights&) = delete;

  int32_t Count() const { return 0; }
  void Assign(const CustomHighlights&) {}
  void Clear() {}
  // The expressions of every highlight, in order.
  Expressions GetExpressions() const { return {}; }
  // Raised by a change of the collection or of one of its highlights.
  std::function<void()> OnChange;

  // "HIGHLIGHTS" with one child per highlight.
  void SaveToXML(report::foundation::XMLItem& item) const;
  // Clears, then reads an element named "HIGHLIGHTS" (any case).
  void LoadFromXML(const report::foundation::XMLItem& item);
};

}  // namespace qv::olap
