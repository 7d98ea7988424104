/*
 * Feeds small XML tables to a LanguageLoader from memory, from files and from a compiled-in
 * resource, then checks what its lookups return. A test sets the source (FileStreamXML or FileXML)
 * and the LanguageCode, calls Open to read the records of that one language, and asks GetText for
 * a code. Whenever a test changes source or language it calls Open again before the next lookup.
 * The last test needs no table: it checks how the loader captions the buttons of a message dialog.
 */
#include "shell/language_loader.h"

#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/storage/xml_document.h"
#include "shell/tests/embedded_resources.h"
#include "shell/tests/framework_fixtures.h"
#include "tests/support/temp_dir.h"

namespace qv::shell {
namespace {

// Holds the odd cases on purpose: a byte order mark, a repeated code, a line feed written as a
// character reference and a language element in capitals. The escape \xBF ends at "<" because that
// is no hex digit; a digit or a letter from a to f there would be read into the escape.
constexpr char kTable[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<lang>\n"
    " <item><code>sHome</code><eng>Home</eng><srb_lat>Početna</srb_lat><srb_cyr>Почетна</srb_cyr></"
    "item>\n"
    " <item><code>sTwo</code><eng>one&#10;two</eng><SRB_LAT>capital</SRB_LAT></item>\n"
    " <item><code>sHome</code><eng>Second home</eng></item>\n"
    "</lang>\n";

TEST(LanguageLoader, ReadsOneLanguageAndLooksUpCodesCaselessly) {
  // The - 1 leaves out the array's closing zero, which is no part of the XML.
  core::ReadOnlyMemoryStream stream(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kTable), sizeof kTable - 1));
  LanguageLoader l;
  l.FileStreamXML = &stream;
  l.Open();  // empty code means English
  EXPECT_EQ(l.LanguageCode, u"eng");
  EXPECT_EQ(l.GetText(u"SHOME"), u"Home");  // the first of two equal codes wins
  EXPECT_EQ(l.GetText(u"sTwo"), u"one\ntwo");
  EXPECT_EQ(l.GetText(u"sMissing"), u"sMissing (NO TEXT)");

  // The same stream serves a second time, although the first Open has already read it.
  l.LanguageCode = u"SRB_LAT";
  l.Open();
  EXPECT_EQ(l.LanguageCode, u"srb_lat");
  EXPECT_EQ(l.GetText(u"sHome"), u"Početna");
  // The element named in capitals does not match the lower-cased code.
  EXPECT_EQ(l.GetText(u"sTwo"), u"sTwo (NO TEXT)");
  // Of the three items, just the first sHome has a srb_lat element; an item without text in the
  // chosen language leaves no record.
  EXPECT_EQ(l.Records().size(), 1u);
}

TEST(LanguageLoader, MissingFileWithoutStreamKeepsTheOldTexts) {
  qv::test::TempDir dir;
  LanguageLoader l;
  l.FileXML = dir.Write(u"lang.xml", kTable);
  l.LanguageCode = u"srb_cyr";
  l.Open();
  EXPECT_EQ(l.GetText(u"sHome"), u"Почетна");
  // The path names a file that was never written. Open neither throws nor clears the records.
  l.FileXML = dir.File(u"missing.xml");
  l.Open();
  EXPECT_EQ(l.GetText(u"sHome"), u"Почетна");
  l.FileXML.clear();
  l.Open();  // neither file nor stream: nothing happens
  EXPECT_EQ(l.GetText(u"sHome"), u"Почетна");
}

TEST(LanguageLoader, MalformedTableRaisesNamingFileAndLineAndEntitiesStayUnexpanded) {
  qv::test::TempDir dir;
  LanguageLoader l;
  l.FileXML = dir.Write(u"lang.xml", "<lang>\n<item><code>a</code>\n<eng>x</lang>");
  try {
    l.Open();
    // Reached only if Open did not throw.
    FAIL();
  } catch (const platform::storage::XmlException& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("lang.xml"), std::string::npos) << m;
    EXPECT_NE(m.find("line 3"), std::string::npos) << m;
  }
  // The declared entity is dropped from the text, giving "[]" and not "[BOOM]". The loader is the
  // one whose Open has just thrown, so it stays usable after an error.
  l.FileXML = dir.Write(u"ent.xml",
                        "<!DOCTYPE lang [<!ENTITY boom \"BOOM\">]>"
                        "<lang><item><code>a</code><eng>[&boom;]</eng></item></lang>");
  l.Open();
  EXPECT_EQ(l.GetText(u"a"), u"[]");
  // A well-formed file with another root element is no error, but it replaces the records of the
  // file before it with none, unlike a missing file.
  l.FileXML = dir.Write(u"nolang.xml", "<other><item><code>a</code><eng>x</eng></item></other>");
  l.Open();
  EXPECT_TRUE(l.Records().empty());
}

TEST(LanguageLoader, ReadsATableCompiledIntoTheProgram) {
  const auto bytes = test::FindTestResource("SAMPLE_LANG_XML");
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(test::FindTestResource("NO_SUCH_TABLE").empty());
  core::ReadOnlyMemoryStream stream(bytes);
  LanguageLoader l;
  l.FileStreamXML = &stream;
  l.LanguageCode = u"srb_cyr";
  l.Open();
  EXPECT_EQ(l.GetText(u"sHome"), u"Почетна");
}

TEST(LanguageLoader, MessageDlgLangRelabelsButtons) {
  test::ScriptedPresenter dialogs;
  dialogs.Result = platform::ui::ModalResult::Yes;
  LanguageLoader l;
  using platform::ui::MsgDlgBtn;
  // Two captions for three buttons: they are applied by position, so the third button keeps its
  // own "Cancel". The 6 returned is the Yes result set above.
  const core::String two[] = {u"Da", u"Ne"};
  EXPECT_EQ(l.MessageDlgLang(u"Q", platform::ui::MsgDlgType::Confirmation, two,
                             {MsgDlgBtn::Yes, MsgDlgBtn::No, MsgDlgBtn::Cancel}),
            6);
  ASSERT_EQ(dialogs.Last().buttons.size(), 3u);
  EXPECT_EQ(dialogs.Last().buttons[1].caption, u"Ne");
  EXPECT_EQ(dialogs.Last().buttons[2].caption, u"Cancel");
}

}  // namespace
}  // namespace qv::shell
