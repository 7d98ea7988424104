// The ZVadeVavo connector.
#include "apps/cube/zvadevavo_connector.h"

namespace qv::apps::cube {

ZVadeVavoConnector::ZVadeVavoConnector() : BaseConnector(std::make_unique<FormZVadeVavo>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::cube
