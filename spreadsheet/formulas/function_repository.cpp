// The function registry: entries, lookups by name and BIFF number, signatures, and the
// cube, database and engineering names that are recognised without being computed.
#include "spreadsheet/formulas/function_repository.h"

#include <algorithm>
#include <iterator>

#include "platform/text/case_mapping.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

using core::String;
using core::StringView;

namespace function_repository_detail {

// Keeps the process-wide list of spreadsheet functions and answers lookups by name and by BIFF
// number. The constructor seeds the list from three tables of names that have no procedure; Add
// later completes such an entry in place or appends a new one. Entry names are read from
// resources, so the texts have to be registered before an entry is named. Adding an entry clears a
// sorted flag, and the next lookup by name sorts the list before its binary search.
const core::ResourceStringEntry kCategoryTexts[] = {
    {u"sqeFunctionTypeCommon", u"Common"},
    {u"sqeFunctionTypeCompatibility", u"Compatibility"},
    {u"sqeFunctionTypeDateTime", u"Date & Time"},
    {u"sqeFunctionTypeMath", u"Math & Trig"},
    {u"sqeFunctionTypeFinancial", u"Financial"},
    {u"sqeFunctionTypeInformation", u"Information"},
    {u"sqeFunctionTypeLookupAndReference", u"Lookup & Reference"},
    {u"sqeFunctionTypeLogical", u"Logical"},
    {u"sqeFunctionTypeStatistical", u"Statistical"},
    {u"sqeFunctionTypeText", u"Text"},
    {u"sqeFunctionTypeCube", u"Cube"},
    {u"sqeFunctionTypeDatabase", u"Database"},
    {u"sqeFunctionTypeEngineering", u"Engineering"},
    {u"sqeFunctionParamArray", u"array"},
    {u"sqeFunctionParamValue", u"value"},
};

// A Token of 255 equals kNoBiffFunctionToken and means that the name has no BIFF number; Prefixed
// becomes PrefixID 1 and so the "_xlfn." prefix.
struct RecognisedName {
  const char16_t* Name;
  uint16_t Token;
  bool Prefixed;
};

const RecognisedName kCubeNames[] = {
    {u"CUBEKPIMEMBER", 255, false},
    {u"CUBEMEMBER", 255, false},
    {u"CUBEMEMBERPROPERTY", 255, false},
    {u"CUBERANKEDMEMBER", 255, false},
    {u"CUBESET", 255, false},
    {u"CUBESETCOUNT", 255, false},
    {u"CUBEVALUE", 255, false},
};

// These rows carry numbers of their own, so GetInfoByID(41) can find DSUM, while the cube rows
// with 255 cannot be found by number.
const RecognisedName kDatabaseNames[] = {
    {u"DAVERAGE", 42, false},  {u"DCOUNT", 40, false}, {u"DCOUNTA", 199, false},
    {u"DGET", 235, false},     {u"DMAX", 44, false},   {u"DMIN", 43, false},
    {u"DPRODUCT", 189, false}, {u"DSTDEV", 45, false}, {u"DSTDEVP", 195, false},
    {u"DSUM", 41, false},      {u"DVAR", 47, false},   {u"DVARP", 196, false},
};

const RecognisedName kEngineeringNames[] = {
    {u"BESSELI", 255, false},     {u"BESSELJ", 255, false},    {u"BESSELK", 255, false},
    {u"BESSELY", 255, false},     {u"BIN2DEC", 255, false},    {u"BIN2HEX", 255, false},
    {u"BIN2OCT", 255, false},     {u"BITAND", 255, true},      {u"BITLSHIFT", 255, true},
    {u"BITOR", 255, true},        {u"BITRSHIFT", 255, true},   {u"BITXOR", 255, true},
    {u"COMPLEX", 255, false},     {u"CONVERT", 255, false},    {u"DEC2BIN", 255, false},
    {u"DEC2HEX", 255, false},     {u"DEC2OCT", 255, false},    {u"DELTA", 255, false},
    {u"ERF", 255, false},         {u"ERF.PRECISE", 255, true}, {u"ERFC", 255, false},
    {u"ERFC.PRECISE", 255, true}, {u"GESTEP", 255, false},     {u"HEX2BIN", 255, false},
    {u"HEX2DEC", 255, false},     {u"HEX2OCT", 255, false},    {u"IMABS", 255, false},
    {u"IMAGINARY", 255, false},   {u"IMARGUMENT", 255, false}, {u"IMCONJUGATE", 255, false},
    {u"IMCOS", 255, false},       {u"IMCOSH", 255, true},      {u"IMCOT", 255, true},
    {u"IMCSC", 255, true},        {u"IMCSCH", 255, true},      {u"IMDIV", 255, false},
    {u"IMEXP", 255, false},       {u"IMLN", 255, false},       {u"IMLOG10", 255, false},
    {u"IMLOG2", 255, false},      {u"IMPOWER", 255, false},    {u"IMPRODUCT", 255, false},
    {u"IMREAL", 255, false},      {u"IMSEC", 255, true},       {u"IMSECH", 255, true},
    {u"IMSIN", 255, false},       {u"IMSINH", 255, true},      {u"IMSQRT", 255, false},
    {u"IMSUB", 255, false},       {u"IMSUM", 255, false},      {u"IMTAN", 255, true},
    {u"OCT2BIN", 255, false},     {u"OCT2DEC", 255, false},    {u"OCT2HEX", 255, false},
};

// The resource name of a function name: "sfn" and the name with dots as underscores.
String NameResource(StringView name) {
  // "ERF.PRECISE" gives "sfnERF_PRECISE". Registration and the constructor both build the key
  // here, so an entry's NamePtr matches the registered text.
  String resource = u"sfn";
  for (char16_t c : name) resource.push_back(c == u'.' ? u'_' : c);
  return resource;
}

void RegisterResources() {
  // The initialiser of a local static runs once per process, even when first calls are concurrent,
  // so the constructor and SpreadSheetFunctionTypeText can both call this without registering
  // twice.
  static const bool done = [] {
    core::ResourceStringRepository& r = SpreadSheetResources();
    r.Register(kCategoryTexts, std::size(kCategoryTexts));
    const auto add = [&r](const RecognisedName* begin, const RecognisedName* end) {
      for (const RecognisedName* n = begin; n != end; ++n) {
        const String resource = NameResource(n->Name);
        r.Register({core::ResourceStringEntry{resource.c_str(), n->Name}});
      }
    };
    add(std::begin(kCubeNames), std::end(kCubeNames));
    add(std::begin(kDatabaseNames), std::end(kDatabaseNames));
    add(std::begin(kEngineeringNames), std::end(kEngineeringNames));
    return true;
  }();
  (void)done;
}

bool IsOptional(SpreadSheetFunctionParamKind kind) {
  return kind == SpreadSheetFunctionParamKind::fpkNonRequiredValue ||
         kind == SpreadSheetFunctionParamKind::fpkNonRequiredArray ||
         kind == SpreadSheetFunctionParamKind::fpkNonRequiredUnlimited;
}

bool IsUnlimited(SpreadSheetFunctionParamKind kind) {
  return kind == SpreadSheetFunctionParamKind::fpkUnlimited ||
         kind == SpreadSheetFunctionParamKind::fpkNonRequiredUnlimited;
}

// The unlimited kinds are not array kinds, so ToString labels them "value".
bool IsArrayKind(SpreadSheetFunctionParamKind kind) {
  return kind == SpreadSheetFunctionParamKind::fpkArray ||
         kind == SpreadSheetFunctionParamKind::fpkNonRequiredArray;
}

// Sort and GetInfoByName both compare through this function; if their orders differed, the binary
// search could miss existing entries.
int CompareFunctionNames(StringView a, StringView b) {
  return platform::text::CompareText(a, b);
}

}  // namespace function_repository_detail

// ---- Entries ---------------------------------------------------------------------------

String SpreadSheetFunctionInfo::GetPrefix() const {
  return PrefixID == 1 ? String(u"_xlfn.") : String();
}

String SpreadSheetFunctionInfo::ToString() const {
  using namespace function_repository_detail;
  // Entries made from the name tables have no ParamInfo until Add supplies one, so CUBESET shows
  // as "CUBESET(?)".
  if (!ParamInfo) return Name + u"(?)";
  int32_t count = 0;
  SpreadSheetFunctionParamKindInfo kinds;
  ParamInfo(count, kinds);
  String text = Name + u"(";
  for (int32_t i = 0; i < count; ++i) {
    // The procedure may report more parameters than it lists kinds for; the rest count as required
    // values.
    const SpreadSheetFunctionParamKind kind =
        i < static_cast<int32_t>(kinds.size()) ? kinds[i] : SpreadSheetFunctionParamKind::fpkValue;
    if (IsOptional(kind)) text += u"[";
    text +=
        SpreadSheetText(IsArrayKind(kind) ? u"sqeFunctionParamArray" : u"sqeFunctionParamValue");
    text += core::IntToStr(i + 1);
    if (IsOptional(kind)) text += u"]";
    // With two parameters of kinds fpkValue and fpkNonRequiredUnlimited the list reads "value1,
    // [value2], ...": the brackets close before the ellipsis is added.
    if (IsUnlimited(kind))
      text += u", ...";
    else if (i + 1 < count)
      text += u", ";
  }
  return text + u")";
}

void SpreadSheetFunctionInfo::UpdateInfo(const SpreadSheetFormatSettings* settings) {
  // Entries from AddUnknown have no resource, so their given name survives a change of
  // translation.
  if (NamePtr.empty()) return;
  Name = settings ? settings->GetFunctionName(NamePtr)
                  : platform::text::ToUpper(SpreadSheetText(NamePtr));
}

String SpreadSheetFunctionTypeText(SpreadSheetFunctionType type) {
  const size_t index = static_cast<size_t>(type);
  // The enumerators index the first 13 rows of kCategoryTexts, so both must keep the same order:
  // ftMath is 3 and row 3 is "Math & Trig". Rows 13 and 14 are parameter labels, which this limit
  // keeps from being returned as categories.
  if (index >= 13) return String();
  function_repository_detail::RegisterResources();
  return SpreadSheetText(function_repository_detail::kCategoryTexts[index].Name);
}

// ---- The repository --------------------------------------------------------------------

SpreadSheetFunctionsRepository& SpreadSheetFunctionsRepository::Instance() {
  // The instance is not deleted, so entry pointers held by other static objects stay usable while
  // the process shuts down.
  static SpreadSheetFunctionsRepository* instance = new SpreadSheetFunctionsRepository;
  return *instance;
}

SpreadSheetFunctionsRepository::SpreadSheetFunctionsRepository() {
  using namespace function_repository_detail;
  // This has to come before the entries are made, because UpdateInfo reads each name's text from
  // the resources.
  RegisterResources();
  const auto add = [this](const RecognisedName* begin, const RecognisedName* end,
                          SpreadSheetFunctionType type) {
    for (const RecognisedName* n = begin; n != end; ++n) {
      auto info = std::make_unique<SpreadSheetFunctionInfo>();
      info->NamePtr = NameResource(n->Name);
      info->Token = n->Token;
      info->TypeID = type;
      info->PrefixID = n->Prefixed ? 1 : 0;
      // Proc stays empty, so IsValid is false for these entries: the name is known, but a call to
      // it calculates to ecName.
      info->UpdateInfo(nullptr);
      items_.push_back(std::move(info));
    }
  };
  add(std::begin(kCubeNames), std::end(kCubeNames), SpreadSheetFunctionType::ftCube);
  add(std::begin(kDatabaseNames), std::end(kDatabaseNames), SpreadSheetFunctionType::ftDatabase);
  add(std::begin(kEngineeringNames), std::end(kEngineeringNames),
      SpreadSheetFunctionType::ftEngineering);
}

SpreadSheetFunctionInfo* SpreadSheetFunctionsRepository::Add(
    StringView nameResource, SpreadSheetFunction proc, SpreadSheetFunctionParamInfo paramInfo,
    SpreadSheetFunctionResultKind resultKind, uint16_t token, SpreadSheetFunctionType type,
    StringView descriptionResource, int32_t prefixId, bool availableInContainerControls) {
  const String name = platform::text::ToUpper(SpreadSheetText(nameResource));
  SpreadSheetFunctionInfo* info = nullptr;
  // The search is linear because the list may be unsorted at this point. Finding DSUM from the
  // table means that its entry is filled in place, so pointers already handed out see the new
  // procedure.
  for (auto& item : items_)
    if (item->Name == name) {
      info = item.get();
      break;
    }
  if (!info) {
    items_.push_back(std::make_unique<SpreadSheetFunctionInfo>());
    info = items_.back().get();
  }
  info->AvailableInContainerControls = availableInContainerControls;
  info->DescriptionPtr = String(descriptionResource);
  info->NamePtr = String(nameResource);
  info->PrefixID = prefixId;
  info->Proc = std::move(proc);
  info->ParamInfo = paramInfo;
  info->ResultKind = resultKind;
  info->Token = token;
  info->TypeID = type;
  info->UpdateInfo(nullptr);
  // A new entry sits at the end, outside the name order, so the next GetInfoByName has to sort
  // first.
  sorted_ = false;
  return info;
}

SpreadSheetFunctionInfo* SpreadSheetFunctionsRepository::AddUnknown(StringView name,
                                                                    SpreadSheetFunctionType type) {
  (void)type;  // unknown names are always common ones
  auto info = std::make_unique<SpreadSheetFunctionInfo>();
  // The name is stored as given and no search for an existing entry is made, so adding the same
  // name twice gives two entries.
  info->Name = String(name);
  info->TypeID = SpreadSheetFunctionType::ftCommon;
  info->Token = kNoBiffFunctionToken;
  items_.push_back(std::move(info));
  sorted_ = false;
  // The local info is empty after the move, so the pointer is taken from the list. It survives
  // later growth and sorting, since those move the unique_ptrs and not the entries.
  return items_.back().get();
}

void SpreadSheetFunctionsRepository::Sort() {
  // Being stable, the sort keeps entries with equal names in their present order, and
  // GetInfoByName returns the first of them. Positions used with Item change here.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    return function_repository_detail::CompareFunctionNames(a->Name, b->Name) < 0;
  });
  sorted_ = true;
}

SpreadSheetFunctionInfo* SpreadSheetFunctionsRepository::GetInfoByName(StringView name) {
  // "_xlfn._xlfn.BITAND" is cut to "BITAND" in two rounds. The size must exceed 6, so a bare
  // "_xlfn." is kept and not reduced to an empty name.
  while (name.size() > 6 && core::AsciiEqualsIgnoreCase(name.substr(0, 6), u"_xlfn."))
    name.remove_prefix(6);
  if (!sorted_) Sort();
  auto it =
      std::lower_bound(items_.begin(), items_.end(), name, [](const auto& item, StringView n) {
        return function_repository_detail::CompareFunctionNames(item->Name, n) < 0;
      });
  // lower_bound yields the first name that is not less than the one sought, which may be a
  // different one: "DSUMX" would land on DVAR if that came next. Hence the test for equality.
  if (it == items_.end() ||
      function_repository_detail::CompareFunctionNames((*it)->Name, name) != 0)
    return nullptr;
  return it->get();
}

SpreadSheetFunctionInfo* SpreadSheetFunctionsRepository::GetInfoByID(int32_t id) const {
  // The order is by name, so a number needs a full scan. Many entries share 255, which is why that
  // id finds nothing.
  for (const auto& item : items_)
    if (item->Token == id && id != kNoBiffFunctionToken) return item.get();
  return nullptr;
}

void SpreadSheetFunctionsRepository::Remove(StringView nameResource) {
  const String name = platform::text::ToUpper(SpreadSheetText(nameResource));
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if ((*it)->Name == name) {
      // Erasing keeps the others in order, so sorted_ can stay as it is. The entry is destroyed
      // with its unique_ptr, and pointers to it become invalid.
      items_.erase(it);
      return;
    }
}

void SpreadSheetFunctionsRepository::TranslationChanged(const SpreadSheetFormatSettings* settings) {
  for (auto& item : items_) item->UpdateInfo(settings);
  // New names can change the order, so the list is sorted at once; entry addresses stay the same.
  Sort();
}

bool SpreadSheetFunctionsRepository::HasFunctions(SpreadSheetFunctionType type) const {
  // Entries without a procedure do not count, so ftCube gives false until Add has supplied a
  // procedure for an entry of that type.
  return std::any_of(items_.begin(), items_.end(),
                     [type](const auto& item) { return item->TypeID == type && item->IsValid(); });
}

}  // namespace qv::sheet
