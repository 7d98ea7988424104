// What a character of a number format code may mean (its designators), per locale: the
// designator map with the locale's date letters and General word, its reverse used to
// write codes back, and the builder that writes a code text.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

// A set of bits: a character may carry several meanings ("m" is minute and month); the
// parser decides between them by context.
enum class NumberFormatDesignator : uint32_t {
  nfdNone = 0,
  nfdAmPm = 0x00000001,
  nfdAsterisk = 0x00000002,
  nfdAt = 0x00000004,
  nfdBackslash = 0x00000008,
  nfdBracket = 0x00000010,
  nfdDateSeparator = 0x00000020,
  nfdDay = 0x00000040,
  nfdDayOfWeek = 0x00000080,
  nfdDigitEmpty = 0x00000100,
  nfdDigitSpace = 0x00000200,
  nfdDigitZero = 0x00000400,
  nfdDecimalSeparator = 0x00000800,
  nfdSectionSeparator = 0x00001000,
  nfdExponent = 0x00002000,
  nfdSlash = 0x00004000,
  nfdGeneral = 0x00008000,
  nfdThousandsSeparator = 0x00010000,
  nfdHour = 0x00020000,
  nfdInvariantYear = 0x00040000,
  nfdEra = 0x00080000,
  nfdMinute = 0x00100000,
  nfdMonth = 0x00200000,
  nfdPercent = 0x00400000,
  nfdQuote = 0x00800000,
  nfdSecond = 0x01000000,
  nfdThaiYear = 0x02000000,
  nfdTimeSeparator = 0x04000000,
  nfdUnderline = 0x08000000,
  nfdYear = 0x10000000,
};

constexpr NumberFormatDesignator operator|(NumberFormatDesignator a, NumberFormatDesignator b) {
  return static_cast<NumberFormatDesignator>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasDesignator(NumberFormatDesignator set, NumberFormatDesignator bit) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(bit)) != 0;
}

// Characters to their designators, in the order they were added, and the locale's word
// for the General format.
class NumberFormatDesignatorMap {
 public:
  NumberFormatDesignatorMap();
  // The bits of a character as stored (callers look characters up in lower case);
  // nfdNone when absent.
  NumberFormatDesignator Find(char16_t c) const;
  bool Contains(char16_t c) const { return IndexOf(c) >= 0; }
  // Adds the character only when it is absent.
  void AddIfAbsent(char16_t c, NumberFormatDesignator bits);
  // ORs the bits into the character's entry, adding it when absent.
  void Append(char16_t c, NumberFormatDesignator bits);
  const std::vector<std::pair<char16_t, NumberFormatDesignator>>& Entries() const {
    return entries_;
  }

  String General;

 private:
  int IndexOf(char16_t c) const;

  std::vector<std::pair<char16_t, NumberFormatDesignator>> entries_;
  int16_t latin_[256];  // index + 1 of the entries of characters below U+0100
};

// Adds the letters of the locale's family and sets the General word.
void AddLocaleDesignators(uint32_t localeId, NumberFormatDesignatorMap& map);

// The designators of one locale and the characters that write them.
class NumberFormatLocalizer {
 public:
  explicit NumberFormatLocalizer(uint32_t localeId);

  uint32_t LocaleId() const { return localeId_; }
  const NumberFormatDesignatorMap& Designators() const { return designators_; }
  const platform::text::FormatSettings& LocaleSettings() const { return settings_; }
  const platform::text::DateFormatSettings& DateSettings() const { return dates_; }
  // The designator of a character, looked up in lower case.
  NumberFormatDesignator DesignatorOf(char16_t c) const;
  // The character that writes a designator; false when none does.
  bool CharOf(NumberFormatDesignator designator, char16_t& c) const;

 private:
  uint32_t localeId_;
  platform::text::FormatSettings settings_;
  platform::text::DateFormatSettings dates_;
  NumberFormatDesignatorMap designators_;
  std::vector<std::pair<uint32_t, char16_t>> chars_;
};

// The sink a parsed format writes its code into.
class NumberFormatCodeAbstractBuilder {
 public:
  virtual ~NumberFormatCodeAbstractBuilder() = default;
  virtual void Append(StringView text) = 0;
  virtual void AppendDesignator(NumberFormatDesignator designator) = 0;
  virtual bool MustBeEscaped(char16_t c) const = 0;
  // The decimal text of the value.
  void AppendInteger(int64_t value);
};

// Writes a code in one locale's characters.
class NumberFormatCodeBuilder : public NumberFormatCodeAbstractBuilder {
 public:
  explicit NumberFormatCodeBuilder(uint32_t localeId);

  void Append(StringView text) override;
  // Nothing for nfdNone, the whole word for nfdGeneral, else the designator's character;
  // throws core::ArgumentException for a designator no character writes.
  void AppendDesignator(NumberFormatDesignator designator) override;
  // True for "n" and for every character of the designator map (in lower case).
  bool MustBeEscaped(char16_t c) const override;
  virtual platform::text::FormatSettings GetFormatSettings() const;
  platform::text::DateFormatSettings GetDateFormatSettings() const;

  const String& ToString() const { return text_; }
  uint32_t LocaleId() const { return localizer_.LocaleId(); }

 private:
  String text_;
  NumberFormatLocalizer localizer_;
};

}  // namespace qv::sheet
