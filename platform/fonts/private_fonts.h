// A process-private registry of font programs, in place of a system's private font
// registration: programs are added from memory (TrueType, OpenType) or from a Type 1
// program file with its metrics file, opened through FreeType, and found again by the name
// they were registered under. Nothing outside the process sees them.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/strings.h"

namespace qv::platform::fonts {

// A registered face. Immutable once registered; its FreeType face is not safe for use by
// two threads at once, so a user that draws with it holds Lock() meanwhile.
class PrivateFont {
 public:
  ~PrivateFont();
  PrivateFont(const PrivateFont&) = delete;
  PrivateFont& operator=(const PrivateFont&) = delete;

  // The name it was registered under.
  const core::String& Name() const { return name_; }
  // The family name the program gives itself.
  const std::string& FamilyName() const { return familyName_; }
  int32_t GlyphCount() const { return glyphCount_; }
  int32_t UnitsPerEm() const { return unitsPerEm_; }
  // The glyph index of a glyph name (0 when the program has no such name).
  uint32_t GlyphIndexOfName(const std::string& glyphName) const;
  // The advance of a glyph in font units; 0 when it cannot be loaded.
  int32_t GlyphAdvance(uint32_t glyphIndex) const;
  // The FreeType face (FT_Face), for the drawing layer of the platform.
  void* FreeTypeFace() const { return face_; }
  std::unique_lock<std::mutex> Lock() const { return std::unique_lock(lock_); }

 private:
  friend class PrivateFontRegistry;
  PrivateFont() = default;

  core::String name_;
  std::string familyName_;
  int32_t glyphCount_ = 0;
  int32_t unitsPerEm_ = 0;
  void* face_ = nullptr;        // FT_Face
  std::vector<uint8_t> bytes_;  // the program a memory face reads from
  mutable std::mutex lock_;
};

// Handles are never 0 and never reused; removing a handle twice, or one never given, is
// harmless. Thread-safe.
using PrivateFontHandle = uint64_t;

// Registers a program from memory under the name; 0 when FreeType cannot open it.
PrivateFontHandle AddPrivateFontFromMemory(core::StringView name, std::vector<uint8_t> program);
// Registers a Type 1 program file with its metrics file (".pfb" and ".pfm"): the name is
// the face name the metrics file gives. 0 when either cannot be read.
PrivateFontHandle AddPrivateFontFromFiles(const std::string& programFile,
                                          const std::string& metricsFile);
// False when the handle is not registered (any more).
bool RemovePrivateFont(PrivateFontHandle handle);
// The face registered under the name (the latest one when several are), or null.
std::shared_ptr<const PrivateFont> FindPrivateFont(core::StringView name);

}  // namespace qv::platform::fonts
