// The outline tree as the file holds it ("Outlines": items linked by First, Last, Next,
// Prev), and the viewer's flat list of its nodes with running identifiers and the pages
// of selected bookmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/objects/color.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFBookmarkList;
class PDFCatalog;
class PDFOutline;
class PDFPage;
class PDFPageList;

// An item with children: the root or a node. Its child and sibling links do not own; the
// root owns every node.
class PDFOutlineItem : public PDFObject {
 public:
  using PDFObject::PDFObject;
  ~PDFOutlineItem() override;
  bool Closed() const { return closed_; }
  int32_t Count() const { return count_; }
  PDFOutline* First() const { return first_; }
  PDFOutline* Last() const { return last_; }
  bool HasChildren() const { return first_ != nullptr; }
  // The visible descendants: each child, and the descendants of an open child.
  int32_t UpdateCount();
  // "Count" unless 0, "First", "Last"; the children are written with the item.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  // The children through "First" and each "Next"; a link back to a dictionary read in
  // this tree ends that chain.
  void ReadDictionary(PDFDictionary& dictionary) override;
  // A new node under this item, owned by the root.
  PDFOutline* CreateOutline();
  friend class PDFOutlines;
  friend class PDFOutline;

  bool closed_ = false;
  int32_t count_ = 0;
  PDFOutline* first_ = nullptr;
  PDFOutline* last_ = nullptr;
  std::function<PDFOutline*(PDFOutlineItem*)> onCreateItem_;
  // The dictionaries read in this tree, shared from the root.
  std::shared_ptr<std::unordered_set<const PDFDictionary*>> readDictionaries_;
};

class PDFOutline : public PDFOutlineItem {
 public:
  using PDFOutlineItem::PDFOutlineItem;
  ~PDFOutline() override;
  core::String GetTypeName() const override { return u"Outline"; }

  const core::String& Title() const { return title_; }
  PDFCustomAction* Action() const { return action_.get(); }
  PDFDestinationInfo* Destination() const { return destinationInfo_.get(); }
  const PDFColor& Color() const { return color_; }
  bool IsBold() const { return isBold_; }
  bool IsItalic() const { return isItalic_; }
  PDFOutline* Next() const { return next_; }
  PDFOutline* Prev() const { return prev_; }
  PDFOutlineItem* OutlineParent() const { return outlineParent_; }
  // The destination info's destination as an internal one; null without one.
  PDFCustomDestination* GetDestination();
  // GetDestination, else a go-to action's destination.
  PDFCustomDestination* GetActualDestination();
  // Reads the node (its children first); a first child with "Prev" raises the format error.
  void ReadOutline(PDFDictionary* dictionary, PDFOutlineItem* parent, PDFOutline* previous);
  // "Title", "Parent", "A", "Prev", "Next", "Dest", "C" unless null, "F" unless 0.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 private:
  friend class PDFBookmark;
  friend class PDFOutlineItem;
  friend class PDFOutlines;
  core::String title_;
  Ref<PDFCustomAction> action_;
  Ref<PDFDestinationInfo> destinationInfo_;
  PDFColor color_ = PDFColor::Null();
  bool isBold_ = false;
  bool isItalic_ = false;
  PDFOutline* next_ = nullptr;
  PDFOutline* prev_ = nullptr;
  PDFOutlineItem* outlineParent_ = nullptr;
  PDFCatalog* catalog_ = nullptr;
};

// The root of the tree, which owns every node.
class PDFOutlines : public PDFOutlineItem {
 public:
  explicit PDFOutlines(PDFObject* parent);
  // A tree of the bookmarks under the parent: each node takes its bookmark's action and
  // destination (shared), colour, flags and title, and its children in turn.
  PDFOutlines(PDFObject* parent, const PDFBookmarkList& bookmarks);
  ~PDFOutlines() override;
  core::String GetTypeName() const override { return u"Outlines"; }
  // Unlinks and frees every node whose destination (or go-to action's) is one of the
  // pages, at any depth; true when any went.
  bool DeletePageReferences(const std::unordered_set<const PDFPage*>& pages,
                            const std::unordered_set<int32_t>& numbers);

 private:
  std::vector<Ref<PDFOutline>> items_;
};

// What bookmarks hang under: the catalog, a bookmark or a list. Changes travel up to the
// catalog, which then rebuilds the outline tree from the bookmarks.
class IPDFBookmarkParent {
 public:
  virtual ~IPDFBookmarkParent() = default;
  virtual PDFCatalog* GetCatalog() = 0;
  virtual void Changed() = 0;
};

// The editable form of an outline node.
class PDFBookmark : public PDFReferencedObject, public IPDFBookmarkParent {
 public:
  PDFBookmark();
  explicit PDFBookmark(Ref<PDFDestinationInfo> destination);
  // A new bookmark with the look (title, colour, flags) of another one.
  PDFBookmark(Ref<PDFDestinationInfo> destination, Ref<PDFCustomAction> action,
              const PDFBookmark& look);
  // The bookmark of an outline node, with the bookmarks of its children.
  PDFBookmark(IPDFBookmarkParent* parent, PDFOutline& outline);
  ~PDFBookmark() override;

  const core::String& Title() const { return title_; }
  void SetTitle(core::StringView title);
  bool IsBold() const { return isBold_; }
  void SetIsBold(bool value);
  bool IsItalic() const { return isItalic_; }
  void SetIsItalic(bool value);
  const PDFColor& Color() const { return color_; }
  void SetColor(const PDFColor& color);
  PDFCustomAction* Action() const { return action_.get(); }
  PDFDestinationInfo* Destination() const { return destinationInfo_.get(); }
  PDFBookmarkList& Children() const { return *children_; }
  IPDFBookmarkParent* Parent() const { return parent_; }
  void SetParent(IPDFBookmarkParent* parent) { parent_ = parent; }
  // The destination info's destination in the parent's catalog, as an internal one.
  PDFCustomDestination* GetDestination();
  // The action and the destination, taken on first use.
  const PDFInteractiveOperation& GetOperation();
  PDFCatalog* GetCatalog() override { return parent_ ? parent_->GetCatalog() : nullptr; }
  void Changed() override {
    if (parent_) parent_->Changed();
  }

 private:
  friend class PDFOutlines;
  Ref<PDFCustomAction> action_;
  std::unique_ptr<PDFBookmarkList> children_;
  Ref<PDFDestinationInfo> destinationInfo_;
  bool isBold_ = false;
  bool isItalic_ = false;
  PDFInteractiveOperation operation_;
  core::String title_;
  PDFColor color_ = PDFColor::Null();
  IPDFBookmarkParent* parent_ = nullptr;
};

// A list of bookmarks, which it owns.
class PDFBookmarkList : public IPDFBookmarkParent {
 public:
  explicit PDFBookmarkList(IPDFBookmarkParent* parent = nullptr);
  // The bookmarks of the item's children; a damaged node ends the list with the
  // bookmarks made so far.
  PDFBookmarkList(IPDFBookmarkParent* parent, PDFOutlineItem* item);
  ~PDFBookmarkList() override;
  PDFBookmarkList(const PDFBookmarkList&) = delete;
  PDFBookmarkList& operator=(const PDFBookmarkList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  PDFBookmark* GetItem(int32_t index) const { return items_[static_cast<size_t>(index)].get(); }
  // Appends the bookmark under the list's parent. A destination on a page of another
  // document raises PDFException; nothing is added then.
  void Add(Ref<PDFBookmark> bookmark);
  void Clear();
  // A tree of the bookmarks under the catalog's repository; null for an empty list.
  Ref<PDFOutlines> CreateOutlines();
  // Drops every bookmark, at any depth, whose destination (or go-to action's) is one of
  // the pages, as the outline tree drops its nodes; true when any went.
  bool DeletePageReferences(const std::unordered_set<const PDFPage*>& pages,
                            const std::unordered_set<int32_t>& numbers, int32_t depth = 0);
  PDFCatalog* GetCatalog() override { return parent_ ? parent_->GetCatalog() : nullptr; }
  void Changed() override {
    if (parent_) parent_->Changed();
  }

 private:
  std::vector<Ref<PDFBookmark>> items_;
  IPDFBookmarkParent* parent_ = nullptr;
};

// The viewer's row for one outline node.
struct PDFDocumentOutlineItem {
  PDFOutline* Outline = nullptr;
  int32_t ParentID = 0;
  int32_t ID = 0;
  core::String Title;
  bool IsBold = false;
  bool IsItalic = false;
  bool HasChildren = false;
  // Opaque RGB (0xRRGGBB), or -1 for none.
  int32_t Color = -1;
};

// The nodes of a catalog's outline in depth-first order, numbered from 1.
class PDFDocumentOutlineList {
 public:
  // A damaged outline ends the list with the rows made so far.
  void Populate(PDFCatalog* catalog);
  const std::vector<PDFDocumentOutlineItem>& Items() const { return items_; }
  // The one-based pages of the selected rows and of their chains of first children;
  // with sections also the pages up to the next bookmark. Sorted, each once.
  std::vector<int32_t> GetPageNumbers(const std::vector<int32_t>& selectedIDs,
                                      bool withSections) const;

 private:
  void Add(PDFOutlineItem& item, int32_t parentID);
  int32_t PageNumber(PDFOutline* outline) const;
  int32_t PageNumberAfter(PDFOutline* outline) const;

  std::vector<PDFDocumentOutlineItem> items_;
  PDFPageList* pages_ = nullptr;
};

}  // namespace qv::pdf
