// Shapes and pictures on a sheet, so far as containers: the shape container and the
// picture container that the drawing content (shape, fill, outline, shared image, crop)
// completes.
#pragma once

#include "spreadsheet/model/containers.h"

namespace qv::sheet {

// Every kind records its removal from its own destructor, while it is whole.
class SpreadSheetShapeContainer : public SpreadSheetContainer {
 public:
  using SpreadSheetContainer::SpreadSheetContainer;
  ~SpreadSheetShapeContainer() override { RecordDeletion(); }
  String ClassName() const override { return u"TqeSpreadSheetShapeContainer"; }
  SpreadSheetContainerClass ContainerClass() const override { return &CreateInstance; }
  static SpreadSheetContainer* CreateInstance(SpreadSheetCustomView* sheet);
};

// Resized relatively, and keeps its aspect ratio on corner handles.
class SpreadSheetPictureContainer : public SpreadSheetShapeContainer {
 public:
  explicit SpreadSheetPictureContainer(SpreadSheetCustomView* sheet);
  ~SpreadSheetPictureContainer() override { RecordDeletion(); }
  String ClassName() const override { return u"TqeSpreadSheetPictureContainer"; }
  SpreadSheetContainerClass ContainerClass() const override { return &CreateInstance; }
  static SpreadSheetContainer* CreateInstance(SpreadSheetCustomView* sheet);
  bool RelativeResize() const { return relativeResize_; }
  void SetRelativeResize(bool v) { relativeResize_ = v; }

 private:
  bool relativeResize_ = true;
};

}  // namespace qv::sheet
