// The DATE, TIME and CREATEDATE field kinds: the current date and time, formatted by the
// \@ picture or the kind's default.
#pragma once

#include <memory>

#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/date_time_field_formatter.h"

namespace qv::wp {

// The current date and time from the model's date-time service, else the local clock.
class DateField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"DATE"; }
  // Normal; Load as well while the load options update DATE fields.
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // Read and kept; the result does not depend on them.
  bool UseLunarCalendar() const { return useLunarCalendar_; }
  bool UseShakaEraCalendar() const { return useShakaEraCalendar_; }
  bool UseLastFormat() const { return useLastFormat_; }

 private:
  bool useLunarCalendar_ = false;
  bool useShakaEraCalendar_ = false;
  bool useLastFormat_ = false;
};

// Without a \@ picture a time: the platform's time text when the field options ask for
// the current culture's format, else the picture "h:mm am/pm".
class TimeFieldFormatter : public DateTimeFieldFormatter {
 public:
  using DateTimeFieldFormatter::DateTimeFieldFormatter;
  String FormatDefault(double value) override;
};

// The local clock's current date and time, shown as a time.
class TimeField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"TIME"; }
  // Normal; Load as well while the load options update TIME fields.
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  std::unique_ptr<DateTimeFieldFormatter> CreateDateTimeFieldFormatter() const override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;
};

// The document's creation date. The model keeps no creation date, so the field keeps the
// result it has (from the file that was read) rather than showing the current time.
class CreateDateField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"CREATEDATE"; }
  FieldMailMergeTypes GetMailMergeType() const override {
    return {FieldMailMergeType::NonMailMerge, FieldMailMergeType::MailMerge};
  }
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  bool UseLunarCalendar() const { return useLunarCalendar_; }
  bool UseShakaEraCalendar() const { return useShakaEraCalendar_; }

 private:
  bool useLunarCalendar_ = false;
  bool useShakaEraCalendar_ = false;
};

}  // namespace qv::wp
