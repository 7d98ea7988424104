// The Hyperlink dialog's logic, without Qt: the address, a bookmark of the document, the text
// to display, the tooltip and the target frame, filled from the hyperlink being edited (empty
// for a new one) and the text of its range; OK refuses a link going nowhere and an unknown
// bookmark, and tells whether the display text was changed.
#pragma once

#include <vector>

#include "core/strings.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/fields/hyperlink_info.h"

namespace qv::apps::docs {

class HyperlinkDialog {
 public:
  // `bookmarks`: the names the bookmark box offers.
  HyperlinkDialog(const wp::HyperlinkInfo& info, const core::String& displayText,
                  std::vector<core::String> bookmarks);

  core::String Address;
  core::String Bookmark;
  core::String DisplayText;
  core::String ToolTip;
  core::String Target;
  const std::vector<core::String>& Bookmarks() const { return bookmarks_; }

  // The message OK shows instead of closing; empty when the input is valid.
  core::String Validate() const;
  // OK: false with the message; else the link's info (not visited), whether the display text
  // is new, and that text.
  bool Accept(wp::HyperlinkInfo& info, wp::TextToDisplaySource& source, core::String& text,
              core::String& message) const;

  static constexpr char16_t kNoTarget[] = u"Type an address or choose a bookmark.";
  static constexpr char16_t kUnknownBookmark[] = u"There is no bookmark of that name.";
  static constexpr char16_t kNoText[] = u"Type the text to display.";

 private:
  core::String shownText_;
  std::vector<core::String> bookmarks_;
};

}  // namespace qv::apps::docs
