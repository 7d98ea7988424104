// Copying a story range into another document.
#include "wordprocessor/model/editing/document_model_copy_command.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/editing/copy_operations.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {

DocumentModelCopyOptions& DocumentModelCopyOptions::operator=(
    const DocumentModelCopyOptions& other) {
  if (this == &other) return *this;
  if (other.ownRanges_) {
    auto ranges = std::make_unique<SelectionRangeCollection>();
    for (int32_t i = 0; i < other.ownRanges_->Count(); ++i)
      ranges->Add(other.ownRanges_->Items(i)->From(), other.ownRanges_->Items(i)->Length());
    ownRanges_ = std::move(ranges);
    selectionRanges_ = ownRanges_.get();
  } else {
    ownRanges_.reset();
    selectionRanges_ = other.selectionRanges_;
  }
  copyDocumentVariables_ = other.copyDocumentVariables_;
  paragraphNumerationCopyOptions_ = other.paragraphNumerationCopyOptions_;
  defaultPropertiesCopyOptions_ = other.defaultPropertiesCopyOptions_;
  formattingCopyOptions_ = other.formattingCopyOptions_;
  return *this;
}

void CopyParagraphsText(const SimplePieceTable& source, int32_t firstParagraphIndex,
                        int32_t lastParagraphIndex, SimplePieceTable& target) {
  const auto& paragraphs = source.Paragraphs();
  for (int32_t p = firstParagraphIndex; p <= lastParagraphIndex; ++p) {
    const SimpleParagraph* paragraph = paragraphs.GetItem(p);
    if (p > firstParagraphIndex) target.InsertParagraph(target.DocumentEndLogPosition());
    String text;
    for (int32_t r = paragraph->FirstRunIndex(); r < paragraph->LastRunIndex(); ++r)
      text += source.GetRunText(r);
    if (!text.empty()) target.InsertText(target.DocumentEndLogPosition(), text);
  }
}

void CopyWholeStory(PieceTable* source, PieceTable* target,
                    const DocumentModelPosition& position) {
  DocumentModelCopyManager manager(source, ParagraphNumerationCopyOptions::CopyAlways,
                                   FormattingCopyOptions::UseDestinationStyles, target);
  manager.TargetPosition() = position;
  std::unique_ptr<CopySectionOperation> operation =
      source->DocumentModel()->CreateCopySectionOperation(&manager);
  operation->SetFixLastParagraph(true);
  const int32_t start = source->DocumentStartLogPosition();
  operation->Execute(start, source->DocumentEndLogPosition() - start + 1, false);
}

DocumentModelCopyCommand::DocumentModelCopyCommand(wp::PieceTable* sourcePieceTable,
                                                   wp::DocumentModel* target,
                                                   const DocumentModelCopyOptions& options)
    : PieceTableCommand(sourcePieceTable), target_(target), options_(options) {}

DocumentModelCopyCommand::~DocumentModelCopyCommand() = default;

std::unique_ptr<DocumentModelCopyCommand> DocumentModel::CreateDocumentModelCopyCommand(
    PieceTable* sourcePieceTable, DocumentModel* target, const DocumentModelCopyOptions& options) {
  return std::make_unique<DocumentModelCopyCommand>(sourcePieceTable, target, options);
}

std::unique_ptr<CopyBookmarksOperation> DocumentModelCopyCommand::CreateCopyBookmarksOperation(
    DocumentModelCopyManager* copyManager) {
  return std::make_unique<CopyBookmarksOperation>(copyManager);
}

void DocumentModelCopyCommand::Execute() {
  // An empty history keeps no record anyway (the copy operations swap it for the time they
  // need one); a normal one is switched off for the whole command.
  DocumentHistory* history = DocumentModel()->History();
  if (dynamic_cast<EmptyHistory*>(history)) {
    PieceTableCommand::Execute();
    return;
  }
  history->DisableHistory();
  try {
    PieceTableCommand::Execute();
  } catch (...) {
    history->EnableHistory();
    throw;
  }
  history->EnableHistory();
}

void DocumentModelCopyCommand::ExecuteCore() {
  wp::DocumentModel* source = DocumentModel();
  if (options_.DefaultPropertiesCopyOptions() == DefaultPropertiesCopyOptions::Always)
    ReplaceDefaultProperties(target_, source);
  // The default list goes before the styles: a list style taken over may bring its list
  // into the target, which must not be the one deleted.
  target_->DeleteDefaultNumberingList(target_->NumberingLists());
  ReplaceDefaultStyles(target_, source);
  if (options_.CopyDocumentVariables()) {
    DocumentVariableCollection& variables = source->Variables();
    for (const String& name : variables.GetVariableNames())
      target_->Variables().Add(name, variables.GetItem(name));
  }

  DocumentModelCopyManager manager(PieceTable(), options_.ParagraphNumerationCopyOptions(),
                                   options_.FormattingCopyOptions(), target_->MainPieceTable());
  manager.GetTableCopyHelper().SetCopyFromNestedLevel(tableCopyFromNestedLevel_);
  std::unique_ptr<CopySectionOperation> operation = source->CreateCopySectionOperation(&manager);
  operation->SetShouldCopyBookmarks(false);
  operation->SetSuppressFieldsUpdate(suppressFieldsUpdate_);
  operation->SetAllowCopyWholeFieldResult(allowCopyWholeFieldResult_);
  operation->SetRemoveLeadingPageBreak(removeLeadingPageBreak_);
  operation->SetUpdateFieldOperationType(updateFieldOperationType_);

  const SelectionRangeCollection& ranges = options_.SelectionRanges();
  std::vector<DocumentModelPosition> starts;
  starts.reserve(static_cast<size_t>(ranges.Count()));
  for (int32_t i = 0; i < ranges.Count(); ++i) {
    const SelectionRange* range = ranges.Items(i);
    // Where this range's copy begins; a paragraph put in front of a table this range
    // starts with moves it one on.
    DocumentModelPosition start = manager.TargetPosition();
    const bool insertedBefore = manager.ParagraphWasInsertedBeforeTable();
    manager.SetParagraphWasInsertedBeforeTable(false);
    operation->Execute(range->From(), range->Length(), false);
    if (manager.ParagraphWasInsertedBeforeTable()) {
      ++start.LogPosition;
      ++start.RunIndex;
      ++start.ParagraphIndex;
      start.RunStartLogPosition = start.LogPosition;
    } else {
      manager.SetParagraphWasInsertedBeforeTable(insertedBefore);
    }
    starts.push_back(start);
  }
  if (auto* active = dynamic_cast<wp::PieceTable*>(target_->GetActivePieceTableCore()))
    FixCopiedTables(active);

  for (int32_t i = 0; i < ranges.Count(); ++i) {
    const SelectionRange* range = ranges.Items(i);
    std::unique_ptr<CopyBookmarksOperation> bookmarks = CreateCopyBookmarksOperation(&manager);
    bookmarks->SetTargetBookmarksPosition(starts[static_cast<size_t>(i)]);
    bookmarks->Execute(range->From(), range->Length(), false);
  }
  if (updateIntervals_)
    for (CustomPieceTable* story : target_->GetPieceTables(true))
      if (auto* full = dynamic_cast<wp::PieceTable*>(story)) full->UpdateIntervals();
  {
    struct RestoreForceNotify {
      wp::DocumentModel* model;
      bool value;
      ~RestoreForceNotify() { model->SetForceNotifyStructureChanged(value); }
    } restore{target_, target_->ForceNotifyStructureChanged()};
    target_->SetForceNotifyStructureChanged(true);
    operation->AfterBookmarkCopied();
  }
  operation.reset();
  if (fixLastParagraph_) static_cast<wp::PieceTable*>(target_->MainPart())->FixLastParagraph();
}

void DocumentModelCopyCommand::ReplaceDefaultProperties(wp::DocumentModel* target,
                                                        wp::DocumentModel* source) {
  DocumentHistory* history = target->History();
  history->DisableHistory();
  try {
    InModelBatch(target, [&] {
      const CharacterFormattingBase& character = source->DefaultCharacterProperties().Info();
      target->DefaultCharacterProperties().CopyFrom(
          MergedCharacterProperties(*character.Info(), character.Options()));
      const ParagraphFormattingBase& paragraph = source->DefaultParagraphProperties().Info();
      target->DefaultParagraphProperties().CopyFrom(
          MergedParagraphProperties(*paragraph.Info(), paragraph.Options()));
      target->GetDefaultTableCellProperties().CopyFrom(source->GetDefaultTableCellProperties());
      target->GetDefaultTableProperties().CopyFrom(source->GetDefaultTableProperties());
      target->GetDefaultTableRowProperties().CopyFrom(source->GetDefaultTableRowProperties());
      target->GetDocumentSettings().CopyFrom(source->GetDocumentSettings().Info());
    });
  } catch (...) {
    history->EnableHistory();
    throw;
  }
  history->EnableHistory();
}

namespace {

// Each style of the target that has a namesake in the source takes its properties.
template <typename Style, typename Collection, typename Take>
void ReplaceNamesakeStyles(Collection& target, const Collection& source, Take take) {
  for (int32_t i = 0; i < target.Count(); ++i) {
    auto* style = static_cast<Style*>(target.GetItem(i));
    const int32_t index = source.GetStyleIndexByName(style->StyleName());
    if (index >= 0) take(*style, *static_cast<Style*>(source.GetItem(index)));
  }
}

}  // namespace

void DocumentModelCopyCommand::ReplaceDefaultStyles(wp::DocumentModel* target,
                                                    wp::DocumentModel* source) {
  InModelBatch(target, [&] {
    ReplaceNamesakeStyles<CharacterStyle>(
        target->CharacterStyles(), source->CharacterStyles(),
        [](CharacterStyle& style, CharacterStyle& from) { style.CopyProperties(from); });
    const auto paragraphBased = [](ParagraphPropertiesBasedStyle& style,
                                   ParagraphPropertiesBasedStyle& from) {
      style.CopyProperties(from);
    };
    ReplaceNamesakeStyles<ParagraphStyle>(target->ParagraphStyles(), source->ParagraphStyles(),
                                          paragraphBased);
    ReplaceNamesakeStyles<TableStyle>(target->TableStyles(), source->TableStyles(), paragraphBased);
    ReplaceNamesakeStyles<TableCellStyle>(target->TableCellStyles(), source->TableCellStyles(),
                                          paragraphBased);
    // A list style's list index means a list of its own model: the target's style points
    // to the target's list matching the source style's list.
    ReplaceNamesakeStyles<NumberingListStyle>(
        target->NumberingListStyles(), source->NumberingListStyles(),
        [&](NumberingListStyle& style, NumberingListStyle& from) {
          const int32_t list = from.NumberingListIndex();
          const int32_t index = list < 0 || list >= source->NumberingLists().Count()
                                    ? -2
                                    : source->GetNumberingListIndex(target, list, INT32_MAX);
          style.SetNumberingListIndex(index < 0 ? -2 : index);
        });
  });
}

void DocumentModelCopyCommand::FixCopiedTables(wp::PieceTable* pieceTable) {
  InModelBatch(pieceTable->DocumentModel(), [&] {
    TableCollection& tables = pieceTable->Tables();
    for (int32_t t = 0; t < tables.Count(); ++t) {
      Table* table = tables.Items(t);
      const int32_t total = table->FindTotalColumnsCountInTable();
      table->ForEachRow([&](TableRow& row) {
        if (!row.LastCell()) return;
        const int32_t covered = table->GetTotalCellsInRowConsiderGrid(&row);
        if (covered < total) row.SetGridAfter(total + row.GridAfter() - covered);
      });
      table->Normalize();
      table->NormalizeCellColumnSpans();
      table->NormalizeTableCellVerticalMerging();
    }
  });
}

}  // namespace qv::wp
