// The object table that maps object numbers to objects, the repository base that
// resolves indirect references through it, the registry of shared resources, the
// allocator of resource names, and the collection types of the object layer.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/objects/containers.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFDictionary;

// Object numbers to shared objects; the table holds one reference on each. MaxKey is
// the highest number ever added (-1 for a new table); removing entries does not lower
// it.
class PDFBaseReferences {
 public:
  PDFBaseReferences() = default;
  PDFBaseReferences(const PDFBaseReferences&) = delete;
  PDFBaseReferences& operator=(const PDFBaseReferences&) = delete;

  int32_t Count() const { return count_; }
  int32_t MaxKey() const { return maxKey_; }
  // The object numbers, in no particular order.
  std::vector<int32_t> Keys() const;

  // Stores the object; a number already present raises core::ArgumentException and
  // changes nothing.
  void Add(int32_t key, PDFReferencedObject* value);
  bool TryGetValue(int32_t key, PDFReferencedObject*& value) const;
  PDFReferencedObject* Items(int32_t key) const;
  bool ContainsKey(int32_t key) const;
  // Releases the object; an absent number raises core::ArgumentException.
  void Remove(int32_t key);
  void Clear();
  void TrimExcess();

 private:
  // Files number their objects densely from 1, so numbers up to a bound set by the count
  // index a vector; others (damaged or sparse numbering) go to a map. The bound keeps a
  // stray huge number from sizing the vector.
  struct Slot {
    Ref<PDFReferencedObject> Value;
    bool Present = false;
  };
  bool FitsDense(int32_t key) const {
    return key >= 0 && (static_cast<size_t>(key) < dense_.size() ||
                        static_cast<int64_t>(key) <= 4 * static_cast<int64_t>(count_) + 4096);
  }
  const Slot* FindDense(int32_t key) const {
    return key >= 0 && static_cast<size_t>(key) < dense_.size() &&
                   dense_[static_cast<size_t>(key)].Present
               ? &dense_[static_cast<size_t>(key)]
               : nullptr;
  }

  std::vector<Slot> dense_;
  std::unordered_map<int32_t, Ref<PDFReferencedObject>> sparse_;
  int32_t count_ = 0;
  int32_t maxKey_ = -1;
};

// The repository base: objects by number, loaded through FetchObject, which the
// document repository overrides to parse an entry on first access.
class PDFObject;
class PDFWriterHelper;
struct PDFDeferredObjectInfo;

class PDFCustomRepository : public PDFReferencedObject {
 public:
  PDFCustomRepository() = default;

  int32_t MaxObjectNumber() const { return references_.MaxKey(); }
  int32_t ObjectCount() const { return references_.Count(); }

  PDFBase* GetObject(int32_t number) { return dynamic_cast<PDFBase*>(FetchObject(number)); }
  // The object when it is an array, else null.
  PDFArray* GetArray(int32_t number);
  // A dictionary, or a stream's dictionary; else null.
  PDFDictionary* GetDictionary(int32_t number);
  // A dictionary's StreamRef, or the object as a stream; null when there is none;
  // core::InvalidCastException for an object of another class.
  PDFStream* GetStream(int32_t number);
  // The object as an integer or a number; null when there is none;
  // core::InvalidCastException for another class.
  PDFInteger* GetInteger(int32_t number);
  PDFNumericObject* GetNumericObject(int32_t number);
  // For an indirect reference the object its number names (null when there is none);
  // any other object unchanged. The generation is not checked.
  PDFBase* ResolveReference(PDFBase* object);

  // Stores the object under the number. With a number already present: `canReplace`
  // keeps the new object (the same object is left as it is), otherwise the new object
  // is not stored and is released once, which frees an object nobody else holds.
  void Add(int32_t number, PDFReferencedObject* object, bool canReplace);
  // Removes and releases the entry when present.
  void Remove(int32_t number);
  // The table's entry as it stands (a cross-reference entry is not loaded); null when
  // the number has none.
  PDFReferencedObject* Entry(int32_t number) const { return references_.Items(number); }
  bool ContainsNumber(int32_t number) const { return references_.ContainsKey(number); }
  virtual void Clear() { references_.Clear(); }
  void TrimExcess() { references_.TrimExcess(); }
  virtual core::String DecryptString(const core::String& s) { return s; }

  // A new dictionary for the parsers; a document repository makes dictionaries that
  // resolve references through it.
  virtual Ref<PDFDictionary> CreateDictionary();
  // The encryption interface the parsers hand to streams and decrypt strings with; none
  // for a repository of an unencrypted document.
  virtual PDFEncryptionInfoPtr GetEncryptionInfo() const { return nullptr; }

  // Builds the model object a deferred entry stands for; none here.
  virtual Ref<PDFObject> ResolveDeferredObject(const PDFDeferredObjectInfo& info,
                                               PDFObject* parent);
  // What a reference to the number writes when no model object stands for it: the
  // file's value written back as read; none here.
  virtual PDFObject* FileObject(int32_t number);
  // A value of the file written back as read, with its references kept; none here.
  virtual Ref<PDFBase> CopyFileValue(PDFWriterHelper& helper, PDFBase* value);
  // Runs the procedure as one batch of the document's changes; here it just runs.
  virtual void PerformBatchOperation(const std::function<void()>& proc) { proc(); }
  // Runs the procedure under the repository's lock (re-entrant for its owner).
  virtual void RunLocked(const std::function<void()>& proc) { proc(); }

 protected:
  // The object under the number, or null; the document repository loads it here.
  virtual PDFReferencedObject* FetchObject(int32_t number) { return references_.Items(number); }
  PDFBaseReferences& References() { return references_; }

 private:
  PDFBaseReferences references_;
};

// Shared resources (fonts, colour spaces and other objects several pages reuse) under
// a text key and under their object number; the registry holds one reference on each.
// Add is safe from several threads; lookups and Remove run on the document's thread.
class PDFUniqueReferences {
 public:
  // Nothing when the key is registered already; otherwise the object is stored under
  // the key, under the number when it is set (replacing an object of that number),
  // and in the list.
  void Add(core::StringView key, int32_t number, PDFBase* value);
  bool TryGetValue(int32_t number, PDFBase*& value) const;
  bool ContainsKey(core::StringView key, int32_t number) const;
  bool ContainsValue(const PDFBase* value) const;
  void Remove(core::StringView key);
  void Clear();

 private:
  mutable std::mutex lock_;
  std::unordered_map<core::String, PDFBase*, PDFKeyHash, std::equal_to<>> dictionary_;
  std::unordered_map<int32_t, PDFBase*> numbers_;
  PDFBaseList references_;
};

using PDFStringReferencedObjectDictionary =
    PDFCustomReferencedObjectDictionary<PDFReferencedObject>;

// Hands out resource names (a prefix and a number) for the objects a resource list
// adds to a resource dictionary.
class PDFNamedObjectDictionary {
 public:
  PDFNamedObjectDictionary(core::String resourceKey, core::String prefix)
      : resourceKey_(std::move(resourceKey)), prefix_(std::move(prefix)) {}

  const core::String& ResourceKey() const { return resourceKey_; }
  // A name that is not a key of the resource dictionary.
  core::String GetNewResourceName(const PDFStringReferencedObjectDictionary& dictionary);
  bool ContainsValue(int32_t value) const;
  // The names its users filed, to object numbers.
  std::unordered_map<core::String, int32_t, PDFKeyHash, std::equal_to<>>& Names() {
    return dictionary_;
  }
  int32_t NextResourceNumber() const { return nextResourceNumber_; }

 private:
  std::unordered_map<core::String, int32_t, PDFKeyHash, std::equal_to<>> dictionary_;
  core::String resourceKey_;
  core::String prefix_;
  int32_t nextResourceNumber_ = 0;
};

// The collection types of the object layer.
using PDFObjectIndex = std::unordered_map<int32_t, PDFReferencedObject*>;
using PDFByteStringDictionary = std::unordered_map<uint8_t, core::String>;
using PDFBytesList = std::vector<PDFBytesArray>;
using PDFIntegerIntegerDictionary = std::unordered_map<int32_t, int32_t>;
using PDFIntegerDoubleDictionary = std::unordered_map<int32_t, double>;
using PDFIntegerStringDictionary = std::unordered_map<int32_t, core::String>;
// Enumerates its keys in ascending order.
using PDFSortedIntegerStringDictionary = std::map<int32_t, core::String>;
using PDFStringIntegerDictionary =
    std::unordered_map<core::String, int32_t, PDFKeyHash, std::equal_to<>>;
using PDFStringSmallIntegerDictionary =
    std::unordered_map<core::String, int16_t, PDFKeyHash, std::equal_to<>>;
using PDFStringStringDictionary =
    std::unordered_map<core::String, core::String, PDFKeyHash, std::equal_to<>>;
using PDFWordDictionary = std::unordered_map<core::String, uint16_t, PDFKeyHash, std::equal_to<>>;
using PDFPointerHashSet = std::unordered_set<const void*>;
using PDFStringHashSet = std::unordered_set<core::String, PDFKeyHash, std::equal_to<>>;
using PDFPointFList = std::vector<core::PointF>;
using PDFRectFList = std::vector<core::RectF>;
template <typename T>
using PDFIntegerObjectDictionary = std::unordered_map<int32_t, T*>;
template <typename T>
using PDFStringObjectDictionary = std::unordered_map<core::String, T*, PDFKeyHash, std::equal_to<>>;

// 16-bit integers to 16-bit integers, with Assign.
class PDFSmallIntegerDictionary : public std::unordered_map<int16_t, int16_t> {
 public:
  // Empties the map, copies every pair of the source and gives spare capacity back.
  void Assign(const PDFSmallIntegerDictionary& source) {
    clear();
    insert(source.begin(), source.end());
    rehash(0);
  }
};

}  // namespace qv::pdf
