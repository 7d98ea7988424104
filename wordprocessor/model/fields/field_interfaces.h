// Interfaces of the fields and mail-merge layer that the model's events carry. The
// field and mail-merge code implements them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class Variant;
}

namespace qv::wp {

// One argument of a field instruction: its text and where it stands in the story.
class IArgument {
 public:
  virtual ~IArgument() = default;
  virtual core::String Value() const { return {}; }
  virtual int32_t StartPosition() const { return 0; }
  virtual int32_t Length() const { return 0; }
};

using ArgumentList = std::vector<std::shared_ptr<IArgument>>;

class CalculateFieldResult;
class Field;
class FieldUpdateOnLoadOptions;
class IMailMergeOptions;
class MailMergeProperties;
class PieceTable;
enum class UpdateFieldOperationType : uint8_t;

// How merge fields are calculated: without merge data, showing the current record, or
// for a final merge, in which a merge field is replaced by its value.
enum class MailMergeDataMode : uint8_t { None, ViewMergedData, FinalMerging };

// The document's field calculator: the prepare pass and the calculation of one field of a
// story, and the bracket around the update of a loaded document's fields (the options may
// be null). The caller owns a returned result; a null result leaves the field unchanged.
class IFieldCalculatorService {
 public:
  virtual ~IFieldCalculatorService() = default;
  virtual std::unique_ptr<CalculateFieldResult> CalculateField(
      PieceTable* pieceTable, Field& field, UpdateFieldOperationType updateType,
      MailMergeDataMode mailMergeDataMode) = 0;
  virtual void PrepareField(PieceTable* pieceTable, Field& field,
                            UpdateFieldOperationType updateType) = 0;
  virtual void BeginUpdateFieldsOnLoad(const FieldUpdateOnLoadOptions* options) = 0;
  virtual void EndUpdateFieldsOnLoad() = 0;
};

// The source of merge-field values; the fields show their type word as a placeholder
// while it is not bound to data.
class IFieldDataService {
 public:
  virtual ~IFieldDataService() = default;
  virtual bool BoundMode() const = 0;
  // The value of a merge field in the current record: with mode None the name between
  // doubled angle brackets ("<<Name>>"), else the record's value, Empty for a null value or a
  // name no column has (`mappedField` is the \m switch). Raises RichTextException "An
  // internal error occurred" while not bound.
  virtual core::Variant GetFieldValue(MailMergeProperties& mailMergeProperties,
                                      const core::String& fieldName, bool mappedField,
                                      MailMergeDataMode mailMergeDataMode, PieceTable* pieceTable,
                                      Field* field) = 0;
};

// A field kind that reads a data column, by name.
class IDataFieldNameOwner {
 public:
  virtual ~IDataFieldNameOwner() = default;
  virtual core::String GetDataFieldName() const = 0;
};

// Record navigation for a merge run. A document's service starts a run: StartMailMerge
// gives a second service over the options' data (or the document's), on the first record to
// merge, or null when there is no ready data or no first record; EndMailMerge ends it.
class IMailMergeDataService : public IFieldDataService {
 public:
  virtual int32_t GetActiveRecord() const = 0;
  virtual int32_t GetRecordCount() const = 0;
  virtual bool MoveFirstRecord() = 0;
  virtual bool MoveNextRecord() = 0;
  virtual std::shared_ptr<IMailMergeDataService> StartMailMerge(IMailMergeOptions& options) = 0;
  // Raises core::InvalidCastException for a service that no run started.
  virtual void EndMailMerge(IFieldDataService& fieldDataService) = 0;
};

// The name of one merge field offered to the host: the data column's name and the text
// shown for it.
class IRichTextMergeFieldName {
 public:
  virtual ~IRichTextMergeFieldName() = default;
  virtual core::String GetDisplayName() const = 0;
  virtual core::String GetName() const = 0;
  virtual void SetDisplayName(const core::String& value) = 0;
  virtual void SetName(const core::String& value) = 0;
};

using MergeFieldNameList = std::vector<std::shared_ptr<IRichTextMergeFieldName>>;

}  // namespace qv::wp
