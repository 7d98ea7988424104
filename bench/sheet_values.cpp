// Spreadsheet values at scale: formatting through cached formats, the long fraction walk,
// parsing many distinct codes, typed texts to values, and reference texts both ways.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/spreadsheet_number_format.h"
#include "spreadsheet/values/value_utils.h"

namespace {

using qv::core::String;
using qv::core::Variant;
using namespace qv::sheet;

// Times conversions between cell values and text: values through number formats, format codes
// through the parser, typed texts to values, and areas to reference texts and back. Inputs are
// prepared before the loops, with fixed seeds where they are random. The loops add up text lengths
// or success flags and pass the sum to DoNotOptimize, which keeps the compiler from dropping the
// work. The settings are built on first use and shared, with a fixed locale id so that the
// machine's own locale is not asked for.
const SpreadSheetFormatSettings& Settings() {
  static const SpreadSheetFormatSettings settings = [] {
    SpreadSheetFormatSettings s;
    s.Data = qv::platform::text::LocaleIdFormatSettings(1033);
    s.Dates = qv::platform::text::LocaleIdDateFormatSettings(1033);
    return s;
  }();
  return settings;
}

// 1,000,000 values through 20 formats parsed once, as cell styles share them.
void BM_Format1MillionValuesThrough20Formats(benchmark::State& state) {
  static const char16_t* const kCodes[] = {u"General",
                                           u"0",
                                           u"0.00",
                                           u"#,##0",
                                           u"#,##0.00",
                                           u"0%",
                                           u"0.00%",
                                           u"0.00E+00",
                                           u"# ?/?",
                                           u"# ?\?/?\?",
                                           u"m/d/yyyy",
                                           u"d-mmm-yy",
                                           u"h:mm AM/PM",
                                           u"h:mm:ss",
                                           u"[h]:mm:ss",
                                           u"dddd, mmmm d, yyyy",
                                           u"$#,##0.00_);($#,##0.00)",
                                           u"#,##0;[Red]-#,##0",
                                           u"@",
                                           u"0.0,,\" M\""};
  std::vector<std::unique_ptr<SpreadSheetNumberFormat>> formats;
  for (const char16_t* code : kCodes)
    formats.push_back(std::make_unique<SpreadSheetNumberFormat>(code));
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> values(-100000, 100000);
  std::vector<double> inputs(1'000'000);
  for (double& v : inputs) v = values(random);
  for (auto _ : state) {
    SpreadSheetNumberFormatResult result;
    size_t length = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
      // Date and time codes get the absolute value, as a negative serial has no ordinary date to
      // show. Value i meets code i % 20, so i = 31 falls on d-mmm-yy and loses its sign, while i =
      // 36 keeps it. A change to the list of codes has to be carried into the 20, 10 and 15 here.
      const double v = i % 20 >= 10 && i % 20 <= 15 ? std::abs(inputs[i]) : inputs[i];
      formats[i % formats.size()]->Format(Variant(v), SpreadSheetCellDataType::cdtFloat, result,
                                          Settings());
      length += result.Text.size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_Format1MillionValuesThrough20Formats)->Unit(benchmark::kMillisecond);

// 10,000 values through seven-digit denominators: millions of mediant steps a value for
// the step-by-step walk.
void BM_Format10000ValuesThroughSevenDigitFractions(benchmark::State& state) {
  const SpreadSheetNumberFormat format(u"# ?\?\?\?\?\?\?/?\?\?\?\?\?\?");
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> values(0, 1000);
  std::vector<double> inputs(10'000);
  // Every fourth value is tiny, from 0.000001 to 0.000097; the rest come from the range up to
  // 1,000. Tiny values are the hard case for a walk by mediants: towards 0.000001 it passes 1/2,
  // 1/3, 1/4 and so on, about a million steps to 1/1000000, whose denominator still fits seven
  // digits.
  for (size_t i = 0; i < inputs.size(); ++i)
    inputs[i] = i % 4 == 0 ? 1e-6 * static_cast<double>(i % 97 + 1) : values(random);
  for (auto _ : state) {
    SpreadSheetNumberFormatResult result;
    size_t length = 0;
    for (const double v : inputs) {
      format.Format(Variant(v), SpreadSheetCellDataType::cdtFloat, result, Settings());
      length += result.Text.size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_Format10000ValuesThroughSevenDigitFractions)->Unit(benchmark::kMillisecond);

// 10,000 distinct codes of every kind, each parsed once.
void BM_Parse10000DistinctCodes(benchmark::State& state) {
  static const char16_t* const kStems[] = {u"#,##0.00",        u"0.000E+00",
                                           u"# ?/?",           u"yyyy-mm-dd hh:mm:ss",
                                           u"[h]:mm:ss.00",    u"#,##0;[Red]-#,##0",
                                           u"\"x\"0.0%",       u"dddd d mmmm",
                                           u"0;-0;\"zero\";@", u"[$\u20ac-407]#,##0.00",
                                           u"General\" u\"",   u"@\" t\""};
  std::vector<String> codes;
  // Joins stem i % 12 and the number i as a quoted literal: i = 13 gives 0.000E+00" 13". The
  // number keeps the codes distinct although the stems repeat. In codes with several sections the
  // literal lands in the last one.
  for (int i = 0; codes.size() < 10'000; ++i)
    codes.push_back(String(kStems[i % std::size(kStems)]) + u"\" " + qv::core::IntToStr(i) + u"\"");
  for (auto _ : state) {
    size_t made = 0;
    // The temporary format is parsed and destroyed within this statement, so both are timed.
    for (const String& code : codes) made += SpreadSheetNumberFormat(code).IsNumeric();
    benchmark::DoNotOptimize(made);
  }
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_Parse10000DistinctCodes)->Unit(benchmark::kMillisecond);

// 1,000,000 typed texts: numbers, currency, Booleans, dates, times and plain words.
void BM_TypedTexts1Million(benchmark::State& state) {
  static const char16_t* const kTexts[] = {
      u"12",         u"-3.25",   u"1e5",      u"$1,234.50", u"(12.00)",  u"TRUE", u"false",
      u"12/31/2020", u"6:30 PM", u"12:30:15", u"hello",     u"North 12", u"",     u"42%"};
  std::vector<String> texts;
  // The 14 texts take turns, so a given text comes up 71,428 or 71,429 times, as a separate String
  // each time.
  for (int i = 0; i < 1'000'000; ++i) texts.emplace_back(kTexts[i % std::size(kTexts)]);
  for (auto _ : state) {
    size_t values = 0;
    Variant v;
    // v is reused from text to text, and the sum counts the calls that returned true.
    for (const String& text : texts) values += TryTextToCellValue(text, v, Settings());
    benchmark::DoNotOptimize(values);
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_TypedTexts1Million)->Unit(benchmark::kMillisecond);

// 1,000,000 A1 reference texts written, then read back.
void BM_ReferenceTexts1Million(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> rows(0, kMaxRowIndex), columns(0, kMaxColumnIndex);
  std::vector<Area> areas(1'000'000);
  for (size_t i = 0; i < areas.size(); ++i) {
    const int32_t r = rows(random), c = columns(random);
    // Even entries are single cells, odd ones blocks of 4 columns by 10 rows, cut off at the
    // sheet's last column and row. Indices count from 0, so c = 5 and r = 20 give a block to
    // column 8 and row 29, F21:I30 in A1 terms.
    areas[i] = i % 2 == 0
                   ? Area{c, r, c, r}
                   : Area{c, r, std::min(c + 3, kMaxColumnIndex), std::min(r + 9, kMaxRowIndex)};
  }
  std::vector<String> texts(areas.size());
  for (auto _ : state) {
    // Every third text is written as absolute, such as $F$21:$I$30. As 2 and 3 share no factor,
    // single cells and blocks both occur in absolute and relative form. This loop has to come
    // first, since the texts start out empty.
    for (size_t i = 0; i < areas.size(); ++i)
      AreaToReferenceText(areas[i], false,
                          i % 3 == 0 ? SpreadSheetCellReferenceOption::croAbsoluteColumn |
                                           SpreadSheetCellReferenceOption::croAbsoluteRow
                                     : 0,
                          texts[i]);
    size_t read = 0;
    Area area;
    for (const String& text : texts) read += TryStrToArea(text, false, area);
    benchmark::DoNotOptimize(read);
  }
  // Two conversions per area, one written and one read.
  state.SetItemsProcessed(state.iterations() * 2'000'000);
}
BENCHMARK(BM_ReferenceTexts1Million)->Unit(benchmark::kMillisecond);

}  // namespace
