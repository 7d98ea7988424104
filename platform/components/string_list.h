// String lists: lines with an object each, optionally sorted, with text, comma and
// delimited text and name=value access; the wide-string list is the same over UTF-16.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/components/persistent.h"

namespace qv::platform::components {

enum class Duplicates { Ignore, Accept, Error };

// A list of strings, each with an object (owned when OwnsObjects). A sorted list keeps
// its strings in order and finds them by binary search; adding a string it holds
// already is ignored, accepted or an error as Duplicates says. Comparison follows the
// user's locale, with or without regard to case (CaseSensitive, false by default).
// Bad indexes raise ListError "List index out of bounds (%d)"; list misuse raises
// StringListError.
class StringList : public Persistent {
 public:
  using CompareFunction = std::function<int(const StringList& list, int32_t a, int32_t b)>;

  StringList() = default;
  explicit StringList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
  StringList(const StringList&) = delete;
  StringList& operator=(const StringList&) = delete;
  ~StringList() override;

  core::String ClassName() const override { return u"TStringList"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Streams the lines as the property "Strings" (a list of strings), written when they
  // differ from the ancestor's or, without an ancestor, when there are any.
  void DefineProperties(Filer& filer) override;
  // From another string list: its strings and objects (not their ownership), its text
  // settings and, both being string lists, its sorting, duplicates and case rules.
  void Assign(const Persistent& source) override;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The line at an index (read through Get, written through Put).
  core::String Strings(int32_t index) const { return Get(index); }
  void SetStrings(int32_t index, const core::String& s) { Put(index, s); }
  Object* Objects(int32_t index) const { return GetObject(index); }
  void SetObjects(int32_t index, Object* object) { PutObject(index, object); }

  virtual core::String Get(int32_t index) const;
  // The line as kept, without a copy (Get may answer otherwise in a derived list).
  const core::String& Line(int32_t index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].Text;
  }
  virtual void Put(int32_t index, const core::String& s);
  virtual Object* GetObject(int32_t index) const;
  virtual void PutObject(int32_t index, Object* object);

  int32_t Add(const core::String& s) { return AddObject(s, nullptr); }
  virtual int32_t AddObject(const core::String& s, Object* object);
  void Append(const core::String& s) { Add(s); }
  void AddStrings(const StringList& strings);
  void Insert(int32_t index, const core::String& s) { InsertObject(index, s, nullptr); }
  virtual void InsertObject(int32_t index, const core::String& s, Object* object);
  virtual void Delete(int32_t index);
  virtual void Clear();
  void Exchange(int32_t index1, int32_t index2);
  void Move(int32_t curIndex, int32_t newIndex);
  // Leaves the object at `index` in the list but no longer owned (set to null).
  Object* ExtractObject(int32_t index);

  virtual int32_t IndexOf(core::StringView s) const;
  int32_t IndexOfName(core::StringView name) const;
  int32_t IndexOfObject(const Object* object) const;
  // Binary search of a sorted list: true when found; `index` is where it is or would be.
  bool Find(core::StringView s, int32_t& index) const;
  virtual void Sort();
  void CustomSort(const CompareFunction& compare);
  // Same strings in the same order.
  bool Equals(const StringList& other) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  Duplicates GetDuplicates() const { return duplicates_; }
  void SetDuplicates(Duplicates d) { duplicates_ = d; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on);
  bool OwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool on) { ownsObjects_ = on; }

  // The lines joined, each followed by LineBreak; setting splits at CR LF, CR or LF.
  core::String Text() const;
  // Whether a stored line holds `part` (the lines as kept, not as Get answers them).
  bool AnyLineHolds(core::StringView part) const;
  void SetText(core::StringView text);
  const core::String& LineBreak() const { return lineBreak_; }
  void SetLineBreak(core::String lineBreak) { lineBreak_ = std::move(lineBreak); }

  // Delimited text: items joined by Delimiter, an item quoted with QuoteChar when it
  // holds the delimiter, the quote, or (unless StrictDelimiter) a blank or control
  // character. Reading: quoted items may hold anything (a doubled quote is one quote);
  // unless StrictDelimiter, blanks separate items too and blanks around items are
  // skipped.
  core::String DelimitedText() const;
  void SetDelimitedText(core::StringView text);
  // DelimitedText with "," and '"' and blanks separating.
  core::String CommaText() const;
  void SetCommaText(core::StringView text);
  char16_t Delimiter() const { return delimiter_; }
  void SetDelimiter(char16_t c) { delimiter_ = c; }
  char16_t QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char16_t c) { quoteChar_ = c; }
  bool StrictDelimiter() const { return strictDelimiter_; }
  void SetStrictDelimiter(bool on) { strictDelimiter_ = on; }

  // name=value lines.
  char16_t NameValueSeparator() const { return nameValueSeparator_; }
  void SetNameValueSeparator(char16_t c) { nameValueSeparator_ = c; }
  // The part before the first separator; empty when the line has none.
  core::String Names(int32_t index) const;
  // The value of the first line with that name; empty when there is none.
  core::String Values(core::StringView name) const;
  // Replaces the value of the line with that name, adds a line, or (for an empty value)
  // deletes the line.
  void SetValues(core::StringView name, core::StringView value);
  core::String ValueFromIndex(int32_t index) const;
  void SetValueFromIndex(int32_t index, core::StringView value);

  void BeginUpdate();
  void EndUpdate();
  int32_t UpdateCount() const { return updateCount_; }
  std::function<void(StringList&)> OnChange;
  std::function<void(StringList&)> OnChanging;

  // Compares two strings as this list does: <0, 0, >0.
  virtual int CompareStrings(core::StringView a, core::StringView b) const;

 protected:
  void Changed();
  void Changing();
  void InsertItem(int32_t index, const core::String& s, Object* object);
  void CheckIndex(int32_t index) const;

 private:
  struct Item {
    core::String Text;
    Object* Obj = nullptr;
  };
  void SortBy(const std::function<bool(size_t, size_t)>& less);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  bool ownsObjects_ = false;
  bool strictDelimiter_ = false;
  Duplicates duplicates_ = Duplicates::Ignore;
  char16_t delimiter_ = u',';
  char16_t quoteChar_ = u'"';
  char16_t nameValueSeparator_ = u'=';
  core::String lineBreak_ = u"\r\n";
  int32_t updateCount_ = 0;
};

// The platform's wide-string list. Strings are UTF-16 here as everywhere, so it is the
// string list under its own class name.
class WideStringList : public StringList {
 public:
  using StringList::StringList;
  core::String ClassName() const override { return u"TWideStringList"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
};

}  // namespace qv::platform::components
