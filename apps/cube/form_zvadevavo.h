// The ZVadeVavo host window. Its OLAP cube engine is not built yet, so the window is
// empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/cube/zvadevavo_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::cube {

class FormZVadeVavo : public platform::ui::Form {
 public:
  FormZVadeVavo();
  ~FormZVadeVavo() override;
  ZVadeVavoFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<ZVadeVavoFormDesigner> designer_;
};

}  // namespace qv::apps::cube
