// The number format the rest of the engine sees (cell display, the TEXT function, file
// writers), and the helpers that build format codes: currency formats by the locale's
// orders, the section splitter, default date-time formats and the converters from the
// run time's display patterns.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/variant.h"
#include "spreadsheet/values/number_formats.h"

namespace qv::sheet {

enum class SpreadSheetNumberFormatCategory : uint8_t {
  nfcGeneral,
  nfcNumber,
  nfcCurrency,
  nfcAccounting,
  nfcDate,
  nfcTime,
  nfcPercentage,
  nfcFraction,
  nfcScientific,
  nfcText,
  nfcCustom,
};

struct SpreadSheetNumberFormatResult {
  sheet::Color Color = clDefault;
  bool IsError = false;
  DefaultBoolean IsText = DefaultBoolean::bDefault;
  String Text;
  // Where a "*" fill stands in the text and its character (NumberFormatResult); -1: none.
  int32_t FillAt = -1;
  char16_t FillChar = 0;
  void Reset() { *this = SpreadSheetNumberFormatResult(); }
  // Reset, keeping the text's buffer for the next text.
  void Clear() {
    String text = std::move(Text);
    text.clear();
    Reset();
    Text = std::move(text);
  }
};

class SpreadSheetCustomNumberFormat {
 public:
  virtual ~SpreadSheetCustomNumberFormat() = default;
  virtual NumberFormatType FormatType() const = 0;
  virtual void Format(const core::Variant& value, SpreadSheetCellDataType type,
                      SpreadSheetNumberFormatResult& result,
                      const SpreadSheetCustomFormatSettings& settings) const = 0;
  virtual String GetFormatCode(uint32_t localeId) const = 0;
  virtual bool IsTime() const = 0;

  // With a locale's records: the value's type from the variant and the 1900 date system,
  // or the type and system given.
  void Format(const core::Variant& value, const platform::text::FormatSettings& data,
              const platform::text::DateFormatSettings& dates,
              SpreadSheetNumberFormatResult& result) const;
  void Format(const core::Variant& value, SpreadSheetCellDataType type,
              SpreadSheetNumberFormatResult& result, const platform::text::FormatSettings& data,
              const platform::text::DateFormatSettings& dates,
              SpreadSheetDateTimeSystem system) const;
  // The code in the default parse locale.
  String GetFormatCode() const;
  bool IsDateTime() const { return FormatType() == NumberFormatType::nftDateTime; }
  bool IsNumeric() const { return FormatType() == NumberFormatType::nftNumeric; }
  bool IsText() const { return FormatType() == NumberFormatType::nftText; }
};

class SpreadSheetNumberFormat final : public SpreadSheetCustomNumberFormat {
 public:
  // A code that does not parse is shown as General, silently.
  explicit SpreadSheetNumberFormat(StringView code, int32_t codeId = -1);
  SpreadSheetNumberFormat(StringView code, uint32_t localeId, int32_t codeId);

  using SpreadSheetCustomNumberFormat::Format;
  using SpreadSheetCustomNumberFormat::GetFormatCode;
  NumberFormatType FormatType() const override { return format_->FormatType(); }
  // Never throws: a failure shows as IsError with an empty text.
  void Format(const core::Variant& value, SpreadSheetCellDataType type,
              SpreadSheetNumberFormatResult& result,
              const SpreadSheetCustomFormatSettings& settings) const override;
  String GetFormatCode(uint32_t localeId) const override;
  bool IsTime() const override { return format_->IsTimeFormat(); }
  const NumberFormat& Parsed() const { return *format_; }
  // The General word alone (no colour, condition or literals): a number's text is
  // AppendFloatGeneralText's, with no colour, fill or text flag.
  bool IsPlainGeneral() const { return plainGeneral_; }

 private:
  std::unique_ptr<NumberFormat> format_;
  bool plainGeneral_ = false;
};

// Boolean, currency, float (single and double), date-time, integer (every width); string
// for everything else, empty and null included.
SpreadSheetCellDataType DataTypeOfVariant(const core::Variant& value);

// Formats a value with a code (default parse locale, code id -1); without settings, with
// fresh invariant settings.
void FormatValue(const core::Variant& value, StringView code,
                 const SpreadSheetCustomFormatSettings& settings,
                 SpreadSheetNumberFormatResult& result);
void FormatValue(const core::Variant& value, StringView code,
                 SpreadSheetNumberFormatResult& result);

// Currency codes by the locale's positive (0-3) and negative (0-15) orders.
class SpreadSheetCurrencyFormatHelper {
 public:
  static String GetPositiveFormat(StringView currency, StringView pattern, bool quote, int order);
  static String GetNegativeFormat(StringView currency, StringView pattern, bool quote, int order);
  static bool IsCurrencySymbolFollowsValue(int negativeOrder);
  // Positive and negative patterns of the settings' currency, joined by ";[Red]".
  static String GetFormat(const platform::text::FormatSettings& settings, StringView pattern);
  // Fills a template with three "%s" (positive, negative, zero); a blind format keeps
  // only the width of a one-character symbol that follows the value ("_" and the symbol)
  // and drops any other symbol.
  static String GenerateCurrencyFormat(const platform::text::FormatSettings& settings,
                                       StringView formatTemplate, bool blind,
                                       StringView zeroPattern, StringView pattern);
};

class SpreadSheetNumberFormatSplitter {
 public:
  // Appends the code's sections: a ";" ends one unless quoted or escaped by a "\" that is
  // not itself escaped; an empty code adds nothing, else the last section always.
  static void Split(StringView code, std::vector<String>& sections);
};

class SpreadSheetDateTimeFormatHelper {
 public:
  // The code a date-time value gets without one: the user locale's short time (no
  // date), short date (no time), or both.
  static String GetDefaultFormat(double value);
};

// The run time's display patterns as format codes.
class SpreadSheetDisplayFormatConverter {
 public:
  // "AMPM" to "AM/PM", "n" to "m", "t" and "tt" to the short and long times, "z" to
  // fractions of a second, "C", "ddddd" and "dddddd" to the user locale's patterns.
  static String ConvertDateTimeDisplayFormat(StringView pattern, double value);
  static String ConvertFloatValueDisplayFormat(StringView pattern);

 private:
  static String ConvertDateTimeDisplayFormat(StringView pattern, double value, int depth);
  static String ConvertFloatValueDisplayFormatSection(StringView section);
};

}  // namespace qv::sheet
