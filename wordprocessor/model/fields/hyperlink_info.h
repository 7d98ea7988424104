// The targets of a story's HYPERLINK fields, kept by field index; the instruction written
// for a target; which link covers a run; and the texts and paths of hyperlink addresses.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/value_storage.h"

namespace qv::wp {

class SimplePieceTable;

// The target of one hyperlink.
class HyperlinkInfo : public CloneableOf<HyperlinkInfo> {
 public:
  // One shared empty info for fields that have none; never changed or freed.
  static const HyperlinkInfo& Empty();

  const core::String& Anchor() const { return anchor_; }
  void SetAnchor(const core::String& value) { anchor_ = value; }
  const core::String& NavigateUri() const { return navigateUri_; }
  void SetNavigateUri(const core::String& value) { navigateUri_ = value; }
  const core::String& Target() const { return target_; }
  void SetTarget(const core::String& value) { target_ = value; }
  const core::String& ToolTip() const { return toolTip_; }
  void SetToolTip(const core::String& value) { toolTip_ = value; }
  bool Visited() const { return visited_; }
  void SetVisited(bool value) { visited_ = value; }
  // Empty without an address; the address and "#" and the anchor when there is an anchor.
  core::String CreateUrl() const;

  void CopyFrom(const Cloneable& source) override;

 private:
  core::String anchor_;
  core::String navigateUri_;
  core::String target_;
  core::String toolTip_;
  bool visited_ = false;
};

// Owns every info ever stored (an info stays when its key is taken out, so an undo can
// register it again); a field is a hyperlink exactly when its index is a key.
class HyperlinkInfoCollection {
 public:
  HyperlinkInfoCollection() = default;
  HyperlinkInfoCollection(const HyperlinkInfoCollection&) = delete;
  HyperlinkInfoCollection& operator=(const HyperlinkInfoCollection&) = delete;

  // The number of infos held, not of keys.
  int32_t Count() const { return static_cast<int32_t>(infos_.size()); }
  // Takes the info under the field index; an index that is already a key raises
  // core::ArgumentException "Duplicates not allowed".
  void Add(int32_t fieldIndex, std::unique_ptr<HyperlinkInfo> info);
  // The same, overwriting an existing key; null keeps the key without an info.
  void SetItem(int32_t fieldIndex, std::unique_ptr<HyperlinkInfo> info);
  // Registers an info the collection already holds (the internal error for another one);
  // the undo steps use it, so one info object is never held twice.
  void SetItem(int32_t fieldIndex, HyperlinkInfo* heldInfo);
  // Takes the info into the collection and answers it.
  HyperlinkInfo* Hold(std::unique_ptr<HyperlinkInfo> info);
  // Takes the key out; the info stays held and is returned (null for no key).
  HyperlinkInfo* Remove(int32_t fieldIndex);
  bool IsHyperlink(int32_t fieldIndex) const { return Find(fieldIndex) != nullptr; }
  // The field indexes that have a key, ascending.
  std::vector<int32_t> Keys() const;
  bool TryGetHyperlinkInfo(int32_t fieldIndex, HyperlinkInfo*& info) const;
  // core::ArgumentOutOfRangeException when the index is no key.
  HyperlinkInfo* GetItem(int32_t fieldIndex) const;
  void Clear();
  // Keys from `from` on move by `deltaIndex`.
  virtual void RecalcKeys(int32_t from, int32_t deltaIndex);
  // A key as stored: the field index and the place of its info (-1 for none).
  using Key = std::pair<int32_t, int32_t>;
  // The fields at the indexes (strictly ascending) left the field list together: their
  // keys go and every other key moves down by the removed indexes below it, in one pass.
  // Answers the keys taken out, for RestoreKeysOfFields.
  std::vector<Key> RemoveKeysOfFields(const std::vector<int32_t>& fieldIndexes);
  // The reverse: the fields came back at the indexes; the keys taken out return.
  void RestoreKeysOfFields(const std::vector<int32_t>& fieldIndexes,
                           const std::vector<Key>& removed);
  virtual ~HyperlinkInfoCollection() = default;

 private:
  // Keys in chunks of a bounded size, each with an offset added to its stored field
  // indexes: a field inserted or removed moves the entries of one chunk and the offsets of
  // the later chunks, not every later key.
  struct KeyChunk {
    std::vector<Key> keys;
    int32_t offset = 0;
  };
  // The chunk and the place in it of the first key at or after the field index (the chunk
  // count when none is).
  std::pair<size_t, size_t> LowerBound(int32_t fieldIndex) const;
  int32_t IndexOfInfo(const HyperlinkInfo* info) const;
  // The key's entry, or null.
  const Key* Find(int32_t fieldIndex) const;
  // Every key with its field index, ascending.
  std::vector<Key> FlatKeys() const;
  // The chunks built anew over the keys (ascending).
  void SetFlatKeys(const std::vector<Key>& keys);
  // A chunk over its capacity splits; an empty one goes, a small one joins its neighbour.
  void SplitIfFull(size_t chunk);
  void JoinIfSmall(size_t chunk);

  std::vector<std::unique_ptr<HyperlinkInfo>> infos_;
  // Field index to list index (-1 for a key without an info), ascending by field index.
  std::vector<KeyChunk> chunks_;
};

// Writes the HYPERLINK field instruction of an info: the address in quotes with doubled
// backslashes, then the switches \l (anchor), \o (tooltip) and \t (target) in that order,
// empty ones left out. The field code reader ends a quoted text at the next double quote
// and knows no escape, so a double quote never goes into a quoted value as it is: in the
// address it is written as "%22" (its form in a URL), in a switch value as a typographic
// quote, opening and closing in turn. Refers to the info without owning it.
class HyperlinkInstructionBuilder {
 public:
  // Gives a switch's value for the builder's info.
  using GetSwitchValue = std::function<core::String(const HyperlinkInstructionBuilder&)>;
  struct Attribute {
    char16_t Letter;
    GetSwitchValue GetValue;
  };
  // The switches by letter, always in the order l, o, t.
  using Attributes = std::vector<Attribute>;

  explicit HyperlinkInstructionBuilder(const HyperlinkInfo& info);
  virtual ~HyperlinkInstructionBuilder() = default;

  virtual const Attributes& GetAttributes() const { return attributes_; }
  virtual core::String FieldType() const { return u"HYPERLINK"; }
  const HyperlinkInfo& GetHyperlinkInfo() const { return info_; }
  virtual core::String GetFieldInstruction() const;

 protected:
  virtual core::String GetSwitches() const;
  virtual core::String GetLocation() const;

 private:
  Attributes attributes_;
  const HyperlinkInfo& info_;
};

// Which hyperlink covers a run of one story: a snapshot of the story's hyperlink fields
// that have an address or an anchor, taken when it is made. Lookups in ascending run order
// cost one pass over the links; a lookup behind the last one starts again from the first.
class HyperlinkCalculator {
 public:
  struct Record {
    int32_t Start;     // first run of the field
    int32_t End;       // last run of the field
    core::String Url;  // the address as a URL, converted once
    core::String Anchor;
  };

  explicit HyperlinkCalculator(const SimplePieceTable& pieceTable);

  // The address of the link over the run as a URL; empty outside every link.
  core::String GetUrl(int32_t runIndex);
  // The anchor of the link over the run; empty outside every link.
  core::String GetAnchor(int32_t runIndex);

 private:
  const Record* Find(int32_t runIndex);

  std::vector<Record> urls_;
  int32_t count_ = 0;
  bool empty_ = true;
  int32_t current_ = -1;
};

// The text shown when the pointer rests on a link: its tooltip; "Current Document" for a
// link to a hidden bookmark of this document; else the address and the anchor.
core::String GetHyperlinkToolTip(const HyperlinkInfo& info);
// An address as a user typed it, tidied: file URLs and drive, network and relative paths
// with single separators ('/'), web addresses with "://" and slashes. A text of no known
// form comes back unchanged.
core::String NormalizeHyperlinkAddress(const core::String& text);
// A drive, network or absolute path as a file URL; any other text unchanged.
core::String HyperlinkAddressToUrl(const core::String& text);
// A relative link resolved against the folder of the document's file. The link comes back
// unchanged when the file name is blank or the link is absolute (a root, drive or scheme).
core::String ResolveRelativeHyperlinkPath(const core::String& link,
                                          const core::String& documentFileName);

}  // namespace qv::wp
