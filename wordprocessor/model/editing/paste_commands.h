// Bringing content from outside into a story: the command that copies the main story of a
// separate (intermediate) model into a story at a log position, and the paste commands that
// first read clipboard content into such a model through the format's importer.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/editing/commands.h"
#include "wordprocessor/model/editing/document_model_commands.h"
#include "wordprocessor/model/options/capability_options.h"

namespace qv::platform::ui {
class ClipboardStringContent;
class IPasteSource;
}  // namespace qv::platform::ui

namespace qv::wp {

class DocumentModel;
class DocumentModelCopyManager;
class PieceTable;

// Copies the whole main story of the source model into the target story at the log
// position, through the target's copy manager and the source's section copy. By default the
// source's final paragraph mark stays behind, so the source's last paragraph ends in the
// target paragraph at the position, which keeps its own mark and properties. The source
// model belongs to the caller; the caller sets the flags before Execute.
class PieceTableInsertContentConvertedToDocumentModelCommand
    : public PieceTableInsertObjectAtLogPositionCommand {
 public:
  // The argument error for "logPosition" for a negative position.
  PieceTableInsertContentConvertedToDocumentModelCommand(wp::PieceTable* targetPieceTable,
                                                         wp::DocumentModel* sourceModel,
                                                         int32_t logPosition,
                                                         RichTextInsertOptions insertOptions,
                                                         bool forceVisible);
  // Matching the destination's formatting.
  PieceTableInsertContentConvertedToDocumentModelCommand(wp::PieceTable* targetPieceTable,
                                                         wp::DocumentModel* sourceModel,
                                                         int32_t logPosition, bool forceVisible);

  wp::PieceTable* PieceTable() const;
  wp::DocumentModel* SourceModel() const { return sourceModel_; }
  RichTextInsertOptions InsertOptions() const { return insertOptions_; }
  // Fields of the copy are updated as pasted from a web browser.
  bool PasteFromIE() const { return pasteFromIE_; }
  void SetPasteFromIE(bool value) { pasteFromIE_ = value; }
  // Fields around the insertion point are not updated (the copy updates only the copied
  // fields so far).
  bool SuppressParentFieldsUpdate() const { return suppressParentFieldsUpdate_; }
  void SetSuppressParentFieldsUpdate(bool value) { suppressParentFieldsUpdate_ = value; }
  // The source's final paragraph mark is copied too.
  bool CopyLastParagraph() const { return copyLastParagraph_; }
  void SetCopyLastParagraph(bool value) { copyLastParagraph_ = value; }
  bool SuppressFieldsUpdate() const { return suppressFieldsUpdate_; }
  void SetSuppressFieldsUpdate(bool value) { suppressFieldsUpdate_ = value; }
  bool SuppressCopySectionProperties() const { return suppressCopySectionProperties_; }
  void SetSuppressCopySectionProperties(bool value) { suppressCopySectionProperties_ = value; }
  // The source is an intermediate model the program made itself.
  bool CopyBetweenInternalModels() const { return copyBetweenInternalModels_; }
  void SetCopyBetweenInternalModels(bool value) { copyBetweenInternalModels_ = value; }
  // The content of one table cell is merged into another cell.
  bool IsMergingTableCell() const { return isMergingTableCell_; }
  void SetIsMergingTableCell(bool value) { isMergingTableCell_ = value; }
  bool RemoveLeadingPageBreak() const { return removeLeadingPageBreak_; }
  void SetRemoveLeadingPageBreak(bool value) { removeLeadingPageBreak_ = value; }

  // The length of the model's whole main story, its final paragraph mark included.
  static int32_t GetDocumentLength(const wp::DocumentModel& model);

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::None;
  }
  void ExecuteCore() override;
  // The section copy of the source's story from its start over `documentLength` (less the
  // final mark unless CopyLastParagraph) to the manager's target position.
  void CopyDocumentModelContent(DocumentModelCopyManager& copyManager, int32_t documentLength);

 private:
  wp::DocumentModel* sourceModel_;
  RichTextInsertOptions insertOptions_;
  bool pasteFromIE_ = false;
  bool suppressParentFieldsUpdate_ = false;
  bool copyLastParagraph_ = false;
  bool suppressFieldsUpdate_ = false;
  bool suppressCopySectionProperties_ = false;
  bool copyBetweenInternalModels_ = false;
  bool isMergingTableCell_ = false;
  bool removeLeadingPageBreak_ = false;
};

// Reads its content from a paste source, which is empty until the creator gives it one.
class PieceTablePasteContentCommand : public PieceTableCommand {
 public:
  explicit PieceTablePasteContentCommand(wp::PieceTable* pieceTable);
  ~PieceTablePasteContentCommand() override;

  const std::shared_ptr<platform::ui::IPasteSource>& PasteSource() const { return pasteSource_; }
  // Null stands for the empty source.
  void SetPasteSource(std::shared_ptr<platform::ui::IPasteSource> value);

  virtual RichTextDocumentFormat PasteFormat() const = 0;
  // The source holds data of the command's format.
  virtual bool IsDataAvailable() const = 0;

 private:
  std::shared_ptr<platform::ui::IPasteSource> pasteSource_;
};

// Pastes by making an intermediate model of the content and inserting that model's main
// story at the end of the target's active selection, all in this command's one update and
// undo step. Nothing is pasted when no model comes of the content.
class PieceTablePasteContentConvertedToDocumentModelCommandBase
    : public PieceTablePasteContentCommand {
 public:
  // With the insert options of the target's copy-paste options.
  explicit PieceTablePasteContentConvertedToDocumentModelCommandBase(wp::PieceTable* pieceTable);
  PieceTablePasteContentConvertedToDocumentModelCommandBase(wp::PieceTable* pieceTable,
                                                            RichTextInsertOptions insertOptions);

  RichTextInsertOptions InsertOptions() const { return insertOptions_; }
  bool CopyBetweenInternalModels() const { return copyBetweenInternalModels_; }
  void SetCopyBetweenInternalModels(bool value) { copyBetweenInternalModels_ = value; }
  // A pasted single floating object is anchored at the start of its paragraph, set off from
  // a like object already there.
  bool ForceInsertFloatingObjectAtParagraphStart() const {
    return forceInsertFloatingObjectAtParagraphStart_;
  }
  void SetForceInsertFloatingObjectAtParagraphStart(bool value) {
    forceInsertFloatingObjectAtParagraphStart_ = value;
  }
  bool PasteFromIE() const { return pasteFromIE_; }
  void SetPasteFromIE(bool value) { pasteFromIE_ = value; }

  // How far a pasted floating object is set off from a like one, in documents units.
  static constexpr int32_t kRepeatedFloatingObjectOffset = 50;

 protected:
  void ExecuteCore() override;
  void PrepareExecution() override {}
  void PrepareChanges() override {}
  void FinishChanges() override {}

  // Null when the content gives no model.
  virtual std::unique_ptr<wp::DocumentModel> CreateSourceDocumentModel(
      const String& imageSizesText) = 0;
  virtual std::unique_ptr<PieceTableInsertContentConvertedToDocumentModelCommand>
  CreateInsertContentCommand(int32_t logPosition, wp::DocumentModel* sourceModel, bool pasteFromIE,
                             bool suppressFieldsUpdate);
  // The picture scales the content's own copy wrote; none here.
  virtual String GetImageSizesText() { return {}; }
  // Inserts the model's main story at the position (nothing for a null model).
  virtual void PasteDocumentModel(wp::DocumentModel* model, int32_t logPosition,
                                  const String& imageSizesText);
  // Gives the model's inline pictures whose images are not stored the scales of the text.
  virtual void ApplyImageSizes(wp::DocumentModel* model, const String& imageSizesText);
  // True unless the model's story ends with an empty paragraph after ordinary text and the
  // target does not keep its own section settings.
  virtual bool ShouldSuppressCopySectionProperties(wp::DocumentModel* model);
  // The model is one floating object anchored in an otherwise empty paragraph.
  static bool IsSingleFloatingObject(const wp::DocumentModel& model);

 private:
  // Sets the model's one floating object off from each like object anchored at the start of
  // the target paragraph.
  void PlaceAmongLeadingAnchors(wp::DocumentModel& model, int32_t paragraphIndex);

  bool copyBetweenInternalModels_ = false;
  bool forceInsertFloatingObjectAtParagraphStart_ = false;
  RichTextInsertOptions insertOptions_;
  bool pasteFromIE_ = false;
};

// Content that arrives as one string.
class PieceTablePasteTextContentConvertedToDocumentModelCommandBase
    : public PieceTablePasteContentConvertedToDocumentModelCommandBase {
 public:
  using PieceTablePasteContentConvertedToDocumentModelCommandBase::
      PieceTablePasteContentConvertedToDocumentModelCommandBase;

  // Pastes the content at the position without the clipboard (a saved copy, say); the
  // model made of it is freed afterwards. Meant to run inside this command's update.
  virtual void PasteContent(const platform::ui::ClipboardStringContent* content,
                            int32_t logPosition, const String& imageSizesText);

 protected:
  std::unique_ptr<wp::DocumentModel> CreateSourceDocumentModel(
      const String& imageSizesText) override;
  // A new intermediate model of the content; null for no content or an empty string.
  virtual std::unique_ptr<wp::DocumentModel> CreateModelFromContent(
      const platform::ui::ClipboardStringContent* content, const String& imageSizesText);
  // Null when the source holds none.
  virtual std::unique_ptr<platform::ui::ClipboardStringContent> GetContent() = 0;
  virtual void ImportContent(wp::DocumentModel* model,
                             const platform::ui::ClipboardStringContent& content,
                             const String& imageSizesText) = 0;
};

// Pastes the source's "Rich Text Format" data through the RTF importer.
class PieceTablePasteRtfTextCommand
    : public PieceTablePasteTextContentConvertedToDocumentModelCommandBase {
 public:
  using PieceTablePasteTextContentConvertedToDocumentModelCommandBase::
      PieceTablePasteTextContentConvertedToDocumentModelCommandBase;

  RichTextDocumentFormat PasteFormat() const override { return RichTextDocumentFormat::Rtf; }
  bool IsDataAvailable() const override;

 protected:
  String GetImageSizesText() override;
  std::unique_ptr<platform::ui::ClipboardStringContent> GetContent() override;
  // The unsupported-format error when no RTF importer is registered; the importer's
  // errors pass on.
  void ImportContent(wp::DocumentModel* model, const platform::ui::ClipboardStringContent& content,
                     const String& imageSizesText) override;
};

// The picture scales a copy hands to its paste: for each inline picture whose image is not
// stored with the document, its horizontal and vertical scale in percent, "h,v" with the
// pictures' pairs separated by ";".
String FormatImageSizesText(const PieceTable& pieceTable, int32_t logPosition, int32_t length);
// The pairs of the text in order; a missing or unreadable number reads as 1.
std::vector<std::pair<float, float>> ParseImageSizesText(const String& text);

}  // namespace qv::wp
