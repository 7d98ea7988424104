// What the editor widget asks of the word processor: the pages and their tiles from the
// control's view and the page painter, the caret and selection, and the user's input handed
// to the control, converting the widget's document pixels to the view's pixels.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/views/rich_text_editor.h"

namespace qv::wp {
class DocumentLayoutPainter;
class Page;
class RichTextViewBase;
}  // namespace qv::wp

namespace qv::apps::docs {

class RichTextControl;

// Binds one control to one widget (neither owned). The control's view must be one of the
// editor's views (print layout, draft, simple). The adapter installs itself as the widget's
// adapter and as the control's change observer, enables the control's dialogs, and starts
// the view's background layout, whose progress reaches the widget on the user-interface
// thread.
class RichTextEditorViewAdapter : public platform::ui::RichTextEditorAdapter {
 public:
  RichTextEditorViewAdapter(RichTextControl& control, platform::ui::RichTextEditorView& widget);
  ~RichTextEditorViewAdapter() override;
  RichTextEditorViewAdapter(const RichTextEditorViewAdapter&) = delete;
  RichTextEditorViewAdapter& operator=(const RichTextEditorViewAdapter&) = delete;

  // The control's view (null when it is no editor view).
  wp::RichTextViewBase* View() const;
  // The view while its layout follows the model (not inside a model batch), for what is
  // drawn from the layout; null otherwise.
  wp::RichTextViewBase* ShownView();
  // After a change of the document or the selection: the pages that changed are painted
  // again, the overlay redrawn and the caret kept in view.
  void Refresh();
  // The view's worker laid out more pages: the scroll range grows.
  void OnLayoutProgressed();

  // platform::ui::RichTextEditorAdapter.
  core::Size DocumentSize() override;
  int32_t PageCount() override;
  core::Rect PageBounds(int32_t page) override;
  bool LayoutComplete() override;
  void EnsureLayout(const core::Rect& documentRect) override;
  void SetZoom(int32_t percent) override;
  void VisibleRectChanged(const core::Rect& documentRect) override;
  void PaintTile(int32_t page, const core::Rect& tile,
                 platform::graphics::ArgbImageCanvas& canvas) override;
  core::Rect CaretBounds() override;
  std::vector<core::Rect> SelectionRects() override;
  // The selected floating object's box, with handles where it can be sized, or the selected
  // inline picture's.
  std::vector<platform::ui::RichTextObjectFrame> ObjectFrames() override;
  platform::ui::RichTextCursor CursorAt(core::Point position, uint32_t shift) override;
  core::String HintAt(core::Point position) override;
  bool KeyDown(const platform::ui::RichTextKeyEvent& event) override;
  void TypeText(core::StringView text) override;
  void Mouse(const platform::ui::RichTextMouseEvent& event) override;
  void CommitComposition(core::StringView text) override;
  platform::ui::RichTextDropAction DragOver(const platform::ui::RichTextDropEvent& event) override;
  bool Drop(const platform::ui::RichTextDropEvent& event,
            platform::ui::RichTextDropAction action) override;
  std::vector<platform::ui::RichTextMenuItem> ContextMenu(core::Point position) override;
  void ContextMenuCommand(int32_t id) override;
  // The caret page's margins and text column, and the indents of the caret's paragraph.
  platform::ui::RichTextRulerModel Rulers() override;
  // The paragraph indents dragged on the ruler run their indent commands (one undo step
  // each; the hanging indent moves the left indent keeping the first line where it was).
  void RulerDragged(const platform::ui::RichTextRulerDrag& drag) override;

  // Keys the host window takes before the editor (Ctrl+P for Print): true when it used one.
  std::function<bool(const platform::ui::RichTextKeyEvent& event)> OnHostKey;
  // After the widget was told of an edit, a selection change, pages laid out or a zoom, so
  // that the host's status bar follows.
  std::function<void()> OnUpdated;
  // After a tile of a page was painted.
  std::function<void()> OnTilePainted;
  // While the document shown is only the start of the file being read, its layout is not
  // complete (LayoutComplete false), whatever the pages of that start.
  void SetDocumentPending(bool pending) { documentPending_ = pending; }
  // Another document comes into the control (read from a file, or a new one): its pictures
  // are told anew.
  void DocumentReplaced();

 private:
  // The view's pixels of a document point, and the document point of the view's (0, 0).
  core::Point ToView(core::Point document) const;
  core::Point ViewOrigin() const;
  // Inside a hold: the desk's size and the pages' rectangles, read once for all the
  // widget's questions until the layout or the zoom changes.
  void SyncLayoutCache();
  // Inside a hold: the pages whose layout object is not the one shown last are painted
  // again; true when there were any.
  bool InvalidateReplacedPages();
  // Follows a new view of the control (another view type): its progress reaches the widget.
  void AttachView();
  // The view scrolls itself to the caret after some commands (a new font size over a whole
  // document selected); the pages it hit tests and reports on are the ones the widget shows,
  // so it is put back where the widget is.
  void KeepViewOnWidget();
  // Pages left unpainted inside a batch are painted now.
  void RepaintAfterBatch();
  // The caret's place at the selection's end, also while text is selected; empty when not
  // laid out.
  core::Rect SelectionEndBounds();
  // After a paint: the pictures the painter drew as grey boxes are told, once per document.
  void TellPicturesNotShown();
  bool documentPending_ = false;
  bool picturesTold_ = false;

  RichTextControl& control_;
  platform::ui::RichTextEditorView& widget_;
  std::unique_ptr<wp::DocumentLayoutPainter> painter_;
  const void* painterLayout_ = nullptr;
  uint32_t attachedGeneration_ = 0;
  // The pages last shown, to repaint only those that changed.
  std::vector<const wp::Page*> shownPages_;
  // The selection brought into view last.
  std::pair<int32_t, int32_t> shownSelection_{-1, -1};
  std::vector<core::Rect> pageBounds_;
  core::Size documentSize_;
  // A progress report of the worker waits on the user-interface thread.
  std::atomic<bool> progressPosted_{false};
  // Set by a model batch that changed what the pages show.
  bool contentChanged_ = false;
  bool repaintAfterBatch_ = false;
  uint64_t endUpdateToken_ = 0;
  core::Rect visible_;
};

}  // namespace qv::apps::docs
