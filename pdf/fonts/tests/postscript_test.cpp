// The PostScript subset: tokenizing, the operators, the shorthands and the bounds of a run.
#include <gtest/gtest.h>

#include <string>

#include "pdf/fonts/postscript.h"
#include "pdf/objects/exceptions.h"

namespace qv::pdf {
namespace {

std::span<const uint8_t> PsTestBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string PsTestObjectText(const PDFReferencedObject* object) {
  if (!object) return "none";
  if (const auto* base = dynamic_cast<const PDFBase*>(object)) {
    switch (base->ObjectType()) {
      case PDFBaseType::Integer:
        return std::to_string(static_cast<const PDFInteger*>(base)->Value());
      case PDFBaseType::Boolean:
        return static_cast<const PDFBoolean*>(base)->Value() ? "true" : "false";
      case PDFBaseType::Name:
        return "/" + core::U8(static_cast<const PDFName*>(base)->Value());
      case PDFBaseType::Array: {
        std::string text = "[";
        for (const auto& element : *static_cast<const PDFArray*>(base))
          text += (text.size() > 1 ? " " : "") + PsTestObjectText(element.get());
        return text + "]";
      }
      default:
        break;
    }
    if (const auto* number = dynamic_cast<const PDFNumericObject*>(base)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%gr", number->AsDouble());
      return buffer;
    }
    if (const auto* string = dynamic_cast<const PDFString*>(base))
      return "(" + core::U8(string->Value()) + ")";
    if (dynamic_cast<const PDFPostScriptMark*>(base)) return "mark";
    if (dynamic_cast<const PostScriptDictionary*>(base)) return "dict";
    if (const auto* op = dynamic_cast<const PDFPostScriptOperator*>(base))
      return "op:" + core::U8(op->GetName());
  }
  return "?";
}

std::string PsTestStackText(PostScriptInterpreter& ps) {
  std::string text;
  for (int32_t i = ps.Stack().Count() - 1; i >= 0; --i)
    text += (text.empty() ? "" : " ") + PsTestObjectText(ps.Stack().PeekAtIndex(i));
  return text;
}

std::string PsTestRun(const std::string& program) {
  PostScriptInterpreter ps;
  PostScriptFileParser parser(PsTestBytes(program), 0);
  ps.Execute(parser.Read());
  return PsTestStackText(ps);
}

TEST(PostScriptTest, OperatorsFollowTheirTables) {
  const struct {
    const char* Program;
    const char* Stack;
  } cases[] = {
      {"1 2 add", "3"},
      {"1 2.5 add", "3.5r"},
      {"7 2 div", "3.5r"},
      {"3 4 mul", "12r"},
      {"3.7 cvi", "3"},
      {"-3.7 cvi", "-3"},
      {"1e20 cvi", "2147483647"},
      {"-1e20 cvi", "-2147483648"},
      {"/x cvi", "-2147483647"},
      {"2147483647 1 add", "-2147483648"},
      {"-2147483648 1 sub", "2147483647"},
      {"/a /b /c 3 0 roll", "/a /b /c"},
      {"/a /b /c 0 1 roll", "/a /b /c"},
      {"/a /b /c 3 1 roll", "/c /a /b"},
      {"/a /b /c 3 -1 roll", "/b /c /a"},
      {"/a /b 5 1 roll", "/a /b"},
      {"/a /b 2 copy", "/a /b /a /b"},
      {"/a /b 9 copy", "/a /b"},
      {"/a /b 2.0 copy", "/a /b"},
      {"/a /b /c 1 index", "/a /b /c /b"},
      {"/a 3 index", "/a"},
      {"dup", ""},
      {"/a dup", "/a /a"},
      {"/a /b exch", "/b /a"},
      {"/a exch", "/a"},
      {"0 1 3 {} for", "0 1 2 3"},
      {"0 0.5 1 {} for", "0r 0.5r 1r"},
      {"3 -1 1 {} for", "3 2 1"},
      {"0 0 3 {} for", ""},
      {"true {1} if false {2} if", "1"},
      {"false {1} {2} ifelse", "2"},
      {"true 1 {2} ifelse", ""},
      {"{1 2 add} exec", "3"},
      {"1 2 lt 2 2 ge 3 2 le", "true true false"},
      {"true not 5 not /x not", "false -6"},
      {"-2 abs /x abs", "2r -2.14748e+09r"},
      {"2 10 exp", "1024r"},
      {"1 2 dtransform", "1r 2r"},
      {"3 cvr", "3r"},
      {"{1 2 add}", "[1 2 op:add]"},
      {"8#17 16#FF 2#101", "15 255 5"},
      {"3#12", "0 12"},
      {"/x 1 def", "/x 1"},
      {"1 dict begin /x 1 def /x 2 def currentdict /x get end", "1"},
      {"2 array dup 1 /v put", "[0 /v]"},
      {"-1 array -2 string", "[] ()"},
      {"StandardEncoding 65 get", "[]"},
      {"StandardEncoding", ""},
      {"5 dict /k 1 put", ""},
      {"5 dict dup /k 1 put /k known", "true"},
      {"5 dict dup /k 1 put dup /k known exch /z known", "true false"},
      {"mark", "mark"},
      {"bind cleartomark eq 1", "1"},
      {"(a(b)c\\)\\101) /n", "(a(b)c)A) /n"},
      {"% note\n1", "1"},
      {"1 } 2", "1"},
      {"-| 1", "1"},
  };
  for (const auto& c : cases) {
    std::string stack = PsTestRun(c.Program);
    if (std::string(c.Program) == "StandardEncoding") {
      PostScriptInterpreter ps;
      const std::string program = c.Program;
      PostScriptFileParser parser(PsTestBytes(program), 0);
      ps.Execute(parser.Read());
      const auto* array = dynamic_cast<const PDFArray*>(ps.Stack().Peek());
      ASSERT_TRUE(array);
      ASSERT_EQ(array->Count(), 256);
      EXPECT_EQ(PsTestObjectText(array->Elements(65)), "(A)");
      EXPECT_EQ(PsTestObjectText(array->Elements(144)), "(dotlessi)");
      EXPECT_EQ(PsTestObjectText(array->Elements(202)), "(degree)");
      EXPECT_EQ(PsTestObjectText(array->Elements(1)), "(.notdef)");
      continue;
    }
    if (std::string(c.Program) == "StandardEncoding 65 get") {
      EXPECT_EQ(stack.substr(0, 1), "[") << "the array stays, only 65 is popped";
      continue;
    }
    EXPECT_EQ(stack, c.Stack) << c.Program;
  }
}

TEST(PostScriptTest, ErrorsStopTheRun) {
  const char* programs[] = {
      "1 array 5 1 put",  // index outside the array
      "1 closefile",      // not a file
      "1 2 definefont",   // key not a string
      "/F 2 definefont",  // not a dictionary
  };
  for (int i = 0; i < 4; ++i) EXPECT_THROW(PsTestRun(programs[i]), PDFException) << programs[i];
  // A procedure that runs itself, a loop whose value no longer changes, braces nested
  // without end and sizes beyond the program all stop with the interpreter's error.
  EXPECT_THROW(PsTestRun("1 dict begin /RD {RD} def RD"), PDFException);
  EXPECT_THROW(PsTestRun("{dup exec} dup exec"), PDFException);
  EXPECT_THROW(PsTestRun("1e300 1 2e300 {pop} for"), PDFException);
  // A short program gets a million steps, not minutes of loops; what an operator
  // allocates or copies counts an element a step.
  EXPECT_THROW(PsTestRun("0 1 1000000 {pop} for"), PDFException);
  EXPECT_THROW(PsTestRun("0 1 100000 {pop 60000 array pop} for"), PDFException);
  EXPECT_THROW(PsTestRun("0 1 100000 {pop 60000 string pop} for"), PDFException);
  EXPECT_THROW(PsTestRun(std::string(100000, '{')), PDFException);
  EXPECT_THROW(PsTestRun("2000000000 array"), PDFException);
  EXPECT_THROW(PsTestRun("2000000000 string"), PDFException);
  EXPECT_THROW(PsTestRun("2000000000 dict"), PDFException);
  // An unterminated procedure ends at the end of the data.
  EXPECT_EQ(PsTestRun("{1 2"), "[1 2]");
}

TEST(PostScriptTest, ShorthandsFindTheFirstDefinitionThroughPoppedSlots) {
  // def with no dictionary begun leaves key and value.
  EXPECT_EQ(PsTestRun("/x 1 def"), "/x 1");
  // ND defined in a dictionary that was ended is still found in its slot.
  EXPECT_EQ(PsTestRun("1 dict begin 2 dict begin /ND {def} def /ND {pop pop 9} def end "
                      "/x 1 ND currentdict /x get end"),
            "1");
  // Nothing defines NP: nothing happens.
  EXPECT_EQ(PsTestRun("1 2 NP"), "1 2");
  // The alternative name runs the same procedure.
  EXPECT_EQ(PsTestRun("1 dict begin /NP {add} def 1 2 | end"), "3");
}

TEST(PostScriptTest, StreamedEexecPartStoresSubroutines) {
  std::string program =
      "/Private 4 dict dup begin\n"
      "/RD {string currentfile exch readstring pop} executeonly def\n"
      "/NP {noaccess put} executeonly def\n"
      "/Subrs 2 array\n"
      "dup 0 15 RD ";
  program += std::string("\x01\x02\x03 ) ] } { (\x00\xff\x7f\x10\x11\x12", 15);
  program += " NP\nend mark currentfile closefile 99";
  PostScriptInterpreter ps;
  ps.Execute(PsTestBytes(program));
  // The file was closed before 99; the stack holds /Private, the dictionary, /Subrs and
  // the array, then the mark.
  ASSERT_EQ(ps.Stack().Count(), 5);
  const auto* subrs = dynamic_cast<const PDFArray*>(ps.Stack().PeekAtIndex(1));
  ASSERT_TRUE(subrs);
  const auto* first = dynamic_cast<const PDFString*>(subrs->Elements(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Value().size(), 15u);
  EXPECT_EQ(first->Bytes()[3], ' ');
  EXPECT_EQ(first->Bytes()[13], 0);
  EXPECT_EQ(first->Bytes()[14], 0xFF);
}

// A kept object after the run, dictionaries with their entries.
std::string PsTestKeptText(const PDFBase* object, int depth = 0) {
  if (depth > 8) return "...";
  if (const auto* dict = dynamic_cast<const PostScriptDictionary*>(object)) {
    std::string text = "<<";
    for (int32_t i = 0; i < dict->Count(); ++i)
      text += (i ? " /" : "/") + core::U8(dict->GetItem(i).Key) + " " +
              PsTestKeptText(dict->GetItem(i).Value.get(), depth + 1);
    return text + ">>";
  }
  if (const auto* array = dynamic_cast<const PDFArray*>(object)) {
    std::string text = "[";
    for (int32_t i = 0; i < array->Count(); ++i)
      text += (i ? " " : "") + PsTestKeptText(array->Elements(i), depth + 1);
    return text + "]";
  }
  if (object && object->ObjectType() == PDFBaseType::Null) return "null";
  return PsTestObjectText(object);
}

// Programs whose dictionaries and arrays hold each other. When the interpreter ends, what
// nobody else holds is freed (the leak check of the test run reports anything left over),
// and what the caller kept loses only the references that closed a cycle.
TEST(PostScriptTest, CyclesAreBrokenWhenTheRunEnds) {
  const struct {
    const char* Program;
    const char* Kept;  // the top of the stack, kept past the run
  } cases[] = {
      // A FontInfo dictionary never ended: the second def defines it in itself.
      {"/FontInfo 2 dict dup begin /Notice (n) def def currentdict end",
       "<</Notice (n) /FontInfo null>>"},
      {"1 array dup 0 2 index put", "[null]"},
      {"[1 2] dup 0 2 index put", "[null 2]"},
      // Two dictionaries holding each other.
      {"1 dict 1 dict dup /y 3 index put 1 index /x 2 index put pop", "<</x <</y null>>>>"},
      // Shared without a cycle: both references stay.
      {"1 array 1 dict dup /a 3 index put dup /b 3 index put exch pop", "<</a [0] /b [0]>>"},
      // Cycles nobody keeps: a dictionary left begun, one popped.
      {"1 dict begin /me currentdict def 1 dict dup dup /self exch put pop 5", "5"},
      {"userdict /u userdict put FontDirectory begin /f currentdict def 6", "6"},
  };
  for (const auto& c : cases) {
    Ref<PDFBase> kept;
    {
      const std::string program = c.Program;
      PostScriptInterpreter ps;
      PostScriptFileParser parser(PsTestBytes(program), 0);
      ps.Execute(parser.Read());
      kept = dynamic_cast<PDFBase*>(ps.Stack().Peek());
    }
    ASSERT_TRUE(kept) << c.Program;
    EXPECT_EQ(PsTestKeptText(kept.get()), c.Kept) << c.Program;
    EXPECT_EQ(kept->ReferenceCount(), 1) << c.Program;
  }
}

TEST(PostScriptTest, WhatTheCallerKeepsIsNestedNoDeeperThanTheParserReads) {
  // A chain of 1000 arrays, each holding the one before: the kept head holds 256 levels,
  // the rest goes with the interpreter.
  const std::string program = "1 array 0 1 999 {pop 1 array dup 0 4 -1 roll put} for";
  Ref<PDFBase> kept;
  {
    PostScriptInterpreter ps;
    ps.Execute(PsTestBytes(program));
    kept = dynamic_cast<PDFBase*>(ps.Stack().Peek());
  }
  int32_t levels = 0;
  for (const auto* array = dynamic_cast<const PDFArray*>(kept.get()); array;
       array = dynamic_cast<const PDFArray*>(array->Elements(0)))
    ++levels;
  EXPECT_EQ(levels, PDFBaseParser::kMaxNestingDepth + 1);
  EXPECT_EQ(kept->ReferenceCount(), 1);
}

TEST(PostScriptTest, DictionaryTakesTheFirstEntry) {
  Ref<PostScriptDictionary> dict = MakeRef<PostScriptDictionary>(2);
  dict->Add(u"k", int32_t{1});
  dict->Add(u"k", int32_t{2});
  dict->Add(u"r", 2.5);
  dict->Add(u"i", int32_t{4});
  EXPECT_EQ(dict->Count(), 4);
  EXPECT_EQ(dict->GetInteger(u"k"), 1);
  EXPECT_EQ(dict->GetDouble(u"r"), 2.5);
  EXPECT_EQ(dict->GetDouble(u"i", -1), -1);  // an integer is no double
  dict->Remove(u"k");
  EXPECT_EQ(dict->GetInteger(u"k"), 2);
  EXPECT_EQ(dict->GetMatrix(u"m"), (std::vector<double>{1, 0, 0, 1, 0, 0}));
}

}  // namespace
}  // namespace qv::pdf
