// Groups that carry a short text rather than content: the string-value destination and its
// bookmark, range-permission and user-table kinds.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/formats/rtf/import/rtf_destination.h"

namespace qv::wp {

class ImportBookmarkInfo;
class ImportRangePermissionInfo;

// Collects the group's characters. A nested group continues the same text: its clone refers
// to the characters read so far instead of copying them.
class StringValueDestination : public RichTextRtfDestinationBase {
 public:
  explicit StringValueDestination(RtfImporter* importer);
  std::unique_ptr<RichTextRtfDestinationBase> CreateClone() override;
  const ControlCharTranslatorTable* GetControlCharTable() const override;
  const KeywordTranslatorTable* GetKeywordTable() const override;
  // The text before the first ";", or all of it.
  core::String GetValue() const;
  // The whole text read.
  core::StringView Text() const { return core::StringView(*text_).substr(0, size_); }
  static const ControlCharTranslatorTable& ControlCharTable();
  static const KeywordTranslatorTable& KeywordTable();

 protected:
  void HandleChar(char16_t character) override;
  virtual std::unique_ptr<StringValueDestination> CreateEmptyClone() = 0;
  // The value with blanks and control characters (code 32 and below) trimmed at both ends.
  core::String GetTrimmedValue() const;

 private:
  std::shared_ptr<core::String> text_;
  size_t size_ = 0;
};

class BookmarkDestinationBase : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;
  void AfterPopRtfState() override;

 protected:
  virtual void ProcessBookmark(ImportBookmarkInfo& info) = 0;
};

class BookmarkStartDestination : public BookmarkDestinationBase {
 public:
  using BookmarkDestinationBase::BookmarkDestinationBase;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
  void ProcessBookmark(ImportBookmarkInfo& info) override;
};

class BookmarkEndDestination : public BookmarkDestinationBase {
 public:
  using BookmarkDestinationBase::BookmarkDestinationBase;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
  void ProcessBookmark(ImportBookmarkInfo& info) override;
};

// A 16-character id: its first four hexadecimal digits name a user of the user table or a
// predefined group.
class RangePermissionDestinationBase : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;
  void AfterPopRtfState() override;
  // The first two digit pairs as a little-endian 16-bit value; INT32_MIN when either pair is
  // not hexadecimal.
  static int32_t GetUserOrGroupId(core::StringView id);

 protected:
  virtual core::String GetUserName(core::StringView id);
  virtual core::String GetGroupName(core::StringView id);
  virtual void ProcessRangePermission(ImportRangePermissionInfo& info) = 0;
};

class RangePermissionStartDestination : public RangePermissionDestinationBase {
 public:
  using RangePermissionDestinationBase::RangePermissionDestinationBase;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
  void ProcessRangePermission(ImportRangePermissionInfo& info) override;
};

class RangePermissionEndDestination : public RangePermissionDestinationBase {
 public:
  using RangePermissionDestinationBase::RangePermissionDestinationBase;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
  void ProcessRangePermission(ImportRangePermissionInfo& info) override;
};

// \protusertbl: each nested group is the next user name (user 1, 2, ...).
class UserTableDestination : public StringValueDestination {
 public:
  using StringValueDestination::StringValueDestination;
  void NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) override;

 protected:
  std::unique_ptr<StringValueDestination> CreateEmptyClone() override;
};

}  // namespace qv::wp
