// The platform's data access: field types, field definitions, fields and aggregate
// fields, query parameters, data sources with their data links and the dataset with
// navigation, editing, bookmarks, Locate, filters and events. A dataset holds the records
// its source fetched and edits them in place; a source writes changes back where it can.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/variant.h"
#include "platform/components/component.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::platform::data {

using core::String;
using core::StringView;
using core::Variant;

// The data-access layer's errors (unknown fields, closed datasets, wrong states, lost
// bookmarks, failing sources).
class DataError : public core::Exception {
 public:
  using core::Exception::Exception;
};

enum class FieldType : uint8_t {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  // 8-bit signed and unsigned integers and 32-bit floating point.
  ftShortint,
  ftByte,
  ftSingle
};

enum class DataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// Option bits: Locate's and the filter's.
inline constexpr uint32_t loCaseInsensitive = 1, loPartialKey = 2;
inline constexpr uint32_t foCaseInsensitive = 1, foNoPartialCompare = 2;

enum class ParamType : uint8_t { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class DataLink;
class DataSet;
class DataSource;

// The native binary form of a value of `type` (see DataSet::GetFieldData); false for null.
// A value the type cannot hold fails with a message naming it and `fieldName`.
bool NativeFieldData(const Variant& value, FieldType type, std::string& data,
                     const String& fieldName = {});

// What a dataset tells the links of its data sources: it opened or closed, its records or
// their content changed, or its current record moved (the info is the distance).
enum class DataEvent : uint8_t { deUpdateState, deDataSetChange, deDataSetScroll };

// The description of one field.
class FieldDef : public components::Persistent {
 public:
  String ClassName() const override { return u"TFieldDef"; }
  String Name;
  FieldType DataType = FieldType::ftUnknown;
  int32_t Size = 0;
  bool Required = false;
};

class FieldDefs : public components::Object {
 public:
  explicit FieldDefs(DataSet* dataSet = nullptr) : dataSet_(dataSet) {}
  String ClassName() const override { return u"TFieldDefs"; }
  FieldDef* AddFieldDef();
  void Add(const String& name, FieldType type, int32_t size = 0, bool required = false);
  // Null when there is none; names compare without regard to case.
  FieldDef* Find(StringView name) const;
  int32_t IndexOf(StringView name) const;
  void Clear() { items_.clear(); }
  // Asks the dataset's source for its current definitions.
  void Update();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Raises the list index error out of range.
  FieldDef* Items(int32_t index) const;

 private:
  DataSet* dataSet_;
  std::vector<std::unique_ptr<FieldDef>> items_;
};

// One column of the current record. Owned by its dataset's field list.
class Field : public components::Component {
 public:
  using GetTextEvent = std::function<void(Field& sender, String& text, bool displayText)>;

  Field(DataSet& dataSet, int32_t index, const FieldDef& def);
  String ClassName() const override;

  DataSet& GetDataSet() const { return *dataSet_; }
  int32_t FieldNo() const { return index_ + 1; }
  // The position in the dataset's field list; -1 for a field outside it (an aggregate).
  int32_t Index() const { return index_; }
  const String& FieldName() const { return fieldName_; }
  FieldType DataType() const { return dataType_; }
  int32_t Size() const { return size_; }
  void SetSize(int32_t size) { size_ = size; }
  String DisplayLabel;
  String DisplayName() const { return DisplayLabel.empty() ? fieldName_ : DisplayLabel; }
  bool IsBlob() const;

  // The current record's value (the edit buffer while editing or inserting).
  virtual Variant Value() const;
  // Only while editing or inserting; the value is converted to the field's type.
  void SetValue(const Variant& v);
  Variant OldValue() const;
  bool IsNull() const;
  String AsString() const;
  void SetAsString(const String& s);
  int32_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  double AsDateTime() const;
  int64_t AsCurrency() const;  // scaled by 10000
  // OnGetText when set, else the value's text.
  String DisplayText() const;

  GetTextEvent OnGetText;

 private:
  DataSet* dataSet_;
  int32_t index_;
  String fieldName_;
  FieldType dataType_;
  int32_t size_;
};

// A field whose value summarises the records the filter lets through: its expression is
// "SUM(field)", "AVG(field)", "MIN(field)", "MAX(field)", "COUNT(field)" or "COUNT(*)"
// (null values left out; no record gives Null, COUNT gives 0). It stands outside the
// dataset's field list (Index -1) and lasts while its dataset is closed and reopened.
class AggregateField : public Field {
 public:
  AggregateField(DataSet& dataSet, const String& fieldName, const String& expression);
  String ClassName() const override { return u"TAggregateField"; }
  const String& Expression() const { return expression_; }
  // Null while the dataset is closed; raises DataError for an expression it cannot read.
  Variant Value() const override;

 private:
  String expression_;
};

class Fields : public components::Object {
 public:
  String ClassName() const override { return u"TFields"; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Raises the list index error out of range.
  Field* Items(int32_t index) const;
  Field* FindField(StringView name) const;

 private:
  friend class DataSet;
  std::vector<std::unique_ptr<Field>> items_;
};

class Param : public components::Persistent {
 public:
  String ClassName() const override { return u"TParam"; }
  String Name;
  FieldType DataType = FieldType::ftUnknown;
  ParamType Kind = ParamType::ptInput;
  // Set by every assignment of a value; cleared by Clear.
  bool Bound = false;
  const Variant& Value() const { return value_; }
  void SetValue(const Variant& v);
  void Clear();
  bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
  String Text() const;

 private:
  Variant value_ = Variant::Null();
};

class Params : public components::Persistent {
 public:
  String ClassName() const override { return u"TParams"; }
  Param* Add(const String& name);
  // Raises DataError "Parameter 'Name' not found" when there is none.
  Param* ParamByName(StringView name) const;
  Param* FindParam(StringView name) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  Param* Items(int32_t index) const;
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<Param>> items_;
};

// Links controls and report datasets to a dataset (not owned) and passes the dataset's
// notifications to its data links. Either side may be destroyed first: the other forgets it,
// and the links hear that they are no longer active.
class DataSource : public components::Component {
 public:
  using components::Component::Component;
  ~DataSource() override;
  String ClassName() const override { return u"TDataSource"; }
  DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(DataSet* dataSet);

 private:
  friend class DataLink;
  friend class DataSet;
  // Tells the links of visual controls, the other links, or both.
  void NotifyDataLinks(DataEvent event, int32_t info, bool visualLinks, bool otherLinks);
  void UpdateLinksState();

  DataSet* dataSet_ = nullptr;
  std::vector<DataLink*> dataLinks_;
};

// Follows the dataset of a data source: hears when it opens or closes, when its content
// changes and when its current record moves. A visual control's link hears nothing while
// the dataset's controls are disabled; when they are enabled again it hears once what it
// missed. The link buffers one record: its RecordCount is 1 while the dataset has a current
// record, else 0, and its ActiveRecord is 0.
class DataLink {
 public:
  DataLink() = default;
  DataLink(const DataLink&) = delete;
  DataLink& operator=(const DataLink&) = delete;
  virtual ~DataLink();

  DataSource* GetDataSource() const { return dataSource_; }
  // Attaches to `source` (leaving the previous one); reports a change of Active.
  void SetDataSource(DataSource* source);
  DataSet* GetDataSet() const { return dataSource_ ? dataSource_->GetDataSet() : nullptr; }
  // A data source with an open dataset.
  bool Active() const;
  int32_t ActiveRecord() const { return 0; }
  int32_t RecordCount() const;
  bool VisualControl = false;

 protected:
  virtual void ActiveChanged() {}
  virtual void DataSetChanged() {}
  virtual void DataSetScrolled(int32_t distance) {
    (void)distance;
    DataSetChanged();
  }

 private:
  friend class DataSource;
  void HandleDataEvent(DataEvent event, int32_t info);
  // Reports ActiveChanged when Active differs from what the link last reported.
  void UpdateState();

  DataSource* dataSource_ = nullptr;
  bool reportedActive_ = false;
};

// A dataset: its records in memory with a cursor over those the filter lets through.
// Subclasses fetch the records (InternalOpen) and may write changes back.
class DataSet : public components::Component {
 public:
  using NotifyEvent = std::function<void(DataSet& sender)>;
  using FilterRecordEvent = std::function<void(DataSet& sender, bool& accept)>;

  explicit DataSet(components::Component* owner = nullptr);
  ~DataSet() override;
  String ClassName() const override { return u"TDataSet"; }

  // ---- state and navigation ----
  bool Active() const { return state_ != DataSetState::dsInactive; }
  void SetActive(bool on);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  DataSetState State() const { return state_; }
  void First();
  void Last();
  void Next();
  void Prior();
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool IsEmpty() const;
  // From 1; 0 without a current record.
  int32_t RecNo() const;
  // The records the filter lets through.
  int32_t RecordCount() const;

  // ---- fields ----
  Fields& GetFields() { return fields_; }
  FieldDefs& GetFieldDefs() { return fieldDefs_; }
  int32_t FieldCount() const { return fields_.Count(); }
  // An ordinary field first, then an aggregate field; names compare without regard to case.
  Field* FindField(StringView name) const;
  Fields& GetAggFields() { return aggFields_; }
  const Fields& GetAggFields() const { return aggFields_; }
  // Raises DataError for a name that a field or aggregate field already has.
  AggregateField* AddAggregateField(const String& fieldName, const String& expression);
  // Raises DataError "Field 'Name' not found" when there is none.
  Field* FieldByName(StringView name) const;
  void GetFieldNames(components::StringList& list) const;

  // ---- editing ----
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();

  // ---- bookmarks, search, filter ----
  // The current record's bookmark bytes (empty without one).
  std::vector<uint8_t> GetBookmark() const;
  // Raises DataError "Record not found" for a bookmark of no visible record.
  void GotoBookmark(const std::vector<uint8_t>& bookmark);
  void FreeBookmark(const std::vector<uint8_t>&) {}
  // Key fields separated by ';'; several keys take a variant array of values.
  bool Locate(StringView keyFields, const Variant& keyValues, uint32_t options);
  bool FindFirst();
  bool FindLast();
  bool FindNext();
  bool FindPrior();
  const String& Filter() const { return filter_; }
  void SetFilter(const String& text);
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool on);
  uint32_t FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(uint32_t options);
  // While disabled, the links of visual controls hear nothing; the last EnableControls
  // tells them once what they missed.
  void EnableControls();
  void DisableControls() { ++disableCount_; }
  bool ControlsDisabled() const { return disableCount_ > 0; }

  NotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit,
      AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete,
      BeforeScroll, AfterScroll, OnCalcFields, OnNewRecord, BeforeRefresh, AfterRefresh;
  // The field list was made anew (on open, or by a refresh that changed the columns).
  NotifyEvent OnFieldsChanged;
  FilterRecordEvent OnFilterRecord;

  // ---- for fields and sources ----
  Variant FieldValue(int32_t index) const;
  // The current record's value of field `index` in its native binary form: zero-terminated
  // UTF-8 for 8-bit texts, zero-terminated UTF-16 for wide texts, little-endian integers
  // (16-bit for Boolean, 1 or 0), doubles for float and currency, the day number (day 1 is
  // 0001-01-01) for dates, milliseconds since midnight for times and milliseconds since the
  // start of day 0 (a double) for date-times. False for a null value; raises DataError for
  // a field type without a native form.
  virtual bool GetFieldData(int32_t index, std::string& data) const;
  // Stepped one record at a time: only the current record is held, Prior and Last are not
  // offered, First reads the records anew and the filter is not applied.
  bool Unidirectional() const { return unidirectional_; }
  Variant OldFieldValue(int32_t index) const;
  void SetFieldValue(int32_t index, const Variant& v);
  // Refreshes the definitions from the source without opening.
  virtual void UpdateFieldDefs() {}
  // Reads the records again from the source (an open dataset in browse state), keeping
  // the position where the records allow; nothing while inactive.
  void Refresh();

 protected:
  struct Record {
    int64_t Id = 0;
    std::vector<Variant> Values;
  };
  // Fills the field definitions and the records.
  virtual void InternalOpen(std::vector<Record>& records) = 0;
  virtual void InternalClose() {}
  // Write a posted or deleted record back to the source (nothing by default).
  virtual void InternalPost(Record& record, bool inserted) { (void)record, (void)inserted; }
  virtual void InternalDelete(const Record& record) { (void)record; }
  int64_t NextRecordId() { return ++lastId_; }
  // For a unidirectional dataset (set while closed): InternalOpen gives at most the first
  // record, InternalNext replaces it by the next one (false at the end), and
  // InternalCurrentValue may give a value of the current record without its variant.
  void SetUnidirectional(bool on) { unidirectional_ = on; }
  virtual bool InternalNext(Record& record) {
    (void)record;
    return false;
  }
  virtual bool InternalCurrentValue(int32_t index, Variant& value) const {
    (void)index, (void)value;
    return false;
  }

 private:
  friend class AggregateField;
  friend class DataSource;
  // Tells the links of every data source over this dataset.
  void SendDataEvent(DataEvent event, int32_t info);
  void CheckActive() const;
  void CheckBrowse() const;
  void Fire(const NotifyEvent& e) {
    if (e) e(*this);
  }
  void Scroll(const std::function<void()>& move);
  void Refilter(int64_t keepId);
  // Takes the records InternalOpen gave and makes the fields anew when asked.
  void TakeRecords(std::vector<Record>& records, bool makeFields);
  bool Accepts(const Record& r);
  const Record* Current() const;
  bool Matches(const Record& r, int32_t field, const Variant& key, uint32_t options) const;
  bool FindFrom(int32_t start, int32_t step);

  DataSetState state_ = DataSetState::dsInactive;
  std::vector<Record> records_;
  std::vector<size_t> visible_;  // positions in records_
  int32_t cur_ = -1;             // position in visible_
  bool bof_ = true, eof_ = true;
  std::vector<Variant> buffer_;
  int32_t insertAt_ = -1;  // visible position the inserted record goes before (-1: end)
  Fields fields_;
  FieldDefs fieldDefs_{this};
  String filter_;
  bool filtered_ = false;
  uint32_t filterOptions_ = 0;
  struct FilterNode;
  std::shared_ptr<FilterNode> filterTree_;
  int32_t disableCount_ = 0;
  // An event the disabled visual links missed.
  bool missedEvent_ = false;
  int64_t lastId_ = 0;
  bool unidirectional_ = false;
  Fields aggFields_;
  std::vector<DataSource*> dataSources_;
};

}  // namespace qv::platform::data
