// The per-document set of formatting caches. The concrete document models create a
// DocumentCache; every property object finds its kind's cache here.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "wordprocessor/model/base/document_model.h"

namespace qv::wp {

// Declares two layers of cache ownership and the lookups that reach them from a document model.
// SimpleDocumentCache owns the caches for characters, paragraphs, tabs, units, borders and inline
// objects, and DocumentCache adds those for sections, tables, lists, protection and floating
// content. Both own their caches through unique_ptr and hand out references, which stay usable
// only as long as the cache object lives and is not initialized again. Initialize must come before
// the getters. Property objects go through GetDocumentCache or GetFullDocumentCache, which cast
// the model's cache without a check.
class BorderInfoCache;
class ColumnsInfoCache;
class DocumentProtectionInfoCache;
class FloatingObjectFormattingCache;
class FloatingObjectInfoCache;
class FootNoteInfoCache;
class TextBoxFormattingCache;
class TextBoxInfoCache;
class GeneralSectionInfoCache;
class LineNumberingInfoCache;
class MarginsInfoCache;
class PageInfoCache;
class PageNumberingInfoCache;
class RangePermissionInfoCache;
class DocumentInfoCache;
class CharacterFormattingCache;
class CharacterFormattingInfoCache;
class HeightUnitInfoCache;
class InlineCustomObjectInfoCache;
class InlinePictureInfoCache;
class ListLevelInfoCache;
class ParagraphFormattingCache;
class ParagraphFormattingInfoCache;
class ParagraphFrameFormattingCache;
class ParagraphFrameFormattingInfoCache;
class TabFormattingInfoCache;
class ShapeFormattingCache;
class ShapeInfoCache;
class TableCellGeneralSettingsInfoCache;
class TableCellPropertiesOptionsCache;
class TableFloatingPositionInfoCache;
class TableGeneralSettingsInfoCache;
class TablePropertiesOptionsCache;
class TableRowGeneralSettingsInfoCache;
class TableRowPropertiesOptionsCache;
class WidthUnitInfoCache;

// Creates its caches in Initialize, each after the caches whose default item it takes.
// Freed and made anew when the document is cleared.
class SimpleDocumentCache : public CustomDocumentCache {
 public:
  // Leaves the cache pointers null. Creation waits for Initialize because it needs the model, and
  // because virtual factories called from a constructor would not reach the overrides of a derived
  // class.
  SimpleDocumentCache();
  // Declared here and defined in the source file, where the cache types are complete; a destructor
  // generated in this header could not delete the forward-declared types.
  ~SimpleDocumentCache() override;

  // An override should call this version first, as DocumentCache does, so that the shared caches
  // exist before the added ones.
  void Initialize(CustomDocumentModel* documentModel) override;

  // Like the other getters, it dereferences its pointer without a check, so calling it before
  // Initialize is undefined. The method is const yet returns a changeable reference, because
  // constness of a unique_ptr does not extend to the object it owns; a const document cache can
  // still hand out caches to add items to.
  DocumentInfoCache& GetDocumentInfoCache() const { return *documentInfoCache_; }
  CharacterFormattingInfoCache& GetCharacterFormattingInfoCache() const {
    return *characterFormattingInfoCache_;
  }
  // Returns the same type as the getter above but a different object. An index obtained from one
  // of the two must not be looked up in the other, and the compiler cannot catch the mix-up.
  CharacterFormattingInfoCache& GetMergedCharacterFormattingInfoCache() const {
    return *mergedCharacterFormattingInfoCache_;
  }
  // Holds records that lead to an info through Info(), which may be null, whereas the info cache
  // holds the formatting values themselves.
  CharacterFormattingCache& GetCharacterFormattingCache() const {
    return *characterFormattingCache_;
  }
  ParagraphFormattingInfoCache& GetParagraphFormattingInfoCache() const {
    return *paragraphFormattingInfoCache_;
  }
  // Separate from the unmerged paragraph cache even though one factory makes both, so indexes are
  // not interchangeable between them.
  ParagraphFormattingInfoCache& GetMergedParagraphFormattingInfoCache() const {
    return *mergedParagraphFormattingInfoCache_;
  }
  ParagraphFormattingCache& GetParagraphFormattingCache() const {
    return *paragraphFormattingCache_;
  }
  // Belongs to the simple cache, while the two caches of frame info values are reachable only
  // through DocumentCache.
  ParagraphFrameFormattingCache& GetParagraphFrameFormattingCache() const {
    return *paragraphFrameFormattingCache_;
  }
  TabFormattingInfoCache& GetTabFormattingInfoCache() const { return *tabFormattingInfoCache_; }
  InlinePictureInfoCache& GetInlinePictureInfoCache() const { return *inlinePictureInfoCache_; }
  InlineCustomObjectInfoCache& GetInlineCustomObjectInfoCache() const {
    return *inlineCustomObjectInfoCache_;
  }
  WidthUnitInfoCache& GetUnitInfoCache() const { return *unitInfoCache_; }
  BorderInfoCache& GetBorderInfoCache() const { return *borderInfoCache_; }
  HeightUnitInfoCache& GetHeightUnitInfoCache() const { return *heightUnitInfoCache_; }

  // Whether any character value stored so far hides text (every merged run value is made
  // from stored ones). Stored values never change and are only appended, so each call
  // looks only at the values added since the previous one.
  bool AnyCharacterFormattingHidden() const;

 protected:
  // Factories a derived cache may replace.
  virtual std::unique_ptr<ParagraphFormattingInfoCache> CreateParagraphFormattingInfoCache(
      CustomDocumentModel* documentModel);
  // Called from Initialize after both paragraph info caches are made but before the inline object,
  // unit, border and tab caches are, so an override cannot rely on those.
  virtual std::unique_ptr<ParagraphFormattingCache> CreateParagraphFormattingCache(
      CustomDocumentModel* documentModel);

 private:
  std::unique_ptr<DocumentInfoCache> documentInfoCache_;
  // Declared first but otherwise independent of the cache below: neither is passed to the other.
  std::unique_ptr<CharacterFormattingInfoCache> mergedCharacterFormattingInfoCache_;
  std::unique_ptr<CharacterFormattingInfoCache> characterFormattingInfoCache_;
  // Must stay declared after characterFormattingInfoCache_, to which it is given a reference.
  // Members are destroyed in reverse order, so this cache goes first and the reference does not
  // outlive its target.
  std::unique_ptr<CharacterFormattingCache> characterFormattingCache_;
  std::unique_ptr<ParagraphFormattingInfoCache> paragraphFormattingInfoCache_;
  std::unique_ptr<ParagraphFrameFormattingCache> paragraphFrameFormattingCache_;
  std::unique_ptr<ParagraphFormattingInfoCache> mergedParagraphFormattingInfoCache_;
  // The same rule holds here: it is built on paragraphFormattingInfoCache_ and therefore has to be
  // declared below it.
  std::unique_ptr<ParagraphFormattingCache> paragraphFormattingCache_;
  std::unique_ptr<InlinePictureInfoCache> inlinePictureInfoCache_;
  std::unique_ptr<InlineCustomObjectInfoCache> inlineCustomObjectInfoCache_;
  std::unique_ptr<WidthUnitInfoCache> unitInfoCache_;
  std::unique_ptr<BorderInfoCache> borderInfoCache_;
  std::unique_ptr<HeightUnitInfoCache> heightUnitInfoCache_;
  std::unique_ptr<TabFormattingInfoCache> tabFormattingInfoCache_;
  // Guards the three scan counters, which a const method advances; hence mutable on all the scan
  // state.
  mutable std::mutex hiddenScanMutex_;
  // Atomic because it is read before the mutex is taken. Scans only ever set it to true;
  // Initialize alone clears it.
  mutable std::atomic<bool> anyCharacterFormattingHidden_{false};
  // Index of the first item not yet examined in characterFormattingInfoCache_, which equals the
  // number already examined. The next two fields do the same for the merged infos and the
  // formatting records. Separate counters are needed because the three caches grow independently.
  mutable int32_t hiddenScannedInfos_ = 0;
  mutable int32_t hiddenScannedMergedInfos_ = 0;
  mutable int32_t hiddenScannedRecords_ = 0;
};

// The full model's cache: the simple one, then (in this order) the section values, the
// two frame info caches, the table options and settings with the list levels among them,
// range permissions, document protection, notes, floating objects, shapes and text boxes.
// Each formatting cache follows the info cache of its kind; fields are destroyed in
// reverse order.
class DocumentCache : public SimpleDocumentCache {
 public:
  DocumentCache();
  ~DocumentCache() override;

  // Runs the base version first, then fills the pointers declared in this class. Until it has
  // finished, some of the getters below would dereference null.
  void Initialize(CustomDocumentModel* documentModel) override;

  MarginsInfoCache& GetMarginsInfoCache() const { return *marginsInfoCache_; }
  ColumnsInfoCache& GetColumnsInfoCache() const { return *columnsInfoCache_; }
  PageInfoCache& GetPageInfoCache() const { return *pageInfoCache_; }
  GeneralSectionInfoCache& GetGeneralSectionInfoCache() const { return *generalSectionInfoCache_; }
  PageNumberingInfoCache& GetPageNumberingInfoCache() const { return *pageNumberingInfoCache_; }
  LineNumberingInfoCache& GetLineNumberingInfoCache() const { return *lineNumberingInfoCache_; }
  ParagraphFrameFormattingInfoCache& GetParagraphFrameFormattingInfoCache() const {
    return *paragraphFrameFormattingInfoCache_;
  }
  // Second cache of the same type, for merged values; its indexes do not apply to the unmerged
  // frame info cache.
  ParagraphFrameFormattingInfoCache& GetMergedParagraphFrameFormattingInfoCache() const {
    return *mergedParagraphFrameFormattingInfoCache_;
  }
  TablePropertiesOptionsCache& GetTablePropertiesOptionsCache() const {
    return *tablePropertiesOptionsCache_;
  }
  ListLevelInfoCache& GetListLevelInfoCache() const { return *listLevelInfoCache_; }
  TableGeneralSettingsInfoCache& GetTableGeneralSettingsInfoCache() const {
    return *tableGeneralSettingsInfoCache_;
  }
  TableFloatingPositionInfoCache& GetTableFloatingPositionInfoCache() const {
    return *tableFloatingPositionInfoCache_;
  }
  TableCellGeneralSettingsInfoCache& GetTableCellGeneralSettingsInfoCache() const {
    return *tableCellGeneralSettingsInfoCache_;
  }
  TableCellPropertiesOptionsCache& GetTableCellPropertiesOptionsCache() const {
    return *tableCellPropertiesOptionsCache_;
  }
  TableRowGeneralSettingsInfoCache& GetTableRowGeneralSettingsInfoCache() const {
    return *tableRowGeneralSettingsInfoCache_;
  }
  TableRowPropertiesOptionsCache& GetTableRowPropertiesOptionsCache() const {
    return *tableRowPropertiesOptionsCache_;
  }
  RangePermissionInfoCache& GetRangePermissionInfoCache() const {
    return *rangePermissionInfoCache_;
  }
  DocumentProtectionInfoCache& GetDocumentProtectionInfoCache() const {
    return *documentProtectionInfoCache_;
  }
  FootNoteInfoCache& GetFootNoteInfoCache() const { return *footNoteInfoCache_; }
  FloatingObjectInfoCache& GetFloatingObjectInfoCache() const { return *floatingObjectInfoCache_; }
  FloatingObjectFormattingCache& GetFloatingObjectFormattingCache() const {
    return *floatingObjectFormattingCache_;
  }
  ShapeInfoCache& GetShapeInfoCache() const { return *shapeInfoCache_; }
  ShapeFormattingCache& GetShapeFormattingCache() const { return *shapeFormattingCache_; }
  TextBoxInfoCache& GetTextBoxInfoCache() const { return *textBoxInfoCache_; }
  TextBoxFormattingCache& GetTextBoxFormattingCache() const { return *textBoxFormattingCache_; }

 private:
  // The fields of this class are destroyed before those of SimpleDocumentCache, so these caches
  // may refer to the shared ones, but a shared cache must not need one of these while it is being
  // destroyed.
  std::unique_ptr<MarginsInfoCache> marginsInfoCache_;
  std::unique_ptr<ColumnsInfoCache> columnsInfoCache_;
  std::unique_ptr<PageInfoCache> pageInfoCache_;
  std::unique_ptr<GeneralSectionInfoCache> generalSectionInfoCache_;
  std::unique_ptr<PageNumberingInfoCache> pageNumberingInfoCache_;
  std::unique_ptr<LineNumberingInfoCache> lineNumberingInfoCache_;
  std::unique_ptr<ParagraphFrameFormattingInfoCache> paragraphFrameFormattingInfoCache_;
  std::unique_ptr<ParagraphFrameFormattingInfoCache> mergedParagraphFrameFormattingInfoCache_;
  std::unique_ptr<TablePropertiesOptionsCache> tablePropertiesOptionsCache_;
  std::unique_ptr<ListLevelInfoCache> listLevelInfoCache_;
  std::unique_ptr<TableGeneralSettingsInfoCache> tableGeneralSettingsInfoCache_;
  std::unique_ptr<TableFloatingPositionInfoCache> tableFloatingPositionInfoCache_;
  std::unique_ptr<TableCellGeneralSettingsInfoCache> tableCellGeneralSettingsInfoCache_;
  std::unique_ptr<TableCellPropertiesOptionsCache> tableCellPropertiesOptionsCache_;
  std::unique_ptr<TableRowGeneralSettingsInfoCache> tableRowGeneralSettingsInfoCache_;
  std::unique_ptr<TableRowPropertiesOptionsCache> tableRowPropertiesOptionsCache_;
  std::unique_ptr<RangePermissionInfoCache> rangePermissionInfoCache_;
  std::unique_ptr<DocumentProtectionInfoCache> documentProtectionInfoCache_;
  std::unique_ptr<FootNoteInfoCache> footNoteInfoCache_;
  std::unique_ptr<FloatingObjectInfoCache> floatingObjectInfoCache_;
  // Declared after its info cache so that it is destroyed before it; the shape and text box pairs
  // below keep the same order.
  std::unique_ptr<FloatingObjectFormattingCache> floatingObjectFormattingCache_;
  std::unique_ptr<ShapeInfoCache> shapeInfoCache_;
  std::unique_ptr<ShapeFormattingCache> shapeFormattingCache_;
  std::unique_ptr<TextBoxInfoCache> textBoxInfoCache_;
  std::unique_ptr<TextBoxFormattingCache> textBoxFormattingCache_;
};

// The model's formatting caches; every concrete model's cache is a SimpleDocumentCache.
inline SimpleDocumentCache& GetDocumentCache(const CustomDocumentModel* documentModel) {
  // The static_cast is not verified at run time, and a null Cache() would be dereferenced, so the
  // model must already have its cache. A const model is enough to get a changeable cache.
  return *static_cast<SimpleDocumentCache*>(documentModel->Cache());
}

// The full model's caches (list levels and the other kinds only the full model has).
inline DocumentCache& GetFullDocumentCache(const CustomDocumentModel* documentModel) {
  // Valid only when the model's cache really is a DocumentCache. For a model that holds just a
  // SimpleDocumentCache the cast still compiles, but using the result is undefined; code that must
  // work with both kinds should call GetDocumentCache.
  return *static_cast<DocumentCache*>(documentModel->Cache());
}

}  // namespace qv::wp
