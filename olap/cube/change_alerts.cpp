// Classifying sets of changes into change types.
#include "olap/cube/change_alerts.h"

#include <utility>

namespace qv::olap {

namespace {
// The one class among `classes` that `changes` meets; `all` for none or several.
template <typename Set, typename Type, size_t N>
Type OneClassOf(Set changes, const std::pair<Type, Set> (&classes)[N], Type all) {
  // Counts the classes met instead of stopping at the first, because two or more must give `all`.
  // {chc_GroupsChanged} alone meets one class and gives ccht_Field; with chc_Caption added, met is
  // 2 and the result is ccht_All. A change listed in no class isn't counted.
  int met = 0;
  Type found = all;
  for (const auto& [type, members] : classes) {
    if (changes.Meets(members)) {
      ++met;
      found = type;
    }
  }
  return met == 1 ? found : all;
}
}  // namespace

CubeChangeType CubeChangeTypeOf(ChangesInCube changes) {
  using C = ChangeInCube;
  using T = CubeChangeType;
  // These must be tested first: chc_AfterOpen is in no class below, so together with chc_Caption
  // it would otherwise come out as ccht_NeedRedraw.
  if (changes.Meets({C::chc_AfterOpen, C::chc_AfterClose, C::chc_FieldsList})) return T::ccht_All;
  static const std::pair<T, ChangesInCube> kClasses[] = {
      {T::ccht_FieldList, {C::chc_AddedFields, C::chc_DeletedField, C::chc_ChangedSplits}},
      {T::ccht_Field, {C::chc_GroupsChanged}},
      {T::ccht_NeedRedraw, {C::chc_Caption}},
      {T::ccht_OneSplit, {C::chc_AddedOneSplit, C::chc_DeletingOneSplit, C::chc_DeletedOneSplit}},
      {T::ccht_ChangesInData, {C::chc_AppendedData}},
  };
  return OneClassOf(changes, kClasses, T::ccht_All);
}

FiltersChangeType FiltersChangeTypeOf(ChangesInFilters changes) {
  using C = ChangeInFilters;
  using T = FiltersChangeType;
  if (changes.Meets({C::chf_SetCube, C::chf_Changed})) return T::olht_All;
  const bool enabled = changes.Meets({C::chf_ActivedFilterChanged, C::chf_ResetAllFilters});
  const bool disabled = changes.Meets({C::chf_NonActivedFilterChanged});
  if (enabled && disabled) return T::olht_All;
  if (enabled) return T::olht_EnabledItems;
  if (disabled) return T::olht_DisabledItems;
  // Reached only when no filter change was found, so captions sent along with
  // chf_ActivedFilterChanged still give olht_EnabledItems.
  if (changes.Meets({C::chf_UVFilterTypeChanged, C::chf_Captions})) return T::olht_NeedRedraw;
  return T::olht_All;
}

SliceChangeType SliceChangeTypeOf(ChangesInSlice changes) {
  using C = ChangeInSlice;
  using T = SliceChangeType;
  if (changes.Meets({C::chs_SetCube, C::chs_SetFilterManager, C::chs_CubeChanged,
                     C::chs_FilterManagerChanged, C::chs_Load, C::chs_Created}))
    return T::scht_All;
  // Built from two runs of enumerators, so it depends on their declared order. chs_CapMeasures and
  // chs_MeasuresFieldPosition lie between the runs and stay out; either one alone gives scht_All.
  ChangesInSlice region;
  for (int c = static_cast<int>(C::chs_None); c <= static_cast<int>(C::chs_CapPage); ++c)
    region.Include(static_cast<C>(c));
  for (int c = static_cast<int>(C::chs_NeedFillVisibleX);
       c <= static_cast<int>(C::chs_CapPageWidth); ++c)
    region.Include(static_cast<C>(c));
  // A total position together with any region change meets two classes and gives scht_All.
  const std::pair<T, ChangesInSlice> kClasses[] = {
      {T::scht_Size, {C::chs_XTotalPosition, C::chs_YTotalPosition}},
      {T::scht_Region, region},
      {T::scht_Scroll, {}},
  };
  return OneClassOf(changes, kClasses, T::scht_All);
}

}  // namespace qv::olap
