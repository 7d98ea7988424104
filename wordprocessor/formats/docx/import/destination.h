// The element destinations a DOCX part is read through: one object per element kind, made
// by its parent's handler table when the element starts, held on the importer's stack while
// its content is read and told when it ends. Elements without a handler are skipped with
// their subtree. Also the transparent wrappers (custom XML, content controls), markup-
// compatibility alternate content, range permissions and the border base.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dropped_content.h"
#include "core/strings.h"

namespace qv::platform::storage {
class XmlReader;
}

namespace qv::wp {

class DocumentModel;
class DocumentModelUnitConverter;
class PieceTable;
class RichTextDestinationAndXmlBasedImporter;
using XmlReader = platform::storage::XmlReader;

// A destination lives while the importer's stack holds it: each push counts, and Release
// frees it once no push is left. Handlers return new destinations (count 0), destinations
// already on the stack, or null.
class Destination {
 public:
  explicit Destination(RichTextDestinationAndXmlBasedImporter* importer) : importer_(importer) {}
  virtual ~Destination() = default;
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  RichTextDestinationAndXmlBasedImporter* Importer() const { return importer_; }
  // The destination of the element the reader stands on; null skips it.
  virtual Destination* ChildDestination(XmlReader& reader) = 0;
  // One step at the reader's node; false when the node was skipped (the reader then stands
  // on the node after it).
  virtual bool ProcessNode(XmlReader& reader);
  // What receives text and children while this destination is on top.
  virtual Destination* TargetDestination() { return this; }
  virtual bool IsTextNode(XmlReader& /*reader*/) { return false; }
  virtual void ProcessElementOpen(XmlReader& /*reader*/) {}
  virtual bool ProcessText(XmlReader& /*reader*/) { return true; }
  virtual void ProcessElementClose(XmlReader& /*reader*/) {}

  // Steps until one is taken or the reader ends.
  bool Process(XmlReader& reader);
  // Frees the destination when no stack push holds it; nothing for null.
  static void Release(Destination* destination);

 private:
  friend class DestinationStack;
  RichTextDestinationAndXmlBasedImporter* importer_;
  int32_t refCount_ = 0;
};

// Makes the destination of a child element: a new one, one on the stack, or null.
using ElementHandler = Destination* (*)(RichTextDestinationAndXmlBasedImporter& importer,
                                        XmlReader& reader);

// Handlers by element local name (exact bytes; the namespace is not part of the key). Names
// are string literals, so lookups take the reader's bytes without allocating. Every element
// read asks its parent's table: the names sit in an open-addressed table of their own hashes.
class ElementHandlerTable {
 public:
  ElementHandlerTable() = default;
  ElementHandlerTable(
      std::initializer_list<std::pair<const std::string_view, ElementHandler>> items);
  // A table made from a parent's, extended.
  ElementHandlerTable(
      const ElementHandlerTable& parent,
      std::initializer_list<std::pair<const std::string_view, ElementHandler>> items);
  void Add(std::string_view name, ElementHandler handler);
  ElementHandler Find(std::string_view localName) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(localName) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.Used) return nullptr;
      if (slot.Name == localName) return slot.Handler;
    }
  }
  bool Contains(std::string_view localName) const { return Find(localName) != nullptr; }

 private:
  struct Slot {
    std::string_view Name;
    ElementHandler Handler = nullptr;
    bool Used = false;
  };
  static size_t Hash(std::string_view name) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const char c : name) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  void Grow();

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// The base of every element destination: children through the class's handler table,
// alternate content through its own destination.
class ElementDestination : public Destination {
 public:
  using Destination::Destination;
  Destination* ChildDestination(XmlReader& reader) override;
  virtual const ElementHandlerTable& HandlerTable() const = 0;
  // Whether a markup-compatibility Choice requiring the namespace is read here.
  virtual bool IsChoiceNamespaceSupported(core::StringView /*namespaceUri*/) { return false; }

 protected:
  wp::DocumentModel* DocumentModel() const;
  wp::PieceTable* PieceTable() const;
  DocumentModelUnitConverter* UnitConverter() const;
};

// Every child is skipped.
class LeafElementDestination : public ElementDestination {
 public:
  using ElementDestination::ElementDestination;
  const ElementHandlerTable& HandlerTable() const override;
};

// Reads nothing of an element and its subtree.
class EmptyDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

// Reads its element's content as if it stood in the enclosing element; its own attributes
// are ignored.
class TransparentDestination : public Destination {
 public:
  explicit TransparentDestination(RichTextDestinationAndXmlBasedImporter* importer);
  Destination* ChildDestination(XmlReader& reader) override;
  bool ProcessText(XmlReader& reader) override;
  Destination* TargetDestination() override;

 protected:
  Destination* Wrapped() const { return destination_; }

 private:
  Destination* destination_;
};

// customXml.
class CustomXmlDestination : public TransparentDestination {
 public:
  using TransparentDestination::TransparentDestination;
};

// sdt: only its content is read; the tag's properties go to the enclosing table, which
// skips them.
class StructuredDocumentDestination : public TransparentDestination {
 public:
  using TransparentDestination::TransparentDestination;
  Destination* ChildDestination(XmlReader& reader) override;
};

// sdtContent: nested tags are unwrapped too.
class StructuredDocumentContentDestination : public TransparentDestination {
 public:
  using TransparentDestination::TransparentDestination;
  Destination* ChildDestination(XmlReader& reader) override;
};

// mc:AlternateContent: the first Choice all of whose required namespaces the parent reads,
// else the Fallback, has its children read as the parent's own.
class AlternateContentDestination : public ElementDestination {
 public:
  AlternateContentDestination(RichTextDestinationAndXmlBasedImporter* importer,
                              ElementDestination* parentDestination)
      : ElementDestination(importer), parentDestination_(parentDestination) {}
  Destination* ChildDestination(XmlReader& reader) override;
  // Never asked: the internal error.
  const ElementHandlerTable& HandlerTable() const override;

 private:
  ElementDestination* parentDestination_;
  bool hasProcessedChoice_ = false;
};

// The Choice or Fallback taken: its children and text go to the enclosing element's
// destination, which stays the target of the handlers, while the branch's own open and close
// leave it alone (a second close would end the enclosing element early: a numbering level
// handed over to its list, a paragraph inserted twice).
class AlternateContentBranchDestination : public Destination {
 public:
  AlternateContentBranchDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                    Destination* enclosing)
      : Destination(importer), enclosing_(enclosing) {}
  Destination* ChildDestination(XmlReader& reader) override {
    return enclosing_->ChildDestination(reader);
  }
  bool ProcessText(XmlReader& reader) override { return enclosing_->ProcessText(reader); }
  Destination* TargetDestination() override { return enclosing_->TargetDestination(); }

 private:
  Destination* enclosing_;
};

// Push and pop count the destination's holds; the stack never frees what it holds.
class DestinationStack {
 public:
  void Push(Destination* destination);
  Destination* Pop();
  Destination* Peek() const { return items_.empty() ? nullptr : items_.back(); }
  size_t Count() const { return items_.size(); }
  // From the bottom (0) up.
  Destination* At(size_t index) const { return items_[index]; }
  bool Empty() const { return items_.empty(); }
  void Clear();

 private:
  std::vector<Destination*> items_;
};

// permStart and permEnd: store the position into the story's pending permission of the id.
class RangePermissionElementDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override;

 protected:
  virtual void AssignRangePermissionProperties(class ImportRangePermissionInfo& info,
                                               int32_t logPosition) = 0;
};

class RangePermissionStartElementDestination : public RangePermissionElementDestination {
 public:
  using RangePermissionElementDestination::RangePermissionElementDestination;

 protected:
  void AssignRangePermissionProperties(ImportRangePermissionInfo& info,
                                       int32_t logPosition) override;
};

class RangePermissionEndElementDestination : public RangePermissionElementDestination {
 public:
  using RangePermissionElementDestination::RangePermissionElementDestination;

 protected:
  void AssignRangePermissionProperties(ImportRangePermissionInfo& info,
                                       int32_t logPosition) override;
};

// The base of paragraph and table borders.
class BorderDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
};

// Handler helpers: a new destination of the class over the importer.
template <typename D>
Destination* NewDestination(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new D(&importer);
}

// Counts an element the document cannot hold among what the reader dropped of the user's
// content; the element is then skipped with its subtree.
void CountDroppedContent(RichTextDestinationAndXmlBasedImporter& importer,
                         core::DroppedContentKind kind);
template <core::DroppedContentKind Kind>
Destination* NewDroppedDestination(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  CountDroppedContent(importer, Kind);
  return nullptr;
}

// Tracked changes read as their accepted view: what was inserted or moved in (ins, moveTo)
// as ordinary content of the enclosing element; what was deleted or moved away (del,
// moveFrom) left out and counted among the dropped content.
Destination* NewInsertedRevisionDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                            XmlReader& reader);
Destination* NewDeletedRevisionDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                           XmlReader& reader);

}  // namespace qv::wp
