// Creation order of the document's formatting caches.
#include "wordprocessor/model/formatting/document_cache.h"

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/pictures/inline_object_properties.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

// Builds the formatting caches of a document in a fixed order and answers whether stored character
// formatting hides text. The constructors leave the cache pointers null; Initialize fills them,
// and DocumentCache::Initialize runs the simple part before adding its own caches. The order
// matters where one cache is handed a reference to another, as the character and paragraph
// formatting caches are. AnyCharacterFormattingHidden later walks three of the character caches,
// keeping its progress in counters that Initialize sets back to zero.
SimpleDocumentCache::SimpleDocumentCache() = default;
// Defined here and not in the header because deleting through the unique_ptr members needs the
// complete cache types, which the header only forward declares.
SimpleDocumentCache::~SimpleDocumentCache() = default;

// Has to run before the getters are used, since they dereference the pointers filled here. The
// model must not be null: the first statement already calls it.
void SimpleDocumentCache::Initialize(CustomDocumentModel* documentModel) {
  const DocumentModelUnitConverter* converter = documentModel->GetUnitConverter();
  documentInfoCache_ = std::make_unique<DocumentInfoCache>(converter, documentModel);
  // Merged values get a cache of their own, so an index into this one means nothing in
  // characterFormattingInfoCache_, although both have the same type.
  mergedCharacterFormattingInfoCache_ =
      std::make_unique<CharacterFormattingInfoCache>(converter, documentModel);
  characterFormattingInfoCache_ =
      std::make_unique<CharacterFormattingInfoCache>(converter, documentModel);
  // Takes a reference to the info cache made just above, so swapping the two statements would
  // dereference a null pointer on the first run.
  characterFormattingCache_ =
      std::make_unique<CharacterFormattingCache>(documentModel, *characterFormattingInfoCache_);
  paragraphFormattingInfoCache_ = CreateParagraphFormattingInfoCache(documentModel);
  // Made in the simple part, at a point where DocumentCache::Initialize has not yet made the frame
  // info caches.
  paragraphFrameFormattingCache_ = std::make_unique<ParagraphFrameFormattingCache>(documentModel);
  mergedParagraphFormattingInfoCache_ = CreateParagraphFormattingInfoCache(documentModel);
  // The factory dereferences paragraphFormattingInfoCache_, so that cache must be set before this
  // call.
  paragraphFormattingCache_ = CreateParagraphFormattingCache(documentModel);
  inlinePictureInfoCache_ = std::make_unique<InlinePictureInfoCache>(converter, documentModel);
  inlineCustomObjectInfoCache_ =
      std::make_unique<InlineCustomObjectInfoCache>(converter, documentModel);
  unitInfoCache_ = std::make_unique<WidthUnitInfoCache>(converter, documentModel);
  borderInfoCache_ = std::make_unique<BorderInfoCache>(converter, documentModel);
  heightUnitInfoCache_ = std::make_unique<HeightUnitInfoCache>(converter, documentModel);
  tabFormattingInfoCache_ = std::make_unique<TabFormattingInfoCache>(converter, documentModel);
  // The default items are made now, so a cache built while the plain-text switch is on
  // keeps that default.
  paragraphFormattingInfoCache_->Count();
  mergedParagraphFormattingInfoCache_->Count();
  paragraphFormattingCache_->Count();
  // The hidden flag and the counters describe the caches just replaced. Left over from an earlier
  // run, they would make the next scan skip new items or report text hidden by old ones. They are
  // reset without taking hiddenScanMutex_, so no other thread may be asking meanwhile.
  anyCharacterFormattingHidden_ = false;
  hiddenScannedInfos_ = hiddenScannedMergedInfos_ = hiddenScannedRecords_ = 0;
}

bool SimpleDocumentCache::AnyCharacterFormattingHidden() const {
  // Once true, the answer stays true until Initialize resets it, so this path needs neither the
  // lock nor a scan.
  if (anyCharacterFormattingHidden_.load(std::memory_order_acquire)) return true;
  // A layout worker and the user-interface thread may both ask.
  std::lock_guard lock(hiddenScanMutex_);
  // The counter is taken by reference, so progress survives the call. With scanned at 5 and a
  // count of 8, items 5, 6 and 7 are looked at and the counter ends at 8; the next call starts
  // there.
  const auto scan = [this](auto& cache, int32_t& scanned, auto hidden) {
    // The count is read once per scan; items added after that wait for the next call. A hit does
    // not end the loop.
    for (const int32_t count = cache.Count(); scanned < count; ++scanned)
      if (hidden(cache.GetItem(scanned))) anyCharacterFormattingHidden_ = true;
  };
  const auto infoHidden = [](const CharacterFormattingInfo& info) { return info.Hidden(); };
  scan(*characterFormattingInfoCache_, hiddenScannedInfos_, infoHidden);
  scan(*mergedCharacterFormattingInfoCache_, hiddenScannedMergedInfos_, infoHidden);
  scan(*characterFormattingCache_, hiddenScannedRecords_,
       [](const CharacterFormattingBase& record) {
         // A record without an info object counts as not hiding text.
         return record.Info() && record.Info()->Hidden();
       });
  return anyCharacterFormattingHidden_;
}

// Initialize calls this twice, for the plain and for the merged values, so an override has to
// return a new cache on each call.
std::unique_ptr<ParagraphFormattingInfoCache>
SimpleDocumentCache::CreateParagraphFormattingInfoCache(CustomDocumentModel* documentModel) {
  return std::make_unique<ParagraphFormattingInfoCache>(documentModel->GetUnitConverter(),
                                                        documentModel);
}

std::unique_ptr<ParagraphFormattingCache> SimpleDocumentCache::CreateParagraphFormattingCache(
    CustomDocumentModel* documentModel) {
  // Reads a field, not only the argument, so it works only once paragraphFormattingInfoCache_
  // exists.
  return std::make_unique<ParagraphFormattingCache>(documentModel, *paragraphFormattingInfoCache_);
}

DocumentCache::DocumentCache() = default;
DocumentCache::~DocumentCache() = default;

void DocumentCache::Initialize(CustomDocumentModel* documentModel) {
  // The shared caches come first, so they are in place while the constructors below run.
  SimpleDocumentCache::Initialize(documentModel);
  const DocumentModelUnitConverter* c = documentModel->GetUnitConverter();
  CustomDocumentModel* m = documentModel;
  marginsInfoCache_ = std::make_unique<MarginsInfoCache>(c, m);
  columnsInfoCache_ = std::make_unique<ColumnsInfoCache>(c, m);
  pageInfoCache_ = std::make_unique<PageInfoCache>(c, m);
  generalSectionInfoCache_ = std::make_unique<GeneralSectionInfoCache>(c, m);
  pageNumberingInfoCache_ = std::make_unique<PageNumberingInfoCache>(c, m);
  lineNumberingInfoCache_ = std::make_unique<LineNumberingInfoCache>(c, m);
  paragraphFrameFormattingInfoCache_ = std::make_unique<ParagraphFrameFormattingInfoCache>(c, m);
  mergedParagraphFrameFormattingInfoCache_ =
      std::make_unique<ParagraphFrameFormattingInfoCache>(c, m);
  tablePropertiesOptionsCache_ = std::make_unique<TablePropertiesOptionsCache>(c, m);
  listLevelInfoCache_ = std::make_unique<ListLevelInfoCache>(c, m);
  tableGeneralSettingsInfoCache_ = std::make_unique<TableGeneralSettingsInfoCache>(c, m);
  tableFloatingPositionInfoCache_ = std::make_unique<TableFloatingPositionInfoCache>(c, m);
  tableCellGeneralSettingsInfoCache_ = std::make_unique<TableCellGeneralSettingsInfoCache>(c, m);
  tableCellPropertiesOptionsCache_ = std::make_unique<TableCellPropertiesOptionsCache>(c, m);
  tableRowGeneralSettingsInfoCache_ = std::make_unique<TableRowGeneralSettingsInfoCache>(c, m);
  tableRowPropertiesOptionsCache_ = std::make_unique<TableRowPropertiesOptionsCache>(c, m);
  rangePermissionInfoCache_ = std::make_unique<RangePermissionInfoCache>(c, m);
  documentProtectionInfoCache_ = std::make_unique<DocumentProtectionInfoCache>(c, m);
  footNoteInfoCache_ = std::make_unique<FootNoteInfoCache>(c, m);
  floatingObjectInfoCache_ = std::make_unique<FloatingObjectInfoCache>(c, m);
  // Gets only the model, unlike the character formatting cache, which is handed its info cache.
  // The statement order is what puts the info cache in place first; the shape and text box pairs
  // below follow the same pattern.
  floatingObjectFormattingCache_ = std::make_unique<FloatingObjectFormattingCache>(m);
  shapeInfoCache_ = std::make_unique<ShapeInfoCache>(c, m);
  shapeFormattingCache_ = std::make_unique<ShapeFormattingCache>(m);
  textBoxInfoCache_ = std::make_unique<TextBoxInfoCache>(c, m);
  textBoxFormattingCache_ = std::make_unique<TextBoxFormattingCache>(m);
}

}  // namespace qv::wp
