// The template serializer: a tree of report components to the XML of a template and
// back, and single objects to the attribute text of one element and back. Every
// published property is an attribute under its name; nested objects add dotted names;
// extra binary properties travel as hexadecimal "PropData"; references are resolved
// after the whole document is read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/strings.h"
#include "reports/foundation/report_utils.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class ClassInfo;
class Component;
class Persistent;
class StringList;
struct PropertyInfo;
}  // namespace qv::platform::components
namespace qv::report::foundation {
using platform::storage::XMLItem;
}

namespace qv::report {

using core::String;
using core::StringView;

class Component;

enum class SerializeNamesState : uint8_t { NeverSerialize, SerializeExceptRoot, SerializeAll };
enum class SerializeState : uint8_t { Template, PreviewPages, PreviewDictionary };

// Objects that add one attribute of their own to their element and receive attributes
// that match no published property.
class ICustomSerializablePersistent {
 public:
  // `name` comes in holding the current name prefix.
  virtual void WriteCustomAttribute(String& name, String& value, SerializeState state) = 0;
  virtual void ReadCustomAttribute(StringView name, StringView value) = 0;

 protected:
  ~ICustomSerializablePersistent() = default;
};

// An object reference waiting to be resolved: the object whose property waits (reached
// again from Root by Path when the reference is resolved), the property and the name.
struct FixupItem {
  platform::components::Persistent* Obj = nullptr;
  const platform::components::PropertyInfo* PropInfo = nullptr;
  String Value;
  platform::components::Persistent* Root = nullptr;
  String Path;
};

// A class name and attribute text (as ReadComponentStr takes it) read once for many
// objects: the class found, the attributes split, and each attribute that sets a plain
// published property of the class resolved and decoded. Made by
// XMLSerializer::PrepareAttributes.
class PreparedAttributes {
 public:
  const String& Text() const { return text_; }

 private:
  friend class XMLSerializer;
  enum class Kind : uint8_t {
    Generic,
    Skip,
    Ordinal,
    Float,
    String,
    Variant,
    Left,
    Top,
    Width,
    Height,
    Nested,
    // The object's name (unless it is a report) and a text object's own text, unescaped.
    Name,
    MemoText
  };
  // An object property on the way to a nested object, and the class of the object it held
  // when the text was prepared.
  struct Step {
    const platform::components::PropertyInfo* Holder = nullptr;
    const platform::components::ClassInfo* Class = nullptr;
  };
  struct Attribute {
    size_t NameAt = 0, NameSize = 0, ValueAt = 0, ValueSize = 0;
    Kind Decoded = Kind::Generic;
    const platform::components::PropertyInfo* Property = nullptr;
    int64_t Ordinal = 0;
    long double Float = 0;
    String Text;
    // Nested: the way to the object that has Property, and how its value was decoded.
    std::vector<Step> Path;
    Kind Value = Kind::Generic;
    // Setting it leaves an object just made from the text as it was (the object holds
    // that value at this point): left out on such objects.
    bool Unchanged = false;
  };
  // The dynamic type of the objects made from the text and what they are, cast on the
  // first object of that type: a cast walks the class hierarchy, and a page makes dozens.
  struct MadeType {
    const std::type_info* Type = nullptr;
    bool Component = false, Report = false, Memo = false;
  };
  String text_;
  const platform::components::ClassInfo* class_ = nullptr;
  mutable MadeType made_;
  // False when the text does not end after a whole attribute: it is then read with the
  // attributes that follow it, as one text.
  bool whole_ = false;
  size_t classSize_ = 0;
  std::vector<Attribute> attributes_;
  // The attributes an object just made from the text takes (those not Unchanged).
  std::vector<uint32_t> onMade_;
};

class XMLSerializer final : public foundation::ITemplateSerializer {
 public:
  using AncestorEvent = std::function<Component*(StringView name)>;
  using CustomDataEvent = std::function<void(foundation::XMLItem& item)>;

  // `stream` (kept by the caller) is read and written by the root and component
  // operations; the text operations need none.
  explicit XMLSerializer(core::Stream* stream = nullptr);
  ~XMLSerializer();
  XMLSerializer(const XMLSerializer&) = delete;
  XMLSerializer& operator=(const XMLSerializer&) = delete;

  // The attribute text of the object, each attribute preceded by a blank, names
  // prefixed by `prefix`; with an ancestor only what differs from it.
  String ObjToXML(const platform::components::Persistent& object,
                  const platform::components::Persistent* ancestor) override;
  String ObjToXML(const platform::components::Persistent& object, StringView prefix,
                  const platform::components::Persistent* ancestor);
  // Applies an attribute text to the object; each bad attribute adds its message to
  // Errors and reading goes on.
  void XMLToObj(StringView text, platform::components::Persistent& object) override;

  // Writes the tree into `item`, or into a new document saved to the stream.
  void WriteRootComponent(Component& root, bool saveChildren = true,
                          foundation::XMLItem* item = nullptr);
  // Reads the tree from `item`, or from a document loaded from the stream (a document
  // that fails to load raises its error).
  void ReadRootComponent(Component& root, foundation::XMLItem* item = nullptr);
  // The same with the root's own attributes taken from `rootText`, prepared from the
  // item's class name and attribute text.
  void ReadRootComponent(Component& root, foundation::XMLItem& item,
                         const PreparedAttributes& rootText);
  // The class name followed directly by the attribute text.
  String WriteComponentStr(Component& component, Component* ancestor = nullptr);
  // Creates an object of the class named before the first blank, owned by `root`,
  // applies the rest and resolves references (or, with noFixup, keeps them for
  // CopyFixupList). Null for an empty text or an unknown class.
  Component* ReadComponentStr(Component* root, StringView text, bool noFixup = false);
  // The text prepared for ReadComponentStr of it followed by further attributes.
  static std::shared_ptr<const PreparedAttributes> PrepareAttributes(String text);
  // ReadComponentStr of the prepared text, a blank and `more`, without reading the
  // prepared text again.
  Component* ReadComponentStr(Component* root, const PreparedAttributes& prepared, StringView more,
                              bool noFixup = false);
  // One element "<...../>" written to and read from the stream.
  void WriteComponent(Component& component, Component* ancestor = nullptr);
  Component* ReadComponent(Component* root);
  // Applies attributes to an object that is not a component and resolves its
  // references.
  void ReadPersistentStr(Component* root, platform::components::Persistent& object,
                         StringView text);
  void CopyFixupList(std::vector<FixupItem>& list) const;

  platform::components::StringList& Errors() const { return *errors_; }
  Component* Owner() const { return owner_; }
  void SetOwner(Component* owner) { owner_ = owner; }
  bool SerializeDefaultValues() const { return serializeDefaultValues_; }
  void SetSerializeDefaultValues(bool on) { serializeDefaultValues_ = on; }
  bool OldFormat() const { return oldFormat_; }
  void SetOldFormat(bool on) { oldFormat_ = on; }
  bool HandleNestedProperties() const { return handleNestedProperties_; }
  void SetHandleNestedProperties(bool on) { handleNestedProperties_ = on; }
  bool SaveAncestorOnly() const { return saveAncestorOnly_; }
  void SetSaveAncestorOnly(bool on) { saveAncestorOnly_ = on; }
  SerializeNamesState GetSerializeNamesState() const { return serializeNamesState_; }
  void SetSerializeNamesState(SerializeNamesState s) { serializeNamesState_ = s; }
  SerializeState GetSerializeState() const { return serializeState_; }
  void SetSerializeState(SerializeState s) { serializeState_ = s; }

  AncestorEvent OnGetAncestor;
  CustomDataEvent GetCustomDataEvent;
  CustomDataEvent OnSaveCustomDataEvent;

 private:
  struct WriteContext;
  void WriteProperties(const platform::components::Persistent& object, StringView prefix,
                       const platform::components::Persistent* ancestor, String& out,
                       const WriteContext& context);
  void WriteProperty(const platform::components::Persistent& object,
                     const platform::components::PropertyInfo& prop, StringView prefix,
                     const platform::components::Persistent* ancestor, String& out,
                     const WriteContext& context);
  String PropDataOf(const platform::components::Persistent& object, bool& empty);
  void WriteElement(foundation::XMLItem& item, Component& component, bool isRoot,
                    bool saveChildren);

  // The object attributes are applied to, cast to the classes attributes need once.
  struct AttributeTarget;
  void ApplyText(StringView text, AttributeTarget& target);
  void ApplyAttribute(AttributeTarget& target, StringView name, StringView value);
  // `value` decoded for the plain property `p` into `a`: how, or Generic when it is not
  // plain or does not decode.
  static PreparedAttributes::Kind DecodePlain(const platform::components::PropertyInfo& p,
                                              StringView value, PreparedAttributes::Attribute& a);
  // Resolves the dotted attributes of a prepared text that set plain properties of nested
  // objects.
  static void PrepareNested(PreparedAttributes& prepared);
  // Marks the attributes that leave an object made from the text outside every tree as
  // it was.
  static void MarkUnchanged(PreparedAttributes& prepared);
  // Whether the attribute's decoded value is the one the target holds.
  static bool HoldsValue(AttributeTarget& target, const PreparedAttributes::Attribute& a);
  // One prepared attribute, as ApplyText applies it.
  // Every prepared attribute; false when the text is not to be read prepared into the
  // target (then read whole).
  // With `textFollows` a text object's text ending the prepared text is left out: the
  // attributes that follow set it first of all. A target `made` from the text outside
  // every tree skips the attributes that leave it unchanged.
  bool ApplyPreparedText(AttributeTarget& target, const PreparedAttributes& prepared,
                         bool textFollows = false, bool made = false);
  void ApplyPrepared(AttributeTarget& target, const PreparedAttributes& prepared,
                     const PreparedAttributes::Attribute& attribute);
  void ApplyValue(platform::components::Persistent& top, platform::components::Persistent& object,
                  const platform::components::PropertyInfo& prop, StringView path,
                  StringView value);
  void ReadPropData(platform::components::Persistent& object, StringView hex);
  // Both ReadRootComponent forms once the root's element is at hand.
  void ReadRootItem(Component& root, foundation::XMLItem& item, const PreparedAttributes* rootText);
  void ReadElement(Component& object, foundation::XMLItem& item,
                   const PreparedAttributes* text = nullptr);
  void ReadChild(Component& parent, foundation::XMLItem& item);
  void ResolveFixups();
  void FinishLoaded();
  Component* FindReferenced(StringView name) const;

  std::unique_ptr<platform::components::StringList> errors_;
  std::vector<FixupItem> fixups_;
  std::vector<Component*> loaded_;
  Component* owner_ = nullptr;
  Component* root_ = nullptr;
  core::Stream* stream_;
  bool serializeDefaultValues_ = false;
  bool oldFormat_ = false;
  bool handleNestedProperties_ = false;
  bool saveAncestorOnly_ = false;
  SerializeNamesState serializeNamesState_ = SerializeNamesState::SerializeExceptRoot;
  SerializeState serializeState_ = SerializeState::Template;
  char16_t decimalSeparator_ = u'.';
};

// The report model's classes by the names templates give them (the model's own
// classes are registered on first use). Null for a name no class has.
const platform::components::ClassInfo* FindReportClass(StringView name);

}  // namespace qv::report
