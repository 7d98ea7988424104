/*
 * Edits one style through working values and writes them back only on Accept. Open stores each
 * name twice, as the baseline shown and as the value being edited, and builds the font and
 * paragraph logic from the style's effective formatting. Changed, Validate and Accept compare the
 * working names with those baselines, so Accept writes only what differs. Accept validates before
 * it touches the document, then applies everything inside one history transaction, with updates
 * held open on the control and the style.
 */
#include "apps/docs/dialogs/edit_style_dialog.h"

#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::apps::docs {

namespace {

wp::DocumentModel& EditStyleModel(wp::IRichTextControl& control) {
  return *control.InnerControl()->DocumentModel();
}

// The style the selection's start paragraph shows: its paragraph style, or with
// `tableStyle` inside a table that table's style.
wp::StyleBase& StyleAtSelection(wp::IRichTextControl& control, bool tableStyle) {
  wp::DocumentModel& model = EditStyleModel(control);
  const wp::Selection& selection = *model.GetSelection();
  auto& story = *static_cast<wp::PieceTable*>(selection.PieceTable());
  // The lower end of the selection decides, whichever way it was dragged.
  auto& paragraph = *static_cast<wp::Paragraph*>(
      story.Paragraphs().GetItem(story.FindParagraphIndex(selection.NormalizedStart())));
  // Outside a table the cell is null and control falls through to the paragraph style. The result
  // can therefore be a ParagraphStyle even with `tableStyle` set, which is why the rest of the
  // class goes by Kind() and not by the flag.
  if (tableStyle) {
    if (auto* cell = static_cast<wp::TableCell*>(paragraph.GetCellCore())) {
      wp::Table* table = cell->GetTable();
      if (wp::TableStyle* style = table ? table->GetTableStyle() : nullptr) return *style;
      return *model.TableStyles().GetDefaultItem();
    }
  }
  if (wp::ParagraphStyle* style = paragraph.GetParagraphStyle()) return *style;
  return *model.ParagraphStyles().GetDefaultItem();
}

// The style's own character properties.
wp::CharacterProperties& OwnCharacterProperties(wp::StyleBase& style) {
  // These are the values the style sets itself, without the inherited ones that Open shows. The
  // default branch casts to ParagraphStyle unchecked, so a further style category needs its own
  // case here, in Open and in Collection.
  switch (style.GetStyleCategory()) {
    case wp::StyleType::CharacterStyle:
      return static_cast<wp::CharacterStyle&>(style).GetCharacterProperties();
    case wp::StyleType::TableStyle:
      return static_cast<wp::TableStyle&>(style).GetCharacterProperties();
    default:
      return static_cast<wp::ParagraphStyle&>(style).GetCharacterProperties();
  }
}

}  // namespace

EditStyleDialog::EditStyleDialog(wp::IRichTextControl& control, bool tableStyle, float unitsPerInch)
    : control_(control), style_(&StyleAtSelection(control, tableStyle)) {
  Open(unitsPerInch);
}

EditStyleDialog::EditStyleDialog(wp::IRichTextControl& control, wp::StyleBase& style,
                                 float unitsPerInch)
    : control_(control), style_(&style) {
  Open(unitsPerInch);
}

EditStyleDialog::~EditStyleDialog() = default;

// Both constructors call this once style_ is set; everything below reads it.
void EditStyleDialog::Open(float unitsPerInch) {
  shownName_ = name_ = style_->StyleName();
  // Without a parent both names stay empty, which matches the empty entry BaseStyleNames puts
  // first.
  if (style_->Parent()) shownBaseName_ = baseName_ = style_->Parent()->StyleName();
  shownNextName_ = nextName_ = NextShownName();
  switch (Kind()) {
    case wp::StyleType::CharacterStyle:
      shownFont_ =
          static_cast<wp::CharacterStyle&>(*style_).GetMergedWithDefaultCharacterProperties();
      break;
    case wp::StyleType::TableStyle: {
      auto& style = static_cast<wp::TableStyle&>(*style_);
      // The Normal row and column types ask for the table style's general formatting, not that of
      // a conditional part.
      shownFont_ = style.GetMergedWithDefaultCharacterProperties(wp::ConditionalRowType::Normal,
                                                                 wp::ConditionalColumnType::Normal);
      shownParagraph_ = style.GetMergedWithDefaultParagraphProperties();
      break;
    }
    default: {
      auto& style = static_cast<wp::ParagraphStyle&>(*style_);
      shownFont_ = style.GetMergedWithDefaultCharacterProperties();
      shownParagraph_ = style.GetMergedWithDefaultParagraphProperties();
      break;
    }
  }
  font_ = std::make_unique<FontDialog>(*shownFont_);
  // Character styles leave shownParagraph_ null, so paragraph_ stays null too; Changed, Validate,
  // Accept and the window test for that.
  if (shownParagraph_)
    paragraph_ = std::make_unique<ParagraphDialog>(*shownParagraph_, unitsPerInch);
}

wp::StyleType EditStyleDialog::Kind() const {
  return style_->GetStyleCategory();
}

core::String EditStyleDialog::Title() const {
  return Kind() == wp::StyleType::TableStyle ? u"Modify Table Style" : u"Modify Style";
}

// The collection of the style's own kind, so names are looked up and compared only among styles of
// that kind.
wp::StyleCollectionBase& EditStyleDialog::Collection() const {
  wp::DocumentModel& model = EditStyleModel(control_);
  switch (Kind()) {
    case wp::StyleType::CharacterStyle:
      return model.CharacterStyles();
    case wp::StyleType::TableStyle:
      return model.TableStyles();
    default:
      return model.ParagraphStyles();
  }
}

wp::StyleBase* EditStyleDialog::Find(const core::String& name) const {
  const wp::StyleCollectionBase& styles = Collection();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    wp::StyleBase* style = styles.GetItem(i);
    // Deleted styles can still be in the collection. Skipping them frees their names for reuse and
    // keeps them from being picked as a base or next style.
    if (!style->Deleted() && style->StyleName() == name) return style;
  }
  return nullptr;
}

std::vector<core::String> EditStyleDialog::BaseStyleNames() const {
  std::vector<core::String> names{core::String()};
  const wp::StyleCollectionBase& styles = Collection();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    wp::StyleBase* style = styles.GetItem(i);
    // IsParentValid keeps out choices that would close a loop: if B is based on A, then B is not
    // offered as the base of A.
    if (!style->Deleted() && style_->IsParentValid(style)) names.push_back(style->StyleName());
  }
  return names;
}

bool EditStyleDialog::HasNextStyle() const {
  return Kind() == wp::StyleType::ParagraphStyle;
}

core::String EditStyleDialog::NextShownName() const {
  if (!HasNextStyle()) return {};
  const wp::ParagraphStyle* next = static_cast<wp::ParagraphStyle&>(*style_).NextParagraphStyle();
  // A missing or deleted next style shows as the style itself. Since this is also the baseline,
  // pressing OK without touching the field does not write the style as its own successor.
  return next && !next->Deleted() ? next->StyleName() : style_->StyleName();
}

std::vector<core::String> EditStyleDialog::NextStyleNames() const {
  std::vector<core::String> names;
  if (!HasNextStyle()) return names;
  const wp::StyleCollectionBase& styles = Collection();
  for (int32_t i = 0; i < styles.Count(); ++i)
    if (!styles.GetItem(i)->Deleted()) names.push_back(styles.GetItem(i)->StyleName());
  return names;
}

bool EditStyleDialog::Changed() const {
  // Spaces typed around the name are no change: "Quote " trims to "Quote" and equals the baseline.
  return core::Trim(name_) != shownName_ || baseName_ != shownBaseName_ ||
         nextName_ != shownNextName_ || font_->Changed() || (paragraph_ && paragraph_->Changed());
}

// Returns the first message found, in the order name, base style, next style, font, paragraph.
core::String EditStyleDialog::Validate() const {
  const core::String name = core::Trim(name_);
  if (name.empty()) return kEmptyName;
  // Only a new name is looked up, and finding the edited style itself is no clash.
  if (name != shownName_) {
    wp::StyleBase* same = Find(name);
    if (same && same != style_) return kNameTaken;
  }
  // An empty base name is valid and means no parent. The other checks repeat what the list already
  // filters, because SetBaseStyleName takes any string.
  if (baseName_ != shownBaseName_ && !baseName_.empty()) {
    wp::StyleBase* base = Find(baseName_);
    if (!base) return kUnknownStyle;
    if (!style_->IsParentValid(base)) return kCircularBase;
  }
  // For kinds without a next style both names start empty, so this lookup is skipped.
  if (nextName_ != shownNextName_ && !Find(nextName_)) return kUnknownStyle;
  core::String message = font_->Validate();
  if (message.empty() && paragraph_) message = paragraph_->Validate();
  return message;
}

bool EditStyleDialog::Accept(core::String& message) {
  message = Validate();
  if (!message.empty()) return false;
  // Returning before the transaction opens means an OK without changes adds no undo step.
  if (!Changed()) return true;
  wp::DocumentModel& model = EditStyleModel(control_);
  const core::String name = core::Trim(name_);
  // The scopes nest as control, transaction, style, and close in reverse. On an exception the
  // inner handler ends the style's update, unwinding then destroys the transaction, and the outer
  // handler ends the control's update, so each BeginUpdate is matched on both paths.
  control_.BeginUpdate();
  try {
    wp::HistoryTransaction transaction(model.History());
    style_->BeginUpdate();
    try {
      if (name != shownName_) style_->SetStyleName(name);
      if (baseName_ != shownBaseName_)
        style_->SetParent(baseName_.empty() ? nullptr : Find(baseName_));
      // The cast relies on nextName_ being changed only when HasNextStyle() is true; the window
      // disables its box for the other kinds.
      if (nextName_ != shownNextName_)
        static_cast<wp::ParagraphStyle&>(*style_).SetNextParagraphStyle(
            static_cast<wp::ParagraphStyle*>(Find(nextName_)));
      if (font_->Changed()) {
        // The changed fields over the style's own ones; the values it does not set stay.
        wp::CharacterProperties& own = OwnCharacterProperties(*style_);
        // Starts from the style's own properties, not from shownFont_, so inherited values are not
        // fixed into the style. If the style sets only bold and inherits its size, turning on
        // italic leaves it with bold and italic, and the size still follows the parent.
        wp::MergedCharacterProperties changes(own);
        font_->Accept(changes, message);
        wp::MergedCharacterProperties result(changes);
        result.Merge(own);
        own.CopyFrom(result);
      }
      if (paragraph_ && paragraph_->Changed()) {
        // Paragraph and table styles share this base class; character styles never get here
        // because paragraph_ is null for them.
        wp::ParagraphProperties& own =
            static_cast<wp::ParagraphPropertiesBasedStyle&>(*style_).GetParagraphProperties();
        wp::MergedParagraphProperties changes(own);
        paragraph_->Accept(changes, message);
        wp::MergedParagraphProperties result(changes);
        result.Merge(own);
        own.CopyFrom(result);
      }
    } catch (...) {
      style_->EndUpdate();
      throw;
    }
    style_->EndUpdate();
  } catch (...) {
    control_.EndUpdate();
    throw;
  }
  control_.EndUpdate();
  return true;
}

}  // namespace qv::apps::docs
