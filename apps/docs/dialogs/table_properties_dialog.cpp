#include "apps/docs/dialogs/table_properties_dialog.h"

#include <algorithm>
#include <cmath>

#include "apps/docs/dialogs/dialog_units.h"

namespace qv::apps::docs {

namespace {

using Setting = wp::TablePropertiesBorderSetting;

constexpr double kMaxPercent = 600;

// A percentage typed with or without its sign.
std::optional<double> ParseTablePercent(core::StringView text) {
  core::String number = core::Trim(text);
  if (!number.empty() && number.back() == u'%')
    number = core::Trim(number.substr(0, number.size() - 1));
  return ParseNumber(number);
}

core::String FormatTablePercent(int32_t fiftieths) {
  return FormatNumber(fiftieths / 50.0) + u"%";
}

TablePropertiesDialog::Alignment ShownTableAlignment(wp::RichTextTableRowAlignment value) {
  switch (value) {
    case wp::RichTextTableRowAlignment::Center:
      return TablePropertiesDialog::Alignment::Center;
    case wp::RichTextTableRowAlignment::Right:
      return TablePropertiesDialog::Alignment::Right;
    default:
      return TablePropertiesDialog::Alignment::Left;
  }
}

wp::RichTextTableRowAlignment ModelTableAlignment(TablePropertiesDialog::Alignment value) {
  switch (value) {
    case TablePropertiesDialog::Alignment::Center:
      return wp::RichTextTableRowAlignment::Center;
    case TablePropertiesDialog::Alignment::Right:
      return wp::RichTextTableRowAlignment::Right;
    default:
      return wp::RichTextTableRowAlignment::Left;
  }
}

}  // namespace

TablePropertiesDialog::TablePropertiesDialog(const wp::TablePropertiesFormParameters& shown,
                                             float unitsPerInch)
    : unitsPerInch_(unitsPerInch) {
  InitWidth(Width::Table, shown.TablePreferredWidth);
  InitWidth(Width::Column, shown.ColumnPreferredWidth);
  InitWidth(Width::Cell, shown.CellPreferredWidth);
  if (shown.TableAlignment) alignment_.Init(ShownTableAlignment(*shown.TableAlignment));
  shownIndent_ = shown.TableIndent;
  if (shownIndent_) shownIndentText_ = indentText_ = FormatLength(*shownIndent_, unitsPerInch_);
  shownHeight_ = shown.RowHeight;
  if (shownHeight_) {
    const wp::TablePropertiesHeight& h = *shownHeight_;
    heightExactly_ = h.Type == wp::HeightUnitType::Exact;
    heightSpecified_ = heightExactly_ || (h.Type == wp::HeightUnitType::Minimum && h.Value > 0);
    if (heightSpecified_) heightText_ = FormatLength(h.Value, unitsPerInch_);
  }
  shownHeightSpecified_ = heightSpecified_;
  shownHeightExactly_ = heightExactly_;
  shownHeightText_ = heightText_;
  if (shown.RowCantSplit) allowBreak_.Init(!*shown.RowCantSplit);
  if (shown.RowHeader) header_.Init(*shown.RowHeader);
  if (shown.CellVerticalAlignment) cellAlignment_.Init(*shown.CellVerticalAlignment);
  wp::TablePropertiesBorders borders;
  if (shown.Borders) borders = *shown.Borders;
  if (borders.Setting) setting_.Init(*borders.Setting);
  if (borders.Style == wp::BorderLineStyle::None || borders.Style == wp::BorderLineStyle::Nil)
    borders.Style = wp::BorderLineStyle::Single;
  style_.Init(borders.Style);
  // A line of no width would not show: half a point.
  lineWidth_.Init(borders.Width > 0 ? borders.Width
                                    : static_cast<int32_t>(std::lround(unitsPerInch_ / 144)));
  lineColor_.Init(borders.Color);
  wholeTable_.Init(borders.WholeTable);
  if (shown.CellShading) shading_.Init(*shown.CellShading);
}

void TablePropertiesDialog::InitWidth(Width width,
                                      const std::optional<wp::TablePropertiesWidth>& shown) {
  WidthBox& box = Box(width);
  box.shown = shown;
  if (shown && shown->Type == wp::WidthUnitType::ModelUnits) {
    box.specified = true;
    box.text = FormatLength(shown->Value, unitsPerInch_);
  } else if (shown && shown->Type == wp::WidthUnitType::FiftiethsOfPercent) {
    box.specified = box.percent = true;
    box.text = FormatTablePercent(shown->Value);
  }
  box.shownSpecified = box.specified;
  box.shownPercent = box.percent;
  box.shownText = box.text;
}

void TablePropertiesDialog::SetWidthSpecified(Width width, bool value) {
  WidthBox& box = Box(width);
  box.specified = value;
  if (value && box.text.empty())
    box.text = box.percent
                   ? u"100%"
                   : FormatLength(static_cast<int32_t>(std::lround(unitsPerInch_)), unitsPerInch_);
}

void TablePropertiesDialog::SetWidthInPercent(Width width, bool value) {
  WidthBox& box = Box(width);
  if (box.percent == value) return;
  box.percent = value;
  if (box.shownSpecified && box.shownPercent == value)
    box.text = box.shownText;
  else if (box.specified || !box.text.empty())
    box.text = value
                   ? u"100%"
                   : FormatLength(static_cast<int32_t>(std::lround(unitsPerInch_)), unitsPerInch_);
}

std::optional<wp::TablePropertiesWidth> TablePropertiesDialog::WidthValue(
    const WidthBox& box) const {
  if (!box.specified) return wp::TablePropertiesWidth{wp::WidthUnitType::Auto, 0};
  if (box.percent) {
    const std::optional<double> percent = ParseTablePercent(box.text);
    if (!percent) return std::nullopt;
    return wp::TablePropertiesWidth{wp::WidthUnitType::FiftiethsOfPercent,
                                    static_cast<int32_t>(std::lround(*percent * 50))};
  }
  const std::optional<int32_t> units = ParseLength(box.text, unitsPerInch_);
  if (!units) return std::nullopt;
  return wp::TablePropertiesWidth{wp::WidthUnitType::ModelUnits, *units};
}

bool TablePropertiesDialog::WidthChanged(const WidthBox& box) const {
  if (box.specified == box.shownSpecified && box.percent == box.shownPercent &&
      box.text == box.shownText)
    return false;
  // Unchecked over a width that was not given (or a mixed one left blank).
  if (!box.specified && !box.shownSpecified) return false;
  const std::optional<wp::TablePropertiesWidth> value = WidthValue(box);
  return value && (!box.shown || !(*value == *box.shown));
}

core::String TablePropertiesDialog::CheckWidth(const WidthBox& box) const {
  if (!box.specified) return {};
  if (box.percent) {
    const std::optional<double> percent = ParseTablePercent(box.text);
    if (!percent) return u"This is not a valid number.";
    if (*percent < 0 || *percent > kMaxPercent) return u"The percentage must be between 0 and 600.";
    return {};
  }
  const std::optional<int32_t> units = ParseLength(box.text, unitsPerInch_);
  if (!units) return u"This is not a valid measurement.";
  if (*units < 0 || *units > 22 * unitsPerInch_) return LengthRangeMessage(u"measurement", 0, 22);
  return {};
}

void TablePropertiesDialog::SetHeightSpecified(bool value) {
  heightSpecified_ = value;
  if (value && heightText_.empty())
    heightText_ =
        FormatLength(static_cast<int32_t>(std::lround(0.2 * unitsPerInch_)), unitsPerInch_);
}

std::optional<wp::TablePropertiesHeight> TablePropertiesDialog::HeightValue() const {
  if (!heightSpecified_) return wp::TablePropertiesHeight{wp::HeightUnitType::Auto, 0};
  const std::optional<int32_t> units = ParseLength(heightText_, unitsPerInch_);
  if (!units) return std::nullopt;
  return wp::TablePropertiesHeight{
      heightExactly_ ? wp::HeightUnitType::Exact : wp::HeightUnitType::Minimum, *units};
}

bool TablePropertiesDialog::HeightChanged() const {
  if (heightSpecified_ == shownHeightSpecified_ && heightExactly_ == shownHeightExactly_ &&
      heightText_ == shownHeightText_)
    return false;
  if (!heightSpecified_ && !shownHeightSpecified_) return false;
  const std::optional<wp::TablePropertiesHeight> value = HeightValue();
  return value && (!shownHeight_ || !(*value == *shownHeight_));
}

bool TablePropertiesDialog::IndentChanged() const {
  if (indentText_ == shownIndentText_ || indentText_.empty()) return false;
  const std::optional<int32_t> units = ParseLength(indentText_, unitsPerInch_);
  return units && (!shownIndent_ || *units != *shownIndent_);
}

bool TablePropertiesDialog::BordersChanged() const {
  return setting_.Changed() || style_.Changed() || lineWidth_.Changed() || lineColor_.Changed() ||
         wholeTable_.Changed();
}

const std::vector<double>& TablePropertiesDialog::LineWidthPoints() {
  static const std::vector<double> points = {0.25, 0.5, 0.75, 1, 1.5, 2.25, 3, 4.5, 6};
  return points;
}

int TablePropertiesDialog::LineWidthIndex() const {
  const double points = LineWidth() * 72.0 / unitsPerInch_;
  const std::vector<double>& offered = LineWidthPoints();
  int best = 0;
  for (int i = 1; i < static_cast<int>(offered.size()); ++i)
    if (std::fabs(offered[i] - points) < std::fabs(offered[best] - points)) best = i;
  return best;
}

void TablePropertiesDialog::SetLineWidthIndex(int index) {
  const std::vector<double>& offered = LineWidthPoints();
  if (index < 0 || index >= static_cast<int>(offered.size())) return;
  SetLineWidth(static_cast<int32_t>(std::lround(offered[index] * unitsPerInch_ / 72)));
}

std::vector<TableBordersPreviewItem> TablePropertiesDialog::PreviewItems(int32_t width,
                                                                         int32_t height) const {
  using Item = TableBordersPreviewItem;
  std::vector<Item> items;
  const int32_t margin = 16;
  const int32_t x[3] = {margin, width / 2, width - margin};
  const int32_t y[3] = {margin, height / 2, height - margin};
  if (shading_.Value() && *shading_.Value() != 0)
    items.push_back({Item::Kind::Fill, {x[0], y[0], x[2], y[2]}, *shading_.Value()});
  const std::optional<Setting> setting = setting_.Value();
  const int32_t thickness =
      std::clamp(static_cast<int32_t>(std::lround(LineWidth() * 96.0 / unitsPerInch_)), 1, 8);
  const wp::AlphaColor color = LineColor() != 0 ? LineColor() : 0xFF000000u;
  auto segment = [&](bool outer, core::Rect line) {
    const bool drawn = setting && (*setting == Setting::All || (*setting == Setting::Box && outer));
    if (!drawn) {
      items.push_back({Item::Kind::Guide, line, 0xFFC0C0C0u});
      return;
    }
    // Grown to the line's thickness about its middle.
    if (line.Bottom - line.Top <= 1) {
      line.Top -= thickness / 2;
      line.Bottom = line.Top + thickness;
    } else {
      line.Left -= thickness / 2;
      line.Right = line.Left + thickness;
    }
    items.push_back({Item::Kind::Line, line, color});
  };
  for (int i = 0; i < 3; ++i) {
    const bool outer = i != 1;
    for (int j = 0; j < 2; ++j) {
      segment(outer, {x[j], y[i], x[j + 1], y[i] + 1});
      segment(outer, {x[i], y[j], x[i] + 1, y[j + 1]});
    }
  }
  return items;
}

bool TablePropertiesDialog::Changed() const {
  for (const WidthBox& box : widths_)
    if (WidthChanged(box)) return true;
  return alignment_.Changed() || IndentChanged() || HeightChanged() || allowBreak_.Changed() ||
         header_.Changed() || cellAlignment_.Changed() || BordersChanged() || shading_.Changed();
}

core::String TablePropertiesDialog::Validate() const {
  for (const WidthBox& box : widths_) {
    core::String message = CheckWidth(box);
    if (!message.empty()) return message;
  }
  if (!indentText_.empty()) {
    const std::optional<int32_t> units = ParseLength(indentText_, unitsPerInch_);
    if (!units) return u"This is not a valid measurement.";
    if (*units < -22 * unitsPerInch_ || *units > 22 * unitsPerInch_)
      return LengthRangeMessage(u"measurement", -22, 22);
  }
  if (heightSpecified_) {
    const std::optional<int32_t> units = ParseLength(heightText_, unitsPerInch_);
    if (!units) return u"This is not a valid measurement.";
    if (*units < 0 || *units > 22 * unitsPerInch_) return LengthRangeMessage(u"measurement", 0, 22);
  }
  if (BordersChanged() && !setting_.Value()) return u"Choose None, Box or All for the borders.";
  return {};
}

bool TablePropertiesDialog::Accept(wp::TablePropertiesFormParameters& result,
                                   core::String& message) const {
  message = Validate();
  if (!message.empty()) return false;
  wp::TablePropertiesFormParameters p;
  if (WidthChanged(Box(Width::Table))) p.TablePreferredWidth = WidthValue(Box(Width::Table));
  if (WidthChanged(Box(Width::Column))) p.ColumnPreferredWidth = WidthValue(Box(Width::Column));
  if (WidthChanged(Box(Width::Cell))) p.CellPreferredWidth = WidthValue(Box(Width::Cell));
  if (alignment_.Changed()) p.TableAlignment = ModelTableAlignment(*alignment_.Value());
  if (IndentChanged()) p.TableIndent = ParseLength(indentText_, unitsPerInch_);
  if (HeightChanged()) p.RowHeight = HeightValue();
  if (allowBreak_.Changed()) p.RowCantSplit = !*allowBreak_.Value();
  if (header_.Changed()) p.RowHeader = *header_.Value();
  if (cellAlignment_.Changed()) p.CellVerticalAlignment = *cellAlignment_.Value();
  if (BordersChanged())
    p.Borders = wp::TablePropertiesBorders{setting_.Value(), LineStyle(), LineWidth(), LineColor(),
                                           BordersOnWholeTable()};
  if (shading_.Changed()) p.CellShading = *shading_.Value();
  result = p;
  return true;
}

}  // namespace qv::apps::docs
