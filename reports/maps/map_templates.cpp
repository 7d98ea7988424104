// Polygon templates: reading "Patterns.json" and drawing a template over a shape's points.
#include "reports/maps/map_templates.h"

#include "platform/storage/json_document.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "platform/graphics/canvas.h"
#include "platform/ui/services/paths.h"

namespace qv::report {

namespace pg = platform::graphics;

namespace {

// Turns JSON text into named templates and draws them over a shape's canvas points. FromText
// resolves the point names of a component to positions in its template's own name list, and
// drawing applies the same positions to the shape's points, so both must be in the same order. The
// program's list is loaded on the first request, and one mutex guards it together with the flag
// that loading was tried.
String MapJsonText(const platform::json::Value& v) {
  return v.IsString() ? core::U16(v.GetString()) : String();
}

// An integer given as a number or as a text of digits; 0 otherwise.
int32_t MapJsonInteger(const platform::json::Value& v) {
  if (v.IsInt()) return v.GetInt();
  if (v.IsNumber()) return static_cast<int32_t>(v.GetDouble());
  if (v.IsString()) {
    try {
      // Leading digits are enough: "12px" gives 12. Text without digits or beyond the int range
      // throws and ends as 0.
      return std::stoi(std::string(v.GetString()));
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

// A JSON number, even 1, counts as false; of the texts only these four spellings are true.
bool MapJsonBoolean(const platform::json::Value& v) {
  if (v.IsBool()) return v.GetBool();
  if (v.IsString()) {
    const std::string_view s = v.GetString();
    return s == "true" || s == "True" || s == "TRUE" || s == "1";
  }
  return false;
}

// An element that is not a string still adds an empty name, so the positions of the names after
// it, which serve as point indexes, do not shift.
std::vector<String> MapJsonNames(const platform::json::Value& object, const char* key) {
  std::vector<String> names;
  const platform::json::Value array = object.Member(key);
  for (size_t i = 0; i < array.Size(); ++i) names.push_back(MapJsonText(array[i]));
  return names;
}

std::mutex& TemplateListLock() {
  static std::mutex m;
  return m;
}

struct ProgramTemplates {
  // Set even when the file is absent, so a null List with Loaded true means "tried, none" and the
  // disk is not asked again.
  bool Loaded = false;
  std::unique_ptr<PolygonTemplateList> List;
};

ProgramTemplates& TheProgramTemplates() {
  static ProgramTemplates t;
  return t;
}

}  // namespace

int32_t PointIndexByName::GetIndexByName(StringView name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int32_t>(i);
  return -1;
}

TemplateComponent::TemplateComponent(std::vector<int32_t> indexes, int32_t width, bool polygon,
                                     bool fill)
    : indexes_(std::move(indexes)), width_(width), polygon_(polygon), fill_(fill) {
  // An unfilled polygon's outline is closed.
  if (polygon_ && !fill_ && !indexes_.empty() && indexes_.back() != indexes_.front())
    indexes_.push_back(indexes_.front());
  // Kept so that Draw can test the upper bound with one comparison; the repeated closing index
  // does not change it.
  for (int32_t i : indexes_) maxIndex_ = std::max(maxIndex_, i);
}

void TemplateComponent::DrawLines(pg::Canvas& canvas, const PointArray& points) const {
  canvas.GetPen().Width = width_;
  const auto n = static_cast<int32_t>(points.size());
  // Written as k + 1 < size because size - 1 would wrap round for an empty list.
  for (size_t k = 0; k + 1 < indexes_.size(); ++k) {
    const int32_t i = indexes_[k], j = indexes_[k + 1];
    // An unknown name (-1) or a point the shape lacks drops only the segments that touch it: of 0,
    // -1, 2, 3 only 2 to 3 is drawn.
    if (i < 0 || j < 0 || i >= n || j >= n) continue;
    canvas.Line(points[static_cast<size_t>(i)].X, points[static_cast<size_t>(i)].Y,
                points[static_cast<size_t>(j)].X, points[static_cast<size_t>(j)].Y);
  }
}

// Fills only when every index has a point. Otherwise the edges that do exist are drawn as lines: a
// filled 0, 1, 2, 3 over three points gives 0 to 1 and 1 to 2.
void TemplateComponent::Draw(pg::Canvas& canvas, const PointArray& points) const {
  bool complete =
      polygon_ && fill_ && !indexes_.empty() && maxIndex_ < static_cast<int32_t>(points.size());
  for (int32_t i : indexes_) complete = complete && i >= 0;
  if (!complete) return DrawLines(canvas, points);
  PointArray polygon;
  polygon.reserve(indexes_.size());
  for (int32_t i : indexes_) polygon.push_back(points[static_cast<size_t>(i)]);
  canvas.GetPen().Width = width_;
  canvas.Polygon(polygon);
}

void PolygonTemplate::Draw(pg::Canvas& canvas, const PointArray& points, bool drawNames) const {
  // Components set the pen width to their own, so the caller's width is put back after them.
  const int32_t width = canvas.GetPen().Width;
  for (const TemplateComponent& c : components_) c.Draw(canvas, points);
  canvas.GetPen().Width = width;
  if (!drawNames) return;
  const pg::BackgroundMode mode = canvas.GetBackgroundMode();
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  // Bounded by both counts, as the shape may have fewer or more points than the template has
  // names.
  for (int32_t i = 0; i < points_.Count() && i < static_cast<int32_t>(points.size()); ++i)
    canvas.TextOut(points[static_cast<size_t>(i)].X + 4, points[static_cast<size_t>(i)].Y + 4,
                   points_.Name(i));
  canvas.SetBackgroundMode(mode);
}

std::unique_ptr<PolygonTemplateList> PolygonTemplateList::FromText(std::string_view json) {
  auto list = std::make_unique<PolygonTemplateList>();
  platform::json::Document doc;
  if (!doc.Parse(json) || !doc.Root().IsObject()) return list;
  if (const platform::json::Value v = doc.Root().Member("version"))
    list->version_ = MapJsonInteger(v);
  const platform::json::Value items = doc.Root().Member("items");
  if (!items.IsArray()) return list;
  for (size_t i = 0; i < items.Size(); ++i) {
    const platform::json::Value item = items[i];
    if (!item.IsObject()) continue;
    String name = u"Nameless";
    if (const platform::json::Value n = item.Member("name"); n.IsString()) name = MapJsonText(n);
    PointIndexByName points(MapJsonNames(item, "points"));
    std::vector<TemplateComponent> components;
    // Lines come before polygons whatever their order in the text, and since Draw keeps this
    // order, polygons are painted over lines.
    for (const char* kind : {"lines", "polygons"}) {
      const platform::json::Value arr = item.Member(kind);
      if (!arr.IsArray()) continue;
      const bool polygon = kind[0] == 'p';
      for (size_t k = 0; k < arr.Size(); ++k) {
        const platform::json::Value c = arr[k];
        if (!c.IsObject()) continue;
        std::vector<int32_t> indexes;
        // Names the template does not list stay in as -1, which the drawing code skips.
        for (const String& pointName : MapJsonNames(c, "points"))
          indexes.push_back(points.GetIndexByName(pointName));
        const platform::json::Value w = c.Member("width");
        const platform::json::Value f = c.Member("fill");
        components.emplace_back(std::move(indexes), w ? MapJsonInteger(w) : 1, polygon,
                                polygon && MapJsonBoolean(f));
      }
    }
    list->templates_.emplace_back(std::move(name), std::move(points), std::move(components));
  }
  return list;
}

// The pointer is to an element of the list and lives no longer than the list.
const PolygonTemplate* PolygonTemplateList::GetItemsByName(StringView name) const {
  for (const PolygonTemplate& t : templates_)
    if (t.Name() == name) return &t;
  return nullptr;
}

// The lock covers the lookup and the load, not later use of the result; the list stays owned here
// until SetProgramTemplateList replaces it.
const PolygonTemplateList* ProgramTemplateList() {
  std::lock_guard<std::mutex> guard(TemplateListLock());
  ProgramTemplates& t = TheProgramTemplates();
  if (!t.Loaded) {
    t.Loaded = true;
    std::ifstream in(core::U8(platform::ui::ProgramFolder() + u"Patterns.json"), std::ios::binary);
    if (in) {
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      t.List = PolygonTemplateList::FromText(text);
    }
  }
  return t.List.get();
}

void SetProgramTemplateList(std::unique_ptr<PolygonTemplateList> list) {
  std::lock_guard<std::mutex> guard(TemplateListLock());
  // Marked as loaded so that a later request does not read the file over this list, even when the
  // list is null.
  TheProgramTemplates().Loaded = true;
  TheProgramTemplates().List = std::move(list);
}

}  // namespace qv::report
