// A section of the full model: its range of main-story paragraphs, the eight property
// objects of its settings and, per kind, the index of its header and footer in the
// document's collections (stories of their own, shared by linked sections).
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/simple_paragraphs.h"

namespace qv::wp {

class DocumentModelCopyManager;

class DocumentModel;
class Section;
class SectionPropertyModifierBase;

enum class RichTextHeaderFooterType : uint8_t { First, Odd, Even };

// The story of one header or footer; owns its piece table, which starts with one empty
// paragraph. It does not know its section: it asks, and every section of the document whose
// slot uses it answers; it belongs to the first of them.
class SectionHeaderFooterBase : public ContentTypeBase {
 public:
  SectionHeaderFooterBase(wp::DocumentModel* documentModel, RichTextHeaderFooterType type);
  // The first section answering the request; 0 in set-content mode and when none answers.
  int32_t GetSectionIndex() const;
  wp::Section* GetSection() const;
  RichTextHeaderFooterType Type() const { return type_; }
  bool IsMain() const override { return false; }
  bool IsHeaderFooter() const override { return true; }
  void FixLastParagraphOfLastSection(int32_t) override {}
  // The section of GetSection, whatever the paragraph (the story has no sections).
  int32_t LookupSectionIndexByParagraphIndex(int32_t paragraphIndex) override;
  // The modifier for the section of GetSection (its first paragraph, length 1).
  void ApplySectionFormatting(int32_t logPositionStart, int32_t length,
                              SectionPropertyModifierBase* modifier) override;
  // The story's layout lives on the pages of the sections that show it: the run range
  // becomes the main story's runs from the first section of the linked chain through its
  // last (-1 stays -1). A split by character set keeps the story's own range.
  void ApplyChanges(DocumentModelChangeType changeType, int32_t startRunIndex,
                    int32_t endRunIndex) override;
  void ApplyChangesCore(DocumentModelChangeActions actions, int32_t startRunIndex,
                        int32_t endRunIndex) override;
  // "First Page Header", "Odd Page Header", "Even Page Header" or "Header" (odd and even
  // names only with different odd and even pages); footers likewise.
  virtual String GetCaption() const = 0;

  // Raised by GetSectionIndex; each section using the object lowers the answer to its index.
  RequestSectionIndexEvent OnRequestSectionIndex;

 protected:
  // The section's slot of this family and kind holds the same index as its previous one's.
  virtual bool IsLinkedToPrevious(const wp::Section& section) const = 0;

 private:
  // The main-story run range of the sections sharing this object around GetSection.
  void MapRunRange(int32_t& startRunIndex, int32_t& endRunIndex) const;

 private:
  RichTextHeaderFooterType type_;
};

class SectionHeader : public SectionHeaderFooterBase {
 public:
  using SectionHeaderFooterBase::SectionHeaderFooterBase;
  bool IsHeader() const override { return true; }
  String GetCaption() const override;

 protected:
  bool IsLinkedToPrevious(const wp::Section& section) const override;
};

class SectionFooter : public SectionHeaderFooterBase {
 public:
  using SectionHeaderFooterBase::SectionHeaderFooterBase;
  bool IsFooter() const override { return true; }
  String GetCaption() const override;

 protected:
  bool IsLinkedToPrevious(const wp::Section& section) const override;
};

// Every header (or footer) of a document in creation order, owned; none leaves before the
// document is cleared.
template <typename T>
class HeaderFooterCollectionBase {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Null outside the collection.
  T* GetItem(int32_t index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
  }
  int32_t IndexOf(const T* item) const;
  // Its index.
  int32_t Add(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return Count() - 1;
  }
  // Each story is cleared, then every object freed.
  void Clear();

 private:
  std::vector<std::unique_ptr<T>> items_;
};

class HeaderCollection : public HeaderFooterCollectionBase<SectionHeader> {};
class FooterCollection : public HeaderFooterCollectionBase<SectionFooter> {};

// A section's three header (or footer) slots: indexes into the document's collection, -1
// for none. Changes of a slot are undoable and lay out the section's runs again.
template <typename T>
class SectionHeadersFooters {
 public:
  static constexpr int32_t kInvalidIndex = -1;

  explicit SectionHeadersFooters(wp::Section* section) : section_(section) {}

  // The collection's object in the slot; null for none.
  T* GetObject(RichTextHeaderFooterType type) const;
  int32_t GetIndex(RichTextHeaderFooterType type) const {
    return indices_[static_cast<size_t>(type)];
  }
  // Writes the slot without history.
  void SetIndexCore(RichTextHeaderFooterType type, int32_t value);
  // While subscribed, the objects in the slots (each once) hear from the section when they
  // ask for their section index. A section is subscribed while it is in the document's
  // sections.
  void Subscribe();
  void Unsubscribe();
  // A new object with one empty paragraph in the slot (undoably); its index.
  int32_t Add(RichTextHeaderFooterType type);
  // The slot empty (undoably); the object stays in the collection.
  void Remove(RichTextHeaderFooterType type);
  bool CanLinkToPrevious(RichTextHeaderFooterType type) const;
  // The neighbour exists and its slot holds the same index (two empty slots count).
  bool IsLinkedToPrevious(RichTextHeaderFooterType type) const;
  bool IsLinkedToNext(RichTextHeaderFooterType type) const;
  // Linking takes the neighbour's index; unlinking takes a new object with a copy of the
  // neighbour's content (an empty one when the neighbour has none). A following (or
  // preceding) section that shared this slot follows along.
  void LinkToPrevious(RichTextHeaderFooterType type);
  void UnlinkFromPrevious(RichTextHeaderFooterType type);
  void LinkToNext(RichTextHeaderFooterType type);
  void UnlinkFromNext(RichTextHeaderFooterType type);
  // The three indexes of another section of the same document.
  void CopyFrom(const SectionHeadersFooters& source);
  // From a section of another document, kind by kind: a slot linked to its previous one
  // there links here; else a source object is copied into a new object; a kind without
  // one stays as it is.
  void CopyFrom(const wp::Section& sourceSection);
  // The kind a page shows: First on the section's first page with a different first
  // page, else Even on an even page with different odd and even pages, else Odd.
  RichTextHeaderFooterType CalculateActualObjectType(bool firstPageOfSection,
                                                     bool isEvenPage) const;
  // That kind's object, null for an empty slot (no other kind stands in).
  T* CalculateActualObject(bool firstPageOfSection, bool isEvenPage) const;
  // The slot written through an undoable history item inside a model batch.
  void ChangeIndex(RichTextHeaderFooterType type, int32_t newIndex);

 private:
  SectionHeadersFooters* Neighbour(bool previous) const;
  void ChangeLink(RichTextHeaderFooterType type, bool previous, bool link);

  void AddSubscriptions();
  void RemoveSubscriptions();

  wp::Section* section_;
  int32_t indices_[3] = {kInvalidIndex, kInvalidIndex, kInvalidIndex};
  bool subscribed_ = false;
  // The object index and listener of each subscription.
  std::vector<std::pair<int32_t, RequestSectionIndexEvent::Token>> subscriptions_;
  // Expires with the slots, so an object outliving its section hears nothing from it.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// Owns its property objects and headers and footers. A change of a property reaches the
// layout for the section's own runs: from the first run of its first paragraph to the last
// run of its last paragraph (nothing while it has no paragraphs yet).
class Section : public SimpleSection {
 public:
  explicit Section(CustomDocumentModel* documentModel);
  ~Section() override;

  SectionMargins& Margins() const { return *margins_; }
  SectionColumns& Columns() const { return *columns_; }
  SectionPage& Page() const { return *page_; }
  SectionGeneralSettings& GeneralSettings() const { return *generalSettings_; }
  SectionPageNumbering& PageNumbering() const { return *pageNumbering_; }
  SectionLineNumbering& LineNumbering() const { return *lineNumbering_; }
  SectionFootNote& FootNote() const { return *footNote_; }
  SectionFootNote& EndNote() const { return *endNote_; }

  SectionHeadersFooters<SectionHeader>& Headers() { return headers_; }
  SectionHeadersFooters<SectionFooter>& Footers() { return footers_; }
  const SectionHeadersFooters<SectionHeader>& Headers() const { return headers_; }
  const SectionHeadersFooters<SectionFooter>& Footers() const { return footers_; }
  // Its index in the model's sections; -1 when it is in none.
  int32_t Index() const;
  Section* GetPrevious() const;
  Section* GetNext() const;
  // The slot's object of the type, made (with one empty paragraph, undoably) when missing.
  SectionHeader* CreateHeader(RichTextHeaderFooterType type);
  SectionFooter* CreateFooter(RichTextHeaderFooterType type);
  // The section's own objects, whatever its first-page and odd/even settings show.
  SectionHeader* GetInnerFirstPageHeader() const;
  SectionHeader* GetOddPageHeader() const;
  SectionHeader* GetInnerEvenPageHeader() const;
  SectionFooter* GetInnerFirstPageFooter() const;
  SectionFooter* GetOddPageFooter() const;
  SectionFooter* GetInnerEvenPageFooter() const;
  // What the settings show: the first-page object only with a different first page (else
  // null); the even object only with different odd and even pages (else the odd one).
  SectionHeader* GetFirstPageHeader() const;
  SectionHeader* GetEvenPageHeader() const;
  SectionFooter* GetFirstPageFooter() const;
  SectionFooter* GetEvenPageFooter() const;
  // The section's object of the other family in the slot of the same kind.
  SectionHeader* GetCorrespondingHeader(const SectionFooter& footer) const;
  SectionFooter* GetCorrespondingFooter(const SectionHeader& header) const;
  // Some header or footer of its own has a story that is not empty.
  bool GetHasNonEmptyHeadersOrFooters() const;
  // The column count with equal widths, else the number of columns listed.
  int32_t GetActualColumnsCount() const;
  // Page, margins, page numbering, general settings, line numbering and columns at item 0
  // of their caches; the note settings at their default items.
  void Reset();

  // Every paragraph of the section is hidden.
  bool IsHidden() const;
  // The base's paragraph range, then the header and footer slots (shared objects).
  void CopyFrom(const CustomSection& source) override;
  // The values of the eight property objects: in one model by index without history, from
  // another model by value (undoably in this one).
  void CopyFromCore(const Section& source);
  // This section made in the copy manager's target document: a section break at the target
  // position, the section holding the target paragraph given these properties, its last
  // paragraph this section's last paragraph's properties, and copies of the headers and
  // footers. The target section; the internal error for a target that is no full model.
  Section* Copy(DocumentModelCopyManager& copyManager);
  // The source's headers and footers (links to previous, or copies of their content).
  void CopyHeadersFootersFrom(const Section& source);
  // The stories of its header and footer slots, each once.
  void AddPieceTables(std::vector<CustomPieceTable*>& result) const;
  // The layout actions of a slot change for the section's runs (none without paragraphs).
  void NotifyHeaderFooterChanged();
  // The header and footer slots start (stop) answering their objects' section requests.
  void SubscribeHeadersFootersEvents() override;
  void UnsubscribeHeadersFootersEvents() override;
  // The answer lowered to the section's index; outside the document's sections, the
  // internal error.
  void AnswerSectionIndex(RequestSectionIndexEventArgs& args) const;

 private:
  void ObtainAffectedRange(ObtainAffectedRangeEventArgs& args) const;

  std::unique_ptr<SectionMargins> margins_;
  std::unique_ptr<SectionColumns> columns_;
  std::unique_ptr<SectionPage> page_;
  std::unique_ptr<SectionGeneralSettings> generalSettings_;
  std::unique_ptr<SectionPageNumbering> pageNumbering_;
  std::unique_ptr<SectionLineNumbering> lineNumbering_;
  std::unique_ptr<SectionFootNote> footNote_;
  std::unique_ptr<SectionFootNote> endNote_;
  SectionHeadersFooters<SectionHeader> headers_;
  SectionHeadersFooters<SectionFooter> footers_;
};

}  // namespace qv::wp
