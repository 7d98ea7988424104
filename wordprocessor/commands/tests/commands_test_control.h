// A headless editor control for the command tests: a view over the document laid out in
// print layout at once (pages stacked downwards, 20 pixels apart, at scale 1, through the
// page view info generator; the whole document visible unless the test sizes the view), its
// scroll bars and caret position, and an inner control with a command table. Forms are
// answered by the test.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/sections/column_presets.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

class CommandsTestView : public RichTextView {
 public:
  explicit CommandsTestView(wp::DocumentModel& model);
  ~CommandsTestView() override;

  // Lays the document out again and makes a new caret position for the active story.
  void Print();
  // Only the new caret position (on the preferred page in a header or footer).
  void ResetCaret();
  wp::DocumentLayout& DocumentLayout() const override { return *layout_; }
  // The page under the physical point, then the layout's hit test on it.
  std::unique_ptr<RichTextHitTestResultCore> HitTest(
      const RichTextHitTestRequest& request) override;
  PageViewInfo* GetPageViewInfoFromPhysicalPoint(core::Point point, bool strictSearch) override;
  // The physical point of a logical point of the page.
  core::Point PhysicalPointOf(int32_t pageIndex, core::Point logical) const;
  wp::CaretPosition* CaretPosition() const override { return caret_.get(); }
  wp::SelectionLayout* SelectionLayout() const override { return &selectionLayout_; }
  PageViewInfo* LookupPageViewInfoByPage(const Page* page) override;
  // A window of the size over the pages (both 0: the whole document).
  void SetViewSize(int32_t width, int32_t height);
  core::Rect Bounds() const override;
  core::Point CreateLogicalPoint(const PageViewInfo& page, core::Point physical) const override;
  core::Rect CreatePhysicalRectangle(const PageViewInfo& page,
                                     const core::Rect& logical) const override;
  core::Rect CreateLogicalRectangle(const PageViewInfo& page,
                                    const core::Rect& physical) const override;
  wp::PageViewInfoGenerator* PageViewInfoGenerator() const override { return generator_.get(); }
  IRichTextScrollController* VerticalScrollController() const override;
  IRichTextScrollController* HorizontalScrollController() const override;
  void OnVerticalScroll() override { GeneratePages(); }
  void OnHorizontalScroll() override { GeneratePages(); }
  void ResetPages(PageGenerationStrategyType strategy) override;
  void GeneratePages() override;
  void EnsureCaretVisible(bool) override { ++EnsureCaretVisibleCalls; }
  int32_t EnsureCaretVisibleCalls = 0;
  // The stories of the formatting waits the caret positions asked for.
  int32_t FormattingWaits = 0;
  void EnsureFormattingCompleteForSelection() override { ++FormattingWaits; }
  // The zoom is kept within 0.0001 to 10000; pages are drawn at scale 1 whatever it is.
  float ZoomFactor() const override { return zoomFactor_; }
  void SetZoomFactor(float value) override { zoomFactor_ = std::clamp(value, 0.0001f, 10000.0f); }
  double ScaleFactor() const override { return 1.0; }
  // The rulers the control's view type shows by default.
  RichTextViewType ViewType = RichTextViewType::PrintLayout;
  bool ShowHorizontalRulerByDefault() const override {
    return ViewType != RichTextViewType::Simple;
  }
  bool ShowVerticalRulerByDefault() const override {
    return ViewType == RichTextViewType::PrintLayout;
  }

 private:
  wp::DocumentModel& model_;
  std::unique_ptr<BrickDocumentPrinter> printer_;
  std::unique_ptr<wp::DocumentLayout> layout_;
  std::unique_ptr<wp::PageViewInfoGenerator> generator_;
  std::unique_ptr<IRichTextScrollController> vertical_;
  std::unique_ptr<IRichTextScrollController> horizontal_;
  float zoomFactor_ = 1.0f;
  int32_t viewWidth_ = 0;
  int32_t viewHeight_ = 0;
  // What the last layout was made of: the stories' run, paragraph and position counts.
  std::vector<int32_t> laidOut_;
  std::vector<int32_t> ContentSignature() const;
  // After a model batch that changed the text the document is laid out again, its pages
  // moved into the layout the caret positions refer to.
  void RelayoutIfChanged();
  uint64_t endUpdateToken_ = 0;
  std::unique_ptr<wp::CaretPosition> caret_;
  mutable wp::SelectionLayout selectionLayout_;
};

class CommandsTestControl : public IRichTextControl,
                            public InnerRichTextControl,
                            public IRichTextValueFormHost,
                            public ITableSelectionControl {
 public:
  // Over a new document of its own; the table holds the engine's and the dialog commands.
  CommandsTestControl();
  ~CommandsTestControl() override;

  wp::DocumentModel& Model() const { return *model_; }
  CommandsTestView& View() const { return *view_; }
  CommandTable& Table() { return table_; }

  // IRichTextControl.
  RichTextView* ActiveView() const override { return view_.get(); }
  wp::InnerRichTextControl* InnerControl() const override {
    return const_cast<CommandsTestControl*>(this);
  }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  void BeginUpdate() override { ++updateLevel_; }
  void EndUpdate() override { --updateLevel_; }
  int32_t UpdateLevel() const { return updateLevel_; }
  void ShowForm(RichTextForm form, const std::function<void()>& accepted) override;
  // The picture the next picture dialog chooses (none: cancelled), and the messages shown.
  bool ShowImageImportForm(ImageImportSource& source) override;
  std::unique_ptr<ImageImportSource> NextImage;
  void ShowMessage(const core::String& text) override { Messages.push_back(text); }
  std::vector<core::String> Messages;
  // The forms shown, in order; the test accepts them when AcceptForms is set.
  std::vector<RichTextForm> Forms;
  bool AcceptForms = false;
  // The value forms shown, in order; the test's filler edits the state, and the form is
  // accepted when AcceptForms is set.
  void ShowValueForm(RichTextValueForm form, ICommandUIState& state,
                     const std::function<void()>& accepted) override;
  std::vector<RichTextValueForm> ValueForms;
  std::function<void(ICommandUIState&)> FillValueForm;
  // The history's selection of inserted rows and columns, through the commands.
  void SelectTableColumns(TableRowCollection& rows, int32_t startColumnIndex,
                          int32_t endColumnIndex) override {
    RichTextTableSelectionControl(this).SelectTableColumns(rows, startColumnIndex, endColumnIndex);
  }
  void SelectTableRows(TableRowCollection& rows, int32_t startRowIndex,
                       int32_t endRowIndex) override {
    RichTextTableSelectionControl(this).SelectTableRows(rows, startRowIndex, endRowIndex);
  }

  // InnerRichTextControl.
  wp::DocumentModel* DocumentModel() const override { return model_.get(); }
  RichTextViewType ActiveViewType() const override { return viewType_; }
  void SetActiveViewType(RichTextViewType value) override {
    viewType_ = value;
    view_->ViewType = value;
  }
  RichTextControlOptionsBase* Options() const override { return options_; }
  // Options the test owns; none by default.
  void SetOptions(RichTextControlOptionsBase* value) { options_ = value; }
  bool IsEditable() const override { return !readOnly_ && enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Modified() const override { return modified_; }
  void SetModified(bool value) override { modified_ = value; }
  bool Overtype() const override { return overtype_; }
  void SetOvertype(bool value) override { overtype_ = value; }
  bool CanUndo() const override;
  bool CanRedo() const override;
  std::unique_ptr<RichTextCommand> CreateCommand(RichTextCommandId id) override;
  // The hyperlinks activated, in order.
  void ActivateHyperlink(Field* field) override { ActivatedHyperlinks.push_back(field); }
  std::vector<Field*> ActivatedHyperlinks;
  // A stand-in for the document API's hyperlink object, one per lookup (none while
  // NoHyperlinkObjects is set); the field indexes looked up, in order.
  std::shared_ptr<IRichTextHyperlink> FindHyperlink(PieceTable* story,
                                                    int32_t fieldIndex) const override;
  bool NoHyperlinkObjects = false;
  mutable std::vector<int32_t> HyperlinkLookups;
  // The hyperlink dialogs shown (a copy of the info, the range and the title); the test's
  // answer, when set, calls back as a confirmed dialog would.
  struct HyperlinkFormShown {
    HyperlinkInfo Info;
    int32_t Start = 0;
    int32_t End = 0;
    core::String Title;
  };
  void ShowHyperlinkForm(const HyperlinkInfo& info, const RunInfo& range, const core::String& title,
                         const HyperlinkFormCallback& callback) override;
  std::vector<HyperlinkFormShown> HyperlinkForms;
  std::function<void(const HyperlinkFormCallback&, const RunInfo&)> AnswerHyperlinkForm;
  void ShowInsertMergeFieldForm() override { ++MergeFieldForms; }
  int32_t MergeFieldForms = 0;
  // The merges asked for, in order.
  void MergeRecords(const MergeRecordsParameters& parameters) override {
    Merges.push_back(parameters);
  }
  std::vector<MergeRecordsParameters> Merges;
  // The questions before a file is opened, answered with ConfirmOpen.
  bool ConfirmOpenHyperlink(const core::String& question) override {
    OpenQuestions.push_back(question);
    return ConfirmOpen;
  }
  std::vector<core::String> OpenQuestions;
  bool ConfirmOpen = false;
  // The find dialog's boxes: questions answered from Answers in order (No once they run
  // out), information and error texts kept.
  bool ShowConfirmation(const core::String& text) override {
    Questions.push_back(text);
    if (Answers.empty()) return false;
    const bool answer = Answers.front();
    Answers.erase(Answers.begin());
    return answer;
  }
  std::vector<core::String> Questions;
  std::vector<bool> Answers;
  void ShowInformation(const core::String& text) override { Informations.push_back(text); }
  std::vector<core::String> Informations;
  void ShowError(const core::String& text) override { Errors.push_back(text); }
  std::vector<core::String> Errors;
  // The file calls: counted; saves answer SaveResult; a named load runs LoadFile (when set),
  // whose exception passes on.
  bool SaveDocument() override {
    ++Saves;
    return SaveResult;
  }
  bool SaveDocumentAs() override {
    ++SaveAses;
    return SaveResult;
  }
  void LoadDocument() override { ++Opens; }
  void LoadDocument(const core::String& fileName) override {
    LoadedFiles.push_back(fileName);
    if (LoadFile) LoadFile(fileName);
  }
  int32_t Saves = 0;
  int32_t SaveAses = 0;
  int32_t Opens = 0;
  bool SaveResult = true;
  std::vector<core::String> LoadedFiles;
  std::function<void(const core::String&)> LoadFile;
  // A clipboard of the test's own: what the commands write replaces it; they paste from it.
  // With UseSystemClipboard the system's clipboard serves instead.
  bool SetClipboardContent(const platform::ui::ClipboardContent& content) override {
    ++ClipboardWrites;
    if (UseSystemClipboard) return InnerRichTextControl::SetClipboardContent(content);
    Clipboard = content;
    return true;
  }
  std::shared_ptr<platform::ui::IPasteSource> CreateClipboardPasteSource() override {
    if (UseSystemClipboard) return InnerRichTextControl::CreateClipboardPasteSource();
    return std::make_shared<platform::ui::DataObjectPasteSource>(Clipboard);
  }
  bool UseSystemClipboard = false;
  platform::ui::ClipboardContent Clipboard;
  int32_t ClipboardWrites = 0;

 private:
  std::unique_ptr<wp::DocumentModel> model_;
  std::unique_ptr<CommandsTestView> view_;
  CommandTable table_;
  RichTextViewType viewType_ = RichTextViewType::PrintLayout;
  RichTextControlOptionsBase* options_ = nullptr;
  bool readOnly_ = false;
  bool enabled_ = true;
  bool modified_ = false;
  bool overtype_ = false;
  int32_t updateLevel_ = 0;
};

}  // namespace qv::wp
