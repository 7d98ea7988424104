// The document model walk, the writers' contract, table infos and list counters.
#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/base/layout_boxes.h"

#include <algorithm>
#include <map>
#include <typeinfo>

#include "core/exception.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/interval_boundaries.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

// Table infos.

VerticalMergeCellProperties VerticalMergeCellsCollection::GetMergedCellProperties(
    const TableCell* cell) const {
  // A cell outside any vertical merge has no entry and gets default properties. A cell that
  // continues a merge does have an entry, with span 0 and no border.
  auto it = cells_.find(cell);
  return it == cells_.end() ? VerticalMergeCellProperties() : it->second;
}

// The merge lookup is filled once, here. Rows, spans or merge states changed afterwards do not
// show up in an existing TableInfo, so build a new one after editing the table.
TableInfo::TableInfo(wp::Table* table) : table_(table), nestedLevel_(GetNestingLevel(table)) {
  CalculateVerticalMergedCells();
}

// Counts the steps from table to enclosing cell to that cell's table. A top-level table is 0, a
// table in one of its cells is 1, and a table inside that one is 2.
int32_t TableInfo::GetNestingLevel(const wp::Table* table) {
  int32_t level = 0;
  for (TableCell* cell = table->ParentCell(); cell && cell->GetTable();
       cell = cell->GetTable()->ParentCell())
    ++level;
  return level;
}

// Climbs one enclosing table per level until the requested level is reached. From a level 3 table,
// asking for level 1 climbs twice. A table already at or above the requested level is returned
// unchanged.
wp::Table* TableInfo::GetParentTable(wp::Table* table, int32_t nestingLevel) {
  for (int32_t level = GetNestingLevel(table); level > nestingLevel && table->ParentCell(); --level)
    table = table->ParentCell()->GetTable();
  return table;
}

TableInfo::~TableInfo() = default;

std::vector<TableGridInterval> TableInfo::GetGridIntervals() const {
  // The grid calculator is given the address of this object, so it is declared first and outlives
  // the calculator.
  RtfTableWidthsCalculator widths(table_->DocumentModel()->ToDocumentLayoutUnitConverter());
  TableGridCalculator calculator(&widths, INT32_MAX, false, false);
  return calculator.CalculateGridIntervals(*table_, INT32_MAX);
}

std::unique_ptr<TableGrid> TableInfo::GetTableGrid(int32_t percentBaseWidth) const {
  // The percent base goes both to the widths calculator and to the grid calculation below. The two
  // must agree, or percentage widths would be resolved against different bases.
  RtfTableWidthsCalculator widths(table_->DocumentModel()->ToDocumentLayoutUnitConverter(),
                                  percentBaseWidth);
  TableGridCalculator calculator(&widths, INT32_MAX, false, false);
  TableGridResult result = calculator.CalculateTableGrid(*table_, percentBaseWidth);
  // Without a layout the grid is never cached in the table, so it is the caller's already.
  if (result.OwnedGrid) return std::move(result.OwnedGrid);
  // Here the result only points at a grid held elsewhere, so the caller gets a copy of its own to
  // keep or change.
  return std::make_unique<TableGrid>(*result.Grid);
}

// Page width less the left and right margins of the section holding the table's first paragraph. A
// page width of 12000 with margins of 1500 and 1000 gives 9500. Returns 0 when no usable section
// is found.
int32_t TableInfo::GetAvailableWidth() const {
  const CustomSectionCollection* sections = table_->DocumentModel()->Sections();
  const int32_t count = sections ? sections->Count() : 0;
  // Besides giving the answer for a model without sections, this keeps the clamp below valid: with
  // a count of 0 its upper bound would be -1, under its lower bound.
  if (count == 0) return 0;
  // A story outside the main text answers with its own section (headers) or none (notes).
  const int32_t start = table_->StartParagraphIndex();
  // A negative start paragraph uses section 0 without a lookup. A lookup result outside the
  // collection is pulled to the nearest section: with 3 sections, -1 becomes 0 and 5 becomes 2.
  const int32_t index =
      std::clamp(start < 0 ? 0 : table_->PieceTable()->LookupSectionIndexByParagraphIndex(start), 0,
                 count - 1);
  const auto* section = dynamic_cast<const Section*>(sections->Items(index));
  if (!section) return 0;
  return section->Page().Width() - section->Margins().Left() - section->Margins().Right();
}

wp::Table* TableInfo::GetRootTable() const {
  return GetParentTable(0);
}

// Does the same climb as the static overload, but starts from the level stored at construction
// instead of counting it again.
wp::Table* TableInfo::GetParentTable(int32_t nestingLevel) const {
  wp::Table* table = table_;
  for (int32_t level = nestedLevel_; level > nestingLevel && table->ParentCell(); --level)
    table = table->ParentCell()->GetTable();
  return table;
}

// One pass over the rows: each merge started by a Restart cell stays open at its grid
// column and takes, row by row, the first cell starting at or after that column while
// that cell continues the merge.
void TableInfo::CalculateVerticalMergedCells() {
  // A merge still growing downwards: First is the Restart cell that will own the result, Last the
  // lowest cell joined so far, and Span the number of rows covered.
  struct OpenMerge {
    const TableCell* First;
    const TableCell* Last;
    int32_t Span;
  };
  std::map<int32_t, OpenMerge> open;
  // Files the finished merge under its first cell, with the bottom border of its last cell, since
  // that is where the merged area ends. Only the border's address is kept, so the entry is good
  // only while that border object lives.
  const auto close = [this](const OpenMerge& merge) {
    verticalMergedCells_.Add(merge.First, {merge.Span, &merge.Last->GetActualBottomCellBorder()});
  };
  // The current row's cells with their starting grid columns, in ascending order as the binary
  // search below requires.
  std::vector<std::pair<int32_t, TableCell*>> starts;
  for (int32_t r = 0; r < table_->Rows().Count(); ++r) {
    const TableRow& row = *table_->Rows().Items(r);
    starts.clear();
    // Columns are counted on the table grid, not by cell index. With GridBefore 1 and spans 2, 0
    // and 3, the cells start at columns 1, 3 and 4.
    int32_t column = row.GridBefore();
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      TableCell* cell = row.Cells().Items(c);
      starts.emplace_back(column, cell);
      // A span below 1 still advances one column, so no two cells of a row share a starting
      // column.
      column += std::max(cell->ColumnSpan(), 1);
    }
    // Merges from the rows above are extended or closed before this row's own Restart cells are
    // opened. In the other order a new merge would be tested against its own Restart cell and
    // closed at once.
    for (auto it = open.begin(); it != open.end();) {
      // Finds the first cell starting at or after the merge's column, so rows whose cells do not
      // line up exactly can still join. For a merge at column 2 and cells starting at 0, 3 and 5,
      // it is the cell at 3.
      auto below =
          std::lower_bound(starts.begin(), starts.end(), it->first,
                           [](const auto& entry, int32_t value) { return entry.first < value; });
      // The merge ends when the row has no cell that far right, or when the cell found there does
      // not continue it.
      if (below != starts.end() && below->second->VerticalMerging() == MergingState::Continue) {
        it->second.Last = below->second;
        ++it->second.Span;
        ++it;
      } else {
        close(it->second);
        it = open.erase(it);
      }
    }
    for (const auto& [start, cell] : starts) {
      if (cell->VerticalMerging() == MergingState::Continue) {
        // Span 0 marks a cell covered by a merge, which sets it apart from a cell with no entry at
        // all.
        verticalMergedCells_.Add(cell, {0, nullptr});
      } else if (cell->VerticalMerging() == MergingState::Restart) {
        if (auto it = open.find(start); it != open.end()) close(it->second);
        // The span starts at 1 for the Restart cell's own row, so a Restart with nothing
        // continuing it is recorded as a merge of one row.
        open[start] = {cell, cell, 1};
      }
    }
  }
  // Merges that reach the last row have no later row to close them. Restart, Continue, Continue in
  // a three-row table is filed here with span 3.
  for (const auto& entry : open) close(entry.second);
}

// The contract.

CustomDocumentModelExporter::CustomDocumentModelExporter(wp::DocumentModel* documentModel,
                                                         std::shared_ptr<IExporterOptions> options)
    : documentModel_(documentModel),
      options_(std::move(options)),
      progressIndication_(std::make_unique<wp::ProgressIndication>(documentModel)) {
  // Throwing in the base constructor stops a null model before DocumentModelExporter's own
  // initializer reads the main piece table from it.
  if (!documentModel_) throw core::ArgumentNullException(u"ADocumentModel");
}

CustomDocumentModelExporter::~CustomDocumentModelExporter() = default;

DocumentModelUnitConverter* CustomDocumentModelExporter::UnitConverter() const {
  return documentModel_->GetUnitConverter();
}

void CustomDocumentModelExporter::SetProgressIndication(
    std::unique_ptr<wp::ProgressIndication> value) {
  // Passing null installs a default progress object instead of clearing the pointer, so the walk
  // can report progress without checking for one.
  progressIndication_ = value ? std::move(value) : std::make_unique<wp::ProgressIndication>();
}

std::unique_ptr<ChunkedStringBuilder> CustomDocumentModelExporter::ExportSaveMemory() {
  // typeid on the object itself yields the dynamic type, so the message names the concrete writer
  // that lacks an override.
  throw core::InvalidOperationException(std::string(typeid(*this).name()) +
                                        " doesn't implement ExportSaveMemory");
}

// List counters.

PieceTableNumberingListCountersManager::PieceTableNumberingListCountersManager() = default;
PieceTableNumberingListCountersManager::~PieceTableNumberingListCountersManager() = default;

void PieceTableNumberingListCountersManager::BeginCalculateCounters() {
  // A fresh map drops all earlier calculators, so every list starts counting anew. The pointer
  // being set also tells CalculateNextCounters that counting is under way.
  calculators_ = std::make_unique<
      std::map<AbstractNumberingList*, std::unique_ptr<NumberingListCountersCalculator>>>();
}

// Advances the counters of the paragraph's list and returns them. Each call moves the list on, so
// paragraphs must be passed in document order and once each. Without a list, or outside a
// Begin/End pair, the result is empty.
std::vector<int32_t> PieceTableNumberingListCountersManager::CalculateNextCounters(
    const Paragraph& paragraph) {
  AbstractNumberingList* list = paragraph.GetAbstractNumberingList();
  if (!list || !calculators_) return {};
  // The lookup inserts an empty slot for a list seen for the first time, and the reference lets
  // the calculator be created in place. One calculator per abstract list keeps interleaved lists
  // from disturbing each other's numbers.
  std::unique_ptr<NumberingListCountersCalculator>& calculator = (*calculators_)[list];
  if (!calculator) {
    calculator = std::make_unique<NumberingListCountersCalculator>(list);
    calculator->BeginCalculateCounters();
  }
  return calculator->CalculateNextCounters(paragraph);
}

// Ends every calculator that was started and then drops the map, after which CalculateNextCounters
// returns empty results until counting begins again. Without a matching Begin it does nothing.
void PieceTableNumberingListCountersManager::EndCalculateCounters() {
  if (calculators_)
    for (auto& entry : *calculators_) entry.second->EndCalculateCounters();
  calculators_.reset();
}

// The walk.

DocumentModelExporter::DocumentModelExporter(wp::DocumentModel* documentModel,
                                             std::shared_ptr<IExporterOptions> options)
    : CustomDocumentModelExporter(documentModel, std::move(options)),
      pieceTable_(static_cast<wp::PieceTable*>(documentModel->MainPieceTable())) {}

DocumentModelExporter::~DocumentModelExporter() = default;

// Runs the whole export over the main story. The paragraph total is taken first to give the
// progress range, and progress is ended on failure as well before the exception goes on to the
// caller.
void DocumentModelExporter::Export() {
  const int32_t total = CalculateTotalParagraphCount();
  GetProgressIndication().Begin(u"Saving...", 0, total, 0);
  try {
    ExportPieceTable(static_cast<wp::PieceTable*>(DocumentModel()->MainPieceTable()),
                     [this] { ExportDocument(); });
  } catch (...) {
    GetProgressIndication().End();
    throw;
  }
  GetProgressIndication().End();
}

// The innermost story's boundaries are on top of the stack. The result is null when no story is
// being exported, which the boundary methods treat as nothing to write.
VisitableDocumentIntervalBoundaryIterator* DocumentModelExporter::CurrentIterator() const {
  return iterators_.empty() ? nullptr : iterators_.back().get();
}

PieceTableNumberingListCountersManager&
DocumentModelExporter::GetPieceTableNumberingListCounters() {
  // A manager created here has not begun counting, so list text asked for before ExportPieceTable
  // runs is built from empty counters.
  if (!counters_) counters_ = std::make_unique<PieceTableNumberingListCountersManager>();
  return *counters_;
}

// Makes a story current, runs the action on it and puts the previous story back. The piece table,
// list counters and boundary iterator are all switched, so calls can nest: a header can be
// exported in the middle of the main text without losing its place.
void DocumentModelExporter::ExportPieceTable(wp::PieceTable* pieceTable,
                                             const std::function<void()>& action) {
  wp::PieceTable* previousPieceTable = pieceTable_;
  GetPieceTableNumberingListCounters();
  std::unique_ptr<PieceTableNumberingListCountersManager> previousCounters = std::move(counters_);
  pieceTable_ = pieceTable;
  // Each story counts its lists on its own, so numbered paragraphs in a header neither continue
  // the body's numbers nor advance them.
  counters_ = std::make_unique<PieceTableNumberingListCountersManager>();
  counters_->BeginCalculateCounters();
  // Shared by the normal and the failing path, so a caller that catches an exception finds the
  // outer story current again.
  auto restore = [&] {
    PopVisitableDocumentIntervalsIterator();
    counters_->EndCalculateCounters();
    pieceTable_ = previousPieceTable
                      ? previousPieceTable
                      : static_cast<wp::PieceTable*>(DocumentModel()->MainPieceTable());
    counters_ = std::move(previousCounters);
  };
  try {
    // Must come after pieceTable_ is switched, because the iterator is built from the current
    // piece table.
    PushVisitableDocumentIntervalsIterator();
    // With no boundaries in the story there is nothing to split at, and the action runs without
    // touching the model.
    if (!ShouldSplitRuns()) {
      action();
    } else {
      wp::DocumentModel* model = DocumentModel();
      model->BeginUpdate();
      try {
        CompositeHistoryItem* transaction = model->History()->Transaction();
        // Remembers how many history items were there before the splits, so that only items added
        // during this export are undone below.
        const int32_t before = transaction ? transaction->Count() : 0;
        // Splitting must precede the action, which walks runs by index and writes boundaries only
        // where a run begins.
        SplitRunsAtBoundaries();
        InvalidateParagraphBoxes();
        action();
        // Boundaries the action did not pass are written now, before the undo joins the runs
        // again.
        ExportRemainingBoundaries();
        // Undoes the splits newest first, since each was made on the state left by the one before.
        // If the count went from 2 to 5, items 4, 3 and 2 are taken out and undone, and the first
        // two stay. A model made for export keeps its split runs.
        if (!model->ModelForExport() && transaction)
          for (int32_t i = transaction->Count() - 1; i >= before; --i)
            transaction->ExtractItem(i)->Undo();
        InvalidateParagraphBoxes();
      } catch (...) {
        // Pairs with BeginUpdate on the failing path, so the model is not left in an open update.
        model->EndUpdate();
        throw;
      }
      model->EndUpdate();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void DocumentModelExporter::SplitRunsAtBoundaries() {
  VisitableDocumentIntervalBoundaryCollection& boundaries = CurrentIterator()->Boundaries();
  for (int32_t i = 0; i < boundaries.Count(); ++i) {
    const DocumentModelPosition& position = boundaries.GetItem(i)->Position();
    // Offset 0 is already the start of a run and needs no split, and positions past the end of the
    // story have no run text to split. A boundary at offset 3 of a six-character run cuts it into
    // two runs of three.
    if (position.RunOffset() != 0 && position.LogPosition <= pieceTable_->DocumentEndLogPosition())
      pieceTable_->SplitTextRun(position.ParagraphIndex, position.RunIndex, position.RunOffset());
  }
}

// Covers every paragraph of the story, and is needed both after the splits and after their undo,
// because each changes the runs that the paragraphs' boxes belong to.
void DocumentModelExporter::InvalidateParagraphBoxes() {
  SimpleParagraphCollection& paragraphs = pieceTable_->Paragraphs();
  for (int32_t i = 0; i < paragraphs.Count(); ++i) paragraphs.GetItem(i)->InvalidateBoxes();
}

void DocumentModelExporter::ExportRemainingBoundaries() {
  VisitableDocumentIntervalBoundaryIterator* iterator = CurrentIterator();
  for (; iterator && !iterator->IsDone(); iterator->MoveNext()) iterator->Current()->Export(*this);
}

// Writes the boundaries of content that is itself left out, up to and including the given run.
// With lastRunIndex 7 and boundaries at runs 5, 7 and 9, the first two are written and 9 stays
// current. Without this the iterator would stop at the skipped content, and later boundaries would
// not match their runs.
void DocumentModelExporter::ExportSkippedBoundaries(int32_t lastRunIndex) {
  VisitableDocumentIntervalBoundaryIterator* iterator = CurrentIterator();
  for (; iterator && !iterator->IsDone(); iterator->MoveNext()) {
    if (iterator->Current()->Position().RunIndex > lastRunIndex) break;
    iterator->Current()->Export(*this);
  }
}

void DocumentModelExporter::ReportExportedParagraph() {
  ++exportedParagraphCount_;
  GetProgressIndication().SetProgress(exportedParagraphCount_);
}

void DocumentModelExporter::ExportDocument() {
  CustomSectionCollection& sections = *DocumentModel()->Sections();
  for (int32_t i = 0; i < sections.Count(); ++i) {
    auto& section = static_cast<Section&>(*sections.Items(i));
    if (ShouldExportSection(section)) {
      ExportSection(section);
      continue;
    }
    // A skipped section still counts in full, headers and footers included, because the total
    // given to the progress range counted it too.
    exportedParagraphCount_ += CalculateSectionParagraphCount(section);
    GetProgressIndication().SetProgress(exportedParagraphCount_);
    if (section.LastParagraphIndex() >= 0)
      ExportSkippedBoundaries(
          pieceTable_->Paragraphs().GetItem(section.LastParagraphIndex())->LastRunIndex());
  }
  // Offset 1 of the last run is the position after the story's final mark. No run follows it, so
  // the per-run calls at offset 0 cannot reach boundaries there.
  ExportBoundaries(pieceTable_->Runs().Count() - 1, 1);
}

void DocumentModelExporter::ExportSection(Section& section) {
  // Set before anything in the section is written, because note infos format their numbers with
  // the current section's settings.
  currentSection_ = &section;
  ExportSectionHeadersFooters(section);
  ExportParagraphs(section.FirstParagraphIndex(), section.LastParagraphIndex());
}

void DocumentModelExporter::ExportSectionHeadersFooters(Section& section) {
  ExportSectionHeadersFootersCore(section);
}

void DocumentModelExporter::ExportSectionHeadersFootersCore(Section& section) {
  auto* capabilities = DocumentModel()->DocumentCapabilities();
  // Missing capabilities count as permission; only an explicit refusal leaves headers and footers
  // out.
  if (capabilities && !capabilities->HeadersFootersAllowed()) return;
  using T = RichTextHeaderFooterType;
  const auto& headers = section.Headers();
  const auto& footers = section.Footers();
  // Only the kinds that exist are passed on, headers before footers and each in the order first,
  // odd, even. The second argument tells the writer whether the story is linked to the previous
  // section's.
  if (SectionHeader* h = headers.GetObject(T::First))
    ExportFirstPageHeader(*h, headers.IsLinkedToPrevious(T::First));
  if (SectionHeader* h = headers.GetObject(T::Odd))
    ExportOddPageHeader(*h, headers.IsLinkedToPrevious(T::Odd));
  if (SectionHeader* h = headers.GetObject(T::Even))
    ExportEvenPageHeader(*h, headers.IsLinkedToPrevious(T::Even));
  if (SectionFooter* f = footers.GetObject(T::First))
    ExportFirstPageFooter(*f, footers.IsLinkedToPrevious(T::First));
  if (SectionFooter* f = footers.GetObject(T::Odd))
    ExportOddPageFooter(*f, footers.IsLinkedToPrevious(T::Odd));
  if (SectionFooter* f = footers.GetObject(T::Even))
    ExportEvenPageFooter(*f, footers.IsLinkedToPrevious(T::Even));
}

namespace document_model_exporter_impl {
wp::PieceTable* StoryOf(const ContentTypeBase& contentType) {
  return static_cast<wp::PieceTable*>(contentType.PieceTable());
}
}  // namespace document_model_exporter_impl

// This and the five methods after it export the story in full and ignore the linked flag. A writer
// that wants to leave out linked stories has to act on the flag itself.
void DocumentModelExporter::ExportFirstPageHeader(SectionHeader& header, bool) {
  ExportPieceTable(document_model_exporter_impl::StoryOf(header),
                   [this] { ExportPieceTableContent(); });
}
void DocumentModelExporter::ExportOddPageHeader(SectionHeader& header, bool) {
  ExportPieceTable(document_model_exporter_impl::StoryOf(header),
                   [this] { ExportPieceTableContent(); });
}
void DocumentModelExporter::ExportEvenPageHeader(SectionHeader& header, bool) {
  ExportPieceTable(document_model_exporter_impl::StoryOf(header),
                   [this] { ExportPieceTableContent(); });
}
void DocumentModelExporter::ExportFirstPageFooter(SectionFooter& footer, bool) {
  ExportPieceTable(document_model_exporter_impl::StoryOf(footer),
                   [this] { ExportPieceTableContent(); });
}
void DocumentModelExporter::ExportOddPageFooter(SectionFooter& footer, bool) {
  ExportPieceTable(document_model_exporter_impl::StoryOf(footer),
                   [this] { ExportPieceTableContent(); });
}
void DocumentModelExporter::ExportEvenPageFooter(SectionFooter& footer, bool) {
  ExportPieceTable(document_model_exporter_impl::StoryOf(footer),
                   [this] { ExportPieceTableContent(); });
}

// The default action for stories other than the main text: all paragraphs without a section loop,
// then the boundaries after the last run.
void DocumentModelExporter::ExportPieceTableContent() {
  ExportParagraphs(0, pieceTable_->Paragraphs().Count() - 1);
  ExportBoundaries(pieceTable_->Runs().Count() - 1, 1);
}

void DocumentModelExporter::ExportParagraphs(int32_t first, int32_t last) {
  // The call returns the last paragraph it dealt with, which lets a table take several at once.
  // For a table over paragraphs 4 to 9 it returns 9 and the loop goes on at 10. A result below i
  // would make the loop repeat itself.
  for (int32_t i = first; i <= last;)
    i = ExportParagraphOrTable(*pieceTable_->Paragraphs().GetItem(i)) + 1;
}

int32_t DocumentModelExporter::ExportParagraphOrTable(SimpleParagraph& paragraph) {
  ReportExportedParagraph();
  if (!ShouldExportParagraph(paragraph)) {
    // The paragraph's runs are not visited, so boundaries inside it have to be passed here.
    ExportSkippedBoundaries(paragraph.LastRunIndex());
    return paragraph.Index();
  }
  auto* cell = dynamic_cast<TableCell*>(paragraph.GetCellCore());
  auto* capabilities = DocumentModel()->DocumentCapabilities();
  // Any paragraph in a table cell hands over the whole outermost table, unless the writer wants
  // tables flattened or the capabilities forbid them. In those cases the cell's paragraphs are
  // written as ordinary ones.
  if (!ShouldExportTablesAsParagraphs() && cell && cell->GetTable() &&
      (!capabilities || capabilities->TablesAllowed()))
    return ExportRootTable(*cell->GetTable());
  return ExportParagraph(paragraph);
}

int32_t DocumentModelExporter::ExportParagraph(SimpleParagraph& paragraph) {
  ExportParagraphRuns(paragraph);
  return paragraph.Index();
}

void DocumentModelExporter::ExportParagraphRuns(const SimpleParagraph& paragraph) {
  for (int32_t r = paragraph.FirstRunIndex(); r <= paragraph.LastRunIndex(); ++r) {
    // Boundaries at the start of a run are written before the run itself, so that they enclose the
    // right text.
    ExportBoundaries(r, 0);
    ExportRun(r);
  }
}

void DocumentModelExporter::ExportRun(int32_t runIndex) {
  pieceTable_->Runs().GetItem(runIndex)->Export(*this);
}

void DocumentModelExporter::Export(TextRunBase& run) {
  // Nearly every run is a plain text run or a paragraph mark: those two exact kinds are
  // taken before the casts the other kinds need (neither is a base of any kind tested
  // before it below).
  const std::type_info& kind = typeid(run);
  if (kind == typeid(TextRun)) {
    if (ShouldExportRun(run)) ExportTextRun(static_cast<TextRun&>(run));
    return;
  }
  if (kind == typeid(ParagraphRun)) {
    if (ShouldExportRun(run)) ExportParagraphRun(static_cast<ParagraphRun&>(run));
    return;
  }
  // The three field marks skip the ShouldExportRun test. The field level must stay balanced even
  // when the field is hidden, or later text would be taken for field code.
  if (auto* r = dynamic_cast<FieldCodeStartRun*>(&run)) return ExportFieldCodeStartRun(*r);
  if (auto* r = dynamic_cast<FieldCodeEndRun*>(&run)) return ExportFieldCodeEndRun(*r);
  if (auto* r = dynamic_cast<FieldResultEndRun*>(&run)) return ExportFieldResultEndRun(*r);
  if (auto* r = dynamic_cast<FootNoteRun*>(&run)) {
    if (ShouldExportRun(run)) ExportFootNoteRun(*r);
    return;
  }
  if (auto* r = dynamic_cast<EndNoteRun*>(&run)) {
    if (ShouldExportRun(run)) ExportEndNoteRun(*r);
    return;
  }
  // Takes classes derived from TextRun, which the exact type test above lets through. The
  // ParagraphRun cast further down does the same for its own derived classes.
  if (auto* r = dynamic_cast<TextRun*>(&run)) {
    if (ShouldExportRun(run)) ExportTextRun(*r);
    return;
  }
  if (auto* r = dynamic_cast<FloatingObjectAnchorRun*>(&run)) {
    if (ShouldExportRun(run)) ExportFloatingObjectAnchorRun(*r);
    return;
  }
  if (auto* r = dynamic_cast<SectionRun*>(&run)) {
    if (ShouldExportRun(run)) ExportSectionRun(*r);
    return;
  }
  if (auto* r = dynamic_cast<ParagraphRun*>(&run)) {
    if (ShouldExportRun(run)) ExportParagraphRun(*r);
    return;
  }
  if (auto* r = dynamic_cast<InlinePictureRun*>(&run)) {
    if (ShouldExportInlinePicture(*r)) ExportInlinePictureRun(*r);
    return;
  }
  // The last kind tested. A run that matches none of the tests is passed over without output.
  if (auto* r = dynamic_cast<InlineObjectRun*>(&run))
    if (ShouldExportRun(run)) ExportInlineObjectRun(*r);
}

void DocumentModelExporter::ExportFieldCodeStartRun(FieldCodeStartRun&) {
  // The level is above 0 only between a code start and its code end, so field results are written
  // as normal text. With a field nested in another's code it reaches 2, and text stays suppressed
  // until both codes have ended.
  ++fieldLevel_;
}
void DocumentModelExporter::ExportFieldCodeEndRun(FieldCodeEndRun&) {
  --fieldLevel_;
}
void DocumentModelExporter::ExportFootNoteRun(FootNoteRun&) {
  // The default only counts the note. The number has to be advanced before
  // CreateFootNoteExportInfo is called, which uses the counter as it stands.
  ++footNoteNumber_;
}
void DocumentModelExporter::ExportEndNoteRun(EndNoteRun&) {
  ++endNoteNumber_;
}

bool DocumentModelExporter::ShouldExportRun(const TextRunBase& run) {
  if (ShouldExportHiddenText()) return true;
  // Field code counts as hidden text: it is written only when the writer asks for hidden text,
  // which the line above has already answered.
  if (fieldLevel_ > 0) return false;
  // A run is hidden only through a stored value that hides text: without one, no run's
  // merged formatting needs making.
  if (!GetDocumentCache(run.DocumentModel()).AnyCharacterFormattingHidden()) return true;
  return !run.Hidden();
}

bool DocumentModelExporter::ShouldExportSection(const Section& section) {
  return ShouldExportHiddenText() || !section.IsHidden();
}

bool DocumentModelExporter::ShouldExportParagraph(const SimpleParagraph& paragraph) {
  return ShouldExportHiddenText() || !paragraph.IsHidden();
}

bool DocumentModelExporter::ShouldExportInlinePicture(InlinePictureRun& run) {
  // A picture marked not to be stored is left out even when hidden text is exported. A run without
  // an image goes on to the ordinary test.
  if (run.Image() && run.Image()->GetSuppressStore()) return false;
  return ShouldExportRun(run);
}

void DocumentModelExporter::ExportBoundaries(int32_t runIndex, int32_t offset) {
  VisitableDocumentIntervalBoundaryIterator* iterator = CurrentIterator();
  for (; iterator && !iterator->IsDone(); iterator->MoveNext()) {
    VisitableDocumentIntervalBoundary* boundary = iterator->Current();
    const DocumentModelPosition& position = boundary->Position();
    // Only the boundary at the head of the iterator is compared, and the first mismatch ends the
    // loop. Several boundaries at one position are all written, but one left behind holds back all
    // that follow, so skipped content must go through ExportSkippedBoundaries.
    if (position.RunIndex != runIndex || position.RunOffset() != offset) break;
    boundary->Export(*this);
  }
}

std::unique_ptr<VisitableDocumentIntervalBoundaryIterator>
DocumentModelExporter::CreateVisitableDocumentIntervalsIterator() {
  return VisitableDocumentIntervalBoundaryIterator::Create<
      VisitableDocumentIntervalBasedObjectBoundaryIterator>(pieceTable_, true);
}

void DocumentModelExporter::PushVisitableDocumentIntervalsIterator() {
  iterators_.push_back(CreateVisitableDocumentIntervalsIterator());
}

void DocumentModelExporter::PopVisitableDocumentIntervalsIterator() {
  if (!iterators_.empty()) iterators_.pop_back();
}

bool DocumentModelExporter::ShouldSplitRuns() {
  VisitableDocumentIntervalBoundaryIterator* iterator = CurrentIterator();
  return iterator && iterator->Boundaries().Count() > 0;
}

// Tables.

int32_t DocumentModelExporter::ExportRootTable(wp::Table& table) {
  // The paragraph that led here may lie in a nested table, for instance when the first cell opens
  // with one. Climbing to level 0 makes sure the outer table is written first and takes the inner
  // one along.
  const TableInfo root(TableInfo::GetParentTable(&table, 0));
  return ExportTable(root);
}

// Writes the rows with the table's background on the colour stack and returns the table's last
// paragraph, from which the caller continues.
int32_t DocumentModelExporter::ExportTable(const TableInfo& tableInfo) {
  wp::Table& table = *tableInfo.Table();
  PushTableBackgroundColor(table.GetActualBackgroundColor());
  for (int32_t r = 0; r < table.Rows().Count(); ++r) ExportRow(*table.Rows().Items(r), tableInfo);
  PopTableBackgroundColor();
  return table.EndParagraphIndex();
}

void DocumentModelExporter::ExportRow(TableRow& row, const TableInfo& tableInfo) {
  for (int32_t c = 0; c < row.Cells().Count(); ++c) ExportCell(*row.Cells().Items(c), tableInfo);
}

// Writes a cell's paragraphs in order and recurses into ExportTable for nested tables. The merge
// data in tableInfo is not consulted, so cells covered by a vertical merge are visited as well.
void DocumentModelExporter::ExportCell(TableCell& cell, const TableInfo& tableInfo) {
  PushTableBackgroundColor(cell.BackgroundColor());
  const int32_t start = cell.StartParagraphIndex();
  const int32_t end = cell.EndParagraphIndex();
  bool nestedTableWritten = false;
  for (int32_t i = start; i <= end; ++i) {
    SimpleParagraph& paragraph = *pieceTable_->Paragraphs().GetItem(i);
    auto* inner = dynamic_cast<TableCell*>(paragraph.GetCellCore());
    if (inner && inner->GetTable() &&
        TableInfo::GetNestingLevel(inner->GetTable()) > tableInfo.NestedLevel()) {
      // The paragraph's innermost table may be several levels down. Only the table one level below
      // this one is taken: from level 0, a paragraph at level 3 yields its level 1 ancestor, and
      // the recursion reaches the rest.
      const TableInfo ancestor(
          TableInfo::GetParentTable(inner->GetTable(), tableInfo.NestedLevel() + 1));
      // Moves i to the nested table's last paragraph, so the loop's increment lands on the first
      // one after it.
      i = ExportTable(ancestor);
      nestedTableWritten = true;
      continue;
    }
    // Leaves out an empty paragraph that closes the cell right after a nested table, if the writer
    // asks for that. Its boundaries are still written, to keep the iterator in step.
    if (ShouldSkipEmptyParagraphAfterNestedTable() && nestedTableWritten && inner &&
        i == inner->EndParagraphIndex() && paragraph.IsEmpty())
      ExportSkippedBoundaries(paragraph.LastRunIndex());
    else
      ExportParagraph(paragraph);
    // Cleared after every ordinary paragraph, so only the one directly behind a nested table can
    // be left out.
    nestedTableWritten = false;
  }
  PopTableBackgroundColor();
}

void DocumentModelExporter::PushTableBackgroundColor(uint32_t color) {
  // The values 0 and 0x00FFFFFF do not count as a colour of their own, and the enclosing colour is
  // repeated. A cell with 0 in a table with 0x00112233 pushes 0x00112233 again. An entry is added
  // in either case, so each push needs one pop.
  tableBackgroundColors_.push_back(
      color == 0 || color == 0x00FFFFFFu ? GetCurrentTableBackgroundColor() : color);
}

uint32_t DocumentModelExporter::PopTableBackgroundColor() {
  // Needs a matching push before it, since reading the back of an empty vector is undefined.
  const uint32_t color = tableBackgroundColors_.back();
  tableBackgroundColors_.pop_back();
  return color;
}

uint32_t DocumentModelExporter::GetCurrentTableBackgroundColor() const {
  return tableBackgroundColors_.empty() ? 0 : tableBackgroundColors_.back();
}

// Lists and notes.

String DocumentModelExporter::GetNumberingListText(const Paragraph& paragraph) {
  // Fetching the text advances the list's counters, so call it once per paragraph and in document
  // order. A second call for the same paragraph would yield the next number.
  return paragraph.GetNumberingListText(
      GetPieceTableNumberingListCounters().CalculateNextCounters(paragraph));
}

int32_t DocumentModelExporter::CalculateTotalParagraphCount() {
  int32_t total = 0;
  CustomSectionCollection& sections = *DocumentModel()->Sections();
  for (int32_t i = 0; i < sections.Count(); ++i)
    total += CalculateSectionParagraphCount(static_cast<Section&>(*sections.Items(i)));
  return total;
}

int32_t DocumentModelExporter::CalculateSectionParagraphCount(Section& section) {
  // Both paragraph indices are inclusive, hence the 1: paragraphs 3 to 7 make 5. The paragraphs of
  // the section's existing headers and footers are added, while notes are not counted.
  return section.LastParagraphIndex() - section.FirstParagraphIndex() + 1 +
         CalculateHeaderFooterParagraphCount(section.GetInnerFirstPageHeader()) +
         CalculateHeaderFooterParagraphCount(section.GetOddPageHeader()) +
         CalculateHeaderFooterParagraphCount(section.GetInnerEvenPageHeader()) +
         CalculateHeaderFooterParagraphCount(section.GetInnerFirstPageFooter()) +
         CalculateHeaderFooterParagraphCount(section.GetOddPageFooter()) +
         CalculateHeaderFooterParagraphCount(section.GetInnerEvenPageFooter());
}

int32_t DocumentModelExporter::CalculateHeaderFooterParagraphCount(
    const ContentTypeBase* headerFooter) {
  return headerFooter ? headerFooter->PieceTable()->Paragraphs().Count() : 0;
}

void DocumentModelExporter::UpdateFootNoteNumber(Section& section) {
  footNoteNumber_ = GetRestartedNoteNumber(section.FootNote(), footNoteNumber_);
}

void DocumentModelExporter::UpdateEndNoteNumber(Section& section) {
  endNoteNumber_ = GetRestartedNoteNumber(section.EndNote(), endNoteNumber_);
}

// One less than the starting number is returned because the counter is advanced before a note is
// written. With a starting number of 5 the counter becomes 4 and the section's first note gets 5.
// Under any other restart type the number carries on unchanged.
int32_t DocumentModelExporter::GetRestartedNoteNumber(const SectionFootNote& settings,
                                                      int32_t number) {
  return settings.NumberingRestartType() == RichTextLineNumberingRestart::NewSection
             ? settings.StartingNumber() - 1
             : number;
}

// Pairs the note's story with its current number and the text of that number in the section's
// format. The story is null for a run without a note, and the text is empty while no section is
// current.
FootNoteExportInfo DocumentModelExporter::CreateFootNoteExportInfo(FootNoteRun& run) {
  FootNoteBase* note = run.GetNote();
  return FootNoteExportInfo(
      note ? note->GetPieceTable() : nullptr, footNoteNumber_,
      currentSection_ ? currentSection_->FootNote().FormatCounterValue(footNoteNumber_) : String());
}

FootNoteExportInfo DocumentModelExporter::CreateEndNoteExportInfo(EndNoteRun& run) {
  FootNoteBase* note = run.GetNote();
  return FootNoteExportInfo(
      note ? note->GetPieceTable() : nullptr, endNoteNumber_,
      currentSection_ ? currentSection_->EndNote().FormatCounterValue(endNoteNumber_) : String());
}

std::optional<FootNoteExportInfo> DocumentModelExporter::FindNoteExportInfo(
    const FootNoteExportInfoList& list, const wp::PieceTable* note) {
  // Notes are matched by the identity of their piece table, not by content or number. The first
  // match is returned as a copy.
  for (const FootNoteExportInfo& info : list)
    if (info.Note == note) return info;
  return std::nullopt;
}

}  // namespace qv::wp
