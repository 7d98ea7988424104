// Loading and saving templates: the round trip, passwords with and without encryption,
// the options a template may change, broken and hostile files, parent templates (with
// cycles) and inheriting from a template.
//
// The crypter class is process-wide and stays registered once made: the tests that need
// none run first in this file (and this file is its own test program).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/bands/band.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_crypt.h"
#include "reports/model/template/variables.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/view.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Answers password questions with a fixed text (or cancels), and message dialogs with
// a fixed result; records both.
struct LoadingDialogs : test::MessageDialogRecorder {
  // With answer false the default input stays unset, which the recorder treats as a cancelled
  // question. That differs from an empty password, which is an answer. The result is what message
  // dialogs return.
  explicit LoadingDialogs(String password = String(), bool answer = true, int result = 0) {
    if (answer) InputDefault = std::move(password);
    Result = result;
  }
};

// Goes through the normal save, so the bytes are XML or, once a crypter is registered and the
// report has a password, the encrypted form.
std::string LoadingBytes(Report& report) {
  core::MemoryStream stream;
  report.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

// A text object's text without the line break the text lines end in.
String LoadingMemoText(Report& report, StringView name) {
  // The cast gives null both for an unknown name and for an object of another class. The "(none)"
  // text then makes a comparison fail with a readable message instead of a crash.
  auto* memo = dynamic_cast<MemoView*>(report.FindObject(name));
  if (!memo) return u"(none)";
  String text = memo->GetText();
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  return text;
}

// Returns no result: callers look at StreamLoaded() and Errors() afterwards.
void LoadingRead(Report& report, const std::string& bytes) {
  core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  report.LoadFromStream(stream);
}

// A page with a subreport and two text objects, a variable and a style.
void FillLoadingReport(Report& report) {
  // Objects are attached through the parent given to the constructor, and the test deletes none of
  // them. Other tests rely on the names: Page1, Band1, Memo1, Memo2, the variable Title and the
  // style Header.
  auto* page = new ReportPage(&report);
  page->SetName(u"Page1");
  auto* band = new Subreport(page);
  band->SetName(u"Band1");
  band->SetBounds(0, 20, 700, 40);
  auto* memo = new MemoView(band);
  memo->SetName(u"Memo1");
  memo->SetBounds(10, 5, 200, 20);
  // The angle brackets, ampersand and quotes have to be escaped in the XML, so a fault in escaping
  // shows up when the text is read back.
  memo->SetText(u"Hello <world> & \"friends\"");
  auto* second = new MemoView(band);
  second->SetName(u"Memo2");
  second->SetText(u"[2+3]");
  report.GetVariables().SetVariable(u"Title", core::Variant(u"Sales"));
  report.GetStyles().Add()->SetName(u"Header");
  report.GetReportOptions().Author = u"Ann";
}

TEST(TemplateLoadingPlainTest, TemplateLoadsAndSavesToTheSameBytes) {
  // With a crypter already registered the tests in this group would take other paths, so this
  // fails at once if the order of the tests is changed.
  ASSERT_FALSE(CrypterClass());
  Report report;
  FillLoadingReport(report);
  Report copy;
  LoadingRead(copy, LoadingBytes(report));
  EXPECT_TRUE(copy.StreamLoaded());
  EXPECT_TRUE(copy.Errors().Count() == 0) << core::U8(copy.Errors().Text());
  EXPECT_EQ(LoadingMemoText(copy, u"Memo1"), u"Hello <world> & \"friends\"");
  // Loading adds the data page; from then on a template reads and writes the same bytes.
  const std::string fixture = LoadingBytes(copy);
  Report again;
  LoadingRead(again, fixture);
  EXPECT_EQ(LoadingBytes(again), fixture);
}

TEST(TemplateLoadingPlainTest, PasswordsWithoutEncryption) {
  Report source;
  FillLoadingReport(source);
  // Mixes cases, a tilde and a letter outside ASCII. The search below uses just the ASCII start,
  // so it finds a plain password whatever the encoding of the last letter.
  source.GetReportOptions().Password = u"Pw~\u00e9";
  const std::string bytes = LoadingBytes(source);
  EXPECT_EQ(source.GetReportOptions().Password, u"Pw~\u00e9");  // plain again after the write
  EXPECT_EQ(bytes.find("Pw~"), std::string::npos);              // stored concealed
  // The concealed form must appear in the file as UTF-8, which ties the saved value to what
  // ConcealStoredPassword returns.
  EXPECT_NE(bytes.find(core::U8(ConcealStoredPassword(u"Pw~\u00e9"))), std::string::npos);

  struct Case {
    const char* What;
    const char16_t* Hidden;
    const char16_t* Prev;
    const char16_t* Answer;
    bool Confirm;
    size_t Asked;
    bool Loaded;
  };
  // Asked counts the password questions. A matching hidden or previous password opens the template
  // without one; otherwise a single question decides. The wrong answer differs from the password
  // just in the case of its first letter, so the comparison must be case-sensitive.
  const Case cases[] = {
      {"right answer", u"", u"", u"Pw~\u00e9", true, 1, true},
      {"hidden password", u"Pw~\u00e9", u"", u"", true, 0, true},
      {"previous password", u"", u"Pw~\u00e9", u"", true, 0, true},
      {"wrong answer", u"", u"", u"pw~\u00e9", true, 1, false},
      {"cancelled", u"", u"", u"", false, 1, false},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the count of questions starts at zero.
    LoadingDialogs dialogs(c.Answer, c.Confirm);
    Report report;
    // Silent mode keeps the failed cases from opening a message dialog; the error is then read
    // from Errors().
    report.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
    report.GetReportOptions().HiddenPassword = c.Hidden;
    report.GetReportOptions().PrevPassword = c.Prev;
    LoadingRead(report, bytes);
    EXPECT_EQ(dialogs.Inputs.size(), c.Asked) << c.What;
    EXPECT_EQ(report.StreamLoaded(), c.Loaded) << c.What;
    // A refused template must leave no objects behind, not merely report an error.
    EXPECT_EQ(report.FindObject(u"Memo1") != nullptr, c.Loaded) << c.What;
    if (c.Loaded) {
      EXPECT_EQ(report.GetReportOptions().Password, u"Pw~\u00e9") << c.What;
    } else {
      EXPECT_NE(report.Errors().IndexOf(u"Invalid password"), -1) << c.What;
      EXPECT_TRUE(report.GetReportOptions().Password.empty()) << c.What;
    }
  }
  // A template without a password asks nothing.
  LoadingDialogs dialogs;
  Report plain;
  Report report;
  LoadingRead(report, LoadingBytes(plain));
  EXPECT_EQ(dialogs.Inputs.size(), 0u);
  EXPECT_TRUE(report.StreamLoaded());
}

TEST(TemplateLoadingPlainTest, OnlyTheOptionsATemplateSetsChange) {
  Report source;
  // The source and the host get different values, such as 99 against 5, so an option taken over by
  // mistake is visible. Memory limit, temporary directory, silent mode, zoom and the progress
  // setting belong to the host; DoublePass and OutlineVisible travel with the template.
  source.GetEngineOptions().MaxMemSize = 99;
  source.GetEngineOptions().TempDir = u"/template";
  source.GetEngineOptions().DoublePass = true;
  source.GetPreviewOptions().OutlineVisible = true;
  source.GetPreviewOptions().Zoom = 3;
  source.SetShowProgress(false);
  const std::string bytes = LoadingBytes(source);
  Report report;
  report.GetEngineOptions().MaxMemSize = 5;
  report.GetEngineOptions().TempDir = u"/host";
  report.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  report.GetPreviewOptions().Zoom = 2;
  LoadingRead(report, bytes);
  EXPECT_EQ(report.GetEngineOptions().MaxMemSize, 5);
  EXPECT_EQ(report.GetEngineOptions().TempDir, u"/host");
  EXPECT_EQ(report.GetEngineOptions().NewSilentMode, foundation::SilentMode::Silent);
  EXPECT_TRUE(report.GetEngineOptions().DoublePass);
  EXPECT_TRUE(report.GetPreviewOptions().OutlineVisible);
  EXPECT_EQ(report.GetPreviewOptions().Zoom, 2);
  // The host did not touch this setting, so true is its initial value and the false saved by the
  // source was not applied.
  EXPECT_TRUE(report.ShowProgress());
}

TEST(TemplateLoadingPlainTest, FilesMissingBrokenOrHostile) {
  test::TempDir dir;
  Report report;
  FillLoadingReport(report);
  // The report was filled before the call, yet it is empty afterwards: a load clears the old
  // content even when the file does not exist.
  EXPECT_FALSE(report.LoadFromFile(dir.File(u"missing.zrt")));
  EXPECT_EQ(report.ObjectCount(), 0);
  // The second argument turns the false result for a missing file into an exception.
  EXPECT_ANY_THROW(report.LoadFromFile(dir.File(u"missing.zrt"), true));

  Report good;
  FillLoadingReport(good);
  const std::string bytes = LoadingBytes(good);
  std::string deep = "<?xml version=\"1.0\"?><TrpReport Name=\"R\">";
  // The elements are nested 100000 deep and not closed. A reader that recursed once per level
  // without a limit could run out of stack, so this has to end as an ordinary load error.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  struct Broken {
    const char* Name;
    std::string Bytes;
  };
  // The binary case needs its explicit length, because a string built from the bare literal would
  // stop at the leading zero byte. The length of 9 takes in the terminating zero too. Its "rij"
  // stands in the middle, so the data does not count as encrypted.
  const Broken broken[] = {
      {"truncated.zrt", bytes.substr(0, bytes.size() / 2)},
      {"malformed.zrt", "<?xml version=\"1.0\"?><TrpReport Name=\"R\"><TrpReportPage </>"},
      {"deep.zrt", deep},
      {"binary.zrt", std::string("\0\1\2\3rij\xff", 9)},
  };
  for (const Broken& b : broken) {
    const String path = dir.Write(core::U16(b.Name), b.Bytes);
    // The same damage is loaded in three error modes: MessageBoxes returns false and shows one
    // dialog, Silent returns false and shows none, and ReThrow lets the exception out. The error
    // list is filled in all three.
    for (const auto mode : {foundation::SilentMode::MessageBoxes, foundation::SilentMode::Silent,
                            foundation::SilentMode::ReThrow}) {
      LoadingDialogs dialogs;
      Report target;
      // Filled first, so the check for Memo1 below covers two things: the old objects are gone and
      // the broken file has added none.
      FillLoadingReport(target);
      target.GetEngineOptions().NewSilentMode = mode;
      if (mode == foundation::SilentMode::ReThrow) {
        EXPECT_ANY_THROW(target.LoadFromFile(path)) << b.Name;
      } else {
        EXPECT_FALSE(target.LoadFromFile(path)) << b.Name;
        EXPECT_EQ(dialogs.Requests.size(), mode == foundation::SilentMode::MessageBoxes ? 1u : 0u)
            << b.Name;
        if (!dialogs.Requests.empty()) {
          EXPECT_TRUE(
              dialogs.Requests[0].message.starts_with(u"The following error(s) have occured:"))
              << b.Name;
        }
      }
      EXPECT_FALSE(target.StreamLoaded()) << b.Name;
      EXPECT_GT(target.Errors().Count(), 0) << b.Name;
      EXPECT_EQ(target.FindObject(u"Memo1"), nullptr) << b.Name;  // nothing half-read
      // A failed load must leave the file on disk byte for byte as it was.
      EXPECT_EQ(core::ReadFileBytes(path), std::vector<uint8_t>(b.Bytes.begin(), b.Bytes.end()));
    }
  }

  // A document type with entities: nothing is expanded.
  Report entity;
  LoadingRead(entity,
              "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"EXPANDED\">]>"
              "<TrpReport Name=\"R\"><TrpReportPage Name=\"Page1\"><TrpMemoView Name=\"M\" "
              "Text=\"&e;\"/></TrpReportPage></TrpReport>");
  auto* memo = dynamic_cast<MemoView*>(entity.FindObject(u"M"));
  // The reader may reject the document or load it without the entity's text. Both pass, so a
  // missing object is no failure here.
  if (memo) {
    EXPECT_EQ(memo->GetText().find(u"EXPANDED"), String::npos);
  }
}

TEST(TemplateLoadingPlainTest, SaveToFileRelativizesAnAbsoluteParent) {
  test::TempDir dir;
  Report parent;
  FillLoadingReport(parent);
  const String parentPath = dir.File(u"lib/parent.zrt");
  ASSERT_TRUE(core::ForceDirectories(dir.File(u"lib")));
  parent.SaveToFile(parentPath);
  ASSERT_TRUE(core::FileExists(parentPath));

  Report child;
  // Setting the name loads the parent at once, which is why the parent object can be checked on
  // the next line.
  child.SetParentReport(parentPath);
  ASSERT_NE(child.ParentReportObject(), nullptr);
  ASSERT_TRUE(core::ForceDirectories(dir.File(u"out")));
  // Saving rewrites the parent's path relative to the directory of the saved file: from out/ the
  // way to lib/parent.zrt is ../lib/parent.zrt. The child object itself is changed as well, both
  // its parent name and its file name.
  child.SaveToFile(dir.File(u"out/child.zrt"));
  EXPECT_EQ(child.ParentReport(), u"../lib/parent.zrt");
  EXPECT_EQ(child.FileName(), dir.File(u"out/child.zrt"));

  Report again;
  // The relative name has to be resolved from the directory of child.zrt. The child added no
  // objects of its own, so finding Memo1 proves that the parent was read.
  EXPECT_TRUE(again.LoadFromFile(dir.File(u"out/child.zrt")));
  EXPECT_NE(again.ParentReportObject(), nullptr);
  EXPECT_NE(again.FindObject(u"Memo1"), nullptr);
}

TEST(TemplateLoadingPlainTest, ParentTemplatesChainsAndCycles) {
  test::TempDir dir;
  Report parent;
  FillLoadingReport(parent);
  parent.SaveToFile(dir.File(u"parent.zrt"));

  Report child;
  // Must come before the parent is set: "parent.zrt" has no directory, and the child's file name
  // is what leads to the temporary one.
  child.SetFileName(dir.File(u"child.zrt"));
  child.SetParentReport(u"parent.zrt");
  ASSERT_NE(child.ParentReportObject(), nullptr);
  EXPECT_EQ(child.ParentReport(), u"parent.zrt");
  // Reading the parent into the child must not replace the child's own file name.
  EXPECT_EQ(child.FileName(), dir.File(u"child.zrt"));
  EXPECT_TRUE(child.IsAncestor());
  ASSERT_NE(child.FindObject(u"Memo1"), nullptr);
  EXPECT_TRUE(child.FindObject(u"Memo1")->IsAncestor());
  EXPECT_TRUE(child.GetVariables().Items(0)->IsInherited());
  // Makes the two kinds of difference a child can have: a changed property of an inherited object,
  // and a new object placed on an inherited band.
  dynamic_cast<MemoView*>(child.FindObject(u"Memo1"))->SetText(u"changed");
  auto* own = new MemoView(child.FindObject(u"Band1"));
  own->SetName(u"Memo3");
  const std::string text = LoadingBytes(child);
  // The child is saved as differences from its parent, with inherited objects marked by their own
  // element.
  EXPECT_NE(text.find("<inherited"), std::string::npos) << text;
  EXPECT_EQ(text.find("Hello"), std::string::npos) << text;  // unchanged: not written
  child.SaveToFile(dir.File(u"child.zrt"));

  // A grandchild: a chain of two parents.
  Report grandChild;
  grandChild.SetFileName(dir.File(u"grandchild.zrt"));
  grandChild.SetParentReport(u"child.zrt");
  ASSERT_NE(grandChild.ParentReportObject(), nullptr);
  EXPECT_NE(grandChild.ParentReportObject()->ParentReportObject(), nullptr);
  grandChild.SaveToFile(dir.File(u"grandchild.zrt"));

  Report loaded;
  EXPECT_TRUE(loaded.LoadFromFile(dir.File(u"grandchild.zrt")));
  // Each level supplies its part through the chain: the changed text and Memo3 come from
  // child.zrt, Memo2 from parent.zrt. The grandchild itself adds nothing.
  EXPECT_EQ(LoadingMemoText(loaded, u"Memo1"), u"changed");
  EXPECT_NE(loaded.FindObject(u"Memo3"), nullptr);
  EXPECT_NE(loaded.FindObject(u"Memo2"), nullptr);
  EXPECT_EQ(loaded.Errors().Count(), 0) << core::U8(loaded.Errors().Text());

  // a.zrt names b.zrt as its parent and b.zrt names a.zrt; c.zrt names itself.
  const std::string cycle =
      "<?xml version=\"1.0\"?><TrpReport Name=\"R\" ParentReport=\"%\"><TrpReportPage "
      "Name=\"Page1\"/></TrpReport>";
  // Works on a copy of the pattern, so the percent sign is still there for the next call.
  auto withParent = [&](const char* p) {
    std::string s = cycle;
    s.replace(s.find('%'), 1, p);
    return s;
  };
  dir.Write(u"a.zrt", withParent("b.zrt"));
  dir.Write(u"b.zrt", withParent("a.zrt"));
  dir.Write(u"c.zrt", withParent("c.zrt"));
  // Covers a loop through two files and a file that is its own parent. Loading has to stop with a
  // reported error instead of following the names for ever.
  for (const char16_t* name : {u"a.zrt", u"c.zrt"}) {
    Report report;
    report.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
    report.LoadFromFile(dir.File(name));
    bool reported = false;
    // Just a part of the message is fixed, so the lines are searched one by one for it.
    for (int32_t i = 0; i < report.Errors().Count(); ++i)
      reported |= report.Errors().Strings(i).find(u"inheritance chain") != String::npos;
    EXPECT_TRUE(reported) << core::U8(report.Errors().Text());
  }
}

TEST(TemplateLoadingPlainTest, InheritingFromATemplate) {
  test::TempDir dir;
  Report base;
  FillLoadingReport(base);
  base.ScriptText().SetText(u"begin\n  ShowMessage('template');\nend.");
  base.SaveToFile(dir.File(u"base.zrt"));

  // Page1, Band1, Memo1 and the variable Title clash with names in the base template, while Extra
  // does not. The file name is set so that the parent's name can become relative to it. The script
  // contains braces and a closing comment mark, which would end a block comment early if the old
  // script were wrapped in one.
  auto makeOwn = [&](Report& r) {
    r.SetFileName(dir.File(u"own.zrt"));
    auto* page = new ReportPage(&r);
    page->SetName(u"Page1");
    auto* band = new Subreport(page);
    band->SetName(u"Band1");
    auto* memo = new MemoView(band);
    memo->SetName(u"Memo1");
    memo->SetText(u"mine");
    auto* extra = new MemoView(band);
    extra->SetName(u"Extra");
    r.GetVariables().SetVariable(u"Title", core::Variant(u"Own"));
    r.ScriptText().SetText(u"begin\n  { x } ShowMessage('own'); */\nend.");
  };
  {
    // Its own file: nothing happens.
    Report r;
    makeOwn(r);
    r.SaveToFile(dir.File(u"own.zrt"));
    // The file has to exist first, so the refusal comes from the report being its own template and
    // not from a missing file.
    EXPECT_FALSE(r.InheritFromTemplate(dir.File(u"own.zrt")));
    EXPECT_EQ(r.ParentReportObject(), nullptr);
  }
  {
    // A cancelled question leaves the report as it was.
    LoadingDialogs dialogs(String(), true, 2);
    Report r;
    makeOwn(r);
    EXPECT_FALSE(r.InheritFromTemplate(dir.File(u"base.zrt")));
    EXPECT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(r.ParentReportObject(), nullptr);
    EXPECT_EQ(LoadingMemoText(r, u"Memo1"), u"mine");
    EXPECT_NE(r.FindObject(u"Extra"), nullptr);
  }
  {
    Report r;
    makeOwn(r);
    // In this mode the template keeps the clashing names and the report's own objects get new
    // ones. Memo1 and Memo2 are taken, so the own Memo1 becomes Memo3; the own variable Title
    // becomes Title_renamed.
    ASSERT_TRUE(r.InheritFromTemplate(dir.File(u"base.zrt"), InheriteMode::imRename));
    EXPECT_NE(r.ParentReportObject(), nullptr);
    EXPECT_EQ(r.ParentReport(), u"base.zrt");
    EXPECT_EQ(LoadingMemoText(r, u"Memo1"), u"Hello <world> & \"friends\"");
    EXPECT_TRUE(r.FindObject(u"Memo1")->IsAncestor());
    Component* renamed = r.FindObject(u"Memo3");  // Memo1 and Memo2 are the template's
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(LoadingMemoText(r, u"Memo3"), u"mine");
    // Its band's name clashed too: the band came along renamed.
    ASSERT_NE(renamed->Parent(), nullptr);
    EXPECT_NE(renamed->Parent(), r.FindObject(u"Band1"));
    // The page is treated differently from the band: there is one Page1, and the renamed band sits
    // on it beside the template's Band1.
    EXPECT_EQ(renamed->Parent()->Parent(), r.FindObject(u"Page1"));
    EXPECT_NE(r.FindObject(u"Extra"), nullptr);
    EXPECT_NE(r.GetVariables().FindVariable(u"Title_renamed"), nullptr);
    const String script = r.ScriptText().Text();
    EXPECT_NE(script.find(u"ShowMessage('template');"), String::npos);
    // The own script is kept but disabled line by line. The slashes go in front of the line's two
    // spaces of indentation, and the braces and the comment mark inside do no harm there.
    EXPECT_NE(script.find(u"//  { x } ShowMessage('own'); */"), String::npos) << core::U8(script);
    EXPECT_NE(script.find(u"//**********Script from parent report**********"), String::npos);
  }
  {
    Report r;
    makeOwn(r);
    // In this mode the report's own object gives way, so no Memo3 and no Title_renamed appear.
    // Extra is kept although the band it was on had a clashing name.
    ASSERT_TRUE(r.InheritFromTemplate(dir.File(u"base.zrt"), InheriteMode::imDelete));
    EXPECT_EQ(LoadingMemoText(r, u"Memo1"), u"Hello <world> & \"friends\"");
    EXPECT_EQ(r.FindObject(u"Memo3"), nullptr);
    EXPECT_NE(r.FindObject(u"Extra"), nullptr);
    EXPECT_EQ(r.GetVariables().FindVariable(u"Title_renamed"), nullptr);
  }
}

// ---- with the crypter registered ----

TEST(TemplateLoadingCryptTest, EncryptedTemplates) {
  // Registers the crypter class for the rest of the process, so a test that needs an unencrypted
  // save with a password cannot follow this one.
  Crypter crypter;
  Report source;
  FillLoadingReport(source);
  source.GetReportOptions().Password = u"secret";
  const std::string bytes = LoadingBytes(source);
  // The password together with the registered crypter makes the save encrypt; the same call wrote
  // XML in the earlier password test.
  ASSERT_EQ(bytes.substr(0, 3), "rij");
  {
    LoadingDialogs dialogs(u"secret");
    Report report;
    LoadingRead(report, bytes);
    EXPECT_EQ(dialogs.Inputs.size(), 1u);  // before decryption, never after the read
    EXPECT_TRUE(report.StreamLoaded());
    EXPECT_EQ(report.GetReportOptions().Password, u"secret");
    EXPECT_NE(report.FindObject(u"Memo1"), nullptr);
    // The password given by the user stays in the options after the load, so a later save is not
    // silently left unencrypted.
    EXPECT_EQ(LoadingBytes(report).substr(0, 3), "rij");  // saving encrypts again
  }
  {
    LoadingDialogs dialogs;
    Report report;
    // The hidden password serves as the decryption key here, not just as the answer to a check
    // made after reading.
    report.GetReportOptions().HiddenPassword = u"secret";
    LoadingRead(report, bytes);
    EXPECT_EQ(dialogs.Inputs.size(), 0u);
    EXPECT_TRUE(report.StreamLoaded());
  }
  {
    // A wrong key does not show up as a wrong format: the user gets the same "Invalid password" as
    // for an unencrypted template, and no objects are created.
    LoadingDialogs dialogs(u"wrong");
    Report report;
    report.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
    LoadingRead(report, bytes);
    EXPECT_FALSE(report.StreamLoaded());
    EXPECT_NE(report.Errors().IndexOf(u"Invalid password"), -1);
    EXPECT_EQ(report.FindObject(u"Memo1"), nullptr);
  }
  {
    // A thread-safe load never asks: without the hidden password it fails.
    LoadingDialogs dialogs(u"secret");
    Report report;
    report.GetEngineOptions().EnableThreadSafe = true;
    report.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
    LoadingRead(report, bytes);
    EXPECT_EQ(dialogs.Inputs.size(), 0u);
    EXPECT_FALSE(report.StreamLoaded());
    EXPECT_NE(report.Errors().IndexOf(u"Invalid password"), -1);
  }
  {
    // A plain template still loads without a question.
    LoadingDialogs dialogs;
    // Has no password, so even with the crypter registered its bytes can be read without a key.
    Report plain;
    FillLoadingReport(plain);
    Report report;
    LoadingRead(report, LoadingBytes(plain));
    EXPECT_EQ(dialogs.Inputs.size(), 0u);
    EXPECT_NE(report.FindObject(u"Memo1"), nullptr);
  }
}

}  // namespace
}  // namespace qv::report
