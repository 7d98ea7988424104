// The copy manager: the target position, keep-source formatting with its caches, and the
// table copy helper.
#include "wordprocessor/model/editing/copy_manager.h"

#include <algorithm>

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {

CustomDocumentModelCopyManager::CustomDocumentModelCopyManager(
    SimplePieceTable* sourcePieceTable,
    ParagraphNumerationCopyOptions paragraphNumerationCopyOptions,
    FormattingCopyOptions formattingCopyOptions, SimplePieceTable* targetPieceTable)
    : sourcePieceTable_(sourcePieceTable),
      targetPieceTable_(targetPieceTable),
      paragraphNumerationCopyOptions_(paragraphNumerationCopyOptions),
      formattingCopyOptions_(formattingCopyOptions),
      targetPosition_(DocumentModelPosition::Create(targetPieceTable)) {}

SimpleDocumentModel* CustomDocumentModelCopyManager::SourceModel() const {
  return sourcePieceTable_->DocumentModel();
}

SimpleDocumentModel* CustomDocumentModelCopyManager::TargetModel() const {
  return targetPieceTable_->DocumentModel();
}

// Inserted elements.

void SimpleDocumentModelCopyManager::OnTargetRunInserted(TextRunBase* sourceRun,
                                                         TextRunBase* targetRun) {
  const int32_t length = sourceRun->GetLength();
  DocumentModelPosition& position = TargetPosition();
  position.LogPosition += length;
  position.RunStartLogPosition += length;
  ++position.RunIndex;
  if (GetFormattingCopyOptions() == FormattingCopyOptions::KeepSourceFormatting)
    ApplySourceCharacterFormatting(*sourceRun, *targetRun);
}

void SimpleDocumentModelCopyManager::OnTargetParagraphInserted(SimpleParagraph* sourceParagraph,
                                                               SimpleParagraph* targetParagraph,
                                                               TextRunBase* sourceRun,
                                                               TextRunBase* targetRun) {
  ++TargetPosition().ParagraphIndex;
  OnTargetRunInserted(sourceRun, targetRun);
  if (GetFormattingCopyOptions() == FormattingCopyOptions::KeepSourceFormatting)
    ApplySourceParagraphFormatting(*sourceParagraph, *targetParagraph);
}

void SimpleDocumentModelCopyManager::ApplySourceCharacterFormatting(TextRunBase& sourceRun,
                                                                    TextRunBase& targetRun) {
  const RunCharacterFormatting key{sourceRun.CharacterStyleIndex(),
                                   sourceRun.GetCharacterProperties().Index()};
  CharacterFormattingMap& map = MapSourceToTargetCharacterFormatting();
  if (const auto found = map.find(key); found != map.end()) {
    targetRun.SetCharacterStyleIndex(found->second.CharacterStyleIndex);
    targetRun.GetCharacterProperties().SetIndex(found->second.CharacterPropertiesIndex, {});
    return;
  }
  const CharacterFormattingInfo& source = sourceRun.MergedCharacterFormatting();
  CharacterProperties& properties = targetRun.GetCharacterProperties();
  properties.BeginUpdate();
  try {
    // Read once before any change: the run's cached values stay those of the old state.
    const std::unique_ptr<CharacterFormattingInfo> target =
        CloneAs(targetRun.MergedCharacterFormatting());
#define QV_COPY_VISIBLE(Get, Set) \
  if (target->Get() != source.Get()) properties.Set(source.Get())
    QV_COPY_VISIBLE(FontName, SetFontName);
    QV_COPY_VISIBLE(DoubleFontSize, SetDoubleFontSize);
    QV_COPY_VISIBLE(FontBold, SetFontBold);
    QV_COPY_VISIBLE(FontItalic, SetFontItalic);
    QV_COPY_VISIBLE(FontStrikeoutType, SetFontStrikeoutType);
    QV_COPY_VISIBLE(FontUnderlineType, SetFontUnderlineType);
    QV_COPY_VISIBLE(AllCaps, SetAllCaps);
    QV_COPY_VISIBLE(UnderlineWordsOnly, SetUnderlineWordsOnly);
    QV_COPY_VISIBLE(StrikeoutWordsOnly, SetStrikeoutWordsOnly);
    QV_COPY_VISIBLE(ForeColor, SetForeColor);
    QV_COPY_VISIBLE(BackColor, SetBackColor);
    QV_COPY_VISIBLE(UnderlineColor, SetUnderlineColor);
    QV_COPY_VISIBLE(StrikeoutColor, SetStrikeoutColor);
    QV_COPY_VISIBLE(Script, SetScript);
    QV_COPY_VISIBLE(Hidden, SetHidden);
#undef QV_COPY_VISIBLE
  } catch (...) {
    properties.EndUpdate();
    throw;
  }
  properties.EndUpdate();
  map.emplace(key, RunCharacterFormatting{targetRun.CharacterStyleIndex(), properties.Index()});
}

void SimpleDocumentModelCopyManager::ApplySourceParagraphFormatting(
    SimpleParagraph& sourceParagraph, SimpleParagraph& targetParagraph) {
  const RunParagraphFormattingKey key{
      sourceParagraph.ParagraphStyleIndex(), sourceParagraph.GetParagraphProperties().Index(),
      sourceParagraph.GetOwnNumberingListIndex(), sourceParagraph.GetOwnListLevelIndex()};
  ParagraphFormattingMap& map = MapSourceToTargetParagraphFormatting();
  if (const auto found = map.find(key); found != map.end()) {
    targetParagraph.SetParagraphStyleIndex(found->second.ParagraphStyleIndex);
    targetParagraph.GetParagraphProperties().SetIndex(found->second.ParagraphPropertiesIndex, {});
    return;
  }
  const ParagraphFormattingInfo& source = sourceParagraph.MergedParagraphFormatting();
  ParagraphProperties& properties = targetParagraph.GetParagraphProperties();
  properties.BeginUpdate();
  try {
    const std::unique_ptr<ParagraphFormattingInfo> target =
        CloneAs(targetParagraph.MergedParagraphFormatting());
#define QV_COPY_VISIBLE(Get, Set) \
  if (target->Get() != source.Get()) properties.Set(source.Get())
    QV_COPY_VISIBLE(Alignment, SetAlignment);
    QV_COPY_VISIBLE(LeftIndent, SetLeftIndent);
    QV_COPY_VISIBLE(RightIndent, SetRightIndent);
    QV_COPY_VISIBLE(SpacingBefore, SetSpacingBefore);
    QV_COPY_VISIBLE(SpacingAfter, SetSpacingAfter);
    QV_COPY_VISIBLE(LineSpacingType, SetLineSpacingType);
    QV_COPY_VISIBLE(LineSpacing, SetLineSpacing);
    QV_COPY_VISIBLE(FirstLineIndentType, SetFirstLineIndentType);
    QV_COPY_VISIBLE(FirstLineIndent, SetFirstLineIndent);
    QV_COPY_VISIBLE(SuppressHyphenation, SetSuppressHyphenation);
    QV_COPY_VISIBLE(SuppressLineNumbers, SetSuppressLineNumbers);
    QV_COPY_VISIBLE(ContextualSpacing, SetContextualSpacing);
    QV_COPY_VISIBLE(PageBreakBefore, SetPageBreakBefore);
    QV_COPY_VISIBLE(BeforeAutoSpacing, SetBeforeAutoSpacing);
    QV_COPY_VISIBLE(AfterAutoSpacing, SetAfterAutoSpacing);
    QV_COPY_VISIBLE(KeepWithNext, SetKeepWithNext);
    QV_COPY_VISIBLE(KeepLinesTogether, SetKeepLinesTogether);
    QV_COPY_VISIBLE(WidowOrphanControl, SetWidowOrphanControl);
    QV_COPY_VISIBLE(OutlineLevel, SetOutlineLevel);
    QV_COPY_VISIBLE(BackColor, SetBackColor);
#undef QV_COPY_VISIBLE
  } catch (...) {
    properties.EndUpdate();
    throw;
  }
  properties.EndUpdate();
  map.emplace(key,
              RunParagraphFormatting{targetParagraph.ParagraphStyleIndex(), properties.Index()});
}

// The full manager.

DocumentModelCopyManager::DocumentModelCopyManager(
    SimplePieceTable* sourcePieceTable,
    ParagraphNumerationCopyOptions paragraphNumerationCopyOptions,
    FormattingCopyOptions formattingCopyOptions, SimplePieceTable* targetPieceTable)
    : SimpleDocumentModelCopyManager(sourcePieceTable, paragraphNumerationCopyOptions,
                                     formattingCopyOptions, targetPieceTable),
      tableCopyHelper_(std::make_unique<TableCopyHelper>(this)),
      fullTargetModel_(dynamic_cast<wp::DocumentModel*>(targetPieceTable->DocumentModel())),
      fullTargetPieceTable_(AsFullStory(targetPieceTable)) {}

DocumentModelCopyManager::~DocumentModelCopyManager() = default;

template <typename Properties, typename CopyByValue>
void DocumentModelCopyManager::CopyFormattingOnce(FormattingIndexes& known,
                                                  const Properties& source, Properties& target,
                                                  bool byValueOnly, CopyByValue copyByValue) {
  if (byValueOnly) {
    copyByValue();
    return;
  }
  UseFormattingModels(source.DocumentModel(), target.DocumentModel());
  if (const auto found = known.find(source.Index()); found != known.end()) {
    // The record the copy by value found or added for the same source record: the target's
    // cache holds each value once.
    target.ReplaceInfoAt(found->second, target.BatchUpdateChangeActions());
    return;
  }
  copyByValue();
  known.emplace(source.Index(), target.Index());
}

void DocumentModelCopyManager::CopyCharacterFormatting(const CharacterProperties& source,
                                                       CharacterProperties& target) {
  CopyFormattingOnce(characterFormattingIndexes_, source, target,
                     source.IsUpdateLocked() || target.IsUpdateLocked(),
                     [&] { target.CopyFrom(MergedCharacterProperties(source)); });
}

void DocumentModelCopyManager::CopyParagraphFormatting(const ParagraphProperties& source,
                                                       ParagraphProperties& target) {
  const ParagraphFormattingBase& record = source.Info();
  // A source inside an update bracket has its edited record apart from the cached one.
  CopyFormattingOnce(
      paragraphFormattingIndexes_, source, target,
      source.IsUpdateLocked() || target.IsUpdateLocked() || &record != &source.InfoCore(),
      [&] { target.CopyFrom(MergedParagraphProperties(*record.Info(), record.Options())); });
}

int32_t DocumentModelCopyManager::CopyCharacterStyle(CharacterStyle& source) {
  UseFormattingModels(SourceModel(), TargetModel());
  const auto [slot, added] = characterStyleIndexes_.try_emplace(&source, -1);
  if (added) slot->second = source.Copy(TargetModel());
  return slot->second;
}

int32_t DocumentModelCopyManager::CopyParagraphStyle(ParagraphStyle& source) {
  UseFormattingModels(SourceModel(), TargetModel());
  const auto [slot, added] = paragraphStyleIndexes_.try_emplace(&source, -1);
  if (added) slot->second = source.Copy(TargetModel());
  return slot->second;
}

void DocumentModelCopyManager::UseFormattingModels(const CustomDocumentModel* source,
                                                   const CustomDocumentModel* target) {
  if (source == formattingSource_ && target == formattingTarget_) return;
  // Indexes of other models' caches mean nothing here.
  characterFormattingIndexes_.clear();
  paragraphFormattingIndexes_.clear();
  characterStyleIndexes_.clear();
  paragraphStyleIndexes_.clear();
  formattingSource_ = source;
  formattingTarget_ = target;
}

void DocumentModelCopyManager::OnTargetSectionInserted(Section* sourceSection,
                                                       Section* targetSection) {
  ++TargetPosition().ParagraphIndex;
  SimplePieceTable* source = SourcePieceTable();
  SimplePieceTable* target = TargetPieceTable();
  TextRunBase* sourceMark = source->Runs().GetItem(
      source->Paragraphs().GetItem(sourceSection->LastParagraphIndex())->LastRunIndex());
  TextRunBase* targetMark = target->Runs().GetItem(
      target->Paragraphs().GetItem(targetSection->LastParagraphIndex())->LastRunIndex());
  OnTargetRunInserted(sourceMark, targetMark);
}

std::unique_ptr<DocumentModelCopyManager> PieceTable::GetCopyManager(
    SimplePieceTable* sourcePieceTable, RichTextInsertOptions insertOptions) {
  switch (insertOptions) {
    case RichTextInsertOptions::KeepSourceFormatting:
      return std::make_unique<DocumentModelCopyManager>(
          sourcePieceTable, ParagraphNumerationCopyOptions::CopyAlways,
          FormattingCopyOptions::KeepSourceFormatting, this);
    case RichTextInsertOptions::MatchDestinationFormatting:
      return std::make_unique<DocumentModelCopyManager>(
          sourcePieceTable, ParagraphNumerationCopyOptions::CopyIfWholeSelected,
          FormattingCopyOptions::UseDestinationStyles, this);
  }
  return nullptr;
}

// Tables.

TableCopyHelper::TableCopyHelper(DocumentModelCopyManager* owner)
    : owner_(owner),
      infos_(1),
      targetStartParagraphIndex_(owner->TargetPosition().ParagraphIndex) {}

void TableCopyHelper::CopyTables(const RunInfo& sourceRunInfo) {
  const CustomDocumentCapabilitiesOptions* capabilities =
      owner_->TargetModel()->DocumentCapabilities();
  if (!capabilities->TablesAllowed() || !capabilities->ParagraphsAllowed()) return;
  auto* source = dynamic_cast<PieceTable*>(owner_->SourcePieceTable());
  PieceTable* target = owner_->FullTargetPieceTable();
  if (!source || !target) return;
  const int32_t start = sourceRunInfo.NormalizedStart().ParagraphIndex;
  const int32_t end = sourceRunInfo.NormalizedEnd().ParagraphIndex;
  const int32_t offset = start - targetStartParagraphIndex_;
  std::unique_ptr<TableCellNode> tree =
      source->GetTableCellsManager().GetCellSubTree(start, end, copyFromNestedLevel_);
  if (!tree) return;
  TableCell* parent = nullptr;
  if (tree->ChildCount() > 0)
    if (TableCell* first = tree->Child(0)->Cell()) {
      const int32_t i = std::max(0, first->StartParagraphIndex() - offset);
      if (i < target->Paragraphs().Count() - 1) parent = target->GetTableCellsManager().GetCell(i);
    }
  if (parent) copyFromNestedLevel_ = parent->GetTable()->NestedLevel() + 1;
  CopyNode(*tree, parent, sourceRunInfo, offset);
}

void TableCopyHelper::CopyNode(const TableCellNode& node, TableCell* parentCell,
                               const RunInfo& range, int32_t offset) {
  if (node.ChildCount() == 0) return;
  // A new nesting context for the tables inside the parent cell.
  struct Context {
    std::vector<TableCopyInfo>* infos;
    bool pushed;
    ~Context() {
      if (pushed) infos->pop_back();
    }
  } context{&infos_, parentCell != nullptr};
  if (context.pushed) infos_.emplace_back();
  SimplePieceTable* source = owner_->SourcePieceTable();
  auto* target = static_cast<PieceTable*>(owner_->TargetPieceTable());
  const int32_t startRun = range.NormalizedStart().RunIndex;
  const int32_t endRun = range.NormalizedEnd().RunIndex;
  for (int32_t i = 0; i < node.ChildCount(); ++i) {
    const TableCellNode& child = *node.Child(i);
    TableCell* cell = child.Cell();
    if (!cell) {
      CopyNode(child, parentCell, range, offset);
      continue;
    }
    const bool whole =
        source->Paragraphs().GetItem(cell->StartParagraphIndex())->FirstRunIndex() >= startRun &&
        source->Paragraphs().GetItem(cell->EndParagraphIndex())->LastRunIndex() <= endRun;
    if (!whole) {
      // The partly covered cell's text arrives as plain paragraphs.
      CopyNode(child, parentCell, range, offset);
      break;
    }
    if (IsNewTable(cell->GetTable())) {
      SetLastTargetTable(CreateTable(target, parentCell, cell));
      SetLastSourceTable(cell->GetTable());
    }
    if (IsNewRow(cell->Row())) {
      SetLastSourceRow(cell->Row());
      CreateRow(LastTargetTable(), cell->Row()->Properties(),
                cell->Row()->TablePropertiesException());
    }
    TableCell* targetCell =
        CreateCell(cell->StartParagraphIndex() - offset, cell->EndParagraphIndex() - offset, cell);
    SetLastSourceCell(cell);
    CopyNode(child, targetCell, range, offset);
  }
}

Table* TableCopyHelper::CreateTable(PieceTable* pieceTable, TableCell* targetParentCell,
                                    TableCell* sourceCell) {
  Table* table = pieceTable->CreateTableCore(targetParentCell);
  table->CopyProperties(*sourceCell->GetTable());
  return table;
}

TableRow* TableCopyHelper::CreateRow(Table* table, const TableRowProperties& sourceRowProperties,
                                     const TableProperties& sourceTablePropertiesException) {
  auto* target = static_cast<PieceTable*>(owner_->TargetPieceTable());
  TableRow* row = target->CreateTableRowCore(table, table->Rows().Count());
  row->Properties().CopyFrom(sourceRowProperties);
  row->TablePropertiesException().CopyFrom(sourceTablePropertiesException);
  return row;
}

TableCell* TableCopyHelper::CreateCell(int32_t startCellParagraphIndex, int32_t endParagraphIndex,
                                       TableCell* sourceCell) {
  auto* target = static_cast<PieceTable*>(owner_->TargetPieceTable());
  TableRow* row = LastTargetTable()->LastRow();
  TableCell* cell = target->CreateTableCellCore(row, row->Cells().Count(), startCellParagraphIndex,
                                                endParagraphIndex);
  cell->CopyProperties(*sourceCell);
  return cell;
}

}  // namespace qv::wp
