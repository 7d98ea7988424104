// The PDF viewer control's logic: composition, loading and clearing with passwords, the
// current page and navigation, rotation, zoom defaults and limits, the find panel's
// visibility rules, the permissions that gate copy and print, and its events. What is
// shown on screen (painting, dialogs, the find panel, the navigation pane) is the host's:
// it supplies the hooks below, and the control never opens anything itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/viewer/viewer_base.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

class PDFFileAttachment;
class PDFViewerDocument;
class PDFViewerDocumentState;
class PDFViewerHighlights;
class PDFViewerSelection;
class PDFViewerSelectionController;
class PDFViewerTextSearch;
class PDFViewerViewStateHistoryController;
enum class PDFViewerViewStateChangeType : uint8_t;

enum class PDFViewerFindPanelDisplayMode : uint8_t { fpdmManual, fpdmAlways, fpdmNever };
enum class PDFViewerPageLayout : uint8_t { plDefault, plSinglePageContinuous };

struct PDFViewerOptionsSelection {
  bool Annotations = true;
  bool Images = true;
  bool Text = true;
};

struct PDFViewerOptionsForm {
  bool AllowEdit = false;
  bool FocusRect = true;
};

struct PDFViewerOptionsFindPanel {
  PDFViewerFindPanelDisplayMode DisplayMode = PDFViewerFindPanelDisplayMode::fpdmManual;
  bool HighlightSearchResults = false;
  bool ClearSearchStringOnClose = false;
  bool CaseSensitive = false;
  bool WholeWords = false;
  core::String SearchString;
};

// What the control asks of the host that shows it. Unset hooks do nothing (a password
// request without a dialog gives up).
struct PDFViewerHostHooks {
  std::function<bool(core::String& password)> ShowPasswordDialog;
  std::function<void()> ShowFindPanel;
  std::function<void()> FocusFindPanel;
  std::function<void()> HideFindPanel;
  // The find panel shows whether a search runs.
  std::function<void()> RefreshFindPanel;
  // An information message with an OK button, captioned with the application's title.
  std::function<void(const core::String& text)> ShowMessage;
  std::function<void()> RefreshNavigationPane;
  std::function<void()> BeginLockedStatePainting;
  std::function<void()> EndLockedStatePainting;
  std::function<void(bool busy)> SetBusyCursor;
  // Following a link or an attachment once the control's events agree.
  std::function<void(const core::String& uri)> OpenUri;
  std::function<void(PDFFileAttachment& attachment)> OpenAttachment;
  std::function<void(PDFFileAttachment& attachment)> SaveAttachment;
  // Whether the printing system can build a report for the control.
  std::function<bool()> CanBuildPrintReport;
  std::function<void()> Print;
  // The double-click interval in milliseconds (read once) and a clock in milliseconds (a
  // day number times 86,400,000 plus the milliseconds since midnight) for counting clicks.
  std::function<int32_t()> DoubleClickTime;
  std::function<int64_t()> Clock;
  // The clipboard: its content replaced by a text or a picture.
  std::function<void(const core::String& text)> SetClipboardText;
  std::function<void(const platform::imaging::Bitmap& picture)> SetClipboardBitmap;
};

// Text with its line ends as this platform's programs expect them (LF).
core::String PDFTextWithPlatformLineEnds(core::StringView text);

class PDFViewerPage : public PDFDocumentCustomViewerPage {
 public:
  using PDFDocumentCustomViewerPage::PDFDocumentCustomViewerPage;
  // The document page's size at 100 % in pixels (turned with the view).
  void RecalculateSize() override;
  void Draw(platform::graphics::Canvas& canvas) override;
};

class PDFCustomViewer : public PDFDocumentCustomViewer, public IPDFInteractivityController {
 public:
  explicit PDFCustomViewer(ViewerTimerFactory timers = {});
  ~PDFCustomViewer() override;

  PDFViewerHostHooks Hooks;

  // Loading and clearing.
  void LoadFromFile(const core::String& fileName);
  void LoadFromStream(core::Stream& stream);
  void Clear() override;
  bool IsDocumentLoaded() const;
  PDFViewerDocument& ViewerDocument() const { return *document_; }
  PDFDocument& GetDocument() const;
  PDFViewerDocumentState* ViewerDocumentState() const;
  bool IsDocumentLoading() const { return isDocumentLoading_; }
  bool IsDocumentClearing() const { return isDocumentClearing_; }
  int32_t PasswordAttemptsLimit() const { return passwordAttemptsLimit_; }
  // How often the load under way asked for a password: from the second time on, the
  // password given before was wrong.
  int32_t PasswordRequestCount() const { return passwordRequestCount_; }
  void SetPasswordAttemptsLimit(int32_t limit) { passwordAttemptsLimit_ = limit; }

  // Pages and navigation.
  int32_t CurrentPageIndex() const;
  void SetCurrentPageIndex(int32_t index);
  int32_t NavigationPageIndex() const;
  void GoToFirstPage() override;
  void GoToLastPage() override;
  void GoToNextPage() override;
  void GoToPrevPage() override;
  void OpenUri(const core::String& uri) override;
  void ShowDocumentPosition(const PDFTarget& target) override;
  void RecreatePages();
  void EndScrollAnimation(bool stoppedEarly) override;

  // Rotation.
  void RotateClockwise();
  void RotateCounterclockwise();
  PDFRotationAngle GetRotationAngle() const { return RotationAngle(); }
  void SetRotationAngle(PDFRotationAngle angle);

  // Zoom.
  int32_t ZoomStep() const { return zoomStep_; }
  void SetZoomStep(int32_t value) { zoomStep_ = std::max(1, value); }
  void ZoomIn() { SetZoomFactor(ZoomFactor() + zoomStep_); }
  void ZoomOut() { SetZoomFactor(ZoomFactor() - zoomStep_); }
  bool CanZoomIn() const { return ZoomFactor() < MaxZoomFactor(); }
  bool CanZoomOut() const { return MinZoomFactor() < ZoomFactor(); }
  float GetRenderFactor(int32_t pageIndex) override;
  int32_t ZoomProcessCount() const { return zoomProcessCount_; }
  int32_t ResizeProcessCount() const { return resizeProcessCount_; }

  // Options.
  const PDFViewerOptionsSelection& OptionsSelection() const { return optionsSelection_; }
  void SetOptionsSelection(const PDFViewerOptionsSelection& options);
  const PDFViewerOptionsForm& OptionsForm() const { return optionsForm_; }
  void SetOptionsForm(const PDFViewerOptionsForm& options) { optionsForm_ = options; }
  const PDFViewerOptionsFindPanel& OptionsFindPanel() const { return optionsFindPanel_; }
  // While matches are highlighted, a new search string, case or whole-word option, and
  // switching the highlighting on, make the next search collect the matches anew.
  void SetOptionsFindPanel(const PDFViewerOptionsFindPanel& options);
  PDFViewerPageLayout PageLayout() const { return pageLayout_; }
  void SetPageLayout(PDFViewerPageLayout layout);
  bool HighlightCurrentPage() const { return highlightCurrentPage_; }

  // Find panel.
  bool IsFindPanelVisible() const;
  void ShowFindPanel();
  void HideFindPanel();

  // Permissions.
  bool CanCopy() const;
  bool CanPrint() const;
  bool HandTool() const;
  void SetHandTool(bool value);

  // History.
  bool CanGoToNextView() const;
  bool CanGoToPrevView() const;
  void GoToNextView();
  void GoToPrevView();
  void ClearViewStateHistory();
  PDFViewerViewStateHistoryController& ViewStateHistory() const { return *history_; }
  void StoreViewState(PDFViewerViewStateChangeType type);
  // Scrolls a page rectangle (page space) into view unless it is entirely visible, makes
  // its page current and records a selecting view state.
  void MakeRectVisible(int32_t pageIndex, const core::RectF& rect);

  // The interactivity: whether to go on with opening or saving an attachment or with
  // following a URI, and doing so through the host.
  bool CanOpenAttachment(PDFFileAttachment& attachment);
  bool CanSaveAttachment(PDFFileAttachment& attachment);
  bool CanFollowHyperlink(const core::String& uri);
  void FollowHyperlink(const core::String& uri);
  void OpenAttachmentFile(PDFFileAttachment& attachment);
  void SaveAttachmentFile(PDFFileAttachment& attachment);

  PDFViewerTextSearch& TextSearch() const { return *textSearch_; }
  PDFViewerSelection& Selection() const { return *selection_; }
  PDFViewerSelectionController& SelectionController() const { return *selectionController_; }
  PDFViewerHighlights& Highlights() const { return *highlights_; }

  // Events.
  std::function<void(PDFDocument& sender)> OnDocumentLoaded;
  std::function<void(PDFCustomViewer& sender)> OnDocumentUnloaded;
  std::function<bool(PDFCustomViewer& sender, core::String& password)> OnGetPassword;
  std::function<void(PDFCustomViewer& sender)> OnSelectionChanged;
  std::function<void(PDFCustomViewer& sender, int32_t pageIndex)> OnSelectedPageChanged;
  std::function<void(PDFCustomViewer& sender)> OnZoomFactorChanged;
  std::function<void(PDFCustomViewer& sender, PDFFileAttachment& attachment, bool& handled)>
      OnAttachmentOpen;
  std::function<void(PDFCustomViewer& sender, PDFFileAttachment& attachment, bool& handled)>
      OnAttachmentSave;
  std::function<void(PDFCustomViewer& sender, const core::String& uri, bool& handled)>
      OnHyperlinkClick;
  std::function<bool(PDFCustomViewer& sender)> OnGetFindPanelVisibility;
  std::function<void(PDFCustomViewer& sender)> OnShowFindPanel;
  std::function<void(PDFCustomViewer& sender)> OnHideFindPanel;
  void SetOnSearchProgress(std::function<void(PDFDocument&, int32_t, int32_t)> handler);

  void DoDocumentClearing() override;

 protected:
  std::unique_ptr<PreviewPage> CreatePage(int32_t index) override;
  std::unique_ptr<PreviewLayoutCalculator> CreateLayoutCalculator() override;
  void DoLayoutChanged() override;
  void DoInteractiveLayerChanged() override;
  void DoAttachmentsChanged() override;
  void DoOutlinesChanged() override;
  void DoHandToolChanged() override;
  void DoSelectedPageChanged() override;
  void DoZoomFactorChanged() override;
  void DoZoomModeChanged() override;
  void DoBoundsChanged() override;
  void BeginZoomChange() override;
  void EndZoomChange() override;

 private:
  bool RequestPassword(core::String& password);
  void AfterLoad();
  void UnloadStep();
  void LoadDocument(const std::function<void()>& load);
  void LoadDocumentPages();
  // Moves to the page (CurrentPageIndex's setter and every move of the logic).
  void MoveToPage(int32_t index, bool animate);
  bool AskToGoOn(const std::function<void(bool&)>& event);

  std::unique_ptr<PDFViewerDocument> document_;
  std::unique_ptr<PDFViewerTextSearch> textSearch_;
  std::unique_ptr<PDFViewerSelectionController> selectionController_;
  std::unique_ptr<PDFViewerViewStateHistoryController> history_;
  std::unique_ptr<PDFViewerSelection> selection_;
  std::unique_ptr<PDFViewerHighlights> highlights_;
  std::function<void(PDFDocument&, int32_t, int32_t)> onSearchProgress_;
  PDFViewerOptionsSelection optionsSelection_;
  PDFViewerOptionsForm optionsForm_;
  PDFViewerOptionsFindPanel optionsFindPanel_;
  PDFViewerPageLayout pageLayout_ = PDFViewerPageLayout::plDefault;
  int32_t startSelectedPageIndex_ = -1;
  int32_t targetSelectedPageIndex_ = -1;
  int32_t zoomProcessCount_ = 0;
  int32_t resizeProcessCount_ = 0;
  int32_t passwordAttemptsLimit_ = 3;
  int32_t passwordRequestCount_ = 0;
  int32_t zoomStep_ = 10;
  bool isDocumentLoading_ = false;
  bool isDocumentClearing_ = false;
  bool findPanelVisible_ = false;
  bool highlightCurrentPage_ = true;
  bool canMakeVisibleAnimate_ = true;
};

}  // namespace qv::pdf
