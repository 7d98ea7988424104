/*
 * Lets the user pick a bullet or number format, a level and a start number, and builds the list to
 * apply. ShowLevel loads what the shown list has at the current level, and Select and SetLevel
 * record the user's choices. Accept validates, then either copies the shown list or makes a new
 * one from a template, and hands it over with the document that owns it. The shown list is
 * borrowed, so it must stay alive until Accept has copied it.
 */
#include "apps/docs/dialogs/numbering_dialog.h"

#include <algorithm>

#include "apps/docs/dialogs/dialog_units.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/numbering/default_numbering_lists.h"
#include "wordprocessor/model/numbering/list_levels.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

namespace {

using Format = wp::RichTextNumberingFormat;

// Levels count from 0, so level 2 gives "%2:s".
core::String Placeholder(int32_t level) {
  return u"%" + core::IntToStr(level) + u":s";
}

// Takes the largest value that still fits, again and again, which needs the table in descending
// order with pairs such as IV in it. 14 takes 10 and then 4 and gives "XIV"; zero or less gives an
// empty text.
core::String Roman(int32_t n) {
  static constexpr std::pair<int32_t, const char16_t*> kDigits[] = {
      {1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
      {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
  core::String text;
  for (const auto& [value, digits] : kDigits)
    for (; n >= value; n -= value) text += digits;
  return text;
}

core::String NumberText(Format format, int32_t n) {
  switch (format) {
    case Format::UpperRoman:
      return Roman(n);
    case Format::LowerRoman:
      return core::AsciiLower(Roman(n));
    case Format::UpperLetter:
      // Letters start over after 26, so 27 is "A" again. `n` has to be at least 1.
      return core::String(1, static_cast<char16_t>(u'A' + (n - 1) % 26));
    case Format::LowerLetter:
      return core::String(1, static_cast<char16_t>(u'a' + (n - 1) % 26));
    default:
      return core::IntToStr(n);
  }
}

// The pattern with the level's placeholder in place of the first level's.
core::String PatternAt(const core::String& pattern, int32_t level) {
  // At level 2, "%0:s)" becomes "%2:s)"; at level 0 the pattern stays as it is.
  return core::ReplaceAll(pattern, u"%0:s", Placeholder(level));
}

}  // namespace

// A bullet is repeated three times, while a number format shows its first three numbers: lower
// Roman with "%0:s." gives "i. ii. iii.".
core::String ListGalleryItem::Sample() const {
  if (Bullet) return Pattern + u" " + Pattern + u" " + Pattern;
  core::String text;
  for (int32_t n = 1; n <= 3; ++n) {
    if (!text.empty()) text += u" ";
    text += core::ReplaceAll(Pattern, u"%0:s", NumberText(Format, n));
  }
  return text;
}

// Both tables are built once and live on, so the returned reference stays valid. selected_ is a
// row index into them, and patterns are written for level 0.
const std::vector<ListGalleryItem>& NumberingDialog::Gallery(Page page) {
  static const std::vector<ListGalleryItem> kBulleted = {
      {true, Format::Bullet, u"\x00B7", u"Symbol"},
      {true, Format::Bullet, u"\x2022", u"Liberation Sans"},
      {true, Format::Bullet, u"\x25E6", u"DejaVu Sans"},
      {true, Format::Bullet, u"\x25AA", u"DejaVu Sans"},
      {true, Format::Bullet, u"\x2666", u"DejaVu Sans"},
      {true, Format::Bullet, u"\x2013", u"Liberation Sans"},
      {true, Format::Bullet, u"\x2713", u"DejaVu Sans"}};
  static const std::vector<ListGalleryItem> kNumbered = {
      {false, Format::Decimal, u"%0:s.", u""},     {false, Format::Decimal, u"%0:s)", u""},
      {false, Format::UpperRoman, u"%0:s.", u""},  {false, Format::UpperLetter, u"%0:s.", u""},
      {false, Format::LowerLetter, u"%0:s)", u""}, {false, Format::LowerLetter, u"%0:s.", u""},
      {false, Format::LowerRoman, u"%0:s.", u""}};
  return page == Page::Bulleted ? kBulleted : kNumbered;
}

NumberingDialog::NumberingDialog(const wp::NumberingListFormUIState& shown)
    : shownList_(shown.List.get()), shownLevel_(shown.LevelIndex), level_(shown.LevelIndex) {
  // A level outside 0 to 8 opens as level 0, and the baseline moves with it so that this does not
  // count as a change.
  if (level_ < 0 || level_ > 8) shownLevel_ = level_ = 0;
  if (!shownList_) page_ = Page::Bulleted;
  ShowLevel();
  shownStartText_ = startText_;
}

void NumberingDialog::ShowLevel() {
  // What the list shows at the level, found in the gallery when it is one of its formats.
  if (!shownList_ || level_ >= shownList_->Levels().Count()) {
    // A format the user has picked survives a change of level; otherwise nothing is selected where
    // the list has no such level.
    if (!selectionChanged_) selected_ = -1;
    if (!shownList_) startText_ = u"1";
    return;
  }
  wp::AbstractListLevel& level = *shownList_->Levels().GetItem(level_);
  const wp::ListLevelProperties& properties = level.GetListLevelProperties();
  startText_ = core::IntToStr(properties.Start());
  // The start number follows the level even after a pick, but the picked page and format stay.
  if (selectionChanged_) return;
  const bool bullet = properties.Format() == Format::Bullet;
  page_ = bullet ? Page::Bulleted : Page::Numbered;
  selected_ = -1;
  const std::vector<ListGalleryItem>& items = Gallery(page_);
  for (size_t i = 0; i < items.size(); ++i) {
    const ListGalleryItem& item = items[i];
    // Bullets match on character and font, numbers on format and whole pattern. At level 1, lower
    // letters with "%1:s)" match row 4, while a pattern such as "%0:s.%1:s." matches no row and
    // leaves selected_ at -1.
    if (bullet ? item.Pattern == properties.DisplayFormatString() &&
                     item.FontName == level.GetCharacterProperties().FontName()
               : item.Format == properties.Format() &&
                     PatternAt(item.Pattern, level_) == properties.DisplayFormatString()) {
      selected_ = static_cast<int32_t>(i);
      break;
    }
  }
}

void NumberingDialog::Select(Page page, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Gallery(page).size())) return;
  page_ = page;
  selected_ = index;
  // Set even when the same format is picked again, so Accept then builds a new list instead of
  // keeping the shown one.
  selectionChanged_ = true;
}

void NumberingDialog::SetLevel(int32_t value) {
  if (value < 0 || value > 8 || value == level_) return;
  level_ = value;
  ShowLevel();
  // The new level's own start number becomes the baseline, so only typing over it counts as a
  // changed start.
  shownStartText_ = startText_;
}

std::optional<int32_t> NumberingDialog::Start() const {
  const std::optional<double> value = ParseNumber(startText_);
  // Only whole numbers pass: "2.5" is cut to 2, differs from the parsed value and gives no result.
  if (!value || *value != static_cast<double>(static_cast<int32_t>(*value))) return std::nullopt;
  return static_cast<int32_t>(*value);
}

bool NumberingDialog::Changed() const {
  return selectionChanged_ || level_ != shownLevel_ || startText_ != shownStartText_;
}

core::String NumberingDialog::Validate() const {
  if (selected_ < 0 && !shownList_) return u"Choose a list format.";
  // A newly picked bullet needs no start number, so its text is checked only on the numbered page
  // or when the selection was not changed.
  if (page_ == Page::Numbered || !selectionChanged_) {
    const std::optional<int32_t> start = Start();
    if (!start || *start < 0 || *start > 32767) return u"The number must be between 0 and 32767.";
  }
  return {};
}

bool NumberingDialog::Accept(wp::NumberingListFormUIState& state, wp::DocumentModel& model,
                             core::String& message) const {
  message = Validate();
  if (!message.empty()) return false;
  // The list is edited in a document of its own, so the document's history sees only its
  // application.
  const bool keep = shownList_ && (selected_ < 0 || !selectionChanged_);
  // Declared before the list, so that on an early return the list is destroyed before the document
  // it points to.
  std::unique_ptr<wp::DocumentModel> listDocument;
  std::unique_ptr<wp::AbstractNumberingList> list;
  if (keep) {
    listDocument = wp::DocumentModel::CreateNew();
    list = std::make_unique<wp::AbstractNumberingList>(listDocument.get());
    list->CopyFrom(*const_cast<wp::AbstractNumberingList*>(shownList_));
  } else {
    // A new list of the chosen kind, from the template document's.
    const wp::RichTextNumberingType kind = page_ == Page::Bulleted
                                               ? wp::RichTextNumberingType::Bullet
                                               : wp::RichTextNumberingType::Simple;
    listDocument = wp::DefaultNumberingListHelper::CreateTemplateDocument(model);
    list = std::make_unique<wp::AbstractNumberingList>(listDocument.get());
    const wp::AbstractNumberingListCollection& lists = listDocument->AbstractNumberingLists();
    for (int32_t i = 0; i < lists.Count(); ++i)
      if (wp::NumberingListHelper::GetListType(*lists.GetItem(i)) == kind) {
        list->CopyFrom(*lists.GetItem(i));
        break;
      }
    // Also catches a template without a list of this kind if the uncopied list has too few levels.
    // `state` has not been written yet, so it stays as it was.
    if (list->Levels().Count() <= level_) {
      message = u"The list format cannot be applied.";
      return false;
    }
    const ListGalleryItem& item = Gallery(page_)[static_cast<size_t>(selected_)];
    wp::AbstractListLevel& level = *list->Levels().GetItem(level_);
    // Only the chosen level gets the picked format; the others keep the template's.
    level.GetListLevelProperties().SetFormat(item.Format);
    level.GetListLevelProperties().SetDisplayFormatString(
        item.Bullet ? item.Pattern : PatternAt(item.Pattern, level_));
    if (item.Bullet) level.GetCharacterProperties().SetFontName(item.FontName);
  }
  if (const std::optional<int32_t> start = Start(); start && page_ == Page::Numbered)
    list->Levels().GetItem(level_)->GetListLevelProperties().SetStart(*start);
  // The level chosen here is one the list defines from now on.
  list->SetDefinedLevelCount(std::max(list->OwnDefinedLevelCount(), level_ + 1));
  // The old list goes first, because replacing ListDocument may destroy the document it belongs
  // to. The new document is then in place before its list.
  state.List.reset();
  state.ListDocument = std::move(listDocument);
  state.List = std::move(list);
  // A chosen level puts every selected paragraph on it; else each keeps its own.
  state.Mode = shownList_ && level_ == shownLevel_ ? wp::InsertListMode::KeepLevelIndex
                                                   : wp::InsertListMode::ChangeLevelIndex;
  state.LevelIndex = level_;
  return true;
}

}  // namespace qv::apps::docs
