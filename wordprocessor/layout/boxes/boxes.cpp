// Box kinds: the mark boxes' fonts, the list number's font and colours from its paragraph's
// numeration, the anchor box's run.
#include "wordprocessor/layout/boxes/boxes.h"

#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// The cast goes through a pointer, so a wrong kind yields null and the engine's own error instead
// of std::bad_cast. RaiseInternalError must not return, as the next statement dereferences the
// result.
IDocumentLayoutExporter& AsDocumentLayoutExporter(ISimpleDocumentLayoutExporter& exporter) {
  auto* full = dynamic_cast<IDocumentLayoutExporter*>(&exporter);
  if (!full) RaiseInternalError();
  return *full;
}

IBoxHitTestCalculator& AsBoxHitTestCalculator(IBoxHitTestCustomCalculator& calculator) {
  auto* full = dynamic_cast<IBoxHitTestCalculator*>(&calculator);
  if (!full) RaiseInternalError();
  return *full;
}

CharacterBox* CharacterBox::Clone(const CharacterBox* box) {
  if (!box) return nullptr;
  auto* copy = new CharacterBox();
  copy->TightBounds = box->TightBounds;
  copy->SetStartPos(box->StartPos());
  copy->SetEndPos(box->EndPos());
  copy->Bounds = box->Bounds;
  return copy;
}

// Tries three sources in turn: the run's font, then the run's formatting recalculated with the
// default character properties' font name. A run that is no text run, or a model that is no
// SimpleDocumentModel, falls back to the run's font. The box must stand at a valid run of this
// story, since the run is dereferenced unchecked.
const FontInfo& GetMarkBoxFontInfo(const Box& box, CustomPieceTable* pieceTable, char16_t mark) {
  RunBase* run = box.GetRun(pieceTable);
  FontCache& cache = *pieceTable->DocumentModel()->GetFontCache();
  const FontInfo& font = cache.GetItem(run->FontCacheIndex());
  // A true answer keeps the run's own font; a false one goes on to the default font.
  if (cache.ShouldUseDefaultFontToDrawInvisibleCharacter(font, mark)) return font;
  auto* textRun = dynamic_cast<TextRunBase*>(run);
  if (!textRun) return font;
  auto* model = dynamic_cast<SimpleDocumentModel*>(pieceTable->DocumentModel());
  if (!model) return font;
  return cache.GetItem(
      textRun->CalculateFontIndexCore(model->DefaultCharacterProperties().FontName()));
}

// List numbers.

namespace {
// Reads the box's StartPos directly, because the list number's position methods below raise an
// error. The start run must therefore be a run of the numbered paragraph in this very story.
const Paragraph& NumberedParagraph(const Box& box, CustomPieceTable* pieceTable) {
  const RunBase* run = pieceTable->Runs().Items(box.StartPos().RunIndex);
  const auto* paragraph = dynamic_cast<const Paragraph*>(run->Paragraph());
  if (!paragraph) RaiseInternalError();
  return *paragraph;
}

// Hands the caller a merged set it owns. The getters below read one value out of it in the same
// expression, before the temporary is destroyed.
std::unique_ptr<MergedCharacterProperties> NumerationProperties(const Box& box,
                                                                CustomPieceTable* pieceTable) {
  std::unique_ptr<MergedCharacterProperties> properties =
      NumberedParagraph(box, pieceTable).GetNumerationCharacterProperties();
  if (!properties) RaiseInternalError();
  return properties;
}
}  // namespace

DocumentModelPosition NumberingListBox::GetDocumentPosition(CustomPieceTable*,
                                                            FormatterPosition) const {
  RaiseInternalError();
}
FormatterPosition NumberingListBox::GetFirstFormatterPosition() const {
  RaiseInternalError();
}
FormatterPosition NumberingListBox::GetLastFormatterPosition() const {
  RaiseInternalError();
}
DocumentModelPosition NumberingListBox::GetFirstPosition(CustomPieceTable*) const {
  RaiseInternalError();
}
DocumentModelPosition NumberingListBox::GetLastPosition(CustomPieceTable*) const {
  RaiseInternalError();
}

// A substitute index of 0 is a real cache entry; negative values mean none. The model comes from
// the paragraph, so the index must belong to that model's font cache.
const FontInfo& NumberingListBox::GetFontInfo(CustomPieceTable* pieceTable) const {
  if (SubstituteFontIndex >= 0)
    return NumberedParagraph(*this, pieceTable)
        .DocumentModel()
        ->GetFontCache()
        ->GetItem(SubstituteFontIndex);
  const FontInfo* font = NumberedParagraph(*this, pieceTable).GetNumerationFontInfo();
  if (!font) RaiseInternalError();
  return *font;
}

uint32_t NumberingListBox::GetUnderlineColorCore(CustomPieceTable* pieceTable) const {
  return NumerationProperties(*this, pieceTable)->Info().UnderlineColor();
}

uint32_t NumberingListBox::GetStrikeoutColorCore(CustomPieceTable* pieceTable) const {
  return NumerationProperties(*this, pieceTable)->Info().StrikeoutColor();
}

RichTextUnderlineType NumberingListBox::GetFontUnderlineType(CustomPieceTable* pieceTable) const {
  return NumerationProperties(*this, pieceTable)->Info().FontUnderlineType();
}

RichTextStrikeoutType NumberingListBox::GetFontStrikeoutType(CustomPieceTable* pieceTable) const {
  return NumerationProperties(*this, pieceTable)->Info().FontStrikeoutType();
}

uint32_t NumberingListBox::GetActualForeColor(CustomPieceTable* pieceTable,
                                              const TextColors& colors, uint32_t backColor) const {
  return GetActualTextForeColor(
      backColor, NumerationProperties(*this, pieceTable)->Info().ForeColor(), colors);
}

const FontInfo& NumberingListBoxInfo::GetFontInfo(CustomPieceTable* pieceTable) const {
  return Box->GetFontInfo(pieceTable);
}

// Anchors.

FloatingObjectAnchorRun* FloatingObjectAnchorBox::GetFloatingObjectRun(
    CustomPieceTable* pieceTable) {
  // A found run is kept, and later calls ignore the piece table they are given. A null result is
  // not remembered, so the lookup is repeated on the next call.
  if (!anchorRun_)
    anchorRun_ =
        dynamic_cast<FloatingObjectAnchorRun*>(pieceTable->Runs().Items(StartPos().RunIndex));
  return anchorRun_;
}

// A rectangle from 100 to 140 grown by 10 ends at 150. The box's ascent grows with it, since the
// box answers its ascent with the height of Bounds.
void FloatingObjectAnchorBox::IncreaseHeight(int32_t delta) {
  for (core::Rect* rect :
       {&Bounds, &ActualBounds, &ShapeBounds, &ContentBounds, &actualSizeBounds_})
    rect->Bottom += delta;
}

}  // namespace qv::wp
