// Running scripts in the four languages (the library registered, as hosts do): small
// programs and their results, compile errors with their positions, the intermediate tree
// round trip, Evaluate, CallFunction, class bindings, the system functions and hostile
// programs stopped with a clear error.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "core/stream.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/languages.h"
#include "reports/script/library/sys_functions.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"
#include "reports/script/xml_document.h"

namespace qv::script {
namespace {

namespace fd = report::foundation;

// Compiles and runs short programs and compares the text of their variable r, the compile error
// with its position, or the run-time error with fixed strings. Most tests go through RunScript,
// and tables of programs through ExpectResults, which uses a new Script for each program. Tests
// that need host classes, variables or hooks set up their own Script first and pass it in, because
// names must be registered before the source is compiled. The library and the format settings are
// set once for the suite and shared by its tests.
class ScriptRunFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library::RegisterScriptLibrary();
    platform::text::FormatSettings fs;
    // Expected texts such as "3.5" and "1,234.50" depend on the separators, so the settings are
    // fixed here and not left to whatever was in force before.
    platform::text::SetUserFormatSettings(fs);
  }
};

// After a failed compile only Error and Position are filled; Result and Thrown stay empty. A test
// that looks only at Thrown or Result therefore can't tell a compile failure from a quiet run.
struct RunOutcome {
  bool Compiled = false;
  std::string Error;
  std::string Position;
  std::string Result;  // the text of the variable "r" after the run
  std::string Thrown;
};

// The caller may have registered classes, objects or hooks in s already; they are kept, and the
// library is added only when it is missing. Only core::Exception is turned into Thrown, so another
// exception type leaves this function and fails the test.
RunOutcome RunScript(Script& s, const char16_t* language, std::string_view source) {
  s.SetSyntaxType(language);
  if (!s.RTTIAdded()) s.AddRTTI();
  s.Lines().SetText(core::U16(source));
  RunOutcome out;
  out.Compiled = s.Compile();
  out.Error = core::U8(s.ErrorMsg());
  out.Position = core::U8(s.ErrorPos());
  if (!out.Compiled) return out;
  try {
    s.Execute();
  } catch (const core::Exception& e) {
    out.Thrown = core::U8(e.Message());
  }
  // Read even after a run-time error, so Result then shows what r held when the script stopped.
  // Some programs here declare no r, which means the lookup of an unknown name must not throw.
  out.Result = core::U8(fd::VarToText(s.GetVariable(u"r")));
  return out;
}

// The Script ends with this call, so nothing carries over to the next program. Use the other
// overload when the test has to look into the Script afterwards.
RunOutcome RunScript(const char16_t* language, std::string_view source) {
  Script s;
  return RunScript(s, language, source);
}

struct ProgramCase {
  const char* Source;
  const char* Result;
};

// Uses EXPECT throughout, so one failing program is reported with its source and the remaining
// ones still run.
void ExpectResults(const char16_t* language, std::initializer_list<ProgramCase> cases) {
  for (const ProgramCase& c : cases) {
    const RunOutcome out = RunScript(language, c.Source);
    EXPECT_TRUE(out.Compiled) << c.Source << "\n" << out.Error << " at " << out.Position;
    EXPECT_EQ(out.Thrown, "") << c.Source;
    EXPECT_EQ(out.Result, c.Result) << c.Source;
  }
}

// Boolean "and" stops early: F is not called when a is False, so calls stays 0. With integers both
// sides run: G is called twice, r becomes 2, and 2 * 10 gives 20. Halves round to the even
// neighbour, so Round(2.5) + Round(3.5) * 10 + Round(-0.5) * 100 is 2 + 40 + 0 = 42. An exit
// inside try still runs the finally part, which sets 5, and skips the assignment of 6.
TEST_F(ScriptRunFixture, PascalPrograms) {
  ExpectResults(
      kDiraruRizazu,
      {
          {"var r: Integer; begin r := 1 + 2 * 3 end.", "7"},
          {"var r: Integer; begin r := (1 + 2) * 3 end.", "9"},
          {"var r: Integer; begin r := 10 - 4 - 3 end.", "3"},
          {"var r: Variant; begin r := 7 / 2 end.", "3.5"},
          {"var r: Integer; begin r := 7 div 2 + 7 mod 2 * 10 end.", "13"},
          {"var r: Boolean; a, b: Boolean; begin a := True; b := False; r := not a and b end.",
           "False"},
          {"var r: String; begin r := 'ab' + 'cd'; r[2] := 'x' end.", "axcd"},
          {"var r, s: String; begin s := 'hello'; r := s[2] + s[5] end.", "eo"},
          {"var r: Boolean; begin r := (5 in [1, 3..6]) and not (2 in [1, 3..6]) end.", "True"},
          {"var r, i: Integer; begin r := 0; for i := 5 to 1 do r := r + 1 end.", "0"},
          {"var r, i: Integer; begin for i := 1 to 3 do r := i end.", "3"},
          {"var r, i: Integer; begin r := 0; for i := 1 to 10 do begin if i = 3 then continue; "
           "if i = 6 then break; r := r + i end end.",
           "12"},
          {"var r, i: Integer; begin r := 0; for i := 3 downto 1 do r := r * 10 + i end.", "321"},
          {"var r, i: Integer; begin i := 0; r := 0; while i < 10 do begin i := i + 1; if i mod 2 "
           "= 0 then continue; r := r + i end end.",
           "25"},
          {"var r: Integer; begin r := 0; repeat r := r + 1; if r = 4 then break until r > 9 end.",
           "4"},
          {"var r: String; k: Integer; begin k := 4; case k of 1: r := 'one'; 2..5: r := 'few' "
           "else r := 'many' end end.",
           "few"},
          {"var r: String; begin try RaiseException('bad'); r := 'no' except r := "
           "ExceptionMessage end end.",
           "bad"},
          {"var r: Integer; procedure P; begin try exit finally r := 5 end; r := 6 end; begin P "
           "end.",
           "5"},
          {"var r: Integer; function Fact(n: Integer): Integer; begin if n <= 1 then Result := 1 "
           "else Result := n * Fact(n - 1) end; begin r := Fact(10) end.",
           "3628800"},
          {"var r: Integer; procedure AddTo(var x: Integer; d: Integer = 5); begin x := x + d "
           "end; begin r := 1; AddTo(r); AddTo(r, 10) end.",
           "16"},
          {"var r: Integer; a: array[1..3] of Integer; i: Integer; begin for i := 1 to 3 do a[i] "
           ":= i * i; r := a[1] + a[2] + a[3] end.",
           "14"},
          {"var r: Variant; const K = Abs(-4) + 1; begin r := K end.", "5"},
          {"var r, calls: Integer; a: Boolean; function F: Boolean; begin calls := calls + 1; "
           "Result := True end; begin calls := 0; a := False; if a and F then r := 9; r := calls "
           "end.",
           "0"},
          {"var r: Integer; function G(x: Integer): Integer; begin r := r + 1; Result := x end; "
           "begin r := 0; if (G(0) and G(1)) = 0 then r := r * 10 end.",
           "20"},
          {"var o: TObject; r: Boolean; begin o := TObject.Create; r := (o is TObject) and not "
           "(nil is TObject); o.Free end.",
           "True"},
          {"var r, v: Variant; begin v := '2.5'; r := Round(v) end.", "2"},
          {"var r: Variant; begin r := Round(2.5) + Round(3.5) * 10 + Round(-0.5) * 100 end.",
           "42"},
          {"var r: Variant; s: String; begin s := 'abc'; Delete(s, 2, 1); Insert('XY', s, 99); r "
           ":= s + IntToStr(Length(s)) end.",
           "acXY4"},
      });
}

// In the for loop continue still performs i++, so the sum is 0 + 1 + 3 + 4 = 8. The while loop
// goes 1, 3, 7, 15, 31, 63, 127 and stops at the first value not below 100. The last program would
// divide by zero if || evaluated its right side after a true left one.
TEST_F(ScriptRunFixture, CppPrograms) {
  ExpectResults(
      kRIvozor,
      {
          {"int r; { r = 1 + 2 * 3; }", "7"},
          {"int r; { r = 10 - 4 - 3; }", "3"},
          {"int r; { r = 7 % 3 + (7 << 2); }", "29"},
          {"int r; { r = 0; for (int i = 0; i < 10; i++) { if (i == 2) continue; if (i == 5) "
           "break; r += i; } }",
           "8"},
          {"int r; { r = 0; int i = 0; do { i++; r += i; } while (i < 4); }", "10"},
          {"int r; { r = 0; while (r < 100) r = r * 2 + 1; }", "127"},
          {"string r; { int k = 3; switch (k) { case 1: r = \"a\"; break; case 3: r = \"c\"; "
           "break; default: r = \"d\"; } }",
           "c"},
          {"int r; int fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }\n{ r "
           "= fib(15); }",
           "610"},
          {"int r; void inc2(int &x) { x += 2; }\n{ r = 1; inc2(r); inc2(r); }", "5"},
          {"bool r; { int a = 0; r = (a == 0) || (10 / a > 1); }", "True"},
      });
}

// Names need no declaration here: r springs up on assignment, and g set inside the sub is visible
// after it. The & operator looks at its operands: "ab" & 12 joins to ab12, while 1 & "2" gives the
// number 3 and not the text 12.
TEST_F(ScriptRunFixture, BasicPrograms) {
  ExpectResults(kRurazAzazoz,
                {
                    {"r = 1 + 2 * 3", "7"},
                    {"r = 7 \\ 2", "3"},
                    {"r = \"ab\" & 12", "ab12"},
                    {"r = 1 & \"2\"", "3"},
                    {"r = 0\r\nfor i = 1 to 3\r\n r = r + i\r\nnext", "6"},
                    {"r = 0\r\nfor i = 3 to 1 step -1\r\n r = r * 10 + i\r\nnext", "321"},
                    {"r = 0\r\ndo\r\n r = r + 1\r\nloop while r < 5", "5"},
                    {"k = 3\r\nselect case k\r\ncase 1, 2 to 4\r\n r = \"hit\"\r\ncase else\r\n "
                     "r = \"miss\"\r\nend select",
                     "hit"},
                    {"function Sq(x)\r\n return x * x\r\nend function\r\nr = Sq(9)", "81"},
                    {"sub S\r\n g = 42\r\nend sub\r\nS\r\nr = g", "42"},
                    {"try\r\n RaiseException(\"oops\")\r\ncatch\r\n r = ExceptionMessage\r\nend "
                     "try",
                     "oops"},
                });
}

// String indexes start at 1 in this language too, so s[3] + s[1] of "abc" is "ca". In the last
// program r goes 1, then 11 in the inner finally, then 22 in the outer except, which proves that
// order.
TEST_F(ScriptRunFixture, JScriptPrograms) {
  ExpectResults(
      kJScript,
      {
          {"r = 1 + 2 * 3;", "7"},
          {"r = 0; for (var i = 1; i <= 4; i++) r += i;", "10"},
          {"r = 0; var i = 0; while (true) { i++; if (i > 5) break; if (i == 2) "
           "continue; r += i; }",
           "13"},
          {"function f(n) { if (n <= 1) return 1; return n * f(n - 1); } r = f(5);", "120"},
          {"var s = \"abc\"; r = s[3] + s[1];", "ca"},
          {"r = 0; switch (2) { case 1: r = 1; break; case 2: r = 2; break; }", "2"},
          {"try { try { r = 1; RaiseException(\"x\"); r = 2; } finally { r = r + 10; } "
           "} except { r = r * 2; }",
           "22"},
      });
}

TEST_F(ScriptRunFixture, CompileErrors) {
  struct ErrorCase {
    const char16_t* Language;
    const char* Source;
    const char* Message;
    const char* Position;
  };
  // Positions are line:column, both counted from 1, and point at different things by error: the
  // value for 1.5 at column 28, the operator for s = i at column 47, the declared name and not the
  // type for TNoSuchClass, and the token found in place of an expression for "x := end".
  const ErrorCase cases[] = {
      {kDiraruRizazu, "var i: Integer; begin i := 1.5 end.",
       "Incompatible types: 'Integer', 'Extended'", "1:28"},
      {kDiraruRizazu, "var i: Integer; i: String; begin end.", "Identifier redeclared: 'i'",
       "1:17"},
      {kDiraruRizazu, "begin x := 1 end.", "Undeclared identifier: 'x'", "1:7"},
      {kDiraruRizazu, "var i: TNoSuchClass; begin end.", "Unknown type: 'TNoSuchClass'", "1:5"},
      {kDiraruRizazu, "var s: String; i: Integer; begin i := 1; if s = i then end.",
       "Incompatible types", "1:47"},
      {kDiraruRizazu, "begin Copy('a') end.", "Not enough actual parameters", "1:7"},
      {kDiraruRizazu, "begin Pi(1) end.", "Too many actual parameters", "1:7"},
      {kDiraruRizazu, "const K = 1; begin K := 2 end.", "Left side cannot be assigned to", "1:20"},
      {kDiraruRizazu, "var s: String; begin for s := 1 to 2 do end.",
       "For loop variable must be numeric variable", "1:26"},
      {kDiraruRizazu, "var s: String; begin s.Length := 1 end.",
       "Strings doesn't have properties or methods", "1:24"},
      {kDiraruRizazu, "begin x := end.", "Expression expected", "1:12"},
  };
  for (const ErrorCase& c : cases) {
    const RunOutcome out = RunScript(c.Language, c.Source);
    EXPECT_FALSE(out.Compiled) << c.Source;
    EXPECT_EQ(out.Error, c.Message) << c.Source;
    EXPECT_EQ(out.Position, c.Position) << c.Source;
  }
}

// The tree alone has to carry the program: b never receives the source text. The sum is 2 * (1 + 2
// + 3 + 4) = 20 on both sides.
TEST_F(ScriptRunFixture, ILCodeRoundTripBehavesAlike) {
  const char* source =
      "var r, i: Integer; function Twice(x: Integer): Integer; begin Result := x * 2 end;\n"
      "begin r := 0; for i := 1 to 4 do r := r + Twice(i) end.";
  Script a;
  const RunOutcome direct = RunScript(a, kDiraruRizazu, source);
  ASSERT_TRUE(direct.Compiled) << direct.Error;
  core::MemoryStream tree;
  ASSERT_TRUE(a.GetILCode(tree));
  // Writing leaves the position at the end, so without this rewind b would have nothing to read.
  tree.SetPosition(0);
  Script b;
  // The tree refers to types by name, among them Integer, so the registrations go in before it is
  // loaded.
  b.AddRTTI();
  ASSERT_TRUE(b.SetILCode(tree)) << core::U8(b.ErrorMsg());
  b.Execute();
  EXPECT_EQ(direct.Result, "20");
  EXPECT_EQ(core::U8(fd::VarToText(b.GetVariable(u"r"))), "20");
}

TEST_F(ScriptRunFixture, EvaluateInEachLanguage) {
  const char16_t* languages[] = {kDiraruRizazu, kRIvozor, kRurazAzazoz, kJScript};
  for (const char16_t* language : languages) {
    Script s;
    s.SetSyntaxType(language);
    s.AddRTTI();
    // The same Script evaluates a good and then a broken expression, so the error flag is seen to
    // follow the latest call.
    const Variant three = s.Evaluate(u"1 + 2");
    EXPECT_FALSE(s.EvaluteRiseError()) << core::U8(language);
    EXPECT_EQ(fd::VarToInt32(three), 3) << core::U8(language);
    const Variant failed = s.Evaluate(u"1 +");
    EXPECT_TRUE(s.EvaluteRiseError()) << core::U8(language);
    // An expression that doesn't compile isn't thrown: the flag is set and the returned value
    // carries a text. Callers that ignore the flag would take that text for a result.
    EXPECT_FALSE(fd::VarToText(failed).empty()) << core::U8(language);
  }
}

TEST_F(ScriptRunFixture, CallFunctionReturnsVarParameters) {
  Script s;
  const RunOutcome out = RunScript(
      s, kDiraruRizazu,
      "procedure Split(x: Integer; var hi, lo: Integer); begin hi := x div 10; lo := x mod 10 "
      "end;\nfunction Add(a, b: Integer): Integer; begin Result := a + b end; begin end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(fd::VarToInt32(s.CallFunction(u"Add", Variant::FromArray({Variant(2), Variant(5)}))),
            7);
  // The array is both input and output: 47 goes in at index 0, and after the call the var
  // parameters hi and lo are found at indexes 1 and 2 as 4 and 7. The two zeros only hold their
  // places.
  Variant params = Variant::FromArray({Variant(47), Variant(0), Variant(0)});
  s.CallFunction1(u"Split", params);
  EXPECT_EQ(fd::VarToInt32(params.AsArray()[1]), 4);
  EXPECT_EQ(fd::VarToInt32(params.AsArray()[2]), 7);
  // An unknown function name answers Null and doesn't throw.
  EXPECT_TRUE(s.CallFunction(u"NoSuchFunction", Variant::Null()).IsNull());
}

// A host class with a published Boolean property whose getter answers 2.
class ScriptTestWidget : public platform::components::Component {
 public:
  using Component::Component;
  core::String ClassName() const override { return u"TScriptTestWidget"; }
  static const platform::components::ClassInfo& StaticClassInfo() {
    // A function-local static, built on first use and then shared, so the reference returned stays
    // valid. The parent's info links the widget to the members of Component. Flag gets nullptr as
    // its setter because it can only be read.
    static const platform::components::ClassInfo info(
        u"TScriptTestWidget", &Component::StaticClassInfo(),
        platform::components::PropertyTable<ScriptTestWidget>()
            .Integer(u"Width", &ScriptTestWidget::Width, &ScriptTestWidget::SetWidth)
            .Ordinal(u"Flag", platform::components::PropertyKind::Enumeration,
                     &ScriptTestWidget::Flag, nullptr)
            .Take());
    return info;
  }
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  int32_t Width() const { return width_; }
  void SetWidth(int32_t w) { width_ = w; }
  // Neither 0 nor 1, so the assignment b := W.Flag in ClassBindings shows that a nonzero ordinal
  // arrives as True.
  int32_t Flag() const { return 2; }
  std::function<void()> OnPing;

 private:
  int32_t width_ = 10;
};

TEST_F(ScriptRunFixture, ClassBindings) {
  Script s;
  s.AddRTTI();
  ClassVariable* cls = s.AddClass(ScriptTestWidget::StaticClassInfo(), u"TObject");
  ASSERT_NE(cls, nullptr);
  // Registering the same class a second time adds nothing and answers null, so a caller must keep
  // the pointer from the first call.
  EXPECT_EQ(s.AddClass(ScriptTestWidget::StaticClassInfo(), u"TObject"), nullptr);
  // Mark the Boolean-valued property as such, as a Boolean enumeration would be.
  auto* flag = dynamic_cast<PropertyHelper*>(cls->Find(u"Flag"));
  ASSERT_NE(flag, nullptr);
  flag->SetTyp(VarType::fvtBool);
  std::vector<std::string> calls;
  // The handler gets the default value filled in: W.Twice without arguments arrives with params[0]
  // = 21. It is also told the method name in upper case, however the script or the declaration
  // spells it.
  cls->AddMethod(u"function Twice(x: Integer = 21): Integer",
                 CallMethodEvent([&](HostObject*, const String& className, const String& name,
                                     std::vector<Variant>& params) {
                   calls.push_back(core::U8(className) + "." + core::U8(name));
                   return Variant(fd::VarToInt32(params[0]) * 2);
                 }));
  // One handler serves both directions, told apart by the suffix of the name, ITEMS.GET or
  // ITEMS.SET. The index comes in params[0], so W[5] answers 105.
  cls->AddDefaultProperty(u"Items", u"Integer", u"Integer",
                          CallMethodEvent([&](HostObject*, const String&, const String& name,
                                              std::vector<Variant>& params) {
                            calls.push_back(core::U8(name));
                            return name == u"ITEMS.GET" ? Variant(fd::VarToInt32(params[0]) + 100)
                                                        : Variant(0);
                          }));
  ScriptTestWidget widget;
  widget.SetName(u"W");
  // The script works on this very object, not on a copy, as the width of 33 read from widget after
  // the run shows. The widget has to stay alive while scripts use W.
  s.AddObject(u"W", &widget);
  const RunOutcome out =
      RunScript(s, kDiraruRizazu,
                "var r: Variant; b: Boolean; begin W.Width := 33; b := W.Flag; r := W.Twice + "
                "W.Twice(1) + W[5] + W.Width; W[1] := W.Width end.");
  ASSERT_TRUE(out.Compiled) << out.Error << " " << out.Position;
  EXPECT_EQ(out.Thrown, "");
  // 42 from Twice with its default, 2 from Twice(1), 105 from W[5] and 33 from Width.
  EXPECT_EQ(out.Result, "182");
  EXPECT_EQ(widget.Width(), 33);
  EXPECT_EQ(calls, (std::vector<std::string>{"TScriptTestWidget.TWICE", "TScriptTestWidget.TWICE",
                                             "ITEMS.GET", "ITEMS.SET"}));
  EXPECT_TRUE(fd::VarToBool(s.GetVariable(u"b")));
}

// A plain number in a Variant compiles as an object, because its members are looked up only at run
// time. After Free the variable o still holds the old reference. Both cases must end in the same
// script error before the reference is followed.
TEST_F(ScriptRunFixture, ForgedAndFreedReferencesAreRefused) {
  Script s;
  const RunOutcome forged = RunScript(s, kDiraruRizazu,
                                      "var o: Variant; r: String; begin o := 123456; r := "
                                      "o.ClassName end.");
  ASSERT_TRUE(forged.Compiled) << forged.Error;
  EXPECT_EQ(forged.Thrown, "Invalid object reference");
  const RunOutcome freed = RunScript(
      kDiraruRizazu,
      "var o: TObject; r: String; begin o := TObject.Create; r := o.ClassName; o.Free; r := "
      "o.ClassName end.");
  ASSERT_TRUE(freed.Compiled) << freed.Error;
  EXPECT_EQ(freed.Thrown, "Invalid object reference");
}

// Limits are met at different stages: the fixed array and the long expression fail to compile,
// while the recursion, VarArrayCreate and SetLength fail when run. The counts include both bounds,
// so [0, 2000000000] is reported as 2000000001 elements.
TEST_F(ScriptRunFixture, HostileProgramsEndWithAClearError) {
  const RunOutcome recursion = RunScript(kDiraruRizazu, "procedure P; begin P end; begin P end.");
  ASSERT_TRUE(recursion.Compiled);
  EXPECT_EQ(recursion.Thrown, "Too many nested calls (more than 400)");
  const RunOutcome huge = RunScript(
      kDiraruRizazu, "var a: Variant; begin a := VarArrayCreate([0, 2000000000], 12) end.");
  EXPECT_EQ(huge.Thrown, "Array too large (2000000001 elements)");
  const RunOutcome array =
      RunScript(kDiraruRizazu, "var a: array[0..100000000] of Integer; begin end.");
  EXPECT_FALSE(array.Compiled);
  EXPECT_EQ(array.Error, "Array too large (100000001 elements)");
  const RunOutcome text =
      RunScript(kDiraruRizazu, "var s: Variant; begin s := 'a'; SetLength(s, 2000000000) end.");
  EXPECT_EQ(text.Thrown, "Text too long (2000000000 characters)");
  // A very long expression is refused, not evaluated on a deep stack.
  std::string sum = "var r: Variant; begin r := 1";
  for (int i = 0; i < 200000; ++i) sum += "+1";
  sum += " end.";
  const RunOutcome deep = RunScript(kDiraruRizazu, sum);
  EXPECT_FALSE(deep.Compiled);
  EXPECT_EQ(deep.Error, "Expression too complex");
  // Endless loops, also with an empty body, are stopped by a watchdog.
  for (const char* source :
       {"begin while True do ; end.", "var i: Integer; begin repeat i := i + 1 until False end."}) {
    Script s;
    s.AddRTTI();
    s.Lines().SetText(core::U16(source));
    // Must stay ahead of the thread: an ASSERT that returned while the watchdog was still joinable
    // would end the whole process.
    ASSERT_TRUE(s.Compile()) << core::U8(s.ErrorMsg());
    // Execute blocks this thread, so the stop has to come from another one. The lambda holds s by
    // reference, which is valid because the join below comes before s leaves scope.
    std::thread watchdog([&s] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      s.Terminate();
    });
    // A terminated script returns from Execute normally; an exception here would skip the join.
    s.Execute();
    watchdog.join();
  }
}

TEST_F(ScriptRunFixture, SystemFunctions) {
  Script s;
  s.AddRTTI();
  struct EvalCase {
    const char16_t* Expression;
    const char* Text;
  };
  // Some edges in the table: Copy treats a start of 0 as 1 and gives an empty text past the end.
  // InRange accepts its bounds in descending order, with 7 inside 10 and 5 but 5 itself outside.
  // Round(3e9) needs more than 32 bits. 1900 is no leap year, being divisible by 100 but not by
  // 400. %5.2f pads 3.14 to five places, hence the space after the dash.
  const EvalCase cases[] = {
      {u"Round(2.5)", "2"},
      {u"Round(3.5)", "4"},
      {u"Round(-0.5)", "0"},
      {u"Round(3e9)", "3000000000"},
      {u"Trunc(-2.7)", "-2"},
      {u"Int(-2.7)", "-2"},
      {u"MinValue(10, 9)", "9"},
      {u"InRange(5, 10, 5)", "False"},
      {u"InRange(7, 10, 5)", "True"},
      {u"BoolToStr(True)", "-1"},
      {u"StrToBool('True')", "True"},
      {u"NameCase('jOHN smith')", "John Smith"},
      {u"NameCase(' ab')", " ab"},
      {u"Copy('abc', 0, 2)", "ab"},
      {u"Copy('abc', 4, 1)", ""},
      {u"Pos('', 'abc')", "0"},
      {u"DaysInMonth(2000, 2)", "29"},
      {u"DaysInMonth(1900, 2)", "28"},
      {u"DayOfWeek(0)", "7"},
      {u"VarType('x')", "258"},
      {u"Length(VarArrayCreate([1, 3], 12))", "3"},
      {u"Format('%d-%5.2f|%-3s|%x', [7, 3.14159, 'ab', 255])", "7- 3.14|ab |FF"},
      {u"FormatFloat('#,##0.00', 1234.5)", "1,234.50"},
      {u"FormatFloat('0.0;(0.0);zero', -2)", "(2.0)"},
      {u"FormatDateTime('yyyy-mm-dd', EncodeDate(2024, 2, 29))", "2024-02-29"},
      {u"FormatMaskText('000-0000;0;_', '5551234')", "555-1234"},
      {u"Power(2, 10)", "1024"},
  };
  for (const EvalCase& c : cases) {
    const Variant v = s.Evaluate(c.Expression);
    EXPECT_FALSE(s.EvaluteRiseError())
        << core::U8(c.Expression) << ": " << core::U8(fd::VarToText(v));
    EXPECT_EQ(core::U8(fd::VarToText(v)), c.Text) << core::U8(c.Expression);
  }
  // MinValue and MaxValue answer the argument itself.
  EXPECT_EQ(s.Evaluate(u"MinValue(1, 1.0)").Type(), core::VariantType::Integer);
  // The two arguments are equal, so the type tells which one was chosen: the first for MinValue
  // and the second for MaxValue.
  EXPECT_EQ(s.Evaluate(u"MaxValue(1, 1.0)").Type(), core::VariantType::Double);
  // Errors raised while an expression runs leave Evaluate as exceptions, unlike syntax errors,
  // which only set the flag.
  EXPECT_THROW(s.Evaluate(u"Power(0, 2)"), core::Exception);
  EXPECT_THROW(s.Evaluate(u"StrToInt('x1')"), core::Exception);
  const RunOutcome setLength = RunScript(
      kDiraruRizazu,
      "var a: Variant; r: Integer; begin a := VarArrayCreate([1, 3], 12); SetLength(a, 5); "
      "r := Length(a) end.");
  EXPECT_EQ(setLength.Result, "4");
}

}  // namespace
}  // namespace qv::script

namespace qv::script {
namespace {

TEST_F(ScriptRunFixture, VariablesConvertAndVeto) {
  Variable v(u"i", VarType::fvtInt, u"Integer");
  // The variable's type decides what is stored: the text "12" is converted on assignment and read
  // back as the integer 12.
  v.SetValue(Variant(u"12"));
  EXPECT_EQ(v.GetValue().AsInteger(), 12);
  v.SetIsReadOnly(true);
  // Writing to a read-only variable is ignored without an error, so 12 remains.
  v.SetValue(Variant(5));
  EXPECT_EQ(v.GetValue().AsInteger(), 12);
  v.SetIsReadOnly(false);
  // The hook sees the new value before it is stored and answers through accept. 500 is refused and
  // leaves 12 in place, 50 goes through.
  v.OnSetVarValue = [](const String&, VarType, const Variant&, const Variant& n, bool& accept) {
    accept = fd::VarToInt32(n) < 100;
  };
  v.SetValue(Variant(500));
  EXPECT_EQ(v.GetValue().AsInteger(), 12);
  v.SetValue(Variant(50));
  EXPECT_EQ(v.GetValue().AsInteger(), 50);
}

// Result has to survive the clearing because it is where the caller picks up the function's value;
// t, an ordinary local, is emptied when F returns.
TEST_F(ScriptRunFixture, ClearLocalVarsKeepsTheResult) {
  Script s;
  s.SetClearLocalVars(true);
  const RunOutcome out =
      RunScript(s, kDiraruRizazu,
                "var r: String; function F: String; var t: String; begin t := 'abc'; Result := "
                "t end; begin r := F end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  EXPECT_EQ(out.Result, "abc");
  // The cast is unchecked and holds only because F is declared as a function in the script above.
  auto* f = static_cast<ProcVariable*>(s.Find(u"F"));
  EXPECT_EQ(core::U8(fd::VarToText(f->Prog().FindLocal(u"t")->GetValue())), "");
  EXPECT_EQ(core::U8(fd::VarToText(f->Prog().FindLocal(u"Result")->GetValue())), "abc");
}

TEST_F(ScriptRunFixture, LateBindingWithAndAddresses) {
  // A Variant that is Null at compile time resolves against what it holds at run time.
  ExpectResults(
      kDiraruRizazu,
      {
          {"var o, r: Variant; begin o := TObject.Create; r := o.ClassName; o.Free end.",
           "TObject"},
          {"var o: TObject; r: Variant; begin o := TObject.Create; with o do r := "
           "ClassName; o.Free end.",
           "TObject"},
          {"var r: String; procedure Handler; begin end; begin r := @Handler end.", "Handler"},
      });
  // The address operator takes a plain name, as @Handler above, which yields the name as text; a
  // member such as a.b is refused at compile time.
  const RunOutcome addr = RunScript(kDiraruRizazu, "var r, a: Variant; begin r := @a.b end.");
  EXPECT_EQ(addr.Error, "Variable required");
  Script s;
  const RunOutcome nested = RunScript(
      s, kDiraruRizazu,
      "var a, b: TObject; r: Variant; begin a := TObject.Create; b := TObject.Create; with a do "
      "with b do r := ClassName; a.Free; b.Free end.");
  ASSERT_TRUE(nested.Compiled) << nested.Error;
  // Nested with blocks get a hidden local each, numbered by depth. With one shared name the inner
  // block would overwrite the object of the outer one.
  EXPECT_NE(s.FindLocal(u"_WithList_0"), nullptr);
  EXPECT_NE(s.FindLocal(u"_WithList_1"), nullptr);
  // A member the class lacks: an error at compile time, or resolved at run time.
  const RunOutcome strict =
      RunScript(kDiraruRizazu, "var o: TObject; begin o := TObject.Create; o.Nothing end.");
  EXPECT_EQ(strict.Error, "Undeclared identifier: 'Nothing'");
  Script late;
  // Has to be set before compiling, since it moves the check for unknown members from compile time
  // to run time. The message is the same, but it arrives in Thrown and not in Error.
  late.SetUseClassLateBinding(true);
  const RunOutcome lateOut =
      RunScript(late, kDiraruRizazu, "var o: TObject; begin o := TObject.Create; o.Nothing end.");
  EXPECT_TRUE(lateOut.Compiled) << lateOut.Error;
  EXPECT_EQ(lateOut.Thrown, "Undeclared identifier: 'Nothing'");
}

TEST_F(ScriptRunFixture, DeclarationsAndClassMembers) {
  Script s;
  s.AddRTTI();
  // The declaration text is parsed into parameters, types and defaults. The empty CallMethodEvent
  // is enough, as these methods are inspected and not called.
  MethodHelper* show =
      s.AddMethod(u"procedure Show(const S: String; Modal: Boolean = False)", CallMethodEvent());
  // An ASSERT, because the lines below index the parameters.
  ASSERT_EQ(show->ParamCount(), 2);
  EXPECT_FALSE(show->Params(0)->IsOptional());
  EXPECT_TRUE(show->Params(1)->IsOptional());
  EXPECT_EQ(show->Params(1)->DefValue(), Variant(false));
  EXPECT_EQ(show->Params(1)->Typ(), VarType::fvtBool);
  // In a group of names the default belongs to the last one only: A stays required although it
  // shares its type with B.
  MethodHelper* f = s.AddMethod(u"function F(A, B: Integer = 0): String", CallMethodEvent());
  EXPECT_FALSE(f->Params(0)->IsOptional());
  EXPECT_TRUE(f->Params(1)->IsOptional());
  EXPECT_EQ(f->Typ(), VarType::fvtString);
  MethodHelper* copy =
      s.AddMethod(u"function Copy2(s: String; Index, Count: Integer): String", CallMethodEvent());
  EXPECT_EQ(copy->GetNumberOfRequiredParams(), 3);
  MethodHelper* macro = s.AddMethod(u"macrofunction M(x: Variant): Variant", CallMethodEvent());
  EXPECT_TRUE(macro->IsMacro());
  // Members are found up the ancestors; component members only when asked.
  ClassVariable* base = s.AddClass(u"TScriptBase", u"TObject");
  ClassVariable* derived = s.AddClass(u"TScriptDerived", u"TScriptBase");
  base->AddMethod(u"procedure Ping", CallMethodEvent());
  // Found in spite of the lower case and although Ping was added to the ancestor after the derived
  // class was registered.
  EXPECT_NE(derived->Find(u"ping"), nullptr);
  EXPECT_NE(derived->Find(u"Free"), nullptr);
  platform::components::Component owner;
  auto* child = new platform::components::Component(&owner);
  child->SetName(u"Button1");
  derived->AddComponent(*child);
  EXPECT_EQ(derived->Find(u"Button1"), nullptr);
  EXPECT_NE(derived->Find(u"Button1", true), nullptr);
  // Clear keeps registrations; ClearRTTI removes them.
  s.AddVariable(u"Mine", u"Integer", Variant(1));
  // Mine was added to this script and goes, while the library's IntToStr stays until ClearRTTI.
  s.Clear();
  EXPECT_NE(s.Find(u"IntToStr"), nullptr);
  EXPECT_EQ(s.Find(u"Mine"), nullptr);
  s.ClearRTTI();
  EXPECT_EQ(s.Find(u"IntToStr"), nullptr);
}

// An adapter for a notify event of the test widget.
class ScriptTestNotifyEvent : public CustomEvent {
 public:
  ScriptTestNotifyEvent(ScriptTestWidget& widget, ProcVariable& handler)
      : CustomEvent(widget, handler) {
    // The lambda holds this, so the hook must not outlive the adapter. That is what unhook_ is
    // for: without it OnPing would call into a freed object. CallHandler passes the widget as the
    // single argument, which the script procedure receives as Sender.
    widget.OnPing = [this] { CallHandler({ValueOfObject(Instance())}); };
    unhook_ = [&widget] { widget.OnPing = nullptr; };
  }
};

TEST_F(ScriptRunFixture, EventMembers) {
  Script s;
  s.AddRTTI();
  ClassVariable* cls = s.AddClass(ScriptTestWidget::StaticClassInfo(), u"TObject");
  // The factory makes an adapter when a script assigns the event. The downcast relies on the event
  // being registered on the widget's class only.
  cls->AddEvent(u"OnPing", [](HostObject& instance, ProcVariable& handler) {
    return std::make_unique<ScriptTestNotifyEvent>(static_cast<ScriptTestWidget&>(instance),
                                                   handler);
  });
  ScriptTestWidget widget;
  s.AddObject(u"W", &widget);
  const RunOutcome out = RunScript(
      s, kDiraruRizazu,
      "var r: Integer; procedure Ping(Sender: Variant); begin r := r + 1 end;\nbegin r := 0; "
      "W.OnPing := 'Ping' end.");
  ASSERT_TRUE(out.Compiled) << out.Error;
  ASSERT_TRUE(widget.OnPing);
  // The event is fired by the host after the script's main block has ended, and still reaches
  // Ping. The script s therefore has to stay alive as long as the handler is bound. Two calls
  // bring r from 0 to 2.
  widget.OnPing();
  widget.OnPing();
  EXPECT_EQ(fd::VarToInt32(s.GetVariable(u"r")), 2);
  // Reading an event member gives an empty text, not the name of the bound procedure.
  EXPECT_EQ(core::U8(fd::VarToText(s.Evaluate(u"W.OnPing"))), "");
  // "0" unbinds: the adapter is freed and unhooks.
  Script clear;
  // W isn't registered in this script; it is found through the parent, so both scripts act on the
  // same widget.
  clear.SetParent(&s);
  clear.Lines().SetText(u"begin W.OnPing := '0' end.");
  ASSERT_TRUE(clear.Compile()) << core::U8(clear.ErrorMsg());
  clear.Execute();
  EXPECT_FALSE(widget.OnPing);
  Script s2;
  s2.AddRTTI();
  ClassVariable* cls2 = s2.AddClass(ScriptTestWidget::StaticClassInfo(), u"TObject");
  // An empty factory will do, because assigning the name of a variable has to fail on the kind of
  // handler.
  cls2->AddEvent(u"OnPing", EventFactory());
  s2.AddObject(u"W", &widget);
  const RunOutcome notProc =
      RunScript(s2, kDiraruRizazu, "var v: Integer; begin W.OnPing := 'v' end.");
  EXPECT_EQ(notProc.Thrown, "Event handler must be a procedure");
}

TEST_F(ScriptRunFixture, RunLineTerminateAndContexts) {
  Script s;
  int lines = 0;
  // The hook runs ahead of a statement: the third call comes before r := 3, so terminating there
  // leaves 2 in r. The first two calls precede r := 1 and r := 2.
  s.OnRunLine = [&](Script& sender, const String&, const String&) {
    if (++lines == 3) sender.Terminate();
  };
  const RunOutcome out =
      RunScript(s, kDiraruRizazu, "var r: Integer; begin r := 1; r := 2; r := 3; r := 4 end.");
  ASSERT_TRUE(out.Compiled);
  EXPECT_EQ(out.Result, "2");
  EXPECT_TRUE(s.IsExecutableLine(1));
  EXPECT_FALSE(s.IsExecutableLine(2));
  // Evaluate from a host function sees the running procedure's locals.
  Script e;
  e.AddRTTI();
  e.AddMethod(u"function Peek(x: String): Variant",
              CallMethodNewEvent([&e](HostObject*, const String&, const String&, MethodHelper& m) {
                // The expression is evaluated while P is still running, so local is found with its
                // value 41 and the answer is 42.
                return e.Evaluate(fd::VarToText(m.GetVParam(0)));
              }));
  const RunOutcome peek = RunScript(
      e, kDiraruRizazu,
      "var r: Variant; procedure P; var local: Integer; begin local := 41; r := Peek('local + "
      "1') end; begin P end.");
  ASSERT_TRUE(peek.Compiled) << peek.Error;
  EXPECT_EQ(peek.Result, "42");
  // A procedure called again while it runs keeps its outer call's locals.
  Script c;
  c.AddRTTI();
  c.AddMethod(u"function Again: Variant",
              CallMethodNewEvent([&c](HostObject*, const String&, const String&, MethodHelper&) {
                // Re-enters Q from the host while Q(5) is waiting. The inner call sets k to 0 * 10
                // = 0, and the test n > 0 stops it from calling again. The outer k must come back
                // as 50, or Result would be 0.
                return c.CallFunction(u"Q", Variant::FromArray({Variant(0)}));
              }));
  const RunOutcome again = RunScript(
      c, kDiraruRizazu,
      "var r: Variant; function Q(n: Integer): Integer; var k: Integer; begin k := n * 10; if n "
      "> 0 then Again; Result := k end; begin r := Q(5) end.");
  ASSERT_TRUE(again.Compiled) << again.Error;
  EXPECT_EQ(again.Result, "50");
}

}  // namespace
}  // namespace qv::script

namespace qv::script {
namespace {

TEST_F(ScriptRunFixture, DescribeItemsForEditors) {
  Script s;
  s.AddRTTI();
  // Listed as scRed, scGreen but expected below as (scGreen,scRed), because the values of an
  // enumeration are sorted by name too.
  s.AddEnum(u"TScriptColour", u"scRed, scGreen");
  XMLItem root;
  DescribeItems(s, root, false);
  const XMLItem* functions = root.Items(root.Find(u"Functions"));
  const XMLItem* math = functions->Items(functions->Find(u"ctMath"));
  ASSERT_NE(math, nullptr);
  // Items are kept sorted by name.
  EXPECT_EQ(math->Items(0)->Prop(u"text"), u"function Abs(e: Extended): Extended");
  // Compares whole texts and scans the list, so the checks don't depend on where other registered
  // items put an entry.
  auto hasText = [](const XMLItem* list, std::u16string_view text) {
    for (int32_t i = 0; i < list->Count(); ++i)
      if (list->Items(i)->Prop(u"text") == text) return true;
    return false;
  };
  EXPECT_TRUE(hasText(root.Items(root.Find(u"Types")), u"TScriptColour: (scGreen,scRed)"));
  EXPECT_TRUE(hasText(root.Items(root.Find(u"Classes")), u"TObject = class()"));
  const XMLItem* constants = root.Items(root.Find(u"Constants"));
  bool sawTrue = false;
  for (int32_t i = 0; i < constants->Count(); ++i)
    sawTrue = sawTrue || constants->Items(i)->Prop(u"text") == u"True: Boolean = True";
  EXPECT_TRUE(sawTrue);
}

}  // namespace
}  // namespace qv::script

namespace qv::script {
namespace {

TEST_F(ScriptRunFixture, UnitsFromTextAndFromTrees) {
  Script unitTree;
  unitTree.AddRTTI();
  unitTree.Lines().SetText(u"function Eight: Integer; begin Result := 8 end; begin end.");
  core::MemoryStream tree;
  // No Compile call comes first: GetILCode works from the text in Lines.
  ASSERT_TRUE(unitTree.GetILCode(tree));
  const std::vector<uint8_t>& bytes = tree.Data();
  // The handler for trees hands over text, as the one for sources does, so the bytes are turned
  // into a String.
  const String treeText = core::U16(std::string(bytes.begin(), bytes.end()));

  Script s;
  // Names it doesn't know leave text untouched.
  s.OnGetUnit = [](Script&, const String& name, String& text) {
    if (name == u"u.pas") text = u"function Seven: Integer; begin Result := 7 end; begin end.";
    if (name == u"v.pas") text = u"begin end.";
    if (name == u"w.pas") text = u"begin x := 1 end.";
  };
  // The source given for v.pas is an empty program, so Eight can only come from this tree. The
  // result 7 * 10 + 8 = 78 thus shows that a tree is preferred to the source.
  s.OnGetILUnit = [&treeText](Script&, const String& name, String& text) {
    if (name == u"v.pas") text = treeText;
  };
  const RunOutcome out =
      RunScript(s, kDiraruRizazu,
                "uses 'u.pas', 'v.pas'; var r: Integer; begin r := Seven * 10 + Eight end.");
  ASSERT_TRUE(out.Compiled) << out.Error << " at " << out.Position;
  EXPECT_EQ(out.Result, "78");
  Script bad;
  bad.OnGetUnit = s.OnGetUnit;
  const RunOutcome failed = RunScript(bad, kDiraruRizazu, "uses 'w.pas'; begin end.");
  EXPECT_FALSE(failed.Compiled);
  EXPECT_EQ(failed.Error, "Undeclared identifier: 'x'");
  // An error inside a unit fails the script that uses it, and ErrorUnit tells which source the
  // message belongs to.
  EXPECT_EQ(core::U8(bad.ErrorUnit()), "w.pas");
}

}  // namespace
}  // namespace qv::script
