// What auto-fill continues: the source cut into lines, each line into runs of like cells,
// and a run of numbers, of dates or of texts with a number continued as a series (a least
// squares line, a regular step of days, months or time, a counter between fixed texts).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetTableView;
enum class Direction : uint8_t;

enum class SpreadSheetAutoFillingDataType : uint8_t {
  afdtText,
  afdtTextWithNumbers,
  afdtDateTime,
  afdtNumeric,
  afdtFormula
};

struct SpreadSheetAutoFillingCellInfo {
  SpreadSheetAutoFillingDataType DataType = SpreadSheetAutoFillingDataType::afdtText;
  String PatternPrefixPart;
  String PatternSuffixPart;
  bool Compare(const SpreadSheetAutoFillingCellInfo& other) const;
  void Reset() { *this = SpreadSheetAutoFillingCellInfo(); }
};

// The number in a text: a leading run of digits that ends the text or is followed by white
// space, else a trailing run of digits; false when neither.
bool FindNumberInText(StringView text, String& prefix, String& number, String& suffix);

class SpreadSheetAutoFillingPattern {
 public:
  virtual ~SpreadSheetAutoFillingPattern() = default;
  // Writes the series' next value into the target.
  virtual void CalculateValue(SpreadSheetCell& target) = 0;
  // Whether the pattern applies to a range of a single cell.
  virtual bool IsLoner() const { return true; }
};

class SpreadSheetAutoFillingPatternNumericSequence : public SpreadSheetAutoFillingPattern {
 public:
  // `addPoints` false: a derived sequence adds them once its own value reader is ready.
  SpreadSheetAutoFillingPatternNumericSequence(SpreadSheetTableView& view, const Area& area,
                                               Direction direction, bool addPoints = true);
  void CalculateValue(SpreadSheetCell& target) override;
  bool IsLoner() const override { return false; }

 protected:
  // The range's values as points, in the fill's reading order.
  void AddPoints(SpreadSheetTableView& view, const Area& area, Direction direction);
  virtual double GetValue(SpreadSheetCell& cell);
  double NextValue();

 private:
  int32_t index_ = 0;
  bool reversed_ = false;
  double sumSquareX_ = 0, sumX_ = 0, sumXY_ = 0, sumY_ = 0;
};

class SpreadSheetAutoFillingPatternNumericInTextSequence final
    : public SpreadSheetAutoFillingPatternNumericSequence {
 public:
  SpreadSheetAutoFillingPatternNumericInTextSequence(SpreadSheetTableView& view, const Area& area,
                                                     Direction direction,
                                                     const SpreadSheetAutoFillingCellInfo& info);
  void CalculateValue(SpreadSheetCell& target) override;
  bool IsLoner() const override { return true; }

 protected:
  double GetValue(SpreadSheetCell& cell) override;

 private:
  bool isQuarterTemplate_ = false;
  String prefix_;
  String suffix_;
};

class SpreadSheetAutoFillingPatternDateTimeSequence final : public SpreadSheetAutoFillingPattern {
 public:
  SpreadSheetAutoFillingPatternDateTimeSequence(SpreadSheetTableView& view, const Area& area,
                                                Direction direction);
  void CalculateValue(SpreadSheetCell& target) override;

  struct Distance {
    int32_t Days = 0;
    int64_t MilliSeconds = 0;
    int32_t Months = 0;
    bool IsAssigned() const { return Days > 0 || MilliSeconds > 0; }
    void Combine(const Distance& other);
  };

 private:
  Distance distance_;
  int32_t index_ = 0;
  double initialDate_ = 0;
};

// The source's runs, each with its pattern (none: copied only).
class SpreadSheetAutoFillingRanges {
 public:
  SpreadSheetAutoFillingRanges(SpreadSheetTableView& view, const Area& sourceArea,
                               Direction direction);
  ~SpreadSheetAutoFillingRanges();
  // The target takes the source cell the position repeats (content, style, merged block)
  // and, in a series, the series' next value.
  void ApplyTo(int32_t row, int32_t column);

 private:
  struct Range {
    Area Cells;
    std::unique_ptr<SpreadSheetAutoFillingPattern> Pattern;
  };
  void Populate();
  std::unique_ptr<SpreadSheetAutoFillingPattern> CreatePattern(const Area& area);
  SpreadSheetAutoFillingCellInfo GetCellInfo(SpreadSheetCell* cell) const;
  SpreadSheetTableView& view_;
  Area source_;
  Direction direction_;
  std::vector<Range> ranges_;
};

}  // namespace qv::sheet
