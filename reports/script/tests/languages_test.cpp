// The language registry, the interpreter's messages, and xmllint as a peer of the
// grammar documents and the written trees.
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "reports/script/languages.h"
#include "reports/script/messages.h"
#include "reports/script/script_resources.h"
#include "reports/script/tests/tree_text.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::script {
namespace {

// Checks the grammar registry, the message table and the XML that the parser reads and writes.
// Registry and messages are shared by the whole process, so a test that changes a built-in entry
// puts it back before it ends: one registers the built-in grammar again, another restores the
// messages. The last test writes the grammar resources and one tree per language to a temporary
// folder and runs xmllint on each file, so that the check for well-formed XML doesn't rest on the
// project's own reader.
std::vector<String> Names() {
  platform::components::StringList list;
  GrammarNames(list);
  std::vector<String> names;
  for (int32_t i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
  return names;
}

TEST(Languages, Registry) {
  const std::vector<String> builtIn = {kDiraruRizazu, kRIvozor, kRurazAzazoz, kJScript};
  std::vector<String> before = Names();
  // Only the first four names are compared, because another test in the same program may have
  // added languages of its own behind the built-in ones. A list shorter than four keeps its length
  // and fails the comparison.
  before.resize(std::min(before.size(), builtIn.size()));
  EXPECT_EQ(before, builtIn);

  // Names are found without regard to case.
  EXPECT_EQ(FindGrammar(u"dirarurizazu"), FindGrammar(kDiraruRizazu));
  // A language registered again keeps its place with the new grammar.
  const String replacement =
      u"<?xml version=\"1.0\"?><language><program><keyword text=\"go\"/></program></language>";
  RegisterGrammar(u"DIRARURIZAZU", replacement);
  EXPECT_EQ(FindGrammar(kDiraruRizazu), replacement);
  EXPECT_TRUE(test::ParseSource(kDiraruRizazu, "go").Built);
  const std::vector<String> after = Names();
  EXPECT_EQ(after.front(), kDiraruRizazu);
  EXPECT_EQ(std::count(after.begin(), after.end(), String(kDiraruRizazu)), 1);
  // The replacement grammar knows only the keyword "go", so the built-in one has to come back
  // here, or later tests would parse with the wrong rules. The parse of "begin end." proves the
  // return.
  RegisterDiraruRizazu();
  EXPECT_TRUE(test::ParseSource(kDiraruRizazu, "begin end.").Built);

  // A name beginning with "@" is usable but not listed.
  RegisterGrammar(u"@hidden", replacement);
  EXPECT_EQ(FindGrammar(u"@HIDDEN"), replacement);
  for (const String& name : Names()) EXPECT_NE(name.front(), u'@');

  try {
    FindGrammar(u"Klingon");
    ADD_FAILURE() << "no exception";
  } catch (const ScriptException& e) {
    EXPECT_EQ(e.Message(), u"Language 'Klingon' not found");
  }
}

TEST(Languages, MessagesCanBeReplaced) {
  auto& messages = ScriptMessages();
  EXPECT_EQ(messages.Get(msg::kInvalidFileFormat), u"Invalid file format");
  EXPECT_EQ(ScriptMessage(msg::kNoDefaultProperty, {u"TList"}),
            u"Class TList does not have a default property");
  ASSERT_TRUE(messages.Replace(msg::kLanguageNotFound, u"Sprache '%s' fehlt"));
  // The inner handler checks the text and throws again, since the outer macro passes only if the
  // exception leaves the block; a lookup that didn't throw would fail there.
  EXPECT_THROW(
      {
        try {
          FindGrammar(u"X");
        } catch (const ScriptException& e) {
          EXPECT_EQ(e.Message(), u"Sprache 'X' fehlt");
          throw;
        }
      },
      ScriptException);
  ASSERT_TRUE(messages.Replace(msg::kNestingTooDeep, u"Zu tief"));
  EXPECT_EQ(test::ParseSource(kJScript, "x = " + std::string(5000, '(')).Message, "Zu tief");
  // The replaced texts live in the shared table, and other tests compare messages with the English
  // wording.
  messages.RestoreAll();
  EXPECT_EQ(ScriptMessage(msg::kLanguageNotFound, {u"X"}), u"Language 'X' not found");
}

TEST(Languages, XmllintReadsGrammarsAndTrees) {
  if (qv::test::FindProgram("xmllint").empty()) QV_PEER_MISSING() << "xmllint is not installed";
  qv::test::TempDir dir;
  std::vector<String> files;
  for (const char* name : {"DIRARURIZAZU", "RIVOZOR", "RURAZAZAZOZ", "JSCRIPT"}) {
    const auto bytes = FindScriptResource(name);
    ASSERT_FALSE(bytes.empty()) << name;
    files.push_back(
        dir.Write(core::U16(name) + u".xml",
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  }
  const std::pair<const char16_t*, const char*> sources[] = {
      {kDiraruRizazu, "begin s := '<&>\"'#9; x := Abs(a[1] + <Ref>) end."},
      {kRIvozor, "{ s = \"a&b\\n\"; if (x < 1 && y > 2) z++; }"},
      {kRurazAzazoz, "s = \"&#65;\" & x <> y"},
      {kJScript, "for (var i = 0; i < 3; i++) s += \"<>\";"},
  };
  int index = 0;
  for (const auto& [language, source] : sources) {
    Script script;
    script.SetSyntaxType(language);
    script.Lines().SetText(core::U16(source));
    core::MemoryStream tree;
    ASSERT_TRUE(script.GetILCode(tree)) << source << ": " << core::U8(script.ErrorMsg());
    files.push_back(dir.Write(
        u"tree" + core::IntToStr(index++) + u".xml",
        std::string_view(reinterpret_cast<const char*>(tree.Data().data()), tree.Data().size())));
  }
  for (const String& file : files) {
    std::string out;
    EXPECT_EQ(qv::test::RunProgram({"xmllint", "--noout", core::U8(file)}, out), 0)
        << core::U8(file) << "\n"
        << out;
  }
  // The peer reads the string values as the parser wrote them.
  std::string out;
  // Index 4 is the first tree, as the four grammars fill 0 to 3. In that source #9 joins the
  // literal as a tab inside its quotes, and xmllint ends the printed value with a line feed.
  ASSERT_EQ(qv::test::RunProgram(
                {"xmllint", "--xpath", "string(//string/@text)", core::U8(files[4])}, out),
            0);
  EXPECT_EQ(out, "'<&>\"\t'\n");
}

}  // namespace
}  // namespace qv::script
