// The component-settings store over INI text.
#include "platform/storage/component_storage.h"

#include <cstdlib>
#include <functional>

#include "core/environment.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/stream.h"
#include "core/text_file.h"

namespace qv::platform::storage {

namespace {

// Writes a tree of objects as INI sections and reads it back, one section per object, named by its
// path. Store walks the tree with StoreObject, which encodes each property as kind and text;
// Restore walks it with RestoreObject, which decodes the values, matches children by name and
// descends. Files and streams share both walks and differ only in where the INI text lives. The
// root has depth 0, and objects deeper than this limit are skipped on both ways, which bounds the
// recursion.
constexpr int kMaxStoredDepth = 32;

// Keeps a text on one INI line. Backslashes are doubled so that a backslash followed by the letter
// n in the source is not read back as a line feed.
String EscapeStored(StringView s) {
  String out;
  for (char16_t c : s) {
    if (c == u'\\')
      out += u"\\\\";
    else if (c == u'\r')
      out += u"\\r";
    else if (c == u'\n')
      out += u"\\n";
    else
      out += c;
  }
  return out;
}

String UnescapeStored(StringView s) {
  String out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept. After an escape, characters
    // other than r and n stand for themselves, which covers the doubled backslash.
    if (s[i] == u'\\' && i + 1 < s.size()) {
      const char16_t n = s[++i];
      out += n == u'r' ? u'\r' : n == u'n' ? u'\n' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A value as "<kind>:<text>"; texts are quoted so that blanks at their ends survive.
String EncodeStored(const core::Variant& v) {
  using core::VariantType;
  switch (v.Type()) {
    case VariantType::Empty:
      return u"Empty:";
    case VariantType::Null:
      return u"Null:";
    case VariantType::Boolean:
      return v.AsBoolean() ? u"Boolean:1" : u"Boolean:0";
    // The small integer kinds share one tag, so an Int8 or Int16 is read back through int32_t.
    case VariantType::Integer:
    case VariantType::Int8:
    case VariantType::Int16:
      return u"Integer:" + core::VariantToText(v);
    case VariantType::Int64:
      return u"Int64:" + core::VariantToText(v);
    case VariantType::Date:
      return u"Date:" + core::FloatToStr(v.AsDate(), u'.', 17);
    case VariantType::Double:
      return u"Float:" + core::FloatToStr(v.AsDouble(), u'.', 17);
    // Nine significant digits identify a float, where a double needs 17. The tag is the same, so a
    // single comes back as a double.
    case VariantType::Single:
      return u"Float:" + core::FloatToStr(v.AsSingle(), u'.', 9);
    case VariantType::Currency:
      return u"Currency:" + core::IntToStr(v.AsCurrency());
    // Kinds without a case of their own are stored as text and come back as strings.
    default:
      return u"String:\"" + EscapeStored(core::VariantToText(v)) + u"\"";
  }
}

core::Variant DecodeStored(StringView text) {
  // Only the first colon splits, so a text may hold more of them. Without a colon the whole value
  // is taken as a string.
  const size_t colon = text.find(u':');
  if (colon == StringView::npos) return core::Variant(String(text));
  const StringView kind = text.substr(0, colon);
  StringView body = text.substr(colon + 1);
  double d = 0;
  if (kind == u"Empty") return core::Variant();
  if (kind == u"Null") return core::Variant::Null();
  if (kind == u"Boolean") return core::Variant(body != u"0");
  if (kind == u"Integer") {
    int32_t i = 0;
    return core::TryStrToInt(body, i) ? core::Variant(i) : core::Variant();
  }
  if (kind == u"Int64" || kind == u"Currency") {
    const bool currency = kind == u"Currency";
    if (!core::TryStrToFloat(body, d)) return core::Variant();
    const auto i = static_cast<int64_t>(d);
    return currency ? core::Variant::FromCurrency(i) : core::Variant(i);
  }
  if (kind == u"Date")
    return core::TryStrToFloat(body, d) ? core::Variant::FromDate(d) : core::Variant();
  if (kind == u"Float") return core::TryStrToFloat(body, d) ? core::Variant(d) : core::Variant();
  if (body.size() >= 2 && body.front() == u'"' && body.back() == u'"')
    body = body.substr(1, body.size() - 2);
  return core::Variant(UnescapeStored(body));
}

String ConfigRoot() {
  const std::optional<std::string> xdg = core::EnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG convention asks.
  if (xdg && xdg->starts_with('/')) return core::U16(*xdg);
  return core::U16(core::EnvironmentVariable("HOME").value_or("")) + u"/.config";
}

String JoinPath(StringView parent, StringView name) {
  if (parent.empty()) return String(name);
  return String(parent) + u"/" + String(name);
}

void StoreObject(core::IniFile& ini, IStoredObject& object, const String& section, int depth) {
  if (depth > kMaxStoredDepth) return;
  std::vector<String> names;
  object.GetProperties(names);
  for (const String& name : names) {
    core::Variant value;
    object.GetPropertyValue(name, value);
    ini.WriteString(section, name, EncodeStored(value));
  }
  // IStoredObjectChildren does not derive from IStoredObject, so this casts across the real
  // object's bases and gives null when it has no such interface.
  auto* parent = dynamic_cast<IStoredObjectChildren*>(&object);
  if (!parent) return;
  std::vector<IStoredObject*> children;
  parent->GetChildren(children);
  // Keys starting with @ hold the child list and are skipped as properties on restore. Children
  // Day and Week give a count of 2, @Child0 and @Child1, and sections ending in /Day and /Week.
  ini.WriteInteger(section, u"@Children", static_cast<int32_t>(children.size()));
  for (size_t i = 0; i < children.size(); ++i) {
    const String childName = children[i]->GetObjectName();
    ini.WriteString(section, u"@Child" + core::IntToStr(int64_t(i)),
                    u"String:\"" + EscapeStored(childName) + u"\"");
    StoreObject(ini, *children[i], JoinPath(section, childName), depth + 1);
  }
}

void RestoreObject(const core::IniFile& ini, IStoredObject& object, const String& section,
                   const ComponentStorage& options, int depth) {
  // Without a section this branch is left as it is: no property is set, and no child is deleted
  // either.
  if (depth > kMaxStoredDepth || !ini.SectionExists(section)) return;
  std::vector<String> names;
  object.GetProperties(names);
  for (const String& key : ini.ReadSection(section)) {
    if (!key.empty() && key[0] == u'@') continue;
    object.SetPropertyValue(key, DecodeStored(ini.ReadString(section, key, u"")));
  }
  auto* parent = dynamic_cast<IStoredObjectChildren*>(&object);
  if (!parent) return;
  const int32_t count = ini.ReadInteger(section, u"@Children", 0);
  std::vector<String> storedNames;
  // The cap bounds the loop when the stored count is damaged.
  for (int32_t i = 0; i < count && i < 1000000; ++i) {
    const core::Variant name =
        DecodeStored(ini.ReadString(section, u"@Child" + core::IntToStr(i), u""));
    if (name.Type() == core::VariantType::String) storedNames.push_back(name.AsString());
  }
  std::vector<IStoredObject*> children;
  parent->GetChildren(children);
  if (options.CanDeleteChildren) {
    // The loop runs over a separate vector, so DeleteChild may change the parent's own list
    // meanwhile.
    for (IStoredObject* child : children) {
      const String name = child->GetObjectName();
      bool kept = false;
      for (const String& s : storedNames) kept = kept || s == name;
      if (!kept) parent->DeleteChild(name, child);
    }
    // The list is fetched again because it still holds pointers to deleted children, which the
    // matching below would call.
    children.clear();
    parent->GetChildren(children);
  }
  for (const String& name : storedNames) {
    IStoredObject* child = nullptr;
    for (IStoredObject* c : children)
      if (!child && c->GetObjectName() == name) child = c;
    // A stored child that is neither found nor created is skipped with its whole subtree.
    if (!child && options.CanCreateChildren) child = parent->CreateChild(name);
    if (child) RestoreObject(ini, *child, JoinPath(section, name), options, depth + 1);
  }
}

// The slash in the prefix keeps similar names apart: erasing Main takes Main and Main/Grid but
// leaves MainMenu.
void EraseTree(core::IniFile& ini, const String& section) {
  for (const String& s : ini.ReadSections())
    if (s == section || core::StartsWith(s, section + u"/")) ini.EraseSection(s);
}

}  // namespace

ComponentStorage::ComponentStorage(StorageKind kind, String path)
    : kind_(kind), path_(std::move(path)) {}

ComponentStorage::ComponentStorage(core::Stream& stream)
    : kind_(StorageKind::Stream), stream_(&stream) {}

String ComponentStorage::FileNameOf(StorageKind kind, const String& path) {
  if (kind != StorageKind::Registry) return path;
  // Slashes are unified first so that leading ones of either kind are stripped. The key
  // \Software\App ends up as registry/Software/App.ini below the configuration root.
  String key = core::ReplaceAll(path, u"\\", u"/");
  while (!key.empty() && key.front() == u'/') key.erase(0, 1);
  // Keys never leave the registry folder.
  key = core::ReplaceAll(key, u"..", u"__");
  return ConfigRoot() + u"/QVOffice/registry/" + key + u".ini";
}

void ComponentStorage::Store(IStoredObject& object, StringView namePrefix) {
  const String root = JoinPath(namePrefix, object.GetObjectName());
  if (kind_ == StorageKind::Stream) {
    core::IniFile ini(u"");
    StoreObject(ini, object, root, 0);
    const std::string utf8 = core::U8(ini.ToText());
    stream_->WriteBuffer(utf8.data(), static_cast<int64_t>(utf8.size()));
    return;
  }
  const String file = FileNameOf(kind_, path_);
  if (kind_ == StorageKind::Registry) core::ForceDirectories(core::ExtractFileDir(file));
  core::IniFile ini(file);
  // Only this root's sections are dropped, so other objects in the same file keep theirs, while
  // keys and children that no longer exist disappear.
  if (ReCreate) EraseTree(ini, root);
  StoreObject(ini, object, root, 0);
  ini.UpdateFile();
}

void ComponentStorage::Restore(IStoredObject& object, StringView namePrefix) {
  const String root = JoinPath(namePrefix, object.GetObjectName());
  if (kind_ == StorageKind::Stream) {
    core::IniFile ini(u"");
    // The settings are taken to run to the end of the stream, so nothing else can follow them
    // there.
    ini.SetText(core::DecodeUtf8Text(stream_->ReadToEnd()));
    RestoreObject(ini, object, root, *this, 0);
    return;
  }
  core::IniFile ini(FileNameOf(kind_, path_));
  RestoreObject(ini, object, root, *this, 0);
}

}  // namespace qv::platform::storage
