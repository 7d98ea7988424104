// The dialog controls' module: class registrations under their script ancestors and the
// handlers of their added members.
#include "reports/dialogs/dialog_classes.h"

#include <memory>

#include "reports/dialogs/button_control.h"
#include "reports/dialogs/db_lookup_combo_box.h"
#include "reports/dialogs/dialog_controls.h"
#include "reports/foundation/variant_rules.h"
#include "reports/objects/check_box_view.h"
#include "reports/objects/list_control_view.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace {

using core::Variant;
using script::CallMethodEvent;
using script::GetValueEvent;
using script::HostObject;
using script::SetValueEvent;
using Params = std::vector<Variant>;

// Makes the dialog controls known to a script and adds the members that their property tables
// leave out. The work is done in the constructor of DialogClassesModule: it adds the classes under
// their ancestors and passes the returned ClassVariable to a helper that attaches handlers. A
// handler later receives the bare host object, gets its real type through DialogSelf, which throws
// on another class, and converts between Variant and C++ values. Indexed properties use one
// handler for reading and writing and tell the two apart by the method name.
template <typename T>
T& DialogSelf(HostObject* o) {
  auto* self = dynamic_cast<T*>(o);
  if (!self) throw core::Exception(u"Invalid class typecast");
  return *self;
}

bool IsSetCall(const String& method) {
  // A write arrives as the name with ".SET" after it, so "CHECKED.SET" is a write and "CHECKED" a
  // read. The length must exceed 4, so the bare suffix does not count, and the comparison respects
  // case.
  return method.size() > 4 && method.compare(method.size() - 4, 4, u".SET") == 0;
}

int32_t DialogIntParam(const Params& p, size_t i) {
  // A missing argument counts as 0, so handlers need not check how many they were given.
  return i < p.size() ? foundation::VarToInt32(p[i]) : 0;
}

// An Integer property read and written through the object's own accessors.
template <typename T>
void IndexMember(script::ClassVariable& c, const char16_t* name, int32_t (T::*get)() const,
                 void (T::*set)(int32_t)) {
  // The accessors are captured as member pointers and called on the object found at run time. A
  // null setter leaves the write event empty, which is how read-only members such as PageCount are
  // declared.
  c.AddProperty(
      name, u"Integer", GetValueEvent([get](HostObject* o, const String&, const String&) {
        return Variant((DialogSelf<T>(o).*get)());
      }),
      set ? SetValueEvent([set](HostObject* o, const String&, const String&, const Variant& v) {
        (DialogSelf<T>(o).*set)(foundation::VarToInt32(v));
      })
          : SetValueEvent());
}

void AddCheckListMembers(script::ClassVariable& c) {
  using C = CheckListBoxControl;
  c.AddIndexProperty(u"Checked", u"Integer", u"Boolean",
                     CallMethodEvent([](HostObject* o, const String&, const String& m, Params& p) {
                       C& self = DialogSelf<C>(o);
                       if (IsSetCall(m)) {
                         // For a write the index comes first and the new value second: the
                         // arguments 2 and True tick the third item. Without a value the item is
                         // unticked.
                         self.SetChecked(DialogIntParam(p, 0),
                                         p.size() > 1 && foundation::VarToBool(p[1]));
                         return Variant(0);
                       }
                       return Variant(self.Checked(DialogIntParam(p, 0)));
                     }));
  c.AddIndexProperty(u"State", u"Integer", u"TCheckBoxState",
                     CallMethodEvent([](HostObject* o, const String&, const String& m, Params& p) {
                       C& self = DialogSelf<C>(o);
                       if (IsSetCall(m)) {
                         const int32_t state = DialogIntParam(p, 1);
                         // A number outside 0 to 2 names no state and is ignored, so the cast
                         // below yields only declared states.
                         if (state >= 0 && state <= 2)
                           self.SetState(DialogIntParam(p, 0), static_cast<CheckBoxState>(state));
                         return Variant(0);
                       }
                       // The state travels as its number, 0 to 2, under the enumeration name given
                       // at registration.
                       return Variant(static_cast<int32_t>(self.State(DialogIntParam(p, 0))));
                     }));
  // Both list box controls are added directly under TrpDialogControl, so the check list does not
  // inherit ItemIndex in scripts and gets it here.
  IndexMember<ListBoxControl>(c, u"ItemIndex", &ListBoxControl::ItemIndex,
                              &ListBoxControl::SetItemIndex);
}

void AddPageControlMembers(script::ClassVariable& c) {
  IndexMember<PageControl>(c, u"ActivePageIndex", &PageControl::ActivePageIndex,
                           &PageControl::SetActivePageIndex);
  IndexMember<PageControl>(c, u"PageCount", &PageControl::PageCount, nullptr);
  // The sheet object itself, so that scripts reach its properties.
  c.AddIndexProperty(
      u"Pages", u"Integer", u"TrpTabSheet",
      CallMethodEvent([](HostObject* o, const String&, const String&, Params& p) {
        return script::ValueOfObject(DialogSelf<PageControl>(o).Page(DialogIntParam(p, 0)));
      }),
      true);
}

void AddTabSheetMembers(script::ClassVariable& c) {
  c.AddProperty(u"PageControl", u"TrpPageControl",
                GetValueEvent([](HostObject* o, const String&, const String&) {
                  return script::ValueOfObject(DialogSelf<TabSheet>(o).PageControl());
                }),
                SetValueEvent([](HostObject* o, const String&, const String&, const Variant& v) {
                  // Assigning moves the sheet, as SetParent also rebinds its tab. A value that
                  // holds no page control becomes a null parent, which takes the sheet off its
                  // page control.
                  DialogSelf<TabSheet>(o).SetParent(
                      dynamic_cast<report::PageControl*>(script::ObjectOfValue(v)));
                }));
  // Without a setter, a script can read the tab's place but not move the tab this way.
  IndexMember<TabSheet>(c, u"TabIndex", &TabSheet::TabIndex, nullptr);
}

void AddLookupMembers(script::ClassVariable& c) {
  using B = DBLookupComboBox;
  c.AddProperty(u"KeyValue", u"Variant",
                GetValueEvent([](HostObject* o, const String&, const String&) {
                  // The key is passed through as it is in both directions, because its type
                  // depends on the key field.
                  return DialogSelf<B>(o).KeyValue();
                }),
                SetValueEvent([](HostObject* o, const String&, const String&, const Variant& v) {
                  DialogSelf<B>(o).SetKeyValue(v);
                }));
  c.AddProperty(u"Text", u"String", GetValueEvent([](HostObject* o, const String&, const String&) {
                  return Variant(DialogSelf<B>(o).Text());
                }));
}

// The list and combo box objects: the index through the validating setter, and the
// combo box's text.
void AddListViewClasses(script::Script& s) {
  // Added before the two classes below, which name it as their ancestor.
  s.AddClass(CustomListControlView::StaticClassInfo(), u"TrpView");
  if (script::ClassVariable* c =
          s.AddClass(ListBoxView::StaticClassInfo(), u"TrpCustomListControlView"))
    IndexMember<CustomListControlView>(*c, u"ItemIndex", &CustomListControlView::ItemIndex,
                                       &CustomListControlView::SetItemIndex);
  if (script::ClassVariable* c =
          s.AddClass(ComboBoxView::StaticClassInfo(), u"TrpCustomListControlView")) {
    // The index is added to each of the two classes and not to their shared ancestor, so a further
    // descendant needs its own call.
    IndexMember<CustomListControlView>(*c, u"ItemIndex", &CustomListControlView::ItemIndex,
                                       &CustomListControlView::SetItemIndex);
    c->AddProperty(u"Text", u"String",
                   GetValueEvent([](HostObject* o, const String&, const String&) {
                     return Variant(DialogSelf<ComboBoxView>(o).Text());
                   }),
                   SetValueEvent([](HostObject* o, const String&, const String&, const Variant& v) {
                     DialogSelf<ComboBoxView>(o).SetText(foundation::VarToText(v));
                   }));
  }
}

class DialogClassesModule : public script::RTTIModule {
 public:
  explicit DialogClassesModule(script::Script& s) : RTTIModule(s) {
    // Names stand in the order of their values: ecNormal is 0, ecUpperCase 1 and ecLowerCase 2, as
    // in the table the published properties use.
    s.AddEnum(u"TEditCharCase", u"ecNormal, ecUpperCase, ecLowerCase");
    const char16_t* ancestor = u"TrpDialogControl";
    // These classes need no handlers beyond their published properties, so the result of AddClass
    // is not used.
    for (const ClassInfo* info :
         {&LabelControl::StaticClassInfo(), &EditControl::StaticClassInfo(),
          &MemoControl::StaticClassInfo(), &MaskEditControl::StaticClassInfo(),
          &ButtonControl::StaticClassInfo(), &BitBtnControl::StaticClassInfo(),
          &SpeedButtonControl::StaticClassInfo(), &CheckBoxControl::StaticClassInfo(),
          &RadioButtonControl::StaticClassInfo(), &ComboBoxControl::StaticClassInfo(),
          &DateEditControl::StaticClassInfo(), &ImageControl::StaticClassInfo(),
          &BevelControl::StaticClassInfo(), &PanelControl::StaticClassInfo(),
          &GroupBoxControl::StaticClassInfo()})
      s.AddClass(*info, ancestor);
    // AddClass may return null, and then no members are added.
    if (script::ClassVariable* c = s.AddClass(ListBoxControl::StaticClassInfo(), ancestor))
      IndexMember<ListBoxControl>(*c, u"ItemIndex", &ListBoxControl::ItemIndex,
                                  &ListBoxControl::SetItemIndex);
    if (script::ClassVariable* c = s.AddClass(CheckListBoxControl::StaticClassInfo(), ancestor))
      AddCheckListMembers(*c);
    if (script::ClassVariable* c = s.AddClass(PageControl::StaticClassInfo(), ancestor))
      AddPageControlMembers(*c);
    if (script::ClassVariable* c = s.AddClass(TabSheet::StaticClassInfo(), ancestor))
      AddTabSheetMembers(*c);
    if (script::ClassVariable* c = s.AddClass(DBLookupComboBox::StaticClassInfo(), ancestor))
      AddLookupMembers(*c);

    s.AddEnum(u"TrpCheckStyle", u"csCross, csCheck, csLineCross, csPlus");
    s.AddEnum(u"TrpUncheckStyle", u"usEmpty, usCross, usLineCross, usMinus");
    s.AddClass(CheckBoxView::StaticClassInfo(), u"TrpView");
    AddListViewClasses(s);
  }
};

}  // namespace

void RegisterReportDialogClasses() {
  // Only the address of key matters: being static, it is the same on each call and identifies this
  // module in the list.
  static const char key = 0;
  // The module is not built here; the function creates one for the script it is handed.
  script::AddRTTIModule(&key,
                        [](script::Script& s) { return std::make_unique<DialogClassesModule>(s); });
}

}  // namespace qv::report::bindings
