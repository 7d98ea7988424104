// The settings and web settings parts.
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

// w:settings and w:webSettings: nothing is read of them.
class DocumentSettingsDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

class DocumentWebSettingsDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

}  // namespace qv::wp
