// The Bookmark dialog's logic, without Qt: the document's bookmarks (hidden ones included)
// by name or by location, and Add, Delete and Go To through the bookmark commands, each
// refusing bad input with its message.
#pragma once

#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::wp {
class Bookmark;
class IRichTextControl;
}  // namespace qv::wp

namespace qv::apps::docs {

class BookmarkDialog {
 public:
  explicit BookmarkDialog(wp::IRichTextControl& control);

  // The list's order: by name (the default) or by where each bookmark starts.
  bool SortByLocation = false;
  std::vector<core::String> Names() const;

  // Adds a bookmark over the selection under the name (trimmed). When one of exactly that
  // name exists, `replace` is asked; No adds nothing. False with the message when the name is
  // refused, false with an empty message when the user declined.
  bool Add(const core::String& name,
           const std::function<bool(const core::String& question)>& replace, core::String& message);
  // Deletes the listed bookmark of the name.
  bool Delete(const core::String& name, core::String& message);
  // Selects the bookmark's range; one in another story than the selection's is refused.
  bool GoTo(const core::String& name, core::String& message);

  static constexpr char16_t kEmptyName[] = u"Type a name for the bookmark.";
  static constexpr char16_t kInvalidName[] =
      u"A bookmark name must begin with a letter and hold only letters, digits and "
      u"underscores.";
  static constexpr char16_t kNotFound[] = u"There is no bookmark of that name.";
  static constexpr char16_t kOtherStory[] = u"The bookmark is in another part of the document.";

 private:
  wp::Bookmark* Find(const core::String& name) const;

  wp::IRichTextControl& control_;
};

}  // namespace qv::apps::docs
