// The document's multi-selection in the document interface: the ranges the model's
// selection holds at once. Ranges that meet table cells other than one cell are not accepted
// yet; everything is checked before the selection changes.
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

class NativeSelectionCollection : public IRichTextSelectionCollection {
 public:
  explicit NativeSelectionCollection(NativeDocument* document) : document_(document) {}

  // Items of the main story; an item of another story raises core::NotImplementedException.
  std::shared_ptr<NativeDocumentRange> GetItem(int32_t index) const override;
  int32_t Count() const override;
  // "Cannot add an empty collection." for none; "Specified selections intersect." and
  // "Current selection and the specified selection intersect." for overlaps; a range whose
  // ends lie in different table cells (or one in a cell) raises
  // core::NotImplementedException.
  int32_t Add(const std::shared_ptr<NativeDocumentRange>& range) override;
  void Add(const std::vector<std::shared_ptr<NativeDocumentRange>>& ranges) override;
  // "An internal error occurred" without items.
  void Clear() override;
  // "Index was out of range. ..." outside; "Cannot remove caret." for a lone caret.
  void Delete(int32_t index) override;
  // "Range cannot be empty." for an empty range; nothing for a lone caret.
  void Unselect(const std::shared_ptr<NativeDocumentRange>& range) override;

 private:
  NativeDocument* document_;
};

}  // namespace qv::wp
