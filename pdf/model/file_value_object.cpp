// File values written back as read.
#include "pdf/model/file_value_object.h"

#include "pdf/model/document_repository.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace file_value_detail {

// Direct values nest no deeper than the parser reads them; deeper ones write null.
constexpr int32_t kMaxCopyDepth = 256;

// Declared ahead because AddFileEntry and CopyFileValue call each other.
Ref<PDFBase> CopyFileValue(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                           PDFBase* value, int32_t depth);

// The written form of an entry: a reference for an indirect value, else a copy.
void AddFileEntry(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                  PDFWriterDictionary& target, core::StringView key, PDFBase* value,
                  int32_t depth) {
  if (value && value->ObjectType() == PDFBaseType::IndirectReference) {
    if (PDFObject* object = repository.FileObject(value->Number())) {
      target.AddReference(key, object);
      return;
    }
    // A reference to an object the repository does not have keeps its key with an explicit null;
    // AddValueAsRead drops the key instead.
    target.Add(key, MakeRef<PDFNull>().get());
    return;
  }
  target.Add(key, CopyFileValue(helper, repository, value, depth + 1).get());
}

// Rebuilds containers with the helper and turns references into ones to the repository's objects,
// which get their numbers in the new file. References are never followed, so circles between
// objects cannot cause endless recursion; depth counts direct nesting only.
Ref<PDFBase> CopyFileValue(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                           PDFBase* value, int32_t depth) {
  // The outermost value has depth 0, so depth 256 is still copied and 257 becomes null. A missing
  // value also gives a null object, never an empty Ref.
  if (!value || depth > kMaxCopyDepth) return MakeRef<PDFNull>();
  switch (value->ObjectType()) {
    case PDFBaseType::IndirectReference: {
      // Reached only when the outermost value is itself a reference, since containers handle
      // theirs before recursing. The temporary array serves to create the reference object, which
      // the returned Ref keeps after the array is gone.
      Ref<PDFWriterArray> wrapper = helper.CreateArray();
      if (PDFObject* object = repository.FileObject(value->Number())) {
        wrapper->AddReference(object);
        return Ref<PDFBase>(wrapper->Elements(0));
      }
      return MakeRef<PDFNull>();
    }
    case PDFBaseType::Array: {
      auto* source = static_cast<PDFArray*>(value);
      Ref<PDFWriterArray> array = helper.CreateArray();
      for (int32_t i = 0; i < source->Count(); ++i) {
        PDFBase* element = source->Elements(i);
        if (element && element->ObjectType() == PDFBaseType::IndirectReference) {
          // An unresolved reference becomes null rather than being left out, so later elements
          // keep their index: in [a, missing, b], b stays at 2.
          if (PDFObject* object = repository.FileObject(element->Number()))
            array->AddReference(object);
          else
            array->Add(MakeRef<PDFNull>().get());
        } else {
          array->Add(CopyFileValue(helper, repository, element, depth + 1).get());
        }
      }
      return array;
    }
    case PDFBaseType::Dictionary: {
      auto* source = static_cast<PDFDictionary*>(value);
      Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
      for (const auto& [key, entry] : source->Entries())
        AddFileEntry(helper, repository, *dictionary, key, entry.get(), depth);
      return dictionary;
    }
    case PDFBaseType::Stream: {
      auto* stream = static_cast<PDFStream*>(value);
      Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
      if (PDFDictionary* source = stream->Dictionary())
        for (const auto& [key, entry] : source->Entries())
          if (key != u"Length")
            AddFileEntry(helper, repository, *dictionary, key, entry.get(), depth);
      // The data stays encoded as the filters it names say; data without a filter is
      // compressed.
      dictionary->SetStreamData(stream->DecryptedData());
      return dictionary;
    }
    default:
      // Other values are not duplicated: the same object is shared by the read and the written
      // tree, so writing must not alter it.
      return Ref<PDFBase>(value);
  }
}

}  // namespace file_value_detail

Ref<PDFBase> PDFFileValueObject::CreateValue(PDFWriterHelper& helper) {
  return file_value_detail::CopyFileValue(helper, repository_, value_.get(), 0);
}

// Does the same for a value that has no PDFFileValueObject of its own, such as one entry of a
// dictionary.
Ref<PDFBase> PDFFileValueObject::CopyValue(PDFWriterHelper& helper,
                                           PDFDocumentRepository& repository, PDFBase* value) {
  return file_value_detail::CopyFileValue(helper, repository, value, 0);
}

namespace {

// Leaves the key out when there is no value or its reference finds no object, so the target gets
// no null at this level. Nested values follow CopyFileValue and may contain nulls.
void AddValueAsRead(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                    PDFWriterDictionary& target, core::StringView key, PDFBase* value) {
  if (!value) return;
  if (value->ObjectType() == PDFBaseType::IndirectReference) {
    if (PDFObject* object = repository.FileObject(value->Number()))
      target.AddReference(key, object);
    return;
  }
  target.Add(key, PDFFileValueObject::CopyValue(helper, repository, value).get());
}

}  // namespace

void PDFFileValueObject::AddValuesAsRead(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                                         const PDFDictionary& source, PDFWriterDictionary& target,
                                         std::initializer_list<const char16_t*> keys) {
  for (const char16_t* key : keys)
    AddValueAsRead(helper, repository, target, key, source.GetValue(key));
}

// The counterpart of AddValuesAsRead: skipped names the keys the caller handles itself, and every
// other entry is carried over, including keys this code knows nothing about. Keys must match
// exactly.
void PDFFileValueObject::AddOtherValuesAsRead(PDFWriterHelper& helper,
                                              PDFDocumentRepository& repository,
                                              const PDFDictionary& source,
                                              PDFWriterDictionary& target,
                                              std::initializer_list<const char16_t*> skipped) {
  for (const auto& entry : source.Entries()) {
    bool skip = false;
    for (const char16_t* key : skipped) skip = skip || entry.Key == key;
    if (!skip) AddValueAsRead(helper, repository, target, entry.Key, entry.Value.get());
  }
}

}  // namespace qv::pdf
