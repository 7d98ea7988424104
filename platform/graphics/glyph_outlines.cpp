// Glyph outlines through FreeType: unscaled, unhinted outlines in font units turned into
// canvas paths of one em per unit (quadratic pieces raised to cubics).
#include "platform/graphics/glyph_outlines.h"

#include <algorithm>
#include <vector>

#include <freetype/freetype.h>
#include <freetype/ftoutln.h>

#include "platform/fonts/font_face.h"
#include "platform/fonts/private_fonts.h"
#include "platform/graphics/cairo_library.h"

namespace qv::platform::graphics {

namespace {

// The library of faces opened from files; FT_New_Face and FT_Done_Face on it are serialised.
struct GlyphOutlineLibrary {
  FT_Library Library = nullptr;
  std::mutex Mutex;
  GlyphOutlineLibrary() {
    // FreeType returns zero for success. On failure the pointer is put back to null, which
    // FromFile tests before it opens anything.
    if (FT_Init_FreeType(&Library)) Library = nullptr;
  }
  ~GlyphOutlineLibrary() {
    if (Library) FT_Done_FreeType(Library);
  }
  // Never destroyed: faces kept until the end of the program close on it.
  static GlyphOutlineLibrary& Instance() {
    static GlyphOutlineLibrary* library = new GlyphOutlineLibrary();
    return *library;
  }
};

// State passed through FT_Outline_Decompose to the four callbacks below. They receive font units
// with y upwards and write ems with y downwards: with 2048 units an em, the point (1024, 512)
// becomes (0.5, -0.25).
struct GlyphOutlineSink {
  CanvasPath* Path;
  double Scale;
  // The current point, kept in unscaled font units. Conic needs it because FreeType passes only
  // the control and end points, so every callback must update it.
  FT_Vector Last{0, 0};
  bool Open = false;
  double X(FT_Pos v) const { return v * Scale; }
  double Y(FT_Pos v) const { return -v * Scale; }
};

int GlyphOutlineMove(const FT_Vector* to, void* user) {
  auto* s = static_cast<GlyphOutlineSink*>(user);
  // FreeType announces the start of a contour but not its end, so a new contour closes the one
  // before. Outline closes the last one itself.
  if (s->Open) s->Path->Close();
  s->Path->MoveTo(s->X(to->x), s->Y(to->y));
  s->Last = *to;
  s->Open = true;
  return 0;
}

int GlyphOutlineLine(const FT_Vector* to, void* user) {
  auto* s = static_cast<GlyphOutlineSink*>(user);
  s->Path->LineTo(s->X(to->x), s->Y(to->y));
  s->Last = *to;
  return 0;
}

// Raises a quadratic to the same curve as a cubic: each new control point lies two thirds of the
// way from an end point to the quadratic's control. From (0,0) by (300,600) to (600,0), the
// controls become (200,400) and (400,400). The sums run in font units; scaling and the y flip come
// last.
int GlyphOutlineConic(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* s = static_cast<GlyphOutlineSink*>(user);
  const double x0 = s->Last.x, y0 = s->Last.y, cx = control->x, cy = control->y;
  const double x3 = to->x, y3 = to->y;
  const double x1 = x0 + 2.0 / 3.0 * (cx - x0), y1 = y0 + 2.0 / 3.0 * (cy - y0);
  const double x2 = x3 + 2.0 / 3.0 * (cx - x3), y2 = y3 + 2.0 / 3.0 * (cy - y3);
  s->Path->CurveTo(x1 * s->Scale, -y1 * s->Scale, x2 * s->Scale, -y2 * s->Scale, x3 * s->Scale,
                   -y3 * s->Scale);
  s->Last = *to;
  return 0;
}

int GlyphOutlineCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<GlyphOutlineSink*>(user);
  s->Path->CurveTo(s->X(c1->x), s->Y(c1->y), s->X(c2->x), s->Y(c2->y), s->X(to->x), s->Y(to->y));
  s->Last = *to;
  return 0;
}

// Outline returns a reference, so a glyph number beyond the face needs a path that outlives the
// call.
const CanvasPath& GlyphOutlineEmpty() {
  static const CanvasPath empty;
  return empty;
}

// Cairo identifies user data by the address of this key, so its contents do not matter, but
// setting and getting must use this same object.
cairo_user_data_key_t kGlyphOutlineVariantKey;

// What a Cairo face of ours draws: the face, bold or not, the quarter-pixel shift.
struct GlyphOutlineVariantData {
  const GlyphOutlineFace* Face;
  bool Bold;
  int PhaseX;
  int PhaseY;
};

// Draws one glyph of a user font: the outline in font space (one unit an em, y down).
cairo_status_t GlyphOutlineRender(cairo_scaled_font_t* scaled, unsigned long glyph, cairo_t* cr,
                                  cairo_text_extents_t* extents) {
  cairo_font_face_t* cairoFace = cairo_scaled_font_get_font_face(scaled);
  const auto* variant = static_cast<const GlyphOutlineVariantData*>(
      cairo_font_face_get_user_data(cairoFace, &kGlyphOutlineVariantKey));
  // Face is null once the GlyphOutlineFace is gone while Cairo still holds the font face. The
  // glyph is then left blank, without an error that would put the scaled font in an error state.
  if (!variant || !variant->Face) return CAIRO_STATUS_SUCCESS;
  const GlyphOutlineFace* face = variant->Face;
  const bool bold = variant->Bold;
  const CanvasPath& outline = face->Outline(static_cast<uint32_t>(glyph));
  extents->x_advance = face->Advance(static_cast<uint32_t>(glyph));
  if (variant->PhaseX != 0 || variant->PhaseY != 0) {
    // The shift is in device pixels: back through the scale to font space.
    cairo_matrix_t scale;
    cairo_scaled_font_get_scale_matrix(scaled, &scale);
    // A scale that cannot be inverted, such as size zero, has no font-space equivalent of the
    // shift, so the glyph is drawn unshifted.
    if (cairo_matrix_invert(&scale) == CAIRO_STATUS_SUCCESS) {
      // A phase counts quarters of a pixel: phase 2 is 0.5 pixel, which at 20 pixels an em becomes
      // 0.025 em.
      double dx = static_cast<double>(variant->PhaseX) / GlyphOutlineFace::kPhases;
      double dy = static_cast<double>(variant->PhaseY) / GlyphOutlineFace::kPhases;
      cairo_matrix_transform_distance(&scale, &dx, &dy);
      cairo_translate(cr, dx, dy);
    }
  }
  AppendCanvasPath(cr, outline);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  if (bold) {
    // The fill must preserve the path, since the stroke uses it again. The stroke is centred on
    // the outline and so adds 1/80 em on each side; the advance stays that of the regular glyph.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.0 / 40);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void* GlyphOutlineFace::CairoFontFace(bool bold, int phaseX, int phaseY) const {
  // Clamping keeps the array index in range; a phase of 4 becomes 3 and does not carry into the
  // next pixel.
  phaseX = std::clamp(phaseX, 0, kPhases - 1);
  phaseY = std::clamp(phaseY, 0, kPhases - 1);
  // Regular variants take slots 0 to 15 and bold ones 16 to 31. Bold with phaseX 1 and phaseY 2 is
  // 16 + 8 + 1 = 25.
  CairoVariant& variant =
      cairoVariants_[(bold ? kPhases * kPhases : 0) + phaseY * kPhases + phaseX];
  // Each variant is created once, even when threads ask together, so equal requests get the same
  // Cairo face and share its cached masks.
  std::call_once(variant.Once, [&] {
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, GlyphOutlineRender);
    // Holds a plain pointer back to this face, which the destructor clears. Cairo runs the deleter
    // when its font face is finally freed.
    auto* data = new GlyphOutlineVariantData{this, bold, phaseX, phaseY};
    cairo_font_face_set_user_data(face, &kGlyphOutlineVariantKey, data,
                                  [](void* p) { delete static_cast<GlyphOutlineVariantData*>(p); });
    variant.CairoFace = face;
  });
  return variant.CairoFace;
}

std::shared_ptr<const GlyphOutlineFace> GlyphOutlineFace::FromPrivateFont(
    std::shared_ptr<const fonts::PrivateFont> font) {
  if (!font || !font->FreeTypeFace()) return nullptr;
  // The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<GlyphOutlineFace> face(new GlyphOutlineFace());
  face->face_ = font->FreeTypeFace();
  // Holding the font keeps the borrowed FT_Face alive. ownsFace_ stays false, so the destructor
  // leaves that face to the font.
  face->privateFont_ = std::move(font);
  auto* ft = static_cast<FT_Face>(face->face_);
  face->glyphCount_ = static_cast<uint32_t>(ft->num_glyphs);
  // Formats without scalable outlines can report 0 here; the fallback avoids a division by zero in
  // Outline and Advance.
  face->unitsPerEm_ = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
  return face;
}

std::shared_ptr<const GlyphOutlineFace> GlyphOutlineFace::FromFile(const std::string& file,
                                                                   int32_t index) {
  GlyphOutlineLibrary& library = GlyphOutlineLibrary::Instance();
  if (!library.Library) return nullptr;
  FT_Face ft = nullptr;
  {
    const std::lock_guard lock(library.Mutex);
    if (FT_New_Face(library.Library, file.c_str(), index, &ft)) return nullptr;
  }
  std::shared_ptr<GlyphOutlineFace> face(new GlyphOutlineFace());
  face->face_ = ft;
  face->ownsFace_ = true;
  face->file_ = file;
  face->faceIndex_ = index;
  face->glyphCount_ = static_cast<uint32_t>(ft->num_glyphs);
  face->unitsPerEm_ = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
  return face;
}

namespace {

// The faces kept for reuse, the most recent last; a private font's entry holds the font.
struct GlyphOutlineShared {
  static constexpr size_t kKept = 64;
  std::mutex Mutex;
  struct Entry {
    std::string File;
    int32_t Index = 0;
    const fonts::PrivateFont* Font = nullptr;
    std::shared_ptr<const GlyphOutlineFace> Face;
  };
  std::vector<Entry> Entries;

  // Looks for a matching entry and moves it to the end, or makes a new one. The mutex is held
  // while make runs, so two threads cannot open the same face twice; make must therefore not call
  // Shared, which would lock it again.
  template <typename Match, typename Make>
  std::shared_ptr<const GlyphOutlineFace> Find(Match match, Make make, Entry entry) {
    const std::lock_guard lock(Mutex);
    for (size_t i = 0; i < Entries.size(); ++i)
      if (match(Entries[i])) {
        Entry found = std::move(Entries[i]);
        Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(i));
        Entries.push_back(std::move(found));
        return Entries.back().Face;
      }
    entry.Face = make();
    // A failed open is not remembered, so the next request tries again, and it pushes no other
    // face out.
    if (!entry.Face) return nullptr;
    // Drops the least recently used entry. Callers that still hold that face keep it alive through
    // their own pointers.
    if (Entries.size() >= kKept) Entries.erase(Entries.begin());
    Entries.push_back(std::move(entry));
    return Entries.back().Face;
  }

  // Never destroyed: its faces would close on libraries already gone at exit.
  static GlyphOutlineShared& Instance() {
    static GlyphOutlineShared* shared = new GlyphOutlineShared();
    return *shared;
  }
};

}  // namespace

std::shared_ptr<const GlyphOutlineFace> GlyphOutlineFace::Shared(
    const std::shared_ptr<const fonts::PrivateFont>& font) {
  if (!font) return nullptr;
  GlyphOutlineShared::Entry entry;
  // The address is a reliable key because the cached face holds the font, so no other font can
  // take that address while the entry exists.
  entry.Font = font.get();
  return GlyphOutlineShared::Instance().Find(
      [&](const GlyphOutlineShared::Entry& e) { return e.Font == font.get(); },
      [&] { return FromPrivateFont(font); }, std::move(entry));
}

std::shared_ptr<const GlyphOutlineFace> GlyphOutlineFace::Shared(const std::string& file,
                                                                 int32_t index) {
  GlyphOutlineShared::Entry entry;
  entry.File = file;
  entry.Index = index;
  return GlyphOutlineShared::Instance().Find(
      [&](const GlyphOutlineShared::Entry& e) {
        // Entries of private fonts have an empty File and Index 0, so without the Font test a
        // request for an empty file name could match one.
        return !e.Font && e.File == file && e.Index == index;
      },
      [&] { return FromFile(file, index); }, std::move(entry));
}

std::shared_ptr<const GlyphOutlineFace> GlyphOutlineFace::Shared(const fonts::FontFace& face) {
  if (face.File().empty()) return nullptr;
  return Shared(face.File(), face.Index());
}

GlyphOutlineFace::~GlyphOutlineFace() {
  // Cairo may keep a font face in its caches beyond this face: it forgets this face first.
  for (CairoVariant& variant : cairoVariants_)
    if (variant.CairoFace) {
      auto* face = static_cast<cairo_font_face_t*>(variant.CairoFace);
      if (auto* data = static_cast<GlyphOutlineVariantData*>(
              cairo_font_face_get_user_data(face, &kGlyphOutlineVariantKey)))
        data->Face = nullptr;
      cairo_font_face_destroy(face);
    }
  // Only a face opened by FromFile is closed here, under the same mutex that guards opening, since
  // both change the shared library.
  if (ownsFace_ && face_) {
    GlyphOutlineLibrary& library = GlyphOutlineLibrary::Instance();
    const std::lock_guard lock(library.Mutex);
    FT_Done_Face(static_cast<FT_Face>(face_));
  }
}

// A private font's FT_Face can be reached by others through the font, so its own lock is used.
// This is separate from lock_, which guards only the two caches.
std::unique_lock<std::mutex> GlyphOutlineFace::LockFace() const {
  if (privateFont_) return privateFont_->Lock();
  return std::unique_lock(faceLock_);
}

uint32_t GlyphOutlineFace::GlyphOfCharacter(char32_t character) const {
  const auto lock = LockFace();
  auto* ft = static_cast<FT_Face>(face_);
  // The selected charmap is state of the FT_Face, which the other lookups change, so it is chosen
  // again on each call and under the same lock as the query.
  if (FT_Select_Charmap(ft, FT_ENCODING_UNICODE)) return 0;
  return FT_Get_Char_Index(ft, character);
}

uint32_t GlyphOutlineFace::GlyphOfSymbolCode(uint32_t code) const {
  const auto lock = LockFace();
  auto* ft = static_cast<FT_Face>(face_);
  if (!FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL)) {
    if (const FT_UInt g = FT_Get_Char_Index(ft, code)) return g;
    // Symbol fonts often map their codes into the private use area: code 0x41 is then found at
    // 0xF041.
    if (const FT_UInt g = FT_Get_Char_Index(ft, 0xF000 + code)) return g;
  }
  if (!FT_Select_Charmap(ft, FT_ENCODING_APPLE_ROMAN))
    if (const FT_UInt g = FT_Get_Char_Index(ft, code)) return g;
  return 0;
}

uint32_t GlyphOutlineFace::GlyphOfName(const std::string& name) const {
  const auto lock = LockFace();
  auto* ft = static_cast<FT_Face>(face_);
  if (!FT_HAS_GLYPH_NAMES(ft)) return 0;
  return FT_Get_Name_Index(ft, name.c_str());
}

// The returned reference stays valid as long as the face does: entries are never removed, and an
// unordered_map does not move its elements when it grows.
const CanvasPath& GlyphOutlineFace::Outline(uint32_t glyph) const {
  if (glyph >= glyphCount_) return GlyphOutlineEmpty();
  {
    const std::lock_guard lock(lock_);
    if (auto it = outlines_.find(glyph); it != outlines_.end()) return it->second;
  }
  CanvasPath path;
  {
    const auto lock = LockFace();
    auto* ft = static_cast<FT_Face>(face_);
    // The face has a single glyph slot that the next load overwrites, so loading and decomposing
    // happen under one lock. A failed load or a bitmap glyph leaves the path empty, and that
    // result is cached too.
    if (!FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) &&
        ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_Funcs funcs{};
      funcs.move_to = GlyphOutlineMove;
      funcs.line_to = GlyphOutlineLine;
      funcs.conic_to = GlyphOutlineConic;
      funcs.cubic_to = GlyphOutlineCubic;
      GlyphOutlineSink sink{&path, 1.0 / unitsPerEm_};
      FT_Outline_Decompose(&ft->glyph->outline, &funcs, &sink);
      if (sink.Open) path.Close();
    }
  }
  const std::lock_guard lock(lock_);
  // Another thread may have stored this glyph in the meantime. try_emplace then keeps the existing
  // path, so references already handed out are not disturbed.
  return outlines_.try_emplace(glyph, std::move(path)).first->second;
}

double GlyphOutlineFace::Advance(uint32_t glyph) const {
  if (glyph >= glyphCount_) return 0;
  {
    const std::lock_guard lock(lock_);
    if (auto it = advances_.find(glyph); it != advances_.end()) return it->second;
  }
  double advance = 0;
  {
    const auto lock = LockFace();
    auto* ft = static_cast<FT_Face>(face_);
    // Without scaling the advance is in font units: 1024 of 2048 units gives 0.5 em. A failed load
    // stores 0.
    if (!FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
      advance = ft->glyph->advance.x / unitsPerEm_;
  }
  const std::lock_guard lock(lock_);
  advances_[glyph] = advance;
  return advance;
}

// Verbs and points run in parallel: Move and Line use one point, Curve three, Close none. The
// context's existing path is kept.
void AppendCanvasPath(cairo_t* cr, const CanvasPath& path) {
  size_t k = 0;
  const std::vector<PathPoint>& p = path.Points();
  for (CanvasPath::Verb verb : path.Verbs()) {
    switch (verb) {
      case CanvasPath::Verb::Move:
        cairo_move_to(cr, p[k].X, p[k].Y);
        ++k;
        break;
      case CanvasPath::Verb::Line:
        // Without a current point Cairo would treat the line as a move to its end and draw
        // nothing.
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, p[k].X, p[k].Y);
        ++k;
        break;
      case CanvasPath::Verb::Curve:
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, p[k].X, p[k].Y, p[k + 1].X, p[k + 1].Y, p[k + 2].X, p[k + 2].Y);
        k += 3;
        break;
      case CanvasPath::Verb::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

}  // namespace qv::platform::graphics
