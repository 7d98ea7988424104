// The prepared pages of a report: an XML tree with one element per page and per object,
// objects stored as their differences from copies kept in source pages under short
// aliases; live pages rebuilt from the elements on demand; the outline, anchors and
// logical page numbers. Registered as the report's prepared-pages and outline classes.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reports/foundation/xml_document.h"
#include "reports/graphics/picture_cache_options.h"
#include "reports/model/template/report_contracts.h"
#include "reports/prepared/dictionary.h"

namespace qv::report {

class GroupHeader;
class PictureCache;
class PreparedAttributes;
class XMLSerializer;

// The page elements met while signature collection is active (the PDF export's signature
// pass asks for every page but wants each template page once).
class SignaturePages {
 public:
  void Activate() {
    active_ = true;
    names_.clear();
  }
  void Deactivate() { active_ = false; }
  bool Active() const { return active_; }
  // True when the name was met before; otherwise it is noted and the answer is false.
  bool IsContaine(const String& name) { return !names_.insert(name).second; }

 private:
  bool active_ = false;
  std::set<String> names_;
};

// The prepared result of one or more report runs. Owns the XML document, the source
// pages (and so the dictionary's objects), the live pages of its cache and its pictures.
class PreviewPages : public CustomPreviewPages {
 public:
  explicit PreviewPages(report::Report* report);
  ~PreviewPages() override;
  String ClassName() const override { return u"TrpPreviewPages"; }

  // The number of page elements.
  int32_t Count() override;
  // The live page for an index, rebuilt from its element; owned by the page cache, valid
  // until it leaves the cache. While the engine runs every call rebuilds the page.
  ReportPage* GetPage(int32_t index) override;
  // Pixels, from the source page (or the page stored whole) and the element's paper
  // attributes, without building the page; 0 x 0 out of range.
  core::Point GetPageSize(int32_t index) override;
  void Clear() override;
  void Initialize() override;
  // Writes the object and its preview-visible children to the current page.
  void AddObject(Component* component) override;
  // Appends a page element for the template page unless the current page is written over.
  void AddPage(ReportPage* page) override;
  // Copies the template page's preview-visible objects into a new source page and gives
  // each an alias.
  void AddSourcePage(Page* page) override;
  // Registers an object made during the run in the last source page.
  void AddToSourcePage(Component* component) override;
  void BeginPass() override;
  // Drops what the first pass wrote; anchors and logical page numbers stay.
  void ClearFirstPassPages() override;
  // Moves the current page's object elements from `position` on to "cutted".
  void CutObjects(int32_t position) override;
  void DeleteObjects(int32_t position) override;
  // Deletes the anchors after index `from`.
  void DeleteAnchors(int32_t from) override;
  void Finish() override;
  void IncLogicalPageNumber() override;
  bool IsCompositeReport() override { return compositeIndex_ > 0; }
  // Closes the open logical numbering group: its pages learn their total.
  void ResetLogicalPageNumber() override;
  // Moves the held elements onto the current page, the first at (x, y) and the others
  // keeping their distance to it.
  void PasteObjects(long double x, long double y) override;
  // Moves the anchors after index `from` to the next page, the first of them to `newTop`.
  void ShiftAnchors(int32_t from, int32_t newTop) override;
  // The picture cache's shared picture of that index and kind.
  std::shared_ptr<ICachedGraphic> GetPicture(CachedGraphicType cacheType,
                                             int32_t imageIndex) override;
  // Stores the view's picture and gives the view its index.
  void AddPicture(PictureView* picture) override;
  // Index of a stored copy of the graphic (0 for none).
  int32_t AddGraphic(const platform::graphics::Graphic* graphic) override;
  // A copy of the band is on the current page (any page footer, or column footer,
  // counts for another).
  bool BandExists(Band* band) override;
  int32_t GetCurPosition() override;
  int32_t GetAnchorCurPosition() override;
  // The lowest band bottom on the current page among the bands of that column (0: all);
  // on an empty page the end of the report appended before.
  long double GetLastY(long double columnPosition) override;
  int32_t GetLogicalPageNo() override;
  int32_t GetLogicalTotalPages() override;
  // Inserts before page `index` a page element of the same name without objects.
  void AddEmptyPage(int32_t index) override;
  // Deletes a page unless it is the only one.
  void DeletePage(int32_t index) override;
  // Stores the live page whole in place of element `index`.
  void ModifyPage(int32_t index, ReportPage* page) override;
  // Writes a changed object of a live page back to its element.
  void ModifyObject(Component* component) override;
  // Paints page `index`: its background, the watermarks behind, every view visible for
  // printing (on a printer canvas) or the preview, the watermarks in front.
  void DrawPage(int32_t index, platform::graphics::Canvas& canvas, long double scaleX,
                long double scaleY, long double offsetX, long double offsetY,
                bool highlightEditable) override;
  // A mouse event over page `index`: the hovered object's events, hints, hyperlinks,
  // objects changed by a click written back, drill-down headers toggled. Ignored while
  // the engine runs.
  void ObjectOver(int32_t index, int32_t x, int32_t y, MouseButton button, ShiftState shift,
                  long double scale, int32_t offsetX, int32_t offsetY,
                  PreviewIntEventParams& event) override;
  // Mouse-leave for the hovered object; it and the drill-down header are forgotten.
  void FireMouseLeave() override;
  // Appends the report's prepared pages.
  void AddFrom(report::Report* report) override;
  // Appends another store's pages (stored whole), anchors, outline and watermarks.
  void AddFromPreviewPages(CustomPreviewPages* pages) override;
  // The store cleared and read from a prepared-report file. With partial loading, pages
  // marked unloadable stay in the stream, which must then stay open while the store lives.
  void LoadFromStream(core::Stream& stream, bool allowPartialLoading) override;
  // The tree made complete and written as the prepared-report file.
  void SaveToStream(core::Stream& stream) override;
  // Through the transport's stream, committed only when the whole file was written.
  bool SaveToFilter(CustomIOTransport& filter, const String& fileName) override;
  // False for a missing file unless it should raise; loads without partial loading.
  bool LoadFromFile(const String& fileName, bool exceptionIfNotFound) override;
  // A failed save keeps the previous file.
  void SaveToFile(const String& fileName) override;
  // Prints the selected pages as the report's print options say; false when nothing was
  // printed (no printer, the dialog cancelled).
  bool Print() override;
  // Hands the filter every selected page: its background, watermarks, bands and their
  // objects; false when the export did not run or failed.
  bool Export(CustomExportFilter& filter) override;
  void UpdatePageLastColumn(int32_t column, long double x, bool reset) override;
  void GetLastColumnPos(int32_t& column, long double& x) override;
  void UpdatePageDimension(int32_t index, long double width, long double height,
                           PrinterOrientation orientation) override;
  // The source page of template page `page` takes that size (report units), and so do
  // the pages later built from it.
  void UpdatePageDimensions(Page* page, long double width, long double height) override;

  // Frees the live pages except the locked one; with the file cache, unloads the
  // elements that may be unloaded.
  void ClearPageCache();
  // While active, GetPage builds only the first page of each source page (pages stored
  // whole are always built).
  report::SignaturePages& GetSignaturePages() { return signaturePages_; }
  // Pins the most recently used live page; UnlockPage lets it go again.
  void LockPage();
  void UnlockPage() { lockedPage_ = nullptr; }

  // An "item" in "anchors": the text, the current page and the engine's rounded CurY.
  void AddAnchor(const String& text);
  // The latest anchor of that text (without regard to case), or null.
  foundation::XMLItem* FindAnchor(const String& text);
  foundation::XMLItem& FindAnchorRoot() { return Section(u"anchors"); }
  foundation::XMLItem& Anchors() { return Section(u"anchors"); }
  // The page number (from 1) of FindAnchor's anchor; 1 when none has that text.
  int32_t GetAnchorPage(const String& text);

  foundation::XMLDocument& XMLDoc() const { return *xmlDoc_; }
  // The child of the root of that name, made at the end on first use.
  foundation::XMLItem& Section(StringView name);
  // The "previewpages" element.
  foundation::XMLItem& PagesItem() { return Section(u"previewpages"); }
  report::Dictionary& Dictionary() const { return *dictionary_; }
  int32_t SourcePageCount() const { return static_cast<int32_t>(sourcePages_.size()); }
  ReportPage* SourcePage(int32_t index) const;
  // Bytes of elements added since the last unloading (an estimate).
  int64_t XMLSize() const { return xmlSize_; }
  long double LastY() const { return lastY_; }
  void SetLastY(long double y) { lastY_ = y; }
  report::PictureCache& Pictures() const { return *pictureCache_; }

  // The preview must redraw.
  bool NeedRefresh = false;

 private:
  // A page element named after the page class holds its page whole.
  static bool IsWholePage(StringView name);
  // An element's attribute text: a difference text without its leading blanks.
  static String TrimLeadingBlank(String text);
  // A source page (or a page read whole) of the class named, for the store's report.
  static std::unique_ptr<ReportPage> NewSourcePage(bool dotMatrix, report::Report* report);
  // The tree made complete for a file: settings, watermarks, source pages, dictionary,
  // pictures, post-processed values and styles (prepared_file.cpp).
  void CompleteTree();
  // The store rebuilt from a loaded tree; a page element or dictionary entry naming a
  // source page the file lacks raises foundation::InvalidXMLException.
  void LoadTree();
  // The view's picture of that quality from the picture cache, when it needs one.
  void TakeCachedGraphic(View& view, CachedGraphicType state);
  // One object to the filter (page_output.cpp); raises ExportTerminated when the report
  // or the filter was terminated.
  void ExportView(CustomExportFilter& filter, Component& object);
  // What ExportView does with objects of one dynamic type, learnt from the first.
  struct ExportType {
    const std::type_info* Type = nullptr;
    bool View = false, CachedView = false, Band = false, DataBand = false;
  };
  const ExportType& ExportTypeOf(const Component& object);
  // The export walk's next page built on a worker while the filter takes the current one.
  class PageAhead;
  // What one export walk keeps from page to page (page_output.cpp).
  struct ExportWalk;
  void ExportPage(CustomExportFilter& filter, int32_t index, int32_t next, ExportWalk& walk);
  // preview_interaction.cpp
  void ForgetHover();
  InteractiveEventsParams InteractionParams(long double offsetX, long double offsetY,
                                            long double scale);
  void FollowHyperlink(View& view);
  // page_printing.cpp
  struct PrintRun;
  void PrintPass(PrintRun& run, int32_t copyNo);
  void PrintPageOn(PrintRun& run, int32_t index, int32_t copyNo);
  // The element of page `index`, loaded when it was unloaded, to be changed; null out of
  // range.
  foundation::XMLItem* PageItem(int32_t index);
  // The same for reading only: unloaded again, its text in the temporary file stays.
  foundation::XMLItem* PageItemToRead(int32_t index);
  foundation::XMLItem* CurrentPageItem() { return PageItem(CurPage); }
  // A live page made from its element (which is loaded), outside the cache; called with
  // the build lock held. Views take pictures of that quality.
  std::unique_ptr<ReportPage> BuildPage(foundation::XMLItem& item, bool running,
                                        CachedGraphicType pictures);
  // What the page BuildPage made last read its own properties from: the serial of its
  // source page's written form (0 for a whole page, a page without a source or one built
  // in a run) and its element's attributes applied on top. Two pages of one serial
  // (never 0) and one text were built with the same page properties.
  struct BuiltPageOrigin {
    const ReportPage* Page = nullptr;
    uint64_t Serial = 0;
    String Text;
  };
  BuiltPageOrigin lastBuilt_;
  // A page element loaded to be read, and unloaded again once read (with the file cache,
  // when it may be unloaded). Build lock held.
  void LoadToRead(foundation::XMLItem& item);
  void UnloadRead(foundation::XMLItem& item);
  // The least recently used live pages go until a page for `index` fits beside the locked
  // one; then the page joins the cache as the most recently used. Build lock held.
  void MakeRoomInCache(int32_t index);
  ReportPage* InsertInCache(int32_t index, std::unique_ptr<ReportPage> page);
  // The source object an object element stands for (null: none).
  Component* SourceOf(const foundation::XMLItem& item) const;
  // Writes one object and its children under `parent`.
  void WriteObject(Component& object, foundation::XMLItem& parent, bool whole);
  // Builds the objects of `item`'s children under `parent`, reading them with
  // `serializer`.
  struct SourceObject;
  // Element names met on the page being built, with their source objects (null: none).
  struct SourceOfName {
    StringView Name;
    Component* Source = nullptr;
    SourceObject* Record = nullptr;
  };
  void FillObjects(foundation::XMLItem& item, Component& parent, XMLSerializer& serializer,
                   std::vector<SourceOfName>& names);
  // A source object's attribute text prepared once for the objects read from it, and what
  // those objects are, cast on the first one of their dynamic type.
  struct SourceObject {
    std::shared_ptr<const PreparedAttributes> Prepared;
    const std::type_info* Type = nullptr;
    bool View = false, Memo = false, ReportComponent = false, CachedView = false;
  };
  SourceObject& PreparedSource(const Component& source);
  // Frees the cache's live pages (the locked one too) at once.
  void DropPageCache();
  // Unloads page elements backwards from the one before the last while the file cache
  // is on.
  void UnloadPages();
  bool UseFileCache() const;
  // Whether the current run is the final pass of a double-pass report.
  bool InFinalOfDoublePass() const;
  foundation::XMLItem* LogicalPage(int32_t index);
  void ResetOutline();

  std::unique_ptr<report::Dictionary> dictionary_;
  std::vector<std::unique_ptr<ReportPage>> sourcePages_;
  std::unique_ptr<foundation::XMLDocument> xmlDoc_;
  std::unique_ptr<report::PictureCache> pictureCache_;
  // A live page of the cache under its page index.
  struct CachedPage {
    int32_t Index = -1;
    std::unique_ptr<ReportPage> Page;
  };
  // Live pages, most recently used first (the locked one first of all).
  std::vector<CachedPage> pageCache_;
  // Source objects' texts as last prepared (each checked against the text it came from).
  std::unordered_map<const Component*, SourceObject> preparedSources_;
  // Source pages' written forms for AssignToPrepared, by source index: made on first use
  // outside a run, dropped whenever source pages change.
  struct WrittenSource {
    std::unique_ptr<foundation::XMLDocument> Document;
    // The page element's class and attributes prepared.
    std::shared_ptr<const PreparedAttributes> Text;
    // Unique to this form among all the forms made (never reused once dropped).
    uint64_t Serial = 0;
  };
  std::vector<WrittenSource> writtenSources_;
  uint64_t writtenSerials_ = 0;
  ReportPage* lockedPage_ = nullptr;
  // The picture quality views take while pages are drawn, and the one of the page being
  // built.
  CachedGraphicType cachedGraphicState_ = CachedGraphicType::cgOriginal;
  CachedGraphicType buildGraphicState_ = CachedGraphicType::cgOriginal;
  // Held while a page is built or freed, or page elements are loaded or unloaded: the
  // export walk builds its next page on a worker (what building touches beyond the page:
  // the elements and the temporary file, the sources' prepared texts and written forms,
  // the post-processor's values). Recursive, so that a call back into the store while a page
  // is built does not wait for itself.
  std::recursive_mutex buildMutex_;
  // Held while a view takes its picture from the cache (on both threads of an export).
  std::mutex picturesMutex_;
  std::vector<ExportType> exportTypes_;
  // The object and drill-down header under the mouse (objects of live pages).
  report::SignaturePages signaturePages_;
  View* lastObjectOver_ = nullptr;
  GroupHeader* lastDrill_ = nullptr;
  foundation::XMLItem* pagesItem_ = nullptr;
  int32_t firstPageIndex_ = -1;
  int32_t firstObjectIndex_ = 0;
  int32_t firstOutlineIndex_ = 0;
  int32_t logicalPageN_ = 0;
  int32_t compositeIndex_ = 0;
  int64_t xmlSize_ = 0;
  long double lastY_ = 0;
};

// The outline: "item" entries with the attributes text, page and top under the store's
// "outline" element, and a current entry that new entries go under.
class Outline : public CustomOutline {
 public:
  explicit Outline(CustomPreviewPages* previewPages);
  ~Outline() override;
  String ClassName() const override { return u"TrpOutline"; }

  // The entries under the current one.
  int32_t Count() override { return Current().Count(); }
  // Adds an entry on the store's current page under the current entry; the new entry
  // becomes the current one.
  void AddItem(const String& text, int32_t top) override;
  // Deletes the later siblings of `from` (nothing for null).
  void DeleteItems(foundation::XMLItem* from) override;
  void LevelDown(int32_t index) override;
  void LevelRoot() override { CurItem = &Root(); }
  void LevelUp() override;
  // Page and top stay as they are when the entry lacks them.
  void GetItem(int32_t index, String& text, int32_t& page, int32_t& top) override;
  // Moves the first later sibling of `from`, and its entries, to the next page with its
  // top at `newTop`.
  void ShiftItems(foundation::XMLItem* from, int32_t newTop) override;
  // The last entry of the current level, or null.
  foundation::XMLItem* GetCurPosition() override;
  foundation::XMLItem& Root();

 private:
  foundation::XMLItem& Current() {
    if (!CurItem) CurItem = &Root();
    return *CurItem;
  }
  // Used only when the outline has no store of this class.
  std::unique_ptr<foundation::XMLItem> ownRoot_;
};

// Registers both classes as the report's prepared pages and outline.
void RegisterPreviewPages();

}  // namespace qv::report
