// SQLite connections, queries with bound parameters and tables written back by row id.
#include "platform/data/sqlite_source.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cwctype>

#include "core/date_time.h"

#include "core/strings.h"
#include "platform/text/case_mapping.h"

namespace qv::platform::data {

namespace {

// Runs SQL against a SQLite file and feeds the rows to datasets as records. A database object
// opens its connection on first use, and a query prepares its text, binds its parameters by name
// and turns column values into variants. The prepared statement is kept between openings and
// belongs to one connection, so the query compares text, database and connection generation before
// using it again. Rows are either all copied into records or, in forward-only mode, read straight
// from the statement's current row. The table builds its own SELECT with the row id in front, and
// that id later addresses the row for updates and deletes.
[[noreturn]] void Fail(sqlite3* db, const String& context) {
  String message = context;
  if (db) message += u": " + core::U16(sqlite3_errmsg(db));
  throw DataError(message);
}

// Finalizes the statement when it goes out of scope.
struct Statement {
  sqlite3_stmt* Handle = nullptr;
  // Finalizing a null handle does nothing, so a failed prepare, or a handle passed on and set to
  // null, needs no special case.
  ~Statement() { sqlite3_finalize(Handle); }
};

// Compiles the first statement of the text; the position where SQLite stopped reading is not asked
// for. On failure `st` holds a null handle and a DataError carries SQLite's message.
void Prepare(sqlite3* db, const String& sql, Statement& st) {
  const std::string text = core::U8(sql);
  if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &st.Handle, nullptr) !=
      SQLITE_OK)
    Fail(db, u"Cannot prepare the statement");
}

// `index` counts from 1, as SQLite's bind functions do. The variant's type, not a field or
// parameter type, decides how the value is stored.
void BindValue(sqlite3* db, sqlite3_stmt* st, int index, const Variant& v) {
  int rc = SQLITE_OK;
  double d = 0;
  int64_t i = 0;
  switch (v.Type()) {
    case core::VariantType::Empty:
    case core::VariantType::Null:
      rc = sqlite3_bind_null(st, index);
      break;
    case core::VariantType::String: {
      const std::string s = core::U8(v.AsString());
      // SQLITE_TRANSIENT makes SQLite copy the bytes at once. This is needed because `s` is gone
      // when the case ends, while the statement is stepped later.
      rc = sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    case core::VariantType::ByteString: {
      const std::string& b = v.AsByteString();
      // An empty byte string still has a non-null data pointer, so it is bound as a blob of length
      // zero and not as NULL.
      rc = sqlite3_bind_blob(st, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      break;
    }
    case core::VariantType::Boolean:
      rc = sqlite3_bind_int(st, index, v.AsBoolean() ? 1 : 0);
      break;
    case core::VariantType::Double:
    case core::VariantType::Single:
    case core::VariantType::Date:
    case core::VariantType::Currency:
      // Dates go in as their day number and currency as its double value, so both are stored as
      // REAL unless the column's affinity changes them.
      v.TryAsDouble(d);
      rc = sqlite3_bind_double(st, index, d);
      break;
    default:
      // The integer form is tried first because a double is exact only up to 2^53; larger 64-bit
      // values would lose their last digits.
      if (v.TryAsInt64(i))
        rc = sqlite3_bind_int64(st, index, i);
      else if (v.TryAsDouble(d))
        rc = sqlite3_bind_double(st, index, d);
      else
        rc = sqlite3_bind_null(st, index);
  }
  if (rc != SQLITE_OK) Fail(db, u"Cannot bind a parameter");
}

// Binds each named parameter of the statement to the parameter of that name; a name
// without a parameter fails.
void BindParams(sqlite3* db, sqlite3_stmt* st, const Params* params) {
  // A name used twice in the same spelling has one index in SQLite, so it is bound once. A
  // parameter that was given no value has a Null variant and binds NULL.
  const int n = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(st, i);
    // SQLite returns no name for a plain "?", and such a parameter could not be matched with the
    // list. The table's own "?" statements therefore call BindValue directly.
    if (!raw || !raw[0] || !raw[1]) throw DataError(u"Unnamed parameters are not supported");
    // SQLite's name includes the leading ':', '@' or '$', which the parameter list leaves out:
    // ":id" is looked up as "id".
    const String name = core::U16(raw + 1);
    const Param* p = params ? params->FindParam(name) : nullptr;
    if (!p) throw DataError(u"Parameter '" + name + u"' not found");
    BindValue(db, st, i, p->Value());
  }
}

// Picks a field type from the column's declared type, or from the storage class of the first row's
// value when there is no usable declaration, as for an expression. The declaration is searched for
// words, so the order of the tests matters: a longer word has to come before a shorter one it
// contains.
FieldType TypeOfDeclaration(const char* declared, int storage, int32_t& size) {
  size = 0;
  if (declared && *declared) {
    const String d = platform::text::ToUpper(core::U16(declared));
    auto has = [&d](const char16_t* w) { return d.find(w) != String::npos; };
    if (has(u"BOOL")) return FieldType::ftBoolean;
    // Must precede the plain INT test, which would also match BIGINT and give a 32-bit field.
    if (has(u"BIGINT") || has(u"INT8")) return FieldType::ftLargeint;
    if (has(u"TINYINT") || has(u"INT1"))
      return has(u"UNSIGNED") ? FieldType::ftByte : FieldType::ftShortint;
    if (has(u"INT")) return FieldType::ftInteger;
    // DATETIME contains both DATE and TIME, and TIMESTAMP contains TIME, so these two are tested
    // before the shorter words.
    if (has(u"DATETIME") || has(u"TIMESTAMP")) return FieldType::ftDateTime;
    if (has(u"DATE")) return FieldType::ftDate;
    if (has(u"TIME")) return FieldType::ftTime;
    if (has(u"CHAR") || has(u"TEXT") || has(u"CLOB")) {
      // Takes the length from the parentheses: VARCHAR(40) gives 40. Without a readable number the
      // size stays 0, which becomes 255 for a CHAR type and remains 0 for TEXT and CLOB.
      const size_t open = d.find(u'(');
      int64_t n = 0;
      if (open != String::npos) {
        const size_t close = d.find(u')', open);
        if (close != String::npos && core::TryStrToInt64(d.substr(open + 1, close - open - 1), n))
          size = static_cast<int32_t>(n);
      }
      if (has(u"TEXT") || has(u"CLOB")) return FieldType::ftMemo;
      if (size == 0) size = 255;
      return FieldType::ftWideString;
    }
    if (has(u"BLOB")) return FieldType::ftBlob;
    if (has(u"FLOAT4") || has(u"SINGLE")) return FieldType::ftSingle;
    if (has(u"REAL") || has(u"FLOA") || has(u"DOUB") || has(u"NUMERIC") || has(u"DECIMAL"))
      return FieldType::ftFloat;
  }
  // Reached without a declaration or with one that holds none of the words above. The default also
  // covers text and NULL, so an expression whose first value is NULL becomes a wide string of 255.
  switch (storage) {
    case SQLITE_INTEGER:
      return FieldType::ftLargeint;
    case SQLITE_FLOAT:
      return FieldType::ftFloat;
    case SQLITE_BLOB:
      return FieldType::ftBlob;
    default:
      size = 255;
      return FieldType::ftWideString;
  }
}

// "YYYY-MM-DD[ HH:MM[:SS]]" or a number of days.
bool DateOfText(const std::string& s, double& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  const int n = std::sscanf(s.c_str(), "%d-%d-%d%*[ T]%d:%d:%d", &y, &mo, &d, &h, &mi, &se);
  // A date alone fills three numbers and leaves the time at zero; anything less is not a date.
  // Either a space or a 'T' may stand before the time.
  if (n < 3) return false;
  double date = 0;
  if (!core::TryEncodeDate(y, mo, d, date)) return false;
  // The time becomes a fraction of a day: 06:30 is 23400 seconds, and 23400 / 86400 adds about
  // 0.2708. Fractions of a second are not read.
  out = date + (h * 3600.0 + mi * 60.0 + se) / 86400.0;
  return true;
}

// Converts one column of the statement's current row. SQLite stores a type with each value, not
// with the column, so the stored type leads and the field type only refines the result. A value
// that does not fit its field type keeps its stored form.
Variant ColumnValue(sqlite3_stmt* st, int col, FieldType type) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return Variant::Null();
    case SQLITE_INTEGER: {
      const int64_t v = sqlite3_column_int64(st, col);
      if (type == FieldType::ftBoolean) return Variant(v != 0);
      if (type == FieldType::ftFloat || type == FieldType::ftSingle)
        return Variant(static_cast<double>(v));
      if (type == FieldType::ftDate || type == FieldType::ftDateTime || type == FieldType::ftTime)
        return Variant::FromDate(static_cast<double>(v));
      // A large-integer field gets a 64-bit variant even for small values. Other types get 32 bits
      // where the value fits and 64 bits where it does not, so nothing is cut off.
      if (type != FieldType::ftLargeint && v >= INT32_MIN && v <= INT32_MAX)
        return Variant(static_cast<int32_t>(v));
      return Variant(v);
    }
    case SQLITE_FLOAT: {
      const double v = sqlite3_column_double(st, col);
      if (type == FieldType::ftDate || type == FieldType::ftDateTime || type == FieldType::ftTime)
        return Variant::FromDate(v);
      return Variant(v);
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, col));
      // SQLite returns a null pointer for a blob of length zero, hence the empty literal. The
      // explicit length keeps zero bytes inside the data.
      return Variant::FromByteString(
          std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(st, col))));
    }
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      // The length is asked for after the text, because sqlite3_column_text may convert the value
      // and the byte count has to be that of the UTF-8 form.
      const std::string s(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
      double date = 0;
      // Text that does not read as a date stays text, so one odd row does not make the fetch fail.
      // Text in a time field is not parsed here.
      if ((type == FieldType::ftDate || type == FieldType::ftDateTime) && DateOfText(s, date))
        return Variant::FromDate(date);
      return Variant(core::U16(s));
    }
  }
}

// Makes a name usable as an SQL identifier even with spaces or keywords in it. Inner quotes are
// doubled: a"b becomes "a""b".
String QuoteIdentifier(const String& name) {
  String out = u"\"";
  for (char16_t c : name) {
    if (c == u'"') out += u'"';
    out += c;
  }
  return out + u"\"";
}

// The names a statement's text binds, in order of first appearance; quoted text skipped.
std::vector<String> ParameterNames(const String& sql) {
  std::vector<String> names;
  char16_t quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    const char16_t c = sql[i];
    if (quote) {
      // A doubled quote inside a literal needs no extra test: in 'it''s' the second quote ends the
      // literal and the third opens it again at once.
      if (c == quote) quote = 0;
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'`') {
      quote = c;
      continue;
    }
    // A letter or underscore must follow the mark, so a colon before a digit or a space is not
    // taken for a parameter.
    if ((c == u':' || c == u'@' || c == u'$') && i + 1 < sql.size() &&
        (std::iswalpha(sql[i + 1]) || sql[i + 1] == u'_')) {
      size_t j = i + 1;
      while (j < sql.size() && (std::iswalnum(sql[j]) || sql[j] == u'_')) ++j;
      const String name = sql.substr(i + 1, j - i - 1);
      bool known = false;
      // Names compare without regard to case, so :Id and :ID give one entry, spelled as it first
      // appeared.
      for (const String& n : names) known = known || platform::text::CompareText(n, name) == 0;
      if (!known) names.push_back(name);
      // Stops on the name's last character, as the loop's own increment then moves past it.
      i = j - 1;
    }
  }
  return names;
}

}  // namespace

// ---- database ----------------------------------------------------------------------

SQLiteDatabase::SQLiteDatabase(components::Component* owner) : components::Component(owner) {}

SQLiteDatabase::~SQLiteDatabase() {
  Close();
}

// Closing first makes the next use of the handle open the new file; nothing is opened here.
void SQLiteDatabase::SetDatabaseName(const String& name) {
  Close();
  databaseName_ = name;
}

void SQLiteDatabase::Open() {
  if (db_) return;
  const std::string path = core::U8(databaseName_);
  const int flags = ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails. The message is read from it
    // before it is closed, and `db_` stays null, so a later call can try again.
    const String message = u"Cannot open the database " + databaseName_ +
                           (db ? u": " + core::U16(sqlite3_errmsg(db)) : String());
    sqlite3_close(db);
    throw DataError(message);
  }
  db_ = db;
  // Unique across every database object, so that a new object at a freed one's address
  // never passes for it.
  static std::atomic<uint64_t> connections{0};
  // A new number for each successful opening lets queries notice that a statement they kept
  // belongs to an earlier connection.
  generation_ = ++connections;
}

void SQLiteDatabase::Close() {
  // sqlite3_close_v2 is used because queries may still keep prepared statements. SQLite then holds
  // the connection until the last of them is finalized, so finalizing them later stays valid.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Opens the connection when needed, so callers need no separate Open; a failure to open comes out
// here as a DataError.
sqlite3* SQLiteDatabase::Handle() {
  Open();
  return db_;
}

void SQLiteDatabase::ExecSQL(const String& sql, const Params* params) {
  sqlite3* db = Handle();
  Statement st;
  Prepare(db, sql, st);
  BindParams(db, st.Handle, params);
  int rc = SQLITE_ROW;
  // Rows are stepped over and dropped; the statement has done all its work only when SQLite
  // reports SQLITE_DONE.
  while ((rc = sqlite3_step(st.Handle)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Fail(db, u"Cannot run the statement");
}

// ---- query -------------------------------------------------------------------------

SQLiteQuery::SQLiteQuery(components::Component* owner) : DataSet(owner) {}

SQLiteQuery::~SQLiteQuery() {
  // Closing here and not just in the base destructor matters: InternalClose still reaches this
  // class, and the statement it resets has not been finalized yet.
  Close();
  ReleaseStatement();
}

void SQLiteQuery::ReleaseStatement() {
  sqlite3_finalize(statement_);
  statement_ = nullptr;
  statementText_.clear();
  statementDatabase_ = nullptr;
}

// Replaces the text and rebuilds the parameter list from it. Parameters whose names occur in both
// texts keep their type and value: going from ":id" set to 5 to ":id, :x" leaves id at 5 and x
// unset. Param pointers obtained earlier are no longer valid afterwards.
void SQLiteQuery::SetSQL(const String& sql) {
  Close();
  ReleaseStatement();
  sql_ = sql;
  // The new list is built aside because the old values are still being read from `params_`, which
  // is cleared afterwards.
  Params kept;
  for (const String& name : ParameterNames(sql)) {
    Param* p = kept.Add(name);
    if (const Param* old = params_.FindParam(name)) {
      p->DataType = old->DataType;
      // Assigning a value marks a parameter as bound, so an unset one is skipped to keep it unset.
      if (old->Bound) p->SetValue(old->Value());
    }
  }
  params_.Clear();
  for (int32_t i = 0; i < kept.Count(); ++i) {
    Param* p = params_.Add(kept.Items(i)->Name);
    p->DataType = kept.Items(i)->DataType;
    if (kept.Items(i)->Bound) p->SetValue(kept.Items(i)->Value());
  }
}

// A plain query has no row id in front. A subclass that sets the flag must select the id as its
// first column, since Fetch treats that column as the record's id and not as a field.
String SQLiteQuery::SelectText(bool& rowIdFirst) const {
  rowIdFirst = false;
  return sql_;
}

void SQLiteQuery::UpdateFieldDefs() {
  // An open dataset already has its definitions, and a second fetch would reset the statement a
  // forward-only dataset is standing on.
  if (!Active()) Fetch(nullptr, true);
}

void SQLiteQuery::InternalOpen(std::vector<Record>& records) {
  Fetch(&records, false);
}

// Prepares or reuses the statement, binds the parameters, rebuilds the field definitions and then
// reads the rows. With `definitionsOnly` nothing is stepped and `records` may be null; columns
// without a declaration then count as text.
void SQLiteQuery::Fetch(std::vector<Record>* records, bool definitionsOnly) {
  if (!Database) throw DataError(u"No database for " + Name());
  sqlite3* db = Database->Handle();
  bool rowIdFirst = false;
  const String text = SelectText(rowIdFirst);
  // A statement works only on the connection that prepared it. The generation catches the case
  // where the same database object was closed and opened again.
  if (statement_ && (text != statementText_ || statementDatabase_ != Database ||
                     statementGeneration_ != Database->Generation()))
    ReleaseStatement();
  if (statement_) {
    // SQLite refuses to bind to a statement that is still being stepped, so the reset comes first.
    // Clearing the bindings drops values of the previous run.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  } else {
    Statement made;
    Prepare(db, text, made);
    statement_ = made.Handle;
    // Ownership has moved to `statement_`; without this line the local's destructor would finalize
    // the statement just kept.
    made.Handle = nullptr;
    statementText_ = text;
    statementDatabase_ = Database;
    statementGeneration_ = Database->Generation();
  }
  // The kept statement is reset whichever way this fetch ends, except when a forward-only
  // fetch ends well: it then stays on its first row.
  struct ResetAfter {
    sqlite3_stmt* Handle;
    bool Keep = false;
    ~ResetAfter() {
      // A statement left in the middle of its rows keeps its read transaction open, which can hold
      // up writers; the reset ends it, also when an exception leaves this method.
      if (!Keep) sqlite3_reset(Handle);
    }
  } st{statement_};
  BindParams(db, st.Handle, &params_);
  // With a row id in front, result column c is field c - first: for "rowid, a, b" there are three
  // columns, two fields, and column 1 is field 0.
  const int first = rowIdFirst ? 1 : 0;
  const int columns = sqlite3_column_count(st.Handle);
  FieldDefs& defs = GetFieldDefs();
  defs.Clear();
  // The first step comes before the definitions because storage classes can be read only from a
  // row. The loops below therefore start with this row already in hand.
  int rc = definitionsOnly ? SQLITE_DONE : sqlite3_step(st.Handle);
  for (int c = first; c < columns; ++c) {
    int32_t size = 0;
    const int storage = rc == SQLITE_ROW ? sqlite3_column_type(st.Handle, c) : SQLITE_TEXT;
    const FieldType type = TypeOfDeclaration(sqlite3_column_decltype(st.Handle, c), storage, size);
    String name = core::U16(sqlite3_column_name(st.Handle, c));
    // Columns of the same name (a join) get a number, as the fields must differ.
    for (int n = 1; defs.Find(name); ++n)
      name = core::U16(sqlite3_column_name(st.Handle, c)) + u"_" + core::IntToStr(n);
    defs.Add(name, type, size);
  }
  if (definitionsOnly) return;
  if (forwardOnly_) {
    if (rc == SQLITE_ROW) {
      // The record carries no values in this mode; they are read from the statement's current row
      // when asked for.
      Record r;
      if (rowIdFirst) r.Id = sqlite3_column_int64(st.Handle, 0);
      records->push_back(std::move(r));
    } else if (rc != SQLITE_DONE) {
      Fail(db, u"Cannot read the rows");
    }
    firstColumn_ = first;
    // False for an empty result, which keeps the readers of the current row away from a statement
    // that has none.
    stepped_ = rc == SQLITE_ROW;
    st.Keep = true;
    return;
  }
  for (; rc == SQLITE_ROW; rc = sqlite3_step(st.Handle)) {
    Record r;
    if (rowIdFirst) r.Id = sqlite3_column_int64(st.Handle, 0);
    r.Values.reserve(static_cast<size_t>(columns - first));
    for (int c = first; c < columns; ++c)
      r.Values.push_back(ColumnValue(st.Handle, c, defs.Items(c - first)->DataType));
    records->push_back(std::move(r));
  }
  // The loop ends on an error as well as at the end of the rows, and only this test tells them
  // apart; rows read before an error are not passed off as the full result.
  if (rc != SQLITE_DONE) Fail(db, u"Cannot read the rows");
}

void SQLiteQuery::SetForwardOnly(bool on) {
  // Closing, stepping and reading values depend on the mode the dataset was opened in, so the mode
  // is fixed while it is open.
  if (Active()) throw DataError(u"Cannot change the fetch mode of an open dataset");
  forwardOnly_ = on;
  SetUnidirectional(on);
}

void SQLiteQuery::InternalClose() {
  // Only a forward-only fetch leaves its statement in mid-run; the ordinary one has reset it by
  // the time Fetch returns.
  if (forwardOnly_ && statement_) sqlite3_reset(statement_);
  stepped_ = false;
}

// Moves the statement to the next row, which also changes what InternalCurrentValue and
// GetFieldData read. `record` gets no values.
bool SQLiteQuery::InternalNext(Record& record) {
  if (!stepped_ || !statement_) return false;
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) {
    record.Id = 0;
    return true;
  }
  // Cleared so that another call returns false at once: stepping a finished statement again would
  // run the query from its start.
  stepped_ = false;
  sqlite3_reset(statement_);
  if (rc != SQLITE_DONE) throw DataError(u"Cannot read the rows");
  return false;
}

// Reads a field from the row the statement stands on, and returns false when it stands on none or
// the index is out of range.
bool SQLiteQuery::InternalCurrentValue(int32_t index, Variant& value) const {
  if (!stepped_ || index < 0 || index >= GetFieldDefsCount()) return false;
  value = ColumnValue(statement_, index + firstColumn_, FieldDefType(index));
  return true;
}

// In forward-only browsing, writes the native form straight from the statement and so spares a
// variant per value. It must give the same bytes as the general route, which takes over whenever
// the stored type does not suit the field type.
bool SQLiteQuery::GetFieldData(int32_t index, std::string& data) const {
  // While editing or inserting, the values are in the edit buffer and not in the statement, so the
  // base class has to answer.
  if (!forwardOnly_ || !stepped_ || State() != DataSetState::dsBrowse)
    return DataSet::GetFieldData(index, data);
  if (index < 0 || index >= GetFieldDefsCount()) throw DataError(u"Field index out of range");
  const int col = index + firstColumn_;
  const FieldType type = FieldDefType(index);
  data.clear();
  const int storage = sqlite3_column_type(statement_, col);
  if (storage == SQLITE_NULL) return false;
  switch (type) {
    case FieldType::ftWideString:
    case FieldType::ftString:
    case FieldType::ftFixedChar:
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
      if (storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, col));
        const size_t n = static_cast<size_t>(sqlite3_column_bytes(statement_, col));
        if (type != FieldType::ftWideString) {
          // The terminating zero is part of the data: "abc" gives 4 bytes here and 8 as wide text
          // below.
          data.assign(text ? text : "", n);
          data.push_back('\0');
          return true;
        }
        const String wide = core::U16(std::string_view(text ? text : "", n));
        // The count includes the terminator that c_str guarantees, so one copy takes text and zero
        // together.
        data.assign(reinterpret_cast<const char*>(wide.c_str()),
                    (wide.size() + 1) * sizeof(char16_t));
        return true;
      }
      break;
    case FieldType::ftInteger:
    case FieldType::ftLargeint:
    case FieldType::ftSmallint:
    case FieldType::ftBoolean:
      if (storage == SQLITE_INTEGER) {
        const int64_t v = sqlite3_column_int64(statement_, col);
        if (type == FieldType::ftLargeint) {
          data.assign(reinterpret_cast<const char*>(&v), 8);
        } else if (type == FieldType::ftBoolean) {
          // The native Boolean is 16 bits wide, and any stored number other than 0 becomes 1.
          const auto i = static_cast<int16_t>(v != 0);
          data.assign(reinterpret_cast<const char*>(&i), 2);
        } else {
          // Checked against the declared type's range, which SQLite does not keep to.
          return NativeFieldData(Variant(v), type, data, FieldDefName(index));
        }
        return true;
      }
      break;
    case FieldType::ftFloat:
      if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
        // SQLite converts a stored integer to a double itself, so both storage classes share this
        // path.
        const double v = sqlite3_column_double(statement_, col);
        data.assign(reinterpret_cast<const char*>(&v), 8);
        return true;
      }
      break;
    default:
      break;
  }
  // Handles text in a numeric column, numbers in a text column and the types without a direct
  // path, going through the same conversion as an ordinary fetch.
  return NativeFieldData(ColumnValue(statement_, col, type), type, data, FieldDefName(index));
}

int32_t SQLiteQuery::GetFieldDefsCount() const {
  // GetFieldDefs has no const form; the cast is used only to read, here and in the two methods
  // below.
  return const_cast<SQLiteQuery*>(this)->GetFieldDefs().Count();
}

FieldType SQLiteQuery::FieldDefType(int32_t index) const {
  return const_cast<SQLiteQuery*>(this)->GetFieldDefs().Items(index)->DataType;
}

const String& SQLiteQuery::FieldDefName(int32_t index) const {
  return const_cast<SQLiteQuery*>(this)->GetFieldDefs().Items(index)->Name;
}

// ---- table -------------------------------------------------------------------------

String SQLiteTable::SelectText(bool& rowIdFirst) const {
  // Fails with a clear message before an empty quoted name could reach SQLite.
  if (tableName_.empty()) throw DataError(u"No table name for " + Name());
  rowIdFirst = true;
  // The row id comes first, as `rowIdFirst` promises, and is what posts and deletes use to find
  // the row. A table declared WITHOUT ROWID has no such column and fails to prepare.
  return u"SELECT rowid, * FROM " + QuoteIdentifier(tableName_);
}

// Writes the whole record, changed or not. Definitions and record values share one order, so mark
// i + 1 takes value i. For fields id and name an insert reads INSERT INTO "t" ("id", "name")
// VALUES (?, ?).
void SQLiteTable::InternalPost(Record& record, bool inserted) {
  sqlite3* db = Database->Handle();
  FieldDefs& defs = GetFieldDefs();
  String sql;
  if (inserted) {
    String names, marks;
    for (int32_t i = 0; i < defs.Count(); ++i) {
      names += (i ? u", " : u"") + QuoteIdentifier(defs.Items(i)->Name);
      marks += i ? u", ?" : u"?";
    }
    sql = u"INSERT INTO " + QuoteIdentifier(tableName_) + u" (" + names + u") VALUES (" + marks +
          u")";
  } else {
    String sets;
    for (int32_t i = 0; i < defs.Count(); ++i)
      sets += (i ? u", " : u"") + QuoteIdentifier(defs.Items(i)->Name) + u" = ?";
    sql = u"UPDATE " + QuoteIdentifier(tableName_) + u" SET " + sets + u" WHERE rowid = ?";
  }
  Statement st;
  Prepare(db, sql, st);
  for (int32_t i = 0; i < defs.Count(); ++i)
    BindValue(db, st.Handle, i + 1, record.Values[static_cast<size_t>(i)]);
  // The row id follows the field values, so with two fields it is parameter 3.
  if (!inserted) sqlite3_bind_int64(st.Handle, defs.Count() + 1, record.Id);
  // Neither statement returns rows, so one step completes it; a broken constraint shows up here
  // and raises before the record's id is touched.
  if (sqlite3_step(st.Handle) != SQLITE_DONE) Fail(db, u"Cannot write the record");
  // Read right after the insert, before another insert on this connection can replace it. The
  // record needs this id for later updates and deletes.
  if (inserted) record.Id = sqlite3_last_insert_rowid(db);
}

// Relies on the id that the fetch or an earlier insert stored in the record; field values play no
// part in finding the row.
void SQLiteTable::InternalDelete(const Record& record) {
  sqlite3* db = Database->Handle();
  Statement st;
  Prepare(db, u"DELETE FROM " + QuoteIdentifier(tableName_) + u" WHERE rowid = ?", st);
  sqlite3_bind_int64(st.Handle, 1, record.Id);
  if (sqlite3_step(st.Handle) != SQLITE_DONE) Fail(db, u"Cannot delete the record");
}

}  // namespace qv::platform::data
