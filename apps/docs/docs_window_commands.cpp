// The Docs window's margin and shading commands, over the document model.
#include "apps/docs/docs_window_commands.h"

#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "apps/docs/rich_text_control.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {

namespace {

// Sets and tests the default margins and shades selected table cells, working directly on the
// document model. The functions that change a control's document do nothing when it is read-only
// or absent, and call OnChanged after their work. The model overloads do the margin work and know
// no read-only state, which lets ApplyDocumentDefaults use one while it prepares a document.
// FormDocs hands the control functions to the ribbon, with HasDefaultMargins as the margin
// button's checked state.
constexpr float kDefaultMarginCentimetres = 2.54f;

// The section the selection starts in: a header's or footer's own section, the section of
// the position in the main story, none elsewhere.
wp::Section* SectionAtSelectionStart(const wp::DocumentModel& model) {
  const wp::Selection* selection = model.GetSelection();
  if (!selection) return nullptr;
  const wp::CustomPieceTable* story = selection->PieceTable();
  int32_t index = -1;
  // The static_cast below rests on the IsHeaderFooter test. A story that is neither a header or
  // footer nor the main part keeps index -1 and so yields no section.
  if (story && story->ContentType() && story->ContentType()->IsHeaderFooter())
    index =
        static_cast<const wp::SectionHeaderFooterBase*>(story->ContentType())->GetSectionIndex();
  else if (story == model.MainPart())
    index = model.FindSectionIndex(selection->NormalizedStart());
  if (index < 0 || index >= model.Sections()->Count()) return nullptr;
  return static_cast<wp::Section*>(model.Sections()->Items(index));
}

bool IsDefaultMargin(const wp::DocumentModel& model, int32_t modelUnits) {
  const float centimetres =
      model.GetUnitConverter()->ModelUnitsToCentimetersF(static_cast<float>(modelUnits));
  // Comparing hundredths absorbs what whole model units and float conversion lose: 2.5397 cm gives
  // 253.97 and rounds to 254, while 2.53 cm gives 253 and fails.
  return std::lround(centimetres * 100.0f) == 254;
}

}  // namespace

void SetDefaultMargins(wp::DocumentModel& model) {
  wp::Section* section = SectionAtSelectionStart(model);
  if (!section) return;
  // Rounded rather than cut, so a conversion landing just under a whole unit, say 1439.9999, gives
  // 1440 and not 1439.
  const int32_t margin = static_cast<int32_t>(
      std::lround(model.GetUnitConverter()->CentimetersToModelUnitsF(kDefaultMarginCentimetres)));
  wp::InModelBatch(&model, [&] {
    wp::SectionMargins& margins = section->Margins();
    margins.SetTop(margin);
    margins.SetBottom(margin);
    margins.SetLeft(margin);
    margins.SetRight(margin);
  });
}

void SetDefaultMargins(RichTextControl& control) {
  if (control.ReadOnly() || !control.DocumentModel()) return;
  SetDefaultMargins(*control.DocumentModel());
  if (control.OnChanged) control.OnChanged();
}

bool HasDefaultMargins(const wp::DocumentModel& model) {
  try {
    const wp::Section* section = SectionAtSelectionStart(model);
    if (!section) return false;
    const wp::SectionMargins& margins = section->Margins();
    return IsDefaultMargin(model, margins.Top()) && IsDefaultMargin(model, margins.Bottom()) &&
           IsDefaultMargin(model, margins.Left()) && IsDefaultMargin(model, margins.Right());
  } catch (const std::exception&) {
    return false;
  }
}

bool HasDefaultMargins(RichTextControl& control) {
  return control.DocumentModel() && HasDefaultMargins(*control.DocumentModel());
}

void ShadeSelectedCells(RichTextControl& control, uint32_t argb) {
  wp::DocumentModel* model = control.DocumentModel();
  if (control.ReadOnly() || !model) return;
  const wp::Selection* selection = model->GetSelection();
  if (!selection) return;
  auto* story = dynamic_cast<wp::PieceTable*>(selection->PieceTable());
  if (!story) return;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  for (int32_t i = 0; i < selection->Items().Count(); ++i) {
    const wp::SelectionItem& item = *selection->Items().Items(i);
    ranges.emplace_back(item.NormalizedStart(), item.NormalizedEnd());
  }
  // Ranges are half-open: with 10 to 20 selected, a cell starting at 10 counts, but one starting
  // at 20 doesn't, nor does one starting at 8 that the range merely enters. A bare caret is an
  // empty range and selects no cell.
  const auto selected = [&](int32_t position) {
    for (const auto& [start, end] : ranges)
      if (position >= start && position < end) return true;
    return false;
  };
  // Cells are collected before anything changes, so a selection without cells returns with no
  // batch opened and OnChanged not called.
  std::vector<wp::TableCell*> cells;
  story->Tables().ForEach([&](wp::Table& table) {
    table.Rows().ForEach([&](wp::TableRow& row) {
      row.Cells().ForEach([&](wp::TableCell& cell) {
        const int32_t start =
            story->Paragraphs().GetItem(cell.StartParagraphIndex())->LogPosition();
        if (selected(start)) cells.push_back(&cell);
      });
    });
  });
  if (cells.empty()) return;
  // The alpha byte is forced to 0xFF and the colour bytes stay: 0x00FF8040 becomes 0xFFFF8040.
  const uint32_t opaque = argb | 0xFF000000u;
  wp::InModelBatch(model, [&] {
    for (wp::TableCell* cell : cells) cell->SetBackgroundColor(opaque);
  });
  if (control.OnChanged) control.OnChanged();
}

}  // namespace qv::apps::docs
