// The story of a text box: a content type of its own with its own piece table, listed among
// the document's stories and referenced while its anchor run is part of a story.
#pragma once

#include <cstdint>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class DocumentModel;
class FloatingObjectAnchorRun;
class PieceTable;

class TextBoxContentType : public ContentTypeBase {
 public:
  // A new story with one empty paragraph and the main story's kind of spell checking. The
  // model's content types own it.
  static TextBoxContentType* Create(wp::DocumentModel* documentModel);
  // Over an existing story, which it does not own.
  explicit TextBoxContentType(CustomPieceTable* pieceTable);

  wp::PieceTable* GetPieceTable() const;
  // Null while the text box is placed in no story.
  FloatingObjectAnchorRun* AnchorRun() const { return anchorRun_; }
  void SetAnchorRun(FloatingObjectAnchorRun* run) { anchorRun_ = run; }

  bool IsMain() const override { return false; }
  bool IsTextBox() const override { return true; }
  bool IsReferenced() const override { return anchorRun_ != nullptr; }
  // A text box belongs to no section.
  int32_t LookupSectionIndexByParagraphIndex(int32_t) override { return -1; }
  void FixLastParagraphOfLastSection(int32_t) override {}
  // The layout of a referenced text box lives in the paragraph of its anchor: the change
  // goes to that paragraph's runs (a split by character set keeps the box's own runs).
  void ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex,
                    int32_t endRunIndex) override;
  void ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                        int32_t endRunIndex) override;

 private:
  explicit TextBoxContentType(wp::DocumentModel* documentModel);

  FloatingObjectAnchorRun* anchorRun_ = nullptr;
};

}  // namespace qv::wp
