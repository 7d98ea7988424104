/*
 * Stores a small tree of named objects, restores it into a second tree that starts out different,
 * and compares the two, once through an ini file and once through a memory stream. The node class
 * plays both roles the storage asks for, an object with properties and a parent that creates and
 * deletes children. A last check covers the file name made from a registry key.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/stream.h"
#include "platform/storage/component_storage.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::storage {
namespace {

// A node with two properties and children, as the settings of a component tree.
class Node : public IStoredObject, public IStoredObjectChildren {
 public:
  explicit Node(String name) : name(std::move(name)) {}
  String GetObjectName() override { return name; }
  bool GetProperties(std::vector<String>& names) override {
    names = {u"Text", u"Count"};
    return true;
  }
  void GetPropertyValue(const String& key, core::Variant& value) override {
    value = key == u"Text" ? core::Variant(text) : core::Variant(count);
  }
  // The count is taken only from an Integer variant, so a storage that handed it back as text
  // would leave 0 and fail the test.
  void SetPropertyValue(const String& key, const core::Variant& value) override {
    if (key == u"Text") text = core::VariantToText(value);
    if (key == u"Count" && value.Type() == core::VariantType::Integer) count = value.AsInteger();
  }
  void GetChildren(std::vector<IStoredObject*>& list) override {
    for (auto& c : children) list.push_back(c.get());
  }
  IStoredObject* CreateChild(const String& objectName) override {
    children.push_back(std::make_unique<Node>(objectName));
    return children.back().get();
  }
  // Matches by address, not by name, and destroys the node.
  void DeleteChild(const String&, IStoredObject* child) override {
    std::erase_if(children, [&](auto& c) { return c.get() == child; });
  }
  String name, text;
  int32_t count = 0;
  std::vector<std::unique_ptr<Node>> children;
};

TEST(ComponentStorage, StoresAndRestoresATree) {
  Node root(u"Root");
  // Blanks at both ends and a line break would be lost if the text were trimmed or cut at the line
  // end.
  root.text = u"  blanks kept \r\n and lines ";
  root.count = 7;
  root.CreateChild(u"A");
  root.children[0]->count = 3;
  qv::test::TempDir dir;
  for (StorageKind kind : {StorageKind::IniFile, StorageKind::Stream}) {
    core::MemoryStream stream;
    auto storage = kind == StorageKind::Stream ? ComponentStorage(stream)
                                               : ComponentStorage(kind, dir.File(u"s.ini"));
    storage.Store(root, u"Prefix");
    Node back(u"Root");
    // This child is not in the stored tree, so restoring has to remove it; the size check below
    // depends on that.
    back.CreateChild(u"Stale");
    // Storing moved the stream on, so it is rewound before reading.
    stream.SetPosition(0);
    storage.Restore(back, u"Prefix");
    EXPECT_EQ(back.text, root.text);
    EXPECT_EQ(back.count, 7);
    ASSERT_EQ(back.children.size(), 1u);
    EXPECT_EQ(back.children[0]->name, u"A");
    EXPECT_EQ(back.children[0]->count, 3);
  }
  // A registry key stays below the per-user registry folder.
  qv::test::ScopedEnv env("XDG_CONFIG_HOME", core::U8(dir.Path()).c_str());
  // The ".." part becomes "__", so the key cannot climb out of the folder.
  EXPECT_EQ(ComponentStorage::FileNameOf(StorageKind::Registry, u"\\Software\\..\\QV"),
            dir.Path() + u"/QVOffice/registry/Software/__/QV.ini");
}

}  // namespace
}  // namespace qv::platform::storage
