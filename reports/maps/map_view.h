// The map object: a stack of layers drawn through one coordinate converter (optionally
// Mercator), zoomed and panned inside the view, with a colour and a size legend; in the
// preview the map pans by dragging, zooms by the wheel and makes the shape under the
// pointer its hyperlink.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "reports/maps/map_converter.h"
#include "reports/maps/map_ranges.h"
#include "reports/model/views/view.h"

namespace qv::report {

class CustomLayer;
class OSMFileList;
class Report;

enum class LayerType : uint8_t { ltMapFile, ltApplication, ltInteractive, ltGeodata };

// The view's layers (its children), index 0 drawn first, and the layer holding the shape
// under the pointer.
class MapLayerList {
 public:
  explicit MapLayerList(Component* view) : view_(view) {}
  int32_t Count() const;
  CustomLayer* GetLayer(int32_t index) const;
  int32_t IndexOf(const CustomLayer* layer) const;
  void Exchange(int32_t index1, int32_t index2);
  CustomLayer* SelectedLayer() const;
  int32_t SelectedLayerIndex() const { return selectedLayerIndex_; }
  void GetData();
  // The topmost layer that includes the point becomes the selected one; the others'
  // selections are cleared.
  bool IsInclude(const foundation::PointF& p);
  bool IsMercatorSuitable() const;
  bool IsSelectedShapeChanded() const;

 private:
  std::vector<CustomLayer*> Layers() const;
  Component* view_;
  int32_t selectedLayerIndex_ = -1;
  int32_t previousSelectedLayerIndex_ = -1;
};

class MapView : public StyledView {
 public:
  explicit MapView(platform::components::Component* owner);
  ~MapView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  // "Converter": the converter's stream form.
  void DefineProperties(platform::components::Filer& filer) override;

  // ---- attributes
  long double Zoom() const { return zoom_; }
  // Clamped to [MinZoom, MaxZoom].
  void SetZoom(long double v);
  long double MinZoom() const { return minZoom_; }
  // Above 1 is stored as 1.
  void SetMinZoom(long double v);
  long double MaxZoom() const { return maxZoom_; }
  // Below 1 is stored as 1.
  void SetMaxZoom(long double v);
  long double OffsetX = 0, OffsetY = 0;
  bool KeepAspectRatio = true;
  bool MercatorProjection() const { return mercatorProjection_; }
  void SetMercatorProjection(bool on);
  MapScale& ColorScale() const { return *colorScale_; }
  MapScale& SizeScale() const { return *sizeScale_; }

  // ---- state
  MapLayerList& Layers() { return layers_; }
  MapToCanvasCoordinateConverter& Converter() const { return *converter_; }
  // The OSM files this view's file layers have read.
  OSMFileList& OSMFiles() const { return *osmFiles_; }
  bool ClipMap() const { return clipMap_; }
  bool NeedBuildVector() const { return needBuildVector_; }
  void SetNeedBuildVector(bool on) { needBuildVector_ = on; }
  bool IsFirstDraw() const { return firstDraw_; }
  String SelectedShapeName() const;
  bool IsAddingLayer() const { return addingLayer_; }

  // A new layer of the kind as the view's last child, named uniquely in `defaultReport`;
  // a file layer reads a non-empty file name (and embeds the shapes with isEmbed).
  CustomLayer* AddLayer(LayerType type, bool isEmbed, const String& mapFileName,
                        Report* defaultReport);
  void GetData() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  void DrawClipped(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                   long double offsetX, long double offsetY) override;
  // The map picture's size at the scales (KeepAspectRatio fits it into the view).
  foundation::PointF CanvasSize(long double scaleX, long double scaleY) const;
  // Extent, canvas size, offset and projection of the converter for a draw.
  void SetUpConverter(long double scaleX, long double scaleY);

  void ZoomByFactor(long double factor);
  // R in canvas coordinates of the map picture.
  void ZoomByRect(const foundation::RectF& r);
  // Zooms about the view point (cx, cy), which moves to the view's centre.
  void ZoomAbout(long double cx, long double cy, long double factor);
  void SwapConverter(MapView& edited) { converter_.swap(edited.converter_); }
  void GeometrySave();
  void GeometryRestore();
  void GeometryChange(long double left, long double top, long double width, long double height);
  // Bracketed expressions replaced by their values, in place; script errors propagate.
  void ExpandVar(String& expression);
  bool IsContain(long double x, long double y) override;
  using StyledView::IsContain;

 protected:
  bool DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                   InteractiveEventsParams& p) override;
  void DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) override;
  void DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                 InteractiveEventsParams& p) override;
  void DoMouseEnter(Component* previousObject, InteractiveEventsParams& p) override;
  void DoMouseLeave(Component* nextObject, InteractiveEventsParams& p) override;
  bool DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                    InteractiveEventsParams& p) override;

 private:
  void DrawLegends(platform::graphics::Canvas& canvas);
  // The designer's move handle at the top-left corner, in report units.
  bool IsOnMoveArrow(long double x, long double y) const;

  MapLayerList layers_;
  std::unique_ptr<MapToCanvasCoordinateConverter> converter_;
  std::unique_ptr<MapScale> colorScale_, sizeScale_;
  std::unique_ptr<OSMFileList> osmFiles_;
  long double zoom_ = 1, minZoom_ = 1, maxZoom_ = 50;
  bool mercatorProjection_ = true;
  bool hasPreviousOffset_ = false;
  core::Point previousOffset_;
  bool firstDraw_ = true;
  HyperlinkKind previousHyperlinkKind_ = HyperlinkKind::Custom;
  bool needBuildVector_ = true;
  bool clipMap_ = false;
  long double oldLeft_ = 0, oldTop_ = 0, oldWidth_ = 0, oldHeight_ = 0, oldOffsetX_ = 0,
              oldOffsetY_ = 0, oldZoom_ = 1;
  bool modified_ = false;
  bool addingLayer_ = false;
};

// Registers the map view and its layer classes for templates and the designer's palette.
void RegisterMapObjects();

}  // namespace qv::report
