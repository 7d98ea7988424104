// String lists.
#include "platform/components/string_list.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"

namespace qv::platform::components {

namespace {

// Decides whether an item would be misread if written bare. When not strict, blanks and control
// characters also separate items, so "a b" needs quotes then but not in strict mode.
bool NeedsQuoting(core::StringView s, char16_t delimiter, char16_t quote, bool strict) {
  for (const char16_t c : s)
    if (c == delimiter || c == quote || (!strict && c <= u' ')) return true;
  return false;
}

// Quotes inside the text are doubled, which SetDelimitedText undoes: a"b becomes "a""b".
core::String QuotedText(core::StringView s, char16_t quote) {
  core::String out(1, quote);
  for (const char16_t c : s) {
    out.push_back(c);
    if (c == quote) out.push_back(quote);
  }
  out.push_back(quote);
  return out;
}

// Compares by UTF-16 code units and reduces the result to -1, 0 or 1.
int CompareOrdinal(core::StringView a, core::StringView b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

const ClassInfo& StringList::StaticClassInfo() {
  // Built on the first call; asking for the parent's info in the arguments makes sure that one
  // exists first. The factory ignores the component it is given.
  static const ClassInfo info(u"TStringList", &Persistent::StaticClassInfo(), {},
                              [](Component*) -> Persistent* { return new StringList(); });
  return info;
}

const ClassInfo& WideStringList::StaticClassInfo() {
  static const ClassInfo info(u"TWideStringList", &StringList::StaticClassInfo(), {},
                              [](Component*) -> Persistent* { return new WideStringList(); });
  return info;
}

// Stores the lines as one list property named Strings. Objects and settings such as the delimiter
// are not part of it.
void StringList::DefineProperties(Filer& filer) {
  const auto* ancestor = dynamic_cast<const StringList*>(filer.Ancestor());
  // With an ancestor the lines are written only when they differ from its lines, so a list emptied
  // since then is written as an empty list. Without one, an empty list writes nothing.
  const bool hasData = ancestor ? !Equals(*ancestor) : Count() > 0;
  filer.DefineProperty(
      u"Strings",
      [this](Reader& reader) {
        reader.ReadListBegin();
        BeginUpdate();
        try {
          Clear();
          while (!reader.EndOfList()) Add(reader.ReadString());
        } catch (...) {
          // A failed read must still close the update, or the count would stay raised and silence
          // later change events. The lines read so far remain.
          EndUpdate();
          throw;
        }
        EndUpdate();
        reader.ReadListEnd();
      },
      [this](Writer& writer) {
        writer.WriteListBegin();
        for (int32_t i = 0; i < Count(); ++i) writer.WriteString(Get(i));
        writer.WriteListEnd();
      },
      hasData);
}

StringList::~StringList() {
  // The handlers go first, so that nothing done while the owned objects are destroyed can call
  // them.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (ownsObjects_)
    for (Item& item : items_) delete item.Obj;
}

void StringList::Assign(const Persistent& source) {
  const auto* other = dynamic_cast<const StringList*>(&source);
  if (!other) {
    // A source that is no string list may still know how to copy itself here; otherwise this
    // raises the conversion error.
    Persistent::Assign(source);
    return;
  }
  if (other == this) return;
  BeginUpdate();
  Clear();
  delimiter_ = other->delimiter_;
  quoteChar_ = other->quoteChar_;
  nameValueSeparator_ = other->nameValueSeparator_;
  lineBreak_ = other->lineBreak_;
  strictDelimiter_ = other->strictDelimiter_;
  caseSensitive_ = other->caseSensitive_;
  duplicates_ = other->duplicates_;
  // Unsorted while filling, so AddObject appends in the source's order and skips the duplicate
  // checks. SetSorted then sorts once, with the case setting already copied. The object pointers
  // are shared with the source, and ownsObjects_ is left as it is.
  sorted_ = false;
  items_.reserve(other->items_.size());
  for (int32_t i = 0; i < other->Count(); ++i) AddObject(other->Get(i), other->GetObject(i));
  SetSorted(other->sorted_);
  EndUpdate();
}

void StringList::CheckIndex(int32_t index) const {
  if (index < 0 || index >= Count()) ThrowListError(kListIndexError, index);
}

core::String StringList::Get(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Text;
}

void StringList::Put(int32_t index, const core::String& s) {
  // A text replaced in place could break the order that the binary search in Find depends on.
  if (sorted_) throw StringListError(u"Operation not allowed on sorted list");
  CheckIndex(index);
  Changing();
  items_[static_cast<size_t>(index)].Text = s;
  Changed();
}

Object* StringList::GetObject(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)].Obj;
}

void StringList::PutObject(int32_t index, Object* object) {
  CheckIndex(index);
  Changing();
  Item& item = items_[static_cast<size_t>(index)];
  // An owned object is deleted when another takes its place; storing the same pointer again must
  // not delete it.
  if (ownsObjects_ && item.Obj != object) delete item.Obj;
  item.Obj = object;
  Changed();
}

// Hands the object over to the caller: the line stays with a null object, so an owning list will
// not delete it. No change event is raised.
Object* StringList::ExtractObject(int32_t index) {
  CheckIndex(index);
  Object* o = items_[static_cast<size_t>(index)].Obj;
  items_[static_cast<size_t>(index)].Obj = nullptr;
  return o;
}

// Appends to an unsorted list. In a sorted one Find gives the place, and duplicates_ decides about
// an equal string: Ignore returns the existing line's index and does not store the object, Error
// throws, Accept inserts another.
int32_t StringList::AddObject(const core::String& s, Object* object) {
  int32_t index;
  if (!sorted_) {
    index = Count();
  } else if (Find(s, index)) {
    if (duplicates_ == Duplicates::Ignore) return index;
    if (duplicates_ == Duplicates::Error)
      throw StringListError(u"String list does not allow duplicates");
  }
  InsertItem(index, s, object);
  return index;
}

void StringList::AddStrings(const StringList& strings) {
  BeginUpdate();
  for (int32_t i = 0; i < strings.Count(); ++i) AddObject(strings.Get(i), strings.GetObject(i));
  EndUpdate();
}

void StringList::InsertObject(int32_t index, const core::String& s, Object* object) {
  if (sorted_) throw StringListError(u"Operation not allowed on sorted list");
  // Count itself is allowed and appends.
  if (index < 0 || index > Count()) ThrowListError(kListIndexError, index);
  InsertItem(index, s, object);
}

// The common path of adding and inserting. It checks neither index nor order, so callers must have
// settled both.
void StringList::InsertItem(int32_t index, const core::String& s, Object* object) {
  Changing();
  items_.insert(items_.begin() + index, Item{s, object});
  Changed();
}

void StringList::Delete(int32_t index) {
  CheckIndex(index);
  Changing();
  // Taken out before the erase, which destroys the item but not the object it points to.
  Object* o = items_[static_cast<size_t>(index)].Obj;
  items_.erase(items_.begin() + index);
  if (ownsObjects_) delete o;
  Changed();
}

void StringList::Clear() {
  if (items_.empty()) return;
  Changing();
  // The items are swapped out first, so the list is already empty while the owned objects are
  // destroyed.
  std::vector<Item> old;
  old.swap(items_);
  if (ownsObjects_)
    for (Item& item : old) delete item.Obj;
  Changed();
}

void StringList::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
  Changed();
}

void StringList::Move(int32_t curIndex, int32_t newIndex) {
  if (curIndex == newIndex) return;
  // Moving to the same place returns above even for a sorted list, as nothing would change.
  if (sorted_) throw StringListError(u"Operation not allowed on sorted list");
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  Changing();
  Item item = std::move(items_[static_cast<size_t>(curIndex)]);
  items_.erase(items_.begin() + curIndex);
  items_.insert(items_.begin() + newIndex, std::move(item));
  Changed();
}

// The one comparison behind searching and sorting. Both must agree, or the binary search would
// miss lines.
int StringList::CompareStrings(core::StringView a, core::StringView b) const {
  if (caseSensitive_) return CompareOrdinal(a, b);
  return text::CompareText(a, b);
}

int32_t StringList::IndexOf(core::StringView s) const {
  if (sorted_) {
    int32_t index;
    return Find(s, index) ? index : -1;
  }
  for (size_t i = 0; i < items_.size(); ++i)
    if (CompareStrings(items_[i].Text, s) == 0) return static_cast<int32_t>(i);
  return -1;
}

int32_t StringList::IndexOfName(core::StringView name) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    const core::String& t = items_[i].Text;
    const size_t p = t.find(nameValueSeparator_);
    // Only lines with a separator count, and the first one ends the name: "a=b=c" has the name
    // "a". The scan is linear even in a sorted list.
    if (p != core::String::npos && CompareStrings(core::StringView(t).substr(0, p), name) == 0)
      return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t StringList::IndexOfObject(const Object* object) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Obj == object) return static_cast<int32_t>(i);
  return -1;
}

// Binary search, valid only while the items are ordered by CompareStrings. Without a match, index
// is where s belongs: for "b" in a, c it is 1, and for a string past the last it is Count.
bool StringList::Find(core::StringView s, int32_t& index) const {
  int32_t lo = 0, hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int c = CompareStrings(items_[static_cast<size_t>(mid)].Text, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // On a match with duplicates accepted the search goes on to the left and ends at the first
      // equal string. Otherwise lo becomes mid, above the new hi, and the loop stops at this
      // match.
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // The first of equal strings unless duplicates are accepted.
        if (duplicates_ != Duplicates::Accept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

// Sorts indexes instead of items, so less can read items_ at fixed positions throughout. For c, a,
// b the order becomes 1, 2, 0, and the items are then moved in that order. Equal items keep their
// relative order, and a comparison that throws leaves the list as it was.
void StringList::SortBy(const std::function<bool(size_t, size_t)>& less) {
  std::vector<size_t> order(items_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), less);
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (const size_t i : order) sorted.push_back(std::move(items_[i]));
  items_.swap(sorted);
}

void StringList::Sort() {
  if (items_.size() < 2) return;
  Changing();
  SortBy([this](size_t a, size_t b) { return CompareStrings(items_[a].Text, items_[b].Text) < 0; });
  Changed();
}

void StringList::CustomSort(const CompareFunction& compare) {
  if (items_.size() < 2 || !compare) return;
  Changing();
  // The caller's function gets the list and two positions, which stay valid during the sort
  // because no item moves until it is over.
  SortBy([&](size_t a, size_t b) {
    return compare(*this, static_cast<int32_t>(a), static_cast<int32_t>(b)) < 0;
  });
  Changed();
}

bool StringList::Equals(const StringList& other) const {
  if (Count() != other.Count()) return false;
  // Texts must match exactly, whatever caseSensitive_ says; objects and settings are not compared.
  for (int32_t i = 0; i < Count(); ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

void StringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  // Sorted before the flag is set, since Find relies on the order as soon as sorted_ is true.
  // Turning the flag off leaves the lines in place.
  if (sorted) Sort();
  sorted_ = sorted;
}

void StringList::SetCaseSensitive(bool on) {
  if (on == caseSensitive_) return;
  caseSensitive_ = on;
  // The comparison has just changed, so the old order may no longer suit Find.
  if (sorted_) Sort();
}

core::String StringList::Text() const {
  core::String out;
  size_t size = 0;
  // The final size is summed first so that the text is built in one allocation. The last line gets
  // a line break too.
  for (const Item& item : items_) size += item.Text.size() + lineBreak_.size();
  out.reserve(size);
  for (int32_t i = 0; i < Count(); ++i) {
    out += Get(i);
    out += lineBreak_;
  }
  return out;
}

// An exact search by code units that ignores caseSensitive_. An empty part is found in any line,
// but not in a list without lines.
bool StringList::AnyLineHolds(core::StringView part) const {
  for (const Item& item : items_)
    if (core::StringView(item.Text).find(part) != core::StringView::npos) return true;
  return false;
}

void StringList::SetText(core::StringView text) {
  BeginUpdate();
  // One line (with or without its line break) over one line of unowned objects: the item
  // takes it in its own storage, so text set over and over, as a report does for each
  // record, allocates nothing.
  if (!sorted_ && !ownsObjects_ && items_.size() == 1 && !text.empty()) {
    const size_t lineEnd =
        static_cast<size_t>(std::find_if(text.begin(), text.end(),
                                         [](char16_t c) { return c == u'\r' || c == u'\n'; }) -
                            text.begin());
    // What follows the first line: nothing, or one line break, means the text is a single line.
    // "a\r\n" qualifies, "a\n\n" does not, as it holds a second, empty line.
    const core::StringView rest =
        lineEnd == text.size() ? core::StringView() : text.substr(lineEnd);
    if (rest.empty() || rest == u"\r\n" || rest == u"\r" || rest == u"\n") {
      Changing();
      items_[0].Text.assign(text.data(), lineEnd);
      items_[0].Obj = nullptr;
      Changed();
      EndUpdate();
      return;
    }
  }
  // A text read from this list's own lines (Line) would be freed by Clear: it is copied first.
  const std::less<const char16_t*> before;
  for (const Item& item : items_) {
    const char16_t* line = item.Text.data();
    // The extra 1 takes in the terminator, so an empty view at the end of a line counts as well.
    if (!before(text.data(), line) && before(text.data(), line + item.Text.size() + 1)) {
      const core::String copy(text);
      // The copy lies outside the items, so the nested call passes this check. Its update is
      // inside this one, and OnChange fires once, at the outermost EndUpdate.
      SetText(copy);
      EndUpdate();
      return;
    }
  }
  Clear();
  // An unsorted list takes each line at its end: the line is made in its item, not copied
  // into it, and the items are reserved at once. A text of one line is read once.
  if (!sorted_ && !text.empty()) {
    const auto lineBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    const auto first = std::find_if(text.begin(), text.end(), lineBreak);
    if (first == text.end()) {
      items_.reserve(1);
      items_.push_back(Item{core::String(text), nullptr});
      EndUpdate();
      return;
    }
    // An upper bound: "a\r\nb" counts two break characters and reserves 3 places for 2 lines.
    items_.reserve(1 + static_cast<size_t>(std::count_if(first, text.end(), lineBreak)));
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    // A sorted list has to find each line's place and apply its duplicate rule, so it goes through
    // Add. Direct appending needs no events of its own, as the open update covers them.
    if (sorted_)
      Add(core::String(text.substr(start, end - start)));
    else
      items_.push_back(Item{core::String(text.substr(start, end - start)), nullptr});
    // CR, LF and CR LF each end one line: "a\n\nb" gives a, an empty line and b. A break at the
    // very end adds no further line.
    if (end < text.size() && text[end] == u'\r') ++end;
    if (end < text.size() && text[end] == u'\n') ++end;
    start = end;
  }
  EndUpdate();
}

core::String StringList::DelimitedText() const {
  // A single empty string is written as two quotes, since an empty text would read back as no
  // items at all.
  if (Count() == 1 && Get(0).empty()) return core::String(2, quoteChar_);
  core::String out;
  for (int32_t i = 0; i < Count(); ++i) {
    if (i > 0) out.push_back(delimiter_);
    const core::String s = Get(i);
    out +=
        NeedsQuoting(s, delimiter_, quoteChar_, strictDelimiter_) ? QuotedText(s, quoteChar_) : s;
  }
  return out;
}

void StringList::SetDelimitedText(core::StringView text) {
  BeginUpdate();
  Clear();
  const size_t n = text.size();
  size_t p = 0;
  // Blanks and control characters around items are skipped only when not strict; a zero character
  // is not among them.
  auto skipBlanks = [&] {
    if (!strictDelimiter_)
      while (p < n && text[p] >= 1 && text[p] <= u' ') ++p;
  };
  skipBlanks();
  while (p < n) {
    core::String item;
    if (text[p] == quoteChar_) {
      ++p;
      while (p < n) {
        if (text[p] == quoteChar_) {
          // A doubled quote stands for one quote in the item, a lone one closes it. Without a
          // closing quote the item runs to the end of the text.
          if (p + 1 < n && text[p + 1] == quoteChar_) {
            item.push_back(quoteChar_);
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item.push_back(text[p++]);
      }
    } else {
      const size_t start = p;
      while (p < n && text[p] != delimiter_ && (strictDelimiter_ || text[p] > u' ')) ++p;
      item.assign(text.substr(start, p - start));
    }
    Add(item);
    skipBlanks();
    if (p < n && text[p] == delimiter_) {
      ++p;
      // A delimiter at the very end is followed by an empty item: "a," gives a and an empty
      // string.
      if (p == n) Add(core::String());
      skipBlanks();
    }
  }
  EndUpdate();
}

core::String StringList::CommaText() const {
  StringList copy;
  copy.delimiter_ = u',';
  copy.quoteChar_ = u'"';
  // The lines go straight into a scratch list, so this list's own delimiter and quote stay
  // untouched. Null objects leave the scratch list nothing to delete.
  for (int32_t i = 0; i < Count(); ++i) copy.items_.push_back({Get(i), nullptr});
  return copy.DelimitedText();
}

void StringList::SetCommaText(core::StringView text) {
  // The list's own format is set aside while SetDelimitedText runs with commas and double quotes,
  // and is restored on failure as well.
  const char16_t d = delimiter_, q = quoteChar_;
  const bool strict = strictDelimiter_;
  delimiter_ = u',';
  quoteChar_ = u'"';
  strictDelimiter_ = false;
  try {
    SetDelimitedText(text);
  } catch (...) {
    delimiter_ = d, quoteChar_ = q, strictDelimiter_ = strict;
    throw;
  }
  delimiter_ = d, quoteChar_ = q, strictDelimiter_ = strict;
}

core::String StringList::Names(int32_t index) const {
  const core::String s = Get(index);
  const size_t p = s.find(nameValueSeparator_);
  // A line without a separator has an empty name, as it has an empty value in ValueFromIndex.
  return p == core::String::npos ? core::String() : s.substr(0, p);
}

core::String StringList::Values(core::StringView name) const {
  const int32_t i = IndexOfName(name);
  return i < 0 ? core::String() : ValueFromIndex(i);
}

void StringList::SetValues(core::StringView name, core::StringView value) {
  const int32_t i = IndexOfName(name);
  // An empty value means removal: the line of that name is deleted, and nothing happens when there
  // is none.
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  core::String line(name);
  line.push_back(nameValueSeparator_);
  line.append(value);
  if (i >= 0)
    Put(i, line);
  else
    Add(line);
}

core::String StringList::ValueFromIndex(int32_t index) const {
  const core::String s = Get(index);
  const size_t p = s.find(nameValueSeparator_);
  // Everything after the first separator: "a=b=c" gives "b=c".
  return p == core::String::npos ? core::String() : s.substr(p + 1);
}

void StringList::SetValueFromIndex(int32_t index, core::StringView value) {
  if (value.empty()) {
    Delete(index);
    return;
  }
  // The line is rebuilt from its name, so a line without a separator loses its old text and
  // becomes the separator followed by the value.
  core::String line = Names(index);
  line.push_back(nameValueSeparator_);
  line.append(value);
  Put(index, line);
}

void StringList::BeginUpdate() {
  // Updates nest: only the outermost BeginUpdate raises OnChanging, and each call needs its
  // EndUpdate.
  if (updateCount_++ == 0 && OnChanging) OnChanging(*this);
}

void StringList::EndUpdate() {
  // An EndUpdate without a matching begin is ignored. The last one raises OnChange whether or not
  // a line changed.
  if (updateCount_ > 0 && --updateCount_ == 0 && OnChange) OnChange(*this);
}

// Changing and Changed bracket single edits and stay silent inside an update, where the outermost
// pair reports instead.
void StringList::Changing() {
  if (updateCount_ == 0 && OnChanging) OnChanging(*this);
}

void StringList::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange(*this);
}

}  // namespace qv::platform::components
