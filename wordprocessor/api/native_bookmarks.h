// The bookmarks of a story in the document interface: one object per model bookmark, made
// when it is first asked for and kept in step with the story's bookmark insertions and
// removals.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/event.h"
#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/api/mirror_sequence.h"

namespace qv::wp {

class Bookmark;
class NativeDocumentPosition;
class NativeDocumentRange;
class NativeSubDocument;

class IRichTextBookmark {
 public:
  virtual ~IRichTextBookmark() = default;
  virtual core::String Name() const = 0;
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
};

class IRichTextReadOnlyBookmarkCollection : public virtual IReadOnlyList<IRichTextBookmark> {
 public:
  // A detached list of the same objects whose bookmark starts inside the range, in list
  // order.
  virtual std::shared_ptr<IRichTextReadOnlyBookmarkCollection> Get(
      const NativeDocumentRange& range) const = 0;
};

class IRichTextBookmarkCollection : public virtual IRichTextReadOnlyBookmarkCollection {
 public:
  // The first bookmark with the name, ASCII letter case ignored; none when there is none.
  virtual std::shared_ptr<IRichTextBookmark> GetByName(const core::String& name) const = 0;
  // A bookmark over the range or stretch, its name without leading and trailing characters
  // below U+0021; "Bookmark with that name already exists in the document" when this story
  // has one of the trimmed name.
  virtual std::shared_ptr<IRichTextBookmark> Create(const NativeDocumentRange& range,
                                                    const core::String& name) = 0;
  virtual std::shared_ptr<IRichTextBookmark> Create(const NativeDocumentPosition& position,
                                                    int32_t length, const core::String& name) = 0;
  // Selects the bookmark's text; only in the document's active story.
  virtual void Select(const std::shared_ptr<IRichTextBookmark>& bookmark) = 0;
  // The model bookmark the object stands for goes; one of another story stays.
  virtual void Remove(const std::shared_ptr<IRichTextBookmark>& bookmark) = 0;
};

// Over a model bookmark it does not own; once the bookmark is gone every call raises "Error:
// using deleted bookmark".
class NativeBookmark : public IRichTextBookmark {
 public:
  NativeBookmark(NativeSubDocument* document, Bookmark* bookmark)
      : document_(document), bookmark_(bookmark) {}

  core::String Name() const override;
  std::shared_ptr<NativeDocumentRange> Range() const override;

  Bookmark* ModelBookmark() const { return bookmark_; }
  NativeSubDocument* Document() const { return document_; }
  bool IsValid() const { return isValid_; }
  void SetIsValid(bool value) { isValid_ = value; }

 private:
  const Bookmark& Inner() const;

  NativeSubDocument* document_;
  Bookmark* bookmark_;
  bool isValid_ = true;
};

// A list of bookmark objects that no longer follows the story (what Get answers).
class NativeBookmarkList : public IRichTextReadOnlyBookmarkCollection {
 public:
  NativeBookmarkList(NativeSubDocument* document,
                     std::vector<std::shared_ptr<IRichTextBookmark>> items)
      : document_(document), items_(std::move(items)) {}
  std::shared_ptr<IRichTextBookmark> GetItem(int32_t index) const override;
  int32_t Count() const override { return static_cast<int32_t>(items_.size()); }
  std::shared_ptr<IRichTextReadOnlyBookmarkCollection> Get(
      const NativeDocumentRange& range) const override;

 private:
  NativeSubDocument* document_;
  std::vector<std::shared_ptr<IRichTextBookmark>> items_;
};

// The sub-document's mirror of its story's bookmarks: slot i is model bookmark i. It hears
// the story's bookmark collection itself while subscribed.
class NativeBookmarkCollection : public IRichTextBookmarkCollection {
 public:
  explicit NativeBookmarkCollection(NativeSubDocument* document);
  ~NativeBookmarkCollection() override;
  NativeBookmarkCollection(const NativeBookmarkCollection&) = delete;
  NativeBookmarkCollection& operator=(const NativeBookmarkCollection&) = delete;

  std::shared_ptr<IRichTextBookmark> GetItem(int32_t index) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextReadOnlyBookmarkCollection> Get(
      const NativeDocumentRange& range) const override;
  std::shared_ptr<IRichTextBookmark> GetByName(const core::String& name) const override;
  std::shared_ptr<IRichTextBookmark> Create(const NativeDocumentRange& range,
                                            const core::String& name) override;
  std::shared_ptr<IRichTextBookmark> Create(const NativeDocumentPosition& position, int32_t length,
                                            const core::String& name) override;
  void Select(const std::shared_ptr<IRichTextBookmark>& bookmark) override;
  void Remove(const std::shared_ptr<IRichTextBookmark>& bookmark) override;

  // One empty slot per model bookmark; the objects made before are marked invalid.
  void Populate();
  void InvalidateAndClear();
  void SubscribeEvents();
  void UnsubscribeEvents();
  int32_t MadeCount() const { return mirror_.MadeCount(); }

 private:
  NativeSubDocument* document_;
  ApiObjectMirror<NativeBookmark> mirror_;
  int32_t lastInsertedBookmarkIndex_ = -1;
  // Each name folded to ASCII lower case to the index of its first bookmark; built on the
  // first lookup after a bookmark came or went (a story's bookmarks keep their names).
  mutable std::unordered_map<core::String, int32_t> byFoldedName_;
  mutable bool byFoldedNameBuilt_ = false;
  bool subscribed_ = false;
  core::Event<void*, class DocumentIntervalEventArgs&>::Token insertedToken_ = 0;
  core::Event<void*, class DocumentIntervalEventArgs&>::Token removedToken_ = 0;
};

}  // namespace qv::wp
