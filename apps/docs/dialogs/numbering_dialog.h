// The Bullets and Numbering dialog's logic, without Qt: the gallery of bulleted and
// numbered formats, the level whose format is chosen and its start number, the format the
// selection's list shows at that level when it is in one, and on OK the list to apply.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/numbering/list_level_info.h"

namespace qv::wp {
class AbstractNumberingList;
class DocumentModel;
class NumberingListFormUIState;
}  // namespace qv::wp

namespace qv::apps::docs {

// One format of the gallery: a bullet character in its font, or a number pattern in which
// "%0:s" stands for the level's number.
struct ListGalleryItem {
  bool Bullet = false;
  wp::RichTextNumberingFormat Format = wp::RichTextNumberingFormat::Decimal;
  core::String Pattern;
  core::String FontName;
  // How the gallery shows it: the first three numbers, or the bullet three times.
  core::String Sample() const;
};

class NumberingDialog {
 public:
  enum class Page : uint8_t { Bulleted, Numbered };

  // Over what the form's state holds: a copy of the selection's list and its level (no
  // list outside lists).
  explicit NumberingDialog(const wp::NumberingListFormUIState& shown);

  static const std::vector<ListGalleryItem>& Gallery(Page page);

  Page CurrentPage() const { return page_; }
  void SetPage(Page value) { page_ = value; }
  // The gallery item chosen on the page; -1 when none is (the list's own format).
  int32_t Selected() const { return selected_; }
  void Select(Page page, int32_t index);
  // 0 to 8.
  int32_t Level() const { return level_; }
  void SetLevel(int32_t value);
  const core::String& StartText() const { return startText_; }
  void SetStartText(const core::String& value) { startText_ = core::Trim(value); }

  bool Changed() const;
  core::String Validate() const;
  // OK: false with the message for invalid input. Else the state's list is the chosen
  // format at the level (a copy of the template list of its kind over the document when the
  // selection was in no list), applied at that level.
  bool Accept(wp::NumberingListFormUIState& state, wp::DocumentModel& model,
              core::String& message) const;

 private:
  std::optional<int32_t> Start() const;
  void ShowLevel();

  const wp::AbstractNumberingList* shownList_;
  int32_t shownLevel_ = 0;
  Page page_ = Page::Bulleted;
  int32_t selected_ = -1;
  bool selectionChanged_ = false;
  int32_t level_ = 0;
  core::String startText_;
  core::String shownStartText_;
};

}  // namespace qv::apps::docs
