// cairo's functions, loaded with the library the first time one is called: a program that
// draws nothing (a converter) starts without cairo and the X libraries it brings. The calls
// keep cairo's names: each name stands for the function loaded (the member of its name and
// an underscore, so that the names never expand where the functions are found).
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

#include "core/shared_library.h"

namespace qv::platform::graphics::cairo_library {

// The functions the canvases, regions, glyph outlines and pictures call.
#define QV_CAIRO_FUNCTIONS(X)                 \
  X(cairo_append_path)                        \
  X(cairo_arc)                                \
  X(cairo_clip)                               \
  X(cairo_clip_extents)                       \
  X(cairo_close_path)                         \
  X(cairo_copy_path)                          \
  X(cairo_create)                             \
  X(cairo_curve_to)                           \
  X(cairo_destroy)                            \
  X(cairo_fill)                               \
  X(cairo_fill_preserve)                      \
  X(cairo_font_extents)                       \
  X(cairo_font_face_destroy)                  \
  X(cairo_font_face_get_user_data)            \
  X(cairo_font_face_set_user_data)            \
  X(cairo_font_options_create)                \
  X(cairo_font_options_destroy)               \
  X(cairo_font_options_set_antialias)         \
  X(cairo_font_options_set_hint_metrics)      \
  X(cairo_font_options_set_hint_style)        \
  X(cairo_get_antialias)                      \
  X(cairo_get_fill_rule)                      \
  X(cairo_get_group_target)                   \
  X(cairo_get_matrix)                         \
  X(cairo_get_operator)                       \
  X(cairo_get_scaled_font)                    \
  X(cairo_get_source)                         \
  X(cairo_glyph_free)                         \
  X(cairo_has_current_point)                  \
  X(cairo_image_surface_create)               \
  X(cairo_image_surface_get_data)             \
  X(cairo_image_surface_get_format)           \
  X(cairo_image_surface_get_height)           \
  X(cairo_image_surface_get_stride)           \
  X(cairo_image_surface_get_width)            \
  X(cairo_line_to)                            \
  X(cairo_mask_surface)                       \
  X(cairo_matrix_init)                        \
  X(cairo_matrix_invert)                      \
  X(cairo_matrix_transform_distance)          \
  X(cairo_mesh_pattern_begin_patch)           \
  X(cairo_mesh_pattern_curve_to)              \
  X(cairo_mesh_pattern_end_patch)             \
  X(cairo_mesh_pattern_line_to)               \
  X(cairo_mesh_pattern_move_to)               \
  X(cairo_mesh_pattern_set_corner_color_rgba) \
  X(cairo_move_to)                            \
  X(cairo_new_path)                           \
  X(cairo_new_sub_path)                       \
  X(cairo_paint)                              \
  X(cairo_paint_with_alpha)                   \
  X(cairo_path_destroy)                       \
  X(cairo_pattern_add_color_stop_rgba)        \
  X(cairo_pattern_create_for_surface)         \
  X(cairo_pattern_create_linear)              \
  X(cairo_pattern_create_mesh)                \
  X(cairo_pattern_create_radial)              \
  X(cairo_pattern_destroy)                    \
  X(cairo_pattern_set_extend)                 \
  X(cairo_pattern_set_filter)                 \
  X(cairo_pattern_set_matrix)                 \
  X(cairo_pdf_surface_create_for_stream)      \
  X(cairo_pdf_surface_set_size)               \
  X(cairo_pop_group)                          \
  X(cairo_push_group_with_content)            \
  X(cairo_rectangle)                          \
  X(cairo_region_contains_point)              \
  X(cairo_region_copy)                        \
  X(cairo_region_create)                      \
  X(cairo_region_create_rectangle)            \
  X(cairo_region_create_rectangles)           \
  X(cairo_region_destroy)                     \
  X(cairo_region_get_extents)                 \
  X(cairo_region_get_rectangle)               \
  X(cairo_region_intersect)                   \
  X(cairo_region_is_empty)                    \
  X(cairo_region_num_rectangles)              \
  X(cairo_region_status)                      \
  X(cairo_region_subtract)                    \
  X(cairo_region_translate)                   \
  X(cairo_region_union)                       \
  X(cairo_region_xor)                         \
  X(cairo_reset_clip)                         \
  X(cairo_restore)                            \
  X(cairo_rotate)                             \
  X(cairo_save)                               \
  X(cairo_scale)                              \
  X(cairo_scaled_font_get_font_face)          \
  X(cairo_scaled_font_get_scale_matrix)       \
  X(cairo_scaled_font_text_to_glyphs)         \
  X(cairo_select_font_face)                   \
  X(cairo_set_antialias)                      \
  X(cairo_set_dash)                           \
  X(cairo_set_fill_rule)                      \
  X(cairo_set_font_face)                      \
  X(cairo_set_font_matrix)                    \
  X(cairo_set_font_options)                   \
  X(cairo_set_font_size)                      \
  X(cairo_set_line_cap)                       \
  X(cairo_set_line_join)                      \
  X(cairo_set_line_width)                     \
  X(cairo_set_matrix)                         \
  X(cairo_set_miter_limit)                    \
  X(cairo_set_operator)                       \
  X(cairo_set_source)                         \
  X(cairo_set_source_rgb)                     \
  X(cairo_set_source_rgba)                    \
  X(cairo_set_source_surface)                 \
  X(cairo_show_glyphs)                        \
  X(cairo_show_page)                          \
  X(cairo_show_text)                          \
  X(cairo_show_text_glyphs)                   \
  X(cairo_status)                             \
  X(cairo_stroke)                             \
  X(cairo_surface_destroy)                    \
  X(cairo_surface_finish)                     \
  X(cairo_surface_flush)                      \
  X(cairo_surface_get_device_offset)          \
  X(cairo_surface_get_type)                   \
  X(cairo_surface_mark_dirty)                 \
  X(cairo_surface_mark_dirty_rectangle)       \
  X(cairo_surface_status)                     \
  X(cairo_text_extents)                       \
  X(cairo_transform)                          \
  X(cairo_translate)                          \
  X(cairo_user_font_face_create)              \
  X(cairo_user_font_face_set_render_glyph_func)

// One pointer for each name in the list above, null until Open fills it. The list drives both the
// members here and the lookup in Open, so the two can't drift apart; the defines at the end of the
// header are written by hand, and a name added to the list needs its own there before calls go
// through the table.
struct Functions {
// The type comes from cairo's own declaration, so a call through the pointer is checked like a
// direct one. decltype doesn't evaluate its operand and needs no symbol from the linker. The
// member must be declared before the defines below, because after them `::name` would expand to
// the macro's text.
#define QV_CAIRO_MEMBER(name) decltype(&::name) name##_ = nullptr;
  QV_CAIRO_FUNCTIONS(QV_CAIRO_MEMBER)
#undef QV_CAIRO_MEMBER
};

// A library's functions, or why they cannot be had (the loader's own reason or the first
// function missing).
using Library = core::LoadedLibrary<Functions>;
// Loads `file` and finds every function in it.
Library Open(const char* file);

// cairo's functions, loaded at the first call; throws core::Exception with the reason when
// the library or one of its functions cannot be loaded (then and at every later call).
const Functions& Load();

// Keeps the reference after the first successful Load, so later calls cost little more than a
// check of the static's guard. When Load throws, the static stays uninitialised and the next call
// enters Load again, which is how the exception repeats.
inline const Functions& Get() {
  static const Functions& functions = Load();
  return functions;
}

}  // namespace qv::platform::graphics::cairo_library

// These macros take no parameters: cairo_arc(cr, ...) turns into (Get().cairo_arc_)(cr, ...), and
// a name without a call, say as a callback, yields the loaded pointer. Macros ignore namespaces,
// hence the full path from the global one. cairo's headers have to be read before this point, as
// the includes above see to, or their prototypes would be rewritten too.
#define cairo_append_path (::qv::platform::graphics::cairo_library::Get().cairo_append_path_)
// With a current point present, cairo first draws a line from it to the start of the arc;
// cairo_new_sub_path beforehand avoids that. Angles are in radians, and an end angle below the
// start is raised by full turns.
#define cairo_arc (::qv::platform::graphics::cairo_library::Get().cairo_arc_)
// Intersects with the clip in force and uses up the path, so repeated clips can only shrink the
// area; cairo_restore or cairo_reset_clip widens it.
#define cairo_clip (::qv::platform::graphics::cairo_library::Get().cairo_clip_)
#define cairo_clip_extents (::qv::platform::graphics::cairo_library::Get().cairo_clip_extents_)
#define cairo_close_path (::qv::platform::graphics::cairo_library::Get().cairo_close_path_)
// The caller owns the copy and frees it with cairo_path_destroy. Its points are in user space, so
// appending it under another matrix puts it elsewhere.
#define cairo_copy_path (::qv::platform::graphics::cairo_library::Get().cairo_copy_path_)
// The context takes its own reference to the surface, so the caller may drop its one straight
// away. Failure shows in cairo_status, not as a null result.
#define cairo_create (::qv::platform::graphics::cairo_library::Get().cairo_create_)
#define cairo_curve_to (::qv::platform::graphics::cairo_library::Get().cairo_curve_to_)
#define cairo_destroy (::qv::platform::graphics::cairo_library::Get().cairo_destroy_)
// Clears the path afterwards; to fill and then stroke one outline, the fill has to be
// cairo_fill_preserve.
#define cairo_fill (::qv::platform::graphics::cairo_library::Get().cairo_fill_)
#define cairo_fill_preserve (::qv::platform::graphics::cairo_library::Get().cairo_fill_preserve_)
#define cairo_font_extents (::qv::platform::graphics::cairo_library::Get().cairo_font_extents_)
#define cairo_font_face_destroy \
  (::qv::platform::graphics::cairo_library::Get().cairo_font_face_destroy_)
// The slot is found by the address of the key, not by its contents, so setter and getter must
// share one key object.
#define cairo_font_face_get_user_data \
  (::qv::platform::graphics::cairo_library::Get().cairo_font_face_get_user_data_)
// The destroy callback runs when the face dies or the slot is replaced. If the call fails, nothing
// was attached and the data still belongs to the caller.
#define cairo_font_face_set_user_data \
  (::qv::platform::graphics::cairo_library::Get().cairo_font_face_set_user_data_)
// The caller owns the options. A context copies them when they are set, so they can be destroyed
// right after that.
#define cairo_font_options_create \
  (::qv::platform::graphics::cairo_library::Get().cairo_font_options_create_)
#define cairo_font_options_destroy \
  (::qv::platform::graphics::cairo_library::Get().cairo_font_options_destroy_)
#define cairo_font_options_set_antialias \
  (::qv::platform::graphics::cairo_library::Get().cairo_font_options_set_antialias_)
// With metrics hinting on, advances are rounded to whole device pixels, so widths of text don't
// scale evenly with its size.
#define cairo_font_options_set_hint_metrics \
  (::qv::platform::graphics::cairo_library::Get().cairo_font_options_set_hint_metrics_)
#define cairo_font_options_set_hint_style \
  (::qv::platform::graphics::cairo_library::Get().cairo_font_options_set_hint_style_)
#define cairo_get_antialias (::qv::platform::graphics::cairo_library::Get().cairo_get_antialias_)
#define cairo_get_fill_rule (::qv::platform::graphics::cairo_library::Get().cairo_get_fill_rule_)
// Inside a pushed group this is the group's surface, otherwise the original target. The reference
// is borrowed and must not be destroyed by the caller.
#define cairo_get_group_target \
  (::qv::platform::graphics::cairo_library::Get().cairo_get_group_target_)
#define cairo_get_matrix (::qv::platform::graphics::cairo_library::Get().cairo_get_matrix_)
#define cairo_get_operator (::qv::platform::graphics::cairo_library::Get().cairo_get_operator_)
// Borrowed as well: it has to be referenced if it is to outlive a change of font in the context.
#define cairo_get_scaled_font \
  (::qv::platform::graphics::cairo_library::Get().cairo_get_scaled_font_)
#define cairo_get_source (::qv::platform::graphics::cairo_library::Get().cairo_get_source_)
#define cairo_glyph_free (::qv::platform::graphics::cairo_library::Get().cairo_glyph_free_)
#define cairo_has_current_point \
  (::qv::platform::graphics::cairo_library::Get().cairo_has_current_point_)
// A new surface starts with all its pixels zero. An impossible size gives a surface in an error
// state instead of null, so cairo_surface_status is the test.
#define cairo_image_surface_create \
  (::qv::platform::graphics::cairo_library::Get().cairo_image_surface_create_)
// The pixels belong to the surface. Direct access needs cairo_surface_flush before it and
// cairo_surface_mark_dirty after any write, or cairo may work from stale contents.
#define cairo_image_surface_get_data \
  (::qv::platform::graphics::cairo_library::Get().cairo_image_surface_get_data_)
#define cairo_image_surface_get_format \
  (::qv::platform::graphics::cairo_library::Get().cairo_image_surface_get_format_)
#define cairo_image_surface_get_height \
  (::qv::platform::graphics::cairo_library::Get().cairo_image_surface_get_height_)
// Rows are to be stepped by this number of bytes, not by the width: an 8-bit alpha surface 5
// pixels wide has rows padded to 8 bytes.
#define cairo_image_surface_get_stride \
  (::qv::platform::graphics::cairo_library::Get().cairo_image_surface_get_stride_)
#define cairo_image_surface_get_width \
  (::qv::platform::graphics::cairo_library::Get().cairo_image_surface_get_width_)
#define cairo_line_to (::qv::platform::graphics::cairo_library::Get().cairo_line_to_)
#define cairo_mask_surface (::qv::platform::graphics::cairo_library::Get().cairo_mask_surface_)
// The arguments go xx, yx, xy, yy, x0, y0. With 2, 0, 0, 3, 10, 20 the point (1, 1) lands on (12,
// 23).
#define cairo_matrix_init (::qv::platform::graphics::cairo_library::Get().cairo_matrix_init_)
// Inverts in place and reports a matrix without an inverse, such as one with a zero scale, through
// the status it returns.
#define cairo_matrix_invert (::qv::platform::graphics::cairo_library::Get().cairo_matrix_invert_)
// Leaves out the translation: the matrix 2, 0, 0, 3, 10, 20 takes the distance (1, 1) to (2, 3).
#define cairo_matrix_transform_distance \
  (::qv::platform::graphics::cairo_library::Get().cairo_matrix_transform_distance_)
// Sides and corner colours are accepted only between begin and end of a patch; elsewhere they put
// the pattern in an error state.
#define cairo_mesh_pattern_begin_patch \
  (::qv::platform::graphics::cairo_library::Get().cairo_mesh_pattern_begin_patch_)
#define cairo_mesh_pattern_curve_to \
  (::qv::platform::graphics::cairo_library::Get().cairo_mesh_pattern_curve_to_)
// A patch with fewer than four sides is closed here, and corners given no colour count as
// transparent black.
#define cairo_mesh_pattern_end_patch \
  (::qv::platform::graphics::cairo_library::Get().cairo_mesh_pattern_end_patch_)
#define cairo_mesh_pattern_line_to \
  (::qv::platform::graphics::cairo_library::Get().cairo_mesh_pattern_line_to_)
#define cairo_mesh_pattern_move_to \
  (::qv::platform::graphics::cairo_library::Get().cairo_mesh_pattern_move_to_)
#define cairo_mesh_pattern_set_corner_color_rgba \
  (::qv::platform::graphics::cairo_library::Get().cairo_mesh_pattern_set_corner_color_rgba_)
#define cairo_move_to (::qv::platform::graphics::cairo_library::Get().cairo_move_to_)
#define cairo_new_path (::qv::platform::graphics::cairo_library::Get().cairo_new_path_)
#define cairo_new_sub_path (::qv::platform::graphics::cairo_library::Get().cairo_new_sub_path_)
#define cairo_paint (::qv::platform::graphics::cairo_library::Get().cairo_paint_)
#define cairo_paint_with_alpha \
  (::qv::platform::graphics::cairo_library::Get().cairo_paint_with_alpha_)
#define cairo_path_destroy (::qv::platform::graphics::cairo_library::Get().cairo_path_destroy_)
// Stops are kept sorted by offset, and those with equal offsets in the order added, so two stops
// at 0.5 make a sharp edge there.
#define cairo_pattern_add_color_stop_rgba \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_add_color_stop_rgba_)
// The pattern holds a reference to the surface, which keeps the pixels alive after the caller has
// dropped its own.
#define cairo_pattern_create_for_surface \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_create_for_surface_)
#define cairo_pattern_create_linear \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_create_linear_)
#define cairo_pattern_create_mesh \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_create_mesh_)
#define cairo_pattern_create_radial \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_create_radial_)
#define cairo_pattern_destroy \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_destroy_)
#define cairo_pattern_set_extend \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_set_extend_)
#define cairo_pattern_set_filter \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_set_filter_)
// The matrix leads from user space to the pattern, the reverse of what one expects: to show a
// picture at twice its size the scale is 0.5.
#define cairo_pattern_set_matrix \
  (::qv::platform::graphics::cairo_library::Get().cairo_pattern_set_matrix_)
// The write callback may run at any time up to the finish of the surface, so its closure has to
// live that long. Sizes are in points, 72 to the inch.
#define cairo_pdf_surface_create_for_stream \
  (::qv::platform::graphics::cairo_library::Get().cairo_pdf_surface_create_for_stream_)
// Applies to the current page, so it belongs before the first drawing on that page.
#define cairo_pdf_surface_set_size \
  (::qv::platform::graphics::cairo_library::Get().cairo_pdf_surface_set_size_)
// Returns a new pattern that the caller must destroy, and undoes the save that the matching push
// made, so state set inside the group is gone.
#define cairo_pop_group (::qv::platform::graphics::cairo_library::Get().cairo_pop_group_)
#define cairo_push_group_with_content \
  (::qv::platform::graphics::cairo_library::Get().cairo_push_group_with_content_)
#define cairo_rectangle (::qv::platform::graphics::cairo_library::Get().cairo_rectangle_)
// Right and bottom edges lie outside: a 10 by 10 rectangle at the origin contains (9, 9) but not
// (10, 10).
#define cairo_region_contains_point \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_contains_point_)
#define cairo_region_copy (::qv::platform::graphics::cairo_library::Get().cairo_region_copy_)
#define cairo_region_create (::qv::platform::graphics::cairo_library::Get().cairo_region_create_)
#define cairo_region_create_rectangle \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_create_rectangle_)
#define cairo_region_create_rectangles \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_create_rectangles_)
#define cairo_region_destroy (::qv::platform::graphics::cairo_library::Get().cairo_region_destroy_)
#define cairo_region_get_extents \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_get_extents_)
#define cairo_region_get_rectangle \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_get_rectangle_)
// The first region is changed in place, here and in subtract, union and xor; one needed later has
// to be copied first.
#define cairo_region_intersect \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_intersect_)
#define cairo_region_is_empty \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_is_empty_)
#define cairo_region_num_rectangles \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_num_rectangles_)
// A region whose allocation failed is returned in an error state, which this call reveals.
#define cairo_region_status (::qv::platform::graphics::cairo_library::Get().cairo_region_status_)
#define cairo_region_subtract \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_subtract_)
#define cairo_region_translate \
  (::qv::platform::graphics::cairo_library::Get().cairo_region_translate_)
#define cairo_region_union (::qv::platform::graphics::cairo_library::Get().cairo_region_union_)
#define cairo_region_xor (::qv::platform::graphics::cairo_library::Get().cairo_region_xor_)
// Drops every clip on the context, including those a caller set before handing it over.
#define cairo_reset_clip (::qv::platform::graphics::cairo_library::Get().cairo_reset_clip_)
// Each restore needs an earlier save, or the context goes into an error state. The path is not
// part of the saved state and survives.
#define cairo_restore (::qv::platform::graphics::cairo_library::Get().cairo_restore_)
#define cairo_rotate (::qv::platform::graphics::cairo_library::Get().cairo_rotate_)
#define cairo_save (::qv::platform::graphics::cairo_library::Get().cairo_save_)
// A factor of zero makes the matrix singular and puts the context in an error state, after which
// drawing has no effect.
#define cairo_scale (::qv::platform::graphics::cairo_library::Get().cairo_scale_)
#define cairo_scaled_font_get_font_face \
  (::qv::platform::graphics::cairo_library::Get().cairo_scaled_font_get_font_face_)
#define cairo_scaled_font_get_scale_matrix \
  (::qv::platform::graphics::cairo_library::Get().cairo_scaled_font_get_scale_matrix_)
// Takes UTF-8. Glyph arrays that cairo allocates here are the caller's to release with
// cairo_glyph_free.
#define cairo_scaled_font_text_to_glyphs \
  (::qv::platform::graphics::cairo_library::Get().cairo_scaled_font_text_to_glyphs_)
#define cairo_select_font_face \
  (::qv::platform::graphics::cairo_library::Get().cairo_select_font_face_)
#define cairo_set_antialias (::qv::platform::graphics::cairo_library::Get().cairo_set_antialias_)
// One entry serves for both dash and gap: a single 3 gives 3 on and 3 off. A count of 0 turns
// dashes off, while entries that are all zero are an error.
#define cairo_set_dash (::qv::platform::graphics::cairo_library::Get().cairo_set_dash_)
#define cairo_set_fill_rule (::qv::platform::graphics::cairo_library::Get().cairo_set_fill_rule_)
#define cairo_set_font_face (::qv::platform::graphics::cairo_library::Get().cairo_set_font_face_)
// Replaces whatever cairo_set_font_size set, and the other way round; the last of the two calls
// counts.
#define cairo_set_font_matrix \
  (::qv::platform::graphics::cairo_library::Get().cairo_set_font_matrix_)
#define cairo_set_font_options \
  (::qv::platform::graphics::cairo_library::Get().cairo_set_font_options_)
#define cairo_set_font_size (::qv::platform::graphics::cairo_library::Get().cairo_set_font_size_)
#define cairo_set_line_cap (::qv::platform::graphics::cairo_library::Get().cairo_set_line_cap_)
#define cairo_set_line_join (::qv::platform::graphics::cairo_library::Get().cairo_set_line_join_)
// The width is read in the user space in force at the stroke, so a scale made after this call
// still changes the line.
#define cairo_set_line_width (::qv::platform::graphics::cairo_library::Get().cairo_set_line_width_)
// Replaces the whole matrix, including any set up by the caller, where cairo_transform adds to it.
#define cairo_set_matrix (::qv::platform::graphics::cairo_library::Get().cairo_set_matrix_)
#define cairo_set_miter_limit \
  (::qv::platform::graphics::cairo_library::Get().cairo_set_miter_limit_)
#define cairo_set_operator (::qv::platform::graphics::cairo_library::Get().cairo_set_operator_)
// The context takes a reference, and the pattern is fixed to the matrix in force now; later
// changes of the matrix don't move it.
#define cairo_set_source (::qv::platform::graphics::cairo_library::Get().cairo_set_source_)
// Components run from 0 to 1, so a byte has to be divided by 255: 128 becomes about 0.502.
#define cairo_set_source_rgb (::qv::platform::graphics::cairo_library::Get().cairo_set_source_rgb_)
#define cairo_set_source_rgba \
  (::qv::platform::graphics::cairo_library::Get().cairo_set_source_rgba_)
// Makes a pattern internally; filter or extend for it are set through cairo_get_source, after this
// call.
#define cairo_set_source_surface \
  (::qv::platform::graphics::cairo_library::Get().cairo_set_source_surface_)
#define cairo_show_glyphs (::qv::platform::graphics::cairo_library::Get().cairo_show_glyphs_)
#define cairo_show_page (::qv::platform::graphics::cairo_library::Get().cairo_show_page_)
#define cairo_show_text (::qv::platform::graphics::cairo_library::Get().cairo_show_text_)
#define cairo_show_text_glyphs \
  (::qv::platform::graphics::cairo_library::Get().cairo_show_text_glyphs_)
// The first error sticks to the context and turns later drawing into no-ops, so one check at the
// end covers a whole sequence.
#define cairo_status (::qv::platform::graphics::cairo_library::Get().cairo_status_)
#define cairo_stroke (::qv::platform::graphics::cairo_library::Get().cairo_stroke_)
#define cairo_surface_destroy \
  (::qv::platform::graphics::cairo_library::Get().cairo_surface_destroy_)
// Writes out what is pending, for a PDF the end of the document, and allows no drawing after it;
// the reference still has to be destroyed.
#define cairo_surface_finish (::qv::platform::graphics::cairo_library::Get().cairo_surface_finish_)
#define cairo_surface_flush (::qv::platform::graphics::cairo_library::Get().cairo_surface_flush_)
#define cairo_surface_get_device_offset \
  (::qv::platform::graphics::cairo_library::Get().cairo_surface_get_device_offset_)
#define cairo_surface_get_type \
  (::qv::platform::graphics::cairo_library::Get().cairo_surface_get_type_)
#define cairo_surface_mark_dirty \
  (::qv::platform::graphics::cairo_library::Get().cairo_surface_mark_dirty_)
#define cairo_surface_mark_dirty_rectangle \
  (::qv::platform::graphics::cairo_library::Get().cairo_surface_mark_dirty_rectangle_)
#define cairo_surface_status (::qv::platform::graphics::cairo_library::Get().cairo_surface_status_)
// The ink box and the advance differ: a blank has width 0 but a positive x_advance, so text is
// placed by the advance.
#define cairo_text_extents (::qv::platform::graphics::cairo_library::Get().cairo_text_extents_)
#define cairo_transform (::qv::platform::graphics::cairo_library::Get().cairo_transform_)
// Acts before the transformations already there: after translate by 10 and scale by 2, x = 1 lands
// on 12; in the other order on 22.
#define cairo_translate (::qv::platform::graphics::cairo_library::Get().cairo_translate_)
#define cairo_user_font_face_create \
  (::qv::platform::graphics::cairo_library::Get().cairo_user_font_face_create_)
// Has to be set before the face is first used for a scaled font, as the face can't be changed from
// then on. The callback draws in a space where the em is 1 unit.
#define cairo_user_font_face_set_render_glyph_func \
  (::qv::platform::graphics::cairo_library::Get().cairo_user_font_face_set_render_glyph_func_)
