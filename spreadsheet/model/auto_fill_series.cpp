// Auto-fill's runs and series.
#include "spreadsheet/model/auto_fill_series.h"

#include <cmath>
#include <cwctype>

#include "core/date_time.h"
#include "spreadsheet/model/auto_fill.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using DT = SpreadSheetAutoFillingDataType;
using D = SpreadSheetCellDataType;

bool FillIsSpace(char16_t c) {
  return std::iswspace(static_cast<wint_t>(c)) != 0;
}
// ASCII digits only, so digits of other scripts stay part of the text; the digits found here are
// later parsed with std::stod.
bool FillIsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool FillReversed(Direction direction) {
  return direction == Direction::dirLeft || direction == Direction::dirUp;
}
bool FillHorizontal(Direction direction) {
  return direction == Direction::dirLeft || direction == Direction::dirRight;
}

// The top-left cells of the merged blocks (and the cells outside blocks) of an area, in
// the fill's reading order: forward, or backward for reversed fills.
std::vector<SpreadSheetCell*> FillBlockCells(SpreadSheetTableView& view, const Area& area,
                                             Direction direction) {
  std::vector<SpreadSheetCell*> cells;
  view.ForEachCell(
      area,
      [&](SpreadSheetCell* cell) {
        // A cell inside a merged block but not at its top left is skipped, so a merged block
        // contributes one point to a series.
        const Area block = view.MergedCells().ExpandArea(cell->ColumnIndex(), cell->RowIndex());
        if (block.Left == cell->ColumnIndex() && block.Top == cell->RowIndex())
          cells.push_back(cell);
      },
      !FillReversed(direction));
  return cells;
}

const SpreadSheetCustomFormatSettings& FillFormatSettings(SpreadSheetTableView& view) {
  return view.SpreadSheet()->GetFormatSettings();
}

String FillFormatAsDate(SpreadSheetTableView& view, const SpreadSheetFormatHandle* format,
                        double value) {
  SpreadSheetNumberFormatResult result;
  // Without a format the text stays empty, so both probes in FillProbeFormat compare equal and
  // report neither date nor time.
  if (format)
    format->Format(core::Variant::FromDate(value), D::cdtDateTime, result,
                   FillFormatSettings(view));
  return result.Text;
}

// Whether the cell's format shows the date, and the time.
void FillProbeFormat(SpreadSheetTableView& view, SpreadSheetCell* cell, bool& date, bool& time) {
  const SpreadSheetFormatHandle* format =
      cell && cell->StyleHandle() ? cell->StyleHandle()->DataFormat() : nullptr;
  // Formats two dates that differ in year, month and day: if the texts differ, some date part is
  // shown. A format with hours and minutes alone gives the same text for both. The time probe
  // works likewise, with values differing in hours, minutes, seconds and milliseconds.
  date = FillFormatAsDate(view, format, core::EncodeDate(2000, 1, 1)) !=
         FillFormatAsDate(view, format, core::EncodeDate(2001, 2, 2));
  time = FillFormatAsDate(view, format, core::EncodeTime(1, 1, 1, 1)) !=
         FillFormatAsDate(view, format, core::EncodeTime(2, 2, 2, 2));
}

bool FillIsLastDayOfMonth(int32_t y, int32_t m, int32_t d) {
  return d == core::DaysInMonth(y, m);
}

}  // namespace

// Decides whether a cell continues the run before it. The number itself plays no part: "Item 1"
// and "Item 7" belong together, "Item 1" and "Part 2" do not.
bool SpreadSheetAutoFillingCellInfo::Compare(const SpreadSheetAutoFillingCellInfo& other) const {
  if (DataType != other.DataType) return false;
  if (DataType != DT::afdtTextWithNumbers) return true;
  return PatternPrefixPart == other.PatternPrefixPart &&
         PatternSuffixPart == other.PatternSuffixPart;
}

// Prefers a number at the start, provided a space or the end of the text follows it, and otherwise
// takes the digits at the end. "1 of 3" yields 1 with suffix " of 3"; "Q3" yields 3 with prefix
// "Q"; "3rd" yields nothing. Surrounding spaces go into prefix or suffix, so the three parts
// joined give the text back. On false the outputs are left untouched.
bool FindNumberInText(StringView text, String& prefix, String& number, String& suffix) {
  size_t i = 0;
  while (i < text.size() && FillIsSpace(text[i])) ++i;
  if (i < text.size() && FillIsDigit(text[i])) {
    size_t end = i;
    while (end < text.size() && FillIsDigit(text[end])) ++end;
    if (end == text.size() || FillIsSpace(text[end])) {
      prefix = String(text.substr(0, i));
      number = String(text.substr(i, end - i));
      suffix = String(text.substr(end));
      return true;
    }
  }
  size_t end = text.size();
  while (end > 0 && FillIsSpace(text[end - 1])) --end;
  size_t start = end;
  while (start > 0 && FillIsDigit(text[start - 1])) --start;
  if (start == end) return false;
  prefix = String(text.substr(0, start));
  number = String(text.substr(start, end - start));
  suffix = String(text.substr(end));
  return true;
}

// ---- Numbers ------------------------------------------------------------------------------

SpreadSheetAutoFillingPatternNumericSequence::SpreadSheetAutoFillingPatternNumericSequence(
    SpreadSheetTableView& view, const Area& area, Direction direction, bool addPoints)
    : reversed_(FillReversed(direction)) {
  // A derived class passes false and adds its points itself: from this constructor the virtual
  // GetValue would not reach its override, and its own fields would not be set yet.
  if (addPoints) AddPoints(view, area, direction);
}

void SpreadSheetAutoFillingPatternNumericSequence::AddPoints(SpreadSheetTableView& view,
                                                             const Area& area,
                                                             Direction direction) {
  // Collects the sums for a least-squares line, with x as the position 0, 1, 2 and so on in
  // reading order. For reversed fills that order starts at the cell farthest from the target, so
  // the next x always lies on the target's side.
  for (SpreadSheetCell* cell : FillBlockCells(view, area, direction)) {
    const double x = index_, y = GetValue(*cell);
    sumX_ += x;
    sumY_ += y;
    sumXY_ += x * y;
    sumSquareX_ += x * x;
    ++index_;
  }
}

double SpreadSheetAutoFillingPatternNumericSequence::GetValue(SpreadSheetCell& cell) {
  return cell.GetAsFloat();
}

// Fits a straight line through the points so far and returns its value at the next position. For 1
// and 3 the sums are x 1, y 4, xy 3 and xx 1, so the slope is (2*3 - 1*4) / 1 = 2 and the value is
// (4 - 2) / 2 + 2*2 = 5. Each call moves the sequence on by one, so call it once per target cell.
double SpreadSheetAutoFillingPatternNumericSequence::NextValue() {
  const double n = index_;
  if (n <= 0) return 0;
  const double d = n * sumSquareX_ - sumX_ * sumX_;
  // The divisor is zero for a single point, which has no slope of its own: a lone 5 goes on to 6,
  // or to 4 in a reversed fill.
  const double slope = d == 0 ? (reversed_ ? -1.0 : 1.0) : (n * sumXY_ - sumX_ * sumY_) / d;
  const double value = (sumY_ - slope * sumX_) / n + slope * n;
  // The result joins the sums as a further point. It lies on the fitted line, so the line stays
  // the same and the next call simply reads it one position further on.
  sumX_ += n;
  sumY_ += value;
  sumXY_ += n * value;
  sumSquareX_ += n * n;
  ++index_;
  return value;
}

void SpreadSheetAutoFillingPatternNumericSequence::CalculateValue(SpreadSheetCell& target) {
  target.SetAsFloat(NextValue());
}

SpreadSheetAutoFillingPatternNumericInTextSequence::
    SpreadSheetAutoFillingPatternNumericInTextSequence(SpreadSheetTableView& view, const Area& area,
                                                       Direction direction,
                                                       const SpreadSheetAutoFillingCellInfo& info)
    : SpreadSheetAutoFillingPatternNumericSequence(view, area, direction, false),
      prefix_(info.PatternPrefixPart),
      suffix_(info.PatternSuffixPart) {
  // Compares the whole trimmed text without regard to ASCII case: "Qtr 1" makes a quarter
  // template, "Quality 1" does not.
  const auto word = [](const String& text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] <= u' ') ++b;
    while (e > b && text[e - 1] <= u' ') --e;
    String t = text.substr(b, e - b);
    for (char16_t& c : t)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return t == u"QUARTER" || t == u"QTR" || t == u"Q";
  };
  isQuarterTemplate_ = word(prefix_) || word(suffix_);
  // Must come after the template flag is set, because GetValue clears that flag when a source
  // number does not fit a quarter.
  AddPoints(view, area, direction);
}

double SpreadSheetAutoFillingPatternNumericInTextSequence::GetValue(SpreadSheetCell& cell) {
  const String text = cell.GetAsString();
  double value = 0;
  // The length test keeps the unsigned subtraction below from wrapping round when the text is
  // shorter than prefix and suffix together.
  if (text.size() >= prefix_.size() + suffix_.size()) {
    const String middle =
        text.substr(prefix_.size(), text.size() - prefix_.size() - suffix_.size());
    // At most nine digits are read. Anything else counts as 0, which still enters the series as a
    // point.
    bool digits = !middle.empty() && middle.size() < 10;
    for (char16_t c : middle) digits = digits && FillIsDigit(c);
    if (digits) value = std::stod(core::U8(middle));
  }
  // One number outside 1 to 4 ends the quarter cycle for the whole run: Q1 to Q5 goes on with Q6,
  // not Q1.
  if (value < 1 || value > 4) isQuarterTemplate_ = false;
  return value;
}

void SpreadSheetAutoFillingPatternNumericInTextSequence::CalculateValue(SpreadSheetCell& target) {
  // The text carries no sign, so a falling series turns upward after zero: "Item 2", "Item 1" goes
  // on with 0 and then 1.
  const double v = std::fabs(NextValue());
  double a = std::trunc(v);
  // A fractional result is not written. 1, 2, 4 gives a slope of 1.5 and a next value of about
  // 5.33, so the target keeps the text copied from the source. The sequence has moved on all the
  // same.
  if (std::fabs(v - a) > 1e-16 || a > 2e9) return;  // the copied value stays
  // Wraps the number into 1 to 4: after Q4 comes 5, and fmod(4, 4) + 1 = 1.
  if (isQuarterTemplate_ && a > 0) a = std::fmod(a - 1, 4) + 1;
  target.SetAsString(prefix_ + core::U16(std::to_string(static_cast<int64_t>(a))) + suffix_);
}

// ---- Dates -------------------------------------------------------------------------------

void SpreadSheetAutoFillingPatternDateTimeSequence::Distance::Combine(const Distance& other) {
  // Keeps the parts on which both steps agree; zero means no common step. For Jan 31, Feb 28, Mar
  // 31 of a common year, the days 28 and 31 cancel out while the month step of 1 stays.
  if (Days != other.Days) Days = 0;
  if (MilliSeconds != other.MilliSeconds) MilliSeconds = 0;
  if (Months != other.Months) Months = 0;
}

SpreadSheetAutoFillingPatternDateTimeSequence::SpreadSheetAutoFillingPatternDateTimeSequence(
    SpreadSheetTableView& view, const Area& area, Direction direction) {
  bool showsDate = false, showsTime = false;
  // The format of the top-left cell matters only for the default step at the end, used when there
  // are no two cells to compare.
  FillProbeFormat(view, view.GetCell(area.Top, area.Left), showsDate, showsTime);
  const auto dateValue = [&](SpreadSheetCell& cell) {
    bool date = false, time = false;
    FillProbeFormat(view, &cell, date, time);
    const double value = cell.GetAsDateTime();
    // A time that the cell's format hides is left out of the comparison, so dates with stray hours
    // can still form an even series.
    return time ? value : core::DateOf(value);
  };
  bool first = true, irregular = false, formed = false;
  double previous = 0;
  for (SpreadSheetCell* cell : FillBlockCells(view, area, direction)) {
    // Counts the cell before the irregular test, since the count places the first target value
    // after the whole source.
    ++index_;
    if (first) {
      // Holds the full value, including a hidden time; the targets are computed from it and not
      // from the last source cell.
      initialDate_ = cell->GetAsDateTime();
      previous = dateValue(*cell);
      first = false;
      continue;
    }
    if (irregular) continue;
    const double current = dateValue(*cell);
    Distance step;
    step.Days = static_cast<int32_t>(std::trunc(current) - std::trunc(previous));
    // Rounded to whole milliseconds, as times stored as fractions of a day would otherwise differ
    // by tiny amounts and never compare equal in Combine.
    const double ms =
        std::round(std::fabs(core::TimeOf(current) - core::TimeOf(previous)) * 86400000.0);
    step.MilliSeconds = static_cast<int64_t>(current >= previous ? ms : -ms);
    int32_t y1, m1, d1, y2, m2, d2;
    core::DecodeDate(previous, y1, m1, d1);
    core::DecodeDate(current, y2, m2, d2);
    // A month step needs the same day number or two month ends: Jan 15 to Mar 15 is 2 months, Jan
    // 31 to Feb 28 is 1 month in a common year. The day step is recorded as well, and later cells
    // decide which of them holds.
    if (d1 == d2 || (FillIsLastDayOfMonth(y1, m1, d1) && FillIsLastDayOfMonth(y2, m2, d2)))
      step.Months = (y2 - y1) * 12 + (m2 - m1);
    if (!formed) {
      distance_ = step;
      formed = true;
    } else {
      distance_.Combine(step);
    }
    // Once no common step is left, the remaining cells are counted but no longer measured, and
    // CalculateValue leaves the copies as they are.
    if (!distance_.IsAssigned()) irregular = true;
    previous = current;
  }
  // With fewer than two cells there is nothing to measure: the step is one day if the format shows
  // a date, otherwise one hour.
  if (!formed) {
    distance_ = Distance{};
    if (showsDate)
      distance_.Days = 1;
    else
      distance_.MilliSeconds = 3600000;
  }
}

void SpreadSheetAutoFillingPatternDateTimeSequence::CalculateValue(SpreadSheetCell& target) {
  if (!distance_.IsAssigned()) return;  // the copied value stays
  int32_t year, month, day;
  core::DecodeDate(initialDate_, year, month, day);
  // Months go before days, because two cells a month apart also differ by a number of days, and
  // taking that number would drift through the calendar.
  if (distance_.Months != 0) {
    int64_t months = int64_t{distance_.Months} * index_ + (month - 1);
    // Rounds down for dates before the first year's January: -1 gives the year before, and the
    // next line turns it into 11, December.
    int64_t years = year + (months >= 0 ? months / 12 : (months - 11) / 12);
    months = ((months % 12) + 12) % 12;
    // Past the supported years the copied value stays, and the position does not advance.
    if (years < 1 || years > 9999) return;
    year = static_cast<int32_t>(years);
    month = static_cast<int32_t>(months) + 1;
    // The day comes from the first date each time, so a short month does not shorten the later
    // ones: Jan 31, Feb 28 goes on with Mar 31.
    day = std::min(day, core::DaysInMonth(year, month));
  } else if (distance_.Days != 0) {
    const double date = core::DateOf(initialDate_) + double(distance_.Days) * index_;
    core::DecodeDate(date, year, month, day);
  }
  double date = 0;
  if (!core::TryEncodeDate(year, month, day, date)) return;
  const double time = std::fabs(core::TimeOf(initialDate_));
  // The time step is multiplied by the position and added to the date's serial number, so it
  // carries over midnight: from 09:00 by one hour, position 15 is 00:00 on the next day.
  target.SetAsDateTime(date + time + double(index_) * double(distance_.MilliSeconds) / 86400000.0);
  ++index_;
}

// ---- Ranges --------------------------------------------------------------------------------

SpreadSheetAutoFillingRanges::SpreadSheetAutoFillingRanges(SpreadSheetTableView& view,
                                                           const Area& sourceArea,
                                                           Direction direction)
    : view_(view), source_(sourceArea), direction_(direction) {
  Populate();
}

SpreadSheetAutoFillingRanges::~SpreadSheetAutoFillingRanges() = default;

SpreadSheetAutoFillingCellInfo SpreadSheetAutoFillingRanges::GetCellInfo(
    SpreadSheetCell* cell) const {
  SpreadSheetAutoFillingCellInfo info;
  if (!cell) return info;
  const D type = cell->DataType();
  // Tested first, so a formula is copied with its references and its result never starts a series.
  if (type == D::cdtFormula) {
    info.DataType = DT::afdtFormula;
  } else if (type == D::cdtDateTime ||
             ((type == D::cdtCurrency || type == D::cdtFloat || type == D::cdtInteger) &&
              cell->StyleHandle() && cell->StyleHandle()->DataFormat() &&
              cell->StyleHandle()->DataFormat()->IsDateTime())) {
    info.DataType = DT::afdtDateTime;
  } else if (type == D::cdtCurrency || type == D::cdtFloat || type == D::cdtInteger) {
    info.DataType = DT::afdtNumeric;
  } else if (type == D::cdtString) {
    String number;
    if (FindNumberInText(cell->GetAsString(), info.PatternPrefixPart, number,
                         info.PatternSuffixPart))
      info.DataType = DT::afdtTextWithNumbers;
    else
      info.PatternPrefixPart.clear();
  }
  return info;
}

std::unique_ptr<SpreadSheetAutoFillingPattern> SpreadSheetAutoFillingRanges::CreatePattern(
    const Area& area) {
  // The top-left cell stands for the whole range, since Populate puts only cells with matching
  // info into one run.
  const SpreadSheetAutoFillingCellInfo info = GetCellInfo(view_.GetCell(area.Top, area.Left));
  switch (info.DataType) {
    case DT::afdtTextWithNumbers:
      return std::make_unique<SpreadSheetAutoFillingPatternNumericInTextSequence>(view_, area,
                                                                                  direction_, info);
    case DT::afdtDateTime:
      return std::make_unique<SpreadSheetAutoFillingPatternDateTimeSequence>(view_, area,
                                                                             direction_);
    case DT::afdtNumeric:
      return std::make_unique<SpreadSheetAutoFillingPatternNumericSequence>(view_, area,
                                                                            direction_);
    // No pattern means that the range is simply repeated.
    default:
      return nullptr;
  }
}

// Cuts each source line along the fill direction into ranges, each with its own pattern or none.
// Filling down from 1, 2, "Total", 5 gives three: the series 1 and 2, the text alone, and 5.
void SpreadSheetAutoFillingRanges::Populate() {
  const bool horizontal = FillHorizontal(direction_);
  const int32_t lineCount =
      horizontal ? source_.Bottom - source_.Top + 1 : source_.Right - source_.Left + 1;
  SpreadSheetMergedCellList& merged = view_.MergedCells();
  for (int32_t k = 0; k < lineCount; ++k) {
    const size_t lineStart = ranges_.size();
    const int32_t line = (horizontal ? source_.Top : source_.Left) + k;
    const int32_t first = horizontal ? source_.Left : source_.Top;
    const int32_t last = horizontal ? source_.Right : source_.Bottom;
    bool runOpen = false;
    Area run{0, 0, -1, -1};
    SpreadSheetAutoFillingCellInfo previous;
    const auto addRange = [&](const Area& area) {
      Range range{area, CreatePattern(area)};
      ranges_.push_back(std::move(range));
    };
    for (int32_t p = first; p <= last;) {
      const int32_t row = horizontal ? line : p, column = horizontal ? p : line;
      Area block = merged.ExpandArea(column, row);
      // A merged block reaching out of the source is cut to it, so ranges stay inside the source
      // and ApplyTo can find them by source position.
      block = Area{std::max(block.Left, source_.Left), std::max(block.Top, source_.Top),
                   std::min(block.Right, source_.Right), std::min(block.Bottom, source_.Bottom)};
      const SpreadSheetAutoFillingCellInfo info = GetCellInfo(view_.GetCell(row, column));
      if (info.DataType == DT::afdtText || info.DataType == DT::afdtFormula ||
          (runOpen && !info.Compare(previous))) {
        if (runOpen) addRange(run);
        addRange(block);
        runOpen = false;
      } else if (!runOpen) {
        run = block;
        runOpen = true;
      } else {
        run.Right = std::max(run.Right, block.Right);
        run.Bottom = std::max(run.Bottom, block.Bottom);
      }
      previous = info;
      // Jumps over the whole block, so its covered cells neither add ranges nor break a run.
      p = (horizontal ? block.Right : block.Bottom) + 1;
    }
    if (runOpen) addRange(run);

    // A lone number is copied: a series of one cell along the fill needs a loner pattern,
    // or, in a source of several lines, a numeric series beside it on its line.
    const size_t lineEnd = ranges_.size();
    // True for a range that has a pattern, is not a loner and spans no more than one cell or
    // merged block along the fill.
    const auto qualifies = [&](const Range& range) {
      if (!range.Pattern || range.Pattern->IsLoner()) return false;
      const Area block = merged.ExpandArea(range.Cells.Left, range.Cells.Top);
      return horizontal ? range.Cells.Right <= std::min(block.Right, source_.Right)
                        : range.Cells.Bottom <= std::min(block.Bottom, source_.Bottom);
    };
    if (lineCount > 1) {
      std::vector<bool> drop(lineEnd - lineStart, false);
      for (size_t i = lineStart; i < lineEnd; ++i) {
        if (!qualifies(ranges_[i])) continue;
        bool kin = false;
        // A series of texts with numbers counts as well, as its class derives from the numeric
        // one.
        for (size_t j = lineStart; j < lineEnd && !kin; ++j)
          kin = j != i && dynamic_cast<SpreadSheetAutoFillingPatternNumericSequence*>(
                              ranges_[j].Pattern.get()) != nullptr;
        drop[i - lineStart] = !kin;
      }
      // Patterns are dropped after all ranges have been judged. In 5, "x", 7 the two numbers vouch
      // for each other; dropping at once would let the verdict on one change the other's. The
      // range itself stays, so its cells are still copied.
      for (size_t i = lineStart; i < lineEnd; ++i)
        if (drop[i - lineStart]) ranges_[i].Pattern.reset();
    } else if (lineEnd - lineStart == 1 && qualifies(ranges_[lineStart])) {
      ranges_[lineStart].Pattern.reset();
    }
  }
}

// Maps the target back to a source cell, copies it, repeats its merge and then lets the range's
// pattern overwrite the value. Call it once per target cell, nearest line first, because the
// patterns advance with each call.
void SpreadSheetAutoFillingRanges::ApplyTo(int32_t row, int32_t column) {
  const int32_t height = source_.Bottom - source_.Top + 1;
  const int32_t width = source_.Right - source_.Left + 1;
  const auto into = [](int64_t v, int32_t origin, int32_t size) {
    // The second modulo keeps positions before the source in range. For source rows 2 to 4, row 5
    // maps to (3 % 3) = 0, so row 2; row 1 maps to -1 + 3 = 2, so row 4.
    return origin + static_cast<int32_t>((((v - origin) % size) + size) % size);
  };
  const int32_t sourceRow = into(row, source_.Top, height);
  const int32_t sourceColumn = into(column, source_.Left, width);
  for (Range& range : ranges_) {
    const Area& a = range.Cells;
    if (sourceRow < a.Top || sourceRow > a.Bottom || sourceColumn < a.Left ||
        sourceColumn > a.Right)
      continue;
    // The copy comes first: it brings the style, and it is the value that remains when a pattern
    // declines to write.
    CopyCellForFill(view_, sourceRow, sourceColumn, row, column);
    const Area block = view_.MergedCells().ExpandArea(sourceColumn, sourceRow);
    // The merge is repeated from its top-left cell alone, so each repetition adds it once; it is
    // cut at the last column and row of the sheet.
    if ((block.Right > block.Left || block.Bottom > block.Top) && block.Left == sourceColumn &&
        block.Top == sourceRow)
      view_.MergedCells().Add(Area{column, row,
                                   std::min(column + block.Right - block.Left, kMaxColumnIndex),
                                   std::min(row + block.Bottom - block.Top, kMaxRowIndex)});
    if (range.Pattern)
      if (SpreadSheetCell* target = view_.GetCell(row, column))
        range.Pattern->CalculateValue(*target);
    return;
  }
  // A position that falls in none of the ranges is still copied.
  CopyCellForFill(view_, sourceRow, sourceColumn, row, column);
}

}  // namespace qv::sheet
