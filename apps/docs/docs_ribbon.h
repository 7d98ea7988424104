// The Docs window's ribbon, built from one table of rows: each row puts a button (large or
// small), a group's dialog launcher or a gallery's place into a group of a tab. A button
// runs the editor's command through the control, or the command the window handed in under
// the row's key; its picture comes from the shell's icon table and its enabled and checked
// states from the command's UI state. The three context tabs follow the selection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/command_id.h"

namespace qv::platform::ui {
class Action;
class Button;
class ComboBox;
class Container;
class Ribbon;
class RibbonTab;
}  // namespace qv::platform::ui

namespace qv::wp {
class Command;
class IRichTextControl;
}  // namespace qv::wp

namespace qv::apps::docs {

class RichTextControl;

enum class DocsRibbonTab : uint8_t {
  Home,
  Insert,
  PageLayout,
  Review,
  View,
  // The context tabs, shown only while the selection asks for them.
  PictureTools,
  HeaderFooterTools,
  TableTools,
};
constexpr int kDocsRibbonTabCount = 8;

// A large button, a small one with its caption, a small one showing only its picture (the
// caption in its tooltip), the group's dialog launcher, a gallery's place, or a box that
// shows the selection's font name or size and sets the one chosen (the two boxes stand one
// above the other).
enum class DocsRibbonItem : uint8_t {
  Large,
  Small,
  Picture,
  Launcher,
  Gallery,
  FontName,
  FontSize
};

// A row of the ribbon's table.
struct DocsRibbonRow {
  DocsRibbonTab Tab = DocsRibbonTab::Home;
  const char16_t* Group = u"";
  const char16_t* Caption = u"";
  DocsRibbonItem Item = DocsRibbonItem::Small;
  // The editor's command: by id from the control's command table, or made from its class
  // where the table has no entry for it. None for the window's own commands.
  wp::RichTextCommandId Id = wp::RichTextCommandId::None;
  std::unique_ptr<wp::Command> (*Create)(wp::IRichTextControl* control) = nullptr;
  // The key of the window's command that runs instead, once the window hands it in (and
  // for a gallery, the key of its place).
  const char16_t* Key = u"";
  // The command's name in the shell's icon table.
  const char16_t* Icon = u"";
  // A zoom row without the window's command sets the active view's zoom to this percent.
  int32_t ZoomPercent = 0;
};

// The rows in ribbon order: tabs in their order, groups in their order within a tab.
const std::vector<DocsRibbonRow>& DocsRibbonRows();
// The caption of a tab ("Home", "Table Tools").
core::String DocsRibbonTabCaption(DocsRibbonTab tab);

class DocsRibbon {
 public:
  // Builds the table's tabs into `ribbon` (which should have none yet) over `control`; both
  // outlive this object. The context tabs start hidden.
  DocsRibbon(platform::ui::Ribbon& ribbon, RichTextControl& control);
  ~DocsRibbon();
  DocsRibbon(const DocsRibbon&) = delete;
  DocsRibbon& operator=(const DocsRibbon&) = delete;

  // Hands in the window's command of `key` ("New", "Open", "Save", "SaveAs",
  // "UploadToServer", "ExportToFile", "ExportToPDF", "Print", "DefaultMargins", "Shading",
  // "Zoom", "Zoom50" to "Zoom200", "FontDialog", "ParagraphDialog"). Without `enabled` the
  // button is enabled; without `checked` it is not pressed. A row whose key was never
  // handed in stays disabled unless it has an editor command of its own.
  void SetWindowCommand(core::StringView key, std::function<void()> run,
                        std::function<bool()> enabled = {}, std::function<bool()> checked = {});
  // Where a gallery goes: "Styles" (Home) and "TableStyles" (Table Tools). Throws
  // std::out_of_range for another key.
  platform::ui::Container& GalleryPlace(core::StringView key);
  // The enabled and checked states of the active tab's buttons from their UI states (a
  // read-only control disables the editing commands through them), then the context tabs.
  // Switching tabs updates the new one.
  void Update();
  // Update, when something it reads changed since the last one: the selection, the story,
  // the history, the read-only flag, the view or its zoom. Cheap enough for every repaint.
  void Refresh();
  // Picture Tools while a floating object or an inline picture is selected, Header & Footer
  // Tools while the selection is in a header or footer, Table Tools while it is in a table and
  // no picture or floating object is selected; Home becomes active when the active tab went.
  void UpdateContextTabs();

  platform::ui::RibbonTab& Tab(DocsRibbonTab tab);
  // The action and button of row `index` of DocsRibbonRows() (a launcher's button is the
  // group's launcher); null for a gallery row.
  platform::ui::Action* RowAction(size_t index);
  platform::ui::Button* RowButton(size_t index);
  // The box of a font name or size row; null for the others.
  platform::ui::ComboBox* RowBox(size_t index);
  // The first row's action with this caption, or with this window key; null for none.
  platform::ui::Action* FindAction(core::StringView captionOrKey);

  // A font box is done with: its list closed (an item chosen or not), or Return or Escape
  // pressed in it. The window gives the keys back to the page there.
  std::function<void()> OnBoxDone;

 private:
  struct Entry;
  struct WindowCommand;
  void Build();
  void Run(size_t index);
  void UpdateRow(size_t index);
  void ApplyBox(size_t index);
  WindowCommand* FindWindowCommand(const DocsRibbonRow& row);

  platform::ui::Ribbon& ribbon_;
  RichTextControl& control_;
  std::vector<platform::ui::RibbonTab*> tabs_;
  std::vector<std::unique_ptr<Entry>> entries_;   // one per row
  platform::ui::Container* fontBoxes_ = nullptr;  // the column of the font boxes
  std::vector<std::unique_ptr<WindowCommand>> windowCommands_;
  // What the last update read (see Refresh).
  std::vector<int64_t> lastState_;
  std::vector<int64_t> CurrentState() const;
  // Lets a run tell whether the command it ran destroyed the ribbon (closing its window).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv::apps::docs
