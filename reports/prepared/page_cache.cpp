// Live pages rebuilt from their elements, the cache that keeps the most recently used
// ones, and page sizes read without building pages.
#include <algorithm>
#include <cmath>

#include "reports/foundation/report_utils.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

namespace {

constexpr long double kCachePixelsPerMillimetre = 3.77953L;

int32_t CachedSourceIndex(StringView name) {
  if (name.size() <= 4) return -1;
  const StringView digits = name.substr(4, 5);
  int32_t value = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

const PreparedAttributes& PreviewPages::PreparedSource(const Component& source) {
  std::shared_ptr<const PreparedAttributes>& prepared = preparedSources_[&source];
  String text = source.BaseName();
  if (!prepared || prepared->Text() != text)
    prepared = XMLSerializer::PrepareAttributes(std::move(text));
  return *prepared;
}

void PreviewPages::FillObjects(foundation::XMLItem& item, Component& parent) {
  for (int32_t i = 0; i < item.Count(); ++i) {
    foundation::XMLItem& element = *item.GetItems(i);
    Component* source = SourceOf(element);
    XMLSerializer serializer;
    serializer.SetSerializeState(SerializeState::PreviewPages);
    // The source's text is read once for all the objects made from it.
    Component* object =
        source ? serializer.ReadComponentStr(nullptr, PreparedSource(*source), element.Text())
               : serializer.ReadComponentStr(nullptr, element.Name() + u" " + element.Text());
    if (!object) continue;
    if (source) object->SetName(source->Name());
    auto* view = dynamic_cast<View*>(object);
    if (view) {
      TakeCachedGraphic(*view, cachedGraphicState_);
      if (!view->Style().empty())
        view->ApplyStyle(IsStylesActive() ? Styles().Find(view->Style()) : nullptr);
      if (auto* memo = dynamic_cast<CustomMemoView*>(view)) memo->ApplyPreviewHighlight();
    }
    auto* rc = view ? view : dynamic_cast<ReportComponent*>(object);
    if (rc && PostProcessor().LoadValue(rc)) continue;  // a suppressed duplicate, freed by it
    object->SetParent(&parent);
    object->SetSerializedItem(&element);
    FillObjects(element, *object);
    object->UpdateBounds(false);
  }
}

ReportPage* PreviewPages::GetPage(int32_t index) {
  if (Count() == 0 || index < 0 || index >= Count()) return nullptr;
  const size_t insertAt = lockedPage_ ? 1 : 0;
  const bool running = Engine() && Engine()->Running;
  if (!running) {
    for (size_t i = 0; i < pageCache_.size(); ++i) {
      if (pageCache_[i].Index != index) continue;
      ReportPage* hit = pageCache_[i].Page.get();
      if (hit != lockedPage_ && pageCache_.size() > 1 && i != insertAt)
        std::swap(pageCache_[i], pageCache_[insertAt]);
      return hit;
    }
  }
  foundation::XMLItem& item = *PageItemToRead(index);
  std::unique_ptr<ReportPage> page;
  if (IsWholePage(item.Name())) {
    const bool dotMatrix = core::AsciiEqualsIgnoreCase(item.Name(), u"TrpDMPPage");
    // Read outside the report, whose names the page's repeated object names would clash
    // with, then moved onto a page of the report.
    std::unique_ptr<ReportPage> read(dotMatrix ? new DMPPage(nullptr)
                                               : ReportPage::CreateInPreview(nullptr, nullptr));
    XMLSerializer serializer;
    serializer.SetSerializeState(SerializeState::PreviewPages);
    serializer.SetOldFormat(xmlDoc_->OldVersion());
    // Objects of one name repeat on a page: each element is an object of its own.
    serializer.SetSerializeNamesState(SerializeNamesState::NeverSerialize);
    serializer.ReadRootComponent(*read, &item);
    page.reset(dotMatrix ? new DMPPage(nullptr) : ReportPage::CreateInPreview(nullptr, Report()));
    page->Assign(*read);
    page->SetName(read->Name());
    page->SetCompositeIndex(read->CompositeIndex());
    while (read->ObjectCount() > 0) read->ObjectAt(0)->SetParent(page.get());
  } else {
    if (signaturePages_.Active() && signaturePages_.IsContaine(item.Name())) return nullptr;
    ReportPage* source = SourcePage(CachedSourceIndex(item.Name()));
    if (source && dynamic_cast<DMPPage*>(source))
      page = std::make_unique<DMPPage>(nullptr);
    else
      page.reset(ReportPage::CreateInPreview(nullptr, Report()));
    if (source) {
      page->AssignToPrepared(source);
      page->SetName(source->Name());
    }
    if (item.Text().size() > 10) {
      XMLSerializer serializer;
      serializer.XMLToObj(item.Text(), *page);
    }
    FillObjects(item, *page);
  }
  page->AlignChildren(false, page->MirrorMode);
  ReportPage* result = page.get();
  pageCache_.insert(pageCache_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                    CachedPage{index, std::move(page)});
  PostProcessor().ResetSuppressed();
  // The least recently used pages go until the cache holds PagesInCache; the page just
  // read stays, and so does a locked page beside it.
  const size_t limit = std::max(
      static_cast<size_t>(std::max(Report() ? Report()->GetPreviewOptions().PagesInCache : 50, 0)),
      insertAt + 1);
  while (pageCache_.size() > limit) {
    const int32_t evicted = pageCache_.back().Index;
    if (UseFileCache() && evicted >= 0 && evicted < Count()) {
      foundation::XMLItem* e = PagesItem().GetItems(evicted);
      const bool stillCached = std::any_of(pageCache_.begin(), pageCache_.end() - 1,
                                           [&](const auto& c) { return c.Index == evicted; });
      if (e->Unloadable() && e->Loaded() && !stillCached) xmlDoc_->UnloadItem(*e);
    }
    ForgetHover();  // the hovered object may have lived on the evicted page
    pageCache_.pop_back();
  }
  return result;
}

core::Point PreviewPages::GetPageSize(int32_t index) {
  if (index < 0 || index >= Count()) return {};
  const foundation::XMLItem& item = *PagesItem().GetItems(index);
  const auto pixels = [](long double v) {
    return static_cast<int32_t>(std::lround(static_cast<double>(v)));
  };
  if (IsWholePage(item.Name())) {
    ReportPage* page = GetPage(index);
    return page ? core::Point{pixels(page->Width()), pixels(page->Height())} : core::Point{};
  }
  core::Point size;
  if (ReportPage* source = SourcePage(CachedSourceIndex(item.Name())))
    size = {pixels(source->Width()), pixels(source->Height())};
  if (item.Text().size() > 10) {
    const String width = item.GetProp(u"PaperWidth"), height = item.GetProp(u"PaperHeight");
    if (!width.empty()) size.X = pixels(foundation::TextToFloat(width) * kCachePixelsPerMillimetre);
    if (!height.empty())
      size.Y = pixels(foundation::TextToFloat(height) * kCachePixelsPerMillimetre);
  }
  return size;
}

void PreviewPages::ClearPageCache() {
  // The preview paints none of the pages being freed.
  CustomPreview* preview = Report() ? Report()->Preview() : nullptr;
  if (preview) preview->Lock();
  struct Unlock {
    CustomPreview* Preview;
    ~Unlock() {
      if (Preview) Preview->Unlock(false);
    }
  } unlock{preview};
  CachedPage locked;
  std::vector<CachedPage> cache;
  cache.swap(pageCache_);
  for (auto& entry : cache) {
    if (lockedPage_ && entry.Page.get() == lockedPage_) {
      locked = std::move(entry);
      continue;
    }
    const bool lockedIndex = locked.Page && locked.Index == entry.Index;
    if (UseFileCache() && !lockedIndex && entry.Index >= 0 && entry.Index < Count()) {
      foundation::XMLItem* item = PagesItem().GetItems(entry.Index);
      entry.Page.reset();
      if (item->Unloadable() && item->Loaded()) xmlDoc_->UnloadItem(*item);
    }
    entry.Page.reset();
  }
  if (locked.Page) pageCache_.push_back(std::move(locked));
  ForgetHover();
  RefreshPages();
}

void PreviewPages::LockPage() {
  if (pageCache_.empty()) return;
  lockedPage_ = pageCache_.front().Page.get();
}

void PreviewPages::DropPageCache() {
  lockedPage_ = nullptr;
  pageCache_.clear();
}

}  // namespace qv::report
