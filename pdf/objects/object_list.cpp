// Object lists and deferred objects.
#include "pdf/objects/object_list.h"

#include "core/exception.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {

// Holds named model objects and builds file entries on first use. ReadDictionary wraps entries in
// deferred objects, Lookup and Enum resolve them through the repository, and Write resolves them
// too, falling back to the file's own value when no object comes out. An entry built in advance,
// as here, counts as tried from the start, so the repository is not asked for it.
PDFDeferredObject::PDFDeferredObject(PDFObject* parent, PDFObject* resolved)
    : PDFObject(parent), resolved_(resolved), tried_(true) {
  if (resolved) {
    info_.Number = resolved->Number();
    info_.Key = resolved->GetTypeName();
  }
}

// Looks under lock_ alone first, then lets go of it before taking the repository's lock. That
// order must stay: a thread waiting for the repository while holding lock_ would block the one
// that has the repository and needs lock_ to finish.
PDFObject* PDFDeferredObject::ResolvedObject() {
  {
    std::lock_guard lock(lock_);
    if (tried_) return resolved_.get();
  }
  PDFCustomRepository* repository = GetRepository();
  Ref<PDFObject> built;
  const auto resolve = [&] {
    std::lock_guard lock(lock_);
    // Checked again inside the lock: another thread may have built it meanwhile.
    if (tried_) return;
    // Set before the build, so an entry that cannot be read stays null and is not tried again at
    // each use.
    tried_ = true;
    if (repository) {
      try {
        resolved_ = repository->ResolveDeferredObject(info_, parent_);
      } catch (const core::Exception&) {
        // An entry that cannot be read resolves to nothing; the others stay usable.
        resolved_ = nullptr;
      }
    }
  };
  if (repository)
    repository->RunLocked(resolve);
  else
    resolve();
  std::lock_guard lock(lock_);
  return resolved_.get();
}

// Settles the entry without the repository; a null object counts as settled too.
void PDFDeferredObject::SetResolvedObject(PDFObject* object) {
  std::lock_guard lock(lock_);
  resolved_ = object;
  tried_ = true;
}

bool PDFDeferredObject::IsResolved() const {
  std::lock_guard lock(lock_);
  return tried_ && resolved_;
}

PDFNamedObjectList::PDFNamedObjectList(PDFObject* parent, core::String typeName,
                                       core::String prefix, core::String kindKey,
                                       bool readAllDeferred)
    : PDFObject(parent),
      typeName_(typeName),
      kindKey_(std::move(kindKey)),
      readAllDeferred_(readAllDeferred),
      names_(std::move(typeName), std::move(prefix)) {}

core::String PDFNamedObjectList::Add(PDFObject* object) {
  if (!object) return {};
  if (object->Number() > 0)
    for (const auto& entry : objects_.Entries()) {
      const auto* deferred = dynamic_cast<const PDFDeferredObject*>(entry.Value.get());
      // A deferred entry is itself constructed with number 0, so the file's number comes from its
      // info, and the entry need not be resolved for this test.
      const int32_t number = deferred ? deferred->Info().Number
                                      : static_cast<const PDFObject*>(entry.Value.get())->Number();
      if (number == object->Number()) return {};
    }
  // Catches by identity the objects with number 0, which the test above skips.
  if (!FindName(object).empty()) return {};
  const core::String name = names_.GetNewResourceName(objects_);
  objects_.AddOrSetValue(name, object);
  return name;
}

void PDFNamedObjectList::Add(core::StringView name, PDFObject* object) {
  objects_.AddOrSetValue(name, object);
}

PDFObject* PDFNamedObjectList::Lookup(core::StringView name) {
  PDFReferencedObject* entry = objects_.Get(name);
  if (auto* deferred = dynamic_cast<PDFDeferredObject*>(entry)) return deferred->ResolvedObject();
  return dynamic_cast<PDFObject*>(entry);
}

core::String PDFNamedObjectList::FindName(const PDFObject* object) const {
  for (const auto& entry : objects_.Entries()) {
    if (entry.Value.get() == object) return entry.Key;
    const auto* deferred = dynamic_cast<PDFDeferredObject*>(entry.Value.get());
    // IsResolved comes first so that a search does not trigger a build; ResolvedObject then just
    // returns the stored pointer.
    if (deferred && deferred->IsResolved() &&
        const_cast<PDFDeferredObject*>(deferred)->ResolvedObject() == object)
      return entry.Key;
  }
  return {};
}

void PDFNamedObjectList::Enum(const std::function<void(const core::String&, PDFObject*)>& proc) {
  for (size_t i = 0; i < objects_.Entries().size(); ++i) {
    // The name is copied and the entries are indexed afresh because the procedure may change the
    // list, which could leave references into it dangling.
    const core::String name = objects_.Entries()[i].Key;
    if (PDFObject* object = Lookup(name)) proc(name, object);
  }
}

void PDFNamedObjectList::AssignTo(PDFNamedObjectList& list) const {
  // Both lists then share the same entries, so a deferred one is built once for both and keeps the
  // parent it had.
  for (const auto& entry : objects_.Entries())
    list.objects_.AddOrSetValue(entry.Key, entry.Value.get());
}

void PDFNamedObjectList::ReadDictionary(PDFDictionary& dictionary) {
  objects_ = {};
  const Ref<PDFDictionary> hold(&dictionary);
  for (const auto& entry : dictionary.Entries()) {
    PDFBase* value = entry.Value.get();
    const int32_t number = value ? value->Number() : kNotSetValue;
    if (readAllDeferred_) {
      // Every entry waits for its first use; direct values keep number 0.
      PDFDeferredObjectInfo info{
          typeName_, entry.Key,
          value && value->ObjectType() == PDFBaseType::IndirectReference ? number : 0,
          Ref<PDFBase>(&dictionary)};
      objects_.AddOrSetValue(entry.Key, new PDFDeferredObject(this, std::move(info)));
      continue;
    }
    // Only indirect objects are listed, deferred over their dictionary.
    if (!value || value->ObjectType() != PDFBaseType::IndirectReference || number <= 0) continue;
    PDFCustomRepository* repository = GetRepository();
    if (!repository) continue;
    // An entry whose object cannot be read is left out; the others stay listed.
    PDFDictionary* target = nullptr;
    try {
      target = repository->GetDictionary(number);
    } catch (const core::Exception&) {
      continue;
    }
    if (!target) continue;
    // For a stream this is its inner dictionary, so the object's number is put on it;
    // PDFObject::Read takes a model object's number from the value it is given.
    target->SetNumber(number);
    PDFDeferredObjectInfo info{typeName_, entry.Key, number, Ref<PDFBase>(target)};
    objects_.AddOrSetValue(entry.Key, new PDFDeferredObject(this, std::move(info)));
  }
}

// Resolves entries as it goes, so saving builds those not used before. Entries that give neither
// an object nor a file value are dropped, and no "Type" is added here because the base Write is
// not called.
void PDFNamedObjectList::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  IPDFWriterContext* context = helper.Context();
  PDFCustomRepository* repository = GetRepository();
  for (const auto& entry : objects_.Entries()) {
    PDFObject* object = nullptr;
    auto* deferred = dynamic_cast<PDFDeferredObject*>(entry.Value.get());
    object = deferred ? deferred->ResolvedObject() : dynamic_cast<PDFObject*>(entry.Value.get());
    if (!object && deferred && repository) {
      // No model class reads the entry yet: the file's object is written as read.
      const PDFDeferredObjectInfo& info = deferred->Info();
      if (info.Number > 0) {
        object = repository->FileObject(info.Number);
      } else if (auto* raw = dynamic_cast<PDFDictionary*>(info.RawObject.get())) {
        // An entry read with number 0 was a direct value: its raw object is the list's own
        // dictionary, where the value is found under the name it was read with.
        if (PDFBase* value = raw->GetValue(info.Name)) {
          if (Ref<PDFBase> copy = repository->CopyFileValue(helper, value))
            dictionary.Add(entry.Key, copy.get());
          continue;
        }
      }
    }
    if (!object) continue;
    if (context)
      context->AddResourceReference(dictionary, object, entry.Key, typeName_);
    else
      dictionary.AddReference(entry.Key, object);
  }
}

}  // namespace qv::pdf
