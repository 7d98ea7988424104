// Shape and picture containers.
#include "spreadsheet/model/shapes.h"

namespace qv::sheet {

SpreadSheetContainer* SpreadSheetShapeContainer::CreateInstance(SpreadSheetCustomView* sheet) {
  return new SpreadSheetShapeContainer(sheet);
}

SpreadSheetPictureContainer::SpreadSheetPictureContainer(SpreadSheetCustomView* sheet)
    : SpreadSheetShapeContainer(sheet) {
  SetRestrictions(Restrictions() |
                  static_cast<uint8_t>(
                      1u << static_cast<uint8_t>(
                          SpreadSheetContainerRestriction::crNoChangeAspectUsingCornerHandles)));
}

SpreadSheetContainer* SpreadSheetPictureContainer::CreateInstance(SpreadSheetCustomView* sheet) {
  return new SpreadSheetPictureContainer(sheet);
}

}  // namespace qv::sheet
