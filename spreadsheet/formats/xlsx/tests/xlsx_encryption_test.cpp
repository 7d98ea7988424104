// Encrypted packages: the passwords a load tries (the workbook's, the default one, one the
// user types), what a wrong or cancelled one leaves; against peers, msoffcrypto-tool and
// LibreOffice decrypt what we encrypt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/exception.h"
#include "spreadsheet/formats/xlsx/tests/xlsx_test_support.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

using xlsx_test::N;

class XlsxEncryptionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }

  // Setting Password on the workbook is what makes the save produce an encrypted package. The
  // cells land in A1 and A2, since CreateCell takes the row first; the 42.5 in A2 is checked
  // through the peer's CSV.
  static std::vector<uint8_t> Encrypted(const String& password) {
    CustomSpreadSheet source;
    source.CreateNew();
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(source.Sheets(0));
    sheet->CreateCell(0, 0)->SetAsString(u"secret");
    sheet->CreateCell(1, 0)->SetAsFloat(42.5);
    source.Password = password;
    core::MemoryStream stream;
    source.SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    return stream.Data();
  }
  // The text "(none)" stands for a missing cell, so a load that brought nothing shows up as a
  // readable mismatch rather than a null dereference.
  static std::string A1(CustomSpreadSheet& book) {
    SpreadSheetCell* cell = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0))->GetCell(0, 0);
    return cell ? N(cell->GetAsString()) : "(none)";
  }
  // A workbook holding "before" in A1, the one a failed load must leave.
  static void Before(CustomSpreadSheet& book) {
    book.CreateNew();
    dynamic_cast<SpreadSheetTableView*>(book.Sheets(0))->CreateCell(0, 0)->SetAsString(u"before");
  }
  static void Load(CustomSpreadSheet& book, const std::vector<uint8_t>& bytes) {
    core::MemoryStream stream(bytes);
    book.LoadFromStream(stream, &SpreadSheetXLSXFormat::Instance());
  }
  static void WriteBytes(const core::String& path, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // another program opens it.
    std::ofstream(core::U8(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> ReadBytes(const core::String& path) {
    const std::string text = test::ReadFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  // tests/support/libreoffice_password.py, or empty when LibreOffice or its bridge is missing.
  static std::string PasswordScript() {
    const char* data = std::getenv("QV_TEST_DATA");
    if (!data || test::FindProgram("soffice").empty() || !test::HasPythonModule("uno")) return {};
    return std::string(data) + "/../support/libreoffice_password.py";
  }
};

TEST_F(XlsxEncryptionTest, PasswordsTriedInOrderAndFailuresKeepTheWorkbook) {
  // The default password opens without a prompt.
  CustomSpreadSheet book;
  Before(book);
  int prompts = 0;
  // Returning false means the prompt was cancelled. The handler also counts, so 0 prompts shows
  // that the default password was tried before the user was asked.
  book.OnGetPassword = [&](CustomSpreadSheet*, String&) {
    ++prompts;
    return false;
  };
  Load(book, Encrypted(u"VelvetSweatshop"));
  EXPECT_EQ(A1(book), "secret");
  EXPECT_EQ(prompts, 0);

  // A typed password, once the workbook's (none) and the default failed.
  Before(book);
  // The count is still 0 from the first part, so 1 afterwards means a single prompt for the whole
  // load.
  book.OnGetPassword = [&](CustomSpreadSheet*, String& password) {
    ++prompts;
    password = u"typed pässword";
    return true;
  };
  Load(book, Encrypted(u"typed pässword"));
  EXPECT_EQ(A1(book), "secret");
  EXPECT_EQ(prompts, 1);

  // A wrong one: the message, and the previous workbook; a cancelled prompt aborts quietly.
  Before(book);
  book.OnGetPassword = [](CustomSpreadSheet*, String& password) {
    password = u"wrong";
    return true;
  };
  try {
    Load(book, Encrypted(u"right"));
    ADD_FAILURE() << "no error";
  } catch (const SpreadSheetReaderError& e) {
    EXPECT_EQ(N(e.Message()), "The password you supplied is not correct.");
  }
  // The failed load must leave the cells and the modified flag as they were. The cancelled load
  // below starts from this same workbook, so it relies on that too.
  EXPECT_EQ(A1(book), "before");
  EXPECT_FALSE(book.Modified());
  book.OnGetPassword = [](CustomSpreadSheet*, String&) { return false; };
  EXPECT_THROW(Load(book, Encrypted(u"right")), core::AbortException);
  EXPECT_EQ(A1(book), "before");
}

TEST_F(XlsxEncryptionTest, PeersDecryptOurPackages) {
  test::TempDir dir;
  WriteBytes(dir.File(u"ours.xlsx"), Encrypted(u"Pass wörd"));
  std::string output;
  const std::string tool = test::FindProgram("msoffcrypto-tool");
  if (!tool.empty()) {
    // The password was set as UTF-16 and is passed here as UTF-8. Both sides have to derive the
    // same key from its non-ASCII letter, which a plain ASCII password would not test.
    ASSERT_EQ(test::RunProgram({tool, "-p", "Pass wörd", core::U8(dir.File(u"ours.xlsx")),
                                core::U8(dir.File(u"plain.xlsx"))},
                               output),
              0)
        << output;
    CustomSpreadSheet plain;
    plain.CreateNew();
    Load(plain, ReadBytes(dir.File(u"plain.xlsx")));
    EXPECT_EQ(A1(plain), "secret");
  }
  const std::string script = PasswordScript();
  if (!script.empty()) {
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", script, core::U8(dir.File(u"ours.xlsx")),
                                core::U8(dir.File(u"values.csv")), "Pass wörd"},
                               output),
              0)
        << output;
    const std::string csv = test::ReadFile(dir.File(u"values.csv"));
    EXPECT_NE(csv.find("secret"), std::string::npos) << csv;
    // The line breaks on both sides require 42.5 to stand alone on its line, so a number with more
    // digits or decimals does not match.
    EXPECT_NE(csv.find("\n42.5\n"), std::string::npos) << csv;
  }
  // The missing-peer report is made when neither was found; one installed program is enough for
  // the test to count.
  if (tool.empty() && script.empty())
    QV_PEER_MISSING() << "neither msoffcrypto-tool nor LibreOffice's Python bridge is installed";
}

}  // namespace
}  // namespace qv::sheet
