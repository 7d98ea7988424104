// The editor control as the engine sees it: the control (read-only mode, update batching),
// its inner control (document, views, editing state, commands by id) and its active view,
// which owns the caret position, hit-tests physical points of the screen against the
// document layout, converts between the screen and the pages and waits for formatting. The
// platform's editor control implements these; the engine only calls them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/event.h"
#include "core/geometry.h"
#include "platform/ui/services/clipboard.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/command_id.h"
#include "wordprocessor/model/editing/search_state.h"
#include "wordprocessor/model/units/events.h"

namespace qv::wp {

class BeforeExportEventArgs;
class BackgroundFormatter;
class CaretPosition;
class DocumentModel;
class Field;
class HyperlinkInfo;
class IRichTextHyperlink;
class PageViewInfoGenerator;
class PieceTable;
class RunInfo;
enum class PageGenerationStrategyType : uint8_t;
class RichTextCommand;
class RichTextControlOptionsBase;
struct ImageImportSource;
struct MergeRecordsParameters;

// What to hit-test: a physical point of the view (or a logical point of a page) in one
// story, down to a details level.
struct RichTextHitTestRequest {
  CustomPieceTable* PieceTable = nullptr;
  core::Point PhysicalPoint;
  core::Point LogicalPoint;
  DocumentLayoutDetailsLevel DetailsLevel = DocumentLayoutDetailsLevel::None;
  // Bits of the levels that must be hit exactly (1 page, 2 page area, 4 column, 8 row,
  // 16 box, 32 character, 64 table row, 128 table cell); 0 takes the nearest node.
  uint32_t Accuracy = 0;
  bool IgnoreInvalidAreas = false;
  bool SearchAnyPieceTable = false;
};

// A hit: the layout position of the point, with the point on its page.
class RichTextHitTestResultCore : public DocumentLayoutPosition, public IRichTextHitTestResult {
 public:
  using DocumentLayoutPosition::DocumentLayoutPosition;

  core::Point LogicalPoint;
  core::Point PhysicalPoint;
  uint32_t Accuracy = 0;
  // The topmost floating object under the point (its page is FloatingObjectBoxPage); the
  // levels hold the text under it, or the text box's own text.
  PositionNode<wp::FloatingObjectBox> FloatingObjectBox;

  DocumentLayoutDetailsLevel DetailsLevel() const override { return GetDetailsLevel(); }
  CustomPieceTable* PieceTable() const override { return GetPieceTable(); }
  int32_t BoxStartRunIndex() const override { return Box ? Box->StartPos().RunIndex : -1; }
};

// A page as the view shows it: the page and where the view draws it (physical pixels of
// the view, the page's top-left at Bounds' top-left, at the view's scale).
class PageViewInfo {
 public:
  explicit PageViewInfo(wp::Page* page) : page_(page) {}
  wp::Page* Page() const { return page_; }
  core::Rect Bounds;

 private:
  wp::Page* page_;
};

// What the view keeps of the selection's drawing; the caret commands set its preferred page.
class SelectionLayout {
 public:
  virtual ~SelectionLayout() = default;
  int32_t PreferredPageIndex() const { return preferredPageIndex_; }
  virtual void SetPreferredPageIndex(int32_t value) { preferredPageIndex_ = value; }

 private:
  int32_t preferredPageIndex_ = 0;
};

// A view's scroll bar as the scroll commands move it: its value, and the change of the top
// invisible height (vertical) or the left invisible width (horizontal) behind it.
class IRichTextScrollController {
 public:
  virtual ~IRichTextScrollController() = default;
  virtual int64_t Value() const = 0;
  virtual void SetValue(int64_t value) = 0;
  virtual void ApplyValuesToScrollBar() {}
  // Vertical: scrolls the pages by the change of their top invisible height.
  virtual void ScrollByTopInvisibleHeightDelta(int64_t delta) = 0;
  // Horizontal: the left invisible width the value stands for.
  virtual int32_t GetLeftInvisibleWidth() const { return static_cast<int32_t>(Value()); }
};

// The active view. The hit-testing calls are those every view answers; the rest has
// defaults for views that only hit-test (a view over a fixed layout formats nothing, so its
// waits return at once).
class RichTextView {
 public:
  virtual ~RichTextView() = default;
  virtual wp::DocumentLayout& DocumentLayout() const = 0;
  // A new result, or null when the point hits nothing.
  virtual std::unique_ptr<RichTextHitTestResultCore> HitTest(
      const RichTextHitTestRequest& request) = 0;
  // The page under the point (strictly inside it, or else the nearest one); null when
  // there is none. The view keeps it.
  virtual PageViewInfo* GetPageViewInfoFromPhysicalPoint(core::Point physicalPoint,
                                                         bool strictSearch) = 0;

  // The one caret position of the view (the view owns it); null for views without a caret.
  virtual wp::CaretPosition* CaretPosition() const { return nullptr; }
  virtual wp::SelectionLayout* SelectionLayout() const { return nullptr; }
  // The page view info of the page (the view keeps it); null when the view shows no such
  // page.
  virtual PageViewInfo* LookupPageViewInfoByPage(const wp::Page* /*page*/) { return nullptr; }
  // Scrolls so that the caret is visible; with the check, only when it is not.
  virtual void EnsureCaretVisible(bool /*checkCaretVisibility*/ = true) {}
  virtual float ZoomFactor() const { return 1.0f; }
  // Whether the view shows each ruler while its visibility is Auto.
  virtual bool ShowHorizontalRulerByDefault() const { return true; }
  virtual bool ShowVerticalRulerByDefault() const { return true; }
  virtual void SetZoomFactor(float /*value*/) {}
  // The screen's horizontal resolution.
  virtual double ScreenDpiX() const { return 96.0; }
  // The accuracy bits a strict hit of the page needs (the page).
  virtual uint32_t DefaultHitTestPageAccuracy() const { return 1; }
  // The logical point of the page (layout units) at the view's physical point: the page's
  // drawn origin taken off at the view's scale.
  virtual core::Point CreateLogicalPoint(const PageViewInfo& page, core::Point physical) const {
    return {physical.X - page.Bounds.Left, physical.Y - page.Bounds.Top};
  }
  // Rectangles between the page's logical and the view's physical coordinates.
  virtual core::Rect CreatePhysicalRectangle(const PageViewInfo& page,
                                             const core::Rect& logical) const {
    return {logical.Left + page.Bounds.Left, logical.Top + page.Bounds.Top,
            logical.Right + page.Bounds.Left, logical.Bottom + page.Bounds.Top};
  }
  virtual core::Rect CreateLogicalRectangle(const PageViewInfo& page,
                                            const core::Rect& physical) const {
    return {physical.Left - page.Bounds.Left, physical.Top - page.Bounds.Top,
            physical.Right - page.Bounds.Left, physical.Bottom - page.Bounds.Top};
  }
  // The view's rectangle in pixels of the control, and its scale (pixels per layout unit).
  virtual core::Rect Bounds() const { return {}; }
  virtual double ScaleFactor() const { return ZoomFactor(); }
  // Where the pages are drawn, and the scroll bars; null for views that do not scroll.
  virtual wp::PageViewInfoGenerator* PageViewInfoGenerator() const { return nullptr; }
  virtual IRichTextScrollController* VerticalScrollController() const { return nullptr; }
  virtual IRichTextScrollController* HorizontalScrollController() const { return nullptr; }
  virtual void UpdateVerticalScrollBar() {}
  // After a scroll the view draws its pages anew (the page view infos change).
  virtual void OnVerticalScroll() {}
  virtual void OnHorizontalScroll() {}
  virtual void ResetPages(PageGenerationStrategyType /*strategy*/) {}
  virtual void GeneratePages() {}

  // What the control's change handler asks of the view after each change batch, on the
  // user-interface thread while the formatter is held.
  // The background formatter laying the view's document out; null for a view over a fixed
  // layout (its changes handler then does nothing).
  virtual BackgroundFormatter* Formatter() const { return nullptr; }
  // The selection's drawing follows the batch's actions.
  virtual void ProcessSelectionChanges(DocumentModelChangeActions /*changeActions*/) {}
  // The story being edited changed (a header, a footer, a text box or the main story).
  virtual void OnActivePieceTableChanged() {}
  // The view hears the formatter's completed pages; the handler stops it around a restart of
  // the layout, so that the pages being cleared are not announced.
  virtual void SubscribePageFormattingComplete() {}
  virtual void UnsubscribePageFormattingComplete() {}

  // Formatting waits: each returns when the layout the caller is about to read exists.
  // The layout of the pages up to the selection's end.
  virtual void EnsureFormattingCompleteForSelection() {}
  // The page's primary layout, and the secondary layout up to its last position.
  virtual void EnsurePageSecondaryFormattingComplete(wp::Page* /*page*/) {}
  // The primary layout of the page at the index.
  virtual void EnsureFormattingCompleteForPreferredPage(int32_t /*pageIndex*/) {}
  // The primary layout up to the model position of the main story.
  virtual void EnsureFormattingCompleteForLogPosition(int32_t /*logPosition*/) {}
  // The pages the formatting controller keeps (the layout's pages unless a view keeps others).
  virtual const PageCollection& FormattingControllerPages() const { return DocumentLayout().Pages; }
};

// The engine side of the editor control.
class InnerRichTextControl {
 public:
  virtual ~InnerRichTextControl() = default;
  virtual wp::DocumentModel* DocumentModel() const = 0;
  virtual RichTextView* ActiveView() const = 0;
  virtual RichTextViewType ActiveViewType() const = 0;
  virtual void SetActiveViewType(RichTextViewType value) = 0;
  virtual RichTextControlOptionsBase* Options() const = 0;
  // Not read-only and enabled.
  virtual bool IsEditable() const = 0;
  virtual bool Modified() const = 0;
  virtual void SetModified(bool value) = 0;
  virtual bool Overtype() const = 0;
  virtual void SetOvertype(bool value) = 0;
  virtual bool CanUndo() const = 0;
  virtual bool CanRedo() const = 0;
  // A new command of the class registered for the id (the caller owns it), or null.
  virtual std::unique_ptr<RichTextCommand> CreateCommand(RichTextCommandId id) = 0;

  // Follows the hyperlink as a click on it would, without asking for the modifier keys: the
  // control's hyperlink-click event first, then the link unless a handler took it.
  virtual void ActivateHyperlink(Field* /*field*/) {}
  // The document API's object of the hyperlink field at the index of the story; null when
  // there is none (a click then does nothing).
  virtual std::shared_ptr<IRichTextHyperlink> FindHyperlink(PieceTable* /*story*/,
                                                            int32_t /*fieldIndex*/) const {
    return nullptr;
  }
  // Raised for a click on a hyperlink before it is followed; a handler that sets Handled
  // takes the click.
  core::Event<void*, RichTextHyperlinkClickEventArgs&> OnHyperlinkClick;
  // Raised by the search commands at the end of each step of a search; the find dialog's
  // handler sets Continue to go on.
  core::Event<void*, SearchCompleteEventArgs&> OnSearchComplete;
  // The file calls. Save and Save As answer whether the document was written (false when the
  // user cancelled or the write failed, which the control reports); Open lets the user choose
  // a file and loads it, reporting its own errors.
  virtual bool SaveDocument() { return false; }
  virtual bool SaveDocumentAs() { return false; }
  virtual void LoadDocument() {}
  // Loads the named file as the whole document; raises when it cannot be read.
  virtual void LoadDocument(const core::String& /*fileName*/) {}
  // True when the document is not modified; otherwise the closing event's answer (true when
  // nobody handles it; the host's handler asks the user).
  virtual bool CanCloseExistingDocument() {
    if (!Modified()) return true;
    bool canClose = true;
    if (!OnDocumentClosing.Empty()) OnDocumentClosing.Invoke(this, canClose);
    return canClose;
  }
  core::Event<void*, bool&> OnDocumentClosing;

  // The export notifications the control raises for its host: copying forwards those of the
  // temporary documents it exports (their variables are asked here too).
  core::Event<void*, BeforeExportEventArgs&> OnBeforeExport;
  core::Event<void*, EventArgs&> OnAfterExport;
  CalculateDocumentVariableEvent OnCalculateDocumentVariable;

  // The clipboard the commands write and read: the system's unless a control keeps another.
  virtual bool SetClipboardContent(const platform::ui::ClipboardContent& content) {
    return platform::ui::SetClipboardContent(content);
  }
  virtual std::shared_ptr<platform::ui::IPasteSource> CreateClipboardPasteSource() {
    return std::make_shared<platform::ui::ClipboardPasteSource>();
  }
};

// The platform's dialogs a command asks the control to show.
enum class RichTextForm : uint8_t {
  Font,
  Paragraph,
  Tabs,
  Symbol,
  Bookmark,
  Hyperlink,
  PageSetup,
  Columns,
  LineNumbering,
  TableCells,
  TableProperties,
  EditStyle,
  TableStyle,
  FloatingObjectLayout,
  FindReplace,
  TableOfContents,
  MergeRecords,
  RangePermissions,
  Encryption,
  OpenFile,
  SaveFile,
};

// Where the text a hyperlink shows comes from: the range as it is, or a text the user typed.
enum class TextToDisplaySource : uint8_t { ExistingText = 0, NewText = 1 };
using HyperlinkFormCallback =
    std::function<void(const HyperlinkInfo& info, TextToDisplaySource source,
                       const core::String& text, const RunInfo& range)>;

// The control a command works for.
class IRichTextControl {
 public:
  virtual ~IRichTextControl() = default;
  virtual RichTextView* ActiveView() const = 0;
  // The engine side; null for controls that only host a view.
  virtual wp::InnerRichTextControl* InnerControl() const { return nullptr; }
  virtual bool ReadOnly() const { return false; }
  // Nested; the control redraws and reacts to changes when the outermost update ends.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // Redraws the selection (after a command changed it).
  virtual void RedrawSelection() {}
  // Shows the form; when the user accepts, the form has stored the values chosen where the
  // command reads them and calls `accepted`. A control without dialogs shows nothing.
  virtual void ShowForm(RichTextForm /*form*/, const std::function<void()>& /*accepted*/) {}
  // The picture file dialog: fills the chosen file, its stream and importer; false when the
  // user chose none.
  virtual bool ShowImageImportForm(ImageImportSource& /*source*/) { return false; }
  // A message box with an OK button.
  virtual void ShowMessage(const core::String& /*text*/) {}
  // The hyperlink dialog over a copy of the info and the range, with its title; when the user
  // confirms it calls back with the info, where the text to show comes from, that text and
  // the range. A control without dialogs shows nothing.
  virtual void ShowHyperlinkForm(const HyperlinkInfo& /*info*/, const RunInfo& /*range*/,
                                 const core::String& /*title*/,
                                 const HyperlinkFormCallback& /*callback*/) {}
  // The merge-field dialog, which runs Insert Merge Field with the name the user chooses.
  virtual void ShowInsertMergeFieldForm() {}
  // Merges the document with the records chosen into the destination chosen (a new
  // document, or a file the user names). A control without a place for the result merges
  // nothing.
  virtual void MergeRecords(const MergeRecordsParameters& /*parameters*/) {}
  // Asks the user, showing the target, whether a link to a file or a path is to be opened;
  // false opens nothing. A control without dialogs never opens one.
  virtual bool ConfirmOpenHyperlink(const core::String& /*target*/) { return false; }
  // A question with Yes and No buttons; true for Yes. A control without dialogs answers No.
  virtual bool ShowConfirmation(const core::String& /*text*/) { return false; }
  // An information box and an error box, each with an OK button.
  virtual void ShowInformation(const core::String& /*text*/) {}
  virtual void ShowError(const core::String& /*text*/) {}
};

}  // namespace qv::wp
