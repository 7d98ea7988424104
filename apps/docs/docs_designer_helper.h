// The Docs window's style galleries: the style gallery (default and document paragraph and
// character styles, each with a preview of its name in the style) and the table-style gallery
// (a small table drawn in each table style), filled after every load, applying the clicked
// style to the selection and following the selection.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "apps/docs/docs_default_styles.h"
#include "core/strings.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::ui {
class Container;
class ImageList;
class RibbonGallery;
}  // namespace qv::platform::ui
namespace qv::wp {
class Command;
class DocumentModel;
}  // namespace qv::wp

namespace qv::apps::docs {

class RichTextControl;

// Draws the galleries' previews: each is a small document of its own holding a copy of the
// style, laid out and drawn by the page painter, so a preview looks as the style does in the
// document.
class RichTextQuickStylesGallery {
 public:
  // The previews' size in pixels and the zoom their text is drawn at.
  int PreviewWidth = 96;
  int PreviewHeight = 56;
  double PreviewZoom = 0.6;
  int TablePreviewWidth = 64;
  int TablePreviewHeight = 48;

  // The style's name drawn in the paragraph (character) style of that name; an empty
  // bitmap when the document has no such style.
  platform::imaging::Bitmap ParagraphStylePreview(wp::DocumentModel& document,
                                                  const String& name) const;
  platform::imaging::Bitmap CharacterStylePreview(wp::DocumentModel& document,
                                                  const String& name) const;
  // A table of four rows and four columns in the document's table style at the index.
  platform::imaging::Bitmap TableStylePreview(wp::DocumentModel& document, int32_t index) const;
};

// Owns the galleries, their pictures and the default styles' lists; works on the control's
// document (the control is not owned and must outlive the helper; without one the helper
// does nothing).
class DocsFormDesignerHelper {
 public:
  explicit DocsFormDesignerHelper(RichTextControl* control = nullptr);
  explicit DocsFormDesignerHelper(RichTextControl& control) : DocsFormDesignerHelper(&control) {}
  ~DocsFormDesignerHelper();
  DocsFormDesignerHelper(const DocsFormDesignerHelper&) = delete;
  DocsFormDesignerHelper& operator=(const DocsFormDesignerHelper&) = delete;

  RichTextControl* GetRichTextControl() const { return control_; }
  void SetRichTextControl(RichTextControl* control) { control_ = control; }

  platform::ui::ImageList& ImageListTables() { return *imageListTables_; }
  platform::ui::RibbonGallery& RibbonGalleryItemStyles() { return *styles_; }
  RichTextQuickStylesGallery& RichTextControlQuickStylesGallery() { return previews_; }
  platform::ui::RibbonGallery& RibbonGalleryItemTableStyles() { return *tableStyles_; }
  DocsFormDesignerParagraphStyles& ParagraphStyles() { return paragraphStyles_; }

  // Puts the style gallery into the Home tab's place and the table-style gallery into the
  // Table Tools' place; each fills its place.
  void PlaceGalleries(platform::ui::Container& styles, platform::ui::Container& tableStyles);
  // The default styles into the document, then both galleries filled anew; run after Init,
  // after every load and after every new empty document. The style previews are drawn when
  // their items first show (a document may have hundreds of styles). A loaded document
  // keeps its own heading styles. With `tablePicturesOnDemand` (a document shown from its
  // start, read whole soon after) the table styles' pictures are drawn when their items first
  // show too.
  void Load(bool loadedDocument = false, bool tablePicturesOnDemand = false);
  // Selects the style items naming the selected paragraphs' style and the table-style item
  // of the table at the selection's start; never fails (a failure leaves the galleries).
  void FollowSelection();

  // The window's read-only mode (the control's own read-only flag counts too): while it is
  // on, the galleries' clicks apply nothing.
  std::function<bool()> IsReadOnly;

  // What an item click does: the style to the selected paragraphs or to the selection, the
  // table style to the table at the selection's start. False when nothing was applied (read
  // only, following the selection, no such style or no table there).
  bool ClickStyleItem(size_t group, size_t item);
  bool ClickTableStyleItem(size_t group, size_t item);

 private:
  bool CanApply() const;
  void MakeStylePicture(size_t item);
  void MakeTableStylePicture(size_t item);
  bool ApplyParagraphStyle(const String& name);
  bool ApplyCharacterStyle(const String& name);
  // Runs a style command of a click; a failure is shown. True when it ran.
  bool RunGalleryCommand(wp::Command& command);
  bool ApplyTableStyle(const String& name);
  void Changed();

  RichTextControl* control_;
  DocsFormDesignerParagraphStyles paragraphStyles_;
  RichTextQuickStylesGallery previews_;
  std::unique_ptr<platform::ui::ImageList> imageListTables_;
  std::unique_ptr<platform::ui::RibbonGallery> styles_;
  std::unique_ptr<platform::ui::RibbonGallery> tableStyles_;
  // Per item of the style gallery's first group: a character style (else a paragraph style).
  std::vector<bool> characterItems_;
};

}  // namespace qv::apps::docs
