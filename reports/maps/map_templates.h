// Polygon templates: drawings of named points read once from "Patterns.json" in the
// program's data folder; a template says which of a shape's points are joined by lines and
// which enclose polygons, so one template draws a seating or floor plan over any points
// that use its point names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "reports/maps/map_geometry.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::report {

using core::String;
using core::StringView;

// The template's point names with their index lookup.
class PointIndexByName {
 public:
  explicit PointIndexByName(std::vector<String> names) : names_(std::move(names)) {}
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  // The first index of that name exactly, or -1.
  int32_t GetIndexByName(StringView name) const;
  const String& Name(int32_t index) const { return names_.at(static_cast<size_t>(index)); }

 private:
  std::vector<String> names_;
};

// A line (pairs of consecutive indexes joined) or polygon component of a template.
class TemplateComponent {
 public:
  TemplateComponent(std::vector<int32_t> indexes, int32_t width, bool polygon, bool fill);
  const std::vector<int32_t>& PointIndex() const { return indexes_; }
  int32_t Width() const { return width_; }
  bool IsPolygon() const { return polygon_; }
  bool Fill() const { return fill_; }
  void Draw(platform::graphics::Canvas& canvas, const PointArray& points) const;

 private:
  void DrawLines(platform::graphics::Canvas& canvas, const PointArray& points) const;
  std::vector<int32_t> indexes_;
  int32_t width_;
  bool polygon_, fill_;
  int32_t maxIndex_ = -1;
};

class PolygonTemplate {
 public:
  PolygonTemplate(String name, PointIndexByName points, std::vector<TemplateComponent> parts)
      : name_(std::move(name)), points_(std::move(points)), components_(std::move(parts)) {}
  const String& Name() const { return name_; }
  int32_t Count() const { return points_.Count(); }
  const PointIndexByName& PointNames() const { return points_; }
  const std::vector<TemplateComponent>& Components() const { return components_; }
  // Each component in order over the shape's canvas points; with names, each point's name
  // is written beside it.
  void Draw(platform::graphics::Canvas& canvas, const PointArray& points, bool drawNames) const;
  void DrawWithNames(platform::graphics::Canvas& canvas, const PointArray& points) const {
    Draw(canvas, points, true);
  }

 private:
  String name_;
  PointIndexByName points_;
  std::vector<TemplateComponent> components_;
};

class PolygonTemplateList {
 public:
  // From JSON text; a text that is not a JSON object gives an empty list.
  static std::unique_ptr<PolygonTemplateList> FromText(std::string_view json);
  int32_t Version() const { return version_; }
  int32_t Count() const { return static_cast<int32_t>(templates_.size()); }
  const PolygonTemplate& GetTemplate(int32_t index) const {
    return templates_.at(static_cast<size_t>(index));
  }
  // The first template of that name exactly (case-sensitive), or null.
  const PolygonTemplate* GetItemsByName(StringView name) const;

 private:
  int32_t version_ = 0;
  std::vector<PolygonTemplate> templates_;
};

// The program's templates: "Patterns.json" in the program's folder, read once; null when
// there is no such file.
const PolygonTemplateList* ProgramTemplateList();
// Replaces the program's list (tests, and a host that keeps its templates elsewhere).
void SetProgramTemplateList(std::unique_ptr<PolygonTemplateList> list);

}  // namespace qv::report
