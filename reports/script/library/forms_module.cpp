// The forms module: its constants and enumerations, then the forms classes.
#include "reports/script/library/forms_module.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "core/variant.h"
#include "reports/script/library/binding_tables.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace forms_module {

using core::Variant;

// One named integer for scripts. Name points at a string literal, so the tables hold plain
// pointers and own nothing.
struct ConstRow {
  const char16_t* Name;
  int32_t Value;
};

// The values are spelled out because they do not follow the position: after mrNo, 7, the list goes
// on with mrAll, 12.
const ConstRow kModalResults[] = {
    {u"mrNone", 0},  {u"mrOk", 1},       {u"mrCancel", 2},    {u"mrAbort", 3},
    {u"mrRetry", 4}, {u"mrIgnore", 5},   {u"mrYes", 6},       {u"mrNo", 7},
    {u"mrAll", 12},  {u"mrNoToAll", 13}, {u"mrYesToAll", 14},
};
// Cursor numbers run downwards from 0, and two names may share one: crSize and crSizeAll are both
// -22.
const ConstRow kCursors[] = {
    {u"crDefault", 0},     {u"crNone", -1},       {u"crArrow", -2},    {u"crCross", -3},
    {u"crIBeam", -4},      {u"crSize", -22},      {u"crSizeNESW", -6}, {u"crSizeNS", -7},
    {u"crSizeNWSE", -8},   {u"crSizeWE", -9},     {u"crUpArrow", -10}, {u"crHourGlass", -11},
    {u"crDrag", -12},      {u"crNoDrop", -13},    {u"crHSplit", -14},  {u"crVSplit", -15},
    {u"crMultiDrag", -16}, {u"crSQLWait", -17},   {u"crNo", -18},      {u"crAppStart", -19},
    {u"crHelp", -20},      {u"crHandPoint", -21}, {u"crSizeAll", -22},
};
const ConstRow kBorderStyles[] = {
    {u"bsNone", 0},   {u"bsSingle", 1},     {u"bsSizeable", 2},
    {u"bsDialog", 3}, {u"bsToolWindow", 4}, {u"bsSizeToolWin", 5},
};
// The number pad digits and the function keys are not listed here; the module's constructor adds
// them in two loops, as their codes are consecutive.
const ConstRow kVirtualKeys[] = {
    {u"VK_RBUTTON", 2},  {u"VK_CANCEL", 3},      {u"VK_MBUTTON", 4},    {u"VK_BACK", 8},
    {u"VK_TAB", 9},      {u"VK_RETURN", 13},     {u"VK_SHIFT", 16},     {u"VK_CONTROL", 17},
    {u"VK_MENU", 18},    {u"VK_PAUSE", 19},      {u"VK_CAPITAL", 20},   {u"VK_ESCAPE", 27},
    {u"VK_SPACE", 32},   {u"VK_PRIOR", 33},      {u"VK_NEXT", 34},      {u"VK_END", 35},
    {u"VK_HOME", 36},    {u"VK_LEFT", 37},       {u"VK_UP", 38},        {u"VK_RIGHT", 39},
    {u"VK_DOWN", 40},    {u"VK_INSERT", 45},     {u"VK_DELETE", 46},    {u"VK_HELP", 47},
    {u"VK_LWIN", 91},    {u"VK_RWIN", 92},       {u"VK_APPS", 93},      {u"VK_MULTIPLY", 106},
    {u"VK_ADD", 107},    {u"VK_SEPARATOR", 108}, {u"VK_SUBTRACT", 109}, {u"VK_DECIMAL", 110},
    {u"VK_DIVIDE", 111}, {u"VK_NUMLOCK", 144},   {u"VK_SCROLL", 145},
};
const ConstRow kAlignments[] = {{u"taLeftJustify", 0}, {u"taRightJustify", 1}, {u"taCenter", 2}};

// Names holds the enumeration's identifiers as one comma-separated string, and Set chooses between
// AddEnumSet and AddEnum.
struct EnumRow {
  const char16_t* Type;
  const char16_t* Names;
  bool Set;
};
// Where a list is split over several literals the compiler joins them, so a piece that is
// continued must end in its own comma and space, as after poScreenCenter.
const EnumRow kFormsEnums[] = {
    {u"TShiftState", u"ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble", true},
    {u"TAlign", u"alNone, alTop, alBottom, alLeft, alRight, alClient", false},
    {u"TMouseButton", u"mbLeft, mbRight, mbMiddle", false},
    {u"TAnchors", u"akLeft, akTop, akRight, akBottom", true},
    {u"TBevelCut", u"bvNone, bvLowered, bvRaised, bvSpace", false},
    {u"TTextLayout", u"tlTop, tlCenter, tlBottom", false},
    {u"TEditCharCase", u"ecNormal, ecUpperCase, ecLowerCase", false},
    {u"TScrollStyle", u"ssNone, ssHorizontal, ssVertical, ssBoth", false},
    {u"TComboBoxStyle",
     u"csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable", false},
    {u"TCheckBoxState", u"cbUnchecked, cbChecked, cbGrayed", false},
    {u"TListBoxStyle", u"lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable", false},
    {u"TWindowState", u"wsNormal, wsMinimized, wsMaximized", false},
    {u"TFormStyle", u"fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop", false},
    {u"TBorderIcons", u"biSystemMenu, biMinimize, biMaximize, biHelp", true},
    {u"TPosition",
     u"poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, "
     u"poDesktopCenter",
     false},
    {u"TCloseAction", u"caNone, caHide, caFree, caMinimize", false},
};

void AddConstants(Script& script, std::span<const ConstRow> rows) {
  for (const ConstRow& c : rows) script.AddConst(c.Name, u"Integer", Variant(c.Value));
}

// The classes that other modules derive from, by name only.
const ClassRow kFormsClassNames[] = {
    {u"TControl", u"TComponent"},
    {u"TWinControl", u"TControl"},
    {u"TCustomControl", u"TWinControl"},
    {u"TGraphicControl", u"TControl"},
    {u"TScrollingWinControl", u"TWinControl"},
    {u"TCustomForm", u"TScrollingWinControl"},
    {u"TForm", u"TCustomForm"},
    {u"TDataModule", u"TComponent"},
};

// The static is built on first use, so SetFormsClassesAdder also works when called during the
// start-up of another source file. Being atomic, it can be set on one thread while a module reads
// it on another.
std::atomic<FormsClassesAdder>& Adder() {
  static std::atomic<FormsClassesAdder> adder{nullptr};
  return adder;
}

class FormsModule : public RTTIModule {
 public:
  // The whole registration happens here. The classes come last, so an installed adder finds the
  // constants and types of this module already added.
  explicit FormsModule(Script& script) : RTTIModule(script) {
    AddConstants(script, kModalResults);
    AddConstants(script, kCursors);
    AddConstants(script, kBorderStyles);
    AddConstants(script, kVirtualKeys);
    // The digit is added to 96: VK_NUMPAD0 is 96 and VK_NUMPAD9 is 105, just below VK_MULTIPLY at
    // 106.
    for (int32_t i = 0; i <= 9; ++i)
      script.AddConst(u"VK_NUMPAD" + core::IntToStr(i), u"Integer", Variant(96 + i));
    // Counting starts at 1, hence the base of 111: VK_F1 is 112 and VK_F12 is 123.
    for (int32_t i = 1; i <= 12; ++i)
      script.AddConst(u"VK_F" + core::IntToStr(i), u"Integer", Variant(111 + i));
    AddConstants(script, kCursors);  // a second run changes nothing
    // These types are plain integers to a script, so their values are integer constants such as
    // bsDialog or taCenter and not members of an enumeration.
    for (const char16_t* t : {u"TFormBorderStyle", u"TBorderStyle", u"TAlignment", u"TLeftRight"})
      script.AddType(t, VarType::fvtInt);
    AddConstants(script, kAlignments);
    for (const EnumRow& e : kFormsEnums) {
      if (e.Set)
        script.AddEnumSet(e.Type, e.Names);
      else
        script.AddEnum(e.Type, e.Names);
    }
    // The pointer is loaded once, so the test and the call use the same value even if another
    // thread stores a new one in between. An installed adder replaces the plain names; the two are
    // not combined.
    if (FormsClassesAdder add = Adder().load())
      add(script);
    else
      AddClassRows(script, kFormsClassNames);
  }
};

}  // namespace forms_module

// The pointer is read while a FormsModule is being constructed, so a change affects modules built
// later and leaves existing ones as they are.
void SetFormsClassesAdder(FormsClassesAdder adder) {
  forms_module::Adder().store(adder);
}

void RegisterFormsClasses() {
  // What counts is the address of key, not its value. As a static it has the same address on each
  // call, so a repeated registration passes the same key.
  static const char key = 0;
  AddRTTIModule(&key, [](Script& s) { return std::make_unique<forms_module::FormsModule>(s); });
}

}  // namespace qv::script::library
