// The undo steps of the runs whose text the layout computes (page numbers and the like),
// of footnote and endnote references, of a SYMBOL field's one-character result and of a
// section mark. Each follows the item contract of the story's run items: created with its
// story, filled, added to the history and executed; undo removes the run, redo makes it anew.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/editing/history_items.h"

namespace qv::wp {

class FieldResultFormatting;
class FootNoteBase;
class FootNoteRunBase;
class LayoutDependentTextRun;

// A text run inserted, made as a layout-dependent run that gets a clone of the item's
// formatting. The item owns its formatting.
class LayoutDependentTextRunInsertedHistoryItem : public TextRunInsertedHistoryItem {
 public:
  using TextRunInsertedHistoryItem::TextRunInsertedHistoryItem;
  ~LayoutDependentTextRunInsertedHistoryItem() override;

  FieldResultFormatting* GetFieldResultFormatting() const { return fieldResultFormatting_.get(); }
  // Keeps a clone of the formatting (none for null); the previous one is freed.
  void SetFieldResultFormatting(const FieldResultFormatting* value);

  std::unique_ptr<TextRunBase> CreateTextRun(SimpleParagraph* paragraph) final;

 protected:
  virtual std::unique_ptr<LayoutDependentTextRun> CreateLayoutRun(SimpleParagraph* paragraph);

 private:
  std::unique_ptr<FieldResultFormatting> fieldResultFormatting_;
};

// A note reference: the run refers to note NoteIndex of the document's footnotes or
// endnotes, and outside a note's own story the note takes the run as its reference run;
// undo clears that reference before the run goes.
class FootNoteRunInsertedHistoryItemBase : public LayoutDependentTextRunInsertedHistoryItem {
 public:
  using LayoutDependentTextRunInsertedHistoryItem::LayoutDependentTextRunInsertedHistoryItem;

  int32_t NoteIndex = -1;

  // The note at the index; none for a negative or unknown index.
  virtual FootNoteBase* FindNote(int32_t noteIndex) const = 0;

 protected:
  std::unique_ptr<LayoutDependentTextRun> CreateLayoutRun(SimpleParagraph* paragraph) override;
  void UndoCore() override;
  virtual std::unique_ptr<FootNoteRunBase> CreateNoteRun(SimpleParagraph* paragraph) = 0;
};

class FootNoteRunInsertedHistoryItem : public FootNoteRunInsertedHistoryItemBase {
 public:
  using FootNoteRunInsertedHistoryItemBase::FootNoteRunInsertedHistoryItemBase;
  FootNoteBase* FindNote(int32_t noteIndex) const override;

 protected:
  std::unique_ptr<FootNoteRunBase> CreateNoteRun(SimpleParagraph* paragraph) override;
};

class EndNoteRunInsertedHistoryItem : public FootNoteRunInsertedHistoryItemBase {
 public:
  using FootNoteRunInsertedHistoryItemBase::FootNoteRunInsertedHistoryItemBase;
  FootNoteBase* FindNote(int32_t noteIndex) const override;

 protected:
  std::unique_ptr<FootNoteRunBase> CreateNoteRun(SimpleParagraph* paragraph) override;
};

// A SYMBOL field's result character, as a text run of its own class.
class FieldSymbolResultInsertedHistoryItem : public TextRunInsertedHistoryItem {
 public:
  using TextRunInsertedHistoryItem::TextRunInsertedHistoryItem;
  std::unique_ptr<TextRunBase> CreateTextRun(SimpleParagraph* paragraph) override;
};

// A section mark: a paragraph-mark run of the section-mark class.
class SectionRunInsertedHistoryItem : public ParagraphRunInsertedHistoryItem {
 public:
  using ParagraphRunInsertedHistoryItem::ParagraphRunInsertedHistoryItem;
  std::unique_ptr<TextRunBase> CreateRun(SimpleParagraph* paragraph) override;
};

}  // namespace qv::wp
