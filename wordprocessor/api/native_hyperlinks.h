// The hyperlinks of a story in the document interface: one object per hyperlink field, in
// the order the story's hyperlinks were made, made when it is first asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/mirror_sequence.h"

namespace qv::wp {

class Field;
class HyperlinkInfo;
class IRichTextField;
class NativeDocumentPosition;
class NativeDocumentRange;
class NativeSubDocument;

class IRichTextHyperlink {
 public:
  virtual ~IRichTextHyperlink() = default;
  virtual core::String Anchor() const = 0;
  virtual core::String NavigateUri() const = 0;
  // The whole hyperlink field.
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
  virtual core::String Target() const = 0;
  virtual core::String ToolTip() const = 0;
  virtual bool Visited() const = 0;
  // Each setter changes the one value of the hyperlink's target (one undo step).
  virtual void SetAnchor(const core::String& value) = 0;
  virtual void SetNavigateUri(const core::String& value) = 0;
  virtual void SetTarget(const core::String& value) = 0;
  virtual void SetToolTip(const core::String& value) = 0;
  virtual void SetVisited(bool value) = 0;
};

class IRichTextReadOnlyHyperlinkCollection : public virtual IReadOnlyList<IRichTextHyperlink> {
 public:
  // New objects over the story's hyperlinks that start inside the range, by field index.
  virtual std::shared_ptr<IRichTextReadOnlyHyperlinkCollection> Get(
      const NativeDocumentRange& range) const = 0;
};

class IRichTextHyperlinkCollection : public virtual IRichTextReadOnlyHyperlinkCollection {
 public:
  // A hyperlink without an address over the stretch; none when the story made none.
  virtual std::shared_ptr<IRichTextHyperlink> Create(const NativeDocumentPosition& position,
                                                     int32_t length) = 0;
  virtual std::shared_ptr<IRichTextHyperlink> Create(const NativeDocumentRange& range) = 0;
  // The first hyperlink over model field `fieldIndex`.
  virtual bool FindHyperlink(int32_t fieldIndex,
                             std::shared_ptr<IRichTextHyperlink>& hyperlink) const = 0;
  // The field turns back into its result text; the object is marked invalid.
  virtual void Remove(const std::shared_ptr<IRichTextHyperlink>& hyperlink) = 0;
};

// Over a hyperlink field it does not own; once the hyperlink is gone every call raises
// "Error: using deleted hyperlink".
class NativeHyperlink : public IRichTextHyperlink {
 public:
  // `alive`, when given, is shared with the mirror's slot of the hyperlink, which clears it
  // when the hyperlink goes.
  NativeHyperlink(NativeSubDocument* document, Field* field,
                  std::shared_ptr<IRichTextField> nativeField,
                  std::shared_ptr<const bool> alive = nullptr);
  ~NativeHyperlink() override;

  core::String Anchor() const override;
  core::String NavigateUri() const override;
  std::shared_ptr<NativeDocumentRange> Range() const override;
  core::String Target() const override;
  core::String ToolTip() const override;
  bool Visited() const override;
  void SetAnchor(const core::String& value) override;
  void SetNavigateUri(const core::String& value) override;
  void SetTarget(const core::String& value) override;
  void SetToolTip(const core::String& value) override;
  void SetVisited(bool value) override;

  Field* ModelField() const { return field_; }
  bool IsValid() const { return isValid_ && (!alive_ || *alive_); }
  void SetIsValid(bool value) { isValid_ = value; }

 private:
  void CheckValid() const;
  const HyperlinkInfo& Info() const;
  // A copy of the target changed by `change`, handed to the story as the field's new target.
  void Modify(const std::function<void(HyperlinkInfo&)>& change);

  NativeSubDocument* document_;
  Field* field_;
  std::shared_ptr<IRichTextField> nativeField_;
  std::shared_ptr<const bool> alive_;
  bool isValid_ = true;
};

// New hyperlink objects that do not follow the story (what Get answers).
class NativeHyperlinkList : public IRichTextReadOnlyHyperlinkCollection {
 public:
  NativeHyperlinkList(NativeSubDocument* document,
                      std::vector<std::shared_ptr<IRichTextHyperlink>> items)
      : document_(document), items_(std::move(items)) {}
  std::shared_ptr<IRichTextHyperlink> GetItem(int32_t index) const override;
  int32_t Count() const override { return static_cast<int32_t>(items_.size()); }
  std::shared_ptr<IRichTextReadOnlyHyperlinkCollection> Get(
      const NativeDocumentRange& range) const override;

 private:
  NativeSubDocument* document_;
  std::vector<std::shared_ptr<IRichTextHyperlink>> items_;
};

// The sub-document's mirror of its story's hyperlinks, in the order they were made: each
// slot keeps its field's index, moved along as fields come and go before it.
class NativeHyperlinkCollection : public IRichTextHyperlinkCollection {
 public:
  explicit NativeHyperlinkCollection(NativeSubDocument* document);
  ~NativeHyperlinkCollection() override;

  std::shared_ptr<IRichTextHyperlink> GetItem(int32_t index) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextReadOnlyHyperlinkCollection> Get(
      const NativeDocumentRange& range) const override;
  std::shared_ptr<IRichTextHyperlink> Create(const NativeDocumentPosition& position,
                                             int32_t length) override;
  std::shared_ptr<IRichTextHyperlink> Create(const NativeDocumentRange& range) override;
  bool FindHyperlink(int32_t fieldIndex,
                     std::shared_ptr<IRichTextHyperlink>& hyperlink) const override;
  void Remove(const std::shared_ptr<IRichTextHyperlink>& hyperlink) override;

  // One empty slot per hyperlink of the story, by field index.
  void Populate();
  // The story's events: a hyperlink made or undone over a field, and fields inserted or
  // removed (the slots' field indexes follow).
  void HyperlinkInserted(int32_t fieldIndex);
  void HyperlinkDeleted(int32_t fieldIndex);
  void FieldInserted(int32_t fieldIndex);
  void FieldRemoved(int32_t fieldIndex);
  void InvalidateAndClear();
  int32_t MadeCount() const { return made_; }

 private:
  struct Slot {
    int32_t fieldIndex = -1;
    std::shared_ptr<NativeHyperlink> object;
    // Shared with the objects Get made over the hyperlink; false once it went.
    std::shared_ptr<bool> alive;
  };
  // Marks the slot's objects invalid.
  static void Invalidate(const Slot& slot);
  const std::shared_ptr<NativeHyperlink>& Item(int32_t index) const;
  // The first slot over the field, -1 for none.
  int32_t SlotOf(int32_t fieldIndex) const;
  // A new object over model field `fieldIndex`, with the field mirror's object of it.
  std::shared_ptr<NativeHyperlink> Make(int32_t fieldIndex,
                                        std::shared_ptr<const bool> alive = nullptr) const;

  NativeSubDocument* document_;
  mutable MirrorSequence<Slot> slots_;
  mutable int32_t made_ = 0;
  // At least the highest field index of a slot (removals of slots leave it).
  int32_t maxFieldIndex_ = -1;
  // Field index to its first slot; appends keep it, other changes drop it until the next
  // lookup rebuilds it.
  mutable std::map<int32_t, int32_t> slotByField_;
  mutable bool slotByFieldBuilt_ = true;
};

}  // namespace qv::wp
