// The seven ruler drags over a section snapshot.
#include "wordprocessor/commands/ruler_commands.h"

#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties_snapshot.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// Applies a ruler drag to a section snapshot and copies the snapshot into the section at the
// selection's end. ForceExecute drives the work: the derived class's GetNewSection edits the
// snapshot in place, then the result is written inside a history transaction. Each drag tests the
// resulting sizes before storing them, so a refused drag leaves the snapshot as it was. The
// snapshot is held by plain pointer and not freed here, so it must outlive the command.
ChangeColumnSizeCommand::ChangeColumnSizeCommand(IRichTextControl* control, int32_t offset,
                                                 int32_t columnIndex,
                                                 SectionProperties* sectionProperties)
    : RichTextCommand(control),
      offset_(offset),
      columnIndex_(columnIndex),
      sectionProperties_(sectionProperties),
      defaultTabWidth_(DocumentModel()->GetDocumentSettings().DefaultTabWidth()) {}

void ChangeColumnSizeCommand::UpdateUIStateCore(ICommandUIState& state) {
  Section* section = DocumentModel()->GetActiveSectionBySelectionEnd();
  // The null test must come before CanEditSection, which needs a section to look at.
  state.SetEnabled(IsEditable() && section && DocumentModel()->CanEditSection(*section));
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Sections(),
                             state.Enabled());
}

void ChangeColumnSizeCommand::ForceExecute(ICommandUIState&) {
  // The section of the active story's selection end: in a header or text box the section
  // being edited, never one found by the story's own paragraph index in the main text.
  Section* section = DocumentModel()->GetActiveSectionBySelectionEnd();
  // The index test holds for the margin drags too, although their GetNewSection ignores the
  // column.
  if (!section || !sectionProperties_ || columnIndex_ >= sectionProperties_->ColumnCount()) return;
  IRichTextControl& control = *RichTextControl();
  wp::DocumentModel& model = *DocumentModel();
  control.BeginUpdate();
  try {
    // The snapshot is changed before the transaction opens; the section itself is touched only by
    // CopyToSection.
    GetNewSection(*sectionProperties_);
    // Declared before the model update begins, so it closes after the model's EndUpdate and before
    // the control's, also when an exception passes through. Both catch blocks exist to keep the
    // begin and end calls paired.
    HistoryTransaction transaction(model.History());
    model.BeginUpdate();
    try {
      sectionProperties_->CopyToSection(*section);
    } catch (...) {
      model.EndUpdate();
      throw;
    }
    model.EndUpdate();
  } catch (...) {
    control.EndUpdate();
    throw;
  }
  control.EndUpdate();
}

namespace {

// The equal column width of the text width less n gaps, rounded towards zero.
int32_t RulerEqualColumnWidth(int32_t textWidth, int32_t space, int32_t count) {
  // A text width of 9360 with a space of 720 and 2 columns gives (9360 - 1440) / 2 = 3960. A count
  // of 0 gives 0 instead of a division by zero.
  return count > 0 ? (textWidth - space * count) / count : 0;
}

}  // namespace

// What the column loses, the gap after it gains, so the following columns stay in place: an offset
// of 500 turns width 4000 and gap 720 into 3500 and 1220. An offset of -800 would make that gap
// -80 and is refused.
SectionProperties& ChangeColumnWidthCommand::GetNewSection(SectionProperties& p) {
  ColumnInfoCollection& columns = p.ColumnInfos();
  const int32_t i = ColumnIndex();
  if (i < 0 || i >= static_cast<int32_t>(columns.size())) return p;
  ColumnInfo& column = columns[static_cast<size_t>(i)];
  const int32_t width = column.Width - Offset();
  if (width <= DefaultTabWidth()) return p;
  // The last column has no column after it, so the right margin takes up the change.
  if (i + 1 == static_cast<int32_t>(columns.size())) {
    if (p.RightMargin() + Offset() > 0) {
      p.SetRightMargin(p.RightMargin() + Offset());
      column.Width = width;
    }
  } else if (column.Space + Offset() > 0) {
    column.Space += Offset();
    column.Width = width;
  }
  return p;
}

// The column's right edge stays put: with an offset of 300 the first column grows from 4000 to
// 4300 while the left margin shrinks from 1440 to 1140. Later columns take the space from the
// previous column's gap.
SectionProperties& ChangeColumnSizeByLeftCommand::GetNewSection(SectionProperties& p) {
  ColumnInfoCollection& columns = p.ColumnInfos();
  const int32_t i = ColumnIndex();
  if (i < 0 || i >= static_cast<int32_t>(columns.size())) return p;
  ColumnInfo& column = columns[static_cast<size_t>(i)];
  const int32_t width = column.Width + Offset();
  if (width <= DefaultTabWidth()) return p;
  if (i == 0) {
    if (p.LeftMargin() - Offset() > 0) {
      p.SetLeftMargin(p.LeftMargin() - Offset());
      column.Width = width;
    }
  } else {
    ColumnInfo& previous = columns[static_cast<size_t>(i - 1)];
    if (previous.Space - Offset() >= 1) {
      previous.Space -= Offset();
      column.Width = width;
    }
  }
  return p;
}

SectionProperties& MoveColumnCommand::GetNewSection(SectionProperties& p) {
  ColumnInfoCollection& columns = p.ColumnInfos();
  const int32_t i = ColumnIndex();
  // The last column is refused because it has no neighbour to trade width with.
  if (i < 0 || i + 1 >= static_cast<int32_t>(columns.size())) return p;
  ColumnInfo& column = columns[static_cast<size_t>(i)];
  ColumnInfo& next = columns[static_cast<size_t>(i + 1)];
  // Both widths are tested before either changes, so their sum is kept: 4000 and 3000 with an
  // offset of 200 become 4200 and 2800. The gap keeps its size.
  if (column.Width + Offset() > DefaultTabWidth() && next.Width - Offset() > DefaultTabWidth()) {
    column.Width += Offset();
    next.Width -= Offset();
  }
  return p;
}

// The width is computed just for the test; what is stored is the margin or the common gap.
// Dragging an inner edge therefore changes all the gaps: an offset of 200 takes the space from 720
// to 520.
SectionProperties& ChangeWidthEqualWidthColumnsByLeftCommand::GetNewSection(SectionProperties& p) {
  const int32_t n = p.ColumnCount();
  if (ColumnIndex() == 0) {
    const int32_t left = p.LeftMargin() - Offset();
    const int32_t width =
        RulerEqualColumnWidth(p.PageWidth() - left - p.RightMargin(), p.Space(), n);
    if (left > 0 && width > DefaultTabWidth()) p.SetLeftMargin(left);
  } else {
    const int32_t space = p.Space() - Offset();
    const int32_t width =
        RulerEqualColumnWidth(p.PageWidth() - p.LeftMargin() - p.RightMargin(), space, n);
    if (space > 0 && width > DefaultTabWidth()) p.SetSpace(space);
  }
  return p;
}

// Mirrors the left-edge drag with the sign reversed: the last column moves the right margin, and
// an inner edge with an offset of 200 widens the common space from 720 to 920.
SectionProperties& ChangeWidthEqualWidthColumnsByRightCommand::GetNewSection(SectionProperties& p) {
  const int32_t n = p.ColumnCount();
  if (ColumnIndex() + 1 == n) {
    const int32_t right = p.RightMargin() + Offset();
    const int32_t width =
        RulerEqualColumnWidth(p.PageWidth() - right - p.LeftMargin(), p.Space(), n);
    if (right > 0 && width > DefaultTabWidth()) p.SetRightMargin(right);
  } else {
    const int32_t space = p.Space() + Offset();
    const int32_t width =
        RulerEqualColumnWidth(p.PageWidth() - p.LeftMargin() - p.RightMargin(), space, n);
    if (space > 0 && width > DefaultTabWidth()) p.SetSpace(space);
  }
  return p;
}

SectionProperties& ChangeSectionHeightByTopCommand::GetNewSection(SectionProperties& p) {
  const int32_t top = p.TopMargin() - Offset();
  // An offset of 200 takes a top margin of 1440 to 1240. The sum test keeps some height between
  // the margins.
  if (top > 0 && top + p.BottomMargin() < p.PageHeight()) p.SetTopMargin(top);
  return p;
}

SectionProperties& ChangeSectionHeightByBottomCommand::GetNewSection(SectionProperties& p) {
  // The sign is opposite to the top margin's, since moving this boundary up enlarges the bottom
  // margin: 1440 with an offset of 200 becomes 1640.
  const int32_t bottom = p.BottomMargin() + Offset();
  if (bottom > 0 && bottom + p.TopMargin() < p.PageHeight()) p.SetBottomMargin(bottom);
  return p;
}

}  // namespace qv::wp
