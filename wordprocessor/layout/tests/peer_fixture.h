// The base of the layout's tests beside LibreOffice: the word processor's formats registered,
// the peers looked up (a missing one skips the test, or fails it under CI), a scratch folder
// and LibreOffice's conversions into it with a profile of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {

class LibreOfficePeerFixture : public ::testing::Test {
 protected:
  LibreOfficePeerFixture() { RegisterWordProcessorFormats(); }
  ~LibreOfficePeerFixture() override { UnregisterWordProcessorFormats(); }
  void SetUp() override {
    soffice_ = test::FindProgram("soffice");
    if (soffice_.empty() || test::FindProgram("pdftotext").empty() ||
        test::FindProgram("pdfinfo").empty())
      QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
  }
  std::string Run(const std::vector<std::string>& argv) {
    std::string output;
    EXPECT_EQ(test::RunProgram(argv, output), 0) << output;
    return output;
  }
  // LibreOffice's conversion of the file into the folder `out` (made when missing); the
  // converted file's path.
  core::String Convert(const std::string& filter, const core::String& file,
                       const core::String& out) {
    Run({"mkdir", "-p", core::U8(out)});
    Run({soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")), "--headless",
         "--convert-to", filter, "--outdir", core::U8(out), core::U8(file)});
    const core::String name = file.substr(file.rfind(u'/') + 1);
    const std::string extension = filter.substr(0, filter.find(':'));
    return out + u"/" + name.substr(0, name.rfind(u'.')) + u"." + core::U16(extension);
  }

  test::TempDir dir_;
  std::string soffice_;
};

}  // namespace qv::wp
