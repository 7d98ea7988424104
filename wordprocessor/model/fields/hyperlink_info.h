// The targets of a story's HYPERLINK fields, kept by field index.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/value_storage.h"

namespace qv::wp {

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
  bool IsHyperlink(int32_t fieldIndex) const { return indexes_.count(fieldIndex) != 0; }
  bool TryGetHyperlinkInfo(int32_t fieldIndex, HyperlinkInfo*& info) const;
  // core::ArgumentOutOfRangeException when the index is no key.
  HyperlinkInfo* GetItem(int32_t fieldIndex) const;
  void Clear();
  // Keys from `from` on move by `deltaIndex`.
  virtual void RecalcKeys(int32_t from, int32_t deltaIndex);
  virtual ~HyperlinkInfoCollection() = default;

 private:
  int32_t IndexOfInfo(const HyperlinkInfo* info) const;

  std::vector<std::unique_ptr<HyperlinkInfo>> infos_;
  // Field index to list index; -1 for a key without an info. Ordered, so that shifting the
  // keys after an index touches only those.
  std::map<int32_t, int32_t> indexes_;
};

// Writes the HYPERLINK field instruction of an info: the address in quotes with doubled
// backslashes, then the switches \l (anchor), \o (tooltip) and \t (target) in that order,
// empty ones left out. Refers to the info without owning it.
class HyperlinkInstructionBuilder {
 public:
  explicit HyperlinkInstructionBuilder(const HyperlinkInfo& info) : info_(info) {}
  static core::String FieldType() { return u"HYPERLINK"; }
  core::String GetFieldInstruction() const;

 private:
  core::String GetSwitches() const;
  core::String GetLocation() const;

  const HyperlinkInfo& info_;
};

}  // namespace qv::wp
