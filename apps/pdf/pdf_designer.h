// The PDF application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::pdf {

// The PDF application's fixed facts.
class PdfApplication : public shell::BaseApplicationInfo {
 public:
  PdfApplication();
};

// The PDF window's state and file bookkeeping.
class PdfFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit PdfFormDesigner(platform::ui::Form* form);
};

}  // namespace qv::apps::pdf
