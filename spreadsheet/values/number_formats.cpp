// General, text, conditional and date-time number formats.
#include "spreadsheet/values/number_formats.h"

#include <algorithm>
#include <cmath>

#include "spreadsheet/values/number_format_parser.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_number_format.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace number_formats_detail {

// Turns cell values into display text, and format objects back into their codes. A format holds a
// list of elements; after a check of the value's type, the elements run in order and append to one
// shared result, while values a section does not handle take the General text instead. Conditional
// formats first pick one section by condition or by sign, then hand the value on, without its sign
// where the section writes its own. Date-time formats check the range and shift the value for
// rounding before their elements see it. System date formats hold no fixed pattern: they parse the
// platform's current one and cache the result behind a mutex, so formatting can stay const.
bool IsNumericType(SpreadSheetCellDataType type) {
  return type == SpreadSheetCellDataType::cdtCurrency ||
         type == SpreadSheetCellDataType::cdtFloat ||
         type == SpreadSheetCellDataType::cdtDateTime ||
         type == SpreadSheetCellDataType::cdtInteger;
}

// Order matters: each element appends to the same result, so the list order is the order of the
// text.
void FormatAll(const NumberFormatElementList& list, const core::Variant& value,
               SpreadSheetCellDataType type, NumberFormatResult& result,
               const SpreadSheetCustomFormatSettings& settings) {
  for (size_t i = 0; i < list.Count(); ++i) list[i]->Format(value, type, result, settings);
}

}  // namespace number_formats_detail

// The common fallback of the formats below when their elements do not apply to a value. A blank
// adds nothing. A type without a case, cdtFormula among them, ends in the exception, so callers
// must keep such types away.
void AppendGeneralText(const core::Variant& value, SpreadSheetCellDataType type,
                       NumberFormatResult& result,
                       const SpreadSheetCustomFormatSettings& settings) {
  switch (type) {
    case SpreadSheetCellDataType::cdtBlank:
      return;
    case SpreadSheetCellDataType::cdtBoolean:
      result.Append(VariantToDouble(value) != 0 ? u"TRUE" : u"FALSE");
      return;
    case SpreadSheetCellDataType::cdtError:
      // The clamp comes before the cast because converting a double outside the range of uint8_t
      // is undefined. A stored 9 is read as code 7 and a -1 as code 0.
      result.Append(ErrorCodeToText(static_cast<SpreadSheetFormulaErrorCode>(
          static_cast<uint8_t>(std::clamp(VariantToDouble(value), 0.0, 7.0)))));
      return;
    case SpreadSheetCellDataType::cdtString: {
      // The cell type and the variant's own type can differ; a string cell whose variant holds
      // something else shows nothing.
      if (value.Type() != core::VariantType::String) return;
      const String& text = value.AsString();
      // Just one leading apostrophe is dropped: '007 shows as 007, and a second apostrophe after
      // it would stay.
      result.Append(!text.empty() && text[0] == u'\'' ? StringView(text).substr(1)
                                                      : StringView(text));
      return;
    }
    case SpreadSheetCellDataType::cdtCurrency:
    case SpreadSheetCellDataType::cdtFloat:
    case SpreadSheetCellDataType::cdtDateTime:
    case SpreadSheetCellDataType::cdtInteger:
      AppendFloatGeneralText(result.Text, settings, VariantToDouble(value));
      return;
    default:
      throw SpreadSheetNumberFormatError(SpreadSheetText(u"sqeSpreadSheetInternalError") + u"\"" +
                                         SpreadSheetText(u"sqeSpreadSheetCannotFormatVariant") +
                                         u"\"");
  }
}

void NumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                          NumberFormatResult& result,
                          const SpreadSheetCustomFormatSettings& settings) const {
  AppendGeneralText(value, type, result, settings);
}

SimpleNumberFormat::SimpleNumberFormat(NumberFormatElementList& elements) {
  list_.ExtractFrom(elements);
}

void SimpleNumberFormat::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  list_.BuildCode(builder);
}

// True until a date part turns up, so literals and separators do not matter: "h:mm" is a time
// format, "d h:mm" is not. A date-time format with an empty list also answers true, which is why
// the system formats override this with the parsed pattern.
bool SimpleNumberFormat::IsTimeFormat() const {
  if (FormatType() != NumberFormatType::nftDateTime) return false;
  using D = NumberFormatDesignator;
  for (size_t i = 0; i < list_.Count(); ++i) {
    const D d = list_[i]->Designator();
    if (d == D::nfdDay || d == D::nfdMonth || d == D::nfdYear || d == D::nfdDayOfWeek ||
        d == D::nfdInvariantYear || d == D::nfdEra || d == D::nfdThaiYear)
      return false;
  }
  return true;
}

void SimpleNumberFormatList::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    // Written between sections, not after the last one, so three sections give two separators and
    // an empty section keeps its place.
    if (i > 0) builder.AppendDesignator(NumberFormatDesignator::nfdSectionSeparator);
    items_[i]->BuildCode(builder);
  }
}

// Appends after the items already here. The source must be another list, since the loop would
// otherwise grow the vector it is walking.
void SimpleNumberFormatList::ExtractFrom(SimpleNumberFormatList& source) {
  for (auto& item : source.items_) items_.push_back(std::move(item));
  // Moved-from items would still be counted, and BuildCode would call through them; clearing
  // leaves a source that is truly empty.
  source.items_.clear();
}

void GeneralNumberFormat::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  if (list_.Empty())
    builder.AppendDesignator(NumberFormatDesignator::nfdGeneral);
  else
    list_.BuildCode(builder);
}

void GeneralNumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                 NumberFormatResult& result,
                                 const SpreadSheetCustomFormatSettings& settings) const {
  // Texts, Booleans and errors show as they are: the section's literals and padding
  // ("General_)") are for numbers.
  if (list_.Empty() || !number_formats_detail::IsNumericType(type)) {
    AppendGeneralText(value, type, result, settings);
    return;
  }
  // Literals around the word do not make the result text.
  const DefaultBoolean isText = result.IsText;
  number_formats_detail::FormatAll(list_, value, type, result, settings);
  result.IsText = isText;
}

// Used by the conditional format when General stands as the fourth section. Unlike Format, it runs
// the elements for texts and Booleans too; only errors bypass the literals.
void GeneralNumberFormat::FormatAsText(const core::Variant& value, SpreadSheetCellDataType type,
                                       NumberFormatResult& result,
                                       const SpreadSheetCustomFormatSettings& settings) const {
  if (type == SpreadSheetCellDataType::cdtError) {
    AppendGeneralText(value, type, result, settings);
    return;
  }
  const DefaultBoolean isText = result.IsText;
  number_formats_detail::FormatAll(list_, value, type, result, settings);
  result.IsText = isText;
}

// General with literals or padding around the word is not plain, even though its number part reads
// the same.
bool GeneralNumberFormat::IsPlain() const {
  return list_.Empty() ||
         (list_.Count() == 1 && list_[0]->Designator() == NumberFormatDesignator::nfdGeneral);
}

void TextNumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                              NumberFormatResult& result,
                              const SpreadSheetCustomFormatSettings& settings) const {
  // Numbers and errors skip the elements, so literals beside "@" do not show for them. cdtFormula
  // must go through the elements, as AppendGeneralText would throw on it.
  if (type == SpreadSheetCellDataType::cdtBlank || type == SpreadSheetCellDataType::cdtBoolean ||
      type == SpreadSheetCellDataType::cdtString || type == SpreadSheetCellDataType::cdtFormula)
    number_formats_detail::FormatAll(list_, value, type, result, settings);
  else
    AppendGeneralText(value, type, result, settings);
}

ConditionalNumberFormat::ConditionalNumberFormat(SimpleNumberFormatList& parts) {
  parts_.ExtractFrom(parts);
  // A text section ("@") is the last one the grammar allows; the sections before it are
  // the ones for numbers.
  numberParts_ = parts_.Count();
  // The decrement does two jobs: it gives the index of the text section and takes that section out
  // of the number count. Three sections ending in "@" leave textPart_ 2 and numberParts_ 2.
  if (numberParts_ > 0 && parts_[numberParts_ - 1]->FormatType() == NumberFormatType::nftText)
    textPart_ = static_cast<int>(--numberParts_);
  bool any = false;
  for (size_t i = 0; i < numberParts_ && i < 3; ++i) {
    // Sections without a condition store null, so that index i here stays index i in parts_. The
    // pointers refer to elements held by parts_, which must therefore keep its sections as long as
    // conditions_ is used.
    conditions_.push_back(ConditionOf(*parts_[i]));
    any = any || conditions_.back();
  }
  // An empty conditions_ tells Format to choose by sign alone, as for "0.00;(0.00)".
  if (!any) conditions_.clear();
}

// The first comparison in the section wins; condition elements that are not comparisons are passed
// over.
const NumberFormatElementExprCondition* ConditionalNumberFormat::ConditionOf(
    const SimpleNumberFormat& part) {
  const NumberFormatElementList& elements = part.Elements();
  for (size_t i = 0; i < elements.Count(); ++i)
    if (const auto* condition = dynamic_cast<const NumberFormatElementExprCondition*>(elements[i]))
      if (condition->IsComparison()) return condition;
  return nullptr;
}

// Tries the sections in order and takes the first that holds the value. It returns -1 when none
// does, as for 50 in "[>100]0;[<0]0", and then leaves unsigned_ untouched. Otherwise unsigned_
// says whether the caller must pass the value without its sign.
int ConditionalNumberFormat::ChooseByCondition(double value, bool& unsigned_) const {
  using C = NumberFormatComparison;
  const int count = static_cast<int>(conditions_.size());
  const auto holds = [&](int i) -> bool {
    if (const NumberFormatElementExprCondition* condition = conditions_[static_cast<size_t>(i)])
      return condition->Holds(value);
    switch (i) {
      case 0:
        // Without a condition of its own the first section leaves the negative numbers to
        // a second one; alone it holds every number.
        return count == 1 || value >= 0;
      case 1:
        // The negative numbers when a third section follows, else the rest.
        return count == 2 || value < 0;
      default:
        return true;
    }
  };
  for (int i = 0; i < count; ++i) {
    if (!holds(i)) continue;
    unsigned_ = false;
    if (value < 0) {
      // A negative number that reaches a later section loses its sign: in "[>100]0;[<-5]0;0", -7
      // fails the first test, passes the second and is shown as 7.
      if (i > 0) {
        unsigned_ = true;
      } else if (count == 2) {
        // "[<0]..." and "[<=0]..." before one other section: a section for the negative
        // numbers, written first.
        const NumberFormatElementExprCondition* c = conditions_[0];
        // With "[<0]0;0", -4 is passed on as 4. With "[<10]0;0" the first section also takes
        // positive numbers, so -4 keeps its sign there.
        unsigned_ = c && c->Limit() == 0 &&
                    (c->Comparison() == C::nfcLess || c->Comparison() == C::nfcLessOrEqual);
      }
    }
    return i;
  }
  return -1;
}

void ConditionalNumberFormat::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  parts_.BuildCode(builder);
}

void ConditionalNumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                     NumberFormatResult& result,
                                     const SpreadSheetCustomFormatSettings& settings) const {
  const bool numeric = number_formats_detail::IsNumericType(type);
  const size_t count = numberParts_;
  // Only numeric types are converted; for the others v is a placeholder that no branch below uses
  // to choose a section.
  const double v = numeric ? VariantToDouble(value) : 0;
  int part = -1;
  if (numeric && !conditions_.empty()) {
    bool unsignedShown = false;
    part = ChooseByCondition(v, unsignedShown);
    // No section took the number, so it shows as General with its own sign.
    if (part < 0) {
      AppendGeneralText(value, type, result, settings);
      return;
    }
    if (unsignedShown)
      parts_[static_cast<size_t>(part)]->Format(core::Variant(-v), type, result, settings);
    else
      parts_[static_cast<size_t>(part)]->Format(value, type, result, settings);
    return;
  }
  // With neither a text section nor a fourth one, part stays -1 and the text is shown as it is.
  if (!numeric) {
    // Texts go to the text section, or to a fourth section of any kind.
    if (textPart_ >= 0) {
      part = textPart_;
    } else if (count >= 4) {
      // General there is the text section: its literals frame the text ('General" kg"').
      if (const auto* general = dynamic_cast<const GeneralNumberFormat*>(parts_[3])) {
        general->FormatAsText(value, type, result, settings);
        return;
      }
      part = 3;
    }
  } else if (count == 1) {
    // The only section for numbers (one before a text section) shows the negative ones
    // with their sign, as a format of one section does.
    part = 0;
  } else if (count == 2) {
    // Zero belongs to the first section when there are two, but to the third when there are three.
    part = v >= 0 ? 0 : 1;
  } else if (count >= 3) {
    part = v < 0 ? 1 : v > 0 ? 0 : 2;
  }
  // Numbers arrive here too: under "@" alone there is no section for them, so 5 shows as General.
  if (part < 0) {
    AppendGeneralText(value, type, result, settings);
    return;
  }
  // The numeric test is needed because section 1 can also be the text section, as in "0;@", and a
  // text must not be negated. For numbers, -5 under "0.00;(0.00)" is passed on as 5 and shows as
  // (5.00).
  if (part == 1 && numeric) {
    // The negative section writes its own sign, if any.
    parts_[1]->Format(core::Variant(-v), type, result, settings);
    return;
  }
  parts_[static_cast<size_t>(part)]->Format(value, type, result, settings);
}

// ---- Date-time sections ----------------------------------------------------------------

void DateTimeNumberFormatBase::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                      NumberFormatResult& result,
                                      const SpreadSheetCustomFormatSettings& settings) const {
  if (!number_formats_detail::IsNumericType(type)) {
    AppendGeneralText(value, type, result, settings);
    return;
  }
  const double v = VariantToDouble(value);
  // Only the 1904 system shows negative dates. The sign is written first and the call repeats with
  // the positive value, so it recurses once at most; a value too large in size ends as "-#".
  if (v < 0 && settings.DateTimeSystem == SpreadSheetDateTimeSystem::dts1904) {
    result.Append(u'-');
    Format(core::Variant(-v), type, result, settings);
    return;
  }
  if (v >= 0 && v <= kMaxCellDateTime) {
    // Shown to the nearest second, halves down (x.500 keeps its second, x.501 does not),
    // or to the decimals shown, halves up; the parts read the time to the millisecond.
    static constexpr double kHalfUnitMs[] = {499, 49.5, 4.5, 0};
    // The table is in milliseconds and the division turns it into a fraction of a day. Without
    // decimals, 23:59:59.700 becomes 00:00:00.199 of the next day; as every part reads this same
    // shifted value, the date moves on together with the time.
    const double shown = v + kHalfUnitMs[std::clamp(SecondDecimals(), 0, 3)] / 86400000.0;
    FormatElements(core::Variant(shown), type, result, settings);
    result.IsText = DefaultBoolean::bFalse;
    return;
  }
  // Reached by negative values outside the 1904 system and by values above kMaxCellDateTime.
  // IsError is set along with the single "#", so callers can tell it from ordinary text.
  result.IsError = true;
  result.Append(u'#');
}

// Kept apart from Format so that a derived format can swap in other elements while the range check
// and the rounding shift stay in one place.
void DateTimeNumberFormatBase::FormatElements(
    const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  number_formats_detail::FormatAll(list_, value, type, result, settings);
}

DateTimeNumberFormat::DateTimeNumberFormat(NumberFormatElementList& elements, bool hasMilliseconds,
                                           const NumberFormatElementDisplayLocale* locale)
    : DateTimeNumberFormatBase(elements), locale_(locale) {
  if (!hasMilliseconds) return;
  for (size_t i = 0; i < list_.Count(); ++i)
    if (const auto* ms = dynamic_cast<const NumberFormatElementMilliseconds*>(list_[i]))
      secondDecimals_ = std::max(secondDecimals_, std::clamp(ms->Count(), 1, 3));
}

// Builds the settings on first use, one slot for each date system, since the system is part of
// them. A filled slot is not replaced here, so the returned reference stays valid after the lock
// is released. Needs a non-null locale_, which Format checks first.
const SpreadSheetCustomFormatSettings& DateTimeNumberFormat::LocaleSettings(
    SpreadSheetDateTimeSystem system) const {
  const size_t slot = system == SpreadSheetDateTimeSystem::dts1904 ? 1 : 0;
  std::lock_guard lock(mutex_);
  if (!localeSettings_[slot]) {
    auto settings = std::make_unique<SpreadSheetCustomFormatSettings>();
    // Only the low 16 bits name the locale for the platform calls: 0x1000409 is looked up as
    // 0x409.
    const auto id = static_cast<uint32_t>(locale_->LocaleId() & 0xFFFF);
    settings->Data = platform::text::LocaleIdFormatSettings(id);
    settings->Dates = platform::text::LocaleIdDateFormatSettings(id);
    settings->DateTimeSystem = system;
    localeSettings_[slot] = std::move(settings);
  }
  return *localeSettings_[slot];
}

void DateTimeNumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                  NumberFormatResult& result,
                                  const SpreadSheetCustomFormatSettings& settings) const {
  // Without a locale tag, or with id 0, the caller's settings apply. With one, only the caller's
  // date system is carried over.
  if (locale_ && locale_->LocaleId() > 0)
    DateTimeNumberFormatBase::Format(value, type, result, LocaleSettings(settings.DateTimeSystem));
  else
    DateTimeNumberFormatBase::Format(value, type, result, settings);
}

DateTimeSystemDateTimeNumberFormat::DateTimeSystemDateTimeNumberFormat(
    NumberFormatElementList& elements)
    : DateTimeNumberFormatBase(elements) {}

namespace number_formats_detail {
// Converts a platform pattern into a format code and parses that. The result is not null: a code
// the parser refuses becomes General. Code id -1 matters, because ids 14 and 22 make Parse ignore
// the text and take the system's own formats.
std::shared_ptr<const NumberFormat> ParseSystemPattern(const String& pattern) {
  const String code = SpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(pattern, 0);
  std::unique_ptr<NumberFormat> parsed = NumberFormatParser::Parse(code, -1);
  if (!parsed) parsed = std::make_unique<GeneralNumberFormat>();
  return std::shared_ptr<const NumberFormat>(std::move(parsed));
}
}  // namespace number_formats_detail

// Caches the formatter of one pattern and rebuilds it when a different pattern comes in. The
// shared pointer lets a caller go on using its formatter while another thread replaces the cached
// one.
std::shared_ptr<const NumberFormat> DateTimeSystemDateTimeNumberFormat::Formatter(
    const String& pattern) const {
  std::lock_guard lock(mutex_);
  if (!built_ || pattern != template_) {
    formatter_ = number_formats_detail::ParseSystemPattern(pattern);
    template_ = pattern;
    built_ = true;
  }
  return formatter_;
}

// Answers from the pattern built last, whichever settings it came from; the user's settings serve
// only when nothing has been built yet.
std::shared_ptr<const NumberFormat> DateTimeSystemDateTimeNumberFormat::Formatter() const {
  {
    // The inner block releases the mutex before the call below, which locks it again.
    std::lock_guard lock(mutex_);
    if (built_) return formatter_;
  }
  return Formatter(SystemFormatTemplate(platform::text::UserDateFormatSettings()));
}

void DateTimeSystemDateTimeNumberFormat::FormatElements(
    const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  const auto formatter = Formatter(SystemFormatTemplate(settings.Dates));
  // Calls FormatElements and not Format, because the value has already been shifted for rounding;
  // Format would add the half unit a second time. A pattern that fell back to General has no such
  // method and takes the plain route.
  if (const auto* dateTime = dynamic_cast<const DateTimeNumberFormatBase*>(formatter.get()))
    dateTime->FormatElements(value, type, result, settings);
  else
    formatter->Format(value, type, result, settings);
}

int DateTimeSystemDateTimeNumberFormat::SecondDecimals() const {
  const auto formatter = Formatter();
  const auto* dateTime = dynamic_cast<const DateTimeNumberFormatBase*>(formatter.get());
  // A pattern that parsed to something other than a date-time format counts as having no second
  // decimals.
  return dateTime ? dateTime->SecondDecimals() : 0;
}

bool DateTimeSystemDateTimeNumberFormat::IsTimeFormat() const {
  return Formatter()->IsTimeFormat();
}

void DateTimeSystemDateTimeNumberFormat::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  // A list of its own is written as it stands; otherwise the code comes from the system pattern.
  if (!list_.Empty()) {
    list_.BuildCode(builder);
    return;
  }
  const auto* codeBuilder = dynamic_cast<const NumberFormatCodeBuilder*>(&builder);
  // The builder's date settings take precedence, so the code can be written for other settings
  // than the user's. The pattern is parsed afresh here and the cached formatter is left alone.
  const platform::text::DateFormatSettings dates =
      codeBuilder ? codeBuilder->GetDateFormatSettings() : platform::text::UserDateFormatSettings();
  number_formats_detail::ParseSystemPattern(SystemFormatTemplate(dates))->BuildCode(builder);
}

// The templates are platform patterns, not format codes, so they must pass through
// ParseSystemPattern before use.
String DateTimeSystemShortDateNumberFormat::SystemFormatTemplate(
    const platform::text::DateFormatSettings& dates) const {
  return dates.ShortDateFormat;
}

String DateTimeSystemLongDateNumberFormat::SystemFormatTemplate(
    const platform::text::DateFormatSettings& dates) const {
  return dates.LongDateFormat;
}

String DateTimeSystemLongTimeNumberFormat::SystemFormatTemplate(
    const platform::text::DateFormatSettings& dates) const {
  return dates.LongTimeFormat;
}

String DateTimeSystemFullDateTimeNumberFormat::SystemFormatTemplate(
    const platform::text::DateFormatSettings& dates) const {
  // The short date and the time in hours and minutes on a 24-hour clock ("3/15/2023 18:00"),
  // as the built-in date-time format shows in every locale.
  return dates.ShortDateFormat + u" h:nn";
}

}  // namespace qv::sheet
