// The report's database components over the platform's SQLite source: a database file
// (named relative to the template's folder), queries whose parameters are bound, and
// tables. Registered for templates and scripts.
#pragma once

#include <memory>

#include "reports/engine/db_datasets.h"

namespace qv::platform::data {
class SQLiteDatabase;
class SQLiteQuery;
class SQLiteTable;
}  // namespace qv::platform::data

namespace qv::report {

class ReportSQLiteDatabase : public CustomDatabase {
 public:
  explicit ReportSQLiteDatabase(platform::components::Component* owner);
  ~ReportSQLiteDatabase() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  String DatabaseName() const override { return databaseName_; }
  void SetDatabaseName(const String& name) override;
  bool Connected() const override;
  void SetConnected(bool on) override;
  // The file: a relative name is taken from the folder of the report's template file.
  String ResolvedFileName() const;
  // Connected on first use.
  platform::data::SQLiteDatabase& Connection();

 private:
  String databaseName_;
  std::unique_ptr<platform::data::SQLiteDatabase> db_;
};

// A query: its SQL lines go to the driver, its parameters are computed and bound at
// every open (the driver keeps its prepared statement). A detail query (with a master)
// opens again at every master record; a parameter left unbound takes the master's field
// of the same name.
class ReportSQLiteQuery : public CustomQuery {
 public:
  explicit ReportSQLiteQuery(platform::components::Component* owner);
  ~ReportSQLiteQuery() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::components::StringList* SQL() const override { return sql_.get(); }
  ReportSQLiteDatabase* Database() const { return database_; }
  void SetDatabase(ReportSQLiteDatabase* database);
  platform::data::SQLiteQuery& Driver() const { return *driver_; }
  void First() override;

 protected:
  void UpdateParams() override;
  void SQLChanged() override;
  void SetMasterSource(platform::data::DataSource* source) override { masterSource_ = source; }
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  std::unique_ptr<platform::components::StringList> sql_;
  platform::data::SQLiteQuery* driver_;
  ReportSQLiteDatabase* database_ = nullptr;
  platform::data::DataSource* masterSource_ = nullptr;
};

class ReportSQLiteTable : public CustomTable {
 public:
  explicit ReportSQLiteTable(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  String TableName() const override;
  void SetTableName(const String& value) override;
  ReportSQLiteDatabase* Database() const { return database_; }
  void SetDatabase(ReportSQLiteDatabase* database);
  void Open() override;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  platform::data::SQLiteTable* driver_;
  ReportSQLiteDatabase* database_ = nullptr;
};

// Registers the three classes for templates and their script classes.
void RegisterReportSQLiteComponents();

}  // namespace qv::report
