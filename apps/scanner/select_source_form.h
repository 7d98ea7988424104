// The small select-source dialog of the TWAIN session: the sources' product names in a
// list, OK and Cancel.
#pragma once

#include <vector>

#include "core/strings.h"

namespace qv::apps::scanner {

class FormSelectSource {
 public:
  // Shows the names with item 0 selected, then `selected` when it lies in the list;
  // returns the chosen item's index on OK, -1 otherwise.
  static int Choose(const std::vector<core::String>& names, int selected);
};

}  // namespace qv::apps::scanner
