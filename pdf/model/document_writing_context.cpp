// The document and cloning contexts.
#include "pdf/model/document_writing_context.h"

#include <algorithm>
#include <cassert>

#include "core/exception.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writer.h"
#include "pdf/model/navigation/name_trees.h"
#include "pdf/objects/writer.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

// --- Document context ------------------------------------------------------------------

int32_t PDFDocumentWritingContext::GetObjectNumber(PDFObject* object) {
  // Membership is tested in this writer's list, not by looking at the stored number: an object
  // saved before still carries its old number, which must be replaced. The first object lands at
  // position 0 and becomes 1, as number 0 is reserved in a cross-reference table.
  PDFWriteObjectList& list = writer_.WriteObjectList();
  if (!list.Contains(object)) object->SetNumber(list.Add(object) + 1);
  return object->Number();
}

// --- Cloning context -------------------------------------------------------------------

PDFCloningContext::PDFCloningContext(PDFDocumentRepository& repository)
    : repository_(repository),
      writerHelper_(std::make_unique<PDFWriterHelper>(this, repository.EncryptionInfo())),
      sharedTypes_{kPDFDocumentImageTypeName} {
  sourceObjectToCloneList_.reserve(1024);
}

// Defaulted here because the header only forward-declares PDFWriterHelper, and the unique_ptr
// needs the full type to delete it.
PDFCloningContext::~PDFCloningContext() = default;

// Works through a queue instead of recursing: writing one object makes GetObjectNumber append
// those it refers to. A call must not start while another is running, since both would share the
// queue and startObjectNumber_.
int32_t PDFCloningContext::CloneObject(PDFObject* object) {
  assert(object && sourceObjectToCloneList_.empty());
  if (!object) return kNotSetValue;
  // Fixed for the whole run, so numbers already handed out stay valid while copies are being
  // filed. With a highest number of 40 the copies become 41, 42 and so on; an empty target starts
  // at 2.
  startObjectNumber_ = std::max(1, repository_.MaxObjectNumber());
  int32_t number = writerHelper_->RegisterIndirectObject(object);
  size_t written = 0;
  try {
    // The list grows while it is worked through: writing an object registers the
    // objects it refers to.
    for (; written < sourceObjectToCloneList_.size(); ++written) {
      // Read by index, because CreateValue may append to the vector and so invalidate iterators
      // and references into it.
      PDFObject* source = sourceObjectToCloneList_[written];
      const int32_t copyNumber = sourceObjectToCloneNumberMap_.at(source);
      PDFMemoryStream stream;
      {
        PDFWriter writer(&stream, false, repository_.EncryptionInfo());
        // Must precede the write: encryption works per object, so the bytes have to be made under
        // the number they are filed with.
        writer.SetCurrentObjectNumber(copyNumber);
        const Ref<PDFBase> value = source->CreateValue(*writerHelper_);
        // An object without a written form leaves the stream empty, yet is still filed, so its
        // number is taken.
        if (value) value->Write(writer);
      }
      repository_.Add(copyNumber, new PDFIndirectObject(copyNumber, 0, stream.TakeData()), true);
      // Recorded only once the copy is filed. The map outlives the run, so a later call refers to
      // this copy instead of making another. Its keys are plain addresses: sources must stay alive
      // while the context is in use.
      clonedObjects_[source] = copyNumber;
    }
  } catch (const core::Exception&) {
    // The copies made so far refer to objects that were not written: take them back,
    // so no later copy refers to them.
    for (size_t i = 0; i < written; ++i) {
      // If 41 and 42 were filed and 43 failed, written is 2 and just those two are removed. Copies
      // from earlier calls stay.
      PDFObject* source = sourceObjectToCloneList_[i];
      repository_.Remove(sourceObjectToCloneNumberMap_.at(source));
      clonedObjects_.erase(source);
    }
    number = kNotSetValue;
  }
  sourceObjectToCloneList_.clear();
  sourceObjectToCloneNumberMap_.clear();
  return number;
}

// A failed copy is not reported here, the callback is simply not called; a caller that has to know
// uses CloneObject.
void PDFCloningContext::CloneTo(PDFObject* object, const std::function<void(PDFBase*)>& callback) {
  if (!object) return;
  const int32_t number = CloneObject(object);
  if (!IsIntegerValid(number)) return;
  PDFBase* copy = repository_.GetObject(number);
  if (copy && callback) callback(copy);
}

// Finished copies are looked up first, then those queued in this run. An object gets its number
// before it is written, so objects that refer to each other in a circle end here instead of being
// queued again.
int32_t PDFCloningContext::GetObjectNumber(PDFObject* object) {
  if (const auto it = clonedObjects_.find(object); it != clonedObjects_.end()) return it->second;
  if (const auto it = sourceObjectToCloneNumberMap_.find(object);
      it != sourceObjectToCloneNumberMap_.end())
    return it->second;
  // An object of a shared type that already belongs to the target is referred to under its own
  // number, not duplicated.
  if (object->GetRepository() == &repository_ &&
      std::find(sharedTypes_.begin(), sharedTypes_.end(), object->GetTypeName()) !=
          sharedTypes_.end())
    return object->Number();
  sourceObjectToCloneList_.push_back(object);
  // The size is taken after the push, so the first object gets startObjectNumber_ + 1.
  const int32_t number = startObjectNumber_ + static_cast<int32_t>(sourceObjectToCloneList_.size());
  sourceObjectToCloneNumberMap_.emplace(object, number);
  return number;
}

PDFStringStringDictionary& PDFCloningContext::MapOf(PDFResourceKind kind) {
  switch (kind) {
    case PDFResourceKind::Font:
      return fontNameMap_;
    case PDFResourceKind::XObject:
      return xObjectNameMap_;
    case PDFResourceKind::ColorSpace:
      return colorSpaceNameMap_;
    case PDFResourceKind::Pattern:
      return patternNameMap_;
    case PDFResourceKind::Shading:
      return shadingNameMap_;
    // Leaves the switch for the final return, so every path returns a map.
    case PDFResourceKind::GraphicsStateParameters:
      break;
  }
  return graphicsStateParametersNameMap_;
}

// The maps hold renamed entries only; a name that is not found keeps its spelling.
core::String PDFCloningContext::Lookup(const PDFStringStringDictionary& map,
                                       core::StringView name) {
  const auto it = map.find(name);
  return it == map.end() ? core::String(name) : it->second;
}

// Has to run before anything using the name is copied, as Lookup returns the old name until the
// map is filled.
core::String PDFCloningContext::MergeResourceName(
    PDFResourceKind kind, core::StringView name,
    const std::function<bool(core::StringView)>& targetContains,
    const std::function<core::String()>& newUniqueName) {
  if (!targetContains(name)) return core::String(name);
  core::String newName = newUniqueName();
  MapOf(kind)[core::String(name)] = newName;
  return newName;
}

void PDFCloningContext::MapFormFieldNames(std::span<const core::String> targetFieldNames,
                                          std::span<const core::String> sourceFieldNames) {
  PDFStringHashSet taken(targetFieldNames.begin(), targetFieldNames.end());
  int32_t counter = 0;
  for (const core::String& name : sourceFieldNames) {
    // A source name that is free is kept, and one already mapped keeps its first mapping, so
    // duplicates share one new name.
    if (!taken.contains(name) || formFieldNameMap_.contains(name)) continue;
    // With A, B and A_Field0 in the target, source A finds A_Field0 taken and becomes A_Field1; B
    // then starts from the same counter and becomes B_Field1.
    core::String newName = name + u"_Field" + core::IntToStr(counter);
    while (taken.contains(newName)) newName = name + u"_Field" + core::IntToStr(++counter);
    taken.insert(newName);
    formFieldNameMap_.emplace(name, std::move(newName));
  }
}

// Names handed out are not checked against each other, so newUniqueName must return a different
// one on each call.
void PDFCloningContext::MapDestinationNames(
    std::span<const core::String> sourceKeys,
    const std::function<bool(core::StringView)>& targetContains,
    const std::function<core::String()>& newUniqueName) {
  for (const core::String& key : sourceKeys)
    if (targetContains(key)) destinationNameMap_[key] = newUniqueName();
}

core::String PDFCloningContext::GetTreeKey(PDFCustomTree* tree, core::StringView key) {
  return tree ? tree->GetUniqueKey() : core::String(key);
}

void PDFCloningContext::RegisterDestinationName(core::StringView name) {
  savedDestinationNameList_.emplace(name);
}

// The key goes through the same maps as the getters below, so names written through those match
// this dictionary. A type name outside the five tested leaves the key unchanged.
void PDFCloningContext::AddResourceReference(PDFWriterDictionary& dictionary, PDFObject* object,
                                             core::StringView key, core::StringView typeName) {
  core::String name(key);
  if (typeName == kPDFFontsTypeName) {
    name = GetFontName(key);
  } else if (typeName == kPDFColorSpacesTypeName) {
    name = GetColorSpaceName(key);
  } else if (typeName == kPDFPatternsTypeName) {
    name = GetPatternName(key);
  } else if (typeName == kPDFShadingsTypeName) {
    name = GetShadingName(key);
  } else if (typeName == kPDFGraphicsStateParametersTypeName) {
    name = GetGraphicsStateParametersName(key);
  }
  dictionary.AddReference(name, object);
}

core::String PDFCloningContext::GetDestinationName(core::StringView name) {
  return Lookup(destinationNameMap_, name);
}

core::String PDFCloningContext::GetColorSpaceName(core::StringView name) {
  return Lookup(colorSpaceNameMap_, name);
}

core::String PDFCloningContext::GetFontName(core::StringView name) {
  return Lookup(fontNameMap_, name);
}

core::String PDFCloningContext::GetFormFieldName(core::StringView name) {
  return Lookup(formFieldNameMap_, name);
}

core::String PDFCloningContext::GetGraphicsStateParametersName(core::StringView name) {
  return Lookup(graphicsStateParametersNameMap_, name);
}

core::String PDFCloningContext::GetPatternName(core::StringView name) {
  return Lookup(patternNameMap_, name);
}

core::String PDFCloningContext::GetShadingName(core::StringView name) {
  return Lookup(shadingNameMap_, name);
}

core::String PDFCloningContext::GetXObjectName(core::StringView name) {
  return Lookup(xObjectNameMap_, name);
}

}  // namespace qv::pdf
