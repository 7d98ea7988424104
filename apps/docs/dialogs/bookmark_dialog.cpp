/*
 * Each call asks the control's document model for its bookmarks again, so no bookmark pointer is
 * kept between calls. Delete and GoTo turn the name into a bookmark through Find and run a command
 * on it, while Add checks the name and hands over to AddBookmarkFromForm. The control is held by
 * reference and must outlive the dialog.
 */
#include "apps/docs/dialogs/bookmark_dialog.h"

#include <algorithm>

#include "wordprocessor/commands/hyperlink_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {

BookmarkDialog::BookmarkDialog(wp::IRichTextControl& control) : control_(control) {}

std::vector<core::String> BookmarkDialog::Names() const {
  wp::BookmarkList bookmarks = control_.InnerControl()->DocumentModel()->GetBookmarks(true);
  // The sort is stable, so bookmarks starting at the same position keep the order the model gave
  // them.
  if (SortByLocation)
    std::stable_sort(bookmarks.begin(), bookmarks.end(),
                     [](wp::Bookmark* a, wp::Bookmark* b) { return a->Start() < b->Start(); });
  else
    std::stable_sort(bookmarks.begin(), bookmarks.end(),
                     [](wp::Bookmark* a, wp::Bookmark* b) { return a->Name() < b->Name(); });
  std::vector<core::String> names;
  names.reserve(bookmarks.size());
  for (wp::Bookmark* bookmark : bookmarks) names.push_back(bookmark->Name());
  return names;
}

// Returns the first match, or null. The name is not trimmed here as it is in Add, so pass it as
// Names lists it.
wp::Bookmark* BookmarkDialog::Find(const core::String& name) const {
  for (wp::Bookmark* bookmark : control_.InnerControl()->DocumentModel()->GetBookmarks(true))
    if (bookmark->Name() == name) return bookmark;
  return nullptr;
}

bool BookmarkDialog::Add(const core::String& name,
                         const std::function<bool(const core::String&)>& replace,
                         core::String& message) {
  message.clear();
  const core::String trimmed = core::Trim(name);
  // Tested after trimming and before validity, so a name of blanks gets kEmptyName, not
  // kInvalidName.
  if (trimmed.empty()) {
    message = kEmptyName;
    return false;
  }
  if (!wp::Bookmark::IsNameValid(trimmed)) {
    message = kInvalidName;
    return false;
  }
  return wp::AddBookmarkFromForm(&control_, trimmed, replace);
}

bool BookmarkDialog::Delete(const core::String& name, core::String& message) {
  message.clear();
  wp::Bookmark* bookmark = Find(name);
  if (!bookmark) {
    message = kNotFound;
    return false;
  }
  wp::DeleteBookmarkCommand(&control_, bookmark).Execute();
  return true;
}

bool BookmarkDialog::GoTo(const core::String& name, core::String& message) {
  message.clear();
  wp::Bookmark* bookmark = Find(name);
  if (!bookmark) {
    message = kNotFound;
    return false;
  }
  // Compared before the command runs, so a refused jump leaves the selection where it was.
  if (bookmark->PieceTable() !=
      control_.InnerControl()->DocumentModel()->GetSelection()->PieceTable()) {
    message = kOtherStory;
    return false;
  }
  wp::SelectBookmarkCommand(&control_, bookmark).Execute();
  return true;
}

}  // namespace qv::apps::docs
