// The editing models of the column and page-setup dialogs, whose every value may be empty
// (the selected sections disagree), the column presets they offer, the distribution that
// keeps columns inside the page width, and the parameter records editing commands hand to
// their dialogs (the symbol, table and cell records live with their commands).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

class InlinePictureRun;
class TextRunBase;

enum class SectionPropertiesApplyType : uint8_t {
  WholeDocument,
  CurrentSection,
  SelectedSections,
  ThisPointForward,
};

// Bit n for value n.
class SectionPropertiesApplyTypes {
 public:
  constexpr SectionPropertiesApplyTypes() = default;
  constexpr SectionPropertiesApplyTypes(std::initializer_list<SectionPropertiesApplyType> types) {
    for (const auto t : types) bits_ = static_cast<uint8_t>(bits_ | (1u << static_cast<int>(t)));
  }
  constexpr bool Contains(SectionPropertiesApplyType t) const {
    return (bits_ & (1u << static_cast<int>(t))) != 0;
  }
  constexpr bool operator==(const SectionPropertiesApplyTypes&) const = default;

 private:
  uint8_t bits_ = 0;
};

inline constexpr SectionPropertiesApplyTypes kDefaultSectionApplyTypes{
    SectionPropertiesApplyType::WholeDocument, SectionPropertiesApplyType::CurrentSection,
    SectionPropertiesApplyType::SelectedSections};

// One column of the editing model; the last column's spacing is always 0.
class ColumnInfoUI {
 public:
  explicit ColumnInfoUI(int32_t number) : Number(number) {}
  int32_t Number;
  std::optional<int32_t> Width;
  std::optional<int32_t> Spacing;
};

// The columns of one section or the merge of several. Widths stay at 720 or more and
// spacings at 0 or more, except where the page cannot hold them.
class ColumnsInfoUI {
 public:
  virtual ~ColumnsInfoUI() = default;

  SectionPropertiesApplyType ApplyType = SectionPropertiesApplyType::WholeDocument;
  SectionPropertiesApplyTypes AvailableApplyType = kDefaultSectionApplyTypes;
  // The width available for columns and spacings.
  int32_t PageWidth = 0;
  std::optional<int32_t> ColumnCount;
  std::optional<bool> EqualColumnWidth;
  std::vector<ColumnInfoUI> Columns;

  static std::unique_ptr<ColumnsInfoUI> Clone(const ColumnsInfoUI* source);
  void CopyFrom(const ColumnsInfoUI& source);

  int32_t MaxColumnCount() const { return PageWidth / 720; }
  bool HasColumnsNull() const;
  bool HasColumnsInfoUINull() const;

  // Ignored below 1; above MaxColumnCount lowered to it.
  void ChangeColumnCount(int32_t count);
  void RecalculateColumnsByWidthAfterIndex(int32_t index);
  void RecalculateColumnsBySpacingAfterIndex(int32_t index);
  void CalculateUniformColumnsByColumnWidth(int32_t width);
  void CalculateUniformColumnsByColumnWidth();
  void CalculateUniformColumnsByColumnSpacing(int32_t spacing);
  void CalculateUniformColumnsByColumnSpacing();
  void ChangeColumnsNotEqualByWidthAfterIndex(int32_t index);
  void ChangeColumnsNotEqualBySpacingAfterIndex(int32_t index);

  virtual void CalculateUniformColumns();
  virtual void DistributeNonUniformColumns(int32_t oldCount);
  virtual void DistributeRestWidth();
  virtual void ResetLastColumnSpacing();
  virtual void ApplyUniformColumns(int32_t width, int32_t spacing, int32_t spacingRemainder,
                                   int32_t widthRemainder);
  virtual int32_t CalculateRestWidth() const;
};

// One value (width or spacing) of every column of a list it does not own. Taking an amount
// lowers values, a negative amount raises them.
class ColumnsDistributionCalculator {
 public:
  explicit ColumnsDistributionCalculator(std::vector<ColumnInfoUI>& columns) : columns_(columns) {}
  virtual ~ColumnsDistributionCalculator() = default;

  virtual int32_t GetMinimumValue() const = 0;
  // Empty reads 0.
  virtual int32_t GetValue(const ColumnInfoUI& column) const = 0;
  virtual void SetValue(ColumnInfoUI& column, int32_t value) const = 0;

  int64_t CalculateTotal(int32_t from, int32_t to) const;
  bool HasEnoughSpace(int32_t from, int32_t to, int64_t amount) const;
  int64_t SetMinimumValues(int32_t from, int32_t to, int64_t amount);
  void EnsureMinimumValue(int32_t index);
  // Ends when no column of the range can give another unit; the untaken rest is dropped.
  int64_t DistributeRemainder(int32_t from, int32_t to, int64_t amount);
  int64_t DistributeEvenly(int32_t from, int32_t to, int64_t amount);
  // The part that could not be taken.
  int64_t Distribute(int32_t from, int32_t to, int64_t amount);
  void SetAllAndDistribute(int32_t value, int64_t amount);

 protected:
  std::vector<ColumnInfoUI>& columns_;
};

class ColumnsDistributionWidthPriorityCalculator : public ColumnsDistributionCalculator {
 public:
  using ColumnsDistributionCalculator::ColumnsDistributionCalculator;
  int32_t GetMinimumValue() const override { return 720; }
  int32_t GetValue(const ColumnInfoUI& column) const override { return column.Width.value_or(0); }
  void SetValue(ColumnInfoUI& column, int32_t value) const override { column.Width = value; }
};

class ColumnsDistributionSpacingPriorityCalculator : public ColumnsDistributionCalculator {
 public:
  using ColumnsDistributionCalculator::ColumnsDistributionCalculator;
  int32_t GetMinimumValue() const override { return 0; }
  int32_t GetValue(const ColumnInfoUI& column) const override { return column.Spacing.value_or(0); }
  void SetValue(ColumnInfoUI& column, int32_t value) const override { column.Spacing = value; }
};

class ColumnsInfoPreset {
 public:
  virtual ~ColumnsInfoPreset() = default;
  virtual bool MatchTo(const ColumnsInfoUI& info) const = 0;
  virtual void ApplyTo(ColumnsInfoUI& info) const = 0;

  static std::unique_ptr<ColumnsInfoPreset> CreateSingleColumnsInfoPreset();
  static std::unique_ptr<ColumnsInfoPreset> CreateTwoUniformColumnsInfoPreset();
  static std::unique_ptr<ColumnsInfoPreset> CreateThreeUniformColumnsInfoPreset();
  static std::unique_ptr<ColumnsInfoPreset> CreateLeftNarrowColumnsInfoPreset();
  static std::unique_ptr<ColumnsInfoPreset> CreateRightNarrowColumnsInfoPreset();
};

class UniformColumnsInfoPreset : public ColumnsInfoPreset {
 public:
  virtual int32_t GetPresetColumnCount() const = 0;
  bool MatchTo(const ColumnsInfoUI& info) const override;
  void ApplyTo(ColumnsInfoUI& info) const override;
};

class SingleColumnsInfoPreset : public UniformColumnsInfoPreset {
 public:
  int32_t GetPresetColumnCount() const override { return 1; }
};
class TwoUniformColumnsInfoPreset : public UniformColumnsInfoPreset {
 public:
  int32_t GetPresetColumnCount() const override { return 2; }
};
class ThreeUniformColumnsInfoPreset : public UniformColumnsInfoPreset {
 public:
  int32_t GetPresetColumnCount() const override { return 3; }
};

// Two columns of unequal width with 1,800 twips between them. On a page too narrow for two
// columns it gives one column over the whole width.
class TwoNonUniformColumnsInfoPreset : public ColumnsInfoPreset {
 public:
  virtual float GetFirstColumnRatio() const = 0;
  bool MatchTo(const ColumnsInfoUI& info) const override;
  void ApplyTo(ColumnsInfoUI& info) const override;

 private:
  int32_t FirstWidth(int32_t pageWidth) const;
};

class LeftNarrowColumnsInfoPreset : public TwoNonUniformColumnsInfoPreset {
 public:
  float GetFirstColumnRatio() const override { return 0.292f; }
};
class RightNarrowColumnsInfoPreset : public TwoNonUniformColumnsInfoPreset {
 public:
  float GetFirstColumnRatio() const override { return 0.708f; }
};

class PageSetupInfo : public CloneableOf<PageSetupInfo> {
 public:
  SectionPropertiesApplyType ApplyType = SectionPropertiesApplyType::WholeDocument;
  SectionPropertiesApplyTypes AvailableApplyTypes = kDefaultSectionApplyTypes;
  std::optional<int32_t> LeftMargin, RightMargin, TopMargin, BottomMargin;
  std::optional<int32_t> PaperWidth, PaperHeight;
  std::optional<RichTextPaperKind> PaperKind;
  std::optional<bool> Landscape;
  std::optional<RichTextSectionStartType> SectionStartType;
  std::optional<bool> DifferentFirstPage;
  // A document-wide setting.
  std::optional<bool> DifferentOddAndEvenPages;
  void CopyFrom(const Cloneable& source) override;
};

// One of the two runs, not owned.
struct FloatingInlineObjectParameters {
  wp::TextRunBase* FloatingObjectAnchorRun = nullptr;
  wp::InlinePictureRun* InlinePictureRun = nullptr;
};

enum class MergeDestination : uint8_t { NewTab, File };
enum class RichTextMergeRecords : uint8_t { All, Selected };

struct MergeRecordsParameters {
  wp::MergeDestination MergeDestination = wp::MergeDestination::NewTab;
  RichTextMergeRecords MergeRecords = RichTextMergeRecords::All;
};

}  // namespace qv::wp
