// Display formats of cube fields: the type format (text, number, date-time, Boolean or a
// registered custom routine), the date-path format (month, weekday, quarter and week
// names) and the field format that joins them, with their XML form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/variant.h"
#include "olap/cube/cube_types.h"
#include "platform/components/persistent.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class BaseUniqueValues;
class DataTypeProcessor;

enum class FormatKind : uint8_t { fkText, fkNumeric, fkDateTime, fkBoolean, fkCustom };

using FormatChangeEvent = std::function<void(platform::components::Persistent& sender)>;

class TypeFormat : public platform::components::Persistent {
 public:
  // fkText, no format string, the user's decimal separator.
  TypeFormat();
  core::String ClassName() const override { return u"TolTypeFormat"; }

  FormatKind Kind() const { return kind_; }
  void SetKind(FormatKind kind);
  const core::String& FormatStr() const { return formatStr_; }
  void SetFormatStr(const core::String& text);
  const core::String& DecSeparator() const { return decimalSeparator_; }
  void SetDecSeparator(const core::String& separator);
  FormatChangeEvent OnChange;

  virtual bool Equal(const TypeFormat& other) const;
  void AssignTo(platform::components::Persistent& dest) const override;
  // Sets all three without change events (the XML reader fires one at the end).
  void SetQuietly(FormatKind kind, core::String formatStr, core::String separator);
  void Changed();

 private:
  FormatKind kind_ = FormatKind::fkText;
  core::String formatStr_;
  core::String decimalSeparator_;
};

class DatePathFormat : public platform::components::Persistent {
 public:
  DatePathFormat() { SetDefaults(); }
  core::String ClassName() const override { return u"TolDatePathFormat"; }

  olap::MonthDisplayFormat MonthDisplayFormat() const { return month_; }
  void SetMonthDisplayFormat(olap::MonthDisplayFormat v);
  olap::WeekDayDisplayFormat WeekDayDisplayFormat() const { return weekDay_; }
  void SetWeekDayDisplayFormat(olap::WeekDayDisplayFormat v);
  olap::QuarterDisplayFormat QuarterDisplayFormat() const { return quarter_; }
  void SetQuarterDisplayFormat(olap::QuarterDisplayFormat v);
  olap::WeekNumberDisplayFormat WeekNumberDisplayFormat() const { return weekNumber_; }
  void SetWeekNumberDisplayFormat(olap::WeekNumberDisplayFormat v);
  FormatChangeEvent OnChange;

  // mdf_Long, qdf_System, wddf_Long, wndf_System; always fires OnChange.
  void SetDefaults();
  virtual bool Equal(const DatePathFormat& other) const;
  void AssignTo(platform::components::Persistent& dest) const override;
  // Sets all four without a change event.
  void SetQuietly(olap::MonthDisplayFormat m, olap::WeekDayDisplayFormat w,
                  olap::QuarterDisplayFormat q, olap::WeekNumberDisplayFormat n);

 private:
  void Changed();
  olap::QuarterDisplayFormat quarter_ = olap::QuarterDisplayFormat::qdf_System;
  olap::WeekDayDisplayFormat weekDay_ = olap::WeekDayDisplayFormat::wddf_Long;
  olap::WeekNumberDisplayFormat weekNumber_ = olap::WeekNumberDisplayFormat::wndf_System;
  olap::MonthDisplayFormat month_ = olap::MonthDisplayFormat::mdf_Long;
};

// A field's display format. Owns its type format and its date-path format (or shares one
// another object owns, as the default formats do).
class Format : public platform::components::Persistent {
 public:
  explicit Format(BaseUniqueValues* uniqueArray = nullptr);
  Format(const Format&) = delete;
  Format& operator=(const Format&) = delete;
  ~Format() override;
  core::String ClassName() const override { return u"TolFormat"; }

  olap::TypeFormat& GetTypeFormat() { return typeFormat_; }
  const olap::TypeFormat& GetTypeFormat() const { return typeFormat_; }
  void SetTypeFormat(const olap::TypeFormat& value) { typeFormat_.Assign(value); }
  olap::DatePathFormat& GetDatePathFormat() { return *datePathFormat_; }
  const olap::DatePathFormat& GetDatePathFormat() const { return *datePathFormat_; }
  void SetDatePathFormat(const olap::DatePathFormat& value) { datePathFormat_->Assign(value); }
  BaseUniqueValues* UniqueArray() const { return uniqueArray_; }
  FormatChangeEvent OnChange;

  // Drops the own date-path format and refers to `shared` (which outlives this format).
  void ShareDatePathFormat(olap::DatePathFormat* shared);

  bool Equal(const Format* other) const;
  void AssignTo(platform::components::Persistent& dest) const override;

  // The text of a value; any failure gives the value's plain text conversion.
  core::String FormatData(const core::Variant& value, const DataTypeProcessor* processor) const;
  core::String FormatDatePath(int32_t value, DateType type, DateTimeConsts consts) const;
  core::String FormatTimePath(int32_t value, TimeType type) const;

  void ToXML(platform::storage::XMLItem& item) const;
  // Only items without "Version" or with "Version" 1; unknown names keep the setting.
  void FromXML(platform::storage::XMLItem& item);

 private:
  core::String FormatValue(const core::Variant& value) const;

  BaseUniqueValues* uniqueArray_;
  olap::TypeFormat typeFormat_;
  std::unique_ptr<olap::DatePathFormat> ownDatePathFormat_;
  olap::DatePathFormat* datePathFormat_;
};

// True when a "d", "u", "D" or "U" follows a "%" with no e f g m n p s x (either case)
// between them.
bool FormatHoldsIntegerConversion(core::StringView format);

}  // namespace qv::olap
