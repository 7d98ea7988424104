// HarfBuzz's functions, loaded with the library the first time a face is opened or a font
// program subset: a program that lays out no text (a converter) starts without HarfBuzz and
// the libraries it brings.
#pragma once

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

namespace qv::platform::fonts::harfbuzz_library {

// The functions faces and shaping call (libharfbuzz).
#define QV_HARFBUZZ_FUNCTIONS(X)        \
  X(hb_blob_create)                     \
  X(hb_blob_create_from_file_or_fail)   \
  X(hb_blob_create_or_fail)             \
  X(hb_blob_destroy)                    \
  X(hb_blob_get_data)                   \
  X(hb_blob_get_length)                 \
  X(hb_buffer_add_utf16)                \
  X(hb_buffer_create)                   \
  X(hb_buffer_destroy)                  \
  X(hb_buffer_get_glyph_infos)          \
  X(hb_buffer_get_glyph_positions)      \
  X(hb_buffer_guess_segment_properties) \
  X(hb_buffer_set_direction)            \
  X(hb_buffer_set_script)               \
  X(hb_face_count)                      \
  X(hb_face_create)                     \
  X(hb_face_destroy)                    \
  X(hb_face_get_glyph_count)            \
  X(hb_face_get_upem)                   \
  X(hb_face_reference_blob)             \
  X(hb_face_reference_table)            \
  X(hb_font_create)                     \
  X(hb_font_destroy)                    \
  X(hb_font_get_glyph_h_advance)        \
  X(hb_font_get_nominal_glyph)          \
  X(hb_font_set_scale)                  \
  X(hb_ot_layout_get_glyph_class)       \
  X(hb_ot_layout_has_glyph_classes)     \
  X(hb_script_from_iso15924_tag)        \
  X(hb_set_add)                         \
  X(hb_shape)                           \
  X(hb_unicode_funcs_get_default)       \
  X(hb_unicode_general_category)

// The functions subsetting calls (libharfbuzz-subset).
#define QV_HARFBUZZ_SUBSET_FUNCTIONS(X) \
  X(hb_subset_input_create_or_fail)     \
  X(hb_subset_input_destroy)            \
  X(hb_subset_input_glyph_set)          \
  X(hb_subset_input_set_flags)          \
  X(hb_subset_input_unicode_set)        \
  X(hb_subset_or_fail)

#define QV_HARFBUZZ_MEMBER(name) decltype(&::name) name = nullptr;
struct Functions {
  QV_HARFBUZZ_FUNCTIONS(QV_HARFBUZZ_MEMBER)
};
struct SubsetFunctions {
  QV_HARFBUZZ_SUBSET_FUNCTIONS(QV_HARFBUZZ_MEMBER)
};
#undef QV_HARFBUZZ_MEMBER

// Each loaded at its first call; throws core::Exception with the reason when the library or
// one of its functions cannot be loaded (then and at every later call).
const Functions& LoadHarfBuzz();
const SubsetFunctions& LoadHarfBuzzSubset();

inline const Functions& HarfBuzz() {
  static const Functions& functions = LoadHarfBuzz();
  return functions;
}
inline const SubsetFunctions& HarfBuzzSubset() {
  static const SubsetFunctions& functions = LoadHarfBuzzSubset();
  return functions;
}

}  // namespace qv::platform::fonts::harfbuzz_library
