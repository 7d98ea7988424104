// Code pages of characters over ICU's converters, each character asked once.
#include "platform/text/character_code_page.h"

#include <unicode/ucnv.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace qv::platform::text {

namespace {

// Finds the first code page in this list whose ICU converter can encode a UTF-16 unit. The order
// decides between several matches: "A" gives 1252, while the Cyrillic U+0416 passes 1252 and 1250
// and gives 1251. One process-wide object holds the converters, tries them under a mutex and
// stores each answer, so that a repeated question takes no lock.
constexpr uint32_t kCandidateCodePages[] = {1252, 1250, 1251, 1253, 1254, 1255, 1256,
                                            1257, 1258, 874,  932,  936,  949,  950};

class CodePageConverters {
 public:
  static CodePageConverters& Instance() {
    static CodePageConverters instance;
    return instance;
  }

  // Zero marks a unit not asked yet, which works because no result is zero. Two threads may both
  // work out the same unit, but they store the same value, so relaxed ordering is enough.
  uint32_t CodePageOf(char16_t character) {
    std::atomic<uint16_t>& known = known_[character];
    if (const uint16_t value = known.load(std::memory_order_relaxed)) return value;
    uint32_t result = 1252;
    {
      std::lock_guard lock(mutex_);
      for (size_t i = 0; i < std::size(kCandidateCodePages); ++i)
        if (Maps(converters_[i], character)) {
          result = kCandidateCodePages[i];
          break;
        }
    }
    known.store(static_cast<uint16_t>(result), std::memory_order_relaxed);
    return result;
  }

 private:
  // The first name that opens wins. If none does, the slot stays null and Maps passes over that
  // code page.
  CodePageConverters() {
    for (size_t i = 0; i < std::size(kCandidateCodePages); ++i) {
      const std::string number = std::to_string(kCandidateCodePages[i]);
      for (const std::string& name : {"windows-" + number, "cp" + number, "ibm-" + number}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name.c_str(), &status);
        if (U_SUCCESS(status) && converter) {
          UErrorCode callbackStatus = U_ZERO_ERROR;
          // Makes an unmappable character an error. With ICU's default callback a substitute would
          // be written and the conversion would succeed.
          ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                &callbackStatus);
          ucnv_setFallback(converter, false);
          converters_[i] = converter;
          break;
        }
        if (converter) ucnv_close(converter);
      }
    }
  }
  ~CodePageConverters() {
    for (UConverter* converter : converters_)
      if (converter) ucnv_close(converter);
  }

  static bool Maps(UConverter* converter, char16_t character) {
    // A single surrogate is no character, so it ends with the default 1252.
    if (!converter || (character >= 0xD800 && character <= 0xDFFF)) return false;
    ucnv_resetFromUnicode(converter);
    char bytes[8];
    UErrorCode status = U_ZERO_ERROR;
    const UChar text[1] = {character};
    ucnv_fromUChars(converter, bytes, sizeof bytes, text, 1, &status);
    return U_SUCCESS(status);
  }

  std::mutex mutex_;
  // Owned here and parallel to kCandidateCodePages: the same index names the converter and its
  // number.
  std::array<UConverter*, std::size(kCandidateCodePages)> converters_{};
  // One entry for each UTF-16 unit, all zero at the start.
  std::array<std::atomic<uint16_t>, 0x10000> known_{};
};

}  // namespace

uint32_t CharacterCodePage(char16_t character) {
  return CodePageConverters::Instance().CodePageOf(character);
}

}  // namespace qv::platform::text
