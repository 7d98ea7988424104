// Pages, thumbnails, acquisition onto the active page, and saving as image or PDF.
#include "apps/scanner/scanner_helper.h"

#include <cmath>
#include <condition_variable>
#include <mutex>

#include "apps/scanner/scanner_designer.h"
#include "apps/scanner/scanner_settings.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/images.h"
#include "pdf/writers/imagepdf/picture_pages.h"
#include "platform/imaging/image_codecs.h"
#include "platform/imaging/scaler.h"
#include "platform/text/case_mapping.h"
#include "platform/threading/task_dispatcher.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/scroll_box.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "shell/language_loader.h"

namespace qv::apps::scanner {

namespace ui = platform::ui;
namespace imaging = platform::imaging;

namespace {
constexpr uint32_t kButtonFace = 0xF0F0F0;
constexpr uint32_t kSilver = 0xC0C0C0;
constexpr uint32_t kGray = 0x808080;
// Height of a thumbnail's panel. Zooming walks the page list alone, so thumbnails keep it.
constexpr int kThumbHeight = 200;

// A grey or black-and-white scan: every pixel's red, green and blue alike. Such pages are
// saved with one grey channel, as they were scanned, rather than three equal ones.
bool IsGrayPicture(const imaging::Bitmap& picture) {
  // A pixel takes four bytes and the fourth is not compared. The first coloured pixel ends the
  // scan, so a grey picture is read to its end, and a picture without pixels counts as grey.
  for (int32_t y = 0; y < picture.Height(); ++y) {
    const uint8_t* p = picture.ScanLine(y);
    for (int32_t x = 0; x < picture.Width(); ++x, p += 4)
      if (p[0] != p[1] || p[1] != p[2]) return false;
  }
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// The format table

ScannerFormDesignerFileExensions::ScannerFormDesignerFileExensions()
    : extensions_{u".pdf", u".jpeg", u".jpg", u".bmp", u".png", u".gif"},
      titles_{u"PDF File",           u"JPEG Image File", u"JPG Image File",
              u"Bitmaps Image File", u"PNG Image File",  u"GIF Image File"} {}

// Takes the extension with its dot, in either case, and gives -1 for an unknown one. The order of
// the table matters to the callers: 0 is PDF and 1 to 5 are the image formats, so a result below 1
// means "not an image format".
int ScannerFormDesignerFileExensions::IndexOf(StringView extension) const {
  for (size_t i = 0; i < extensions_.size(); ++i)
    if (platform::text::EqualsIgnoreCase(extensions_[i], extension)) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------
// A page

ScannerFormDesignerPage::ScannerFormDesignerPage(ScannerFormDesignerHelper* scanner)
    : scanner_(scanner) {
  // Stays hidden until AddPage has set the height and put the panel into its column.
  panel_.SetVisible(false);
  panel_.SetColor(kButtonFace);
  panel_.SetHeight(200);
  labelHolder_.SetParent(panel_, ui::Align::Bottom);
  labelHolder_.SetPadding(3, 3, 3, 20);
  // 20 below and 3 above are the holder's padding, which leaves 17 for the caption.
  labelHolder_.SetHeight(20 + 3 + 17);
  labelPageNo_.SetParent(labelHolder_, ui::Align::Client);
  labelPageNo_.SetAlignment(ui::TextAlign::Center);
  labelPageNo_.SetWordWrap(false);
  imageHolder_.SetParent(panel_, ui::Align::Client);
  imageHolder_.SetPadding(20, 20, 20, 3);
  image_.SetParent(imageHolder_, ui::Align::Client);
  // The page takes the click over and passes it on to the handler it replaced.
  onImageClick_ = image_.OnClick;
  // The handler captures this page's address. The lists hold their pages through unique_ptr, so
  // growing or reordering a list does not move the page itself.
  image_.OnClick = [this] {
    // Copied before the click is handled, so the replaced handler can be called afterwards without
    // reading the page again.
    std::function<void()> previous = onImageClick_;
    scanner_->ImageClicked(*this);
    if (previous) previous();
  };
}

ScannerFormDesignerPage::~ScannerFormDesignerPage() = default;

// ---------------------------------------------------------------------------------------
// Creation and devices

// One search for scanners: the worker fills it, the user-interface thread takes it. The
// worker alone uses the TWAIN manager until `done`; the owner waits for that before it
// uses or frees the manager, and clears `owner` when it goes, so a late completion finds
// nobody.
struct ScannerFormDesignerHelper::DeviceSearch {
  // Guards done, libraryLoaded and names, which the worker writes and the user-interface thread
  // reads.
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  // Set once the result has been handed over. It differs from done because a finished search may
  // be collected by a waiting caller first and by its completion later; the second of them must do
  // nothing.
  bool taken = false;
  bool libraryLoaded = false;
  std::vector<String> names;
  ScannerFormDesignerHelper* owner = nullptr;
};

namespace {
// Shares ownership of the search record, so the record outlives the helper if need be, but holds
// the manager by plain reference; that is why the helper has to wait for done before it frees the
// manager.
class ScannerDeviceSearchTask : public platform::threading::ITask {
 public:
  ScannerDeviceSearchTask(std::shared_ptr<ScannerFormDesignerHelper::DeviceSearch> search,
                          TwainManager& twain, std::function<void()> complete)
      : search_(std::move(search)), twain_(twain), complete_(std::move(complete)) {}
  platform::threading::TaskCompletedStatus Run(
      const platform::threading::TaskCancelCallback&) override {
    // Stays false when loading fails or throws. If a later call throws, it is already true, so the
    // user hears that no scanner was found rather than that Twain is missing.
    bool loaded = false;
    std::vector<String> names;
    try {
      loaded = twain_.LoadLibrary();
      if (loaded) {
        twain_.SetSourceManagerLoaded(true);
        const int count = twain_.SourceCount();
        for (int i = 0; i < count; ++i)
          if (TwainSource* source = twain_.Source(i)) names.push_back(source->ProductName());
      }
    } catch (...) {
      names.clear();  // a backend that failed: no scanner to offer (and the wait ends)
    }
    {
      // The results and done change under one lock, so a waiter that sees done also sees the
      // complete list. This block is reached after an exception too; otherwise WaitForDevices
      // would block forever.
      std::lock_guard<std::mutex> lock(search_->mutex);
      search_->libraryLoaded = loaded;
      search_->names = std::move(names);
      search_->done = true;
    }
    // Notified after the lock is released, so the woken thread does not run straight into a held
    // mutex.
    search_->ended.notify_all();
    return platform::threading::TaskCompletedStatus::Success;
  }
  void OnComplete(platform::threading::TaskCompletedStatus) override { complete_(); }

 private:
  std::shared_ptr<ScannerFormDesignerHelper::DeviceSearch> search_;
  TwainManager& twain_;
  std::function<void()> complete_;
};
}  // namespace

ScannerFormDesignerHelper::ScannerFormDesignerHelper(ScannerFormDesigner* designer)
    : formDesigner_(designer), twain_(std::make_unique<TwainManager>()) {
  // Needs twain_, which the initializer list has created by now, since the search is given a
  // reference to it.
  LoadDevices();
}

ScannerFormDesignerHelper::~ScannerFormDesignerHelper() {
  // The search must not outlive the manager it asks; its completion finds no owner.
  if (search_) {
    // Blocks until the worker is through with the manager. The wait releases the mutex while it
    // sleeps, so the worker can still store its result.
    std::unique_lock<std::mutex> lock(search_->mutex);
    search_->ended.wait(lock, [this] { return search_->done; });
    search_->owner = nullptr;
  }
  // The panels leave their columns before the window's columns go.
  thumbs_.clear();
  pages_.clear();
  twain_.reset();
}

void ScannerFormDesignerHelper::LoadDevices() {
  // Without this, two workers could use the same manager at once. A result collected here is
  // dropped again when the list is cleared below.
  WaitForDevices();  // one search at a time
  twain_->OnTwainAcquire = [this](CustomTwainManager& sender, int index,
                                  const imaging::Bitmap& image,
                                  bool& cancel) { OnAcquire(sender, index, image, cancel); };
  deviceList_.clear();
  // A fresh record for this search, so the flags of an earlier one cannot be mistaken for its own.
  auto search = std::make_shared<DeviceSearch>();
  search->owner = this;
  search_ = search;
  platform::threading::TaskDispatcher::Instance().Run(
      std::make_shared<ScannerDeviceSearchTask>(search, *twain_, [search] {
        if (search->owner) search->owner->TakeDevices(*search);
      }));
}

bool ScannerFormDesignerHelper::DevicesLoading() const {
  // True until the result has been taken, which may be some time after the worker has finished.
  // False when no search was started.
  return search_ && !search_->taken;
}

void ScannerFormDesignerHelper::WaitForDevices() {
  // Returns at once when there is nothing to collect; otherwise the calling thread blocks until
  // the worker ends.
  if (!search_ || search_->taken) return;
  {
    // The lock must end with this block: TakeDevices locks the same mutex, which is not recursive,
    // and would deadlock.
    std::unique_lock<std::mutex> lock(search_->mutex);
    search_->ended.wait(lock, [this] { return search_->done; });
  }
  TakeDevices(*search_);
}

void ScannerFormDesignerHelper::TakeDevices(DeviceSearch& search) {
  // Both the completion and WaitForDevices come here for the same search. Whoever is first takes
  // the list and informs the user; the other returns here.
  if (search.taken) return;
  {
    std::lock_guard<std::mutex> lock(search.mutex);
    if (!search.done) return;
    search.taken = true;
    deviceList_ = search.names;
  }
  // The message and the callback run outside the lock. Reading libraryLoaded here needs none, as
  // the worker writes nothing after done. With taken already set, a handler that calls
  // WaitForDevices gets straight through.
  if (!search.libraryLoaded) ui::ShowMessage(u"Twain is not installed.");
  if (OnDevicesLoaded) OnDevicesLoaded();
}

void ScannerFormDesignerHelper::OnAcquire(CustomTwainManager&, int, const imaging::Bitmap& image,
                                          bool& cancel) {
  // Without an active page the image is dropped, though the session is still cancelled below.
  if (activePageIndex_ >= 0 && activePageIndex_ < static_cast<int>(pages_.size())) {
    ScannerFormDesignerPage& page = *pages_[static_cast<size_t>(activePageIndex_)];
    page.Image().SetPicture(image);
    page.SetEmpty(false);
    formDesigner_->SetModified(true);
    // A copy, because MakeThumbnail replaces the bitmap it is given and the page must keep the
    // full scan.
    imaging::Bitmap thumb = image;
    MakeThumbnail(thumb, 200, imaging::MakeArgb(255, 255, 255), 280);
    ScannerFormDesignerPage& t = *thumbs_[static_cast<size_t>(activePageIndex_)];
    t.Image().SetPicture(std::move(thumb));
    t.SetEmpty(false);
  }
  // One scan command fetches one image: the session resets further pending sheets.
  cancel = true;
}

void ScannerFormDesignerHelper::StartScan(bool showUI) {
  // The worker may still be using the manager, and the device list is not filled before its result
  // is taken.
  WaitForDevices();
  if (deviceList_.empty()) {
    // Said, rather than a command that does nothing.
    if (search_ && search_->libraryLoaded) {
      // The loader hands back the key itself when it has no text for it, so an unchanged key
      // selects the English message. If the library did not load, nothing is said here, because
      // TakeDevices has already reported that.
      const String text = formDesigner_->GetLanguageLoader().GetText(u"MESSAGE_NO_SCANNER");
      ui::ShowMessage(text == u"MESSAGE_NO_SCANNER" ? String(u"No scanner was found.") : text);
    }
    return;
  }
  twain_->SetSelectedSourceIndex(deviceItemIndex_);
  TwainSource* source = twain_->SelectedSource();
  if (!source) return;
  source->SetLoaded(true);
  // Must precede SetEnabled, since a TWAIN source is told when it is enabled whether to show its
  // own dialog.
  source->SetShowUI(showUI);
  source->SetEnabled(true);
  formDesigner_->SetModified(true);
}

void ScannerFormDesignerHelper::Scann() {
  StartScan(false);
}

void ScannerFormDesignerHelper::ScannWithDialog() {
  StartScan(true);
}

// ---------------------------------------------------------------------------------------
// Pages

bool ScannerFormDesignerHelper::ActivePageEmpty() const {
  // No active page counts as empty. Flip relies on this as its only check of the index.
  if (activePageIndex_ < 0 || activePageIndex_ >= static_cast<int>(pages_.size())) return true;
  return pages_[static_cast<size_t>(activePageIndex_)]->Empty();
}

void ScannerFormDesignerHelper::AddPage() {
  // Adds one entry to both lists, so that an index means the same sheet in pages_ and thumbs_.
  // Code that changes one list must change the other in the same way.
  for (ScannerPages* list : {&pages_, &thumbs_}) {
    const bool isPage = list == &pages_;
    list->push_back(std::make_unique<ScannerFormDesignerPage>(this));
    ScannerFormDesignerPage& item = *list->back();
    // New pages take the height left by the last zoom.
    item.Panel().SetHeight(isPage ? pageHeight_ : kThumbHeight);
    if (ui::ScrollBox* column = isPage ? scrollBoxPages_ : scrollBoxThumbs_)
      column->Add(item.Panel());
    item.Panel().SetVisible(true);
    if (imageA4_) item.Image().SetPicture(imageA4_->Picture());
    // The entry is already in the list, so the list's size is its number counted from one: the
    // first page gets 1.
    item.LabelPageNo().SetText(pageCaptionByLang_ + u" " + core::IntToStr(list->size()));
  }
  // A single page is the state of a fresh document; from the second page on there is something to
  // save.
  formDesigner_->SetModified(pages_.size() > 1);
  GoToLastPage();
}

void ScannerFormDesignerHelper::DeletePage() {
  // The last remaining page is never deleted, so there is still a page to activate afterwards.
  if (pages_.size() < 2) return;
  const auto index = static_cast<size_t>(activePageIndex_);
  pages_.erase(pages_.begin() + static_cast<ptrdiff_t>(index));
  thumbs_.erase(thumbs_.begin() + static_cast<ptrdiff_t>(index));
  // The page before the deleted one becomes active: deleting index 2 activates 1. Deleting index 0
  // keeps 0, which is now the former second page.
  activePageIndex_ = index == 0 ? 0 : static_cast<int>(index) - 1;
  UpdatePageNo();
  MoveScrollbarsToCurrentPage();
  HighlightActiveThumb();
}

void ScannerFormDesignerHelper::New() {
  if (pages_.size() < 2) return;
  thumbs_.clear();
  pages_.clear();
  // No page exists until AddPage creates one and makes it active, which sets the index to 0.
  activePageIndex_ = -1;
  AddPage();
  formDesigner_->DoFileAfterLoad(String());
}

void ScannerFormDesignerHelper::UpdatePageNo() {
  // Captions are plain text that does not follow a page's position, so they are rewritten after a
  // deletion or a move. Index 0 reads as 1 in both columns.
  for (ScannerPages* list : {&pages_, &thumbs_})
    for (size_t i = 0; i < list->size(); ++i)
      (*list)[i]->LabelPageNo().SetText(pageCaptionByLang_ + u" " + core::IntToStr(i + 1));
}

void ScannerFormDesignerHelper::Move(int from, int to) {
  for (ScannerPages* list : {&pages_, &thumbs_}) {
    // Neither index is checked here; MovePageUp and MovePageDown do that. Both pass neighbours,
    // for which swapping two entries equals moving one by a single place.
    std::swap((*list)[static_cast<size_t>(from)], (*list)[static_cast<size_t>(to)]);
    ui::ScrollBox* column = list == &pages_ ? scrollBoxPages_ : scrollBoxThumbs_;
    // The column stacks its panels in the order of the list.
    if (column) column->Move((*list)[static_cast<size_t>(to)]->Panel(), to);
  }
  activePageIndex_ = to;
  formDesigner_->SetModified(true);
  MoveScrollbarsToCurrentPage();
  UpdatePageNo();
  HighlightActiveThumb();
}

void ScannerFormDesignerHelper::MovePageDown() {
  if (activePageIndex_ < 0 || activePageIndex_ + 1 >= static_cast<int>(pages_.size())) return;
  Move(activePageIndex_, activePageIndex_ + 1);
}

void ScannerFormDesignerHelper::MovePageUp() {
  if (activePageIndex_ <= 0) return;
  Move(activePageIndex_, activePageIndex_ - 1);
}

void ScannerFormDesignerHelper::SetActive(int index) {
  // Takes the index unchecked, so callers pass one that exists. Scrolling and highlighting both
  // read the new value and therefore follow it.
  activePageIndex_ = index;
  MoveScrollbarsToCurrentPage();
  HighlightActiveThumb();
}

void ScannerFormDesignerHelper::GoToFirstPage() {
  if (!pages_.empty()) SetActive(0);
}

void ScannerFormDesignerHelper::GoToLastPage() {
  if (!pages_.empty()) SetActive(static_cast<int>(pages_.size()) - 1);
}

void ScannerFormDesignerHelper::GoToNextPage() {
  // With no pages the index is -1 and the test reads 0 < 0, so nothing happens.
  if (activePageIndex_ + 1 < static_cast<int>(pages_.size())) SetActive(activePageIndex_ + 1);
}

void ScannerFormDesignerHelper::GoToPreviousPage() {
  if (activePageIndex_ > 0) SetActive(activePageIndex_ - 1);
}

void ScannerFormDesignerHelper::MoveScrollbarsToCurrentPage() {
  // One check covers both lists because they have the same length. Either column may still be
  // unset.
  if (activePageIndex_ < 0 || activePageIndex_ >= static_cast<int>(pages_.size())) return;
  const auto i = static_cast<size_t>(activePageIndex_);
  if (scrollBoxPages_) scrollBoxPages_->ScrollInView(pages_[i]->Panel());
  if (scrollBoxThumbs_) scrollBoxThumbs_->ScrollInView(thumbs_[i]->Panel());
}

void ScannerFormDesignerHelper::HighlightActiveThumb() {
  // Repaints all thumbnails, which also gives the previously active one its normal colour back.
  for (size_t i = 0; i < thumbs_.size(); ++i)
    thumbs_[i]->Panel().SetColor(static_cast<int>(i) == activePageIndex_ ? kGray : kSilver);
}

void ScannerFormDesignerHelper::ImageClicked(ScannerFormDesignerPage& page) {
  // The clicked item can be a page or a thumbnail. It is found by address, and its index in either
  // list names the same sheet.
  for (ScannerPages* list : {&pages_, &thumbs_})
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].get() == &page) {
        SetActive(static_cast<int>(i));
        return;
      }
}

void ScannerFormDesignerHelper::ZoomIn() {
  for (auto& p : pages_) {
    const int h = p->Panel().Height();
    // Grows by a fifth, with the fraction cut off: 200 becomes 240. Below a height of 5 the step
    // is 0.
    p->Panel().SetHeight(h + static_cast<int>(std::trunc(h * 0.2)));
  }
  if (!pages_.empty()) pageHeight_ = pages_.back()->Panel().Height();
}

void ScannerFormDesignerHelper::ZoomOut() {
  for (auto& p : pages_) {
    const int h = p->Panel().Height();
    // A fifth of the current height, so it does not undo ZoomIn exactly: 200 goes to 240 and then
    // back to 192. Heights below 5 stay as they are, so a page never shrinks to nothing.
    p->Panel().SetHeight(h - static_cast<int>(std::trunc(h * 0.2)));
  }
  if (!pages_.empty()) pageHeight_ = pages_.back()->Panel().Height();
}

void ScannerFormDesignerHelper::Zoom100() {
  // Fits the pages to the height of the main panel, and remembers that height for pages added
  // later.
  if (!panelMain_) return;
  const int h = panelMain_->Height();
  for (auto& p : pages_) p->Panel().SetHeight(h);
  if (!pages_.empty()) pageHeight_ = pages_.back()->Panel().Height();
}

void ScannerFormDesignerHelper::SetScrollBoxPages(ui::ScrollBox* box) {
  scrollBoxPages_ = box;
  // Resizing the page area fits the pages to its height again.
  if (box) box->OnResize = [this] { Zoom100(); };
}

void ScannerFormDesignerHelper::Flip(bool horizontal) {
  // A page without a scan shows just the blank sheet, so there is nothing to flip.
  if (ActivePageEmpty()) return;
  const auto i = static_cast<size_t>(activePageIndex_);
  ui::ImageView& image = pages_[i]->Image();
  if (horizontal)
    image.MutablePicture().FlipHorizontal();
  else
    image.MutablePicture().FlipVertical();
  // The pixels were changed in place, behind the view's back, so it has to be told.
  image.Changed();
  thumbs_[i]->Image().SetPicture(image.Picture());
  formDesigner_->SetModified(true);
}

void ScannerFormDesignerHelper::FlipImageHorizontal() {
  Flip(true);
}

void ScannerFormDesignerHelper::FlipImageVertical() {
  Flip(false);
}

void ScannerFormDesignerHelper::MakeThumbnail(imaging::Bitmap& bitmap, int32_t w,
                                              imaging::Argb color, int32_t h) {
  // Landscape pictures take the full width and are centred vertically; others take the full height
  // and are centred horizontally. In a 200 by 280 thumbnail, a 400 by 300 picture is drawn 200 by
  // 150 at top 140 - 75 = 65.
  const int32_t width = bitmap.Width(), height = bitmap.Height();
  if (width <= 0 || height <= 0 || w <= 0 || h <= 0) return;  // nothing to scale
  int32_t drawnW, drawnH, left, top;
  if (height < width) {
    drawnW = w;
    // Multiplied in 64 bits, as the product may not fit 32, and before the division, so that just
    // one rounding occurs.
    drawnH = static_cast<int32_t>(int64_t{w} * height / width);
    left = 0;
    top = h / 2 - drawnH / 2;
  } else {
    drawnW = static_cast<int32_t>(int64_t{h} * width / height);
    drawnH = h;
    left = w / 2 - drawnW / 2;
    top = 0;
  }
  imaging::Bitmap scratch(w, h, color);
  // A very flat or narrow picture can round to a side of 0, for example 1000 by 1 at width 200.
  // Then the plain background remains.
  if (drawnW > 0 && drawnH > 0) scratch.Draw(0, 0, imaging::Scale(bitmap, drawnW, drawnH));
  imaging::Bitmap result(w, h, color);
  result.Draw(left, top, scratch);
  bitmap = std::move(result);
}

void ScannerFormDesignerHelper::ResizeBitmap(imaging::Bitmap& bitmap, int32_t width,
                                             int32_t height) {
  // Comes before the ratio, which divides by the width.
  if (bitmap.Empty()) return;
  // Example with width 1000 and height 1400: a 2000 by 3000 portrait becomes 1000 by 1500, and a
  // 3000 by 2000 landscape becomes 1400 by 933. A square picture goes the landscape way.
  const float ratio = static_cast<float>(bitmap.Height()) / static_cast<float>(bitmap.Width());
  int32_t w, h;
  if (bitmap.Width() < bitmap.Height()) {
    w = width;
    h = static_cast<int32_t>(std::trunc(static_cast<float>(width) * ratio));
  } else {
    // As wide as a portrait page is high, the height following the proportions.
    w = height;
    h = static_cast<int32_t>(std::trunc(static_cast<float>(height) * ratio));
  }
  // Extreme proportions can truncate a side to 0; at least one pixel is kept.
  bitmap = imaging::Scale(bitmap, std::max(w, 1), std::max(h, 1),
                          imaging::Interpolation::HighQualityCubic);
}

// ---------------------------------------------------------------------------------------
// Saving

String ScannerFormDesignerHelper::ImageFileName(const String& file) const {
  String ext = core::ExtractFileExt(file);
  // Below 1 covers both an unknown extension (-1) and PDF (0). With .png as the default, "a.pdf"
  // becomes "a.png", while "a.BMP" keeps its name.
  if (ExtensionsIndexOf(ext) < 1) ext = formDesigner_->ScannerSettings().DefaultImageFormat;
  return core::ChangeFileExt(file, ext);
}

String ScannerFormDesignerHelper::PdfFileName(const String& file) {
  return core::ChangeFileExt(file, u".pdf");
}

bool ScannerFormDesignerHelper::SaveToImageFile(const String& file, String* written) {
  ScannerFormDesignerDefinitionRecord r;
  r.File = ImageFileName(file);
  // Taken from the final name, so the encoder matches the extension on disk.
  r.Format = core::ExtractFileExt(r.File);
  r.Flag = ScannerFormDesignerDestinationFlag::dfFile;
  // Set before saving, so the caller learns the name that was tried even when the result is false.
  if (written) *written = r.File;
  return SaveDefinition(r);
}

bool ScannerFormDesignerHelper::SaveToPdfFile(const String& file, String* written) {
  ScannerFormDesignerDefinitionRecord r;
  // Spelled in lower case because SaveDefinition compares it exactly.
  r.Format = u".pdf";
  r.File = PdfFileName(file);
  r.Flag = ScannerFormDesignerDestinationFlag::dfFile;
  if (written) *written = r.File;
  return SaveDefinition(r);
}

bool ScannerFormDesignerHelper::SaveDefinition(const ScannerFormDesignerDefinitionRecord& r) {
  return r.Format == u".pdf" ? SavePdf(r) : SaveImage(r);
}

bool ScannerFormDesignerHelper::SaveImage(const ScannerFormDesignerDefinitionRecord& r) {
  // An image file holds one page, the active one, whereas SavePdf writes them all.
  if (activePageIndex_ < 0 || activePageIndex_ >= static_cast<int>(pages_.size())) return false;
  const imaging::Bitmap& picture = pages_[static_cast<size_t>(activePageIndex_)]->Image().Picture();
  // The format may come from a name the user typed, such as "A.JPG".
  const String format = platform::text::ToLower(r.Format);
  std::vector<uint8_t> bytes;
  // Used by the two JPEG encoders; the other formats ignore it.
  const int32_t quality = formDesigner_->ScannerSettings().CompressionQuality;
  if (format == u".jpeg" || format == u".jpg")
    bytes = IsGrayPicture(picture) ? imaging::EncodeJpegGray(picture, quality)
                                   : imaging::EncodeJpeg(picture, quality);
  else if (format == u".bmp")
    bytes = imaging::EncodeBmp(picture);
  else if (format == u".png")
    bytes = imaging::EncodePng(picture);
  else if (format == u".gif")
    bytes = imaging::EncodeGif(picture);
  else
    return false;
  if (r.Flag == ScannerFormDesignerDestinationFlag::dfStream) {
    if (!r.Stream) return false;
    r.Stream->WriteBytes(bytes);
    // Rewound so that the caller can read the image from its beginning.
    r.Stream->SetPosition(0);
  } else {
    // A temporary file renamed over the target: a failed save keeps the old file.
    core::WriteFileAtomic(r.File, bytes);
  }
  return true;
}

bool ScannerFormDesignerHelper::SavePdf(const ScannerFormDesignerDefinitionRecord& r) {
  pdf::PdfDocument doc(0);
  doc.NewDoc();
  doc.SetDefaultPaperSize(pdf::PdfPaperSize::psA4);
  doc.SetDefaultPageLandscape(false);
  const int32_t quality = formDesigner_->ScannerSettings().CompressionQuality;
  for (size_t i = 0; i < pages_.size(); ++i) {
    // A copy: the page on screen keeps its full resolution while this one is resized for the PDF.
    imaging::Bitmap picture = pages_[i]->Image().Picture();
    ResizeBitmap(picture);
    // Counted from zero, unlike the captions in the window: the first page is "Page_0".
    const std::string name = "Page_" + std::to_string(i);
    // The compression quality shows in the PDF too: the page passes through JPEG. A grey
    // page keeps its grey JPEG as a DeviceGray image.
    if (IsGrayPicture(picture)) {
      pdf::AddPicturePage(
          doc,
          pdf::PdfImage::CreateJpegDirect(&doc, imaging::EncodeJpegGray(picture, quality), true),
          name);
      continue;
    }
    // Encoded and decoded again, so the picture added to the document carries the loss of the
    // chosen quality.
    picture = imaging::DecodeJpeg(imaging::EncodeJpeg(picture, quality));
    pdf::AddPicturePage(doc, picture, name);
  }
  if (r.Flag == ScannerFormDesignerDestinationFlag::dfStream) {
    if (!r.Stream) return false;
    doc.SaveToStream(*r.Stream);
    r.Stream->SetPosition(0);
    return true;
  }
  return doc.SaveToFile(r.File);
}

// ---------------------------------------------------------------------------------------
// Format lists

void ScannerFormDesignerHelper::LoadExtensionsToSaveImageDialog(ui::SaveDialogRequest& d) const {
  String filter;
  // Starts at 1 to leave out PDF. The filter reads "JPEG Image File|*.jpeg|JPG Image File|*.jpg"
  // and so on.
  for (size_t i = 1; i < fileExtensions_.ExtensionsList().size(); ++i) {
    if (!filter.empty()) filter += u"|";
    filter += fileExtensions_.TitlesList()[i] + u"|*" + fileExtensions_.ExtensionsList()[i];
  }
  d.Filter = filter;
  d.DefaultExt = u".jpeg";
  // The dialog counts filters from 1. As PDF at index 0 is left out, the table index fits
  // unchanged: .png is 4 in both.
  d.FilterIndex = ExtensionsIndexOf(formDesigner_->ScannerSettings().DefaultImageFormat);
}

void ScannerFormDesignerHelper::LoadExtensionsToSavePdfDialog(ui::SaveDialogRequest& d) const {
  d.Filter = fileExtensions_.TitlesList()[0] + u"|*" + fileExtensions_.ExtensionsList()[0];
  d.DefaultExt = u".pdf";
  d.FilterIndex = 1;
}

void ScannerFormDesignerHelper::LoadExtensionsToRadioGroup(ui::RadioGroup& group) const {
  const auto& all = fileExtensions_.ExtensionsList();
  group.SetItems(std::vector<String>(all.begin() + 1, all.end()));
  // Radio items count from 0 and lack PDF, hence one less than the table index: .bmp is 3 in the
  // table and item 2 here.
  group.SetItemIndex(ExtensionsIndexOf(formDesigner_->ScannerSettings().DefaultImageFormat) - 1);
}

void ScannerFormDesignerHelper::LoadExtensionsToComboBox(ui::ComboBox& combo) const {
  combo.Clear();
  const auto& all = fileExtensions_.ExtensionsList();
  if (useOnlyPDF_) {
    combo.AddItem(all[0], all[0]);
    return;
  }
  // Several pages fit only into a PDF, so the image formats are offered just for a single page.
  if (pages_.size() < 2)
    for (const String& ext : all) combo.AddItem(ext, ext);
  else
    combo.AddItem(all[0], all[0]);
  combo.SetItemIndex(0);
}

void ScannerFormDesignerHelper::SetUseOnlyPDF(bool only) {
  // Kept here for the combo box and passed on to the format table, which holds its own copy.
  useOnlyPDF_ = only;
  fileExtensions_.SetUseOnlyPDF(only);
}

}  // namespace qv::apps::scanner
