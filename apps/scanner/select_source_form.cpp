// Placeholder until the window controls exist.
#include "apps/scanner/select_source_form.h"

namespace qv::apps::scanner {

int FormSelectSource::Choose(const std::vector<core::String>&, int) {
  return -1;
}

}  // namespace qv::apps::scanner
