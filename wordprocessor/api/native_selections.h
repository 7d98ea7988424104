// The document's multi-selection in the document interface: the ranges the model's
// selection holds at once. A range may lie in one table cell, cover whole cells of one
// row, or cover text together with whole rows; every check runs before the selection
// changes, so a refused call leaves it as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv::wp {

class NativeDocument;
class NativeDocumentRange;

class IRichTextSelectionCollection {
 public:
  virtual ~IRichTextSelectionCollection() = default;
  // A new range over item `index`, from its smaller to its larger end.
  virtual std::shared_ptr<NativeDocumentRange> GetItem(int32_t index) const = 0;
  virtual int32_t Count() const = 0;
  // The ranges become items (touching ones join, empty ones drop); the new last index.
  virtual int32_t Add(const std::shared_ptr<NativeDocumentRange>& range) = 0;
  virtual void Add(const std::vector<std::shared_ptr<NativeDocumentRange>>& ranges) = 0;
  // Every item but the first goes; the first becomes a caret at its start.
  virtual void Clear() = 0;
  virtual void Delete(int32_t index) = 0;
  // The range is cut out of every item.
  virtual void Unselect(const std::shared_ptr<NativeDocumentRange>& range) = 0;
};

// Works on the model's selection of the story being edited; holds nothing of its own but
// the document, which owns it.
class NativeSelectionCollection : public IRichTextSelectionCollection {
 public:
  explicit NativeSelectionCollection(NativeDocument* document) : document_(document) {}

  // A range of the story being edited; core::ArgumentOutOfRangeException outside.
  std::shared_ptr<NativeDocumentRange> GetItem(int32_t index) const override;
  int32_t Count() const override;
  // Ranges are sorted, clipped to the story, joined where they touch, split at table rows
  // and grouped into blocks of rows, then checked: "Cannot add an empty collection.",
  // "Specified selections intersect.", "Current selection and the specified selection
  // intersect." and the table rules' messages. A lone caret is replaced.
  int32_t Add(const std::shared_ptr<NativeDocumentRange>& range) override;
  void Add(const std::vector<std::shared_ptr<NativeDocumentRange>>& ranges) override;
  // "An internal error occurred" without items.
  void Clear() override;
  // "Index was out of range. ..." outside; "Cannot remove caret." for a lone caret; the
  // items that remain must still pass the table rules.
  void Delete(int32_t index) override;
  // "Range cannot be empty." for an empty range; nothing for a lone caret. Each item keeps
  // its direction; what remains must pass the table rules.
  void Unselect(const std::shared_ptr<NativeDocumentRange>& range) override;

 private:
  NativeDocument* document_;
};

}  // namespace qv::wp
