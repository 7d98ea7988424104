// The XML Schema of the template format, derived from the published properties of the
// report classes: XSD node builders, the schema builder with its type registries, the
// registry of class extensions that add what published properties do not show, and the
// writer that describes the report classes and saves the schema.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/strings.h"
#include "reports/foundation/xml_document.h"

namespace qv::platform::components {
class ClassInfo;
class Persistent;
struct PropertyInfo;
}  // namespace qv::platform::components

namespace qv::report {

using core::String;
using core::StringView;

// A node of a schema document.
class XMLXSDItem : public foundation::XMLItem {};

enum class XSDNodeName : uint8_t {
  rfXSNodeAttribute,
  rfXSNodeAttributeGroup,
  rfXSNodeChoice,
  rfXSNodeComplexContent,
  rfXSNodeComplexType,
  rfXSNodeElement,
  rfXSNodeEnumeration,
  rfXSNodeExtension,
  rfXSNodeGroup,
  rfXSNodeMaxInclusive,
  rfXSNodeMinInclusive,
  rfXSNodeSchema,
  rfXSNodeSequence,
  rfXSNodeSimpleType,
  rfXSNodePattern
};
enum class XSDAttributeUse : uint8_t { rfXSOptional, rfXSProhibited, rfXSRequired };
enum class XSDQualification : uint8_t { rfXSunqualified, rfXSqualified };
enum class XSDTypeExtension : uint8_t { teXSDRestriction, teXSDExtension, teXSDSubstitution };

// The element name of a node kind ("xs:attribute", ...).
StringView XSDNodeElementName(XSDNodeName kind);

// The built-in XSD types the builder refers to.
struct XSDTypeHelper {
  static String XS_anySimpleType() { return u"xs:anySimpleType"; }
  static String XS_decimal() { return u"xs:decimal"; }
  static String XS_integer() { return u"xs:integer"; }
  static String XS_long() { return u"xs:long"; }
  static String XS_string() { return u"xs:string"; }
};

// Node builders. Each creates a new node and, when a parent is given, appends it as the
// parent's last child (the parent then owns it; otherwise the caller does). Attribute
// texts are written as given; `extra` is appended unchanged and normally begins with a
// blank.
struct XSDHelper {
  using Node = foundation::XMLItem;
  static Node* CreateNode(XSDNodeName kind, Node* parent);
  static Node* CreateNode(XSDNodeName kind, StringView text, Node* parent);
  static Node* CreateAttribute(StringView type, StringView name, StringView extra,
                               XSDAttributeUse use, Node* parent);
  static Node* CreateSimpleType(StringView type, Node* parent, StringView extra);
  // With a base, the derivation child is added and returned.
  static Node* CreateSimpleType(StringView type, StringView base, StringView extra,
                                XSDTypeExtension derivation, Node* parent);
  static Node* CreateComplexType(StringView type, Node* parent, StringView extra);
  // With a base, an "xs:complexContent" child holds the derivation, which is returned.
  static Node* CreateComplexType(StringView type, StringView base, StringView extra,
                                 XSDTypeExtension derivation, Node* parent);
  static Node* CreateComplexTypeElement(StringView name, StringView base, StringView extra,
                                        XSDTypeExtension derivation, Node* parent);
  static Node* CreateElement(StringView name, StringView type, StringView extra, Node* parent);
  static Node* CreateElement(StringView name, Node* parent, StringView extra);
  static Node* CreateGroup(StringView name, Node* parent, bool byReference);
  // 0: no bound; negative: maxOccurs="unbounded"; positive: maxOccurs with the number.
  static Node* CreateChoice(Node* parent, int32_t maximum, StringView extra);
  static Node* CreateTypeExtension(StringView base, Node* parent, StringView extra,
                                   XSDTypeExtension derivation);
  // Appends minOccurs and maxOccurs; a negative value is "unbounded".
  static void SetOccursForElement(Node* node, int32_t minimum, int32_t maximum);
  // Names the node (a new one when null) "xs:schema" with the two form defaults, a blank
  // and the extra text.
  static Node* SetSchemeNode(XSDQualification attributeForm, XSDQualification elementForm,
                             StringView extra, Node* node);
  static Node* GetNodeParent(XSDNodeName kind, Node* node);
  static Node* GetTopParent(Node* node);
};

class XSDSchemeBuilder;

// The base of class extensions: what a class adds to its schema type beyond its
// published properties. Extensions are stateless singletons.
class CustomClassExtension {
 public:
  virtual ~CustomClassExtension() = default;
  virtual String ClassName() const { return u"TrpCustomClassExtension"; }
  // Raises "Abstract method %s in %s" unless overridden.
  virtual void WriteAncestorsProperties(XSDSchemeBuilder& builder, foundation::XMLItem* node,
                                        const platform::components::ClassInfo& cls,
                                        StringView prefix) const;
  virtual const platform::components::ClassInfo& GetClassType() const;
};

// The process-wide registry of extensions by the name of the class they extend
// (without regard to case). Thread-safe.
struct XSDSchemeExtensions {
  // A second extension for the same class is ignored.
  static void AddExtension(const CustomClassExtension& extension);
  static void RemoveExtension(const CustomClassExtension& extension);
  static const CustomClassExtension* Find(StringView className);
};

// Describes classes into a schema document it owns. Object-valued properties are
// described through a sample instance of the class (the held object's class is the one
// described unless the property declares its class); the builder creates samples of
// classes that can be created by name and is given the others.
class XSDSchemeBuilder {
 public:
  using Node = foundation::XMLItem;
  using ClassInfo = platform::components::ClassInfo;
  using Persistent = platform::components::Persistent;

  XSDSchemeBuilder();
  ~XSDSchemeBuilder();
  XSDSchemeBuilder(const XSDSchemeBuilder&) = delete;
  XSDSchemeBuilder& operator=(const XSDSchemeBuilder&) = delete;

  foundation::XMLDocument& Document() { return *document_; }
  // The "xs:schema" root.
  Node& Schema() { return document_->Root(); }

  // Without a target: the class's named complex type (registered once); with a target:
  // its properties written into the target under the prefix. Null for no class, the
  // persistent base and the collection base.
  Node* AddClassType(const ClassInfo* cls, Node* target, StringView prefix,
                     const Persistent* sample = nullptr);
  void AddPropertyAttribute(Node* node, const platform::components::PropertyInfo& property,
                            const ClassInfo& cls, StringView prefix,
                            const Persistent* sample = nullptr);
  Node* AddCollectionElement(const ClassInfo& collection, const ClassInfo& item,
                             StringView elementName, Node* parent,
                             const Persistent* itemSample = nullptr);
  Node* AddCollectionSequence(const ClassInfo& collection, const ClassInfo& item,
                              StringView elementName, Node* parent,
                              const Persistent* itemSample = nullptr);
  // Null when a group of that name exists.
  Node* AddAttributeGroup(Node* parent, StringView name);
  Node* AddEnumerationType(StringView typeName, StringView baseType,
                           const std::vector<String>& names, bool flagMode);
  bool IsPropertyDeclared(StringView propertyName, StringView className) const;
  // Read-only properties are marked hidden: files never set them.
  bool IsHiddenProperty(const ClassInfo& cls, StringView propertyName) const;

  Node* FindComplexType(StringView className) const;
  Node* FindSimpleType(StringView typeName) const;
  // Takes `typeNode` (a complex type at the schema root) as the type of `cls`, so that
  // describing the class or its descendants finds it.
  void RegisterClassType(const ClassInfo& cls, Node* typeNode);
  // A sample of a class the builder cannot create; the caller keeps it alive while the
  // builder describes.
  void SetSample(const ClassInfo& cls, const Persistent* sample);

 private:
  struct NameLess {
    bool operator()(const String& a, const String& b) const;
  };
  Node* DescribeClass(const ClassInfo* cls, Node* target, StringView prefix,
                      const Persistent* sample);
  const Persistent* SampleOf(const ClassInfo& cls);
  void InsertSimpleType(Node* node);
  // The class name a type node was registered for.
  String TypeClassName(const Node* typeNode) const;

  std::unique_ptr<foundation::XMLDocument> document_;
  std::map<String, std::set<String, NameLess>, NameLess> complexTypes_;
  std::map<String, Node*, NameLess> complexTypeNodes_;
  std::map<String, Node*, NameLess> simpleTypes_;
  std::map<String, Node*, NameLess> attributeGroups_;
  std::set<String, NameLess> describedSetTypes_;
  std::vector<const CustomClassExtension*> running_;
  std::map<const ClassInfo*, const Persistent*> samples_;
  std::vector<std::unique_ptr<Persistent>> prototypes_;
};

// The schema of report templates: the "xs:schema" node with the "xs:" and "rp:"
// namespaces, the "rfFloat" type of floating-point attributes, a type for the report and
// every registered report class, a global element per component class and, in reports,
// pages and bands, the child objects they hold.
void BuildTemplateSchema(XSDSchemeBuilder& builder);
// Saves the schema (through a temporary file, so a failure keeps the old file).
void SaveTemplateSchema(const String& fileName);

// The namespace of the "rp:" annotations.
inline constexpr char16_t kTemplateSchemaNamespace[] = u"urn:qvoffice:report-template-schema";

}  // namespace qv::report
