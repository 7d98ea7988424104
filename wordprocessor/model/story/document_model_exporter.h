// The ordered walk over a document that every format writer derives from: sections with
// their headers and footers, paragraphs, whole tables (nested ones inside their cells),
// runs through a double dispatch, and the starts and ends of bookmarks and range
// permissions at the exact run where they lie (runs are split there for the walk and the
// splits undone afterwards). Beside it: the writers' contract (model, options, progress),
// table infos, the per-story list counters and the note export infos.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/units/progress_indication_service.h"

namespace qv::wp {

class AbstractNumberingList;
class BorderInfo;
class ChunkedStringBuilder;
class DocumentModel;
class DocumentModelUnitConverter;
class EndNoteRun;
class FieldCodeEndRun;
class FieldCodeStartRun;
class FieldResultEndRun;
class FloatingObjectAnchorRun;
class FootNoteRun;
class IExporterOptions;
class InlineObjectRun;
class InlinePictureRun;
class NumberingListCountersCalculator;
class Paragraph;
class ParagraphRun;
class PieceTable;
class Section;
class SectionFooter;
class SectionFootNote;
class SectionHeader;
class SectionRun;
class SeparatorTextRun;
class SimpleParagraph;
class Table;
class TableCell;
class TableGrid;
struct TableGridInterval;
class TableRow;
class TextRun;
class VisitableDocumentIntervalBoundaryIterator;

// How far a vertically merged cell reaches: the rows it spans (its own included; 0 for a
// cell covered by a merge above) and the bottom border of its last cell (not owned).
struct VerticalMergeCellProperties {
  int32_t RowSpan = 1;
  const BorderInfo* ActualBottomBorder = nullptr;
};

// The merged cells of one table, by cell identity.
class VerticalMergeCellsCollection {
 public:
  void Add(const TableCell* cell, VerticalMergeCellProperties properties) {
    cells_[cell] = properties;
  }
  // (1, none) for a cell that is not merged.
  VerticalMergeCellProperties GetMergedCellProperties(const TableCell* cell) const;
  int32_t GetRowSpan(const TableCell* cell) const { return GetMergedCellProperties(cell).RowSpan; }
  int32_t Count() const { return static_cast<int32_t>(cells_.size()); }

 private:
  std::unordered_map<const TableCell*, VerticalMergeCellProperties> cells_;
};

// What a writer is told about a table: its nesting level (the number of parent cells up to
// the top-level table), its ancestors and its vertical merges, computed once when the info
// is made.
class TableInfo {
 public:
  explicit TableInfo(wp::Table* table);
  virtual ~TableInfo();
  wp::Table* Table() const { return table_; }
  int32_t NestedLevel() const { return nestedLevel_; }
  wp::Table* GetRootTable() const;
  // The ancestor at that level (the table itself when it is not deeper).
  wp::Table* GetParentTable(int32_t nestingLevel) const;
  static int32_t GetNestingLevel(const wp::Table* table);
  static wp::Table* GetParentTable(wp::Table* table, int32_t nestingLevel);
  VerticalMergeCellProperties GetMergedCellProperties(const TableCell* cell) const {
    return verticalMergedCells_.GetMergedCellProperties(cell);
  }
  const VerticalMergeCellsCollection& VerticalMergedCells() const { return verticalMergedCells_; }

  // The merged width intervals of the table's rows, measured without a layout (no content
  // widths, unlimited table width). The caller owns the result.
  virtual std::vector<TableGridInterval> GetGridIntervals() const;
  // The grid computed the same way, percentages taken against `percentBaseWidth` (layout
  // units). The caller owns the result.
  virtual std::unique_ptr<TableGrid> GetTableGrid(int32_t percentBaseWidth) const;
  // The text width of the section holding the table's first cell: page width minus the left
  // and right margins, in model units; 0 when the model has no such section.
  virtual int32_t GetAvailableWidth() const;

 private:
  void CalculateVerticalMergedCells();

  wp::Table* table_;
  int32_t nestedLevel_;
  VerticalMergeCellsCollection verticalMergedCells_;
};

// The contract of every writer: the model, the options and the progress indication.
class CustomDocumentModelExporter {
 public:
  CustomDocumentModelExporter(wp::DocumentModel* documentModel,
                              std::shared_ptr<IExporterOptions> options);
  CustomDocumentModelExporter(const CustomDocumentModelExporter&) = delete;
  CustomDocumentModelExporter& operator=(const CustomDocumentModelExporter&) = delete;
  virtual ~CustomDocumentModelExporter();

  wp::DocumentModel* DocumentModel() const { return documentModel_; }
  IExporterOptions* Options() const { return options_.get(); }
  DocumentModelUnitConverter* UnitConverter() const;
  wp::ProgressIndication& GetProgressIndication() const { return *progressIndication_; }
  void SetProgressIndication(std::unique_ptr<wp::ProgressIndication> value);
  bool LastParagraphRunNotSelected = false;
  bool KeepFieldCodeViewState = false;

  // The writer's entry point.
  virtual void Export(core::Stream& outputStream) = 0;
  // The whole output as text, owned by the caller. core::InvalidOperationException
  // "<class> doesn't implement ExportSaveMemory" unless a text writer replaces it.
  virtual std::unique_ptr<ChunkedStringBuilder> ExportSaveMemory();

 private:
  wp::DocumentModel* documentModel_;
  std::shared_ptr<IExporterOptions> options_;
  std::unique_ptr<wp::ProgressIndication> progressIndication_;
};

// List counters of one story, computed in document order.
class PieceTableNumberingListCountersManager {
 public:
  PieceTableNumberingListCountersManager();
  ~PieceTableNumberingListCountersManager();
  void BeginCalculateCounters();
  // Empty outside lists; advances the counters of the paragraph's list.
  std::vector<int32_t> CalculateNextCounters(const Paragraph& paragraph);
  void EndCalculateCounters();

 private:
  std::unique_ptr<
      std::map<AbstractNumberingList*, std::unique_ptr<NumberingListCountersCalculator>>>
      calculators_;
};

struct FootNoteExportInfo {
  FootNoteExportInfo() = default;
  FootNoteExportInfo(PieceTable* note, int32_t number, String numberText)
      : NumberText(std::move(numberText)), Number(number), Note(note) {}
  String NumberText;
  int32_t Number = 0;
  // The story of the note's own text (not owned).
  PieceTable* Note = nullptr;
  // What a writer assigns (its list position when adding).
  int32_t Id = 0;
};
using FootNoteExportInfoList = std::vector<FootNoteExportInfo>;

// One export: the counters, the note infos and the colour stack run across all stories;
// the current story, its counters and its boundaries are saved and restored around every
// story walked from inside another. Edits the model (splits runs, undoes the splits) inside
// one model update: nobody else may edit it meanwhile.
class DocumentModelExporter : public CustomDocumentModelExporter, public IDocumentModelExporter {
 public:
  DocumentModelExporter(wp::DocumentModel* documentModel,
                        std::shared_ptr<IExporterOptions> options);
  ~DocumentModelExporter() override;

  // The walk: the progress over every paragraph, then the main story section by section.
  virtual void Export();
  using CustomDocumentModelExporter::Export;

  // Makes the story current with fresh counters and boundaries, runs the action and
  // restores the previous story.
  void ExportPieceTable(PieceTable* pieceTable, const std::function<void()>& action);
  // Boundaries, then the run, for every run of the paragraph.
  void ExportParagraphRuns(const SimpleParagraph& paragraph);
  uint32_t GetCurrentTableBackgroundColor() const;
  wp::PieceTable* PieceTable() const { return pieceTable_; }
  Section* CurrentSection() const { return currentSection_; }
  int32_t FieldLevel() const { return fieldLevel_; }
  int32_t FootNoteNumber() const { return footNoteNumber_; }
  int32_t EndNoteNumber() const { return endNoteNumber_; }
  FootNoteExportInfoList& FootNoteExportInfos() { return footNoteExportInfos_; }
  FootNoteExportInfoList& EndNoteExportInfos() { return endNoteExportInfos_; }
  int32_t ExportedParagraphCount() const { return exportedParagraphCount_; }
  // The current story's manager, made (without starting it) when there is none.
  PieceTableNumberingListCountersManager& GetPieceTableNumberingListCounters();
  bool ShouldExportRun(const TextRunBase& run);
  bool ShouldExportSection(const Section& section);
  bool ShouldExportParagraph(const SimpleParagraph& paragraph);
  void PushTableBackgroundColor(uint32_t color);
  uint32_t PopTableBackgroundColor();

  // The run dispatch and the boundaries (the exporter interface).
  void Export(TextRunBase& run) override;
  void ExportBookmarkEnd(Bookmark&) override {}
  void ExportBookmarkStart(Bookmark&) override {}
  void ExportRangePermissionStart(RangePermission&) override {}
  void ExportRangePermissionEnd(RangePermission&) override {}

 protected:
  virtual void ExportCell(TableCell& cell, const TableInfo& tableInfo);
  virtual void ExportDocument();
  virtual void ExportEndNoteRun(EndNoteRun& run);
  virtual void ExportEvenPageFooter(SectionFooter& footer, bool linkedToPrevious);
  virtual void ExportEvenPageHeader(SectionHeader& header, bool linkedToPrevious);
  virtual void ExportFieldCodeEndRun(FieldCodeEndRun& run);
  virtual void ExportFieldCodeStartRun(FieldCodeStartRun& run);
  virtual void ExportFieldResultEndRun(FieldResultEndRun&) {}
  virtual void ExportFirstPageFooter(SectionFooter& footer, bool linkedToPrevious);
  virtual void ExportFloatingObjectAnchorRun(FloatingObjectAnchorRun&) {}
  virtual void ExportFirstPageHeader(SectionHeader& header, bool linkedToPrevious);
  virtual void ExportFootNoteRun(FootNoteRun& run);
  virtual void ExportImage(InlinePictureRun&) {}
  virtual void ExportInlineObjectRun(InlineObjectRun&) {}
  virtual void ExportInlinePictureRun(InlinePictureRun&) {}
  virtual void ExportOddPageFooter(SectionFooter& footer, bool linkedToPrevious);
  virtual void ExportOddPageHeader(SectionHeader& header, bool linkedToPrevious);
  // The index of the last paragraph consumed.
  virtual int32_t ExportParagraph(SimpleParagraph& paragraph);
  virtual void ExportParagraphRun(ParagraphRun&) {}
  virtual void ExportParagraphs(int32_t first, int32_t last);
  virtual void ExportPieceTableContent();
  virtual void ExportRow(TableRow& row, const TableInfo& tableInfo);
  virtual void ExportRun(int32_t runIndex);
  virtual void ExportSection(Section& section);
  virtual void ExportSectionHeadersFooters(Section& section);
  virtual void ExportSectionHeadersFootersCore(Section& section);
  virtual void ExportSectionRun(SectionRun&) {}
  virtual void ExportSeparatorTextRun(SeparatorTextRun&) {}
  // The table's end paragraph index.
  virtual int32_t ExportTable(const TableInfo& tableInfo);
  virtual void ExportTextRun(TextRun&) {}
  virtual std::unique_ptr<VisitableDocumentIntervalBoundaryIterator>
  CreateVisitableDocumentIntervalsIterator();
  virtual bool ShouldSkipEmptyParagraphAfterNestedTable() { return false; }
  virtual String GetNumberingListText(const Paragraph& paragraph);
  virtual bool ShouldExportHiddenText() { return false; }
  virtual bool ShouldSplitRuns();
  virtual bool ShouldExportTablesAsParagraphs() { return false; }
  virtual bool ShouldExportInlinePicture(InlinePictureRun& run);
  virtual int32_t CalculateTotalParagraphCount();
  virtual int32_t CalculateSectionParagraphCount(Section& section);
  virtual int32_t CalculateHeaderFooterParagraphCount(const ContentTypeBase* headerFooter);
  virtual void UpdateFootNoteNumber(Section& section);
  virtual void UpdateEndNoteNumber(Section& section);
  virtual int32_t GetRestartedNoteNumber(const SectionFootNote& settings, int32_t number);
  virtual FootNoteExportInfo CreateFootNoteExportInfo(FootNoteRun& run);
  virtual std::optional<FootNoteExportInfo> FindNoteExportInfo(const FootNoteExportInfoList& list,
                                                               const wp::PieceTable* note);
  virtual FootNoteExportInfo CreateEndNoteExportInfo(EndNoteRun& run);
  // The current story's boundaries lying exactly at the run and offset.
  virtual void ExportBoundaries(int32_t runIndex, int32_t offset);
  virtual void PopVisitableDocumentIntervalsIterator();
  virtual void PushVisitableDocumentIntervalsIterator();

  // The boundaries at the runs up to `lastRunIndex` that the walk skips, written where the
  // skip happens so that later boundaries stay where they lie.
  void ExportSkippedBoundaries(int32_t lastRunIndex);

 private:
  void SplitRunsAtBoundaries();
  void InvalidateParagraphBoxes();
  void ExportRemainingBoundaries();
  int32_t ExportParagraphOrTable(SimpleParagraph& paragraph);
  int32_t ExportRootTable(wp::Table& table);
  void ReportExportedParagraph();
  VisitableDocumentIntervalBoundaryIterator* CurrentIterator() const;

  Section* currentSection_ = nullptr;
  int32_t fieldLevel_ = 0;
  int32_t footNoteNumber_ = 0;
  int32_t endNoteNumber_ = 0;
  FootNoteExportInfoList footNoteExportInfos_;
  FootNoteExportInfoList endNoteExportInfos_;
  int32_t exportedParagraphCount_ = 0;
  wp::PieceTable* pieceTable_;
  std::unique_ptr<PieceTableNumberingListCountersManager> counters_;
  std::vector<uint32_t> tableBackgroundColors_;
  std::vector<std::unique_ptr<VisitableDocumentIntervalBoundaryIterator>> iterators_;
};

}  // namespace qv::wp
