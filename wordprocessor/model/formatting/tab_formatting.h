// Tab stops: one stop, the ordered list that is the cached value (and its variant that
// orders itself once at the end of a batch), the comparer, the cache, merging two
// levels and its inverse, and the undoable tab properties of paragraphs, paragraph
// styles and list levels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "wordprocessor/model/base/batch_update_helper.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"

namespace qv::wp {

class DocumentModelUnitToLayoutUnitConverter;

enum class RichTextTabAlignmentType : uint8_t { Left, Center, Right, Decimal };
enum class RichTextTabLeaderType : uint8_t {
  None,
  Dots,
  MiddleDots,
  Hyphens,
  Underline,
  ThickLine,
  EqualSign
};

// One stop. A deleted stop clears the inherited stop at its position; a default stop
// is made by the layout, never stored.
struct TabInfo {
  RichTextTabAlignmentType Alignment = RichTextTabAlignmentType::Left;
  bool Deleted = false;
  RichTextTabLeaderType Leader = RichTextTabLeaderType::None;
  int32_t Position = 0;
  bool IsDefault = false;

  static TabInfo Create(int32_t position) { return TabInfo{.Position = position}; }
  static TabInfo Create(int32_t position, RichTextTabAlignmentType alignment) {
    return TabInfo{.Alignment = alignment, .Position = position};
  }
  static TabInfo Create(int32_t position, RichTextTabLeaderType leader) {
    return TabInfo{.Leader = leader, .Position = position};
  }
  static TabInfo Create(int32_t position, RichTextTabAlignmentType alignment,
                        RichTextTabLeaderType leader, bool deleted, bool isDefault) {
    return TabInfo{alignment, deleted, leader, position, isDefault};
  }
  static TabInfo CreateDefault(int32_t position) {
    return TabInfo{.Position = position, .IsDefault = true};
  }

  // IsDefault is not compared.
  friend bool operator==(const TabInfo& a, const TabInfo& b) {
    return a.Position == b.Position && a.Alignment == b.Alignment && a.Leader == b.Leader &&
           a.Deleted == b.Deleted;
  }
  // All five fields.
  bool SameAs(const TabInfo& other) const { return *this == other && IsDefault == other.IsDefault; }
  int32_t GetLayoutPosition(const DocumentModelUnitToLayoutUnitConverter& converter) const;
};

// Orders stops by ascending position (compared, never subtracted).
class TabInfoComparer {
 public:
  int32_t Compare(const TabInfo& x, const TabInfo& y) const;
  bool operator()(const TabInfo& x, const TabInfo& y) const { return Compare(x, y) < 0; }
};
const TabInfoComparer& DefaultTabInfoComparer();

class TabFormattingInfoWithoutSort;

// The stops of one level, in ascending position; Add keeps positions unique.
class TabFormattingInfo : public CloneableOf<TabFormattingInfo> {
 public:
  TabFormattingInfo() = default;
  // A copy of the stops in their given order.
  explicit TabFormattingInfo(const std::vector<TabInfo>& stops) : tabInfos_(stops) {}

  const std::vector<TabInfo>& List() const { return tabInfos_; }
  int32_t Count() const { return static_cast<int32_t>(tabInfos_.size()); }
  // core::ArgumentOutOfRangeException outside the list.
  const TabInfo& GetItem(int32_t index) const;
  void SetItem(int32_t index, const TabInfo& stop);
  // Replaces the stop at the same position, else appends.
  void Add(const TabInfo& stop);
  void AddRange(const TabFormattingInfo& other);
  void AddRange(const std::vector<TabInfo>& stops);
  // The first stop equal in all five fields; the order stays.
  void Remove(const TabInfo& stop);
  void Clear() { tabInfos_.clear(); }
  bool Contains(const TabInfo& stop) const { return IndexOf(stop) >= 0; }
  int32_t IndexOf(const TabInfo& stop) const;
  int32_t FindTabItemIndexByPosition(int32_t position) const;
  // The first stop after the position, in list order.
  std::optional<TabInfo> FindNextTab(int32_t position) const;

  void CopyFrom(const Cloneable& source) override;
  // Same count and equal stops (IsDefault not compared) at each index.
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;

  // This list (the level above) merged over `slave`: a new, sorted effective list
  // without deleted stops, owned by the caller.
  std::unique_ptr<TabFormattingInfoWithoutSort> Merge(const TabFormattingInfo& slave) const;
  void MergeCore(const TabFormattingInfo& slave, TabFormattingInfo& result) const;
  // The least own list that merged over the parent's effective list gives this list;
  // null when the parent list is empty.
  std::unique_ptr<TabFormattingInfo> NormalizeTabs(const TabFormattingInfo& parentTabs) const;

 protected:
  // Sorts by position.
  virtual void OnChanged();

 private:
  std::vector<TabInfo> tabInfos_;
};

// Sorts only when its outermost batch closes.
class TabFormattingInfoWithoutSort
    : public CloneableOf<TabFormattingInfoWithoutSort, TabFormattingInfo>,
      public IBatchUpdateHandler {
 public:
  TabFormattingInfoWithoutSort();
  void BeginUpdate() { batchUpdateHelper_->BeginUpdate(); }
  void EndUpdate() { batchUpdateHelper_->EndUpdate(); }
  void CancelUpdate() { batchUpdateHelper_->CancelUpdate(); }
  bool IsUpdateLocked() const { return batchUpdateHelper_->IsUpdateLocked(); }
  BatchUpdateHelper& GetBatchUpdateHelper() const { return *batchUpdateHelper_; }

 protected:
  void OnChanged() override;
  void OnFirstBeginUpdate() override {}
  void OnBeginUpdate() override {}
  void OnEndUpdate() override {}
  void OnLastEndUpdate() override { OnChanged(); }
  void OnCancelUpdate() override {}
  void OnLastCancelUpdate() override {}

 private:
  std::unique_ptr<BatchUpdateHelper> batchUpdateHelper_;
};

// Item 0: the empty list.
class TabFormattingInfoCache : public UniqueItemsCache<TabFormattingInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<TabFormattingInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return std::make_unique<TabFormattingInfo>();
  }
};

// The tab stops of a paragraph, paragraph style or list level. Changes record plain
// index changes; the owner is not told.
class TabProperties : public RichTextIndexBasedObject<TabFormattingInfo> {
 public:
  // core::ArgumentNullException for "DocumentModelPart" when the owner has no story.
  explicit TabProperties(IParagraphPropertiesContainer* owner);

  IParagraphPropertiesContainer* Owner() const { return owner_; }
  // A copy of the current list, owned by the caller.
  std::unique_ptr<TabFormattingInfo> GetTabs() const { return CloneAs(Info()); }
  // Nothing while tabs are disallowed or when both lists are empty. The caller keeps
  // its list.
  void SetTabs(const TabFormattingInfo& tabs);
  const TabInfo& GetItem(int32_t index) const { return Info().GetItem(index); }
  void SetItem(int32_t index, const TabInfo& stop);
  // Without the equality and capability checks.
  void SetTabCore(int32_t index, const TabInfo& stop);

  IObtainAffectedRangeListener* GetObtainAffectedRangeListener() override;

 protected:
  UniqueItemsCache<TabFormattingInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;

 private:
  bool TabsAllowed() const;

  IParagraphPropertiesContainer* owner_;
};

}  // namespace qv::wp
