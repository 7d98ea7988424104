// The test programs' conversions with LibreOffice share a running office
// (tests/support/office/soffice, ShareOfficeStarts).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/strings.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSharedOfficeBook = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet><table:table table:name="Sheet1"><table:table-row>
  <table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell>
  <table:table-cell office:value-type="float" office:value="2"><text:p>2</text:p></table:table-cell>
  <table:table-cell table:formula="of:=[.A1]+[.B1]" office:value-type="float" office:value="3">
   <text:p>3</text:p></table:table-cell>
 </table:table-row></table:table></office:spreadsheet></office:body>
</office:document>
)";

// The offices running for the folder: each keeps a ".ready" mark beside its own folder.
int RunningSharedOffices(const std::string& offices) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(offices, error))
    if (entry.path().extension() == ".ready") ++count;
  return count;
}

// Waits up to a minute until at most `count` offices run (an office ends in a second or two).
void WaitForSharedOffices(const std::string& offices, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (RunningSharedOffices(offices) > count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(SharedOffice, ConversionsShareAnOfficePerProfileAndMatchAnOfficeOfTheirOwn) {
  const char* shim = std::getenv("QV_TEST_OFFICE");
  ASSERT_TRUE(shim && *shim) << "the tests' environment names the office folder (QV_TEST_OFFICE)";
  if (qv::test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  const qv::test::TempDir dir;
  const std::string root = qv::core::U8(dir.Path());
  const std::string offices = root + "/offices";
  const std::string book = qv::core::U8(dir.Write(u"book.fods", kSharedOfficeBook));
  qv::test::ScopedEnv folder("QV_TEST_OFFICE_DIR", offices.c_str());
  qv::test::ScopedEnv owner("QV_TEST_OFFICE_OWNER", std::to_string(getpid()).c_str());
  // Converts the book to CSV over the profile; the CSV's text.
  const auto convert = [&](const std::string& profile) {
    std::string output;
    EXPECT_EQ(
        qv::test::RunProgram(
            {std::string(shim) + "/soffice", "-env:UserInstallation=file://" + root + "/" + profile,
             "--headless", "--convert-to", "csv", "--outdir", root + "/" + profile + "-out", book},
            output),
        0)
        << output;
    return qv::test::ReadFile(qv::core::U16(root + "/" + profile + "-out/book.csv"));
  };

  // Two new profiles: one office serves both calls.
  EXPECT_EQ(convert("first"), "1,2,3\n");
  EXPECT_EQ(convert("second"), "1,2,3\n");
  EXPECT_EQ(RunningSharedOffices(offices), 1);
  // A prepared profile gets an office started over a copy of it.
  dir.Write(u"prepared/user/registrymodifications.xcu",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\"></oor:items>\n");
  EXPECT_EQ(convert("prepared"), "1,2,3\n");
  EXPECT_EQ(RunningSharedOffices(offices), 2);
  // A third ends the one used longest ago: two at most run for a program.
  dir.Write(u"third/user/registrymodifications.xcu",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\"/>\n");
  EXPECT_EQ(convert("third"), "1,2,3\n");
  WaitForSharedOffices(offices, 2);
  EXPECT_EQ(RunningSharedOffices(offices), 2);
  EXPECT_FALSE(fs::exists(root + "/first")) << "the caller's new profile stays untouched";
  {
    // Outside a test program's folder of offices the call starts LibreOffice itself.
    qv::test::ScopedEnv alone("QV_TEST_OFFICE_DIR", "");
    EXPECT_EQ(convert("alone"), "1,2,3\n");
    EXPECT_TRUE(fs::exists(root + "/alone/user"));
  }

  // The offices end when asked (the mains ask at the end), each removing its folder.
  std::ofstream(offices + "/stop").put('\n');
  WaitForSharedOffices(offices, 0);
  EXPECT_EQ(RunningSharedOffices(offices), 0);
  for (const auto& entry : fs::directory_iterator(offices))
    EXPECT_FALSE(entry.is_directory()) << entry.path();
}

}  // namespace
