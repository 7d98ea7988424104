// Copy through a temporary model, Cut, and Paste through the converter chain.
#include "wordprocessor/commands/clipboard_commands.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <mutex>

#include "core/ascii.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/text/encoding.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/delete_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// The copy manager.

namespace {

// Forwards a temporary model's notifications to the control for as long as it lives: the
// document variables always, the export notifications when asked.
class ControlNotificationsForward {
 public:
  ControlNotificationsForward(DocumentModel& model, InnerRichTextControl* control, bool exports)
      : model_(model), control_(control) {
    if (!control_) return;
    variables_ = model_.OnCalculateDocumentVariable.Add(
        [control](void*, CalculateDocumentVariableEventArgs& args) {
          if (!args.Handled()) control->OnCalculateDocumentVariable.Invoke(control, args);
        });
    if (!exports) return;
    exports_ = true;
    beforeExport_ = model_.OnBeforeExport.Add([control](void*, BeforeExportEventArgs& args) {
      control->OnBeforeExport.Invoke(control, args);
    });
    afterExport_ = model_.OnAfterExport.Add(
        [control](void*, EventArgs& args) { control->OnAfterExport.Invoke(control, args); });
  }
  ~ControlNotificationsForward() {
    if (!control_) return;
    model_.OnCalculateDocumentVariable.Remove(variables_);
    if (!exports_) return;
    model_.OnBeforeExport.Remove(beforeExport_);
    model_.OnAfterExport.Remove(afterExport_);
  }
  ControlNotificationsForward(const ControlNotificationsForward&) = delete;
  ControlNotificationsForward& operator=(const ControlNotificationsForward&) = delete;

 private:
  DocumentModel& model_;
  InnerRichTextControl* control_;
  bool exports_ = false;
  uint64_t variables_ = 0;
  uint64_t beforeExport_ = 0;
  uint64_t afterExport_ = 0;
};

// The field's parts in log positions: its start mark, the end of its code (the separator),
// the first position of its result and its end mark.
struct ClipboardFieldBounds {
  int32_t Start = 0;
  int32_t CodeEnd = 0;
  int32_t ResultStart = 0;
  int32_t ResultEnd = 0;
};

ClipboardFieldBounds ClipboardBoundsOf(const PieceTable& story, const Field& field) {
  return {story.GetRunLogPosition(field.Code().Start()),
          story.GetRunLogPosition(field.Code().End()),
          story.GetRunLogPosition(field.Result().Start()),
          story.GetRunLogPosition(field.Result().End())};
}

// The range [from, end) touches the field only partly: it lies neither wholly in the code,
// nor wholly in the result, nor covers the whole field.
bool ClipboardTouchesPartly(const ClipboardFieldBounds& f, int32_t from, int32_t end) {
  const bool inCode = from > f.Start && end <= f.CodeEnd;
  const bool inResult = from >= f.ResultStart && end <= f.ResultEnd;
  const bool whole = from <= f.Start && end > f.ResultEnd;
  return !inCode && !inResult && !whole;
}

}  // namespace

std::unique_ptr<SelectionRangeCollection> CopySelectionManager::TrimRangesToFields(
    const PieceTable& story, const SelectionRangeCollection& ranges) {
  auto trimmed = std::make_unique<SelectionRangeCollection>();
  for (int32_t i = 0; i < ranges.Count(); ++i) {
    const int32_t from = ranges.Items(i)->From();
    const int32_t end = ranges.Items(i)->End();
    if (end <= from) {
      trimmed->Add(from, end - from);
      continue;
    }
    int32_t f = from;
    const int32_t firstRun =
        DocumentModelPosition::FromLogPosition(const_cast<PieceTable*>(&story), from).RunIndex;
    if (const Field* g = story.FindFieldByRunIndex(firstRun)) {
      const ClipboardFieldBounds bounds = ClipboardBoundsOf(story, *g);
      if (ClipboardTouchesPartly(bounds, from, end)) {
        const int32_t s = std::max(f, bounds.ResultStart);
        const int32_t e = std::min(end, bounds.ResultEnd);
        if (s < e) trimmed->Add(s, e - s);
        f = std::max(f, e + 1);
      }
    }
    const int32_t lastRun =
        DocumentModelPosition::FromLogPosition(const_cast<PieceTable*>(&story), end - 1).RunIndex;
    const Field* h = story.FindFieldByRunIndex(lastRun);
    if (h && ClipboardTouchesPartly(ClipboardBoundsOf(story, *h), from, end)) {
      const ClipboardFieldBounds bounds = ClipboardBoundsOf(story, *h);
      if (f < bounds.Start) {
        trimmed->Add(f, bounds.Start - f);
        if (bounds.ResultStart < end) trimmed->Add(bounds.ResultStart, end - bounds.ResultStart);
      } else if (f < end && f >= bounds.ResultStart) {
        trimmed->Add(f, end - f);
      }
    } else if (f < end) {
      trimmed->Add(f, end - f);
    }
  }
  return trimmed;
}

std::unique_ptr<DocumentModel> CopySelectionManager::CreateDocumentModel(
    PieceTable* pieceTable, const SelectionRangeCollection& ranges,
    ParagraphNumerationCopyOptions numbering, FormattingCopyOptions formatting,
    const RichTextTextFragmentOptions* fragmentOptions, bool suppressFieldsUpdate) {
  wp::DocumentModel& source = *pieceTable->DocumentModel();
  std::unique_ptr<wp::DocumentModel> model = DocumentModel::CreateNew();
  model->SetIntermediateModel(true);
  const RichTextTextFragmentOptions options =
      fragmentOptions ? *fragmentOptions : RichTextTextFragmentOptions();
  if (options.PreserveOriginalNumbering)
    static_cast<PieceTable*>(model->MainPart())->SetPreCalculatedNumberingListTexts({});
  std::unique_ptr<SelectionRangeCollection> trimmed;
  const SelectionRangeCollection* used = &ranges;
  bool allowWholeFieldResult = AllowCopyWholeFieldResult;
  if (!options.AllowExtendingDocumentRange) {
    allowWholeFieldResult = false;
    trimmed = TrimRangesToFields(*pieceTable, ranges);
    used = trimmed.get();
  }
  model->InternalAPI()->SetImporterFactory(source.InternalAPI()->ImporterFactory());
  model->InternalAPI()->SetExporterFactory(source.InternalAPI()->ExporterFactory());
  model->GetFieldOptions().SetUpdateFieldsOnPaste(source.GetFieldOptions().UpdateFieldsOnPaste());
  const ControlNotificationsForward forward(*model, documentServer_->InnerControl(), false);
  // Nobody undoes the copy: it is built without an undo record, and gets an empty normal
  // history afterwards like any new model.
  model->SwitchToUnrecordedHistory(true);
  // The copy has no view: its caret follows the inserted text and tells of it once, at the end.
  InModelBatch(model.get(), [&] {
    WithSelectionNotificationsHeld(model->Selection(), [&] {
      DocumentModelCopyOptions copyOptions(const_cast<SelectionRangeCollection*>(used));
      copyOptions.SetParagraphNumerationCopyOptions(numbering);
      copyOptions.SetFormattingCopyOptions(formatting);
      copyOptions.SetDefaultPropertiesCopyOptions(DefaultPropertiesCopyOptions);
      std::unique_ptr<DocumentModelCopyCommand> copy =
          source.CreateDocumentModelCopyCommand(pieceTable, model.get(), copyOptions);
      copy->SetFixLastParagraph(FixLastParagraph);
      copy->SetSuppressFieldsUpdate(suppressFieldsUpdate);
      copy->SetAllowCopyWholeFieldResult(allowWholeFieldResult);
      copy->Execute();
    });
  });
  model->SwitchToNormalHistory(true);
  return model;
}

bool CopySelectionManager::LastParagraphRunNotSelected(const PieceTable& story,
                                                       const SelectionRangeCollection& ranges) {
  const SelectionRange* last = nullptr;
  for (int32_t i = ranges.Count() - 1; i >= 0 && !last; --i)
    if (ranges.Items(i)->Length() != 0) last = ranges.Items(i);
  if (!last) return true;
  const int32_t p = std::max(last->From(), last->End());
  const int32_t paragraphs = story.Paragraphs().Count();
  const SimpleParagraph& final = *story.Paragraphs().GetItem(paragraphs - 1);
  if (p >= final.LogPosition() + final.Length()) return false;
  const SimpleParagraph& paragraph = *story.Paragraphs().GetItem(
      story.FindParagraphIndex(std::min(p, story.DocumentEndLogPosition())));
  const bool boundary =
      p == paragraph.LogPosition() || p == paragraph.LogPosition() + paragraph.Length();
  return !boundary;
}

namespace {

// The clipboard's RTF bytes of a copied model, its final paragraph mark left out, in the
// system's ANSI code page (the writer escapes what it cannot hold in); empty on any error,
// whose text then goes to `failure`.
std::vector<uint8_t> ClipboardRtfOf(wp::DocumentModel& model, bool lastParagraphRunNotSelected,
                                    bool keepFieldCodeViewState, core::String& failure) {
  RtfDocumentExporterOptions options;
  options.SetExportFinalParagraphMark(ExportFinalParagraphMark::Never);
  try {
    const platform::text::Encoding* encoding = nullptr;
    std::vector<uint8_t> bytes = model.InternalAPI()->GetDocumentRtfBytes(
        &options, lastParagraphRunNotSelected, keepFieldCodeViewState, true, true, &encoding);
    // The writer's RTF is 7-bit but for rare names; 7-bit bytes of an encoding that extends
    // ASCII are the same in code page 1252.
    const uint32_t codePage = encoding->CodePage();
    const bool extendsAscii =
        codePage == 65001 || codePage == 1252 || codePage == 20127 || codePage == 28591;
    if (extendsAscii && core::IsAscii(bytes)) return bytes;
    const core::String rtf = encoding->GetString(bytes);
    if (core::IsAscii(rtf)) return std::vector<uint8_t>(rtf.begin(), rtf.end());
    return platform::text::Encoding::GetEncoding(1252).GetBytes(rtf);
  } catch (const core::Exception& error) {
    failure = core::U16(error.what());
    return {};
  }
}

// What the user is told when a copy's RTF could not be written: its plain text stands alone.
core::String ClipboardRtfFailureMessage(const core::String& failure) {
  return core::Format(GetResString(u"sqeRichTextCommandCopyFormattingNotWritten"), {failure});
}

// ... when its plain text could not be written.
core::String ClipboardTextFailureMessage(const core::String& failure) {
  return core::Format(GetResString(u"sqeRichTextCommandCopyTextNotWritten"), {failure});
}

// ... when no format of it could be made: the clipboard keeps what it held.
core::String ClipboardCopyFailureMessage(const core::String& failure) {
  return core::Format(GetResString(u"sqeRichTextCommandCopyNotMade"), {failure});
}

// The copy every format of a clipboard content is written from, kept with the content: a
// paste in this program takes it as it is instead of reading its RTF back.
class ClipboardCopiedDocument : public platform::ui::ClipboardLocalObject {
 public:
  explicit ClipboardCopiedDocument(std::shared_ptr<wp::DocumentModel> model)
      : model_(std::move(model)) {}
  wp::DocumentModel* Model() const { return model_.get(); }
  // The RTF is written when first asked, by whoever asks: the writer's error, if it failed.
  core::String RtfFailure() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return rtfFailure_;
  }
  void SetRtfFailure(core::String failure) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    rtfFailure_ = std::move(failure);
  }

 private:
  std::shared_ptr<wp::DocumentModel> model_;
  mutable std::mutex mutex_;
  mutable core::String rtfFailure_;
};

// The copied model's plain text; empty on any error, whose text then goes to `failure`.
core::String ClipboardPlainTextOf(wp::DocumentModel& model, core::String& failure) {
  try {
    return model.InternalAPI()->GetDocumentPlainTextContent(nullptr);
  } catch (const core::Exception& error) {
    failure = core::U16(error.what());
    return {};
  }
}

// The same text in UTF-8, written from the text writer's chunks.
std::vector<uint8_t> ClipboardPlainTextUtf8Of(wp::DocumentModel& model) {
  try {
    return model.InternalAPI()->GetDocumentPlainTextUtf8(nullptr);
  } catch (const core::Exception&) {
    return {};
  }
}

// "h,v" of every picture of the copied model whose image is not stored with the document.
core::String ClipboardImageSizesOf(const wp::DocumentModel& model) {
  const PieceTable& story = *static_cast<const PieceTable*>(model.MainPart());
  return FormatImageSizesText(story, 0, story.DocumentEndLogPosition() + 1);
}

// A range ends inside a paragraph of a numbering list of its own, whose numbering a copy
// keeps only when asked to copy numbering always (plain text shows it, RTF does not).
bool ClipboardRangesEndInsideNumberedParagraph(const PieceTable& story,
                                               const SelectionRangeCollection& ranges) {
  for (int32_t i = 0; i < ranges.Count(); ++i) {
    const SelectionRange& range = *ranges.Items(i);
    if (range.Length() == 0) continue;
    const int32_t end =
        std::min(std::max(range.From(), range.End()), story.DocumentEndLogPosition() + 1);
    const SimpleParagraph& paragraph =
        *story.Paragraphs().GetItem(story.FindParagraphIndex(std::max(0, end - 1)));
    const int32_t own = paragraph.GetOwnNumberingListIndex();
    if (end < paragraph.LogPosition() + paragraph.Length() && (own >= 0 || own == -2)) return true;
  }
  return false;
}

}  // namespace

core::String CopySelectionManager::GetRtfText(PieceTable* pieceTable,
                                              const SelectionRangeCollection& ranges,
                                              bool raiseBeforeExport, bool raiseAfterExport,
                                              RtfDocumentExporterOptions* options,
                                              core::String* imageSizes) {
  if (imageSizes) imageSizes->clear();
  try {
    std::unique_ptr<wp::DocumentModel> model =
        CreateDocumentModel(pieceTable, ranges, ParagraphNumerationCopyOptions::CopyIfWholeSelected,
                            FormattingCopyOptions::UseDestinationStyles, nullptr, true);
    if (imageSizes) *imageSizes = ClipboardImageSizesOf(*model);
    const ControlNotificationsForward forward(*model, documentServer_->InnerControl(), true);
    return model->InternalAPI()->GetDocumentRtfContent(
        options, LastParagraphRunNotSelected(*pieceTable, ranges), KeepFieldCodeViewState,
        raiseBeforeExport, raiseAfterExport);
  } catch (const core::Exception&) {
    return {};
  }
}

core::String CopySelectionManager::GetPlainText(PieceTable* pieceTable,
                                                const SelectionRangeCollection& ranges,
                                                const RichTextTextFragmentOptions* fragmentOptions,
                                                PlainTextDocumentExporterOptions* options) {
  try {
    std::unique_ptr<wp::DocumentModel> model =
        CreateDocumentModel(pieceTable, ranges, ParagraphNumerationCopyOptions::CopyAlways,
                            FormattingCopyOptions::UseDestinationStyles, fragmentOptions, true);
    const ControlNotificationsForward forward(*model, documentServer_->InnerControl(), true);
    return model->InternalAPI()->GetDocumentPlainTextContent(options);
  } catch (const core::Exception&) {
    return {};
  }
}

std::vector<uint8_t> CopySelectionManager::GetOpenXmlBytes(
    PieceTable* pieceTable, const SelectionRangeCollection& ranges,
    OpenXmlDocumentExporterOptions* options) {
  std::unique_ptr<wp::DocumentModel> model =
      CreateDocumentModel(pieceTable, ranges, ParagraphNumerationCopyOptions::CopyAlways,
                          FormattingCopyOptions::UseDestinationStyles, nullptr, false);
  const ControlNotificationsForward forward(*model, documentServer_->InnerControl(), true);
  return model->InternalAPI()->GetDocumentOpenXmlContent(options);
}

core::String CopySelectionManager::GetSuppressStoreImageSizeCollection(
    PieceTable* pieceTable, const SelectionRangeCollection& ranges) {
  try {
    std::unique_ptr<wp::DocumentModel> model =
        CreateDocumentModel(pieceTable, ranges, ParagraphNumerationCopyOptions::CopyIfWholeSelected,
                            FormattingCopyOptions::UseDestinationStyles, nullptr, false);
    return ClipboardImageSizesOf(*model);
  } catch (const core::Exception&) {
    return {};
  }
}

platform::ui::ClipboardContent CopySelectionManager::CreateClipboardContent(
    PieceTable* pieceTable, const SelectionRangeCollection& ranges) {
  rtfFailure_.clear();
  textFailure_.clear();
  copyFailure_.clear();
  platform::ui::ClipboardContent content;
  const wp::DefaultPropertiesCopyOptions saved = DefaultPropertiesCopyOptions;
  DefaultPropertiesCopyOptions = wp::DefaultPropertiesCopyOptions::Always;
  // One copy serves every format; the plain text needs a second only where it shows a
  // numbering the RTF leaves out.
  std::shared_ptr<wp::DocumentModel> model;
  std::shared_ptr<wp::DocumentModel> textModel;
  try {
    model =
        CreateDocumentModel(pieceTable, ranges, ParagraphNumerationCopyOptions::CopyIfWholeSelected,
                            FormattingCopyOptions::UseDestinationStyles, nullptr, true);
    textModel = model;
    if (ClipboardRangesEndInsideNumberedParagraph(*pieceTable, ranges))
      textModel =
          CreateDocumentModel(pieceTable, ranges, ParagraphNumerationCopyOptions::CopyAlways,
                              FormattingCopyOptions::UseDestinationStyles, nullptr, true);
  } catch (const core::Exception& error) {
    DefaultPropertiesCopyOptions = saved;
    copyFailure_ = core::U16(error.what());
    return content;
  } catch (...) {
    DefaultPropertiesCopyOptions = saved;
    throw;
  }
  DefaultPropertiesCopyOptions = saved;
  const bool lastRunNotSelected = LastParagraphRunNotSelected(*pieceTable, ranges);
  const bool keepCodes = KeepFieldCodeViewState;
  InnerRichTextControl* control = documentServer_ ? documentServer_->InnerControl() : nullptr;
  if (control && (!control->OnBeforeExport.Empty() || !control->OnAfterExport.Empty())) {
    // The control hears of each export as it happens: the formats are written now, the RTF
    // first.
    std::vector<uint8_t> rtf;
    {
      const ControlNotificationsForward forward(*model, control, true);
      rtf = ClipboardRtfOf(*model, lastRunNotSelected, keepCodes, rtfFailure_);
    }
    if (!rtf.empty()) {
      auto bytes = std::make_shared<const platform::ui::ClipboardData>(std::move(rtf));
      content.SetFormatData(u"Rich Text Format", bytes);
      content.SetFormatData(u"Rich Text Format Without Objects", bytes);
    }
    core::String text;
    {
      const ControlNotificationsForward forward(*textModel, control, true);
      text = ClipboardPlainTextOf(*textModel, textFailure_);
    }
    if (!text.empty()) content.SetText(text);
  } else {
    // Each format is written from the copy when a paste first asks for it; the copy lives as
    // long as the clipboard holds the content.
    // A paste here that must read the RTF and finds it failed tells why (the copy keeps it).
    auto copied = std::make_shared<const ClipboardCopiedDocument>(model);
    auto rtf = std::make_shared<const platform::ui::ClipboardData>(
        [copied, lastRunNotSelected, keepCodes] {
          core::String failure;
          std::vector<uint8_t> bytes =
              ClipboardRtfOf(*copied->Model(), lastRunNotSelected, keepCodes, failure);
          if (!failure.empty()) copied->SetRtfFailure(std::move(failure));
          return bytes;
        });
    content.SetFormatData(u"Rich Text Format", rtf);
    content.SetFormatData(u"Rich Text Format Without Objects", rtf);
    content.SetDeferredUtf8Text([textModel] { return ClipboardPlainTextUtf8Of(*textModel); });
    // A paste here may take the copy instead of its RTF. Not where the control hears of the
    // exports: its handlers may shape the RTF, which a paste then reads.
    content.SetLocalObject(copied);
  }
  // The pictures' scales go with a copy that offers something; alone they are no copy.
  const core::String sizes = content.IsEmpty() ? core::String() : ClipboardImageSizesOf(*model);
  if (!sizes.empty()) {
    const std::string utf8 = core::U8(sizes);
    content.SetFormatData(u"SuppressStoreImageSize",
                          std::vector<uint8_t>(utf8.begin(), utf8.end()));
  }
  return content;
}

void CopySelectionManager::CopyDocumentRange(PieceTable* pieceTable,
                                             const SelectionRangeCollection& ranges) {
  if (ranges.Count() == 0 || ranges.First()->Length() == 0) return;
  const platform::ui::ClipboardContent content = CreateClipboardContent(pieceTable, ranges);
  if (content.IsEmpty()) {
    // Nothing to offer: the clipboard keeps what it held, and the user hears why.
    core::String failure = !copyFailure_.empty() ? copyFailure_ : rtfFailure_;
    if (failure.empty()) failure = textFailure_;
    if (!failure.empty() && documentServer_)
      documentServer_->ShowMessage(ClipboardCopyFailureMessage(failure));
    return;
  }
  if (wp::InnerRichTextControl* inner = documentServer_ ? documentServer_->InnerControl() : nullptr)
    inner->SetClipboardContent(content);
  else
    platform::ui::SetClipboardContent(content);
  if (!documentServer_) return;
  if (!rtfFailure_.empty()) documentServer_->ShowMessage(ClipboardRtfFailureMessage(rtfFailure_));
  if (!textFailure_.empty())
    documentServer_->ShowMessage(ClipboardTextFailureMessage(textFailure_));
}

// The converters.

PasteContentCommandBase::PasteContentCommandBase(IRichTextControl* control)
    : InsertObjectCommandBase(control),
      pasteSource_(std::make_shared<platform::ui::EmptyPasteSource>()) {}

void PasteContentCommandBase::SetPasteSource(std::shared_ptr<platform::ui::IPasteSource> value) {
  pasteSource_ = value ? std::move(value) : std::make_shared<platform::ui::EmptyPasteSource>();
}

void PasteContentCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable() && IsDataAvailable());
  state.SetVisible(true);
  state.SetChecked(false);
  ApplyProtectionToSelection(state);
}

PieceTablePasteContentConvertedToDocumentModelCommandBase*
PasteContentConvertedToDocumentModelCommandBase::InnerCommand() const {
  if (!inner_)
    inner_ =
        const_cast<PasteContentConvertedToDocumentModelCommandBase*>(this)->CreateInnerCommand();
  return inner_.get();
}

void PasteContentConvertedToDocumentModelCommandBase::SetPasteSource(
    std::shared_ptr<platform::ui::IPasteSource> value) {
  InnerCommand()->SetPasteSource(std::move(value));
}

namespace {

// The RTF paste that takes this program's own copy directly while the source still holds it
// (ClipboardCopiedDocument), and reads the RTF otherwise. The copy is only read: every paste
// of it gives what the RTF read back would. Where reading the RTF changes the content (fields
// are updated as they load, line breaks or a single cell are converted) or the paste would
// change the copy (a single floating object is moved off its like), the RTF is read.
class PieceTablePasteOwnCopyOrRtfTextCommand : public PieceTablePasteRtfTextCommand {
 public:
  using PieceTablePasteRtfTextCommand::PieceTablePasteRtfTextCommand;
  // The copy stands in for the RTF only where it is taken as it is; otherwise the RTF must be
  // there, or the next converter is tried.
  bool IsDataAvailable() const override {
    const std::shared_ptr<const ClipboardCopiedDocument> copy = OwnCopy();
    return (copy && TakesAsItIs(*copy->Model())) ||
           PieceTablePasteRtfTextCommand::IsDataAvailable();
  }

 protected:
  void ExecuteCore() override {
    const std::shared_ptr<const ClipboardCopiedDocument> copy = OwnCopy();
    if (!copy || !TakesAsItIs(*copy->Model())) {
      PieceTablePasteRtfTextCommand::ExecuteCore();
      return;
    }
    PasteDocumentModel(copy->Model(), DocumentModel()->GetSelection()->End(), String());
  }

 private:
  // Held while the paste runs: the source may drop its content meanwhile.
  std::shared_ptr<const ClipboardCopiedDocument> OwnCopy() const {
    auto copy =
        std::dynamic_pointer_cast<const ClipboardCopiedDocument>(PasteSource()->LocalObject());
    return copy && copy->Model() ? copy : nullptr;
  }

  // Every style of the copy is one the target has (by name), so that the paste takes the
  // target's: a style new to the target is made from the RTF's style sheet, which spells out
  // what the copy's style inherits from its document's defaults.
  static bool HasEveryStyleOf(const StyleCollectionBase& target, const StyleCollectionBase& copy) {
    for (int32_t i = 0; i < copy.Count(); ++i)
      if (target.GetStyleIndexByName(copy.GetItem(i)->StyleName()) < 0) return false;
    return true;
  }

  bool TakesAsItIs(wp::DocumentModel& model) const {
    if (!PieceTable()->IsMain()) return false;
    wp::DocumentModel& target = *DocumentModel();
    if (!HasEveryStyleOf(target.ParagraphStyles(), model.ParagraphStyles()) ||
        !HasEveryStyleOf(target.CharacterStyles(), model.CharacterStyles()) ||
        !HasEveryStyleOf(target.TableStyles(), model.TableStyles()) ||
        !HasEveryStyleOf(target.TableCellStyles(), model.TableCellStyles()) ||
        !HasEveryStyleOf(target.NumberingListStyles(), model.NumberingListStyles()))
      return false;
    const RichTextBehaviorOptions& behavior = target.BehaviorOptions();
    if (behavior.PasteLineBreakSubstitution() != LineBreakSubstitute::None) return false;
    bool tables = false;
    for (CustomPieceTable* story : model.GetPieceTables(false)) {
      auto* pieceTable = dynamic_cast<wp::PieceTable*>(story);
      if (!pieceTable) continue;
      if (pieceTable->Fields().Count() > 0) return false;
      tables = tables || pieceTable->Tables().Count() > 0;
    }
    if (tables && behavior.PasteSingleCellAsText()) return false;
    return !(ForceInsertFloatingObjectAtParagraphStart() && IsSingleFloatingObject(model));
  }
};

}  // namespace

std::unique_ptr<PieceTablePasteContentConvertedToDocumentModelCommandBase>
PasteRtfTextCommand::CreateInnerCommand() {
  return std::make_unique<PieceTablePasteOwnCopyOrRtfTextCommand>(ActivePieceTable());
}

void PasteRtfTextCommand::ModifyModelCore() {
  InnerCommand()->SetForceInsertFloatingObjectAtParagraphStart(true);
  InnerCommand()->Execute();
}

bool PastePlainTextCommand::IsDataAvailable() const {
  const platform::ui::IPasteSource& source = *PasteSource();
  return source.ContainsData(u"UnicodeText") || source.ContainsData(u"Text") ||
         source.ContainsData(u"OEMText");
}

void PastePlainTextCommand::ModifyModelCore() {
  const platform::ui::IPasteSource& source = *PasteSource();
  core::String text = source.GetDataAsText(u"UnicodeText");
  if (text.empty()) text = source.GetDataAsText(u"Text");
  if (text.empty()) return;
  ActivePieceTable()->InsertPlainText(DocumentModel()->GetSelection()->End(), text, ForceVisible());
}

bool PasteImageCommand::IsDataAvailable() const {
  return PasteSource()->ContainsData(u"Bitmap", true);
}

std::unique_ptr<OfficeImage> PasteImageCommand::LoadImageOfFormat(core::StringView format) {
  std::vector<uint8_t> bytes = PasteSource()->GetDataAsBytes(format, true);
  if (bytes.empty()) return nullptr;
  std::unique_ptr<OfficeImage> image;
  try {
    image = OfficeImage::CreateImage(std::move(bytes));
  } catch (const core::Exception&) {
    return nullptr;
  }
  if (!image) return nullptr;
  const core::Size size = image->GetSizeInPixels();
  if (size.Width <= 0 || size.Height <= 0) return nullptr;
  return image;
}

std::unique_ptr<OfficeImage> PasteImageCommand::LoadClipboardImage() {
  return LoadImageOfFormat(u"Bitmap");
}

core::Rect PasteImageCommand::GetCaretColumnBounds(wp::CaretPosition* caret) {
  constexpr int32_t kUnbounded = std::numeric_limits<int32_t>::max();
  if (!caret || !caret->Update(DocumentLayoutDetailsLevel::Column) ||
      !caret->LayoutPosition().IsValid(DocumentLayoutDetailsLevel::Column))
    return core::Rect{0, 0, kUnbounded, kUnbounded};
  return caret->LayoutPosition().Column->Bounds;
}

core::Rect PasteImageCommand::GetImageBounds() {
  return GetCaretColumnBounds(CaretPosition());
}

int32_t PasteImageCommand::CalculateScaleToFit(core::Size size, const core::Rect& bounds) {
  const double sx = bounds.Width() < size.Width && size.Width > 0
                        ? static_cast<double>(bounds.Width()) / size.Width
                        : 1.0;
  const double sy = bounds.Height() < size.Height && size.Height > 0
                        ? static_cast<double>(bounds.Height()) / size.Height
                        : 1.0;
  return static_cast<int32_t>(std::min(sx, sy) * 100);
}

int32_t PasteImageCommand::GetImageScale(const OfficeImage& image, const core::Rect& bounds) {
  const auto* converter = DocumentModel()->ToDocumentLayoutUnitConverter();
  // The size at the picture's own resolution (a metafile's at 96 dots per inch).
  const core::Size twips = image.GetSizeInTwips();
  const core::Size size{converter->ToLayoutUnits(twips.Width),
                        converter->ToLayoutUnits(twips.Height)};
  return std::max(1, CalculateScaleToFit(size, bounds));
}

bool PasteImageCommand::InsertImageWithinBounds(std::unique_ptr<OfficeImage>& image,
                                                const core::Rect& bounds) {
  if (!image || !DocumentModel()->DocumentCapabilities()->InlinePicturesAllowed()) return false;
  const int32_t scale = GetImageScale(*image, bounds);
  ActivePieceTable()->InsertInlinePicture(DocumentModel()->GetSelection()->End(), std::move(image),
                                          scale, scale, ForceVisible());
  return true;
}

bool PasteImageCommand::InsertImage(std::unique_ptr<OfficeImage>& image) {
  return InsertImageWithinBounds(image, GetImageBounds());
}

void PasteImageCommand::ModifyModelCore() {
  std::unique_ptr<OfficeImage> image = LoadClipboardImage();
  if (image) InsertImage(image);
}

bool PasteMetafileCommand::IsDataAvailable() const {
  return PasteSource()->ContainsData(u"EnhancedMetafile");
}

std::unique_ptr<OfficeImage> PasteMetafileCommand::LoadClipboardImage() {
  return LoadImageOfFormat(u"EnhancedMetafile");
}

namespace {

// The largest dropped file read: a picture or a document, never a device or a pipe.
constexpr uintmax_t kMaxDroppedFileSize = uintmax_t{512} << 20;

bool DroppedFileReadable(const core::String& name) {
  std::error_code error;
  const std::filesystem::path path(core::U8(name));
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const uintmax_t size = std::filesystem::file_size(path, error);
  return !error && size <= kMaxDroppedFileSize;
}

}  // namespace

std::vector<core::String> PasteImagesFromFilesCommand::FileNames() const {
  return platform::ui::ParseUriListFiles(PasteSource()->GetDataAsBytes(u"FileDrop", true));
}

bool PasteImagesFromFilesCommand::IsDataAvailable() const {
  return PasteSource()->ContainsData(u"FileDrop", true);
}

void PasteImagesFromFilesCommand::UpdateUIStateCore(ICommandUIState& state) {
  PasteContentCommandBase::UpdateUIStateCore(state);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->InlinePictures(),
                             state.Enabled());
  ApplyProtectionToSelection(state);
}

void PasteImagesFromFilesCommand::ModifyModelCore() {
  const std::vector<core::String> names = FileNames();
  if (names.empty()) return;
  const core::Rect bounds = PasteImageCommand::GetCaretColumnBounds(CaretPosition());
  PasteImageCommand inserter(RichTextControl());
  for (const core::String& name : names) {
    if (!DroppedFileReadable(name)) continue;
    std::unique_ptr<OfficeImage> image;
    try {
      image = OfficeImage::CreateImage(core::ReadFileBytes(name));
      if (image) image->SetUri(name);
    } catch (const core::Exception&) {
      continue;
    }
    if (!image) continue;
    const core::Size size = image->GetSizeInPixels();
    if (size.Width <= 0 || size.Height <= 0) continue;
    inserter.InsertImageWithinBounds(image, bounds);
  }
}

bool PasteLoadDocumentFromFileCommand::IsDataAvailable() const {
  if (!PasteImagesFromFilesCommand::IsDataAvailable()) return false;
  const std::vector<core::String> names = FileNames();
  return names.size() == 1 && DroppedFileReadable(names.front()) &&
         DocumentModel()->AutodetectDocumentFormat(names.front(), false) !=
             RichTextDocumentFormat::Undefined;
}

void PasteLoadDocumentFromFileCommand::UpdateUIStateCore(ICommandUIState& state) {
  PasteContentCommandBase::UpdateUIStateCore(state);
}

void PasteLoadDocumentFromFileCommand::ForceExecute(ICommandUIState&) {
  const std::vector<core::String> names = FileNames();
  if (names.size() != 1 || !InnerControl()->CanCloseExistingDocument()) return;
  documentLoaded_ = true;
  try {
    InnerControl()->LoadDocument(names.front());
  } catch (const core::Exception& error) {
    RichTextControl()->ShowMessage(core::U16(error.what()));
  }
}

// The chain.

PasteSelectionCoreCommand::PasteSelectionCoreCommand(
    IRichTextControl* control, std::shared_ptr<platform::ui::IPasteSource> pasteSource)
    : MultiCommand(control), pasteSource_(std::move(pasteSource)) {
  if (!pasteSource_) pasteSource_ = std::make_shared<platform::ui::EmptyPasteSource>();
  Initialize();
}

void PasteSelectionCoreCommand::SetFormat(RichTextDocumentFormat value) {
  if (value == format_) return;
  format_ = value;
  Commands().clear();
  CreateCommands();
}

void PasteSelectionCoreCommand::CreateCommands() {
  AddConverters();
  AssignPasteSource();
}

void PasteSelectionCoreCommand::AddConverters() {
  AddConverter<PasteRtfTextCommand>();
  AddConverter<PastePlainTextCommand>();
  AddConverter<PasteImageCommand>();
  AddConverter<PasteMetafileCommand>();
  AddConverter<PasteImagesFromFilesCommand>();
}

void PasteSelectionCoreCommand::AssignPasteSource() {
  for (auto& command : Commands())
    static_cast<PasteContentCommandBase&>(*command).SetPasteSource(pasteSource_);
}

bool PasteSelectionCoreCommand::ExecuteCommand(Command& command, ICommandUIState& state) {
  try {
    command.ForceExecute(state);
  } catch (const core::Exception& error) {
    anyRaised_ = true;
    failureMessage_ = core::U16(error.what());
    return false;
  }
  completed_ = true;
  pastedFormat_ = static_cast<PasteContentCommandBase&>(command).Format();
  if (auto* load = dynamic_cast<PasteLoadDocumentFromFileCommand*>(&command))
    documentReplaced_ = load->DocumentLoaded();
  return true;
}

void PasteSelectionCoreCommand::ForceExecuteCore(ICommandUIState& state) {
  anyRaised_ = completed_ = failed_ = documentReplaced_ = false;
  pastedFormat_ = RichTextDocumentFormat::Undefined;
  failureMessage_.clear();
  MultiCommand::ForceExecuteCore(state);
  failed_ = anyRaised_ && !completed_;
}

PasteDataObjectCoreCommand::PasteDataObjectCoreCommand(IRichTextControl* control,
                                                       platform::ui::ClipboardContent dataObject)
    : PasteSelectionCoreCommand(
          control, std::make_shared<platform::ui::DataObjectPasteSource>(std::move(dataObject))) {
  Commands().clear();
  CreateCommands();
}

void PasteDataObjectCoreCommand::AddConverters() {
  AddConverter<PasteLoadDocumentFromFileCommand>();
  AddConverter<PasteRtfTextCommand>();
  AddConverter<PastePlainTextCommand>();
  AddConverter<PasteImageCommand>();
  AddConverter<PasteImagesFromFilesCommand>();
}

// Paste.

PasteSelectionCommand::PasteSelectionCommand(IRichTextControl* control)
    : PasteSelectionCommand(control, nullptr) {}

PasteSelectionCommand::PasteSelectionCommand(
    IRichTextControl* control, std::shared_ptr<platform::ui::IPasteSource> pasteSource)
    : TransactedInsertObjectCommand(control), pasteSource_(std::move(pasteSource)) {
  if (!pasteSource_) pasteSource_ = InnerControl()->CreateClipboardPasteSource();
  Initialize();
}

std::unique_ptr<Command> PasteSelectionCommand::CreateDeleteCommand() {
  auto command = std::make_unique<DeleteNonEmptySelectionCommand>(RichTextControl());
  command->RestoreInputPositionFormatting = true;
  return command;
}

std::unique_ptr<Command> PasteSelectionCommand::CreateInsertCommand() {
  return std::make_unique<PasteSelectionCoreCommand>(RichTextControl(), pasteSource_);
}

PasteSelectionCoreCommand* PasteSelectionCommand::Chain() const {
  return static_cast<PasteSelectionCoreCommand*>(GetInsertCommand());
}

RichTextDocumentFormat PasteSelectionCommand::Format() const {
  return Chain()->Format();
}

void PasteSelectionCommand::SetFormat(RichTextDocumentFormat value) {
  Chain()->SetFormat(value);
}

void PasteSelectionCommand::UpdateUIState(ICommandUIState& state) {
  PasteSelectionCoreCommand& chain = *Chain();
  std::shared_ptr<ICommandUIState> own = chain.CreateDefaultCommandUIState();
  chain.UpdateUIState(*own);
  const DocumentCapability paste = DocumentModel()->BehaviorOptions().Paste();
  if (own->Enabled() && own->Visible()) {
    ApplyCapabilityRestriction(state, paste, own->Enabled());
    ApplyProtectionToSelection(state);
  } else {
    state.SetEnabled(false);
    state.SetVisible(own->Visible());
    ApplyCapabilityRestriction(state, paste, false);
  }
  state.SetChecked(own->Checked());
}

void PasteSelectionCommand::ForceExecute(ICommandUIState& state) {
  wp::DocumentModel& model = *DocumentModel();
  const int32_t steps = model.History()->CurrentIndex();
  TransactedInsertObjectCommand::ForceExecute(state);
  PasteSelectionCoreCommand& chain = *Chain();
  if (!chain.Failed()) {
    // This program's copy that had to be read through its RTF, whose writing failed: the
    // plain text came in its place, and the user is told why.
    if (chain.Format() != RichTextDocumentFormat::Undefined ||
        chain.PastedFormat() != RichTextDocumentFormat::PlainText)
      return;
    const auto copy = std::dynamic_pointer_cast<const ClipboardCopiedDocument>(
        chain.PasteSource()->LocalObject());
    if (const core::String failure = copy ? copy->RtfFailure() : core::String(); !failure.empty())
      RichTextControl()->ShowMessage(ClipboardRtfFailureMessage(failure));
    return;
  }
  // Nothing could be pasted: the selection's deletion is taken back.
  if (model.History()->CurrentIndex() > steps) model.Undo();
  RichTextControl()->ShowMessage(chain.FailureMessage());
}

// Copy and Cut.

CopySelectionCommand::CopySelectionCommand(IRichTextControl* control)
    : RichTextCaretBasedCommand(control) {
  manager_ = CreateCopySelectionManager();
}

CopySelectionCommand::~CopySelectionCommand() = default;

std::unique_ptr<CopySelectionManager> CopySelectionCommand::CreateCopySelectionManager() {
  return std::make_unique<CopySelectionManager>(RichTextControl());
}

void CopySelectionCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetChecked(false);
  ApplyAvailabilityRestriction(state, DocumentModel()->BehaviorOptions().Copy(),
                               DocumentModel()->GetSelection()->Length() > 0);
}

void CopySelectionCommand::ExecuteCore() {
  const std::unique_ptr<SelectionRangeCollection> ranges =
      DocumentModel()->GetSelection()->GetSortedSelectionCollection();
  manager_->CopyDocumentRange(ActivePieceTable(), *ranges);
}

void CutSelectionCommand::CreateCommands() {
  Commands().push_back(std::make_unique<CopySelectionCommand>(RichTextControl()));
  Commands().push_back(std::make_unique<DeleteNonEmptySelectionCommand>(RichTextControl()));
}

void CutSelectionCommand::UpdateUIState(ICommandUIState& state) {
  MultiCommand::UpdateUIState(state);
  ApplyCapabilityRestriction(state, DocumentModel()->BehaviorOptions().Cut(), state.Enabled());
}

// The drag's saved content.

void CopyAndSaveContentCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  state.SetChecked(false);
}

void CopyAndSaveContentCommand::ExecuteCore() {
  CopySelectionManager manager(RichTextControl());
  const std::unique_ptr<SelectionRangeCollection> ranges =
      DocumentModel()->GetSelection()->GetSortedSelectionCollection();
  RtfDocumentExporterOptions options;
  options.SetExportFinalParagraphMark(ExportFinalParagraphMark::Never);
  // The picture scales pair with the RTF's pictures: both come from one copy.
  rtfText_ = manager.GetRtfText(ActivePieceTable(), *ranges, true, true, &options, &imageSizes_);
}

bool PieceTablePasteSavedContentCommand::IsDataAvailable() const {
  return copyCommand_ && !copyCommand_->RtfText().empty();
}

String PieceTablePasteSavedContentCommand::GetImageSizesText() {
  return copyCommand_ ? copyCommand_->SuppressStoreImageSizeCollection() : String();
}

std::unique_ptr<platform::ui::ClipboardStringContent>
PieceTablePasteSavedContentCommand::GetContent() {
  if (!IsDataAvailable()) return nullptr;
  return std::make_unique<platform::ui::ClipboardStringContent>(copyCommand_->RtfText());
}

std::unique_ptr<PieceTablePasteContentConvertedToDocumentModelCommandBase>
PasteSavedContentCommand::CreateInnerCommand() {
  return std::make_unique<PieceTablePasteSavedContentCommand>(ActivePieceTable(), copyCommand_);
}

void RegisterClipboardCommands(CommandTable& table) {
  table.RegisterCommand<CopySelectionCommand>();
  table.RegisterCommand<PasteSelectionCommand>();
  table.RegisterCommand<CutSelectionCommand>();
}

}  // namespace qv::wp
