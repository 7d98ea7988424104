#include "platform/fonts/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>

namespace qv::platform::fonts {

bool SubsetFontProgram(std::span<const uint8_t> font, int32_t faceIndex,
                       const std::vector<uint32_t>& unicodes, const std::vector<uint32_t>& glyphs,
                       std::vector<uint8_t>& out) {
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(font.data()), unsigned(font.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, unsigned(std::max(0, faceIndex)));
  hb_blob_destroy(blob);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  bool ok = false;
  if (input && hb_face_get_glyph_count(face) > 0) {
    hb_set_t* u = hb_subset_input_unicode_set(input);
    for (uint32_t c : unicodes) hb_set_add(u, c);
    hb_set_t* g = hb_subset_input_glyph_set(input);
    hb_set_add(g, 0);
    for (uint32_t glyph : glyphs) hb_set_add(g, glyph);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    if (hb_face_t* sub = hb_subset_or_fail(face, input)) {
      hb_blob_t* result = hb_face_reference_blob(sub);
      unsigned length = 0;
      const char* data = hb_blob_get_data(result, &length);
      if (data && length > 0) {
        out.assign(reinterpret_cast<const uint8_t*>(data),
                   reinterpret_cast<const uint8_t*>(data) + length);
        ok = true;
      }
      hb_blob_destroy(result);
      hb_face_destroy(sub);
    }
  }
  if (input) hb_subset_input_destroy(input);
  hb_face_destroy(face);
  return ok;
}

}  // namespace qv::platform::fonts
