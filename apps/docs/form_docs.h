// The Docs host window. Its word processor engine is not built yet, so the window is
// empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/docs/docs_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::docs {

class FormDocs : public platform::ui::Form {
 public:
  FormDocs();
  ~FormDocs() override;
  DocsFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<DocsFormDesigner> designer_;
};

}  // namespace qv::apps::docs
