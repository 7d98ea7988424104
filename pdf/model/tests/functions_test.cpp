/*
 * Builds small PDF files in memory around one function object, loads them through the document
 * classes, and compares what the parsed function computes with expected values. Load ties the
 * helpers together: it wraps the object bodies in a file, reads that file into a document and
 * parses object 3. The calculator language is also driven without a document, by compiling a
 * program and then evaluating it. The last test covers refused definitions and the dictionary
 * written from a sampled function.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/imaging/functions.h"
#include "pdf/model/imaging/postscript_calculator.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/writer_helper.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {
namespace {

// A document of the numbered objects; the function under test is object 3.
std::string FunctionFile(const std::map<int, std::string>& objects) {
  std::map<int, std::string> all = objects;
  all[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  all[2] = "<< /Type /Pages /Kids [] /Count 0 >>";
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : all) {
    // The offset is taken before the object is appended, so it points at the first digit of its "1
    // 0 obj" line, which is where the cross-reference table must lead.
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const int size = all.rbegin()->first + 1;
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  for (int n = 1; n < size; ++n) {
    char line[32];
    // A cross-reference entry is exactly 20 bytes: 10 offset digits, 5 generation digits, the
    // letter, two separating spaces, and a space plus newline at the end.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets.contains(n) ? offsets[n] : 0);
    pdf += line;
  }
  return pdf + "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

std::string Stream(const std::string& dictionary, const std::string& data) {
  return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

// The function is declared after the document, so it is destroyed first, while the document it was
// parsed from still exists.
struct LoadedFunction {
  PDFDocument document;
  Ref<PDFCustomFunction> function;
};

// Exceptions from loading or parsing pass through to the caller. A definition that Parse does not
// recognise leaves the function null, so a caller must check it before use.
std::unique_ptr<LoadedFunction> Load(const std::map<int, std::string>& objects) {
  auto loaded = std::make_unique<LoadedFunction>();
  test::LoadBytes(loaded->document, FunctionFile(objects));
  PDFDocumentRepository& repository = loaded->document.Repository();
  loaded->function = PDFCustomFunction::Parse(&repository, repository.GetObject(3));
  return loaded;
}

std::vector<double> Eval(const PDFCustomFunction& function, std::vector<double> inputs) {
  return function.CreateTransformedComponents(inputs);
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  // ASSERT_EQ leaves only this helper, not the calling test; it keeps the loop from indexing past
  // the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << i;
}

TEST(Functions, EveryTypeEvaluates) {
  struct Case {
    const char* name;
    std::map<int, std::string> objects;
    std::vector<double> input;
    std::vector<double> output;
  };
  // The length is passed because the first byte is 0: without it the string would end there and be
  // empty.
  const std::string samples("\x00\xFF\x80\x40", 4);
  // Sampled: input 0.5 over 4 samples lands at 0.5 * 3 = 1.5, halfway between 0xFF and 0x80.
  // Exponential: 0.5 squared is 0.25, so the outputs are 0 + 0.25 and 1 - 0.25. Stitching: 1.25
  // lies past the bound 1, in the second function; its Encode pair 1 0 turns 0.25 into 0.75, and
  // 10 + 0.75 * 10 = 17.5. Calculator: 0.75 becomes 0.25, and the program leaves 0.25 0.25 0.75,
  // which fill the last three outputs.
  const Case cases[] = {
      {"sampled, one input between samples",
       {{3,
         Stream("/FunctionType 0 /Domain [0 1] /Range [0 1] /Size [4] /BitsPerSample 8", samples)}},
       {0.5},
       {(255.0 + 128.0) / 2 / 255}},
      {"sampled, on the last sample",
       {{3, Stream("/FunctionType 0 /Domain [0 1] /Range [0 1] "
                   "/Size [4] /BitsPerSample 8",
                   samples)}},
       {1},
       {64.0 / 255}},
      // Two inputs, 1-bit samples: a 2 x 2 table of 0 1 / 1 0.
      {"sampled, two inputs of 1 bit",
       {{3, Stream("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] /BitsPerSample 1",
                   std::string("\x60", 1))}},
       {0.5, 0.5},
       {0.5}},
      // A count far beyond the data: missing samples read 0.
      {"sampled, short data",
       {{3, Stream("/FunctionType 0 /Domain [0 1 0 1 0 1] /Range [0 1] /Size [65535 65535 65535] "
                   "/BitsPerSample 8",
                   std::string("\xFF", 1))}},
       {0, 0, 0},
       {1}},
      {"exponential",
       {{3, "<< /FunctionType 2 /Domain [0 1] /C0 [0 1] /C1 [1 0] /N 2 >>"}},
       {0.5},
       {0.25, 0.75}},
      {"stitching",
       {{3,
         "<< /FunctionType 3 /Domain [0 2] /Functions [4 0 R 5 0 R] /Bounds [1] "
         "/Encode [0 1 1 0] >>"},
        {4, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>"},
        {5, "<< /FunctionType 2 /Domain [0 1] /C0 [10] /C1 [20] /N 1 >>"}},
       {1.25},
       {17.5}},
      {"stitching without functions",
       {{3, "<< /FunctionType 3 /Domain [0 1] /Functions [] /Bounds [] /Encode [] >>"}},
       {0.3},
       {0.3}},
      {"calculator",
       {{3, Stream("/FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1]",
                   "{ dup 0.5 gt { 1 exch sub } if dup dup neg 1 add }")}},
       {0.75},
       {0, 0.25, 0.25, 0.75}},
      // Too few values left: the Range minimum (above, for the first output, too).
      {"calculator, too few values",
       {{3, Stream("/FunctionType 4 /Domain [0 1] /Range [0.2 1 0.3 1]", "{ pop }")}},
       {0.5},
       {0.2, 0.3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto loaded = Load(c.objects);
    ASSERT_NE(loaded->function, nullptr);
    ExpectNear(Eval(*loaded->function, c.input), c.output);
  }
}

TEST(Functions, CalculatorOperators) {
  struct Case {
    const char* program;
    std::vector<double> input;
    std::vector<double> output;  // empty: the program fails
  };
  // Results are listed from the bottom of the stack to the top, and a boolean comes out as a
  // number. In the roll case, 3 copy gives 1 2 3 1 2 3, 5 index pushes the bottom 1 again, 4 1
  // roll moves it below the three values before it, and two pops and an exch leave 1 2 3 1 1.
  const Case cases[] = {
      {"{ 2 add 3 mul 4 sub 2 div }", {1}, {2.5}},
      {"{ neg abs sqrt }", {16}, {4}},
      {"{ floor exch ceiling exch round exch truncate }", {1.5, -1.5}, {-2, 2}},
      {"{ 7 2 idiv 7 2 mod }", {}, {3, 1}},
      {"{ 2 10 exp 100 log 1 ln }", {}, {1024, 2, 0}},
      {"{ 90 sin 0 cos 1 0 atan }", {}, {1, 1, 90}},
      {"{ 3 cvi 2.7 cvi 1 cvr }", {}, {3, 2, 1}},
      {"{ 1 2 eq 1 1 eq and 1 2 ne or not }", {}, {0}},
      {"{ 12 10 and 12 10 or 12 10 xor 1 4 bitshift 16 -2 bitshift }", {}, {8, 14, 6, 16, 4}},
      {"{ 1 2 3 3 copy 5 index 4 1 roll pop pop exch }", {}, {1, 2, 3, 1, 1}},
      {"{ 0.5 ge { 1 } { 2 } ifelse }", {0.7}, {1}},
      {"{ 0.5 ge { 1 } { 2 } ifelse }", {0.2}, {2}},
      {"{ 1 0 div }", {}, {}},
      {"{ pop pop }", {1}, {}},
      {"{ true 1 add }", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    PDFPostScriptCalculator calculator;
    const std::string program = c.program;
    ASSERT_TRUE(calculator.Compile(
        std::span(reinterpret_cast<const uint8_t*>(program.data()), program.size())));
    const std::vector<double> result = calculator.Evaluate(c.input);
    ExpectNear(result, c.output);
  }
  // Loops, unknown operators, unbalanced procedures and overflowing stacks are refused.
  for (const std::string program :
       {"{ 1 1 10 { pop } for }", "{ 1 2 { } }", "{ foo }", "{ 1", "1 2 add", "{ if }"}) {
    SCOPED_TRACE(program);
    PDFPostScriptCalculator calculator;
    EXPECT_FALSE(calculator.Compile(
        std::span(reinterpret_cast<const uint8_t*>(program.data()), program.size())));
  }
  // The 101 pushes compile, since the overflow only arises when the program runs; Evaluate then
  // returns no values at all, not the first ones.
  std::string deep = "{";
  for (int i = 0; i < 101; ++i) deep += " 1";
  deep += " }";
  PDFPostScriptCalculator calculator;
  ASSERT_TRUE(
      calculator.Compile(std::span(reinterpret_cast<const uint8_t*>(deep.data()), deep.size())));
  EXPECT_TRUE(calculator.Evaluate({}).empty());
}

TEST(Functions, RefusalsAndWriting) {
  // A stitching function that contains itself, and a calculator that does not compile.
  EXPECT_THROW(Load({{3,
                      "<< /FunctionType 3 /Domain [0 1] /Functions [3 0 R] /Bounds [] "
                      "/Encode [0 1] >>"}}),
               core::Exception);
  EXPECT_THROW(
      Load({{3, Stream("/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ 1 1 5 { } for }")}}),
      core::Exception);
  EXPECT_THROW(Load({{3, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] >>"}}), core::Exception);
  // An unknown function type is not an error: loading succeeds and the function is null.
  EXPECT_EQ(Load({{3, "<< /FunctionType 7 /Domain [0 1] >>"}})->function, nullptr);

  // A 1-bit sampled function is written with its samples packed, and reads back the same.
  const auto loaded = Load({{3, Stream("/FunctionType 0 /Domain [0 1 0 1] /Range [0 1] /Size [2 2] "
                                       "/BitsPerSample 1",
                                       std::string("\x60", 1))}});
  ASSERT_NE(loaded->function, nullptr);
  PDFWritingContext context;
  PDFWriterHelper helper(&context, nullptr);
  Ref<PDFWriterDictionary> written = helper.CreateDictionary();
  loaded->function->Write(helper, *written);
  EXPECT_EQ(written->GetInteger(u"BitsPerSample", 0), 1);
  auto* sampled = dynamic_cast<PDFSampledFunction*>(loaded->function.get());
  ASSERT_NE(sampled, nullptr);
  // Samples are held unpacked, one integer each, highest bit first: 0x60 is 0110 0000, and the 2 x
  // 2 table uses its first four bits.
  EXPECT_EQ(sampled->Samples(), (std::vector<int64_t>{0, 1, 1, 0}));
}

}  // namespace
}  // namespace qv::pdf
