/*
 * Fills the paragraph/character and table style galleries, draws their preview pictures and
 * applies a clicked style to the document. Load lists the style names; the pictures are drawn
 * later when a gallery asks for them, or at once for table styles if the caller wants that. Each
 * preview is a small document of its own into which the style is copied, laid out and painted. A
 * click passes CanApply, changes the document and then has FollowSelection mark the items matching
 * the selection. While marking runs, the busy flag in paragraphStyles_ makes CanApply refuse
 * clicks.
 */
#include "apps/docs/docs_designer_helper.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "apps/docs/rich_text_control.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/image_list.h"
#include "platform/ui/ribbon_gallery.h"
#include "platform/ui/widget.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tables/table_styles_container.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {

namespace {

constexpr double kScreenDpi = 96;
// Opaque white. It is both the background and the test for empty pixels in DrawPreview, so the two
// must stay the same value.
constexpr uint32_t kPaper = 0xFFFFFFFF;

// The paragraph style of the gallery's click: the style at a fixed index for every
// paragraph the selection touches, one undo step.
class ApplyGalleryParagraphStyleCommand : public wp::ChangeParagraphStyleCommandBase {
 public:
  // The index belongs to the control's document and is not checked here; callers look it up by
  // name just before.
  ApplyGalleryParagraphStyleCommand(wp::IRichTextControl* control, int32_t styleIndex)
      : ChangeParagraphStyleCommandBase(control), styleIndex_(styleIndex) {}
  core::String ClassMenuCaption() const override { return {}; }
  core::String ClassDescription() const override { return {}; }
  int32_t GetParagraphStyleIndex(const wp::Paragraph&) const override { return styleIndex_; }

 private:
  int32_t styleIndex_;
};

// The character style of the gallery's click over the selected text (a caret inside a word
// takes the word), the text's own formatting kept.
class ApplyGalleryCharacterStyleCommand : public wp::ChangeCharacterPropertiesCommandBase {
 public:
  ApplyGalleryCharacterStyleCommand(wp::IRichTextControl* control, int32_t styleIndex)
      : ChangeCharacterPropertiesCommandBase(control), styleIndex_(styleIndex) {}
  core::String ClassMenuCaption() const override { return {}; }
  core::String ClassDescription() const override { return {}; }
  wp::DocumentModelChangeActions ModifyRange(const wp::DocumentModelPosition& start,
                                             const wp::DocumentModelPosition& end,
                                             wp::ICommandUIState&) override {
    // Sets the style by its index on each run in the range.
    wp::RunCharacterStyleModifier modifier(styleIndex_, false);
    return ApplyRunModifier(start, end, modifier);
  }

 protected:
  // Does nothing, so this command leaves the formatting waiting at the caret as it is.
  void ModifyCaretInputPosition(wp::RunPropertyModifierBase&) override {}

 private:
  int32_t styleIndex_;
};

// The cast is unchecked: the model's main part has to be a wp::PieceTable.
wp::PieceTable& MainStory(wp::DocumentModel& model) {
  return *static_cast<wp::PieceTable*>(model.MainPart());
}

// In pixels of the finished picture, not model units; PreviewUnits converts them at the zoom.
constexpr int kPreviewMarginX = 4;
constexpr int kPreviewMarginY = 3;

// Model units of a length in pixels of the preview drawn at the zoom.
int32_t PreviewUnits(const wp::DocumentModel& model, double pixels, double zoom) {
  return static_cast<int32_t>(model.GetUnitConverter()->InchesToModelUnitsF(
      static_cast<float>(pixels / zoom / kScreenDpi)));
}

// A document of one section whose page is `widths` times the preview's width at the zoom
// (a text preview runs on past the picture's edge rather than wrap), with narrow margins.
std::unique_ptr<wp::DocumentModel> PreviewDocument(int width, int height, double zoom,
                                                   int widths = 1) {
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  const auto inches = [&](double pixels) { return PreviewUnits(*model, pixels, zoom); };
  wp::InModelBatch(model.get(), [&] {
    auto* section = dynamic_cast<wp::Section*>(model->Sections()->Items(0));
    // Without a usable first section the document keeps its default page.
    if (!section) return;
    section->Page().SetWidth(inches(width) * widths);
    // Three picture heights, the same as the canvas in DrawPreview, so that text pushed down by
    // spacing is still on the first page.
    section->Page().SetHeight(inches(height) * 3);
    wp::SectionMargins& margins = section->Margins();
    margins.SetLeft(inches(kPreviewMarginX));
    margins.SetRight(inches(kPreviewMarginX));
    margins.SetTop(inches(kPreviewMarginY));
    margins.SetBottom(inches(kPreviewMarginY));
    margins.SetHeaderOffset(0);
    margins.SetFooterOffset(0);
  });
  return model;
}

// The preview document's first page laid out and drawn at the zoom (a picture's height
// down, so that there is room above), then the picture's height cut around what was drawn (a
// heading's space before would push its text down otherwise), white where nothing is.
platform::imaging::Bitmap DrawPreview(wp::DocumentModel& model, int width, int height,
                                      double zoom) {
  wp::BrickDocumentPrinter printer(model);
  printer.Format();
  // The layout is taken over here because the painter works on it by reference and it must live as
  // long as the painter.
  std::unique_ptr<wp::DocumentLayout> layout = printer.TakeDocumentLayout();
  const int drawn = height * 3;
  platform::graphics::ArgbImageCanvas canvas(width, drawn, kPaper);
  if (layout && layout->Pages.Count() > 0) {
    wp::DocumentLayoutPainter painter(*layout);
    wp::LayoutPaintOptions& options = painter.Options();
    options.ShowFormattingMarks = false;
    options.ShowFieldShading = false;
    options.PaperArgb = kPaper;
    wp::Page& page = *layout->Pages[0];
    const double scale = painter.ScaleFor(zoom, kScreenDpi);
    // Moves the page's left edge to x = 0 and its top to y = `height`, one picture height down the
    // canvas.
    painter.PaintPage(page, canvas,
                      {scale, -page.Bounds.Left * scale, height - page.Bounds.Top * scale, {}});
  }
  const platform::imaging::Bitmap full = canvas.ToBitmap();
  // The first and last rows holding a pixel that is not paper. One such pixel settles a row, hence
  // the break; -1 means the canvas is blank.
  int top = -1, bottom = -1;
  for (int32_t y = 0; y < full.Height(); ++y)
    for (int32_t x = 0; x < full.Width(); ++x)
      if (full.Pixel(x, y) != kPaper) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  // Centres the cut on the drawn rows. With a height of 60 and drawing from row 70 to 90, it
  // starts at (70 + 90 - 60) / 2 = 50 and takes rows 50 to 109. The clamp keeps it on the canvas,
  // here at 0 to 120; a blank canvas is cut from row 0.
  const int first = top < 0 ? 0 : std::clamp((top + bottom - height) / 2, 0, drawn - height);
  platform::imaging::Bitmap picture(width, height, kPaper);
  // Both bitmaps are `width` pixels wide, so one whole row of the canvas fills one row of the
  // picture.
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(picture.ScanLine(y), full.ScanLine(first + y), static_cast<size_t>(full.Stride()));
  return picture;
}

// Both sides of the gallery comparison go through this, so a caption and a style name may differ
// in case.
String LowerName(const String& name) {
  return platform::text::ToLower(name);
}

// Selects exactly the items of the gallery's groups whose caption is the name (lower case);
// shows the first of them.
void SelectNamedItems(platform::ui::RibbonGallery& gallery, const String& lowerName) {
  bool shown = false;
  for (size_t g = 0; g < gallery.GroupCount(); ++g) {
    auto& items = gallery.Group(g).Items;
    for (size_t i = 0; i < items.size(); ++i) {
      // Every item is written, not just the matches, so earlier marks disappear. An empty name
      // clears them all.
      items[i].Selected = !lowerName.empty() && LowerName(items[i].Caption) == lowerName;
      if (items[i].Selected && !shown) {
        gallery.MakeVisible(g, i);
        shown = true;
      }
    }
  }
  // The gallery is told once, after all the groups are done.
  gallery.Changed();
}

// The table holding the paragraph at the selection's start; null outside tables.
wp::Table* TableAtSelectionStart(wp::DocumentModel& model) {
  wp::Selection* selection = model.GetSelection();
  if (!selection) return nullptr;
  auto* story = dynamic_cast<wp::PieceTable*>(selection->PieceTable());
  if (!story) return nullptr;
  // Keeps the position inside the story, between 0 and its end, before the paragraph is looked up.
  const int32_t start = std::min(selection->NormalizedStart(), story->DocumentEndLogPosition());
  const int32_t index = story->FindParagraphIndex(std::max(0, start));
  if (index < 0 || index >= story->Paragraphs().Count()) return nullptr;
  auto* paragraph = static_cast<wp::Paragraph*>(story->Paragraphs().GetItem(index));
  // A paragraph outside a table has no cell, which gives null. In a nested table the table of the
  // paragraph's own cell is returned.
  auto* cell = static_cast<wp::TableCell*>(paragraph->GetCellCore());
  return cell ? cell->GetTable() : nullptr;
}

}  // namespace

// Writes the style's name in the style itself. An unknown name gives an empty bitmap.
platform::imaging::Bitmap RichTextQuickStylesGallery::ParagraphStylePreview(
    wp::DocumentModel& document, const String& name) const {
  wp::ParagraphStyleCollection& styles = wp::GetStylesContainer(&document).ParagraphStyles();
  const int32_t index = styles.GetStyleIndexByName(name);
  if (index < 0) return {};
  // The page is four pictures wide, so a long name runs past the edge and is cut off there instead
  // of wrapping.
  std::unique_ptr<wp::DocumentModel> preview =
      PreviewDocument(PreviewWidth, PreviewHeight, PreviewZoom, 4);
  wp::InModelBatch(preview.get(), [&] {
    // Copy returns the style's index in the preview document. The source index must not be used
    // there, as the two collections are numbered separately.
    const int32_t copied = styles.GetItem(index)->Copy(preview.get());
    wp::PieceTable& story = MainStory(*preview);
    story.InsertPlainText(0, name);
    static_cast<wp::Paragraph*>(story.Paragraphs().GetItem(0))->SetParagraphStyleIndex(copied);
  });
  return DrawPreview(*preview, PreviewWidth, PreviewHeight, PreviewZoom);
}

// Like the paragraph preview, but the style is put on the characters of the name, and the
// paragraph keeps the preview's default style.
platform::imaging::Bitmap RichTextQuickStylesGallery::CharacterStylePreview(
    wp::DocumentModel& document, const String& name) const {
  wp::CharacterStyleCollection& styles = wp::GetStylesContainer(&document).CharacterStyles();
  const int32_t index = styles.GetStyleIndexByName(name);
  // An empty name would leave no characters to carry the style.
  if (index < 0 || name.empty()) return {};
  std::unique_ptr<wp::DocumentModel> preview =
      PreviewDocument(PreviewWidth, PreviewHeight, PreviewZoom, 4);
  wp::InModelBatch(preview.get(), [&] {
    const int32_t copied = styles.GetItem(index)->Copy(preview.get());
    wp::PieceTable& story = MainStory(*preview);
    story.InsertPlainText(0, name);
    story.ApplyCharacterStyle(0, static_cast<int32_t>(name.size()), copied, false);
  });
  return DrawPreview(*preview, PreviewWidth, PreviewHeight, PreviewZoom);
}

// Takes the index in the collection rather than a name; one out of range gives an empty bitmap.
platform::imaging::Bitmap RichTextQuickStylesGallery::TableStylePreview(wp::DocumentModel& document,
                                                                        int32_t index) const {
  wp::TableStyleCollection& styles = wp::GetTableStylesContainer(&document).TableStyles();
  if (index < 0 || index >= styles.Count()) return {};
  // The table's text is drawn small, so that four rows fit the picture.
  const double zoom = PreviewZoom / 2;
  // The page is only as wide as the picture, since the table has to fit across it.
  std::unique_ptr<wp::DocumentModel> preview =
      PreviewDocument(TablePreviewWidth, TablePreviewHeight, zoom);
  wp::InModelBatch(preview.get(), [&] {
    const int32_t copied = styles.GetItem(index)->Copy(preview.get());
    // Four columns across the page, a pixel short of its margins for the borders.
    const int32_t column =
        PreviewUnits(*preview, (TablePreviewWidth - 2 * kPreviewMarginX - 2) / 4.0, zoom);
    // For a picture 90 pixels wide, a column would be (90 - 2 * 4 - 2) / 4 = 20 pixels. If no
    // table comes back, the preview stays blank.
    wp::Table* table = MainStory(*preview).InsertTable(0, 4, 4, column);
    if (table) table->SetStyleIndex(copied);
  });
  return DrawPreview(*preview, TablePreviewWidth, TablePreviewHeight, zoom);
}

DocsFormDesignerHelper::DocsFormDesignerHelper(RichTextControl* control)
    : control_(control),
      imageListTables_(std::make_unique<platform::ui::ImageList>()),
      styles_(std::make_unique<platform::ui::RibbonGallery>()),
      tableStyles_(std::make_unique<platform::ui::RibbonGallery>()) {
  // Items are 4 pixels larger than their pictures in each direction.
  styles_->SetItemSize(previews_.PreviewWidth + 4, previews_.PreviewHeight + 4);
  tableStyles_->SetItemSize(previews_.TablePreviewWidth + 4, previews_.TablePreviewHeight + 4);
  tableStyles_->SetImages(imageListTables_.get());
  // Each gallery gets one group. Load fills group 0, and the picture callbacks answer for that
  // group alone.
  styles_->AddGroup();
  tableStyles_->AddGroup();
  // The callbacks hold `this`; the galleries belong to this object and go with it.
  styles_->OnItemClick = [this](size_t g, size_t i) { ClickStyleItem(g, i); };
  tableStyles_->OnItemClick = [this](size_t g, size_t i) { ClickTableStyleItem(g, i); };
  styles_->OnPictureNeeded = [this](size_t g, size_t i) {
    if (g == 0) MakeStylePicture(i);
  };
  tableStyles_->OnPictureNeeded = [this](size_t g, size_t i) {
    if (g == 0) MakeTableStylePicture(i);
  };
  // Whoever calls paragraphStyles_.OnSelectionChanged after the selection moves gets both
  // galleries marked anew.
  paragraphStyles_.OnSelectionChanged = [this] { FollowSelection(); };
}

DocsFormDesignerHelper::~DocsFormDesignerHelper() = default;

void DocsFormDesignerHelper::PlaceGalleries(platform::ui::Container& styles,
                                            platform::ui::Container& tableStyles) {
  styles_->SetParent(styles, platform::ui::Align::Client);
  tableStyles_->SetParent(tableStyles, platform::ui::Align::Client);
}

// Rebuilds both galleries from the control's document; without a control they stay as they are.
// With `tablePicturesOnDemand` false, every table style is laid out and drawn before this returns.
void DocsFormDesignerHelper::Load(bool loadedDocument, bool tablePicturesOnDemand) {
  if (!control_) return;
  wp::DocumentModel& model = *control_->DocumentModel();
  for (platform::ui::RibbonGallery* gallery : {styles_.get(), tableStyles_.get()}) {
    // Group 0 is used without further checks below, so it is put back if the gallery has lost its
    // groups.
    if (gallery->GroupCount() == 0) gallery->AddGroup();
    gallery->Group(0).Items.clear();
  }
  // Runs parallel to the items of group 0, so it must be emptied and filled together with them.
  characterItems_.clear();
  // Has to come before the names are listed: it adds the missing styles and records the headings
  // that StyleGalleryNames places.
  paragraphStyles_.Load(&model, loadedDocument);

  wp::ParagraphStyleCollection& paragraphs = wp::GetStylesContainer(&model).ParagraphStyles();
  wp::CharacterStyleCollection& characters = wp::GetStylesContainer(&model).CharacterStyles();
  std::vector<bool> kinds;
  const std::vector<String> names = paragraphStyles_.StyleGalleryNames(&model, &kinds);
  auto& items = styles_->Group(0).Items;
  for (size_t i = 0; i < names.size(); ++i) {
    platform::ui::RibbonGalleryItem item;
    item.Caption = names[i];
    const bool character = i < kinds.size() && kinds[i];
    // Looks in the collection of the item's own kind. A listed name the document lacks still gets
    // an item, but with no value and no picture to ask for.
    const bool named = character ? characters.GetStyleIndexByName(names[i]) >= 0
                                 : paragraphs.GetStyleIndexByName(names[i]) >= 0;
    if (named) {
      item.Value = names[i];
      item.PictureOnDemand = true;
    }
    items.push_back(std::move(item));
    characterItems_.push_back(character);
  }

  // The table styles' pictures, one per style in collection order.
  auto images = std::make_unique<platform::ui::ImageList>();
  const std::vector<String> tableNames =
      DocsFormDesignerParagraphStyles::TableStyleGalleryNames(&model);
  auto& tableItems = tableStyles_->Group(0).Items;
  for (size_t i = 0; i < tableNames.size(); ++i) {
    platform::ui::RibbonGalleryItem item;
    item.Caption = tableNames[i];
    item.Value = tableNames[i];
    if (tablePicturesOnDemand) {
      item.PictureOnDemand = true;
    } else {
      platform::imaging::Bitmap picture =
          previews_.TableStylePreview(model, static_cast<int32_t>(i));
      // Index -1 leaves the item without a picture, showing its caption.
      item.ImageIndex = picture.Empty() ? -1 : images->AddBitmap(picture);
    }
    tableItems.push_back(std::move(item));
  }
  // The gallery is pointed at the new list before the assignment below destroys the old one. The
  // pointer stays good after the move, because only the ownership changes hands.
  tableStyles_->SetImages(images.get());
  imageListTables_ = std::move(images);
  styles_->Changed();
  tableStyles_->Changed();
}

// Draws a single picture when the gallery asks for it. The item number also picks the kind from
// characterItems_.
void DocsFormDesignerHelper::MakeStylePicture(size_t item) {
  if (!control_ || styles_->GroupCount() == 0 || item >= styles_->Group(0).Items.size()) return;
  platform::ui::RibbonGalleryItem& it = styles_->Group(0).Items[item];
  wp::DocumentModel& model = *control_->DocumentModel();
  const bool character = item < characterItems_.size() && characterItems_[item];
  try {
    it.Picture = character ? previews_.CharacterStylePreview(model, it.Value)
                           : previews_.ParagraphStylePreview(model, it.Value);
  } catch (const std::exception&) {
    // A preview that cannot be drawn leaves the item without a picture; its caption shows.
  }
}

// The item number serves as the style's index, as Load adds one item per style in collection
// order. If the collection changes, Load has to run again before the two agree.
void DocsFormDesignerHelper::MakeTableStylePicture(size_t item) {
  if (!control_ || tableStyles_->GroupCount() == 0 || item >= tableStyles_->Group(0).Items.size())
    return;
  try {
    tableStyles_->Group(0).Items[item].Picture =
        previews_.TableStylePreview(*control_->DocumentModel(), static_cast<int32_t>(item));
  } catch (const std::exception&) {
    // As for the style pictures: the caption shows.
  }
}

void DocsFormDesignerHelper::FollowSelection() {
  // Puts the flag back on every way out, including the early return and an exception. It restores
  // the former value, not false, so a nested call does not end the outer one's busy state.
  struct Busy {
    bool& flag;
    bool old;
    ~Busy() { flag = old; }
  } busy{paragraphStyles_.busy, paragraphStyles_.busy};
  paragraphStyles_.busy = true;
  try {
    if (!control_) return;
    wp::DocumentModel& model = *control_->DocumentModel();
    String paragraphStyle;
    if (wp::Selection* selection = model.GetSelection()) {
      // A separate flag, because a first paragraph without a style gives an empty name and that
      // must still count as the name to compare with. Title, Title, Normal ends with an empty name
      // and no mark.
      bool first = true;
      for (wp::SimpleParagraph* paragraph : selection->GetSelectedParagraphs()) {
        wp::ParagraphStyle* style = static_cast<wp::Paragraph*>(paragraph)->GetParagraphStyle();
        const String name = style ? style->StyleName() : String();
        if (first) {
          paragraphStyle = name;
          first = false;
        } else if (name != paragraphStyle) {
          // Paragraphs of different styles select no style.
          paragraphStyle.clear();
          break;
        }
      }
    }
    SelectNamedItems(*styles_, LowerName(paragraphStyle));
    String tableStyle;
    // Only the table at the selection's start counts, the same one ApplyTableStyle changes, so the
    // mark and a click agree.
    if (wp::Table* table = TableAtSelectionStart(model))
      if (wp::TableStyle* style = table->GetTableStyle()) tableStyle = style->StyleName();
    SelectNamedItems(*tableStyles_, LowerName(tableStyle));
  } catch (...) {
    // Following the selection is a courtesy: the galleries stay as they were.
  }
}

// The gate for every gallery click. It also establishes that control_ is set, which the Apply
// methods and RunGalleryCommand take for granted.
bool DocsFormDesignerHelper::CanApply() const {
  if (!control_ || paragraphStyles_.busy || control_->ReadOnly()) return false;
  // IsReadOnly is optional; when nobody has set it, only the control's own state decides.
  return !(IsReadOnly && IsReadOnly());
}

// Returns true only when the style was really applied; a stale item number or a blocked state
// gives false.
bool DocsFormDesignerHelper::ClickStyleItem(size_t group, size_t item) {
  if (!CanApply() || group >= styles_->GroupCount()) return false;
  const auto& items = styles_->Group(group).Items;
  if (item >= items.size()) return false;
  // Items that Load found no style for have no value, so their caption is tried. The name is
  // looked up again on each click, as a style may have appeared since.
  const String name = items[item].Value.empty() ? items[item].Caption : items[item].Value;
  const bool character = group == 0 && item < characterItems_.size() && characterItems_[item];
  const bool applied = character ? ApplyCharacterStyle(name) : ApplyParagraphStyle(name);
  // Marks the galleries from the document as it now is, not from the item that was clicked.
  if (applied) FollowSelection();
  return applied;
}

bool DocsFormDesignerHelper::ClickTableStyleItem(size_t group, size_t item) {
  if (!CanApply() || group >= tableStyles_->GroupCount()) return false;
  const auto& items = tableStyles_->Group(group).Items;
  if (item >= items.size()) return false;
  const bool applied =
      ApplyTableStyle(items[item].Value.empty() ? items[item].Caption : items[item].Value);
  if (applied) FollowSelection();
  return applied;
}

// A command that cannot run returns false silently, while one that throws shows its message.
// Changed is reached only after success, so a failure does not report a change.
bool DocsFormDesignerHelper::RunGalleryCommand(wp::Command& command) {
  try {
    if (!command.CanExecute()) return false;
    command.Execute();
  } catch (const std::exception& error) {
    control_->ShowError(core::U16(error.what()));
    return false;
  }
  Changed();
  return true;
}

// Returns false without a message when the document has no paragraph style of this name.
bool DocsFormDesignerHelper::ApplyParagraphStyle(const String& name) {
  wp::DocumentModel& model = *control_->DocumentModel();
  const int32_t index = wp::GetStylesContainer(&model).ParagraphStyles().GetStyleIndexByName(name);
  if (index < 0) return false;
  ApplyGalleryParagraphStyleCommand command(control_, index);
  return RunGalleryCommand(command);
}

bool DocsFormDesignerHelper::ApplyCharacterStyle(const String& name) {
  wp::DocumentModel& model = *control_->DocumentModel();
  const int32_t index = wp::GetStylesContainer(&model).CharacterStyles().GetStyleIndexByName(name);
  if (index < 0) return false;
  // The command lives only for this call, so the index it carries cannot go stale between looking
  // it up and using it.
  ApplyGalleryCharacterStyleCommand command(control_, index);
  return RunGalleryCommand(command);
}

// Sets the style on the table directly instead of through a command, so editability is checked
// here and errors are handled as in RunGalleryCommand. A selection that starts outside a table
// changes nothing.
bool DocsFormDesignerHelper::ApplyTableStyle(const String& name) {
  wp::DocumentModel& model = *control_->DocumentModel();
  const int32_t index = wp::GetTableStylesContainer(&model).TableStyles().GetStyleIndexByName(name);
  if (index < 0 || !control_->IsEditable()) return false;
  wp::Table* table = TableAtSelectionStart(model);
  if (!table) return false;
  try {
    table->SetStyleIndex(index);
  } catch (const std::exception& error) {
    control_->ShowError(core::U16(error.what()));
    return false;
  }
  Changed();
  return true;
}

// Refreshes both galleries first and then tells the control's listener, if one is set.
void DocsFormDesignerHelper::Changed() {
  styles_->Changed();
  tableStyles_->Changed();
  if (control_ && control_->OnChanged) control_->OnChanged();
}

}  // namespace qv::apps::docs
