// Report options: defaults and their Clear and Assign sets, the silent-mode view, the
// password check through the dialog presenter, saved connections, and the options as
// template attributes of the report.
#include <gtest/gtest.h>

#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/ini_file.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/report.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Pins how the option objects of a report reset, copy and stream their values, and how the report
// options act through their report. The first two tests use option objects alone; the others need
// a Report, whose engine options, error list and handlers the password check and the connection
// lookup reach. The password test changes NewSilentMode and the queued answers between checks, so
// the order of its blocks matters. The last test writes one report to a stream and reads it into a
// second.
TEST(ReportOptionsTest, SilentModeView) {
  EngineOptions o;
  EXPECT_TRUE(o.UseGlobalDataSetList);
  o.SetSilentMode(true);
  EXPECT_EQ(o.NewSilentMode, foundation::SilentMode::Silent);
  // The view is a bool over an enum with three values here, so ReThrow reads as not silent.
  // Writing false then replaces ReThrow with MessageBoxes; a caller who saves and restores through
  // the view loses the mode.
  o.NewSilentMode = foundation::SilentMode::ReThrow;
  EXPECT_FALSE(o.SilentMode());
  o.SetSilentMode(false);
  EXPECT_EQ(o.NewSilentMode, foundation::SilentMode::MessageBoxes);
}

TEST(ReportOptionsTest, ClearAndAssignSets) {
  EngineOptions e;
  e.MaxMemSize = 99;
  e.TempDir = u"/tmp/x";
  e.DoublePass = e.IgnoreExprError = true;
  e.ConvertNulls = false;
  e.EnableThreadSafe = true;
  e.UseGlobalDataSetList = false;
  // Clear resets only part of the object: memory limit and temp folder survive, DoublePass and
  // IgnoreExprError return to false and ConvertNulls to true.
  e.Clear();
  EXPECT_EQ(e.MaxMemSize, 99);
  EXPECT_EQ(e.TempDir, u"/tmp/x");
  EXPECT_FALSE(e.DoublePass);
  EXPECT_FALSE(e.IgnoreExprError);
  EXPECT_TRUE(e.ConvertNulls);
  EngineOptions copy;
  copy.Assign(e);  // thread and lifetime options are not published values
  EXPECT_EQ(copy.MaxMemSize, 99);
  EXPECT_FALSE(copy.EnableThreadSafe);
  EXPECT_TRUE(copy.UseGlobalDataSetList);
  // Also shows that Clear left both thread options of the source alone, since the values set
  // before it still arrive here.
  copy.AssignThreadProps(e);
  EXPECT_TRUE(copy.EnableThreadSafe);
  EXPECT_FALSE(copy.UseGlobalDataSetList);

  PreviewOptions p;
  p.OutlineWidth = 10;
  p.Zoom = 2;
  p.RTLPreview = true;
  PreviewOptions p2;
  p2.Assign(p);
  EXPECT_TRUE(p2.RTLPreview);
  // OutlineWidth returns to its default of 120, while the zoom of 2 stays.
  p.Clear();
  EXPECT_EQ(p.OutlineWidth, 120);
  EXPECT_EQ(p.Zoom, 2);

  PrintOptions print;
  EXPECT_EQ(print.Printer, u"Default");
  print.Copies = 3;
  print.SwapPageSize = true;
  PrintOptions print2;
  print2.Assign(print);
  EXPECT_EQ(print2.Copies, 3);
  // Assign carries Copies over but leaves SwapPageSize at the target's own value.
  EXPECT_FALSE(print2.SwapPageSize);

  ReportOptions r;
  r.Author = u"Ann";
  r.VersionMajor = u"2";
  r.Password = u"pw";
  r.PrevPassword = u"pw";
  r.Description().Add(u"about");
  // The lock protects the descriptive fields from Clear; the passwords are wiped all the same.
  r.InfoLock = true;
  r.Clear();
  EXPECT_EQ(r.Author, u"Ann");
  EXPECT_EQ(r.VersionMajor, u"2");
  EXPECT_TRUE(r.Password.empty());
  EXPECT_TRUE(r.PrevPassword.empty());
  r.InfoLock = false;
  r.Clear();
  EXPECT_TRUE(r.Author.empty());
  EXPECT_EQ(r.Description().Count(), 0);
}

TEST(ReportOptionsTest, PasswordAskedUntilEnteredOnce) {
  // Password boxes answered from InputTexts (cancelled when none is left).
  test::MessageDialogRecorder presenter;
  presenter.Result = 1;
  Report report;
  ReportOptions& o = report.GetReportOptions();
  EXPECT_TRUE(o.CheckPassword());  // no password
  EXPECT_EQ(presenter.Inputs.size(), 0u);

  o.Password = u"Secret";
  presenter.InputTexts = {u"secret"};  // compared with case
  // Silent keeps the message box away, not the password box: the wrong answer still uses one input
  // request, and the failure goes to the report's error list.
  report.GetEngineOptions().NewSilentMode = foundation::SilentMode::Silent;
  EXPECT_FALSE(o.CheckPassword());
  EXPECT_EQ(report.Errors().Text(), u"Invalid password\r\n");
  EXPECT_TRUE(presenter.Requests.empty());

  presenter.InputTexts = {u"Secret"};
  EXPECT_TRUE(o.CheckPassword());
  EXPECT_TRUE(o.CheckPassword());  // not asked again
  // Two boxes for three checks: the wrong answer, the right one, and none for the check after
  // success.
  EXPECT_EQ(presenter.Inputs.size(), 2u);

  // A HiddenPassword equal to Password is accepted without a box, so the input count stays at 2.
  ReportOptions hidden(&report);
  hidden.Password = u"h";
  hidden.HiddenPassword = u"h";
  EXPECT_TRUE(hidden.CheckPassword());
  EXPECT_EQ(presenter.Inputs.size(), 2u);

  struct Case {
    foundation::SilentMode Mode;
    size_t Messages;
    bool Throws;
  };
  // The queued answers are used up by now, so each box is cancelled, which counts as a wrong
  // password. The mode then decides between one message and an exception.
  for (const Case& c : {Case{foundation::SilentMode::MessageBoxes, 1, false},
                        Case{foundation::SilentMode::ReThrow, 0, true}}) {
    presenter.Requests.clear();
    // A new object for each mode, because an accepted password is remembered by the options
    // object.
    ReportOptions other(&report);
    other.Password = u"x";
    report.GetEngineOptions().NewSilentMode = c.Mode;
    if (c.Throws) {
      try {
        other.CheckPassword();
        ADD_FAILURE() << "no exception";
      } catch (const core::Exception& e) {
        EXPECT_EQ(e.Message(), u"The following error(s) have occured:\r\nInvalid password");
      }
    } else {
      EXPECT_FALSE(other.CheckPassword());  // cancelled
    }
    EXPECT_EQ(presenter.Requests.size(), c.Messages);
  }
  for (const platform::ui::InputDialogRequest& r : presenter.Inputs) EXPECT_TRUE(r.password);
}

TEST(ReportOptionsTest, ConnectionNameHandsOverSavedConnections) {
  test::TempDir dir;
  // Set before the locations are worked out, because their file names start with this folder.
  test::ScopedEnv config("XDG_CONFIG_HOME", core::U8(dir.Path()).c_str());
  const RegistryIniLocation plain = RegistryKeyLocation(ConnectionsKey());
  const RegistryIniLocation fib = RegistryKeyLocation(ConnectionsKey() + u"FIB");
  EXPECT_EQ(plain.FileName, dir.Path() + u"/QVOffice/registry/Software/QV Office.ini");
  EXPECT_EQ(plain.Section, u"Connections");
  EXPECT_EQ(fib.Section, u"ConnectionsFIB");
  core::ForceDirectories(core::ExtractFileDir(plain.FileName));
  core::IniFile ini(plain.FileName);
  ini.WriteString(u"Connections", u"Sales", u"db=sales");
  ini.WriteString(u"ConnectionsFIB", u"Sales", u"fib=sales");
  ini.UpdateFile();

  Report report;
  std::vector<String> got;
  report.GetReportOptions().SetConnectionName(u"Sales");  // no handler: nothing
  report.OnSetConnection = [&got](const String& c) { got.push_back(c); };
  report.GetReportOptions().SetConnectionName(u"Sales");
  report.GetReportOptions().SetConnectionName(u"Unknown");
  // One call for each section that holds the name, plain section before FIB. The unknown name
  // calls nothing, yet is kept as the connection name.
  EXPECT_EQ(got, (std::vector<String>{u"db=sales", u"fib=sales"}));
  EXPECT_EQ(report.GetReportOptions().ConnectionName(), u"Unknown");

  // The report's own settings store follows the same mapping.
  EXPECT_EQ(report.GetIniFile()->FileName(),
            dir.Path() + u"/QVOffice/registry/Software/QV Office/Reports.ini");
  report.SetIniFile(dir.Path() + u"/own.ini");
  EXPECT_EQ(report.GetIniFile()->FileName(), dir.Path() + u"/own.ini");
}

TEST(ReportOptionsTest, OptionsTravelWithTheTemplate) {
  Report report;
  report.GetEngineOptions().DoublePass = true;
  report.GetEngineOptions().MaxMemSize = 64;
  report.GetEngineOptions().NewSilentMode = foundation::SilentMode::ReThrow;
  report.GetPreviewOptions().Buttons = {PreviewButton::pbPrint, PreviewButton::pbNoClose};
  report.GetPrintOptions().Printer = u"Office";
  report.GetReportOptions().Author = u"Ann & Bob";
  report.GetReportOptions().Description().Add(u"line");
  report.GetReportOptions().Password = u"pw";
  // The component base's streaming: the report's own would encrypt or conceal the
  // password (see the template loading tests).
  core::MemoryStream stream;
  report.Component::SaveToStream(stream);
  const std::string text(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(text.find(R"(EngineOptions.DoublePass="True" EngineOptions.MaxMemSize="64" )"
                      R"(EngineOptions.NewSilentMode="simReThrow")"),
            std::string::npos)
      << text;
  // Only the enum is stored. The bool view would be a second source for the same value and could
  // not express ReThrow.
  EXPECT_EQ(text.find("EngineOptions.SilentMode"), std::string::npos);
  EXPECT_NE(text.find(R"(ReportOptions.Author="Ann &#38; Bob")"), std::string::npos) << text;

  Report copy;
  // Writing left the position at the end, so reading has to start with a rewind.
  stream.SetPosition(0);
  copy.Component::LoadFromStream(stream);
  EXPECT_EQ(copy.Errors().Count(), 0) << core::U8(copy.Errors().Text());
  EXPECT_TRUE(copy.GetEngineOptions().DoublePass);
  EXPECT_EQ(copy.GetEngineOptions().MaxMemSize, 64);
  EXPECT_EQ(copy.GetEngineOptions().NewSilentMode, foundation::SilentMode::ReThrow);
  EXPECT_EQ(copy.GetPreviewOptions().Buttons, report.GetPreviewOptions().Buttons);
  EXPECT_EQ(copy.GetPrintOptions().Printer, u"Office");
  EXPECT_EQ(copy.GetReportOptions().Author, u"Ann & Bob");
  EXPECT_EQ(copy.GetReportOptions().Description().Text(), u"line\r\n");
  EXPECT_EQ(copy.GetReportOptions().Password, u"pw");
}

}  // namespace
}  // namespace qv::report
