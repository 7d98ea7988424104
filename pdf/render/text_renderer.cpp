// Text of content as glyph outlines of the fonts registered for the document (or their
// installed substitutes), placed at the running sum of the advances; semi-transparent
// text through a layer of its own; Type 3 glyphs through their procedures.
#include "pdf/render/text_renderer.h"

#include <algorithm>
#include <cmath>

#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/predefined_cmaps.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/text_operators.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/graphics_state_parameters.h"
#include "pdf/model/text/recognized_text.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_families.h"
#include "platform/fonts/private_fonts.h"
#include "platform/graphics/glyph_outlines.h"

namespace qv::pdf {

namespace {

namespace gfx = platform::graphics;

gfx::AffineMatrix TextAffineOf(const PDFTransformationMatrix& m) {
  return {m.GetA(), m.GetB(), m.GetC(), m.GetD(), m.GetE(), m.GetF()};
}

core::String TextWithoutSpaces(core::StringView name) {
  core::String out;
  for (char16_t c : name)
    if (c != u' ') out.push_back(c);
  return out;
}

}  // namespace

struct PDFRenderingInterpreter::FontEntry::CodeTexts {
  std::unique_ptr<PDFFontData> Data;
  std::vector<char16_t> Buffer;
  std::unique_ptr<PDFTextCodeTexts> Texts;

  explicit CodeTexts(const PDFCustomFont* font) {
    if (dynamic_cast<const PDFSimpleFont*>(font) || dynamic_cast<const PDFType0Font*>(font))
      Data = PDFFontData::CreateFontData(font);
    else
      Data = std::make_unique<PDFFontData>(font, 0, std::vector<double>(), 0);
    Texts = std::make_unique<PDFTextCodeTexts>(Data.get(), Buffer);
  }
};

PDFSystemFontNamesHolder& PDFSystemFontNamesHolder::Instance() {
  static PDFSystemFontNamesHolder holder;
  return holder;
}

void PDFSystemFontNamesHolder::Fill() {
  for (const core::String& family : platform::fonts::InstalledFontFamilies())
    fontList_.try_emplace(TextWithoutSpaces(family), family);
  for (const auto& [postScript, family] : platform::fonts::InstalledPostScriptNames())
    fontDictionary_.try_emplace(postScript, family);
}

core::String PDFSystemFontNamesHolder::GetActualFontName(const core::String& name) {
  std::call_once(filled_, [this] { Fill(); });
  if (auto it = fontList_.find(name); it != fontList_.end() && !it->second.empty())
    return it->second;
  if (auto it = fontDictionary_.find(name); it != fontDictionary_.end()) return it->second;
  return name;
}

void PDFRenderingInterpreter::SetTextFont(PDFCustomFont* font, double fontSize) {
  PDFCustomCommandInterpreter::SetTextFont(font, fontSize);
}

PDFRenderingInterpreter::FontEntry* PDFRenderingInterpreter::CurrentFontEntry() {
  PDFCustomFont* font = TextStateFont();
  if (!font) return nullptr;
  if (auto it = fonts_.find(font); it != fonts_.end()) return it->second.get();
  auto entry = std::make_unique<FontEntry>();
  auto* repository = dynamic_cast<PDFDocumentRepository*>(font->GetRepository());
  if (!repository) repository = pageRepository_;
  PDFFontRegistrationData data;
  try {
    if (repository) entry->Registration = repository->FontDataStorage().Add(*font);
  } catch (const core::Exception&) {
    entry->Registration.reset();
  }
  if (entry->Registration) {
    data = entry->Registration->Data;
  } else {
    data.Name = font->BaseFont();
    data.Weight = 400;
  }
  entry->UseEmbeddedEncoding = data.UseEmbeddedEncoding;
  if (auto registered = platform::fonts::FindPrivateFont(data.Name))
    entry->Face = gfx::GlyphOutlineFace::Shared(registered);
  if (!entry->Face) {
    const core::String family = PDFSystemFontNamesHolder::Instance().GetActualFontName(data.Name);
    // The italic the descriptor gives (its flag or angle) as well as the name's.
    const bool italic = data.Italic || font->Italic() || font->HasFlag(64);
    platform::fonts::FontFaceLocation location;
    if (platform::fonts::ResolveInstalledFace(family, data.Weight >= 600, italic, location) ||
        platform::fonts::ResolveInstalledFace(u"Liberation Sans", data.Weight >= 600, italic,
                                              location))
      entry->Face = gfx::GlyphOutlineFace::Shared(location.File, location.Index);
    entry->Substitute = entry->Face && dynamic_cast<PDFSimpleFont*>(font) &&
                        dynamic_cast<const PDFSimpleFontEncoding*>(font->GetEncoding());
    if (entry->Substitute) {
      entry->GlyphsByName.assign(256, FontEntry::kUnknownGlyph);
      entry->HorizontalScale = SubstituteScale(*static_cast<PDFSimpleFont*>(font), *entry);
    }
    SetCollectionFace(*font, data, *entry);
    // The codes of a CID font not embedded name glyphs of the producer's font, not of the
    // substitute: its ToUnicode map's characters find them.
    entry->ByToUnicode = entry->Face && entry->Collection.empty() &&
                         dynamic_cast<PDFType0Font*>(font) && font->GetCMap() &&
                         dynamic_cast<PDFNonEmbeddedFontProgramFacade*>(font->FontProgramFacade());
  }
  return fonts_.emplace(font, std::move(entry)).first->second.get();
}

namespace {

struct CollectionFace {
  std::u16string_view Ordering;
  char16_t Probe;  // a character every face of the collection's script has
  std::u16string_view Sans, Serif;
};
constexpr CollectionFace kCollectionFaces[] = {
    {u"Japan1", u'\u65E5', u"Noto Sans CJK JP", u"Noto Serif CJK JP"},
    {u"GB1", u'\u65E5', u"Noto Sans CJK SC", u"Noto Serif CJK SC"},
    {u"CNS1", u'\u65E5', u"Noto Sans CJK TC", u"Noto Serif CJK TC"},
    {u"Korea1", u'\uAC00', u"Noto Sans CJK KR", u"Noto Serif CJK KR"},
};

}  // namespace

double PDFRenderingInterpreter::SubstituteScale(const PDFSimpleFont& font, FontEntry& entry) {
  // The font's widths of the letters the substitute has, against the substitute's
  // advances: where the substitute is wider, it is narrowed to the widths (never widened).
  const auto* encoding = dynamic_cast<const PDFSimpleFontEncoding*>(font.GetEncoding());
  if (!encoding || font.Widths.empty()) return 1;
  double own = 0, substitute = 0;
  for (int32_t code = 'a'; code <= 'z'; ++code) {
    const double width = font.GetCharacterWidth(code);
    if (width <= 0) continue;
    const uint32_t glyph = entry.Face->GlyphOfName(core::U8(encoding->GetGlyphName(code)));
    const double advance = glyph ? entry.Face->Advance(glyph) * 1000 : 0;
    if (advance <= 0) continue;
    own += width;
    substitute += advance;
  }
  if (own <= 0 || substitute <= 0) return 1;
  const double scale = own / substitute;
  return scale < 0.97 ? std::max(scale, 0.5) : 1;
}

void PDFRenderingInterpreter::SetCollectionFace(PDFCustomFont& font,
                                                const PDFFontRegistrationData& data,
                                                FontEntry& entry) {
  const auto* type0 = dynamic_cast<PDFType0Font*>(&font);
  if (!type0 || !type0->SystemInfo() ||
      !dynamic_cast<PDFNonEmbeddedFontProgramFacade*>(font.FontProgramFacade()))
    return;
  const core::String& ordering = type0->SystemInfo()->Ordering;
  const auto known = std::find_if(std::begin(kCollectionFaces), std::end(kCollectionFaces),
                                  [&](const CollectionFace& f) { return f.Ordering == ordering; });
  if (known == std::end(kCollectionFaces)) return;
  entry.Collection = ordering;
  // The face the name resolved to stays when it has the script; else the collection's
  // installed face (serif where the font says so).
  if (entry.Face && entry.Face->GlyphOfCharacter(known->Probe) != 0) return;
  const bool serif = font.FontDescriptor() && (font.FontDescriptor()->Flags & 2) != 0;
  platform::fonts::FontFaceLocation location;
  const std::u16string_view families[] = {serif ? known->Serif : known->Sans, known->Sans};
  for (size_t i = 0; i < (serif ? 2u : 1u); ++i)
    if (platform::fonts::ResolveInstalledFace(core::String(families[i]), data.Weight >= 600, false,
                                              location)) {
      entry.Face = gfx::GlyphOutlineFace::Shared(location.File, location.Index);
      return;
    }
}

void PDFRenderingInterpreter::BeginTextLayer(double alpha) {
  const int32_t byte = static_cast<int32_t>(std::lround(alpha * 255));
  if (byte >= 255 || !canvas_) return;
  ReleaseClip();
  canvas_->BeginGroup();
  textLayerAlpha_ = byte;
  textLayerOpacity_ = alpha;
}

void PDFRenderingInterpreter::FlushSemitransparentText() {
  if (textLayerAlpha_ == 255) return;
  textLayerAlpha_ = 255;
  if (!canvas_) return;
  ReleaseClip();
  gfx::GroupComposite composite;
  composite.Opacity = textLayerOpacity_;
  canvas_->EndGroup(composite);
}

void PDFRenderingInterpreter::DrawString(const PDFStringData& data) {
  if (TextState().RenderingMode == PDFTextRenderingMode::trmInvisible || !canvas_) return;
  PDFCustomFont* font = TextStateFont();
  if (!font || IsCancelled()) return;
  if (dynamic_cast<PDFType3Font*>(font)) {
    DrawType3String(data);
    return;
  }
  DrawGlyphString(data);
}

void PDFRenderingInterpreter::DrawGlyphString(const PDFStringData& data) {
  PDFCustomFont* font = TextStateFont();
  PDFTextState& state = TextState();
  const double alpha = GraphicsState().Parameters().NonStrokingColorAlpha();
  if (alpha < 0.002) return;
  const double k = state.FontSize * state.HorizontalScaling / 100;
  if (k == 0 || !std::isfinite(k)) return;
  FontEntry* entry = CurrentFontEntry();
  if (!entry || !entry->Face) return;
  if (textLayerAlpha_ == 255 && alpha <= 0.99808) BeginTextLayer(alpha);
  gfx::Paint paint;
  std::unique_ptr<platform::imaging::Bitmap> texture;
  if (!MakePaint(false, paint, texture)) return;
  // Inside the layer the glyphs are opaque; the layer takes the alpha.
  if (textLayerAlpha_ != 255 && paint.Kind == gfx::PaintKind::Solid) paint.Argb |= 0xFF000000u;

  const std::vector<uint16_t>& str = data.GetStr();
  std::vector<int16_t> codes(str.begin(), str.end());
  bool glyphIndexes = false;
  if (PDFFontProgramFacade* facade =
          entry->Collection.empty() && !entry->ByToUnicode ? font->FontProgramFacade() : nullptr)
    glyphIndexes = facade->UpdateCodePoints(codes, entry->UseEmbeddedEncoding);
  const PDFCharacterMapping* toUnicode = entry->ByToUnicode ? font->GetCMap() : nullptr;
  const auto* vertical =
      font->IsVertical() && state.FontSize != 0 ? dynamic_cast<PDFType0Font*>(font) : nullptr;
  std::vector<gfx::CanvasGlyph> glyphs;
  glyphs.reserve(codes.size());
  // A canvas that keeps text gets each glyph's text as extraction reads the code, so that
  // the text of a printed page can be searched and copied; a code drawn by no glyph joins
  // the text of the glyph before it.
  FontEntry::CodeTexts* codeTexts = nullptr;
  if (canvas_->KeepsGlyphText()) {
    if (!entry->Texts) entry->Texts = std::make_shared<FontEntry::CodeTexts>(font);
    codeTexts = entry->Texts.get();
    codeTexts->Texts->BeginString();
  }
  core::String text;
  std::vector<uint32_t> clusters;
  double sum = 0;
  const gfx::GlyphOutlineFace& face = *entry->Face;
  const auto* encoding =
      entry->Substitute ? dynamic_cast<const PDFSimpleFontEncoding*>(font->GetEncoding()) : nullptr;
  for (size_t i = 0; i < codes.size(); ++i) {
    const uint16_t code = static_cast<uint16_t>(codes[i]);
    uint32_t glyph = code;
    if (!glyphIndexes) {
      glyph = 0;
      if (encoding && i < str.size()) {
        // The glyph of the code's name in the substitute face, looked up once per code.
        uint32_t& byName = entry->GlyphsByName[str[i] & 0xFF];
        if (byName == FontEntry::kUnknownGlyph) {
          const core::String name = encoding->GetGlyphName(str[i]);
          byName = name == u".notdef" ? 0 : face.GlyphOfName(core::U8(name));
        }
        glyph = byName;
      }
      if (!entry->Collection.empty()) {
        // The CID's character in its collection, drawn by the substitute face.
        const auto [at, added] = entry->GlyphsByCID.try_emplace(code, 0);
        if (added) {
          const core::String text =
              PDFPredefinedCMaps::Instance().TextOfCID(entry->Collection, code);
          at->second = text.empty() ? 0 : face.GlyphOfCharacter(text[0]);
        }
        glyph = at->second;
      } else if (toUnicode) {
        // The code's character in the substitute; a code the map does not reach is taken
        // as the glyph number it was.
        const auto [at, added] = entry->GlyphsByCID.try_emplace(code, code);
        if (added && i < data.GetCharCodes().size()) {
          const core::String text = toUnicode->MapCode(data.GetCharCodes()[i]);
          if (!text.empty()) {
            char32_t c = text[0];
            if (text.size() > 1 && c >= 0xD800 && c <= 0xDBFF && text[1] >= 0xDC00 &&
                text[1] <= 0xDFFF)
              c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
            at->second = face.GlyphOfCharacter(c);
          }
        }
        glyph = at->second;
      } else {
        if (glyph == 0) glyph = face.GlyphOfCharacter(code);
        if (glyph == 0 && code < 256) glyph = face.GlyphOfSymbolCode(code);
      }
    }
    // Each glyph at the running sum of the advances (no drift); in vertical writing its
    // vertical origin there, upright, the position vector from its horizontal origin given
    // by W2 (x em units right, y em units down).
    if (codeTexts && i < data.GetCharCodes().size()) {
      const PDFTextCodeTexts::Range range =
          codeTexts->Texts->TextOf(data.GetCharCodes()[i], i < str.size() ? str[i] : 0);
      if (glyph != 0) clusters.push_back(static_cast<uint32_t>(text.size()));
      text.append(codeTexts->Buffer.data() + range.Offset, range.Length);
    } else if (codeTexts && glyph != 0) {
      clusters.push_back(static_cast<uint32_t>(text.size()));
    }
    if (glyph != 0) {
      if (vertical) {
        const PDFCIDVerticalMetrics v = vertical->GetVerticalMetrics(str[i]);
        glyphs.push_back({glyph, -v.VX / 1000, (v.VY / 1000 - sum / state.FontSize)});
      } else {
        glyphs.push_back({glyph, sum / k / entry->HorizontalScale, 0});
      }
    }
    if (i < data.Advances.size()) sum += data.Advances[i];
  }
  if (glyphs.empty()) return;
  gfx::AffineMatrix m = TextAffineOf(DeviceTransformMatrix())
                            .After(TextAffineOf(GraphicsState().TransformMatrix()))
                            .After(TextAffineOf(state.TextMatrix))
                            .After(TextAffineOf(state.GetTextSpaceMatrix()));
  m = m.After(gfx::AffineMatrix{entry->HorizontalScale, 0, 0, -1, 0, 0});
  // The run's device bounds: its em boxes (with a margin for tall glyphs).
  gfx::CanvasPath box;
  double left = 0, right = 0, top = 0, bottom = 0;
  for (const gfx::CanvasGlyph& g : glyphs) {
    left = std::min(left, g.X), right = std::max(right, g.X);
    top = std::min(top, g.Y), bottom = std::max(bottom, g.Y);
  }
  for (double x : {left - 1.0, right + 2.0})
    for (double y : {top - 1.5, bottom + 1.0}) {
      const double dx = m.M11 * x + m.M21 * y + m.Dx, dy = m.M12 * x + m.M22 * y + m.Dy;
      box.LineTo(dx, dy);
    }
  const core::RectF bounds = box.Bounds();
  if (!std::isfinite(bounds.Left) || !std::isfinite(bounds.Right) || !std::isfinite(bounds.Top) ||
      !std::isfinite(bounds.Bottom))
    return;
  const PDFTextRenderingMode mode = state.RenderingMode;
  if (mode == PDFTextRenderingMode::trmFillAndClip ||
      mode == PDFTextRenderingMode::trmStrokeAndClip ||
      mode == PDFTextRenderingMode::trmFillStrokeAndClip || mode == PDFTextRenderingMode::trmClip) {
    // The outlines join the clip at "ET".
    textClip_.Append(gfx::GlyphRunOutline(face, glyphs, m));
    textClipPending_ = true;
    if (mode == PDFTextRenderingMode::trmClip) return;
  }
  const bool bold = mode == PDFTextRenderingMode::trmFillAndStroke ||
                    mode == PDFTextRenderingMode::trmFillStrokeAndClip;
  PerformRendering(bounds, [&] {
    canvas_->SetAntialias(true);
    if (codeTexts)
      canvas_->DrawGlyphText(face, glyphs, m, paint, bold, text, clusters);
    else
      canvas_->DrawGlyphs(face, glyphs, m, paint, bold);
  });
}

void PDFRenderingInterpreter::DrawType3String(const PDFStringData& data) {
  auto* font = dynamic_cast<PDFType3Font*>(TextStateFont());
  if (!font || context_->Drawing.contains(font)) return;
  const auto* encoding = dynamic_cast<const PDFSimpleFontEncoding*>(font->GetEncoding());
  context_->Drawing.insert(font);
  PDFTextState& state = TextState();
  const PDFTransformationMatrix ctm = GraphicsState().TransformMatrix();
  const PDFTransformationMatrix textMatrix = state.TextMatrix, lineMatrix = state.TextLineMatrix;
  struct Type3Guard {
    PDFRenderingInterpreter* self;
    PDFType3Font* font;
    PDFTransformationMatrix ctm, textMatrix, lineMatrix;
    ~Type3Guard() {
      self->GraphicsState().SetTransformMatrix(ctm);
      self->TextState().TextMatrix = textMatrix;
      self->TextState().TextLineMatrix = lineMatrix;
      self->context_->Drawing.erase(font);
    }
  } guard{this, font, ctm, textMatrix, lineMatrix};
  const PDFTransformationMatrix fontMatrix =
      font->Matrix.IsNull() ? PDFTransformationMatrix(0.001f, 0, 0, 0.001f, 0, 0) : font->Matrix;
  const PDFTransformationMatrix g = PDFTransformationMatrix::Multiply(
      PDFTransformationMatrix::Multiply(
          PDFTransformationMatrix::Multiply(fontMatrix, state.GetTextSpaceMatrix()), textMatrix),
      ctm);
  const PDFTransformationMatrix l = PDFTransformationMatrix::Multiply(textMatrix, ctm);
  const std::vector<uint16_t>& str = data.GetStr();
  // Taken before the glyphs run: each replaces the text state as it restores the graphics
  // state.
  const Ref<PDFDictionary> contentResources = dynamic_cast<PDFDictionary*>(state.FontResources());
  double x = 0;
  for (size_t i = 0; i < str.size() && !IsCancelled(); ++i) {
    const core::PointF shift{static_cast<float>(l.GetA() * x), static_cast<float>(l.GetB() * x)};
    GraphicsState().SetTransformMatrix(PDFTransformationMatrix::Translate(g, shift));
    if (encoding) {
      const Ref<PDFReferencedObject> commands =
          font->GetGlyphCommands(encoding->GetGlyphName(str[i]), contentResources.get());
      if (auto* list = dynamic_cast<PDFCommandList*>(commands.get())) {
        SaveGraphicsState();
        // A glyph that declares its box with "d1" is a shape: the text's colour paints it.
        const bool shape =
            list->Count() > 0 && dynamic_cast<const PDFSetCacheDeviceCommand*>(list->GetItem(0));
        struct RestoreGuard {
          PDFRenderingInterpreter* self;
          bool locked;
          ~RestoreGuard() {
            self->SetColorsLocked(locked);
            self->RestoreGraphicsState();
          }
        } restore{this, SetColorsLocked(shape || ColorsLocked())};
        // Its strokes are part of the shape, painted in the fill colour too.
        if (shape) {
          GraphicsState().SetStrokingColorSpace(GraphicsState().NonStrokingColorSpace());
          GraphicsState().SetStrokingColor(GraphicsState().NonStrokingColor());
        }
        ExecuteCommand(list);
      }
    }
    if (i < data.Advances.size()) x += data.Advances[i];
  }
}

}  // namespace qv::pdf
