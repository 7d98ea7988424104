// Named lists of model objects (the resource lists of a resource dictionary) and the
// deferred objects that stand in them for entries built only when first used.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "core/strings.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/object_table.h"

namespace qv::pdf {

// What a deferred entry is built from: the kind of list it stands in, its name there,
// its object number and the raw value (the list's dictionary, or the object itself).
struct PDFDeferredObjectInfo {
  core::String Key;
  core::String Name;
  int32_t Number = kNotSetValue;
  Ref<PDFBase> RawObject;
};

// An entry resolved into its model object through the repository on first use; the
// resolution runs under the repository's lock and is checked again inside it, so two
// threads never build two copies.
class PDFDeferredObject : public PDFObject {
 public:
  PDFDeferredObject(PDFObject* parent, PDFDeferredObjectInfo info)
      : PDFObject(parent), info_(std::move(info)) {}
  // An entry built already: its number and type name make the info.
  PDFDeferredObject(PDFObject* parent, PDFObject* resolved);

  const PDFDeferredObjectInfo& Info() const { return info_; }
  // The model object; null when nothing could be built.
  PDFObject* ResolvedObject();
  void SetResolvedObject(PDFObject* object);
  bool IsResolved() const;

 private:
  PDFDeferredObjectInfo info_;
  Ref<PDFObject> resolved_;
  bool tried_ = false;
  mutable std::mutex lock_;
};

// A map from resource names to model objects or deferred entries, with the allocation
// of new names. Reading keeps entries deferred; writing refers to each entry under its
// name through the writing context, and an entry no model class reads is written back
// as the file has it.
class PDFNamedObjectList : public PDFObject {
 public:
  PDFNamedObjectList(PDFObject* parent, core::String typeName, core::String prefix,
                     core::String kindKey, bool readAllDeferred);

  core::String GetTypeName() const override { return typeName_; }
  int32_t Count() const { return objects_.Count(); }
  // A new name for an object whose number the list does not hold yet; empty otherwise.
  core::String Add(PDFObject* object);
  // Stores the object under the name, replacing what the name held.
  void Add(core::StringView name, PDFObject* object);
  bool Contains(core::StringView name) const { return objects_.ContainsKey(name); }
  // The model object of the name, resolved on first use; null when absent or unreadable.
  PDFObject* Lookup(core::StringView name);
  // The name under which the very object is stored; empty when none.
  core::String FindName(const PDFObject* object) const;
  // Each name and its resolved object; names that resolve to nothing are left out.
  void Enum(const std::function<void(const core::String&, PDFObject*)>& proc);
  void AssignTo(PDFNamedObjectList& list) const;

  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  core::String typeName_;
  core::String kindKey_;
  bool readAllDeferred_;
  PDFStringReferencedObjectDictionary objects_;
  PDFNamedObjectDictionary names_;
};

}  // namespace qv::pdf
