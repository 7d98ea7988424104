// The template schema: XSD node builders, the schema builder, the class extensions and
// the writer of the report template schema.
#include "reports/model/template/template_schema.h"

#include <algorithm>
#include <mutex>

#include "platform/components/collection.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/graphic.h"
#include "reports/foundation/lists.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/field_defs.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/styles/watermarks.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/tree/object_registry.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace pc = platform::components;
using Node = foundation::XMLItem;

namespace {

// Builds one attribute with a blank in front, so that results can be joined directly: name and
// Text give a blank followed by name="Text". The 4 reserved characters are the blank, the equals
// sign and two quotes. The value is inserted as it is, so callers pass text that needs no
// escaping.
String XsdAttr(StringView name, StringView value) {
  String s;
  s.reserve(name.size() + value.size() + 4);
  s += u' ';
  s += name;
  s += u"=\"";
  s += value;
  s += u'"';
  return s;
}

// The word is also the element name: CreateTypeExtension puts "xs:" before it.
StringView XsdDerivationWord(XSDTypeExtension d) {
  switch (d) {
    case XSDTypeExtension::teXSDRestriction:
      return u"restriction";
    case XSDTypeExtension::teXSDExtension:
      return u"extension";
    case XSDTypeExtension::teXSDSubstitution:
      return u"substitution";
  }
  return u"extension";
}

StringView XsdQualificationWord(XSDQualification q) {
  return q == XSDQualification::rfXSqualified ? u"qualified" : u"unqualified";
}

StringView XsdUseWord(XSDAttributeUse u) {
  switch (u) {
    case XSDAttributeUse::rfXSOptional:
      return u"optional";
    case XSDAttributeUse::rfXSProhibited:
      return u"prohibited";
    case XSDAttributeUse::rfXSRequired:
      return u"required";
  }
  return u"optional";
}

// A node's attribute text without the blank the builders put first.
void XsdSetText(Node* node, const String& text) {
  // Drops one leading blank at most, the one XsdAttr puts before the first attribute.
  node->SetText(!text.empty() && text.front() == u' ' ? text.substr(1) : text);
}

// Keeps a single blank between the old text and the new: the separator is added here and the one
// brought by XsdAttr is removed.
void XsdAppendText(Node* node, StringView more) {
  String text = node->Text();
  if (!text.empty()) text += u' ';
  text += !more.empty() && more.front() == u' ' ? more.substr(1) : more;
  node->SetText(std::move(text));
}

// With a null parent the node stays loose and the caller has to insert it, as is done where a node
// must come first instead of last.
Node* XsdNewNode(StringView name, Node* parent) {
  auto* node = new XMLXSDItem();
  node->SetName(String(name));
  if (parent) parent->AddItem(node);
  return node;
}

// The sequence at index 0 of a type node, inserted when there is none.
Node* XsdLeadingSequence(Node* node) {
  // Looks at the first child alone, because in XSD the content model of a type stands before its
  // attributes. For a derived type the node passed in is the extension element, whose first child
  // is the right place too.
  if (node->Count() > 0 && node->GetItems(0)->Name() == u"xs:sequence") return node->GetItems(0);
  Node* seq = XSDHelper::CreateNode(XSDNodeName::rfXSNodeSequence, nullptr);
  node->InsertItem(0, seq);
  return seq;
}

// ---- classes the schema names that have no class information of their own

const pc::ClassInfo& SchemaFormatCollectionClass() {
  // A static, since the builder keys its samples by the address of the class information. The
  // property list is empty, so DescribeClass makes no type under this name; AddCollectionElement
  // creates it when the base yields none either.
  static const pc::ClassInfo info(u"TrpFormatCollection", &pc::Collection::StaticClassInfo(), {});
  return info;
}
const pc::ClassInfo& SchemaHighlightCollectionClass() {
  static const pc::ClassInfo info(u"TrpHighlightCollection",
                                  &foundation::Collection::StaticClassInfo(), {});
  return info;
}
const pc::ClassInfo& SchemaReportDataSetsClass() {
  static const pc::ClassInfo info(u"TrpReportDataSets", &foundation::Collection::StaticClassInfo(),
                                  {});
  return info;
}
const pc::ClassInfo& SchemaVariablesClass() {
  static const pc::ClassInfo info(u"TrpVariables", &foundation::Collection::StaticClassInfo(), {});
  return info;
}
const pc::ClassInfo& SchemaStylesClass() {
  static const pc::ClassInfo info(u"TrpStyles", &foundation::Collection::StaticClassInfo(), {});
  return info;
}
const pc::ClassInfo& SchemaStyleSheetsClass() {
  static const pc::ClassInfo info(u"TrpStyleSheets", &foundation::Collection::StaticClassInfo(),
                                  {});
  return info;
}
const pc::ClassInfo& SchemaFieldDefsClass() {
  static const pc::ClassInfo info(u"TrpFieldDefs", &foundation::Collection::StaticClassInfo(), {});
  return info;
}
const pc::ClassInfo& SchemaWatermarksClass() {
  static const pc::ClassInfo info(u"TrpWatermarks", &foundation::Collection::StaticClassInfo(), {});
  return info;
}

// ---- the extensions

class SchemaFillExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpFillClassExtension"; }
  const pc::ClassInfo& GetClassType() const override { return CustomFill::StaticClassInfo(); }
  void WriteAncestorsProperties(XSDSchemeBuilder& builder, Node* node, const pc::ClassInfo&,
                                StringView prefix) const override {
    // A fill property can hold different fill classes, so the attributes of each are offered side
    // by side. For a class X and the prefix "Fill." the group is named "X.Fill.Group".
    for (const pc::ClassInfo* fill : {&BrushFill::StaticClassInfo(), &GlassFill::StaticClassInfo(),
                                      &GradientFill::StaticClassInfo()}) {
      const String name = fill->Name() + u"." + String(prefix) + u"Group";
      // Null means that the group was declared earlier under this name; then the reference below
      // is all that is added. The group goes to the schema root because XSD references find named
      // groups there.
      if (Node* group = builder.AddAttributeGroup(&builder.Schema(), name))
        builder.AddClassType(fill, group, prefix);
      XSDHelper::CreateNode(XSDNodeName::rfXSNodeAttributeGroup, XsdAttr(u"ref", name), node);
    }
  }
};

class SchemaMemoViewExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpCustomMemoViewExtension"; }
  const pc::ClassInfo& GetClassType() const override { return CustomMemoView::StaticClassInfo(); }
  void WriteAncestorsProperties(XSDSchemeBuilder& builder, Node* node, const pc::ClassInfo&,
                                StringView) const override {
    // Created loose and inserted at index 0, because the attributes of the class are already in
    // the node and XSD wants the sequence before them.
    Node* seq = XSDHelper::CreateNode(XSDNodeName::rfXSNodeSequence, nullptr);
    node->InsertItem(0, seq);
    FormatCollection formats;
    // A live item serves as the sample from which the classes of held objects are learned. The
    // builder uses it during the call and does not keep it, so a local collection lives long
    // enough.
    auto* format = static_cast<Format*>(formats.Add());
    HighlightCollection highlights;
    auto* highlight = static_cast<Highlight*>(highlights.Add());
    // The bounds 0 and 1 let a template leave the element out.
    XSDHelper::SetOccursForElement(
        builder.AddCollectionElement(SchemaFormatCollectionClass(), Format::StaticClassInfo(),
                                     u"Formats", seq, format),
        0, 1);
    XSDHelper::SetOccursForElement(
        builder.AddCollectionElement(SchemaHighlightCollectionClass(), Highlight::StaticClassInfo(),
                                     u"Highlights", seq, highlight),
        0, 1);
    XSDHelper::CreateAttribute(XSDTypeHelper::XS_string(), u"Text", u"",
                               XSDAttributeUse::rfXSOptional, node);
  }
};

class SchemaReportExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpReportExtension"; }
  const pc::ClassInfo& GetClassType() const override { return Report::StaticClassInfo(); }
  // The order of the calls is the order XSD demands in a template: Datasets, Variables, Styles.
  // BuildTemplateSchema later finds this same sequence and appends the watermarks and the child
  // objects to it.
  void WriteAncestorsProperties(XSDSchemeBuilder& builder, Node* node, const pc::ClassInfo&,
                                StringView) const override {
    Node* seq = XSDHelper::CreateNode(XSDNodeName::rfXSNodeSequence, nullptr);
    node->InsertItem(0, seq);
    Styles styles;
    XSDHelper::SetOccursForElement(
        builder.AddCollectionElement(SchemaReportDataSetsClass(), DataSetItem::StaticClassInfo(),
                                     u"Datasets", seq),
        0, 1);
    XSDHelper::SetOccursForElement(
        builder.AddCollectionElement(SchemaVariablesClass(), Variable::StaticClassInfo(),
                                     u"Variables", seq),
        0, 1);
    // The style item comes from a real collection, while data sets and variables pass no sample
    // and leave it to SampleOf to create one where the class allows it.
    XSDHelper::SetOccursForElement(
        builder.AddCollectionElement(SchemaStylesClass(), StyleItem::StaticClassInfo(), u"Styles",
                                     seq, styles.Add()),
        0, 1);
  }
};

class SchemaStyleItemExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpStyleItemExtension"; }
  const pc::ClassInfo& GetClassType() const override { return StyleItem::StaticClassInfo(); }
  void WriteAncestorsProperties(XSDSchemeBuilder& builder, Node* node, const pc::ClassInfo&,
                                StringView) const override {
    Node* seq = XSDHelper::CreateNode(XSDNodeName::rfXSNodeSequence, nullptr);
    node->InsertItem(0, seq);
    Styles styles;
    // The sheet item is reached through a real style, so both the outer collection and the style
    // must last until the call ends.
    StyleItem* style = styles.Add();
    XSDHelper::SetOccursForElement(
        builder.AddCollectionElement(SchemaStyleSheetsClass(), StyleSheetItem::StaticClassInfo(),
                                     u"StyleSheet", seq, style->StyleSheet().Add()),
        0, 1);
  }
};

class SchemaStringsExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpStringsExtension"; }
  const pc::ClassInfo& GetClassType() const override { return pc::StringList::StaticClassInfo(); }
  void WriteAncestorsProperties(XSDSchemeBuilder&, Node* node, const pc::ClassInfo&,
                                StringView prefix) const override {
    // The prefix already ends in a point: for a property called Lines it is "Lines." and the
    // attribute becomes "Lines.Text".
    XSDHelper::CreateAttribute(XSDTypeHelper::XS_string(), String(prefix) + u"Text", u"",
                               XSDAttributeUse::rfXSOptional, node);
  }
};

class SchemaComponentExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpComponentExtension"; }
  const pc::ClassInfo& GetClassType() const override { return Component::StaticClassInfo(); }
  void WriteAncestorsProperties(XSDSchemeBuilder&, Node* node, const pc::ClassInfo&,
                                StringView prefix) const override {
    // The name belongs to the component itself and takes no prefix, whereas PropData below is
    // prefixed like any nested attribute.
    XSDHelper::CreateAttribute(XSDTypeHelper::XS_string(), u"Name", u"",
                               XSDAttributeUse::rfXSOptional, node);
    XSDHelper::CreateAttribute(XSDTypeHelper::XS_string(), String(prefix) + u"PropData", u"",
                               XSDAttributeUse::rfXSOptional, node);
  }
};

class SchemaPictureExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpPictureExtension"; }
  const pc::ClassInfo& GetClassType() const override {
    return platform::graphics::Picture::StaticClassInfo();
  }
  void WriteAncestorsProperties(XSDSchemeBuilder&, Node* node, const pc::ClassInfo&,
                                StringView prefix) const override {
    // A picture held in a property P is declared as the single attribute "P.PropData".
    XSDHelper::CreateAttribute(XSDTypeHelper::XS_string(), String(prefix) + u"PropData", u"",
                               XSDAttributeUse::rfXSOptional, node);
  }
};

class SchemaDBDataSetExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpCustomDBDataSetExtension"; }
  const pc::ClassInfo& GetClassType() const override { return CustomDBDataSet::StaticClassInfo(); }
  void WriteAncestorsProperties(XSDSchemeBuilder& builder, Node* node, const pc::ClassInfo&,
                                StringView) const override {
    Node* seq = XSDHelper::CreateNode(XSDNodeName::rfXSNodeSequence, nullptr);
    node->InsertItem(0, seq);
    // The sequence must exist before the field definitions are added to it; the alias attribute is
    // appended after them, as XSD requires.
    FieldDefs defs;
    XSDHelper::SetOccursForElement(
        builder.AddCollectionElement(SchemaFieldDefsClass(), FieldDef::StaticClassInfo(),
                                     u"FieldDefs", seq, defs.AddFieldDef()),
        0, 1);
    XSDHelper::CreateAttribute(XSDTypeHelper::XS_string(), u"FieldAliases.Text",
                               XsdAttr(u"rp:depricated", u"True"), XSDAttributeUse::rfXSOptional,
                               node);
  }
};

struct SchemaExtensionRegistry {
  std::mutex Mutex;
  // The pointers are not owned. An extension has to be removed before it is destroyed, or Find
  // would return a dangling pointer.
  std::map<String, const CustomClassExtension*, std::less<>> ByClass;  // upper-case keys
};

SchemaExtensionRegistry& SchemaExtensions() {
  static SchemaExtensionRegistry registry;
  return registry;
}

// Changes the letters a to z alone, independent of the locale: "TrpReport" becomes "TRPREPORT".
// The extension registry and the builder's NameLess share this rule, so both ignore case in the
// same way.
String SchemaKey(StringView name) {
  String key(name);
  for (char16_t& c : key)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return key;
}

// The extensions of the model's classes, registered while the program runs.
struct SchemaBuiltInExtensions {
  SchemaFillExtension Fill;
  SchemaMemoViewExtension Memo;
  SchemaReportExtension Report;
  SchemaStyleItemExtension StyleItem;
  SchemaStringsExtension Strings;
  SchemaComponentExtension Component;
  SchemaPictureExtension Picture;
  SchemaDBDataSetExtension DBDataSet;

  std::vector<const CustomClassExtension*> All() const {
    // The constructor and the destructor both walk this list, so a new member must be added here
    // to be registered and removed.
    return {&Fill, &Memo, &Report, &StyleItem, &Strings, &Component, &Picture, &DBDataSet};
  }
  SchemaBuiltInExtensions() {
    // The members are fully built by the time this body runs. The first call also makes sure that
    // the registry exists before this object is complete, so at program end the registry is
    // destroyed later and removal still works.
    for (const CustomClassExtension* e : All()) XSDSchemeExtensions::AddExtension(*e);
  }
  ~SchemaBuiltInExtensions() {
    for (const CustomClassExtension* e : All()) XSDSchemeExtensions::RemoveExtension(*e);
  }
};

void EnsureSchemaExtensions() {
  // Registers once, at the first call; later builders find the extensions in place.
  static SchemaBuiltInExtensions extensions;
  (void)extensions;
}

}  // namespace

StringView XSDNodeElementName(XSDNodeName kind) {
  // Indexed by the numeric value of the kind, so the entries must keep the order of the
  // enumeration and a new kind needs its entry at the same position. The valid range is 0 to 14.
  static constexpr StringView kNames[] = {
      u"xs:attribute",   u"xs:attributeGroup", u"xs:choice",       u"xs:complexContent",
      u"xs:complexType", u"xs:element",        u"xs:enumeration",  u"xs:extension",
      u"xs:group",       u"xs:maxInclusive",   u"xs:minInclusive", u"xs:schema",
      u"xs:sequence",    u"xs:simpleType",     u"xs:pattern"};
  return kNames[static_cast<size_t>(kind)];
}

// ---- node builders ---------------------------------------------------------

Node* XSDHelper::CreateNode(XSDNodeName kind, Node* parent) {
  return XsdNewNode(XSDNodeElementName(kind), parent);
}

Node* XSDHelper::CreateNode(XSDNodeName kind, StringView text, Node* parent) {
  Node* node = CreateNode(kind, parent);
  XsdSetText(node, String(text));
  return node;
}

Node* XSDHelper::CreateAttribute(StringView type, StringView name, StringView extra,
                                 XSDAttributeUse use, Node* parent) {
  // The extra text is appended directly, so it must bring its own leading blank, as the results of
  // XsdAttr do.
  return CreateNode(XSDNodeName::rfXSNodeAttribute,
                    XsdAttr(u"type", type) + XsdAttr(u"name", name) +
                        XsdAttr(u"use", XsdUseWord(use)) + String(extra),
                    parent);
}

Node* XSDHelper::CreateSimpleType(StringView type, Node* parent, StringView extra) {
  return CreateNode(XSDNodeName::rfXSNodeSimpleType, XsdAttr(u"name", type) + String(extra),
                    parent);
}

Node* XSDHelper::CreateSimpleType(StringView type, StringView base, StringView extra,
                                  XSDTypeExtension derivation, Node* parent) {
  Node* node = CreateSimpleType(type, parent, extra);
  // With a base the derivation node is returned, not the type node, so that the caller can add
  // facets such as a pattern to it. An empty base returns the type itself.
  if (base.empty()) return node;
  return CreateTypeExtension(base, node, u"", derivation);
}

Node* XSDHelper::CreateComplexType(StringView type, Node* parent, StringView extra) {
  Node* node = CreateNode(XSDNodeName::rfXSNodeComplexType, parent);
  // An anonymous type gets no text at all: with an empty name the extra text is dropped as well.
  if (!type.empty()) XsdSetText(node, XsdAttr(u"name", type) + String(extra));
  return node;
}

Node* XSDHelper::CreateComplexType(StringView type, StringView base, StringView extra,
                                   XSDTypeExtension derivation, Node* parent) {
  Node* node = CreateComplexType(type, parent, extra);
  if (base.empty()) return node;
  // XSD wants the derivation of a complex type wrapped in a content element. The caller receives
  // the innermost node, where attributes belong; TypeClassName climbs back from there to read the
  // type's name.
  Node* content = CreateNode(XSDNodeName::rfXSNodeComplexContent, node);
  return CreateTypeExtension(base, content, u"", derivation);
}

Node* XSDHelper::CreateComplexTypeElement(StringView name, StringView base, StringView extra,
                                          XSDTypeExtension derivation, Node* parent) {
  // The extra text goes to the element; the type inside it stays anonymous.
  Node* element = CreateElement(name, parent, extra);
  return CreateComplexType(u"", base, u"", derivation, element);
}

Node* XSDHelper::CreateElement(StringView name, StringView type, StringView extra, Node* parent) {
  return CreateNode(XSDNodeName::rfXSNodeElement,
                    XsdAttr(u"name", name) + XsdAttr(u"type", type) + String(extra), parent);
}

Node* XSDHelper::CreateElement(StringView name, Node* parent, StringView extra) {
  // An empty name leaves just the extra text, which suits an element that carries a reference
  // instead of a name.
  String text = name.empty() ? String() : XsdAttr(u"name", name);
  return CreateNode(XSDNodeName::rfXSNodeElement, text + String(extra), parent);
}

Node* XSDHelper::CreateGroup(StringView name, Node* parent, bool byReference) {
  return CreateNode(XSDNodeName::rfXSNodeGroup, XsdAttr(byReference ? u"ref" : u"name", name),
                    parent);
}

// A negative maximum means unbounded, a positive one is written as a number, and 0 writes nothing,
// which XSD takes as 1.
Node* XSDHelper::CreateChoice(Node* parent, int32_t maximum, StringView extra) {
  String text;
  if (maximum < 0)
    text = XsdAttr(u"maxOccurs", u"unbounded");
  else if (maximum > 0)
    text = XsdAttr(u"maxOccurs", core::IntToStr(maximum));
  return CreateNode(XSDNodeName::rfXSNodeChoice, text + String(extra), parent);
}

Node* XSDHelper::CreateTypeExtension(StringView base, Node* parent, StringView extra,
                                     XSDTypeExtension derivation) {
  Node* node = XsdNewNode(u"xs:" + String(XsdDerivationWord(derivation)), parent);
  XsdSetText(node, XsdAttr(u"base", base) + String(extra));
  return node;
}

// A null node is ignored. The bounds are appended to the existing text, so call this once per
// node. 0 and -1 give minOccurs="0" maxOccurs="unbounded".
void XSDHelper::SetOccursForElement(Node* node, int32_t minimum, int32_t maximum) {
  if (!node) return;
  auto bound = [](int32_t v) { return v < 0 ? String(u"unbounded") : core::IntToStr(v); };
  XsdAppendText(node,
                XsdAttr(u"minOccurs", bound(minimum)) + XsdAttr(u"maxOccurs", bound(maximum)));
}

// Replaces the whole text of the node instead of adding to it. The builder's constructor sets the
// root without namespaces, and BuildTemplateSchema calls this again to set them. A null node makes
// a new loose one.
Node* XSDHelper::SetSchemeNode(XSDQualification attributeForm, XSDQualification elementForm,
                               StringView extra, Node* node) {
  if (!node) node = new XMLXSDItem();
  node->SetName(String(XSDNodeElementName(XSDNodeName::rfXSNodeSchema)));
  XsdSetText(node, XsdAttr(u"attributeFormDefault", XsdQualificationWord(attributeForm)) +
                       XsdAttr(u"elementFormDefault", XsdQualificationWord(elementForm)) + u" " +
                       String(extra));
  return node;
}

// The search starts at the node itself, so a node of the wanted kind is its own result; null comes
// back when the root is passed without a match.
Node* XSDHelper::GetNodeParent(XSDNodeName kind, Node* node) {
  const StringView name = XSDNodeElementName(kind);
  for (; node; node = node->Parent())
    if (node->Name() == name) return node;
  return nullptr;
}

Node* XSDHelper::GetTopParent(Node* node) {
  return node ? node->Root() : nullptr;
}

// ---- extensions --------------------------------------------------------------

void CustomClassExtension::WriteAncestorsProperties(XSDSchemeBuilder&, Node*, const pc::ClassInfo&,
                                                    StringView) const {
  // An extension has to override both this method and GetClassType; the throw shows a forgotten
  // override at the first use.
  throw core::Exception(
      core::Format(u"Abstract method %s in %s", {u"WriteAncestorsProperties", ClassName()}));
}

const pc::ClassInfo& CustomClassExtension::GetClassType() const {
  throw core::Exception(core::Format(u"Abstract method %s in %s", {u"GetClassType", ClassName()}));
}

void XSDSchemeExtensions::AddExtension(const CustomClassExtension& extension) {
  const String key = SchemaKey(extension.GetClassType().Name());
  SchemaExtensionRegistry& r = SchemaExtensions();
  std::lock_guard lock(r.Mutex);
  // The first extension of a class stays: emplace ignores a second one under the same key. The
  // address is stored, so the object must outlive its registration.
  r.ByClass.emplace(key, &extension);
}

void XSDSchemeExtensions::RemoveExtension(const CustomClassExtension& extension) {
  SchemaExtensionRegistry& r = SchemaExtensions();
  std::lock_guard lock(r.Mutex);
  // Searches by address, not by class name, so removing an extension that was ignored as a
  // duplicate does not remove the one in use.
  for (auto it = r.ByClass.begin(); it != r.ByClass.end(); ++it)
    if (it->second == &extension) {
      r.ByClass.erase(it);
      return;
    }
}

// The pointer is used after the lock is released, so an extension must not be removed while a
// builder is at work.
const CustomClassExtension* XSDSchemeExtensions::Find(StringView className) {
  SchemaExtensionRegistry& r = SchemaExtensions();
  const String key = SchemaKey(className);
  std::lock_guard lock(r.Mutex);
  const auto it = r.ByClass.find(key);
  return it == r.ByClass.end() ? nullptr : it->second;
}

// ---- builder -----------------------------------------------------------------

bool XSDSchemeBuilder::NameLess::operator()(const String& a, const String& b) const {
  // Names that differ just in the case of their letters count as one entry, in line with the
  // extension registry.
  return SchemaKey(a) < SchemaKey(b);
}

XSDSchemeBuilder::XSDSchemeBuilder() : document_(std::make_unique<foundation::XMLDocument>()) {
  // Must come before any class is described, since DescribeClass looks the extensions up as it
  // goes.
  EnsureSchemaExtensions();
  document_->SetAutoIndent(true);
  XSDHelper::SetSchemeNode(XSDQualification::rfXSunqualified, XSDQualification::rfXSqualified, u"",
                           &document_->Root());
}

// The samples are then released one by one, the latest first, so a sample goes before those
// created ahead of it.
XSDSchemeBuilder::~XSDSchemeBuilder() {
  // The schema nodes go before the samples they were described from.
  document_.reset();
  while (!prototypes_.empty()) prototypes_.pop_back();
}

void XSDSchemeBuilder::RegisterClassType(const ClassInfo& cls, Node* typeNode) {
  // Indexing creates an empty property set for the class. Together with the node this makes it
  // known, so DescribeClass returns the node given here and does not build its own.
  complexTypes_[cls.Name()];
  complexTypeNodes_[cls.Name()] = typeNode;
}

void XSDSchemeBuilder::SetSample(const ClassInfo& cls, const Persistent* sample) {
  // Stores the pointer without owning it. A null is stored as well and keeps SampleOf from
  // creating an object.
  samples_[&cls] = sample;
}

// Each class is tried once: the result is cached by address even when it is null because the class
// cannot be created. Created objects belong to the builder and live as long as it does.
const pc::Persistent* XSDSchemeBuilder::SampleOf(const ClassInfo& cls) {
  if (const auto it = samples_.find(&cls); it != samples_.end()) return it->second;
  const Persistent* sample = nullptr;
  if (cls.CanCreate()) {
    std::unique_ptr<Persistent> made(cls.Create(nullptr));
    sample = made.get();
    if (made) prototypes_.push_back(std::move(made));
  }
  samples_[&cls] = sample;
  return sample;
}

Node* XSDSchemeBuilder::FindComplexType(StringView className) const {
  const auto it = complexTypeNodes_.find(String(className));
  return it == complexTypeNodes_.end() ? nullptr : it->second;
}

Node* XSDSchemeBuilder::FindSimpleType(StringView typeName) const {
  const auto it = simpleTypes_.find(String(typeName));
  return it == simpleTypes_.end() ? nullptr : it->second;
}

String XSDSchemeBuilder::TypeClassName(const Node* typeNode) const {
  // A type node may be the extension element inside the type, so the name is read from the
  // enclosing complex type. The cast serves the helper's signature; nothing is changed.
  Node* type =
      XSDHelper::GetNodeParent(XSDNodeName::rfXSNodeComplexType, const_cast<Node*>(typeNode));
  return type ? type->GetProp(u"name") : String();
}

bool XSDSchemeBuilder::IsPropertyDeclared(StringView propertyName, StringView className) const {
  // Looks in the set of this one class, not up its ancestors; DescribeClass fills the set so that
  // this is enough.
  const auto it = complexTypes_.find(String(className));
  return it != complexTypes_.end() && it->second.count(String(propertyName)) > 0;
}

bool XSDSchemeBuilder::IsHiddenProperty(const ClassInfo& cls, StringView propertyName) const {
  const pc::PropertyInfo* p = cls.FindProperty(propertyName);
  // A property that the class does not know is not reported as hidden.
  return p && !p->IsWritable();
}

Node* XSDSchemeBuilder::AddClassType(const ClassInfo* cls, Node* target, StringView prefix,
                                     const Persistent* sample) {
  // A sample given by the caller wins; otherwise one is found or created. Code that must not
  // create objects calls DescribeClass directly.
  if (cls && !sample) sample = SampleOf(*cls);
  return DescribeClass(cls, target, prefix, sample);
}

// Works in two ways. Without a target it builds one named type per class and returns the known one
// later; with a target it writes the properties as prefixed attributes into that node, again for
// each call. It recurses to the parent class here and to the classes of properties through
// AddPropertyAttribute.
Node* XSDSchemeBuilder::DescribeClass(const ClassInfo* cls, Node* target, StringView prefix,
                                      const Persistent* sample) {
  // These classes end the walk up the parents; the null result tells the class below that it has
  // no base type.
  if (!cls || cls == &Persistent::StaticClassInfo() || cls == &pc::Collection::StaticClassInfo())
    return nullptr;
  if (!target)
    if (Node* known = FindComplexType(cls->Name())) return known;
  // Ancestors come first, because the base type's name and its declared properties are needed
  // below. They are described as types of their own even when a target is given.
  Node* baseType = DescribeClass(cls->Parent(), nullptr, u"", sample);
  Node* typeNode = nullptr;
  if (!cls->Properties().empty()) {
    String baseClass;
    if (!target) {
      if (baseType) {
        // The base may be a more distant ancestor, since a class without properties passes on its
        // parent's node. If A has properties, B has none and C derives from B, then C extends A.
        baseClass = TypeClassName(baseType);
        typeNode = XSDHelper::CreateComplexType(cls->Name(), baseClass, u"",
                                                XSDTypeExtension::teXSDExtension, &Schema());
      } else {
        typeNode = XSDHelper::CreateComplexType(cls->Name(), &Schema(), u"");
      }
      // Registered before the properties are walked. A property that leads back to this class then
      // finds the node, and the recursion ends.
      complexTypes_[cls->Name()];
      complexTypeNodes_[cls->Name()] = typeNode;
    }
    for (const pc::PropertyInfo* p : cls->Properties()) {
      if (target) {
        AddPropertyAttribute(target, *p, *cls, prefix, sample);
        continue;
      }
      // Recorded even when the attribute is skipped on the next line. The set thus also holds
      // listed properties that the base declared, and a class derived from this one need look no
      // further than its direct base.
      complexTypes_[cls->Name()].insert(p->Name);
      // An XSD extension inherits the attributes of its base and may not declare them a second
      // time.
      if (baseType && IsPropertyDeclared(p->Name, baseClass)) continue;
      AddPropertyAttribute(typeNode, *p, *cls, u"", sample);
    }
  }
  Node* node = target ? target : typeNode;
  const CustomClassExtension* extension = XSDSchemeExtensions::Find(cls->Name());
  // An extension may describe classes whose ancestors include its own class, which would start it
  // again without end; one that is already running is passed over. Without a target, a class that
  // has no properties has no node and its extension is not run.
  if (node && extension &&
      std::find(running_.begin(), running_.end(), extension) == running_.end()) {
    running_.push_back(extension);
    try {
      extension->WriteAncestorsProperties(*this, node, *cls, prefix);
    } catch (...) {
      // The entry is removed on failure too, or the extension would be passed over for the rest of
      // the builder's life.
      running_.erase(std::find(running_.begin(), running_.end(), extension));
      throw;
    }
    running_.erase(std::find(running_.begin(), running_.end(), extension));
  }
  if (target) return target;
  // A class without properties hands out its nearest described ancestor's node, or null when there
  // is none.
  return typeNode ? typeNode : baseType;
}

void XSDSchemeBuilder::InsertSimpleType(Node* node) {
  Node& root = Schema();
  // Keeps simple types near the top of the schema, at index 5 at most. With 10 children the index
  // is 5, with 3 it is 2, and an empty root gives -1, which is raised to 0.
  const int32_t index = std::max<int32_t>(0, std::min(root.Count() - 1, 5));
  root.InsertItem(index, node);
}

// Values follow from the position of a name. The names a, blank, c get 0 and 2 as an enumeration,
// and 1 and 4 as flags; the blank is left out but keeps its place, so the later values stay right.
Node* XSDSchemeBuilder::AddEnumerationType(StringView typeName, StringView baseType,
                                           const std::vector<String>& names, bool flagMode) {
  Node* type = XSDHelper::CreateSimpleType(typeName, nullptr, u"");
  Node* restriction =
      XSDHelper::CreateTypeExtension(baseType, type, u"", XSDTypeExtension::teXSDRestriction);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    const int64_t value = flagMode ? (int64_t{1} << i) : static_cast<int64_t>(i);
    XSDHelper::CreateNode(
        XSDNodeName::rfXSNodeEnumeration,
        XsdAttr(u"value", names[i]) + XsdAttr(u"rp:NumericValue", core::IntToStr(value)),
        restriction);
  }
  // Recorded under its name so that FindSimpleType keeps later properties from declaring the type
  // again.
  simpleTypes_[String(typeName)] = type;
  InsertSimpleType(type);
  return type;
}

Node* XSDSchemeBuilder::AddAttributeGroup(Node* parent, StringView name) {
  // Null tells the caller that the group exists and has been filled, so it should add just a
  // reference.
  if (attributeGroups_.count(String(name))) return nullptr;
  Node* group =
      XSDHelper::CreateNode(XSDNodeName::rfXSNodeAttributeGroup, XsdAttr(u"name", name), parent);
  attributeGroups_[String(name)] = group;
  return group;
}

void XSDSchemeBuilder::AddPropertyAttribute(Node* node, const pc::PropertyInfo& property,
                                            const ClassInfo& cls, StringView prefix,
                                            const Persistent* sample) {
  using pc::PropertyKind;
  // Methods and properties that are not stored do not appear in a template, so they get no
  // attribute.
  if (property.Kind == PropertyKind::Method || !property.StoredFlag) return;
  String type;
  String extra;
  switch (property.Kind) {
    case PropertyKind::Integer:
      type = XSDTypeHelper::XS_integer();
      // A default of 0 is left unsaid for integers, unlike enumerations below, which name any
      // default they have.
      if (property.Default && *property.Default != 0)
        extra = XsdAttr(u"rp:DefaultValue", core::IntToStr(*property.Default));
      break;
    case PropertyKind::Int64:
      type = XSDTypeHelper::XS_long();
      break;
    case PropertyKind::Char:
    case PropertyKind::WideChar:
    case PropertyKind::String:
    case PropertyKind::Variant:
      type = XSDTypeHelper::XS_string();
      break;
    case PropertyKind::Float:
      // The type is referred to by name here and declared by BuildTemplateSchema, so another user
      // of the builder has to declare it too.
      type = u"rfFloat";
      break;
    case PropertyKind::Enumeration: {
      // Without the list of names there is no type to refer to, and the property is left out.
      if (!property.Enum) return;
      type = property.Enum->Name;
      // The type is declared at the first property that uses it.
      if (!FindSimpleType(type))
        AddEnumerationType(type, XSDTypeHelper::XS_string(), property.Enum->Names, false);
      if (property.Default)
        extra = XsdAttr(u"rp:DefaultValue", property.Enum->NameOf(*property.Default));
      break;
    }
    case PropertyKind::Set: {
      if (!property.Enum) return;
      // A set is described by two types. The one with the enumeration's name is an integer range
      // for the attribute value; the one with "Set" appended lists each member with its bit.
      type = property.Enum->Name;
      const String members = type + u"Set";
      if (!FindSimpleType(members))
        AddEnumerationType(members, XSDTypeHelper::XS_string(), property.Enum->Names, true);
      if (!FindSimpleType(type)) {
        // The upper bound has the bits of all named members: three names give 7, and with the
        // middle one blank it is 5.
        int64_t mask = 0;
        for (size_t i = 0; i < property.Enum->Names.size(); ++i)
          if (!property.Enum->Names[i].empty()) mask |= int64_t{1} << i;
        Node* set = XSDHelper::CreateSimpleType(type, nullptr, u"");
        Node* restriction = XSDHelper::CreateTypeExtension(XSDTypeHelper::XS_integer(), set, u"",
                                                           XSDTypeExtension::teXSDRestriction);
        XSDHelper::CreateNode(XSDNodeName::rfXSNodeMinInclusive, XsdAttr(u"value", u"0"),
                              restriction);
        XSDHelper::CreateNode(XSDNodeName::rfXSNodeMaxInclusive,
                              XsdAttr(u"value", core::IntToStr(mask)), restriction);
        simpleTypes_[type] = set;
        InsertSimpleType(set);
      }
      if (describedSetTypes_.insert(type).second) {
        extra = XsdAttr(u"rp:SetValuesType", members);
        if (property.Default)
          extra += XsdAttr(u"rp:DefaultValue", core::IntToStr(*property.Default));
      }
      break;
    }
    // A reference to another component is typed as a string, and the class it may point to goes
    // into an annotation. Describing that class here puts its type into the schema.
    case PropertyKind::Component: {
      type = XSDTypeHelper::XS_string();
      if (const ClassInfo* valueClass = property.GetValueClass()) {
        extra = XsdAttr(u"rp:ClassType", valueClass->Name());
        AddClassType(valueClass, nullptr, u"");
      }
      break;
    }
    case PropertyKind::Object: {
      const Persistent* held = sample ? property.GetObject(*sample) : nullptr;
      const ClassInfo* declared = property.GetValueClass();
      // Where the property declares no class, the object in the sample tells it. With neither,
      // nothing can be described and the property is left out.
      if (!declared && held) declared = &held->GetClassInfo();
      if (!declared) return;
      // A held component is treated as a reference, not unfolded into attributes of its holder.
      if (dynamic_cast<const pc::Component*>(held) ||
          declared->InheritsFrom(pc::Component::StaticClassInfo())) {
        type = XSDTypeHelper::XS_string();
        extra = XsdAttr(u"rp:ClassType", declared->Name());
        AddClassType(declared, nullptr, u"");
        break;
      }
      // The held object may serve as a sample only if it is of the declared class, because the
      // nested properties are read from it with that class's property information.
      const bool heldFits = held && held->GetClassInfo().InheritsFrom(*declared);
      // The nested properties land in the same node with a longer prefix: Size inside Font becomes
      // "Font.Size", and deeper levels add further parts.
      DescribeClass(declared, node, String(prefix) + property.Name + u".",
                    heldFits ? held : nullptr);
      // Returns instead of leaving the switch, since the object itself has no attribute, just
      // those of its properties.
      return;
    }
    case PropertyKind::Method:
      return;
  }
  if (IsHiddenProperty(cls, property.Name)) extra += XsdAttr(u"rp:IsHidden", u"True");
  XSDHelper::CreateAttribute(type, String(prefix) + property.Name, extra,
                             XSDAttributeUse::rfXSOptional, node);
}

Node* XSDSchemeBuilder::AddCollectionElement(const ClassInfo& collection, const ClassInfo& item,
                                             StringView elementName, Node* parent,
                                             const Persistent* itemSample) {
  // Asked before DescribeClass, which may register the type itself. The answer decides below
  // whether the item sequence still has to be added, so a collection type used twice gets it once.
  const bool known = FindComplexType(collection.Name()) != nullptr;
  // No sample is passed, so no collection object is created for the description.
  Node* type = DescribeClass(&collection, nullptr, u"", nullptr);
  if (!type && !known) {
    type = XSDHelper::CreateComplexType(collection.Name(), &Schema(), u"");
    complexTypes_[collection.Name()];
    complexTypeNodes_[collection.Name()] = type;
  }
  if (!known && type && collection.InheritsFrom(pc::Collection::StaticClassInfo())) {
    Node* itemType = AddClassType(&item, nullptr, u"", itemSample);
    // The item may be covered by an ancestor's type, so the name is read from the node and not
    // from the class. If no type exists at all, any content is allowed.
    const String itemTypeName = itemType ? TypeClassName(itemType) : String(u"xs:anyType");
    Node* seq = XSDHelper::CreateNode(XSDNodeName::rfXSNodeSequence, nullptr);
    type->InsertItem(0, seq);
    XSDHelper::SetOccursForElement(XSDHelper::CreateElement(u"item", itemTypeName, u"", seq), 0,
                                   -1);
  }
  // The element is created for each use, even when the type is known, and refers to the type by
  // the collection's name.
  return XSDHelper::CreateElement(elementName, collection.Name(), u"", parent);
}

Node* XSDSchemeBuilder::AddCollectionSequence(const ClassInfo& collection, const ClassInfo& item,
                                              StringView elementName, Node* parent,
                                              const Persistent* itemSample) {
  Node* seq = XSDHelper::CreateNode(XSDNodeName::rfXSNodeSequence, nullptr);
  // The parent must not be null. A new sequence is inserted without looking for an existing one,
  // unlike in XsdLeadingSequence.
  parent->InsertItem(0, seq);
  AddCollectionElement(collection, item, elementName, seq, itemSample);
  return seq;
}

// ---- the template schema -------------------------------------------------------

void BuildTemplateSchema(XSDSchemeBuilder& builder) {
  FindReportClass(u"TrpReport");  // the model's classes are registered
  Node& root = builder.Schema();
  // Replaces the attributes set by the constructor, adding the prefixes xs and rp that the nodes
  // below use.
  XSDHelper::SetSchemeNode(XSDQualification::rfXSunqualified, XSDQualification::rfXSqualified,
                           XsdAttr(u"xmlns:xs", u"http://www.w3.org/2001/XMLSchema") +
                               XsdAttr(u"xmlns:rp", kTemplateSchemaNamespace),
                           &root);
  // Floating-point attributes: the template writes them with the user's decimal
  // separator, so both the point and the comma are accepted.
  Node* real = XSDHelper::CreateSimpleType(u"rfFloat", XSDTypeHelper::XS_string(), u"",
                                           XSDTypeExtension::teXSDRestriction, &root);
  // Accepts 1.5, 1,5 and .5 as well as -3e+2, but not a lone point. The optional sign belongs to
  // the first alternative, so -INF is spelled out and +INF is not accepted. An XSD pattern has to
  // match the whole value.
  XSDHelper::CreateNode(
      XSDNodeName::rfXSNodePattern,
      XsdAttr(u"value",
              u"[+\\-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+\\-]?[0-9]+)?|NAN|INF|-INF"),
      real);

  // Collection items of templates that inherit from one another carry their unique index.
  Node* item = XSDHelper::CreateComplexType(foundation::CollectionItem::StaticClassInfo().Name(),
                                            &root, u"");
  XSDHelper::CreateAttribute(XSDTypeHelper::XS_integer(), u"uin", u"",
                             XSDAttributeUse::rfXSOptional, item);
  // Has to come before the first class is described, so that collection items extend this type
  // with its index instead of one built from their class information.
  builder.RegisterClassType(foundation::CollectionItem::StaticClassInfo(), item);

  // The report first, then every class a template can name.
  std::vector<const pc::ClassInfo*> classes{&Report::StaticClassInfo()};
  // Filters out null entries, classes that are not report components and repeats, so a class found
  // in both lists below gets one element.
  auto addClass = [&classes](const pc::ClassInfo* cls) {
    if (cls && cls->InheritsFrom(Component::StaticClassInfo()) &&
        std::find(classes.begin(), classes.end(), cls) == classes.end())
      classes.push_back(cls);
  };
  for (const pc::ClassInfo* cls : pc::RegisteredClasses()) addClass(cls);
  for (const ReportObjectClass& entry : ReportObjectClasses()) addClass(entry.Info);
  std::vector<std::pair<String, String>> elements;  // element name, type name
  for (const pc::ClassInfo* cls : classes)
    if (Node* type = builder.AddClassType(cls, nullptr, u""))
      elements.emplace_back(
          cls->Name(),
          builder.FindComplexType(cls->Name())
              ? cls->Name()
              : XSDHelper::GetNodeParent(XSDNodeName::rfXSNodeComplexType, type)->GetProp(u"name"));

  // The objects a report, a page or a band holds, in any order and number.
  constexpr char16_t kChildGroup[] = u"rpChildObjects";
  Node* group = XSDHelper::CreateGroup(kChildGroup, &root, false);
  // The 0 writes no maximum, so one use of the group holds one object; repetition comes from the
  // unbounded reference to the group below.
  Node* choice = XSDHelper::CreateChoice(group, 0, u"");
  for (const auto& [name, type] : elements)
    if (name != Report::StaticClassInfo().Name())
      XSDHelper::CreateNode(XSDNodeName::rfXSNodeElement, XsdAttr(u"ref", name), choice);
  for (const pc::ClassInfo* container :
       {&Report::StaticClassInfo(), &Page::StaticClassInfo(), &Band::StaticClassInfo()}) {
    Node* type = builder.FindComplexType(container->Name());
    if (!type) continue;
    // Reuses the sequence an extension has put into the type, since a type may have just one. In
    // the report the new parts therefore follow Datasets, Variables and Styles.
    Node* seq = XsdLeadingSequence(type);
    if (container == &Report::StaticClassInfo()) {
      // A local collection again supplies the sample item and has to last until the call returns.
      Watermarks watermarks;
      XSDHelper::SetOccursForElement(
          builder.AddCollectionElement(SchemaWatermarksClass(), Watermark::StaticClassInfo(),
                                       u"Watermarks", seq, watermarks.Add()),
          0, 1);
    }
    XSDHelper::SetOccursForElement(XSDHelper::CreateGroup(kChildGroup, seq, true), 0, -1);
  }
  // Declares the global elements that the child group refers to, the report included, so a
  // template can start with it.
  for (const auto& [name, type] : elements) XSDHelper::CreateElement(name, type, u"", &root);
}

void SaveTemplateSchema(const String& fileName) {
  XSDSchemeBuilder builder;
  BuildTemplateSchema(builder);
  builder.Document().SaveToFile(fileName);
}

}  // namespace qv::report
