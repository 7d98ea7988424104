// The export layout: the forms of the dictionaries and arrays the export writer's objects
// are written in, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/stream.h"
#include "pdf/writers/export/export_layout.h"

namespace qv::pdf {
namespace {

// Writes small values through a PDFWriter that has the export layout set and compares the output
// with the exact bytes expected. Spacing and line ends come from the style given to each
// dictionary or array and from the ending given to each entry, so the same data can take several
// forms. The table of cases pairs a function that builds a value with its bytes.
std::string WrittenInExportLayout(PDFBase& value) {
  core::MemoryStream out;
  {
    // Declared before the writer, so it outlives it. Both are gone before out is read, so nothing
    // the writer still held can be missing.
    PSPDFLayout layout;
    PDFWriter writer(&out, false);
    writer.SetLayout(layout);
    value.Write(writer);
  }
  return std::string(out.Data().begin(), out.Data().end());
}

// The style governs the brackets and gaps: 3 and 5 give "[3 5 ]" as Trailing.
Ref<PSPDFArray> Integers(PSPDFArrayStyle style, std::initializer_list<int64_t> values) {
  auto array = MakeRef<PSPDFArray>(style);
  for (int64_t v : values) array->AddIntegerElement(v);
  return array;
}

TEST(PSPDFLayoutTest, DictionariesAndArraysKeepTheirForms) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::function<Ref<PDFBase>()> make;
    // A std::string, because the last case has zero bytes inside. Its literal needs the s suffix,
    // without which the text would end at the first zero.
    std::string bytes;
  } cases[] = {
      {"an object's dictionary: a line an entry, two entries on one line, a joined value",
       [] {
         auto d = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
         d->AddNameEntry(u"Type", "/Pages");
         // Trailing leaves a space before the closing bracket, and the Space ending keeps /Count
         // on the same line.
         d->AddEntry(u"Kids", Integers(PSPDFArrayStyle::Trailing, {3, 5}), PSPDFEntryEnd::Space);
         d->AddIntegerEntry(u"Count", 2);
         // The last argument joins the value to its key. The name is given without a slash here
         // and with one for /Type, and both come out with exactly one; the space is escaped as
         // #20.
         d->AddNameEntry(u"FontName", "A B", true);
         return Ref<PDFBase>(d);
       },
       "<<\r\n/Type /Pages\r\n/Kids [3 5 ] /Count 2\r\n/FontName/A#20B\r\n>>"},
      {"empty dictionaries and arrays of each style",
       [] {
         auto d = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
         // A dictionary of lines starts on a line of its own even when empty, while the other
         // styles stay next to their key.
         d->AddEntry(u"L", MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines));
         d->AddEntry(u"C", MakeRef<PSPDFDictionary>());
         d->AddEntry(u"S", MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Spaced));
         d->AddEntry(u"T", MakeRef<PSPDFArray>(PSPDFArrayStyle::Trailing));
         // Pairs breaks the line after its opening bracket even with nothing inside; JoinedPairs
         // does not.
         d->AddEntry(u"P", MakeRef<PSPDFArray>(PSPDFArrayStyle::Pairs));
         d->AddEntry(u"J", MakeRef<PSPDFArray>(PSPDFArrayStyle::JoinedPairs));
         return Ref<PDFBase>(d);
       },
       "<<\r\n/L\r\n<<\r\n>>\r\n/C <<>>\r\n/S << >>\r\n/T []\r\n/P [\r\n]\r\n/J []\r\n>>"},
      {"nested dictionaries of lines, compact and spaced",
       [] {
         auto d = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
         auto lines = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
         // Written as an indirect reference with generation 0: 7 becomes "7 0 R".
         lines->AddReferenceEntry(u"P0", 7);
         lines->AddEntry(u"S", new PSPDFTextString(u"a(b)", false));
         // The default style is compact: entries are parted by single spaces with none inside the
         // brackets, where Spaced puts one at both ends.
         auto compact = MakeRef<PSPDFDictionary>();
         compact->AddIntegerEntry(u"Predictor", 12);
         compact->AddIntegerEntry(u"Columns", 6);
         lines->AddEntry(u"X", compact);
         d->AddEntry(u"Pattern", lines);
         auto spaced = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Spaced);
         spaced->AddEntry(u"Registry", new PSPDFTextString(u"Adobe", false));
         spaced->AddIntegerEntry(u"Supplement", 0);
         d->AddEntry(u"Info", spaced);
         return Ref<PDFBase>(d);
       },
       "<<\r\n/Pattern\r\n<<\r\n/P0 7 0 R\r\n/S (a\\(b\\))\r\n/X <</Predictor 12 /Columns 6>>\r\n>>"
       "\r\n/Info << /Registry (Adobe) /Supplement 0 >>\r\n>>"},
      {"widths in pairs, a line each or side by side, and reals with four decimals",
       [] {
         auto d = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
         // Both keys get the same numbers. Pairs ends each start and width list with a line end,
         // and JoinedPairs runs on, so the 7 follows the bracket directly.
         for (auto [key, style] : {std::pair{u"W", PSPDFArrayStyle::Pairs},
                                   std::pair{u"V", PSPDFArrayStyle::JoinedPairs}}) {
           auto w = MakeRef<PSPDFArray>(style);
           w->AddIntegerElement(3);
           // The temporary Ref ends with this statement, so the outer array must hold its own
           // reference to be written later.
           w->Add(Integers(PSPDFArrayStyle::Plain, {500, 600}).get());
           w->AddIntegerElement(7);
           w->Add(Integers(PSPDFArrayStyle::Plain, {400}).get());
           d->AddEntry(key, w);
         }
         auto m = MakeRef<PSPDFArray>();
         // A real has four decimals, so -1/3 is rounded to -0.3333, while an integer element stays
         // a bare 0.
         m->Add(0.5);
         m->AddIntegerElement(0);
         m->Add(-1.0 / 3);
         d->AddEntry(u"Matrix", m);
         return Ref<PDFBase>(d);
       },
       "<<\r\n/W [\r\n3 [500 600]\r\n7 [400]\r\n]\r\n/V [3 [500 600]7 [400]]\r\n"
       "/Matrix [0.5000 0 -0.3333]\r\n>>"},
      {"entries ending without a line end: gaps of zero bytes and a last array",
       [] {
         auto d = MakeRef<PSPDFDictionary>(PSPDFDictionaryStyle::Lines);
         // The gap is as many zero bytes as its size, 2 here. Joined and without an ending, it
         // touches the key before it and the key after it.
         d->AddEntry(u"Contents", new PDFPlaceHolder(2), PSPDFEntryEnd::None, true);
         d->AddEntry(u"ByteRange", new PDFPlaceHolder(1), PSPDFEntryEnd::None, true);
         d->AddEntry(u"M", new PSPDFTextString(u"", true));
         // With no ending on the last entry, the closing brackets follow the array directly.
         d->AddEntry(u"Differences", Integers(PSPDFArrayStyle::Plain, {128}), PSPDFEntryEnd::None);
         return Ref<PDFBase>(d);
       },
       "<<\r\n/Contents\0\0/ByteRange\0/M ()\r\n/Differences [128]>>"s},
  };
  for (const auto& c : cases) {
    Ref<PDFBase> value = c.make();
    EXPECT_EQ(WrittenInExportLayout(*value), c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace qv::pdf
