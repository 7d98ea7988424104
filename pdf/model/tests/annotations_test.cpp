// Annotation subtypes: the class each "Subtype" gets, their keys read with defaults and
// written back, widgets (button style, border width, on-state, content rectangle,
// highlighting), border effects, icon fits, hints, and a save that keeps the keys no
// class holds.
#include "pdf/model/annotations/annotations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stream.h"
#include "pdf/model/annotations/path_annotations.h"
#include "pdf/model/annotations/text_markup.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/forms/form_base.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/tests/peer_files.h"

namespace qv::pdf {
namespace {

// A page whose only annotation (object 5) is the dictionary given; object 6 is a form
// of box [0 0 10 10] that "AP" entries may name.
std::string SubtypePage(const std::string& annotation) {
  return test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R] /Contents 4 "
        "0 R >>"},
       {4, test::StreamBody("", "")},
       {5, annotation},
       {6, test::StreamBody("/Subtype /Form /BBox [0 0 10 10]", "0 0 1 1 re f")}});
}

struct SubtypeRun {
  PDFDocument document;
  PDFCustomAnnotation* annotation = nullptr;
};

void LoadSubtype(SubtypeRun& run, const std::string& annotation) {
  test::LoadBytes(run.document, SubtypePage(annotation));
  PDFAnnotationList& list = run.document.Pages().GetPage(0)->GetPageData()->Annotations();
  ASSERT_EQ(list.size(), 1u);
  run.annotation = list[0].get();
}

// The document saved (its objects are written uncompressed).
std::string SavedAnnotationObject(PDFDocument& document) {
  core::MemoryStream stream;
  document.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

// Left, bottom, right, top.
std::vector<float> SubtypeRectSides(const PDFRectangle& r) {
  return {r.Left, r.Bottom, r.Right, r.Top};
}

template <typename T>
T* SubtypeAs(SubtypeRun& run) {
  auto* typed = dynamic_cast<T*>(run.annotation);
  EXPECT_NE(typed, nullptr);
  return typed;
}

TEST(Annotations, EverySubtypeGetsItsClass) {
  const char* subtypes[] = {"Link",     "Widget",    "FileAttachment", "Circle",    "Square",
                            "FreeText", "Redact",    "Text",           "Stamp",     "Ink",
                            "Caret",    "Movie",     "Watermark",      "Highlight", "Underline",
                            "Squiggly", "StrikeOut", "Polygon",        "PolyLine",  "Line"};
  for (const char* subtype : subtypes) {
    SCOPED_TRACE(subtype);
    SubtypeRun run;
    LoadSubtype(run, std::string("<< /Type /Annot /Subtype /") + subtype + " /Rect [0 0 10 10] >>");
    EXPECT_EQ(core::U8(run.annotation->GetTypeName()), subtype);
  }
  // A subtype no class claims keeps the base, which writes its subtype back.
  SubtypeRun run;
  LoadSubtype(run, "<< /Type /Annot /Subtype /Sound /Rect [0 0 10 10] /Sound 6 0 R >>");
  EXPECT_EQ(run.annotation->GetTypeName(), u"Annot");
  const std::string saved = SavedAnnotationObject(run.document);
  EXPECT_NE(saved.find("/Subtype /Sound"), std::string::npos) << saved;
  EXPECT_NE(saved.find("/Sound "), std::string::npos) << saved;
}

TEST(Annotations, KeysReadWithDefaultsAndWrittenBack) {
  struct Case {
    const char* entries;
    std::vector<const char*> written;     // present in the saved object
    std::vector<const char*> notWritten;  // absent from it
  };
  const Case cases[] = {
      // Defaults the file did not have are not added.
      {"/Subtype /Text", {}, {"/CA", "/Name", "/Open", "/T (", "/Subj", "/IT", "/P "}},
      // Those it had stay.
      {"/Subtype /Text /CA 1 /Name /None /Open false /F 0",
       {"/CA 1", "/Name /None", "/Open false", "/F 0"},
       {}},
      {"/Subtype /Text /Open true /Name /Comment /T (Ann) /Subj (S) /CA 0.5 /State (Accepted) "
       "/StateModel (Review) /IT /Note",
       {"/Open true", "/Name /Comment", "/T (Ann)", "/Subj (S)", "/CA 0.5", "/State (Accepted)",
        "/StateModel (Review)", "/IT /Note"},
       {}},
      {"/Subtype /FileAttachment /Desc (D)", {"/Desc (D)"}, {"/Name"}},
      // Shapes: "IC", "BE" and "BS" kept, the border style without the "S" it lacked.
      {"/Subtype /Square /IC [1 0 0] /BE << /S /C /I 1 >> /BS << /W 3 >> /RD [0 0 0 0]",
       {"/IC [1 0 0]", "/BE <</S /C /I 1>>", "/BS <</W 3>>", "/RD [0 0 0 0]"},
       {}},
      {"/Subtype /Circle /RD [1 2 3 4]", {"/RD [1 2 3 4]"}, {"/IC"}},
      {"/Subtype /Ink /InkList [[1 2 3 4] [5 6]]", {"/InkList [[1 2 3 4] [5 6]]"}, {}},
      // Free text keeps both its border effect and its callout.
      {"/Subtype /FreeText /DA (/Helv 12 Tf) /BE << /S /C /I 2 >> /CL [1 2 3 4 5 6] /Q 1 /DS "
       "(font: Arial) /LE /OpenArrow",
       {"/DA (/Helv 12 Tf)", "/S /C", "/I 2", "/CL [1 2 3 4 5 6]", "/Q 1", "/DS (font: Arial)",
        "/LE [/None /OpenArrow]"},
       {}},
      // Widgets: "H" is always written; "MK" and "BS" only when there were (or were asked).
      {"/Subtype /Widget /H /T", {"/H /T"}, {"/MK", "/BS"}},
      {"/Subtype /Widget", {}, {"/H", "/MK"}},
      {"/Subtype /Widget /MK << /CA (4) /BG [1] /BC [0 0 1] /R 90 /TP 1 /IF << /SW /B /A [0.5 "
       "0.25] "
       ">> >>",
       {"/CA (4)", "/BG [1]", "/BC [0 0 1]", "/R 90", "/TP 1", "/SW /B", "/A [0.5 0.25]"},
       {}},
      // Icon fit positions of 0.5 write no "A" unless the file had one.
      {"/Subtype /Widget /MK << /IF << /SW /A >> >>", {"/SW /A"}, {"/A [", "/S /P"}},
      {"/Subtype /Widget /MK << /IF << /A [0.5 0.5] >> >>", {"/A [0.5 0.5]"}, {"/SW"}},
      // Path annotations.
      {"/Subtype /Line /L [1 2 3 4] /LE [/OpenArrow /Butt] /CO [3 -4] /CP /Top /LL 5 /Cap true",
       {"/L [1 2 3 4]", "/LE [/OpenArrow /Butt]", "/CO [3 -4]", "/CP /Top", "/LL 5", "/Cap true"},
       {"/LLE", "/LLO"}},
      {"/Subtype /Polygon /Vertices [0 0 10 0 10 10] /IT /PolygonCloud /BE << /S /C >>",
       {"/Vertices [0 0 10 0 10 10]", "/IT /PolygonCloud", "/S /C"},
       {}},
      {"/Subtype /Highlight /QuadPoints [0 10 100 10 0 0 100 0]",
       {"/QuadPoints [0 10 100 10 0 0 100 0]"},
       {}},
      // Keys no class holds go back as read.
      {"/Subtype /Stamp /Name /Approved /Popup 6 0 R /ExData << /Type /ExData /Subtype /Markup3D "
       ">>",
       {"/Name /Approved", "/ExData <</Type /ExData /Subtype /Markup3D>>", "/Popup "},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    SubtypeRun run;
    LoadSubtype(run, std::string("<< /Type /Annot /Rect [10 20 50 40] ") + c.entries + " >>");
    const std::string saved = SavedAnnotationObject(run.document);
    for (const char* text : c.written)
      EXPECT_NE(saved.find(text), std::string::npos) << text << "\n" << saved;
    for (const char* text : c.notWritten)
      EXPECT_EQ(saved.find(text), std::string::npos) << text << "\n" << saved;
  }
}

TEST(Annotations, SubObjectsReadAsTheirTablesSay) {
  struct Case {
    const char* be;
    PDFAnnotationBorderEffectStyle style;
    double intensity;
  };
  const Case effects[] = {{"<< /S /C /I 5 >>", PDFAnnotationBorderEffectStyle::esCloudy, 2},
                          {"<< /S /C /I -1 >>", PDFAnnotationBorderEffectStyle::esCloudy, 0},
                          {"<< /S /X >>", PDFAnnotationBorderEffectStyle::esNo, 0}};
  for (const Case& c : effects) {
    SCOPED_TRACE(c.be);
    SubtypeRun run;
    LoadSubtype(
        run, std::string("<< /Type /Annot /Subtype /Circle /Rect [0 0 9 9] /BE ") + c.be + " >>");
    PDFAnnotationBorderEffect* effect = SubtypeAs<PDFCircleAnnotation>(run)->BorderEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Style(), c.style);
    EXPECT_EQ(effect->Intensity(), c.intensity);
  }
  // Free-text intents and line intents come from "IT".
  const std::pair<const char*, PDFFreeTextAnnotationIntent> intents[] = {
      {"/FreeTextCallout", PDFFreeTextAnnotationIntent::aiFreeTextCallout},
      {"/FreeTextTypeWriter", PDFFreeTextAnnotationIntent::aiFreeTextTypeWriter},
      {"/FreeTextTypewriter", PDFFreeTextAnnotationIntent::aiFreeTextTypeWriter},
      {"/Other", PDFFreeTextAnnotationIntent::aiFreeText}};
  for (const auto& [it, intent] : intents) {
    SubtypeRun run;
    LoadSubtype(run, std::string("<< /Subtype /FreeText /Rect [0 0 9 9] /IT ") + it + " >>");
    EXPECT_EQ(SubtypeAs<PDFFreeTextAnnotation>(run)->FreeTextIntent(), intent) << it;
  }
  // An icon fit position outside 0..1 ends the read of "MK" there; the widget stays.
  SubtypeRun run;
  LoadSubtype(
      run, "<< /Subtype /Widget /Rect [0 0 9 9] /MK << /CA (8) /IF << /A [2 0.5] >> /TP 9 >> >>");
  auto* widget = SubtypeAs<PDFWidgetAnnotation>(run);
  EXPECT_EQ(widget->ButtonStyle(), PDFButtonStyle::bfsCross);
  EXPECT_EQ(widget->AppearanceCharacteristics()->TextPosition(),
            PDFWidgetAnnotationTextPosition::wtpNoIcon);
}

TEST(Annotations, WidgetStylesWidthsStatesAndContentRectangles) {
  {
    // Without "MK" or "BS": a square button, no background, width 1; asking creates both
    // and they are saved.
    SubtypeRun run;
    LoadSubtype(run, "<< /Type /Annot /Subtype /Widget /Rect [0 0 40 20] >>");
    auto* widget = SubtypeAs<PDFWidgetAnnotation>(run);
    EXPECT_EQ(widget->HighlightingMode(), PDFAnnotationHighlightingMode::ahmNone);
    EXPECT_EQ(widget->ButtonStyle(), PDFButtonStyle::bfsSquare);
    EXPECT_TRUE(widget->BackgroundColor().IsNull());
    EXPECT_EQ(widget->BorderWidth(), 1.0f);
    EXPECT_EQ(widget->BorderStyle()->StyleName(), u"S");
    EXPECT_EQ(SubtypeRectSides(widget->AppearanceContentRectangle()),
              SubtypeRectSides(PDFRectangle(1, 1, 39, 19)));
    const std::string saved = SavedAnnotationObject(run.document);
    EXPECT_NE(saved.find("/MK"), std::string::npos) << saved;
    EXPECT_NE(saved.find("/BS <</W 1 /S /S>>"), std::string::npos) << saved;
  }
  struct StateCase {
    const char* ap;
    const char16_t* on;
  };
  const StateCase states[] = {{"/AP << /N << /Off 6 0 R /Yes 6 0 R >> >>", u"Yes"},
                              {"/AP << /N << /Yes 6 0 R /Off 6 0 R >> >>", u"Yes"},
                              {"/AP << /N << /Off 6 0 R >> >>", u"Off"},
                              {"/AP << /N 6 0 R >>", u""},
                              {"", u"Off"}};
  for (const StateCase& c : states) {
    SCOPED_TRACE(c.ap);
    SubtypeRun run;
    LoadSubtype(run, std::string("<< /Subtype /Widget /Rect [0 0 10 10] ") + c.ap + " >>");
    EXPECT_EQ(SubtypeAs<PDFWidgetAnnotation>(run)->GetOnAppearanceName(), c.on);
  }
  struct RectCase {
    const char* entries;
    PDFRectangle content;
  };
  const RectCase rects[] = {
      {"/Rect [0 0 40 20] /BS << /W 2 >>", PDFRectangle(2, 2, 38, 18)},
      // Turned by 90 degrees the sides swap.
      {"/Rect [0 0 40 20] /MK << /R 90 >>", PDFRectangle(1, 1, 19, 39)},
      // A border wider than half the box leaves one unit.
      {"/Rect [0 0 6 4] /BS << /W 3 >>", PDFRectangle(3, 3, 4, 4)},
  };
  for (const RectCase& c : rects) {
    SCOPED_TRACE(c.entries);
    SubtypeRun run;
    LoadSubtype(run, std::string("<< /Subtype /Widget ") + c.entries + " >>");
    EXPECT_EQ(SubtypeRectSides(SubtypeAs<PDFWidgetAnnotation>(run)->AppearanceContentRectangle()),
              SubtypeRectSides(c.content));
  }
}

TEST(Annotations, HintsOfLinksAndMarkups) {
  const std::pair<const char*, const char16_t*> cases[] = {
      {"<< /Subtype /Link /Rect [0 0 9 9] /A << /S /URI /URI (https://example.org/a b) >> >>",
       u"https://example.org/a b"},
      {"<< /Subtype /Link /Rect [0 0 9 9] /A << /S /Named /N /NextPage >> >>", u""},
      {"<< /Subtype /Text /Rect [0 0 9 9] /T (Title) >>", u""},
      {"<< /Subtype /Text /Rect [0 0 9 9] /T (Title) /Contents (Body) >>", u"Title\r\nBody"},
  };
  for (const auto& [annotation, hint] : cases) {
    SCOPED_TRACE(annotation);
    SubtypeRun run;
    LoadSubtype(run, annotation);
    if (auto* link = dynamic_cast<PDFLinkAnnotation*>(run.annotation))
      EXPECT_EQ(link->Hint(), hint);
    else
      EXPECT_EQ(SubtypeAs<PDFMarkupAnnotation>(run)->Hint(), hint);
  }
}

TEST(Annotations, ManyOnAPageEachReadWhenAsked) {
  // A page of many annotations makes their objects; none reads its keys until asked.
  std::string annots;
  std::map<int, std::string> objects = {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                                        {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                                        {4, test::StreamBody("", "")}};
  for (int i = 0; i < 50; ++i) {
    annots += std::to_string(10 + i) + " 0 R ";
    objects[10 + i] = "<< /Subtype /Square /Rect [0 0 " + std::to_string(i + 1) + " 5] /IC [1] >>";
  }
  objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [" + annots +
               "] /Contents 4 0 R >>";
  PDFDocument document;
  test::LoadBytes(document, test::ObjectsFile(objects));
  PDFAnnotationList& list = document.Pages().GetPage(0)->GetPageData()->Annotations();
  ASSERT_EQ(list.size(), 50u);
  auto* square = dynamic_cast<PDFSquareAnnotation*>(list[7].get());
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->Rect().GetWidth(), 8);
  EXPECT_EQ(square->InteriorColor().Components(), std::vector<double>{1});
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// A field whose builder counts the rebuilds it is asked for.
class CountingAppearanceField : public PDFInteractiveFormField {
 public:
  using PDFInteractiveFormField::PDFInteractiveFormField;
  int* builds = nullptr;

 protected:
  class Builder : public PDFAnnotationAppearanceBuilder {
   public:
    explicit Builder(int* builds) : builds_(builds) {}
    void RebuildAppearance(PDFXForm&) override { ++*builds_; }

   protected:
    void DoCreateAppearance(PDFXFormCommandConstructor&) override {}

   private:
    int* builds_;
  };
  std::unique_ptr<PDFAnnotationAppearanceBuilder> CreateAppearanceBuilder() override {
    return std::make_unique<Builder>(builds);
  }
};

TEST(Annotations, WidgetsAreRebuiltWhileTheFormAsksForAppearances) {
  for (const bool need : {false, true}) {
    SubtypeRun run;
    LoadSubtype(run, "<< /Subtype /Widget /Rect [0 0 10 10] /AP << /N 6 0 R >> >>");
    auto* widget = SubtypeAs<PDFWidgetAnnotation>(run);
    PDFInteractiveForm& form = run.document.Catalog()->Form();
    form.SetNeedAppearances(need);
    int builds = 0;
    auto field = MakeRef<CountingAppearanceField>(run.document.Repository().Parent());
    field->builds = &builds;
    field->SetOwner(&form, nullptr);
    widget->SetField(field.get());
    // The appearance of the file has content: it is rebuilt only while the form asks.
    ASSERT_NE(widget->EnsureAppearance(), nullptr);
    EXPECT_EQ(builds, need ? 1 : 0);
    widget->SetField(nullptr);
  }
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

TEST(Annotations, CharacteristicsReportTheirChangesToTheField) {
  SubtypeRun run;
  LoadSubtype(run, "<< /Subtype /Widget /Rect [0 0 10 10] /MK << /CA (8) >> >>");
  auto* widget = SubtypeAs<PDFWidgetAnnotation>(run);
  PDFWidgetAppearanceCharacteristics* mk = widget->AppearanceCharacteristics();
  int changes = 0;
  mk->OnChanged = [&] { ++changes; };
  mk->SetCaption(u"8");  // unchanged: no report
  EXPECT_EQ(changes, 0);
  mk->SetButtonCaption(PDFButtonStyle::bfsStar);
  mk->SetRotationAngle(90);
  EXPECT_EQ(changes, 2);
  // Five values assigned at once make one report.
  mk->IconFit()->AssignParameters(
      {true, 0.25, PDFIconScalingCircumstances::iscNever, PDFIconScalingType::istAnamorphic, 0.75});
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(mk->IconFit()->VerticalPosition(), 0.75f);
  // Asked for through the widget, the characteristics tell its field (none here) instead.
  widget->SetButtonStyle(PDFButtonStyle::bfsCheck);
  EXPECT_EQ(widget->ButtonStyle(), PDFButtonStyle::bfsCheck);
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace qv::pdf
