// Bookmarks (named stretches of a story) and range permissions (stretches a user or group
// may edit in a protected document): intervals that follow every edit with their own rules
// at their edges, the story's collections of both, and the merged working sets in which
// touching permissions unite and from which a stretch can be cut out.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

class Bookmark;
class BookmarkCollection;
class PieceTable;
class RangePermission;
class RangePermissionProperties;
class VisitableDocumentIntervalBoundaryCollection;

// What a writer gets from the model walk: runs, and the starts and ends of bookmarks and
// range permissions.
class IDocumentModelExporter : public ISimpleDocumentModelExporter {
 public:
  virtual void ExportBookmarkEnd(Bookmark& bookmark) = 0;
  virtual void ExportBookmarkStart(Bookmark& bookmark) = 0;
  virtual void ExportRangePermissionStart(RangePermission& permission) = 0;
  virtual void ExportRangePermissionEnd(RangePermission& permission) = 0;
};

class IDocumentIntervalVisitor {
 public:
  virtual ~IDocumentIntervalVisitor() = default;
  virtual void Visit(VisitableDocumentInterval& interval) = 0;
};

// An interval whose edges keep typed text where a user expects it: text typed at the start
// lies inside, text typed at the end outside; undoing a deletion at an edge puts the edge
// back after the restored text. Its moves notify nobody.
class BookmarkBase : public VisitableDocumentInterval {
 public:
  // Both ends set through their log positions (the story computes the rest, unless a loader
  // fills the model and `forceUpdateInterval` is false: then UpdateInterval does it later).
  BookmarkBase(SimplePieceTable* pieceTable, int32_t start, int32_t end, bool forceUpdateInterval);

  bool CanExpand() const { return canExpand_; }
  void SetCanExpand(bool value) { canExpand_ = value; }
  bool ForceUpdateInterval() const { return forceUpdateInterval_; }
  // Recomputes the start and then the end position.
  void UpdateInterval();
  // Ids of the history steps for which a run inserted exactly at the edge moves it (null
  // when none).
  const NotificationIdList* GetStartChangeNotificationIds() const { return startIds_.get(); }
  void SetStartChangeNotificationIds(std::unique_ptr<NotificationIdList> ids) {
    startIds_ = std::move(ids);
  }
  const NotificationIdList* GetEndChangeNotificationIds() const { return endIds_.get(); }
  void SetEndChangeNotificationIds(std::unique_ptr<NotificationIdList> ids) {
    endIds_ = std::move(ids);
  }
  // Reports moved edges (for bookmarks: to nobody).
  void NotifyChanged(bool startChanged, bool endChanged) { OnChanged(startChanged, endChanged); }

  virtual void Delete(int32_t index) = 0;

 protected:
  void UpdateStartPosition() override;
  void UpdateEndPosition() override;
  void OnChangedCore() override {}
  void RunInserted(int32_t paragraphIndex, int32_t newRunIndex, int32_t length,
                   int32_t historyNotificationId) override;
  void RunRemoved(int32_t paragraphIndex, int32_t runIndex, int32_t length,
                  int32_t historyNotificationId) override;

 private:
  bool ShouldDeferUpdate() const;

  bool canExpand_ = true;
  bool forceUpdateInterval_;
  std::unique_ptr<NotificationIdList> startIds_;
  std::unique_ptr<NotificationIdList> endIds_;
};

class Bookmark : public BookmarkBase {
 public:
  Bookmark(SimplePieceTable* pieceTable, int32_t start, int32_t end,
           bool forceUpdateInterval = false)
      : BookmarkBase(pieceTable, start, end, forceUpdateInterval) {}

  const String& Name() const { return name_; }
  // Keeps the name index of the collection holding the bookmark up to date.
  void SetName(const String& value);
  // Unnamed, or named with a leading underscore.
  bool IsHidden() const { return name_.empty() || name_[0] == u'_'; }
  // Blank or, trimmed, a letter followed by letters, digits and underscores.
  static bool IsNameValid(const String& name);

  void Visit(IDocumentIntervalVisitor& visitor) override { visitor.Visit(*this); }
  // The story deletes the bookmark at that index of its collection.
  void Delete(int32_t index) override;

 private:
  friend class BookmarkCollection;
  String name_;
  BookmarkCollection* owner_ = nullptr;
};

class RangePermission : public BookmarkBase {
 public:
  RangePermission(SimplePieceTable* pieceTable, int32_t start, int32_t end);
  // The properties start at the cache index, without history.
  RangePermission(SimplePieceTable* pieceTable, int32_t start, int32_t end,
                  int32_t propertiesIndex);
  ~RangePermission() override;

  RangePermissionProperties& Properties() const { return *properties_; }
  const String& UserName() const;
  void SetUserName(const String& value);
  const String& Group() const;
  void SetGroup(const String& value);

  std::unique_ptr<RangePermission> Clone() const;
  void Visit(IDocumentIntervalVisitor& visitor) override { visitor.Visit(*this); }
  void Delete(int32_t index) override;
  // From the smaller start to the larger end, with this permission's properties.
  std::unique_ptr<RangePermission> Union(const CustomDocumentInterval& other) const;
  // What remains after cutting the interval out (which stays the caller's). For null or an
  // interval that does not overlap this permission the result holds this permission itself.
  std::unique_ptr<class RangePermissionMergedCollection> Subtract(
      const CustomDocumentInterval* interval);

 private:
  std::unique_ptr<RangePermissionProperties> properties_;
};

// A bookmark with two saved positions (the editing operations keep bookmarks across a
// deletion with them).
struct BookmarkInfo {
  explicit BookmarkInfo(BookmarkBase* bookmark) : Bookmark(bookmark) {}
  BookmarkBase* Bookmark;
  DocumentModelPosition StartPosition;
  DocumentModelPosition EndPosition;
};
using BookmarkInfoList = std::vector<BookmarkInfo>;

// Lists that do not own their items.
using BookmarkBaseList = std::vector<BookmarkBase*>;
using BookmarkList = std::vector<Bookmark*>;
using RangePermissionList = std::vector<RangePermission*>;

class BookmarkBaseCollection : public DocumentIntervalCollection {
 public:
  using DocumentIntervalCollection::DocumentIntervalCollection;
  BookmarkBase* GetItem(int32_t index) const {
    return static_cast<BookmarkBase*>(DocumentIntervalCollection::GetItem(index));
  }
  void Clear();
  // UpdateInterval on every item in order.
  virtual void UpdateIntervals();
  // Items whose stored start is at least `start`, whose end is at most start + length and
  // whose start lies before start + length, in collection order.
  BookmarkBaseList GetEntireBookmarksCore(int32_t start, int32_t length) const;
};

class BookmarkCollection : public BookmarkBaseCollection {
 public:
  using BookmarkBaseCollection::BookmarkBaseCollection;
  Bookmark* GetItem(int32_t index) const {
    return static_cast<Bookmark*>(DocumentIntervalCollection::GetItem(index));
  }
  // The first bookmark with exactly that name; null when none has it. Looks the name up in
  // an index built at the first call (or by FillForReaders) and kept up to date as
  // bookmarks come, go or are renamed.
  Bookmark* FindByName(const String& name) const;
  // The moves owed to the bookmarks taken up and the name index built, so that reading
  // positions and names changes nothing (the end of a model batch, workers held).
  void FillForReaders() const;

 protected:
  void InsertCore(int32_t index, std::unique_ptr<DocumentInterval> interval) override;
  std::unique_ptr<DocumentInterval> DeleteCore(int32_t index, bool owns) override;

 private:
  friend class Bookmark;
  void IndexName(Bookmark* bookmark) const;
  void UnindexName(const Bookmark* bookmark, const String& name) const;

  // Each name's bookmark, or null while several have shared it (then the list is searched).
  mutable std::unordered_map<String, Bookmark*> byName_;
  mutable bool byNameBuilt_ = false;
};

// Keeps the sorted boundaries of its permissions (built on demand, dropped when a
// permission comes or goes) and moves them as a group where typing meets them.
class RangePermissionCollection : public BookmarkBaseCollection {
 public:
  explicit RangePermissionCollection(SimplePieceTable* pieceTable);
  ~RangePermissionCollection() override;
  RangePermission* GetItem(int32_t index) const {
    return static_cast<RangePermission*>(DocumentIntervalCollection::GetItem(index));
  }
  VisitableDocumentIntervalBoundaryCollection& GetBoundaries();
  bool HasBoundaries() const { return boundaries_ != nullptr; }
  // The moves owed to the permissions taken up and their boundaries built, so that reading
  // them changes nothing (the end of a model batch, workers held).
  void FillForReaders();

 protected:
  void OnIntervalInserted(int32_t index) override;
  void OnIntervalRemoved(int32_t index) override;
  void RunInserted(int32_t paragraphIndex, int32_t newRunIndex, int32_t length,
                   int32_t historyNotificationId) override;
  void RunMerged(int32_t paragraphIndex, int32_t runIndex, int32_t deltaRunLength) override;

 private:
  std::unique_ptr<VisitableDocumentIntervalBoundaryCollection> boundaries_;
};

// A working set: an added permission unites with every one it touches, a removed stretch
// is cut out. Every operation consumes the permission it is given (it ends up in the
// collection or freed). Not kept sorted.
class RangePermissionCollectionEx : public RangePermissionCollection {
 public:
  using RangePermissionCollection::RangePermissionCollection;
  // Takes out and frees that very permission when the collection holds it; otherwise cuts
  // the stretch (which stays the caller's) out of every permission it overlaps. False only
  // for null.
  virtual bool Remove(const CustomDocumentInterval* interval);
  // That very object, or one that contains it.
  virtual bool Contains(const CustomDocumentInterval* interval) const;
  // Appends without merging.
  void AddRange(std::vector<std::unique_ptr<RangePermission>> permissions);

 protected:
  // Merging insertion: the index where the (possibly united) permission went.
  int32_t AddCore(std::unique_ptr<DocumentInterval> interval) override;

 private:
  // Takes out and frees the items at the indexes (ascending).
  void DeleteItems(const std::vector<int32_t>& indexes);
};

// Its list does not own its items: whatever it still holds when freed is not freed with it.
class RangePermissionMergedCollection : public RangePermissionCollectionEx {
 public:
  using RangePermissionCollectionEx::RangePermissionCollectionEx;
  ~RangePermissionMergedCollection() override;
  // Takes out the items it holds, handing them to the caller.
  std::vector<std::unique_ptr<RangePermission>> ExtractAll();
};

// Its list owns its items.
class OwnedRangePermissionMergedCollection : public RangePermissionCollectionEx {
 public:
  using RangePermissionCollectionEx::RangePermissionCollectionEx;
};

}  // namespace qv::wp
