// The process-private font registry over FreeType.
#include "platform/fonts/private_fonts.h"

#include <freetype/freetype.h>

#include <fstream>
#include <iterator>
#include <map>

namespace qv::platform::fonts {

// Owns the FreeType library and the registered fonts. One mutex guards the library, the map and
// the handle counter, because faces are opened and released through the shared library object and
// FreeType wants those calls serialised.
class PrivateFontRegistry {
 public:
  static PrivateFontRegistry& Instance() {
    // Never destroyed: faces released at exit still need the library.
    static PrivateFontRegistry* registry = new PrivateFontRegistry;
    return *registry;
  }

  PrivateFontHandle Add(core::StringView name, std::vector<uint8_t> bytes,
                        const std::string& programFile, const std::string& metricsFile) {
    // make_shared cannot reach the private constructor, which is open to this friend class only.
    auto font = std::shared_ptr<PrivateFont>(new PrivateFont);
    font->name_ = core::String(name);
    // Moved into the font before the face is opened: FreeType does not copy a memory program, so
    // the bytes must live as long as the face.
    font->bytes_ = std::move(bytes);
    const std::lock_guard lock(mutex_);
    if (!library_) return 0;
    FT_Face face = nullptr;
    const FT_Error error =
        programFile.empty()
            ? FT_New_Memory_Face(library_, font->bytes_.data(),
                                 static_cast<FT_Long>(font->bytes_.size()), 0, &face)
            : FT_New_Face(library_, programFile.c_str(), 0, &face);
    // `face_` is still null here, so the font's destructor does not call DoneFace.
    if (error || !face) return 0;
    // Metrics a Type 1 face cannot use are no reason to refuse it.
    if (!metricsFile.empty()) (void)FT_Attach_File(face, metricsFile.c_str());
    // From here on the font's destructor releases the face.
    font->face_ = face;
    font->familyName_ = face->family_name ? face->family_name : "";
    font->glyphCount_ = static_cast<int32_t>(face->num_glyphs);
    font->unitsPerEm_ = face->units_per_EM;
    // Incremented before use, so the first handle is 1 and 0 stays free to mean failure.
    const PrivateFontHandle handle = ++lastHandle_;
    fonts_.emplace(handle, std::move(font));
    return handle;
  }

  // Ends the registration only: whoever still holds the font from Find keeps its face open until
  // the last reference goes.
  bool Remove(PrivateFontHandle handle) {
    std::shared_ptr<PrivateFont> font;
    {
      const std::lock_guard lock(mutex_);
      const auto it = fonts_.find(handle);
      if (it == fonts_.end()) return false;
      font = std::move(it->second);
      fonts_.erase(it);
    }
    // Released here, outside the lock, which the face's release takes.
    return true;
  }

  std::shared_ptr<const PrivateFont> Find(core::StringView name) {
    const std::lock_guard lock(mutex_);
    // Handles only grow and the map is sorted by them, so walking backwards meets the latest
    // registration of a name first.
    for (auto it = fonts_.rbegin(); it != fonts_.rend(); ++it)
      if (it->second->Name() == name) return it->second;
    return nullptr;
  }

  // Takes the registry's mutex, which is not recursive, so the last reference to a font must not
  // be dropped while that mutex is held.
  void DoneFace(void* face) {
    const std::lock_guard lock(mutex_);
    FT_Done_Face(static_cast<FT_Face>(face));
  }

 private:
  PrivateFontRegistry() {
    // FT_Init_FreeType returns nonzero on failure; with a null library every Add then answers 0.
    if (FT_Init_FreeType(&library_)) library_ = nullptr;
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  PrivateFontHandle lastHandle_ = 0;
  std::map<PrivateFontHandle, std::shared_ptr<PrivateFont>> fonts_;
};

PrivateFont::~PrivateFont() {
  if (face_) PrivateFontRegistry::Instance().DoneFace(face_);
}

uint32_t PrivateFont::GlyphIndexOfName(const std::string& glyphName) const {
  // Locks the same mutex that Lock() hands out, so a thread holding that lock must not call this
  // or GlyphAdvance.
  const std::lock_guard lock(lock_);
  auto* face = static_cast<FT_Face>(face_);
  return FT_Get_Name_Index(face, glyphName.c_str());
}

int32_t PrivateFont::GlyphAdvance(uint32_t glyphIndex) const {
  const std::lock_guard lock(lock_);
  auto* face = static_cast<FT_Face>(face_);
  // Loading overwrites the face's single glyph slot, hence the lock around load and read. NO_SCALE
  // leaves the advance in font units, with no size set on the face.
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return 0;
  return static_cast<int32_t>(face->glyph->advance.x);
}

namespace {

// The face name of a Windows printer-font-metrics file: the zero-ended text at the offset
// the file's header gives at byte 105.
core::String PrivateFontMetricsFaceName(const std::string& metricsFile) {
  std::ifstream in(metricsFile, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  // The offset's four bytes are 105 to 108, so a shorter file has none. A file that cannot be
  // opened reads as empty and ends here too.
  if (bytes.size() < 109) return {};
  // Little-endian: bytes C7 00 00 00 give offset 199.
  const size_t offset = bytes[105] | bytes[106] << 8 | bytes[107] << 16 | size_t{bytes[108]} << 24;
  core::String name;
  // Each byte becomes one UTF-16 unit of the same value; an offset past the end gives an empty
  // name.
  for (size_t i = offset; i < bytes.size() && bytes[i] != 0; ++i)
    name.push_back(static_cast<char16_t>(bytes[i]));
  return name;
}

}  // namespace

PrivateFontHandle AddPrivateFontFromMemory(core::StringView name, std::vector<uint8_t> program) {
  if (program.empty()) return 0;
  return PrivateFontRegistry::Instance().Add(name, std::move(program), {}, {});
}

PrivateFontHandle AddPrivateFontFromFiles(const std::string& programFile,
                                          const std::string& metricsFile) {
  // The name is read first because a font without one could not be found again; no face is opened
  // in that case.
  const core::String name = PrivateFontMetricsFaceName(metricsFile);
  if (name.empty()) return 0;
  // The empty byte vector goes unused, since a program file name makes Add open the face from
  // disk.
  return PrivateFontRegistry::Instance().Add(name, {}, programFile, metricsFile);
}

bool RemovePrivateFont(PrivateFontHandle handle) {
  return PrivateFontRegistry::Instance().Remove(handle);
}

std::shared_ptr<const PrivateFont> FindPrivateFont(core::StringView name) {
  return PrivateFontRegistry::Instance().Find(name);
}

}  // namespace qv::platform::fonts
