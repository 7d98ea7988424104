// The report designer's page view: shows a page a source describes (paper, margins, grid,
// bands as captioned strips, objects as rectangles in z-order, the page drawn by the
// source), and hands back what the user does: placing objects from the palette, selecting
// by click, Shift-click, rubber band and Select All, moving and resizing with the grid,
// aligning, clipboard, z-order, groups, in-place text editing, zoom, rulers and guides,
// page tabs, the report and data trees and the object inspector. It knows no report
// model. Every change runs as one step of a bounded undo stack of the source's serialized
// forms: before it happens the source's form is kept, undo and redo put it back.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/imaging/bitmap.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

// A rectangle in page units (1/96 inch, pixels at 100 %), from the page's top-left corner.
struct DesignerRect {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  double Right() const { return Left + Width; }
  double Bottom() const { return Top + Height; }
  bool Contains(double x, double y) const {
    return x >= Left && x < Left + Width && y >= Top && y < Top + Height;
  }
  bool Intersects(const DesignerRect& r) const {
    return Left < r.Right() && r.Left < Right() && Top < r.Bottom() && r.Top < Bottom();
  }
  bool operator==(const DesignerRect&) const = default;
};

enum class DesignerPageKind { Report, Dialog, Data, Code };

// The active page as the source describes it.
struct DesignerPageInfo {
  DesignerPageKind Kind = DesignerPageKind::Report;
  double Width = 794, Height = 1123;  // A4 at 96 dpi
  double LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
  double GridX = 8, GridY = 8;
  bool SnapToGrid = true;
  bool ShowGrid = true;
  // Guide lines across the page, in page units.
  std::vector<double> HGuides, VGuides;
};

// A band or an object of the active page, in z-order (the last drawn on top).
struct DesignerItem {
  int32_t Id = 0;  // the source's handle; valid until the items are reloaded
  String Name;
  String Caption;  // a band's strip caption
  DesignerRect Bounds;
  bool IsBand = false;
  bool CanMove = true, CanSize = true, CanDelete = true;
  // Double-click edits the text in place; with DigitsOnly the editor takes digits only.
  bool EditsText = false;
  bool DigitsOnly = false;
  int32_t GroupIndex = 0;  // objects of one group (above 0) are selected together
};

// A palette entry: a registered object class (with a creation flag) under its category.
struct DesignerPaletteItem {
  String Key;  // handed back to Insert
  String Caption;
  String Category;
  int32_t ImageIndex = -1;
};

// A row of the object inspector over the selection. Nested rows have a dotted path.
enum class InspectorKind {
  Text,
  Integer,
  Float,
  Boolean,
  Enumeration,
  Set,
  Color,
  Font,
  Event,
  Reference,
  Object
};
struct InspectorRow {
  String Path;   // "Font.Size"
  String Value;  // empty when the selected objects differ
  InspectorKind Kind = InspectorKind::Text;
  std::vector<String> Choices;  // enumerations, Booleans, colours by name, references
  int Level = 0;                // the nesting depth (the dots of the path)
  bool ReadOnly = false;
};

// A node of the report tree or of the data tree.
struct DesignerTreeNode {
  String Text;
  // The report tree's object (its item id on the active page, -1 elsewhere); the data
  // tree's expression a dropped field becomes (`Orders."name"`).
  int32_t Id = -1;
  String Expression;
  std::vector<DesignerTreeNode> Children;
};

// What the designer view edits; the report host's adapter implements it.
// The pointer over a selected object, handed to the object so that it can act on it
// itself (a cross-tab's grid lines, a map's content); page units of the view.
enum class DesignerPointerKind { Down, Move, Up };
struct DesignerPointerEvent {
  DesignerPointerKind Kind = DesignerPointerKind::Move;
  int32_t Id = -1;
  double X = 0, Y = 0;
  double Zoom = 1;
  MouseButton Button = MouseButton::Left;
  bool Shift = false, Ctrl = false;
  // A move or release of a press the object took.
  bool Pressed = false;
};
struct DesignerPointerResult {
  // The object took the press: the view starts no drag of its own.
  bool Handled = false;
  // The object looks different: the view reads the items again and repaints.
  bool Refresh = false;
  // The object changed: the press becomes one undo step.
  bool Modified = false;
  // The cursor the object asks for (an index of the cursor table; 0: the view's own).
  int32_t Cursor = 0;
};

class ReportDesignerSource {
 public:
  virtual ~ReportDesignerSource() = default;
  // ---- pages ----
  virtual std::vector<String> PageTabs() = 0;
  virtual int ActivePage() = 0;
  virtual void SetActivePage(int index) = 0;
  virtual DesignerPageInfo PageInfo() = 0;
  virtual std::vector<DesignerItem> Items() = 0;
  // The page with its bands and objects drawn by themselves at `scale`, into a bitmap of
  // the page's scaled size.
  virtual imaging::Bitmap DrawPage(double scale) = 0;
  // ---- the serialized form every change keeps first ----
  virtual String Snapshot() = 0;
  // The current form of what `saved` describes (its counterpart for redo or undo).
  virtual String SnapshotLike(const String& saved) {
    (void)saved;
    return Snapshot();
  }
  // Puts a saved form back; the items are read again afterwards.
  virtual void Restore(const String& saved) = 0;
  // ---- changes (each runs inside one undo step) ----
  virtual std::vector<DesignerPaletteItem> Palette() { return {}; }
  // The pictures the palette entries' ImageIndex picks (null: none).
  virtual const ImageList* PaletteImages() { return nullptr; }
  // A new object of a palette entry at `bounds`; its id, or -1 when the page takes none.
  virtual int32_t Insert(const String& key, const DesignerRect& bounds) = 0;
  // The size a palette entry's object takes when it is placed with a click (page units);
  // false where the view's own default size serves.
  virtual bool DefaultSize(const String& key, double& width, double& height) {
    (void)key, (void)width, (void)height;
    return false;
  }
  virtual void SetBounds(int32_t id, const DesignerRect& bounds) = 0;
  virtual void Delete(const std::vector<int32_t>& ids) = 0;
  // The objects' template text (what the clipboard carries).
  virtual String CopyText(const std::vector<int32_t>& ids) = 0;
  // Adds the objects of a template text, moved by (dx, dy); their ids.
  virtual std::vector<int32_t> Paste(const String& text, double dx, double dy) = 0;
  virtual void BringToFront(const std::vector<int32_t>& ids) = 0;
  virtual void SendToBack(const std::vector<int32_t>& ids) = 0;
  virtual void Group(const std::vector<int32_t>& ids) { (void)ids; }
  virtual void Ungroup(const std::vector<int32_t>& ids) { (void)ids; }
  virtual String Text(int32_t id) {
    (void)id;
    return String();
  }
  virtual void SetText(int32_t id, const String& text) { (void)id, (void)text; }
  // An editor of the object's own (registered by its class), run on a double-click:
  // whether there is one, and running it (true when it changed the object).
  virtual bool HasEditor(int32_t id) {
    (void)id;
    return false;
  }
  virtual bool EditItem(int32_t id) {
    (void)id;
    return false;
  }
  // A data-tree field dropped at a point: a bound text object; its id or -1.
  virtual int32_t DropField(const String& expression, double x, double y) {
    (void)expression, (void)x, (void)y;
    return -1;
  }
  // The pointer over a selected object (see DesignerPointerEvent).
  virtual DesignerPointerResult ObjectPointer(const DesignerPointerEvent& event) {
    (void)event;
    return {};
  }
  // Guides of the page (a report page keeps them).
  virtual void SetGuides(const std::vector<double>& h, const std::vector<double>& v) {
    (void)h, (void)v;
  }
  // ---- the inspector and trees ----
  virtual std::vector<InspectorRow> Properties(const std::vector<int32_t>& ids) {
    (void)ids;
    return {};
  }
  // False (and nothing changed) when the value is refused.
  virtual bool SetProperty(const std::vector<int32_t>& ids, const String& path,
                           const String& value) {
    (void)ids, (void)path, (void)value;
    return false;
  }
  virtual std::vector<DesignerTreeNode> ReportTree() { return {}; }
  virtual std::vector<DesignerTreeNode> DataTree() { return {}; }
  // ---- notifications ----
  virtual void SelectionChanged(const std::vector<int32_t>& ids) { (void)ids; }
  // A change was made, undone or redone.
  virtual void Changed() {}
};

enum class DesignerAlign {
  Lefts,
  Rights,
  Tops,
  Bottoms,
  HCenters,
  VCenters,
  SameWidth,
  SameHeight,
  SpaceHorizontally,
  SpaceVertically,
  CenterInBandH,
  ToGrid
};

class ReportDesignerView : public Widget {
 public:
  ReportDesignerView();
  ~ReportDesignerView() override;

  // The source (not owned); null shows nothing. Clears the selection and the undo stack.
  void SetSource(ReportDesignerSource* source);
  ReportDesignerSource* Source() const { return source_; }
  // The page, the items and the trees were changed by the source: read them again
  // (keeping the selection of the ids that remain when asked).
  void ReloadObjects(bool resetSelection);
  const std::vector<DesignerItem>& Items() const { return items_; }
  const DesignerPageInfo& Page() const { return page_; }
  // The item of an id, or null.
  const DesignerItem* Item(int32_t id) const;

  // ---- zoom, rulers, guides ----
  static constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};
  static constexpr int kMargin = 20;  // page area around the page, view pixels
  void SetZoom(double zoom);          // clamped to 25-400 %
  double Zoom() const { return zoom_; }
  void ZoomIn();
  void ZoomOut();
  void SetRulersVisible(bool on);
  bool RulersVisible() const { return rulers_; }
  void SetGuidesVisible(bool on);
  bool GuidesVisible() const { return guides_; }
  void AddGuide(bool horizontal, double at);
  void DeleteGuides();
  // A page point from a point of the page area, and back.
  double PageX(int viewX) const;
  double PageY(int viewY) const;
  int ViewX(double pageX) const;
  int ViewY(double pageY) const;
  // The page area's size in view pixels at the current zoom (page and margin).
  int ExtentWidth() const;
  int ExtentHeight() const;

  // ---- selection ----
  const std::vector<int32_t>& Selection() const { return selection_; }
  void SetSelection(std::vector<int32_t> ids);
  void SelectAll();
  // The topmost item under a page point (objects before bands), or -1.
  int32_t ItemAt(double x, double y) const;
  // The handle (0 top-left, then clockwise: top, top-right, right, bottom-right, bottom,
  // bottom-left, left) of a selected item under a view point; -1 for none.
  int HandleAt(int viewX, int viewY, int32_t* id = nullptr) const;

  // ---- the user's operations (each one undo step) ----
  // The palette entry the next click or dragged rectangle places (empty: select).
  void SetPlacing(const String& key) { placing_ = key; }
  const String& Placing() const { return placing_; }
  // The mouse in the page area, view pixels; tests call them as the toolkit does.
  void UserMouseDown(int x, int y, MouseButton button, bool shift = false, bool ctrl = false);
  void UserMouseMove(int x, int y, bool shift = false);
  void UserMouseUp(int x, int y, MouseButton button);
  void UserDoubleClick(int x, int y);
  // The cursor the object under the mouse asks for (0: none).
  int32_t ObjectCursor() const { return objectCursor_; }
  enum class Key { Left, Right, Up, Down, Delete, Escape };
  // Arrows move the selection one unit (the grid with snapping), with Shift resize it.
  bool UserKey(Key key, bool shift = false, bool ctrl = false);
  // A field dragged from the data tree onto a view point.
  void UserDropField(const String& expression, int x, int y);

  void MoveSelection(double dx, double dy);
  void ResizeItem(int32_t id, const DesignerRect& bounds);
  void Align(DesignerAlign how);
  void DeleteSelection();
  void Cut();
  void Copy();
  void Paste();
  bool CanPaste() const;
  void BringToFront();
  void SendToBack();
  void GroupSelection();
  void UngroupSelection();
  // In-place text editing: the item being edited (-1 for none) and ending it.
  void BeginTextEdit(int32_t id);
  int32_t TextEditItem() const { return textEdit_; }
  void EndTextEdit(const String& text, bool commit);
  // An inspector edit of the selection.
  bool SetProperty(const String& path, const String& value);
  std::vector<InspectorRow> InspectorRows() const;

  // Runs `change` as one undo step: the source's form is kept first.
  void Change(const std::function<void()>& change);
  // The same, with the form kept by the caller (a report-wide change).
  void PushUndo(const String& saved);

  // ---- undo ----
  static constexpr size_t kUndoLimit = 100;
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  size_t UndoCount() const { return undo_.size(); }
  void Undo();
  void Redo();
  void ClearUndo();
  // The view's own flag: a change since the last save.
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }

  // Commands by the names of the designer's menu; false for a name the view does not run.
  bool ExecuteCommand(const String& name);

  // ---- the panels ----
  void RefreshPanels();
  // The side panels by name ("Object Inspector", "Report Tree", "Data Tree") and the
  // palette ("Standard"), shown or hidden.
  void SetPanelVisible(const String& name, bool visible);
  bool PanelVisible(const String& name) const;
  // The code page's text (the script) and the colouring the owner gives it: the
  // ranges of a line's kinds of token.
  void SetCodeText(const String& text);
  String CodeText() const;
  struct CodeSpan {
    int Start, Length;
    uint32_t Color;
    bool Bold;
  };
  std::function<std::vector<CodeSpan>(const String& line)> OnHighlightCodeLine;
  std::function<void(const String& text)> OnCodeChanged;
  // A popup menu the owner fills (the designer's commands); shown on a right click.
  PopupMenu& ContextMenu() { return contextMenu_; }
  std::function<void()> OnChange;  // after a change, undo or redo
  std::function<void()> OnSelectionChange;
  // A repaint counter (tests and benchmarks).
  int64_t PaintCount() const { return paints_; }
  // Draws the page area as the screen shows it (page, grid, captions, handles) into a
  // bitmap of the extent's size.
  imaging::Bitmap Render();

 private:
  friend class ReportDesignerCanvas;
  friend class ReportDesignerWidget;
  enum class Drag { None, Move, Resize, Rubber, Place, Guide, Object };
  void Changed();
  void Repaint();
  void UpdateRubber(int x, int y);
  DesignerPointerResult ObjectPointer(DesignerPointerKind kind, int32_t id, double x, double y,
                                      MouseButton button, bool shift, bool ctrl);
  void NotifySelection();
  void ExpandGroups(std::vector<int32_t>& ids) const;
  double SnapX(double v) const;
  double SnapY(double v) const;
  std::vector<int32_t> Movable() const;

  ReportDesignerSource* source_ = nullptr;
  DesignerPageInfo page_;
  std::vector<DesignerItem> items_;
  std::vector<int32_t> selection_;
  double zoom_ = 1;
  bool rulers_ = true, guides_ = true;
  String placing_;
  Drag drag_ = Drag::None;
  int handle_ = -1;
  int32_t dragItem_ = -1;
  double pressX_ = 0, pressY_ = 0, lastX_ = 0, lastY_ = 0;
  std::vector<std::pair<int32_t, DesignerRect>> dragStart_;
  DesignerRect rubber_;
  // A press an object took: the form before it, whether the object changed, its cursor.
  String objectSaved_;
  bool objectModified_ = false;
  int32_t objectCursor_ = 0;
  int32_t textEdit_ = -1;
  std::deque<String> undo_, redo_;
  bool modified_ = false;
  int64_t paints_ = 0;
  String codeText_;
  std::vector<String> hiddenPanels_;
  PopupMenu contextMenu_;
  struct Ui;
  std::unique_ptr<Ui> ui_;
};

}  // namespace qv::platform::ui
