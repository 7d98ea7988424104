// Name trees (string keys to objects, ISO 32000-1 7.9.6) read from all their leaves and
// written as one sorted leaf; the document's names ("Dests" and "EmbeddedFiles").
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFCustomDestination;
class PDFDictionary;
class PDFFileSpecification;

// A name tree: its values are kept as read and turned into model objects when first
// asked for. Keys keep the order in which they were added.
class PDFCustomTree : public PDFObject {
 public:
  using PDFObject::PDFObject;
  ~PDFCustomTree() override;
  // Every pair of every leaf; the first pair of a key wins, keys that are no text are
  // skipped, and a "Kids" link back to a node read ends that branch. A kid that is no
  // dictionary raises the abort exception.
  void ReadTree(PDFDictionary* dictionary);
  bool ContainsKey(core::StringView key) const { return entries_.contains(core::String(key)); }
  // 31 hexadecimal characters of a new GUID, drawn until the tree lacks the key.
  core::String GetUniqueKey() const;
  // In the order they were added.
  const std::vector<core::String>& Keys() const;
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  // One leaf "Names" of the keys in lexical order, each with a reference to its value;
  // null for an empty tree.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

 protected:
  // The model object of a value as read; null when it is none.
  virtual Ref<PDFObject> ResolveValue(PDFBase* raw) = 0;
  // The key as written.
  virtual core::String MapKey(PDFWriterHelper& helper, const core::String& key) = 0;
  PDFObject* GetObjectValue(core::StringView key);
  void AddValue(const core::String& key, PDFObject* value);
  // Takes the key out; its value goes unless `keep` holds it.
  bool RemoveKey(const core::String& key);
  // Takes out every key whose value (resolved) meets the condition.
  void RemoveValues(const std::function<bool(PDFObject*)>& condition);
  // The key whose value is the object; empty when none.
  core::String FindKey(const PDFObject* object);

 private:
  void ReadNode(PDFDictionary* node, std::vector<const PDFDictionary*>& reading, int32_t depth);
  struct Entry {
    Ref<PDFBase> Raw;
    Ref<PDFObject> Value;
    uint64_t Order = 0;
  };
  std::unordered_map<core::String, Entry> entries_;
  uint64_t nextOrder_ = 0;
  // The keys by order, made again after removals when next asked for.
  mutable std::vector<core::String> keys_;
  mutable bool keysDirty_ = false;
};

class PDFDestinationTree : public PDFCustomTree {
 public:
  using PDFCustomTree::PDFCustomTree;
  PDFCustomDestination* GetValue(core::StringView key);
  // Takes out every key whose destination meets the condition.
  void RemoveAll(const std::function<bool(PDFCustomDestination*)>& condition);

 protected:
  Ref<PDFObject> ResolveValue(PDFBase* raw) override;
  core::String MapKey(PDFWriterHelper& helper, const core::String& key) override;
};

class PDFEmbeddedFileSpecificationTree : public PDFCustomTree {
 public:
  using PDFCustomTree::PDFCustomTree;
  PDFFileSpecification* GetValue(core::StringView key);
  // Under its file name, or a unique key when that is empty or taken.
  void Add(PDFFileSpecification* fileSpec);
  // Takes the file spec out, keeping it alive for the caller (Extract) or not.
  bool Extract(PDFFileSpecification* fileSpec);
  bool Remove(PDFFileSpecification* fileSpec);

 protected:
  Ref<PDFObject> ResolveValue(PDFBase* raw) override;
  core::String MapKey(PDFWriterHelper& helper, const core::String& key) override;
};

// The catalog's "Names": named destinations and embedded files.
class PDFDocumentNames : public PDFObject {
 public:
  explicit PDFDocumentNames(PDFObject* parent);
  ~PDFDocumentNames() override;
  PDFDestinationTree& PageDestinations() const { return *pageDestinations_; }
  PDFEmbeddedFileSpecificationTree& EmbeddedFileSpecifications() const {
    return *embeddedFileSpecifications_;
  }
  PDFCustomDestination* FindDestination(core::StringView key);
  // The file spec joins the document (its attachment no longer owns it).
  void AddFileSpecification(PDFFileSpecification* fileSpec);
  // Leaves the document, owned by its attachment again.
  void ExtractFileSpecification(PDFFileSpecification* fileSpec);
  void RemoveFileSpecification(PDFFileSpecification* fileSpec);
  // "Dests" and "EmbeddedFiles" inline, null for an empty tree.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFDestinationTree> pageDestinations_;
  Ref<PDFEmbeddedFileSpecificationTree> embeddedFileSpecifications_;
};

}  // namespace qv::pdf
