// The ini-file bindings through scripts: string lists stored in sections and read back
// (cleared or appended), the values of a section, whole files through streams, typed reads
// with defaults, write-through of TIniFile against the in-memory TMemIniFile; and a peer,
// python3's configparser, reading what WriteTStrings wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/file_utils.h"
#include "reports/script/library/tests/library_test_support.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::script {
namespace {

namespace lt = library_test;

// Runs ini-file scripts against one settings file in a temporary folder and checks both the text
// the script collects in r and what reached the disk. RunWithFile makes a new Script for each call
// and hands it the file's location as the variable Path. The scripts stay alive in the fixture
// until the test ends, while the file is shared by whatever runs in the same test.
class IniBindingsFixture : public ::testing::Test {
 protected:
  lt::Outcome RunWithFile(const std::string& source) {
    scripts_.push_back(std::make_unique<Script>());
    Script& s = lt::Prepared(*scripts_.back());
    s.AddVariable(u"Path", u"String", Variant(path_));
    return lt::Run(s, source);
  }
  test::TempDir dir_;
  // Built from dir_, so it has to be declared after it: members are initialised in declaration
  // order.
  core::String path_ = dir_.File(u"settings.ini");
  std::vector<std::unique_ptr<Script>> scripts_;
};

TEST_F(IniBindingsFixture, StringListsInSections) {
  // Writing the list drops the earlier key Old, hence False. Reading with False as the last
  // argument appends, so 3 items become 6. Section T holds no stored list, and reading it still
  // empties sl, which gives the 0.
  const auto out = RunWithFile(
      "var ini: TIniFile; sl: TStringList; r: Variant; begin ini := TIniFile.Create(Path); sl := "
      "TStringList.Create; sl.Add('one'); sl.Add('two = 2'); sl.Add('три'); ini.WriteString('S', "
      "'Old', 'x'); ini.WriteTStrings('S', sl); sl.Clear; ini.ReadTStrings('S', sl); r := "
      "sl.CommaText; ini.ReadTStrings('S', sl, False); r := r + ' ' + IntToStr(sl.Count) + ' ' + "
      "VarToStr(ini.ValueExists('S', 'Old')); ini.WriteInteger('T', 'a', 1); ini.ReadTStrings('T', "
      "sl); r := r + ' ' + IntToStr(sl.Count); ini.WriteString('V', 'a', '1'); "
      "ini.WriteString('V', "
      "'b', '2'); ini.ReadSectionValuesEx('V', sl); r := r + ' ' + sl.CommaText; "
      "ini.ReadSectionValues('V', sl); r := r + ' ' + sl.CommaText; ini.ReadSections(sl); r := r "
      "+ ' ' + sl.CommaText; sl.Free; ini.Free end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  EXPECT_EQ(out.Result, "one,\"two = 2\",три 6 False 0 1,2 a=1,b=2 S,T,V");
  const std::string text = [&] {
    auto bytes = core::ReadFileBytes(path_);
    return std::string(bytes.begin(), bytes.end());
  }();
  // Checks the raw bytes, so the CRLF line ends, the numbering from Items0 and the place of Count
  // after the items are all pinned.
  EXPECT_NE(text.find("Items0=one\r\nItems1=two = 2\r\nItems2=три\r\nCount=3"), std::string::npos)
      << text;

  // A peer reads the section.
  if (std::system("python3 -c 'import configparser' > /dev/null 2>&1") != 0)
    QV_PEER_MISSING() << "python3 not installed";
  // The utf-8-sig codec accepts the file with or without a byte order mark. configparser splits at
  // the first equals sign, so Items1 keeps its own one and reads as "two = 2".
  const std::string command =
      "python3 -c \"import configparser,sys; c = configparser.ConfigParser(); "
      "c.read(sys.argv[1], encoding='utf-8-sig'); s = c['S']; print(s['Count'], s['Items1'], "
      "s['Items2'])\" '" +
      core::U8(path_) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buf[256] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, pipe);
  pclose(pipe);
  EXPECT_EQ(std::string(buf, n), "3 two = 2 три\n");
}

TEST_F(IniBindingsFixture, TypedValuesStreamsAndMemoryFiles) {
  // The stream gets 4 bytes, the two UTF-16 characters of 'AB', and must be rewound before it is
  // stored; the ini value is their hex text 41004200, printed after the byte count 4. Section M is
  // written only to the in-memory file a, so ini doesn't see it, but it travels through the stream
  // to b.
  const auto out = RunWithFile(
      "var ini: TIniFile; a, b: TMemIniFile; m, bin: TMemoryStream; sl: TStringList; s: String; "
      "r: Variant; begin ini := TIniFile.Create(Path); ini.WriteBool('N', 'flag', True); "
      "ini.WriteFloat('N', 'f', 2.5); ini.WriteDate('N', 'd', EncodeDate(2024, 2, 29)); "
      "ini.WriteString('N', 'bad', 'x'); r := VarToStr(ini.ReadBool('N', 'flag', False)) + ' ' + "
      "FloatToStr(ini.ReadFloat('N', 'f', 0)) + ' ' + IntToStr(ini.ReadInteger('N', 'bad', 7)) + "
      "' ' + IntToStr(ini.ReadInteger('N', 'none', -1)) + ' ' + VarToStr(ini.ReadDate('N', 'd', "
      "0) = EncodeDate(2024, 2, 29)) + ' ' + ini.ReadString('N', 'none', 'dflt') + ' ' + "
      "ini.FileName; bin := TMemoryStream.Create; bin.Write('AB', 4); bin.Position := 0; "
      "ini.WriteBinaryStream('N', 'bin', bin); bin.Clear; r := r + ' ' + "
      "IntToStr(ini.ReadBinaryStream('N', 'bin', bin)) + ini.ReadString('N', 'bin', ''); "
      "a := TMemIniFile.Create(Path); a.WriteString('M', 'k', 'v'); r := r + ' ' + "
      "VarToStr(ini.SectionExists('M')); m := TMemoryStream.Create; a.SaveIniFileToStream(m); "
      "m.Position := 0; b := TMemIniFile.Create(''); b.LoadIniFileFromStream(m); r := r + ' ' + "
      "b.ReadString('M', 'k', '') + VarToStr(b.ReadBool('N', 'flag', False)); sl := "
      "TStringList.Create; b.EraseSection('N'); b.GetStrings(sl); r := r + ' ' + sl.CommaText; "
      "b.Clear; r := r + IntToStr(ini.ReadInteger('N', 'flag', 0)); sl.Free; m.Free; bin.Free; "
      "a.Free; b.Free; ini.Free end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  // The comma before the final 1 comes from an empty last line that GetStrings puts after the
  // section. The 1 itself is the flag read from disk, untouched by erasing and clearing b.
  EXPECT_EQ(out.Result,
            "True 2.5 7 -1 True dflt " + core::U8(path_) + " 441004200 False vTrue [M],k=v,1");
}

}  // namespace
}  // namespace qv::script
