// The Docs connector.
#include "apps/docs/docs_connector.h"

namespace qv::apps::docs {

DocsConnector::DocsConnector() : BaseConnector(std::make_unique<FormDocs>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::docs
