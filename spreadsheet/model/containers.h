// A sheet's drawing objects and comments, so far an empty list (the containers
// themselves come with the drawing objects).
#pragma once

#include <cstdint>

#include "spreadsheet/model/workbook_infrastructure.h"

namespace qv::sheet {

class SpreadSheetContainers final : public SpreadSheetViewPersistentObject {
 public:
  using SpreadSheetViewPersistentObject::SpreadSheetViewPersistentObject;
  void Clear() {}
  int32_t Count() const { return 0; }
};

}  // namespace qv::sheet
