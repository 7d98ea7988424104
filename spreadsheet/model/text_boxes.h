// Text boxes and cell comments, so far the comment container: the comment of one cell, with
// its author, its default place beside the cell, and its record (the text box content
// comes with the text boxes).
#pragma once

#include "spreadsheet/model/shapes.h"

namespace qv::sheet {

class SpreadSheetCommentContainer : public SpreadSheetShapeContainer {
 public:
  // The author is the user's display name (else the logon name).
  explicit SpreadSheetCommentContainer(SpreadSheetCustomView* sheet);
  ~SpreadSheetCommentContainer() override;
  String ClassName() const override { return u"TqeSpreadSheetCommentContainer"; }
  SpreadSheetContainerClass ContainerClass() const override { return &CreateInstance; }
  static SpreadSheetContainer* CreateInstance(SpreadSheetCustomView* sheet);

  // Its own cell's removal frees the comment.
  void CellRemoving(SpreadSheetCell* cell) override;
  bool IsCellUsed(const SpreadSheetCell* cell) const override;
  bool CanFocusViaKeyboard() const override { return false; }
  bool CanClone() const override { return false; }
  bool IsRotationSupported() const override { return false; }
  void LoadFromStream(Reader& reader) override;
  void SaveToStream(Writer& writer) override;

  const String& Author() const { return author_; }
  void SetAuthor(StringView v) { author_ = String(v); }
  SpreadSheetCell* Cell() const { return cell_; }
  // A cell of another sheet, or one that has a comment already, raises the error.
  void SetCell(SpreadSheetCell* cell);
  // 15 pixels right of the cell and 10 above it (not above 0), 130 by 75.
  static core::Rect GetDefaultPosition(const SpreadSheetCell* cell);

 protected:
  void DoSetParent(SpreadSheetCustomView* sheet) override;

 private:
  String author_;
  SpreadSheetCell* cell_ = nullptr;
};

// The user's display name: the full name of the account, else the logon name.
String CurrentUserDisplayName();

}  // namespace qv::sheet
