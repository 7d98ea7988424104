// The default settings store.
#include "olap/cube/default_settings.h"

#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"

namespace qv::olap {

namespace {
// The platform's assignment error.
[[noreturn]] void CannotAssign(const platform::components::Persistent& source,
                               const platform::components::Persistent& dest) {
  // The source's class is named first, then the destination's. Because this never returns, the
  // Assign methods can dereference `other` straight after their check.
  throw core::ConvertException(
      core::Format(u"Cannot assign a %s to a %s", {source.ClassName(), dest.ClassName()}));
}
}  // namespace

// The nine formats all point to the one date path format owned here, which is why it is created
// before the body runs. No kinds or patterns are chosen at this point; SetDefaults does that.
DefaultFormat::DefaultFormat() : datePath_(std::make_unique<olap::DatePathFormat>()) {
  for (auto* f :
       {&date_, &dateTime_, &time_, &float_, &currency_, &integer_, &boolean_, &text_, &percent_}) {
    *f = std::make_unique<Format>();
    (*f)->ShareDatePathFormat(datePath_.get());
  }
}

DefaultFormat::~DefaultFormat() = default;

void DefaultFormat::SetDefaults() {
  // The separator and date patterns are read from the user's settings at the time of the call, so
  // a later change shows up only after another SetDefaults.
  const core::String separator(1, platform::text::UserDecimalSeparator());
  const platform::text::DateFormatSettings dates = platform::text::UserDateFormatSettings();
  // Writes kind, pattern and separator together, so nothing of an earlier setting survives in
  // these three. The shared date path format is not reset.
  auto set = [&](Format& f, FormatKind kind, const core::String& text) {
    f.GetTypeFormat().SetKind(kind);
    f.GetTypeFormat().SetFormatStr(text);
    f.GetTypeFormat().SetDecSeparator(separator);
  };
  set(*date_, FormatKind::fkDateTime, dates.ShortDateFormat);
  set(*time_, FormatKind::fkDateTime, dates.ShortTimeFormat);
  set(*dateTime_, FormatKind::fkDateTime, dates.ShortDateFormat);
  set(*float_, FormatKind::fkNumeric, u"%2.2n");
  set(*currency_, FormatKind::fkNumeric, u"%2.2m");
  set(*integer_, FormatKind::fkNumeric, u"%g");
  set(*boolean_, FormatKind::fkBoolean, u"False,True");
  set(*text_, FormatKind::fkText, u"");
  set(*percent_, FormatKind::fkNumeric, u"%2.2n");
}

// The returned format still belongs to this object, so callers must not delete it, and changes
// made through it affect every user of that default. The percent format is never chosen by type.
Format* DefaultFormat::DefaultFormatByType(DataType type) const {
  switch (type) {
    case DataType::oldt_Integer:
    case DataType::oldt_Byte:
    case DataType::oldt_Word:
    case DataType::oldt_SmallInteger:
    case DataType::oldt_LargeInteger:
      return integer_.get();
    case DataType::oldt_DateTime:
      return dateTime_.get();
    case DataType::oldt_Date:
      return date_.get();
    case DataType::oldt_Time:
      return time_.get();
    case DataType::oldt_Double:
    case DataType::oldt_BCD:
      return float_.get();
    case DataType::oldt_Boolean:
      return boolean_.get();
    case DataType::oldt_Currency:
      return currency_.get();
    // Any type not listed above is shown as text, so a new data type needs its own case to get
    // another format.
    default:
      return text_.get();
  }
}

// Copies settings into the existing format objects instead of replacing them, so pointers obtained
// from DefaultFormatByType stay valid.
void DefaultFormat::Assign(const platform::components::Persistent& source) {
  const auto* other = dynamic_cast<const DefaultFormat*>(&source);
  // The check precedes the first copy, so a source of the wrong class leaves this object
  // unchanged.
  if (!other) CannotAssign(source, *this);
  date_->GetTypeFormat().Assign(other->date_->GetTypeFormat());
  dateTime_->GetTypeFormat().Assign(other->dateTime_->GetTypeFormat());
  time_->GetTypeFormat().Assign(other->time_->GetTypeFormat());
  float_->GetTypeFormat().Assign(other->float_->GetTypeFormat());
  currency_->GetTypeFormat().Assign(other->currency_->GetTypeFormat());
  integer_->GetTypeFormat().Assign(other->integer_->GetTypeFormat());
  boolean_->GetTypeFormat().Assign(other->boolean_->GetTypeFormat());
  text_->GetTypeFormat().Assign(other->text_->GetTypeFormat());
  percent_->GetTypeFormat().Assign(other->percent_->GetTypeFormat());
  // One assignment is enough for all nine formats, since they share this object.
  datePath_->Assign(*other->datePath_);
}

void AxisDefaultSettings::SetDefaults() {
  GrandTotalPosition = olap::TotalPosition::oltp_Before;
  // The olap:: qualifier is needed because the member of the same name hides the enum inside the
  // class.
  ShowTotalAs = olap::ShowTotalAs::sta_AsTotal;
}

void AxisDefaultSettings::Assign(const platform::components::Persistent& source) {
  // The cast also accepts classes derived from this one; only the two settings below are taken
  // from them.
  const auto* other = dynamic_cast<const AxisDefaultSettings*>(&source);
  if (!other) CannotAssign(source, *this);
  GrandTotalPosition = other->GrandTotalPosition;
  ShowTotalAs = other->ShowTotalAs;
}

void AxisFieldDefaultSettings::SetDefaults() {
  TotalPosition = olap::TotalPosition::oltp_Before;
  SortDirection = olap::SortDirection::olsd_Asc;
}

void AxisFieldDefaultSettings::Assign(const platform::components::Persistent& source) {
  const auto* other = dynamic_cast<const AxisFieldDefaultSettings*>(&source);
  if (!other) CannotAssign(source, *this);
  TotalPosition = other->TotalPosition;
  SortDirection = other->SortDirection;
}

// The two axes are reset separately and hold independent settings, while a single set of field
// defaults serves the slice.
void SliceDefaultSettings::SetDefaults() {
  yAxis_.SetDefaults();
  xAxis_.SetDefaults();
  axisField_.SetDefaults();
}

void SliceDefaultSettings::Assign(const platform::components::Persistent& source) {
  const auto* other = dynamic_cast<const SliceDefaultSettings*>(&source);
  if (!other) CannotAssign(source, *this);
  // The nested Assign calls repeat the class check, which passes because the members have matching
  // types.
  yAxis_.Assign(other->yAxis_);
  xAxis_.Assign(other->xAxis_);
  axisField_.Assign(other->axisField_);
}

// Overwrites whatever the program has changed in the store, including both sizes, so it should run
// before any custom defaults are applied.
void DefaultSettingsStore::SetDefaults() {
  format_.SetDefaults();
  sliceSettings_.SetDefaults();
  rowHeight_ = 18;
  colWidth_ = 100;
}

DefaultSettingsStore& DefaultSettings() {
  // Built on the first call and shared by all callers. This function does not call SetDefaults
  // itself.
  static DefaultSettingsStore store;
  return store;
}

}  // namespace qv::olap
