// The conditional formatting of a sheet: the rule list in priority order, the base of
// every rule kind (areas, update brackets, change protocol, clones, named properties and
// the native payload's base fields), and the per-area statistics that rules comparing a
// cell with its areas share until the sheet's data change.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "spreadsheet/formulas/sheet_data.h"
#include "spreadsheet/values/areas_and_vectors.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::sheet {

class Reader;
class SpreadSheetCellDisplayStyle;
class SpreadSheetCellStyles;
class SpreadSheetCustomConditionalFormatting;
class SpreadSheetCustomConditionalFormattingRule;
class SpreadSheetCustomFormulaController;
class Writer;

// The sheet that owns a list: its cells, style repository, formula controller, update
// brackets, selected area and layout direction.
class ISpreadSheetConditionalFormattingOwner : public ISpreadSheetViewData {
 public:
  virtual SpreadSheetCellStyles& GetCellStyles() = 0;
  virtual SpreadSheetCustomFormulaController& GetFormulaController() = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual Area GetSelectionArea() = 0;
  virtual bool IsRightToLeft() const = 0;
};

// Makes a rule of one kind in a list (the class reference of a rule kind).
using SpreadSheetConditionalFormattingRuleClass =
    SpreadSheetCustomConditionalFormattingRule* (*)(SpreadSheetCustomConditionalFormatting& list);

// The rule kinds by their stored names, for the native reader.
void RegisterConditionalFormattingRuleClass(core::StringView name,
                                            SpreadSheetConditionalFormattingRuleClass ruleClass);
// Null for a name no kind was registered under.
SpreadSheetConditionalFormattingRuleClass FindConditionalFormattingRuleClass(core::StringView name);

// Statistics of the numeric cells of one area list, each computed on first use.
class SpreadSheetConditionalFormattingAreaInfo {
 public:
  SpreadSheetConditionalFormattingAreaInfo(ISpreadSheetConditionalFormattingOwner* owner,
                                           const SpreadSheetAreaList& areas);
  const SpreadSheetAreaList& Areas() const { return areas_; }
  int32_t NumericValueCount();
  double AverageValue();
  double MinValue();
  double MaxValue();
  double StandardDeviation();
  double GetLimitValueForPercent(int32_t percent);
  double GetLimitValueForPercentile(int32_t percentile);
  bool IsTopValue(int32_t rank, double value);
  bool IsBottomValue(int32_t rank, double value);
  bool IsUniqueValue(const core::Variant& value);

 private:
  // The numeric values in area order (collected once).
  const std::vector<double>& Values();
  const std::vector<double>& SortedValues();

  SpreadSheetAreaList areas_;
  ISpreadSheetConditionalFormattingOwner* owner_;
  bool hasValues_ = false;
  std::vector<double> values_;
  bool hasSorted_ = false;
  std::vector<double> sorted_;  // ascending
  bool hasAverage_ = false, hasMinMax_ = false, hasDeviation_ = false;
  double averageValue_ = 0, minValue_ = 0, maxValue_ = 0, standardDeviation_ = 0;
  std::map<int32_t, double> percentiles_;
  struct VariantHash {
    size_t operator()(const core::Variant& v) const;
  };
  struct VariantSame {
    bool operator()(const core::Variant& a, const core::Variant& b) const;
  };
  bool hasDuplicates_ = false;
  std::unordered_set<core::Variant, VariantHash, VariantSame> duplicates_;
};

// The base of every rule kind. A rule always belongs to one list: it is made through its
// class reference (which appends it, lowest priority) and freeing it takes it out.
class SpreadSheetCustomConditionalFormattingRule {
 public:
  virtual ~SpreadSheetCustomConditionalFormattingRule();
  SpreadSheetCustomConditionalFormattingRule(const SpreadSheetCustomConditionalFormattingRule&) =
      delete;
  SpreadSheetCustomConditionalFormattingRule& operator=(
      const SpreadSheetCustomConditionalFormattingRule&) = delete;

  // The stored name of the kind.
  virtual core::String ClassName() const = 0;
  virtual SpreadSheetConditionalFormattingRuleClass RuleClass() const = 0;

  // Copies another rule's settings (areas, StopIfTrue and those of its kind), in one bracket.
  void Assign(const SpreadSheetCustomConditionalFormattingRule& source);
  void BeginUpdate();
  void EndUpdate();
  // A copy of the same kind directly after this rule: over its areas, one area, or others.
  SpreadSheetCustomConditionalFormattingRule* Clone();
  SpreadSheetCustomConditionalFormattingRule* Clone(const Area& area);
  SpreadSheetCustomConditionalFormattingRule* Clone(const SpreadSheetAreaList& areas);
  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;

  // The bounding area; setting makes it the only area.
  Area GetArea() const { return areas_.BoundingRect(); }
  void SetArea(const Area& area);
  const SpreadSheetAreaList& Areas() const { return areas_; }
  void SetAreas(const SpreadSheetAreaList& areas);
  // The place in the list (its priority); setting moves the rule.
  int32_t Index() const;
  void SetIndex(int32_t index);
  bool StopIfTrue() const { return stopIfTrue_; }
  void SetStopIfTrue(bool value);
  // In one of the areas and matching; a test that raises counts as no.
  bool CanApply(int32_t row, int32_t column, const ISpreadSheetCellData* cell);
  SpreadSheetCustomConditionalFormatting& Owner() const { return *owner_; }

  virtual void ApplyToCellStyle(SpreadSheetCellDisplayStyle& style,
                                const ISpreadSheetCellData* cell) = 0;
  virtual bool IsMatch(int32_t row, int32_t column, const ISpreadSheetCellData* cell) = 0;
  virtual void DrawPreview(platform::graphics::Canvas& /*canvas*/, const core::Rect& /*bounds*/) {}
  virtual void FlushCache() {}
  virtual core::String GetDetails() = 0;
  virtual bool IsFormulaKind() const { return false; }

  // Settings by name, for name/value storage.
  virtual void GetStoredPropertyNames(std::vector<core::String>& names) const;
  virtual core::Variant GetStoredPropertyValue(core::StringView name) const;
  virtual void SetStoredPropertyValue(core::StringView name, const core::Variant& value);
  // "Item%d" with the index.
  core::String ObjectName() const;

 protected:
  explicit SpreadSheetCustomConditionalFormattingRule(
      SpreadSheetCustomConditionalFormatting& owner);
  virtual void AreasChanged() { Changed(); }
  virtual void Changed();
  virtual void Changing();
  virtual void DoAssign(const SpreadSheetCustomConditionalFormattingRule& source);
  // The base fields: the areas (one rectangle before version 11) and StopIfTrue.
  virtual void DoLoadFromStream(Reader& reader);
  virtual void DoSaveToStream(Writer& writer) const;
  // Runs a setter's change inside the bracket.
  template <typename Body>
  void InRuleUpdate(Body&& body) {
    BeginUpdate();
    try {
      body();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    Changed();
  }

 private:
  friend class SpreadSheetCustomConditionalFormatting;
  SpreadSheetAreaList areas_;
  int32_t lockCount_ = 0;
  SpreadSheetCustomConditionalFormatting* owner_;
  bool stopIfTrue_ = false;
  uint64_t areasHandler_ = 0;
};

// The base of every concrete rule kind; the native reader accepts only these.
class SpreadSheetConditionalFormattingCustomRule
    : public SpreadSheetCustomConditionalFormattingRule {
 protected:
  using SpreadSheetCustomConditionalFormattingRule::SpreadSheetCustomConditionalFormattingRule;
};

// The rules of a sheet in priority order (index 0 first).
class SpreadSheetCustomConditionalFormatting {
 public:
  explicit SpreadSheetCustomConditionalFormatting(ISpreadSheetConditionalFormattingOwner* owner);
  virtual ~SpreadSheetCustomConditionalFormatting();
  SpreadSheetCustomConditionalFormatting(const SpreadSheetCustomConditionalFormatting&) = delete;
  SpreadSheetCustomConditionalFormatting& operator=(const SpreadSheetCustomConditionalFormatting&) =
      delete;

  virtual std::unique_ptr<SpreadSheetConditionalFormattingAreaInfo> CreateAreaInfo(
      const SpreadSheetAreaList& areas);
  virtual bool IsExpressionResultCheckNeeded() const { return true; }
  virtual bool CanStyleBorders() const { return true; }
  virtual bool CanStyleNumberFormats() const { return true; }
  virtual core::String GetExpressionEditMask() const { return core::String(); }

  // A new rule of the kind at the end (over the area).
  SpreadSheetCustomConditionalFormattingRule* Add(
      SpreadSheetConditionalFormattingRuleClass ruleClass);
  SpreadSheetCustomConditionalFormattingRule* Add(
      const Area& area, SpreadSheetConditionalFormattingRuleClass ruleClass);
  // Takes the rule out (the list's owner hears of it while the rule is whole) and frees
  // it: the way to delete a rule.
  void Remove(SpreadSheetCustomConditionalFormattingRule* rule);
  // Every rule, the last first, in one editing bracket.
  void Clear();
  // The rules of another list, copied in order, in one editing bracket.
  void Assign(const SpreadSheetCustomConditionalFormatting& source);
  int32_t RuleCount() const { return static_cast<int32_t>(rules_.size()); }
  SpreadSheetCustomConditionalFormattingRule* GetRule(int32_t index) const {
    return index >= 0 && index < RuleCount() ? rules_[static_cast<size_t>(index)] : nullptr;
  }
  int32_t IndexOf(const SpreadSheetCustomConditionalFormattingRule* rule) const;
  void BeginUpdate();
  void EndUpdate();
  virtual void BeginEditing();
  virtual void EndEditing(bool cancel = false);
  // Lets the rules that cover the cell change its display style; true when one did.
  virtual bool CalculateStyle(SpreadSheetCellDisplayStyle& style, int32_t row, int32_t column,
                              const ISpreadSheetCellData* cell);
  // Drops the cached statistics of the areas.
  virtual void FlushCache();
  SpreadSheetCellStyles& CellStyles() const;
  // The statistics of an area list, shared by every rule over the same areas.
  SpreadSheetConditionalFormattingAreaInfo& GetAreaInfo(const SpreadSheetAreaList& areas);
  core::String ReferencesToString(const SpreadSheetAreaList& areas) const {
    return areas.ToString();
  }
  ISpreadSheetConditionalFormattingOwner* Owner() const { return owner_; }

 protected:
  virtual void DoChanged() {}
  virtual void DoRuleAdded(SpreadSheetCustomConditionalFormattingRule* rule);
  virtual void DoRuleChanging(SpreadSheetCustomConditionalFormattingRule* /*rule*/) {}
  virtual void DoRuleIndexChanged(int32_t /*oldIndex*/, int32_t /*newIndex*/) {}
  virtual void DoRuleRemoved(SpreadSheetCustomConditionalFormattingRule* rule);

 private:
  friend class SpreadSheetCustomConditionalFormattingRule;
  void MoveRule(int32_t from, int32_t to);
  void ExtractRule(SpreadSheetCustomConditionalFormattingRule* rule);
  // Every change of rules or areas ends here: the index is built again when next asked.
  void NotifyChanged() {
    indexValid_ = false;
    DoChanged();
  }
  void BuildIndex();
  // The indexes of the rules whose areas meet the row, ascending.
  const std::vector<int32_t>& RulesAtRow(int32_t row);

  std::unordered_map<core::String, std::unique_ptr<SpreadSheetConditionalFormattingAreaInfo>>
      areaInfoCache_;
  ISpreadSheetConditionalFormattingOwner* owner_;
  std::vector<SpreadSheetCustomConditionalFormattingRule*> rules_;  // owned
  bool destroying_ = false;
  // The rules by the aligned power-of-two row blocks that tile their areas' rows.
  static constexpr int kIndexLevels = 21;
  std::vector<std::map<int32_t, std::vector<int32_t>>> index_;
  bool indexValid_ = false;
  int32_t rowCacheRow_ = -1;
  std::vector<int32_t> rowCache_;
};

}  // namespace qv::sheet
