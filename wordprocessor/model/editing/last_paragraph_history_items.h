// The undo steps that take a story's trailing empty paragraph away: the paragraph with its
// mark, and the matching repair of the document's last section.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/editing/history_items.h"

namespace qv::wp {

class CustomParagraph;
class RunBase;
class SectionRun;

// Redo takes the last paragraph out of the tree and its mark out of the runs (the item owns
// both while they are out); only the document model hears of it, as a removed run.
class RemoveLastParagraphHistoryItem : public ParagraphBaseHistoryItem {
 public:
  using ParagraphBaseHistoryItem::ParagraphBaseHistoryItem;
  ~RemoveLastParagraphHistoryItem() override;

  // The story's paragraph count before the removal.
  int32_t OriginalParagraphCount = 0;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::unique_ptr<CustomParagraph> paragraph_;
  std::unique_ptr<RunBase> run_;
  int32_t notificationId_ = 0;
};

// Redo ends the last section one paragraph earlier, or takes it out of the collection (the
// item owns it then) when the removed paragraph was its only one; a section mark left at the
// story's end becomes a paragraph mark (the item keeps the section run until undo).
class FixLastParagraphOfLastSectionHistoryItem : public ParagraphBaseHistoryItem {
 public:
  using ParagraphBaseHistoryItem::ParagraphBaseHistoryItem;
  ~FixLastParagraphOfLastSectionHistoryItem() override;

  int32_t OriginalParagraphCount = 0;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  CustomSection* section_ = nullptr;
  std::unique_ptr<CustomSection> ownedSection_;
  std::unique_ptr<SectionRun> lastRun_;
};

}  // namespace qv::wp
