// Name trees and the document's names.
#include "pdf/model/navigation/name_trees.h"

#include <algorithm>

#include "core/exception.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/navigation/attachments.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {

namespace {

// Nodes deeper than this are not read: a chain of kids cannot exhaust the stack.
constexpr int32_t kMaxNameTreeDepth = 64;

// Null when the repository is of another class. ReadNode then takes values as they stand, and the
// destination tree resolves nothing.
PDFDocumentRepository* NameTreeRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

}  // namespace

// --- The tree ------------------------------------------------------------------------------

PDFCustomTree::~PDFCustomTree() = default;

void PDFCustomTree::ReadTree(PDFDictionary* dictionary) {
  if (!dictionary) return;
  // Holds the nodes from the root down to the one being read, so ReadNode can notice a node that
  // contains itself.
  std::vector<const PDFDictionary*> reading;
  ReadNode(dictionary, reading, 0);
}

void PDFCustomTree::ReadNode(PDFDictionary* node, std::vector<const PDFDictionary*>& reading,
                             int32_t depth) {
  // The root has depth 0, so nodes at depth 64 are still read and those at 65 are dropped with all
  // below them.
  if (!node || node->Count() == 0 || depth > kMaxNameTreeDepth) return;
  // Only the current path is checked. A node reached through two branches is read twice, and the
  // second pass adds nothing because its keys are already present.
  if (std::find(reading.begin(), reading.end(), node) != reading.end()) return;
  PDFDocumentRepository* repository = NameTreeRepositoryOf(*this);
  const auto resolve = [&](PDFBase* value) {
    return repository ? repository->ResolveReference(value) : value;
  };
  reading.push_back(node);
  // A node with "Kids" is read through them alone; its "Names" are looked at only when there are
  // none.
  if (PDFArray* kids = node->GetArray(u"Kids")) {
    for (int32_t i = 0; i < kids->Count(); ++i) {
      PDFBase* kid = kids->Elements(i);
      // A kid that is missing or of a wrong type goes to Abort, while a reference that resolves to
      // something other than a dictionary is just skipped.
      if (!kid || (kid->ObjectType() != PDFBaseType::Dictionary &&
                   kid->ObjectType() != PDFBaseType::IndirectReference))
        PDFUtils::Abort();
      kid = resolve(kid);
      if (kid && kid->ObjectType() == PDFBaseType::Dictionary)
        ReadNode(static_cast<PDFDictionary*>(kid), reading, depth + 1);
    }
  } else if (PDFBase* pairs = resolve(node->GetValue(u"Names"))) {
    if (pairs->ObjectType() == PDFBaseType::Array) {
      auto* array = static_cast<PDFArray*>(pairs);
      // Keys and values alternate. With 5 elements the pairs are 0-1 and 2-3, and the last element
      // is ignored.
      for (int32_t i = 0; i + 1 < array->Count(); i += 2) {
        PDFBase* key = resolve(array->Elements(i));
        if (!key ||
            (key->ObjectType() != PDFBaseType::String && key->ObjectType() != PDFBaseType::Name))
          continue;
        const core::String text = static_cast<PDFString*>(key)->Value();
        // The first entry for a key wins. Empty keys are left out because FindKey returns an empty
        // string for "not found".
        if (text.empty() || entries_.contains(text)) continue;
        Entry& entry = entries_[text];
        // The value is stored unresolved; GetObjectValue or RemoveValues turns it into an object
        // when it is needed.
        entry.Raw = array->Elements(i + 1);
        entry.Order = nextOrder_++;
        // Appending keeps the cached list in order because Order only grows. When the list is
        // dirty, Keys() rebuilds it anyway.
        if (!keysDirty_) keys_.push_back(text);
      }
    } else if (pairs->ObjectType() == PDFBaseType::Dictionary) {
      // A dictionary under "Names" is read as a further node and counts towards the depth limit.
      ReadNode(static_cast<PDFDictionary*>(pairs), reading, depth + 1);
    }
  }
  reading.pop_back();
}

// Takes 31 characters of a new GUID and tries again for as long as the key is in use.
core::String PDFCustomTree::GetUniqueKey() const {
  for (;;) {
    core::String key = PDFUtils::GenerateGUID().substr(0, 31);
    if (!ContainsKey(key)) return key;
  }
}

PDFObject* PDFCustomTree::GetObjectValue(core::StringView key) {
  const auto it = entries_.find(core::String(key));
  if (it == entries_.end()) return nullptr;
  Entry& entry = it->second;
  // Resolved once: Raw is dropped even if ResolveValue gave null, so such an entry keeps its key,
  // returns null and is not tried again.
  if (!entry.Value && entry.Raw) {
    entry.Value = ResolveValue(entry.Raw.get());
    entry.Raw = nullptr;
  }
  return entry.Value.get();
}

// Gives keys in the order they were read or added, not alphabetically. The list is rebuilt only
// after a removal: orders 0, 1, 2 without 1 give the keys of 0 and 2. Orders are unique, so the
// sort never compares the pointers. The reference returned changes with later additions and
// rebuilds.
const std::vector<core::String>& PDFCustomTree::Keys() const {
  if (keysDirty_) {
    std::vector<std::pair<uint64_t, const core::String*>> ordered;
    ordered.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) ordered.emplace_back(entry.Order, &key);
    std::sort(ordered.begin(), ordered.end());
    keys_.clear();
    for (const auto& item : ordered) keys_.push_back(*item.second);
    keysDirty_ = false;
  }
  return keys_;
}

void PDFCustomTree::AddValue(const core::String& key, PDFObject* value) {
  const auto it = entries_.find(key);
  if (it != entries_.end()) {
    // Raw is cleared as well, or a null value set here would let GetObjectValue resolve the old
    // one again. The entry keeps its Order and so its place in Keys().
    it->second.Raw = nullptr;
    it->second.Value = value;
    return;
  }
  entries_[key] = Entry{nullptr, value, nextOrder_++};
  if (!keysDirty_) keys_.push_back(key);
}

bool PDFCustomTree::RemoveKey(const core::String& key) {
  if (!entries_.erase(key)) return false;
  keysDirty_ = true;
  return true;
}

// The condition needs objects, so every entry is resolved on the way. It may be given null for a
// value that could not be resolved, and it must not change the tree while the loop runs.
void PDFCustomTree::RemoveValues(const std::function<bool(PDFObject*)>& condition) {
  // One pass over the entries; the key list is made again when next asked for.
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& entry = it->second;
    if (!entry.Value && entry.Raw) {
      entry.Value = ResolveValue(entry.Raw.get());
      entry.Raw = nullptr;
    }
    if (condition(entry.Value.get())) {
      it = entries_.erase(it);
      keysDirty_ = true;
    } else {
      ++it;
    }
  }
}

// Compares by identity, not by content, in key order, and resolves entries until one matches.
core::String PDFCustomTree::FindKey(const PDFObject* object) {
  for (const core::String& key : Keys())
    if (GetObjectValue(key) == object) return key;
  return {};
}

Ref<PDFBase> PDFCustomTree::CreateValue(PDFWriterHelper& helper) {
  if (entries_.empty()) return nullptr;
  // A sorted copy is used because a name tree needs its keys in order, while the cached list must
  // keep the order of addition.
  std::vector<core::String> sorted = Keys();
  std::sort(sorted.begin(), sorted.end());
  Ref<PDFWriterArray> pairs = helper.CreateArray();
  for (const core::String& key : sorted) {
    pairs->Add(MakeRef<PDFString>(MapKey(helper, key)).get());
    pairs->AddReference(GetObjectValue(key));
  }
  // The whole tree is written as one node with "Names" and no "Kids", however it was divided when
  // read.
  Ref<PDFWriterDictionary> leaf = helper.CreateDictionary();
  leaf->Add(u"Names", pairs.get());
  return leaf;
}

// --- Destination tree ----------------------------------------------------------------------

PDFCustomDestination* PDFDestinationTree::GetValue(core::StringView key) {
  return dynamic_cast<PDFCustomDestination*>(GetObjectValue(key));
}

// Entries that hold no destination are kept and not shown to the condition, which therefore never
// receives null.
void PDFDestinationTree::RemoveAll(const std::function<bool(PDFCustomDestination*)>& condition) {
  RemoveValues([&](PDFObject* value) {
    auto* destination = dynamic_cast<PDFCustomDestination*>(value);
    return destination && condition(destination);
  });
}

Ref<PDFObject> PDFDestinationTree::ResolveValue(PDFBase* raw) {
  PDFDocumentRepository* repository = NameTreeRepositoryOf(*this);
  return repository ? Ref<PDFObject>(repository->CreateDestination(raw)) : nullptr;
}

// PDFDestinationInfo::Write maps its name by the same call; changing one without the other would
// break named links in the output.
core::String PDFDestinationTree::MapKey(PDFWriterHelper& helper, const core::String& key) {
  return helper.GetDestinationName(key);
}

// --- Embedded file tree --------------------------------------------------------------------

PDFFileSpecification* PDFEmbeddedFileSpecificationTree::GetValue(core::StringView key) {
  return dynamic_cast<PDFFileSpecification*>(GetObjectValue(key));
}

void PDFEmbeddedFileSpecificationTree::Add(PDFFileSpecification* fileSpec) {
  if (!fileSpec) return;
  core::String key = fileSpec->FileName();
  // The file name is the key when it is free. A second file named "a.pdf" gets a generated key, so
  // it does not replace the first.
  if (key.empty() || ContainsKey(key)) key = GetUniqueKey();
  AddValue(key, fileSpec);
  Changed(kPDFChangeModified | kPDFChangeAttachments);
}

bool PDFEmbeddedFileSpecificationTree::Extract(PDFFileSpecification* fileSpec) {
  // Erasing the entry drops the tree's reference, which may be the last; this one keeps the object
  // alive until the method returns.
  const Ref<PDFFileSpecification> hold = fileSpec;
  const core::String key = FindKey(fileSpec);
  if (key.empty() || !RemoveKey(key)) return false;
  Changed(kPDFChangeModified | kPDFChangeAttachments);
  return true;
}

// Unlike Extract, this holds no reference of its own, so the specification may be destroyed with
// its entry and must not be used after RemoveKey.
bool PDFEmbeddedFileSpecificationTree::Remove(PDFFileSpecification* fileSpec) {
  const core::String key = FindKey(fileSpec);
  if (key.empty() || !RemoveKey(key)) return false;
  Changed(kPDFChangeModified | kPDFChangeAttachments);
  return true;
}

// Anything that does not resolve to a dictionary gives null, and the entry then stays in the tree
// without a value.
Ref<PDFObject> PDFEmbeddedFileSpecificationTree::ResolveValue(PDFBase* raw) {
  PDFDocumentRepository* repository = NameTreeRepositoryOf(*this);
  PDFBase* value = repository ? repository->ResolveReference(raw) : raw;
  if (!value || value->ObjectType() != PDFBaseType::Dictionary) return nullptr;
  Ref<PDFFileSpecification> fileSpec = MakeRef<PDFFileSpecification>(Parent());
  fileSpec->Read(value);
  return fileSpec;
}

core::String PDFEmbeddedFileSpecificationTree::MapKey(PDFWriterHelper& helper,
                                                      const core::String& key) {
  // Without a writing context the key is written unchanged.
  return helper.Context() ? helper.Context()->GetTreeKey(this, key) : key;
}

// --- Document names ------------------------------------------------------------------------

PDFDocumentNames::PDFDocumentNames(PDFObject* parent)
    : PDFObject(parent),
      pageDestinations_(MakeRef<PDFDestinationTree>(this)),
      embeddedFileSpecifications_(MakeRef<PDFEmbeddedFileSpecificationTree>(this)) {}

PDFDocumentNames::~PDFDocumentNames() = default;

void PDFDocumentNames::ReadDictionary(PDFDictionary& dictionary) {
  // A missing entry needs no test here, as ReadTree ignores null.
  pageDestinations_->ReadTree(dictionary.GetDictionary(u"Dests"));
  embeddedFileSpecifications_->ReadTree(dictionary.GetDictionary(u"EmbeddedFiles"));
}

PDFCustomDestination* PDFDocumentNames::FindDestination(core::StringView key) {
  return pageDestinations_->GetValue(key);
}

void PDFDocumentNames::AddFileSpecification(PDFFileSpecification* fileSpec) {
  if (!fileSpec) return;
  // The parent is set before Add, which reports the change, so the specification is already
  // attached by then.
  fileSpec->SetParent(Parent());
  embeddedFileSpecifications_->Add(fileSpec);
}

void PDFDocumentNames::ExtractFileSpecification(PDFFileSpecification* fileSpec) {
  if (!fileSpec) return;
  // Cleared while the tree still holds the object; after Extract the last reference may be gone.
  fileSpec->SetParent(nullptr);
  embeddedFileSpecifications_->Extract(fileSpec);
}

void PDFDocumentNames::RemoveFileSpecification(PDFFileSpecification* fileSpec) {
  embeddedFileSpecifications_->Remove(fileSpec);
}

void PDFDocumentNames::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  for (const auto& [key, tree] :
       {std::pair<const char16_t*, PDFCustomTree*>{u"Dests", pageDestinations_.get()},
        {u"EmbeddedFiles", embeddedFileSpecifications_.get()}}) {
    // An empty tree gives null here, and its key is then written with a PDF null instead of being
    // left out.
    Ref<PDFBase> value = tree->CreateValue(helper);
    dictionary.Add(key, value ? value.get() : static_cast<PDFBase*>(MakeRef<PDFNull>().get()));
  }
}

}  // namespace qv::pdf
