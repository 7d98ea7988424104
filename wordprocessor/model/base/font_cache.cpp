// The font module (installed families, their character sets, the loader thread), the font
// caches and their managers.
#include "wordprocessor/model/base/font_cache.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <thread>

#include "core/exception.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_tables.h"
#include "platform/text/case_mapping.h"
#include "platform/text/character_code_page.h"
#include "platform/threading/fault_report.h"
#include "wordprocessor/model/formatting/character_formatting.h"

namespace qv::wp {

namespace fonts = platform::fonts;

namespace {

// The program's knowledge of installed fonts, guarded by the font lock (re-entrant: a
// character set is made while it is held).
class FontModule {
 public:
  // The function-local static is built once even when several threads arrive together, and its
  // destructor stops and joins the loader at program end.
  static FontModule& Instance() {
    static FontModule module;
    return module;
  }

  std::recursive_mutex& Lock() { return lock_; }

  // Both under the font lock.
  const TrueTypeFontInfo* FindTrueTypeFont(const core::String& upperName) const {
    // Entries are not removed and each info sits behind its own pointer, so the address given out
    // stays valid when the map grows. Names must arrive upper-cased, as the keys are.
    const auto found = trueTypeFonts_.find(upperName);
    return found == trueTypeFonts_.end() ? nullptr : found->second.get();
  }
  const FontCharacterSet* FindCharacterSet(const core::String& upperName) const {
    const auto found = characterSetIndexes_.find(upperName);
    return found == characterSetIndexes_.end() ? nullptr
                                               : characterSets_[found->second].second.get();
  }
  void AddCharacterSet(const core::String& upperName, std::unique_ptr<FontCharacterSet> set) {
    // Replacing a set destroys the old one, and pointers from FindCharacterSet would dangle. Both
    // callers therefore look the name up first, under the same hold of the font lock.
    if (const auto found = characterSetIndexes_.find(upperName);
        found != characterSetIndexes_.end()) {
      characterSets_[found->second].second = std::move(set);
      return;
    }
    characterSetIndexes_.emplace(upperName, characterSets_.size());
    characterSets_.emplace_back(upperName, std::move(set));
    // Published only after the entry is in place. A replaced set leaves the count as it was, so
    // substitutes kept against that count are dropped only when a new name is added.
    characterSetCount_.store(characterSets_.size(), std::memory_order_release);
  }
  // In the table's own order: the order of addition.
  const std::vector<std::pair<core::String, std::unique_ptr<FontCharacterSet>>>& CharacterSets()
      const {
    return characterSets_;
  }
  // Atomic, so that FindSubstituteFont can compare table sizes while it holds its own mutex and
  // not the font lock.
  size_t CharacterSetCount() const { return characterSetCount_.load(std::memory_order_acquire); }
  // Needs the font lock. The pairs carry each info's own name, not the upper-cased key, and the
  // infos stay owned by this module.
  std::vector<std::pair<core::String, const TrueTypeFontInfo*>> TrueTypeFonts() const {
    std::vector<std::pair<core::String, const TrueTypeFontInfo*>> result;
    for (const auto& [key, info] : trueTypeFonts_)
      result.emplace_back(info->FontName(), info.get());
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return result;
  }

  // Starts the loader when it is not running or done.
  void StartLoader() {
    // The new thread takes this mutex only at its end, so it can be started while the mutex is
    // held.
    std::lock_guard lock(stateMutex_);
    if (loaderStarted_) return;
    loaderStarted_ = true;
    loaderDone_ = false;
    terminate_ = false;
    loader_ = std::thread([this] { RunLoader(); });
  }
  void WaitForLoader() {
    // StartLoader has released the state mutex by the time it returns; the mutex is not
    // re-entrant, so calling it after the lock below would deadlock.
    StartLoader();
    std::unique_lock lock(stateMutex_);
    // The predicate covers a loader that finished before the wait began as well as spurious
    // wake-ups.
    loaderDoneChanged_.wait(lock, [this] { return loaderDone_; });
  }

 private:
  FontModule() { StartLoader(); }
  ~FontModule() {
    {
      std::lock_guard lock(stateMutex_);
      // The loader tests this flag before each family, so the join waits for the family in hand
      // and not for the rest of the list. Without the join, destroying a running thread would end
      // the program.
      terminate_ = true;
    }
    if (loader_.joinable()) loader_.join();
  }

  bool Running() const { return !terminate_.load(std::memory_order_relaxed); }

  // Lists every installed outline family and makes each one's character set; holds the font
  // lock for its whole run. A failure ends the list where it came (the fonts listed so far
  // stay) and is reported; the waiters are released either way.
  void RunLoader() {
    const auto started = std::chrono::steady_clock::now();
    std::exception_ptr error;
    try {
      LoadFonts();
    } catch (...) {
      error = std::current_exception();
    }
    platform::threading::ReportFault(nullptr, std::move(error));
    // The flag is set under the mutex the waiters use; otherwise a waiter could test it, miss the
    // notification and sleep on.
    std::lock_guard lock(stateMutex_);
    loaderSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    loaderDone_ = true;
    loaderDoneChanged_.notify_all();
  }

  void LoadFonts() {
    {
      // Held over both passes, so another thread that asks about a family during the run blocks
      // until the lists are complete.
      std::lock_guard lock(lock_);
      std::vector<std::pair<core::String, std::shared_ptr<const fonts::FontFace>>> faces;
      for (const fonts::InstalledFamily& family : fonts::ListInstalledOutlineFamilies()) {
        if (!Running()) break;
        // A leading '@' marks the vertical-writing variant of a family on Windows, which is not
        // listed as a family of its own.
        if (family.Name.empty() || family.Name[0] == u'@') continue;
        const core::String key = FontCache::UpperCaseFaceName(family.Name);
        // Names that differ only in case share one key; the first one listed keeps its spelling
        // and type.
        if (trueTypeFonts_.count(key)) continue;
        std::shared_ptr<const fonts::FontFace> face = fonts::FontFace::Open(family.Face);
        int32_t type = TrueTypeFontInfo::kTrueTypeFontType;
        // A face that did not open is still recorded as installed, but without the symbol flag,
        // and the second pass gives it no character set.
        if (face && IsSymbolFace(*face)) type += TrueTypeFontInfo::kSymbolFlag;
        if (family.FixedPitch) type += TrueTypeFontInfo::kFixedPitchFlag;
        trueTypeFonts_.emplace(key, std::make_unique<TrueTypeFontInfo>(family.Name, type));
        faces.emplace_back(key, std::move(face));
      }
      // The second pass reads the tables of the faces opened above. A stop between the passes
      // leaves families that are known as installed but have no character set.
      for (const auto& [key, face] : faces) {
        if (!Running()) break;
        if (FindCharacterSet(key) || !face) continue;
        fonts::HeadTable head;
        // A face without a readable head table gets no set here. A missing OS/2 table is milder:
        // the set is still made, with a zeroed PANOSE.
        if (!fonts::ReadHeadTable(face->GetTable(fonts::kHeadTag), head)) continue;
        fonts::Os2Table os2;
        Panose panose{};
        if (fonts::ReadOs2Table(face->GetTable(fonts::kOs2Tag), os2)) panose = os2.Panose;
        AddCharacterSet(key, std::make_unique<FontCharacterSet>(
                                 FontInfo::GetFontUnicodeRanges(face.get()), panose));
      }
    }
  }

 public:
  double LoaderSeconds() {
    std::lock_guard lock(stateMutex_);
    return loaderDone_ ? loaderSeconds_ : 0;
  }

 private:
  static bool IsSymbolFace(const fonts::FontFace& face) {
    fonts::Os2Table os2;
    // Version 0 of the OS/2 table has no code page fields, hence the version test. Bit 31 of the
    // first range is the symbol character set.
    return fonts::ReadOs2Table(face.GetTable(fonts::kOs2Tag), os2) && os2.Version >= 1 &&
           (os2.CodePageRange[0] & 0x80000000u) != 0;
  }

  std::recursive_mutex lock_;
  std::unordered_map<core::String, std::unique_ptr<TrueTypeFontInfo>> trueTypeFonts_;
  // The vector keeps the order of addition, which settles ties in FindSubstituteFont, while the
  // index map gives lookup by name. Both grow together in AddCharacterSet, so a stored index must
  // keep pointing at its own name.
  std::vector<std::pair<core::String, std::unique_ptr<FontCharacterSet>>> characterSets_;
  std::unordered_map<core::String, size_t> characterSetIndexes_;
  std::atomic<size_t> characterSetCount_{0};

  // Guards the loader's start and finish state. It is separate from the font lock because the
  // loader holds that one for its whole listing.
  std::mutex stateMutex_;
  std::condition_variable loaderDoneChanged_;
  std::thread loader_;
  bool loaderStarted_ = false;
  bool loaderDone_ = false;
  double loaderSeconds_ = 0;
  std::atomic<bool> terminate_{false};
};

// The loader starts with the program, before any cache is asked for.
[[maybe_unused]] const bool kFontLoaderStarted = (FontModule::Instance(), true);

// The ELF hash of the upper-cased name over its UTF-16 units: the high half of a key's hash.
uint32_t ElfHash(core::StringView name) {
  uint32_t h = 0;
  for (const char16_t unit : name) {
    h = (h << 4) + unit;
    // The top four bits are folded into bits 4 to 7 and then cleared, so the result stays below
    // 2^28. For "AB" nothing is folded: 0x41, then 0x410 + 0x42 = 0x452.
    if (const uint32_t g = h & 0xF0000000u) {
      h ^= g >> 24;
      h &= ~g;
    }
  }
  return h;
}

// The candidate of a code page for faces that are not installed.
const char16_t* CodePageCandidate(uint32_t codePage) {
  // The names are upper-cased because they are looked up directly as table keys. 1251 gives TIMES
  // NEW ROMAN, while 1260 gives null and leaves the choice to the PANOSE search.
  switch (codePage) {
    case 874:
      return u"TAHOMA";
    case 932:
      return u"MS MINCHO";
    case 936:
      return u"MS SONG";
    case 949:
      return u"GULIMCHE";
    case 950:
      return u"NEW MINGLIU";
    default:
      return codePage >= 1250 && codePage <= 1259 ? u"TIMES NEW ROMAN" : nullptr;
  }
}

}  // namespace

// Face names.

core::String FontCache::UpperCaseFaceName(core::StringView name) {
  core::String result(name);
  bool ascii = true;
  for (char16_t& c : result) {
    if (c >= u'a' && c <= u'z')
      c = static_cast<char16_t>(c - u'a' + u'A');
    else if (c >= 0x80)
      ascii = false;
  }
  // One unit of 0x80 or above discards the partly converted copy, and the whole original name goes
  // through the full case mapping.
  return ascii ? result : platform::text::ToUpperBuffer(name);
}

// The caller must upper-case the name first: "Arial" is not found where "ARIAL" is.
bool FontCache::IsInstalledTrueTypeFamily(const core::String& upperCasedName) {
  FontModule& module = FontModule::Instance();
  std::lock_guard lock(module.Lock());
  return module.FindTrueTypeFont(upperCasedName) != nullptr;
}

void FontCache::CheckInitialize() {
  FontModule::Instance().WaitForLoader();
}

double FontCache::LoaderRunSeconds() {
  return FontModule::Instance().LoaderSeconds();
}

std::vector<std::pair<core::String, const TrueTypeFontInfo*>>
FontCache::CreateSystemTrueTypeFonts() {
  // The wait comes before the font lock is taken. In the other order the loader could not get the
  // lock to finish, and both threads would hang.
  CheckInitialize();
  FontModule& module = FontModule::Instance();
  std::lock_guard lock(module.Lock());
  return module.TrueTypeFonts();
}

// Caches.

size_t FontCache::KeyHash::operator()(const Key& key) const {
  // The name's hash fills the high 32 bits and the packed script, style and size the low ones.
  // Collisions are harmless, since key equality compares the full name and bits.
  return std::hash<uint64_t>()((static_cast<uint64_t>(ElfHash(key.Name)) << 32) | key.Bits);
}

FontCache::FontCache(DocumentLayoutUnit unit, float dpi, bool useOfficeFonts)
    : unit_(unit),
      dpi_(dpi),
      useOfficeFonts_(useOfficeFonts),
      unitConverter_(DocumentLayoutUnitConverter::CreateConverter(unit, dpi)),
      blocks_(new std::atomic<const FontInfo**>[kMaxBlocks]) {
  // Null marks a block that Append has not allocated yet.
  for (int32_t i = 0; i < kMaxBlocks; ++i) blocks_[i].store(nullptr, std::memory_order_relaxed);
  measurer_ = CreateMeasurer(unitConverter_.get());
  CheckInitialize();
}

FontCache::~FontCache() {
  // Only the pointer arrays are freed here; the font infos belong to owned_.
  for (int32_t i = 0; i < kMaxBlocks; ++i) delete[] blocks_[i].load(std::memory_order_relaxed);
}

std::unique_ptr<FontInfoMeasurer> FontCache::CreateMeasurer(
    const DocumentLayoutUnitConverter* converter) {
  return std::make_unique<FontInfoMeasurer>(converter);
}

const FontInfo& FontCache::GetItem(int32_t index) const {
  // The acquiring read of the count pairs with the releasing store in Append: an index below the
  // count has its block and slot already written.
  if (index < 0 || index >= Count())
    throw core::ArgumentOutOfRangeException(u"Font index " + core::IntToStr(index) +
                                            u" is outside the font cache");
  // The high bits choose the block and the low eight the slot: index 600 is block 2, slot 88.
  return *blocks_[index >> kBlockBits].load(std::memory_order_acquire)[index & (kBlockSize - 1)];
}

// The caller must hold the cache's lock exclusively, since two appends at once would take the same
// index. The limit is 8192 blocks of 256, or 2,097,152 fonts.
void FontCache::Append(std::unique_ptr<FontInfo> fontInfo) {
  const int32_t index = Count();
  if (index >= kMaxBlocks * kBlockSize)
    throw core::InvalidOperationException(u"The font cache is full");
  const FontInfo** block = blocks_[index >> kBlockBits].load(std::memory_order_relaxed);
  if (!block) {
    block = new const FontInfo*[kBlockSize]();
    blocks_[index >> kBlockBits].store(block, std::memory_order_release);
  }
  block[index & (kBlockSize - 1)] = fontInfo.get();
  owned_.push_back(std::move(fontInfo));
  // Raised last, because readers without a lock take the count as proof that the slot is filled.
  count_.store(index + 1, std::memory_order_release);
}

int32_t FontCache::CalcFontIndexCore(const core::String& fontName, int32_t size,
                                     CharacterFormattingScript script, FontCacheStyle style,
                                     int32_t baseIndex) {
  // Script takes the lowest two bits, style the next four and size the rest. Size 24 with style
  // value 1 and script value 0 packs to 24 * 64 + 4 = 1540.
  Key key{UpperCaseFaceName(fontName), static_cast<uint32_t>(script) |
                                           (static_cast<uint32_t>(style) << 2) |
                                           (static_cast<uint32_t>(size) << 6)};
  {
    std::shared_lock lock(mutex_);
    if (const auto found = indexes_.find(key); found != indexes_.end()) return found->second;
  }
  std::unique_lock lock(mutex_);
  // Looked up again because another thread may have added the font between the release of the
  // shared lock and this exclusive one; without it the same font could get two indexes.
  if (const auto found = indexes_.find(key); found != indexes_.end()) return found->second;
  auto fontInfo =
      std::make_unique<FontInfo>(*measurer_, fontName, size, style, true, useOfficeFonts_);
  if (baseIndex >= 0) {
    // GetItem takes no lock, so it can be called while the exclusive lock is held.
    const FontInfo& base = GetItem(baseIndex);
    if (script == CharacterFormattingScript::Subscript)
      fontInfo->CalculateSubscriptOffset(base);
    else
      fontInfo->CalculateSuperscriptOffset(base);
    fontInfo->SetBaseFontIndex(baseIndex);
  }
  // Recorded under the same lock as the new font, so a face with any indexed font also has a
  // charset entry, on which GetCharsetByFontName relies. It must come before the key is moved away
  // below.
  charsets_[key.Name] = fontInfo->Charset();
  const int32_t index = Count();
  Append(std::move(fontInfo));
  indexes_.emplace(std::move(key), index);
  return index;
}

int32_t FontCache::CalcNormalFontIndex(const core::String& fontName,
                                       int32_t doubleFontSizeInFontUnits, FontCacheStyle style) {
  return CalcFontIndexCore(fontName, doubleFontSizeInFontUnits, CharacterFormattingScript::Normal,
                           style, -1);
}

int32_t FontCache::CalcFontIndex(const core::String& fontName, int32_t doubleFontSize,
                                 FontCacheStyle style, CharacterFormattingScript script) {
  const int32_t size = unitConverter_->PointsToFontUnits(doubleFontSize);
  if (script == CharacterFormattingScript::Normal)
    return CalcNormalFontIndex(fontName, size, style);
  // The normal font is made first, because the script size and offset are taken from it. The
  // reference to it survives later appends, as the infos themselves do not move.
  const int32_t base =
      CalcFontIndexCore(fontName, size, CharacterFormattingScript::Normal, style, -1);
  const FontInfo& baseFont = GetItem(base);
  const core::Size scriptSize = script == CharacterFormattingScript::Subscript
                                    ? baseFont.SubscriptSize()
                                    : baseFont.SuperscriptSize();
  const int32_t small =
      static_cast<int32_t>(std::nearbyint(unitConverter_->FontSizeScale() * scriptSize.Height));
  // Sizes are passed doubled, hence the factor 2. With the default rounding mode halves go to the
  // even number: a scaled height of 7.5 becomes 8 and is passed as 16.
  return CalcFontIndexCore(fontName, 2 * small, script, style, base);
}

int32_t FontCache::GetCharsetByFontName(const core::String& fontName) {
  const core::String upper = UpperCaseFaceName(fontName);
  {
    std::shared_lock lock(mutex_);
    if (const auto found = charsets_.find(upper); found != charsets_.end()) return found->second;
  }
  // The shared lock is already released here, as CalcFontIndex may need the same mutex
  // exclusively. Whether it finds or creates the font, the charset entry exists afterwards.
  CalcFontIndex(upper, 24, FontCacheStyle::Regular, CharacterFormattingScript::Normal);
  std::shared_lock lock(mutex_);
  return charsets_.at(upper);
}

const FontCharacterSet* FontCache::GetFontCharacterSet(const core::String& fontName) {
  const core::String upper = UpperCaseFaceName(fontName);
  FontModule& module = FontModule::Instance();
  // Held from the lookup to the insertion, so two threads cannot both add the face. A new set also
  // raises the count that FindSubstituteFont checks, which drops its kept answers.
  std::lock_guard lock(module.Lock());
  if (const FontCharacterSet* set = module.FindCharacterSet(upper)) return set;
  const FontInfo probe(*measurer_, fontName, 20, FontCacheStyle::Regular, true, useOfficeFonts_);
  module.AddCharacterSet(
      upper, std::make_unique<FontCharacterSet>(FontInfo::GetFontUnicodeRanges(probe.Face().get()),
                                                probe.Panose()));
  return module.FindCharacterSet(upper);
}

core::String FontCache::FindSubstituteFont(const core::String& sourceFontName, char16_t character,
                                           const FontCharacterSet*& characterSet) {
  const core::String upperSource = UpperCaseFaceName(sourceFontName);
  FontModule& module = FontModule::Instance();
  core::String key = upperSource;
  // The zero unit separates the name from the character in the joined key.
  key.push_back(u'\0');
  key.push_back(character);
  {
    std::lock_guard lock(substitutesMutex_);
    // A set added since the answers were found may hold a nearer face, so all of them are dropped.
    if (substitutesForSets_ != module.CharacterSetCount()) {
      substitutes_.clear();
      substitutesForSets_ = module.CharacterSetCount();
    }
    if (const auto found = substitutes_.find(key); found != substitutes_.end()) {
      // The caller's pointer is written only when the code page step found a set; otherwise it
      // keeps the value it came with.
      if (found->second.Set) characterSet = found->second.Set;
      // An empty face means nothing had the character; the source name is then returned in the
      // caller's own spelling.
      return found->second.Face.empty() ? sourceFontName : found->second.Face;
    }
  }
  Substitute answer{{}, nullptr};
  {
    // The substitutes mutex is released before the font lock is taken, so the two are not held
    // together here.
    std::lock_guard lock(module.Lock());
    if (!module.FindTrueTypeFont(upperSource)) {
      const char16_t* candidate = CodePageCandidate(FontLink::GetCharCodePage(character));
      if (candidate && module.FindTrueTypeFont(candidate)) {
        if (const FontCharacterSet* set = module.FindCharacterSet(candidate)) {
          // The set is recorded before the character test, so characterSet can name the
          // candidate's set even when the face comes from the search below.
          answer.Set = set;
          if (set->ContainsChar(character)) answer.Face = candidate;
        }
      }
    }
    if (answer.Face.empty()) {
      const FontCharacterSet* reference = module.FindCharacterSet(upperSource);
      int32_t best = INT32_MAX;
      for (const auto& [name, set] : module.CharacterSets()) {
        if (!set->ContainsChar(character)) continue;
        // Without a set for the source face every distance is 0, so the first face in order of
        // addition that has the character wins.
        const int32_t distance =
            reference ? FontCharacterSet::CalculatePanoseDistance(*reference, *set) : 0;
        // The strict comparison keeps the earlier face on a tie: distances 40, 12, 12 choose the
        // second.
        if (distance < best) {
          best = distance;
          answer.Face = name;
          if (best == 0) break;
        }
      }
    }
  }
  if (answer.Set) characterSet = answer.Set;
  std::lock_guard lock(substitutesMutex_);
  // Kept only while the recorded count equals the table's present size. If another thread has
  // stored the same key meanwhile, emplace leaves that entry alone.
  if (substitutesForSets_ == module.CharacterSetCount()) substitutes_.emplace(key, answer);
  return answer.Face.empty() ? sourceFontName : answer.Face;
}

bool FontCache::ShouldUseDefaultFontToDrawInvisibleCharacter(const FontInfo& fontInfo,
                                                             char16_t character) const {
  return fontInfo.CanDrawCharacter(UnicodeRangeInfo::Instance(), character);
}

// Managers.

namespace {

FontCache* FindOrCreateCache(std::vector<std::unique_ptr<FontCache>>& caches,
                             DocumentLayoutUnit unit, float dpi, bool office) {
  // One mutex serves both lists. It stays held while a cache is built, so simultaneous requests
  // cannot create duplicates, but they also wait for the font loader with it.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const std::unique_ptr<DocumentLayoutUnitConverter> probe =
      DocumentLayoutUnitConverter::CreateConverter(unit, dpi);
  // Caches are matched by equal converters, not by comparing unit and resolution directly. The
  // office flag is not compared, so each list must always be asked with the same flag.
  for (const auto& cache : caches)
    if (cache->UnitConverter().Equals(probe.get())) return cache.get();
  caches.push_back(std::make_unique<FontCache>(unit, dpi, office));
  return caches.back().get();
}

}  // namespace

FontCache* FontCacheManager::GetFontCache(DocumentLayoutUnit unit, float dpi) {
  return GetOfficeFontCache(unit, dpi);
}

FontCache* FontCacheManager::GetOfficeFontCache(DocumentLayoutUnit unit, float dpi) {
  static std::vector<std::unique_ptr<FontCache>> caches;
  return FindOrCreateCache(caches, unit, dpi, true);
}

FontCache* FontCacheManager::GetVCLFontCache(DocumentLayoutUnit unit, float dpi) {
  // A list apart from the office one: a font index from one cache means nothing in a cache of the
  // other list.
  static std::vector<std::unique_ptr<FontCache>> caches;
  return FindOrCreateCache(caches, unit, dpi, false);
}

uint32_t FontLink::GetCharCodePage(char16_t character) {
  return platform::text::CharacterCodePage(character);
}

}  // namespace qv::wp
