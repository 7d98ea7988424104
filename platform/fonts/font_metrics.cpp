// Font metrics and advance widths over FreeType, faces and sizes cached for the process.
#include "platform/fonts/font_metrics.h"

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/tttables.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/threading/parallel_visit.h"

namespace qv::platform::fonts {

namespace font_metrics_detail {

// The font configuration's loading: ahead on a thread of its own when PrepareFontMetrics
// starts it (a cold cache can take seconds, which must not hold a worker of the file's
// read), else by the first measure; `Claimed` once either has. The thread is detached and the
// state never destroyed, so a process that ends without measuring does not wait for it.
struct ConfigurationLoad {
  std::mutex Mutex;
  std::condition_variable Loaded;
  bool Claimed = false;
  bool Ahead = false;  // a loading ahead was started
  bool Done = false;   // and has ended

  static ConfigurationLoad& Instance() {
    static ConfigurationLoad* load = new ConfigurationLoad();
    return *load;
  }
  // The loading ahead, unless it is under way or done.
  void Start() {
    std::lock_guard lock(Mutex);
    if (Claimed) return;
    Claimed = true;
    try {
      std::thread([this] {
        FcInit();
        std::lock_guard done(Mutex);
        Done = true;
        Loaded.notify_all();
      }).detach();
      Ahead = true;
    } catch (const std::system_error&) {
      // No thread could start: the first measure loads it.
    }
  }
  // The configuration loaded: waits for a loading ahead, else loads it here.
  void Finish() {
    {
      std::unique_lock lock(Mutex);
      Claimed = true;
      Loaded.wait(lock, [this] { return !Ahead || Done; });
    }
    FcInit();  // nothing more once loaded
  }
};

// One font at one size: its metrics and the advances measured so far.
struct SizedFace {
  FT_Face Face = nullptr;
  FontMetrics Metrics;
  std::unordered_map<char32_t, int> Advances;
  std::vector<int> LowAdvances;  // the first kLowAdvances characters, -1 until measured
  ~SizedFace() {
    if (Face) FT_Done_Face(Face);
  }
};

class FaceCache {
 public:
  static FaceCache& Instance() {
    static FaceCache cache;
    return cache;
  }

  // Runs `fn` on the sized face under the cache's lock; false when there is none.
  template <typename Fn>
  bool With(const FontDescription& font, int dpi, Fn fn) {
    std::lock_guard lock(mutex_);
    SizedFace* face = Find(font, dpi);
    if (!face) return false;
    fn(*face);
    return true;
  }

  static constexpr char32_t kLowAdvances = 0x500;  // Latin, Greek and Cyrillic

  int Advance(SizedFace& face, char32_t c) {
    if (c < kLowAdvances) {
      if (face.LowAdvances.empty()) face.LowAdvances.assign(kLowAdvances, -1);
      int& slot = face.LowAdvances[c];
      if (slot < 0) slot = MeasureAdvance(face, c);
      return slot;
    }
    if (const auto it = face.Advances.find(c); it != face.Advances.end()) return it->second;
    const int advance = MeasureAdvance(face, c);
    face.Advances.emplace(c, advance);
    return advance;
  }

  // The unhinted advance at the exact size, rounded: a system's widths at 96 DPI (the
  // hinting of substitute fonts differs from the originals'), and the nominal advance
  // that shaping without kerning or ligatures gives.
  static int MeasureAdvance(SizedFace& face, char32_t c) {
    const FT_UInt glyph = FT_Get_Char_Index(face.Face, c);
    if (FT_Load_Glyph(face.Face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return 0;
    return static_cast<int>((face.Face->glyph->linearHoriAdvance + 0x8000) >> 16);
  }

 private:
  FaceCache() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    ConfigurationLoad::Instance().Finish();
  }
  ~FaceCache() = default;  // faces and the library live until the process ends

  using Key = std::tuple<std::string, bool, bool, int, int>;

  SizedFace* Find(const FontDescription& font, int dpi) {
    if (!library_ || dpi <= 0 || !(font.SizeInPoints > 0) || font.SizeInPoints > 4096)
      return nullptr;
    const int size64 = static_cast<int>(std::lround(font.SizeInPoints * 64));
    Key key{core::U8(font.Name), font.Bold, font.Italic, size64, dpi};
    if (const auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    std::unique_ptr<SizedFace> face = Open(std::get<0>(key), font.Bold, font.Italic, size64, dpi);
    SizedFace* result = face.get();
    faces_.emplace(std::move(key), std::move(face));
    return result;
  }

  std::unique_ptr<SizedFace> Open(const std::string& family, bool bold, bool italic, int size64,
                                  int dpi) {
    std::string file;
    int index = 0;
    if (!Resolve(family, bold, italic, file, index)) return nullptr;
    auto face = std::make_unique<SizedFace>();
    if (FT_New_Face(library_, file.c_str(), index, &face->Face) != 0) {
      face->Face = nullptr;
      return nullptr;
    }
    if (FT_Set_Char_Size(face->Face, 0, size64, static_cast<FT_UInt>(dpi),
                         static_cast<FT_UInt>(dpi)) != 0)
      return nullptr;
    const double pixelsPerUnit =
        face->Face->units_per_EM ? size64 / 64.0 * dpi / 72.0 / face->Face->units_per_EM : 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face->Face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && (os2->usWinAscent || os2->usWinDescent)) {
      face->Metrics.Ascent = static_cast<int>(std::lround(os2->usWinAscent * pixelsPerUnit));
      face->Metrics.Descent = static_cast<int>(std::lround(os2->usWinDescent * pixelsPerUnit));
    } else {
      face->Metrics.Ascent = static_cast<int>((face->Face->size->metrics.ascender + 32) >> 6);
      face->Metrics.Descent = static_cast<int>((-face->Face->size->metrics.descender + 32) >> 6);
    }
    return face;
  }

  static bool Resolve(const std::string& family, bool bold, bool italic, std::string& file,
                      int& index) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
      file = reinterpret_cast<const char*>(path);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    }
    FcPatternDestroy(match);
    return found;
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  std::map<Key, std::unique_ptr<SizedFace>> faces_;
};

}  // namespace font_metrics_detail

namespace {
// A font whose em is emPixels: that many points at 72 per inch.
FontDescription FontMetricsAtEm(const FontDescription& font, int emPixels) {
  FontDescription sized = font;
  sized.SizeInPoints = static_cast<float>(emPixels);
  return sized;
}
}  // namespace

bool GetEmFontMetrics(const FontDescription& font, int emPixels, FontMetrics& metrics) {
  return GetFontMetrics(FontMetricsAtEm(font, emPixels), metrics, 72);
}

bool GetCharAdvances(const FontDescription& font, int emPixels, core::StringView text,
                     std::span<int32_t> advances) {
  auto& cache = font_metrics_detail::FaceCache::Instance();
  const size_t n = std::min(text.size(), advances.size());
  std::fill(advances.begin(), advances.begin() + static_cast<std::ptrdiff_t>(n), 0);
  return cache.With(FontMetricsAtEm(font, emPixels), 72, [&](font_metrics_detail::SizedFace& face) {
    for (size_t i = 0; i < n; ++i) {
      char32_t c = text[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        advances[i] = cache.Advance(face, c);
        advances[++i] = 0;
        continue;
      }
      advances[i] = cache.Advance(face, c);
    }
  });
}

void PrepareFontMetrics() {
  if (threading::MultithreadingAllowed())
    font_metrics_detail::ConfigurationLoad::Instance().Start();
}

bool GetFontMetrics(const FontDescription& font, FontMetrics& metrics, int dpi) {
  return font_metrics_detail::FaceCache::Instance().With(
      font, dpi, [&](font_metrics_detail::SizedFace& face) { metrics = face.Metrics; });
}

int TextWidth(const FontDescription& font, core::StringView text, int dpi) {
  auto& cache = font_metrics_detail::FaceCache::Instance();
  int width = 0;
  cache.With(font, dpi, [&](font_metrics_detail::SizedFace& face) {
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      width += cache.Advance(face, c);
    }
  });
  return width;
}

}  // namespace qv::platform::fonts
