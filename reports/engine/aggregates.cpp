// The aggregate items and their list: finding the calls, feeding and reading them.
#include "reports/engine/aggregates.h"

#include <algorithm>

#include "core/strings.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace {

using core::String;
using core::Variant;

// Changes just the ASCII letters a to z and leaves other characters alone, so function names match
// whatever their case and whatever the locale.
String AggUpper(core::StringView s) {
  String r(s);
  for (char16_t& c : r)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return r;
}

bool AggIsNumberLike(const Variant& v) {
  return v.IsNumeric() || v.Type() == core::VariantType::Boolean;
}

// A Boolean True counts as 1 (False as 0), so SUM of a condition counts its rows.
Variant AggNormalized(const Variant& v) {
  if (v.Type() == core::VariantType::Boolean) return Variant(v.AsBoolean() ? 1 : 0);
  return v;
}

// A name other than the first four, an empty one included, ends as agCount. ScanExpression
// therefore tests the name with AggIsName before it asks for an item.
AggregateFunction AggFunctionOf(const String& name) {
  const String upper = AggUpper(core::Trim(name));
  if (upper == u"SUM") return AggregateFunction::agSum;
  if (upper == u"MIN") return AggregateFunction::agMin;
  if (upper == u"MAX") return AggregateFunction::agMax;
  if (upper == u"AVG") return AggregateFunction::agAvg;
  return AggregateFunction::agCount;
}

// Expects a name already passed through AggUpper; "sum" would not match here.
bool AggIsName(const String& upper) {
  return upper == u"SUM" || upper == u"MIN" || upper == u"MAX" || upper == u"AVG" ||
         upper == u"COUNT";
}

// Arguments separated by commas outside quotes and parentheses, trimmed.
std::vector<String> AggSplitArguments(const String& text) {
  std::vector<String> result;
  String current;
  // With depth and quote tracked, "IIF(a, b), Band1" gives two arguments, "IIF(a, b)" and "Band1":
  // the first comma is met at depth 1 and stays in the text.
  int depth = 0;
  char16_t quote = 0;
  for (char16_t c : text) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      --depth;
    } else if (c == u',' && depth == 0) {
      result.push_back(core::Trim(current));
      current.clear();
      // Skips the append below, so the separating comma belongs to neither argument.
      continue;
    }
    current += c;
  }
  // The last argument has no comma after it and is added here. Empty text thus yields one empty
  // argument, not an empty list.
  result.push_back(core::Trim(current));
  return result;
}

bool AggIsVerticalData(const Component* c) {
  const auto* data = dynamic_cast<const DataBand*>(c);
  return data && data->Vertical;
}

Band* AggNearestBand(Component* c) {
  // Starts at the parent, so a band passed in never finds itself. Null, or a component outside any
  // band, gives null.
  for (Component* p = c ? c->Parent() : nullptr; p; p = p->Parent())
    if (auto* band = dynamic_cast<Band*>(p)) return band;
  return nullptr;
}

// A character that ends an identifier of an expression.
bool AggEndsIdentifier(char16_t c) {
  // Digits do not end an identifier, so "SUM2(x)" is read as the name SUM2 and is not mistaken for
  // SUM.
  if (c <= u' ') return true;
  switch (c) {
    case u'!':
    case u'#':
    case u'$':
    case u'%':
    case u'&':
    case u'(':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u'=':
    case u'[':
    case u']':
    case u'^':
    case u'|':
      return true;
    default:
      return false;
  }
}

bool AggIsSeparator(char16_t c) {
  if (c <= u' ') return true;
  // Digits are skipped here, unlike in AggEndsIdentifier: a name cannot begin with one, so in
  // "2*SUM(x)" the scan passes "2" and "*" and starts the name at S. The opening parenthesis is
  // left out because ScanExpression must descend into it.
  if (c >= u'0' && c <= u'9') return true;
  switch (c) {
    case u'!':
    case u'#':
    case u'$':
    case u'%':
    case u'&':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u'=':
    case u'[':
    case u']':
    case u'^':
    case u'|':
      return true;
    default:
      return false;
  }
}

// The position after the character that closes the bracket opened at `start`.
size_t AggMatching(const String& s, size_t start, char16_t open, char16_t close) {
  int depth = 0;
  char16_t quote = 0;
  for (size_t i = start; i < s.size(); ++i) {
    const char16_t c = s[i];
    // Brackets inside a quoted string are not counted, so a literal ")" cannot close the call
    // early.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == open) {
      ++depth;
    } else if (c == close && --depth == 0) {
      // For "SUM(a)" with start 3, the closing parenthesis is at 5 and the result is 6, ready for
      // use as the end of a substring or as the next scan position.
      return i + 1;
    }
  }
  // An unclosed bracket runs to the end of the text, so callers still move forward.
  return s.size();
}

}  // namespace

// ---- item -------------------------------------------------------------------------------

void AggregateItem::Merge(Variant& into, const Variant& v) const {
  if (v.IsNull()) return;
  // The first value is taken as it is. Starting from 0 instead would give a wrong MIN for positive
  // values and a wrong MAX for negative ones.
  if (into.IsNull()) {
    into = v;
    return;
  }
  switch (Function) {
    case AggregateFunction::agSum:
    case AggregateFunction::agAvg:
      // AVG gathers a plain sum here; the division waits until Value, which has the matching
      // count.
      into = foundation::VarBinary(foundation::VariantOp::Add, into, v);
      break;
    case AggregateFunction::agMin:
      if (foundation::VarCompare(v, into) == foundation::VariantRelation::Less) into = v;
      break;
    case AggregateFunction::agMax:
      if (foundation::VarCompare(v, into) == foundation::VariantRelation::Greater) into = v;
      break;
    case AggregateFunction::agCount:
      break;
  }
}

void AggregateItem::EnsureColumn(int32_t column) {
  // Grown on demand: a vertical band may run past any fixed number of columns.
  const size_t need = static_cast<size_t>(std::max(column, 1000)) + 1;
  if (columnValues_.size() < need) {
    columnValues_.resize(need, Variant::Null());
    columnCounts_.resize(need, 0);
  }
}

// Feeds one row into the item. The value goes to one of three places: the column slot when VColumn
// is 1 or more, the temporary total while keeping, or else the main total. The list sets VColumn
// just before the call.
void AggregateItem::Calc(const Variant& given) {
  auto* band = dynamic_cast<Component*>(DataRow);
  // Rows of a hidden band are left out unless the call's flags ask for them.
  if (band && !band->Visible() && !CountInvisibleBands) return;
  if (report_) report_->CurObject = MemoName;
  Variant v = Variant::Null();
  // COUNT evaluates nothing: v stays Null, Merge ignores it, and the counter alone carries the
  // result.
  if (Function != AggregateFunction::agCount) {
    v = given;
    // Null from the caller means "evaluate the expression", which is how AddValue feeds items.
    if (v.IsNull() && report_) v = report_->Calc(Expression);
    v = AggNormalized(v);
    // Text that reads as a number becomes a double, so Add sums it and MIN and MAX compare it by
    // size. Other text is merged unchanged.
    if (!v.IsNull() && !AggIsNumberLike(v) && v.IsText()) {
      double d = 0;
      if (v.TryAsDouble(d)) v = Variant(d);
    }
  }
  // AVG leaves Null rows out of its divisor: 4, Null, 8 gives sum 12 and count 2, so 6 rather than
  // 4. COUNT still counts such rows.
  const bool counts = !(Function == AggregateFunction::agAvg && v.IsNull());
  if (VColumn >= 1) {
    EnsureColumn(VColumn);
    const auto c = static_cast<size_t>(VColumn);
    if (counts) ++columnCounts_[c];
    Merge(columnValues_[c], v);
  } else if (keeping_) {
    if (counts) ++tempCount_;
    Merge(tempValue_, v);
  } else {
    // The state before this row is kept for DeleteValue, so it must be copied before the count and
    // value change. The column and keeping branches take no such copy.
    lastCount_ = count_;
    lastValue_ = value_;
    if (counts) ++count_;
    Merge(value_, v);
  }
}

Variant AggregateItem::Value() const {
  Variant v = value_;
  int32_t n = count_;
  // Once the column vectors exist, results come from them and the main total is not read. A column
  // beyond their end has no value and a count of 0.
  if (!columnValues_.empty()) {
    const auto c = static_cast<size_t>(std::max(VColumn, 0));
    v = c < columnValues_.size() ? columnValues_[c] : Variant::Null();
    n = c < columnCounts_.size() ? columnCounts_[c] : 0;
  }
  Variant result;
  switch (Function) {
    case AggregateFunction::agAvg:
      // The zero test comes first, so an average without rows never divides by zero.
      result = n == 0 || v.IsNull()
                   ? Variant::Null()
                   : foundation::VarBinary(foundation::VariantOp::Divide, v, Variant(n));
      break;
    case AggregateFunction::agCount:
      result = Variant(n);
      break;
    default:
      result = v;
  }
  // An aggregate that received no values reads as 0, not Null.
  return result.IsNull() ? Variant(0) : result;
}

void AggregateItem::Reset() {
  // With DontReset, an item that has counted rows carries its total on as a running total.
  // ClearValues lifts the flag to get past this.
  if (DontReset && count_ != 0) return;
  count_ = 0;
  value_ = Variant::Null();
  // The slots are emptied but keep their size, so Value goes on reading by column. The temporary
  // total is untouched, which lets kept rows outlive a page footer's reset.
  std::fill(columnValues_.begin(), columnValues_.end(), Variant::Null());
  std::fill(columnCounts_.begin(), columnCounts_.end(), 0);
}

// Undoes the latest row added to the main total, and that one alone: a second call in a row
// restores the same state again.
void AggregateItem::DeleteValue() {
  count_ = lastCount_;
  value_ = lastValue_;
}

// A snapshot separate from the one Calc takes, so rows fed between SaveValue and RestoreValue do
// not overwrite it. It covers the main total, not the columns.
void AggregateItem::SaveValue() {
  savedCount_ = count_;
  savedValue_ = value_;
}

void AggregateItem::RestoreValue() {
  count_ = savedCount_;
  value_ = savedValue_;
}

void AggregateItem::StartKeep() {
  // Other items go on adding to their main total. A repeated start is ignored, since it would wipe
  // the rows already held back.
  if (!IsPageFooter || keeping_) return;
  keeping_ = true;
  tempCount_ = 0;
  tempValue_ = Variant::Null();
}

void AggregateItem::EndKeep() {
  if (!IsPageFooter || !keeping_) return;
  keeping_ = false;
  // Held rows join whatever the main total is now. With 100 on the page and 20 held, a Reset in
  // between leaves 20 for the next page's footer; without it the total is 120.
  count_ += tempCount_;
  Merge(value_, tempValue_);
}

// ---- list -------------------------------------------------------------------------------

AggregateList::~AggregateList() = default;

void AggregateList::ClearValues() {
  for (auto& item : list_) {
    // The flag is lifted for the Reset and then put back, so running totals are cleared too.
    const bool dontReset = item->DontReset;
    item->DontReset = false;
    item->Reset();
    item->DontReset = dontReset;
  }
}

void AggregateList::AddItems(ReportPage* page) {
  if (!page) return;
  // Pairs the footers with the data band that feeds them and then descends into the detail bands.
  // The pairing is a default: a call that names a band overrides it in AddAggregateItem.
  std::function<void(Band*)> scanData = [&](Band* b) {
    auto* data = dynamic_cast<DataBand*>(b);
    if (!data) return;
    if (data->FooterBand) ScanBand(data->FooterBand, data);
    for (Band* level : data->Group ? data->Group->SubBands() : std::vector<Band*>{})
      if (auto* gh = dynamic_cast<GroupHeader*>(level); gh && gh->FooterBand)
        ScanBand(gh->FooterBand, data);
    // A vertical band is scanned as its own container, since calls may stand in its own cells.
    if (data->Vertical) ScanBand(data, data);
    for (Band* detail : data->SubBands()) scanData(detail);
  };
  for (Band* b : page->HorizontalSubBands()) scanData(b);
  for (Band* b : page->VerticalSubBands()) scanData(b);
  if (!page->HorizontalSubBands().empty()) {
    // Page-wide footers belong to no data band, so calls in them that name none are fed by the
    // first horizontal band.
    Band* first = page->HorizontalSubBands().front();
    for (const platform::components::ClassInfo* kind :
         {&PageFooter::StaticClassInfo(), &ColumnFooter::StaticClassInfo(),
          &ReportSummary::StaticClassInfo()})
      if (Band* band = page->FindBand(*kind)) ScanBand(band, first);
  }
}

void AggregateList::ScanBand(Component* band, Component* dataBand) {
  auto scan = [&](Component* object) {
    if (auto* memo = dynamic_cast<CustomMemoView*>(object); memo && memo->AllowExpressions())
      ScanText(memo, dataBand);
  };
  for (Component* c = band; c;) {
    auto* asBand = dynamic_cast<Band*>(c);
    for (Component* object : c->AllObjects())
      // The cells a vertical data band holds for a horizontal band count for that band.
      if (!(AggIsVerticalData(c) && object->Parent() == c && object->OriginalBand())) scan(object);
    // The band's cells in vertical data bands: values per vertical column.
    if (asBand && !asBand->Vertical)
      if (Page* page = asBand->GetPage())
        for (int32_t i = 0; i < page->ObjectCount(); ++i) {
          // Objects that are not bands become null here, and AggIsVerticalData answers false for
          // null.
          auto* vertical = dynamic_cast<Band*>(page->ObjectAt(i));
          if (!AggIsVerticalData(vertical)) continue;
          for (int32_t j = 0; j < vertical->ObjectCount(); ++j)
            if (Component* moved = vertical->ObjectAt(j); moved->OriginalBand() == c) {
              scan(moved);
              for (Component* inner : moved->AllObjects()) scan(inner);
            }
        }
    // Moves on to the chained child band, whose memos are fed by the same data band. A component
    // that is not a band ends the walk.
    c = asBand ? asBand->Child() : nullptr;
  }
}

void AggregateList::ScanText(View* object, Component* dataBand) {
  auto* memo = dynamic_cast<CustomMemoView*>(object);
  if (!memo) return;
  const String& delimiters = memo->ExpressionDelimiters();
  // The delimiters come as one string split at its first comma: "[,]" means "[" opens and "]"
  // closes. Without both halves nothing is scanned.
  const size_t comma = delimiters.find(u',');
  const String open = delimiters.substr(0, comma);
  const String close = comma == String::npos ? String() : delimiters.substr(comma + 1);
  if (open.empty() || close.empty()) return;
  const String text = memo->GetText();
  int32_t start = 0;
  while (true) {
    const size_t at = text.find(open, static_cast<size_t>(start));
    if (at == String::npos) break;
    String expression;
    int32_t end = 0, from = static_cast<int32_t>(at);
    foundation::GetBracketedText(text, open, close, expression, end, from);
    // Stops when no closing end was found past the opening; going on could find the same opening
    // again.
    if (end <= from) break;
    ScanExpression(expression, object, dataBand, 0);
    start = end + 1;
  }
}

void AggregateList::ScanExpression(const String& expression, View* object, Component* dataBand,
                                   int32_t depth) {
  if (depth > 32 || !report_) return;  // variables naming each other stop here
  const String trimmed = core::Trim(expression);
  // An expression that is just a variable's name is replaced by the variable's value, so calls
  // written inside variables are found as well.
  if (Variable* variable = report_->GetVariables().FindVariable(trimmed)) {
    const Variant& v = variable->Value();
    ScanExpression(v.IsNull() ? String() : core::VariantToText(v), object, dataBand, depth + 1);
    return;
  }
  DataSet* dataSet = nullptr;
  String field;
  report_->GetDatasetAndField(trimmed, dataSet, field);
  // A plain dataset field holds no call, and its name must not be split into identifiers.
  if (dataSet && !field.empty()) return;

  const String& s = expression;
  size_t i = 0;
  while (i < s.size()) {
    const char16_t c = s[i];
    if (AggIsSeparator(c)) {
      ++i;
    } else if (c == u'\'' || c == u'"') {
      // Skips string literals, so "SUM(" inside quotes creates no item. An unclosed quote ends the
      // scan.
      const size_t close = s.find(c, i + 1);
      i = close == String::npos ? s.size() : close + 1;
    } else if (c == u'(') {
      const size_t end = AggMatching(s, i, u'(', u')');
      // For "(a+b)" at 0, end is 5 and the length 3, giving "a+b". The test keeps the unsigned
      // length from wrapping when "(" is the last character.
      ScanExpression(s.substr(i + 1, end > i + 1 ? end - i - 2 : 0), object, dataBand, depth + 1);
      i = end;
    } else if (c == u'<') {
      const size_t end = AggMatching(s, i, u'<', u'>');
      ScanExpression(s.substr(i + 1, end > i + 1 ? end - i - 2 : 0), object, dataBand, depth + 1);
      i = end;
    } else {
      size_t j = i;
      while (j < s.size() && !AggEndsIdentifier(s[j])) ++j;
      if (j == i) j = i + 1;
      const String name = s.substr(i, j - i);
      // The parenthesis must follow the name directly; otherwise the word is treated as an
      // ordinary identifier, perhaps a variable.
      if (AggIsName(AggUpper(name)) && j < s.size() && s[j] == u'(') {
        const size_t end = AggMatching(s, j, u'(', u')');
        AddAggregateItem(s.substr(i, end - i), object, nullptr, dataBand);
        // Jumps past the whole call. "SUM(a)+SUM(b)" gives two items, while a call nested in an
        // argument stays part of the outer expression and gets none of its own.
        i = end;
      } else {
        if (report_->GetVariables().FindVariable(name))
          ScanExpression(name, object, dataBand, depth + 1);
        i = j;
      }
    }
  }
}

void AggregateList::AddAggregateItem(const String& call, Component* object, Component* container,
                                     Component* dataBand) {
  auto item = std::make_unique<AggregateItem>(report_);
  const size_t paren = call.find(u'(');
  item->Function = AggFunctionOf(call.substr(0, paren));
  String inner;
  if (paren != String::npos) {
    // Searching from the right keeps inner parentheses in the arguments: "SUM(IIF(a,b,c),Band1)"
    // yields "IIF(a,b,c),Band1".
    const size_t close = call.rfind(u')');
    inner = call.substr(paren + 1,
                        close != String::npos && close > paren ? close - paren - 1 : String::npos);
  }
  const std::vector<String> args = AggSplitArguments(inner);
  auto arg = [&args](size_t i) { return i < args.size() ? args[i] : String(); };
  String bandName, flags;
  // A single argument of an aggregate object names the data band, as COUNT does.
  const bool bandFirst =
      item->Function == AggregateFunction::agCount || (container && args.size() == 1);
  // COUNT(Band1,2) has no expression, so its band and flags move one place forward compared with
  // SUM(x,Band1,2).
  if (bandFirst) {
    bandName = arg(0);
    flags = arg(1);
  } else {
    item->Expression = arg(0);
    bandName = arg(1);
    flags = arg(2);
  }
  int64_t bits = 0;
  if (!flags.empty()) core::Variant(flags).TryAsInt64(bits);
  // Flags 1 counts hidden bands, 2 keeps the total across resets, 3 does both.
  item->CountInvisibleBands = (bits & 1) != 0;
  item->DontReset = (bits & 2) != 0;
  Component* named = bandName.empty() ? nullptr : report_->FindObject(bandName);
  // An omitted band name, or one the report cannot find, falls back to the band the scan supplied.
  item->DataRow = named ? named : dataBand;
  if (container) {
    item->ParentContainer = container;
  } else if (object && object->OriginalBand() && AggIsVerticalData(object->Parent())) {
    item->ParentContainer = object->OriginalBand();  // a cell, shown with its own band
  } else {
    Band* band = AggNearestBand(object);
    item->ParentContainer = band;
  }
  // Depends on the container chosen above and decides whether StartKeep and EndKeep affect the
  // item.
  item->IsPageFooter = dynamic_cast<PageFooter*>(item->ParentContainer) != nullptr;
  // This trimmed call text is the key for the lookup by name, so a query must spell the call the
  // same way, apart from case and outer spaces.
  item->OriginalName = core::Trim(call);
  item->MemoName = object ? object->Name() : String();
  item->Reset();
  list_.push_back(std::move(item));
}

bool AggregateList::AddAggregatedItem(IAggregateObject* object, Component* container,
                                      std::vector<Component*>& list) {
  (void)list;
  if (!object) return false;
  const size_t before = list_.size();
  // Rebuilds the call as text, so object aggregates take the same parsing path as memo ones. The
  // container argument is the default feeding band; the band that shows the result comes from the
  // object itself.
  const String call = object->AggregateFunction() + u"(" + object->AggregateExpression() + u")";
  AddAggregateItem(call, dynamic_cast<Component*>(object), object->AggregateContainer(), container);
  return list_.size() > before;
}

void AggregateList::AddValue(Component* dataRow, int32_t vColumn) {
  for (auto& item : list_)
    if (item->DataRow == dataRow) {
      item->VColumn = vColumn;
      item->Calc(Variant::Null());
    }
}

// The result tells whether an item is tied to this band, even if Calc skipped the row because the
// band is hidden. A Null value makes the item evaluate its own expression.
bool AggregateList::AddCalculatedValue(Component* dataRow, const Variant& value, int32_t vColumn) {
  bool fed = false;
  for (auto& item : list_)
    if (item->DataRow == dataRow) {
      item->VColumn = vColumn;
      item->Calc(value);
      fed = true;
    }
  return fed;
}

void AggregateList::DeleteValue(Component* dataRow) {
  for (auto& item : list_)
    if (item->DataRow == dataRow) item->DeleteValue();
}

void AggregateList::SaveValue(Component* dataRow) {
  for (auto& item : list_)
    if (item->DataRow == dataRow) item->SaveValue();
}

void AggregateList::RestoreValue(Component* dataRow) {
  for (auto& item : list_)
    if (item->DataRow == dataRow) item->RestoreValue();
}

void AggregateList::StartKeep() {
  for (auto& item : list_) item->StartKeep();
}

void AggregateList::EndKeep() {
  for (auto& item : list_) item->EndKeep();
}

void AggregateList::Reset(Component* parentContainer) {
  // Matches the band that shows the result, not the one that feeds it as the loops above do.
  for (auto& item : list_)
    if (item->ParentContainer == parentContainer) item->Reset();
}

Variant AggregateList::GetValue(Component* parentContainer, const String& complexName,
                                int32_t vColumn) {
  const String name = core::Trim(complexName);
  for (auto& item : list_)
    if (item->ParentContainer == parentContainer &&
        core::AsciiEqualsIgnoreCase(item->OriginalName, name)) {
      // The column must be set before Value, which picks its slot by it. The next feed sets it
      // again.
      item->VColumn = vColumn;
      return item->Value();
    }
  // Null means no such item, whereas an item without rows gives 0.
  return Variant::Null();
}

Variant AggregateList::GetValue(Component* parentContainer, int32_t vColumn,
                                AggregateLookupOptions options, Component* dataRow,
                                const String& expression, const String& functionName) {
  // An aggregate object overrides the container passed in, matching how AddAggregatedItem
  // registered it.
  if (auto* aggregateObject = dynamic_cast<IAggregateObject*>(dataRow))
    parentContainer = aggregateObject->AggregateContainer();
  const String upper = AggUpper(functionName);
  const AggregateFunction function = upper == u"SUM"   ? AggregateFunction::agSum
                                     : upper == u"AVG" ? AggregateFunction::agAvg
                                     : upper == u"MIN" ? AggregateFunction::agMin
                                     : upper == u"MAX" ? AggregateFunction::agMax
                                                       : AggregateFunction::agCount;
  const String trimmed = core::Trim(expression);
  for (auto& item : list_) {
    if (item->ParentContainer != parentContainer || item->Function != function) continue;
    // COUNT items, and object aggregates with a single argument, store an empty expression and
    // match only an empty one here.
    if (!core::AsciiEqualsIgnoreCase(item->Expression, trimmed)) continue;
    // A null dataRow accepts an item fed by any band; the first match in list order wins.
    if (dataRow && item->DataRow != dataRow) continue;
    if (item->CountInvisibleBands != options.CountInvisibleBands ||
        item->DontReset != options.DontReset)
      continue;
    item->VColumn = vColumn;
    return item->Value();
  }
  return Variant::Null();
}

}  // namespace qv::report
