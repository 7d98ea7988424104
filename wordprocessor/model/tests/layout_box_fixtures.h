// Boxes and rows of the tests' own, for model code that reads laid-out rows: a plain box of
// text and a row that keeps bookmark and range-permission marks as the layout's full rows
// do.
#pragma once

#include <cstdint>

#include "wordprocessor/model/base/layout_rows.h"

namespace qv::wp::test {

class PlainTextBox : public MultiPositionBox {
 public:
  static Box* Create() { return new PlainTextBox(); }
  // A box of run `run` from `first` to `last` (both included) with the bounds.
  static PlainTextBox* Make(int32_t run, int32_t first, int32_t last, const core::Rect& bounds) {
    auto* box = new PlainTextBox();
    box->SetStartPos(FormatterPosition::Create(run, first, 0));
    box->SetEndPos(FormatterPosition::Create(run, last, 0));
    box->Bounds = bounds;
    return box;
  }
  BoxClass GetBoxClass() const override { return &Create; }
  bool IsLineBreak() const override { return false; }
  bool IsSpaceBox() const override { return false; }
  bool IsNotWhiteSpaceBox() const override { return true; }
  bool IsVisible() const override { return true; }
  void ExportTo(ISimpleDocumentLayoutExporter&) override {}
  BoxHitTestCustomManager* CreateHitTestManager(IBoxHitTestCustomCalculator&) override {
    return nullptr;
  }
};

class MarkedRow : public SimpleRow {
 public:
  VisitableDocumentIntervalBoxCollection* GetBookmarkBoxesCore() override { return &bookmarks_; }
  VisitableDocumentIntervalBoxCollection* GetRangePermissionBoxesCore() override {
    return &permissions_;
  }
  void ClearBookmarkBoxes() override { bookmarks_.Clear(); }
  void ClearRangePermissionBoxes() override { permissions_.Clear(); }
  VisitableDocumentIntervalBoxCollection& Bookmarks() { return bookmarks_; }
  VisitableDocumentIntervalBoxCollection& Permissions() { return permissions_; }

 private:
  VisitableDocumentIntervalBoxCollection bookmarks_;
  VisitableDocumentIntervalBoxCollection permissions_;
};

}  // namespace qv::wp::test
