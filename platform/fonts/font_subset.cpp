/*
 * Cuts a font down through HarfBuzz's two libraries: the bytes become a blob, the blob a face, and
 * the face with a subset input yields a second face, whose blob is copied to the caller. The work
 * is one function that releases every object it makes before returning.
 */
#include "platform/fonts/font_subset.h"

#include <algorithm>

#include "core/exception.h"
#include "platform/fonts/harfbuzz_library.h"

namespace qv::platform::fonts {

using harfbuzz_library::HarfBuzz;
using harfbuzz_library::HarfBuzzSubset;

bool SubsetFontProgram(std::span<const uint8_t> font, int32_t faceIndex,
                       const std::vector<uint32_t>& unicodes, const std::vector<uint32_t>& glyphs,
                       std::vector<uint8_t>& out) {
  // Both libraries loaded before anything is made with them: one missing leaves nothing to
  // free, and the font cannot be cut.
  try {
    HarfBuzz();
    HarfBuzzSubset();
  } catch (const core::Exception&) {
    return false;
  }
  // READONLY without a destroy callback: HarfBuzz reads the caller's bytes in place, so `font`
  // must outlive the face.
  hb_blob_t* blob =
      HarfBuzz().hb_blob_create(reinterpret_cast<const char*>(font.data()), unsigned(font.size()),
                                HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = HarfBuzz().hb_face_create(blob, unsigned(std::max(0, faceIndex)));
  // Drops only this function's reference; the face keeps its own.
  HarfBuzz().hb_blob_destroy(blob);
  hb_subset_input_t* input = HarfBuzzSubset().hb_subset_input_create_or_fail();
  bool ok = false;
  // Bytes that are no usable font give a face with no glyphs rather than a null one.
  if (input && HarfBuzz().hb_face_get_glyph_count(face) > 0) {
    hb_set_t* u = HarfBuzzSubset().hb_subset_input_unicode_set(input);
    for (uint32_t c : unicodes) HarfBuzz().hb_set_add(u, c);
    hb_set_t* g = HarfBuzzSubset().hb_subset_input_glyph_set(input);
    HarfBuzz().hb_set_add(g, 0);
    for (uint32_t glyph : glyphs) HarfBuzz().hb_set_add(g, glyph);
    // Kept glyphs stay at their old numbers and dropped ones leave empty slots.
    HarfBuzzSubset().hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    if (hb_face_t* sub = HarfBuzzSubset().hb_subset_or_fail(face, input)) {
      hb_blob_t* result = HarfBuzz().hb_face_reference_blob(sub);
      unsigned length = 0;
      const char* data = HarfBuzz().hb_blob_get_data(result, &length);
      if (data && length > 0) {
        // Copied before the blob that owns `data` is released.
        out.assign(reinterpret_cast<const uint8_t*>(data),
                   reinterpret_cast<const uint8_t*>(data) + length);
        ok = true;
      }
      HarfBuzz().hb_blob_destroy(result);
      HarfBuzz().hb_face_destroy(sub);
    }
  }
  if (input) HarfBuzzSubset().hb_subset_input_destroy(input);
  HarfBuzz().hb_face_destroy(face);
  return ok;
}

}  // namespace qv::platform::fonts
