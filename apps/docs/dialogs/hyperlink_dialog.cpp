/*
 * Checks what was typed for a link and, once it passes, writes it into the caller's HyperlinkInfo.
 * Accept runs Validate first, so refused input leaves info, source and text untouched.
 */
#include "apps/docs/dialogs/hyperlink_dialog.h"

#include <algorithm>

namespace qv::apps::docs {

HyperlinkDialog::HyperlinkDialog(const wp::HyperlinkInfo& info, const core::String& displayText,
                                 std::vector<core::String> bookmarks)
    : Address(info.NavigateUri()),
      Bookmark(info.Anchor()),
      DisplayText(displayText),
      ToolTip(info.ToolTip()),
      Target(info.Target()),
      shownText_(displayText),
      bookmarks_(std::move(bookmarks)) {}

core::String HyperlinkDialog::Validate() const {
  const core::String address = core::Trim(Address);
  const core::String bookmark = core::Trim(Bookmark);
  if (address.empty() && bookmark.empty()) return kNoTarget;
  // A blank bookmark skips the lookup, so an address alone passes.
  if (!bookmark.empty() &&
      std::find(bookmarks_.begin(), bookmarks_.end(), bookmark) == bookmarks_.end())
    return kUnknownBookmark;
  // A new link over an empty range needs a text to show.
  if (DisplayText.empty() && shownText_.empty()) return kNoText;
  return {};
}

bool HyperlinkDialog::Accept(wp::HyperlinkInfo& info, wp::TextToDisplaySource& source,
                             core::String& text, core::String& message) const {
  message = Validate();
  if (!message.empty()) return false;
  info.SetNavigateUri(core::Trim(Address));
  info.SetAnchor(core::Trim(Bookmark));
  info.SetToolTip(ToolTip);
  info.SetTarget(core::Trim(Target));
  // Accepting an edited link clears its visited state even when the address is the same.
  info.SetVisited(false);
  // An emptied box counts as no change: with "Home" shown and the box cleared, source is
  // ExistingText and text is "Home".
  const bool newText = !DisplayText.empty() && DisplayText != shownText_;
  source = newText ? wp::TextToDisplaySource::NewText : wp::TextToDisplaySource::ExistingText;
  text = newText ? DisplayText : shownText_;
  return true;
}

}  // namespace qv::apps::docs
