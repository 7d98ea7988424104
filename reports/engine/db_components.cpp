// The SQLite database, query and table components of report templates.
#include "reports/engine/db_components.h"

#include <cstdio>

#include "core/date_time.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/data/sqlite_source.h"
#include "reports/model/template/report.h"
#include "reports/script/bindings.h"
#include "reports/script/script.h"

namespace qv::report {

namespace pc = platform::components;
namespace pd = platform::data;

namespace {

// A date as the ISO text the SQLite source reads back ("YYYY-MM-DD", with
// " HH:MM:SS" for a date and time, "HH:MM:SS" for a time).
core::Variant SQLiteDateText(const core::Variant& v, pd::FieldType type) {
  // Null, text and values with no number in them go through unchanged; only a numeric date is
  // rewritten.
  double d = 0;
  if (v.IsNull() || v.IsText() || !v.TryAsDouble(d)) return v;
  int32_t y = 0, mo = 0, day = 0, h = 0, mi = 0, se = 0, ms = 0;
  core::DecodeDate(d, y, mo, day);
  core::DecodeTime(d, h, mi, se, ms);
  char buffer[48];
  // The same moment gives "14:05:00" as a time, "2024-03-05" as a date and "2024-03-05 14:05:00"
  // for other types. Milliseconds are dropped.
  if (type == pd::FieldType::ftTime)
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, mi, se);
  else if (type == pd::FieldType::ftDate)
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, mo, day);
  else
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, day, h, mi, se);
  return core::Variant(core::U16(buffer));
}

}  // namespace

// ---- database ----------------------------------------------------------------------

const ClassInfo& ReportSQLiteDatabase::StaticClassInfo() {
  using D = ReportSQLiteDatabase;
  static const ClassInfo info(u"TrpSQLiteDatabase", &CustomDatabase::StaticClassInfo(),
                              pc::PropertyTable<D>()
                                  .String(
                                      u"DatabaseName", [](const D& d) { return d.DatabaseName(); },
                                      [](D& d, const String& v) { d.SetDatabaseName(v); })
                                  .Boolean(
                                      u"Connected", [](const D& d) { return d.Connected(); },
                                      [](D& d, bool v) { d.SetConnected(v); })
                                  .Default(0)
                                  .Take(),
                              pc::ComponentFactory<D>());
  return info;
}

ReportSQLiteDatabase::ReportSQLiteDatabase(pc::Component* owner)
    : CustomDatabase(owner), db_(std::make_unique<pd::SQLiteDatabase>()) {}

ReportSQLiteDatabase::~ReportSQLiteDatabase() = default;

// An open connection still belongs to the old file, so it is closed; the next call to Connection()
// opens the new one.
void ReportSQLiteDatabase::SetDatabaseName(const String& name) {
  db_->Close();
  databaseName_ = name;
}

// With the report at /work/reports/a.tpl, "data.db" becomes /work/reports/data.db. A name starting
// with a slash, a report without a file name and a file name without a folder all leave the name
// as it is.
String ReportSQLiteDatabase::ResolvedFileName() const {
  if (databaseName_.empty() || databaseName_.front() == u'/') return databaseName_;
  Report* report = GetReport();
  if (!report || report->FileName().empty()) return databaseName_;
  const String& file = report->FileName();
  const size_t slash = file.rfind(u'/');
  return slash == String::npos ? databaseName_ : file.substr(0, slash + 1) + databaseName_;
}

bool ReportSQLiteDatabase::Connected() const {
  return db_->Connected();
}

// Asking for the present state does nothing. BeforeConnect can refuse by clearing its argument;
// the database then stays closed and no exception is raised here.
void ReportSQLiteDatabase::SetConnected(bool on) {
  if (on == Connected()) return;
  if (!on) {
    db_->Close();
    AfterDisconnect();
    return;
  }
  bool allowed = true;
  BeforeConnect(allowed);
  if (!allowed) return;
  // Resolved at each connect and not when the name is set, because the report's own file name may
  // be set or changed later.
  db_->SetDatabaseName(ResolvedFileName());
  db_->Open();
}

// Opens on demand for the query and the table. If BeforeConnect refuses, the returned database is
// still closed.
pd::SQLiteDatabase& ReportSQLiteDatabase::Connection() {
  if (!Connected()) SetConnected(true);
  return *db_;
}

// ---- query -------------------------------------------------------------------------

const ClassInfo& ReportSQLiteQuery::StaticClassInfo() {
  using Q = ReportSQLiteQuery;
  static const ClassInfo info(
      u"TrpSQLiteQuery", &CustomQuery::StaticClassInfo(),
      pc::PropertyTable<Q>()
          .template Reference<ReportSQLiteDatabase>(u"Database", &Q::Database, &Q::SetDatabase)
          .Take(),
      pc::ComponentFactory<Q>());
  return info;
}

// The order matters: the raw pointer is taken before ownership moves to the base, and the hooks
// come last because they look up the owned dataset and the SQL list.
ReportSQLiteQuery::ReportSQLiteQuery(pc::Component* owner)
    : CustomQuery(owner), sql_(std::make_unique<pc::StringList>()) {
  auto driver = std::make_unique<pd::SQLiteQuery>();
  driver_ = driver.get();
  OwnDataSet(std::move(driver));
  InstallDriverHooks();
}

// The database must not keep a pointer to a dead query, and the list's change handler captures
// this object, so both ties are cut before the members go.
ReportSQLiteQuery::~ReportSQLiteQuery() {
  if (database_) database_->RemoveFreeNotification(this);
  sql_->OnChange = nullptr;
}

// Only records the link and detaches the driver. The connection is made at the next open, so
// setting this property while a template loads opens no file.
void ReportSQLiteQuery::SetDatabase(ReportSQLiteDatabase* database) {
  if (database_) database_->RemoveFreeNotification(this);
  database_ = database;
  if (database_) database_->FreeNotification(this);
  driver_->Close();
  driver_->Database = nullptr;
}

// The database announces that it is going away: the driver is closed and let go before its
// connection disappears.
void ReportSQLiteQuery::Notification(pc::Component* component, pc::Operation operation) {
  CustomQuery::Notification(component, operation);
  if (operation == pc::Operation::Remove && component == database_) {
    database_ = nullptr;
    driver_->Close();
    driver_->Database = nullptr;
  }
}

// The driver takes the new text first; the base then rebuilds the report's parameter list from the
// same text.
void ReportSQLiteQuery::SQLChanged() {
  driver_->SetSQL(sql_->Text());
  CustomQuery::SQLChanged();
}

// Runs from the driver's BeforeOpen hook. It attaches the connection, computes and binds the
// report's parameters, turns dates into text and then fills the rest from the master.
void ReportSQLiteQuery::UpdateParams() {
  // Skipped while loading, when the database's properties may not have been read yet.
  if (database_ && !IsLoading()) driver_->Database = &database_->Connection();
  pd::Params& driverParams = driver_->GetParams();
  UpdateDriverParams(driverParams);
  for (int32_t i = 0; i < driverParams.Count(); ++i) {
    pd::Param* p = driverParams.Items(i);
    // SQLite has no date type of its own, so a date must be bound in the text form its date
    // functions use. Unbound parameters have nothing to convert.
    if (p->Bound && (p->DataType == pd::FieldType::ftDate || p->DataType == pd::FieldType::ftTime ||
                     p->DataType == pd::FieldType::ftDateTime))
      p->SetValue(SQLiteDateText(p->Value(), p->DataType));
  }
  // Parameters without a value of their own take the master's field of that name.
  pd::DataSet* master = masterSource_ ? masterSource_->GetDataSet() : nullptr;
  if (!master || !master->Active()) return;
  for (int32_t i = 0; i < driverParams.Count(); ++i) {
    pd::Param* p = driverParams.Items(i);
    // In "where order_id = :order_id", a parameter without an expression or value takes the
    // master's order_id. A name the master lacks stays unbound.
    if (p->Bound) continue;
    if (pd::Field* f = master->FindField(p->Name)) p->SetValue(f->Value());
  }
}

// Closing is enough to run the query again: the base First finds the driver inactive and opens it,
// which fires BeforeOpen and so computes the parameters anew.
void ReportSQLiteQuery::First() {
  // A detail runs again for the master's current record.
  if (Master() && driver_->Active()) driver_->Close();
  CustomQuery::First();
}

// ---- table -------------------------------------------------------------------------

const ClassInfo& ReportSQLiteTable::StaticClassInfo() {
  using T = ReportSQLiteTable;
  static const ClassInfo info(
      u"TrpSQLiteTable", &CustomTable::StaticClassInfo(),
      pc::PropertyTable<T>()
          .template Reference<ReportSQLiteDatabase>(u"Database", &T::Database, &T::SetDatabase)
          .Take(),
      pc::ComponentFactory<T>());
  return info;
}

// The base class owns the driver; driver_ is a typed view of it and must not be deleted.
ReportSQLiteTable::ReportSQLiteTable(pc::Component* owner) : CustomTable(owner) {
  auto driver = std::make_unique<pd::SQLiteTable>();
  driver_ = driver.get();
  OwnDataSet(std::move(driver));
}

String ReportSQLiteTable::TableName() const {
  return driver_->TableName();
}

// The rows on show belong to the old table, so the driver is closed before the name changes.
void ReportSQLiteTable::SetTableName(const String& value) {
  driver_->Close();
  driver_->SetTableName(value);
}

void ReportSQLiteTable::SetDatabase(ReportSQLiteDatabase* database) {
  if (database_) database_->RemoveFreeNotification(this);
  database_ = database;
  if (database_) database_->FreeNotification(this);
  driver_->Close();
  driver_->Database = nullptr;
}

// A table has no parameter hook like the query's, so the connection is attached here, just before
// opening. An active driver keeps the one it has.
void ReportSQLiteTable::Open() {
  if (database_ && !driver_->Active()) driver_->Database = &database_->Connection();
  CustomTable::Open();
}

void ReportSQLiteTable::Notification(pc::Component* component, pc::Operation operation) {
  CustomTable::Notification(component, operation);
  if (operation == pc::Operation::Remove && component == database_) {
    database_ = nullptr;
    driver_->Close();
    driver_->Database = nullptr;
  }
}

// ---- registration ------------------------------------------------------------------

namespace {

// Makes the three classes known to a script, each under the name of its script ancestor, so that
// scripts see the inherited members too.
class SQLiteComponentsModule : public script::RTTIModule {
 public:
  explicit SQLiteComponentsModule(script::Script& s) : RTTIModule(s) {
    s.AddClass(ReportSQLiteDatabase::StaticClassInfo(), u"TrpCustomDatabase");
    s.AddClass(ReportSQLiteQuery::StaticClassInfo(), u"TrpCustomQuery");
    s.AddClass(ReportSQLiteTable::StaticClassInfo(), u"TrpCustomTable");
  }
};

}  // namespace

void RegisterReportSQLiteComponents() {
  pc::RegisterClass(ReportSQLiteDatabase::StaticClassInfo());
  pc::RegisterClass(ReportSQLiteQuery::StaticClassInfo());
  pc::RegisterClass(ReportSQLiteTable::StaticClassInfo());
  // The address of this variable identifies the module, so it has to be static: a local one could
  // have another address at each call.
  static const char key = 0;
  script::AddRTTIModule(
      &key, [](script::Script& s) { return std::make_unique<SQLiteComponentsModule>(s); });
}

}  // namespace qv::report
