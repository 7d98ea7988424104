// The base of every object of a report template: the object tree with its name index,
// bounds in report units, the font inherited down the tree, restrictions and state, the
// copy operations, the template streaming hooks, prepared-page differences, and the
// layout, hit tests and interactive events of the designer and preview.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/geometry.h"
#include "platform/components/enum_set.h"
#include "platform/fonts/font.h"
#include "reports/foundation/lists.h"
#include "reports/model/tree/component_interfaces.h"
#include "reports/model/tree/objects_notify_list.h"

namespace qv::platform::storage {
class XMLDocument;
class XMLItem;
}  // namespace qv::platform::storage
namespace qv::core {
class Stream;
}
namespace qv::platform::components {
struct EnumInfo;
}
namespace qv::report::foundation {
using platform::storage::XMLItem;
struct RectF;
}  // namespace qv::report::foundation
namespace qv::report::text {
class DrawText;
}

namespace qv::report {

using core::String;
using core::StringView;
using platform::components::ClassInfo;
using platform::components::EnumSet;

class NameIndex;
class PreparedAttributes;
class Report;
class Page;
class DataSet;

enum class Restriction : uint8_t {
  DontModify,
  DontSize,
  DontMove,
  DontDelete,
  DontEdit,
  DontEditInPreview,
  DontCopy
};
using Restrictions = EnumSet<Restriction>;

enum class EditableRight : uint8_t { AllowInPreview, AllowInExport };
using EditableRights = EnumSet<EditableRight>;

enum class ComponentStyleFlag : uint8_t {
  Container,
  PreviewVisible,
  DefaultDiff,
  HandlesNestedProperties,
  Contained,
  AcceptsFrxComponents,
  ObjectsContainer
};
using ComponentStyle = EnumSet<ComponentStyleFlag>;

enum class ComponentStateFlag : uint8_t {
  Designing,
  Writing,
  SerializeToDict,
  SerializeToPreviewPages,
  ModifyObject,
  Exporting,
  InteractiveForms
};
using ComponentState = EnumSet<ComponentStateFlag>;

enum class AnchorKind : uint8_t { Left, Top, Right, Bottom };
using Anchors = EnumSet<AnchorKind>;

enum class MirrorControlMode : uint8_t {
  RTLBands,
  RTLObjects,
  RTLAppearance,
  RTLContent,
  RTLSpecial,
  BTTBands,
  BTTObjects,
  BTTAppearance,
  BTTContent,
  BTTSpecial,
  OnlyAllowed
};
using MirrorControlModes = EnumSet<MirrorControlMode>;

// The template names of these sets' members and of the enumerations above.
const platform::components::EnumInfo& RestrictionsInfo();
const platform::components::EnumInfo& EditableRightsInfo();
const platform::components::EnumInfo& AnchorsInfo();

// A second object with the same name in one report.
class DuplicateName : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Texts most objects leave empty (event handler names, descriptions, data bindings), held
// together off the object and made when the first is set: an object without any carries one
// pointer, and freeing it reads no text.
template <size_t N>
class SparseTexts {
 public:
  const String& Get(size_t index) const { return texts_ ? (*texts_)[index] : Empty(); }
  void Set(size_t index, String value) {
    if (!texts_) {
      if (value.empty()) return;
      texts_ = std::make_unique<std::array<String, N>>();
    }
    (*texts_)[index] = std::move(value);
  }

 private:
  static const String& Empty() {
    static const String empty;
    return empty;
  }
  std::unique_ptr<std::array<String, N>> texts_;
};

// A report object. Its platform owner is the report of the component it is created
// with (the report owns every object of its tree); its tree owner is its parent, which
// frees it in Clear. A child leaves its parent when destroyed. Coordinates are report
// units of 1/96 inch, relative to the parent.
class Component : public foundation::CustomComponent {
 public:
  // `owner` becomes the parent when it is a report component.
  explicit Component(platform::components::Component* owner);
  ~Component() override;

  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  // Objects are made and freed by the thousand as prepared pages are read and evicted:
  // the memory of a freed object of 1 KB or more is kept for the next object of its size
  // made on the same thread, at most 2 MiB a thread (not under the address sanitizer).
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;
  // The bytes of freed objects this thread keeps.
  static std::size_t KeptObjectMemory();

  // The name of the object's class as files know it.
  String ClassName() const final;

  // Marks the object as designed before it is constructed, as the designer creates it.
  template <typename T, typename... Args>
  static T* DesignCreate(platform::components::Component* owner, Args&&... args) {
    DesignCreating() = true;
    try {
      T* object = new T(owner, std::forward<Args>(args)...);
      DesignCreating() = false;
      return object;
    } catch (...) {
      DesignCreating() = false;
      throw;
    }
  }

  // ---- tree ----
  ObjectsNotifyList& Objects() const { return objects_; }
  int32_t ObjectCount() const;
  Component* ObjectAt(int32_t index) const;
  // Every descendant, depth first, parents before children, refilled on each call.
  const std::vector<Component*>& AllObjects();
  virtual ObjectsNotifyList& GetContainerObjects() const { return objects_; }
  Component* Parent() const { return parent_; }
  virtual void SetParent(Component* parent);
  // The nearest page at or above the object, or null.
  Page* GetPage() const;
  // The object itself when it is the report, else its parent's report.
  virtual Report* GetReport() const;
  // The report, or else the report owning the report page the object lies on.
  Report* GetGlobalReport() const;
  // The root of the tree; null for a root.
  Component* TopParent() const;
  // The first descendant of that name (without regard to case), or null. Looks the
  // name up in the tree's name index.
  virtual Component* FindObject(StringView name);
  // Calls `proc` for each child in order (a report storing its objects elsewhere
  // answers none).
  virtual void GetChildren(const std::function<void(Component*)>& proc);
  // Frees the children from the last to the first; children that come from an ancestor
  // template stay (and are cleared themselves).
  virtual void Clear();

  virtual bool IsAcceptControl(Component* control);
  virtual bool IsAcceptControls() const;
  virtual bool IsAcceptAsChild(Component* parent) const;
  virtual bool ContainerAdd(Component* object);

  // ---- bounds ----
  long double Left() const { return left_; }
  long double Top() const { return top_; }
  long double Width() const { return width_; }
  long double Height() const { return height_; }
  virtual void SetLeft(long double value);
  virtual void SetTop(long double value);
  virtual void SetWidth(long double value);
  virtual void SetHeight(long double value);
  void SetBounds(long double left, long double top, long double width, long double height);
  virtual bool IsLeftStored() const { return true; }
  virtual bool IsTopStored() const { return true; }
  virtual bool IsWidthStored() const { return true; }
  virtual bool IsHeightStored() const { return true; }
  // The position on the page: own plus the parents', stopping below a dialog page.
  long double AbsLeft() const;
  long double AbsTop() const;
  // (0, 0, Width, Height).
  virtual foundation::RectF GetClientArea() const;
  virtual void UpdateBounds(bool isDesigning);
  void LockAnchorsUpdate() { anchorsUpdating_ = true; }
  void UnlockAnchorsUpdate() { anchorsUpdating_ = false; }
  bool AnchorsUpdating() const { return anchorsUpdating_; }
  // Realigns the children after the size changed by (dX, dY), as their anchors say.
  virtual void UpdateAnchors(long double dX, long double dY);

  // ---- names ----
  void SetName(const String& name) override;
  // The stem of generated names: the class name without "Trp" and "View" unless set.
  virtual String BaseName() const;
  void SetBaseName(String name) { rareTexts_.Set(kBaseNameText, std::move(name)); }
  // The stem set with SetBaseName (empty: none); BaseName answers it when set.
  const String& OwnBaseName() const { return rareTexts_.Get(kBaseNameText); }
  // Gives the object the base name and the first free number of `defaultReport`'s
  // names (when given) or its own tree's.
  void CreateUniqueName(Component* defaultReport = nullptr);
  // The name index of the object's tree (at its root), built on first use; null while
  // the root is being destroyed.
  NameIndex* GetNameIndex();

  // ---- font ----
  platform::fonts::Font& Font() const { return font_; }
  virtual void SetFont(const platform::fonts::Font& font);
  bool ParentFont() const { return parentFont_; }
  virtual void SetParentFont(bool value);

  // ---- state ----
  int32_t GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int32_t value) { groupIndex_ = value; }
  virtual Restrictions GetRestrictions() const { return restrictions_; }
  void SetRestrictions(Restrictions value) { restrictions_ = value; }
  EditableRights Editable() const { return editable_; }
  void SetEditable(EditableRights value) { editable_ = value; }
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  const String& Description() const { return rareTexts_.Get(kDescriptionText); }
  void SetDescription(const String& value) { rareTexts_.Set(kDescriptionText, value); }
  ComponentStyle RfComponentStyle() const { return style_; }
  void SetRfComponentStyle(ComponentStyle style) { style_ = style; }
  ComponentState RfComponentState() const { return state_; }
  void SetRfComponentState(ComponentState state) { state_ = state; }
  bool AncestorOnlyStream() const { return ancestorOnlyStream_; }
  void SetAncestorOnlyStream(bool on) { ancestorOnlyStream_ = on; }
  int32_t IndexTag() const { return indexTag_; }
  void SetIndexTag(int32_t value) { indexTag_ = value; }
  Anchors GetAnchors() const { return anchors_; }
  virtual void SetAnchors(Anchors value);
  bool AllowMirrorMode() const { return allowMirrorMode_; }
  void SetAllowMirrorMode(bool on) { allowMirrorMode_ = on; }
  bool IsDesigning() const { return state_.Has(ComponentStateFlag::Designing); }
  void SetIsDesigning(bool on) { state_.Set(ComponentStateFlag::Designing, on); }
  bool IsWriting() const { return state_.Has(ComponentStateFlag::Writing); }
  void SetIsWriting(bool on) { state_.Set(ComponentStateFlag::Writing, on); }
  bool IsLoading() const;
  void SetIsLoading(bool on) { isLoading_ = on; }
  bool IsPrinting() const { return isPrinting_; }
  void SetIsPrinting(bool on) { isPrinting_ = on; }
  // From an ancestor template (the platform's ancestor state, or marked so).
  bool IsAncestor() const;
  void SetAncestor(bool on) { ancestor_ = on; }
  bool IsSelected() const { return selectList_ != nullptr; }
  virtual void SetIsSelected(bool on);
  ISelectionList* SelectList() const { return selectList_; }
  bool MouseInView() const { return mouseInView_; }
  bool Highlighted() const { return highlighted_; }
  const String& AliasName() const { return rareTexts_.Get(kAliasNameText); }
  void SetAliasName(String name) { rareTexts_.Set(kAliasNameText, std::move(name)); }
  Component* OriginalComponent() const { return originalComponent_; }
  void SetOriginalComponent(Component* c) { originalComponent_ = c; }
  Component* OriginalBand() const { return originalBand_; }
  void SetOriginalBand(Component* c) { originalBand_ = c; }
  foundation::XMLItem* SerializedItem() const { return serializedItem_; }
  void SetSerializedItem(foundation::XMLItem* item) { serializedItem_ = item; }
  IComponentEditorsManager* ComponentEditors() const { return componentEditors_; }

  virtual String GetDescription() const;
  virtual void BeforeStartReport() {}
  virtual void OnNotify(Component* sender) { (void)sender; }
  virtual void OnPaste() {}
  // The designer places the object from a palette entry: the entry's creation flag (a
  // symbology, a shape kind) is handed over; the base takes none.
  virtual void DesignCreateFlags(int32_t flags) { (void)flags; }
  // The size the object takes when the designer places it with a click, in report pixels;
  // false where the designer's own default size serves.
  virtual bool DefaultDesignSize(long double& width, long double& height) {
    (void)width, (void)height;
    return false;
  }
  virtual void AddSourceObjects() {}
  // The object's own export; false: it has none.
  virtual bool ExportInternal(void* filter) {
    (void)filter;
    return false;
  }
  // The text layout object of the object's report, or the shared one.
  text::DrawText& GetDrawTextObject() const;
  // The dataset of that user name for this object's report: from the process-wide list
  // without a report or when the report uses it (`dataSet` when none matches there),
  // else from the report's enabled datasets (null: none).
  DataSet* FindDataSet(DataSet* dataSet, StringView dsName);

  // ---- copies ----
  // The published properties of another report component (children untouched).
  void Assign(const platform::components::Persistent& source) override;
  // Properties and the whole child tree.
  void AssignAll(Component* source, bool streaming = false);
  // As AssignAll, then the prepared-copy links of the object and its children.
  void AssignAllWithOriginals(Component* source, bool streaming = false);
  virtual void AssignOriginals(Component* source);
  // As Assign, with the source writing its prepared-dictionary (or prepared-page) form.
  void AssignToDict(Component* source);
  void AssignToPrepared(Component* source);
  // AssignToPrepared in two halves, for a source copied many times: the source's written
  // form, made once, and reading that form into this object.
  // `rootText`, when given, is the root element's class and attributes prepared.
  static std::unique_ptr<platform::storage::XMLDocument> WrittenForPrepared(Component& source);
  void AssignWritten(platform::storage::XMLDocument& written,
                     const PreparedAttributes* rootText = nullptr);
  // Appearance only (the font here; descendants add fills, frames and colours).
  virtual void AssignApperence(Component* source);
  virtual void AssignApperence(Component* source, bool assignChilds);

  // ---- template streaming ----
  virtual void SaveToStream(core::Stream& stream, bool saveChildren = true,
                            bool saveDefaultValues = false, bool noAncestorLookup = false);
  virtual void LoadFromStream(core::Stream& stream);
  // Child elements the object writes and reads itself (HandlesNestedProperties).
  virtual void WriteNestedProperties(foundation::XMLItem& item, Component* ancestor);
  virtual bool ReadNestedProperty(foundation::XMLItem& item);
  // Empties what ReadNestedProperty fills, as in a new object (an object read again in
  // place after a run).
  virtual void ResetNestedProperties() {}
  // Prepared-page attributes: those that differ from the dictionary object, and the
  // object's whole attribute text.
  virtual String Diff(Component* dictionaryObject);
  String AllDiff(Component* dictionaryObject);

  // ---- layout, hit tests, interactive events ----
  virtual void AlignChildren(bool ignoreInvisible, MirrorControlModes mirrorModes);
  virtual void MirrorPosition(MirrorControlModes modes);
  virtual void MirrorContent(MirrorControlModes modes) { (void)modes; }
  // Report units; a zero width or height widens the object by 4 on both sides.
  virtual bool IsContain(long double x, long double y);
  // Device units at a scale.
  bool IsContain(long double x, long double y, long double scale);
  virtual bool IsInRect(const foundation::RectF& rect);
  bool ComponentEditorIsContain(long double x, long double y);
  bool ComponentEditorIsContain(long double x, long double y, long double scale);
  // The deepest object under the point that may contain `isCanContain`.
  virtual Component* GetContainedComponent(long double x, long double y,
                                           Component* isCanContain = nullptr);
  // Collects the objects of class `inheritFrom` intersecting the rectangle.
  virtual void GetContainedComponents(const foundation::RectF& rect, const ClassInfo& inheritFrom,
                                      std::vector<Component*>& list, bool isContainer = false);
  bool MouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                 InteractiveEventsParams& params);
  void MouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
               InteractiveEventsParams& params);
  void MouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& params);
  bool MouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                  InteractiveEventsParams& params);
  void MouseEnter(Component* previousObject, InteractiveEventsParams& params);
  void MouseLeave(int32_t x, int32_t y, Component* nextObject, InteractiveEventsParams& params);
  void MouseClick(bool isDouble, InteractiveEventsParams& params);
  bool DragOver(Component* source, int32_t x, int32_t y, DragState state, bool& accept,
                InteractiveEventsParams& params);
  bool DragDrop(Component* source, int32_t x, int32_t y, InteractiveEventsParams& params);

  // A selection handle: its centre in device pixels and its side.
  struct HandleMark {
    core::Point Center;
    int32_t Size;
  };
  // The handles the designer draws: at the corners of the absolute rectangle (two for
  // a line) and, when forced or alone selected and not a line, the side middles.
  // Empty unless selected while designing, or forced.
  std::vector<HandleMark> SelectionHandles(bool force, long double scale) const;
  // Draws the handles in XOR mode (the canvas does the strokes).
  virtual void DrawSelectionHandles(platform::graphics::Canvas& canvas, bool force,
                                    long double scale);

 protected:
  friend class ObjectsNotifyList;
  virtual void AfterFontChange();
  virtual void ObjectListNotify(void* item, platform::components::ListNotification action);
  virtual void DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p);
  virtual void DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                         InteractiveEventsParams& p);
  virtual bool DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                           InteractiveEventsParams& p);
  virtual void DoMouseEnter(Component* previousObject, InteractiveEventsParams& p);
  virtual void DoMouseLeave(Component* nextObject, InteractiveEventsParams& p);
  virtual void DoMouseClick(bool isDouble, InteractiveEventsParams& p);
  virtual bool DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                            InteractiveEventsParams& p);
  virtual bool DoDragOver(Component* source, int32_t x, int32_t y, DragState state, bool& accept,
                          InteractiveEventsParams& p);
  virtual bool DoDragDrop(Component* source, int32_t x, int32_t y, InteractiveEventsParams& p);

  void SetHighlighted(bool on) { highlighted_ = on; }
  // Frees every child, those of an ancestor template too (a root being destroyed).
  void DestroyChildren();
  // A restricted event: from the preview without the right to edit there.
  bool IsEventRestricted(const InteractiveEventsParams& p) const;
  // Attaches the editors manager of the event's editors list.
  void AttachEditors(InteractiveEventsParams& p);

 private:
  static bool& DesignCreating();
  void CollectAll(std::vector<Component*>& out) const;
  void FreeChildren(bool keepAncestors);
  // Fetches what freeing the child at `index` reads: 0 its own memory, 1 the end of its
  // child list, 2 its last child. Reads only memory fetched by the step before.
  void PrefetchFreedSibling(int32_t index, int stage) const;
  bool IsDescendant(const Component* object) const;
  void AddTreeNames(NameIndex& index, Component* item) const;
  void RemoveTreeNames(NameIndex& index, Component* item) const;
  NameIndex* ExistingTreeIndex();
  void WriteFontDiff(String& out, const platform::fonts::Font& other) const;
  // LoadFromStream of the stream, or of a document already read when `stream` is null.
  void ReadRoot(core::Stream* stream, platform::storage::XMLDocument* written,
                const PreparedAttributes* rootText = nullptr);

  // Held in the object itself: every object has both.
  mutable platform::fonts::Font font_;
  mutable ObjectsNotifyList objects_;
  std::vector<Component*> allObjects_;
  std::unique_ptr<NameIndex> sortedObjects_;
  long double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool parentFont_ = false;
  int32_t groupIndex_ = 0;
  bool isLoading_ = false;
  bool isPrinting_ = false;
  bool mouseInView_ = false;
  Restrictions restrictions_;
  EditableRights editable_;
  bool visible_ = true;
  ComponentStyle style_{ComponentStyleFlag::PreviewVisible};
  ComponentState state_;
  bool ancestorOnlyStream_ = false;
  int32_t indexTag_ = 0;
  Anchors anchors_{AnchorKind::Left, AnchorKind::Top};
  bool anchorsUpdating_ = false;
  bool allowMirrorMode_ = false;
  ISelectionList* selectList_ = nullptr;
  Component* parent_ = nullptr;
  // Description, AliasName and the base name.
  enum : size_t { kDescriptionText, kAliasNameText, kBaseNameText };
  SparseTexts<3> rareTexts_;
  bool ancestor_ = false;
  Component* originalComponent_ = nullptr;
  Component* originalBand_ = nullptr;
  IComponentEditorsManager* componentEditors_ = nullptr;
  foundation::XMLItem* serializedItem_ = nullptr;
  bool highlighted_ = false;
  bool destroying_ = false;
};

// Rounds to the nearest integer, ties to even (how measures become device pixels).
int64_t RoundHalfEven(long double value);

// Prepared-page attribute text: a blank, the name, an equals sign and the value in
// double quotes (the value already in its attribute form).
void AppendDiff(String& out, StringView name, StringView value);
// The same for a property of a part: the name is `owner` "." `name` (made in `out`, so
// that a part with nothing to write costs nothing).
void AppendDiff(String& out, StringView owner, StringView name, StringView value);
// A floating value as shortest decimal text under the process-wide number format.
String DiffFloatText(long double value);

}  // namespace qv::report
