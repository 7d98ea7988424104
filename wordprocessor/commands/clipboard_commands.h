// Copy, Cut and Paste. Copy exports a temporary model holding only the selected content as
// RTF, plain text and the picture-scale list and puts them on the clipboard at once; Paste
// replaces the selection through a chain of converters (RTF, plain text, picture, metafile,
// picture files; a dropped data object first tries loading a dropped document), the first
// that can take the data inserting it; while the clipboard still holds this program's own
// copy, the RTF converter takes that copy directly instead of reading its RTF back. The drag
// commands keep dragged content as RTF text in one command and paste it from there with
// another.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/ui/services/clipboard.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/multi_commands.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/editing/paste_commands.h"

namespace qv::wp {

class OfficeImage;
class OpenXmlDocumentExporterOptions;
class PlainTextDocumentExporterOptions;
class RtfDocumentExporterOptions;
class SelectionRangeCollection;

// How a range of a document becomes a document of its own.
struct RichTextTextFragmentOptions {
  // False: partly selected fields give only the selected part of their results.
  bool AllowExtendingDocumentRange = true;
  bool PreserveOriginalNumbering = false;
};

// Copies sorted ranges of a story: the clipboard's formats, or one format at a time for the
// document interface's exports of ranges.
class CopySelectionManager {
 public:
  explicit CopySelectionManager(IRichTextControl* documentServer)
      : documentServer_(documentServer) {}
  bool FixLastParagraph = false;
  bool AllowCopyWholeFieldResult = false;
  bool KeepFieldCodeViewState = false;
  wp::DefaultPropertiesCopyOptions DefaultPropertiesCopyOptions =
      wp::DefaultPropertiesCopyOptions::Never;

  // The clipboard's content of the ranges, set in one call; nothing (the clipboard keeps its
  // content) when there are no ranges or the first is empty. When the RTF or the plain text
  // could not be written the user is told, and the other goes on the clipboard alone; when
  // nothing could be, the clipboard keeps its content and the user is told so.
  void CopyDocumentRange(PieceTable* pieceTable, const SelectionRangeCollection& ranges);
  // The content the clipboard would get, without writing it; RtfFailure(), TextFailure() and
  // CopyFailure() then tell what failed of the formats written at once and of the copy.
  platform::ui::ClipboardContent CreateClipboardContent(PieceTable* pieceTable,
                                                        const SelectionRangeCollection& ranges);
  // Empty on any error. With `imageSizes` the picture-scale list of the same copy too
  // (GetSuppressStoreImageSizeCollection's format).
  core::String GetRtfText(PieceTable* pieceTable, const SelectionRangeCollection& ranges,
                          bool raiseBeforeExport, bool raiseAfterExport,
                          RtfDocumentExporterOptions* options, core::String* imageSizes = nullptr);
  core::String GetPlainText(PieceTable* pieceTable, const SelectionRangeCollection& ranges,
                            const RichTextTextFragmentOptions* fragmentOptions,
                            PlainTextDocumentExporterOptions* options);
  // The exporter's errors pass on (the unsupported format while no writer is registered).
  std::vector<uint8_t> GetOpenXmlBytes(PieceTable* pieceTable,
                                       const SelectionRangeCollection& ranges,
                                       OpenXmlDocumentExporterOptions* options);
  // "h,v" per picture whose image is not stored with the document, pairs separated by ";".
  core::String GetSuppressStoreImageSizeCollection(PieceTable* pieceTable,
                                                   const SelectionRangeCollection& ranges);
  // Whether the RTF of the ranges is exported with the last paragraph's mark unselected: the
  // selection ends inside a paragraph.
  static bool LastParagraphRunNotSelected(const PieceTable& pieceTable,
                                          const SelectionRangeCollection& ranges);
  // Each range cut so that partly selected fields give only the selected part of their
  // results, never their codes.
  static std::unique_ptr<SelectionRangeCollection> TrimRangesToFields(
      const PieceTable& pieceTable, const SelectionRangeCollection& ranges);

  // The temporary model of the ranges (the caller owns it).
  std::unique_ptr<wp::DocumentModel> CreateDocumentModel(
      PieceTable* pieceTable, const SelectionRangeCollection& ranges,
      ParagraphNumerationCopyOptions numbering, FormattingCopyOptions formatting,
      const RichTextTextFragmentOptions* fragmentOptions, bool suppressFieldsUpdate);
  // The RTF writer's error of the last CreateClipboardContent that wrote the RTF at once.
  const core::String& RtfFailure() const { return rtfFailure_; }
  // The same for the plain text written at once.
  const core::String& TextFailure() const { return textFailure_; }
  // The error of the last CreateClipboardContent whose copy could not be made (no content).
  const core::String& CopyFailure() const { return copyFailure_; }

 private:
  IRichTextControl* documentServer_;
  core::String rtfFailure_;
  core::String textFailure_;
  core::String copyFailure_;
};

// One converter: its format, its source and whether the source holds its data.
class PasteContentCommandBase : public InsertObjectCommandBase {
 public:
  explicit PasteContentCommandBase(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(PasteContentCommandBase, None, u"sqeRichTextCommandPasteMenuCaption",
                      u"sqeRichTextCommandPasteDescription", {})
  virtual RichTextDocumentFormat Format() const = 0;
  virtual const std::shared_ptr<platform::ui::IPasteSource>& PasteSource() const {
    return pasteSource_;
  }
  virtual void SetPasteSource(std::shared_ptr<platform::ui::IPasteSource> value);
  virtual bool IsDataAvailable() const = 0;
  // Editable, the data there, then the protection of the selection.
  void UpdateUIStateCore(ICommandUIState& state) override;

 private:
  std::shared_ptr<platform::ui::IPasteSource> pasteSource_;
};

// A converter that hands the work to a piece-table paste command.
class PasteContentConvertedToDocumentModelCommandBase : public PasteContentCommandBase {
 public:
  using PasteContentCommandBase::PasteContentCommandBase;
  RichTextDocumentFormat Format() const override { return InnerCommand()->PasteFormat(); }
  const std::shared_ptr<platform::ui::IPasteSource>& PasteSource() const override {
    return InnerCommand()->PasteSource();
  }
  void SetPasteSource(std::shared_ptr<platform::ui::IPasteSource> value) override;
  bool IsDataAvailable() const override { return InnerCommand()->IsDataAvailable(); }
  virtual std::unique_ptr<PieceTablePasteContentConvertedToDocumentModelCommandBase>
  CreateInnerCommand() = 0;
  PieceTablePasteContentConvertedToDocumentModelCommandBase* InnerCommand() const;

 private:
  mutable std::unique_ptr<PieceTablePasteContentConvertedToDocumentModelCommandBase> inner_;
};

class PasteRtfTextCommand : public PasteContentConvertedToDocumentModelCommandBase {
 public:
  using PasteContentConvertedToDocumentModelCommandBase::
      PasteContentConvertedToDocumentModelCommandBase;
  QV_WP_COMMAND_CLASS(PasteRtfTextCommand, None, u"sqeRichTextCommandPasteRtfTextMenuCaption",
                      u"sqeRichTextCommandPasteRtfTextDescription", {})
  std::unique_ptr<PieceTablePasteContentConvertedToDocumentModelCommandBase> CreateInnerCommand()
      override;
  void ModifyModelCore() override;
};

class PastePlainTextCommand : public PasteContentCommandBase {
 public:
  using PasteContentCommandBase::PasteContentCommandBase;
  QV_WP_COMMAND_CLASS(PastePlainTextCommand, None, u"sqeRichTextCommandPastePlainTextMenuCaption",
                      u"sqeRichTextCommandPastePlainTextDescription", {})
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::PlainText; }
  bool IsDataAvailable() const override;
  void ModifyModelCore() override;
};

// A picture: decoded from the data the source holds under a picture type, scaled down to
// the caret's column.
class PasteImageCommand : public PasteContentCommandBase {
 public:
  using PasteContentCommandBase::PasteContentCommandBase;
  QV_WP_COMMAND_CLASS(PasteImageCommand, None, u"sqeRichTextCommandPasteImageMenuCaption",
                      u"sqeRichTextCommandPasteImageDescription", {})
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Undefined; }
  bool IsDataAvailable() const override;
  void ModifyModelCore() override;
  // Null when the source holds no decodable picture.
  virtual std::unique_ptr<OfficeImage> LoadClipboardImage();
  virtual int32_t GetImageScale(const OfficeImage& image, const core::Rect& bounds);
  virtual core::Rect GetImageBounds();
  // The caret's layout column; unbounded when it cannot be found.
  static core::Rect GetCaretColumnBounds(wp::CaretPosition* caret);
  // In percent, the largest whole one not above 100 that fits the bounds.
  static int32_t CalculateScaleToFit(core::Size size, const core::Rect& bounds);
  virtual bool InsertImage(std::unique_ptr<OfficeImage>& image);
  // False for no image or when inline pictures are not allowed (the image stays the caller's).
  virtual bool InsertImageWithinBounds(std::unique_ptr<OfficeImage>& image,
                                       const core::Rect& bounds);

 protected:
  // The picture data of the format, decoded; null when there is none.
  std::unique_ptr<OfficeImage> LoadImageOfFormat(core::StringView format);
};

// EMF or WMF data, read through the pictures' metafile reader.
class PasteMetafileCommand : public PasteImageCommand {
 public:
  using PasteImageCommand::PasteImageCommand;
  QV_WP_COMMAND_CLASS(PasteMetafileCommand, None,
                      u"sqeRichTextCommandPasteMetafileImageMenuCaption",
                      u"sqeRichTextCommandPasteMetafileImageDescription", {})
  bool IsDataAvailable() const override;
  std::unique_ptr<OfficeImage> LoadClipboardImage() override;
};

// The local files of the URI list, inserted as pictures where they decode as one.
class PasteImagesFromFilesCommand : public PasteContentCommandBase {
 public:
  using PasteContentCommandBase::PasteContentCommandBase;
  QV_WP_COMMAND_CLASS(PasteImagesFromFilesCommand, None, u"sqeRichTextCommandPasteFilesMenuCaption",
                      u"sqeRichTextCommandPasteFilesDescription", {})
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Undefined; }
  bool IsDataAvailable() const override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyModelCore() override;
  std::vector<core::String> FileNames() const;
};

// One dropped file of a format the model reads: loaded as the whole document. The run ends
// after the load (the old document's positions are gone); a failed load is reported.
class PasteLoadDocumentFromFileCommand : public PasteImagesFromFilesCommand {
 public:
  using PasteImagesFromFilesCommand::PasteImagesFromFilesCommand;
  bool IsDataAvailable() const override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
  void ModifyModelCore() override {}
  // Set by a run that loaded (or tried to load) a document.
  bool DocumentLoaded() const { return documentLoaded_; }

 private:
  bool documentLoaded_ = false;
};

// The converter chain over a paste source: the first available converter that completes
// ends the walk; one that raises lets the next try.
class PasteSelectionCoreCommand : public MultiCommand {
 public:
  PasteSelectionCoreCommand(IRichTextControl* control,
                            std::shared_ptr<platform::ui::IPasteSource> pasteSource);
  QV_WP_COMMAND_CLASS(PasteSelectionCoreCommand, None, u"sqeRichTextCommandPasteMenuCaption",
                      u"sqeRichTextCommandPasteDescription", {})
  RichTextDocumentFormat Format() const { return format_; }
  // A new value builds the converters again: Rtf or PlainText keep only theirs, another
  // format than Undefined none.
  void SetFormat(RichTextDocumentFormat value);
  const std::shared_ptr<platform::ui::IPasteSource>& PasteSource() const { return pasteSource_; }
  void CreateCommands() override;
  virtual void AddConverters();
  bool ExecuteCommand(Command& command, ICommandUIState& state) override;
  void ForceExecuteCore(ICommandUIState& state) override;
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteFirstAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAnyAvailable;
  }
  // After a run: every converter that tried raised; the last error's message.
  bool Failed() const { return failed_; }
  const core::String& FailureMessage() const { return failureMessage_; }
  // After a run: a dropped document was loaded over the old one.
  bool DocumentReplaced() const { return documentReplaced_; }
  // After a run: the format of the converter that pasted; Undefined when none did.
  RichTextDocumentFormat PastedFormat() const { return pastedFormat_; }

 protected:
  template <typename T>
  void AddConverter() {
    auto converter = std::make_unique<T>(RichTextControl());
    if (format_ == RichTextDocumentFormat::Undefined || converter->Format() == format_)
      Commands().push_back(std::move(converter));
  }
  void AssignPasteSource();

 private:
  RichTextDocumentFormat format_ = RichTextDocumentFormat::Undefined;
  std::shared_ptr<platform::ui::IPasteSource> pasteSource_;
  bool anyRaised_ = false;
  bool completed_ = false;
  bool failed_ = false;
  bool documentReplaced_ = false;
  RichTextDocumentFormat pastedFormat_ = RichTextDocumentFormat::Undefined;
  core::String failureMessage_;
};

// The chain over a dropped data object: a dropped document first, no metafile converter.
class PasteDataObjectCoreCommand : public PasteSelectionCoreCommand {
 public:
  PasteDataObjectCoreCommand(IRichTextControl* control, platform::ui::ClipboardContent dataObject);
  void AddConverters() override;
};

// Paste: the selection deleted and the chain run, one undo step. When every converter
// raised, the step is taken back and the error reported through the control.
class PasteSelectionCommand : public TransactedInsertObjectCommand {
 public:
  explicit PasteSelectionCommand(IRichTextControl* control);
  // Over another source than the control's clipboard (a dropped data object, say).
  PasteSelectionCommand(IRichTextControl* control,
                        std::shared_ptr<platform::ui::IPasteSource> pasteSource);
  QV_WP_COMMAND_CLASS(PasteSelectionCommand, PasteSelection, u"sqeRichTextCommandPasteMenuCaption",
                      u"sqeRichTextCommandPasteDescription", u"Edit\\Paste.png")
  RichTextDocumentFormat Format() const;
  void SetFormat(RichTextDocumentFormat value);
  bool KeepLastParagraph() const override { return false; }
  std::unique_ptr<Command> CreateDeleteCommand() override;
  std::unique_ptr<Command> CreateInsertCommand() override;
  void UpdateUIState(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
  PasteSelectionCoreCommand* Chain() const;

 private:
  std::shared_ptr<platform::ui::IPasteSource> pasteSource_;
};

class CopySelectionCommand : public RichTextCaretBasedCommand {
 public:
  explicit CopySelectionCommand(IRichTextControl* control);
  ~CopySelectionCommand() override;
  QV_WP_COMMAND_CLASS(CopySelectionCommand, CopySelection,
                      u"sqeRichTextCommandCopySelectionMenuCaption",
                      u"sqeRichTextCommandCopySelectionDescription", u"Edit\\Copy.png")
  bool FixLastParagraph() const { return manager_->FixLastParagraph; }
  void SetFixLastParagraph(bool value) { manager_->FixLastParagraph = value; }
  virtual std::unique_ptr<CopySelectionManager> CreateCopySelectionManager();
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;

 private:
  std::unique_ptr<CopySelectionManager> manager_;
};

// Copy, then the selection's deletion (its own undo step).
class CutSelectionCommand : public MultiCommand {
 public:
  explicit CutSelectionCommand(IRichTextControl* control) : MultiCommand(control) { Initialize(); }
  QV_WP_COMMAND_CLASS(CutSelectionCommand, CutSelection,
                      u"sqeRichTextCommandCutSelectionMenuCaption",
                      u"sqeRichTextCommandCutSelectionDescription", u"Edit\\Cut.png")
  void CreateCommands() override;
  void UpdateUIState(ICommandUIState& state) override;
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteAllAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAllAvailable;
  }
};

// Keeps the selection as RTF text and its picture-scale list (for a drag).
class CopyAndSaveContentCommand : public RichTextCaretBasedCommand {
 public:
  using RichTextCaretBasedCommand::RichTextCaretBasedCommand;
  // Made by code only: the internal error texts.
  static core::String GetMenuCaption() { return u"An internal error occurred"; }
  static core::String GetDescription() { return GetMenuCaption(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  const core::String& RtfText() const { return rtfText_; }
  const core::String& SuppressStoreImageSizeCollection() const { return imageSizes_; }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;

 private:
  core::String rtfText_;
  core::String imageSizes_;
};

// The RTF paste with its data from a copy-and-save command.
class PieceTablePasteSavedContentCommand : public PieceTablePasteRtfTextCommand {
 public:
  PieceTablePasteSavedContentCommand(wp::PieceTable* pieceTable,
                                     CopyAndSaveContentCommand* copyCommand)
      : PieceTablePasteRtfTextCommand(pieceTable), copyCommand_(copyCommand) {}
  bool IsDataAvailable() const override;

 protected:
  String GetImageSizesText() override;
  std::unique_ptr<platform::ui::ClipboardStringContent> GetContent() override;

 private:
  CopyAndSaveContentCommand* copyCommand_;
};

class PasteSavedContentCommand : public PasteRtfTextCommand {
 public:
  PasteSavedContentCommand(IRichTextControl* control, CopyAndSaveContentCommand* copyCommand)
      : PasteRtfTextCommand(control), copyCommand_(copyCommand) {}
  // Made by code only: the internal error texts.
  static core::String GetMenuCaption() { return u"An internal error occurred"; }
  static core::String GetDescription() { return GetMenuCaption(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  std::unique_ptr<PieceTablePasteContentConvertedToDocumentModelCommandBase> CreateInnerCommand()
      override;

 private:
  CopyAndSaveContentCommand* copyCommand_;
};

// The clipboard commands of the table's selection and clipboard batch.
void RegisterClipboardCommands(CommandTable& table);

}  // namespace qv::wp
