// The SQLite data source: a database file, queries whose parameters are bound (never
// pasted into the SQL text) and tables whose edits are written back by row id.
#pragma once

#include <memory>

#include "platform/data/dataset.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::platform::data {

// One SQLite database file; opened on first use.
class SQLiteDatabase : public components::Component {
 public:
  explicit SQLiteDatabase(components::Component* owner = nullptr);
  ~SQLiteDatabase() override;
  String ClassName() const override { return u"TSQLiteDatabase"; }

  const String& DatabaseName() const { return databaseName_; }
  // Closes an open connection first.
  void SetDatabaseName(const String& name);
  bool ReadOnly = false;
  // Raises DataError with SQLite's message when the file cannot be opened.
  void Open();
  void Close();
  bool Connected() const { return db_ != nullptr; }
  // Runs statements that return no rows, with the parameters bound by name.
  void ExecSQL(const String& sql, const Params* params = nullptr);
  sqlite3* Handle();
  // Counts the connections opened, so that statements of an earlier one are not reused.
  uint64_t Generation() const { return generation_; }

 private:
  String databaseName_;
  sqlite3* db_ = nullptr;
  uint64_t generation_ = 0;
};

// The rows of a query. Parameters are written ":Name" (also "@Name", "$Name") in the
// SQL and bound by name; edits change the fetched rows only. The prepared statement is
// kept and bound again at the next open, so a query opened once per master record is
// parsed once.
class SQLiteQuery : public DataSet {
 public:
  explicit SQLiteQuery(components::Component* owner = nullptr);
  ~SQLiteQuery() override;
  String ClassName() const override { return u"TSQLiteQuery"; }

  SQLiteDatabase* Database = nullptr;
  const String& SQL() const { return sql_; }
  // Takes the parameter names from the text (values of names kept are kept).
  void SetSQL(const String& sql);
  Params& GetParams() { return params_; }
  void UpdateFieldDefs() override;
  // Forward-only: the statement is stepped on Next and only the current row is held, its
  // values read from the statement when asked (set while closed; see
  // DataSet::Unidirectional). For reading large results once, front to back.
  bool ForwardOnly() const { return forwardOnly_; }
  void SetForwardOnly(bool on);
  // Forward-only: straight from the statement's column, without a variant.
  bool GetFieldData(int32_t index, std::string& data) const override;

 protected:
  void InternalOpen(std::vector<Record>& records) override;
  void InternalClose() override;
  bool InternalNext(Record& record) override;
  bool InternalCurrentValue(int32_t index, Variant& value) const override;
  // The statement text run by open; with `rowIdFirst` its first column is the row id.
  virtual String SelectText(bool& rowIdFirst) const;

 private:
  void Fetch(std::vector<Record>* records, bool definitionsOnly);
  void ReleaseStatement();
  int32_t GetFieldDefsCount() const;
  FieldType FieldDefType(int32_t index) const;
  const String& FieldDefName(int32_t index) const;
  String sql_;
  bool forwardOnly_ = false;
  bool stepped_ = false;  // forward-only: the statement stands on a row
  int firstColumn_ = 0;
  Params params_;
  sqlite3_stmt* statement_ = nullptr;
  String statementText_;
  const SQLiteDatabase* statementDatabase_ = nullptr;
  uint64_t statementGeneration_ = 0;
};

// A whole table; posted and deleted records are written to the file by row id.
class SQLiteTable : public SQLiteQuery {
 public:
  using SQLiteQuery::SQLiteQuery;
  String ClassName() const override { return u"TSQLiteTable"; }
  const String& TableName() const { return tableName_; }
  void SetTableName(const String& name) { tableName_ = name; }

 protected:
  String SelectText(bool& rowIdFirst) const override;
  void InternalPost(Record& record, bool inserted) override;
  void InternalDelete(const Record& record) override;

 private:
  String tableName_;
};

}  // namespace qv::platform::data
