// The settings and web settings parts: hyphenation, the default tab stop, odd and even
// headers, the background shape, document protection, document variables, the
// document-level note properties and the theme font languages; the body division's margins
// of the web settings.
#pragma once

#include "wordprocessor/formats/docx/import/destination.h"

namespace qv::wp {

// w:settings.
class DocumentSettingsDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

// w:webSettings.
class DocumentWebSettingsDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

}  // namespace qv::wp
