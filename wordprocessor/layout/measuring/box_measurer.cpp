// Measuring boxes over the font infos' faces (HarfBuzz shaping).
#include "wordprocessor/layout/measuring/box_measurer.h"

#include <algorithm>

#include "platform/fonts/font_face.h"
#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Sizes layout boxes from the shaped widths and line metrics of their fonts. Strings are shaped by
// CreateTextViewInfo and mostly reached through GetTextViewInfo, whose cache feeds text sizes,
// character rectangles and fitting to a width. For a box without given text, the run is looked up
// in the current piece table and calls back into this measurer with itself as the argument. Marks
// and spaces skip shaping and take their size from font metrics or a fixed width. The model is
// held by plain pointer, must not be null and has to outlive the measurer.
GdiBoxMeasurer::GdiBoxMeasurer(CustomDocumentModel* documentModel) : documentModel_(documentModel) {
  SetPieceTable(documentModel->MainPart());
}

GdiBoxMeasurer::~GdiBoxMeasurer() = default;

TextViewInfo GdiBoxMeasurer::CreateTextViewInfo(core::StringView text,
                                                const FontInfo& fontInfo) const {
  TextViewInfo info;
  const size_t n = text.size();
  info.CharacterWidths.assign(n, 0);
  info.Glyphs.assign(n, 0);
  // Without text or a face the widths and glyphs are all zero, one per unit, so callers can still
  // index them by character.
  if (n == 0 || !fontInfo.Face()) return info;
  info.Size.Width =
      fontInfo.Face()->Shape(text, fontInfo.EmSize(), info.CharacterWidths, info.Glyphs);
  info.Size.Height = fontInfo.LineSpacing();
  // Units whose glyph entry is zero are not counted, so the count can be smaller than the text
  // length.
  info.GlyphCount = static_cast<int32_t>(
      std::count_if(info.Glyphs.begin(), info.Glyphs.end(), [](uint16_t g) { return g != 0; }));
  return info;
}

// The cache is keyed by the text and the address of the font info. The reference returned stays
// valid until the cache is cleared, since entries do not move when it grows.
const TextViewInfo& GdiBoxMeasurer::GetTextViewInfo(core::StringView text,
                                                    const FontInfo& fontInfo) {
  if (const TextViewInfo* cached = cache_.TryGetTextViewInfo(text, &fontInfo)) return *cached;
  return *cache_.AddTextViewInfo(
      text, &fontInfo, std::make_unique<TextViewInfo>(CreateTextViewInfo(text, fontInfo)));
}

std::vector<core::Rect> GdiBoxMeasurer::MeasureCharactersBounds(core::StringView text,
                                                                const FontInfo& fontInfo,
                                                                const core::Rect& bounds) {
  const size_t n = text.size();
  std::vector<core::Rect> rects(n);
  if (n == 0) return rects;
  const TextViewInfo& info = GetTextViewInfo(text, fontInfo);
  std::vector<int32_t> carets(n);
  // Each caret is the sum of the widths before it: widths 5, 7, 6 give carets 0, 5, 12.
  for (size_t i = 1; i < n; ++i) carets[i] = carets[i - 1] + info.CharacterWidths[i - 1];
  for (size_t i = 0; i < n; ++i) {
    const int32_t left = bounds.Left + carets[i];
    // The last character takes what is left of the bounds, not its own width, so the rectangles
    // end at the right edge. With the carets 0, 5, 12 and bounds 20 wide, the widths become 5, 7,
    // 8.
    const int32_t width = i + 1 < n ? carets[i + 1] - carets[i] : bounds.Width() - carets[i];
    rects[i] = {left, bounds.Top, left + width, bounds.Bottom};
  }
  // Shaping puts a cluster's advance on its first character: that rectangle is shared with
  // the zero-width characters after it (the rest of a ligature), the first ones one unit
  // wider when the width does not divide.
  for (size_t i = 0; i < n;) {
    size_t end = i + 1;
    while (end < n && rects[end].Width() == 0) ++end;
    const int32_t parts = static_cast<int32_t>(end - i);
    // A group whose first rectangle has no width has nothing to share and stays as it is.
    if (parts > 1 && rects[i].Width() > 0) {
      const int32_t width = rects[i].Width();
      int32_t left = rects[i].Left;
      for (size_t k = i; k < end; ++k) {
        // The remainder goes to the first parts one unit at a time: a width of 10 over three
        // characters gives 4, 3, 3, which adds up to 10 again.
        const int32_t part = width / parts + (static_cast<int32_t>(k - i) < width % parts ? 1 : 0);
        rects[k].Left = left;
        rects[k].Right = left + part;
        left += part;
      }
    }
    i = end;
  }
  return rects;
}

// Adds up widths until the sum passes the limit; an exact fit still counts. Widths 5, 7, 6 with a
// limit of 12 give 2. Zero-width units after a ligature's first character are counted along with
// it, so a ligature that fits is not cut.
int32_t GdiBoxMeasurer::FindLengthToFit(core::StringView text, const FontInfo& fontInfo,
                                        int32_t maxWidth) {
  const TextViewInfo& info = GetTextViewInfo(text, fontInfo);
  int32_t width = 0;
  int32_t fit = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    width += info.CharacterWidths[i];
    if (width > maxWidth) break;
    fit = static_cast<int32_t>(i + 1);
  }
  return fit;
}

// A run that is not a text run leaves the box's size unchanged.
void GdiBoxMeasurer::MeasureText(BoxInfo& boxInfo) {
  auto* run = dynamic_cast<TextRunBase*>(boxInfo.GetRun(PieceTable()));
  if (run) run->Measure(boxInfo, *this);
}

void GdiBoxMeasurer::MeasureText(BoxInfo& boxInfo, core::StringView text,
                                 const FontInfo& fontInfo) {
  boxInfo.Size = MeasureText(text, fontInfo);
}

core::Size GdiBoxMeasurer::MeasureRectangularObject(IRectangularObject& object) {
  const core::Size size = object.GetActualSize();
  const DocumentModelUnitToLayoutUnitConverter* converter =
      documentModel_->ToDocumentLayoutUnitConverter();
  // At least one layout unit each way, so a tiny object does not round down to an empty box.
  return {std::max(1, converter->ToLayoutUnits(size.Width)),
          std::max(1, converter->ToLayoutUnits(size.Height))};
}

// Expects the text to begin at the box's start position. On false the box is left untouched.
bool GdiBoxMeasurer::TryAdjustEndPositionToFit(BoxInfo& boxInfo, core::StringView text,
                                               const FontInfo& fontInfo, int32_t maxWidth) {
  const int32_t n = FindLengthToFit(text, fontInfo, maxWidth);
  if (n < 1) return false;
  // The end offset is inclusive, hence the minus one: a box starting at offset 10 with 4 units
  // that fit ends at 13.
  const int32_t endOffset = boxInfo.StartPos.Offset + n - 1;
  if (endOffset > boxInfo.EndPos.Offset) return false;
  boxInfo.EndPos =
      FormatterPosition::Create(boxInfo.EndPos.RunIndex, endOffset, boxInfo.EndPos.BoxIndex);
  return true;
}

bool GdiBoxMeasurer::TryAdjustEndPositionToFit(BoxInfo& boxInfo, int32_t maxWidth) {
  auto* run = dynamic_cast<TextRunBase*>(boxInfo.GetRun(PieceTable()));
  return run && run->TryAdjustEndPositionToFit(boxInfo, maxWidth, *this);
}

namespace {
// The height is always the line spacing of the box's own font, so a mark adds to its row like text
// in that font, whatever its width.
void SetMarkSize(BoxInfo& boxInfo, CustomPieceTable* pieceTable, int32_t width) {
  boxInfo.Size = {width, boxInfo.GetFontInfo(pieceTable).LineSpacing()};
}
}  // namespace

void GdiBoxMeasurer::MeasureParagraphMark(BoxInfo& boxInfo) {
  SetMarkSize(boxInfo, PieceTable(), boxInfo.GetFontInfo(PieceTable()).PilcrowSignWidth());
}
void GdiBoxMeasurer::MeasureSectionMark(BoxInfo& boxInfo) {
  MeasureParagraphMark(boxInfo);
}
void GdiBoxMeasurer::MeasureLineBreakMark(BoxInfo& boxInfo) {
  MeasureParagraphMark(boxInfo);
}
void GdiBoxMeasurer::MeasurePageBreakMark(BoxInfo& boxInfo) {
  SetMarkSize(boxInfo, PieceTable(), 1);
}
void GdiBoxMeasurer::MeasureColumnBreakMark(BoxInfo& boxInfo) {
  SetMarkSize(boxInfo, PieceTable(), 1);
}
void GdiBoxMeasurer::MeasureSingleSpace(BoxInfo& boxInfo) {
  SetMarkSize(boxInfo, PieceTable(), boxInfo.GetFontInfo(PieceTable()).SpaceWidth());
}
void GdiBoxMeasurer::MeasureSpaces(BoxInfo& boxInfo) {
  // Both offsets are inclusive, so 4 to 6 is three spaces. The difference makes sense only if the
  // box starts and ends in the same run.
  const int32_t count = boxInfo.EndPos.Offset - boxInfo.StartPos.Offset + 1;
  SetMarkSize(boxInfo, PieceTable(), count * boxInfo.GetFontInfo(PieceTable()).SpaceWidth());
}
void GdiBoxMeasurer::MeasureTab(BoxInfo& boxInfo) {
  // A tab gets only its height here; its width is set to 0.
  SetMarkSize(boxInfo, PieceTable(), 0);
}

void GdiBoxMeasurer::MeasureHyphen(FormatterPosition position, BoxInfo& hyphenBoxInfo) {
  // A temporary box that has only a start position is enough to look up the font of the character
  // there.
  BoxInfo at;
  at.StartPos = position;
  hyphenBoxInfo.Size = CreateTextViewInfo(u"-", at.GetFontInfo(PieceTable())).Size;
}

void GdiBoxMeasurer::FormatParagraphBoxes(SimpleParagraph& paragraph) {
  ParagraphCharacterFormatter::FormatParagraph(paragraph, *this);
}

}  // namespace qv::wp
