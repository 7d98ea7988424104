// The memo of every cross-table template and printed cell: a report memo that also
// carries the slice cell it shows, a gradient background and the custom-drawn highlights
// painted over the cell; and the start-up registration of the cube's report objects with
// the report foundation and the report script.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "olap/cube/cube_types.h"
#include "olap/slice/cell_values.h"
#include "reports/model/views/memo_view.h"

namespace qv::olap {

class CustomHighlight;

using core::String;

// Owns its list of highlights to paint; the highlights belong to the slice's measures.
class MemoView : public report::MemoView {
 public:
  explicit MemoView(platform::components::Component* owner);
  ~MemoView() override;
  static const report::ClassInfo& StaticClassInfo();
  const report::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override { return u"TolpMemoView"; }

  ThemeGradientDirection GradientDirection() const { return gradientDirection_; }
  void SetGradientDirection(ThemeGradientDirection value) { gradientDirection_ = value; }
  uint32_t GradientColor() const { return gradientColor_; }
  void SetGradientColor(uint32_t value) { gradientColor_ = value; }

  const MeasureCell& Cell() const { return cell_; }
  void SetCell(const MeasureCell& cell) { cell_ = cell; }
  // The custom-drawn highlights still alive, in order; the memo keeps their identities,
  // so a highlight freed meanwhile is skipped. HasHighlightList: a list exists.
  std::vector<CustomHighlight*> HighlightList() const;
  bool HasHighlightList() const { return highlights_ != nullptr; }
  void AddHighlight(CustomHighlight* highlight);
  // The stored "Highlights" property: the cell and the identities of its highlights as
  // XML, empty without highlights. Writing finds each identity among the live highlights
  // and drops those that match none.
  String HighlightsText() const;
  void SetHighlightsText(const String& text);

  // A copy takes the gradient, the cell and the highlight list along.
  void Assign(const platform::components::Persistent& source) override;
  String Diff(report::Component* dictionaryObject) override;
  // The gradient (or the plain fill), then each highlight drawn into the cell.
  void RenderBackground() override;

 private:
  ThemeGradientDirection gradientDirection_ = ThemeGradientDirection::tgdNone;
  uint32_t gradientColor_ = 0;
  std::unique_ptr<std::vector<uint64_t>> highlights_;
  MeasureCell cell_;
};

// Registers the memo, the cross view, the chart view and the components for templates
// and the designer, the cross-tab event prototypes, and the script module of the cube's
// report classes, once; Unregister takes the registrations back.
void RegisterOlapReportObjects();
void UnregisterOlapReportObjects();

}  // namespace qv::olap
