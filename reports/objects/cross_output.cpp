// Page output of the cross-tab: the laid-out header trees copied into memos, cut into
// column and row pieces at the page edges, and every (row piece, column piece) pair
// printed on its own page through null bands, down then across or across then down,
// with the cells made row by row.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/cross_layout.h"
#include "reports/objects/cross_view.h"

namespace qv::report {

namespace {

constexpr long double kPieceCharWidth = 9.6L, kPieceCharHeight = 17;

// A null band outside the object tree that still reaches its report, so that the memos
// it holds evaluate highlights and formats as printed objects do.
class CrossPieceBand : public NullBand {
 public:
  explicit CrossPieceBand(Report* report) : NullBand(nullptr), report_(report) {}
  Report* GetReport() const override { return report_; }

 private:
  Report* report_;
};

// The origin moves in by 9.6 and 17 while the size shrinks by the same amounts, so the right and
// bottom edges stay where they were and neighbours still meet.
void CrossShiftForDotMatrix(Component& c, bool on) {
  if (!on) return;
  c.SetBounds(c.Left() + kPieceCharWidth, c.Top() + kPieceCharHeight, c.Width() - kPieceCharWidth,
              c.Height() - kPieceCharHeight);
}

// The whole set of sides is read, changed and written back, so the sides not named keep their
// state.
void CrossFrameSide(View& view, FrameType side, bool on) {
  FrameTypes t = view.GetFrame().Typ();
  t.Set(side, on);
  view.GetFrame().SetTyp(t);
}

// The name comes separately because callers pass a copy while CurObject has to carry the name of
// the template object it was made from. It is set first so that the before-print handler already
// finds it.
void CrossBeforePrint(Report* report, Component& object, const String& name) {
  if (!report) return;
  report->CurObject = name;
  report->DoBeforePrint(&object);
}

// Only the memo's stored value gets this 0. Callers format the text from the raw value, so a null
// cell and a zero cell can still read differently.
core::Variant CrossZeroForNull(const core::Variant& v) {
  return v.IsNull() ? core::Variant(0) : v;
}

}  // namespace

std::unique_ptr<Band> CustomCrossView::NewPieceBand() const {
  auto band = std::make_unique<CrossPieceBand>(GetReport());
  band->SetShiftEngine(ShiftEngine::seDontShift);
  band->SetAllowMirrorMode(AllowMirrorMode());
  return band;
}

// The band owns the memo as soon as it is parented, so the caller must release the returned
// pointer; letting it expire would destroy an object the band still holds.
std::unique_ptr<CustomMemoView> CustomCrossView::NewPrintMemo(Band& band,
                                                              CustomMemoView& source) const {
  // Made free and then parented, so that the band owns it like a child.
  std::unique_ptr<CustomMemoView> memo = NewTemplateMemo();
  memo->Assign(source);
  memo->AssignOriginals(&source);
  memo->SetParent(&band);
  return memo;
}

// Copies every header node that has a memo into one uncut band, at the node's laid-out bounds.
// CrossMakePiece then moves or splits these copies, so the events fired here run once per node,
// however many pieces the node ends up in.
void CustomCrossView::FillScratch(Band& scratch, CrossHeader& tree, bool skipTitle, bool columns) {
  Report* report = GetReport();
  std::vector<CrossHeader*> all = tree.AllItems();
  for (size_t i = 0; i < all.size(); ++i) {
    // The nodes come in pre-order, so the title is the first of them; with skipTitle false the
    // first node is copied whatever ShowTitle says.
    if (i == 0 && skipTitle && !ShowTitle) continue;
    CrossHeader& node = *all[i];
    CustomMemoView& source = *node.Memo;
    // The memo with the objects inside it; the band owns it.
    CustomMemoView* copy = NewTemplateMemo().release();
    copy->AssignAllWithOriginals(&source);
    copy->SetParent(&scratch);
    copy->SetText(source.FormatData(node.Value));
    copy->SetValue(CrossZeroForNull(node.Value));
    for (int32_t h = 0; h < copy->Highlights().Count(); ++h)
      copy->Highlights().GetItem(h)->Condition.clear();
    copy->SetBounds(node.Bounds.Left, node.Bounds.Top, node.Bounds.Width, node.Bounds.Height);
    CrossShiftForDotMatrix(*copy, dotMatrix_);
    // Tested on the node's bounds because the copy may already be shrunk: in dot-matrix mode a
    // node of width 0 would be set to -9.6 and no longer compare equal to 0.
    copy->SetVisible(node.Bounds.Width != 0 && node.Bounds.Height != 0);
    if (columns)
      FirePrintColumnHeader(*copy, node);
    else
      FirePrintRowHeader(*copy, node);
    // The raw value, null included, is published before the handlers run so that their expressions
    // can read it. The objects inside the memo are handled after it and see the same value.
    if (report) report->SetLocalValue(node.Value);
    CrossBeforePrint(report, *copy, source.Name());
    for (Component* inner : copy->AllObjects()) CrossBeforePrint(report, *inner, inner->Name());
  }
}

namespace {

// Moves the objects of the scratch band that start before `limit` into the piece along
// one axis, splitting those that reach more than 5 units past it.
void CrossMakePiece(Band& scratch, Band& piece, long double limit, long double offset,
                    bool horizontal, bool dotMatrix, bool showCellBreak) {
  // The list is taken first because SetParent below removes objects from the scratch band, which
  // would upset a loop over its live indexes.
  std::vector<Component*> objects;
  for (int32_t i = 0; i < scratch.ObjectCount(); ++i) objects.push_back(scratch.ObjectAt(i));
  for (Component* o : objects) {
    const long double start = horizontal ? o->Left() : o->Top();
    const long double size = horizontal ? o->Width() : o->Height();
    // Objects at or past the limit stay in the scratch band for a later piece, so pieces must be
    // made in rising order of limit.
    if (start >= limit) continue;
    Component* placed = o;
    // An overhang of up to 5 units moves whole. With a limit of 700, an object from 600 to 704
    // moves as it is, while one from 600 to 710 is split into 100 units for this piece and 10 left
    // behind.
    if (start + size <= limit + 5) {
      o->SetParent(&piece);
      // The rest of a split can have no width left: a remainder of 6 less the 9.6 taken in
      // dot-matrix mode is -3.6, and it is hidden when its piece is made.
      if (horizontal) o->SetVisible(o->Width() > 0);
    } else {
      // Created through its class info, the copy has the same class as the original and belongs to
      // the piece from the start.
      auto* copy = dynamic_cast<Component*>(o->GetClassInfo().Create(&piece));
      if (!copy) continue;
      copy->AssignAll(o);
      copy->AssignOriginals(o);
      if (horizontal) {
        copy->SetWidth(limit - start);
        // The original stays in the scratch band as the remainder, starting exactly at the limit,
        // so the next piece picks it up and may split it again. A group header over three pieces
        // is split twice this way.
        o->SetBounds(limit, o->Top(), size - (limit - start), o->Height());
        if (dotMatrix)
          o->SetBounds(o->Left() + kPieceCharWidth, o->Top(), o->Width() - kPieceCharWidth,
                       o->Height());
      } else {
        copy->SetHeight(limit - start);
        o->SetBounds(o->Left(), limit, o->Width(), size - (limit - start));
        if (dotMatrix)
          o->SetBounds(o->Left(), o->Top() + kPieceCharHeight, o->Width(),
                       o->Height() - kPieceCharHeight);
      }
      // Both halves lose the frame side at the cut, the left or upper one its far side and the
      // remainder its near side, so the cell looks open where it continues.
      if (showCellBreak) {
        auto* cv = dynamic_cast<View*>(copy);
        auto* ov = dynamic_cast<View*>(o);
        if (cv) CrossFrameSide(*cv, horizontal ? FrameType::Right : FrameType::Bottom, false);
        if (ov) CrossFrameSide(*ov, horizontal ? FrameType::Left : FrameType::Top, false);
      }
      placed = copy;
    }
    // Scratch positions run along the whole axis; taking off the offset makes them relative to the
    // piece.
    if (horizontal)
      placed->SetLeft(placed->Left() - offset);
    else
      placed->SetTop(placed->Top() - offset);
  }
}

bool CrossOnEndlessWidth(const Component& c) {
  auto* page = dynamic_cast<ReportPage*>(c.GetPage());
  return page && page->EndlessWidth;
}

}  // namespace

// Cuts the column axis only between leaves, taking as many as fit. With a page width of 700, a row
// header of 100 and Left 0 there is room for 600; of three leaves 250 wide the third would end at
// 750, so the first piece takes leaves 0 to 1 and the second starts at 500. Higher-level headers
// across the cut are split by CrossMakePiece.
void CustomCrossView::CutColumns(CustomEngine& engine) {
  columnBands_.Clear();
  CrossColumnHeader* header = matrix_.ColumnHeader();
  if (!header) return;
  std::unique_ptr<Band> scratch = NewPieceBand();
  FillScratch(*scratch, *header, true, true);
  const std::vector<CrossHeader*> leaves = header->TerminalItems();
  const int32_t last = static_cast<int32_t>(leaves.size()) - 1;
  long double rowW = RowHeaderWidth();
  long double avail = engine.PageWidth - rowW;
  // A negative start makes the first piece include the cross-tab's own Left, both in the fit test
  // and in the placed positions. Later pieces start at a leaf's left edge instead.
  long double offset = -Left();
  long double limit = offset + avail;
  int32_t from = 0, to = last;
  // Reads limit, offset, rowW, from and to as they stand at the call, so the loop must set limit
  // and to before calling it and may move offset and rowW on only afterwards.
  auto makePiece = [&] {
    std::unique_ptr<Band> piece = NewPieceBand();
    piece->SetLeft(rowW);
    piece->SetHeight(ColumnHeaderHeight());
    CrossMakePiece(*scratch, *piece, limit, offset, true, dotMatrix_, ShowCellBreak);
    columnBands_.Add(std::move(piece), from, to);
  };
  if (!CrossOnEndlessWidth(*this)) {
    for (int32_t q = 0; q <= last; ++q) {
      const CrossHeader& leaf = *leaves[static_cast<size_t>(q)];
      if (avail < leaf.Bounds.Left + leaf.Bounds.Width - offset) {
        limit = leaf.Bounds.Left;
        to = q - 1;
        makePiece();
        offset = limit;
        // Without repeated headers the row header takes space on the first piece only, and later
        // pieces have the full page width.
        rowW = RepeatHeaders ? RowHeaderWidth() : 0;
        avail = engine.PageWidth - rowW;
        limit = offset + avail;
        from = to + 1;
        to = last;
      }
    }
  } else if (last >= 0) {
    // An endless page is widened to hold the row header and all leaves instead of being cut; it is
    // never narrowed. The huge limit then lets everything go into a single piece.
    const CrossHeader& leaf = *leaves.back();
    avail = leaf.Bounds.Left + leaf.Bounds.Width - offset + rowW;
    if (engine.PageWidth < avail) engine.PageWidth = avail;
    limit = 1000000;
  }
  // The remaining leaves form the last piece. It is made even when there are no leaves, with the
  // empty range 0 to -1, so a tree that exists gives at least one piece.
  makePiece();
}

// The row counterpart of CutColumns. The first piece has only the free space left on the current
// page, later ones a full page less its bands, so the space is worked out anew after each cut.
void CustomCrossView::CutRows(CustomEngine& engine) {
  rowBands_.Clear();
  CrossRowHeader* header = matrix_.RowHeader();
  if (!header) return;
  std::unique_ptr<Band> scratch = NewPieceBand();
  FillScratch(*scratch, *header, false, false);
  long double bottom = 0;
  for (CrossHeader* node : header->AllItems())
    bottom = std::max<long double>(bottom, node->Bounds.Top + node->Bounds.Height);
  long double colH = ColumnHeaderHeight();
  long double avail = engine.FreeSpace() - colH;
  // Rows that do not fit below the current position begin on a new page, where they may still be
  // cut if they are taller than that page.
  if (avail < bottom && KeepTogether) {
    engine.NewPage();
    colH = ColumnHeaderHeight();
    avail = engine.FreeSpace() - colH;
  }
  const std::vector<CrossHeader*> leaves = header->TerminalItems();
  const int32_t last = static_cast<int32_t>(leaves.size()) - 1;
  long double offset = 0, limit = avail;
  int32_t from = 0, to = last;
  // A data band with a header reprinted on new pages starts its continuation below it.
  auto* data = dynamic_cast<DataBand*>(Parent());
  auto* reprinted = data ? dynamic_cast<Header*>(data->HeaderBand) : nullptr;
  const bool belowHeader = reprinted && reprinted->ReprintOnNewPage;
  // The piece's Top is its distance below the start of the cross-tab on the page; ShowPiecePair
  // adds the page position when it shows the band.
  auto makePiece = [&] {
    std::unique_ptr<Band> piece = NewPieceBand();
    piece->SetTop(colH);
    CrossMakePiece(*scratch, *piece, limit, offset, false, dotMatrix_, ShowCellBreak);
    rowBands_.Add(std::move(piece), from, to);
  };
  for (int32_t s = 0; s <= last; ++s) {
    const CrossHeader& g = *leaves[static_cast<size_t>(s)];
    const CrossHeader* group = nullptr;
    // Climbs to the ancestor directly below the root, so the rows kept together are those of one
    // outermost key. A leaf without a parent is the root itself.
    if (KeepRowsTogether) {
      group = &g;
      while (group->Parent && group->Parent->Parent) group = group->Parent;
      if (!group->Parent) group = header;
    }
    // A group is moved only if it could fit in the space but not in what is left of it. With 900
    // available, a group at 700 of height 300 has 200 left and starts a new piece; one of height
    // 1000 is cut between its leaves as usual.
    const bool groupSplits = group && group->Bounds.Height < avail &&
                             group->Bounds.Height > avail - (group->Bounds.Top - offset);
    if (groupSplits || avail < g.Bounds.Top + g.Bounds.Height - offset) {
      limit = g.Bounds.Top;
      to = s - 1;
      makePiece();
      offset = limit;
      // This is worked out before the page exists, from the band heights a new page will have.
      // When the data band's header is reprinted, CurY stands in for the height above the
      // continuation.
      colH = RepeatHeaders ? ColumnHeaderHeight() : 0;
      avail = engine.PageHeight() - (belowHeader ? engine.CurY : engine.HeaderHeight(true)) -
              engine.FooterHeight() - colH;
      limit = offset + avail;
      from = to + 1;
      to = last;
    }
  }
  makePiece();
}

// Uses the corner's own memos rather than copies, so text, value and bounds are set again from the
// nodes on every page. Each memo is handed to the pages before AfterPrint is called on it.
void CustomCrossView::PrintCorner(CustomEngine& engine, long double x, long double y) {
  CrossCorner* corner = matrix_.Corner();
  if (!corner || !ShowRowHeader || !ShowColumnHeader || !ShowCorner || RowLevels() == 0) return;
  CustomPreviewPages* pages = engine.PreviewPages();
  for (CrossHeader* node : corner->AllItems()) {
    CustomMemoView& memo = *node->Memo;
    memo.BeforePrint();
    memo.SetText(core::VariantToText(node->Value));
    memo.SetValue(CrossZeroForNull(node->Value));
    memo.SetBounds(node->Bounds.Left + x, node->Bounds.Top + y, node->Bounds.Width,
                   node->Bounds.Height);
    CrossShiftForDotMatrix(memo, dotMatrix_);
    if (pages) pages->AddObject(&memo);
    memo.AfterPrint();
  }
}

// Builds the band of row leaf k over the columns of one piece. The right edge of the cells only
// ever raises rightmost, so the caller sets it to 0 before the first row.
std::unique_ptr<Band> CustomCrossView::MakeCellBand(int32_t k, int32_t columnPiece,
                                                    long double cellsLeft,
                                                    const std::vector<CrossHeader*>& columnLeaves,
                                                    const std::vector<CrossHeader*>& rowLeaves,
                                                    long double& rightmost) {
  Report* report = GetReport();
  CrossHeader& rowLeaf = *rowLeaves[static_cast<size_t>(k)];
  std::unique_ptr<Band> band = NewPieceBand();
  band->SetHeight(rowLeaf.Bounds.Height);
  const CutBandItem& piece = *columnBands_.Items(columnPiece);
  // An empty range arises when the very first leaf does not fit, or when there are no leaves; the
  // band then keeps its height but holds no cells.
  if (piece.FromIndex > piece.ToIndex) return band;
  // Taking off the first column's left edge makes the cells of every piece start at cellsLeft, and
  // taking off the row's top puts them at the top of their own band.
  const long double x0 = columnLeaves[static_cast<size_t>(piece.FromIndex)]->Bounds.Left;
  const long double y0 = rowLeaf.Bounds.Top;
  const int32_t levels = CellLevels();
  const int32_t lastColumn = static_cast<int32_t>(columnLeaves.size()) - 1;
  const int32_t lastRow = static_cast<int32_t>(rowLeaves.size()) - 1;
  const long double precision = report ? report->GetEngineOptions().ZeroPrecisionValue : 1E-17L;
  // Per cell level, the last memo a following equal cell may join. The list is new for each band,
  // so cells never join across rows or across a page cut.
  std::vector<CustomMemoView*> slots(static_cast<size_t>(levels), nullptr);
  for (int32_t e = piece.FromIndex; e <= piece.ToIndex; ++e) {
    CrossHeader& columnLeaf = *columnLeaves[static_cast<size_t>(e)];
    int32_t level = 0;
    core::Variant value;
    // With several levels a leaf stands for one value of a row or column, so k or e is no longer
    // the matrix index on that axis. With stacked values, a row leaf with Index 1 and CellIndex 1
    // reads the second value of row 1, whatever its k; with plain cells the column leaf plays that
    // part.
    if (levels == 1) {
      value = matrix_.GetValue(k, e, 0);
    } else if (PlainCells) {
      level = columnLeaf.CellIndex;
      value = matrix_.GetValue(k, columnLeaf.Index, level);
    } else {
      level = rowLeaf.CellIndex;
      value = matrix_.GetValue(rowLeaf.Index, e, level);
    }
    // The memos lie in blocks of one per level, ordered by row total, then by column total; a
    // row's TotalIndex runs from 0 to RowLevels, hence the factor RowLevels + 1. With 2 levels and
    // 1 row level, level 1 of a row grand total in an ordinary column is 2 * (1 + 0) + 1 = 3, and
    // in a column with TotalIndex 1 it is 2 * (1 + 1 * 2) + 1 = 7.
    CustomMemoView* source = GetCellMemos(
        levels * (rowLeaf.TotalIndex + columnLeaf.TotalIndex * (RowLevels() + 1)) + level);
    if (!source) continue;
    CustomMemoView* memo = NewPrintMemo(*band, *source).release();  // the band owns it
    memo->SetValue(CrossZeroForNull(value));
    double number = 1;
    // Null and text values never count as zero here, and a number does when it lies within the
    // precision on either side of 0.
    const bool zero = memo->HideZeros() && !value.IsNull() && !value.IsText() &&
                      value.TryAsDouble(number) && std::fabs(number) <= precision;
    // The display format comes from the ordinary cell memo of the level, so totals are formatted
    // like the cells they sum up, although the rest of their look comes from their own memo.
    memo->SetText(zero ? String() : memo->FormatData(value, &GetCellMemos(level)->DisplayFormat()));
    memo->SetBounds(columnLeaf.Bounds.Left - x0 + cellsLeft, rowLeaf.Bounds.Top - y0,
                    columnLeaf.Bounds.Width, rowLeaf.Bounds.Height);
    CrossShiftForDotMatrix(*memo, dotMatrix_);
    rightmost = std::max(rightmost, memo->Left() + memo->Width());
    memo->SetVisible(memo->Width() != 0 && memo->Height() != 0);
    FirePrintCell(*memo, rowLeaf.Index, columnLeaf.Index, level, value);
    // k and e count over the whole matrix, so the border follows its outer edge and none is drawn
    // at page cuts. It is added after the cell event, which therefore cannot remove these sides.
    if (Border) {
      if (k == 0) CrossFrameSide(*memo, FrameType::Top, true);
      if (e == 0) CrossFrameSide(*memo, FrameType::Left, true);
      if (e == lastColumn) CrossFrameSide(*memo, FrameType::Right, true);
      if (k == lastRow) CrossFrameSide(*memo, FrameType::Bottom, true);
    }
    // Plain cells share one slot, so neighbouring values of different levels can join too.
    if (JoinEqualCells) {
      CustomMemoView*& slot = slots[static_cast<size_t>(PlainCells ? 0 : level)];
      if (rowLeaf.IsTotal || columnLeaf.IsTotal) {
        // A total never merges, neither with its neighbour before nor after it.
        slot = nullptr;
      } else if (slot && slot->GetValue().Type() == memo->GetValue().Type() &&
                 slot->GetValue() == memo->GetValue()) {
        // The first memo of the run grows over its neighbour and stands in for it from here on, so
        // the handlers below run again on the widened memo. The neighbour's right edge has already
        // been counted in rightmost.
        slot->SetWidth(slot->Width() + memo->Width());
        slot->SetHAlign(HAlign::haCenter);
        delete memo;
        memo = slot;
      } else {
        slot = memo;
      }
    }
    // Set before the handlers so that their scripts can tell which cell is being printed; these
    // are leaf positions, not the Index passed to the cell event.
    GlobalVariables().SetVariable(u"RowIndex", core::Variant(k));
    GlobalVariables().SetVariable(u"ColumnIndex", core::Variant(e));
    if (report) report->SetLocalValue(memo->GetValue());
    CrossBeforePrint(report, *memo, source->Name());
    // The objects inside the cell's memo are copied into the band beside it, so their positions
    // are shifted by the memo's.
    for (int32_t i = 0; i < source->ObjectCount(); ++i) {
      Component* inner = source->ObjectAt(i);
      auto* copy = dynamic_cast<Component*>(inner->GetClassInfo().Create(band.get()));
      if (!copy) continue;
      copy->Assign(*inner);
      copy->SetBounds(inner->Left() + memo->Left(), inner->Top() + memo->Top(), inner->Width(),
                      inner->Height());
      CrossBeforePrint(report, *copy, inner->Name());
    }
  }
  return band;
}

// Prints one page's worth: column headers, row headers, corner, then cells. y is the top of the
// cross-tab on that page.
void CustomCrossView::ShowPiecePair(CustomEngine& engine, int32_t r, int32_t c, long double y,
                                    const std::vector<CrossHeader*>& columnLeaves,
                                    const std::vector<CrossHeader*>& rowLeaves,
                                    long double& rightmost) {
  const bool headerRow = RepeatHeaders || r == 0;
  const bool headerColumn = RepeatHeaders || c == 0;
  if (ShowColumnHeader && headerRow) {
    Band* band = columnBands_.Items(c)->Band.get();
    band->SetTop(y);
    engine.ShowBand(band);
  }
  if (ShowRowHeader && headerColumn && RowLevels() > 0) {
    Band* band = rowBands_.Items(r)->Band.get();
    band->SetLeft(c == 0 ? Left() : 0);
    // The same row band is shown again for every column piece, so its Top is restored; otherwise y
    // would add up from page to page.
    const long double top = band->Top();
    band->SetTop(top + y);
    engine.ShowBand(band);
    band->SetTop(top);
    // Top is the column header height again here, so the corner lands at y: with y 50 and a header
    // of 40, the row band is shown at 90 and the corner at 50.
    if (ShowColumnHeader && headerRow)
      PrintCorner(engine, band->Left(), band->Top() + y - ColumnHeaderHeight());
  }
  // Set outright, so the cells start level with the row headers whatever the header bands did to
  // CurY.
  engine.CurY = headerRow ? y + ColumnHeaderHeight() : y;
  const long double cellsLeft = headerColumn ? RowHeaderWidth() + (c == 0 ? Left() : 0) : 0;
  const CutBandItem& piece = *rowBands_.Items(r);
  for (int32_t k = piece.FromIndex; k <= piece.ToIndex; ++k) {
    std::unique_ptr<Band> band = MakeCellBand(k, c, cellsLeft, columnLeaves, rowLeaves, rightmost);
    band->SetTop(engine.CurY);
    engine.ShowBand(band.get());
  }
}

// Cuts both axes first, then sends each pair of pieces to its page by setting CurPage. Each leaf
// list is taken once, since the pieces refer to leaves by position.
void CustomCrossView::PrintCross() {
  Report* report = GetReport();
  CustomEngine* enginePtr = report ? report->GetEngine() : nullptr;
  if (!enginePtr || !enginePtr->PreviewPages() || !matrix_.ColumnHeader()) return;
  CustomEngine& engine = *enginePtr;
  CustomPreviewPages& pages = *engine.PreviewPages();
  // Runs on every way out from here on, so the piece bands and the page noted by a preceding
  // cross-tab do not last into the next printing.
  struct Cleanup {
    CustomCrossView& V;
    ~Cleanup() {
      V.prevCrossLastPage_ = -1;
      V.columnBands_.Clear();
      V.rowBands_.Clear();
    }
  } cleanup{*this};
  if (ColumnHeaderHeight() >= engine.FreeSpace()) engine.NewPage();
  CutColumns(engine);
  CutRows(engine);
  const std::vector<CrossHeader*> columnLeaves = matrix_.ColumnHeader()->TerminalItems();
  const std::vector<CrossHeader*> rowLeaves = matrix_.RowHeader()->TerminalItems();
  const int32_t startPage = pages.CurPage;
  int32_t page = startPage;
  const long double startY = engine.CurY;
  long double y = startY;
  GlobalVariables().SetVariable(u"RowIndex", core::Variant(0));
  GlobalVariables().SetVariable(u"ColumnIndex", core::Variant(0));
  const int32_t columnPieces = columnBands_.Count(), rowPieces = rowBands_.Count();
  CustomCrossView* next = NextCross();
  // Between outer pieces the application handles its messages and may stop the report.
  auto stopped = [report, &engine] {
    engine.ProcessMessages();
    return report->Terminated();
  };
  // Each column piece takes a run of rowPieces pages: from page 5, with 3 row and 2 column pieces,
  // the first column piece fills 5 to 7 and the second 8 to 10.
  if (DownThenAcross) {
    for (int32_t i = 0; i < columnPieces; ++i) {
      for (int32_t j = 0; j < rowPieces; ++j) {
        pages.CurPage = page + j;
        long double rightmost = 0;
        ShowPiecePair(engine, j, i, y, columnLeaves, rowLeaves, rightmost);
        if (j == rowPieces - 1) {
          // Rewritten for each column piece, so the last one decides where the following cross-tab
          // starts.
          if (next && (columnPieces == 1 || i > 0)) next->SetLeft(rightmost + NextCrossGap);
        } else {
          engine.BreakAllKeep();
          engine.NewPage();
          y = engine.CurY;
        }
      }
      pages.AddPageAction = AddPageAction::apAdd;
      if (i != columnPieces - 1) engine.NewPage();
      y = startY;
      page += rowPieces;
      // After a preceding cross-tab, the first column piece shares that one's last pages; the
      // second must go past all of them, even if the two differ in row pieces. The noted page is
      // used once.
      if (prevCrossLastPage_ != -1) page = prevCrossLastPage_;
      prevCrossLastPage_ = -1;
      if (stopped()) break;
    }
    y = engine.CurY;
  } else {
    // Each row piece takes a run of columnPieces pages, and the next row piece starts on the page
    // added after them.
    for (int32_t i = 0; i < rowPieces; ++i) {
      for (int32_t j = 0; j < columnPieces; ++j) {
        pages.CurPage = page + j;
        long double rightmost = 0;
        ShowPiecePair(engine, i, j, y, columnLeaves, rowLeaves, rightmost);
        if (j == columnPieces - 1) {
          if (next) next->SetLeft(rightmost + NextCrossGap);
        } else {
          pages.AddPageAction = AddPageAction::apWriteOver;
          engine.BreakAllKeep();
          engine.NewPage();
        }
      }
      if (i == rowPieces - 1) {
        page += columnPieces;
      } else {
        pages.AddPageAction = AddPageAction::apAdd;
        engine.BreakAllKeep();
        engine.NewPage();
        page = pages.CurPage;
      }
      y = engine.CurY;
      if (stopped()) break;
    }
  }
  // Matters only when no cross-tab follows, since otherwise CurY goes back to startY.
  if (dynamic_cast<Band*>(Parent())) y -= Height();
  if (columnPieces > 1) engine.EndPage();
  if (next) {
    // The following cross-tab continues beside the last column piece, at the height where this one
    // began. Going down first, that piece starts at (columnPieces - 1) * rowPieces past the start:
    // with 2 column and 3 row pieces from page 5 it is page 8, and page 11 is noted as the first
    // one past this cross-tab.
    pages.CurPage = startPage + columnPieces - 1;
    if (DownThenAcross && columnPieces > 0) {
      pages.CurPage = (columnPieces - 1) * rowPieces + startPage;
      next->prevCrossLastPage_ = columnPieces * rowPieces + startPage;
      pages.AddPageAction = AddPageAction::apWriteOver;
    } else {
      pages.AddPageAction = AddPageAction::apAdd;
    }
    engine.CurY = startY;
  } else {
    // Going across, page stands just past the last row of pieces, so this returns to its first
    // page: from page 5 with 2 row and 3 column pieces, page is 11 and CurPage becomes 8.
    pages.CurPage = page - columnPieces;
    pages.AddPageAction = AddPageAction::apAdd;
    engine.CurY = y;
  }
}

}  // namespace qv::report
