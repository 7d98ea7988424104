// The locale data every field result formatter and the expression calculator share, the
// formatters' common base with the errors they raise, and the typed base of the date-time
// and numeric formatters.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/strings.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"

namespace qv::wp {

using core::String;
using core::StringView;

// A locale's formats as the field formatters read them: the decimal and thousands
// separators with the number group sizes, and the date separator, short date pattern,
// month and day names and AM/PM texts.
struct NumberFormatInfo {
  platform::text::FormatSettings Numbers;
  platform::text::DateFormatSettings Dates;

  char16_t DecimalSeparator() const { return Numbers.DecimalSeparator; }
  char16_t ThousandSeparator() const { return Numbers.ThousandSeparator; }
  // The first of the group sizes; 0 for none.
  int32_t GroupSize() const {
    return Numbers.NumberGroupSizes.empty() ? 0 : Numbers.NumberGroupSizes.front();
  }
};

// A locale id with its formats. Copies share the format data, which never changes once
// loaded, so a copy is cheap.
class CultureInfo {
 public:
  // US English.
  CultureInfo();
  // The formats of a Windows locale id (an id the locale layer does not know gives the
  // invariant formats).
  explicit CultureInfo(uint32_t lcid);
  CultureInfo(uint32_t lcid, NumberFormatInfo numberFormatInfo);

  uint32_t LCID() const { return lcid_; }
  const NumberFormatInfo& GetNumberFormatInfo() const { return *numberFormatInfo_; }

  // The general number text: at most 15 significant digits, the shortest form, the
  // exponent form for large and small values, with the culture's decimal separator.
  String FloatToText(double value) const;
  // A number written with the culture's decimal separator, blanks around it allowed.
  bool TryTextToFloat(StringView text, double& value) const;

 private:
  uint32_t lcid_;
  std::shared_ptr<const NumberFormatInfo> numberFormatInfo_;
};

// The base of the field result formatters. The first formatter made loads the culture of
// the user's default locale into one record for the whole program, and one culture updater
// loads it again whenever the locale layer announces a regional change.
class FieldFormatter {
 public:
  FieldFormatter();
  // Formats in `culture` rather than the shared culture (the keyword handlers pass theirs).
  explicit FieldFormatter(CultureInfo culture);
  FieldFormatter(const FieldFormatter&) = delete;
  FieldFormatter& operator=(const FieldFormatter&) = delete;
  virtual ~FieldFormatter() = default;

  // A copy of the shared culture.
  virtual CultureInfo GetCulture() const;
  CultureInfo Culture() const { return GetCulture(); }

  // The errors of the formatters and of the expression calculator: each an argument
  // error with its resource text.
  [[noreturn]] static void ThrowIncorrectNumericFieldFormatError();
  [[noreturn]] static void ThrowSyntaxError(StringView text);
  [[noreturn]] static void ThrowSyntaxError(char16_t c);
  [[noreturn]] static void ThrowUnmatchedQuotesError();
  [[noreturn]] static void ThrowUnknownSwitchArgumentError();
  [[noreturn]] static void ThrowUnexpectedEndOfFormulaError();
  [[noreturn]] static void ThrowMissingOperatorError();
  [[noreturn]] static void ThrowZeroDivideError();

  // Registers with the regional-change notification; FormatChanged reloads the shared
  // culture.
  class CultureUpdater;

 private:
  std::optional<CultureInfo> culture_;
};

// The typed base of the date-time and numeric formatters (date-times are days since
// 1899-12-30, so both take a double).
class SpecificFieldFormatter : public FieldFormatter {
 public:
  using FieldFormatter::FieldFormatter;

  // Without the switch the default text; with it the picture's text, and the empty text
  // for an empty picture.
  String Format(StringView format, bool hasFormat, double value);

  virtual String FormatDefault(double value) = 0;
  virtual String FormatWithPicture(StringView picture, double value) = 0;
};

}  // namespace qv::wp
