// The page controller of the views that show the document without page geometry: they size
// their one page from how far a column's content reaches.
#pragma once

#include <cstdint>

#include "wordprocessor/layout/pages/page_controller.h"

namespace qv::wp {

class NonPrintViewPageControllerBase : public PageController {
 public:
  using PageController::PageController;
  // The bottom of the column's content: its last row's bottom (for a row in a table cell,
  // the bottom of the cell's table as far as it is known); 0 for a column without rows.
  virtual int32_t GetColumnBottom(const Column& column) const;
};

}  // namespace qv::wp
