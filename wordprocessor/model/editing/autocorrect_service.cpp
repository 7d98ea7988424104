// The program's spell checker registration.
#include "wordprocessor/model/editing/autocorrect_service.h"

namespace qv::wp {

namespace {
ISpellChecker* globalSpellChecker = nullptr;
}  // namespace

ISpellChecker* GetGlobalSpellChecker() {
  return globalSpellChecker;
}

void SetGlobalSpellChecker(ISpellChecker* spellChecker) {
  globalSpellChecker = spellChecker;
}

}  // namespace qv::wp
