// The map object: attributes, the layer list, converter set-up, drawing with legends,
// zoom and pan, the mouse in the preview, the "Converter" property and registration.
#include "reports/maps/map_view.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/field_setter.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/graphics/metafile_play.h"
#include "reports/foundation/resources.h"
#include "reports/maps/map_application_layer.h"
#include "reports/maps/map_file_layer.h"
#include "reports/maps/map_geodata_layer.h"
#include "reports/maps/map_interactive_layer.h"
#include "reports/maps/map_layer.h"
#include "reports/maps/osm_reader.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/tree/objects_notify_list.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;
using foundation::PointF;
using foundation::RectF;

namespace {

// Draws a map by playing one vector picture per active layer at the view's offset, and turns mouse
// input into changes of offset, zoom and selection. The layers are child objects of the view, so
// the layer list collects them afresh at each call and stores only selection indexes. Each draw
// first fills the converter from the layers' rectangles, then has pictures built or reuses them,
// as needBuildVector_ tells. Offsets are kept in unscaled view units and multiplied by the scale
// when drawing. In the preview, the view's hyperlink kind is switched off and on as the pointer
// leaves and meets shapes.
const bool kMapMessages = [] {
  foundation::ReportMessages().Register({{u"obMap", u"Object \"Map\""}});
  return true;
}();

bool MapLinkKind(HyperlinkKind k) {
  return k == HyperlinkKind::DetailReport || k == HyperlinkKind::DetailPage;
}

}  // namespace

// ---- the layer list

std::vector<CustomLayer*> MapLayerList::Layers() const {
  // Children that are not layers are skipped, so a layer index is not an object index: with layer,
  // other object, layer, the second layer is layer 1 but object 2.
  std::vector<CustomLayer*> layers;
  for (int32_t i = 0; i < view_->ObjectCount(); ++i)
    if (auto* l = dynamic_cast<CustomLayer*>(view_->ObjectAt(i))) layers.push_back(l);
  return layers;
}

int32_t MapLayerList::Count() const {
  return static_cast<int32_t>(Layers().size());
}

CustomLayer* MapLayerList::GetLayer(int32_t index) const {
  return Layers().at(static_cast<size_t>(index));
}

int32_t MapLayerList::IndexOf(const CustomLayer* layer) const {
  const std::vector<CustomLayer*> layers = Layers();
  const auto it = std::find(layers.begin(), layers.end(), layer);
  return it == layers.end() ? -1 : static_cast<int32_t>(it - layers.begin());
}

// Layer indexes are translated to object indexes, because the order of the child objects is the
// drawing order. An index out of range throws before anything moves.
void MapLayerList::Exchange(int32_t index1, int32_t index2) {
  const std::vector<CustomLayer*> layers = Layers();
  CustomLayer* a = layers.at(static_cast<size_t>(index1));
  CustomLayer* b = layers.at(static_cast<size_t>(index2));
  const int32_t ia = view_->Objects().IndexOf(a), ib = view_->Objects().IndexOf(b);
  view_->Objects().Exchange(ia, ib);
}

CustomLayer* MapLayerList::SelectedLayer() const {
  const std::vector<CustomLayer*> layers = Layers();
  // The stored index can outlast the layers it was found among, so it is checked at each use.
  if (selectedLayerIndex_ < 0 || selectedLayerIndex_ >= static_cast<int32_t>(layers.size()))
    return nullptr;
  return layers[static_cast<size_t>(selectedLayerIndex_)];
}

void MapLayerList::GetData() {
  for (CustomLayer* l : Layers()) l->GetData();
}

bool MapLayerList::IsInclude(const PointF& p) {
  // Kept for IsSelectedShapeChanded, which compares the results of the last two hit tests.
  previousSelectedLayerIndex_ = selectedLayerIndex_;
  selectedLayerIndex_ = -1;
  const std::vector<CustomLayer*> layers = Layers();
  // Searched from the last layer back, since later layers are drawn over earlier ones and the
  // topmost hit should win.
  for (int32_t i = static_cast<int32_t>(layers.size()) - 1; i >= 0; --i)
    if (layers[static_cast<size_t>(i)]->IsInclude(p)) {
      selectedLayerIndex_ = i;
      break;
    }
  // The layers other than the hit one drop their selection, so the map shows one selected shape at
  // most; without a hit all of them drop it.
  for (int32_t i = 0; i < static_cast<int32_t>(layers.size()); ++i)
    if (i != selectedLayerIndex_) layers[static_cast<size_t>(i)]->ClearSelectedShape();
  return selectedLayerIndex_ >= 0;
}

// True for a map without layers, so the projection can be switched on before the first layer is
// added.
bool MapLayerList::IsMercatorSuitable() const {
  for (CustomLayer* l : Layers())
    if (!l->IsMercatorSuitable()) return false;
  return true;
}

bool MapLayerList::IsSelectedShapeChanded() const {
  // A different layer is a change in itself; only within the same layer is the layer asked about
  // its own shape. No layer twice running is no change.
  if (selectedLayerIndex_ != previousSelectedLayerIndex_) return true;
  CustomLayer* l = SelectedLayer();
  return l && l->IsSelectedShapeChanded();
}

// ---- the view

MapView::MapView(pc::Component* owner)
    : StyledView(owner),
      layers_(this),
      converter_(std::make_unique<MapToCanvasCoordinateConverter>()),
      colorScale_(std::make_unique<MapScale>()),
      sizeScale_(std::make_unique<MapScale>()),
      osmFiles_(std::make_unique<OSMFileList>()) {
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::ObjectsContainer));
  SetEditable(EditableRights{EditableRight::AllowInPreview});
  // Goes through the setter so that the converter receives the flag too, which is why the
  // converter must already exist.
  SetMercatorProjection(true);
}

MapView::~MapView() {
  // The layers go first: they refer to the converter and the scales.
  Clear();
}

const ClassInfo& MapView::StaticClassInfo() {
  using M = MapView;
  // Values that equal their defaults are not stored: zoom 1, limits 1 and 50, offsets 0. A default
  // changed in the class must change here as well, or an omitted value would read back as
  // something else.
  static const ClassInfo info(
      u"TrpMapView", &StyledView::StaticClassInfo(),
      pc::PropertyTable<M>()
          .Float(u"Zoom", &M::Zoom, &M::SetZoom)
          .StoredWhen([](const M& m) { return m.Zoom() != 1; })
          .Float(u"MinZoom", &M::MinZoom, &M::SetMinZoom)
          .StoredWhen([](const M& m) { return m.MinZoom() != 1; })
          .Float(u"MaxZoom", &M::MaxZoom, &M::SetMaxZoom)
          .StoredWhen([](const M& m) { return m.MaxZoom() != 50; })
          .Float(u"OffsetX", &M::OffsetX, pc::FieldSetter<&M::OffsetX>)
          .StoredWhen([](const M& m) { return m.OffsetX != 0; })
          .Float(u"OffsetY", &M::OffsetY, pc::FieldSetter<&M::OffsetY>)
          .StoredWhen([](const M& m) { return m.OffsetY != 0; })
          .Boolean(u"KeepAspectRatio", &M::KeepAspectRatio, pc::FieldSetter<&M::KeepAspectRatio>)
          .Default(1)
          .Boolean(u"MercatorProjection", &M::MercatorProjection, &M::SetMercatorProjection)
          .Default(1)
          .Object(u"ColorScale", [](M& m) -> pc::Persistent* { return &m.ColorScale(); })
          .Object(u"SizeScale", [](M& m) -> pc::Persistent* { return &m.SizeScale(); })
          .Object(u"Frame", [](M& m) -> pc::Persistent* { return &m.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
          .Default(0)
          .Object(u"Fill", [](M& m) -> pc::Persistent* { return &m.Fill(); })
          .Holds(&CustomFill::StaticClassInfo)
          .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
          .Default(0)
          .Take(),
      pc::ComponentFactory<MapView>());
  return info;
}

String MapView::GetDescription() const {
  (void)kMapMessages;
  return foundation::ResourceString(u"obMap");
}

void MapView::DefineProperties(pc::Filer& filer) {
  StyledView::DefineProperties(filer);
  // The binary form on every path, as the layers store theirs.
  MapToCanvasCoordinateConverter* c = converter_.get();
  filer.DefineBinaryProperty(
      u"Converter", [c](core::Stream& s) { c->ReadDFM(s); },
      [c](core::Stream& s) { c->WriteDFM(s); }, true);
}

void MapView::SetZoom(long double v) {
  // The inner max keeps the lower bound from exceeding the upper one, which std::clamp requires.
  // With limits 1 and 50, 60 becomes 50 and 0.5 becomes 1.
  zoom_ = std::clamp(v, minZoom_, std::max(minZoom_, maxZoom_));
}

// At most 1, as the maximum is at least 1, so zoom 1 stays within the limits. The current zoom is
// not adjusted until the next SetZoom.
void MapView::SetMinZoom(long double v) {
  minZoom_ = v > 1 ? 1 : v;
}

void MapView::SetMaxZoom(long double v) {
  maxZoom_ = v < 1 ? 1 : v;
}

// The wish is kept as given, while the converter projects only if every layer suits it.
// SetUpConverter repeats the test at each draw, because the layers may have changed since.
void MapView::SetMercatorProjection(bool on) {
  mercatorProjection_ = on;
  converter_->SetMercatorProjection(on && layers_.IsMercatorSuitable());
}

String MapView::SelectedShapeName() const {
  CustomLayer* l = layers_.SelectedLayer();
  return l ? l->SelectedShapeName() : String();
}

CustomLayer* MapView::AddLayer(LayerType type, bool isEmbed, const String& mapFileName,
                               Report* defaultReport) {
  // Draw returns at once while this is set, so a repaint caused by the steps below does not meet a
  // half-prepared layer. The guard object clears it on an exception too.
  addingLayer_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{addingLayer_};
  CustomLayer* layer = nullptr;
  switch (type) {
    case LayerType::ltApplication:
      layer = new ApplicationLayer(this);
      break;
    case LayerType::ltInteractive:
      layer = new MapInteractiveLayer(this);
      break;
    case LayerType::ltMapFile:
      layer = new MapFileLayer(this);
      break;
    case LayerType::ltGeodata:
      layer = new MapGeodataLayer(this);
      break;
  }
  layer->SetParent(this);
  layer->CreateUniqueName(defaultReport);
  // The file name and the embed flag matter to a file layer only; embedding comes last, after the
  // layer has its file name.
  if (auto* file = dynamic_cast<MapFileLayer*>(layer); file && !mapFileName.empty()) {
    file->JustAdded();
    file->SetMapFileName(mapFileName);
    if (isEmbed) file->Embed();
  }
  return layer;
}

void MapView::GetData() {
  StyledView::GetData();
  layers_.GetData();
}

void MapView::ExpandVar(String& expression) {
  // Text without a bracket holds no expression and stays as it is.
  if (expression.find(u'[') == String::npos) return;
  expression = ExpandExpressions(expression, true);
}

// The size of the whole zoomed map in pixels. With the ratio kept, the larger side is cut to fit:
// a 200 by 100 view gives 200 by 50 for a map ratio of 4 and 100 by 100 for a ratio of 1.
PointF MapView::CanvasSize(long double scaleX, long double scaleY) const {
  long double w = Width() * zoom_ * scaleX, h = Height() * zoom_ * scaleY;
  if (KeepAspectRatio && converter_->IsHasData() && h > 0) {
    const long double r = converter_->AspectRatio();
    if (std::isfinite(r) && r > 0) {
      if (r > w / h)
        h = w / r;
      else
        w = h * r;
    }
  }
  return {w, h};
}

// The order matters: CanvasSize asks the converter for its aspect ratio, so the layers' rectangles
// and the projection have to be set before it is called.
void MapView::SetUpConverter(long double scaleX, long double scaleY) {
  converter_->Init();
  for (int32_t i = 0; i < layers_.Count(); ++i) {
    RectF r;
    if (layers_.GetLayer(i)->IsHasMapRect(r)) converter_->IncludeRect(r);
  }
  converter_->SetMercatorProjection(mercatorProjection_ && layers_.IsMercatorSuitable());
  converter_->SetCanvasSize(CanvasSize(scaleX, scaleY));
  converter_->SetOffset(OffsetX, OffsetY);
  // Draw adds the offset itself when it places the finished pictures, so a pan can reuse them.
  converter_->SetUseOffset(false);
}

// Zooms and brings the point (cx, cy), measured from the map's own corner at the current zoom, to
// the middle of the view.
void MapView::ZoomAbout(long double cx, long double cy, long double factor) {
  const long double z0 = zoom_;
  SetZoom(factor * z0);
  // The factor really applied, after the zoom limits: at the maximum k is 1 and the map only
  // moves. With width 200, cx 50 and k 2, OffsetX becomes 100 - 50 * 2 = 0.
  const long double k = z0 != 0 ? zoom_ / z0 : 1;
  OffsetX = Width() / 2 - cx * k;
  OffsetY = Height() / 2 - cy * k;
}

void MapView::ZoomByFactor(long double factor) {
  // Passes the point now in the middle of the view, which therefore stays there: with width 200,
  // offset 0 and factor 2, OffsetX becomes 100 - 200 = -100.
  ZoomAbout(Width() / 2 - OffsetX, Height() / 2 - OffsetY, factor);
}

void MapView::ZoomByRect(const RectF& r) {
  long double w = r.Right - r.Left, h = r.Bottom - r.Top;
  // Written as a negated comparison so that NaN ends as 1 too, like an empty or reversed
  // rectangle.
  if (!(w > 1)) w = 1;
  if (!(h > 1)) h = 1;
  // The smaller ratio keeps the whole rectangle in sight: 50 by 50 in a 200 by 100 view gives 4
  // and 2, so 2 is used.
  const long double f = std::min(Height() / h, Width() / w);
  ZoomAbout((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, f);
}

// Keeps one state only; a second save overwrites the first, and GeometryRestore brings back the
// last.
void MapView::GeometrySave() {
  oldLeft_ = Left(), oldTop_ = Top(), oldWidth_ = Width(), oldHeight_ = Height();
  oldOffsetX_ = OffsetX, oldOffsetY_ = OffsetY, oldZoom_ = zoom_;
}

void MapView::GeometryRestore() {
  SetBounds(oldLeft_, oldTop_, oldWidth_, oldHeight_);
  OffsetX = oldOffsetX_;
  OffsetY = oldOffsetY_;
  SetZoom(oldZoom_);
}

void MapView::GeometryChange(long double left, long double top, long double width,
                             long double height) {
  // Taken before SetBounds, while Width() and Height() still give the old size. From 200 by 100 to
  // 100 by 100, s is 2 and the offsets are halved. The lower bound of 1 avoids division by zero.
  const long double s =
      std::max(Width() / std::max(width, 1.0L), Height() / std::max(height, 1.0L));
  if (s > 0) {
    OffsetX /= s;
    OffsetY /= s;
  }
  SetBounds(left, top, width, height);
}

void MapView::DrawClipped(pg::Canvas& canvas, long double scaleX, long double scaleY,
                          long double offsetX, long double offsetY) {
  // Makes Draw rebuild every active layer's picture for this one call; the guard clears the flag
  // even if drawing throws.
  clipMap_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{clipMap_};
  Draw(canvas, scaleX, scaleY, offsetX, offsetY);
}

void MapView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY, long double offsetX,
                   long double offsetY) {
  if (addingLayer_) return;
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  RenderBackground();
  SetUpConverter(scaleX, scaleY);
  if (firstDraw_) {
    for (int32_t i = 0; i < layers_.Count(); ++i) {
      RectF zoomRect;
      // On the first draw only, the first layer with a zoom rectangle decides the starting zoom
      // and offset. The converter is then set up again, since its canvas size depends on the zoom.
      if (layers_.GetLayer(i)->IsHasZoomRect(zoomRect)) {
        ZoomByRect(zoomRect);
        SetUpConverter(scaleX, scaleY);
        break;
      }
    }
    firstDraw_ = false;
  }
  {
    // On every way out of this block the clip is restored and the flag raised again. A picture is
    // thus reused for one draw only, and a handler that wants reuse must clear the flag before
    // each repaint.
    struct Finish {
      pg::Canvas& c;
      bool& needBuild;
      ~Finish() {
        c.RestoreClip();
        needBuild = true;
      }
    } finish{canvas, needBuildVector_};
    canvas.SaveClip();
    canvas.IntersectClipRect({x_, y_, x1_, y1_});
    const bool link = MapLinkKind(GetHyperlink().Kind);
    const PointF size = converter_->IsHasData() ? CanvasSize(scaleX, scaleY) : PointF{1, 1};
    for (int32_t i = 0; i < layers_.Count(); ++i) {
      CustomLayer& layer = *layers_.GetLayer(i);
      if (!layer.Active) continue;
      layer.SetIsDesigning(IsDesigning());
      // A layer without a picture yet is built even when reuse was asked for.
      if (needBuildVector_ || clipMap_ || !layer.VectorGraphic()) layer.BuildGraphic(size, link);
      const pg::EmfMetafile* picture = layer.VectorGraphic();
      if (!picture) continue;
      const pg::SizeL frame = picture->FrameSizeInPixels();
      // The offset only moves the finished picture: at scale 2, OffsetX 10 shifts it by 20 pixels.
      const int32_t left = x_ + MapRound(scaleX * OffsetX);
      const int32_t top = y_ + MapRound(scaleY * OffsetY);
      pg::PlayEmf(canvas, *picture, {left, top, left + frame.Cx, top + frame.Cy});
    }
  }
  // Drawn after the layer clip is gone and placed from the view's edges, so legends stay put while
  // the map is panned.
  DrawLegends(canvas);
  if (!IsDrawingToMetafile()) RenderFrame();
}

void MapView::DrawLegends(pg::Canvas& canvas) {
  auto place = [&](MapRanges& ranges) {
    if (!ranges.Visible || ranges.RangeCount() < 1) return;
    const pg::EmfMetafile legend = ranges.GetGraphic();
    const int32_t w = ranges.Width(), h = ranges.Height();
    // The right and bottom edges are reduced by the legend's size, leaving the range for its top
    // left corner: with x1_ 300 and w 80, the right edge passed is 221.
    const core::Point at = ranges.GetMapScale()->LeftTopPoint({x_, y_, x1_ - w + 1, y1_ - h + 1});
    pg::PlayEmf(canvas, legend, {at.X, at.Y, at.X + w, at.Y + h});
  };
  if (colorScale_->Visible)
    for (int32_t i = 0; i < layers_.Count(); ++i) place(layers_.GetLayer(i)->ColorRanges());
  if (sizeScale_->Visible)
    for (int32_t i = 0; i < layers_.Count(); ++i) place(layers_.GetLayer(i)->SizeRanges());
}

// The handle is 16 wide and 22 high and starts 6 above the view's top, which is why IsContain
// tests it besides the view's own area.
bool MapView::IsOnMoveArrow(long double x, long double y) const {
  if (!IsDesigning()) return false;
  const long double left = AbsLeft(), top = AbsTop() - 6;
  return x >= left && x < left + 16 && y >= top && y < top + 22;
}

bool MapView::IsContain(long double x, long double y) {
  return IsOnMoveArrow(x, y) || StyledView::IsContain(x, y);
}

bool MapView::DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                          InteractiveEventsParams& p) {
  StyledView::DoMouseDown(x, y, button, shift, p);
  modified_ = false;
  // Lets the next draw reuse the pictures, since a press changes nothing in them.
  needBuildVector_ = false;
  if (button != MouseButton::Left) return false;
  const long double sx = ScaleX() != 0 ? ScaleX() : 1, sy = ScaleY() != 0 ? ScaleY() : 1;
  // A press on the move handle is left to the caller, so it does not start a pan.
  if (IsOnMoveArrow(x / sx, y / sy)) return false;
  hasPreviousOffset_ = true;
  previousOffset_ = {x, y};
  return true;
}

void MapView::DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) {
  StyledView::DoMouseMove(x, y, shift, p);
  const long double sx = ScaleX() != 0 ? ScaleX() : 1, sy = ScaleY() != 0 ? ScaleY() : 1;
  if (hasPreviousOffset_) {
    // The distance since the last event is in pixels, so it is divided by the scale: 10 pixels at
    // scale 2 add 5. The previous position moves along, or each step would count the earlier ones
    // again.
    OffsetX += (x - previousOffset_.X) / sx;
    OffsetY += (y - previousOffset_.Y) / sy;
    previousOffset_ = {x, y};
    if (Report* report = GetReport(); report && report->Designer())
      report->Designer()->SetModified(true);
    p.Refresh = true;
    modified_ = true;
    // Draw raises this flag each time, so it is cleared on every move to keep the drag from
    // rebuilding the layers.
    needBuildVector_ = false;
    return;
  }
  if (p.EventSender != EventSenderKind::Preview) return;
  // Reverses the placement done in Draw to get pixels within the layer pictures: x 130, AbsLeft
  // 10, OffsetX 5 and scale 2 give 130 - 20 - 10 = 100.
  const PointF at{x - AbsLeft() * sx - OffsetX * sx, y - AbsTop() * sy - OffsetY * sy};
  Hyperlink& link = GetHyperlink();
  const bool included = layers_.IsInclude(at);
  CustomLayer* layer = layers_.SelectedLayer();
  if (included && layer && !layer->SelectedShapeValue().empty()) {
    // The shape under the pointer acts as the view's hyperlink.
    p.Refresh = layers_.IsSelectedShapeChanded();
    if (MapLinkKind(previousHyperlinkKind_)) {
      link.Kind = previousHyperlinkKind_;
      previousHyperlinkKind_ = HyperlinkKind::Custom;
    }
    return;
  }
  // Losing a shape needs a repaint only where shapes act as links, whether the kind is in force or
  // set aside at this moment.
  if (layers_.IsSelectedShapeChanded() &&
      (MapLinkKind(link.Kind) || MapLinkKind(previousHyperlinkKind_)))
    p.Refresh = true;
  // Away from shapes the link kind is set aside in previousHyperlinkKind_ and Custom takes its
  // place. Custom in previousHyperlinkKind_ means that nothing is set aside, so a kind must not be
  // stored there twice.
  if (MapLinkKind(link.Kind)) {
    previousHyperlinkKind_ = link.Kind;
    link.Kind = HyperlinkKind::Custom;
  }
  SetCursor(0);
}

void MapView::DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                        InteractiveEventsParams& p) {
  StyledView::DoMouseUp(x, y, button, shift, p);
  if (button == MouseButton::Left) hasPreviousOffset_ = false;
  p.Modified = modified_;
}

void MapView::DoMouseEnter(Component* previousObject, InteractiveEventsParams& p) {
  StyledView::DoMouseEnter(previousObject, p);
  modified_ = false;
}

void MapView::DoMouseLeave(Component* nextObject, InteractiveEventsParams& p) {
  StyledView::DoMouseLeave(nextObject, p);
  // A drag in the designer goes on outside the view, so its state is left for DoMouseUp.
  if (IsDesigning() && hasPreviousOffset_) return;
  SetCursor(0);
  // Gives the view its own link kind back, so that the temporary Custom does not remain after the
  // pointer has gone.
  if (MapLinkKind(previousHyperlinkKind_)) {
    GetHyperlink().Kind = previousHyperlinkKind_;
    previousHyperlinkKind_ = HyperlinkKind::Custom;
  }
  p.Modified = modified_;
  modified_ = false;
  if (!IsDesigning()) hasPreviousOffset_ = false;
}

bool MapView::DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                           InteractiveEventsParams& p) {
  StyledView::DoMouseWheel(shift, wheelDelta, mousePos, p);
  // Zooms about the middle of the view, not the pointer. A step up and a step down cancel out
  // unless a zoom limit cuts one of them.
  ZoomByFactor(wheelDelta > 0 ? 1.1L : 1 / 1.1L);
  p.Refresh = true;
  modified_ = true;
  p.Modified = true;
  if (Report* report = GetReport(); report && report->Designer())
    report->Designer()->SetModified(true);
  return true;
}

// Registers the view and all four layer classes, but gives object entries only to the view and two
// of the layers, whose entries are hidden.
void RegisterMapObjects() {
  pc::RegisterClass(MapView::StaticClassInfo());
  pc::RegisterClass(ApplicationLayer::StaticClassInfo());
  pc::RegisterClass(MapFileLayer::StaticClassInfo());
  pc::RegisterClass(MapGeodataLayer::StaticClassInfo());
  pc::RegisterClass(MapInteractiveLayer::StaticClassInfo());
  RegisterReportObject(
      {.Info = &MapView::StaticClassInfo(), .Category = u"Other", .ImageIndex = 69});
  for (const ClassInfo* layer :
       {&MapFileLayer::StaticClassInfo(), &ApplicationLayer::StaticClassInfo()})
    RegisterReportObject({.Info = layer, .Category = u"Other", .ImageIndex = 74, .Hidden = true});
}

}  // namespace qv::report
