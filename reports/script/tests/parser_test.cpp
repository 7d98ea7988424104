// The grammar walk of the four languages: trees of short sources, syntax errors with
// their texts and positions, loops ending at term elements and dropping errors, text
// after the program, the language line, units, the ignore-errors tree and hostile input.
#include <gtest/gtest.h>

#include <map>

#include "core/exception.h"
#include "core/stream.h"
#include "reports/script/languages.h"
#include "reports/script/messages.h"
#include "reports/script/tests/tree_text.h"
#include "tests/support/temp_dir.h"

namespace qv::script {
namespace {

using test::ParseSource;

// Parses short sources in the four languages and compares the resulting tree, or the error text
// and position, with a literal. Each language has one table of trees and one of errors, run
// through two helpers that call ParseSource. The later tests hold what doesn't fit a table:
// positions kept in the tree, units, the language line, faulty grammars, deep nesting, and trees
// written out and read back. Trees are compared in a short text form, name:value with the children
// in brackets, so a changed element name or order shows up here.
struct TreeCase {
  const char* Source;
  const char* Tree;
};

// The position is line:column, both counted from 1, and normally points to the token that didn't
// fit. In "begin x := end." eleven characters stand before "end", so the error is at 1:12.
struct ErrorCase {
  const char* Source;
  const char* Message;
  const char* Position;
};

// The message must be empty even when the tree was built, because an error dropped by a loop of
// the grammar must not remain in the result. The checks don't stop the loop, so one run shows
// every wrong case with its source.
void ExpectTrees(const char16_t* language, std::initializer_list<TreeCase> cases) {
  for (const TreeCase& c : cases) {
    const auto out = ParseSource(language, c.Source);
    EXPECT_TRUE(out.Built) << c.Source << "\n" << out.Message << " at " << out.Position;
    EXPECT_EQ(out.Tree, c.Tree) << c.Source;
    EXPECT_EQ(out.Message, "") << c.Source;
  }
}

// The tree of a failed parse is not looked at; only the flag, the text and the position count
// here.
void ExpectErrors(const char16_t* language, std::initializer_list<ErrorCase> cases) {
  for (const ErrorCase& c : cases) {
    const auto out = ParseSource(language, c.Source);
    EXPECT_FALSE(out.Built) << c.Source;
    EXPECT_EQ(out.Message, c.Message) << c.Source;
    EXPECT_EQ(out.Position, c.Position) << c.Source;
  }
}

// Expressions stay flat: operands and operators are siblings in source order, and brackets are
// kept as op:( and op:). Precedence is therefore not visible in the tree: "a div b mod c" gives a,
// div, b, mod, c side by side, and whoever reads the tree has to group them. A leading minus is
// op:unminus, to tell it from the binary op:-.
TEST(PascalGrammar, Trees) {
  // Some sources are rewritten on the way. 'It''s'#13#10'ok' becomes one string with a single pair
  // of quotes around it, and <Date> becomes a call of Get with the string 'Date'. An index adds
  // node:[ before its expressions, while call arguments follow the name directly. An empty branch
  // still leaves its thenstmt, so the branches can't be mixed up.
  ExpectTrees(
      kDiraruRizazu,
      {
          {"begin x := 1 end.", "compoundstmt(assignstmt(dsgn(node:x) expr(number:1)))"},
          {"begin x := Abs(a + 1.5) end.",
           "compoundstmt(assignstmt(dsgn(node:x) expr(dsgn(node:Abs expr(dsgn(node:a) op:+ "
           "number:1.5)))))"},
          {"begin Form1.Memo1.Lines[2] := s; List.Add(x, 'y'); Close() end.",
           "compoundstmt(assignstmt(dsgn(node:Form1 node:Memo1 node:Lines node:[ expr(number:2)) "
           "expr(dsgn(node:s))) callstmt(dsgn(node:List node:Add expr(dsgn(node:x)) "
           "expr(string:'y'))) callstmt(dsgn(node:Close)))"},
          {"begin if (a > 1) and not b then x := -1 else begin x := 2; end end.",
           "compoundstmt(ifstmt(expr(op:( expr(dsgn(node:a) op:> number:1) op:) op:and op:not "
           "dsgn(node:b)) thenstmt(assignstmt(dsgn(node:x) expr(op:unminus number:1))) "
           "elsestmt(compoundstmt(assignstmt(dsgn(node:x) expr(number:2))))))"},
          {"begin if a then else b end.",
           "compoundstmt(ifstmt(expr(dsgn(node:a)) thenstmt elsestmt(callstmt(dsgn(node:b)))))"},
          {"begin case a of 1, 3..5: x := 1; 6: y else z; w end end.",
           "compoundstmt(casestmt(expr(dsgn(node:a)) caseselector(set(expr(number:1) "
           "expr(number:3) "
           "range:. expr(number:5)) assignstmt(dsgn(node:x) expr(number:1))) "
           "caseselector(set(expr(number:6)) callstmt(dsgn(node:y))) "
           "compoundstmt(callstmt(dsgn(node:z)) callstmt(dsgn(node:w)))))"},
          {"begin repeat a := a - 1; until a <= 0; while a <> b do a := b end.",
           "compoundstmt(repeatstmt(assignstmt(dsgn(node:a) expr(dsgn(node:a) op:- number:1)) "
           "expr(dsgn(node:a) op:<= number:0)) whilestmt(expr(dsgn(node:a) op:<> dsgn(node:b)) "
           "assignstmt(dsgn(node:a) expr(dsgn(node:b)))))"},
          {"begin for i := 1 to n do s := s + i; for j := 9 downto 0 do end.",
           "compoundstmt(forstmt(ident:i expr(number:1) expr(dsgn(node:n)) assignstmt(dsgn(node:s) "
           "expr(dsgn(node:s) op:+ dsgn(node:i)))) forstmt(ident:j expr(number:9) downto:downto "
           "expr(number:0)))"},
          {"begin try a finally b end; try c except d; e end end.",
           "compoundstmt(trystmt(callstmt(dsgn(node:a)) finallystmt(callstmt(dsgn(node:b)))) "
           "trystmt(callstmt(dsgn(node:c)) exceptstmt(callstmt(dsgn(node:d)) "
           "callstmt(dsgn(node:e)))))"},
          {"begin with a.b, c do d := 1; break; continue; exit end.",
           "compoundstmt(with(dsgn(node:a node:b) dsgn(node:c) assignstmt(dsgn(node:d) "
           "expr(number:1))) break:break continue:continue exit:exit)"},
          {"var a, b: Integer; c: array[1..3, 5] of String = 'x'; const k = $1F; begin end.",
           "var(ident:a ident:b type:Integer) var(ident:c array(dim(expr(number:1) expr(number:3)) "
           "dim(expr(number:5))) type:String init(expr(string:'x'))) const(ident:k "
           "expr(number:$1F)) "
           "compoundstmt"},
          {"procedure P(var a, b: Integer; c: String = 'd'; e); var l: Integer; begin l := a end;\n"
           "function F(x: Extended): Extended; begin Result := x * 2 end;\nbegin P(1, 2) end.",
           "procedure(name:P parameters(varparams:var var(ident:a ident:b type:Integer) "
           "var(ident:c "
           "type:String init(expr(string:'d'))) var(ident:e)) var(ident:l type:Integer) "
           "compoundstmt(assignstmt(dsgn(node:l) expr(dsgn(node:a))))) function(name:F "
           "parameters(var(ident:x type:Extended)) type:Extended compoundstmt(assignstmt(dsgn("
           "node:Result) expr(dsgn(node:x) op:* number:2)))) compoundstmt(callstmt(dsgn(node:P "
           "expr(number:1) expr(number:2))))"},
          {"program Demo; begin s := 'It''s'#13#10'ok' + <Date> end.",
           "compoundstmt(assignstmt(dsgn(node:s) expr(string:'It's\r\nok' op:+ dsgn(node:Get "
           "expr(string:'Date')))))"},
          {"begin OnClick := @Handler; b := x in [1, 2..4, []] end.",
           "compoundstmt(assignstmt(dsgn(node:OnClick) expr(dsgn(addr:@ node:Handler))) "
           "assignstmt(dsgn(node:b) expr(dsgn(node:x) op:in set(expr(number:1) expr(number:2) "
           "range:. expr(number:4) expr(set)))))"},
          {"begin x := a div b mod c shl 1 shr 2 xor d or e is T end.",
           "compoundstmt(assignstmt(dsgn(node:x) expr(dsgn(node:a) op:div dsgn(node:b) op:mod "
           "dsgn(node:c) op:shl number:1 op:shr number:2 op:xor dsgn(node:d) op:or dsgn(node:e) "
           "op:is dsgn(node:T))))"},
          // Text after the program is not read.
          {"begin end. )garbage( 'unterminated", "compoundstmt"},
      });
}

// A missing separator often shows as the closing word of the list. In "begin x := 1 y := 2 end."
// the statement list simply ends after the 1, and the block then wants 'END' where y stands, at
// 1:14.
TEST(PascalGrammar, Errors) {
  // Where a one-line source ends too early, as in "begin x := 1 end", the error lies at 2:1, the
  // start of the line after it. A line end doesn't stop an expression in this language: in the
  // second case the missing value after "y :=" is reported at 4:1, where the next token stands.
  ExpectErrors(kDiraruRizazu,
               {
                   // The first error stands, although later rules fail too.
                   {"begin x := end.", "Expression expected", "1:12"},
                   {"begin\n  x := 1;\n  y := \nend.", "Expression expected", "4:1"},
                   {"x := 1", "'BEGIN' expected", "1:1"},
                   {"begin x := 1 end", "'.' expected", "2:1"},
                   {"begin x := 1 y := 2 end.", "'END' expected", "1:14"},
                   {"begin if a b := 1 end.", "'THEN' expected", "1:12"},
                   {"begin for i = 1 to 2 do end.", "':' expected", "1:13"},
                   {"begin for i := 1 of 2 do end.", "'TO' or 'DOWNTO' expected", "1:18"},
                   {"begin while a x end.", "'DO' expected", "1:15"},
                   {"begin repeat x until end.", "Expression expected", "1:22"},
                   {"begin try x end.", "'FINALLY' or 'EXCEPT' expected", "1:13"},
                   {"begin case a 1: x end end.", "'OF' expected", "1:14"},
                   {"begin case a of 1 x end end.", "':' expected", "1:19"},
                   {"var x Integer; begin end.", "':' expected", "1:7"},
                   {"const var x: Integer; begin end.", "Identifier expected", "1:7"},
                   {"begin f(1, ) end.", "Expression expected", "1:12"},
                   {"begin a[1 := 2 end.", "']' expected", "1:11"},
                   {"begin f(1 end.", "')' expected", "1:11"},
                   {"begin x := <abc end.", "'>' expected", "2:1"},
               });
}

// A loop takes a failed turn as its end and goes on with the rule after it. The first entry of a
// section is not covered by this: "const var x" in the error table fails at 1:7, while the same
// "var" after finished entries just closes the section.
TEST(PascalGrammar, LoopsEndAtTermElementsAndDropErrors) {
  // The constant section ends at "var" without an error: the identifier that fails there
  // ends loops; a selector followed by "else" parses because the selector loop drops
  // errors.
  const auto consts = ParseSource(kDiraruRizazu, "const a = 1; b = 2; var x: Integer; begin end.");
  EXPECT_TRUE(consts.Built) << consts.Message;
  // Each turn of the loop adds a const element of its own, so "a = 1; b = 2" gives two. The failed
  // third turn must leave nothing behind, or a half-built const would stand before the var.
  EXPECT_EQ(consts.Tree,
            "const(ident:a expr(number:1)) const(ident:b expr(number:2)) var(ident:x "
            "type:Integer) compoundstmt");
  const auto caseElse = ParseSource(kDiraruRizazu, "begin case x of 1: a; 2: b; else c end end.");
  EXPECT_TRUE(caseElse.Built) << caseElse.Message;
  // The else part is a compoundstmt placed straight under casestmt, after the last caseselector.
  // Its place and name are what mark it, as no element is named for "else" here.
  EXPECT_EQ(caseElse.Tree,
            "compoundstmt(casestmt(expr(dsgn(node:x)) caseselector(set(expr(number:1)) "
            "callstmt(dsgn(node:a))) caseselector(set(expr(number:2)) callstmt(dsgn(node:b))) "
            "compoundstmt(callstmt(dsgn(node:c)))))");
}

// The operators get the same names as in the Pascal trees: == becomes op:=, != becomes op:<>, &&
// becomes op:and, % becomes op:mod and << becomes op:shl. Hexadecimal numbers change too, so 0xff
// is stored as $ff. Code that reads the trees can thus handle one set of names for these
// languages.
TEST(CppGrammar, Trees) {
  // A do loop carries an "inverse" mark, because it runs while its condition holds, whereas the
  // Pascal repeat runs until it does. Compound assignments and x++ keep the ordinary assignstmt
  // and callstmt and add a modificator element. Labels that follow each other, "case 1: case 2:",
  // share one set with two expressions. A declaration puts its type first and all its names in one
  // var, unlike Pascal, where the type comes last.
  ExpectTrees(
      kRIvozor,
      {
          {"{ x = 1; }", "compoundstmt(assignstmt(dsgn(node:x) expr(number:1)))"},
          {"int a = 5, b[2][3]; void f(int x, int &y) { y = x; }\nVariant g() { return; }\n"
           "{ f(a, b[1, 2]); }",
           "var(type:int ident:a init(expr(number:5)) ident:b array(dim(expr(number:2)) "
           "dim(expr(number:3)))) function(type:void name:f parameters(var(type:int ident:x) "
           "var(type:int varparam:& ident:y)) compoundstmt(assignstmt(dsgn(node:y) "
           "expr(dsgn(node:x))))) function(type:Variant name:g compoundstmt(return)) "
           "compoundstmt(callstmt(dsgn(node:f expr(dsgn(node:a)) expr(dsgn(node:b node:[ "
           "expr(number:1) expr(number:2))))))"},
          {"{ x += 2; x -= 1; x *= 3; x /= 4; i++; j--; exit; }",
           "compoundstmt(assignstmt(dsgn(node:x) modificator:+ expr(number:2)) assignstmt(dsgn("
           "node:x) modificator:- expr(number:1)) assignstmt(dsgn(node:x) modificator:* "
           "expr(number:3)) assignstmt(dsgn(node:x) modificator:/ expr(number:4)) callstmt(dsgn("
           "node:i) modificator:+) callstmt(dsgn(node:j) modificator:-) exit:exit)"},
          {"{ if (a == 1 && b != 2) x = 1; else { x = !y; } }",
           "compoundstmt(ifstmt(expr(dsgn(node:a) op:= number:1 op:and dsgn(node:b) op:<> "
           "number:2) thenstmt(assignstmt(dsgn(node:x) expr(number:1))) "
           "elsestmt(compoundstmt(assignstmt(dsgn(node:x) expr(op:not dsgn(node:y)))))))"},
          // The break that ends a case is no statement of the selector.
          {"{ switch (k) { case 1: case 2: a = 1; break; case 3: b(); break; default: c = 0; } }",
           "compoundstmt(casestmt(expr(dsgn(node:k)) caseselector(set(expr(number:1) "
           "expr(number:2)) compoundstmt(assignstmt(dsgn(node:a) expr(number:1)))) "
           "caseselector(set(expr(number:3)) compoundstmt(callstmt(dsgn(node:b)))) "
           "compoundstmt(assignstmt(dsgn(node:c) expr(number:0)))))"},
          {"{ do x--; while (x > 0); while (x < 9) { x++; break; continue; } }",
           "compoundstmt(repeatstmt(callstmt(dsgn(node:x) modificator:-) expr(dsgn(node:x) op:> "
           "number:0) inverse) whilestmt(expr(dsgn(node:x) op:< number:9) "
           "compoundstmt(callstmt(dsgn(node:x) modificator:+) break:break continue:continue)))"},
          {"{ for (int i = 0, j = 1; i < 10; i++, j += 2) f(i); }",
           "compoundstmt(cppforstmt(compoundstmt(var(type:int ident:i init(expr(number:0)) ident:j "
           "init(expr(number:1)))) expr(dsgn(node:i) op:< number:10) compoundstmt(callstmt(dsgn("
           "node:i) modificator:+) assignstmt(dsgn(node:j) modificator:+ expr(number:2))) "
           "callstmt(dsgn(node:f expr(dsgn(node:i))))))"},
          {"{ try { a(); } except { b(); } try { c(); } finally { d(); } }",
           "compoundstmt(trystmt(compoundstmt(callstmt(dsgn(node:a))) "
           "exceptstmt(compoundstmt(callstmt(dsgn(node:b))))) trystmt(compoundstmt(callstmt(dsgn("
           "node:c))) finallystmt(compoundstmt(callstmt(dsgn(node:d))))))"},
          {"#define N 10\n{ delete p; q = new TList(N); ; }",
           "const(ident:N expr(number:10)) compoundstmt(delete(dsgn(node:p)) "
           "assignstmt(dsgn(node:q) "
           "expr(new(dsgn(node:TList expr(dsgn(node:N)))))) empty)"},
          {"{ x = a % b << 2 || c ^ d >> 1; s = \"a\\\"\\x41\\n\"; h = 0xff; p = &proc; }",
           "compoundstmt(assignstmt(dsgn(node:x) expr(dsgn(node:a) op:mod dsgn(node:b) op:shl "
           "number:2 op:or dsgn(node:c) op:xor dsgn(node:d) op:shr number:1)) assignstmt(dsgn("
           "node:s) expr(string:'a\"A\n')) assignstmt(dsgn(node:h) expr(number:$ff)) "
           "assignstmt(dsgn(node:p) expr(dsgn(addr:& node:proc))))"},
          {"{} trailing text is not read", "compoundstmt"},
      });
}

// Tokens before the fault are consumed before the message is chosen. In "#foo" the "#" already
// matched, so the error names 'DEFINE' and points to column 2, not to the start of the line.
TEST(CppGrammar, Errors) {
  // A statement needs its own semicolon even before a closing brace: "{ x = 1 }" fails at the
  // brace, column 9. The Pascal table accepts "x := 1 end" because there the semicolon only
  // separates.
  ExpectErrors(kRIvozor,
               {
                   {"{ x = ; }", "Expression expected", "1:7"},
                   {"{ x = 1 }", "';' expected", "1:9"},
                   {"{ if x) y; }", "'(' expected", "1:6"},
                   {"{ do x; (a); }", "'WHILE' expected", "1:9"},
                   {"{ x = 1;", "'}' expected", "2:1"},
                   {"x = 1;", "'{' expected", "1:1"},
                   {"#foo\n{}", "'DEFINE' expected", "1:2"},
                   {"{ try { a; } b; }", "'FINALLY' or 'EXCEPT' expected", "1:14"},
                   // Keywords are case-sensitive: "If" is a name, so a call is read and ";" missed.
                   {"{ If (a) b; }", "';' expected", "1:10"},
               });
}

// An elseif is nested: it becomes an ifstmt inside the elsestmt of the one before, and the final
// else belongs to the innermost. In the single-line form the colon doesn't end the branch, so "if
// a then b = 1 : c = 2 else b = 3" puts both b = 1 and c = 2 into thenstmt.
TEST(BasicGrammar, Trees) {
  // Both loop forms share repeatstmt, and only "loop while" gets the "inverse" mark. The text
  // operator & has its own name, op:strcat, while the backslash division becomes op:div. A doubled
  // quote inside a string stands for one quote, so "a""b" is stored as 'a"b'. The bodies of while
  // and for are wrapped in a compoundstmt, but those of do and then are not.
  ExpectTrees(
      kRurazAzazoz,
      {
          {"x = 1", "assignstmt(dsgn(node:x) expr(number:1))"},
          {"dim a, b(10) as integer = 5\r\ndim c",
           "var(ident:a ident:b array(dim(expr(number:10))) "
           "type:integer init(expr(number:5))) var(ident:c)"},
          {"if a = 1 then\r\n  b = 2\r\nelseif a = 2 then\r\n  b = 3\r\nelse\r\n  b = 4\r\nend "
           "if\r\n"
           "if a then b = 1 : c = 2 else b = 3",
           "ifstmt(expr(dsgn(node:a) op:= number:1) thenstmt(assignstmt(dsgn(node:b) "
           "expr(number:2))) elsestmt(ifstmt(expr(dsgn(node:a) op:= number:2) "
           "thenstmt(assignstmt(dsgn(node:b) expr(number:3))) elsestmt(assignstmt(dsgn(node:b) "
           "expr(number:4)))))) ifstmt(expr(dsgn(node:a)) thenstmt(assignstmt(dsgn(node:b) "
           "expr(number:1)) assignstmt(dsgn(node:c) expr(number:2))) elsestmt(assignstmt(dsgn("
           "node:b) expr(number:3))))"},
          {"select case k\r\ncase 1, 2 to 4: x = 1\r\ncase 5\r\n  y\r\ncase else\r\n  z\r\nend "
           "select",
           "casestmt(expr(dsgn(node:k)) caseselector(set(expr(number:1) expr(number:2) range:to "
           "expr(number:4)) compoundstmt(assignstmt(dsgn(node:x) expr(number:1)))) "
           "caseselector(set(expr(number:5)) compoundstmt(callstmt(dsgn(node:y)))) "
           "compoundstmt(callstmt(dsgn(node:z))))"},
          {"do\r\n  a += 1\r\nloop while a < 10\r\ndo\r\nloop until a\r\nwhile a\r\n  a = a - 1\r\n"
           "wend\r\nfor i = 1 to n step -2\r\n  f(i)\r\nnext i",
           "repeatstmt(assignstmt(dsgn(node:a) modificator:+ expr(number:1)) expr(dsgn(node:a) "
           "op:< number:10) inverse) repeatstmt(expr(dsgn(node:a))) whilestmt(expr(dsgn(node:a)) "
           "compoundstmt(assignstmt(dsgn(node:a) expr(dsgn(node:a) op:- number:1)))) "
           "vbforstmt(ident:i expr(number:1) expr(dsgn(node:n)) expr(op:unminus number:2) "
           "compoundstmt(callstmt(dsgn(node:f expr(dsgn(node:i))))))"},
          {"try\r\n  x\r\ncatch\r\n  y\r\nend try\r\nwith o\r\n  p = 1\r\nend with",
           "trystmt(callstmt(dsgn(node:x)) exceptstmt(callstmt(dsgn(node:y)))) with(dsgn(node:o) "
           "compoundstmt(assignstmt(dsgn(node:p) expr(number:1))))"},
          // Procedures end with an exit produced by their closing "end".
          {"sub S(byref a, byval b as integer = 2)\r\n  exit sub\r\nend sub\r\n"
           "function F(x) as string\r\n  return x & \"a\"\"b\"\r\nend function",
           "procedure(name:S parameters(varparams:byref var(ident:a) var(ident:b type:integer "
           "init(expr(number:2)))) exit:exit exit:end) function(name:F parameters(var(ident:x)) "
           "type:string return(expr(dsgn(node:x) op:strcat string:'a\"b')) exit:end)"},
          {"set x = new TFoo : y = 0xFF \\ 2 mod 3 and not z",
           "assignstmt(dsgn(node:x) expr(new(dsgn(node:TFoo)))) assignstmt(dsgn("
           "node:y) expr(number:$FF op:div number:2 op:mod number:3 op:and op:not dsgn(node:z)))"},
          // ":" ends a line of a block as a line end does.
          {"for i = 1 to 3 : f(i) : next : while a : a = 0 : wend",
           "vbforstmt(ident:i expr(number:1) expr(number:3) compoundstmt(callstmt(dsgn(node:f "
           "expr(dsgn(node:i)))))) whilestmt(expr(dsgn(node:a)) compoundstmt(assignstmt(dsgn("
           "node:a) expr(number:0))))"},
          // Comments, line continuations and empty lines.
          {"' first\r\nx = 1 ' rest\r\n\r\nrem whole line\r\ny = 2 + _\r\n  3\r\n"
           "z = addressof P /\\ block\r\n comment /\\",
           "assignstmt(dsgn(node:x) expr(number:1)) assignstmt(dsgn(node:y) expr(number:2 op:+ "
           "number:3)) assignstmt(dsgn(node:z) expr(dsgn(addr:addressof node:P)))"},
      });
}

// Line ends count as tokens here. That is why "x = " followed by a line end fails at 1:5, on its
// own line, while the Pascal parser looks on to the next line for the value.
TEST(BasicGrammar, Errors) {
  // A closing pair such as "end sub" is matched word by word. With an open if, "end" fits and only
  // the second word fails, so the error is 'IF' expected at 3:5. A block that is never closed is
  // reported at 3:1, the empty line after the last line end.
  ExpectErrors(kRurazAzazoz,
               {
                   {"x = 1 y = 2", "End of line expected", "1:7"},
                   {"if a b = 1", "'THEN' expected", "1:6"},
                   {"for i = 1 10\r\nnext", "'TO' expected", "1:11"},
                   {"while a\r\nx = 1\r\n", "'WEND' expected", "3:1"},
                   {"if a then\r\nx = 1\r\n", "'END' expected", "3:1"},
                   {"if a then\r\nx = 1\r\nend sub", "'IF' expected", "3:5"},
                   {"sub s\r\nend function", "'SUB' expected", "2:5"},
                   {"select k", "'CASE' expected", "1:8"},
                   {"x = \r\n", "Expression expected", "1:5"},
                   // A line that starts no statement is an error, not the silent end of the script.
                   {"x = 1\r\n)\r\ny = 2", "End of line expected", "2:2"},
               });
}

// Statements lie directly under the program, with no compoundstmt around them, since a script
// needs no outer braces. Semicolons may be left out before a closing brace, as in "return x * 2
// }", and after a function body.
TEST(JScriptGrammar, Trees) {
  // A declaration with several names gives one var element for each, so "var a = 1, b" yields two,
  // where the C-style grammar keeps them in one. A lone semicolon is a statement of its own and
  // appears as "empty".
  ExpectTrees(
      kJScript,
      {
          {"x = 1;", "assignstmt(dsgn(node:x) expr(number:1))"},
          {"var a = 1, b; function f(&x, y) { return x * 2 } f(a, b)",
           "var(ident:a init(expr(number:1))) var(ident:b) function(name:f parameters(var("
           "varparam:& ident:x) var(ident:y)) compoundstmt(return(expr(dsgn(node:x) op:* "
           "number:2)))) callstmt(dsgn(node:f expr(dsgn(node:a)) expr(dsgn(node:b))))"},
          {"if (a == 1) b = 2; else b = 3; switch (a) { case 1: b = 1; break; default: b = 2 }",
           "ifstmt(expr(dsgn(node:a) op:= number:1) thenstmt(assignstmt(dsgn(node:b) "
           "expr(number:2))) elsestmt(assignstmt(dsgn(node:b) expr(number:3)))) "
           "casestmt(expr(dsgn(node:a)) caseselector(set(expr(number:1)) "
           "compoundstmt(assignstmt(dsgn(node:b) expr(number:1)))) compoundstmt(assignstmt(dsgn("
           "node:b) expr(number:2))))"},
          {"do { a-- } while (a > 0); while (a) a = a - 1; for (var i = 0; i < 3; i++) f(i);",
           "repeatstmt(compoundstmt(callstmt(dsgn(node:a) modificator:-)) expr(dsgn(node:a) op:> "
           "number:0) inverse) whilestmt(expr(dsgn(node:a)) assignstmt(dsgn(node:a) "
           "expr(dsgn(node:a) op:- number:1))) cppforstmt(compoundstmt(var(ident:i "
           "init(expr(number:0)))) expr(dsgn(node:i) op:< number:3) compoundstmt(callstmt(dsgn("
           "node:i) modificator:+)) callstmt(dsgn(node:f expr(dsgn(node:i)))))"},
          {"try { x() } finally { y() } with (o.p) { q = 0x10 } delete r;",
           "trystmt(compoundstmt(callstmt(dsgn(node:x))) finallystmt(compoundstmt(callstmt(dsgn("
           "node:y))))) with(dsgn(node:o node:p) compoundstmt(assignstmt(dsgn(node:q) "
           "expr(number:$10)))) delete(dsgn(node:r))"},
          {"s = \"a\\nb\" + <Report.Name>; n = new Foo(1); ; ",
           "assignstmt(dsgn(node:s) expr(string:'a\nb' op:+ dsgn(node:Get "
           "expr(string:'Report.Name')))) assignstmt(dsgn(node:n) expr(new(dsgn(node:Foo "
           "expr(number:1))))) empty"},
      });
}

// Columns count the blanks in front of a token: in "switch (a) { case 1 b }" the b is character
// 21. In the last case the bracket itself stands at 2:1, yet the error is at 2:3, behind the
// bracket and the blank that follows it.
TEST(JScriptGrammar, Errors) {
  ExpectErrors(kJScript, {
                             {"x = ;", "Expression expected", "1:5"},
                             {"if a) x;", "'(' expected", "1:4"},
                             {"function (x) {}", "Identifier expected", "1:10"},
                             {"do x; (a)", "'WHILE' expected", "1:7"},
                             {"switch (a) { case 1 b }", "':' expected", "1:21"},
                             // A token that starts no statement is an error (reported just after
                             // it), not the silent end of the script.
                             {"x = 1;\r\n) y = 2;", "Statement expected", "2:3"},
                         });
}

// Positions are stored as "line:column" text in the elements, which lets later stages name a place
// in the source. The source is spread over several lines so that a mistake in line counting can't
// hide behind a correct column.
TEST(Parser, PositionsInTheTree) {
  Script script;
  script.Lines().SetText(u"begin\r\n  x := a +\r\n    12\r\nend.");
  ILParser parser(script);
  parser.SelectLanguage(kDiraruRizazu);
  ASSERT_TRUE(parser.MakeILScript(script.Lines().Text()));
  const XMLItem& program = parser.ILScript().Root();
  // The count is checked with an assertion because the next lines use the children by index. The
  // two are the compound statement and the types element.
  ASSERT_EQ(program.Count(), 2);
  EXPECT_EQ(program.Items(1)->Name(), u"types");  // always the last child
  const XMLItem* compound = program.Items(0);
  EXPECT_EQ(compound->Prop(u"pos"), u"1:1");
  const XMLItem* assign = compound->Items(0);
  EXPECT_EQ(assign->Prop(u"pos"), u"2:3");
  const XMLItem* expr = assign->Items(1);
  EXPECT_EQ(expr->Name(), u"expr");
  EXPECT_EQ(expr->Prop(u"pos"), u"2:8");
  EXPECT_EQ(expr->Prop(u"pos1"), u"3:7");  // just after "12"
  // The flat expression has three children: a, the plus sign and 12. Index 1 is therefore the
  // operator at 2:10 and index 2 the number at 3:5, across the line break.
  EXPECT_EQ(expr->Items(1)->Prop(u"pos"), u"2:10");
  EXPECT_EQ(expr->Items(2)->Prop(u"pos"), u"3:5");
}

// The first line may name a language, and it wins over the one the caller selected. The Pascal
// grammar is passed in here, yet "x = 1 : y = 2" parses, which only the Basic rules of these four
// allow.
TEST(Parser, LanguageLineSwitchesTheLanguage) {
  Script script;
  const auto out = ParseSource(script, kDiraruRizazu, "#language RurazAzazoz\r\nx = 1 : y = 2");
  EXPECT_TRUE(out.Built) << out.Message;
  EXPECT_EQ(out.Tree,
            "assignstmt(dsgn(node:x) expr(number:1)) assignstmt(dsgn(node:y) expr(number:2))");
  const auto error = ParseSource(script, kDiraruRizazu, "# Language JScript\r\nx = ;");
  EXPECT_EQ(error.Message, "Expression expected");
  EXPECT_EQ(error.Position, "2:5");
  // Only a first line of that form switches.
  const auto plain = ParseSource(script, kRIvozor, "#languages\r\n{}");
  // "#languages" is another word, so the line stays part of the source and the C-style rule for
  // "#" rejects it.
  EXPECT_EQ(plain.Message, "'DEFINE' expected");
  // An unknown language is thrown as an exception, not returned as a syntax error in the result,
  // so callers have to handle both ways.
  EXPECT_THROW(ParseSource(script, kDiraruRizazu, "#language Klingon\r\n"), ScriptException);
}

// Units are asked for from the last name to the first, and each one's own units while it is being
// parsed. For "uses a, b" that means b, then c from inside b, then a. When a names c again, c is
// already included and is neither asked for nor put into the tree a second time.
TEST(Parser, UnitsAreIncludedOnceInReverseOrder) {
  std::map<String, std::string> units = {
      {u"a.pas", "uses 'c.pas'; begin end."},
      {u"b.pas", "uses 'c.pas'; var b: Integer; begin end."},
      {u"c.pas", "const c = 1; begin end."},
      {u"bad.pas", "begin\r\n  x := ;\r\nend."},
  };
  std::vector<String> asked;
  Script script;
  // The map is read with at(), which throws for a name that isn't in it, so a request for an
  // unexpected unit can't pass as an empty source.
  script.OnGetUnit = [&](Script&, const String& name, String& text) {
    asked.push_back(name);
    text = core::U16(units.at(name));
  };
  const auto out = ParseSource(script, kDiraruRizazu, "uses 'a.pas', 'b.pas'; begin end.");
  ASSERT_TRUE(out.Built) << out.Message;
  EXPECT_EQ(asked, (std::vector<String>{u"b.pas", u"c.pas", u"a.pas"}));
  // The parsed unit hangs under its uses element as a whole program, with its own types at the
  // end. The entry for a.pas has no uses element inside, which shows that the second mention of
  // c.pas was skipped.
  EXPECT_EQ(out.Tree,
            "uses:b.pas(program(uses:c.pas(program(const(ident:c expr(number:1)) compoundstmt "
            "types)) var(ident:b type:Integer) compoundstmt types)) uses:a.pas(program("
            "compoundstmt types)) compoundstmt");

  // A failing unit's error and position become the script's, with the unit's name.
  const auto failed = ParseSource(script, kDiraruRizazu, "uses 'bad.pas'; begin end.");
  EXPECT_FALSE(failed.Built);
  EXPECT_EQ(failed.Message, "Expression expected");
  EXPECT_EQ(failed.Position, "2:8");
  EXPECT_EQ(script.ErrorUnit(), u"bad.pas");
}

// Without a handler for units, the names are looked up in the include folders in list order. Both
// folders hold a lib.js, and the tree must show fromOne, because "one" was added before "two".
TEST(Parser, UnitsFromTheIncludeFolders) {
  qv::test::TempDir dir;
  dir.Write(u"one/lib.js", "var fromOne = 1;\n");
  dir.Write(u"two/lib.js", "var fromTwo = 2;\n");
  // The file starts with a UTF-8 byte order mark, which has to be dropped on loading, or the first
  // token would not be "var". The escape \xBF ends before the v, as v is no hexadecimal digit.
  dir.Write(u"two/other.js", "\xEF\xBB\xBFvar other;\n");
  Script script;
  // The list is emptied first so that the result depends only on the folders added below. One of
  // them is never created and must simply be passed over; another ends in a slash and the others
  // don't, and both spellings have to work.
  script.IncludePath().Clear();
  script.IncludePath().Add(dir.File(u"none"));
  script.IncludePath().Add(dir.File(u"one"));
  script.IncludePath().Add(dir.File(u"two/"));
  const auto out = ParseSource(script, kJScript, "import \"other.js\", \"lib.js\"; x = 1;");
  ASSERT_TRUE(out.Built) << out.Message;
  EXPECT_EQ(out.Tree,
            "uses:lib.js(program(var(ident:fromOne init(expr(number:1))) types)) "
            "uses:other.js(program(var(ident:other) types)) assignstmt(dsgn(node:x) "
            "expr(number:1))");
  // A unit found in no folder raises an input error, not a syntax error, so it leaves ParseSource
  // as an exception.
  EXPECT_THROW(ParseSource(script, kJScript, "import \"missing.js\";"), core::IOException);
}

// The same broken source is parsed twice: once strictly, which fails, and once with errors
// ignored, which has to succeed with an empty message and keep the parts that did match.
TEST(Parser, IgnoringErrorsKeepsWhatMatched) {
  Script script;
  const auto strict = ParseSource(script, kDiraruRizazu, "var x: Integer; begin x := end.");
  EXPECT_FALSE(strict.Built);
  const auto loose =
      ParseSource(script, kDiraruRizazu, "var x: Integer; begin x := end.", /*ignoreErrors=*/true);
  ASSERT_TRUE(loose.Built);
  EXPECT_EQ(loose.Message, "");
  // Calling rfind with position 0 asks whether the tree starts with this text. Only the finished
  // declaration and the target x are checked, because the exact shape of the part around the error
  // is not promised.
  EXPECT_EQ(loose.Tree.rfind("var(ident:x type:Integer)", 0), 0u) << loose.Tree;
  EXPECT_NE(loose.Tree.find("dsgn(node:x)"), std::string::npos) << loose.Tree;
}

TEST(Parser, GrammarFaults) {
  // A rule naming a missing rule throws; a start rule that fails without naming an error
  // still fails the parse; a grammar without a start rule matches nothing.
  RegisterGrammar(u"@missing",
                  u"<?xml version=\"1.0\"?><language><program><nosuchrule/>"
                  u"</program></language>");
  RegisterGrammar(u"@silent",
                  u"<?xml version=\"1.0\"?><language><program><char text=\";\"/>"
                  u"</program></language>");
  // This grammar has a types section but no program rule, which is where a parse starts.
  RegisterGrammar(u"@none",
                  u"<?xml version=\"1.0\"?><language><types><t type=\"x\"/></types>"
                  u"</language>");
  // The names begin with "@", which keeps these grammars out of the list of languages, although
  // they stay registered after the test.
  Script script;
  try {
    ParseSource(script, u"@missing", "x");
    ADD_FAILURE() << "no exception";
  } catch (const ScriptException& e) {
    EXPECT_EQ(e.Message(), u"Invalid language definition");
  }
  // The char rule wants ";" and meets "x", but sets no message of its own. The parser then has to
  // fill in the general text and the place where it stopped, or the caller would get a failure
  // with nothing to show.
  const auto silent = ParseSource(script, u"@silent", "x");
  EXPECT_FALSE(silent.Built);
  EXPECT_EQ(silent.Message, "Syntax error");
  EXPECT_EQ(silent.Position, "1:1");
  const auto none = ParseSource(script, u"@none", "anything");
  // With no start rule nothing is read, so any source counts as built and gives an empty tree.
  EXPECT_TRUE(none.Built);
  EXPECT_EQ(none.Tree, "");
}

// The nesting limit must stop these sources with an ordinary error. It lies above 200 levels,
// which have to parse, and below 100,000; the deep sources are far beyond it so that the exact
// limit may change without breaking the test.
TEST(Parser, HostileSourcesGiveAnErrorOrATree) {
  // 100,000 nested brackets (and blocks) stop at the nesting limit with an error.
  const std::string deep =
      "begin x := " + std::string(100000, '(') + "1" + std::string(100000, ')') + " end.";
  const auto brackets = ParseSource(kDiraruRizazu, deep);
  EXPECT_FALSE(brackets.Built);
  EXPECT_EQ(brackets.Message, "Nesting too deep");
  // Blocks have to count towards a limit as well, not only brackets in expressions.
  const auto blocks = ParseSource(kRIvozor, std::string(100000, '{') + std::string(100000, '}'));
  EXPECT_EQ(blocks.Message, "Nesting too deep");
  // Moderate nesting parses.
  const auto fine = ParseSource(
      kDiraruRizazu, "begin x := " + std::string(200, '(') + "1" + std::string(200, ')') + " end.");
  EXPECT_TRUE(fine.Built) << fine.Message;

  // A 10 MB string literal.
  Script script;
  // 10 << 20 is 10,485,760 characters, all in one token, so the size of a literal must not run
  // into the nesting limit or a fixed buffer.
  script.Lines().SetText(u"begin s := '" + String(10 << 20, u'a') + u"' end.");
  ILParser parser(script);
  parser.SelectLanguage(kDiraruRizazu);
  ASSERT_TRUE(parser.MakeILScript(script.Lines().Text()));
  // The path goes from the compound statement to the assignment, then to child 1, its expression,
  // and to the string as the only operand.
  const XMLItem* value = parser.ILScript().Root().Items(0)->Items(0)->Items(1)->Items(0);
  // The stored text keeps its two quotes, hence the 2 added to the length.
  EXPECT_EQ(value->Prop(u"text").size(), size_t(10 << 20) + 2);

  // Unterminated comments and strings.
  EXPECT_EQ(ParseSource(kDiraruRizazu, "begin { never closed").Message, "'END' expected");
  EXPECT_EQ(ParseSource(kRIvozor, "{ /* never closed").Message, "'}' expected");
  EXPECT_EQ(ParseSource(kJScript, "x = \"never closed").Message, "Expression expected");
}

// The string holds what looks like a character reference. If the ampersand were written as it is,
// an XML reader would turn &#65; into the letter A and the script's text would change between
// writing and loading.
TEST(Parser, TreesWrittenByTheScriptReadBack) {
  Script script;
  script.SetSyntaxType(kRurazAzazoz);
  script.Lines().SetText(u"s = \"&#65; <b> \"\"q\"\"\"");
  core::MemoryStream stream;
  ASSERT_TRUE(script.GetILCode(stream));
  const std::string written(stream.Data().begin(), stream.Data().end());
  // The ampersand is written as a reference, so the text reads back as it was.
  EXPECT_NE(written.find("text=\"'&#38;#65; &#60;b&#62; &#34;q&#34;'\""), std::string::npos)
      << written;
  XMLDocument back;
  // The stream is set back to its start, because writing left it at the end and loading reads on
  // from the current position.
  stream.SetPosition(0);
  back.LoadFromStream(stream);
  EXPECT_EQ(test::ProgramText(back.Root()),
            "assignstmt(dsgn(node:s) expr(string:'&#65; <b> \"q\"'))");

  script.Lines().SetText(u"x = ");
  core::MemoryStream none;
  // A failed parse must leave the stream untouched, so its size is still 0 and the caller gets no
  // half-written tree. The reason is then found in the script's error message.
  EXPECT_FALSE(script.GetILCode(none));
  EXPECT_EQ(none.Size(), 0);
  EXPECT_EQ(script.ErrorMsg(), u"Expression expected");
  // The same source and stream are used again with errors ignored: now the call succeeds and
  // something is written, though the value after "x =" is still missing.
  EXPECT_TRUE(script.GetILCode(none, /*ignoreScriptErrors=*/true));
  EXPECT_GT(none.Size(), 0);
}

}  // namespace
}  // namespace qv::script
