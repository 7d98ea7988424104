// The base of every field kind: the object a field's code creates, which calculates the
// field's value and formats it under the field's \@, \# and \* switches. A field holds
// the one its prepare pass made until the next calculation.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "platform/components/enum_set.h"
#include "wordprocessor/model/fields/calculated_field_value.h"

namespace qv::wp {

class DateTimeFieldFormatter;
class DocumentModel;
class Field;
class FieldUpdateOnLoadOptions;
class InstructionCollection;
class MailMergeCustomSeparators;
class PieceTable;
enum class MailMergeDataMode : uint8_t;

// Whether a kind's value comes from merge data, from elsewhere, or either.
enum class FieldMailMergeType : uint8_t { NonMailMerge, MailMerge };
using FieldMailMergeTypes = platform::components::EnumSet<FieldMailMergeType>;

// Switch texts (with their backslash) that take an argument.
using FieldSwitchSet = std::map<core::String, bool>;

class CustomCalculatedField {
 public:
  CustomCalculatedField() = default;
  CustomCalculatedField(const CustomCalculatedField&) = delete;
  CustomCalculatedField& operator=(const CustomCalculatedField&) = delete;
  virtual ~CustomCalculatedField() = default;

  virtual CalculatedFieldValuePtr Update(PieceTable* pieceTable,
                                         MailMergeDataMode mailMergeDataMode, Field& field) = 0;
  // The update types under which the value may replace the result; the load options are
  // null outside the update of a loaded document.
  virtual UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const;
};

class CalculatedFieldBase : public CustomCalculatedField {
 public:
  CalculatedFieldBase();
  ~CalculatedFieldBase() override;

  // The placeholder, or the kind's value with the field's formatting applied.
  CalculatedFieldValuePtr Update(PieceTable* pieceTable, MailMergeDataMode mailMergeDataMode,
                                 Field& field) override;
  // The type word ("DATE", "MERGEFIELD", ...).
  virtual core::String GetFieldTypeName() const = 0;
  virtual const FieldSwitchSet& GetSwitchesWithArgument() const;
  virtual bool CanPrepare() const { return false; }
  virtual bool AllowAsyncUpdate() const { return true; }
  virtual FieldMailMergeTypes GetMailMergeType() const {
    return {FieldMailMergeType::NonMailMerge};
  }
  // A merge-only kind shows "<<TYPE>>" while the model has no bound data service.
  virtual bool ShouldShowFieldTypePlaceholder(PieceTable* pieceTable) const;
  // MergeFormat or CharFormat from the last general switch that names one.
  virtual FieldResultOptions GetResultOptions() const;
  virtual bool CanApplyFormatting() const { return true; }
  virtual std::unique_ptr<DateTimeFieldFormatter> CreateDateTimeFieldFormatter() const;
  virtual core::String GetDocumentModelPlainText(DocumentModel& documentModel) const;
  virtual bool TryApplyDateAndTimeFormatting(CalculatedFieldValue& value);
  virtual bool TryApplyNumericFormatting(CalculatedFieldValue& value,
                                         const MailMergeCustomSeparators& customSeparators);
  // Never raise: a value that is no date-time or number answers false.
  virtual bool TryGetDateTimeValue(const CalculatedFieldValue& value, double& dateTime) const;
  virtual bool TryGetNumericValue(const CalculatedFieldValue& value, double& number) const;
  virtual bool CanUseSwitchWithoutArgument(core::StringView /*fieldSwitch*/) const { return false; }
  virtual bool IsSwitchWithArgument(core::StringView fieldSwitch) const;
  // Takes the instructions and reads the formatting switches from them.
  virtual void Initialize(PieceTable* pieceTable,
                          std::unique_ptr<InstructionCollection> instructions);
  // The prepare pass's look at the document; nothing by default.
  virtual void BeforeCalculateFields(PieceTable* /*sourcePieceTable*/, Field& /*field*/) {}
  virtual void ApplyFieldFormatting(CalculatedFieldValue& value,
                                    const MailMergeCustomSeparators& customSeparators);
  // The kind's own calculation.
  virtual CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                         MailMergeDataMode mailMergeDataMode,
                                                         Field& field) = 0;
  virtual std::vector<core::String> GetInvariableSwitches() const { return {}; }
  virtual std::vector<core::String> GetNativeSwitches() const { return {}; }
  virtual bool IsSwitchArgumentField(core::StringView /*fieldSwitch*/) const { return false; }

  // A set of the switches "\" + each name.
  static FieldSwitchSet CreateSwitchesWithArgument(std::initializer_list<core::StringView> names);

  // Null before Initialize.
  InstructionCollection* Switches() const { return switches_.get(); }
  const std::optional<core::String>& FrameworkStringFormat() const { return commonStringFormat_; }
  const std::optional<core::String>& DateAndTimeFormatting() const {
    return dateAndTimeFormatting_;
  }
  const std::optional<core::String>& NumericFormatting() const { return numericFormatting_; }
  const std::vector<core::String>& GeneralFormatting() const { return generalFormatting_; }
  bool UseCurrentCultureDateTimeFormat() const { return useCurrentCultureDateTimeFormat_; }

 protected:
  // Formats the value: the \@ or the \# picture, then the general switches; a value that
  // is neither converted nor a document model ends as its text.
  void TryApplyFormatting(CalculatedFieldValue& value,
                          const MailMergeCustomSeparators& customSeparators);
  // "<<TYPE>>" with the result options.
  CalculatedFieldValuePtr CreatePlaceholderValue() const;

 private:
  void ApplyGeneralFormatting(CalculatedFieldValue& value);

  std::optional<core::String> commonStringFormat_;
  std::optional<core::String> dateAndTimeFormatting_;
  std::vector<core::String> generalFormatting_;
  std::optional<core::String> numericFormatting_;
  std::unique_ptr<InstructionCollection> switches_;
  bool useCurrentCultureDateTimeFormat_ = false;
};

}  // namespace qv::wp
