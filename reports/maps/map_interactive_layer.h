// The interactive layer: shapes drawn by hand in the designer's map editor and saved with
// the template, with the operations the editor uses to add, pick, replace and remove them.
#pragma once

#include "reports/maps/map_layer.h"

namespace qv::report {

class MapInteractiveLayer : public CustomLayer {
 public:
  explicit MapInteractiveLayer(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Appends a shape and fits the map rectangle to all shapes.
  void AddShape(std::unique_ptr<ShapeData> data);
  // The shape nearest to p (canvas) within the threshold becomes the edited one.
  bool IsSelectEditedShape(const foundation::PointF& p, long double threshold);
  void ReplaceShape(std::unique_ptr<ShapeData> data);
  void RemoveEditedShape();
  void CancelEditedShape(bool needRebuild);
  bool IsEditing() const { return editedShape_ != nullptr; }
  Shape* EditedShape() const { return editedShape_; }

  // The edited shape is left to the editor, which draws it while it changes.
  bool IsHiddenShape(int32_t record) const override;
  bool IsHighlightSelectedShape() const override { return IsDesigning(); }
  void AddRecordValue(const core::Variant& value) override { (void)value; }

 private:
  Shape* editedShape_ = nullptr;
};

}  // namespace qv::report
