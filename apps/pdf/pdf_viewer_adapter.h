// The binding between the PDF viewer view and the PDF viewer control: the view's source
// over the control and its thumbnail viewer, and the control's hooks (timers, clipboard,
// messages, password box, links, attachments) filled from platform/ui.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "pdf/viewer/preview.h"
#include "pdf/viewer/viewer_timer.h"
#include "platform/ui/views/pdf_viewer_view.h"

namespace qv::pdf {
class PDFCustomViewer;
class PDFDocumentPageThumbnailViewer;
class PDFFileAttachment;
class PDFLinkAnnotation;
}  // namespace qv::pdf

namespace qv::apps::pdf {

// Timers of the viewer over the toolkit's timers.
qv::pdf::ViewerTimerFactory UiViewerTimerFactory();

// The schemes a link may open with the desktop opener; others are refused.
bool IsOpenableLinkScheme(const core::String& uri);
// The name an attachment is written under: its base name without folders, "attachment"
// when nothing is left.
core::String AttachmentBaseName(const core::String& fileName);

class PdfViewerAdapter : public platform::ui::PdfViewerSource {
 public:
  // Binds the control (made here, with the timers) to the view; the view must outlive
  // the adapter's use of it.
  explicit PdfViewerAdapter(platform::ui::PdfViewerView& view,
                            qv::pdf::ViewerTimerFactory timers = {});
  ~PdfViewerAdapter() override;
  PdfViewerAdapter(const PdfViewerAdapter&) = delete;
  PdfViewerAdapter& operator=(const PdfViewerAdapter&) = delete;

  qv::pdf::PDFCustomViewer& Viewer() const { return *viewer_; }
  qv::pdf::PDFDocumentPageThumbnailViewer& Thumbnails() const { return *thumbnails_; }
  // The thumbnails mark the viewer's current page and scroll to it when it is out of their
  // view.
  void FollowCurrentPage(int32_t page);
  platform::ui::PdfViewerView& View() const { return view_; }

  // The caption of the questions and messages (the application's title).
  core::String MessageCaption = u"QV PDF";
  // Printing, as the host does it (the view's Print command), and printing a bookmark's
  // pages or sections (its row ID in the document's outline list).
  std::function<void()> OnPrint;
  std::function<void(int32_t outlineId, bool sections)> OnPrintOutline;
  // The folder attachments are opened from (made on first use, private to the user).
  const core::String& AttachmentFolder();
  // Whether Cancel was pressed on the progress bar since the last call, which clears it.
  bool TakeCancelRequest() { return std::exchange(cancelRequested_, false); }

  // The view's source.
  core::Size ContentSize(platform::ui::PdfViewerArea area) override;
  core::Point ScrollPosition(platform::ui::PdfViewerArea area) override;
  void SetScrollPosition(platform::ui::PdfViewerArea area, core::Point position) override;
  void SetClientSize(platform::ui::PdfViewerArea area, core::Size size) override;
  int32_t ScrollStep(platform::ui::PdfViewerArea area) override;
  void Paint(platform::ui::PdfViewerArea area, platform::imaging::Bitmap& target) override;
  std::vector<platform::ui::PdfViewerMark> Marks() override;
  platform::ui::PdfViewerCursor CursorAt(platform::ui::PdfViewerArea area,
                                         core::Point position) override;
  void Mouse(platform::ui::PdfViewerArea area,
             const platform::ui::PdfViewerMouseEvent& event) override;
  bool Key(platform::ui::PdfViewerArea area, platform::ui::PdfViewerKey key, bool shift) override;
  void Zoom(int32_t steps, core::Point client) override;
  void EndScrollAnimation(bool stoppedEarly) override;
  void Command(platform::ui::PdfViewerCommand command) override;
  bool CommandEnabled(platform::ui::PdfViewerCommand command) override;
  bool CommandChecked(platform::ui::PdfViewerCommand command) override;
  platform::ui::PdfViewerFindResult Find(
      const platform::ui::PdfViewerFindRequest& request) override;
  void FindPanelClosed() override;
  void CancelWork() override;
  std::vector<platform::ui::PdfViewerOutlineItem> Outline() override;
  void OutlineClick(const std::vector<int>& path) override;
  void PrintOutline(const std::vector<int>& path, bool sections) override;
  std::vector<platform::ui::PdfViewerAttachmentItem> Attachments() override;
  void OpenAttachment(int index) override;
  void SaveAttachment(int index) override;

  // The link under a content point of the page area: its URI or a destination (empty
  // text for a destination); false when none is there.
  bool LinkAt(core::Point content, core::String* uri = nullptr);

 private:
  // Brings a found match into view: kept where it was on screen, else centred.
  void ShowFoundText(core::Point before);
  class Host;
  void WireHooks();
  qv::pdf::PDFFileAttachment* AttachmentAt(int index);
  // The link annotation under a content point of the page area, or null.
  qv::pdf::PDFLinkAnnotation* LinkAnnotationAt(core::Point content);
  void OpenUriSafely(const core::String& uri);
  void OpenAttachmentSafely(qv::pdf::PDFFileAttachment& attachment);
  void SaveAttachmentSafely(qv::pdf::PDFFileAttachment& attachment);

  platform::ui::PdfViewerView& view_;
  std::unique_ptr<Host> pagesHost_;
  std::unique_ptr<Host> thumbnailsHost_;
  std::unique_ptr<qv::pdf::PDFCustomViewer> viewer_;
  std::unique_ptr<qv::pdf::PDFDocumentPageThumbnailViewer> thumbnails_;
  core::String attachmentFolder_;
  std::vector<core::String> opened_;
  bool pressed_ = false;
  bool dragged_ = false;
  core::Point pressPoint_;
  core::Point pressScroll_;
  bool cancelRequested_ = false;
};

}  // namespace qv::apps::pdf
