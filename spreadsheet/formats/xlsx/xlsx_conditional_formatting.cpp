// Conditional formatting rules of SpreadsheetML and of its 2009 extension list.
#include "spreadsheet/formats/xlsx/xlsx_conditional_formatting.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "platform/crypto/random.h"
#include "platform/storage/xml_stream_writer.h"
#include "platform/storage/xml_values.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/xlsx/xlsx_helper.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

// The rule kinds the reader tells apart by their "type".
enum class XlsxRuleKind : uint8_t {
  AboveAverage,
  CellIs,
  ColorScale,
  // Also takes the text and blank/error rule types listed in KindOfType: they carry an ordinary
  // formula, so the reader keeps that formula and drops the specific type name. Such a rule is
  // written back as "expression".
  Expression,
  TopBottom,
  DataBar,
  IconSet,
  DuplicateValues,
  UniqueValues
};

namespace {

using RuleKind = XlsxRuleKind;
using platform::storage::XmlConvert;
using platform::storage::XmlStreamWriter;
using Rule = SpreadSheetCustomConditionalFormattingRule;
using IconSetRule = SpreadSheetConditionalFormattingRuleIconSet;

constexpr char kX14Namespace[] = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
constexpr char kXmNamespace[] = "http://schemas.microsoft.com/office/excel/2006/main";
// The "uri" written on the "ext" element that holds the x14 rules. Reading does not look at it:
// ReadExtensionList goes by the element names inside "ext".
constexpr char kConditionalFormattingExtension[] = "{78C0D931-6437-407d-A8EE-F0AAD7539E65}";

// Maps a "cfRule" type to the kind that decides which attributes ReadRule fetches and which class
// CreateRule picks. The extension list is limited to data bars and icon sets. An empty result
// makes ReadRule leave the rule out of the sheet, so a newly supported type needs an entry here,
// and a new kind also a case in CreateRule.
std::optional<RuleKind> KindOfType(StringView type, bool extension) {
  if (extension) {
    if (type == u"dataBar") return RuleKind::DataBar;
    if (type == u"iconSet") return RuleKind::IconSet;
    return std::nullopt;
  }
  struct Entry {
    const char16_t* Type;
    RuleKind Kind;
  };
  static constexpr Entry kTypes[] = {
      {u"aboveAverage", RuleKind::AboveAverage},
      {u"cellIs", RuleKind::CellIs},
      {u"colorScale", RuleKind::ColorScale},
      {u"expression", RuleKind::Expression},
      {u"beginsWith", RuleKind::Expression},
      {u"containsText", RuleKind::Expression},
      {u"endsWith", RuleKind::Expression},
      {u"notContainsBlanks", RuleKind::Expression},
      {u"notContainsErrors", RuleKind::Expression},
      {u"top10", RuleKind::TopBottom},
      {u"dataBar", RuleKind::DataBar},
      {u"iconSet", RuleKind::IconSet},
      {u"duplicateValues", RuleKind::DuplicateValues},
      {u"uniqueValues", RuleKind::UniqueValues},
  };
  for (const Entry& e : kTypes)
    if (type == e.Type) return e.Kind;
  return std::nullopt;
}

// The kinds a later element may complete instead of adding a rule: CreateRule looks for a rule
// with a matching id just for these, and ApplyToRule records ids just for scale rules.
bool IsScaleKind(RuleKind kind) {
  return kind == RuleKind::ColorScale || kind == RuleKind::DataBar || kind == RuleKind::IconSet;
}

// The formula text of a file, which has no leading "=", as the rules take it.
String WithEquals(String text) {
  // "A1>5" becomes "=A1>5", while "=A1" stays as it is, so a second "=" is not added. An empty
  // text becomes "=" alone.
  if (text.empty() || text[0] != u'=') text.insert(0, 1, u'=');
  return text;
}

}  // namespace

// ---- Reading ------------------------------------------------------------------------------

using StopValueType = SpreadSheetConditionalFormattingRuleCustomScaleStopValueType;
using CellIsOperator = SpreadSheetConditionalFormattingRuleCellIsComparisonOperator;
using AverageOperator = SpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator;
using BarStyle = SpreadSheetConditionalFormattingRuleDataBarStyle;

// One "cfvo" as read.
struct XlsxScaleStopRead {
  // Filled after the stop itself, when the matching "color" child arrives; a stop with no matching
  // "color" keeps 0.
  Color StopColor = 0;
  bool Gte = true;
  // Stays null for a limit stop (minimum or maximum), which has no value of its own.
  core::Variant Value = core::Variant::Null();
  StopValueType ValueType = StopValueType::cssvtLimitValue;
};

// Everything one rule element holds, applied to the rule at its end.
struct XlsxConditionalFormattingReader::RuleRead {
  XlsxRuleKind Kind = XlsxRuleKind::Expression;
  bool Extension = false;
  // Zero-based, one less than the file's "priority"; -1 means the element gave none, and the rule
  // then gets no place in rulePriorityList_ from this element.
  int32_t Priority = -1;
  bool StopIfTrue = false;
  int32_t StyleIndex = -1;
  std::vector<String> Expressions;
  CellIsOperator Operator = CellIsOperator::cicoEqual;
  AverageOperator Average = AverageOperator::abacoAboveAverage;
  int32_t StandardDeviationLevel = 1;
  int32_t Rank = 10;
  bool Bottom = false, Percent = false;
  // ExtensionId comes from the "extLst" of a main-part rule and names the x14 rule that continues
  // it; RuleId is the element's own "id" attribute. A match between a stored ExtensionId and a
  // later RuleId joins the two elements into one rule.
  String ExtensionId, RuleId;
  std::vector<XlsxScaleStopRead> Stops;
  // Number of "color" children met so far, which is also the index of the stop the next one
  // belongs to.
  size_t ColorIndex = 0;
  // Data bars: the main part's colour, then the extension's five (axis, border, negative
  // border, negative fill, fill).
  std::optional<Color> BarColor;
  // Empty entries mean the element was absent, and ApplyToRule then leaves the rule's own colour
  // alone. The positions must stay in step with kColorElements in ReadRule and with the indexes
  // used in ApplyToRule.
  std::array<std::optional<Color>, 5> Colors;
  // Empty when the attribute is missing, so that a joined extension element without it does not
  // overwrite what the main part said.
  std::optional<bool> ShowValue;
  BarStyle::AxisPosition Axis = BarStyle::AxisPosition::dbapAuto;
  BarStyle::Direction Direction = BarStyle::Direction::dbdAuto;
  BarStyle::FillMode Fill = BarStyle::FillMode::dbfmGradient;
  bool HasBorders = false, NegativeBarSameAsPositive = false, NegativeBorderSameAsPositive = true;
  // Icon sets.
  String PresetName = u"3TrafficLights1";
  bool Reverse = false, Custom = false;
  std::vector<std::pair<String, int32_t>> CustomSet;  // preset name and icon id per cfIcon
};

XlsxConditionalFormattingReader::XlsxConditionalFormattingReader(SpreadSheetXLSXReader& owner,
                                                                 SpreadSheetTableView& sheet,
                                                                 DxfLookup dxf)
    : owner_(owner), sheet_(sheet), dxf_(std::move(dxf)) {}

XlsxConditionalFormattingReader::~XlsxConditionalFormattingReader() = default;

// Replaces currentAreas_ with the areas of a space-separated list. "$A$1:$B$2 C3" gives the two
// areas A1:B2 and C3. Pieces that are empty (doubled spaces), do not parse, or have a negative
// left or top are dropped without a message, so the list can end up empty.
void XlsxConditionalFormattingReader::ReadAreas(StringView text) {
  currentAreas_.Clear();
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(u' ', i);
    if (end == StringView::npos) end = text.size();
    String piece(text.substr(i, end - i));
    piece.erase(std::remove(piece.begin(), piece.end(), u'$'), piece.end());
    Area area;
    if (!piece.empty() && TryStrToArea(piece, false, area) && area.Left >= 0 && area.Top >= 0)
      currentAreas_.Add(area);
    // Steps over the space. With "A1 B2" the first piece ends at 2 and the next starts at 3; the
    // last piece ends at 5, the size, so the index becomes 6 and the loop stops.
    i = end + 1;
  }
}

// Reads the rules of one block and gives them its areas. In the main part the areas are an
// attribute and known before the rules; in the extension list they are a child element that may
// follow the rules, so the areas are set once more after all children have been read.
void XlsxConditionalFormattingReader::ReadConditionalFormatting(XlsxPartWalker& w, bool extension) {
  currentRules_.clear();
  ReadAreas(w.Attr("sqref"));
  w.ForEachChild([&](std::string_view name) {
    if (name == "cfRule")
      ReadRule(w, extension);
    else if (name == "sqref")
      ReadAreas(w.Text(true));
  });
  // A rule joined through its id is in this list too, so the areas of its extension block replace
  // those it had from the main part.
  for (Rule* rule : currentRules_) rule->SetAreas(currentAreas_);
  currentRules_.clear();
}

// Accepts the blocks both inside "conditionalFormattings" and directly below "ext". It has to run
// after the main part's rules and before Finish, because joining relies on the ids that the main
// part's rules left in ruleMap_.
void XlsxConditionalFormattingReader::ReadExtensionList(XlsxPartWalker& w) {
  w.ForEachChild([&](std::string_view ext) {
    if (ext != "ext") return;
    w.ForEachChild([&](std::string_view name) {
      if (name == "conditionalFormattings")
        w.ForEachChild([&](std::string_view item) {
          if (item == "conditionalFormatting") ReadConditionalFormatting(w, true);
        });
      else if (name == "conditionalFormatting")
        ReadConditionalFormatting(w, true);
    });
  });
}

// Collects the whole element in a RuleRead first and creates the rule afterwards: the class of a
// colour scale depends on how many stops its children give, and the id that links to the extension
// list also comes from a child. Unknown types and colour scales with an unsupported stop count add
// nothing to the sheet.
void XlsxConditionalFormattingReader::ReadRule(XlsxPartWalker& w, bool extension) {
  const std::optional<RuleKind> kind = KindOfType(w.Attr("type"), extension);
  if (!kind) return;
  RuleRead read;
  read.Kind = *kind;
  read.Extension = extension;
  // "priority" counts from 1, so 3 becomes slot 2. A missing attribute reads as 0 and becomes -1,
  // meaning no slot.
  read.Priority = w.AttrInt("priority", 0) - 1;
  read.StopIfTrue = w.AttrBool("stopIfTrue", false);
  read.StyleIndex = w.AttrInt("dxfId", -1);
  read.RuleId = w.Attr("id");
  switch (read.Kind) {
    case RuleKind::CellIs:
      read.Operator = SpreadSheetXLSXHelper::StringToCfCellIsRuleOperator(w.Attr("operator"));
      break;
    case RuleKind::AboveAverage: {
      const bool above = w.AttrBool("aboveAverage", true);
      const bool equal = w.AttrBool("equalAverage", false);
      // The presence of "stdDev" selects the deviation operators, and "equalAverage" then has no
      // effect. Without it, aboveAverage="0" with equalAverage="1" gives abacoBelowOrEqualAverage,
      // and no attributes at all give abacoAboveAverage.
      if (w.HasAttr("stdDev")) {
        read.StandardDeviationLevel = w.AttrInt("stdDev", 1);
        read.Average = above ? AverageOperator::abacoAboveAverageOnStandardDeviation
                             : AverageOperator::abacoBelowAverageOnStandardDeviation;
      } else {
        read.Average = above ? (equal ? AverageOperator::abacoAboveOrEqualAverage
                                      : AverageOperator::abacoAboveAverage)
                             : (equal ? AverageOperator::abacoBelowOrEqualAverage
                                      : AverageOperator::abacoBelowAverage);
      }
      break;
    }
    case RuleKind::TopBottom:
      read.Rank = w.AttrInt("rank", 10);
      read.Bottom = w.AttrBool("bottom", false);
      read.Percent = w.AttrBool("percent", false);
      break;
    default:
      break;
  }

  const auto readStop = [&] {
    XlsxScaleStopRead stop;
    stop.ValueType = SpreadSheetXLSXHelper::StringToColorScaleStopValueType(w.Attr("type"));
    stop.Gte = w.AttrBool("gte", true);
    // The main part keeps a stop's value in "val", the extension list in a child "f". The child is
    // read second and wins if both are there.
    String value = w.Attr("val");
    w.ForEachChild([&](std::string_view child) {
      if (child == "f") value = XmlConvert::DecodeEscapes(w.Text(true));
    });
    switch (stop.ValueType) {
      case StopValueType::cssvtValue: {
        double number = 0;
        // A "num" stop may hold a reference or formula instead of a number. "5.5" is stored as the
        // number 5.5, whereas "$A$1" does not parse and turns the stop into a formula stop with
        // "=$A$1".
        if (XlsxParseFloat(value, number)) {
          stop.Value = core::Variant(number);
        } else {
          stop.Value = core::Variant(WithEquals(value));
          stop.ValueType = StopValueType::cssvtFormula;
        }
        break;
      }
      case StopValueType::cssvtPercent:
      case StopValueType::cssvtPercentile:
        stop.Value = core::Variant(XlsxParseInt(value, 0));
        break;
      case StopValueType::cssvtFormula:
        stop.Value = core::Variant(WithEquals(value));
        break;
      case StopValueType::cssvtLimitValue:
        break;
    }
    // The order of this list is the order of the rule's stops, and colours and icons are matched
    // to it by position.
    read.Stops.push_back(std::move(stop));
  };

  // The children of "colorScale", "dataBar" and "iconSet" (and their x14 forms).
  const auto readScale = [&](std::string_view element) {
    if (element == "dataBar") {
      if (w.HasAttr("showValue")) read.ShowValue = w.AttrBool("showValue", true);
      // These settings exist just in the x14 form. A main-part data bar leaves the defaults of
      // RuleRead, and ApplyToRule does not apply them unless Extension is set.
      if (extension) {
        read.NegativeBarSameAsPositive = w.AttrBool("negativeBarColorSameAsPositive", false);
        read.NegativeBorderSameAsPositive =
            w.AttrBool("negativeBarBorderColorSameAsPositive", true);
        read.HasBorders = w.AttrBool("border", false);
        read.Axis = SpreadSheetXLSXHelper::StringToAxisPosition(w.Attr("axisPosition"));
        read.Direction = SpreadSheetXLSXHelper::StringToDataBarDirection(w.Attr("direction"));
        read.Fill = w.AttrBool("gradient", true) ? BarStyle::FillMode::dbfmGradient
                                                 : BarStyle::FillMode::dbfmSolid;
      }
    } else if (element == "iconSet") {
      if (w.HasAttr("showValue")) read.ShowValue = w.AttrBool("showValue", true);
      read.Reverse = w.AttrBool("reverse", false);
      read.Custom = w.AttrBool("custom", false);
      // When the attribute is missing, the default name set in RuleRead stays in force.
      if (w.HasAttr("iconSet")) read.PresetName = w.Attr("iconSet");
    }
    w.ForEachChild([&](std::string_view child) {
      if (child == "cfvo") {
        readStop();
      } else if (child == "cfIcon") {
        read.CustomSet.emplace_back(w.Attr("iconSet"), w.AttrInt("iconId", 0));
      } else if (element == "colorScale" && child == "color") {
        const Color color = owner_.ReadColor(w);
        // The n-th "color" goes to the n-th "cfvo" already read, so the stops have to come first.
        // With two stops, colours 0 and 1 are stored and a third is counted but dropped.
        if (read.ColorIndex < read.Stops.size()) read.Stops[read.ColorIndex].StopColor = color;
        ++read.ColorIndex;
      } else if (element == "dataBar") {
        static constexpr std::array<std::string_view, 5> kColorElements = {
            "axisColor", "borderColor", "negativeBorderColor", "negativeFillColor", "fillColor"};
        if (child == "color" || child == "fillColor") {
          const Color color = owner_.ReadColor(w);
          if (extension)
            read.Colors[4] = color;
          else
            read.BarColor = color;
        } else if (extension) {
          // Stops at index 4 because "fillColor", the fifth name, is taken by the branch above,
          // which also handles the main part's "color".
          for (size_t i = 0; i < 4; ++i)
            if (child == kColorElements[i]) read.Colors[i] = owner_.ReadColor(w);
        }
      }
    });
  };

  w.ForEachChild([&](std::string_view child) {
    if (child == "formula" || (extension && child == "f")) {
      // Order matters: for a cell comparison the first formula is the operand, or the lower bound,
      // and the second is the other bound of "between" and "notBetween".
      read.Expressions.push_back(XmlConvert::DecodeEscapes(w.Text(true)));
    } else if (child == "colorScale" || child == "dataBar" || child == "iconSet") {
      readScale(child);
    } else if (child == "extLst") {
      w.ForEachChild([&](std::string_view ext) {
        if (ext != "ext") return;
        w.ForEachChild([&](std::string_view id) {
          // This text equals the "id" attribute of the x14 rule that completes this one.
          // ApplyToRule files the rule under it in ruleMap_.
          if (id == "id") read.ExtensionId = w.Text(true);
        });
      });
    }
  });

  Rule* rule = CreateRule(read);
  if (!rule) return;
  // Groups the setters into one update. EndUpdate has to run on the exception path as well,
  // otherwise the rule would be left with an open update; the exception then goes on to the
  // caller.
  rule->BeginUpdate();
  try {
    ApplyToRule(read, *rule);
  } catch (...) {
    rule->EndUpdate();
    throw;
  }
  rule->EndUpdate();
  currentRules_.push_back(rule);
}

// Returns the rule that the element describes: an existing one if its id was announced by an
// earlier rule of the same class, otherwise a new rule added to the sheet. Null means that nothing
// was added and that ReadRule must stop.
Rule* XlsxConditionalFormattingReader::CreateRule(RuleRead& read) {
  SpreadSheetConditionalFormattingRuleClass ruleClass = nullptr;
  switch (read.Kind) {
    case RuleKind::AboveAverage:
      ruleClass = &SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create;
      break;
    case RuleKind::CellIs:
      ruleClass = &SpreadSheetConditionalFormattingRuleCellIs::Create;
      break;
    case RuleKind::ColorScale:
      // Two and three stops have a class each. With any other count ruleClass stays null and the
      // scale is left out.
      if (read.Stops.size() == 2)
        ruleClass = &SpreadSheetConditionalFormattingRuleTwoColorScale::Create;
      else if (read.Stops.size() == 3)
        ruleClass = &SpreadSheetConditionalFormattingRuleThreeColorScale::Create;
      break;
    case RuleKind::Expression:
      ruleClass = &SpreadSheetConditionalFormattingRuleExpression::Create;
      break;
    case RuleKind::TopBottom:
      ruleClass = &SpreadSheetConditionalFormattingRuleTopBottomValues::Create;
      break;
    case RuleKind::DataBar:
      ruleClass = &SpreadSheetConditionalFormattingRuleDataBar::Create;
      break;
    case RuleKind::IconSet:
      ruleClass = &IconSetRule::Create;
      break;
    case RuleKind::DuplicateValues:
      ruleClass = &SpreadSheetConditionalFormattingRuleDuplicateValues::Create;
      break;
    case RuleKind::UniqueValues:
      ruleClass = &SpreadSheetConditionalFormattingRuleUniqueValues::Create;
      break;
  }
  if (!ruleClass) return nullptr;
  if (IsScaleKind(read.Kind) && !read.RuleId.empty()) {
    const auto found = ruleMap_.find(read.RuleId);
    if (found != ruleMap_.end()) {
      // Joining demands the same class, since the settings are applied through casts to the rule's
      // real type. If an id leads to another class, for example a data bar id used by an icon set,
      // an error is reported and, if reporting returns, the element becomes a rule of its own.
      if (found->second->RuleClass() == ruleClass) return found->second;
      owner_.DoError(SpreadSheetText(u"sqeSpreadSheetReferenceIsInvalid"), {read.RuleId, u"-1"},
                     SpreadSheetMessageType::ssmtError);
    }
  }
  return sheet_.ConditionalFormatting().Add(ruleClass);
}

// Moves the collected values into the rule. For a joined rule this runs a second time, over the
// values of the main part, so whatever the second element may omit without meaning a default has
// to be optional in RuleRead.
void XlsxConditionalFormattingReader::ApplyToRule(RuleRead& read, Rule& rule) {
  rule.SetAreas(currentAreas_);
  if (read.Priority >= 0) {
    const size_t slot = static_cast<size_t>(read.Priority);
    // A priority past every rule the part can hold only orders; it needs no slot of its own.
    if (slot < (size_t{1} << 20)) {
      // Priority 5 uses slot 4 and grows the list to five entries; the gaps hold null and Finish
      // skips them. The limit above, 1048576 slots, keeps a huge priority in a file from causing
      // an equally huge allocation.
      if (rulePriorityList_.size() <= slot) rulePriorityList_.resize(slot + 1, nullptr);
      rulePriorityList_[slot] = &rule;
    }
  }
  if (auto* styled = dynamic_cast<SpreadSheetConditionalFormattingRuleStyleBased*>(&rule)) {
    styled->SetStopIfTrue(read.StopIfTrue);
    // A missing "dxfId" is -1 and is not looked up. In that case, and when the lookup gives null,
    // the rule keeps the style it was created with.
    if (SpreadSheetCellStyleHandle* style = read.StyleIndex >= 0 ? dxf_(read.StyleIndex) : nullptr)
      styled->Style().SetHandle(style);
  }
  if (auto* cellIs = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(&rule)) {
    if (!read.Expressions.empty()) cellIs->SetExpression(WithEquals(read.Expressions[0]));
    cellIs->SetComparisonOperator(read.Operator);
    if (read.Expressions.size() > 1) cellIs->SetExpression2(WithEquals(read.Expressions[1]));
  } else if (auto* expression =
                 dynamic_cast<SpreadSheetConditionalFormattingRuleExpression*>(&rule)) {
    if (!read.Expressions.empty()) expression->SetExpression(WithEquals(read.Expressions[0]));
  } else if (auto* average =
                 dynamic_cast<SpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(&rule)) {
    average->SetComparisonOperator(read.Average);
    average->SetStandardDeviationLevel(read.StandardDeviationLevel);
  } else if (auto* top =
                 dynamic_cast<SpreadSheetConditionalFormattingRuleTopBottomValues*>(&rule)) {
    using T = SpreadSheetConditionalFormattingRuleTopBottomValues;
    top->SetDirection(read.Bottom ? T::Direction::tbvdBottom : T::Direction::tbvdTop);
    top->SetValueType(read.Percent ? T::ValueType::tbvvtPercent : T::ValueType::tbvvtRank);
    top->SetValue(read.Rank);
  }

  // Rules that are not scales end here, so ruleMap_, filled further down, holds scale rules alone,
  // in line with IsScaleKind.
  auto* scale = dynamic_cast<SpreadSheetConditionalFormattingRuleCustomScale*>(&rule);
  if (!scale) return;
  auto* iconSet = dynamic_cast<IconSetRule*>(&rule);
  if (iconSet) {
    // The name has to be set before GetPreset is asked, because the answer decides whether the
    // stop count is taken from the file.
    iconSet->SetPresetName(read.PresetName);
    // A set no preset names takes as many stops as the file gives.
    if (!iconSet->GetPreset() && !read.Stops.empty())
      iconSet->SetStopCount(static_cast<int32_t>(read.Stops.size()));
    iconSet->SetOrder(read.Reverse ? IconSetRule::Order::isioReversed
                                   : IconSetRule::Order::isioNormal);
  }
  // File and rule may disagree on the number of stops. With three stops read and a set of five,
  // stops 3 and 4 keep their own values; with five read and three in the rule, the last two are
  // ignored.
  const size_t count = std::min(read.Stops.size(), static_cast<size_t>(scale->StopCount()));
  for (size_t i = 0; i < count; ++i) {
    const XlsxScaleStopRead& source = read.Stops[i];
    SpreadSheetConditionalFormattingRuleCustomScaleStop* stop =
        scale->GetStop(static_cast<int32_t>(i));
    stop->SetValueType(source.ValueType);
    stop->SetValue(source.Value);
    if (auto* colorStop = dynamic_cast<SpreadSheetConditionalFormattingRuleColorScaleStop*>(stop))
      colorStop->SetColor(source.StopColor);
    if (auto* iconStop = dynamic_cast<SpreadSheetConditionalFormattingRuleIconSetStop*>(stop))
      iconStop->SetComparisonOperator(
          source.Gte ? SpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator::
                           isscoGreaterThanOrEqual
                     : SpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator::
                           isscoGreaterThan);
  }
  // Of two rules with one extension id, the later one is joined.
  if (!read.ExtensionId.empty()) ruleMap_[read.ExtensionId] = &rule;

  if (auto* bar = dynamic_cast<SpreadSheetConditionalFormattingRuleDataBar*>(&rule)) {
    if (read.ShowValue) bar->SetShowValue(*read.ShowValue);
    BarStyle& style = bar->Style();
    // The main part's colour goes first and the extension's "fillColor" overrides it below. A
    // joined extension element has no BarColor, so the colour from the main part survives unless a
    // fill is given.
    if (read.BarColor) style.SetPositiveBarColor(*read.BarColor);
    if (read.Extension) {
      style.SetAxisPosition(read.Axis);
      style.SetDirection(read.Direction);
      style.SetFillMode(read.Fill);
      if (read.Colors[0]) style.SetAxisColor(*read.Colors[0]);
      if (read.Colors[4]) style.SetPositiveBarColor(*read.Colors[4]);
      if (read.Colors[1]) style.SetPositiveBarBorderColor(*read.Colors[1]);
      if (read.Colors[3]) style.SetNegativeBarColor(*read.Colors[3]);
      if (read.Colors[2]) style.SetNegativeBarBorderColor(*read.Colors[2]);
      // clDefault stands for "same as the positive bar", which is also how WriteDataBar tests for
      // it. These lines must follow the colour setters, so that the flag beats a colour given in
      // the same element.
      if (read.NegativeBarSameAsPositive) style.SetNegativeBarColor(clDefault);
      if (read.NegativeBorderSameAsPositive) style.SetNegativeBarBorderColor(clDefault);
      // Without borders the colours just set are cancelled: clNone marks the positive border as
      // absent, and the negative border follows it. On writing, this yields border="false" again,
      // since "border" is derived from the positive border colour.
      if (!read.HasBorders) {
        style.SetNegativeBarBorderColor(clDefault);
        style.SetPositiveBarBorderColor(clNone);
      }
    }
  } else if (iconSet) {
    if (read.ShowValue) iconSet->SetShowValue(*read.ShowValue);
    if (read.Custom) {
      const auto& presets = ConditionalFormattingIconSet().Presets();
      const size_t icons =
          std::min(read.CustomSet.size(), static_cast<size_t>(iconSet->StopCount()));
      // The i-th "cfIcon" sets the icon of the i-th stop. Its id is a position within the named
      // preset, which GetIconIndex turns into the index the stop stores. A name that no preset has
      // leaves the stop's icon unchanged.
      for (size_t i = 0; i < icons; ++i) {
        const auto& [name, id] = read.CustomSet[i];
        const SpreadSheetConditionalFormattingIconSetPreset* preset = nullptr;
        if (!presets.FindByName(name, preset)) continue;
        if (id < 0 || id >= preset->IconIndexCount()) {
          // The stop keeps its icon.
          owner_.DoError(SpreadSheetText(u"sqeSpreadSheetIconIdIsInvalid"),
                         {name + u"=" + core::IntToStr(id)}, SpreadSheetMessageType::ssmtWarning);
          continue;
        }
        iconSet->GetIconStop(static_cast<int32_t>(i))->SetIconIndex(preset->GetIconIndex(id));
      }
    }
  }
}

// Turns the sparse priorities into consecutive indexes: priorities 1, 4 and 9 become 0, 1 and 2. A
// rule found in two slots, as after a join with two different priorities, counts once, at the
// lower one. Rules without a slot are not touched. Call it once both the main part and the
// extension list have been read, as it also forgets the ids needed for joining.
void XlsxConditionalFormattingReader::Finish() {
  std::vector<Rule*> ordered;
  for (Rule* rule : rulePriorityList_)
    if (rule && std::find(ordered.begin(), ordered.end(), rule) == ordered.end())
      ordered.push_back(rule);
  for (size_t i = 0; i < ordered.size(); ++i) ordered[i]->SetIndex(static_cast<int32_t>(i));
  rulePriorityList_.clear();
  ruleMap_.clear();
}

// ---- Writing ------------------------------------------------------------------------------

namespace {

// Decides in which of the two places a rule is written. The main writer skips the rules for which
// this is true and the extension writer skips the others, so no rule is written twice. An icon set
// with an empty preset name is a custom one, which needs the "cfIcon" elements of the x14 form.
bool NeedsExtension(const Rule& rule) {
  if (dynamic_cast<const SpreadSheetConditionalFormattingRuleDataBar*>(&rule)) return true;
  if (auto* iconSet = dynamic_cast<const IconSetRule*>(&rule)) {
    const String name = iconSet->PresetName();
    return name.empty() || name == u"3Triangles" || name == u"5Boxes";
  }
  return false;
}

// Guards RuleWriter: TypeOf calls whatever it does not recognise "dataBar", so a rule class
// outside this list must not reach it. A new rule class has to be added here, in TypeOf and in
// WriteKind.
bool HasBuilder(const Rule& rule) {
  return dynamic_cast<const SpreadSheetConditionalFormattingRuleStyleBased*>(&rule) ||
         dynamic_cast<const SpreadSheetConditionalFormattingRuleCustomColorScale*>(&rule) ||
         dynamic_cast<const SpreadSheetConditionalFormattingRuleDataBar*>(&rule) ||
         dynamic_cast<const IconSetRule*>(&rule);
}

// The inverse of ReadAreas: areas separated by single spaces, with none at either end.
String AreasText(const SpreadSheetAreaList& areas) {
  String text;
  for (const Area& area : areas.Items()) {
    if (!text.empty()) text += u' ';
    text += XlsxAreaText(area);
  }
  return text;
}

// A random (version 4) UUID in braces and upper case.
std::string NewGuid() {
  std::array<uint8_t, 16> b{};
  platform::crypto::RandomBytes(b);
  // Sets the version digit to 4 and, on the next line, the two top bits of byte 8 to the variant
  // 10. A random 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  // The text takes 38 characters, that is 32 hex digits, 4 hyphens and 2 braces, plus the
  // terminating zero, so 40 bytes suffice.
  char text[40];
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14], b[15]);
  return text;
}

const char* StopTypeText(const SpreadSheetConditionalFormattingRuleCustomScaleStop& stop,
                         bool last) {
  // The model has one limit type where the file has two, so the position decides: the last stop is
  // "max", any other "min".
  if (stop.GetValueType() == StopValueType::cssvtLimitValue) return last ? "max" : "min";
  return SpreadSheetXLSXHelper::StopValueTypeToString(stop.GetValueType());
}

// A stop's value: numbers in the shortest text that reads back the same, percentages as
// integers, formulas without "=".
String StopValueText(const SpreadSheetConditionalFormattingRuleCustomScaleStop& stop) {
  const core::Variant value = stop.Value();
  switch (stop.GetValueType()) {
    case StopValueType::cssvtLimitValue:
      return String();
    case StopValueType::cssvtFormula:
      return XlsxWithoutEquals(core::VariantToText(value));
    case StopValueType::cssvtPercent:
    case StopValueType::cssvtPercentile: {
      double d = 0;
      // Rounds to the nearest integer, halves away from zero: 33.6 gives "34" and 2.5 gives "3". A
      // value that is not convertible to a number goes out as its text.
      return value.TryAsDouble(d) ? core::IntToStr(static_cast<int64_t>(std::llround(d)))
                                  : core::VariantToText(value);
    }
    case StopValueType::cssvtValue: {
      double d = 0;
      // IsNumeric is tested first so that a text value keeps its own spelling instead of being
      // converted to a number and reformatted.
      if (value.IsNumeric() && value.TryAsDouble(d)) return core::U16(XlsxFloatText(d));
      return core::VariantToText(value);
    }
  }
  return String();
}

void WriteColorElement(XmlStreamWriter& w, std::string_view name, Color color) {
  w.StartElement(name);
  w.WriteAttributeAscii("rgb", XlsxColorHex(color));
  w.EndElement();
}

// clNone and clDefault are markers of the model and not real colours, so they must not be written
// as "rgb".
bool IsValidColor(Color c) {
  return c != clNone && c != clDefault;
}

// Writes one "cfRule" in either form. An empty prefix means the main part; "x14" means the
// extension list, where the rule gets an "id", there is no style index, and the values of stops
// move from "val" attributes into "xm:f" children. XML needs an element's attributes before its
// content, so each method writes the attributes of an element ahead of its children.
class RuleWriter {
 public:
  RuleWriter(XmlStreamWriter& w, std::string prefix,
             const std::function<int32_t(SpreadSheetCellStyleHandle*)>* dxfIndex)
      : w_(w), prefix_(std::move(prefix)), dxfIndex_(dxfIndex) {}

  void Write(Rule& rule) {
    w_.StartElement(Name("cfRule"));
    // A fresh id on each save. Nothing in the main part has to refer to it, because a rule that
    // needs the extension is written there alone.
    if (!prefix_.empty()) w_.WriteAttributeAscii("id", NewGuid());
    w_.WriteAttributeAscii("type", TypeOf(rule));
    auto* styled = dynamic_cast<SpreadSheetConditionalFormattingRuleStyleBased*>(&rule);
    if (styled && dxfIndex_) w_.WriteAttributeInt("dxfId", (*dxfIndex_)(styled->Style().Handle()));
    // Back to the file's count from 1: index 0 becomes priority 1, the reverse of the subtraction
    // in ReadRule.
    w_.WriteAttributeInt("priority", rule.Index() + 1);
    if (styled && rule.StopIfTrue()) w_.WriteAttributeAscii("stopIfTrue", "true");
    WriteKind(rule);
    w_.EndElement();
  }

 private:
  std::string Name(std::string_view local) const {
    return prefix_.empty() ? std::string(local) : prefix_ + ":" + std::string(local);
  }

  // "top10" covers bottom rules and other ranks as well; the attributes from WriteKind tell them
  // apart. The last return relies on HasBuilder having let nothing but data bars get that far.
  static const char* TypeOf(const Rule& rule) {
    if (dynamic_cast<const SpreadSheetConditionalFormattingRuleCellIs*>(&rule)) return "cellIs";
    if (dynamic_cast<const SpreadSheetConditionalFormattingRuleExpression*>(&rule))
      return "expression";
    if (dynamic_cast<const SpreadSheetConditionalFormattingRuleDuplicateValues*>(&rule))
      return "duplicateValues";
    if (dynamic_cast<const SpreadSheetConditionalFormattingRuleUniqueValues*>(&rule))
      return "uniqueValues";
    if (dynamic_cast<const SpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(&rule))
      return "aboveAverage";
    if (dynamic_cast<const SpreadSheetConditionalFormattingRuleTopBottomValues*>(&rule))
      return "top10";
    if (dynamic_cast<const SpreadSheetConditionalFormattingRuleCustomColorScale*>(&rule))
      return "colorScale";
    if (dynamic_cast<const IconSetRule*>(&rule)) return "iconSet";
    return "dataBar";
  }

  void WriteFormula(std::string_view name, const String& text) {
    w_.StartElement(Name(name));
    w_.WriteText(XmlConvert::EncodeEscapes(XlsxWithoutEquals(text), true));
    w_.EndElement();
  }

  // Called while the "cfRule" start tag is still open, so every branch may add attributes to it
  // first and then child elements.
  void WriteKind(Rule& rule) {
    if (auto* cellIs = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(&rule)) {
      const CellIsOperator op = cellIs->GetComparisonOperator();
      w_.WriteAttributeAscii("operator", SpreadSheetXLSXHelper::CfCellIsRuleOperatorToString(op));
      WriteFormula("formula", cellIs->Expression());
      // The second operand has a meaning just for the two range operators; for the rest it is left
      // out even if the rule holds one.
      if (op == CellIsOperator::cicoBetween || op == CellIsOperator::cicoNotBetween)
        WriteFormula("formula", cellIs->Expression2());
    } else if (auto* expression =
                   dynamic_cast<SpreadSheetConditionalFormattingRuleExpression*>(&rule)) {
      WriteFormula("formula", expression->Expression());
    } else if (auto* average =
                   dynamic_cast<SpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(&rule)) {
      const AverageOperator op = average->GetComparisonOperator();
      // Writes what differs from the defaults assumed on reading (above, not equal).
      // abacoBelowOrEqualAverage gives equalAverage="1" and aboveAverage="0", while
      // abacoAboveAverage gives no attribute at all.
      if (op == AverageOperator::abacoAboveOrEqualAverage ||
          op == AverageOperator::abacoBelowOrEqualAverage)
        w_.WriteAttributeInt("equalAverage", 1);
      if (op == AverageOperator::abacoBelowAverage ||
          op == AverageOperator::abacoBelowOrEqualAverage ||
          op == AverageOperator::abacoBelowAverageOnStandardDeviation)
        w_.WriteAttributeInt("aboveAverage", 0);
      if (op == AverageOperator::abacoAboveAverageOnStandardDeviation ||
          op == AverageOperator::abacoBelowAverageOnStandardDeviation)
        w_.WriteAttributeInt("stdDev", average->StandardDeviationLevel());
    } else if (auto* top =
                   dynamic_cast<SpreadSheetConditionalFormattingRuleTopBottomValues*>(&rule)) {
      using T = SpreadSheetConditionalFormattingRuleTopBottomValues;
      w_.WriteAttributeInt("rank", top->Value());
      if (top->GetDirection() == T::Direction::tbvdBottom) w_.WriteAttributeAscii("bottom", "true");
      if (top->GetValueType() == T::ValueType::tbvvtPercent)
        w_.WriteAttributeAscii("percent", "true");
    } else if (auto* colors =
                   dynamic_cast<SpreadSheetConditionalFormattingRuleCustomColorScale*>(&rule)) {
      WriteColorScale(*colors);
    } else if (auto* iconSet = dynamic_cast<IconSetRule*>(&rule)) {
      WriteIconSet(*iconSet);
    } else if (auto* bar = dynamic_cast<SpreadSheetConditionalFormattingRuleDataBar*>(&rule)) {
      WriteDataBar(*bar);
    }
  }

  void WriteColorScale(SpreadSheetConditionalFormattingRuleCustomColorScale& rule) {
    // The names here take no prefix, because NeedsExtension is false for colour scales and they go
    // to the main part alone.
    w_.StartElement("colorScale");
    const int32_t count = rule.StopCount();
    for (int32_t i = 0; i < count; ++i) {
      const auto& stop = *rule.GetStop(i);
      w_.StartElement("cfvo");
      w_.WriteAttributeAscii("type", StopTypeText(stop, i == count - 1));
      if (stop.GetValueType() != StopValueType::cssvtLimitValue)
        w_.WriteAttribute("val", StopValueText(stop));
      w_.EndElement();
    }
    // One colour per stop, so that a stop without one does not shift the others.
    for (int32_t i = 0; i < count; ++i) {
      const Color color = rule.GetColorStop(i)->Color();
      w_.StartElement("color");
      // A marker colour is written as auto="1", which keeps the number of "color" elements equal
      // to the number of stops.
      if (IsValidColor(color))
        w_.WriteAttributeAscii("rgb", XlsxColorHex(color));
      else
        w_.WriteAttributeAscii("auto", "1");
      w_.EndElement();
    }
    w_.EndElement();
  }

  void WriteIconSet(IconSetRule& rule) {
    const auto& presets = ConditionalFormattingIconSet().Presets();
    const bool custom = rule.GetPreset() == nullptr;
    const int32_t count = rule.StopCount();
    w_.StartElement(Name("iconSet"));
    if (custom) {
      const SpreadSheetConditionalFormattingIconSetPreset* preset = nullptr;
      // "iconSet" needs a preset name even for a custom set, so one with the same number of icons
      // is used; the "cfIcon" elements below then name the real icons. If no preset has that
      // count, writing stops with a format error.
      if (!presets.FindByCount(count, preset))
        throw SpreadSheetFormatError(
            SpreadSheetText(u"sqeSpreadSheetInternalError") +
            u"\"XLSXWriterWorksheetConditionalFormattingIconSetRuleBuilder\"");
      w_.WriteAttribute("iconSet", preset->Name());
    } else {
      w_.WriteAttribute("iconSet", rule.PresetName());
    }
    w_.WriteAttributeAscii("showValue", XlsxBoolText(rule.ShowValue()));
    if (custom)
      w_.WriteAttributeAscii("custom", "true");
    else
      w_.WriteAttributeAscii("reverse",
                             XlsxBoolText(rule.GetOrder() == IconSetRule::Order::isioReversed));
    for (int32_t i = 0; i < count; ++i) {
      const auto& stop = *rule.GetIconStop(i);
      w_.StartElement(Name("cfvo"));
      w_.WriteAttributeAscii("type",
                             SpreadSheetXLSXHelper::StopValueTypeToString(stop.GetValueType()));
      const String value = StopValueText(stop);
      // The value has two possible places, and the test is split in two because of the order:
      // "val" and "gte" are attributes and must precede the "xm:f" child written further down.
      if (prefix_.empty() && stop.GetValueType() != StopValueType::cssvtLimitValue)
        w_.WriteAttribute("val", value);
      // "gte" is true when absent, so it is written just for the strict comparison.
      if (stop.GetComparisonOperator() ==
          SpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator::isscoGreaterThan)
        w_.WriteAttributeInt("gte", 0);
      if (!prefix_.empty() && stop.GetValueType() != StopValueType::cssvtLimitValue)
        WriteXmFormula(value);
      w_.EndElement();
    }
    if (custom) {
      // One "cfIcon" per stop, in stop order, since the reader matches them by position.
      // FindByIconIndex reverses GetIconIndex: it yields the preset and the icon's position in it.
      // A negative icon index means no icon and is written as "NoIcons" with id 0.
      for (int32_t i = 0; i < count; ++i) {
        const int32_t icon = rule.GetIconStop(i)->IconIndex();
        const SpreadSheetConditionalFormattingIconSetPreset* preset = nullptr;
        int32_t position = 0;
        String name = u"NoIcons";
        if (icon >= 0) {
          if (!presets.FindByIconIndex(icon, preset, position))
            throw SpreadSheetFormatError(
                SpreadSheetText(u"sqeSpreadSheetInternalError") +
                u"\"XLSXWriterWorksheetConditionalFormattingIconSetRuleBuilder\"");
          name = preset->Name();
        }
        w_.StartElement(Name("cfIcon"));
        w_.WriteAttribute("iconSet", name);
        w_.WriteAttributeInt("iconId", icon >= 0 ? position : 0);
        w_.EndElement();
      }
    }
    w_.EndElement();
  }

  void WriteXmFormula(const String& text) {
    w_.StartElement("xm:f");
    w_.WriteText(XmlConvert::EncodeEscapes(text, true));
    w_.EndElement();
  }

  // Data bars are written in the x14 form alone, which can carry the axis, borders, direction and
  // negative colours. The bar lengths are fixed at 0 and 100, and the reader does not take them
  // in.
  void WriteDataBar(SpreadSheetConditionalFormattingRuleDataBar& rule) {
    const BarStyle& style = rule.Style();
    w_.StartElement(Name("dataBar"));
    w_.WriteAttributeAscii("minLength", "0");
    w_.WriteAttributeAscii("maxLength", "100");
    w_.WriteAttributeAscii("showValue", XlsxBoolText(rule.ShowValue()));
    // The model has no separate flag for borders: a real positive border colour means that there
    // is one. Likewise, clDefault in a negative colour produces the matching "SameAsPositive"
    // flag, and that colour is then left out below.
    w_.WriteAttributeAscii("border", XlsxBoolText(IsValidColor(style.PositiveBarBorderColor())));
    w_.WriteAttributeAscii("gradient",
                           XlsxBoolText(style.GetFillMode() == BarStyle::FillMode::dbfmGradient));
    w_.WriteAttributeAscii("direction",
                           SpreadSheetXLSXHelper::DataBarDirectionToString(style.GetDirection()));
    w_.WriteAttributeAscii("negativeBarColorSameAsPositive",
                           XlsxBoolText(style.NegativeBarColor() == clDefault));
    w_.WriteAttributeAscii("negativeBarBorderColorSameAsPositive",
                           XlsxBoolText(style.NegativeBarBorderColor() == clDefault));
    w_.WriteAttributeAscii("axisPosition",
                           SpreadSheetXLSXHelper::AxisPositionToString(style.GetAxisPosition()));
    // A data bar has two stops, the shortest and the longest bar. Limit stops become "min" and
    // "max" without a value; others carry an "xm:f" child.
    for (int32_t i = 0; i < 2; ++i) {
      const auto& stop = *rule.GetStop(i);
      w_.StartElement(Name("cfvo"));
      w_.WriteAttributeAscii("type", StopTypeText(stop, i == 1));
      if (stop.GetValueType() != StopValueType::cssvtLimitValue)
        WriteXmFormula(StopValueText(stop));
      w_.EndElement();
    }
    const auto color = [&](std::string_view name, Color c) {
      if (IsValidColor(c)) WriteColorElement(w_, Name(name), c);
    };
    // The order of these calls follows the element sequence of the x14 schema, so new colours must
    // be put in their proper place.
    color("fillColor", style.PositiveBarColor());
    color("borderColor", style.PositiveBarBorderColor());
    color("negativeFillColor", style.NegativeBarColor());
    color("negativeBorderColor", style.NegativeBarBorderColor());
    if (style.GetAxisPosition() != BarStyle::AxisPosition::dbapNone)
      color("axisColor", style.AxisColor());
    w_.EndElement();
  }

  XmlStreamWriter& w_;
  std::string prefix_;
  // May be null, as it is for the extension list; then no "dxfId" is written. The function belongs
  // to the caller and must outlive the writer.
  const std::function<int32_t(SpreadSheetCellStyleHandle*)>* dxfIndex_;
};

}  // namespace

// Writes the main part's rules in list order. Neighbouring rules with equal areas share one
// "conditionalFormatting" element: areas A, A, B, A give three elements, because a new one starts
// whenever the areas change.
void XlsxWriteConditionalFormatting(
    XmlStreamWriter& w, SpreadSheetTableView& sheet,
    const std::function<int32_t(SpreadSheetCellStyleHandle*)>& dxfIndex) {
  SpreadSheetConditionalFormatting& list = sheet.ConditionalFormatting();
  RuleWriter writer(w, std::string(), &dxfIndex);
  const SpreadSheetAreaList* open = nullptr;
  for (int32_t i = 0; i < list.RuleCount(); ++i) {
    Rule& rule = *list.GetRule(i);
    // A skipped rule leaves the open element as it is, so two rules with equal areas still share
    // one if just a data bar stands between them in the list.
    if (rule.Areas().Count() == 0 || NeedsExtension(rule) || !HasBuilder(rule)) continue;
    if (!open || !open->Equals(rule.Areas())) {
      if (open) w.EndElement();
      w.StartElement("conditionalFormatting");
      w.WriteAttribute("sqref", AreasText(rule.Areas()));
      // Points into the rule itself and is compared on later rounds, so the rule list and its
      // areas must not change during the loop.
      open = &rule.Areas();
    }
    writer.Write(rule);
  }
  if (open) w.EndElement();
}

// Uses the same conditions as the loop in XlsxWriteConditionalFormattingExtensions. The two have
// to stay alike, or an "ext" element could be written empty or left out although rules need it.
bool XlsxHasConditionalFormattingExtensions(SpreadSheetTableView& sheet) {
  SpreadSheetConditionalFormatting& list = sheet.ConditionalFormatting();
  for (int32_t i = 0; i < list.RuleCount(); ++i) {
    const Rule& rule = *list.GetRule(i);
    if (rule.Areas().Count() > 0 && NeedsExtension(rule) && HasBuilder(rule)) return true;
  }
  return false;
}

void XlsxWriteConditionalFormattingExtensions(XmlStreamWriter& w, SpreadSheetTableView& sheet) {
  if (!XlsxHasConditionalFormattingExtensions(sheet)) return;
  SpreadSheetConditionalFormatting& list = sheet.ConditionalFormatting();
  // No style lookup is needed: NeedsExtension selects data bars and icon sets, which have no style
  // index to write.
  RuleWriter writer(w, "x14", nullptr);
  w.StartElement("ext");
  w.WriteNamespace("x14", kX14Namespace);
  w.WriteAttributeAscii("uri", kConditionalFormattingExtension);
  w.StartElement("x14:conditionalFormattings");
  for (int32_t i = 0; i < list.RuleCount(); ++i) {
    Rule& rule = *list.GetRule(i);
    if (rule.Areas().Count() == 0 || !NeedsExtension(rule) || !HasBuilder(rule)) continue;
    // Unlike in the main part, each rule gets its own element here, even if its neighbours have
    // the same areas.
    w.StartElement("x14:conditionalFormatting");
    // Declared on the element that encloses both the "xm:f" formulas of the rule and the
    // "xm:sqref" after it, so the prefix is known to both.
    w.WriteNamespace("xm", kXmNamespace);
    writer.Write(rule);
    // The areas follow the rule as the x14 form requires, which is why ReadConditionalFormatting
    // assigns areas after the last child.
    w.StartElement("xm:sqref");
    w.WriteText(AreasText(rule.Areas()));
    w.EndElement();
    w.EndElement();
  }
  w.EndElement();
  w.EndElement();
}

}  // namespace qv::sheet
