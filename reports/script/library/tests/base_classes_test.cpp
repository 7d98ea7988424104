// The base class bindings through scripts: string lists made through the inherited
// constructor, lists of object references, streams with 64-bit positions and byte-exact
// text reads and writes, files through the platform, components with owners and the
// interpreter's XML classes; objects the host owns cannot be freed by a script.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"
#include "reports/script/library/base_classes.h"
#include "reports/script/library/tests/library_test_support.h"
#include "tests/support/temp_dir.h"

namespace qv::script {
namespace {

namespace lt = library_test;

// A row holds a script program and what it must leave behind. Rows that end normally give two
// strings, and rows whose exception escapes the script give an empty Result and the message in
// Thrown.
struct BaseCase {
  const char* Source;
  const char* Result;
  // The default lets a row omit the third string, which then means that no exception may leave the
  // script.
  const char* Thrown = "";
};

// The TList row shows how to read the packed results. Add(a), Add(b) and Insert(0, b) give [b, a,
// b], so Count is 3 and IndexOf(a) is 1. Remove(b) takes out the first b and returns its old index
// 0, which leaves [a, b]; IndexOf(b) is then 1 and Items[0] is a, hence "3101a".
TEST(BaseClassBindings, ProgramsOverListsAndStringLists) {
  // In the sorted row dupIgnore drops the second 'c', leaving "a,c". Find('c') gives index 1;
  // Find('b') returns False but still sets i to 1, the place where 'b' would be inserted. Freed
  // objects differ by container: a string list's Objects[0] reads as nil, while using a TList
  // entry raises "Invalid object reference".
  const BaseCase cases[] = {
      // TStringList.Create runs through the TStrings constructor.
      {"var sl: TStringList; r: String; begin sl := TStringList.Create; sl.Add('b'); "
       "sl.Add('a=1'); sl[0] := sl[0] + 'x'; r := sl.ClassName + ' ' + IntToStr(sl.Count) + ' ' "
       "+ sl[0] + ' ' + sl.Values['a'] + sl.Names[1]; sl.Free end.",
       "TStringList 2 bx 1a"},
      {"var sl: TStringList; r: Variant; i: Integer; begin sl := TStringList.Create; sl.Sorted "
       ":= True; sl.Duplicates := dupIgnore; sl.Add('c'); sl.Add('a'); sl.Add('c'); r := "
       "sl.CommaText; if sl.Find('c', i) then r := r + ':' + IntToStr(i); if not sl.Find('b', "
       "i) then r := r + ':' + IntToStr(i); sl.Free end.",
       "a,c:1:1"},
      {"var sl: TStringList; o: TObject; r: Variant; begin sl := TStringList.Create; o := "
       "TObject.Create; sl.AddObject('x', o); r := (sl.Objects[0] = o) and (sl.IndexOfObject(o) "
       "= 0); o.Free; r := r and (sl.Objects[0] = nil); sl.Free end.",
       "True"},
      {"var sl: TStringList; r: Variant; begin sl := TStringList.Create; sl.Text := 'one'#13#10"
       "'two'; sl.Move(1, 0); sl.Insert(1, 'mid'); sl.Delete(2); r := sl.CommaText + ' ' + "
       "IntToStr(sl.IndexOf('MID')); sl.Free end.",
       "two,mid 1"},
      {"var sl: TStringList; r: Variant; begin sl := TStringList.Create; try r := sl[3] "
       "finally sl.Free end end.",
       "", "List index out of bounds (3)"},
      // TList holds object references; an empty list's Items[0] is the list-index error.
      {"var l: TList; a, b: TObject; r: Variant; begin l := TList.Create; a := TObject.Create; "
       "b := TObject.Create; l.Add(a); l.Add(b); l.Insert(0, b); r := IntToStr(l.Count) + "
       "IntToStr(l.IndexOf(a)) + IntToStr(l.Remove(b)); r := r + IntToStr(l.IndexOf(b)); if "
       "l.Items[0] = a then r := r + 'a'; l.Clear; a.Free; b.Free; l.Free end.",
       "3101a"},
      {"var l: TList; r: Variant; begin l := TList.Create; try r := l.Items[0] finally l.Free "
       "end end.",
       "", "List index out of bounds (0)"},
      {"var l: TList; o: TObject; r: Variant; begin l := TList.Create; o := TObject.Create; "
       "l.Add(o); o.Free; try r := TObject(l[0]).ClassName finally l.Free end end.",
       "", "Invalid object reference"},
      // Collections and components.
      {"var c: TComponent; k: TComponent; r: Variant; begin c := TComponent.Create(nil); k := "
       "TComponent.Create(c); k.Name := 'Kid'; r := (k.Owner = c) and (c.Owner = nil); r := "
       "VarToStr(r) + k.Name; c.Free end.",
       "TrueKid"},
      {"var c: TCollection; r: Variant; begin c := TCollection.Create; r := c.Count; c.Clear; "
       "c.Free end.",
       "0"},
  };
  for (const BaseCase& c : cases) {
    const auto out = lt::Run(c.Source);
    // ASSERT leaves the whole test at the first program that fails to compile, so later rows don't
    // run; the EXPECT checks below let the loop go on. The source is printed because rows have no
    // names.
    ASSERT_TRUE(out.Compiled) << c.Source << "\n" << out.Error;
    EXPECT_EQ(out.Thrown, c.Thrown) << c.Source;
    // An empty Thrown has the terminator as its first character. Result is compared just for those
    // rows, since a program cut short by an exception has no final value to check.
    if (!*c.Thrown) {
      EXPECT_EQ(out.Result, c.Result) << c.Source;
    }
  }
}

// Counts are bytes while script strings hold two-byte characters. 'abc' written with a limit of
// 100 stores 6 bytes; Read(s, 3) takes 3 of them and gives a length of 2, because the odd byte
// still needs a character. The next read finds the other 3 bytes, hence "6 3 2 3 2 6".
TEST(BaseClassBindings, StreamsMoveBytesExactly) {
  // After 'hello' fills 10 bytes, Seek(-4, soFromEnd) lands on 6 and the read yields "lo" with the
  // position at 10. CopyFrom with count 0 copies the entire source, 6 bytes here, whereas asking
  // for 10 raises an error. A string list is saved as UTF-8 with CR LF after each line: 1 + 2 + 2
  // + 2 = 7 bytes for 'a' and 'б'.
  const BaseCase cases[] = {
      // Write takes at most the text's bytes; Read fills only what it read.
      {"var m: TMemoryStream; s: String; r: Variant; begin m := TMemoryStream.Create; r := "
       "m.Write('abc', 100); m.Position := 0; r := VarToStr(r) + ' ' + IntToStr(m.Read(s, 3)) + "
       "' ' + IntToStr(Length(s)) + ' ' + IntToStr(m.Read(s, 100)) + ' ' + IntToStr(Length(s)) "
       "+ ' ' + IntToStr(m.Size); m.Free end.",
       "6 3 2 3 2 6"},
      {"var m: TMemoryStream; s: String; r: Variant; begin m := TMemoryStream.Create; m.Write("
       "'hello', 10); m.Seek(-4, soFromEnd); m.Read(s, 4); r := s + IntToStr(m.Position) + "
       "IntToStr(m.Seek(2, soFromBeginning)); m.Free end.",
       "lo102"},
      {"var a, b: TMemoryStream; s: String; r: Variant; begin a := TMemoryStream.Create; b := "
       "TMemoryStream.Create; a.Write('xyz', 6); r := b.CopyFrom(a, 0); b.Position := 0; "
       "b.Read(s, 6); r := VarToStr(r) + s; try b.CopyFrom(a, 10) except r := r + ' ' + "
       "ExceptionMessage end; a.Free; b.Free end.",
       "6xyz Stream read error"},
      {"var t: TStringStream; r: Variant; begin t := TStringStream.Create; t.WriteString("
       "'Привет'); t.Position := 0; r := t.ReadString(4) + '|' + IntToStr(t.Size); t.Free end.",
       "Пр|12"},
      {"var t: TStringStream; sl: TStringList; r: Variant; begin t := TStringStream.Create; sl "
       ":= TStringList.Create; sl.Add('a'); sl.Add('б'); sl.SaveToStream(t); t.Position := 0; "
       "sl.Clear; sl.LoadFromStream(t); r := sl.CommaText + IntToStr(t.Size); sl.Free; t.Free "
       "end.",
       "a,б7"},
  };
  for (const BaseCase& c : cases) {
    const auto out = lt::Run(c.Source);
    ASSERT_TRUE(out.Compiled) << c.Source << "\n" << out.Error;
    // Both fields are compared in every row, since the one stream error here is caught inside its
    // script and ends up in Result.
    EXPECT_EQ(out.Thrown, c.Thrown) << c.Source;
    EXPECT_EQ(out.Result, c.Result) << c.Source;
  }
}

TEST(BaseClassBindings, FilesAndPositionsPast2GiB) {
  test::TempDir dir;
  const core::String big = dir.File(u"big.bin");
  {
    // The inner scope ends this stream's life before the script opens the same file.
    core::FileStream f(big, core::FileMode::Create);
    // The LL suffix makes the shift 64-bit: 3 << 30 is 3221225472, more than a 32-bit int can
    // hold.
    f.SetSize(3LL << 30);  // sparse
  }
  Script s;
  lt::Prepared(s);
  // The variable must exist before Run, which compiles a program that refers to Big by name.
  s.AddVariable(u"Big", u"String", Variant(big));
  auto out =
      lt::Run(s,
              "var f: TFileStream; r: Variant; begin f := TFileStream.Create(Big, fmOpenRead + "
              "fmShareDenyNone); r := VarToStr(f.Size) + ' ' + VarToStr(f.Seek(0, "
              "soFromEnd)); f.Position := 3221225470; r := r + ' ' + VarToStr(f.Position); "
              "f.Free end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  // Size and Seek to the end must agree, and the last number is a position 2 bytes before the end.
  // All three lie above 2147483647, so a signed 32-bit step anywhere on the way would change them.
  EXPECT_EQ(out.Result, "3221225472 3221225472 3221225470");
  std::remove(core::U8(big).c_str());

  Script s2;
  lt::Prepared(s2);
  s2.AddVariable(u"Name", u"String", Variant(dir.File(u"lines.txt")));
  // 'ok' is written as 4 bytes, loaded into a memory stream and saved under Name + '2', whose size
  // gives the final 4. The string list then overwrites Name itself, so the two files end with
  // different contents.
  out = lt::Run(
      s2,
      "var f: TFileStream; m: TMemoryStream; sl: TStringList; s: String; r: Variant; "
      "begin f := TFileStream.Create(Name, fmCreate); f.Write('ok', 4); f.Free; m := "
      "TMemoryStream.Create; m.LoadFromFile(Name); m.Read(s, 4); r := s; m.SaveToFile(Name "
      "+ '2'); m.Free; sl := TStringList.Create; sl.Text := 'Ёлка'#13#10'b'; "
      "sl.SaveToFile(Name); sl.Clear; sl.LoadFromFile(Name); r := r + sl.CommaText; "
      "sl.Free; f := TFileStream.Create(Name + '2', fmOpenRead); r := r + IntToStr(f.Size); "
      "f.Free end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  EXPECT_EQ(out.Result, "okЁлка,b4");
  // "Ёлка" takes 8 bytes and 'b' takes 1, and each of the two lines adds a 2-byte break, the last
  // one included: 8 + 2 + 1 + 2 = 13.
  EXPECT_EQ(core::ReadFileBytes(dir.File(u"lines.txt")).size(), 13u);  // UTF-8, CR LF

  Script s3;
  lt::Prepared(s3);
  s3.AddVariable(u"Name", u"String", Variant(dir.File(u"lines.txt")));
  out =
      lt::Run(s3, "var f: TFileStream; begin f := TFileStream.Create(Name + 'x', fmOpenRead) end.");
  // Opening a file that doesn't exist for reading must raise; the message text is left open.
  EXPECT_NE(out.Thrown, "");
}

TEST(BaseClassBindings, XmlClassesAndOwnership) {
  Script s;
  // The host lives on the stack, so a script that managed to free it would delete memory that was
  // never allocated on the heap.
  platform::components::Component host;
  host.SetName(u"Host");
  s.AddObject(u"Host", &host);
  auto out = lt::Run(
      s,
      "var d, e: TscXMLDocument; i: TscXMLItem; m: TMemoryStream; r: Variant; begin d := "
      "TscXMLDocument.Create; d.Root.Name := 'root'; i := d.Root.Add; i.Name := 'child'; "
      "i.Prop['a'] := 'x\"y'; i.Data := 7; m := TMemoryStream.Create; d.SaveToStream(m); "
      "m.Position := 0; e := TscXMLDocument.Create; e.LoadFromStream(m); r := e.Root.Name + "
      "IntToStr(e.Root.Count) + e.Root[0].Prop['a'] + IntToStr(e.Root.Find('CHILD')) + "
      "IntToStr(i.Data); if i.Parent = d.Root then r := r + '+'; if i.Root = d.Root then r := r "
      "+ '+'; try i.AddItem(d.Root) except r := r + '!' end; try i.AddItem(i) except r := r + "
      "'!' end; d.Root.Free; r := r + IntToStr(d.Root.Count); m.Free; d.Free; e.Free end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Thrown, "");
  // In order: root's name, its 1 child, the property with its quote intact after saving and
  // loading, index 0 from a Find that ignores case, and Data 7 read from the original item. Each
  // '+' confirms Parent or Root, and each '!' marks a refused AddItem that would have made a
  // cycle. After Root.Free the document still answers Root, now with 0 children.
  EXPECT_EQ(out.Result, "root1x\"y07++!!0");

  Script s2;
  lt::Prepared(s2);
  s2.AddObject(u"Host", &host);
  out = lt::Run(s2, "begin Host.Free end.");
  // The refusal is an ordinary script exception, and it names the object's class, not its
  // component name "Host".
  EXPECT_EQ(out.Thrown, "Cannot free TComponent: it belongs to its host");
}

}  // namespace
}  // namespace qv::script
