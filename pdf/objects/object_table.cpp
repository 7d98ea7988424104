// The object table, the repository base and the resource registries.
#include "pdf/objects/object_table.h"

#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

namespace {

// Stores objects by number and answers typed lookups over them. PDFBaseReferences keeps some keys
// in a vector indexed by key and the rest in a hash map, and the repository adds fetching and
// casting on top. GetArray and GetDictionary answer null for another type, while the stream,
// integer and numeric getters raise this exception. PDFUniqueReferences indexes values by key and
// by number, and PDFNamedObjectDictionary hands out unused names.
[[noreturn]] void RaiseTableCast() {
  throw core::InvalidCastException(std::string_view("Invalid class typecast"));
}

}  // namespace

// --- PDFBaseReferences -----------------------------------------------------------------

std::vector<int32_t> PDFBaseReferences::Keys() const {
  // Dense keys come out in ascending order; sparse ones follow in no set order.
  std::vector<int32_t> keys;
  keys.reserve(static_cast<size_t>(count_));
  for (size_t i = 0; i < dense_.size(); ++i)
    if (dense_[i].Present) keys.push_back(static_cast<int32_t>(i));
  for (const auto& [key, value] : sparse_) keys.push_back(key);
  return keys;
}

void PDFBaseReferences::Add(int32_t key, PDFReferencedObject* value) {
  // Held for the call, so a refused object that nobody keeps is freed.
  const Ref<PDFReferencedObject> hold(value);
  if (ContainsKey(key)) throw core::ArgumentException(std::string_view("Duplicates not allowed"));
  if (FitsDense(key)) {
    // If key 5 goes into an empty vector, slots 0 to 5 are made and Present marks just slot 5, so
    // the gaps are not taken for entries.
    if (static_cast<size_t>(key) >= dense_.size()) dense_.resize(static_cast<size_t>(key) + 1);
    Slot& slot = dense_[static_cast<size_t>(key)];
    slot.Value = hold;
    slot.Present = true;
  } else {
    sparse_.emplace(key, hold);
  }
  ++count_;
  if (key > maxKey_) maxKey_ = key;
}

bool PDFBaseReferences::ContainsKey(int32_t key) const {
  return FindDense(key) || sparse_.contains(key);
}

// Tells a stored null from a missing key: both give a null value, but only the stored one returns
// true. Items cannot make that difference.
bool PDFBaseReferences::TryGetValue(int32_t key, PDFReferencedObject*& value) const {
  if (const Slot* slot = FindDense(key)) {
    value = slot->Value.get();
    return true;
  }
  const auto it = sparse_.find(key);
  value = it == sparse_.end() ? nullptr : it->second.get();
  return it != sparse_.end();
}

PDFReferencedObject* PDFBaseReferences::Items(int32_t key) const {
  PDFReferencedObject* value = nullptr;
  TryGetValue(key, value);
  return value;
}

void PDFBaseReferences::Remove(int32_t key) {
  if (key >= 0 && static_cast<size_t>(key) < dense_.size() &&
      dense_[static_cast<size_t>(key)].Present) {
    // Moved out first: releasing the object may reach this table again.
    Slot& slot = dense_[static_cast<size_t>(key)];
    const Ref<PDFReferencedObject> released = std::move(slot.Value);
    slot.Present = false;
    --count_;
    return;
  }
  const auto it = sparse_.find(key);
  if (it == sparse_.end()) throw core::ArgumentException(std::string_view("Item not found"));
  // The local reference outlives the erase, so the object is let go on return, when the entry is
  // gone and the count is right.
  const Ref<PDFReferencedObject> released = std::move(it->second);
  sparse_.erase(it);
  --count_;
}

void PDFBaseReferences::Clear() {
  // Taken out first: releasing objects may reach this table again.
  std::vector<Slot> dense = std::move(dense_);
  std::unordered_map<int32_t, Ref<PDFReferencedObject>> sparse = std::move(sparse_);
  dense_.clear();
  sparse_.clear();
  count_ = 0;
}

// Only empty slots at the end can go, since a slot's index is its key. With keys 0 and 3 present
// in eight slots, slots 4 to 7 are dropped and the gap at 1 and 2 stays.
void PDFBaseReferences::TrimExcess() {
  while (!dense_.empty() && !dense_.back().Present) dense_.pop_back();
  dense_.shrink_to_fit();
  sparse_.rehash(0);
}

// --- PDFCustomRepository ---------------------------------------------------------------

PDFArray* PDFCustomRepository::GetArray(int32_t number) {
  PDFBase* object = GetObject(number);
  return object && object->ObjectType() == PDFBaseType::Array ? static_cast<PDFArray*>(object)
                                                              : nullptr;
}

PDFDictionary* PDFCustomRepository::GetDictionary(int32_t number) {
  PDFBase* object = GetObject(number);
  if (!object) return nullptr;
  if (object->ObjectType() == PDFBaseType::Dictionary) return static_cast<PDFDictionary*>(object);
  if (object->ObjectType() == PDFBaseType::Stream)
    return static_cast<PDFStream*>(object)->Dictionary();
  return nullptr;
}

PDFStream* PDFCustomRepository::GetStream(int32_t number) {
  PDFReferencedObject* object = FetchObject(number);
  if (!object) return nullptr;
  if (auto* dictionary = dynamic_cast<PDFDictionary*>(object)) return dictionary->StreamRef();
  auto* stream = dynamic_cast<PDFStream*>(object);
  if (!stream) RaiseTableCast();
  return stream;
}

PDFInteger* PDFCustomRepository::GetInteger(int32_t number) {
  PDFReferencedObject* object = FetchObject(number);
  if (!object) return nullptr;
  auto* integer = dynamic_cast<PDFInteger*>(object);
  if (!integer) RaiseTableCast();
  return integer;
}

PDFNumericObject* PDFCustomRepository::GetNumericObject(int32_t number) {
  PDFReferencedObject* object = FetchObject(number);
  if (!object) return nullptr;
  auto* numeric = dynamic_cast<PDFNumericObject*>(object);
  if (!numeric) RaiseTableCast();
  return numeric;
}

// Only indirect references are looked up, by the number they carry; null and direct values come
// back unchanged, so callers need not test first.
PDFBase* PDFCustomRepository::ResolveReference(PDFBase* object) {
  if (!object || object->ObjectType() != PDFBaseType::IndirectReference) return object;
  return GetObject(object->Number());
}

void PDFCustomRepository::Add(int32_t number, PDFReferencedObject* object, bool canReplace) {
  // Held for the length of the call, so a refused object is released exactly once.
  const Ref<PDFReferencedObject> hold(object);
  PDFReferencedObject* current = nullptr;
  if (!references_.TryGetValue(number, current)) {
    references_.Add(number, object);
    return;
  }
  // Without canReplace the object already stored wins. Storing the same object again does nothing.
  if (!canReplace || current == object) return;
  // The old entry must go first, because the table throws on a key it already holds.
  references_.Remove(number);
  references_.Add(number, object);
}

Ref<PDFDictionary> PDFCustomRepository::CreateDictionary() {
  return MakeRef<PDFDictionary>();
}

void PDFCustomRepository::Remove(int32_t number) {
  // The table throws when asked to remove an unknown key; this test makes removing an absent
  // number do nothing.
  if (references_.ContainsKey(number)) references_.Remove(number);
}

// --- PDFUniqueReferences ---------------------------------------------------------------

void PDFUniqueReferences::Add(core::StringView key, int32_t number, PDFBase* value) {
  std::lock_guard lock(lock_);
  // The first value under a key wins, and a repeat changes nothing, its number included.
  if (dictionary_.contains(key)) return;
  dictionary_.emplace(core::String(key), value);
  // A number can be taken over: a later value with a new key replaces the earlier one here, while
  // both remain under their keys.
  if (IsIntegerValid(number)) numbers_[number] = value;
  references_.Add(value);
}

bool PDFUniqueReferences::TryGetValue(int32_t number, PDFBase*& value) const {
  const auto it = numbers_.find(number);
  value = it == numbers_.end() ? nullptr : it->second;
  return it != numbers_.end();
}

bool PDFUniqueReferences::ContainsKey(core::StringView key, int32_t number) const {
  return dictionary_.contains(key) || numbers_.contains(number);
}

bool PDFUniqueReferences::ContainsValue(const PDFBase* value) const {
  for (const auto& [key, object] : dictionary_)
    if (object == value) return true;
  return false;
}

void PDFUniqueReferences::Remove(core::StringView key) {
  const auto it = dictionary_.find(key);
  if (it == dictionary_.end()) return;
  PDFBase* value = it->second;
  const auto byNumber = numbers_.find(value->Number());
  // Another value may have taken over the number. If A and then B were added with number 7,
  // removing A leaves 7 leading to B.
  if (byNumber != numbers_.end() && byNumber->second == value) numbers_.erase(byNumber);
  dictionary_.erase(it);
  references_.Remove(value);
}

void PDFUniqueReferences::Clear() {
  numbers_.clear();
  dictionary_.clear();
  references_.Clear();
}

// --- PDFNamedObjectDictionary ----------------------------------------------------------

core::String PDFNamedObjectDictionary::GetNewResourceName(
    const PDFStringReferencedObjectDictionary& dictionary) {
  core::String name = prefix_ + core::IntToStr(nextResourceNumber_);
  // The first pass rebuilds the same name and only then advances the counter. With prefix "F", the
  // counter at 1 and F1 taken, F1 is tried twice, F2 is returned and the counter ends at 4;
  // numbers may be skipped, but the name is free in the dictionary.
  while (dictionary.ContainsKey(name)) {
    name = prefix_ + core::IntToStr(nextResourceNumber_);
    ++nextResourceNumber_;
  }
  ++nextResourceNumber_;
  return name;
}

bool PDFNamedObjectDictionary::ContainsValue(int32_t value) const {
  for (const auto& [name, number] : dictionary_)
    if (number == value) return true;
  return false;
}

// Builds nothing: a deferred entry resolved through this stays null, and PDFNamedObjectList::Write
// then turns to FileObject or CopyFileValue.
Ref<PDFObject> PDFCustomRepository::ResolveDeferredObject(const PDFDeferredObjectInfo&,
                                                          PDFObject*) {
  return nullptr;
}

PDFObject* PDFCustomRepository::FileObject(int32_t) {
  return nullptr;
}

// A null copy makes PDFNamedObjectList::Write leave that direct value out.
Ref<PDFBase> PDFCustomRepository::CopyFileValue(PDFWriterHelper&, PDFBase*) {
  return nullptr;
}

}  // namespace qv::pdf
