// JSON documents: the tree as read, members and elements, numbers kept as written, and the
// empty value every missing member or malformed text gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/json_document.h"

namespace qv::platform::json {
namespace {

TEST(JsonDocument, ReadsTheTreeWithMembersInOrder) {
  Document doc;
  ASSERT_TRUE(doc.Parse(R"({"name": "Grid \u00e9", "n": 42, "x": -1.5, "on": true,
                            "off": false, "none": null, "list": [1, [2, 3], {"k": "v"}],
                            "n": 7})"));
  const Value root = doc.Root();
  ASSERT_TRUE(root.IsObject());
  EXPECT_EQ(root.Member("name").GetString(), "Grid \xC3\xA9");
  EXPECT_TRUE(root.Member("n").IsInt());
  EXPECT_EQ(root.Member("n").GetInt(), 42);  // the first of two members of one name
  EXPECT_FALSE(root.Member("x").IsInt());
  EXPECT_DOUBLE_EQ(root.Member("x").GetDouble(), -1.5);
  EXPECT_TRUE(root.Member("on").IsTrue());
  EXPECT_TRUE(root.Member("off").IsFalse());
  EXPECT_FALSE(root.Member("off").GetBool());
  EXPECT_TRUE(root.Member("none").IsNull());
  const Value list = root.Member("list");
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(list[1][1].GetInt(), 3);
  EXPECT_EQ(list[2].Member("k").GetString(), "v");
  ASSERT_EQ(root.MemberCount(), 8u);
  EXPECT_EQ(root.MemberName(0), "name");
  EXPECT_EQ(root.MemberName(7), "n");
  EXPECT_EQ(root.MemberValue(7).GetInt(), 7);
}

TEST(JsonDocument, MissingValuesAnswerEmpty) {
  Document doc;
  ASSERT_TRUE(doc.Parse(R"({"a": [1], "s": "text"})"));
  const Value root = doc.Root();
  for (const Value& v : {root.Member("absent"), root.Member("a")[5], root.Member("s")[0],
                         root.Member("s").Member("x"), root.MemberValue(9)}) {
    EXPECT_FALSE(v);
    EXPECT_FALSE(v.IsNull());
    EXPECT_EQ(v.Size(), 0u);
    EXPECT_EQ(v.MemberCount(), 0u);
    EXPECT_EQ(v.GetString(), "");
    EXPECT_EQ(v.GetInt(), 0);
  }
  // A value of another kind reads as nothing of this one.
  EXPECT_EQ(root.Member("s").GetInt(), 0);
  EXPECT_EQ(root.Member("a").GetString(), "");
  EXPECT_EQ(root.MemberName(5), "");
}

TEST(JsonDocument, NumbersAsWrittenWhenAsked) {
  Document doc;
  ASSERT_TRUE(
      doc.Parse("[0.10000000000000000555, 123456789012345678901, -0]", {.NumbersAsStrings = true}));
  const Value root = doc.Root();
  ASSERT_TRUE(root[0].IsString());
  EXPECT_EQ(root[0].GetString(), "0.10000000000000000555");
  EXPECT_EQ(root[1].GetString(), "123456789012345678901");
  EXPECT_EQ(root[2].GetString(), "-0");
}

TEST(JsonDocument, MalformedTextGivesAnEmptyRoot) {
  for (const char* text : {"", "{", R"({"a": 1,})", "[1 2]", "nul", R"({"a": "\x"})"}) {
    Document doc;
    EXPECT_FALSE(doc.Parse(text)) << text;
    EXPECT_FALSE(doc.Root()) << text;
  }
  // Deep nesting is read without deep recursion.
  Document deep;
  EXPECT_TRUE(deep.Parse(std::string(100000, '[') + std::string(100000, ']')));
  EXPECT_TRUE(deep.Root().IsArray());
}

}  // namespace
}  // namespace qv::platform::json
