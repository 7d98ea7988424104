// Object links and the invalid-object marker.
#include "spreadsheet/values/object_link.h"

namespace qv::sheet {

// Released links point at one static marker, so their holders keep a valid object to ask.
void SpreadSheetObjectLink::ReleaseObject() {
  object_ = SpreadSheetInvalidObject::Instance();
}

SpreadSheetInvalidObject* SpreadSheetInvalidObject::Instance() {
  static SpreadSheetInvalidObject marker;
  return &marker;
}

std::shared_ptr<ISpreadSheetObjectLink> SpreadSheetInvalidObject::Link() {
  // The empty deleter keeps shared_ptr from deleting a static object.
  return std::shared_ptr<ISpreadSheetObjectLink>(Instance(), [](ISpreadSheetObjectLink*) {});
}

}  // namespace qv::sheet
