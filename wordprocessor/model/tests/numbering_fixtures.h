// A test-only full model: the numbering side of the full model over a story of full
// paragraphs, with the members the later model adds answered plainly (structure
// notifications do nothing, change ranges are recorded).
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp::test {

// Story made of full Paragraph objects, so tests can set list and level indices on them. The base
// constructors are inherited, which lets NumberingModel::CreatePieceTable pass itself and a
// content type.
class NumberingStory : public SimplePieceTable {
 public:
  using SimplePieceTable::SimplePieceTable;
  int32_t DocumentStartLogPosition() const override { return 0; }
  // A story without paragraphs ends at 0, the same value as its start, so its range is empty.
  int32_t DocumentEndLogPosition() const override {
    const SimpleParagraph* last = Paragraphs().Last();
    return last ? last->EndLogPosition() : 0;
  }
  // The count is tested before First() is dereferenced, so a story with no paragraphs counts as
  // empty too.
  bool IsEmpty() const override {
    return Paragraphs().Count() <= 1 &&
           (Paragraphs().Count() == 0 || Paragraphs().First()->IsEmpty());
  }
  // Reports this story alone and ignores the flag, so walks over the piece tables never reach
  // nested content.
  void AddPieceTables(std::vector<CustomPieceTable*>& result, bool) override {
    result.push_back(this);
  }
  bool CanEditRange(int32_t, int32_t) override { return true; }
  void ResetParagraphs(int32_t, int32_t) override {}
  // GetParagraph's downcast depends on this override: paragraphs must come from here to be of type
  // Paragraph.
  std::unique_ptr<SimpleParagraph> CreateParagraph() override {
    return std::make_unique<Paragraph>(this);
  }
  // The cast is unchecked, so the index must name an existing paragraph made by CreateParagraph.
  Paragraph* GetParagraph(int32_t index) const {
    return static_cast<Paragraph*>(Paragraphs().GetItem(index));
  }
};

class NumberingModel : public DocumentModel {
 public:
  // CreateModel runs in this constructor's body, when virtual calls already reach this class's
  // overrides, CreatePieceTable among them. From a base constructor they would not.
  NumberingModel() {
    CreateModel();
  }
  // Runs while the overrides and recorded fields of this class are still alive.
  ~NumberingModel() override { DestroyModel(); }

  // Valid because CreatePieceTable builds nothing but NumberingStory objects.
  NumberingStory* Main() const { return static_cast<NumberingStory*>(MainPieceTable()); }

  // `count` more paragraphs of text at the end of the main story.
  void AddParagraphs(int32_t count) {
    NumberingStory* story = Main();
    InputPosition position(story);
    // Needs at least one paragraph in the story: with none the index would be -1 and Last() would
    // have nothing to point at.
    position.SetParagraphIndex(story->Paragraphs().Count() - 1);
    position.SetLogPosition(story->Paragraphs().Last()->EndLogPosition());
    for (int32_t i = 0; i < count; ++i) {
      story->InsertText(position, u"item");
      story->InsertParagraph(position, position.LogPosition());
      position.SetParagraphIndex(position.ParagraphIndex() + 1);
      // Only the new paragraph mark is stepped over here. The loop relies on InsertText to have
      // moved the position past the text.
      position.SetLogPosition(position.LogPosition() + 1);
    }
  }
  // A new abstract list of nine default levels, added undoably; its index.
  int32_t AddAbstractList() {
    AddAbstractNumberingListUsingHistory(std::make_unique<AbstractNumberingList>(this));
    // The new list is taken to be the last one, so with two lists already present the result is 2.
    return AbstractNumberingLists().Count() - 1;
  }
  // A numbering list over the abstract list, added undoably; its index.
  int32_t AddNumberingList(int32_t abstractIndex) {
    AddNumberingListUsingHistory(std::make_unique<NumberingList>(this, 9, abstractIndex));
    return NumberingLists().Count() - 1;
  }
  // Calls the Core setters on the paragraph directly, without the history calls that the two Add
  // methods use.
  void Number(int32_t paragraphIndex, int32_t listIndex, int32_t levelIndex) {
    Paragraph* paragraph = Main()->GetParagraph(paragraphIndex);
    paragraph->SetNumberingListIndexCore(listIndex);
    paragraph->SetListLevelIndexCore(levelIndex);
  }
  // Returns the live level, not a copy, so a test that changes it changes the abstract list
  // itself.
  ListLevel& AbstractLevel(int32_t abstractIndex, int32_t levelIndex) {
    return static_cast<ListLevel&>(
        *AbstractNumberingLists().GetItem(abstractIndex)->Levels().GetItem(levelIndex));
  }

  RichTextDocumentFormat AutodetectDocumentFormat(const core::String&, bool) override {
    return RichTextDocumentFormat::Undefined;
  }
  void ApplyChanges(CustomPieceTable*, DocumentModelChangeType, int32_t, int32_t) override {}
  // Keeps only the latest call. A test has to read lastActions and lastRange before the next
  // change overwrites them.
  void ApplyChangesCore(CustomPieceTable*, DocumentModelChangeActions actions, int32_t first,
                        int32_t last) override {
    lastActions = actions;
    lastRange = {first, last};
  }
  void ApplySectionFormatting(int32_t, int32_t, SectionPropertyModifierBase*) override {}
  std::unique_ptr<CustomPieceTable> CreatePieceTable(ContentTypeBase* contentType) override {
    return std::make_unique<NumberingStory>(this, contentType);
  }
  // Puts every paragraph in section 0.
  int32_t LookupSectionIndexByParagraphIndex(int32_t) override { return 0; }

  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                           int32_t) override {}
  void OnParagraphRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnParagraphMerged(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunInserted(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunSplit(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunJoined(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunMerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunUnmerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnFieldRemoved(CustomPieceTable*, int32_t) override {}
  void OnFieldInserted(CustomPieceTable*, int32_t) override {}
  void OnBeginMultipleRunSplit(CustomPieceTable*) override {}
  void OnEndMultipleRunSplit(CustomPieceTable*) override {}

  DocumentModelChangeActions lastActions;
  // The pair -1, -1 means that ApplyChangesCore has not yet recorded a range.
  std::pair<int32_t, int32_t> lastRange{-1, -1};

 protected:
  void OnHistoryOperationCompleted(void*, EventArgs&) override {}
  void OnHistoryModifiedChanged(void*, EventArgs&) override {}
};

}  // namespace qv::wp::test
