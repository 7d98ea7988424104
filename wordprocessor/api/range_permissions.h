// Range permissions of the document interface, edited as a detached batch: the sub-document
// hands out a collection with one object per permission of its story, the client changes,
// adds or removes objects, and only handing the collection back changes the story.
#pragma once

#include <memory>

#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"

namespace qv::wp {

class NativeDocumentRange;
class RangePermissionInfo;

class IRichTextRangePermission {
 public:
  virtual ~IRichTextRangePermission() = default;
  virtual core::String Group() const = 0;
  // The very range object the permission was made with; its positions are live.
  virtual std::shared_ptr<NativeDocumentRange> Range() const = 0;
  virtual core::String UserName() const = 0;
  virtual void SetGroup(const core::String& value) = 0;
  virtual void SetUserName(const core::String& value) = 0;
};

class IRichTextRangePermissionCollection : public virtual IRichTextList<IRichTextRangePermission> {
 public:
  // A new permission over the range with no user and no group, not added to the collection.
  virtual std::shared_ptr<IRichTextRangePermission> CreateRangePermission(
      std::shared_ptr<NativeDocumentRange> range) = 0;
};

// A record that touches no document until its collection is handed back.
class NativeRangePermission : public IRichTextRangePermission {
 public:
  explicit NativeRangePermission(std::shared_ptr<NativeDocumentRange> range);
  ~NativeRangePermission() override;
  core::String Group() const override;
  std::shared_ptr<NativeDocumentRange> Range() const override { return range_; }
  core::String UserName() const override;
  void SetGroup(const core::String& value) override;
  void SetUserName(const core::String& value) override;
  const RangePermissionInfo& Info() const { return *info_; }

 private:
  std::shared_ptr<NativeDocumentRange> range_;
  std::unique_ptr<RangePermissionInfo> info_;
};

class NativeRangePermissionCollection : public IUnknownList<IRichTextRangePermission>,
                                        public IRichTextRangePermissionCollection {
 public:
  std::shared_ptr<IRichTextRangePermission> CreateRangePermission(
      std::shared_ptr<NativeDocumentRange> range) override;
};

}  // namespace qv::wp
