// The page tree of a document: nodes that carry the inheritable page attributes (boxes,
// rotation, user unit, resources), the kids lists that read "Pages" dictionaries, and the
// root page list that presents every page of the tree as one flat list.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFDictionary;
class PDFPage;
class PDFResources;
class PDFPageList;
class PDFPageTreeObjectList;

// A node, kids list or page of the tree with its own attributes as read; the effective
// ones walk up the parents that are tree objects.
class PDFPageTreeObject : public PDFObject {
 public:
  explicit PDFPageTreeObject(PDFObject* parent);
  ~PDFPageTreeObject() override;

  // 1 for a page; a node counts the pages below it.
  virtual int32_t GetPageCount() const { return 1; }
  // Empties the object and reports a layout change.
  virtual void Clear();
  virtual void AddChild(PDFPageTreeObject* child);
  virtual void RemoveChild(PDFPageTreeObject* child);

  // The effective boxes: the media box is inherited; the crop box is the own one, else
  // the object's media box; art, bleed and trim boxes are inherited, else the crop box.
  // A zero rectangle is unset.
  core::RectF GetMediaBox() const;
  core::RectF GetCropBox() const;
  core::RectF GetArtBox() const;
  core::RectF GetBleedBox() const;
  core::RectF GetTrimBox() const;
  // Degrees as read or inherited (0 at the top); not normalized.
  int32_t RotationAngle() const;
  int32_t UserUnit() const;
  // The resources, own or inherited; null at the top.
  PDFResources* GetResources() const;
  // GetResources, or new empty resources of its own when there are none.
  PDFResources* EnsureResources();
  // Turns the object by the angle on top of its effective rotation; 0 goes back to the
  // inherited rotation without a report.
  void Rotate(int32_t angle);

  // The own attributes as read (zero rectangles unset).
  const core::RectF& OwnMediaBox() const { return mediaBox_; }
  const core::RectF& OwnCropBox() const { return cropBox_; }
  bool UsesParentRotationAngle() const { return useParentRotationAngle_; }

  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

  // Whether all four coordinates are 0 within a small tolerance.
  static bool IsZeroRect(const core::RectF& rect);
  // Equal within 0.001 per coordinate.
  static bool SameRect(const core::RectF& a, const core::RectF& b);

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;
  PDFPageTreeObject* ParentTreeObject() const;
  // The page list at the root of the tree this object belongs to; null above it.
  PDFPageList* RootPageList() const;

  core::RectF artBox_;
  core::RectF bleedBox_;
  core::RectF trimBox_;
  core::RectF cropBox_;
  core::RectF mediaBox_;
  Ref<PDFResources> resources_;
  int32_t userUnit_ = 1;
  int32_t rotationAngle_ = 0;
  bool useParentRotationAngle_ = true;
};

// Makes a page for a leaf dictionary of the list and returns its index in the page list.
using PDFPageTreeOnCreatePageNodeEvent =
    std::function<int32_t(PDFPageTreeObjectList* parent, PDFDictionary* dictionary)>;

// What one read of a tree has met: a kid met again (a tree that lists itself or an
// ancestor) is skipped, and nodes nest at most kMaxDepth deep.
struct PDFPageTreeReadState {
  static constexpr int32_t kMaxDepth = 256;
  std::unordered_map<const PDFDictionary*, bool> Visited;
  int32_t Depth = 0;
};

// The kids of a "Pages" dictionary. It owns its children; it carries the attributes of
// the dictionary it read, so the pages it met inherit through it.
class PDFPageTreeObjectList : public PDFPageTreeObject {
 public:
  using PDFPageTreeObject::PDFPageTreeObject;

  core::String GetTypeName() const override { return u"Pages"; }
  int32_t GetPageCount() const override;
  void Clear() override;
  void AddChild(PDFPageTreeObject* child) override;
  // Removes (and so frees) the child; reports a layout change only when it was there.
  void RemoveChild(PDFPageTreeObject* child) override;
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  PDFPageTreeObject* Child(int32_t index) const {
    return children_[static_cast<size_t>(index)].get();
  }

  // Reads the attributes and kids of the dictionary within one read of a tree.
  void ReadTree(PDFDictionary& dictionary, PDFPageTreeReadState& state);

  PDFPageTreeOnCreatePageNodeEvent OnCreatePageNode;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  void ReadKid(PDFDictionary& kid, PDFPageTreeReadState& state);

  std::vector<Ref<PDFPageTreeObject>> children_;
};

// An intermediate "Pages" node: its kids list does the reading.
class PDFPageTreeNode : public PDFPageTreeObject {
 public:
  explicit PDFPageTreeNode(PDFObject* parent);

  int32_t GetPageCount() const override { return nodeList_->GetPageCount(); }
  void Clear() override;
  void AddChild(PDFPageTreeObject* child) override { nodeList_->AddChild(child); }
  void RemoveChild(PDFPageTreeObject* child) override { nodeList_->RemoveChild(child); }
  PDFPageTreeObjectList& NodeList() const { return *nodeList_; }
  void ReadTree(PDFDictionary& dictionary, PDFPageTreeReadState& state) {
    nodeList_->ReadTree(dictionary, state);
  }

  PDFPageTreeOnCreatePageNodeEvent OnCreatePageNode;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  Ref<PDFPageTreeObjectList> nodeList_;
};

// The root of the page tree and the flat list of its pages in document order. Every
// node of the tree creates its pages through the root, which keeps them by object number
// and knows each page's index, so lookups stay constant and moves and deletions linear.
class PDFPageList : public PDFPageTreeNode {
 public:
  explicit PDFPageList(PDFObject* parent);
  ~PDFPageList() override;

  core::String GetTypeName() const override { return u"Pages"; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  PDFPage* GetPage(int32_t index) const { return items_[static_cast<size_t>(index)]; }
  // -1 for a page of another list.
  int32_t IndexOf(const PDFPage* page) const;
  // The page read under the object number; null when there is none.
  PDFPage* FindPage(int32_t number) const;
  // Appends the page (taking a reference) and returns its index.
  int32_t AddPage(PDFPage* page);
  // Moves a page; the new index is clamped into the list. core::ArgumentException for a
  // current index past the end.
  void Move(int32_t currentIndex, int32_t newIndex);
  // Moves the pages of the indexes (into the order before the move) so that they stand
  // at the new index in the order given, or at the end for an index at or past the last.
  void MovePages(std::span<const int32_t> indexes, int32_t newIndex);
  void Delete(int32_t index);
  // Tells OnPageDeleting, then takes the page out of the list and frees it.
  void Remove(PDFPage* page);
  void Clear() override;

  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

  // Called with the page before it is removed.
  std::function<void(PDFPage*)> OnPageDeleting;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  int32_t CreatePage(PDFPageTreeObjectList* parent, PDFDictionary* dictionary);
  void RemovePage(PDFPage* page, int32_t index);
  // Gives the pages from the index on their positions again.
  void Reindex(size_t from);

  std::vector<PDFPage*> items_;
  std::unordered_map<int32_t, PDFPage*> numbers_;
};

}  // namespace qv::pdf
