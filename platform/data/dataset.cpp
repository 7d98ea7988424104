// Datasets over records in memory: navigation, editing, bookmarks, Locate and the
// filter expressions (comparisons joined by and, or and not), fields, aggregate fields,
// field definitions and parameters.
#include "platform/data/dataset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <limits>

#include "core/date_time.h"
#include "core/strings.h"
#include "platform/components/object.h"
#include "platform/components/string_list.h"
#include "platform/text/case_mapping.h"

namespace qv::platform::data {

namespace {

// Text for display, messages and comparisons. Dates come out as their day number and currency as a
// plain number, since both go through a double; empty, null and unconvertible values give an empty
// string.
String TextOf(const Variant& v) {
  switch (v.Type()) {
    case core::VariantType::Empty:
    case core::VariantType::Null:
      return String();
    case core::VariantType::String:
      return v.AsString();
    case core::VariantType::ByteString:
      return core::U16(v.AsByteString());
    case core::VariantType::Boolean:
      return v.AsBoolean() ? u"True" : u"False";
    case core::VariantType::Double:
    case core::VariantType::Single:
    case core::VariantType::Date:
    case core::VariantType::Currency: {
      double d = 0;
      v.TryAsDouble(d);
      return core::FloatToStr(d);
    }
    default: {
      int64_t i = 0;
      if (v.TryAsInt64(i)) return core::IntToStr(i);
      return String();
    }
  }
}

// Booleans are settled first so that true counts as 1. Text counts as a number when the whole
// conversion succeeds, so the string '12' and the number 12 can compare as equal.
bool NumberOf(const Variant& v, double& out) {
  if (v.Type() == core::VariantType::Boolean) {
    out = v.AsBoolean() ? 1 : 0;
    return true;
  }
  if (v.IsText()) return core::TryStrToFloat(TextOf(v), out);
  return v.TryAsDouble(out);
}

bool IsNumberType(FieldType t) {
  switch (t) {
    case FieldType::ftShortint:
    case FieldType::ftByte:
    case FieldType::ftSingle:
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint:
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
    case FieldType::ftBCD:
    case FieldType::ftFMTBcd:
      return true;
    default:
      return false;
  }
}

// The value converted to the field's type; a value that does not convert fails.
Variant Convert(const Variant& v, FieldType type, const String& fieldName) {
  // Null is accepted for every type. The Required mark of the definition is not looked at here.
  if (v.IsNull() || v.IsEmpty()) return Variant::Null();
  auto fail = [&]() -> Variant {
    throw DataError(u"'" + TextOf(v) + u"' is not a valid value for field '" + fieldName + u"'");
  };
  double d = 0;
  switch (type) {
    case FieldType::ftShortint:
    case FieldType::ftByte:
      // Fractions are refused and not rounded: 2.5 fails, while 2.0 passes. A NaN fails the same
      // comparison.
      if (!NumberOf(v, d) || d != std::floor(d)) return fail();
      if (type == FieldType::ftShortint ? (d < -128 || d > 127) : (d < 0 || d > 255)) return fail();
      return Variant(static_cast<int32_t>(d));
    case FieldType::ftSmallint:
    case FieldType::ftInteger:
    case FieldType::ftWord:
    case FieldType::ftAutoInc:
    case FieldType::ftLargeint: {
      if (!NumberOf(v, d) || d != std::floor(d)) return fail();
      const auto i = static_cast<int64_t>(d);
      // A whole number beyond 32 bits stays a 64-bit value whatever the integer type: 3000000000
      // in an ftInteger field is held as it is, and AppendInteger refuses it when the native form
      // is asked for.
      if (type != FieldType::ftLargeint && i >= INT32_MIN && i <= INT32_MAX)
        return Variant(static_cast<int32_t>(i));
      return Variant(i);
    }
    case FieldType::ftFloat:
    case FieldType::ftBCD:
    case FieldType::ftFMTBcd:
      if (!NumberOf(v, d)) return fail();
      return Variant(d);
    case FieldType::ftSingle:
      // Held at the field's precision.
      if (!NumberOf(v, d)) return fail();
      // Narrowing to float and back makes the stored value equal to what a single can hold: 0.1
      // becomes about 0.100000001.
      return Variant(static_cast<double>(static_cast<float>(d)));
    case FieldType::ftCurrency:
      if (!NumberOf(v, d)) return fail();
      // Currency is a whole count of ten-thousandths, rounded to the nearest: 12.34567 becomes
      // 123457, which stands for 12.3457.
      return Variant::FromCurrency(static_cast<int64_t>(std::llround(d * 10000)));
    case FieldType::ftBoolean: {
      if (v.Type() == core::VariantType::Boolean) return v;
      // The words are tried before numbers, so "true", "False" and "0" all convert, and other text
      // that is no number fails.
      const String t = platform::text::ToUpper(TextOf(v));
      if (t == u"TRUE") return Variant(true);
      if (t == u"FALSE") return Variant(false);
      if (!NumberOf(v, d)) return fail();
      return Variant(d != 0);
    }
    case FieldType::ftDate:
    case FieldType::ftTime:
    case FieldType::ftDateTime:
    case FieldType::ftTimeStamp:
      // Text passes here only when it is a number of days; a written date such as '2020-01-31' is
      // not parsed.
      if (!NumberOf(v, d)) return fail();
      return Variant::FromDate(d);
    case FieldType::ftBlob:
    case FieldType::ftGraphic:
    case FieldType::ftBytes:
    case FieldType::ftVarBytes:
    case FieldType::ftTypedBinary:
      // Byte strings are stored untouched. Other values are stored as the bytes of their text
      // form.
      if (v.Type() == core::VariantType::ByteString) return v;
      return Variant::FromByteString(core::U8(TextOf(v)));
    case FieldType::ftVariant:
      return v;
    default:
      return Variant(TextOf(v));
  }
}

[[noreturn]] void FieldNotFound(StringView name) {
  throw DataError(u"Field '" + String(name) + u"' not found");
}

}  // namespace

// ---- field definitions -------------------------------------------------------------

FieldDef* FieldDefs::AddFieldDef() {
  // The definitions are held by unique_ptr, so the returned pointer stays valid while more are
  // added. The new one has no name yet and goes through no duplicate check; Add makes that check
  // first.
  items_.push_back(std::make_unique<FieldDef>());
  return items_.back().get();
}

void FieldDefs::Add(const String& name, FieldType type, int32_t size, bool required) {
  if (IndexOf(name) >= 0) throw DataError(u"Duplicate field name '" + name + u"'");
  FieldDef* d = AddFieldDef();
  d->Name = name;
  d->DataType = type;
  d->Size = size;
  d->Required = required;
}

int32_t FieldDefs::IndexOf(StringView name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (platform::text::CompareText(items_[i]->Name, name) == 0) return static_cast<int32_t>(i);
  return -1;
}

// Returns null for an unknown name, where Items throws for a bad index.
FieldDef* FieldDefs::Find(StringView name) const {
  const int32_t i = IndexOf(name);
  return i < 0 ? nullptr : items_[static_cast<size_t>(i)].get();
}

void FieldDefs::Update() {
  if (dataSet_) dataSet_->UpdateFieldDefs();
}

FieldDef* FieldDefs::Items(int32_t index) const {
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  return items_[static_cast<size_t>(index)].get();
}

// ---- fields ------------------------------------------------------------------------

Field::Field(DataSet& dataSet, int32_t index, const FieldDef& def)
    : dataSet_(&dataSet),
      index_(index),
      fieldName_(def.Name),
      dataType_(def.DataType),
      size_(def.Size) {}

// Several types share a name: ftLargeint reports the integer class and ftTimeStamp the date-time
// class. The data type can therefore not be recovered from the result.
String Field::ClassName() const {
  switch (dataType_) {
    case FieldType::ftString:
    case FieldType::ftFixedChar:
    case FieldType::ftWideString:
      return u"TStringField";
    case FieldType::ftSmallint:
      return u"TSmallintField";
    case FieldType::ftShortint:
      return u"TShortintField";
    case FieldType::ftByte:
      return u"TByteField";
    case FieldType::ftSingle:
      return u"TSingleField";
    case FieldType::ftWord:
      return u"TWordField";
    case FieldType::ftAutoInc:
      return u"TAutoIncField";
    case FieldType::ftInteger:
    case FieldType::ftLargeint:
      return u"TIntegerField";
    case FieldType::ftFloat:
      return u"TFloatField";
    case FieldType::ftCurrency:
      return u"TCurrencyField";
    case FieldType::ftBCD:
    case FieldType::ftFMTBcd:
      return u"TBCDField";
    case FieldType::ftBoolean:
      return u"TBooleanField";
    case FieldType::ftDate:
      return u"TDateField";
    case FieldType::ftTime:
      return u"TTimeField";
    case FieldType::ftDateTime:
    case FieldType::ftTimeStamp:
      return u"TDateTimeField";
    case FieldType::ftBytes:
      return u"TBytesField";
    case FieldType::ftVarBytes:
      return u"TVarBytesField";
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
      return u"TMemoField";
    case FieldType::ftGraphic:
      return u"TGraphicField";
    case FieldType::ftBlob:
    case FieldType::ftTypedBinary:
      return u"TBlobField";
    default:
      return u"TField";
  }
}

// Memo types count as blobs although Convert keeps their values as text. ftBytes and ftVarBytes do
// not count, although Convert keeps them as byte strings.
bool Field::IsBlob() const {
  switch (dataType_) {
    case FieldType::ftBlob:
    case FieldType::ftMemo:
    case FieldType::ftGraphic:
    case FieldType::ftFmtMemo:
    case FieldType::ftTypedBinary:
      return true;
    default:
      return false;
  }
}

// The field stores no value itself. It asks the dataset by column, so the same Field object
// follows the cursor and shows the edit buffer during an edit.
Variant Field::Value() const {
  return dataSet_->FieldValue(index_);
}

void Field::SetValue(const Variant& v) {
  // The conversion runs before the dataset is touched, so a value that does not fit leaves the
  // edit buffer unchanged.
  dataSet_->SetFieldValue(index_, Convert(v, dataType_, fieldName_));
}

Variant Field::OldValue() const {
  return dataSet_->OldFieldValue(index_);
}

bool Field::IsNull() const {
  const Variant v = Value();
  return v.IsNull() || v.IsEmpty();
}

String Field::AsString() const {
  return TextOf(Value());
}

void Field::SetAsString(const String& s) {
  // An empty input clears a number field; passed on as text it would be no number and would be
  // refused. For a text field it stays an empty string, which differs from null.
  SetValue(s.empty() && IsNumberType(dataType_) ? Variant::Null() : Variant(s));
}

int32_t Field::AsInteger() const {
  double d = 0;
  const Variant v = Value();
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (!NumberOf(v, d)) throw DataError(u"'" + AsString() + u"' is not a valid integer value");
  // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int32_t>(d);
}

double Field::AsFloat() const {
  double d = 0;
  const Variant v = Value();
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (!NumberOf(v, d))
    throw DataError(u"'" + AsString() + u"' is not a valid floating point value");
  return d;
}

bool Field::AsBoolean() const {
  const Variant v = Value();
  if (v.IsNull() || v.IsEmpty()) return false;
  // Going through Convert lets a text column holding "True" or "0" answer as well as a boolean
  // one.
  return Convert(v, FieldType::ftBoolean, fieldName_).AsBoolean();
}

double Field::AsDateTime() const {
  return AsFloat();
}

int64_t Field::AsCurrency() const {
  // Ten-thousandths again, as in Convert: 1.5 gives 15000.
  return static_cast<int64_t>(std::llround(AsFloat() * 10000));
}

String Field::DisplayText() const {
  String text = AsString();
  // The handler receives the plain text and may replace it. It takes a field it could change,
  // which is why the const is cast away.
  if (OnGetText) {
    Field& self = const_cast<Field&>(*this);
    OnGetText(self, text, true);
  }
  return text;
}

Field* Fields::Items(int32_t index) const {
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  return items_[static_cast<size_t>(index)].get();
}

// Returns the first match in column order, or null; FieldByName is the variant that throws.
Field* Fields::FindField(StringView name) const {
  for (const auto& f : items_)
    if (platform::text::CompareText(f->FieldName(), name) == 0) return f.get();
  return nullptr;
}

// ---- aggregate fields --------------------------------------------------------------

namespace {

FieldDef AggregateFieldDef(const String& fieldName) {
  FieldDef def;
  def.Name = fieldName;
  def.DataType = FieldType::ftVariant;
  return def;
}

}  // namespace

// The index -1 names no column, so SetFieldValue refuses a write to an aggregate as read-only and
// the records hold nothing for it.
AggregateField::AggregateField(DataSet& dataSet, const String& fieldName, const String& expression)
    : Field(dataSet, -1, AggregateFieldDef(fieldName)), expression_(expression) {}

// ---- parameters --------------------------------------------------------------------

void Param::SetValue(const Variant& v) {
  value_ = v;
  Bound = true;
}

// Clearing also takes back Bound. SetValue with a null leaves the parameter bound to null, which
// is a different state.
void Param::Clear() {
  value_ = Variant::Null();
  Bound = false;
}

String Param::Text() const {
  return TextOf(value_);
}

// Duplicate names are not refused; FindParam then returns the one added first.
Param* Params::Add(const String& name) {
  items_.push_back(std::make_unique<Param>());
  items_.back()->Name = name;
  return items_.back().get();
}

Param* Params::FindParam(StringView name) const {
  for (const auto& p : items_)
    if (platform::text::CompareText(p->Name, name) == 0) return p.get();
  return nullptr;
}

Param* Params::ParamByName(StringView name) const {
  Param* p = FindParam(name);
  if (!p) throw DataError(u"Parameter '" + String(name) + u"' not found");
  return p;
}

Param* Params::Items(int32_t index) const {
  if (index < 0 || index >= Count()) components::ThrowListError(components::kListIndexError, index);
  return items_[static_cast<size_t>(index)].get();
}

// ---- filter expressions ------------------------------------------------------------

// A parsed filter: comparisons of fields and constants joined by and, or and not.
struct DataSet::FilterNode {
  // And and Or use both children, Not uses Left alone, and Compare uses the operands below and no
  // children.
  enum class Kind { And, Or, Not, Compare } NodeKind = Kind::Compare;
  std::shared_ptr<FilterNode> Left, Right;
  // Comparisons: each side a field index (>= 0) or a constant.
  int32_t LeftField = -1, RightField = -1;
  // A side's constant counts when its field index is -1.
  Variant LeftValue, RightValue;
  String Op;
};

namespace {

// Recursive descent with one method for each level of precedence: not binds tightest, then and,
// then or. "a = 1 or b = 2 and not c = 3" becomes a = 1 or (b = 2 and (not c = 3)). The text and
// the fields are only referred to, so both must outlive the parser.
class FilterParser {
 public:
  FilterParser(StringView text, const Fields& fields) : text_(text), fields_(fields) {}

  template <typename Node>
  std::shared_ptr<Node> Parse() {
    auto node = ParseOr<Node>();
    Skip();
    // Anything after a complete expression is an error, as in "a = 1 b".
    if (pos_ < text_.size()) Fail();
    return node;
  }

 private:
  [[noreturn]] void Fail() { throw DataError(u"Invalid filter expression: " + String(text_)); }
  void Skip() {
    while (pos_ < text_.size() && (text_[pos_] == u' ' || text_[pos_] == u'\t')) ++pos_;
  }
  // Consumes the word only when it stands alone. On failure just the blanks before it have been
  // passed, so the caller can try something else at the same place.
  bool Word(StringView w) {
    Skip();
    if (text_.size() - pos_ < w.size()) return false;
    if (platform::text::CompareText(text_.substr(pos_, w.size()), w) != 0) return false;
    const size_t end = pos_ + w.size();
    // Keeps "or" from matching the start of a longer name such as "order".
    if (end < text_.size() && (std::iswalnum(text_[end]) || text_[end] == u'_')) return false;
    pos_ = end;
    return true;
  }
  template <typename Node>
  std::shared_ptr<Node> ParseOr() {
    auto left = ParseAnd<Node>();
    while (Word(u"or")) {
      // The chain grows to the left: "a or b or c" becomes (a or b) or c, and ParseAnd builds the
      // same shape.
      auto n = std::make_shared<Node>();
      n->NodeKind = Node::Kind::Or;
      n->Left = left;
      n->Right = ParseAnd<Node>();
      left = n;
    }
    return left;
  }
  template <typename Node>
  std::shared_ptr<Node> ParseAnd() {
    auto left = ParseNot<Node>();
    while (Word(u"and")) {
      auto n = std::make_shared<Node>();
      n->NodeKind = Node::Kind::And;
      n->Left = left;
      n->Right = ParseNot<Node>();
      left = n;
    }
    return left;
  }
  template <typename Node>
  std::shared_ptr<Node> ParseNot() {
    if (Word(u"not")) {
      auto n = std::make_shared<Node>();
      n->NodeKind = Node::Kind::Not;
      // The recursion permits "not not x". Without parentheses, not covers just the next
      // comparison.
      n->Left = ParseNot<Node>();
      return n;
    }
    Skip();
    // Parentheses group conditions only; an operand cannot be put in them.
    if (pos_ < text_.size() && text_[pos_] == u'(') {
      ++pos_;
      auto inner = ParseOr<Node>();
      Skip();
      if (pos_ >= text_.size() || text_[pos_] != u')') Fail();
      ++pos_;
      return inner;
    }
    auto n = std::make_shared<Node>();
    Operand(n->LeftField, n->LeftValue);
    Skip();
    // The two-character operators come first. With "<" ahead of "<=", the "=" would be left over
    // and read as part of the right operand.
    static const char16_t* kOps[] = {u"<>", u"<=", u">=", u"=", u"<", u">"};
    for (const char16_t* op : kOps) {
      const StringView o(op);
      if (text_.substr(pos_, o.size()) == o) {
        n->Op = String(o);
        pos_ += o.size();
        break;
      }
    }
    if (n->Op.empty()) Fail();
    Operand(n->RightField, n->RightValue);
    return n;
  }
  void Operand(int32_t& field, Variant& value) {
    Skip();
    if (pos_ >= text_.size()) Fail();
    const char16_t c = text_[pos_];
    if (c == u'\'') {
      String s;
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) Fail();
        // A doubled quote stands for one quote inside the text: 'O''Hara' gives O'Hara. A text
        // without its closing quote fails above.
        if (text_[pos_] == u'\'') {
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\'') {
            s += u'\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        s += text_[pos_++];
      }
      value = Variant(s);
      return;
    }
    // Brackets take the name exactly as written, blanks included. They are also the way to name a
    // field that reads like a number or a keyword.
    if (c == u'[') {
      const size_t end = text_.find(u']', pos_);
      if (end == StringView::npos) Fail();
      ResolveField(text_.substr(pos_ + 1, end - pos_ - 1), field);
      pos_ = end + 1;
      return;
    }
    // A bare token may hold dots and minus signs, so -1.5 is one token, but "a-b" is one as well
    // and is looked up as a single name.
    const size_t start = pos_;
    while (pos_ < text_.size() && (std::iswalnum(text_[pos_]) || text_[pos_] == u'_' ||
                                   text_[pos_] == u'.' || text_[pos_] == u'-'))
      ++pos_;
    if (pos_ == start) Fail();
    const StringView token = text_.substr(start, pos_ - start);
    double d = 0;
    // Numbers are tried before names: a bare 2024 is a constant, while [2024] is the field of that
    // name.
    if (core::TryStrToFloat(token, d)) {
      value = Variant(d);
      return;
    }
    if (platform::text::CompareText(token, u"null") == 0) {
      value = Variant::Null();
      return;
    }
    ResolveField(token, field);
  }
  void ResolveField(StringView name, int32_t& field) {
    for (int32_t i = 0; i < fields_.Count(); ++i)
      if (platform::text::CompareText(fields_.Items(i)->FieldName(), name) == 0) {
        // The tree stores column numbers and not pointers, so it must be parsed again whenever the
        // columns change; Refresh does so.
        field = i;
        return;
      }
    FieldNotFound(name);
  }

  StringView text_;
  const Fields& fields_;
  size_t pos_ = 0;
};

// -1, 0, 1; nulls equal only each other and sort first.
int CompareValues(const Variant& a, const Variant& b, uint32_t options, bool& partialMatch) {
  partialMatch = false;
  const bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
  // Null against null is 0, so "x = null" finds the nulls. Null against a value is -1, so "x < 5"
  // accepts a null x as well.
  if (an || bn) return an && bn ? 0 : an ? -1 : 1;
  double x = 0, y = 0;
  if (!a.IsText() && !b.IsText() && NumberOf(a, x) && NumberOf(b, y)) return x < y ? -1 : x > y;
  // With text on one side, numeric text still compares as a number: 10 against '9' gives 1. Two
  // texts compare as strings, where '10' comes before '9'.
  if ((a.IsText() != b.IsText()) && NumberOf(a, x) && NumberOf(b, y)) return x < y ? -1 : x > y;
  String s = TextOf(a), t = TextOf(b);
  if (options & foCaseInsensitive) {
    s = platform::text::FoldCase(s);
    t = platform::text::FoldCase(t);
  }
  // A constant ending in '*' matches every text it begins.
  if (!(options & foNoPartialCompare) && !t.empty() && t.back() == u'*') {
    // Only the right operand can carry the star. For 'Abc' against 'Ab*' the star is cut off and
    // the start compared, which sets partialMatch; the order returned below is still that of 'Abc'
    // against 'Ab'. A text shorter than the prefix does not match.
    t.pop_back();
    partialMatch = s.compare(0, t.size(), t) == 0;
  }
  return s < t ? -1 : s > t;
}

}  // namespace

// ---- the dataset -------------------------------------------------------------------

DataSet::DataSet(components::Component* owner) : components::Component(owner) {}

// SetDataSet(nullptr) takes the source off dataSources_, which is what brings the loop to its end.
DataSet::~DataSet() {
  // The sources forget this dataset, and their links hear that they are no longer active.
  while (!dataSources_.empty()) dataSources_.back()->SetDataSet(nullptr);
}

// Stored fields are searched before aggregates. AddAggregateField keeps the names from clashing
// when an aggregate is added.
Field* DataSet::FindField(StringView name) const {
  if (Field* field = fields_.FindField(name)) return field;
  return aggFields_.FindField(name);
}

AggregateField* DataSet::AddAggregateField(const String& fieldName, const String& expression) {
  // The definitions are checked too, because a closed dataset has no fields to compare with. The
  // expression itself is not examined until Value is read.
  if (FindField(fieldName) || fieldDefs_.IndexOf(fieldName) >= 0)
    throw DataError(u"Duplicate field name '" + fieldName + u"'");
  auto field = std::make_unique<AggregateField>(*this, fieldName, expression);
  AggregateField* added = field.get();
  aggFields_.items_.push_back(std::move(field));
  return added;
}

void DataSet::CheckActive() const {
  if (!Active()) throw DataError(u"Cannot perform this operation on a closed dataset");
}

void DataSet::CheckBrowse() const {
  // A pending edit is refused, not posted: moving or refreshing needs a Post or Cancel first.
  CheckActive();
  if (state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert)
    throw DataError(u"Dataset is in edit or insert mode");
}

void DataSet::SetActive(bool on) {
  if (on == Active()) return;
  if (on) {
    Fire(BeforeOpen);
    std::vector<Record> records;
    // InternalOpen delivers both the definitions and the records, and TakeRecords then builds the
    // fields from the definitions.
    fieldDefs_.Clear();
    InternalOpen(records);
    TakeRecords(records, true);
    // The state changes before the filter runs, because an OnFilterRecord handler reads fields and
    // FieldValue refuses a closed dataset.
    state_ = DataSetState::dsBrowse;
    if (filtered_ && !filter_.empty())
      filterTree_ = FilterParser(filter_, fields_).Parse<FilterNode>();
    // The cursor starts on the first accepted record, and the links hear of the opening only after
    // that.
    Refilter(0);
    SendDataEvent(DataEvent::deUpdateState, 1);
    Fire(OnFieldsChanged);
    Fire(AfterOpen);
  } else {
    // Closing drops a pending edit without posting it. The filter text and filtered_ are kept and
    // take effect at the next opening, and the aggregate fields stay too.
    Fire(BeforeClose);
    InternalClose();
    state_ = DataSetState::dsInactive;
    records_.clear();
    visible_.clear();
    // The Field objects end here, so pointers to stored fields taken while the dataset was open
    // must not be used afterwards.
    fields_.items_.clear();
    filterTree_.reset();
    buffer_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    SendDataEvent(DataEvent::deUpdateState, 0);
    Fire(AfterClose);
  }
}

void DataSet::TakeRecords(std::vector<Record>& records, bool makeFields) {
  records_ = std::move(records);
  for (Record& r : records_) {
    // An id of 0 means that the source gave none. lastId_ follows the highest id seen.
    if (r.Id == 0) r.Id = NextRecordId();
    lastId_ = std::max(lastId_, r.Id);
    // Each record gets exactly one value for each definition, so code that indexes Values by a
    // valid column needs no further check.
    r.Values.resize(static_cast<size_t>(fieldDefs_.Count()), Variant::Null());
  }
  // With makeFields false the Field objects survive, so pointers held by callers stay valid
  // through a refresh or a rewind.
  if (!makeFields) return;
  fields_.items_.clear();
  for (int32_t i = 0; i < fieldDefs_.Count(); ++i)
    fields_.items_.push_back(std::make_unique<Field>(*this, i, *fieldDefs_.Items(i)));
}

void DataSet::Refresh() {
  if (!Active()) return;
  CheckBrowse();
  Fire(BeforeRefresh);
  // The columns before, to tell whether the fields must be made anew.
  std::vector<std::pair<String, FieldType>> before;
  for (int32_t i = 0; i < fieldDefs_.Count(); ++i)
    before.emplace_back(fieldDefs_.Items(i)->Name, fieldDefs_.Items(i)->DataType);
  // The position is kept as a row number and not as an id, since records read again without an id
  // are given new ones.
  const int32_t keep = cur_;
  std::vector<Record> records;
  fieldDefs_.Clear();
  InternalOpen(records);
  // A different count, name or type makes the fields anew. A different size alone does not.
  bool changed = static_cast<int32_t>(before.size()) != fieldDefs_.Count();
  for (int32_t i = 0; !changed && i < fieldDefs_.Count(); ++i)
    changed = before[static_cast<size_t>(i)].first != fieldDefs_.Items(i)->Name ||
              before[static_cast<size_t>(i)].second != fieldDefs_.Items(i)->DataType;
  TakeRecords(records, changed);
  if (changed && filtered_ && !filter_.empty())
    filterTree_ = FilterParser(filter_, fields_).Parse<FilterNode>();
  Refilter(0);
  // If row 7 was current and five records remain, the cursor lands on row 4, the last. Row 0 needs
  // nothing, because Refilter has already put the cursor there.
  if (keep > 0 && !visible_.empty()) {
    cur_ = std::min(keep, static_cast<int32_t>(visible_.size()) - 1);
    bof_ = false;
  }
  SendDataEvent(DataEvent::deDataSetChange, 0);
  if (changed) Fire(OnFieldsChanged);
  Fire(AfterRefresh);
}

// Decides whether a record is visible: it must pass the parsed expression and then the handler.
// The handler is not asked about a record that the expression refused.
bool DataSet::Accepts(const Record& r) {
  if (!filtered_) return true;
  if (filterTree_) {
    std::function<bool(const FilterNode&)> eval = [&](const FilterNode& n) -> bool {
      switch (n.NodeKind) {
        case FilterNode::Kind::And:
          return eval(*n.Left) && eval(*n.Right);
        case FilterNode::Kind::Or:
          return eval(*n.Left) || eval(*n.Right);
        case FilterNode::Kind::Not:
          return !eval(*n.Left);
        case FilterNode::Kind::Compare:
          break;
      }
      // Both branches are stored values, so the reference binds to the record's or the node's own
      // variant without a copy.
      const Variant& a =
          n.LeftField >= 0 ? r.Values[static_cast<size_t>(n.LeftField)] : n.LeftValue;
      const Variant& b =
          n.RightField >= 0 ? r.Values[static_cast<size_t>(n.RightField)] : n.RightValue;
      bool partial = false;
      const int c = CompareValues(a, b, filterOptions_, partial);
      // A prefix match counts as equality here and in "<>", while the ordering operators ignore it
      // and go by c alone.
      if (n.Op == u"=") return partial || c == 0;
      if (n.Op == u"<>") return !partial && c != 0;
      if (n.Op == u"<") return c < 0;
      if (n.Op == u">") return c > 0;
      if (n.Op == u"<=") return c <= 0;
      return c >= 0;
    };
    if (!eval(*filterTree_)) return false;
  }
  if (OnFilterRecord) {
    // The handler reads the record through the fields: make it current meanwhile.
    bool accept = true;
    const std::vector<size_t> savedVisible = visible_;
    const int32_t savedCur = cur_;
    // The row is worked out from the address, so r must be an element of records_ and not a copy.
    // With a single visible row and cur_ at 0, the fields read exactly this record.
    visible_.assign(1, static_cast<size_t>(&r - records_.data()));
    cur_ = 0;
    try {
      OnFilterRecord(*this, accept);
    } catch (...) {
      // The old view is put back before the exception goes on; otherwise the dataset would be left
      // showing one record.
      visible_ = savedVisible;
      cur_ = savedCur;
      throw;
    }
    visible_ = savedVisible;
    cur_ = savedCur;
    return accept;
  }
  return true;
}

void DataSet::Refilter(int64_t keepId) {
  // Collected apart and swapped in at the end, because Accepts replaces visible_ for a moment
  // while a handler runs. If the handler throws, the former list is still in place.
  std::vector<size_t> visible;
  visible.reserve(records_.size());
  for (size_t i = 0; i < records_.size(); ++i)
    if (Accepts(records_[i])) visible.push_back(i);
  visible_ = std::move(visible);
  // A keepId of 0, or one whose record is no longer visible, leaves the cursor on the first
  // record.
  cur_ = visible_.empty() ? -1 : 0;
  if (keepId != 0)
    for (size_t i = 0; i < visible_.size(); ++i)
      if (records_[visible_[i]].Id == keepId) cur_ = static_cast<int32_t>(i);
  // These flags describe the first record. Post, Refresh and Delete set them again after placing
  // the cursor.
  bof_ = true;
  eof_ = visible_.empty();
}

// Null when nothing is visible. The pointer goes into records_ and is invalid once a record is
// added or removed.
const DataSet::Record* DataSet::Current() const {
  if (cur_ < 0 || cur_ >= static_cast<int32_t>(visible_.size())) return nullptr;
  return &records_[visible_[static_cast<size_t>(cur_)]];
}

// Wraps a cursor move in its events. They are also sent when the move changes nothing, with a
// distance of 0; the distance tells the links how many rows were passed.
void DataSet::Scroll(const std::function<void()>& move) {
  CheckBrowse();
  Fire(BeforeScroll);
  const int32_t from = cur_;
  move();
  SendDataEvent(DataEvent::deDataSetScroll, cur_ - from);
  Fire(AfterScroll);
}

void DataSet::First() {
  // A forward-only source can go back only by being opened again. The Field objects are kept, and
  // at the beginning the plain move below is enough.
  if (unidirectional_ && !bof_) {
    CheckBrowse();
    std::vector<Record> records;
    fieldDefs_.Clear();
    InternalOpen(records);
    TakeRecords(records, false);
    Refilter(0);
    SendDataEvent(DataEvent::deDataSetChange, 0);
    return;
  }
  Scroll([this] {
    cur_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
  });
}

void DataSet::Last() {
  if (unidirectional_) throw DataError(u"Operation not allowed on a unidirectional dataset");
  Scroll([this] {
    // With nothing visible this gives -1, the value for no current record.
    cur_ = static_cast<int32_t>(visible_.size()) - 1;
    bof_ = visible_.empty();
    eof_ = true;
  });
}

void DataSet::Next() {
  if (unidirectional_) {
    Scroll([this] {
      // A forward-only dataset holds a single record, which InternalNext overwrites in place. The
      // new id keeps a bookmark of the previous record from matching this one.
      if (!records_.empty() && !eof_ && InternalNext(records_.front())) {
        Record& r = records_.front();
        r.Id = NextRecordId();
        r.Values.resize(static_cast<size_t>(fieldDefs_.Count()), Variant::Null());
        visible_.assign(1, 0);
        cur_ = 0;
        bof_ = false;
      } else {
        eof_ = true;
      }
    });
    return;
  }
  Scroll([this] {
    // eof_ is set only by a step past the last record, with the cursor staying on it. A loop that
    // runs until the end therefore still handles the last record.
    if (cur_ + 1 < static_cast<int32_t>(visible_.size())) {
      ++cur_;
      bof_ = false;
    } else {
      eof_ = true;
    }
  });
}

void DataSet::Prior() {
  if (unidirectional_) throw DataError(u"Operation not allowed on a unidirectional dataset");
  Scroll([this] {
    if (cur_ > 0) {
      --cur_;
      eof_ = false;
    } else {
      bof_ = true;
    }
  });
}

bool DataSet::IsEmpty() const {
  // During an insert the new row lives in the buffer, so the dataset does not count as empty even
  // with no visible record.
  return visible_.empty() && state_ != DataSetState::dsInsert;
}

int32_t DataSet::RecNo() const {
  // Counted from 1; 0 stands for a new or missing record.
  return state_ == DataSetState::dsInsert || !Current() ? 0 : cur_ + 1;
}

int32_t DataSet::RecordCount() const {
  CheckActive();
  // Records refused by the filter are not counted.
  return static_cast<int32_t>(visible_.size());
}

Field* DataSet::FieldByName(StringView name) const {
  Field* f = FindField(name);
  if (!f) FieldNotFound(name);
  return f;
}

void DataSet::GetFieldNames(components::StringList& list) const {
  list.BeginUpdate();
  list.Clear();
  // Aggregate fields are listed in neither case.
  if (Active())
    for (int32_t i = 0; i < fields_.Count(); ++i) list.Add(fields_.Items(i)->FieldName());
  else
    for (int32_t i = 0; i < fieldDefs_.Count(); ++i) list.Add(fieldDefs_.Items(i)->Name);
  list.EndUpdate();
}

Variant DataSet::FieldValue(int32_t index) const {
  CheckActive();
  // The -1 of an aggregate turns into a huge unsigned number here, so the size checks below also
  // catch it and give null.
  const auto i = static_cast<size_t>(index);
  if (state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert)
    return i < buffer_.size() ? buffer_[i] : Variant::Null();
  const Record* r = Current();
  Variant value;
  // A forward-only source may supply the value itself; when it declines, the record held in memory
  // answers.
  if (r && unidirectional_ && InternalCurrentValue(index, value)) return value;
  return r && i < r->Values.size() ? r->Values[i] : Variant::Null();
}

bool DataSet::GetFieldData(int32_t index, std::string& data) const {
  // The check goes by the definitions, so an aggregate, whose index is -1, has no native form.
  if (index < 0 || index >= fieldDefs_.Count()) throw DataError(u"Field index out of range");
  const FieldDef& def = *fieldDefs_.Items(index);
  return NativeFieldData(FieldValue(index), def.DataType, data, def.Name);
}

namespace {
template <typename T>
void AppendBinary(std::string& data, T v) {
  // Copies the value's bytes in the byte order of the machine.
  data.append(reinterpret_cast<const char*>(&v), sizeof(T));
}
double NativeNumber(const Variant& v) {
  double d = 0;
  if (!v.TryAsDouble(d)) throw DataError(u"The value is not a number");
  return d;
}
int64_t NativeInteger(const Variant& v) {
  int64_t i = 0;
  // Tried before the double because a double cannot hold every integer above 2^53 exactly.
  if (v.TryAsInt64(i)) return i;
  const double d = NativeNumber(v);
  // The bound lies just under 2^63, about 9.223e18, which keeps the cast within range. The negated
  // comparison also refuses NaN.
  if (!(std::fabs(d) < 9.2e18)) throw DataError(u"The value is out of range");
  return static_cast<int64_t>(d);
}
// An integer in the native form of a fixed-width field type. A source that does not hold
// to its declared type (SQLite) may give more than the type holds: that value is refused
// with a message that names it, the field and the range, never cut to fit.
template <typename T>
void AppendInteger(std::string& data, const Variant& value, const String& fieldName) {
  const int64_t i = NativeInteger(value);
  // For a 16-bit type the bounds are -32768 and 32767, so 70000 throws with both numbers in the
  // message.
  constexpr int64_t lowest = std::numeric_limits<T>::min(), highest = std::numeric_limits<T>::max();
  if (i < lowest || i > highest)
    throw DataError(u"The value " + core::IntToStr(i) +
                    (fieldName.empty() ? String() : u" of field '" + fieldName + u"'") +
                    u" does not fit its type (" + core::IntToStr(lowest) + u" to " +
                    core::IntToStr(highest) + u")");
  AppendBinary(data, static_cast<T>(i));
}
}  // namespace

bool NativeFieldData(const Variant& value, FieldType type, std::string& data,
                     const String& fieldName) {
  data.clear();
  // False means null. The data is empty then, whereas an empty string returns true with its
  // terminator.
  if (value.IsNull() || value.IsEmpty()) return false;
  constexpr double kMsPerDay = 86400000.0;
  constexpr int64_t kDayOne = 693594;  // the day number of 1899-12-30
  auto milliseconds = [&value] {
    const double d = value.Type() == core::VariantType::Date ? value.AsDate() : NativeNumber(value);
    // At most 2.0e9 days keeps the milliseconds near 1.7e17, well inside 64 bits.
    if (!std::isfinite(d) || std::fabs(d) > 2.0e9) throw DataError(u"Invalid date and time value");
    return static_cast<int64_t>(std::nearbyint(d * kMsPerDay));
  };
  switch (type) {
    case FieldType::ftString:
    case FieldType::ftFixedChar:
    case FieldType::ftMemo:
    case FieldType::ftFmtMemo:
      data = core::U8(core::VariantToText(value));
      data.push_back('\0');
      return true;
    case FieldType::ftWideString: {
      const String text = core::VariantToText(value);
      // The count includes the terminator: "ab" takes 6 bytes.
      data.assign(reinterpret_cast<const char*>(text.c_str()),
                  (text.size() + 1) * sizeof(char16_t));
      return true;
    }
    case FieldType::ftSmallint:
      AppendInteger<int16_t>(data, value, fieldName);
      return true;
    case FieldType::ftShortint:
      AppendInteger<int8_t>(data, value, fieldName);
      return true;
    case FieldType::ftByte:
      AppendInteger<uint8_t>(data, value, fieldName);
      return true;
    case FieldType::ftSingle:
      AppendBinary(data, static_cast<float>(NativeNumber(value)));
      return true;
    case FieldType::ftWord:
      AppendInteger<uint16_t>(data, value, fieldName);
      return true;
    case FieldType::ftInteger:
    case FieldType::ftAutoInc:
      AppendInteger<int32_t>(data, value, fieldName);
      return true;
    case FieldType::ftLargeint:
      AppendBinary(data, NativeInteger(value));
      return true;
    case FieldType::ftBoolean:
      // A boolean takes two bytes, and any number other than 0 is stored as 1.
      AppendBinary(data, static_cast<int16_t>(NativeNumber(value) != 0 ? 1 : 0));
      return true;
    case FieldType::ftFloat:
    case FieldType::ftCurrency:
      AppendBinary(data, NativeNumber(value));
      return true;
    case FieldType::ftDate:
      // Value 1.0 gives day 693595. The division drops the time of day toward zero, also for
      // negative values: -1.25 is day -1, hence 693593.
      AppendBinary(data, static_cast<int32_t>(kDayOne + milliseconds() / 86400000));
      return true;
    case FieldType::ftTime: {
      const int64_t m = milliseconds();
      // The fraction of a negative value counts forward from midnight: -1.25 gives 21600000 ms,
      // which is 06:00, and not 18:00.
      AppendBinary(data, static_cast<int32_t>((m < 0 ? -m : m) % 86400000));
      return true;
    }
    case FieldType::ftDateTime: {
      const int64_t m = milliseconds();
      const int64_t day = kDayOne + m / 86400000;
      // Milliseconds from day 0: 1.5 gives 693595 days and 43200000 ms, so noon of that day.
      AppendBinary(data, static_cast<double>(day) * kMsPerDay +
                             static_cast<double>((m < 0 ? -m : m) % 86400000));
      return true;
    }
    default:
      throw DataError(u"The field type has no native data form");
  }
}

Variant DataSet::OldFieldValue(int32_t index) const {
  CheckActive();
  if (state_ == DataSetState::dsInsert) return Variant::Null();
  const Record* r = Current();
  const auto i = static_cast<size_t>(index);
  // Edits stay in buffer_ until Post, so the stored record still holds the value from before the
  // edit.
  return r && i < r->Values.size() ? r->Values[i] : Variant::Null();
}

void DataSet::SetFieldValue(int32_t index, const Variant& v) {
  CheckActive();
  if (state_ != DataSetState::dsEdit && state_ != DataSetState::dsInsert)
    throw DataError(u"Dataset not in edit or insert mode");
  // The index -1 of an aggregate field ends up here.
  if (index < 0 || static_cast<size_t>(index) >= buffer_.size())
    throw DataError(u"Cannot modify a read-only field");
  buffer_[static_cast<size_t>(index)] = v;
}

void DataSet::Edit() {
  CheckActive();
  if (state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert) return;
  const Record* r = Current();
  // With no current record there is nothing to change, so the edit becomes an insert.
  if (!r) return Insert();
  Fire(BeforeEdit);
  // Changes go into this copy; Cancel can therefore undo them by clearing the buffer.
  buffer_ = r->Values;
  state_ = DataSetState::dsEdit;
  Fire(AfterEdit);
}

void DataSet::Insert() {
  CheckBrowse();
  Fire(BeforeInsert);
  buffer_.assign(static_cast<size_t>(fields_.Count()), Variant::Null());
  // A position in visible_, with -1 meaning the end. Post turns it into a position in records_.
  insertAt_ = Current() ? cur_ : -1;
  state_ = DataSetState::dsInsert;
  // Fired once the state is dsInsert, so the handler can already fill fields with default values.
  Fire(OnNewRecord);
  SendDataEvent(DataEvent::deDataSetChange, 0);
  Fire(AfterInsert);
}

void DataSet::Append() {
  Insert();
  // Insert has set insertAt_ to the current row; this sends the new record to the end instead.
  insertAt_ = -1;
}

void DataSet::Post() {
  CheckActive();
  if (state_ != DataSetState::dsEdit && state_ != DataSetState::dsInsert)
    throw DataError(u"Dataset not in edit or insert mode");
  Fire(BeforePost);
  int64_t id = 0;
  if (state_ == DataSetState::dsEdit) {
    Record& r = records_[visible_[static_cast<size_t>(cur_)]];
    // InternalPost works on a copy. If it throws, the record, the buffer and the state stay as
    // they are, and the user can correct the values or cancel.
    Record changed{r.Id, buffer_};
    InternalPost(changed, false);
    r = std::move(changed);
    id = r.Id;
  } else {
    Record added{NextRecordId(), buffer_};
    InternalPost(added, true);
    id = added.Id;
    lastId_ = std::max(lastId_, id);
    // With visible_ = {0, 3, 5} and insertAt_ = 1 the record goes in before records_[3], ahead of
    // the row that was current, whatever hidden records lie between.
    const size_t at = insertAt_ >= 0 && insertAt_ < static_cast<int32_t>(visible_.size())
                          ? visible_[static_cast<size_t>(insertAt_)]
                          : records_.size();
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), std::move(added));
  }
  buffer_.clear();
  state_ = DataSetState::dsBrowse;
  // The insertion shifts the later positions, so visible_ must be rebuilt before it is used again.
  Refilter(id);
  // The posted record may fail the filter. Then the cursor stays on the first visible record, with
  // the flags Refilter set.
  if (Current() && Current()->Id == id) {
    bof_ = cur_ == 0;
    eof_ = false;
  }
  SendDataEvent(DataEvent::deDataSetChange, 0);
  Fire(AfterPost);
}

void DataSet::Cancel() {
  if (state_ != DataSetState::dsEdit && state_ != DataSetState::dsInsert) return;
  Fire(BeforeCancel);
  buffer_.clear();
  state_ = DataSetState::dsBrowse;
  SendDataEvent(DataEvent::deDataSetChange, 0);
  Fire(AfterCancel);
}

void DataSet::Delete() {
  CheckActive();
  // A new record is not stored yet, so deleting it just drops the buffer.
  if (state_ == DataSetState::dsInsert) return Cancel();
  const Record* r = Current();
  if (!r) throw DataError(u"Cannot perform this operation on an empty dataset");
  Fire(BeforeDelete);
  // The source deletes first: if it refuses by throwing, the record stays in memory.
  InternalDelete(*r);
  const size_t at = visible_[static_cast<size_t>(cur_)];
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
  buffer_.clear();
  state_ = DataSetState::dsBrowse;
  const int32_t keep = cur_;
  Refilter(0);
  // The same row number now holds the record that followed. After deleting row 4 of five the
  // cursor moves to row 3, and with none left it becomes -1.
  cur_ = std::min(keep, static_cast<int32_t>(visible_.size()) - 1);
  bof_ = cur_ <= 0;
  eof_ = visible_.empty();
  SendDataEvent(DataEvent::deDataSetChange, 0);
  Fire(AfterDelete);
}

// The bookmark is the record's id as raw bytes, so it survives filtering and changes of position.
// It is empty when there is no current record.
std::vector<uint8_t> DataSet::GetBookmark() const {
  const Record* r = Current();
  if (!Active() || !r) return {};
  std::vector<uint8_t> bytes(sizeof(int64_t));
  std::memcpy(bytes.data(), &r->Id, sizeof(int64_t));
  return bytes;
}

void DataSet::GotoBookmark(const std::vector<uint8_t>& bookmark) {
  CheckBrowse();
  int64_t id = 0;
  // A bookmark of another size leaves id at 0, which skips the search and ends in the exception
  // below. A record hidden by the filter is not found either.
  if (bookmark.size() == sizeof(int64_t)) std::memcpy(&id, bookmark.data(), sizeof(int64_t));
  for (size_t i = 0; id != 0 && i < visible_.size(); ++i)
    if (records_[visible_[i]].Id == id) {
      Scroll([&] {
        cur_ = static_cast<int32_t>(i);
        bof_ = eof_ = false;
      });
      return;
    }
  throw DataError(u"Record not found");
}

bool DataSet::Matches(const Record& r, int32_t field, const Variant& key, uint32_t options) const {
  const Variant& v = r.Values[static_cast<size_t>(field)];
  const bool vn = v.IsNull() || v.IsEmpty(), kn = key.IsNull() || key.IsEmpty();
  // A null key finds null values and nothing else.
  if (vn || kn) return vn && kn;
  double x = 0, y = 0;
  const FieldType type = fields_.Items(field)->DataType();
  // Numbers compare by value only when the column is numeric: the key '5.0' finds 5 in an
  // ftInteger column but not the text '5'.
  if (IsNumberType(type) && NumberOf(v, x) && NumberOf(key, y)) return x == y;
  String s = TextOf(v), t = TextOf(key);
  if (options & loCaseInsensitive) {
    s = platform::text::FoldCase(s);
    t = platform::text::FoldCase(t);
  }
  // The value must begin with the key, so an empty key matches every value that is not null.
  if (options & loPartialKey) return s.compare(0, t.size(), t) == 0;
  return s == t;
}

bool DataSet::Locate(StringView keyFields, const Variant& keyValues, uint32_t options) {
  CheckBrowse();
  std::vector<int32_t> fields;
  size_t start = 0;
  // Splits names such as "Name; City" at the semicolons, trimming blanks and skipping empty parts.
  // The step to end + 1 passes the size after the last name and ends the loop.
  while (start <= keyFields.size()) {
    size_t end = keyFields.find(u';', start);
    if (end == StringView::npos) end = keyFields.size();
    const String name = core::Trim(keyFields.substr(start, end - start));
    if (!name.empty()) {
      // Only stored fields hold values in the records; an aggregate is no key.
      const Field* f = fields_.FindField(name);
      if (!f) FieldNotFound(name);
      fields.push_back(f->Index());
    }
    start = end + 1;
  }
  if (fields.empty()) return false;
  std::vector<Variant> keys;
  // Several keys come as an array in the order of the field names; a single value serves as the
  // one key.
  if (keyValues.IsArray())
    keys = keyValues.AsArray();
  else
    keys.push_back(keyValues);
  if (keys.size() != fields.size())
    throw DataError(u"The number of key values does not match the key fields");
  // The search starts at the first visible record and not at the cursor. Without a match the
  // cursor stays put and no scroll events fire.
  for (size_t i = 0; i < visible_.size(); ++i) {
    const Record& r = records_[visible_[i]];
    bool all = true;
    for (size_t k = 0; k < fields.size() && all; ++k) all = Matches(r, fields[k], keys[k], options);
    if (all) {
      Scroll([&] {
        cur_ = static_cast<int32_t>(i);
        bof_ = eof_ = false;
      });
      return true;
    }
  }
  return false;
}

// Walks the visible records from start, step by step, and scrolls to the first one that is
// accepted. A start outside the list finds nothing.
bool DataSet::FindFrom(int32_t start, int32_t step) {
  CheckBrowse();
  // Searches with the filter applied, whether or not the dataset is filtered.
  const bool saved = filtered_;
  filtered_ = true;
  std::shared_ptr<FilterNode> tree = filterTree_;
  if (!tree && !filter_.empty()) tree = FilterParser(filter_, fields_).Parse<FilterNode>();
  // The search tree goes in and the dataset's own is held in tree until the swaps below exchange
  // them back.
  std::swap(tree, filterTree_);
  bool found = false;
  try {
    for (int32_t i = start; i >= 0 && i < static_cast<int32_t>(visible_.size()); i += step)
      if (Accepts(records_[visible_[static_cast<size_t>(i)]])) {
        Scroll([&] {
          cur_ = i;
          bof_ = eof_ = false;
        });
        found = true;
        break;
      }
  } catch (...) {
    // Both the tree and the flag are restored before the exception goes on, so a failed search
    // does not leave the filter switched on.
    std::swap(tree, filterTree_);
    filtered_ = saved;
    throw;
  }
  std::swap(tree, filterTree_);
  filtered_ = saved;
  return found;
}

bool DataSet::FindFirst() {
  return FindFrom(0, 1);
}
bool DataSet::FindLast() {
  return FindFrom(static_cast<int32_t>(visible_.size()) - 1, -1);
}
bool DataSet::FindNext() {
  // From the last record the start lies past the end, so the result is false and the cursor does
  // not move. FindPrior behaves alike at the first record, where the start is -1.
  return FindFrom(cur_ + 1, 1);
}
bool DataSet::FindPrior() {
  return FindFrom(cur_ - 1, -1);
}

void DataSet::SetFilter(const String& text) {
  if (Active() && filtered_) {
    // Parsed before anything is assigned: an invalid text throws and the former filter stays in
    // force.
    auto tree = text.empty() ? nullptr : FilterParser(text, fields_).Parse<FilterNode>();
    filter_ = text;
    filterTree_ = tree;
    const Record* r = Current();
    // The current record stays current if the new filter accepts it.
    Refilter(r ? r->Id : 0);
    SendDataEvent(DataEvent::deDataSetChange, 0);
    return;
  }
  // Closed or unfiltered, the text is stored unparsed, so a mistake in it shows only when the
  // filter is put to use. The old tree is dropped because it belongs to the old text.
  filter_ = text;
  filterTree_.reset();
}

void DataSet::SetFiltered(bool on) {
  if (on == filtered_) return;
  if (Active()) {
    CheckBrowse();
    std::shared_ptr<FilterNode> tree;
    // Parsed before the switch is made, so a bad expression leaves the dataset unfiltered. With an
    // empty text there is no tree, and OnFilterRecord alone decides.
    if (on && !filter_.empty()) tree = FilterParser(filter_, fields_).Parse<FilterNode>();
    filtered_ = on;
    filterTree_ = tree;
    const Record* r = Current();
    Refilter(r ? r->Id : 0);
    SendDataEvent(DataEvent::deDataSetChange, 0);
    return;
  }
  filtered_ = on;
}

void DataSet::SetFilterOptions(uint32_t options) {
  // Bits other than these two are dropped. The options are read at each comparison, so the parsed
  // tree can stay.
  filterOptions_ = options & (foCaseInsensitive | foNoPartialCompare);
  if (Active() && filtered_) {
    const Record* r = Current();
    Refilter(r ? r->Id : 0);
    SendDataEvent(DataEvent::deDataSetChange, 0);
  }
}

// ---- aggregate values --------------------------------------------------------------

Variant AggregateField::Value() const {
  // The expression is parsed and the records are scanned at each call, so nothing needs updating
  // after edits or a new filter.
  const DataSet& dataSet = GetDataSet();
  if (!dataSet.Active()) return Variant::Null();
  auto fail = [&]() -> Variant {
    throw DataError(u"Invalid aggregate expression '" + expression_ + u"' of field '" +
                    FieldName() + u"'");
  };
  const String text = core::Trim(expression_);
  const size_t open = text.find(u'(');
  // The shape is a word, an opening parenthesis, an argument and a closing one at the very end;
  // "SUM(A) + 1" is refused.
  if (open == String::npos || text.empty() || text.back() != u')') return fail();
  // The function word is an ASCII keyword, compared without the user's case rules.
  enum class Function { Sum, Avg, Min, Max, Count };
  const String word = core::Trim(StringView(text).substr(0, open));
  Function function;
  if (core::AsciiEqualsIgnoreCase(word, u"SUM"))
    function = Function::Sum;
  else if (core::AsciiEqualsIgnoreCase(word, u"AVG"))
    function = Function::Avg;
  else if (core::AsciiEqualsIgnoreCase(word, u"MIN"))
    function = Function::Min;
  else if (core::AsciiEqualsIgnoreCase(word, u"MAX"))
    function = Function::Max;
  else if (core::AsciiEqualsIgnoreCase(word, u"COUNT"))
    function = Function::Count;
  else
    return fail();
  // For "SUM( Price )" open is 3 and the size 12, so the 7 characters between the parentheses are
  // taken and trimmed to "Price".
  const String argument = core::Trim(StringView(text).substr(open + 1, text.size() - open - 2));
  const bool countAll = function == Function::Count && argument == u"*";
  int32_t column = -1;
  if (!countAll) {
    // Only stored fields are searched, so an aggregate cannot be built on another aggregate.
    const Field* field = dataSet.fields_.FindField(argument);
    if (!field) return fail();
    column = field->Index();
  }
  int32_t count = 0;
  double sum = 0;
  Variant best = Variant::Null();
  // Runs over the records the filter lets through. Values still in the edit buffer count only
  // after Post.
  for (const size_t at : dataSet.visible_) {
    const DataSet::Record& record = dataSet.records_[at];
    if (countAll) {
      // COUNT(*) counts rows whatever they hold, while COUNT of a field leaves out its nulls.
      ++count;
      continue;
    }
    const Variant& v = record.Values[static_cast<size_t>(column)];
    // Nulls count for neither sum nor number: the average of 10, null and 20 is 15.
    if (v.IsNull() || v.IsEmpty()) continue;
    ++count;
    if (function == Function::Sum || function == Function::Avg) {
      double d = 0;
      if (!NumberOf(v, d))
        throw DataError(u"'" + TextOf(v) + u"' is not a valid floating point value");
      sum += d;
    } else if (function == Function::Min || function == Function::Max) {
      bool partial = false;
      // best is null until the first value arrives. Partial comparison is off, so a star at the
      // end of stored text is an ordinary character.
      const int c = best.IsNull() ? 0 : CompareValues(v, best, foNoPartialCompare, partial);
      if (best.IsNull() || (function == Function::Min ? c < 0 : c > 0)) best = v;
    }
  }
  if (function == Function::Count) return Variant(count);
  // With no values to work on, COUNT has already returned 0, and the other functions give null.
  if (count == 0) return Variant::Null();
  if (function == Function::Sum) return Variant(sum);
  if (function == Function::Avg) return Variant(sum / count);
  return best;
}

}  // namespace qv::platform::data
