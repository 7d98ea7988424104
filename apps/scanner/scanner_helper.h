// The scanner logic behind the window: the page list and its parallel thumbnail list,
// acquisition onto the active page, turning, reordering and zooming pages, saving the
// active page as an image or all pages as one PDF, and the table of output formats.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "apps/scanner/twain_manager.h"
#include "core/strings.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/widget.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::ui {
class ComboBox;
class RadioGroup;
class ScrollBox;
struct SaveDialogRequest;
}  // namespace qv::platform::ui

namespace qv::apps::scanner {

using core::String;
using core::StringView;

class ScannerFormDesigner;
class ScannerFormDesignerHelper;

// The output formats: entry 0 is the document format, entries 1 to 5 the image formats.
class ScannerFormDesignerFileExensions {
 public:
  ScannerFormDesignerFileExensions();
  const std::vector<String>& ExtensionsList() const { return extensions_; }
  const std::vector<String>& TitlesList() const { return titles_; }
  // The entry of an extension (with its dot), ignoring letter case; -1 when absent.
  int IndexOf(StringView extension) const;
  bool UseOnlyPDF() const { return useOnlyPDF_; }
  void SetUseOnlyPDF(bool only) { useOnlyPDF_ = only; }

 private:
  std::vector<String> extensions_;
  std::vector<String> titles_;
  bool useOnlyPDF_ = false;
};

enum class ScannerFormDesignerDestinationFlag { dfFile, dfStream };

// One save request.
struct ScannerFormDesignerDefinitionRecord {
  String Format;  // an extension with its dot
  String File;
  core::Stream* Stream = nullptr;  // not owned
  ScannerFormDesignerDestinationFlag Flag = ScannerFormDesignerDestinationFlag::dfFile;
};

// One page (or its thumbnail): a panel with the picture and the page-number label. Owns
// its controls; the panel is put into a column by the scanner logic.
class ScannerFormDesignerPage {
 public:
  explicit ScannerFormDesignerPage(ScannerFormDesignerHelper* scanner);
  ~ScannerFormDesignerPage();
  ScannerFormDesignerPage(const ScannerFormDesignerPage&) = delete;
  ScannerFormDesignerPage& operator=(const ScannerFormDesignerPage&) = delete;

  bool Empty() const { return empty_; }
  void SetEmpty(bool empty) { empty_ = empty; }
  platform::ui::Container& Panel() { return panel_; }
  platform::ui::ImageView& Image() { return image_; }
  platform::ui::Label& LabelPageNo() { return labelPageNo_; }
  ScannerFormDesignerHelper* Scanner() const { return scanner_; }

 private:
  bool empty_ = true;
  platform::ui::Container panel_;
  platform::ui::Container imageHolder_;
  platform::ui::ImageView image_;
  platform::ui::Container labelHolder_;
  platform::ui::Label labelPageNo_;
  ScannerFormDesignerHelper* scanner_;
  std::function<void()> onImageClick_;  // the image's click handler before the page's
};

using ScannerPages = std::vector<std::unique_ptr<ScannerFormDesignerPage>>;

// Owned by the scanner designer; refers to the window's columns without owning them.
class ScannerFormDesignerHelper {
 public:
  explicit ScannerFormDesignerHelper(ScannerFormDesigner* designer);
  ~ScannerFormDesignerHelper();
  ScannerFormDesignerHelper(const ScannerFormDesignerHelper&) = delete;
  ScannerFormDesignerHelper& operator=(const ScannerFormDesignerHelper&) = delete;

  // Devices and acquisition. Looking for scanners takes seconds (SANE asks every backend and
  // the network), so LoadDevices starts it on a worker and returns; the list fills when it
  // ends, and OnDevicesLoaded runs then on the user-interface thread. The window's other
  // work goes on meanwhile; a scan command waits for the end of the search.
  void LoadDevices();
  bool DevicesLoading() const;
  // Waits for the search to end and takes its result now.
  void WaitForDevices();
  std::function<void()> OnDevicesLoaded;
  // One search, shared with the worker that runs it; taken once on this thread.
  struct DeviceSearch;
  void TakeDevices(DeviceSearch& search);
  void OnAcquire(CustomTwainManager& sender, int index, const platform::imaging::Bitmap& image,
                 bool& cancel);
  void Scann();
  void ScannWithDialog();

  // Pages.
  bool ActivePageEmpty() const;
  void AddPage();
  void DeletePage();
  void New();
  void UpdatePageNo();
  void MovePageUp();
  void MovePageDown();
  void GoToFirstPage();
  void GoToPreviousPage();
  void GoToNextPage();
  void GoToLastPage();
  void MoveScrollbarsToCurrentPage();
  void HighlightActiveThumb();
  void ZoomIn();
  void ZoomOut();
  void Zoom100();
  void FlipImageHorizontal();
  void FlipImageVertical();
  // A click on the picture of page `page` (a page or a thumbnail).
  void ImageClicked(ScannerFormDesignerPage& page);

  // Changes `bitmap` into a w x h picture of it scaled into the box and centred on
  // `color` (integer arithmetic, as thumbnails are made).
  static void MakeThumbnail(platform::imaging::Bitmap& bitmap, int32_t w,
                            platform::imaging::Argb color, int32_t h);
  // Scales a page for the PDF: 600 pixels wide when it is taller than wide, else 850
  // wide; the other side keeps the proportions.
  static void ResizeBitmap(platform::imaging::Bitmap& bitmap, int32_t width = 600,
                           int32_t height = 850);

  // Saving. The name written may differ from the one given (the extension is settled
  // first); `written` receives it. Writers raise on write errors of image formats; the
  // PDF writer reports false.
  bool SaveToImageFile(const String& file, String* written = nullptr);
  bool SaveToPdfFile(const String& file, String* written = nullptr);
  // The name an image or PDF save of `file` writes.
  String ImageFileName(const String& file) const;
  static String PdfFileName(const String& file);
  bool SaveDefinition(const ScannerFormDesignerDefinitionRecord& request);
  bool SaveImage(const ScannerFormDesignerDefinitionRecord& request);
  bool SavePdf(const ScannerFormDesignerDefinitionRecord& request);

  // Format lists.
  int ExtensionsIndexOf(StringView extension) const { return fileExtensions_.IndexOf(extension); }
  void LoadExtensionsToSaveImageDialog(platform::ui::SaveDialogRequest& dialog) const;
  void LoadExtensionsToSavePdfDialog(platform::ui::SaveDialogRequest& dialog) const;
  void LoadExtensionsToRadioGroup(platform::ui::RadioGroup& group) const;
  void LoadExtensionsToComboBox(platform::ui::ComboBox& combo) const;

  // The window's controls (not owned).
  platform::ui::ScrollBox* ScrollBoxPages() const { return scrollBoxPages_; }
  // Attaching the page column gives it a resize handler that fits the pages (Zoom100).
  void SetScrollBoxPages(platform::ui::ScrollBox* box);
  platform::ui::ScrollBox* ScrollBoxThumbs() const { return scrollBoxThumbs_; }
  void SetScrollBoxThumbs(platform::ui::ScrollBox* box) { scrollBoxThumbs_ = box; }
  platform::ui::Widget* PanelMain() const { return panelMain_; }
  void SetPanelMain(platform::ui::Widget* panel) { panelMain_ = panel; }
  platform::ui::ImageView* ImageA4() const { return imageA4_; }
  void SetImageA4(platform::ui::ImageView* image) { imageA4_ = image; }

  const String& Title() const { return title_; }
  void SetTitle(StringView title) { title_ = String(title); }
  bool ShowTitle() const { return showTitle_; }
  void SetShowTitle(bool show) { showTitle_ = show; }
  const std::vector<String>& DeviceList() const { return deviceList_; }
  int DeviceItemIndex() const { return deviceItemIndex_; }
  void SetDeviceItemIndex(int index) { deviceItemIndex_ = index; }
  ScannerPages& Pages() { return pages_; }
  ScannerPages& Thumbs() { return thumbs_; }
  int ActivePageIndex() const { return activePageIndex_; }
  int PageHeight() const { return pageHeight_; }
  const String& PageCaptionByLang() const { return pageCaptionByLang_; }
  void SetPageCaptionByLang(StringView caption) { pageCaptionByLang_ = String(caption); }
  bool UseOnlyPDF() const { return useOnlyPDF_; }
  void SetUseOnlyPDF(bool only);
  const ScannerFormDesignerFileExensions& FileExtensions() const { return fileExtensions_; }
  TwainManager& Twain() { return *twain_; }

 private:
  void SetActive(int index);
  void Move(int from, int to);
  void Flip(bool horizontal);
  void StartScan(bool showUI);

  ScannerFormDesigner* formDesigner_;
  std::unique_ptr<TwainManager> twain_;
  std::vector<String> deviceList_;
  std::shared_ptr<DeviceSearch> search_;
  int deviceItemIndex_ = 0;
  ScannerFormDesignerFileExensions fileExtensions_;
  ScannerPages pages_;
  ScannerPages thumbs_;
  platform::ui::ImageView* imageA4_ = nullptr;
  platform::ui::Widget* panelMain_ = nullptr;
  platform::ui::ScrollBox* scrollBoxPages_ = nullptr;
  platform::ui::ScrollBox* scrollBoxThumbs_ = nullptr;
  String title_;
  bool showTitle_ = false;
  int pageHeight_ = 200;
  int activePageIndex_ = -1;
  String pageCaptionByLang_ = u"page";
  bool useOnlyPDF_ = false;
};

}  // namespace qv::apps::scanner
