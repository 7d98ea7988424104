// The character-level exporter: detail rows from the boxes of a row.
#include "wordprocessor/layout/positions/character_level_exporter.h"

#include <vector>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/measuring/box_measurer.h"

namespace qv::wp {

namespace {

void AddCharacter(DetailRow& detailRow, const core::Rect& bounds, FormatterPosition start,
                  FormatterPosition end) {
  auto* character = new CharacterBox();
  character->Bounds = bounds;
  character->TightBounds = bounds;
  character->SetStartPos(start);
  character->SetEndPos(end);
  detailRow.Characters().Add(character);
}

}  // namespace

CharacterLevelExporter::CharacterLevelExporter(CustomPieceTable* pieceTable, BoxMeasurer* measurer)
    : pieceTable_(pieceTable), measurer_(dynamic_cast<GdiBoxMeasurer*>(measurer)) {}

void CharacterLevelExporter::ExportRow(const Row& row, DetailRow& detailRow) {
  for (const Box* box : row.Boxes().Vector()) ExportBox(*box, detailRow);
}

void CharacterLevelExporter::ExportBox(const Box& box, DetailRow& detailRow) {
  if (dynamic_cast<const HyphenBox*>(&box)) return;
  const FormatterPosition start = box.StartPos();
  const FormatterPosition end = box.EndPos();
  const int32_t count = start.RunIndex == end.RunIndex ? end.Offset - start.Offset + 1 : 1;
  if (count <= 1 || box.IsLayoutDependentTextBox()) {
    AddCharacter(detailRow, box.Bounds, start, end);
    return;
  }
  const auto at = [&](int32_t i) {
    return FormatterPosition::Create(start.RunIndex, start.Offset + i, start.BoxIndex);
  };
  if (measurer_ && box.IsNotWhiteSpaceBox()) {
    const core::String text = box.GetText(pieceTable_);
    if (static_cast<int32_t>(text.size()) == count) {
      const std::vector<core::Rect> bounds =
          measurer_->MeasureCharactersBounds(text, box.GetFontInfo(pieceTable_), box.Bounds);
      for (int32_t i = 0; i < count; ++i) AddCharacter(detailRow, bounds[i], at(i), at(i));
      return;
    }
  }
  // Equal shares, the first ones a unit wider when the width does not divide.
  const int32_t width = box.Bounds.Width();
  int32_t left = box.Bounds.Left;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t part = width / count + (i < width % count ? 1 : 0);
    AddCharacter(detailRow, {left, box.Bounds.Top, left + part, box.Bounds.Bottom}, at(i), at(i));
    left += part;
  }
}

}  // namespace qv::wp
