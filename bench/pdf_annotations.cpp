// Annotations: a page of 10,000 annotations of every kind read, each appearance built and
// the document saved; 5,000 widget appearances rebuilt with their borders and backgrounds;
// the cloudy appearance of a polygon of 1,000 vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/model/annotations/appearance_builders.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/shared_types.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// One page listing the annotation dictionaries, then the catalog's extra entries.
std::string AnnotatedFile(const std::vector<std::string>& annotations,
                          const std::string& catalogEntries = {}) {
  // Object numbers follow the order of the `add` calls: 1 is the catalog, 2 the page tree, 3 the
  // page and 4 onwards the annotations. The references are written out as literal numbers, so
  // changing that order breaks them.
  std::string file = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  const auto add = [&](const std::string& body) {
    // The offset is taken before the object is appended, so it points at the object's number. The
    // count after the push is that number, which makes numbering start at 1.
    offsets.push_back(file.size());
    file += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  add("<< /Type /Catalog /Pages 2 0 R " + catalogEntries + " >>");
  add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string refs;
  // Two annotations give "4 0 R 5 0 R ", and an empty list leaves a valid empty /Annots array.
  for (size_t i = 0; i < annotations.size(); ++i) refs += std::to_string(4 + i) + " 0 R ";
  add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs + "] >>");
  for (const std::string& annotation : annotations)
    add("<< /Type /Annot /P 3 0 R " + annotation + " >>");
  // Taken before the table is written, since startxref must give the position of the word xref
  // itself.
  const size_t xref = file.size();
  // The extra entry is the free object 0 that heads the table. Two annotations make five objects,
  // so the table covers "0 6" and /Size is 6 as well.
  file += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (const size_t offset : offsets) {
    // An entry must be exactly 20 bytes, because readers may seek straight to the one they need.
    // The space before the newline is part of that length.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    file += line;
  }
  file += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
          " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// Annotation i of a page of every kind, spread over the page.
std::string AnnotationOfKind(int i) {
  // The steps scatter the annotations yet keep them on the 612 by 792 page: x stays within 20 to
  // 559 and y within 20 to 739, and the rectangle adds 30 and 20. For i = 100, x is 20 + 3700 %
  // 540 = 480 and y is 20 + 5300 % 720 = 280.
  const int x = 20 + (i * 37) % 540, y = 20 + (i * 53) % 720;
  const auto at = [&](int dx, int dy) {
    return std::to_string(x + dx) + " " + std::to_string(y + dy);
  };
  const std::string rect = "/Rect [" + at(0, 0) + " " + at(30, 20) + "]";
  // Each run of ten indices yields every case once, so 10,000 annotations hold 1,000 of each. Text
  // notes come up twice, with different icon names.
  switch (i % 10) {
    case 0:
      return "/Subtype /Square " + rect + " /C [1 0 0] /IC [1 1 0] /BS << /W 2 >> /CA 0.5";
    case 1:
      return "/Subtype /Circle " + rect + " /C [0 0 1] /BS << /W 1 /S /D /D [3 2] >>";
    case 2:
      return "/Subtype /Text " + rect + " /Name /Comment /C [1 0.8 0]";
    case 3:
      return "/Subtype /Caret " + rect + " /C [0 0.5 0]";
    case 4:
      // /InkList is an array of strokes, each an array of points, hence the double brackets around
      // a single stroke.
      return "/Subtype /Ink " + rect + " /C [0.5 0 0.5] /InkList [[" + at(0, 0) + " " + at(10, 20) +
             " " + at(20, 0) + " " + at(30, 20) + "]]";
    case 5:
      return "/Subtype /Line " + rect + " /C [0 0 0] /L [" + at(0, 0) + " " + at(30, 20) +
             "] /LE [/OpenArrow /Circle]";
    case 6:
      return "/Subtype /PolyLine " + rect + " /C [0 0 0] /Vertices [" + at(0, 0) + " " +
             at(10, 20) + " " + at(20, 0) + " " + at(30, 20) + "] /LE [/Square /Slash]";
    case 7:
      return "/Subtype /Polygon " + rect + " /C [0 0 1] /IC [0.8 0.9 1] /Vertices [" + at(0, 0) +
             " " + at(30, 0) + " " + at(30, 20) + " " + at(0, 20) + "]";
    case 8:
      // Same outline as the polygon above, but /BE with style C asks for a cloudy border.
      return "/Subtype /Polygon " + rect + " /C [1 0 0] /BE << /S /C /I 1 >> /Vertices [" +
             at(0, 0) + " " + at(30, 0) + " " + at(30, 20) + " " + at(0, 20) + "]";
    default:
      return "/Subtype /Text " + rect + " /Name /Help";
  }
}

void BM_ReadBuildAndSave10000Annotations(benchmark::State& state) {
  const int count = bench::Scaled32(10000);
  std::vector<std::string> annotations;
  for (int i = 0; i < count; ++i) annotations.push_back(AnnotationOfKind(i));
  // The file is put together once, before the loop, so only loading, building appearances and
  // saving are timed.
  const std::string file = AnnotatedFile(annotations);
  test::TempDir dir;
  const core::String output = dir.File(u"saved.pdf");
  for (auto _ : state) {
    // A new document in each pass makes sure that no appearance built earlier is found again.
    PDFDocument document;
    core::MemoryStream stream(file.data(), file.size());
    document.LoadFromStream(stream);
    for (const Ref<PDFCustomAnnotation>& annotation :
         document.Pages().GetPage(0)->GetPageData()->Annotations())
      annotation->EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
    // Every pass writes to the same path, so `dir` has to live for the whole loop.
    document.SaveToFile(output);
  }
  state.counters["annotations"] = count;
}
BENCHMARK(BM_ReadBuildAndSave10000Annotations)->Unit(benchmark::kMillisecond)->Iterations(3);

// A widget appearance of background and border only, in each of the border styles.
class BorderedWidgetBuilder : public PDFWidgetAnnotationAppearanceBuilder {
 public:
  using PDFWidgetAnnotationAppearanceBuilder::PDFWidgetAnnotationAppearanceBuilder;

 protected:
  // Each border hook passes on to the rectangular helper for its own style, so the widgets made
  // below with five styles cover them all.
  void DrawBeveledBorder(PDFCommandConstructor& c) override { DrawRectBeveledBorder(c); }
  void DrawContent(PDFCommandConstructor& c) override {
    DrawCombLines(c, GetContentRectangle(), 8);
  }
  void DrawInsetBorder(PDFCommandConstructor& c) override { DrawRectInsetBorder(c); }
  void DrawSolidBorder(PDFCommandConstructor& c) override { DrawRectSolidBorder(c); }
  void DrawUnderlineBorder(PDFCommandConstructor& c) override { DrawRectUnderlineBorder(c); }
  // Fills the whole bounding box, not just the content rectangle that the comb lines use.
  void DrawBackground(PDFCommandConstructor& c) override { FillBackgroundRect(c, GetBBox()); }
};

void BM_Rebuild5000WidgetAppearances(benchmark::State& state) {
  const int count = bench::Scaled32(5000);
  // Each entry is pasted in right after "/S /", so the second one expands to "/S /D /D [3]": the
  // dashed style followed by its dash array. The modulus in the loop below must equal the number
  // of entries.
  const char* styles[] = {"S", "D /D [3]", "B", "I", "U"};
  std::vector<std::string> widgets;
  for (int i = 0; i < count; ++i) {
    // Keeps the 80 by 20 widgets on the page: x + 80 reaches at most 599 and y + 20 at most 779.
    const int x = 20 + (i * 37) % 500, y = 20 + (i * 53) % 740;
    widgets.push_back("/Subtype /Widget /Rect [" + std::to_string(x) + " " + std::to_string(y) +
                      " " + std::to_string(x + 80) + " " + std::to_string(y + 20) +
                      "] /MK << /BC [0 0 0.5] /BG [0.9 0.9 1] >> /BS << /W 2 /S /" + styles[i % 5] +
                      " >>");
  }
  const std::string file = AnnotatedFile(widgets, "/AcroForm << /NeedAppearances true >>");
  PDFDocument document;
  core::MemoryStream stream(file.data(), file.size());
  document.LoadFromStream(stream);
  // Holds bare pointers to objects of the loaded document, which must therefore stay alive until
  // the loop ends. The forms are created here, once, so the loop times only the rebuilding of
  // their contents.
  std::vector<std::pair<PDFWidgetAnnotation*, PDFXForm*>> forms;
  for (const Ref<PDFCustomAnnotation>& annotation :
       document.Pages().GetPage(0)->GetPageData()->Annotations())
    if (auto* widget = dynamic_cast<PDFWidgetAnnotation*>(annotation.get()))
      forms.emplace_back(widget,
                         widget->CreateAppearanceForm(PDFAnnotationAppearanceState::asNormal));
  for (auto _ : state)
    for (const auto& [widget, form] : forms) {
      // A builder is tied to one widget, so each gets its own, and constructing it is part of the
      // measured time.
      BorderedWidgetBuilder builder(widget, nullptr, PDFARGBColor::Null());
      builder.RebuildAppearance(*form);
    }
  // Counts the widgets found after loading rather than the number requested, so a widget lost in
  // reading shows up here.
  state.counters["widgets"] = static_cast<double>(forms.size());
}
BENCHMARK(BM_Rebuild5000WidgetAppearances)->Unit(benchmark::kMillisecond);

void BM_CloudyPolygonOf1000Vertices(benchmark::State& state) {
  std::string vertices;
  for (int i = 0; i < 1000; ++i) {
    // Places the vertices on a circle of radius 250 around (300, 400): i = 250 gives a quarter
    // turn and the point (300, 650). The last index stops short of a full turn, so the first point
    // isn't repeated; a polygon closes by itself. Neighbours lie about 1.57 units apart.
    const double angle = 2 * std::numbers::pi * i / 1000;
    vertices += std::to_string(300 + 250 * std::cos(angle)) + " " +
                std::to_string(400 + 250 * std::sin(angle)) + " ";
  }
  const std::string file = AnnotatedFile(
      {"/Subtype /Polygon /Rect [0 0 1 1] /C [1 0 0] /IC [1 0.9 0.9] /BE << /S /C /I 0.2 >> "
       "/Vertices [" +
       vertices + "]"});
  PDFDocument document;
  core::MemoryStream stream(file.data(), file.size());
  document.LoadFromStream(stream);
  PDFCustomAnnotation& polygon = *document.Pages().GetPage(0)->GetPageData()->Annotations().at(0);
  // The first build happens outside the loop, so each timed pass rebuilds the same existing form.
  PDFXForm* form = polygon.EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
  for (auto _ : state) polygon.Rebuild(form);
  // Reports the size left by the last rebuild, or 0 when there is no form or it has no stream.
  state.counters["bytes"] = form && form->Stream() ? form->Stream()->Data().size() : 0;
}
BENCHMARK(BM_CloudyPolygonOf1000Vertices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
