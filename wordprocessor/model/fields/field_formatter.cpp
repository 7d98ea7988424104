// The shared culture of the field formatters, its updater, and the formatters' errors.
#include "wordprocessor/model/fields/field_formatter.h"

#include <mutex>

#include "core/exception.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace {

// Keeps one culture for the whole program and lets formatters read it or carry their own. The
// first formatter creates an updater that listens for regional changes and replaces the shared
// culture under a mutex. Readers copy the culture under the same mutex, and since the format data
// behind it is constant and shared, a copy taken earlier stays valid after a replacement. The
// error helpers turn resource texts into argument exceptions.
std::shared_ptr<const NumberFormatInfo> LoadNumberFormatInfo(uint32_t lcid) {
  auto info = std::make_shared<NumberFormatInfo>();
  info->Numbers = platform::text::LocaleIdFormatSettings(lcid);
  info->Dates = platform::text::LocaleIdDateFormatSettings(lcid);
  return info;
}

// The program's one culture record; its updater lives as long as it does.
struct SharedCulture {
  std::mutex Mutex;
  CultureInfo Culture{platform::text::UserLocaleId()};
  // Declared last and so destroyed first: the updater unregisters while the culture and the mutex
  // its handler uses still exist.
  std::unique_ptr<FieldFormatter::CultureUpdater> Updater;
};

// Declared ahead because the updater's handler needs the record, while the record's destructor
// needs the complete updater class.
SharedCulture& TheSharedCulture();

}  // namespace

class FieldFormatter::CultureUpdater {
 public:
  CultureUpdater()
      : token_(platform::text::RegionalSettingsChanged().Add([this] { FormatChanged(); })) {}
  // The registered handler captures `this`, so a copy would share a token whose handler points to
  // another object.
  CultureUpdater(const CultureUpdater&) = delete;
  CultureUpdater& operator=(const CultureUpdater&) = delete;
  ~CultureUpdater() { platform::text::RegionalSettingsChanged().Remove(token_); }

  void FormatChanged() {
    // Loaded before the lock is taken, so readers wait only for the assignment.
    CultureInfo culture(platform::text::UserLocaleId());
    SharedCulture& shared = TheSharedCulture();
    std::lock_guard lock(shared.Mutex);
    shared.Culture = std::move(culture);
  }

 private:
  core::Event<>::Token token_;
};

namespace {

SharedCulture& TheSharedCulture() {
  // The event the updater registers with is made first, so it outlives the updater.
  platform::text::RegionalSettingsChanged();
  static SharedCulture shared;
  return shared;
}

[[noreturn]] void ThrowFormatterError(StringView resourceName) {
  throw core::ArgumentException(GetResString(resourceName));
}

}  // namespace

CultureInfo::CultureInfo() : CultureInfo(1033) {}

CultureInfo::CultureInfo(uint32_t lcid)
    : lcid_(lcid), numberFormatInfo_(LoadNumberFormatInfo(lcid)) {}

// Takes the formats as given and loads nothing for the id, so the two need not match.
CultureInfo::CultureInfo(uint32_t lcid, NumberFormatInfo numberFormatInfo)
    : lcid_(lcid),
      numberFormatInfo_(std::make_shared<const NumberFormatInfo>(std::move(numberFormatInfo))) {}

String CultureInfo::FloatToText(double value) const {
  return core::FloatToStr(value, numberFormatInfo_->DecimalSeparator());
}

bool CultureInfo::TryTextToFloat(StringView text, double& value) const {
  return core::TryStrToFloat(text, value, numberFormatInfo_->DecimalSeparator());
}

FieldFormatter::FieldFormatter() {
  SharedCulture& shared = TheSharedCulture();
  std::lock_guard lock(shared.Mutex);
  // Checked under the lock, so formatters made on several threads at once still create a single
  // updater.
  if (!shared.Updater) shared.Updater = std::make_unique<CultureUpdater>();
}

// Delegates to the default constructor, so the updater is set up even by a formatter that has its
// own culture.
FieldFormatter::FieldFormatter(CultureInfo culture) : FieldFormatter() {
  culture_ = std::move(culture);
}

CultureInfo FieldFormatter::GetCulture() const {
  // The formatter's own culture is not touched by regional changes, so it needs no lock.
  if (culture_) return *culture_;
  SharedCulture& shared = TheSharedCulture();
  std::lock_guard lock(shared.Mutex);
  return shared.Culture;
}

void FieldFormatter::ThrowIncorrectNumericFieldFormatError() {
  ThrowFormatterError(sqeRichTextExceptionIncorrectNumericFieldFormat);
}

void FieldFormatter::ThrowSyntaxError(StringView text) {
  throw core::ArgumentException(
      core::Format(GetResString(sqeRichTextExceptionSyntaxErrorInFieldPattern), {text}));
}

// The view points at the parameter, which lives until the call ends; the message is built before
// then.
void FieldFormatter::ThrowSyntaxError(char16_t c) { ThrowSyntaxError(StringView(&c, 1)); }

void FieldFormatter::ThrowUnmatchedQuotesError() {
  ThrowFormatterError(sqeRichTextExceptionUnmatchedQuotesInFieldPattern);
}

void FieldFormatter::ThrowUnknownSwitchArgumentError() {
  ThrowFormatterError(sqeRichTextExceptionUnknownSwitchArgument);
}

void FieldFormatter::ThrowUnexpectedEndOfFormulaError() {
  ThrowFormatterError(sqeRichTextExceptionUnexpectedEndOfFormula);
}

void FieldFormatter::ThrowMissingOperatorError() {
  ThrowFormatterError(sqeRichTextExceptionMissingOperator);
}

void FieldFormatter::ThrowZeroDivideError() { ThrowFormatterError(sqeRichTextExceptionZeroDivide); }

String SpecificFieldFormatter::Format(StringView format, bool hasFormat, double value) {
  // Tested first, so `format` is ignored when there is no switch.
  if (!hasFormat) return FormatDefault(value);
  if (!format.empty()) return FormatWithPicture(format, value);
  return {};
}

}  // namespace qv::wp
