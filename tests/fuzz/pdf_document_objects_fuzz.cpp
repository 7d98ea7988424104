// The content objects of a small PDF document: every form, group, soft mask, image, font,
// shading and pattern its pages reach (forms' and tiles' own resources followed), the
// forms' and tiles' commands parsed and mapped, shading colours computed, the images'
// parameters and final pixels asked at their own size and at a size taken from the
// data, the fonts' metrics, widths and ToUnicode maps read, their substitutes chosen and
// their data kept in a font data storage, then the document written back and read again.
#include <algorithm>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_data_storage.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/font_substitution.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/imaging/image_cache.h"
#include "pdf/model/imaging/shadings.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/objects/stream_filters.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/pdf_test_model.h"

// Loads the input as a document and walks resource sets from a work list: up to 16 pages seed it,
// and each form or tiling pattern reached adds its own resources. Images go to AskImage and fonts
// to AskFont, with one font storage shared by the whole run; shadings, patterns and forms are
// asked in place. A library exception ends only the resource set it came from, and the document is
// still saved and read again afterwards. The limit set here, 16 MiB per decoded stream, applies
// before the first input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::pdf::SetMaxDecodedStreamSize(16 << 20);
  return 0;
}

namespace {

namespace pdf = qv::pdf;

// Keeps substitute data only: fuzzed programs are not registered with the system.
class FuzzFontDataStorage : public pdf::PDFFontDataStorage {
 public:
  explicit FuzzFontDataStorage(const pdf::PDFFontSubstitutionHelper* helper)
      : PDFFontDataStorage(u"/nonexistent/", helper) {}

 protected:
  std::unique_ptr<pdf::PDFFontCustomRegistrator> CreateRegistrator(
      const pdf::PDFCustomFont&) override {
    return nullptr;
  }
};

// Built on the first call and kept for the life of the process, so the pointer each run's storage
// receives stays valid.
const pdf::PDFGDIFontSubstitutionHelper& FuzzSubstitutionHelper() {
  static const pdf::PDFGDIFontSubstitutionHelper helper(std::make_shared<pdf::PDFFontFamilyInfos>(
      std::vector<qv::core::String>{u"Liberation Sans", u"Liberation Sans Bold", u"Arial Black",
                                    u"DejaVu Sans Condensed", u"Segoe UI Semibold"},
      [](const qv::core::String& family) {
        return family == u"Arial" ? qv::core::String(u"Liberation Sans") : qv::core::String();
      }));
  return helper;
}

// The font is added before it is looked up by number, and the storage already holds what fonts of
// earlier resource sets left there.
void AskFont(pdf::PDFCustomFont& font, pdf::PDFFontDataStorage& storage) {
  (void)font.Metrics();
  (void)font.MaxGlyphWidth();
  // 1000 is past what a one-byte code can hold, so the lookup is also asked outside that range.
  for (const int32_t code : {0, 32, 65, 255, 1000}) (void)font.GetCharacterWidth(code);
  if (const pdf::PDFCharacterMapping* cmap = font.GetCMap())
    (void)cmap->MapCode(std::vector<uint8_t>{0, 65});
  (void)FuzzSubstitutionHelper().GetSubstituteFontParameters(font, pdf::PDFFontFamilyFilter());
  (void)storage.Add(font);
  (void)storage.TryGetValue(font.Number());
}

void AskImage(pdf::PDFDocumentImage& image, size_t seed) {
  const int32_t width = image.GetWidth();
  const int32_t height = image.GetHeight();
  // Images whose size is not positive, or past a megapixel, are not drawn here.
  if (width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 20)) return;
  // The whole bitmap is asked only up to 65536 pixels: a 256 by 256 image gets it, while a 1024 by
  // 1024 one goes straight to the two passes below.
  if (int64_t{width} * height <= (int64_t{1} << 16)) (void)image.GetAsBitmap();
  for (int pass = 0; pass < 2; ++pass) {
    // The second size comes from the seed and stays within 1 to 89 by 1 to 61, so it is never
    // zero. Seed 1000 gives 1 + 21 = 22 wide and 1 + 11 = 12 high.
    const qv::core::Size wanted = pass == 0
                                      ? qv::core::Size{width, height}
                                      : qv::core::Size{1 + static_cast<int32_t>(seed % 89),
                                                       1 + static_cast<int32_t>(seed / 89 % 61)};
    const pdf::PDFImageParameters parameters =
        image.GetImageParameters(pdf::PDFImageParameters::Create(wanted, pass == 1, true));
    const pdf::PDFImageData pixels = image.GetImageData(parameters, pass == 0);
    // The product is taken in 64 bits, and pixel data over 64 MiB is not turned into a raster.
    if (pixels.Data && int64_t{pixels.Stride} * pixels.Size.Height <= (int64_t{64} << 20))
      pdf::PDFImageDataCache::GetImageRaster(pixels);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 128 * 1024) return 0;
  pdf::PDFDocument document;
  try {
    qv::core::MemoryStream stream(data, size);
    document.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
    return 0;
  }
  std::vector<pdf::PDFResources*> pending;
  const int32_t pages = std::min(document.Pages().Count(), 16);
  for (int32_t i = 0; i < pages; ++i)
    pending.push_back(document.Pages().GetPage(i)->GetResources());
  std::vector<pdf::PDFResources*> seen;
  FuzzFontDataStorage storage(&FuzzSubstitutionHelper());
  int32_t objects = 0;
  // The budget is tested between resource sets, so a set once started is walked whole even if it
  // passes 256. Shadings and graphics states do not count towards it.
  while (!pending.empty() && objects < 256) {
    pdf::PDFResources* resources = pending.back();
    pending.pop_back();
    // Pages may share resources and a form may reach itself through its own; skipping sets already
    // seen is what ends such cycles. Null entries are dropped here, so the pushes need no check.
    if (!resources || std::find(seen.begin(), seen.end(), resources) != seen.end()) continue;
    seen.push_back(resources);
    try {
      // Forms and soft mask groups are gathered first and walked after the enumerations, so an
      // exception in an earlier step drops the forms of this set.
      std::vector<pdf::PDFXForm*> forms;
      resources->XObjects().Enum([&](const qv::core::String&, pdf::PDFObject* object) {
        if (auto* image = dynamic_cast<pdf::PDFDocumentImage*>(object)) {
          ++objects;
          AskImage(*image, size + static_cast<size_t>(objects));
        } else if (auto* xObject = dynamic_cast<pdf::PDFXObject*>(object)) {
          if (pdf::PDFXForm* form = xObject->AsXForm()) forms.push_back(form);
        }
      });
      resources->Fonts().Enum([&](const qv::core::String&, pdf::PDFObject* object) {
        if (auto* font = dynamic_cast<pdf::PDFCustomFont*>(object)) {
          ++objects;
          AskFont(*font, storage);
        }
      });
      resources->GraphicsStateParametersList().Enum(
          [&](const qv::core::String&, pdf::PDFObject* object) {
            auto* state = dynamic_cast<pdf::PDFGraphicsStateParameters*>(object);
            // The return leaves only this callback; the enumeration goes on with the next state.
            if (!state || !state->SoftMask()) return;
            if (pdf::PDFXFormGroup* group = state->SoftMask()->TransparencyGroup())
              forms.push_back(group);
          });
      // The first argument stays within 0 to 1: a size of 150 gives 49 / 100 = 0.49.
      const double arguments[] = {static_cast<double>(size % 101) / 100, 0.5};
      resources->Shadings().Enum([&](const qv::core::String&, pdf::PDFObject* object) {
        if (auto* shading = dynamic_cast<pdf::PDFCustomShading*>(object))
          (void)shading->TransformFunction(
              std::span(arguments, static_cast<size_t>(shading->GetFunctionArgumentCount())));
      });
      resources->Patterns().Enum([&](const qv::core::String&, pdf::PDFObject* object) {
        if (auto* tiling = dynamic_cast<pdf::PDFTilingPattern*>(object)) {
          ++objects;
          (void)tiling->Commands().GetCommandCount();
          const pdf::PDFRectangle& box = tiling->BoundingBox();
          // A tile with a zero side gets no matrix, but its resources are still queued.
          if (box.GetWidth() != 0 && box.GetHeight() != 0) (void)tiling->CreateMatrix(64, 32);
          pending.push_back(tiling->Resources());
        } else if (auto* pattern = dynamic_cast<pdf::PDFShadingPattern*>(object)) {
          if (pdf::PDFCustomShading* shading = pattern->Shading())
            (void)shading->TransformFunction(std::span(arguments, 1));
        }
      });
      for (pdf::PDFXForm* form : forms) {
        ++objects;
        (void)form->Commands().GetCommandCount();
        (void)form->GetTransformationMatrix(pdf::PDFRectangle(0, 0, 10, 20));
        pending.push_back(form->Resources());
      }
    } catch (const qv::core::Exception&) {
    }
  }
  std::string saved;
  try {
    saved = pdf::test::SaveModel(document);
  } catch (const qv::core::Exception&) {
    return 0;  // a value that cannot be written ends the save with an error
  }
  // A reload that is refused with an exception counts as a normal end of the run.
  pdf::PDFDocument again;
  try {
    qv::core::MemoryStream stream(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
    again.LoadFromStream(stream);
  } catch (const qv::core::Exception&) {
  }
  return 0;
}
