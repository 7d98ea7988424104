// Text markup annotations: "QuadPoints" read, and the appearances built for highlights,
// underlines, strike-outs and squiggly marks (their operators, forms and patterns).
#include "pdf/model/annotations/text_markup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pdf/model/content/commands.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/resources.h"
#include "pdf/model/tests/peer_files.h"

namespace qv::pdf {
namespace {

// Content bytes with every run of white space made one space.
std::string MarkupContentText(const PDFBytesArray& bytes) {
  std::string text;
  for (const uint8_t byte : bytes) {
    const bool space = byte == ' ' || byte == '\r' || byte == '\n';
    if (space && (text.empty() || text.back() == ' ')) continue;
    text.push_back(space ? ' ' : static_cast<char>(byte));
  }
  return text;
}

struct MarkupRun {
  PDFDocument document;
  PDFTextMarkupAnnotation* markup = nullptr;
  // The normal appearance built for it.
  PDFXForm* form = nullptr;
  std::string content;
};

void LoadMarkup(MarkupRun& run, const std::string& entries) {
  test::LoadBytes(
      run.document,
      test::ObjectsFile(
          {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
           {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
           {3,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R] /Contents 4 0 "
            "R >>"},
           {4, test::StreamBody("", "")},
           {5, "<< /Type /Annot " + entries + " >>"}}));
  PDFAnnotationList& list = run.document.Pages().GetPage(0)->GetPageData()->Annotations();
  ASSERT_EQ(list.size(), 1u);
  run.markup = dynamic_cast<PDFTextMarkupAnnotation*>(list[0].get());
  ASSERT_NE(run.markup, nullptr);
  run.form = run.markup->EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
  ASSERT_NE(run.form, nullptr);
  run.content = MarkupContentText(run.form->Commands().ToByteArray(nullptr, run.form->Resources()));
}

// The objects of a resource list in the order of their names.
std::vector<PDFObject*> MarkupListed(PDFNamedObjectList& list) {
  std::vector<std::pair<core::String, PDFObject*>> named;
  list.Enum([&](const core::String& name, PDFObject* object) { named.emplace_back(name, object); });
  std::sort(named.begin(), named.end());
  std::vector<PDFObject*> objects;
  for (const auto& entry : named) objects.push_back(entry.second);
  return objects;
}

// The content of the first form the appearance names.
std::string NestedFormContent(PDFXForm& form, PDFXForm** nested = nullptr) {
  const std::vector<PDFObject*> forms = MarkupListed(form.Resources()->XObjects());
  if (forms.empty()) return {};
  auto* inner = dynamic_cast<PDFXForm*>(forms[0]);
  if (!inner) return {};
  if (nested) *nested = inner;
  return MarkupContentText(inner->Commands().ToByteArray(nullptr, inner->Resources()));
}

TEST(TextMarkup, QuadPointsComeInGroupsOfEight) {
  const std::pair<const char*, size_t> cases[] = {
      {"[0 10 100 10 0 0 100 0 1 2 3 4]", 0},
      {"[0 10 100 10 0 0 100 0 0 30 100 30 0 20 100 20]", 2},
      {"(x)", 0},
  };
  for (const auto& [quads, count] : cases) {
    MarkupRun run;
    LoadMarkup(run, std::string("/Subtype /Underline /Rect [0 0 100 40] /QuadPoints ") + quads);
    EXPECT_EQ(run.markup->GetQuadArray().size(), count) << quads;
    // Without quadrilaterals the appearance holds nothing.
    if (count == 0) EXPECT_EQ(run.content.find(" S"), std::string::npos) << run.content;
  }
}

TEST(TextMarkup, UnderlinesAndStrikeOutsAreLinesAtAShareOfTheHeight) {
  struct Case {
    const char* entries;
    const char* line;
  };
  const Case cases[] = {
      {"/Subtype /Underline /QuadPoints [0 10 100 10 0 0 100 0]",
       "0.666667 w 0 1.388889 m 100 1.388889 l S"},
      {"/Subtype /StrikeOut /QuadPoints [0 10 100 10 0 0 100 0]", "0.666667 w 0 4.30555"},
      // The longer side gives the width.
      {"/Subtype /Underline /QuadPoints [0 10 100 30 0 0 100 0]", "2 w"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    MarkupRun run;
    LoadMarkup(run, std::string("/Rect [0 0 100 40] /C [1 0 0] ") + c.entries);
    EXPECT_NE(run.content.find(c.line), std::string::npos) << run.content;
    EXPECT_NE(run.content.find("1 0 0 RG"), std::string::npos) << run.content;
    // A rectangle at the origin needs no translation.
    EXPECT_EQ(run.content.find(" cm"), std::string::npos) << run.content;
  }
  MarkupRun run;
  LoadMarkup(
      run,
      "/Subtype /Underline /Rect [50 60 150 100] /CA 0.5 /QuadPoints [50 70 150 70 50 60 150 "
      "60]");
  EXPECT_NE(run.content.find("1 0 0 1 -50 -60 cm"), std::string::npos) << run.content;
  EXPECT_NE(run.content.find(" gs"), std::string::npos) << run.content;
}

TEST(TextMarkup, HighlightsFillBandsInOneGroup) {
  MarkupRun run;
  LoadMarkup(run,
             "/Subtype /Highlight /Rect [50 60 150 100] /C [1 1 0] /QuadPoints [50 70 150 70 50 60 "
             "150 60 50 90 150 90 50 80 150 80]");
  PDFXForm* group = nullptr;
  const std::string inner = NestedFormContent(*run.form, &group);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(dynamic_cast<PDFXFormGroup*>(group), nullptr);
  EXPECT_NE(inner.find("1 1 0 rg"), std::string::npos) << inner;
  EXPECT_NE(inner.find("1 0 0 1 -50 -60 cm"), std::string::npos) << inner;
  // Two bands: each a curve, a line, a curve, filled by the nonzero rule; the left end
  // bulges out by 0.235 of the height.
  size_t fills = 0;
  for (size_t at = inner.find(" f"); at != std::string::npos; at = inner.find(" f", at + 1))
    ++fills;
  EXPECT_EQ(fills, 2u) << inner;
  EXPECT_NE(inner.find("50 70 m 47.65"), std::string::npos) << inner;
  EXPECT_EQ(run.content.find(" BM"), std::string::npos);
}

TEST(TextMarkup, SquigglyMarksShareOnePatternAndSkipLinesOfNoHeight) {
  MarkupRun run;
  LoadMarkup(run,
             "/Subtype /Squiggly /Rect [0 0 100 40] /C [0 0 1] /QuadPoints [0 10 100 10 0 0 100 0 "
             "0 30 100 30 0 20 100 20 0 35 100 35 0 35 100 35]");
  // Two forms, one for each quadrilateral with height; the third draws nothing.
  const std::vector<PDFObject*> forms = MarkupListed(run.form->Resources()->XObjects());
  ASSERT_EQ(forms.size(), 2u);
  EXPECT_EQ(run.content.find("inf"), std::string::npos) << run.content;
  EXPECT_EQ(run.content.find("nan"), std::string::npos) << run.content;
  // The wave of a line 10 high repeats every 2.5 units: scale 1.8 h / 72 = 0.25.
  EXPECT_NE(run.content.find("0.25 0 0 0.138889 0 0.178472 cm"), std::string::npos) << run.content;
  auto* first = dynamic_cast<PDFXForm*>(forms[0]);
  auto* second = dynamic_cast<PDFXForm*>(forms[1]);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(MarkupListed(first->Resources()->Patterns()),
            MarkupListed(second->Resources()->Patterns()));
  // Uncoloured and tiled at constant spacing (a tiling type of 0 names no tiling).
  auto* tile = dynamic_cast<PDFTilingPattern*>(MarkupListed(first->Resources()->Patterns()).at(0));
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->Colored());
  EXPECT_EQ(tile->TilingType(), 1);
  const std::string band =
      MarkupContentText(first->Commands().ToByteArray(nullptr, first->Resources()));
  // The pattern space over RGB that carries the colour of the uncoloured pattern.
  EXPECT_NE(band.find("/CS0 cs 0 0 1 /Ptrn0 scn"), std::string::npos) << band;
  EXPECT_NE(band.find("0 0 400 12 re f"), std::string::npos) << band;
}

}  // namespace
}  // namespace qv::pdf
