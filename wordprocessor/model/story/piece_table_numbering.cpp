// The story's numbering operations: paragraphs joining and leaving lists, numbering ended by
// Enter in an empty list item, list indents made plain, and the fixed list texts.
#include <algorithm>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/paragraph_list_history_items.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace piece_table_numbering_impl {

Paragraph* ParagraphAt(PieceTable& pieceTable, int32_t index) {
  return static_cast<Paragraph*>(pieceTable.Paragraphs().GetItem(index));
}

// The paragraph's text without its mark, as argument errors show it.
String ParagraphTextOf(const PieceTable& pieceTable, const Paragraph& paragraph) {
  // The loop stops before the last run, which holds the mark. With runs 4 to 6 the text comes from
  // runs 4 and 5; a paragraph whose first run is also its last gives an empty string.
  String text;
  for (int32_t i = paragraph.FirstRunIndex(); i < paragraph.LastRunIndex(); ++i)
    text += pieceTable.GetRunText(i);
  return text;
}

// Both callers run this check before they open a batch or a transaction, so a paragraph in no list
// is turned down before anything is recorded.
void CheckParagraphInList(const PieceTable& pieceTable, const Paragraph& paragraph) {
  if (!paragraph.IsInList())
    RaiseArgumentExceptionText(u"paragraph", ParagraphTextOf(pieceTable, paragraph));
}

}  // namespace piece_table_numbering_impl

void PieceTable::SetPreCalculatedNumberingListTexts(std::unique_ptr<NumberingListTexts> value) {
  preCalculatedNumberingListTexts_ = std::move(value);
}

// The list index is stored as given, without a range check. Besides real lists, this code passes
// -2, which switches off a list that comes from the paragraph's style, and -1, which leaves the
// paragraph with no list index of its own.
void PieceTable::AddParagraphToList(int32_t paragraphIndex, int32_t numberingListIndex,
                                    int32_t listLevelIndex) {
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    auto item = std::make_unique<AddParagraphToListHistoryItem>(this);
    item->ParagraphIndex = paragraphIndex;
    item->NumberingListIndex = numberingListIndex;
    item->ListLevelIndex = listLevelIndex;
    // The item moves into the history and runs at once, so its fields have to be filled in before
    // this line.
    model->AddHistoryItem(std::move(item))->Execute();
  });
}

// AddParagraphToList does not ask for a new layout itself. This wrapper does so after the change
// and within the same batch.
void PieceTable::AddNumberingListToParagraph(Paragraph& paragraph, int32_t numberingListIndex,
                                             int32_t listLevelIndex) {
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    AddParagraphToList(paragraph.Index(), numberingListIndex, listLevelIndex);
    DocumentModel()->InvalidateDocumentLayout();
  });
}

void PieceTable::RemoveParagraphFromList(int32_t paragraphIndex) {
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    auto item = std::make_unique<RemoveParagraphFromListHistoryItem>(this);
    item->ParagraphIndex = paragraphIndex;
    model->AddHistoryItem(std::move(item))->Execute();
  });
}

// A list of the paragraph's own can simply be taken away. One that comes from the style has to be
// overridden instead, because there is nothing on the paragraph to remove.
void PieceTable::RemoveNumberingFromParagraph(SimpleParagraph* simpleParagraph) {
  auto& paragraph = *static_cast<Paragraph*>(simpleParagraph);
  piece_table_numbering_impl::CheckParagraphInList(*this, paragraph);
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    {
      HistoryTransaction transaction(model->History());
      if (paragraph.IsInNonStyleList()) {
        RemoveParagraphFromList(paragraph.Index());
      } else {
        // The style's list is switched off; its indent stays as the paragraph's own.
        if (paragraph.GetOwnNumberingListIndex() == -1)
          paragraph.SetLeftIndent(paragraph.LeftIndent());
        // The own index becomes -2, not -1: with -1 the style's list would apply again.
        AddNumberingListToParagraph(paragraph, -2, 0);
      }
    }
    // The inner braces end the transaction first; the layout is invalidated afterwards, while the
    // batch is still open.
    DocumentModel()->InvalidateDocumentLayout();
  });
}

void PieceTable::DeleteNumerationFromParagraph(Paragraph& paragraph) {
  piece_table_numbering_impl::CheckParagraphInList(*this, paragraph);
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    // The indent is written while the paragraph is still in its list, since the list and the level
    // it is worked out from can no longer be read after the removal.
    WriteParagraphLeftIndent(paragraph);
    RemoveNumberingFromParagraph(&paragraph);
  });
}

// Works out a plain left indent from the list level and clears the first line indent. It has to
// run before the numbering is removed.
void PieceTable::WriteParagraphLeftIndent(Paragraph& paragraph) {
  AbstractNumberingList* list = paragraph.GetAbstractNumberingList();
  const int32_t levelIndex = paragraph.GetListLevelIndex();
  // Without a list, or with a level the list does not have, all indents stay as they are.
  if (!list || levelIndex < 0 || levelIndex >= list->Levels().Count()) return;
  const int32_t originalLeftIndent =
      list->Levels().GetItem(levelIndex)->GetListLevelProperties().OriginalLeftIndent();
  // What the level itself adds is taken off: a left indent of 1000 with an original level indent
  // of 360 leaves 640.
  int32_t leftIndent = paragraph.LeftIndent() - originalLeftIndent;
  // In a multilevel list with a hanging first line, the result is where that first line began:
  // 1000 with a hanging indent of 400 gives 600.
  if (NumberingListHelper::GetListType(*list) == RichTextNumberingType::MultiLevel &&
      paragraph.FirstLineIndentType() == RichTextParagraphFirstLineIndent::Hanging)
    leftIndent = paragraph.LeftIndent() - paragraph.FirstLineIndent();
  // The type and size of the first line indent are read above, so they may be cleared only here. A
  // negative result, such as 200 - 360, ends as 0.
  paragraph.SetFirstLineIndentType(RichTextParagraphFirstLineIndent::None);
  paragraph.SetFirstLineIndent(0);
  paragraph.SetLeftIndent(std::max(leftIndent, 0));
}

void PieceTable::DeleteNumerationFromParagraphAndChangeParagraphStyle(Paragraph& paragraph,
                                                                      int32_t paragraphStyleIndex) {
  using O = RichTextUsedParagraphFormattingOption;
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    paragraph.ResetRunsCharacterFormatting();
    paragraph.SetParagraphStyleIndex(paragraphStyleIndex);
    // Tested after the style change, because the new style may bring a list or drop one. The test
    // is also needed because RemoveNumberingFromParagraph raises an error for a paragraph in no
    // list.
    if (paragraph.IsInList()) RemoveNumberingFromParagraph(&paragraph);
    // The value is -2 if it was so before or if the removal above has just switched off a style's
    // list. In other cases the work is done; the return leaves only the lambda, and the
    // transaction and batch close as usual.
    if (paragraph.GetOwnNumberingListIndex() != -2) return;
    // Through the history, so that undo and redo see the same indexes.
    AddParagraphToList(paragraph.Index(), -1, paragraph.GetOwnListLevelIndex());
    // The paragraph stops using its own left and first line indents, including a left indent that
    // RemoveNumberingFromParagraph may have kept for it.
    paragraph.GetParagraphProperties().ResetUse(
        ParagraphFormattingOptions::Mask(O::UseLeftIndent) |
        ParagraphFormattingOptions::Mask(O::UseFirstLineIndent));
  });
}

void PieceTable::ApplyNumberingToInsertedParagraph(int32_t paragraphIndex, int32_t markRunIndex) {
  using piece_table_numbering_impl::ParagraphAt;
  // The list is taken from the following paragraph, so one must exist: with 5 paragraphs, index 4
  // is the last and nothing is done.
  if (paragraphIndex < 0 || paragraphIndex + 1 >= Paragraphs().Count()) return;
  // The paragraph after first: most are in no list, and the inserted one is not needed then.
  // The run after the new mark starts it, which saves a descent of the paragraph tree.
  Paragraph* next = markRunIndex >= 0 && markRunIndex + 1 < Runs().Count()
                        ? static_cast<Paragraph*>(Runs().GetItem(markRunIndex + 1)->Paragraph())
                        : ParagraphAt(*this, paragraphIndex + 1);
  if (next->IsInList()) {
    Paragraph* inserted = ParagraphAt(*this, paragraphIndex);
    // The own values are copied, not the effective ones. If the next paragraph has its list from
    // its style, its own index need not name a list.
    AddParagraphToList(paragraphIndex, next->GetOwnNumberingListIndex(),
                       next->GetOwnListLevelIndex());
    // Text in either paragraph means the list goes on, and the new mark takes the character
    // formatting of the next one. Only two empty paragraphs count as Enter in an empty item.
    if (!inserted->IsEmpty() || !next->IsEmpty()) {
      CopyCharacterPropertiesToParagraphMark(*next, *inserted);
      return;
    }
    // Enter in an empty list item: the list ends for both paragraphs.
    if (next->IsInNonStyleList()) {
      const int32_t style = ParagraphStyleCollection::GetDefaultItemIndex();
      DeleteNumerationFromParagraphAndChangeParagraphStyle(*inserted, style);
      DeleteNumerationFromParagraphAndChangeParagraphStyle(*next, style);
    } else {
      RemoveParagraphFromList(paragraphIndex);
      RemoveParagraphFromList(paragraphIndex + 1);
    }
  } else if (next->GetOwnNumberingListIndex() == -2) {
    // The next paragraph has its style's numbering switched off. The inserted one gets the same
    // -2, or a list from its style could show on it.
    AddParagraphToList(paragraphIndex, -2, next->GetOwnListLevelIndex());
  }
}

void PieceTable::ApplyListLevelIndexToParagraph(Paragraph&, int32_t) {
  throw NotImplementedException();
}

}  // namespace qv::wp
