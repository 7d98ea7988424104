// The template serializer: writing and reading attribute texts and component trees.
#include "reports/model/template/xml_serializer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "core/stream.h"
#include "core/variant.h"
#include "platform/components/filer.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/digests.h"
#include "reports/foundation/functions.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/foundation/xml_reader_writer.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/dmp_objects.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/picture_view.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/signature_view.h"
#include "reports/model/views/view.h"

namespace qv::report {

using platform::components::PropertyInfo;
using platform::components::PropertyKind;
using Persistent = platform::components::Persistent;

namespace {

// The binary form of an empty "Value" string of an old variable, and of "default".
constexpr char16_t kOldEmptyVariable[] = u"0556616C75650600";
constexpr char16_t kOldDefaultVariable[] = u"0556616C7565060764656661756C74";

// Fills the registry by which FindReportClass turns an element name into a class. ReadChild
// reports an element whose class is not registered and skips it with everything below it.
void RegisterModelClasses() {
  using platform::components::RegisterClass;
  RegisterClass(Report::StaticClassInfo());
  RegisterClass(ReportPage::StaticClassInfo());
  RegisterClass(DialogPage::StaticClassInfo());
  RegisterClass(DataPage::StaticClassInfo());
  RegisterClass(UserDataSet::StaticClassInfo());
  RegisterDMPClasses();
  RegisterSignatureViewClasses();
  for (const platform::components::ClassInfo* band :
       {&ReportTitle::StaticClassInfo(),  &ReportSummary::StaticClassInfo(),
        &PageHeader::StaticClassInfo(),   &PageFooter::StaticClassInfo(),
        &Header::StaticClassInfo(),       &Footer::StaticClassInfo(),
        &DataBand::StaticClassInfo(),     &MasterData::StaticClassInfo(),
        &DetailData::StaticClassInfo(),   &SubdetailData::StaticClassInfo(),
        &DataBand4::StaticClassInfo(),    &DataBand5::StaticClassInfo(),
        &DataBand6::StaticClassInfo(),    &GroupHeader::StaticClassInfo(),
        &GroupFooter::StaticClassInfo(),  &ChildBand::StaticClassInfo(),
        &ColumnHeader::StaticClassInfo(), &ColumnFooter::StaticClassInfo(),
        &Overlay::StaticClassInfo(),      &NullBand::StaticClassInfo()})
    RegisterClass(*band);
  RegisterClass(Subreport::StaticClassInfo());
  RegisterClass(CustomMemoView::StaticClassInfo());
  RegisterClass(MemoView::StaticClassInfo());
  RegisterClass(SysMemoView::StaticClassInfo());
  RegisterClass(CustomLineView::StaticClassInfo());
  RegisterClass(LineView::StaticClassInfo());
  RegisterClass(ShapeView::StaticClassInfo());
  RegisterClass(PictureView::StaticClassInfo());
  RegisterClass(Frame::StaticClassInfo());
  RegisterClass(Highlight::StaticClassInfo());
  RegisterClass(StyleItem::StaticClassInfo());
}

// Writes one attribute with a blank in front: the prefix "Font." with the name "Size" and the
// value "10" gives ' Font.Size="10"'. The value goes out as it is, so callers must have escaped
// it.
void AppendAttribute(String& out, StringView prefix, StringView name, StringView value) {
  out += u' ';
  out += prefix;
  out += name;
  out += u"=\"";
  out += value;
  out += u'"';
}

// The variant's text form, numbers with the user's decimal separator.
String VariantAttributeText(const core::Variant& v, char16_t decimalSeparator) {
  switch (v.Type()) {
    case core::VariantType::Double:
      return core::FloatToStr(v.AsDouble(), decimalSeparator);
    case core::VariantType::Single:
      // A single-precision number carries about seven significant digits. Written with more, 0.1
      // would show the rounding of its binary form.
      return core::FloatToStr(v.AsSingle(), decimalSeparator, 7);
    case core::VariantType::Currency:
      // Currency is held as an integer in ten-thousandths, so 12500 is written as 1.25.
      return core::FloatToStr(static_cast<double>(v.AsCurrency()) / 10000.0, decimalSeparator);
    case core::VariantType::Date:
      return platform::text::DateToStrLocale(v.AsDate());
    default:
      return core::VariantToText(v);
  }
}

// The text of an old-format document holds each byte as one character: the bytes
// decoded as UTF-8.
String DecodeOldUTF8(StringView text) {
  // Encoding the characters in code page 1252 gives back the original bytes, which are then read
  // as UTF-8: the two characters "Ã©" become the bytes C3 A9 and then "é".
  const std::vector<uint8_t> bytes = platform::text::Encoding::GetEncoding(1252).GetBytes(text);
  return platform::text::Encoding::UTF8().GetString(bytes);
}

String StringListText(const platform::components::StringList& list) {
  // One closing line break is dropped, so a list of "a" and "b" gives its two lines with a break
  // only between them. Both sides of an ancestor comparison pass through here.
  String text = list.Text();
  const String& lineBreak = list.LineBreak();
  if (!lineBreak.empty() && text.size() >= lineBreak.size() &&
      StringView(text).substr(text.size() - lineBreak.size()) == lineBreak)
    text.resize(text.size() - lineBreak.size());
  return text;
}

[[noreturn]] void ThrowNotInteger(StringView value) {
  throw core::ConvertException(core::Format(u"'%s' is not a valid integer value", {value}));
}

// The ancestor may be of another class. Its property counts only when both name and kind agree;
// otherwise the caller gets null and writes the property as if there were no ancestor.
const PropertyInfo* SameProperty(const Persistent* ancestor, const PropertyInfo& prop) {
  if (!ancestor) return nullptr;
  const PropertyInfo* p = ancestor->GetClassInfo().FindProperty(prop.Name);
  return p && p->Kind == prop.Kind ? p : nullptr;
}

// Marks the objects being written (and the serializer state they ask for) for the
// duration of one ObjToXML, also when it fails.
class WritingScope {
 public:
  WritingScope(const Persistent& object, const Persistent* ancestor) {
    Mark(object);
    if (ancestor) Mark(*ancestor);
  }
  ~WritingScope() {
    for (int i = 0; i < count_; ++i) marked_[i]->SetIsWriting(false);
  }
  WritingScope(const WritingScope&) = delete;
  WritingScope& operator=(const WritingScope&) = delete;

 private:
  void Mark(const Persistent& object) {
    auto* c = const_cast<Component*>(dynamic_cast<const Component*>(&object));
    // An object already marked belongs to an outer ObjToXML, whose scope must clear the mark. The
    // check also keeps an object that is its own ancestor from being marked twice, and two slots
    // are enough for the two calls.
    if (!c || c->IsWriting()) return;
    c->SetIsWriting(true);
    marked_[count_++] = c;
  }
  Component* marked_[2] = {};
  int count_ = 0;
};

// An object of a prepared text's class made outside every tree, the attributes tried on
// it; null when the class makes no component of that very class.
std::unique_ptr<Component> PrototypeOfPreparedClass(const platform::components::ClassInfo& info) {
  // The object is made without a parent, so nothing else frees it and the unique pointer takes it
  // over. When it is no Component the pointer stays empty and the object is deleted by hand.
  Persistent* made = info.Create(nullptr);
  std::unique_ptr<Component> prototype(dynamic_cast<Component*>(made));
  if (!prototype) {
    delete made;
    return nullptr;
  }
  // Prepared attributes keep property entries of exactly this class, so an object of a derived or
  // replaced class is no use as a prototype.
  if (&prototype->GetClassInfo() != &info) return nullptr;
  return prototype;
}

// The message of a failure while reading one attribute or reference.
String FailureMessage(const std::exception& e) {
  if (const auto* own = dynamic_cast<const core::Exception*>(&e)) return own->Message();
  return core::U16(e.what());
}

}  // namespace

// The class lookups in this code come through here, so the model classes are registered before the
// first search. call_once lets concurrent first callers wait until the registry is filled.
const platform::components::ClassInfo* FindReportClass(StringView name) {
  static std::once_flag registered;
  std::call_once(registered, RegisterModelClasses);
  return platform::components::FindClass(name);
}

// The flag is set when the ancestor is written in the object's place. Text and PropData then drop
// their comparison, which would set the ancestor against itself.
struct XMLSerializer::WriteContext {
  bool WritingAncestorInstead = false;
};

XMLSerializer::XMLSerializer(core::Stream* stream)
    : errors_(std::make_unique<platform::components::StringList>()), stream_(stream) {
  // A sorted list that ignores duplicates keeps one message for a failure that repeats over many
  // objects.
  errors_->SetSorted(true);
  errors_->SetDuplicates(platform::components::Duplicates::Ignore);
  decimalSeparator_ = platform::text::UserFormatSettings().DecimalSeparator;
}

XMLSerializer::~XMLSerializer() = default;

// ---- writing ---------------------------------------------------------------

String XMLSerializer::ObjToXML(const Persistent& object, const Persistent* ancestor) {
  return ObjToXML(object, u"", ancestor);
}

// Builds the attribute text in a fixed order: Name, the published properties, a text object's
// Text, the binary PropData and at last the custom attribute. With an ancestor, a value that
// equals the ancestor's is left out.
String XMLSerializer::ObjToXML(const Persistent& object, StringView prefix,
                               const Persistent* ancestor) {
  const auto* component = dynamic_cast<const Component*>(&object);
  // The event is asked only when the caller gave no ancestor and the component has a name to look
  // up.
  if (component && !ancestor && OnGetAncestor && !component->Name().empty())
    ancestor = OnGetAncestor(component->Name());
  const SerializeState savedState = serializeState_;
  // Flags on the component choose the state for this call, and the dictionary flag wins when both
  // are set. Without either flag the state already in force stays.
  if (component) {
    if (component->RfComponentState().Has(ComponentStateFlag::SerializeToDict))
      serializeState_ = SerializeState::PreviewDictionary;
    else if (component->RfComponentState().Has(ComponentStateFlag::SerializeToPreviewPages))
      serializeState_ = SerializeState::PreviewPages;
  }
  // The destructor puts the old state back on every way out, including an exception from a
  // property getter.
  struct StateRestore {
    SerializeState& State;
    SerializeState Saved;
    ~StateRestore() { State = Saved; }
  } restore{serializeState_, savedState};
  WritingScope writing(object, ancestor);

  WriteContext context;
  const Persistent* source = &object;
  if (saveAncestorOnly_ && dynamic_cast<const Component*>(ancestor)) {
    source = ancestor;
    context.WritingAncestorInstead = true;
  }
  String out;
  if (const auto* c = dynamic_cast<const Component*>(source)) {
    // With SerializeExceptRoot the object last set as root_ goes out unnamed while its children
    // keep their names. The remaining state writes no names.
    const bool writeName =
        serializeNamesState_ == SerializeNamesState::SerializeAll ||
        (serializeNamesState_ == SerializeNamesState::SerializeExceptRoot && c != root_);
    if (writeName && !c->Name().empty())
      AppendAttribute(out, prefix, u"Name", foundation::XMLEscape(c->Name()));
  }
  WriteProperties(*source, prefix, ancestor, out, context);
  if (const auto* memo = dynamic_cast<const CustomMemoView*>(source)) {
    // A closing line break is cut from both texts before they are compared, so "Total" and "Total"
    // followed by a break count as equal and the attribute is left out.
    String text = memo->GetText();
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
      text.resize(text.size() - 2);
    const auto* ancestorMemo = dynamic_cast<const CustomMemoView*>(ancestor);
    bool skip = false;
    if (ancestor && !context.WritingAncestorInstead) {
      // An ancestor that is no text object counts as having an empty text, so only a non-empty
      // text is written against it.
      String other = ancestorMemo ? ancestorMemo->GetText() : String();
      if (other.size() >= 2 && other.compare(other.size() - 2, 2, u"\r\n") == 0)
        other.resize(other.size() - 2);
      skip = other == text;
    }
    if (!skip) AppendAttribute(out, prefix, u"Text", foundation::XMLEscape(text));
  }
  bool empty = true;
  const String hex = PropDataOf(*source, empty);
  if (!empty) {
    // A component that handles its nested properties writes them as elements in WriteElement, so
    // while that handling is on its binary data is not written as well.
    bool skip = false;
    if (component &&
        component->RfComponentStyle().Has(ComponentStyleFlag::HandlesNestedProperties) &&
        handleNestedProperties_)
      skip = true;
    if (!skip && ancestor && !context.WritingAncestorInstead) {
      // The ancestor's defined properties are written with the same root, so that references are
      // formed alike, and the two byte streams are compared by their CRC32.
      core::MemoryStream mine, theirs;
      foundation::HexToStream(hex, mine);
      platform::components::Writer writer(theirs);
      writer.SetRoot(owner_);
      writer.WriteDefinedProperties(*ancestor);
      skip = foundation::StreamCRC32(mine) == foundation::StreamCRC32(theirs);
    }
    if (!skip) AppendAttribute(out, prefix, u"PropData", hex);
  }
  if (auto* custom =
          dynamic_cast<ICustomSerializablePersistent*>(const_cast<Persistent*>(source))) {
    String name(prefix);
    String value;
    // The object receives the prefix as the start of the name and may extend it. An empty name or
    // value writes nothing, and the value is not escaped here.
    custom->WriteCustomAttribute(name, value, serializeState_);
    if (!name.empty() && !value.empty()) {
      out += u' ';
      out += name;
      out += u"=\"";
      out += value;
      out += u'"';
    }
  }
  return out;
}

// Collects what the object writes beyond its published properties, as hex digits. ReadPropData
// reads it back with the same owner_ as root. The flag tells the caller that there was nothing to
// write.
String XMLSerializer::PropDataOf(const Persistent& object, bool& empty) {
  core::MemoryStream stream;
  platform::components::Writer writer(stream);
  writer.SetRoot(owner_);
  writer.WriteDefinedProperties(object);
  empty = stream.Size() == 0;
  return empty ? String() : foundation::StreamToHex(stream);
}

void XMLSerializer::WriteProperties(const Persistent& object, StringView prefix,
                                    const Persistent* ancestor, String& out,
                                    const WriteContext& context) {
  for (const PropertyInfo* p : object.GetClassInfo().Properties())
    if (p->IsStored(object)) WriteProperty(object, *p, prefix, ancestor, out, context);
}

// Decides whether a property is written at all. Where the ancestor has the same property, its
// value is the yardstick and the default plays no part: with a default of 0, an ancestor's 5 and
// an own value of 0, the 0 is written, as leaving it out would mean 5.
void XMLSerializer::WriteProperty(const Persistent& object, const PropertyInfo& prop,
                                  StringView prefix, const Persistent* ancestor, String& out,
                                  const WriteContext& context) {
  const PropertyInfo* ap = SameProperty(ancestor, prop);
  switch (prop.Kind) {
    case PropertyKind::Integer:
    case PropertyKind::Char:
    case PropertyKind::WideChar:
    case PropertyKind::Enumeration:
    case PropertyKind::Set:
    case PropertyKind::Int64: {
      const int64_t v = prop.GetOrdinal(object);
      if (ap) {
        if (ap->GetOrdinal(*ancestor) == v) return;
      } else if (!serializeDefaultValues_ && prop.Default && *prop.Default == v) {
        return;
      }
      String text;
      if (prop.Kind == PropertyKind::Enumeration) {
        text = prop.Enum ? prop.Enum->NameOf(v) : String();
        // A value without a name goes out as a number, and the reader accepts either form.
        if (text.empty()) text = core::IntToStr(v);
      } else {
        // An Integer is cut to signed 32 bits, the range the reader accepts: an ordinal of
        // 4294967295 goes out as -1.
        text = core::IntToStr(prop.Kind == PropertyKind::Integer ? static_cast<int32_t>(v) : v);
      }
      AppendAttribute(out, prefix, prop.Name, text);
      return;
    }
    case PropertyKind::Float: {
      const long double v = prop.GetFloat(object);
      // Differences below a millionth count as none, so 10.0000004 against an ancestor's 10 is
      // left out. Without an ancestor a float is written whatever its value.
      if (ap && std::fabs(static_cast<double>(v - ap->GetFloat(*ancestor))) < 0.000001) return;
      AppendAttribute(out, prefix, prop.Name,
                      core::FloatToStr(static_cast<double>(v), decimalSeparator_, 15));
      return;
    }
    case PropertyKind::String: {
      const String v = prop.GetString(object);
      // An empty string is left out only when there is no ancestor. Against a filled ancestor it
      // must be written, or the ancestor's text would come through.
      if (ap) {
        if (ap->GetString(*ancestor) == v) return;
      } else if (v.empty() && !serializeDefaultValues_) {
        return;
      }
      AppendAttribute(out, prefix, prop.Name, foundation::XMLEscape(v));
      return;
    }
    case PropertyKind::Variant: {
      const core::Variant v = prop.GetVariant(object);
      if (ap && ap->GetVariant(*ancestor) == v) return;
      AppendAttribute(out, prefix, prop.Name,
                      foundation::XMLEscape(VariantAttributeText(v, decimalSeparator_)));
      return;
    }
    case PropertyKind::Component: {
      const platform::components::Component* ref = prop.GetComponent(object);
      const platform::components::Component* reportOwner =
          dynamic_cast<const Report*>(owner_) ? owner_->Owner() : nullptr;
      const platform::components::Component* theirs = ap ? ap->GetComponent(*ancestor) : nullptr;
      if (!ref) {
        if (theirs) AppendAttribute(out, prefix, prop.Name, u"nil");
        return;
      }
      // The reference is stored as a name relative to owner_. One that cannot be named from there
      // is not written.
      const String name = foundation::ReferenceName(ref, owner_, reportOwner);
      if (name.empty()) return;
      if (theirs) {
        // The ancestor's reference is named relative to the ancestor's own report.
        const auto* ancestorComponent = dynamic_cast<const Component*>(ancestor);
        const Component* theirOwner =
            ancestorComponent && ancestorComponent->GetReport()
                ? static_cast<const Component*>(ancestorComponent->GetReport())
                : owner_;
        const platform::components::Component* theirReportOwner =
            dynamic_cast<const Report*>(theirOwner) ? theirOwner->Owner() : nullptr;
        // Names are compared, not pointers: an object that refers to "Data1" in its own report and
        // an ancestor that refers to "Data1" in another hold the same reference.
        if (foundation::ReferenceName(theirs, theirOwner, theirReportOwner) == name) return;
      }
      AppendAttribute(out, prefix, prop.Name, foundation::XMLEscape(name));
      return;
    }
    case PropertyKind::Object: {
      const Persistent* held = prop.GetObject(object);
      // A component held by an object property is not written as a nested value; only plain
      // persistent objects are unfolded here.
      if (!held || dynamic_cast<const platform::components::Component*>(held)) return;
      const Persistent* theirs = ap ? ap->GetObject(*ancestor) : nullptr;
      if (const auto* list = dynamic_cast<const platform::components::StringList*>(held)) {
        // A string list becomes a single attribute whose name ends in ".Text", the form
        // ApplyAttribute looks for.
        const String text = StringListText(*list);
        const auto* other = dynamic_cast<const platform::components::StringList*>(theirs);
        if (other && StringListText(*other) == text) return;
        AppendAttribute(out, prefix, prop.Name + u".Text", foundation::XMLEscape(text));
        return;
      }
      // Each level adds its name and a dot to the prefix, so the size of a held "Font" goes out as
      // "Font.Size". The ancestor's matching object goes along, and where it is null the defaults
      // decide.
      const String nested = String(prefix) + prop.Name + u".";
      WriteProperties(*held, nested, theirs, out, context);
      bool empty = true;
      const String hex = PropDataOf(*held, empty);
      if (!empty) AppendAttribute(out, nested, u"PropData", hex);
      return;
    }
    case PropertyKind::Method:
      return;
  }
}

void XMLSerializer::WriteElement(foundation::XMLItem& item, Component& component, bool isRoot,
                                 bool saveChildren) {
  Component* ancestor =
      OnGetAncestor && !component.Name().empty() ? OnGetAncestor(component.Name()) : nullptr;
  // A child that has an ancestor is written as "inherited" instead of its class. ReadChild then
  // looks for an existing object of that name and creates none.
  item.SetName(ancestor && !isRoot ? String(u"inherited") : component.ClassName());
  const AncestorEvent saved = std::move(OnGetAncestor);
  // The ancestor is already known, and a null answer counts too: with the event still set,
  // ObjToXML would ask a second time. It is put back on both ways out because the children need
  // it.
  OnGetAncestor = nullptr;
  try {
    item.SetText(core::TrimLeft(ObjToXML(component, u"", ancestor)));
  } catch (...) {
    OnGetAncestor = saved;
    throw;
  }
  OnGetAncestor = saved;
  if (handleNestedProperties_ &&
      component.RfComponentStyle().Has(ComponentStyleFlag::HandlesNestedProperties))
    component.WriteNestedProperties(item, ancestor);
  if (!saveChildren) return;
  // Children follow in their order under the parent, each written with its own subtree before the
  // next begins.
  for (int32_t i = 0; i < component.ObjectCount(); ++i)
    WriteElement(*item.Add(), *component.ObjectAt(i), false, true);
}

void XMLSerializer::WriteRootComponent(Component& root, bool saveChildren,
                                       foundation::XMLItem* item) {
  std::unique_ptr<foundation::XMLDocument> document;
  // Without an item the serializer makes its own document, and only that document is saved to the
  // stream at the end. With an item the caller's tree is filled and the stream is left alone.
  if (!item) {
    document = std::make_unique<foundation::XMLDocument>();
    document->SetAutoIndent(true);
    item = &document->Root();
  }
  // An owner set earlier stays, since it decides how references are named, while root_ is set anew
  // for each call.
  if (!owner_) owner_ = &root;
  root_ = &root;
  decimalSeparator_ = platform::text::UserFormatSettings().DecimalSeparator;
  WriteElement(*item, root, true, saveChildren);
  if (OnSaveCustomDataEvent) OnSaveCustomDataEvent(*item->Add(u"RpCustomData"));
  if (document && stream_) document->SaveToStream(*stream_);
}

String XMLSerializer::WriteComponentStr(Component& component, Component* ancestor) {
  // The blank that precedes every attribute separates the class name from the first one, so the
  // parts are joined as they are. ReadComponentStr takes this form.
  return component.ClassName() + ObjToXML(component, u"", ancestor);
}

void XMLSerializer::WriteComponent(Component& component, Component* ancestor) {
  if (!stream_) return;
  const std::string bytes = "<" + core::U8(WriteComponentStr(component, ancestor)) + "/>";
  stream_->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// ---- reading ---------------------------------------------------------------

struct XMLSerializer::AttributeTarget {
  // Casts are made on first request and remembered. The flags record that a cast was tried, so a
  // null result is not looked up again.
  explicit AttributeTarget(Persistent& top) : Top(top) {}
  explicit AttributeTarget(Component& top) : Top(top), component_(&top), componentCast_(true) {}
  // For a caller that knows the types already: no cast is made later, so the memo pointer must be
  // the top object itself, or null when that is no text object.
  AttributeTarget(Component& top, CustomMemoView* memo, bool report)
      : Top(top),
        component_(&top),
        memo_(memo),
        componentCast_(true),
        memoCast_(true),
        report_(report),
        reportCast_(true) {}
  Component* AsComponent() {
    if (!componentCast_) component_ = dynamic_cast<Component*>(&Top);
    componentCast_ = true;
    return component_;
  }
  CustomMemoView* AsMemo() {
    if (!memoCast_) memo_ = dynamic_cast<CustomMemoView*>(&Top);
    memoCast_ = true;
    return memo_;
  }
  bool IsReport() {
    if (!reportCast_) report_ = dynamic_cast<Report*>(&Top) != nullptr;
    reportCast_ = true;
    return report_;
  }

  Persistent& Top;

 private:
  Component* component_ = nullptr;
  CustomMemoView* memo_ = nullptr;
  bool componentCast_ = false;
  bool memoCast_ = false;
  bool report_ = false;
  bool reportCast_ = false;
};

void XMLSerializer::XMLToObj(StringView text, Persistent& object) {
  AttributeTarget target(object);
  ApplyText(text, target);
}

// Walks the text as name="value" pairs and hands each to ApplyAttribute. Blanks around the name
// are dropped, so 'l = "5"' sets l. Reading ends without a message at a pair that lacks its equals
// sign, its name or its opening quote.
void XMLSerializer::ApplyText(StringView text, AttributeTarget& target) {
  size_t pos = 0;
  const size_t n = text.size();
  while (pos < n) {
    while (pos < n && text[pos] == u' ') ++pos;
    const size_t eq = text.find(u'=', pos);
    if (eq == StringView::npos) return;
    size_t nameEnd = eq;
    while (nameEnd > pos && text[nameEnd - 1] == u' ') --nameEnd;
    const StringView name = text.substr(pos, nameEnd - pos);
    if (name.empty()) return;
    const size_t open = text.find(u'"', eq + 1);
    if (open == StringView::npos) return;
    size_t close = text.find(u'"', open + 1);
    // A value without a closing quote runs to the end of the text and is still applied; the
    // position then lies past the end and the loop stops.
    if (close == StringView::npos) close = n;
    const StringView value = text.substr(open + 1, close - open - 1);
    pos = close + 1;
    // One bad attribute adds a message and the next is read as usual. Running out of memory is no
    // fault of the attribute and goes on to the caller.
    try {
      ApplyAttribute(target, name, value);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      errors_->Add(FailureMessage(e));
    }
  }
}

// Tries the one-letter names first, then follows the dots to a nested object, then treats Text,
// PropData and a report's Name apart, and only then looks for a property. What is left goes to the
// object's custom attributes.
void XMLSerializer::ApplyAttribute(AttributeTarget& target, StringView name, StringView value) {
  Persistent& top = target.Top;
  // Casts are taken only where an attribute needs them, once an object: pages are rebuilt
  // from thousands of attributes, and a cast walks the class hierarchy each time.
  if (name.size() == 1) {
    switch (name[0]) {
      case u'l':
        if (Component* component = target.AsComponent())
          component->SetLeft(foundation::TextToFloat(value));
        return;
      case u't':
        if (Component* component = target.AsComponent())
          component->SetTop(foundation::TextToFloat(value));
        return;
      case u'w':
        if (Component* component = target.AsComponent())
          component->SetWidth(foundation::TextToFloat(value));
        return;
      case u'h':
        if (Component* component = target.AsComponent())
          component->SetHeight(foundation::TextToFloat(value));
        return;
      case u'x':
      case u'u':
        // A text without references is set from the attribute text itself.
        if (CustomMemoView* memo = target.AsMemo()) {
          // Both letters set the text, but only "u" in an old-format document has its characters
          // turned back into UTF-8 bytes.
          const bool old = name[0] == u'u' && oldFormat_;
          if (!old && value.find(u'&') == StringView::npos) {
            memo->SetText(value);
            return;
          }
          const String text = foundation::XMLUnescape(value);
          memo->SetText(old ? DecodeOldUTF8(text) : text);
        }
        return;
      default:
        break;
    }
  }
  Persistent* current = &top;
  StringView rest = name;
  String path;
  // For "Font.Size" one round moves current to the font, leaves "Size" in rest and "Font." in
  // path. A part that names no held object ends the walk with a dot still in rest, so no property
  // is searched for below.
  for (size_t dot = rest.find(u'.'); dot != StringView::npos; dot = rest.find(u'.')) {
    const PropertyInfo* p = current->GetClassInfo().FindProperty(rest.substr(0, dot));
    Persistent* held = p && p->Kind == PropertyKind::Object ? p->GetObject(*current) : nullptr;
    if (!held) break;
    path += rest.substr(0, dot + 1);
    current = held;
    rest = rest.substr(dot + 1);
  }
  if (core::AsciiEqualsIgnoreCase(rest, u"Text")) {
    // A text object is no string list: its own text is set without a cast that fails.
    CustomMemoView* own = current == &top ? target.AsMemo() : nullptr;
    if (auto* list = own ? nullptr : dynamic_cast<platform::components::StringList*>(current)) {
      list->SetText(foundation::XMLUnescape(value));
      return;
    }
    if (auto* memo = current == &top ? own : dynamic_cast<CustomMemoView*>(current)) {
      const String text = foundation::XMLUnescape(value);
      memo->SetText(oldFormat_ ? DecodeOldUTF8(text) : text);
      return;
    }
  } else if (core::AsciiEqualsIgnoreCase(rest, u"PropData")) {
    ReadPropData(*current, value);
    return;
  } else if (current == &top && core::AsciiEqualsIgnoreCase(rest, u"Name") && target.IsReport()) {
    // A report keeps the name it has; the one in the text is passed over.
    return;
  }
  const PropertyInfo* p =
      rest.find(u'.') == StringView::npos ? current->GetClassInfo().FindProperty(rest) : nullptr;
  if (!p) {
    // Custom attributes go to the top object under their full dotted name, even when part of the
    // path was resolved. An object without that interface drops the attribute silently.
    if (auto* custom = dynamic_cast<ICustomSerializablePersistent*>(&top))
      custom->ReadCustomAttribute(name, value);
    return;
  }
  if (!p->IsWritable()) return;
  ApplyValue(top, *current, *p, path, value);
}

// Converts the text by the property's kind and calls the setter. A text that does not convert
// throws; ApplyText turns that into a message, and the property keeps its value.
void XMLSerializer::ApplyValue(Persistent& top, Persistent& object, const PropertyInfo& prop,
                               StringView path, StringView value) {
  switch (prop.Kind) {
    case PropertyKind::Integer:
    case PropertyKind::Char:
    case PropertyKind::WideChar:
    case PropertyKind::Set: {
      int32_t v = 0;
      if (!core::TryStrToInt(value, v)) ThrowNotInteger(value);
      int64_t ordinal = v;
      if (prop.Kind == PropertyKind::Set) {
        const int32_t members = prop.Enum ? prop.Enum->Count() : 32;
        // Bits beyond the set's members are dropped: with 3 members the mask is 7, so 13 becomes
        // 5. At 32 members the mask is given outright, because shifting a 32-bit value by 32 is
        // undefined.
        const uint32_t mask = members >= 32 ? 0xFFFFFFFFu : (1u << members) - 1;
        ordinal = static_cast<uint32_t>(v) & mask;
      }
      prop.SetOrdinal(object, ordinal);
      return;
    }
    case PropertyKind::Int64: {
      int64_t v = 0;
      if (!core::TryStrToInt64(value, v)) ThrowNotInteger(value);
      prop.SetOrdinal(object, v);
      return;
    }
    case PropertyKind::Enumeration: {
      int32_t v = 0;
      const int32_t count = prop.Enum ? prop.Enum->Count() : 0;
      // The text may be a number or a member's name. Either must lie within the enumeration's
      // count, and without type information the count is 0, so everything is refused.
      if (!core::TryStrToInt(value, v)) v = prop.Enum ? prop.Enum->ValueOf(value) : -1;
      if (v < 0 || v >= count)
        throw core::ConvertException(core::Format(u"'%s' is not a valid value of %s",
                                                  {value, prop.Enum ? prop.Enum->Name : u""}));
      prop.SetOrdinal(object, v);
      return;
    }
    case PropertyKind::Float:
      prop.SetFloat(object, foundation::TextToFloat(foundation::XMLUnescape(value)));
      return;
    case PropertyKind::String:
      prop.SetString(object, foundation::XMLUnescape(value));
      return;
    case PropertyKind::Variant:
      prop.SetVariant(object, core::Variant(foundation::XMLUnescape(value)));
      return;
    case PropertyKind::Component:
      // The named object may stand further on in the document, so the reference waits for
      // ResolveFixups. The top object and the path are kept along with the direct pointer.
      fixups_.push_back(
          FixupItem{&object, &prop, foundation::XMLUnescape(value), &top, String(path)});
      return;
    case PropertyKind::Object:
    // A held object is reached through dotted names, so a bare value for it means nothing and is
    // passed over.
    case PropertyKind::Method:
      return;
  }
}

void XMLSerializer::ReadPropData(Persistent& object, StringView hex) {
  try {
    if (auto* variable = dynamic_cast<Variable*>(&object)) {
      const StringView text = hex == kOldEmptyVariable ? StringView(kOldDefaultVariable) : hex;
      core::MemoryStream bytes;
      foundation::HexToStream(text, bytes);
      const std::vector<uint8_t>& data = bytes.Data();
      // A variable's data is not read as properties: the first 8 bytes are skipped and the rest
      // becomes its value as UTF-8 text. Seven bytes leave the value alone, exactly eight give an
      // empty text.
      if (data.size() < 8) return;
      variable->SetValue(core::Variant(platform::text::Encoding::UTF8().GetString(
          std::span<const uint8_t>(data.data() + 8, data.size() - 8))));
      return;
    }
    core::MemoryStream bytes;
    foundation::HexToStream(hex, bytes);
    bytes.SetPosition(0);
    platform::components::Reader reader(bytes);
    reader.SetRoot(owner_);
    // References inside the binary data are resolved at once through FindReferenced and are not
    // queued as fixups.
    reader.OnFindComponent = [this](StringView name) -> platform::components::Component* {
      return FindReferenced(name);
    };
    while (!reader.AtEnd()) reader.ReadProperty(object);
  } catch (const std::exception&) {
    // Extra binary properties that cannot be read are dropped without a message.
  }
}

Component* XMLSerializer::FindReferenced(StringView name) const {
  if (name.empty()) return nullptr;
  // The owner's own objects come first and the general component search second. A failed search
  // counts as not found, and so does a component that is no report Component.
  if (owner_)
    if (Component* c = owner_->FindObject(name)) return c;
  try {
    return dynamic_cast<Component*>(foundation::FindComponent(owner_, name));
  } catch (const std::exception&) {
    return nullptr;
  }
}

void XMLSerializer::ReadElement(Component& object, foundation::XMLItem& item,
                                const PreparedAttributes* text) {
  object.SetIsLoading(true);
  // The object is listed before anything is read into it, so FinishLoaded reaches it even when
  // reading breaks off. Parents therefore stand before their children in the list.
  loaded_.push_back(&object);
  AttributeTarget target(object);
  // Attributes are applied before the children are read. When the prepared form does not fit the
  // object's class, nothing of it has been applied and the element's text is read instead.
  if (!text || !ApplyPreparedText(target, *text)) ApplyText(item.Text(), target);
  const bool nested = handleNestedProperties_ &&
                      object.RfComponentStyle().Has(ComponentStyleFlag::HandlesNestedProperties);
  for (int32_t i = 0; i < item.Count(); ++i) {
    foundation::XMLItem& child = *item.GetItems(i);
    if (foundation::XMLSameName(child.Name(), u"RpCustomData")) {
      if (GetCustomDataEvent) GetCustomDataEvent(child);
      continue;
    }
    // The object may claim a child element as one of its nested properties; only what it declines
    // is read as a child object.
    if (nested && object.ReadNestedProperty(child)) continue;
    ReadChild(object, child);
  }
}

// Finds or makes the object an element stands for, then reads the element into it. "inherited"
// needs an object that exists; a class name may reuse one under this parent, take one the report
// kept or create a new one.
void XMLSerializer::ReadChild(Component& parent, foundation::XMLItem& item) {
  const bool inherited = foundation::XMLSameName(item.Name(), u"inherited");
  const platform::components::ClassInfo* info = nullptr;
  if (!inherited) {
    info = FindReportClass(item.Name());
    if (!info || !info->CanCreate() || !info->InheritsFrom(Component::StaticClassInfo())) {
      errors_->Add(foundation::ResourceString(u"xrCantFindClass") + u" " + item.Name());
      return;
    }
  }
  Component* component = nullptr;
  if (serializeNamesState_ != SerializeNamesState::NeverSerialize) {
    const String name = item.GetProp(u"Name");
    if (!name.empty()) {
      // With a report at hand the search covers the whole report, otherwise only the owner's
      // objects.
      Report* report = owner_ ? owner_->GetReport() : nullptr;
      if (report)
        component = dynamic_cast<Component*>(report->FindComponent(name));
      else if (owner_)
        component = owner_->FindObject(name);
    }
  }
  // A class element describes an object at this place: one of that name elsewhere in
  // the report is another object, which a copy must not overwrite.
  if (!inherited && component && component->Parent() != &parent) component = nullptr;
  if (inherited) {
    // An inherited element whose object is not found is dropped without a message, together with
    // its children.
    if (!component) return;
    // The file's order of inherited objects wins.
    if (Component* p = component->Parent()) {
      component->SetParent(nullptr);
      component->SetParent(p);
    }
  } else if (!component) {
    // After a run the report reads its template into the objects it had.
    Report* report = owner_ ? owner_->GetReport() : nullptr;
    // Kept objects are matched by name and class, so they are asked for only when names are
    // serialized.
    if (report && serializeNamesState_ != SerializeNamesState::NeverSerialize)
      if (Component* kept = report->TakeReusableObject(item.GetProp(u"Name"), *info)) {
        kept->SetParent(&parent);
        ReadElement(*kept, item);
        return;
      }
    Persistent* made = info->Create(&parent);
    component = dynamic_cast<Component*>(made);
    // What the class made is no report Component, so it is deleted here and reported like an
    // unknown class.
    if (!component) {
      delete made;
      errors_->Add(foundation::ResourceString(u"xrCantFindClass") + u" " + item.Name());
      return;
    }
  }
  ReadElement(*component, item);
}

// Sets the references collected while reading, now that the objects they name exist. One that
// finds no target, no way back to its object or no setter is dropped without a message.
void XMLSerializer::ResolveFixups() {
  std::vector<FixupItem> pending;
  // Swapping first leaves the member list empty, so a setter that reads more text queues into a
  // fresh list and does not disturb the loop.
  pending.swap(fixups_);
  for (const FixupItem& f : pending) {
    // The waiting object is reached again from its root, in case a setter replaced a
    // nested object after the reference was read.
    Persistent* object = f.Root ? f.Root : f.Obj;
    StringView path = f.Path;
    // The path ends in a dot: "Font." leads to the font and leaves an empty rest, which ends the
    // loop. An empty path means the root itself.
    for (size_t dot = path.find(u'.'); object && dot != StringView::npos; dot = path.find(u'.')) {
      const PropertyInfo* p = object->GetClassInfo().FindProperty(path.substr(0, dot));
      object = p && p->Kind == PropertyKind::Object ? p->GetObject(*object) : nullptr;
      path = path.substr(dot + 1);
    }
    if (!object || !f.PropInfo->SetComponent) continue;
    Component* target = FindReferenced(f.Value);
    if (!target) continue;
    // The setter takes any component, so a target outside the property's declared class is turned
    // away here.
    if (f.PropInfo->ValueClass && !target->GetClassInfo().InheritsFrom(*f.PropInfo->ValueClass))
      continue;
    try {
      f.PropInfo->SetComponent(*object, target);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      errors_->Add(FailureMessage(e));
    }
  }
}

void XMLSerializer::FinishLoaded() {
  std::vector<Component*> loaded;
  // The list is emptied before any Loaded runs, so a nested read starts with its own.
  loaded.swap(loaded_);
  for (Component* c : loaded) {
    c->SetIsLoading(false);
    // Objects are finished in reading order, a parent before its children, so those further on
    // still count as loading during this call. A report gets its flag cleared but no Loaded call.
    if (!dynamic_cast<Report*>(c)) c->Loaded();
  }
}

void XMLSerializer::ReadRootComponent(Component& root, foundation::XMLItem& item,
                                      const PreparedAttributes& rootText) {
  ReadRootItem(root, item, &rootText);
}

void XMLSerializer::ReadRootComponent(Component& root, foundation::XMLItem* item) {
  std::unique_ptr<foundation::XMLDocument> document;
  if (!item) {
    if (!stream_) return;
    document = std::make_unique<foundation::XMLDocument>();
    document->LoadFromStream(*stream_);
    // The document itself tells whether it is in the old format. For an item passed in, the
    // setting already made stays in force.
    oldFormat_ = document->OldVersion();
    item = &document->Root();
  }
  ReadRootItem(root, *item, nullptr);
}

void XMLSerializer::ReadRootItem(Component& root, foundation::XMLItem& item,
                                 const PreparedAttributes* rootText) {
  if (!owner_) owner_ = &root;
  root_ = &root;
  decimalSeparator_ = platform::text::UserFormatSettings().DecimalSeparator;
  try {
    ReadElement(root, item, rootText);
    // References are set while all objects still count as loading, and only then does FinishLoaded
    // release them.
    ResolveFixups();
  } catch (...) {
    // After a failure the waiting references are dropped, since the objects they point to may not
    // outlive it. The loading flags are still cleared before the error goes on.
    fixups_.clear();
    FinishLoaded();
    throw;
  }
  FinishLoaded();
}

Component* XMLSerializer::ReadComponentStr(Component* root, StringView text, bool noFixup) {
  const String trimmed = core::Trim(text);
  if (trimmed.empty()) return nullptr;
  // The class name ends at the first blank. A text without blanks is a class without attributes.
  const size_t blank = trimmed.find(u' ');
  const StringView className = StringView(trimmed).substr(0, blank);
  const StringView attributes =
      blank == String::npos ? StringView() : StringView(trimmed).substr(blank + 1);
  const platform::components::ClassInfo* info = FindReportClass(className);
  if (!info || !info->CanCreate() || !info->InheritsFrom(Component::StaticClassInfo())) {
    errors_->Add(foundation::ResourceString(u"xrCantFindClass") + u" " + String(className));
    return nullptr;
  }
  Persistent* made = info->Create(root);
  auto* component = dynamic_cast<Component*>(made);
  if (!component) {
    delete made;
    return nullptr;
  }
  // Without an owner or a root the new component becomes the owner itself, so references are
  // looked up within it.
  if (!owner_) owner_ = root ? root : component;
  component->SetIsLoading(true);
  XMLToObj(attributes, *component);
  component->SetIsLoading(false);
  // With noFixup the references stay queued, where CopyFixupList can fetch them for a later pass.
  if (!noFixup) ResolveFixups();
  if (!dynamic_cast<Report*>(component)) component->Loaded();
  return component;
}

// Splits and decodes a text once so that many objects can be made from it. It repeats the scan of
// ApplyText, but where that one would stop or guess, this returns with whole_ unset and the text
// is later read in the plain way.
std::shared_ptr<const PreparedAttributes> XMLSerializer::PrepareAttributes(String text) {
  using Kind = PreparedAttributes::Kind;
  auto prepared = std::make_shared<PreparedAttributes>();
  prepared->text_ = std::move(text);
  // The view points into the prepared object's own copy, so that text must not change from here
  // on.
  const StringView t = prepared->text_;
  const size_t blank = t.find(u' ');
  prepared->classSize_ = blank == StringView::npos ? t.size() : blank;
  const platform::components::ClassInfo* info = FindReportClass(t.substr(0, prepared->classSize_));
  // Texts with blanks around them, classes that cannot be made and texts that break off
  // inside an attribute are read as one text with what follows them.
  if (t.empty() || core::Trim(t).size() != t.size() || !info || !info->CanCreate() ||
      !info->InheritsFrom(Component::StaticClassInfo()))
    return prepared;
  prepared->class_ = info;
  size_t pos = blank == StringView::npos ? t.size() : blank + 1;
  const size_t n = t.size();
  while (pos < n) {
    while (pos < n && t[pos] == u' ') ++pos;
    if (pos >= n) break;
    const size_t eq = t.find(u'=', pos);
    if (eq == StringView::npos) return prepared;
    size_t nameEnd = eq;
    while (nameEnd > pos && t[nameEnd - 1] == u' ') --nameEnd;
    if (nameEnd == pos) return prepared;
    const size_t open = t.find(u'"', eq + 1);
    if (open == StringView::npos) return prepared;
    const size_t close = t.find(u'"', open + 1);
    if (close == StringView::npos) return prepared;
    PreparedAttributes::Attribute a;
    // Positions into the text are stored instead of copies. In 'Xx Left="5"' the name starts at 3
    // with length 4 and the value at 9 with length 1.
    a.NameAt = pos;
    a.NameSize = nameEnd - pos;
    a.ValueAt = open + 1;
    a.ValueSize = close - open - 1;
    pos = close + 1;
    const StringView name = t.substr(a.NameAt, a.NameSize);
    const StringView value = t.substr(a.ValueAt, a.ValueSize);
    // What ApplyAttribute treats apart stays with it; a plain property of the class is
    // decoded now, unless decoding fails (ApplyAttribute then reports it).
    const PropertyInfo* p = nullptr;
    if (name.size() > 1 && name.find(u'.') == StringView::npos &&
        !core::AsciiEqualsIgnoreCase(name, u"Text") &&
        !core::AsciiEqualsIgnoreCase(name, u"PropData") &&
        !core::AsciiEqualsIgnoreCase(name, u"Name"))
      p = info->FindProperty(name);
    if (name.size() == 1 &&
        (name[0] == u'l' || name[0] == u't' || name[0] == u'w' || name[0] == u'h')) {
      // A component's bounds (the names ApplyAttribute reads as Left, Top, Width, Height).
      try {
        a.Float = foundation::TextToFloat(value);
        a.Decoded = name[0] == u'l'   ? Kind::Left
                    : name[0] == u't' ? Kind::Top
                    : name[0] == u'w' ? Kind::Width
                                      : Kind::Height;
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception&) {
        // A bound that does not convert stays generic, so ApplyAttribute fails on it again for
        // each object and the message appears as it would from the text.
        a.Decoded = Kind::Generic;
      }
    } else if (core::AsciiEqualsIgnoreCase(name, u"Text")) {
      // The text is only unescaped here. Whether it also needs the old decoding depends on the
      // serializer that applies it, not on this text.
      a.Text = foundation::XMLUnescape(value);
      a.Decoded = Kind::MemoText;
    } else if (core::AsciiEqualsIgnoreCase(name, u"Name")) {
      const PropertyInfo* named = info->FindProperty(name);
      if (named && named->IsWritable() && named->Kind == PropertyKind::String) {
        a.Text = foundation::XMLUnescape(value);
        a.Property = named;
        a.Decoded = Kind::Name;
      }
    } else if (p && !p->IsWritable()) {
      a.Property = p;
      a.Decoded = Kind::Skip;
    } else if (p) {
      a.Decoded = DecodePlain(*p, value, a);
      if (a.Decoded != Kind::Generic) a.Property = p;
    }
    prepared->attributes_.push_back(std::move(a));
  }
  prepared->whole_ = true;
  // The order matters: nested names must be decoded before MarkUnchanged applies the attributes,
  // and its marks must be set before the list for newly made objects is built.
  PrepareNested(*prepared);
  MarkUnchanged(*prepared);
  for (size_t i = 0; i < prepared->attributes_.size(); ++i)
    if (!prepared->attributes_[i].Unchanged) prepared->onMade_.push_back(static_cast<uint32_t>(i));
  return prepared;
}

// Makes the same conversions as ApplyValue but stores the result instead of setting it. The two
// must stay in step, or an object made from prepared attributes would differ from one read from
// text. A text that does not convert gives Generic, not an error.
PreparedAttributes::Kind XMLSerializer::DecodePlain(const PropertyInfo& p, StringView value,
                                                    PreparedAttributes::Attribute& a) {
  using Kind = PreparedAttributes::Kind;
  try {
    switch (p.Kind) {
      case PropertyKind::Integer:
      case PropertyKind::Char:
      case PropertyKind::WideChar:
      case PropertyKind::Set: {
        int32_t v = 0;
        if (!core::TryStrToInt(value, v)) return Kind::Generic;
        int64_t ordinal = v;
        if (p.Kind == PropertyKind::Set) {
          const int32_t members = p.Enum ? p.Enum->Count() : 32;
          const uint32_t mask = members >= 32 ? 0xFFFFFFFFu : (1u << members) - 1;
          ordinal = static_cast<uint32_t>(v) & mask;
        }
        a.Ordinal = ordinal;
        return Kind::Ordinal;
      }
      case PropertyKind::Int64: {
        int64_t v = 0;
        if (!core::TryStrToInt64(value, v)) return Kind::Generic;
        a.Ordinal = v;
        return Kind::Ordinal;
      }
      case PropertyKind::Enumeration: {
        int32_t v = 0;
        const int32_t count = p.Enum ? p.Enum->Count() : 0;
        if (!core::TryStrToInt(value, v)) v = p.Enum ? p.Enum->ValueOf(value) : -1;
        if (v < 0 || v >= count) return Kind::Generic;
        a.Ordinal = v;
        return Kind::Ordinal;
      }
      case PropertyKind::Float:
        a.Float = foundation::TextToFloat(foundation::XMLUnescape(value));
        return Kind::Float;
      case PropertyKind::String:
        a.Text = foundation::XMLUnescape(value);
        return Kind::String;
      case PropertyKind::Variant:
        a.Text = foundation::XMLUnescape(value);
        return Kind::Variant;
      // A reference must be queued for each object on its own, so there is nothing to decode in
      // advance.
      case PropertyKind::Component:
      case PropertyKind::Object:
      case PropertyKind::Method:
        return Kind::Generic;
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // ApplyAttribute reports it.
  }
  return Kind::Generic;
}

void XMLSerializer::PrepareNested(PreparedAttributes& prepared) {
  using Kind = PreparedAttributes::Kind;
  const StringView t = prepared.text_;
  const auto dotted = [&t](const PreparedAttributes::Attribute& a) {
    return t.substr(a.NameAt, a.NameSize).find(u'.') != StringView::npos;
  };
  if (std::none_of(prepared.attributes_.begin(), prepared.attributes_.end(), dotted)) return;
  // A dotted name sets a property of a nested object: which object that is, and its class,
  // are read off an object of the class that takes the attributes in turn.
  std::unique_ptr<Component> prototype = PrototypeOfPreparedClass(*prepared.class_);
  if (!prototype) return;
  // A separate reader takes the messages and fixups of this trial, so none of them reach a real
  // load.
  XMLSerializer reader;
  reader.owner_ = prototype.get();
  prototype->SetIsLoading(true);
  AttributeTarget target(*prototype);
  for (PreparedAttributes::Attribute& a : prepared.attributes_) {
    const StringView name = t.substr(a.NameAt, a.NameSize);
    const StringView value = t.substr(a.ValueAt, a.ValueSize);
    if (a.Decoded == Kind::Generic && dotted(a)) {
      std::vector<PreparedAttributes::Step> path;
      Persistent* current = prototype.get();
      StringView rest = name;
      for (size_t dot = rest.find(u'.'); current && dot != StringView::npos;
           dot = rest.find(u'.')) {
        const PropertyInfo* p = current->GetClassInfo().FindProperty(rest.substr(0, dot));
        Persistent* held = p && p->Kind == PropertyKind::Object ? p->GetObject(*current) : nullptr;
        // Each step keeps the property to follow and the class found behind it. ApplyPrepared
        // compares that class before it uses the decoded value.
        if (held) path.push_back({p, &held->GetClassInfo()});
        current = held;
        rest = rest.substr(dot + 1);
      }
      // Text and PropData of a nested object have their own handling in ApplyAttribute and stay
      // generic.
      const PropertyInfo* p = current && !core::AsciiEqualsIgnoreCase(rest, u"Text") &&
                                      !core::AsciiEqualsIgnoreCase(rest, u"PropData")
                                  ? current->GetClassInfo().FindProperty(rest)
                                  : nullptr;
      if (p && p->IsWritable()) {
        // Value holds how the nested value is stored, while Decoded says that a path must be
        // followed first.
        a.Value = DecodePlain(*p, value, a);
        if (a.Value != Kind::Generic) {
          a.Decoded = Kind::Nested;
          a.Property = p;
          a.Path = std::move(path);
        }
      }
    }
    try {
      // Every attribute is applied to the prototype, not only the dotted ones, because a setter
      // may exchange the nested object that later names pass through.
      reader.ApplyAttribute(target, name, value);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      // Reported when an object is read from the text.
    }
  }
  prototype->SetIsLoading(false);
}

// Tells whether the object already has the value an attribute would set. Kinds that are not
// compared here, such as variants, names and texts, give false and so are applied to every object.
bool XMLSerializer::HoldsValue(AttributeTarget& target, const PreparedAttributes::Attribute& a) {
  using Kind = PreparedAttributes::Kind;
  // -0 is no 0 here: setting it changes the object.
  const auto same = [](long double held, long double value) {
    // -0 and 0 compare equal, so the sign bit is checked as well.
    return held == value && std::signbit(held) == std::signbit(value);
  };
  const auto holds = [&a, &same](const Persistent& object, Kind kind) {
    const PropertyInfo& p = *a.Property;
    switch (kind) {
      case Kind::Ordinal:
        return p.GetOrdinal && p.GetOrdinal(object) == a.Ordinal;
      case Kind::Float:
        return p.GetFloat && same(p.GetFloat(object), a.Float);
      case Kind::String:
        return p.GetString && p.GetString(object) == a.Text;
      default:
        return false;
    }
  };
  switch (a.Decoded) {
    case Kind::Ordinal:
    case Kind::Float:
    case Kind::String:
      return holds(target.Top, a.Decoded);
    case Kind::Nested: {
      const Persistent* current = &target.Top;
      for (const PreparedAttributes::Step& step : a.Path) {
        const Persistent* held = step.Holder->GetObject(*current);
        // A nested object of another class than the one prepared for cannot be asked through these
        // property entries and counts as different.
        current = held && &held->GetClassInfo() == step.Class ? held : nullptr;
        if (!current) return false;
      }
      return holds(*current, a.Value);
    }
    case Kind::Left:
    case Kind::Top:
    case Kind::Width:
    case Kind::Height: {
      const Component* c = target.AsComponent();
      if (!c) return false;
      return same(a.Decoded == Kind::Left    ? c->Left()
                  : a.Decoded == Kind::Top   ? c->Top()
                  : a.Decoded == Kind::Width ? c->Width()
                                             : c->Height(),
                  a.Float);
    }
    default:
      return false;
  }
}

void XMLSerializer::MarkUnchanged(PreparedAttributes& prepared) {
  // Every object made from the text outside a tree meets each attribute in the state an
  // object made here meets it in. An attribute is left out on them when the value it sets
  // is the one held then and the object's whole written state stays as it was.
  std::unique_ptr<Component> prototype = PrototypeOfPreparedClass(*prepared.class_);
  if (!prototype) return;
  XMLSerializer reader;
  reader.owner_ = prototype.get();
  XMLSerializer writer;
  // With defaults written and no ancestor, fewer values are left out of the text, so a change back
  // to a default shows as well.
  writer.serializeDefaultValues_ = true;
  writer.owner_ = prototype.get();
  prototype->SetIsLoading(true);
  AttributeTarget target(*prototype, dynamic_cast<CustomMemoView*>(prototype.get()),
                         dynamic_cast<Report*>(prototype.get()) != nullptr);
  try {
    String state = writer.ObjToXML(*prototype, nullptr);
    for (PreparedAttributes::Attribute& a : prepared.attributes_) {
      // This must be asked before the attribute is applied; afterwards the value would match in
      // nearly every case.
      const bool holds = HoldsValue(target, a);
      reader.ApplyPrepared(target, prepared, a);
      String after = writer.ObjToXML(*prototype, nullptr);
      // An equal value is not enough, since a setter may change something else: the written state
      // must also stay the same and no message may have come up. With l="0" on an object whose
      // left is already 0, all three hold and the attribute can be left out.
      a.Unchanged = holds && after == state && reader.Errors().Count() == 0;
      state = std::move(after);
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    // What fails here fails on every object: each attribute is applied as written.
    for (PreparedAttributes::Attribute& a : prepared.attributes_) a.Unchanged = false;
  }
  prototype->SetIsLoading(false);
}

// Sets a decoded value without parsing. Cases that leave the switch by break fall through to
// ApplyAttribute with the original name and value, so an object the decoding does not fit still
// gets its attribute.
void XMLSerializer::ApplyPrepared(AttributeTarget& target, const PreparedAttributes& prepared,
                                  const PreparedAttributes::Attribute& a) {
  using Kind = PreparedAttributes::Kind;
  Persistent& top = target.Top;
  const auto set = [&a](Persistent& object, Kind kind) {
    switch (kind) {
      case Kind::Ordinal:
        a.Property->SetOrdinal(object, a.Ordinal);
        break;
      case Kind::Float:
        a.Property->SetFloat(object, a.Float);
        break;
      case Kind::String:
        a.Property->SetString(object, a.Text);
        break;
      case Kind::Variant:
        a.Property->SetVariant(object, core::Variant(a.Text));
        break;
      default:
        break;
    }
  };
  switch (a.Decoded) {
    case Kind::Skip:
      return;
    case Kind::Ordinal:
    case Kind::Float:
    case Kind::String:
    case Kind::Variant:
      set(top, a.Decoded);
      return;
    case Kind::Nested: {
      // The nested objects must be of the classes the text was prepared with.
      Persistent* current = &top;
      for (const PreparedAttributes::Step& step : a.Path) {
        Persistent* held = step.Holder->GetObject(*current);
        current = held && &held->GetClassInfo() == step.Class ? held : nullptr;
        if (!current) break;
      }
      if (current) {
        set(*current, a.Value);
        return;
      }
      break;
    }
    case Kind::Left:
    case Kind::Top:
    case Kind::Width:
    case Kind::Height:
      if (Component* component = target.AsComponent()) {
        if (a.Decoded == Kind::Left) component->SetLeft(a.Float);
        if (a.Decoded == Kind::Top) component->SetTop(a.Float);
        if (a.Decoded == Kind::Width) component->SetWidth(a.Float);
        if (a.Decoded == Kind::Height) component->SetHeight(a.Float);
      }
      return;
    case Kind::Name:
      // As when reading from text, a report does not take the name.
      if (!target.IsReport()) a.Property->SetString(top, a.Text);
      return;
    case Kind::MemoText:
      // Another object's Text is read as ApplyAttribute reads it.
      if (CustomMemoView* memo = target.AsMemo()) {
        memo->SetText(oldFormat_ ? DecodeOldUTF8(a.Text) : a.Text);
        return;
      }
      break;
    case Kind::Generic:
      break;
  }
  // The original strings are cut out of the prepared text again, which takes no copy.
  const StringView t = prepared.text_;
  ApplyAttribute(target, t.substr(a.NameAt, a.NameSize), t.substr(a.ValueAt, a.ValueSize));
}

bool XMLSerializer::ApplyPreparedText(AttributeTarget& target, const PreparedAttributes& prepared,
                                      bool textFollows, bool made) {
  // Properties are prepared for one class: an object of another is read from the text.
  if (!prepared.whole_ || &target.Top.GetClassInfo() != prepared.class_) return false;
  // When a text follows that replaces this one, setting it first would be wasted work. Only the
  // last attribute can be skipped, because no later prepared attribute could depend on it.
  const PreparedAttributes::Attribute* skipped =
      textFollows && !prepared.attributes_.empty() &&
              prepared.attributes_.back().Decoded == PreparedAttributes::Kind::MemoText &&
              target.AsMemo()
          ? &prepared.attributes_.back()
          : nullptr;
  const auto apply = [&](const PreparedAttributes::Attribute& a) {
    if (&a == skipped) return;
    try {
      ApplyPrepared(target, prepared, a);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      errors_->Add(FailureMessage(e));
    }
  };
  if (made) {
    // A newly made object outside a tree starts like the prototype did, so attributes marked as
    // changing nothing are left out. Any other object takes the whole list.
    for (const uint32_t i : prepared.onMade_) apply(prepared.attributes_[i]);
  } else {
    for (const PreparedAttributes::Attribute& a : prepared.attributes_) apply(a);
  }
  return true;
}

// Makes one object from prepared attributes followed by further attribute text, which is applied
// last and so wins over equal names. The steps match those of the version that takes a plain text.
Component* XMLSerializer::ReadComponentStr(Component* root, const PreparedAttributes& prepared,
                                           StringView more, bool noFixup) {
  // An incomplete preparation is joined with the rest by a blank and read as one text.
  if (!prepared.whole_)
    return ReadComponentStr(root, prepared.text_ + u" " + String(more), noFixup);
  Persistent* made = prepared.class_->Create(root);
  if (!made) return nullptr;
  PreparedAttributes::MadeType& type = prepared.made_;
  // The casts are made once for each type met and kept with the prepared text. While the class
  // goes on making the same type, only the type identity is compared.
  if (!type.Type || typeid(*made) != *type.Type) {
    auto* cast = dynamic_cast<Component*>(made);
    type = {&typeid(*made), cast != nullptr, dynamic_cast<Report*>(made) != nullptr,
            dynamic_cast<CustomMemoView*>(made) != nullptr};
  }
  if (!type.Component) {
    delete made;
    return nullptr;
  }
  // Objects of the type cast before: what they are is known.
  auto* component = static_cast<Component*>(made);
  if (!owner_) owner_ = root ? root : component;
  component->SetIsLoading(true);
  AttributeTarget target(*component, type.Memo ? static_cast<CustomMemoView*>(component) : nullptr,
                         type.Report);
  // "u" and "x" set a text object's text (ApplyAttribute), which no failure stops.
  const size_t first = std::min(more.find_first_not_of(u' '), more.size());
  // Only the tight form, such as u="Total", is recognised. With a blank before the equals sign the
  // prepared text is set first and then replaced, with the same result.
  const bool textFollows = more.size() - first >= 3 &&
                           (more[first] == u'u' || more[first] == u'x') &&
                           more[first + 1] == u'=' && more[first + 2] == u'"';
  // Only an object without a root matches the way the prototype was made. Under a parent it may
  // start out differently, so every attribute is applied.
  if (!ApplyPreparedText(target, prepared, textFollows, root == nullptr)) {
    // The class made an object of another class: its properties are looked up anew.
    const size_t start = std::min(prepared.classSize_ + 1, prepared.text_.size());
    ApplyText(StringView(prepared.text_).substr(start), target);
  }
  ApplyText(more, target);
  component->SetIsLoading(false);
  if (!noFixup) ResolveFixups();
  if (!type.Report) component->Loaded();
  return component;
}

Component* XMLSerializer::ReadComponent(Component* root) {
  if (!stream_) return nullptr;
  foundation::XMLReader reader(*stream_);
  foundation::XMLItem item;
  reader.ReadRootItem(item, true);
  // The element's name and attribute text joined by a blank give the form ReadComponentStr
  // expects.
  return ReadComponentStr(root, item.Name() + u" " + item.Text());
}

// Reads attributes into an object that already exists. It neither marks the object as loading nor
// calls Loaded, but its references are resolved at once.
void XMLSerializer::ReadPersistentStr(Component* root, Persistent& object, StringView text) {
  if (!owner_) owner_ = root;
  XMLToObj(text, object);
  ResolveFixups();
}

void XMLSerializer::CopyFixupList(std::vector<FixupItem>& list) const {
  // The items are appended and this serializer keeps its own. They hold plain pointers, so the
  // objects they name must still exist when the copies are used.
  list.insert(list.end(), fixups_.begin(), fixups_.end());
}

}  // namespace qv::report
