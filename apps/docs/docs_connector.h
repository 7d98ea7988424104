// The Docs connector: creates the Docs window and configures it from outside.
#pragma once

#include "apps/docs/form_docs.h"
#include "shell/base_connector.h"

namespace qv::apps::docs {

class DocsConnector : public shell::BaseConnector {
 public:
  DocsConnector();
  // The window, while it has not closed itself.
  FormDocs* Window() const { return static_cast<FormDocs*>(Form()); }
};

}  // namespace qv::apps::docs
