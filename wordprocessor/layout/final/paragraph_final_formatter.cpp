// The final pass and the character-line calculators.
#include "wordprocessor/layout/final/paragraph_final_formatter.h"

#include <algorithm>
#include <cmath>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/rows/paragraph_alignment_calculators.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_result_formatting.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/pattern_lines.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/bookmark_boxes.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

namespace {

// Halves to even.
int32_t RoundQuotient(int64_t numerator, int64_t denominator) {
  // Divides in double and rounds by the current floating-point mode, which by default takes 5/2 to
  // 2 and 7/2 to 4. The denominator must not be zero; both callers test the width first.
  return static_cast<int32_t>(
      std::nearbyint(static_cast<double>(numerator) / static_cast<double>(denominator)));
}

// Null when the box's run is not a text run, which callers must allow for. The run index has
// meaning only in the story the box was laid out from.
const TextRunBase* TextRunOf(PieceTable* pieceTable, const Box& box) {
  return dynamic_cast<const TextRunBase*>(pieceTable->Runs().Items(box.StartPos().RunIndex));
}

constexpr uint8_t kNormal = static_cast<uint8_t>(CharacterFormattingScript::Normal);
constexpr uint8_t kSubscript = static_cast<uint8_t>(CharacterFormattingScript::Subscript);
constexpr uint8_t kSuperscript = static_cast<uint8_t>(CharacterFormattingScript::Superscript);

}  // namespace

// Character lines.

void CharacterLineCalculatorBase::PrepareRow(Row& row) {
  // Builds the index space that all line code uses: the list number, if there is one, takes index
  // 0 and shifts the row's own boxes by one. With a number, row.Boxes()[0] is index 1 here, and
  // the anchor indexes stored in the finished lines count the same way.
  row_ = &row;
  boxes_.clear();
  numberingListBoxes_ = 0;
  if (Box* number = row.GetNumberingListBox()) {
    boxes_.push_back(number);
    numberingListBoxes_ = 1;
  }
  for (Box* box : row.Boxes()) boxes_.push_back(box);
}

// For a list number this asks the paragraph's numeration for the font before the box, so a
// substitute font set on the box does not alter the line's metrics. The cast is unchecked: a row
// with a list number must belong to a Paragraph.
const FontInfo& CharacterLineCalculatorBase::BoxFont(int32_t index) const {
  if (IsNumberingListIndex(index)) {
    const auto* paragraph = static_cast<const Paragraph*>(row_->Paragraph());
    if (const FontInfo* font = paragraph ? paragraph->GetNumerationFontInfo() : nullptr)
      return *font;
  }
  return BoxAt(index).GetFontInfo(pieceTable_);
}

uint8_t CharacterLineCalculatorBase::BoxScript(int32_t index) const {
  if (IsNumberingListIndex(index)) return kNormal;
  const TextRunBase* run = TextRunOf(pieceTable_, BoxAt(index));
  return run ? static_cast<uint8_t>(run->Script()) : kNormal;
}

int32_t CharacterLineCalculatorBase::ScriptOffset(const FontInfo& font, uint8_t script) const {
  if (script == kSubscript) return font.SubscriptOffset().Y;
  if (script == kSuperscript) return font.SuperscriptOffset().Y;
  return 0;
}

std::unique_ptr<MergedCharacterProperties> CharacterLineCalculatorBase::NumberingProperties()
    const {
  const auto* paragraph = dynamic_cast<const Paragraph*>(row_->Paragraph());
  return paragraph ? paragraph->GetNumerationCharacterProperties() : nullptr;
}

// endIndex is exclusive. A line that stops before another box reaches to that box's left edge, so
// a gap between the two is covered; a line up to the end stops at the last box's right edge. The
// box list must not be empty.
int32_t CharacterLineCalculatorBase::EndOf(int32_t endIndex) const {
  return endIndex < Count() ? BoxAt(endIndex).Bounds.Left : BoxAt(Count() - 1).Bounds.Right;
}

// Walks the boxes once as a small state machine: openType is the type of the line now open, 0 for
// none. Subclasses decide the type and when a line must break, and build the lines in
// EndCharacterLine. The row's old lines are cleared in PrepareRow, so the early returns leave the
// row without lines.
void CharacterLineCalculatorBase::Calculate(Row& row) {
  PrepareRow(row);
  if (boxes_.empty()) return;
  // Trailing space boxes get no line. Paragraph marks, line breaks and page breaks answer true to
  // IsSpaceBox as well, so text, space, paragraph mark ends at the text. The list number at index
  // 0 is not trimmed; without one, a row of spaces brings last to -1.
  int32_t last = Count() - 1;
  while (last >= numberingListBoxes_ && BoxAt(last).IsSpaceBox()) --last;
  if (last < 0) return;
  int32_t openType = 0;
  // -2 stands for nothing seen yet and -1 for the list number. Neither is a run index, so the
  // first box and the first box after the number both count as a run change.
  int32_t previousRunIndex = -2;
  uint8_t script = kNormal;
  const FontInfo* font = nullptr;
  currentRunType_ = 0;
  currentScript_ = kNoScript;
  for (int32_t i = 0; i <= last; ++i) {
    Box& box = BoxAt(i);
    bool runChanged;
    if (IsNumberingListIndex(i)) {
      currentRunType_ = NumberingListLineType();
      useForWordsOnly_ = NumberingListWordsOnly();
      runChanged = true;
      previousRunIndex = -1;
    } else {
      const int32_t runIndex = box.StartPos().RunIndex;
      runChanged = runIndex != previousRunIndex;
      if (runChanged) {
        const TextRunBase* run = TextRunOf(pieceTable_, box);
        // A text run of another class than TextRun or its descendants gets type 0 and so carries
        // no line.
        const bool text = run && dynamic_cast<const TextRun*>(run);
        currentRunType_ = text ? RunLineType(*run) : 0;
        useForWordsOnly_ = text && RunWordsOnly(*run);
      }
      previousRunIndex = runIndex;
    }
    // Under words-only a space box counts as type 0 and breaks the line. Boxes word, space, word
    // of one underlined run give the lines [0, 1) and [2, 3).
    const int32_t boxType = useForWordsOnly_ && box.HasSpaceBox() ? 0 : currentRunType_;
    if (runChanged) script = BoxScript(i);
    // Must be read before currentScript_ is overwritten below, because the answer can depend on
    // the script of the line so far.
    const uint8_t actual = GetActualScript(script);
    if (ShouldStartNewCharacterLine(boxType != openType, runChanged, actual)) {
      // The old line is closed before the new one starts, since closing still reads the start
      // index and script that StartCharacterLine replaces. Index i itself is excluded from the
      // closed line.
      if (openType != 0) EndCharacterLine(i, font);
      currentScript_ = actual;
      if (boxType == 0)
        currentScript_ = kNoScript;
      else
        StartCharacterLine(i);
      openType = boxType;
    }
    if (openType != 0) {
      if (runChanged) font = &BoxFont(i);
      currentScript_ = actual;
      ContinueCharacterLine(box);
    }
  }
  if (openType != 0) EndCharacterLine(last + 1, font);
  // Runs once every line of the row is closed, as the underline pass can place its lines only
  // then.
  FinishCharacterLines();
}

// Takes the mean position weighted by box width. Widths 300 and 100 with positions 10 and 20 give
// 5000 / 400 = 12.5, rounded to 12. A line with no width gets 0.
int32_t UnderlineCalculator::CalculateUnderlinePosition(int64_t weightedSum, int64_t totalWidth) {
  return totalWidth == 0 ? 0 : RoundQuotient(weightedSum, totalWidth);
}

// The same weighted mean for the thickness, but at least 1, so that a thin font or an empty width
// still leaves a line to draw.
int32_t UnderlineCalculator::CalculateUnderlineThickness(int64_t weightedSum, int64_t totalWidth) {
  return totalWidth == 0 ? 1 : std::max(1, RoundQuotient(weightedSum, totalWidth));
}

void UnderlineCalculator::PrepareRow(Row& row) {
  CharacterLineCalculatorBase::PrepareRow(row);
  row.ClearUnderlines();
  byType_.Clear();
}

// A line breaks on a new type, after a stretch without a line, and wherever text enters or leaves
// subscript. Inside subscript each run gets its own line, as the offset depends on the run's font.
// Normal and superscript text may share a line.
bool UnderlineCalculator::ShouldStartNewCharacterLine(bool typeChanged, bool runChanged,
                                                      uint8_t script) const {
  if (typeChanged) return true;
  if (currentScript_ == kNoScript || ((currentScript_ == kSubscript) != (script == kSubscript)))
    return true;
  return currentScript_ == kSubscript && runChanged;
}

// Superscript counts as such only when it opens a line or follows superscript. After normal text
// it is reported as normal, so a raised footnote digit behind a word continues the word's line at
// the word's height.
uint8_t UnderlineCalculator::GetActualScript(uint8_t script) const {
  if (script != kSuperscript) return script;
  return currentScript_ == kSuperscript || currentScript_ == kNoScript ? kSuperscript : kNormal;
}

void UnderlineCalculator::StartCharacterLine(int32_t index) {
  actualScript_ = currentScript_;
  startAnchorIndex_ = index;
}

// Works out one straight line for the whole stretch: thickness is the weighted mean, and position
// is the mean too unless the fonts' script offsets differ. The font argument is not needed, as
// each box's font is read here.
void UnderlineCalculator::EndCharacterLine(int32_t endIndex, const FontInfo*) {
  int64_t totalWidth = 0, positionSum = 0, thicknessSum = 0;
  int32_t maxOffset = INT32_MIN;
  int32_t maxOffsetPosition = 0;
  // The smaller of the largest offset before a box and the box's own.
  int32_t smaller = INT32_MIN;
  bool taken = false;
  for (int32_t i = startAnchorIndex_; i < endIndex; ++i) {
    // Raised text inside a normal line has no say in the line's position or thickness, though the
    // line still runs under it.
    if (actualScript_ == kNormal && BoxScript(i) == kSuperscript) continue;
    const FontInfo& font = BoxFont(i);
    const int32_t offset = ScriptOffset(font, actualScript_);
    const int64_t width = BoxAt(i).Bounds.Width();
    totalWidth += width;
    positionSum += width * font.UnderlinePosition();
    thicknessSum += width * font.UnderlineThickness();
    // For the first box this stays INT32_MIN, so a single box falls into the unequal case below,
    // which gives its own position, the same as its mean.
    smaller = std::min(maxOffset, offset);
    if (offset > maxOffset) {
      maxOffset = offset;
      maxOffsetPosition = font.UnderlinePosition();
    }
    taken = true;
  }
  int32_t lineOffset = 0;
  if (taken) {
    lineOffset = maxOffset;
    // Where offsets differ, the font with the largest offset, the lowest on the page, sets the
    // position. Offsets 4 and 6 with positions 10 and 20 leave smaller at 4 and the maximum at 6,
    // so the line takes position 20. With equal offsets the weighted mean stands.
    if (smaller != maxOffset) positionSum = totalWidth * maxOffsetPosition;
  }
  auto* line = new UnderlineBox(startAnchorIndex_, endIndex - startAnchorIndex_);
  line->UnderlinePosition = CalculateUnderlinePosition(positionSum, totalWidth);
  line->UnderlineThickness = CalculateUnderlineThickness(thicknessSum, totalWidth);
  // Top only carries the script offset for now. FinishCharacterLines copies it to the pieces,
  // reads it back and then replaces it with real coordinates.
  line->UnderlineBounds.Top = lineOffset;
  byType_.Add(line);
}

// Works in two passes. The first cuts each collected stretch wherever the underline colour changes
// and adds the pieces to the row; the second turns each piece's metrics into page coordinates.
// Pieces inherit the position and thickness of the whole stretch, so a colour change causes no
// step in the line.
void UnderlineCalculator::FinishCharacterLines() {
  UnderlineBoxCollection& lines = row_->Underlines();
  const TextColors& colors = DefaultTextColors();
  for (const UnderlineBox* segment : byType_) {
    int32_t pieceStart = segment->StartAnchorIndex;
    int32_t runIndex = INT32_MIN;
    uint32_t color = 0;
    const auto addPiece = [&](int32_t end) {
      auto* piece = new UnderlineBox(pieceStart, end - pieceStart);
      piece->UnderlinePosition = segment->UnderlinePosition;
      piece->UnderlineThickness = segment->UnderlineThickness;
      piece->UnderlineBounds.Top = segment->UnderlineBounds.Top;
      lines.Add(piece);
    };
    for (int32_t i = segment->StartAnchorIndex; i < segment->EndAnchorIndex(); ++i) {
      const int32_t boxRun = IsNumberingListIndex(i) ? -1 : BoxAt(i).StartPos().RunIndex;
      // The colour is looked up once per run. Boxes coloured red, red, blue, blue, blue give the
      // pieces [0, 2) and [2, 5), even when the blue ones come from several runs.
      if (boxRun == runIndex) continue;
      runIndex = boxRun;
      // A list number has no colour looked up here: as the first box it keeps the initial 0. Text
      // after it in the same stretch therefore starts a new piece unless its own colour is 0.
      const uint32_t boxColor = IsNumberingListIndex(i)
                                    ? color
                                    : BoxAt(i).GetActualUnderlineColor(pieceTable_, colors, 0);
      if (i == segment->StartAnchorIndex) {
        color = boxColor;
        continue;
      }
      if (boxColor != color) {
        addPiece(i);
        pieceStart = i;
        color = boxColor;
      }
    }
    addPiece(segment->EndAnchorIndex());
  }
  for (UnderlineBox* line : lines) {
    // Read before UnderlineBounds is overwritten below.
    const int32_t offset = line->UnderlineBounds.Top;
    const int32_t base = row_->Bounds.Top + row_->BaseLineOffset + offset;
    int32_t bottom = base + line->UnderlinePosition + line->UnderlineThickness;
    int32_t top = base + line->UnderlinePosition / 2;
    // A line that would leave the row is moved up whole. With row top 100, baseline offset 20, row
    // bottom 125, position 4 and thickness 2, bottom is 126 and top 122; both move up by 1, to 125
    // and 121.
    if (bottom > row_->Bounds.Bottom) {
      top -= bottom - row_->Bounds.Bottom;
      bottom = row_->Bounds.Bottom;
    }
    // The bounds span the whole row, while ClipBounds holds the stretch that belongs to the line.
    // Pieces of one row thus share their left and right edges and differ in the clip.
    line->UnderlineBounds = {row_->Bounds.Left, top, row_->Bounds.Right, bottom};
    line->ClipBounds = {BoxAt(line->StartAnchorIndex).Bounds.Left, top,
                        EndOf(line->EndAnchorIndex()), bottom};
    // From here the position is measured from the top of the bounds, not from the baseline.
    // Position 5 put top at base + 2, so 3 remains and the line still lies at base + 5. Must come
    // after the bounds are set.
    line->UnderlinePosition -= line->UnderlinePosition / 2;
  }
}

// The enum's value is the line type, and Calculate treats 0 as no line, so the enum's none must
// stay 0. The same holds for the strikeout type below.
int32_t UnderlineCalculator::RunLineType(const TextRunBase& run) const {
  return static_cast<int32_t>(run.FontUnderlineType());
}
bool UnderlineCalculator::RunWordsOnly(const TextRunBase& run) const {
  return run.UnderlineWordsOnly();
}
int32_t UnderlineCalculator::NumberingListLineType() const {
  const std::unique_ptr<MergedCharacterProperties> number = NumberingProperties();
  return number ? static_cast<int32_t>(number->Info().FontUnderlineType()) : 0;
}
bool UnderlineCalculator::NumberingListWordsOnly() const {
  const std::unique_ptr<MergedCharacterProperties> number = NumberingProperties();
  return number && number->Info().UnderlineWordsOnly();
}

void StrikeoutCalculator::PrepareRow(Row& row) {
  CharacterLineCalculatorBase::PrepareRow(row);
  row.ClearStrikeouts();
}

// The line lies at the baseline, shifted by the script offset of its first box and raised by the
// font's strikeout position: row top 100, baseline offset 20, position 6 and no script give y =
// 114. The bounds have no height; the thickness is stored apart.
void StrikeoutCalculator::EndCharacterLine(int32_t endIndex, const FontInfo* font) {
  // No font has been passed on if the line's run was entered at a box without a line, such as a
  // leading space under words-only. The line's first box then supplies it.
  const FontInfo& lineFont = font ? *font : BoxFont(startAnchorIndex_);
  const int32_t y = row_->Bounds.Top + row_->BaseLineOffset +
                    ScriptOffset(lineFont, BoxScript(startAnchorIndex_)) -
                    lineFont.StrikeoutPosition();
  auto* line = new UnderlineBox(startAnchorIndex_, endIndex - startAnchorIndex_);
  line->UnderlineBounds = {row_->Bounds.Left, y, row_->Bounds.Right, y};
  line->ClipBounds = {BoxAt(startAnchorIndex_).Bounds.Left, y, EndOf(endIndex), y};
  line->UnderlinePosition = lineFont.StrikeoutPosition();
  line->UnderlineThickness = lineFont.StrikeoutThickness();
  row_->Strikeouts().Add(line);
}

int32_t StrikeoutCalculator::RunLineType(const TextRunBase& run) const {
  return static_cast<int32_t>(run.FontStrikeoutType());
}
bool StrikeoutCalculator::RunWordsOnly(const TextRunBase& run) const {
  return run.StrikeoutWordsOnly();
}
int32_t StrikeoutCalculator::NumberingListLineType() const {
  const std::unique_ptr<MergedCharacterProperties> number = NumberingProperties();
  return number ? static_cast<int32_t>(number->Info().FontStrikeoutType()) : 0;
}
bool StrikeoutCalculator::NumberingListWordsOnly() const {
  const std::unique_ptr<MergedCharacterProperties> number = NumberingProperties();
  return number && number->Info().StrikeoutWordsOnly();
}

// The final formatter.

namespace {
PieceTable* MainStoryOf(DocumentLayout& layout) {
  auto* model = dynamic_cast<DocumentModel*>(layout.DocumentModel());
  return model ? static_cast<PieceTable*>(model->MainPart()) : nullptr;
}
}  // namespace

// The calculators are built from pieceTable_, so the class must declare it before them: members
// are initialised in declaration order, whatever the order of this list.
ParagraphFinalFormatter::ParagraphFinalFormatter(DocumentLayout& documentLayout)
    : documentLayout_(documentLayout),
      pieceTable_(MainStoryOf(documentLayout)),
      underlineCalculator_(pieceTable_),
      strikeoutCalculator_(pieceTable_) {
  bookmarkCalculator_ =
      std::make_unique<BookmarkBoxCalculator>(pieceTable_, documentLayout.MeasurerProvider());
  rangePermissionCalculator_ = std::make_unique<RangePermissionBoxCalculator>(
      pieceTable_, documentLayout.MeasurerProvider());
  rangePermissionColorer_ = std::make_unique<RangePermissionColorer>();
}

ParagraphFinalFormatter::~ParagraphFinalFormatter() = default;

// Boxes refer to their text by run index, which is meaningless in another story. This object and
// all four calculators must therefore change story together, and new story-bound helpers belong
// here too.
void ParagraphFinalFormatter::SetPieceTable(PieceTable* pieceTable) {
  if (pieceTable == pieceTable_) return;
  pieceTable_ = pieceTable;
  underlineCalculator_.SetPieceTable(pieceTable);
  strikeoutCalculator_.SetPieceTable(pieceTable);
  bookmarkCalculator_->SetPieceTable(pieceTable);
  rangePermissionCalculator_->SetPieceTable(pieceTable);
}

void ParagraphFinalFormatter::FormatPages(PageCollection& pages) {
  for (Page* page : pages) FormatPage(*page);
}

// Headers, footers and notes are stories of their own, so each is formatted with its story set.
// The caller's story is put back before the page's main areas, whose run indexes refer to it.
void ParagraphFinalFormatter::FormatPage(Page& page) {
  PieceTable* saved = pieceTable_;
  for (HeaderFooterPageAreaBase* area : {static_cast<HeaderFooterPageAreaBase*>(page.Header()),
                                         static_cast<HeaderFooterPageAreaBase*>(page.Footer())}) {
    if (!area) continue;
    if (auto* story = dynamic_cast<PieceTable*>(area->PieceTable())) SetPieceTable(story);
    FormatPageArea(*area);
  }
  if (FootNotePageAreaList* notes = page.InnerFootNotes())
    for (FootNotePageArea* area : *notes) {
      if (auto* story = dynamic_cast<PieceTable*>(area->PieceTable())) SetPieceTable(story);
      FormatPageArea(*area);
    }
  SetPieceTable(saved);
  for (PageArea* area : page.Areas()) FormatPageArea(*area);
}

void ParagraphFinalFormatter::FormatPageArea(PageArea& area) {
  for (Column* column : area.Columns()) FormatColumn(*column);
  // Line numbers come after the columns, because line spacing and cell alignment can still move
  // the rows they follow. Each number is set on its row's baseline: row top 100, baseline offset
  // 20 and ascent 15 give top 105.
  for (LineNumberBox* number : area.LineNumbers()) {
    const Row* row = number->GetRow();
    if (!row) continue;
    // Taken before Top changes, since the height is derived from Top and Bottom.
    const int32_t height = number->Bounds.Height();
    auto* run = dynamic_cast<TextRunBase*>(number->GetRun(pieceTable_));
    const int32_t ascent = run ? pieceTable_->DocumentModel()
                                     ->GetFontCache()
                                     ->GetItem(run->FontCacheIndex())
                                     .AscentAndFree()
                               : number->CalcAscentAndFree(pieceTable_);
    const int32_t top = row->Bounds.Top + row->BaseLineOffset - ascent;
    number->Bounds.Top = top;
    number->Bounds.Bottom = top + height;
  }
}

void ParagraphFinalFormatter::FormatColumn(Column& column) {
  // Forgetting the last paragraph makes the column's first row with a paragraph choose its
  // calculators afresh, even if that paragraph continues from the column before.
  currentParagraph_ = nullptr;
  for (Row* row : column.Rows()) Format(*row);
  if (column.InnerTables() && !column.InnerTables()->Empty())
    ApplyTableCellsVerticalContentAlignment(column);
}

namespace {

// Shifts the given tables and, through their cells, the tables nested at any depth. Rows are not
// touched here; the caller moves them by row index.
void MoveTablesRecursive(TableViewInfoCollection& tables, int32_t deltaY) {
  for (const Counted<TableViewInfo>& table : tables.Items()) {
    table->MoveVertically(deltaY);
    for (const Counted<TableCellViewInfo>& cell : table->Cells().Items())
      MoveTablesRecursive(cell->InnerTables(), deltaY);
  }
}

}  // namespace

// Moves the content of each cell down by its share of the free height. It needs the final row
// bounds, so FormatColumn calls it after all rows are formatted. Only vertical values of the
// content rectangle are used.
void ParagraphFinalFormatter::ApplyTableCellsVerticalContentAlignment(Column& column) {
  RowCollection& rows = column.Rows();
  for (const Counted<TableViewInfo>& table : column.InnerTables()->Items()) {
    for (const Counted<TableCellViewInfo>& cell : table->Cells().Items()) {
      if (cell->IsStartOnPreviousTableViewInfo()) continue;
      const int32_t first = cell->GetFirstRowIndex(column);
      const int32_t last = cell->GetLastRowIndex(column);
      if (first < 0 || last < 0 || first >= rows.Count() || last >= rows.Count()) continue;
      core::Rect content{0, rows[first]->Bounds.Top, 0, rows[last]->Bounds.Bottom};
      const TableViewInfoCollection& inner = cell->InnerTables();
      // Nested tables can reach beyond the cell's first and last rows, so the content is widened
      // to them: rows from 120 to 180 and tables from 110 to 190 give 110 to 190. A top and bottom
      // of 0 mean no extent, in which case the other source is used alone.
      if (!inner.Empty()) {
        const TableCellVerticalAnchor* top = inner.First()->TopAnchor();
        const TableCellVerticalAnchor* bottom = inner.Last()->BottomAnchor();
        if (top && bottom) {
          const int32_t innerTop = top->VerticalPosition();
          const int32_t innerBottom = bottom->VerticalPosition() + bottom->BottomTextIndent();
          if (content.Top == 0 && content.Bottom == 0) {
            content = {0, innerTop, 0, innerBottom};
          } else if (innerTop != 0 || innerBottom != 0) {
            content.Top = std::min(content.Top, innerTop);
            content.Bottom = std::max(content.Bottom, innerBottom);
          }
        }
      }
      if (content.Top == 0 && content.Bottom == 0) continue;
      // Remembers where the content stood before its first shift. Without it, every further pass
      // would add the offset again.
      if (cell->InitialContentTop() == TableCellViewInfo::kNoContentTop)
        cell->SetInitialContentTop(content.Top);
      const TableCellVerticalAnchor* topAnchor = table->Anchors().GetItem(cell->TopAnchorIndex());
      const TableCellVerticalAnchor* bottomAnchor =
          table->Anchors().GetItem(cell->BottomAnchorIndex());
      if (!topAnchor || !bottomAnchor) continue;
      // The height between the two anchors, less their indents and the content. Anchors at 100 and
      // 200 with indents of 5 and content 50 high leave 195 - 105 - 50 = 40: centred content goes
      // down by 20, bottom content by 40. Content too tall for the cell gives a negative value and
      // offset 0.
      const int32_t free = (bottomAnchor->VerticalPosition() - bottomAnchor->TopTextIndent()) -
                           (topAnchor->VerticalPosition() + topAnchor->BottomTextIndent()) -
                           content.Height();
      int32_t offset = 0;
      switch (cell->Cell()->VerticalAlignment()) {
        case VerticalAlignment::Center:
          offset = std::max(0, free / 2);
          break;
        case VerticalAlignment::Bottom:
          offset = std::max(0, free);
          break;
        default:
          break;
      }
      // The target is counted from the remembered top, so repeating the pass changes nothing. With
      // initial top 100 and offset 20 the first pass moves by 20; the next finds the content at
      // 120 and gets 20 + 100 - 120 = 0. If the free height shrinks, the delta is negative and
      // moves the content back up.
      const int32_t delta = offset + cell->InitialContentTop() - content.Top;
      if (delta == 0) continue;
      for (int32_t i = first; i <= last; ++i) rows[i]->MoveVertically(delta);
      MoveTablesRecursive(cell->InnerTables(), delta);
    }
  }
}

// Line spacing and alignment calculators are looked up when the paragraph changes and reused for
// its following rows. A row without a paragraph goes through with the calculators already set.
void ParagraphFinalFormatter::Format(Row& row) {
  auto* paragraph = static_cast<SimpleParagraph*>(row.Paragraph());
  if (paragraph && paragraph != currentParagraph_) {
    currentParagraph_ = paragraph;
    lineSpacingCalculator_ = LineSpacingCalculatorBase::GetLineSpacingCalculator(
        *paragraph, *pieceTable_->DocumentModel()->ToDocumentLayoutUnitConverter());
    alignmentCalculator_ =
        &ParagraphAlignmentCalculatorBase::GetAlignmentCalculator(paragraph->Alignment());
  }
  // Comes first, as new text changes box widths and heights that the row's spacing and alignment
  // depend on.
  if (row.ShouldProcessLayoutDependentText()) UpdateLayoutDependentBoxes(row);
  FormatRowCore(row);
}

// The order matters: spacing and alignment settle the row's and boxes' bounds, and the lines,
// tight bounds and highlights are then derived from those bounds. Anything new that reads box
// positions belongs after AlignRow.
void ParagraphFinalFormatter::FormatRowCore(Row& row) {
  if (lineSpacingCalculator_) lineSpacingCalculator_->FormatRow(*this, row);
  if (alignmentCalculator_) alignmentCalculator_->AlignRow(row);
  if (row.ShouldProcessCharacterLines()) {
    underlineCalculator_.Calculate(row);
    strikeoutCalculator_.Calculate(row);
  }
  const core::Rect tight = CalculateTightRowBounds(row);
  if (row.ShouldProcessTextHighlight()) CalculateBackgroundHighlight(row, tight);
  CalculateFieldsHighlight(row, tight);
  if (row.ShouldProcessHiddenText()) CalculateHiddenTextBoxes(row);
  if (row.ShouldProcessSpecialTextBoxes()) CalculateSpecialTextBoxes(row);
  bookmarkCalculator_->Calculate(row);
  rangePermissionCalculator_->Calculate(row);
  // Needs the row's range marks for exact edges, so it follows the calculator of those marks.
  CalculateRangePermissionHighlight(row, tight);
}

// Applies the fonts noted in UpdateLayoutDependentBoxes as one model update. It trusts the noted
// run indexes, so it must run before any edit that shifts runs; for a later moment there is
// TakeFontSubstitutions. All noted stories must belong to the first one's model.
void ParagraphFinalFormatter::ApplyFontSubstitutions() {
  if (pendingFontNames_.empty()) return;
  std::vector<PendingFontName> pending;
  // The list is emptied before the runs change, so names noted in the meantime go to a fresh list
  // and the loop's vector stays unchanged.
  pending.swap(pendingFontNames_);
  CustomDocumentModel* model = pending.front().Story->DocumentModel();
  model->BeginUpdate();
  try {
    for (const PendingFontName& name : pending) {
      auto* run = dynamic_cast<TextRunBase*>(name.Story->Runs().Items(name.RunIndex));
      if (run && run->FontName() != name.FontName) run->SetFontName(name.FontName);
    }
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

// Turns the noted fonts into an edit that can be run later, and forgets them here. With nothing
// noted the result is an empty function, which the caller must test before calling. The model is
// captured by plain pointer and must outlive the edit.
std::function<void()> ParagraphFinalFormatter::TakeFontSubstitutions() {
  if (pendingFontNames_.empty()) return {};
  struct Noted {
    PieceTable* Story;
    int32_t RunIndex;
    const RunBase* Run;
    core::String FontName;
  };
  std::vector<Noted> noted;
  for (PendingFontName& name : pendingFontNames_)
    noted.push_back({name.Story, name.RunIndex, name.Story->Runs().Items(name.RunIndex),
                     std::move(name.FontName)});
  pendingFontNames_.clear();
  CustomDocumentModel* model = noted.front().Story->DocumentModel();
  return [model, noted = std::move(noted)] {
    // Edits since the pass may have moved the runs or freed their story: only a run still
    // at its place is changed (pointers compared, never read, until then).
    const std::vector<CustomPieceTable*> stories = model->GetPieceTables(true);
    model->BeginUpdate();
    try {
      for (const Noted& name : noted) {
        // The story must be found among the model's present ones before it is dereferenced in the
        // next lines, as it may be gone. The index is then checked against the count before the
        // run at that place is compared with the noted one; a run that has moved is left as it is.
        if (std::find(stories.begin(), stories.end(), name.Story) == stories.end()) continue;
        const auto& runs = name.Story->Runs();
        if (name.RunIndex >= runs.Count() || runs.Items(name.RunIndex) != name.Run) continue;
        auto* run = dynamic_cast<TextRunBase*>(runs.Items(name.RunIndex));
        if (run && run->FontName() != name.FontName) run->SetFontName(name.FontName);
      }
    } catch (...) {
      model->EndUpdate();
      throw;
    }
    model->EndUpdate();
  };
}

// Clears what the calculators and the colorer carry between rows. Pending font names are kept.
void ParagraphFinalFormatter::ResetCalculators() {
  bookmarkCalculator_->Reset();
  rangePermissionCalculator_->Reset();
  rangePermissionColorer_->Reset();
}

namespace {

// The boxes whose start runs lie in [firstRun, lastRun]: from the first box starting at or
// after the range (the last box when none does) to the box before the first later one past
// the range (or the last box). False when the first box found starts past the range.
bool FindRunRangeBoxes(const BoxCollection& boxes, int32_t firstRun, int32_t lastRun,
                       int32_t& first, int32_t& last) {
  // Boxes must not be empty and must be ordered by start run. With start runs 2, 2, 3, 5 the range
  // [3, 4] gives box 2 alone; the range [4, 4] stops at box 3, whose run 5 lies outside, and
  // returns false. Both indexes are valid even then.
  first = 0;
  while (first + 1 < boxes.Count() && boxes[first]->StartPos().RunIndex < firstRun) ++first;
  last = first;
  while (last + 1 < boxes.Count() && boxes[last + 1]->StartPos().RunIndex <= lastRun) ++last;
  const int32_t run = boxes[first]->StartPos().RunIndex;
  return firstRun <= run && run <= lastRun;
}

core::Rect BoxSpan(const BoxCollection& boxes, int32_t first, int32_t last,
                   const core::Rect& tight) {
  return {boxes[first]->Bounds.Left, tight.Top, boxes[last]->Bounds.Right, tight.Bottom};
}

}  // namespace

void ParagraphFinalFormatter::CalculateFieldsHighlight(Row& row, const core::Rect& tight) {
  // Cleared before the early returns, so that areas of an earlier pass go away when highlighting
  // is switched off.
  row.ClearFieldHighlightAreas();
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_->DocumentModel());
  const BoxCollection& boxes = row.Boxes();
  if (!model || boxes.Empty() ||
      model->GetFieldOptions().HighlightMode() != FieldsHighlightMode::Always)
    return;
  const FieldCollectionBase& fields = pieceTable_->Fields();
  const int32_t rowFirstRun = boxes.First()->StartPos().RunIndex;
  const int32_t rowLastRun = boxes.Last()->EndPos().RunIndex;
  // Fields are ordered by their ends, a nested field before the one enclosing it: the
  // first field not ending before the row, by binary search.
  int32_t low = 0;
  int32_t high = fields.Count();
  while (low < high) {
    const int32_t mid = low + (high - low) / 2;
    if (fields.GetItem(mid)->LastRunIndex() < rowFirstRun)
      low = mid + 1;
    else
      high = mid;
  }
  // A nested field precedes the one around it, so stepping forward while there is a parent ends at
  // the outermost field, which is highlighted once for all its nested ones.
  for (int32_t index = low; index < fields.Count(); ++index) {
    while (index + 1 < fields.Count() && fields.GetItem(index)->Parent()) ++index;
    const Field& field = *fields.GetItem(index);
    // Outermost fields do not overlap, so once one starts after the row, all later ones do too.
    if (rowLastRun < field.FirstRunIndex()) break;
    if (field.LastRunIndex() < rowFirstRun) continue;
    int32_t first;
    int32_t last;
    // The field is cut to the row's runs, so a field over several rows gets one area in each.
    if (FindRunRangeBoxes(boxes, std::max(rowFirstRun, field.FirstRunIndex()),
                          std::min(rowLastRun, field.LastRunIndex()), first, last))
      row.FieldHighlightAreas().Add(HighlightArea::Create(model->GetFieldOptions().HighlightColor(),
                                                          BoxSpan(boxes, first, last, tight)));
  }
}

// Highlights the editable ranges. Under enforced protection only those granted to the user show,
// all in the option's colour; otherwise every range shows in a colour of its own from the colorer.
void ParagraphFinalFormatter::CalculateRangePermissionHighlight(Row& row, const core::Rect& tight) {
  row.ClearRangePermissionHighlightAreas();
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_->DocumentModel());
  const BoxCollection& boxes = row.Boxes();
  if (!model || boxes.Empty()) return;
  const RangePermissionOptions& options = model->GetRangePermissionOptions();
  if (options.Visibility() == RichTextRangePermissionVisibility::Hidden) return;
  const bool enforced = model->ProtectionProperties().EnforceProtection();
  const FormatterPosition rowStart = boxes.First()->StartPos();
  const FormatterPosition rowEnd = boxes.Last()->EndPos();
  // Positions compare by run first and by offset within the run second.
  const auto before = [](int32_t run, int32_t offset, const FormatterPosition& position) {
    return run < position.RunIndex || (run == position.RunIndex && offset < position.Offset);
  };
  const auto after = [](int32_t run, int32_t offset, const FormatterPosition& position) {
    return run > position.RunIndex || (run == position.RunIndex && offset > position.Offset);
  };
  VisitableDocumentIntervalBoxCollection* marks = row.InnerRangePermissionBoxes();
  const RangePermissionCollection& permissions = pieceTable_->RangePermissions();
  for (int32_t i = 0; i < permissions.Count(); ++i) {
    RangePermission* permission = permissions.GetItem(i);
    if (enforced && !pieceTable_->IsPermissionGranted(*permission)) continue;
    const DocumentModelPosition start = permission->Interval().NormalizedStart();
    const DocumentModelPosition end = permission->Interval().NormalizedEnd();
    // The offset within the run: log position 57 in a run starting at 50 gives 7, which is
    // comparable with a box position's Offset.
    const int32_t startOffset = start.LogPosition - start.RunStartLogPosition;
    const int32_t endOffset = end.LogPosition - end.RunStartLogPosition;
    if (before(end.RunIndex, endOffset, rowStart) || after(start.RunIndex, startOffset, rowEnd))
      continue;
    const int32_t firstRun = std::max(rowStart.RunIndex, start.RunIndex);
    const int32_t lastRun = std::min(rowEnd.RunIndex, end.RunIndex);
    int32_t first;
    int32_t last;
    // The result is not tested: first and last are valid indexes in any case, and give edges that
    // the marks below can correct.
    FindRunRangeBoxes(boxes, firstRun, lastRun, first, last);
    core::Rect bounds = BoxSpan(boxes, first, last, tight);
    // Box edges are too coarse for a range that starts or ends inside a box, so the marks'
    // positions replace them. A range running on from the row before has no start mark here and
    // keeps the first box's left edge.
    if (marks)
      for (const VisitableDocumentIntervalBox* mark : *marks) {
        if (mark->Interval != permission) continue;
        if (dynamic_cast<const BookmarkStartBox*>(mark))
          bounds.Left = mark->HorizontalPosition;
        else if (dynamic_cast<const BookmarkEndBox*>(mark))
          bounds.Right = mark->HorizontalPosition;
      }
    row.RangePermissionHighlightAreas().Add(HighlightArea::Create(
        enforced ? options.HighlightColor() : rangePermissionColorer_->GetColor(*permission),
        bounds));
  }
}

int32_t ParagraphFinalFormatter::CalcBoxAscentAndFree(Box& box) {
  return box.CalcAscentAndFree(pieceTable_);
}
int32_t ParagraphFinalFormatter::CalcBaseBoxAscentAndFree(Box& box) {
  return box.CalcBaseAscentAndFree(pieceTable_);
}
int32_t ParagraphFinalFormatter::CalcBoxDescent(Box& box) {
  return box.CalcDescent(pieceTable_);
}
int32_t ParagraphFinalFormatter::CalcBaseBoxDescent(Box& box) {
  return box.CalcBaseDescent(pieceTable_);
}

int32_t ParagraphFinalFormatter::CalculateSubscriptOrSuperScriptOffset(Box& box) {
  const TextRunBase* run = TextRunOf(pieceTable_, box);
  if (!run) return 0;
  const FontInfo& font = box.GetFontInfo(pieceTable_);
  if (run->Script() == CharacterFormattingScript::Subscript) return font.SubscriptOffset().Y;
  if (run->Script() == CharacterFormattingScript::Superscript) return font.SuperscriptOffset().Y;
  return 0;
}

// Gives the height the row's text really takes, without extra line spacing, across the full row
// width. Around a baseline at 120, ascents 12 and 18 and descents 4 and 5 give 102 to 125. A row
// without such text keeps its own bounds.
core::Rect ParagraphFinalFormatter::CalculateTightRowBounds(Row& row) {
  int32_t top = INT32_MAX;
  int32_t bottom = INT32_MIN;
  const int32_t base = row.Bounds.Top + row.BaseLineOffset;
  for (Box* box : row.Boxes()) {
    // Line break and paragraph mark boxes answer true to IsNotWhiteSpaceBox, so breaks need the
    // second test.
    if (!box->IsNotWhiteSpaceBox() || box->IsLineBreak()) continue;
    int32_t ascent;
    int32_t descent;
    if (box->UseAscentAndDescentFromFontInfo()) {
      const FontInfo& font = box->GetFontInfo(pieceTable_);
      ascent = font.AscentAndFree();
      descent = font.Descent();
    } else {
      ascent = box->CalcAscentAndFree(pieceTable_);
      descent = box->CalcDescent(pieceTable_);
    }
    top = std::min(top, base - ascent);
    bottom = std::max(bottom, base + descent);
  }
  if (top == INT32_MAX) return row.Bounds;
  return {row.Bounds.Left, top, row.Bounds.Right, bottom};
}

// Makes one area per stretch of boxes that start in the same run, and closes a stretch when the
// run changes or the row ends. For runs A, A, B the loop adds the area of A, and the last box is
// handled after the loop; a row of one box is handled there altogether.
void ParagraphFinalFormatter::CalculateBackgroundHighlight(Row& row, const core::Rect& tight) {
  row.ClearHighlightAreas();
  const BoxCollection& boxes = row.Boxes();
  if (boxes.Empty()) return;
  const auto colorOf = [this](const Box& box) -> uint32_t {
    const TextRunBase* run = TextRunOf(pieceTable_, box);
    return run ? static_cast<uint32_t>(run->BackColor()) : 0;
  };
  // Two values mean no highlight: 0, which colorOf also returns for a run that is not text, and
  // 0x00FFFFFF.
  const auto shows = [](uint32_t color) { return color != 0 && color != 0x00FFFFFF; };
  const int32_t last = boxes.Count() - 1;
  int32_t groupStart = 0;
  bool lastCovered = false;
  for (int32_t i = 1; i <= last; ++i) {
    const Box& box = *boxes[i];
    const int32_t groupRun = boxes[groupStart]->StartPos().RunIndex;
    const bool otherRun = box.StartPos().RunIndex != groupRun;
    if (!otherRun && i != last) continue;
    int32_t end = i - 1;
    // The last box joins its run's stretch here unless it is a page break, which stays unpainted.
    if (i == last && !otherRun && !box.IsPageBreakBox()) end = i;
    const uint32_t color = colorOf(*boxes[groupStart]);
    if (shows(color)) {
      row.HighlightAreas().Add(HighlightArea::Create(
          color,
          {boxes[groupStart]->Bounds.Left, tight.Top, boxes[end]->Bounds.Right, tight.Bottom}));
      if (end == last) lastCovered = true;
    }
    groupStart = i;
  }
  const Box& lastBox = *boxes[last];
  // Reached with work to do when the last box starts a run of its own; lastCovered prevents a
  // second area over a box already painted.
  if (!lastCovered && !lastBox.IsPageBreakBox() && shows(colorOf(lastBox)))
    row.HighlightAreas().Add(HighlightArea::Create(
        colorOf(lastBox), {lastBox.Bounds.Left, tight.Top, lastBox.Bounds.Right, tight.Bottom}));
}

void ParagraphFinalFormatter::CalculateHiddenTextBoxes(Row& row) {
  row.ClearHiddenTextBoxes();
  const BoxCollection& boxes = row.Boxes();
  int32_t stretch = 0;
  for (int32_t i = 0; i < boxes.Count(); ++i) {
    const TextRunBase* run = TextRunOf(pieceTable_, *boxes[i]);
    // The row's last box never joins a stretch, so a stretch is always closed by a box after it.
    // With boxes 1 and 2 of four hidden, box 3 closes the stretch and the line runs from the left
    // of box 1 to the left of box 3.
    if (i + 1 < boxes.Count() && run && run->Hidden()) {
      ++stretch;
      continue;
    }
    if (stretch > 0) {
      const Box& first = *boxes[i - stretch];
      row.HiddenTextBoxes().Add(
          new HiddenTextUnderlineBox(first.Bounds.Left, boxes[i]->Bounds.Left,
                                     first.GetFontInfo(pieceTable_).UnderlinePosition()));
    }
    stretch = 0;
  }
}

void ParagraphFinalFormatter::CalculateSpecialTextBoxes(Row& row) {
  row.ClearSpecialTextBoxes();
  // Compares the exact kind by its Create function; a derived kind with its own Create would not
  // match.
  for (Box* box : row.Boxes())
    if (box->GetBoxClass() == &SpecialTextBox::Create) row.SpecialTextBoxes().Add(box);
}

// Recalculates text known only after the first layout pass, then remeasures the box. Runs whose
// formatting does not ask for recalculation are skipped, as is everything when the measurer is not
// the GDI one.
void ParagraphFinalFormatter::UpdateLayoutDependentBoxes(Row& row) {
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_->DocumentModel());
  auto* measurer = dynamic_cast<GdiBoxMeasurer*>(documentLayout_.Measurer());
  if (!model || !measurer) return;
  for (Box* box : row.Boxes()) {
    auto* dependent = dynamic_cast<LayoutDependentTextBox*>(box);
    if (!dependent) continue;
    auto* run =
        dynamic_cast<LayoutDependentTextRun*>(pieceTable_->Runs().Items(box->StartPos().RunIndex));
    const FieldResultFormatting* formatting = run ? run->GetFieldResultFormatting() : nullptr;
    if (!formatting || !formatting->GetRecalculateOnSecondaryFormatting()) continue;
    // The present text is passed in as the last result to fall back on.
    dependent->CalculatedText =
        formatting->GetValueOrLastResult(nullptr, model, dependent->CalculatedText);
    const core::String& text = dependent->CalculatedText;
    if (!text.empty()) {
      FontCache& cache = *model->GetFontCache();
      const core::String& runFont = run->FontName();
      const FontCharacterSet* set = cache.GetFontCharacterSet(runFont);
      // Checks the first character alone, and only when the font's character set is known. The
      // substitute is noted, not applied, so the model is not edited in the middle of the pass;
      // names differing only in case count as the same font.
      if (set && !set->ContainsChar(text[0])) {
        const FontCharacterSet* candidate = nullptr;
        const core::String substitute = cache.FindSubstituteFont(runFont, text[0], candidate);
        if (FontCache::UpperCaseFaceName(substitute) != FontCache::UpperCaseFaceName(runFont))
          pendingFontNames_.push_back({pieceTable_, box->StartPos().RunIndex, substitute});
      }
    }
    BoxInfo info;
    info.StartPos = box->StartPos();
    info.EndPos = box->EndPos();
    // The measurer is the layout's own, which the primary formatter goes on using for the
    // story it was set to: a header's or footer's page count measured here leaves it so.
    CustomPieceTable* const measured = measurer->PieceTable();
    measurer->SetPieceTable(pieceTable_);
    try {
      measurer->MeasureText(info, dependent->CalculatedText, info.GetFontInfo(pieceTable_));
    } catch (...) {
      measurer->SetPieceTable(measured);
      throw;
    }
    measurer->SetPieceTable(measured);
    // Left and Top stay, so the box grows or shrinks to the right and downwards: left 50 and a new
    // width of 12 give right 62.
    box->Bounds.Right = box->Bounds.Left + info.Size.Width;
    box->Bounds.Bottom = box->Bounds.Top + info.Size.Height;
  }
}

}  // namespace qv::wp
