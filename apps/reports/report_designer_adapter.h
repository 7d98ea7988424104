// The report designer over a report template: the designer the report opens (in a panel
// of the host or in a window of its own), describing the pages, bands and objects to the
// designer view, drawing them with their own Draw, and carrying out what the view hands
// back on the template; the inspector over the published properties; the designer's
// commands by name with their small dialogs.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_list.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/views/report_designer_view.h"
#include "platform/ui/widget.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/tree/component_interfaces.h"
#include "reports/model/views/memo_view.h"

namespace qv::apps::reports {

// A small dialog of the designer: rows of a caption and an edit, a check box, a choice or
// a list of lines, with OK and Cancel.
class DesignerDialogForm : public platform::ui::Form {
 public:
  explicit DesignerDialogForm(const core::String& caption);
  ~DesignerDialogForm() override;
  enum class FieldKind { Edit, Check, Choice, Lines };
  struct Field {
    core::String Caption;
    FieldKind Kind;
    std::unique_ptr<platform::ui::Label> Label;
    std::unique_ptr<platform::ui::Edit> Edit;
    std::unique_ptr<platform::ui::CheckBox> Check;
    std::unique_ptr<platform::ui::ComboBox> Choice;
    std::unique_ptr<platform::ui::Memo> Lines;
  };
  void AddEdit(const core::String& caption, const core::String& value);
  void AddCheck(const core::String& caption, bool on);
  void AddChoice(const core::String& caption, const std::vector<core::String>& items, int index);
  void AddLines(const core::String& caption, const core::String& text);
  // The field of a caption (null when there is none); the values as text ("1" for a
  // checked box, the chosen item's index for a choice).
  Field* FieldOf(const core::String& caption);
  core::String Value(const core::String& caption);
  void SetValue(const core::String& caption, const core::String& value);
  platform::ui::Button BtnOK, BtnCancel;

 private:
  std::vector<std::unique_ptr<Field>> fields_;
  platform::ui::Container body_, buttons_;
};

// Shows a designer dialog; tests replace it to answer without a modal loop (the result
// is the modal result, 1 for OK). Returns the previous presenter.
using DesignerDialogPresenter = std::function<int(DesignerDialogForm&)>;
DesignerDialogPresenter SetDesignerDialogPresenter(DesignerDialogPresenter presenter);

class ReportDesignerAdapter : public report::CustomDesigner,
                              public report::ISelectionList,
                              public report::IExpressionHighlighting,
                              public platform::ui::ReportDesignerSource {
 public:
  ReportDesignerAdapter(platform::components::Component* owner, report::Report& report,
                        bool isPreviewDesigner);
  ~ReportDesignerAdapter() override;

  platform::ui::ReportDesignerView& View() { return *view_; }
  report::Report& GetReport() const { return report_; }

  // ---- the designer's menu ----
  // The groups of the designer's menu and their items, by command name; "-" separates.
  struct MenuGroup {
    core::String Caption;
    std::vector<core::String> Items;
  };
  static const std::vector<MenuGroup>& MenuGroups();
  // The designer's main menu: one popup per group, every item running its command.
  platform::ui::PopupMenu& GroupMenu(const core::String& caption);
  // Runs a command by its menu name: a handler the host routed there first, then the
  // designer's own; false for a disabled or unknown command.
  bool ExecuteCommand(const core::String& name);
  void SetCommandHandler(const core::String& name, std::function<void()> handler);
  void SetCommandEnabled(const core::String& name, bool enabled);
  bool CommandEnabled(const core::String& name) const;
  void SetCommandVisible(const core::String& name, bool visible);
  bool CommandVisible(const core::String& name) const;
  // Whether the preview may hand its pages back for editing.
  bool PreviewEditing = true;

  // Reads the template anew (after a load or New Report): pages, objects, trees and the
  // undo steps.
  void ReloadReport() override;
  // Loads a template file into the report and shows it; false when it did not load.
  bool LoadFile(const core::String& fileName);
  // The report's serialized template text (what undo restores exactly).
  core::String TemplateText() const;
  // The component of an item id of the active page.
  report::Component* ComponentOf(int32_t id) const;
  int32_t IdOf(const report::Component* component) const;
  // The commands the selected object's class offers in the context menu (none unless
  // exactly one object is selected), and running one of them by its caption.
  std::vector<core::String> ObjectMenuItems() const;
  bool RunObjectMenuItem(const core::String& caption);
  // The modified flag: the view's changes count.
  void SetModified(bool on) override;

  // ---- CustomDesigner ----
  void ShowDesigner(bool modal, bool mdiChild) override;
  void HostControls(platform::ui::Container& panel) override;
  core::String Code() override;
  void ClearLastActiveObject() override {}
  core::String InsertExpression(const core::String& expression) override { return expression; }
  bool IsChangedExpression(const core::String& expression, core::String& newExpression) override;
  void Lock() override {}
  void ReloadPages(int32_t index) override;
  void ReloadObjects(bool resetSelection) override;
  void UpdateDataTree() override;
  void UpdatePage() override;
  void UpdateInspector() override;
  void DisableInspectorUpdate() override { inspectorLocked_ = true; }
  void EnableInspectorUpdate() override;
  void InternalCopy() override { view_->Copy(); }
  void InternalPaste() override { view_->Paste(); }
  bool InternalIsPasteAvailable() override { return view_->CanPaste(); }
  void ReportDataEdit() override;
  void ReportEditVariable() override;
  bool IsDataTree(platform::components::Object* object) override;
  void SetSelection(platform::components::Component* component, const core::String& propertyName,
                    int32_t selectionStart, int32_t selectionEnd) override;
  core::String GetDataSelectedAsExp() override;

  // ---- ISelectionList ----
  void Remove(report::Component* component) override;
  int32_t Count() const override;

  // ---- IExpressionHighlighting ----
  bool HighlightExpressions() const override { return highlightExpressions_; }
  uint32_t ExpressionHighlightColor() const override { return 0x00E0FF; }

  // ---- ReportDesignerSource ----
  std::vector<core::String> PageTabs() override;
  int ActivePage() override { return activePage_; }
  void SetActivePage(int index) override;
  platform::ui::DesignerPageInfo PageInfo() override;
  std::vector<platform::ui::DesignerItem> Items() override;
  platform::imaging::Bitmap DrawPage(double scale) override;
  core::String Snapshot() override;
  core::String SnapshotLike(const core::String& saved) override;
  void Restore(const core::String& saved) override;
  std::vector<platform::ui::DesignerPaletteItem> Palette() override;
  const platform::ui::ImageList* PaletteImages() override { return paletteImages_.get(); }
  int32_t Insert(const core::String& key, const platform::ui::DesignerRect& bounds) override;
  bool DefaultSize(const core::String& key, double& width, double& height) override;
  void SetBounds(int32_t id, const platform::ui::DesignerRect& bounds) override;
  void Delete(const std::vector<int32_t>& ids) override;
  core::String CopyText(const std::vector<int32_t>& ids) override;
  std::vector<int32_t> Paste(const core::String& text, double dx, double dy) override;
  void BringToFront(const std::vector<int32_t>& ids) override;
  void SendToBack(const std::vector<int32_t>& ids) override;
  void Group(const std::vector<int32_t>& ids) override;
  void Ungroup(const std::vector<int32_t>& ids) override;
  core::String Text(int32_t id) override;
  void SetText(int32_t id, const core::String& text) override;
  int32_t DropField(const core::String& expression, double x, double y) override;
  bool HasEditor(int32_t id) override;
  bool EditItem(int32_t id) override;
  platform::ui::DesignerPointerResult ObjectPointer(
      const platform::ui::DesignerPointerEvent& event) override;
  void SetGuides(const std::vector<double>& h, const std::vector<double>& v) override;
  std::vector<platform::ui::InspectorRow> Properties(const std::vector<int32_t>& ids) override;
  bool SetProperty(const std::vector<int32_t>& ids, const core::String& path,
                   const core::String& value) override;
  std::vector<platform::ui::DesignerTreeNode> ReportTree() override;
  std::vector<platform::ui::DesignerTreeNode> DataTree() override;
  void SelectionChanged(const std::vector<int32_t>& ids) override;
  void Changed() override;

  // ---- the commands' parts, for the host and tests ----
  // A new report page, dialog page or band (by class name) on the active report page.
  void NewPage(bool dialog);
  void DeletePage();
  bool InsertBand(const core::String& className);
  void NewReport();
  // Finds the next object text or script line holding `text` from the last hit; its
  // object's name (or "Code") and true, or false.
  bool FindText(const core::String& text, bool caseSensitive);
  // Replaces `text` in every object text and the script: the count of replacements.
  int ReplaceText(const core::String& text, const core::String& with, bool caseSensitive);
  void DataDialog();
  void VariablesDialog();
  void StylesDialog();
  void OptionsDialog();
  void PageSettingsDialog();
  void DesignerOptionsDialog();
  void FindDialog(bool replace);
  const core::String& LastFound() const { return lastFound_; }
  // The designer's grid (page units) and snapping.
  double GridSize = 8;
  bool SnapToGrid = true;

 private:
  report::Page* CurrentPage() const;
  std::vector<report::Page*> Pages() const;
  void Collect();
  void ApplySelection(const std::vector<int32_t>& ids);
  report::Component* ContainerAt(double x, double y, const report::Component* moving) const;
  void PlaceInContainer(report::Component& c, const platform::ui::DesignerRect& bounds);
  // A report-wide change as one undo step.
  void ReportChange(const std::function<void()>& change);
  void BuildMenus();
  void BuildContextMenu();
  std::vector<platform::ui::ReportDesignerView::CodeSpan> HighlightCode(
      const core::String& line) const;

  report::Report& report_;
  std::unique_ptr<platform::ui::ReportDesignerView> view_;
  std::unique_ptr<platform::ui::Form> window_;
  int activePage_ = 0;
  std::vector<report::Component*> comps_;
  // Where the page's object coordinates start in the view's page units (its margins).
  double originX_ = 0, originY_ = 0;
  bool highlightExpressions_ = true;
  bool inspectorLocked_ = false;
  bool restoring_ = false;
  std::map<core::String, std::function<void()>> handlers_;
  std::map<core::String, bool> disabled_, hidden_;
  std::map<core::String, std::unique_ptr<platform::ui::PopupMenu>> menus_;
  std::vector<std::unique_ptr<platform::ui::PopupMenu>> subMenus_;
  std::unique_ptr<platform::ui::PopupMenu> alignMenu_;
  core::String findText_, lastFound_;
  int findObject_ = -1;
  // A picture per palette class, made when the palette is first described.
  std::unique_ptr<platform::ui::ImageList> paletteImages_;
  std::map<core::String, int> paletteImageOf_;
};

// An editor of objects of one class (cross-tab cells, chart series, table rows, map layers,
// dialog controls, barcode composites): run on a double-click in the designer, it answers
// whether it changed the object. The most derived registered class wins.
using DesignerObjectEditor =
    std::function<bool(ReportDesignerAdapter& designer, report::Component& object)>;
void RegisterDesignerObjectEditor(const platform::components::ClassInfo& info,
                                  DesignerObjectEditor editor);
void UnregisterDesignerObjectEditor(const platform::components::ClassInfo& info);

// The commands objects of one class add to the designer's context menu while one of them is
// the selection (a page control's Add..., Next Page, Prior Page). The most derived
// registered class wins.
struct DesignerObjectMenuItem {
  core::String Caption;
  std::function<void(ReportDesignerAdapter& designer, report::Component& object)> Run;
};
void RegisterDesignerObjectMenu(const platform::components::ClassInfo& info,
                                std::vector<DesignerObjectMenuItem> items);
void UnregisterDesignerObjectMenu(const platform::components::ClassInfo& info);

// Registers the designer with the report (SetDesignerFactory) and the standard objects
// and bands on its palette.
void RegisterReportDesigner();
// The freedesktop icon of a designer command (null: none), for menus and tool buttons.
const char16_t* CommandIcon(const core::String& command);

}  // namespace qv::apps::reports
