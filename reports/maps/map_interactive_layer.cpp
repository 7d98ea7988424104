// The interactive layer: the map editor's shapes and operations.
#include "reports/maps/map_interactive_layer.h"

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "reports/maps/map_view.h"

namespace qv::report {

namespace pc = platform::components;
using foundation::PointF;

// Keeps its own shape list plus one plain pointer, editedShape_, to a shape inside that list.
// Picking sets the pointer, replacing and removing turn it back into an index, and cancelling just
// clears it. While it is set, that record reports itself hidden, so each change of the pointer
// also updates the map view's rebuild flag.
MapInteractiveLayer::MapInteractiveLayer(pc::Component* owner) : CustomLayer(owner) {
  shapes_ = std::make_unique<ShapeList>(Converter());
  shapes_->SetEmbeddedData(true);
}

const ClassInfo& MapInteractiveLayer::StaticClassInfo() {
  using I = MapInteractiveLayer;
  static const ClassInfo info(u"TrpMapInteractiveLayer", &CustomLayer::StaticClassInfo(),
                              pc::PropertyTable<I>()
                                  .String(
                                      u"LabelColumn", [](const I& l) { return l.LabelColumn; },
                                      [](I& l, const String& v) { l.LabelColumn = v; })
                                  .Take(),
                              pc::ComponentFactory<MapInteractiveLayer>());
  return info;
}

void MapInteractiveLayer::AddShape(std::unique_ptr<ShapeData> data) {
  shapes_->AddShapeData(std::move(data));
  shapes_->SetMapRectByData();
}

bool MapInteractiveLayer::IsSelectEditedShape(const PointF& p, long double threshold) {
  // Distance alone decides, and the threshold itself still counts: with a threshold of 5 and
  // distances 7, 5 and 5, index 1 is picked, as ties keep the earlier shape. A miss leaves the
  // current edited shape as it was.
  MinDistance tracker(threshold);
  for (int32_t i = 0; i < shapes_->Count(); ++i) {
    const ShapeData* d = shapes_->GetShape(i)->GetShapeData();
    if (!d || d->GetShapeType() == ShapeType::stNone) continue;
    tracker.Add(shapes_->CanvasDistance(i, p), i);
  }
  if (!tracker.IsNear()) return false;
  editedShape_ = shapes_->GetShape(tracker.Index());
  if (GetMapView()) GetMapView()->SetNeedBuildVector(true);
  return true;
}

void MapInteractiveLayer::ReplaceShape(std::unique_ptr<ShapeData> data) {
  // When the edited shape is not in the list, data is destroyed on return and nothing changes.
  const int32_t index = shapes_->IndexOf(editedShape_);
  if (index < 0) return;
  shapes_->ReplaceShapeData(index, std::move(data));
  shapes_->SetMapRectByData();
}

void MapInteractiveLayer::RemoveEditedShape() {
  // The index is looked up while the pointer is still set, and the pointer is cleared before
  // Delete so that it never refers to a deleted shape.
  const int32_t index = shapes_->IndexOf(editedShape_);
  editedShape_ = nullptr;
  if (index >= 0) shapes_->Delete(index);
  if (GetMapView()) GetMapView()->SetNeedBuildVector(true);
}

void MapInteractiveLayer::CancelEditedShape(bool needRebuild) {
  editedShape_ = nullptr;
  if (GetMapView()) GetMapView()->SetNeedBuildVector(needRebuild);
}

bool MapInteractiveLayer::IsHiddenShape(int32_t record) const {
  return editedShape_ && shapes_->GetShape(record) == editedShape_;
}

}  // namespace qv::report
