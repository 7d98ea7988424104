// The Docs ribbon's table and the buttons built from it.
#include "apps/docs/docs_ribbon.h"

#include <algorithm>

#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "apps/docs/rich_text_control.h"
#include "core/strings.h"
#include "platform/fonts/font_families.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/action.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/command_icons.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_events.h"
#include "platform/ui/ribbon.h"
#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/document_form_commands.h"
#include "wordprocessor/commands/history_view_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::apps::docs {

namespace {

namespace ui = platform::ui;
using Id = wp::RichTextCommandId;
using T = DocsRibbonTab;
using I = DocsRibbonItem;

// Turns a command class into a plain function pointer that a table row can store. Each call makes
// a new command, which the caller owns.
template <typename C>
std::unique_ptr<wp::Command> MakeRibbonCommand(wp::IRichTextControl* control) {
  return std::make_unique<C>(control);
}

// A row over the control's command table, over a command class, or over the window's key.
DocsRibbonRow ById(T tab, const char16_t* group, const char16_t* caption, I item, Id id,
                   const char16_t* icon) {
  // The base of the other row makers: what is not set here keeps the row's defaults. Key is
  // dereferenced for every row that is looked up, so it must be a string, empty when unused, and
  // never null.
  DocsRibbonRow row;
  row.Tab = tab;
  row.Group = group;
  row.Caption = caption;
  row.Item = item;
  row.Id = id;
  row.Icon = icon;
  return row;
}

template <typename C>
DocsRibbonRow ByClass(T tab, const char16_t* group, const char16_t* caption, I item,
                      const char16_t* icon) {
  // The id stays None because Run and UpdateRow look at Create first and would not reach an id.
  DocsRibbonRow row = ById(tab, group, caption, item, Id::None, icon);
  row.Create = &MakeRibbonCommand<C>;
  return row;
}

DocsRibbonRow ByKey(T tab, const char16_t* group, const char16_t* caption, I item,
                    const char16_t* key, const char16_t* icon) {
  // With neither an id nor a class, such a row has nothing to run until SetWindowCommand hands in
  // its key; until then UpdateRow shows its button disabled.
  DocsRibbonRow row = ById(tab, group, caption, item, Id::None, icon);
  row.Key = key;
  return row;
}

// A launcher that runs the window's dialog when handed in, else the editor's form.
DocsRibbonRow Launcher(T tab, const char16_t* group, const char16_t* caption, Id id,
                       const char16_t* key) {
  // Carries both an id and a key: a window command with a Run under that key is taken first, and
  // the id is the fallback.
  DocsRibbonRow row = ById(tab, group, caption, I::Launcher, id, u"");
  row.Key = key;
  return row;
}

// All the percent rows share one command id and one icon. A ZoomPercent above 0 is what makes Run
// put a value into the command's state and UpdateRow compare it with the view's zoom.
DocsRibbonRow Zoom(const char16_t* caption, const char16_t* key, int32_t percent) {
  DocsRibbonRow row = ById(T::View, u"Zoom", caption, I::Small, Id::ZoomPercent, u"ZoomPercent");
  row.Key = key;
  row.ZoomPercent = percent;
  return row;
}

// The order of this table is part of its meaning. Build starts a new group whenever the tab or the
// group caption differs from the row before, so the rows of one group must stay together or the
// group appears twice. The font size row must follow the font name row, whose column it shares. A
// row's position is also its index in entries_ and in the Row... lookups, so inserting a row
// shifts the indices after it.
std::vector<DocsRibbonRow> MakeDocsRibbonRows() {
  const I L = I::Large, S = I::Small, P = I::Picture;
  return {
      // Home
      ByKey(T::Home, u"File", u"New", L, u"New", u"New"),
      ByKey(T::Home, u"File", u"Open", L, u"Open", u"Open"),
      ByKey(T::Home, u"File", u"Save", L, u"Save", u"Save"),
      ByKey(T::Home, u"File", u"Save As", S, u"SaveAs", u"SaveAs"),
      ByKey(T::Home, u"File", u"Upload to Server", S, u"UploadToServer", u"UploadToServer"),
      ByKey(T::Home, u"File", u"Export to file", S, u"ExportToFile", u"ExportToFile"),
      ByKey(T::Home, u"File", u"Export to PDF", S, u"ExportToPDF", u"ExportToPDF"),
      ByKey(T::Home, u"File", u"Print", S, u"Print", u"Print"),
      ByKey(T::Home, u"File", u"Print Preview", S, u"Preview", u"Preview"),
      ById(T::Home, u"Clipboard", u"Paste", L, Id::PasteSelection, u"Paste"),
      ById(T::Home, u"Clipboard", u"Cut", P, Id::CutSelection, u"Cut"),
      ById(T::Home, u"Clipboard", u"Copy", P, Id::CopySelection, u"Copy"),
      ByClass<wp::UndoCommand>(T::Home, u"Clipboard", u"Undo", P, u"Undo"),
      ById(T::Home, u"Clipboard", u"Redo", P, Id::Redo, u"Redo"),
      ById(T::Home, u"Font", u"Font", I::FontName, Id::ChangeFontName, u""),
      ById(T::Home, u"Font", u"Font Size", I::FontSize, Id::ChangeFontSize, u""),
      ByClass<wp::ToggleFontBoldCommand>(T::Home, u"Font", u"Bold", P, u"Bold"),
      ById(T::Home, u"Font", u"Italic", P, Id::ToggleFontItalic, u"Italic"),
      ById(T::Home, u"Font", u"Underline", P, Id::ToggleFontUnderline, u"Underline"),
      ById(T::Home, u"Font", u"Strikethrough", P, Id::ToggleFontStrikeout, u"Strikethrough"),
      ById(T::Home, u"Font", u"Superscript", P, Id::ToggleFontSuperscript, u"Superscript"),
      ById(T::Home, u"Font", u"Subscript", P, Id::ToggleFontSubscript, u"Subscript"),
      ById(T::Home, u"Font", u"Grow Font", P, Id::IncreaseFontSize, u"GrowFont"),
      ById(T::Home, u"Font", u"Shrink Font", P, Id::DecreaseFontSize, u"ShrinkFont"),
      ById(T::Home, u"Font", u"Toggle Case", P, Id::ToggleTextCase, u"ToggleCase"),
      Launcher(T::Home, u"Font", u"Font...", Id::ShowFontForm, u"FontDialog"),
      ById(T::Home, u"Paragraph", u"Bullets", P, Id::ToggleBulletedListItem, u"Bullets"),
      ById(T::Home, u"Paragraph", u"Numbering", P, Id::ToggleNumberingListItem, u"Numbering"),
      ById(T::Home, u"Paragraph", u"Multilevel List", P, Id::ToggleMultilevelListItem,
           u"MultilevelList"),
      ById(T::Home, u"Paragraph", u"Align Left", P, Id::ToggleParagraphAlignmentLeft, u"AlignLeft"),
      ById(T::Home, u"Paragraph", u"Center", P, Id::ToggleParagraphAlignmentCenter, u"AlignCenter"),
      ById(T::Home, u"Paragraph", u"Align Right", P, Id::ToggleParagraphAlignmentRight,
           u"AlignRight"),
      ById(T::Home, u"Paragraph", u"Justify", P, Id::ToggleParagraphAlignmentJustify, u"Justify"),
      ById(T::Home, u"Paragraph", u"Increase Indent", P, Id::IncreaseIndent, u"IncreaseIndent"),
      ById(T::Home, u"Paragraph", u"Decrease Indent", P, Id::DecreaseIndent, u"DecreaseIndent"),
      ById(T::Home, u"Paragraph", u"Show/Hide \u00B6", P, Id::ToggleShowWhitespace,
           u"ShowWhitespace"),
      Launcher(T::Home, u"Paragraph", u"Paragraph...", Id::ShowParagraphForm, u"ParagraphDialog"),
      ByKey(T::Home, u"Styles", u"Styles", I::Gallery, u"Styles", u""),
      ByClass<wp::FindCommand>(T::Home, u"Editing", u"Find", S, u"Find"),
      ByClass<wp::ReplaceCommand>(T::Home, u"Editing", u"Replace", S, u"Replace"),
      ById(T::Home, u"Editing", u"Select All", S, Id::SelectAll, u"SelectAll"),
      // Insert
      ById(T::Insert, u"Pages", u"Page Break", L, Id::InsertPageBreak, u"PageBreak"),
      ById(T::Insert, u"Pages", u"Column Break", L, Id::InsertColumnBreak, u"ColumnBreak"),
      ById(T::Insert, u"Tables", u"Table", L, Id::InsertTable, u"InsertTable"),
      // A picture comes in line with the text at the caret; Wrap Text and Position float it.
      ById(T::Insert, u"Illustrations", u"Picture", L, Id::InsertPicture, u"InsertPicture"),
      ById(T::Insert, u"Illustrations", u"Text Box", S, Id::InsertTextBox, u"TextBox"),
      ById(T::Insert, u"Links", u"Hyperlink", L, Id::ShowHyperlinkForm, u"Hyperlink"),
      ById(T::Insert, u"Links", u"Bookmark", L, Id::ShowBookmarkForm, u"Bookmark"),
      ById(T::Insert, u"Header & Footer", u"Header", S, Id::EditPageHeader, u"Header"),
      ById(T::Insert, u"Header & Footer", u"Footer", S, Id::EditPageFooter, u"Footer"),
      ById(T::Insert, u"Header & Footer", u"Page Number", S, Id::InsertPageNumberField,
           u"PageNumber"),
      ById(T::Insert, u"Header & Footer", u"Page Count", S, Id::InsertPageCountField, u"PageCount"),
      ById(T::Insert, u"Symbols", u"Symbol", L, Id::ShowSymbolForm, u"Symbol"),
      ById(T::Insert, u"Contents", u"Table of Contents", L, Id::InsertTableOfContents,
           u"TableOfContents"),
      ById(T::Insert, u"Contents", u"Update Table", S, Id::UpdateTableOfContents, u"UpdateTable"),
      ById(T::Insert, u"Contents", u"Update Fields", S, Id::UpdateFields, u"UpdateFields"),
      // Page Layout
      ByKey(T::PageLayout, u"Page Setup", u"Default Margins", L, u"DefaultMargins",
            u"DefaultMargins"),
      ById(T::PageLayout, u"Page Setup", u"Page Setup...", L, Id::ShowPageSetupForm, u"PageSetup"),
      ById(T::PageLayout, u"Page Setup", u"Custom Margins...", S, Id::ShowPageMarginsSetupForm,
           u"Margins"),
      ById(T::PageLayout, u"Page Setup", u"Paper Size...", S, Id::ShowPagePaperSetupForm,
           u"PaperSize"),
      ById(T::PageLayout, u"Orientation", u"Portrait", S, Id::SetPortraitPageOrientation,
           u"Portrait"),
      ById(T::PageLayout, u"Orientation", u"Landscape", S, Id::SetLandscapePageOrientation,
           u"Landscape"),
      ById(T::PageLayout, u"Columns", u"One", S, Id::SetSectionOneColumn, u"ColumnsOne"),
      ById(T::PageLayout, u"Columns", u"Two", S, Id::SetSectionTwoColumns, u"ColumnsTwo"),
      ById(T::PageLayout, u"Columns", u"Three", S, Id::SetSectionThreeColumns, u"ColumnsThree"),
      ById(T::PageLayout, u"Columns", u"More Columns...", S, Id::ShowColumnsSetupForm,
           u"MoreColumns"),
      ById(T::PageLayout, u"Breaks", u"Next Page", S, Id::InsertSectionBreakNextPage,
           u"SectionBreak"),
      ById(T::PageLayout, u"Breaks", u"Continuous", S, Id::InsertSectionBreakContinuous,
           u"SectionBreak"),
      ById(T::PageLayout, u"Breaks", u"Even Page", S, Id::InsertSectionBreakEvenPage,
           u"SectionBreak"),
      ById(T::PageLayout, u"Breaks", u"Odd Page", S, Id::InsertSectionBreakOddPage,
           u"SectionBreak"),
      ById(T::PageLayout, u"Line Numbers", u"None", S, Id::SetSectionLineNumberingNone,
           u"LineNumbers"),
      ById(T::PageLayout, u"Line Numbers", u"Continuous", S, Id::SetSectionLineNumberingContinuous,
           u"LineNumbers"),
      ById(T::PageLayout, u"Line Numbers", u"Per Page", S,
           Id::SetSectionLineNumberingRestartNewPage, u"LineNumbers"),
      ById(T::PageLayout, u"Line Numbers", u"Per Section", S,
           Id::SetSectionLineNumberingRestartNewSection, u"LineNumbers"),
      ById(T::PageLayout, u"Line Numbers", u"Options...", S, Id::ShowLineNumberingForm,
           u"LineNumberingOptions"),
      // Review
      ByClass<wp::ProtectDocumentCommand>(T::Review, u"Protect", u"Protect Document", L,
                                          u"ProtectDocument"),
      ByClass<wp::UnprotectDocumentCommand>(T::Review, u"Protect", u"Unprotect Document", L,
                                            u"UnprotectDocument"),
      ByClass<wp::EncryptDocumentCommand>(T::Review, u"Protect", u"Encrypt Document", L,
                                          u"EncryptDocument"),
      ByClass<wp::ShowRangeEditingPermissionsFormCommand>(
          T::Review, u"Protect", u"Range Permissions", L, u"RangePermissions"),
      // View
      ById(T::View, u"Document Views", u"Print Layout", L, Id::SwitchToPrintLayoutView,
           u"PrintLayoutView"),
      ById(T::View, u"Document Views", u"Draft", L, Id::SwitchToDraftView, u"DraftView"),
      ById(T::View, u"Document Views", u"Simple", L, Id::SwitchToSimpleView, u"SimpleView"),
      ById(T::View, u"Show", u"Horizontal Ruler", S, Id::ToggleShowHorizontalRuler,
           u"HorizontalRuler"),
      ById(T::View, u"Show", u"Vertical Ruler", S, Id::ToggleShowVerticalRuler, u"VerticalRuler"),
      ById(T::View, u"Show", u"Table Gridlines", S, Id::ToggleShowTableGridLines, u"ViewGridlines"),
      ByKey(T::View, u"Zoom", u"Zoom", L, u"Zoom", u"Zoom"),
      Zoom(u"50 %", u"Zoom50", 50),
      Zoom(u"75 %", u"Zoom75", 75),
      Zoom(u"100 %", u"Zoom100", 100),
      Zoom(u"125 %", u"Zoom125", 125),
      Zoom(u"150 %", u"Zoom150", 150),
      Zoom(u"175 %", u"Zoom175", 175),
      Zoom(u"200 %", u"Zoom200", 200),
      ById(T::View, u"Zoom", u"Zoom In", S, Id::ZoomIn, u"ZoomIn"),
      ById(T::View, u"Zoom", u"Zoom Out", S, Id::ZoomOut, u"ZoomOut"),
      // Picture Tools
      ById(T::PictureTools, u"Wrap Text", u"Square", S, Id::SetFloatingObjectSquareTextWrapType,
           u"WrapSquare"),
      ById(T::PictureTools, u"Wrap Text", u"Tight", S, Id::SetFloatingObjectTightTextWrapType,
           u"WrapTight"),
      ById(T::PictureTools, u"Wrap Text", u"Through", S, Id::SetFloatingObjectThroughTextWrapType,
           u"WrapThrough"),
      ById(T::PictureTools, u"Wrap Text", u"Top and Bottom", S,
           Id::SetFloatingObjectTopAndBottomTextWrapType, u"WrapTopAndBottom"),
      ById(T::PictureTools, u"Wrap Text", u"Behind Text", S,
           Id::SetFloatingObjectBehindTextWrapType, u"WrapBehindText"),
      ById(T::PictureTools, u"Wrap Text", u"In Front of Text", S,
           Id::SetFloatingObjectInFrontOfTextWrapType, u"WrapInFrontOfText"),
      ById(T::PictureTools, u"Arrange", u"Bring Forward", S, Id::FloatingObjectBringForward,
           u"BringForward"),
      ById(T::PictureTools, u"Arrange", u"Bring to Front", S, Id::FloatingObjectBringToFront,
           u"BringToFront"),
      ById(T::PictureTools, u"Arrange", u"Bring in Front of Text", S,
           Id::FloatingObjectBringInFrontOfText, u"BringInFrontOfText"),
      ById(T::PictureTools, u"Arrange", u"Send Backward", S, Id::FloatingObjectSendBackward,
           u"SendBackward"),
      ById(T::PictureTools, u"Arrange", u"Send to Back", S, Id::FloatingObjectSendToBack,
           u"SendToBack"),
      ById(T::PictureTools, u"Arrange", u"Send Behind Text", S, Id::FloatingObjectSendBehindText,
           u"SendBehindText"),
      ById(T::PictureTools, u"Position", u"Top Left", S, Id::SetFloatingObjectTopLeftAlignment,
           u"PositionTop"),
      ById(T::PictureTools, u"Position", u"Top Center", S, Id::SetFloatingObjectTopCenterAlignment,
           u"PositionTop"),
      ById(T::PictureTools, u"Position", u"Top Right", S, Id::SetFloatingObjectTopRightAlignment,
           u"PositionTop"),
      ById(T::PictureTools, u"Position", u"Middle Left", S,
           Id::SetFloatingObjectMiddleLeftAlignment, u"PositionMiddle"),
      ById(T::PictureTools, u"Position", u"Middle Center", S,
           Id::SetFloatingObjectMiddleCenterAlignment, u"PositionMiddle"),
      ById(T::PictureTools, u"Position", u"Middle Right", S,
           Id::SetFloatingObjectMiddleRightAlignment, u"PositionMiddle"),
      ById(T::PictureTools, u"Position", u"Bottom Left", S,
           Id::SetFloatingObjectBottomLeftAlignment, u"PositionBottom"),
      ById(T::PictureTools, u"Position", u"Bottom Center", S,
           Id::SetFloatingObjectBottomCenterAlignment, u"PositionBottom"),
      ById(T::PictureTools, u"Position", u"Bottom Right", S,
           Id::SetFloatingObjectBottomRightAlignment, u"PositionBottom"),
      ById(T::PictureTools, u"Layout", u"Layout Options...", L,
           Id::ShowFloatingObjectLayoutOptionsForm, u"LayoutOptions"),
      // Header & Footer Tools
      ById(T::HeaderFooterTools, u"Header & Footer", u"Page Number", S, Id::InsertPageNumberField,
           u"PageNumber"),
      ById(T::HeaderFooterTools, u"Header & Footer", u"Page Count", S, Id::InsertPageCountField,
           u"PageCount"),
      ById(T::HeaderFooterTools, u"Navigation", u"Go to Header", S, Id::GoToPageHeader,
           u"GoToHeader"),
      ById(T::HeaderFooterTools, u"Navigation", u"Go to Footer", S, Id::GoToPageFooter,
           u"GoToFooter"),
      ById(T::HeaderFooterTools, u"Navigation", u"Link to Previous", S,
           Id::ToggleHeaderFooterLinkToPrevious, u"LinkToPrevious"),
      ById(T::HeaderFooterTools, u"Navigation", u"Show Previous", S, Id::GoToPreviousHeaderFooter,
           u"ShowPrevious"),
      ById(T::HeaderFooterTools, u"Navigation", u"Show Next", S, Id::GoToNextHeaderFooter,
           u"ShowNext"),
      ById(T::HeaderFooterTools, u"Options", u"Different First Page", S,
           Id::ToggleDifferentFirstPage, u"DifferentFirstPage"),
      ById(T::HeaderFooterTools, u"Options", u"Different Odd and Even", S,
           Id::ToggleDifferentOddAndEvenPages, u"DifferentOddEven"),
      ById(T::HeaderFooterTools, u"Close", u"Close Header and Footer", L, Id::ClosePageHeaderFooter,
           u"CloseHeaderFooter"),
      // Table Tools
      ByKey(T::TableTools, u"Table Styles", u"Table Styles", I::Gallery, u"TableStyles", u""),
      ByKey(T::TableTools, u"Table Styles", u"Shading", L, u"Shading", u"Shading"),
      ById(T::TableTools, u"Borders", u"All Borders", S, Id::ToggleTableCellsAllBorders,
           u"BordersAll"),
      ById(T::TableTools, u"Borders", u"Outside Borders", S, Id::ToggleTableCellsOutsideBorder,
           u"BordersOutside"),
      ById(T::TableTools, u"Borders", u"No Border", S, Id::ResetTableCellsAllBorders,
           u"BordersNone"),
      ById(T::TableTools, u"Rows & Columns", u"Insert Above", S, Id::InsertTableRowAbove,
           u"InsertRowAbove"),
      ById(T::TableTools, u"Rows & Columns", u"Insert Below", S, Id::InsertTableRowBelow,
           u"InsertRowBelow"),
      ById(T::TableTools, u"Rows & Columns", u"Insert Left", S, Id::InsertTableColumnToTheLeft,
           u"InsertColumnLeft"),
      ById(T::TableTools, u"Rows & Columns", u"Insert Right", S, Id::InsertTableColumnToTheRight,
           u"InsertColumnRight"),
      ById(T::TableTools, u"Rows & Columns", u"Delete Rows", S, Id::DeleteTableRows, u"DeleteRows"),
      ById(T::TableTools, u"Rows & Columns", u"Delete Columns", S, Id::DeleteTableColumns,
           u"DeleteColumns"),
      ById(T::TableTools, u"Rows & Columns", u"Insert Cells...", S, Id::ShowInsertTableCellsForm,
           u"InsertCells"),
      ById(T::TableTools, u"Rows & Columns", u"Delete Cells...", S, Id::ShowDeleteTableCellsForm,
           u"DeleteCells"),
      ById(T::TableTools, u"Rows & Columns", u"Delete Table", S, Id::DeleteTable, u"DeleteTable"),
      ById(T::TableTools, u"Merge", u"Merge Cells", S, Id::MergeTableCells, u"MergeCells"),
      ById(T::TableTools, u"Merge", u"Split Cells...", S, Id::ShowSplitTableCellsForm,
           u"SplitCells"),
      ById(T::TableTools, u"Table", u"Select Cell", S, Id::SelectTableCell, u"SelectCell"),
      ById(T::TableTools, u"Table", u"Select Row", S, Id::SelectTableRow, u"SelectRow"),
      ById(T::TableTools, u"Table", u"Select Column", S, Id::SelectTableColumns, u"SelectColumn"),
      ById(T::TableTools, u"Table", u"Fit Contents", S, Id::ToggleTableAutoFitContents,
           u"AutoFitContents"),
      ById(T::TableTools, u"Table", u"Fit Window", S, Id::ToggleTableAutoFitWindow,
           u"AutoFitWindow"),
      ById(T::TableTools, u"Table", u"Fixed Width", S, Id::ToggleTableFixedColumnWidth,
           u"FixedColumnWidth"),
      ById(T::TableTools, u"Table", u"Properties", L, Id::ShowTablePropertiesForm,
           u"TableProperties"),
  };
}

// These tabs depend on the selection: Build hides them at first and UpdateContextTabs shows them.
// A further context tab needs an entry here and a line there.
bool IsContextTab(DocsRibbonTab tab) {
  return tab == T::PictureTools || tab == T::HeaderFooterTools || tab == T::TableTools;
}

}  // namespace

// Built at the first call and never changed after, so references to rows stay valid and an index
// names the same row for the whole run. The button handlers keep only such an index.
const std::vector<DocsRibbonRow>& DocsRibbonRows() {
  static const std::vector<DocsRibbonRow> rows = MakeDocsRibbonRows();
  return rows;
}

core::String DocsRibbonTabCaption(DocsRibbonTab tab) {
  // Indexed by the enum's value, so the captions must stand in the enum's order. A caption too few
  // would leave a null pointer at the end.
  static const char16_t* const kCaptions[kDocsRibbonTabCount] = {
      u"Home", u"Insert",        u"Page Layout",           u"Review",
      u"View", u"Picture Tools", u"Header & Footer Tools", u"Table Tools"};
  return kCaptions[static_cast<int>(tab)];
}

// ---- DocsRibbon ----

struct DocsRibbon::Entry {
  // The ribbon's groups and the action hold on to these widgets, so an entry must not move:
  // entries_ keeps each one on the heap. A launcher row binds its action to the group's launcher
  // and leaves its own button unused; gallery and box rows use neither the action nor the button.
  ui::Action Action;
  ui::Button Button;
  std::unique_ptr<ui::Container> Place;  // a gallery row's, or the font boxes' column
  std::unique_ptr<ui::ComboBox> Box;     // a font name or size row's
};

namespace {
// The sizes the size box offers, in points.
constexpr int kDocsRibbonFontSizes[] = {8,  9,  10, 11, 12, 14, 16, 18,
                                        20, 22, 24, 26, 28, 36, 48, 72};

core::String DocsRibbonSizeText(float points) {
  const double rounded = std::round(points * 2.0) / 2.0;
  // Whole sizes are written just as the size box's own items are, so the shown text equals the
  // list entry.
  if (rounded == std::floor(rounded)) return core::IntToStr(static_cast<int32_t>(rounded));
  return core::IntToStr(static_cast<int32_t>(rounded)) + u".5";
}
}  // namespace

// What the window hands in for a key. An entry can exist with an empty Run, and then counts as
// absent: the row goes back to its own command, if it has one.
struct DocsRibbon::WindowCommand {
  core::String Key;
  std::function<void()> Run;
  // Left empty, the row is enabled.
  std::function<bool()> Enabled;
  // Left empty, the row is unchecked.
  std::function<bool()> Checked;
};

// Building ends with a first Update, which already queries the control for its model, view and
// commands, so the control must be usable before the ribbon is made. Neither reference is owned.
DocsRibbon::DocsRibbon(ui::Ribbon& ribbon, RichTextControl& control)
    : ribbon_(ribbon), control_(control) {
  Build();
}

// Run and ApplyBox keep a share of the alive flag across the command they start. Setting it to
// false tells them that this object is gone and that they must not touch it on the way back.
DocsRibbon::~DocsRibbon() {
  *alive_ = false;
  // The handler captures this object, while the ribbon widget lives on after it.
  ribbon_.OnActiveTabChanged = nullptr;
}

// Goes through the table once: it creates the tabs, opens groups as the captions change, and makes
// one entry a row. Only then does it hide the context tabs, choose Home and bring the first states
// up to date.
void DocsRibbon::Build() {
  // Adding the tabs in enum order makes the ribbon's tab index equal the enum's value.
  // SetTabVisible and the active tab test in Update rely on that, so the ribbon must have no tabs
  // before these.
  for (int t = 0; t < kDocsRibbonTabCount; ++t)
    tabs_.push_back(&ribbon_.AddTab(DocsRibbonTabCaption(static_cast<DocsRibbonTab>(t))));
  const std::vector<DocsRibbonRow>& rows = DocsRibbonRows();
  ui::RibbonGroup* group = nullptr;
  const char16_t* groupTab = nullptr;
  DocsRibbonTab lastTab = T::Home;
  for (size_t i = 0; i < rows.size(); ++i) {
    const DocsRibbonRow& row = rows[i];
    // The tab is compared as well as the caption, since a caption can return on another tab:
    // "Header & Footer" is a group of Insert and of the Header & Footer Tools.
    if (!group || row.Tab != lastTab || core::StringView(row.Group) != groupTab) {
      group = &tabs_[static_cast<size_t>(row.Tab)]->AddGroup(row.Group);
      groupTab = row.Group;
      lastTab = row.Tab;
    }
    auto entry = std::make_unique<Entry>();
    switch (row.Item) {
      case I::Gallery:
        // The place stays empty here; the window fills it through GalleryPlace.
        entry->Place = std::make_unique<ui::Container>();
        // The Home gallery leaves the Font group room for its name and size boxes.
        entry->Place->SetWidth(row.Tab == T::Home ? 128 : 160);
        group->Add(*entry->Place);
        break;
      case I::Launcher:
        // The launcher belongs to the group, which has one, so a group can take a single launcher
        // row.
        entry->Action.Bind(group->Launcher());
        break;
      case I::FontName:
      case I::FontSize: {
        // The font name row opens the column and the size row is stacked under it. A size row
        // opens a column itself only when none exists yet.
        if (row.Item == I::FontName || !fontBoxes_) {
          entry->Place = std::make_unique<ui::Container>();
          entry->Place->SetWidth(118);
          entry->Place->SetPadding(2, 6, 6, 0);
          entry->Place->SetSpacing(4);
          group->Add(*entry->Place);
          // A plain pointer into the entry that owns the column; it stays valid because entries
          // are kept until the ribbon object goes.
          fontBoxes_ = entry->Place.get();
        }
        entry->Box = std::make_unique<ui::ComboBox>();
        entry->Box->SetHint(row.Caption);
        entry->Box->SetHeight(24);
        entry->Box->SetParent(*fontBoxes_, ui::Align::Top);
        if (row.Item == I::FontName) {
          // In alphabetical order, so that a name typed into the list finds its own family
          // before the longer ones it begins ("DejaVu Sans" before "DejaVu Sans Mono").
          std::vector<core::String> families = platform::fonts::InstalledFontFamilies();
          std::sort(families.begin(), families.end(),
                    [](const core::String& a, const core::String& b) {
                      const core::String la = core::AsciiLower(a), lb = core::AsciiLower(b);
                      return la != lb ? la < lb : a < b;
                    });
          for (const core::String& family : families) entry->Box->AddItem(family, family);
        } else
          for (int size : kDocsRibbonFontSizes) entry->Box->AddItem(core::IntToStr(size));
        // The index is captured, not the entry, and is looked up again in ApplyBox at each change.
        entry->Box->OnChange = [this, i] { ApplyBox(i); };
        entry->Box->OnCloseUp = [this] {
          if (OnBoxDone) OnBoxDone();
        };
        // Enter (13) and Escape (27) report that the user is done with the box, as closing its
        // list does, so keyboard use without opening the list also reaches OnBoxDone.
        ui::SetInputHandler(*entry->Box, [this](ui::InputEvent& event) {
          if (event.Type == ui::InputEvent::Kind::KeyDown && (event.Key == 13 || event.Key == 27) &&
              OnBoxDone)
            OnBoxDone();
        });
        break;
      }
      case I::Large:
        group->Add(entry->Button);
        entry->Action.Bind(entry->Button);
        break;
      case I::Small:
      case I::Picture:
        // Small and picture rows differ only in the flag passed here.
        group->AddSmall(entry->Button, row.Item == I::Picture);
        entry->Action.Bind(entry->Button);
        break;
    }
    // Galleries and font boxes are left out: they have no action to execute, and a box acts
    // through its OnChange.
    if (row.Item != I::Gallery && !entry->Box) {
      entry->Action.SetCaption(row.Caption);
      // A launcher also gets its caption as a hint.
      if (row.Item == I::Launcher) entry->Action.SetHint(row.Caption);
      // Launcher rows have an empty icon name, so they skip both the command icon and the shortcut
      // text.
      if (*row.Icon) {
        entry->Action.SetCommand(row.Icon);
        // The tooltip names the key, but the key stays the editor's and the window's: a
        // button answering it would go past the editor's key table, and one disabled a
        // moment too long would swallow it.
        const core::String keys = ui::CommandShortcut(row.Icon);
        if (!keys.empty()) entry->Button.SetShortcut(keys, false);
      }
      entry->Action.OnExecute = [this, i] { Run(i); };
    }
    // Exactly one entry is added a row, galleries included, which keeps entries_[i] and rows[i] in
    // step. Moving the pointer does not move the entry, so the bindings made above stay valid.
    entries_.push_back(std::move(entry));
  }
  for (int t = 0; t < kDocsRibbonTabCount; ++t)
    if (IsContextTab(static_cast<DocsRibbonTab>(t))) ribbon_.SetTabVisible(t, false);
  ribbon_.SetActiveTab(0);
  // Attached after Home is made active, so setting up causes no update through the handler. From
  // here on, a tab switch updates the rows of the tab that comes up, which Update had passed over
  // while it was hidden.
  ribbon_.OnActiveTabChanged = [this] { Update(); };
  Update();
}

// The result can be a command whose Run is empty, so callers test Run too. Rows without a key find
// nothing.
DocsRibbon::WindowCommand* DocsRibbon::FindWindowCommand(const DocsRibbonRow& row) {
  if (!*row.Key) return nullptr;
  for (auto& command : windowCommands_)
    if (command->Key == row.Key) return command.get();
  return nullptr;
}

// A second call with the same key replaces all three functions, and an empty run hands the row
// back to its own command. A key that no row carries is stored without any visible effect.
void DocsRibbon::SetWindowCommand(core::StringView key, std::function<void()> run,
                                  std::function<bool()> enabled, std::function<bool()> checked) {
  WindowCommand* command = nullptr;
  for (auto& c : windowCommands_)
    if (c->Key == key) command = c.get();
  if (!command) {
    windowCommands_.push_back(std::make_unique<WindowCommand>());
    command = windowCommands_.back().get();
    // The key is copied, since the view passed in may not outlive the call.
    command->Key = core::String(key);
  }
  command->Run = std::move(run);
  command->Enabled = std::move(enabled);
  command->Checked = std::move(checked);
  const std::vector<DocsRibbonRow>& rows = DocsRibbonRows();
  // Every row with the key is brought up to date at once, whichever tab is active, so a button
  // does not stay disabled until the next Update.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Key == key) UpdateRow(i);
}

// The keys that work are those of the table's gallery rows, "Styles" and "TableStyles"; any other
// throws. The container belongs to the entry, so the caller may fill it but not delete it.
ui::Container& DocsRibbon::GalleryPlace(core::StringView key) {
  const std::vector<DocsRibbonRow>& rows = DocsRibbonRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Item == I::Gallery && rows[i].Key == key) return *entries_[i]->Place;
  throw std::out_of_range("no ribbon gallery of this name");
}

// Tries the ways to act in a fixed order: the window's command, the zoom percent, the command
// class, then the command id. UpdateRow puts the window's command first and the class before the
// id as well, so a button's state describes what a click would run.
void DocsRibbon::Run(size_t index) {
  const DocsRibbonRow& row = DocsRibbonRows()[index];
  // A local share of the flag, readable even after the command has destroyed this object.
  const std::shared_ptr<bool> alive = alive_;
  // The engine's commands read the layout and change the view (a zoom, another view type);
  // the window's own hold what they need themselves (and may close the window).
  std::optional<wp::DocumentLayoutHold> hold;
  WindowCommand* windowCommand = FindWindowCommand(row);
  // Only an engine command takes the hold, and only with a document loaded. It is released when
  // Run returns, so it also covers the update at the end.
  if (!(windowCommand && windowCommand->Run) && control_.DocumentModel())
    hold.emplace(*control_.DocumentModel());
  if (windowCommand && windowCommand->Run) {
    // Runs a copy, because SetWindowCommand for the same key, or the end of the ribbon, would
    // otherwise destroy the function and its captures while it is running.
    const std::function<void()> run = windowCommand->Run;  // the command may hand in another
    run();
  } else if (row.ZoomPercent > 0) {
    // The percent goes into the zoom command's state, as a zoom box hands it in.
    if (std::unique_ptr<wp::RichTextCommand> zoom = control_.CreateCommand(row.Id)) {
      std::shared_ptr<wp::ICommandUIState> state = zoom->CreateDefaultCommandUIState();
      // Must come before SetValue: updating fills the state with the command's own current value,
      // the one UpdateRow reads for the boxes, and would replace the percent.
      zoom->UpdateUIState(*state);
      auto* value = wp::AsValueBasedState<float>(*state);
      // The value is null when the state carries no float. A disabled or hidden command is not
      // forced, and then OnChanged is not called either.
      if (value && state->Enabled() && state->Visible()) {
        // Passed as a percentage: the 150 % row hands in 150.0, whereas the view's ZoomFactor read
        // in UpdateRow would be 1.5.
        value->SetValue(static_cast<float>(row.ZoomPercent));
        zoom->ForceExecute(*state);
        if (control_.OnChanged) control_.OnChanged();
      }
    }
  } else if (row.Create) {
    std::unique_ptr<wp::Command> command = row.Create(&control_);
    // An exception becomes a message, and the code below still runs, so the states are updated
    // even after a command that failed halfway.
    try {
      command->Execute();
    } catch (const std::exception& error) {
      control_.ShowError(core::U16(error.what()));
    }
    if (control_.OnChanged) control_.OnChanged();
  } else if (row.Id != Id::None) {
    control_.ExecuteCommand(row.Id);
  }
  // The local flag comes first: after a command that closed the window, calling Update would use a
  // destroyed object.
  if (*alive) Update();
}

// Takes the box's text as the new font name or size for the selection. Text that cannot be used is
// not applied, and the closing Update puts the selection's own value back into the box.
void DocsRibbon::ApplyBox(size_t index) {
  const DocsRibbonRow& row = DocsRibbonRows()[index];
  ui::ComboBox& box = *entries_[index]->Box;
  const std::shared_ptr<bool> alive = alive_;
  if (std::unique_ptr<wp::RichTextCommand> command = control_.CreateCommand(row.Id)) {
    std::shared_ptr<wp::ICommandUIState> state = command->CreateDefaultCommandUIState();
    // Fills in whether the command is enabled and its current value; the box's value is set
    // afterwards so that it is the one that counts.
    command->UpdateUIState(*state);
    bool ready = false;
    if (row.Item == I::FontName) {
      // An empty name is ignored: the box is empty where the selection mixes fonts, and that must
      // not be applied as a font.
      if (auto* value = wp::AsValueBasedState<core::String>(*state); value && !box.Text().empty()) {
        value->SetValue(box.Text());
        ready = true;
      }
    } else if (auto* value = wp::AsValueBasedState<float>(*state)) {
      double points = 0;
      // The decimal sign is a point whatever the system's language, matching what
      // DocsRibbonSizeText writes: "10.5" is taken, while "0" and "-3" parse but fail the test
      // above 0.
      if (core::TryStrToFloat(box.Text(), points, u'.') && points > 0) {
        value->SetValue(static_cast<float>(points));
        ready = true;
      }
    }
    // ForceExecute is reached only through this test, so text entered where the command is
    // disabled changes nothing.
    if (ready && state->Enabled() && state->Visible()) {
      try {
        // As the ribbon's buttons run the engine's commands: they read the layout.
        const wp::DocumentLayoutHold hold(*control_.DocumentModel());
        command->ForceExecute(*state);
      } catch (const std::exception& error) {
        control_.ShowError(core::U16(error.what()));
      }
      // Called after a failure too, since the command may have changed part of the document before
      // it threw.
      if (control_.OnChanged) control_.OnChanged();
    }
  }
  // Applying the font may have ended in this object's destruction, so the flag is asked first, as
  // in Run.
  if (*alive) Update();
}

// Brings one row in line with the document: a box gets its text and enabled state, a button its
// enabled and checked state. It asks the command for a state but never executes it.
void DocsRibbon::UpdateRow(size_t index) {
  const DocsRibbonRow& row = DocsRibbonRows()[index];
  // A gallery's content is the window's, so there is no state to set here.
  if (row.Item == I::Gallery) return;
  if (ui::ComboBox* box = entries_[index]->Box.get()) {
    // The box shows the selection's font name or size; empty where the selection mixes them.
    core::String shown;
    bool enabled = false;
    // Without a command the defaults stand, and the box ends up empty and disabled.
    if (std::unique_ptr<wp::RichTextCommand> command = control_.CreateCommand(row.Id)) {
      try {
        std::shared_ptr<wp::ICommandUIState> state = command->CreateDefaultCommandUIState();
        command->UpdateUIState(*state);
        enabled = state->Enabled() && state->Visible();
        if (row.Item == I::FontName) {
          if (auto* value = wp::AsValueBasedState<core::String>(*state)) shown = value->Value();
        } else if (auto* value = wp::AsValueBasedState<float>(*state);
                   value && value->Value() > 0) {
          shown = DocsRibbonSizeText(value->Value());
        }
      } catch (const std::exception&) {
        // A command that cannot work out its state disables this one box and leaves the rest of
        // the update running.
        enabled = false;
      }
    }
    box->SetEnabled(enabled);
    // A font the document names in other capitals (a face substituted for characters the
    // run's font lacks is named upper-cased) shows as the list writes it; one this computer
    // lacks (a new document's Times New Roman) is shown by its name all the same.
    if (row.Item == I::FontName && !shown.empty() && box->IndexOfCode(shown) < 0) {
      // Looks for the first item that is equal apart from letter case: "ARIAL" in the document is
      // shown as "Arial" when the list has that. A name without such an item is added with itself
      // as its code, so the next update finds it and does not add it again.
      int same = -1;
      for (int i = 0; i < box->Count() && same < 0; ++i)
        if (platform::text::EqualsIgnoreCase(box->ItemCode(i), shown)) same = i;
      if (same >= 0)
        shown = box->ItemCode(same);
      else
        box->AddItem(shown, shown);
    }
    // An unchanged text is not written again, so an update that brings nothing new leaves the box
    // as it is.
    if (box->Text() != shown) box->SetText(shown);
    return;
  }
  ui::Action& action = entries_[index]->Action;
  // Where the window has a command, its functions alone decide; the row's class or id is not
  // consulted.
  if (WindowCommand* command = FindWindowCommand(row); command && command->Run) {
    action.SetEnabled(!command->Enabled || command->Enabled());
    action.SetChecked(command->Checked && command->Checked());
    return;
  }
  // The command is made only to ask for its state and is dropped at the end of the method.
  std::unique_ptr<wp::Command> command;
  if (row.Create)
    command = row.Create(&control_);
  else if (row.Id != Id::None)
    command = control_.CreateCommand(row.Id);
  // These defaults stay for a row that has no command at all, such as a key the window has not
  // handed in, which therefore shows disabled.
  bool enabled = false, checked = false;
  if (command) {
    try {
      std::shared_ptr<wp::ICommandUIState> state = command->CreateDefaultCommandUIState();
      command->UpdateUIState(*state);
      // A command that does not apply here (outside a table, say) shows disabled rather
      // than leaving a gap in its group.
      enabled = state->Enabled() && state->Visible();
      checked = state->Checked();
    } catch (const std::exception&) {
      enabled = false;
    }
    // The command's own checked state is replaced by a comparison with the view. Rounding absorbs
    // the inexact float: a factor of 1.2499 becomes 125 and checks the 125 % row, while 1.1 gives
    // 110 and checks none.
    if (row.ZoomPercent > 0 && control_.ActiveView())
      checked = std::lround(control_.ActiveView()->ZoomFactor() * 100.0f) == row.ZoomPercent;
  }
  action.SetEnabled(enabled);
  action.SetChecked(checked);
}

// Flattens what the buttons depend on into numbers that Refresh can compare in one step. Missing
// parts add no elements, so a state without a view or a document also differs in length.
std::vector<int64_t> DocsRibbon::CurrentState() const {
  std::vector<int64_t> state = {control_.ReadOnly(), control_.ViewGeneration(),
                                ribbon_.ActiveTab()};
  // Kept to a thousandth: a factor of 1.25 is stored as 1250, and smaller differences do not cause
  // an update.
  if (wp::RichTextView* view = control_.ActiveView())
    state.push_back(std::lround(view->ZoomFactor() * 1000.0f));
  if (wp::DocumentModel* model = control_.DocumentModel()) {
    // The pointer serves as an identity and is never followed from here. It changes when the caret
    // goes from the body into a header.
    state.push_back(reinterpret_cast<intptr_t>(model->GetActivePieceTableCore()));
    // The history's identity, length and position together: a new edit or a step back that moves
    // either number counts as a change.
    if (const wp::DocumentHistory* history = model->History())
      state.insert(state.end(), {reinterpret_cast<intptr_t>(history), history->Count(),
                                 history->CurrentIndex()});
    if (const wp::Selection* selection = model->GetSelection()) {
      state.push_back(selection->ItemCount());
      for (int32_t i = 0; i < selection->ItemCount(); ++i) {
        const wp::SelectionItem& item = *selection->Items().Items(i);
        // Start and end are taken unordered, so the same span selected in the other direction
        // counts as a change too.
        state.insert(state.end(), {item.Start(), item.End()});
      }
    }
  }
  return state;
}

// The cheap call for frequent use: it compares numbers first and queries the commands only after a
// change. The results of the window commands' Enabled and Checked are not part of the state, so a
// change in those alone needs Update.
void DocsRibbon::Refresh() {
  if (CurrentState() != lastState_) Update();
}

// Updates unconditionally. The state is recorded first, so that a following Refresh compares with
// what this update was based on.
void DocsRibbon::Update() {
  lastState_ = CurrentState();
  // The commands' states read the document and the layout at the caret.
  std::optional<wp::DocumentLayoutHold> hold;
  if (wp::DocumentModel* model = control_.DocumentModel()) hold.emplace(*model);
  // Comes before the active tab is read, because hiding a context tab can make another tab active.
  UpdateContextTabs();
  const int active = ribbon_.ActiveTab();
  const std::vector<DocsRibbonRow>& rows = DocsRibbonRows();
  // Only the visible tab's rows are asked, which saves creating a command for every row of the
  // table at each change. The other tabs catch up when they are chosen.
  for (size_t i = 0; i < rows.size(); ++i)
    if (static_cast<int>(rows[i].Tab) == active) UpdateRow(i);
}

// Derives the three context tabs from the selection. They are independent except that a picture
// rules out the table tab: a table inside a header shows both Header & Footer Tools and Table
// Tools.
void DocsRibbon::UpdateContextTabs() {
  bool picture = false, headerFooter = false, table = false;
  if (wp::DocumentModel* model = control_.DocumentModel()) {
    wp::Selection* selection = model->GetSelection();
    auto* active = static_cast<wp::PieceTable*>(model->GetActivePieceTableCore());
    if (selection && active) {
      try {
        wp::PieceTable& story = *active;
        picture = selection->IsFloatingObjectSelected() || selection->IsInlinePictureSelected();
        // The content type can be null, and such a story is not treated as a header or footer.
        headerFooter = story.ContentType() && story.ContentType()->IsHeaderFooter();
        const int32_t paragraph = story.FindParagraphIndex(selection->NormalizedStart());
        // A picture inside a table cell shows Picture Tools and not Table Tools. A negative index
        // means that no paragraph was found, and the test must come before the paragraph is
        // fetched.
        table = !picture && paragraph >= 0 && story.Paragraphs().GetItem(paragraph)->IsInCell();
      } catch (const std::exception&) {
        // A selection the story cannot place shows no context tab.
      }
    }
  }
  // Hiding the active tab makes the ribbon's first tab, Home, active.
  ribbon_.SetTabVisible(static_cast<int>(T::PictureTools), picture);
  ribbon_.SetTabVisible(static_cast<int>(T::HeaderFooterTools), headerFooter);
  ribbon_.SetTabVisible(static_cast<int>(T::TableTools), table);
}

// A value outside the enum throws std::out_of_range through at().
ui::RibbonTab& DocsRibbon::Tab(DocsRibbonTab tab) {
  return *tabs_.at(static_cast<size_t>(tab));
}

// Null for an index past the end and for gallery and box rows, whose actions were never bound. The
// pointer is good for as long as this object lives.
ui::Action* DocsRibbon::RowAction(size_t index) {
  if (index >= entries_.size() || DocsRibbonRows()[index].Item == I::Gallery ||
      entries_[index]->Box)
    return nullptr;
  return &entries_[index]->Action;
}

// Null for every row but the font name and size ones.
ui::ComboBox* DocsRibbon::RowBox(size_t index) {
  return index < entries_.size() ? entries_[index]->Box.get() : nullptr;
}

ui::Button* DocsRibbon::RowButton(size_t index) {
  if (index >= entries_.size()) return nullptr;
  const DocsRibbonRow& row = DocsRibbonRows()[index];
  // These entries hold a button too, but it was never placed in a group, so it is not handed out.
  if (row.Item == I::Gallery || entries_[index]->Box) return nullptr;
  if (row.Item == I::Launcher) {
    // The launcher is the group's: find the group by its caption on the row's tab.
    ui::RibbonTab& tab = Tab(row.Tab);
    // Takes the first group with the caption, so group captions must be unique within a tab.
    for (size_t g = 0; g < tab.GroupCount(); ++g)
      if (tab.Group(g).Caption() == row.Group) return &tab.Group(g).Launcher();
    return nullptr;
  }
  return &entries_[index]->Button;
}

// Returns the first match in table order. Some captions occur twice: "Page Number" finds the row
// on Insert, not the one on Header & Footer Tools, and "Continuous" finds the section break, not
// the line numbering. A name that only a gallery or box row carries, such as "Styles", gives null.
ui::Action* DocsRibbon::FindAction(core::StringView captionOrKey) {
  const std::vector<DocsRibbonRow>& rows = DocsRibbonRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Item != I::Gallery && !entries_[i]->Box &&
        (rows[i].Caption == captionOrKey || rows[i].Key == captionOrKey))
      return &entries_[i]->Action;
  return nullptr;
}

}  // namespace qv::apps::docs
