// The data classes' registration module: the enumerations, the field classes, field
// definitions, data sources, the dataset with bookmarks, Locate and filters, and the
// query parameters. Members forward to platform/data.
#include "reports/script/library/data_classes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/atomic_file_stream.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/data/dataset.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/library/class_members.h"
#include "reports/script/library/events.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace data_classes {

namespace fd = report::foundation;
namespace pd = platform::data;
using Params = std::vector<Variant>;
using members::Int;
using members::Method;
using members::ReadOnly;
using members::ReadWrite;
using members::Self;
using members::Text;

// Gives scripts the data layer by constructing a DataClassesModule, which registers enumerations,
// fields, field definitions, datasets and parameters in an order that puts ancestors first.
// Members are small lambdas: the class_members helpers cast the instance, the lambda converts the
// arguments and forwards to the platform object. Objects cross the border through ValueOfObject
// and ObjectOfValue, bookmarks as arrays of bytes, and procedures answer the zero made by Done.
// Events take the other direction: DataEvent installs a function in the platform object's event
// member that calls the script's handler through an adapter.
Variant Done() {
  return Variant(0);
}

// A read-only default property with an integer index.
template <typename T, typename G>
void Items(ClassVariable& cls, const char16_t* name, const char16_t* type, G get) {
  // The routine has no branch for assigning, so the property has to be registered as read-only,
  // which the last argument does.
  cls.AddDefaultProperty(
      name, u"Integer", type,
      CallMethodEvent([get](HostObject* instance, const String&, const String&, Params& p) {
        // The getter must answer a pointer to a host object. Int reads a missing index as 0.
        return ValueOfObject(get(Self<T>(instance), Int(p, 0)));
      }),
      true);
}

// A missing argument, a nil object and an object of another class all raise the same error. The
// stream is only borrowed for the call; nothing here frees it.
core::Stream& StreamArg(const Params& p, size_t i) {
  auto* stream = dynamic_cast<core::Stream*>(i < p.size() ? ObjectOfValue(p[i]) : nullptr);
  if (!stream) throw core::Exception(u"Invalid class typecast");
  return *stream;
}

// A bookmark travels as an array of bytes; a byte text is taken too.
Variant BookmarkValue(const std::vector<uint8_t>& bytes) {
  // The bytes 1 and 255 become an array of two byte variants, and an empty bookmark becomes an
  // empty array. BookmarkBytes reverses this.
  std::vector<Variant> items;
  items.reserve(bytes.size());
  for (uint8_t b : bytes) items.push_back(Variant::FromByte(b));
  return Variant::FromArray(std::move(items));
}

// A missing argument, or a value that is neither a byte string nor an array, answers an empty
// bookmark instead of raising an error.
std::vector<uint8_t> BookmarkBytes(const Params& p, size_t i) {
  std::vector<uint8_t> bytes;
  if (i >= p.size()) return bytes;
  const Variant& v = p[i];
  if (v.Type() == core::VariantType::ByteString) {
    bytes.assign(v.AsByteString().begin(), v.AsByteString().end());
  } else if (v.IsArray()) {
    // An element may have become a wider integer in the script; only its low eight bits are kept,
    // so 255 stays 255 and 256 becomes 0.
    for (const Variant& b : v.AsArray()) bytes.push_back(static_cast<uint8_t>(fd::VarToInt64(b)));
  }
  return bytes;
}

// Binds adapter A to the event member `slot` of H, whose signature passes the object by
// reference: `wrap` turns the adapter's method into the member's function.
template <class A, class H, class Slot, class Wrap>
EventFactory DataEvent(Slot H::*slot, Wrap wrap) {
  // The returned factory runs later, once for each handler being attached, so the member pointer
  // and the wrapper are captured by value.
  return [slot, wrap](HostObject& instance, ProcVariable& handler) -> std::unique_ptr<CustomEvent> {
    // An object of another class answers null, and nothing is installed.
    auto* host = dynamic_cast<H*>(&instance);
    if (!host) return nullptr;
    auto adapter = std::make_unique<A>(instance, handler);
    // The address points into the host itself, and the unhook routine below writes through it, so
    // that routine may run only while the host exists.
    Slot* target = &(host->*slot);
    *target = wrap(adapter->GetMethod());
    // Records this adapter as the one behind the slot, which is what the unhook routine asks about
    // later. It has to follow the assignment above so that function and record belong together.
    SetSlotAdapter(target, adapter.get());
    // The slot is cleared only when it is still this adapter's. If a second handler has taken the
    // slot over, unhooking the first must not wipe the function of the second.
    adapter->SetUnhook([target, a = adapter.get()] {
      if (ReleaseSlotAdapter(target, a)) *target = nullptr;
    });
    // Ownership goes to the caller, while the slot and the unhook routine keep only raw access to
    // the adapter; it must therefore stay alive as long as the slot is hooked.
    return adapter;
  };
}

// Serves the events that carry nothing but the dataset. The platform passes it by reference and
// the adapter's method takes a pointer, so the lambda only converts between the two.
EventFactory DataSetNotify(pd::DataSet::NotifyEvent pd::DataSet::*slot) {
  return DataEvent<DatasetNotifyEvent>(slot, [](DatasetNotifyMethod m) {
    return pd::DataSet::NotifyEvent([m](pd::DataSet& d) { m(&d); });
  });
}

// The order is part of the contract: DataType hands scripts the platform's number, and
// TFieldDefs.Add casts a script's number back. Counted from 0, ftString is 1 and ftSingle, the
// last, is 40, so a new name must keep step with pd::FieldType.
constexpr const char16_t* kFieldTypes =
    u"ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, "
    u"ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, "
    u"ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, "
    u"ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, "
    u"ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftShortint, ftByte, "
    u"ftSingle";

// Field classes without members of their own, in registration order.
constexpr const char16_t* kFieldClasses[][2] = {
    {u"TStringField", u"TField"},          {u"TNumericField", u"TField"},
    {u"TIntegerField", u"TNumericField"},  {u"TSmallintField", u"TIntegerField"},
    {u"TWordField", u"TIntegerField"},     {u"TAutoIncField", u"TIntegerField"},
    {u"TShortintField", u"TIntegerField"}, {u"TByteField", u"TIntegerField"},
    {u"TSingleField", u"TNumericField"},   {u"TFloatField", u"TNumericField"},
    {u"TCurrencyField", u"TFloatField"},   {u"TBooleanField", u"TField"},
    {u"TDateTimeField", u"TField"},        {u"TDateField", u"TDateTimeField"},
    {u"TTimeField", u"TDateTimeField"},    {u"TBinaryField", u"TField"},
    {u"TBytesField", u"TBinaryField"},     {u"TVarBytesField", u"TBinaryField"},
    {u"TBCDField", u"TNumericField"}};

// The helpers are static and work only on the script they are given; the module adds no state of
// its own. Each helper leaves out its members when AddClass answers null.
class DataClassesModule : public RTTIModule {
 public:
  explicit DataClassesModule(Script& s) : RTTIModule(s) {
    s.AddEnum(u"TFieldType", kFieldTypes);
    s.AddEnum(u"TBlobStreamMode", u"bmRead, bmWrite, bmReadWrite");
    // Sets travel as bit masks with the first name in the lowest bit: loCaseInsensitive is 1,
    // loPartialKey is 2 and both together are 3. The members that take such sets mask with 3 for
    // this reason.
    s.AddEnumSet(u"TLocateOptions", u"loCaseInsensitive, loPartialKey");
    s.AddEnumSet(u"TFilterOptions", u"foCaseInsensitive, foNoPartialCompare");
    s.AddEnum(u"TParamType", u"ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult");
    // TField comes first because the classes of the table below and TBlobField descend from it,
    // and TFields names it as its item type.
    AddField(s);
    AddFields(s);
    for (const auto& c : kFieldClasses) s.AddClass(c[0], c[1]);
    // Registered outside the table because it has members, and ahead of the memo and graphic
    // classes that inherit them.
    AddBlobField(s);
    s.AddClass(u"TMemoField", u"TBlobField");
    s.AddClass(u"TGraphicField", u"TBlobField");
    s.AddClass(u"TFieldDef", u"TPersistent");
    AddFieldDefs(s);
    s.AddClass(u"TDataSource", u"TComponent");
    // A variant, because a bookmark reaches the script as an array of bytes. It is declared ahead
    // of the dataset, whose method declarations use the name.
    s.AddType(u"TBookmark", VarType::fvtVariant);
    AddDataSet(s);
    // TParam goes ahead of TParams, whose methods and items are declared with it.
    AddParam(s);
    AddParams(s);
  }

 private:
  static void AddField(Script& s) {
    ClassVariable* c = s.AddClass(u"TField", u"TComponent");
    if (!c) return;
    using F = pd::Field;
    // The typed setters convert the script's value first, so the field receives a variant of the
    // property's kind and not whatever the script happened to pass.
    ReadWrite<F>(
        *c, u"AsBoolean", u"Boolean", [](F& f) { return Variant(f.AsBoolean()); },
        [](F& f, const Variant& v) { f.SetValue(Variant(fd::VarToBool(v))); });
    // Reading answers a currency variant, while writing hands the field a Double and leaves the
    // conversion to it.
    ReadWrite<F>(
        *c, u"AsCurrency", u"Currency", [](F& f) { return Variant::FromCurrency(f.AsCurrency()); },
        [](F& f, const Variant& v) { f.SetValue(Variant(fd::VarToDouble(v))); });
    // Dates are day numbers held in a Double; FromDate marks the value as a date, so the field can
    // tell it from a plain number.
    ReadWrite<F>(
        *c, u"AsDateTime", u"TDateTime", [](F& f) { return Variant::FromDate(f.AsDateTime()); },
        [](F& f, const Variant& v) { f.SetValue(Variant::FromDate(fd::VarToDouble(v))); });
    ReadWrite<F>(
        *c, u"AsFloat", u"Double", [](F& f) { return Variant(f.AsFloat()); },
        [](F& f, const Variant& v) { f.SetValue(Variant(fd::VarToDouble(v))); });
    // The value is read as 64 bits and cut to the low 32, so 4294967297 would arrive as 1.
    ReadWrite<F>(
        *c, u"AsInteger", u"Integer", [](F& f) { return Variant(f.AsInteger()); },
        [](F& f, const Variant& v) {
          f.SetValue(Variant(static_cast<int32_t>(fd::VarToInt64(v))));
        });
    // Text goes to SetAsString and not to SetValue, so the field itself interprets it.
    ReadWrite<F>(
        *c, u"AsString", u"String", [](F& f) { return Variant(f.AsString()); },
        [](F& f, const Variant& v) { f.SetAsString(fd::VarToText(v)); });
    // Passes the value through unconverted in both directions; Value below is bound to the same
    // pair of calls.
    ReadWrite<F>(
        *c, u"AsVariant", u"Variant", [](F& f) { return f.Value(); },
        [](F& f, const Variant& v) { f.SetValue(v); });
    ReadOnly<F>(*c, u"DataType", u"TFieldType",
                [](F& f) { return Variant(static_cast<int32_t>(f.DataType())); });
    ReadOnly<F>(*c, u"DisplayName", u"String", [](F& f) { return Variant(f.DisplayName()); });
    ReadOnly<F>(*c, u"DisplayText", u"String", [](F& f) { return Variant(f.DisplayText()); });
    ReadOnly<F>(*c, u"IsNull", u"Boolean", [](F& f) { return Variant(f.IsNull()); });
    ReadWrite<F>(
        *c, u"Size", u"Integer", [](F& f) { return Variant(f.Size()); },
        [](F& f, const Variant& v) { f.SetSize(static_cast<int32_t>(fd::VarToInt64(v))); });
    ReadWrite<F>(
        *c, u"Value", u"Variant", [](F& f) { return f.Value(); },
        [](F& f, const Variant& v) { f.SetValue(v); });
    ReadOnly<F>(*c, u"OldValue", u"Variant", [](F& f) { return f.OldValue(); });
    // The text variable is handed on as it came from the field, which is how a handler's
    // replacement can get back to it. The flag tells the handler whether display text is wanted.
    c->AddEvent(u"OnGetText", DataEvent<FieldGetTextEvent>(&F::OnGetText, [](FieldGetTextMethod m) {
                  return F::GetTextEvent(
                      [m](F& f, String& text, bool displayText) { m(&f, text, displayText); });
                }));
  }

  // The item property is the default one, so a script may index the collection itself as well as
  // its Fields property.
  static void AddFields(Script& s) {
    ClassVariable* c = s.AddClass(u"TFields", u"TObject");
    if (c)
      Items<pd::Fields>(*c, u"Fields", u"TField",
                        [](pd::Fields& f, int32_t i) { return f.Items(i); });
  }

  // The members are bound over the general field class, so the cast accepts any platform field.
  // The two lambdas below are shared by the file and stream methods, which capture copies because
  // they outlive this function.
  static void AddBlobField(Script& s) {
    ClassVariable* c = s.AddClass(u"TBlobField", u"TField");
    if (!c) return;
    using F = pd::Field;
    // A byte string is answered untouched; any other value is turned into text and encoded as
    // UTF-8, so a single é gives two bytes.
    auto bytesOf = [](F& f) {
      const Variant v = f.Value();
      if (v.Type() == core::VariantType::ByteString) return v.AsByteString();
      return core::U8(fd::VarToText(v));
    };
    // Loads from the stream's current position to its end: with a size of 100 and a position of
    // 40, room is made for 60 bytes. A position past the end counts as nothing left, since a
    // negative length must not reach the string's constructor.
    auto load = [](F& f, core::Stream& stream) {
      std::string bytes(
          static_cast<size_t>(std::max<int64_t>(0, stream.Size() - stream.Position())), '\0');
      // A read may deliver fewer bytes than asked for; cutting the buffer to the real count keeps
      // padding zeros out of the value.
      bytes.resize(
          static_cast<size_t>(stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
      // Stored as a byte string, so that saving later takes the direct path in bytesOf and writes
      // the same bytes back.
      f.SetValue(Variant::FromByteString(std::move(bytes)));
    };
    Method<F>(*c, u"procedure LoadFromFile(const FileName: String)", [load](F& f, Params& p) {
      core::FileStream file(Text(p, 0), core::FileMode::OpenRead);
      load(f, file);
      return Done();
    });
    // The stream is not rewound. One that a script has just written or read to its end yields an
    // empty value unless the script moves it back first.
    Method<F>(*c, u"procedure LoadFromStream(Stream: TStream)", [load](F& f, Params& p) {
      load(f, StreamArg(p, 0));
      return Done();
    });
    // The file is replaced only once the whole value is written.
    Method<F>(*c, u"procedure SaveToFile(const FileName: String)", [bytesOf](F& f, Params& p) {
      // The bytes are fetched before the file is opened, so a value that cannot be converted fails
      // without any file being involved.
      const std::string bytes = bytesOf(f);
      core::AtomicFileStream file(Text(p, 0));
      file.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      file.Commit();
      return Done();
    });
    // Writes at the stream's current position and leaves the stream open for the script, so
    // several fields can be saved one after another.
    Method<F>(*c, u"procedure SaveToStream(Stream: TStream)", [bytesOf](F& f, Params& p) {
      const std::string bytes = bytesOf(f);
      StreamArg(p, 0).WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      return Done();
    });
  }

  static void AddFieldDefs(Script& s) {
    ClassVariable* c = s.AddClass(u"TFieldDefs", u"TObject");
    if (!c) return;
    using D = pd::FieldDefs;
    Method<D>(*c, u"function AddFieldDef: TFieldDef",
              [](D& d, Params&) { return ValueOfObject(d.AddFieldDef()); });
    // An unknown name raises a data error instead of answering nil: looking up X gives "Field 'X'
    // not found".
    Method<D>(*c, u"function Find(const Name: string): TFieldDef", [](D& d, Params& p) {
      pd::FieldDef* def = d.Find(Text(p, 0));
      if (!def) throw pd::DataError(u"Field '" + Text(p, 0) + u"' not found");
      return ValueOfObject(def);
    });
    Method<D>(*c,
              u"procedure Add(const Name: string; DataType: TFieldType; Size: Word; Required: "
              u"Boolean)",
              [](D& d, Params& p) {
                // The number is limited to the known types before the cast, as a script may pass
                // any integer: -3 becomes 0 and 99 becomes ftSingle.
                const int32_t type = Int(p, 1);
                // A missing size reads as 0 and a missing last argument means the field is not
                // required.
                d.Add(Text(p, 0),
                      static_cast<pd::FieldType>(
                          std::clamp(type, 0, static_cast<int32_t>(pd::FieldType::ftSingle))),
                      Int(p, 2), p.size() > 3 && fd::VarToBool(p[3]));
                return Done();
              });
    // The comma runs the call, drops its result and answers Done, which lets a procedure fit in
    // one expression. The dataset's methods use the same form.
    Method<D>(*c, u"procedure Clear", [](D& d, Params&) { return d.Clear(), Done(); });
    Method<D>(*c, u"procedure Update", [](D& d, Params&) { return d.Update(), Done(); });
    Items<D>(*c, u"Items", u"TFieldDef", [](D& d, int32_t i) { return d.Items(i); });
  }

  // Mostly direct forwarding. The steps that need care are the bookmarks, which are converted both
  // ways, the option sets, which are masked, and the events, which go through adapters.
  static void AddDataSet(Script& s) {
    ClassVariable* c = s.AddClass(u"TDataSet", u"TComponent");
    if (!c) return;
    using D = pd::DataSet;
    Method<D>(*c, u"procedure Open", [](D& d, Params&) { return d.Open(), Done(); });
    Method<D>(*c, u"procedure Close", [](D& d, Params&) { return d.Close(), Done(); });
    Method<D>(*c, u"procedure First", [](D& d, Params&) { return d.First(), Done(); });
    Method<D>(*c, u"procedure Last", [](D& d, Params&) { return d.Last(), Done(); });
    Method<D>(*c, u"procedure Next", [](D& d, Params&) { return d.Next(), Done(); });
    Method<D>(*c, u"procedure Prior", [](D& d, Params&) { return d.Prior(), Done(); });
    Method<D>(*c, u"procedure Cancel", [](D& d, Params&) { return d.Cancel(), Done(); });
    Method<D>(*c, u"procedure Delete", [](D& d, Params&) { return d.Delete(), Done(); });
    Method<D>(*c, u"procedure Post", [](D& d, Params&) { return d.Post(), Done(); });
    Method<D>(*c, u"procedure Append", [](D& d, Params&) { return d.Append(), Done(); });
    Method<D>(*c, u"procedure Insert", [](D& d, Params&) { return d.Insert(), Done(); });
    Method<D>(*c, u"procedure Edit", [](D& d, Params&) { return d.Edit(), Done(); });
    Method<D>(*c, u"function FieldByName(const FieldName: string): TField",
              [](D& d, Params& p) { return ValueOfObject(d.FieldByName(Text(p, 0))); });
    Method<D>(*c, u"procedure GetFieldNames(List: TStrings)", [](D& d, Params& p) {
      // Declared as TStrings, but the object must be a platform StringList. No argument and nil
      // raise the same error as an object of another class.
      auto* list = dynamic_cast<platform::components::StringList*>(p.empty() ? nullptr
                                                                             : ObjectOfValue(p[0]));
      if (!list) throw core::Exception(u"Invalid class typecast");
      d.GetFieldNames(*list);
      return Done();
    });
    Method<D>(*c, u"function FindFirst: Boolean",
              [](D& d, Params&) { return Variant(d.FindFirst()); });
    Method<D>(*c, u"function FindLast: Boolean",
              [](D& d, Params&) { return Variant(d.FindLast()); });
    Method<D>(*c, u"function FindNext: Boolean",
              [](D& d, Params&) { return Variant(d.FindNext()); });
    Method<D>(*c, u"function FindPrior: Boolean",
              [](D& d, Params&) { return Variant(d.FindPrior()); });
    // The platform gets bytes rebuilt from the argument, so the script's own variable still holds
    // its array afterwards.
    Method<D>(*c, u"procedure FreeBookmark(Bookmark: TBookmark)",
              [](D& d, Params& p) { return d.FreeBookmark(BookmarkBytes(p, 0)), Done(); });
    // Answers a copy of the bytes as an array; the script can keep it and pass it to GotoBookmark,
    // which converts it back.
    Method<D>(*c, u"function GetBookmark: TBookmark",
              [](D& d, Params&) { return BookmarkValue(d.GetBookmark()); });
    Method<D>(*c, u"procedure GotoBookmark(Bookmark: TBookmark)",
              [](D& d, Params& p) { return d.GotoBookmark(BookmarkBytes(p, 0)), Done(); });
    Method<D>(*c,
              u"function Locate(const KeyFields: string; const KeyValues: Variant;Options: "
              u"TLocateOptions): Boolean",
              [](D& d, Params& p) {
                // Missing key values are passed as Null and missing options as 0. The mask drops
                // bits beyond the two defined options, so 7 is taken as 3.
                return Variant(d.Locate(Text(p, 0), p.size() > 1 ? p[1] : Variant::Null(),
                                        static_cast<uint32_t>(Int(p, 2)) & 3u));
              });
    Method<D>(*c, u"function IsEmpty: Boolean", [](D& d, Params&) { return Variant(d.IsEmpty()); });
    Method<D>(*c, u"procedure EnableControls",
              [](D& d, Params&) { return d.EnableControls(), Done(); });
    Method<D>(*c, u"procedure DisableControls",
              [](D& d, Params&) { return d.DisableControls(), Done(); });
    ReadOnly<D>(*c, u"Bof", u"Boolean", [](D& d) { return Variant(d.Bof()); });
    ReadOnly<D>(*c, u"Eof", u"Boolean", [](D& d) { return Variant(d.Eof()); });
    ReadOnly<D>(*c, u"FieldCount", u"Integer", [](D& d) { return Variant(d.FieldCount()); });
    // The script gets a reference to the dataset's own collection and not a copy, so changes made
    // through it act on the dataset, and it is valid only as long as the dataset keeps that
    // collection. Fields works the same way.
    ReadOnly<D>(*c, u"FieldDefs", u"TFieldDefs",
                [](D& d) { return ValueOfObject(&d.GetFieldDefs()); });
    ReadOnly<D>(*c, u"Fields", u"TFields", [](D& d) { return ValueOfObject(&d.GetFields()); });
    ReadWrite<D>(
        *c, u"Filter", u"string", [](D& d) { return Variant(d.Filter()); },
        [](D& d, const Variant& v) { d.SetFilter(fd::VarToText(v)); });
    ReadWrite<D>(
        *c, u"Filtered", u"Boolean", [](D& d) { return Variant(d.Filtered()); },
        [](D& d, const Variant& v) { d.SetFiltered(fd::VarToBool(v)); });
    ReadWrite<D>(
        *c, u"FilterOptions", u"TFilterOptions",
        [](D& d) { return Variant(static_cast<int32_t>(d.FilterOptions())); },
        [](D& d, const Variant& v) {
          // Undefined bits are dropped: 5 is stored as 1, which is foCaseInsensitive alone.
          d.SetFilterOptions(static_cast<uint32_t>(fd::VarToInt64(v)) & 3u);
        });
    ReadWrite<D>(
        *c, u"Active", u"Boolean", [](D& d) { return Variant(d.Active()); },
        [](D& d, const Variant& v) { d.SetActive(fd::VarToBool(v)); });
    // These members have one type, so a table of names and member pointers can serve them with a
    // single adapter. An event with further arguments cannot go here and needs its own DataEvent
    // call, as OnFilterRecord does.
    const std::pair<const char16_t*, D::NotifyEvent D::*> notifications[] = {
        {u"BeforeOpen", &D::BeforeOpen},     {u"AfterOpen", &D::AfterOpen},
        {u"BeforeClose", &D::BeforeClose},   {u"AfterClose", &D::AfterClose},
        {u"BeforeInsert", &D::BeforeInsert}, {u"AfterInsert", &D::AfterInsert},
        {u"BeforeEdit", &D::BeforeEdit},     {u"AfterEdit", &D::AfterEdit},
        {u"BeforePost", &D::BeforePost},     {u"AfterPost", &D::AfterPost},
        {u"BeforeCancel", &D::BeforeCancel}, {u"AfterCancel", &D::AfterCancel},
        {u"BeforeDelete", &D::BeforeDelete}, {u"AfterDelete", &D::AfterDelete},
        {u"BeforeScroll", &D::BeforeScroll}, {u"AfterScroll", &D::AfterScroll},
        {u"OnCalcFields", &D::OnCalcFields}};
    for (const auto& [name, slot] : notifications) c->AddEvent(name, DataSetNotify(slot));
    // The accept flag is passed on as the dataset's own variable, so the handler's decision can
    // reach the filter.
    c->AddEvent(u"OnFilterRecord",
                DataEvent<FilterRecordEvent>(&D::OnFilterRecord, [](FilterRecordMethod m) {
                  return D::FilterRecordEvent([m](D& d, bool& accept) { m(&d, accept); });
                }));
    c->AddEvent(u"OnNewRecord", DataSetNotify(&D::OnNewRecord));
  }

  static void AddParam(Script& s) {
    ClassVariable* c = s.AddClass(u"TParam", u"TPersistent");
    if (!c) return;
    using P = pd::Param;
    Method<P>(*c, u"procedure Clear", [](P& p, Params&) { return p.Clear(), Done(); });
    // A null parameter counts as 0, which keeps Null away from the conversion. The currency, date,
    // float and integer getters share this rule.
    auto number = [](P& p) { return p.IsNull() ? 0.0 : fd::VarToDouble(p.Value()); };
    // The null test comes first and ends the expression, so a null parameter reads as False
    // without being converted.
    ReadWrite<P>(
        *c, u"AsBoolean", u"Boolean",
        [](P& p) { return Variant(!p.IsNull() && fd::VarToBool(p.Value())); },
        [](P& p, const Variant& v) { p.SetValue(Variant(fd::VarToBool(v))); });
    ReadWrite<P>(
        *c, u"AsCurrency", u"Currency",
        [number](P& p) {
          // Currency is held as an integer count of ten-thousandths: 12.34 becomes 123400.
          // Rounding matters because a binary product can fall just under the whole number, and a
          // plain cast would then lose a unit.
          return Variant::FromCurrency(static_cast<int64_t>(std::llround(number(p) * 10000)));
        },
        [](P& p, const Variant& v) {
          p.SetValue(Variant::FromCurrency(
              static_cast<int64_t>(std::llround(fd::VarToDouble(v) * 10000))));
        });
    // The date and time forms all read the parameter's date-time value.
    const char16_t* dateForms[][2] = {
        {u"AsDateTime", u"TDateTime"}, {u"AsDate", u"TDate"}, {u"AsTime", u"TTime"}};
    for (const auto& form : dateForms) {
      // The setter runs long after this loop has ended, so each one captures its own copy of the
      // property name.
      const String which(form[0]);
      ReadWrite<P>(
          *c, form[0], form[1], [number](P& p) { return Variant::FromDate(number(p)); },
          [which](P& p, const Variant& v) {
            // The whole part is the day and the fraction the time of day. Writing 45000.75 stores
            // 45000 through AsDate, 0.75 through AsTime and the full number through AsDateTime.
            double d = fd::VarToDouble(v);
            if (which == u"AsDate") d = std::floor(d);
            if (which == u"AsTime") d -= std::floor(d);
            p.SetValue(Variant::FromDate(d));
          });
    }
    ReadWrite<P>(
        *c, u"AsFloat", u"Double", [number](P& p) { return Variant(number(p)); },
        [](P& p, const Variant& v) { p.SetValue(Variant(fd::VarToDouble(v))); });
    // Reading goes through the Double and drops the fraction, so 2.9 reads as 2 and -2.9 as -2;
    // writing converts straight to an integer instead.
    ReadWrite<P>(
        *c, u"AsInteger", u"Integer",
        [number](P& p) { return Variant(static_cast<int32_t>(number(p))); },
        [](P& p, const Variant& v) {
          p.SetValue(Variant(static_cast<int32_t>(fd::VarToInt64(v))));
        });
    // Text further down is bound to the same pair of calls, so the two names can be used
    // interchangeably.
    ReadWrite<P>(
        *c, u"AsString", u"String", [](P& p) { return Variant(p.Text()); },
        [](P& p, const Variant& v) { p.SetValue(Variant(fd::VarToText(v))); });
    // A plain data member of the parameter, set directly with no further action.
    ReadWrite<P>(
        *c, u"Bound", u"Boolean", [](P& p) { return Variant(p.Bound); },
        [](P& p, const Variant& v) { p.Bound = fd::VarToBool(v); });
    ReadOnly<P>(*c, u"IsNull", u"Boolean", [](P& p) { return Variant(p.IsNull()); });
    ReadWrite<P>(
        *c, u"Text", u"String", [](P& p) { return Variant(p.Text()); },
        [](P& p, const Variant& v) { p.SetValue(Variant(fd::VarToText(v))); });
  }

  static void AddParams(Script& s) {
    ClassVariable* c = s.AddClass(u"TParams", u"TPersistent");
    if (!c) return;
    using P = pd::Params;
    Method<P>(*c, u"function ParamByName(const Value: string): TParam",
              [](P& ps, Params& p) { return ValueOfObject(ps.ParamByName(Text(p, 0))); });
    Method<P>(*c, u"function FindParam(const Value: string): TParam",
              [](P& ps, Params& p) { return ValueOfObject(ps.FindParam(Text(p, 0))); });
    // As the default property this lets a script write Params[0] for Params.Items[0].
    Items<P>(*c, u"Items", u"TParam", [](P& ps, int32_t i) { return ps.Items(i); });
  }
};

}  // namespace data_classes

void RegisterDataClasses() {
  // The address identifies this module in the list, and being static it is the same on every call.
  // The character's value is not used.
  static const char key = 0;
  // The list receives a routine and not a module, so each script it is run for gets a module of
  // its own.
  AddRTTIModule(&key,
                [](Script& s) { return std::make_unique<data_classes::DataClassesModule>(s); });
}

}  // namespace qv::script::library
