// The interpreter of a slice over the report script engine, and the module that makes
// the slice's script objects and slice fields visible to scripts.
#include "olap/report/script_binding.h"

#include <map>

#include "olap/cube/script_texts.h"
#include "olap/slice/interpreter.h"
#include "olap/slice/script_model.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "platform/components/string_list.h"
#include "platform/text/variant_rules.h"
#include "reports/script/script.h"

namespace qv::olap {

namespace {

namespace vr = platform::text;
using core::Variant;
using script::CallMethodEvent;
using script::ClassVariable;
using script::GetValueEvent;
using script::HostObject;
using script::SetValueEvent;
using script::ValueOfObject;
using Params = std::vector<Variant>;

// A new slice script starts in this language, and it stands in wherever an empty language name is
// given, in SetScriptLanguage and for the common script in Compile.
constexpr char16_t kDefaultLanguage[] = u"DiraruRizazu";

// A slice field as scripts see it. It names its field by address and finds it again on
// every use, so a field that has left the slice reads as empty.
class SliceFieldHandle : public platform::components::Object {
 public:
  SliceFieldHandle(SliceFields* fields, SliceField* field) : fields_(fields), field_(field) {}
  core::String ClassName() const override { return u"TolSliceField"; }
  // The stored address is only compared, not followed, until it turns up among the slice's fields,
  // so a field that has been destroyed is not touched. The field collection itself is read on each
  // call and must outlive the handle.
  SliceField* Field() const {
    for (int32_t i = 0; i < fields_->Count(); ++i)
      if (fields_->GetItem(i) == field_) return field_;
    return nullptr;
  }

 private:
  SliceFields* fields_;
  SliceField* field_;
};

// Handlers receive their object as a plain HostObject, so the type is checked here. A null
// instance fails the cast as well and raises the same error.
template <typename T>
T& SelfOf(HostObject* instance) {
  auto* self = dynamic_cast<T*>(instance);
  if (!self) throw core::Exception(u"Invalid class typecast");
  return *self;
}

// These readers let a handler take arguments by position without checking the count: a missing one
// reads as an empty Variant, as 0 in IntArg and as empty text in TextArg.
Variant Arg(const Params& p, size_t i) {
  return i < p.size() ? p[i] : Variant();
}
int32_t IntArg(const Params& p, size_t i) {
  return i < p.size() ? vr::VarToInt32(p[i]) : 0;
}
String TextArg(const Params& p, size_t i) {
  return i < p.size() ? vr::VarToText(p[i]) : String();
}
// Normalises an argument to a list of values: an array gives its elements, a single value such as
// 2020 becomes the one-element list {2020}, and a missing, empty or null argument gives an empty
// list.
std::vector<Variant> PathArg(const Params& p, size_t i) {
  if (i >= p.size()) return {};
  if (p[i].IsArray()) return p[i].AsArray();
  if (p[i].IsEmpty() || p[i].IsNull()) return {};
  return {p[i]};
}

// Registers a property with a getter and no setter. The getter is captured by value because the
// event is called long after this function has returned.
template <typename T, typename G>
void Property(ClassVariable& c, const char16_t* name, const char16_t* type, G get) {
  c.AddProperty(name, type, GetValueEvent([get](HostObject* o, const String&, const String&) {
                  return Variant(get(SelfOf<T>(o)));
                }));
}

// Registers an indexed property whose single handler serves both reading and writing. The handler
// checks the object's type and passes the raw arguments on, so each getter picks its own through
// the argument readers.
template <typename T, typename G>
void Indexed(ClassVariable& c, bool isDefault, const char16_t* name, const char16_t* params,
             const char16_t* type, G get) {
  CallMethodEvent call = [get](HostObject* o, const String&, const String& method,
                               Params& p) -> Variant {
    // A write arrives under the method name with ".SET" at its end. It is answered with 0 before
    // the getter runs, so assigning to an indexed item changes nothing. The length test keeps the
    // start position from wrapping below zero on short names.
    if (method.size() > 4 && method.compare(method.size() - 4, 4, u".SET") == 0) return Variant(0);
    return get(SelfOf<T>(o), p);
  };
  if (isDefault)
    c.AddDefaultProperty(name, params, type, std::move(call), true);
  else
    c.AddIndexProperty(name, params, type, std::move(call), true);
}

// Shared by the dimension and measure classes. Value and CurrentValue are two names for the same
// call, so a change to one belongs in the other too.
template <typename T>
void FieldItemProperties(ClassVariable& c) {
  Property<T>(c, u"FieldName", u"String", [](T& d) { return d.FieldName(); });
  Property<T>(c, u"Caption", u"String", [](T& d) { return d.Caption(); });
  Property<T>(c, u"CurrentValue", u"Variant", [](T& d) { return d.CurrentValue(); });
  Property<T>(c, u"Value", u"Variant", [](T& d) { return d.CurrentValue(); });
  Property<T>(c, u"CurrentCaption", u"String", [](T& d) { return d.CurrentCaption(); });
}

// Shared by the two collection classes. The numbers are read from the object's Cell at the moment
// of the call, so a script sees whichever cell the slice has set up by then.
template <typename T>
void CellProperties(ClassVariable& c) {
  Property<T>(c, u"Count", u"Integer", [](T& d) { return d.Count(); });
  Property<T>(c, u"Row", u"Integer", [](T& d) { return d.Cell.Row; });
  Property<T>(c, u"Col", u"Integer", [](T& d) { return d.Cell.Col; });
  Property<T>(c, u"XLevel", u"Integer", [](T& d) { return d.Cell.XLevel; });
  Property<T>(c, u"YLevel", u"Integer", [](T& d) { return d.Cell.YLevel; });
}

// Does all its registration in the constructor and afterwards serves as the home of the slice
// field handles. The slice field handlers capture its address, so it must live as long as the
// classes it registered.
class SliceScriptModule : public script::RTTIModule {
 public:
  explicit SliceScriptModule(script::Script& s) : RTTIModule(s) {
    // The types the members name, for an engine the system library has not prepared.
    const struct {
      const char16_t* Name;
      script::VarType Kind;
    } types[] = {{u"Variant", script::VarType::fvtVariant},
                 {u"Pointer", script::VarType::fvtVariant},
                 {u"Integer", script::VarType::fvtInt},
                 {u"String", script::VarType::fvtString},
                 {u"Boolean", script::VarType::fvtBool}};
    // Types already known to the script are kept as they are; only the absent ones are added.
    // Pointer is carried as a Variant, which suits the address passed by the Value property of
    // TolCustomObject below.
    for (const auto& t : types)
      if (!s.Find(t.Name)) s.AddType(t.Name, t.Kind);
    s.AddEnum(u"TolRegionOfField", u"rf_Page, rf_CapXAx, rf_CapYAx, rf_CapFacts, rf_None");
    AddDimensionClasses(s);
    AddMeasureClasses(s);
    AddSliceFieldClasses(s);
    // As with the other classes here, a null answer from AddClass skips the members instead of
    // failing.
    if (ClassVariable* c = s.AddClass(u"TolCustomObject", u"TPersistent")) {
      Property<CustomObject>(*c, u"ValueIsNil", u"Boolean",
                             [](CustomObject& o) { return o.ValueIsNil(); });
      // The untyped pointer crosses into the script as a 64-bit integer, and a write turns the
      // number back into a pointer. The number has a meaning for the host code alone.
      c->AddProperty(
          u"Value", u"Pointer", GetValueEvent([](HostObject* o, const String&, const String&) {
            return Variant(
                static_cast<int64_t>(reinterpret_cast<intptr_t>(SelfOf<CustomObject>(o).Value)));
          }),
          SetValueEvent([](HostObject* o, const String&, const String&, const Variant& v) {
            SelfOf<CustomObject>(o).Value =
                reinterpret_cast<void*>(static_cast<intptr_t>(vr::VarToInt64(v)));
          }));
    }
  }

 private:
  static void AddDimensionClasses(script::Script& s) {
    if (ClassVariable* c = s.AddClass(u"TDimension", u"TPersistent")) {
      FieldItemProperties<Dimension>(*c);
      Property<Dimension>(*c, u"SubGroup", u"TDimension",
                          [](Dimension& d) { return ValueOfObject(d.SubGroup()); });
    }
    if (ClassVariable* c = s.AddClass(u"TDimensions", u"TPersistent")) {
      // RewriteExpression generates text that spells out ItemByName and CurrentValue, so these
      // names must stay in step with it here, in TMeasures and in TolSliceFields.
      Indexed<Dimensions>(
          *c, true, u"ItemByName", u"String", u"TDimension",
          [](Dimensions& d, Params& p) { return ValueOfObject(d.ItemByName(TextArg(p, 0))); });
      Indexed<Dimensions>(
          *c, false, u"ItemByCaption", u"String", u"TDimension",
          [](Dimensions& d, Params& p) { return ValueOfObject(d.ItemByCaption(TextArg(p, 0))); });
      Indexed<Dimensions>(
          *c, false, u"Items", u"Integer", u"TDimension",
          [](Dimensions& d, Params& p) { return ValueOfObject(d.Items(IntArg(p, 0))); });
      Indexed<Dimensions>(
          *c, false, u"XAxisItems", u"Integer", u"TDimension",
          [](Dimensions& d, Params& p) { return ValueOfObject(d.XAxisItems(IntArg(p, 0))); });
      Indexed<Dimensions>(
          *c, false, u"YAxisItems", u"Integer", u"TDimension",
          [](Dimensions& d, Params& p) { return ValueOfObject(d.YAxisItems(IntArg(p, 0))); });
      CellProperties<Dimensions>(*c);
      // The column flag comes from the X axis and the row flag from the Y axis.
      Property<Dimensions>(*c, u"IsTotalByCol", u"Boolean",
                           [](Dimensions& d) { return d.Cell.TotalOnX; });
      Property<Dimensions>(*c, u"IsTotalByRow", u"Boolean",
                           [](Dimensions& d) { return d.Cell.TotalOnY; });
      Property<Dimensions>(*c, u"XAxisLevelsCount", u"Integer",
                           [](Dimensions& d) { return d.XAxisLevelsCount(); });
      Property<Dimensions>(*c, u"YAxisLevelsCount", u"Integer",
                           [](Dimensions& d) { return d.YAxisLevelsCount(); });
      Property<Dimensions>(*c, u"DetailValue", u"Variant",
                           [](Dimensions& d) { return d.Cell.DetailValue; });
    }
  }

  static void AddMeasureClasses(script::Script& s) {
    if (ClassVariable* c = s.AddClass(u"TMeasure", u"TPersistent")) {
      FieldItemProperties<Measure>(*c);
      // The offset and total lookups are indexed properties, so a script writes them with
      // brackets: ColOffsetValue[-1] reaches the measure with -1. An omitted integer counts as 0
      // and an omitted text as empty.
      Indexed<Measure>(*c, false, u"ColOffsetValue", u"Integer", u"Variant",
                       [](Measure& m, Params& p) { return m.ColOffsetValue(IntArg(p, 0)); });
      Indexed<Measure>(*c, false, u"RowOffsetValue", u"Integer", u"Variant",
                       [](Measure& m, Params& p) { return m.RowOffsetValue(IntArg(p, 0)); });
      Indexed<Measure>(
          *c, false, u"ColOffsetValueWithDimValue", u"Variant", u"Variant",
          [](Measure& m, Params& p) { return m.ColOffsetValueWithDimValue(Arg(p, 0)); });
      Indexed<Measure>(
          *c, false, u"RowOffsetValueWithDimValue", u"Variant", u"Variant",
          [](Measure& m, Params& p) { return m.RowOffsetValueWithDimValue(Arg(p, 0)); });
      Indexed<Measure>(*c, false, u"TotalValueForDims", u"String", u"Variant",
                       [](Measure& m, Params& p) { return m.TotalValueForDims(TextArg(p, 0)); });
      Indexed<Measure>(*c, false, u"ColOffsetTotalValueForDims", u"Integer, String", u"Variant",
                       [](Measure& m, Params& p) {
                         return m.ColOffsetTotalValueForDims(IntArg(p, 0), TextArg(p, 1));
                       });
      Indexed<Measure>(*c, false, u"RowOffsetTotalValueForDims", u"Integer, String", u"Variant",
                       [](Measure& m, Params& p) {
                         return m.RowOffsetTotalValueForDims(IntArg(p, 0), TextArg(p, 1));
                       });
      Indexed<Measure>(
          *c, false, u"ColRowOffsetValue", u"Integer, Integer", u"Variant",
          [](Measure& m, Params& p) { return m.ColRowOffsetValue(IntArg(p, 0), IntArg(p, 1)); });
      Indexed<Measure>(*c, false, u"ColRowOffsetValueWLevel", u"Integer, Integer, Integer, Integer",
                       u"Variant", [](Measure& m, Params& p) {
                         return m.ColRowOffsetValueWLevel(IntArg(p, 0), IntArg(p, 1), IntArg(p, 2),
                                                          IntArg(p, 3));
                       });
      // Unlike the lookups above, this is a real method. PathArg lets a script pass either an
      // array of dimension values or one bare value.
      c->AddMethod(u"function GetValueWithRowDimValues(ADimValues: Variant): Variant",
                   CallMethodEvent([](HostObject* o, const String&, const String&, Params& p) {
                     return SelfOf<Measure>(o).GetValueWithRowDimValues(PathArg(p, 0));
                   }));
      c->AddMethod(u"function GetValueWithColDimValues(ADimValues: Variant): Variant",
                   CallMethodEvent([](HostObject* o, const String&, const String&, Params& p) {
                     return SelfOf<Measure>(o).GetValueWithColDimValues(PathArg(p, 0));
                   }));
    }
    if (ClassVariable* c = s.AddClass(u"TMeasures", u"TPersistent")) {
      Indexed<Measures>(
          *c, true, u"ItemByName", u"String", u"TMeasure",
          [](Measures& m, Params& p) { return ValueOfObject(m.ItemByName(TextArg(p, 0))); });
      Indexed<Measures>(
          *c, false, u"ItemByCaption", u"String", u"TMeasure",
          [](Measures& m, Params& p) { return ValueOfObject(m.ItemByCaption(TextArg(p, 0))); });
      Indexed<Measures>(*c, false, u"Items", u"Integer", u"TMeasure", [](Measures& m, Params& p) {
        return ValueOfObject(m.Items(IntArg(p, 0)));
      });
      Indexed<Measures>(
          *c, false, u"DetailValue", u"Integer, String", u"Variant",
          [](Measures& m, Params& p) { return m.DetailValue(IntArg(p, 0), TextArg(p, 1)); });
      Property<Measures>(*c, u"RecordCount", u"Integer",
                         [](Measures& m) { return m.RecordCount(); });
      // Accepts the call and answers 0 without doing any work, so a script that contains it still
      // compiles and runs.
      c->AddMethod(u"procedure PrepareDetailInfo",
                   CallMethodEvent([](HostObject*, const String&, const String&, Params&) {
                     return Variant(0);
                   }));
      CellProperties<Measures>(*c);
      Property<Measures>(*c, u"CurrentMeasureIndex", u"Integer",
                         [](Measures& m) { return m.Cell.CurrentMeasureIndex; });
      Property<Measures>(*c, u"CurrentMeasureName", u"String",
                         [](Measures& m) { return m.CurrentMeasureName(); });
    }
  }

  // Not static like its two siblings: the item lookups need this module's handle map and therefore
  // capture its address.
  void AddSliceFieldClasses(script::Script& s) {
    if (ClassVariable* c = s.AddClass(u"TolSliceField", u"TPersistent")) {
      // Resolves the handle afresh on each access, and each accessor below copes with a null
      // answer. For a field that has left the slice, texts are empty, the filter count is 0 and
      // IsFiltered is false.
      const auto field = [](HostObject* o) { return SelfOf<SliceFieldHandle>(o).Field(); };
      c->AddProperty(u"FieldName", u"String",
                     GetValueEvent([field](HostObject* o, const String&, const String&) {
                       SliceField* f = field(o);
                       return Variant(f ? f->FieldName() : String());
                     }));
      // The caption is the one slice field property a script can write. Writing to a field that
      // has left the slice is silently ignored.
      c->AddProperty(
          u"Caption", u"String",
          GetValueEvent([field](HostObject* o, const String&, const String&) {
            SliceField* f = field(o);
            return Variant(f ? f->Caption() : String());
          }),
          SetValueEvent([field](HostObject* o, const String&, const String&, const Variant& v) {
            if (SliceField* f = field(o)) f->SetCaption(vr::VarToText(v));
          }));
      c->AddProperty(u"CurrentValue", u"Variant",
                     GetValueEvent([field](HostObject* o, const String&, const String&) {
                       SliceField* f = field(o);
                       return f ? f->CurrentValue() : Variant();
                     }));
      c->AddProperty(u"CurrentCaption", u"String",
                     GetValueEvent([field](HostObject* o, const String&, const String&) {
                       SliceField* f = field(o);
                       return Variant(f ? f->CurrentCaption() : String());
                     }));
      c->AddProperty(u"FilterCount", u"Integer",
                     GetValueEvent([field](HostObject* o, const String&, const String&) {
                       SliceField* f = field(o);
                       return Variant(f ? f->UVFilteredValuesCount() : 0);
                     }));
      c->AddProperty(u"IsFiltered", u"Boolean",
                     GetValueEvent([field](HostObject* o, const String&, const String&) {
                       SliceField* f = field(o);
                       return Variant(f && f->UVFilteredValuesCount() != 0);
                     }));
    }
    if (ClassVariable* c = s.AddClass(u"TolSliceFields", u"TPersistent")) {
      Indexed<SliceFields>(
          *c, true, u"ItemByName", u"String", u"TolSliceField",
          [this](SliceFields& f, Params& p) { return Handle(f, f.GetItemByName(TextArg(p, 0))); });
      Indexed<SliceFields>(*c, false, u"ItemByCaption", u"String", u"TolSliceField",
                           [this](SliceFields& f, Params& p) {
                             return Handle(f, f.GetItemByCaption(TextArg(p, 0)));
                           });
      Indexed<SliceFields>(*c, false, u"Items", u"Integer", u"TolSliceField",
                           [this](SliceFields& f, Params& p) {
                             // The index is checked before GetItem is called: with three fields, 0
                             // to 2 give a field, while -1 and 3 give 0. An omitted index reads as
                             // 0 and so means the first field.
                             const int32_t i = IntArg(p, 0);
                             return Handle(f, i >= 0 && i < f.Count() ? f.GetItem(i) : nullptr);
                           });
      Property<SliceFields>(*c, u"Count", u"Integer", [](SliceFields& f) { return f.Count(); });
    }
  }

  // One handle per slice field, kept as long as the script engine.
  Variant Handle(SliceFields& fields, SliceField* field) {
    // The number 0 stands for "no object" towards the script, and no handle is made for it.
    if (!field) return Variant(0);
    // The lookup creates an empty entry on first use, which the next line fills. Repeated lookups
    // of one field therefore give the script the same object.
    std::unique_ptr<SliceFieldHandle>& h = handles_[field];
    if (!h) h = std::make_unique<SliceFieldHandle>(&fields, field);
    return ValueOfObject(h.get());
  }

  // Owns the handles whose addresses have been given to scripts, so entries are not removed while
  // the module lives. The fields themselves are mere keys here and are not owned.
  std::map<const SliceField*, std::unique_ptr<SliceFieldHandle>> handles_;
};

bool IsLanguage(const String& language, const char16_t* name) {
  return core::AsciiEqualsIgnoreCase(language, name);
}

}  // namespace

// Called for both engines of an interpreter. The script's AddedBy value is exchanged for the
// registration marker while the classes go in and put back on both exits, so that later additions
// do not run under the marker.
void RegisterScriptClasses(script::Script& s) {
  s.AddRTTI();
  const void* saved = s.AddedBy();
  s.SetAddedBy(script::RegistrationMarker());
  try {
    // The constructor registers everything, so it has to run while the marker is set. The unique
    // pointer lets go only as the module is handed to the script, which keeps it from then on.
    auto module = std::make_unique<SliceScriptModule>(s);
    s.Add(String(), module.release());
  } catch (...) {
    s.SetAddedBy(saved);
    throw;
  }
  s.SetAddedBy(saved);
}

// ---- the interpreter

FSInterpreter::FSInterpreter(platform::components::Component* owner)
    : owner_(owner),
      commonInterpreter_(std::make_unique<script::Script>()),
      interpreter_(std::make_unique<script::Script>()),
      script_(std::make_unique<ScriptStringList>()) {
  // Both engines get the classes, because the common script and the slice script may each use
  // them. The common engine gets its language later, in Compile, since that depends on the owner.
  RegisterScriptClasses(*commonInterpreter_);
  interpreter_->SetSyntaxType(kDefaultLanguage);
  RegisterScriptClasses(*interpreter_);
  MakeEmptyScript(*script_, kDefaultLanguage);
  // Marks the template text as new, so the first Compile cannot take its shortcut.
  script_->SetIsChanged(true);
}

FSInterpreter::~FSInterpreter() {
  // The slice script refers to its parent; it goes first.
  interpreter_.reset();
  commonInterpreter_.reset();
}

// Null when the owner is no engine component. Compile then answers false, and RewriteExpression
// recognises no measure or dimension names.
olap::Component* FSInterpreter::OwnerComponent() const {
  return dynamic_cast<olap::Component*>(owner_);
}

// Reports the slice script's engine. When the common script is what failed, Compile has blanked
// this text, so a false result can come with an empty message.
String FSInterpreter::GetErrorMsg() const {
  return interpreter_->ErrorMsg();
}

// Runs the event with the registration marker set, so whatever the handler adds to the engine is
// added under it. The earlier value returns even when the handler throws, and the exception
// travels on.
void FSInterpreter::DoInterpreterCreated(
    Component& sender, const std::function<void(Component&, IInterpreter&)>& event) {
  if (!event) return;
  const void* saved = interpreter_->AddedBy();
  interpreter_->SetAddedBy(script::RegistrationMarker());
  try {
    event(sender, *this);
  } catch (...) {
    interpreter_->SetAddedBy(saved);
    throw;
  }
  interpreter_->SetAddedBy(saved);
}

// The value is normally stored as given. When the owner is a slice and an ordinal value equals the
// address of one of its four script objects, it is replaced by an object value, so that scripts
// can reach the members.
void FSInterpreter::AddVariable(const String& name, const String& typ, const Variant& value) {
  Variant v = value;
  // The slice hands its script objects by address; only those four become objects.
  if (auto* slice = dynamic_cast<Slice*>(owner_); slice && value.IsOrdinal()) {
    int64_t address = 0;
    if (value.TryAsInt64(address)) {
      const auto is = [address](const void* object) {
        return address == static_cast<int64_t>(reinterpret_cast<intptr_t>(object));
      };
      // The object is taken from the slice's typed reference and not by casting the number, so the
      // conversion to HostObject stays correct whatever the class layout. A number that matches
      // none of the four stays a number.
      HostObject* object = nullptr;
      if (is(&slice->ScriptDimensions()))
        object = &slice->ScriptDimensions();
      else if (is(&slice->ScriptMeasures()))
        object = &slice->ScriptMeasures();
      else if (is(&slice->GetSliceFields()))
        object = &slice->GetSliceFields();
      else if (is(&slice->GetCustomObject()))
        object = &slice->GetCustomObject();
      if (object) v = ValueOfObject(object);
    }
  }
  interpreter_->AddVariable(name, typ, v);
}

// The same text is rewritten differently with and without UseFields, so the flag is part of the
// key: "[Sales]" is kept as "true$[Sales]" or "false$[Sales]".
String FSInterpreter::CacheKey(const Expression& expression) {
  return (expression.UseFields ? u"true$" : u"false$") + expression.Text;
}

// Writes a name as a string literal of the given language. O'Neil becomes 'O''Neil' in the default
// language, where the quote is doubled, but "O'Neil" in JScript, where the apostrophe needs no
// escape.
String FSInterpreter::QuoteText(const String& language, const String& text) {
  // A language name outside the three listed ones gets the Pascal rules.
  const bool pascal = !IsLanguage(language, u"R++Ivozor") && !IsLanguage(language, u"JScript") &&
                      !IsLanguage(language, u"RurazAzazoz");
  const bool backslash = IsLanguage(language, u"R++Ivozor") || IsLanguage(language, u"JScript");
  const char16_t quote = pascal ? u'\'' : u'"';
  String out(1, quote);
  for (char16_t c : text) {
    if (c == quote && !backslash) {
      out += quote;
      out += quote;
    } else if (backslash && (c == quote || c == u'\\')) {
      out += u'\\';
      out += c;
    } else if (c < 32 && c != u'\t') {
      // A line break cannot stand inside a literal: Pascal joins a character code,
      // the C-like languages escape it, Basic keeps a blank in its place.
      if (pascal) {
        // Closes the literal, adds the character code and opens the literal again: a line feed
        // between a and b gives 'a'#10'b'.
        out += quote;
        out += u'#' + core::IntToStr(c);
        out += quote;
      } else if (backslash) {
        static const char16_t kHex[] = u"0123456789ABCDEF";
        out += u"\\x";
        // Control characters lie below 32, so two hex digits are enough: a line feed, 10, becomes
        // \x0A.
        out += kHex[c >> 4];
        out += kHex[c & 15];
      } else {
        out += u' ';
      }
    } else {
      out += c;
    }
  }
  out += quote;
  return out;
}

// Replaces each bracketed name by a script lookup. Without UseFields, "[Sales]*2" becomes
// Measures.ItemByName['Sales'].CurrentValue*2 in the default language if the owner has such a
// measure. Measures are tried before dimensions, so a name found in both reads the measure, and an
// unknown name is left in place without its brackets.
String FSInterpreter::RewriteExpression(const Expression& expression) const {
  const olap::Component* owner = OwnerComponent();
  const String language = GetScriptLanguage();
  String text = expression.Text;
  size_t from = 0;
  for (;;) {
    const size_t open = text.find(u'[', from);
    if (open == String::npos) break;
    // The bracket search counts from 1 while find counts from 0. In "[Sales]*2" the bracket is
    // found at 0, so start is 1; the closing one is at 7, which is also the 0-based position just
    // past it.
    int32_t start = static_cast<int32_t>(open) + 1;
    int32_t end = start;
    GetBracketedExpression(text, u"[", u"]", start, end);
    // The segment runs to its matching "]", or to the end of the text without one.
    const size_t last = std::min(static_cast<size_t>(std::max(end, start)), text.size());
    // The length test stops a lone "[" from being read as closed, and taking the larger of end and
    // start above keeps the name's length from wrapping below zero.
    const bool closed = last > open + 1 && text[last - 1] == u']';
    const String name = text.substr(open + 1, (closed ? last - 1 : last) - (open + 1));
    String replacement;
    if (expression.UseFields)
      replacement = u"SliceFields.ItemByName[" + QuoteText(language, name) + u"].CurrentValue";
    else if (owner && owner->HasMeasure(name))
      replacement = u"Measures.ItemByName[" + QuoteText(language, name) + u"].CurrentValue";
    else if (owner && owner->HasDimension(name))
      replacement = u"Dimensions.ItemByName[" + QuoteText(language, name) + u"].CurrentValue";
    else
      replacement = name;
    text.replace(open, last - open, replacement);
    // Continues behind the inserted text. The replacement contains brackets of its own, and
    // scanning them again would rewrite the lookup just generated.
    from = open + replacement.size();
  }
  return text;
}

// Adds a function for the expression to the engine's working copy of the script. Compile resets
// both that copy and the expression list, so expressions have to be added again on each real
// compile, from within InitInterpreter. One already in the list is skipped.
void FSInterpreter::AddExpression(const Expression& expression) {
  const String key = CacheKey(expression);
  for (const String& k : expressionCache_)
    if (k == key) return;
  // The number is the expression's position in the list, taken before it is appended: the first
  // one is olExpression_0. GetExpressionPointer rebuilds the name from that position, so entries
  // must not be reordered or removed singly.
  const String name =
      u"olExpression_" + core::IntToStr(static_cast<int64_t>(expressionCache_.size()));
  expressionCache_.push_back(key);
  const String language = GetScriptLanguage();
  platform::components::StringList& lines = interpreter_->Lines();
  // A language without a closing line keeps its functions before the last line; an empty
  // script gets two blank lines (one counts as empty) so that expressions have a place.
  if (GetLanguageItem(language, u"lastend").empty() &&
      (lines.Count() == 0 || (lines.Count() == 1 && lines.Get(0).empty()))) {
    lines.Clear();
    lines.Add(String());
    lines.Add(String());
  }
  // The C-like languages end a statement with a semicolon.
  const String terminator = GetLanguageItem(language, u"begin") == u"{" ? u";" : u"";
  const String body = RewriteExpression(expression) + terminator;
  if (!IsLanguage(language, u"JScript")) {
    AddGetValueHandler(lines, language, name, body);
    return;
  }
  // A JScript function has a Result of its own, which a parameter may not share: the value
  // arrives in AResult and the function's value is the result.
  int32_t at = GetMainBlockLine(lines, language);
  if (at < 0) throw core::Exception(u"Could not locate the main proc");
  for (const String& line :
       {u"function " + name + u"(AResult)", String(u"{"), String(u"Result = AResult;"),
        u"Result = " + body, String(u"}"), String()})
    lines.Insert(at++, line);
}

// Builds the common script first and the slice script on top of it. An owner that is no engine
// component fails at once.
bool FSInterpreter::Compile() {
  olap::Component* owner = OwnerComponent();
  if (!owner) return false;
  // The earlier result holds as long as neither the slice script nor the owner's common script has
  // changed; the tick stands for the latter.
  if (compiled_ && !script_->IsChanged() &&
      owner->GetCommonScriptChangedTick() == commonScriptChangedTick_)
    return true;
  // Cleared before any work, so a failure on the way leaves the interpreter uncompiled and the
  // next call tries again.
  compiled_ = false;
  expressionCache_.clear();
  interpreter_->Clear();
  // The engine works on its own lines, to which AddExpression adds functions; the user's text in
  // script_ stays as written.
  interpreter_->SetLines(*script_);
  bool result = true;
  if (ScriptStringList* common = owner->CommonScript()) {
    String language = owner->CommonScriptLanguage();
    if (language.empty()) language = kDefaultLanguage;
    commonInterpreter_->Clear();
    commonInterpreter_->SetSyntaxType(language);
    commonInterpreter_->SetLines(*common);
    commonScriptChangedTick_ = owner->GetCommonScriptChangedTick();
    // The slice script finds the common script's items through its parent, which is why the common
    // script is compiled before it.
    interpreter_->SetParent(commonInterpreter_.get());
    result = commonInterpreter_->Compile();
    // Blanks the slice script's message, so an error left from an earlier run is not taken for the
    // cause.
    if (!result) interpreter_->SetErrorMsg(String());
  } else {
    interpreter_->SetParent(&script::SharedScript());
    commonScriptChangedTick_ = 0;
  }
  if (result) {
    try {
      // The owner adds its variables and expressions here, after the lines are set and before they
      // are compiled; earlier additions to the lines would be overwritten. A core::Exception from
      // either step becomes the error message and a false result, while other exceptions pass
      // through.
      owner->InitInterpreter(this);
      result = interpreter_->Compile();
    } catch (const core::Exception& e) {
      interpreter_->SetErrorMsg(e.Message());
      result = false;
    }
  }
  if (result) {
    compiled_ = true;
    script_->SetIsChanged(false);
  }
  return result;
}

// Answers null for an unknown name and for one that is not a procedure or function. Fetch the
// pointer again after a recompile, since Compile clears the engine.
void* FSInterpreter::GetFunctionPointer(const String& name) {
  script::CustomVariable* item = interpreter_->FindLocal(name);
  return item && item->Kind() == script::ItemKind::Proc ? item : nullptr;
}

// Null when the expression was not added during the latest compile.
void* FSInterpreter::GetExpressionPointer(const Expression& expression) {
  const String key = CacheKey(expression);
  for (size_t i = 0; i < expressionCache_.size(); ++i)
    if (expressionCache_[i] == key)
      return GetFunctionPointer(u"olExpression_" + core::IntToStr(static_cast<int64_t>(i)));
  return nullptr;
}

// The pointer must come from GetFunctionPointer or GetExpressionPointer, because it is cast
// without a check. A null one gives an empty result, as does a procedure without parameters.
Variant FSInterpreter::CallFunction(void* function, const Variant& params) {
  if (!function) return {};
  auto* proc = static_cast<script::ProcVariable*>(function);
  // Without arguments the result parameter starts empty, not with the previous call's.
  if (!params.IsArray() && proc->ParamCount() > 0) *proc->Params(0)->PValue() = Variant();
  Variant value = interpreter_->CallFunction2(proc, params);
  // A procedure answers through its first parameter, a function (JScript) by its value.
  if (proc->IsFunc()) return value;
  return proc->ParamCount() > 0 ? *proc->Params(0)->PValue() : Variant();
}

// The untyped pointer is this interpreter's script::Script, still owned here.
void* FSInterpreter::GetObject() {
  return interpreter_.get();
}

platform::components::StringList& FSInterpreter::GetScript() {
  return *script_;
}

void FSInterpreter::SetScript(const platform::components::StringList& script) {
  script_->Assign(script);
  script_->SetIsChanged(true);
}

// Compares in lower case, so spelling variants such as "JSCRIPT" are accepted. A language added
// here also needs its literal rules in QuoteText, or it gets the Pascal ones.
bool FSInterpreter::SupportsScriptLanguage(const String& language) const {
  const String lower = core::AsciiLower(language);
  return lower == u"dirarurizazu" || lower == u"r++ivozor" || lower == u"rurazazazoz" ||
         lower == u"jscript";
}

String FSInterpreter::GetScriptLanguage() const {
  return interpreter_->SyntaxType();
}

// The changed flag of the script covers its text but not its language, so the compiled state is
// dropped explicitly.
void FSInterpreter::SetScriptLanguage(const String& language) {
  interpreter_->SetSyntaxType(language.empty() ? String(kDefaultLanguage) : language);
  compiled_ = false;
}

void FSInterpreter::Clear() {
  script_->Clear();
  script_->SetIsChanged(true);
  compiled_ = false;
}

// Lists the parameterless functions that return a Variant, compiling first if needed; when that
// fails the list is left as it was. The functions AddExpression writes for JScript take a
// parameter and so do not appear.
void FSInterpreter::EnumFunctions(platform::components::StringList& list) {
  if (!Compile()) return;
  for (int32_t i = 0; i < interpreter_->Count(); ++i) {
    auto* item = dynamic_cast<script::ProcVariable*>(interpreter_->GetItem(i));
    if (item && item->IsFunc() && item->ParamCount() == 0 &&
        item->Typ() == script::VarType::fvtVariant)
      list.Add(item->Name());
  }
}

bool FSInterpreter::ScriptChanged() const {
  return script_->IsChanged();
}

// This text includes the functions added for expressions, so its line numbers can differ from
// those of GetScript.
const platform::components::StringList& FSInterpreter::CompiledLines() const {
  return interpreter_->Lines();
}

// Installs a factory that makes this interpreter for whichever owner asks. It affects interpreters
// created from now on, not existing ones.
void RegisterSliceScriptBinding() {
  CreateInterpreterProc() = [](platform::components::Component* owner) {
    return std::shared_ptr<IInterpreter>(std::make_shared<FSInterpreter>(owner));
  };
}

// Puts the factory CreateInterpreter back in place; interpreters already handed out live on
// through their shared pointers.
void UnregisterSliceScriptBinding() {
  CreateInterpreterProc() = CreateInterpreter;
}

}  // namespace qv::olap
