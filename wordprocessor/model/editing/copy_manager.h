// The state of one copy job from a source story into a target story: the two stories, the
// copy options and the running target position where the next copied element goes.
#pragma once

#include <cstdint>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class SimpleDocumentModel;
class SimplePieceTable;

enum class ParagraphNumerationCopyOptions : uint8_t { CopyAlways, CopyIfWholeSelected };
enum class FormattingCopyOptions : uint8_t { KeepSourceFormatting, UseDestinationStyles };

// Refers to both stories without owning them. The target position starts at the target
// story's start.
class DocumentModelCopyManager {
 public:
  DocumentModelCopyManager(SimplePieceTable* sourcePieceTable,
                           ParagraphNumerationCopyOptions paragraphNumerationCopyOptions,
                           FormattingCopyOptions formattingCopyOptions,
                           SimplePieceTable* targetPieceTable);
  DocumentModelCopyManager(const DocumentModelCopyManager&) = delete;
  DocumentModelCopyManager& operator=(const DocumentModelCopyManager&) = delete;
  virtual ~DocumentModelCopyManager() = default;

  SimplePieceTable* SourcePieceTable() const { return sourcePieceTable_; }
  SimplePieceTable* TargetPieceTable() const { return targetPieceTable_; }
  SimpleDocumentModel* SourceModel() const;
  SimpleDocumentModel* TargetModel() const;
  ParagraphNumerationCopyOptions GetParagraphNumerationCopyOptions() const {
    return paragraphNumerationCopyOptions_;
  }
  FormattingCopyOptions GetFormattingCopyOptions() const { return formattingCopyOptions_; }
  DocumentModelPosition& TargetPosition() { return targetPosition_; }

 private:
  SimplePieceTable* sourcePieceTable_;
  SimplePieceTable* targetPieceTable_;
  ParagraphNumerationCopyOptions paragraphNumerationCopyOptions_;
  FormattingCopyOptions formattingCopyOptions_;
  DocumentModelPosition targetPosition_;
};

}  // namespace qv::wp
