// The font data storage: registration data by font with a one-entry fast path, purged when
// too many fonts are queued, shared with the renderers that draw with them.
#include "pdf/fonts/font_data_storage.h"

#include <algorithm>
#include <vector>

#include "pdf/fonts/font_registrator.h"

namespace qv::pdf {

PDFFontRegistration::PDFFontRegistration() = default;
PDFFontRegistration::~PDFFontRegistration() = default;

PDFFontDataStorage::PDFFontDataStorage(core::String folder, const PDFFontSubstitutionHelper* helper)
    : folderName_(std::move(folder)), helper_(helper) {}

PDFFontDataStorage::~PDFFontDataStorage() {
  Clear();
}

std::unique_ptr<PDFFontCustomRegistrator> PDFFontDataStorage::CreateRegistrator(
    const PDFCustomFont& font) {
  // A Type 3 font's glyphs are procedures: there is no program to register.
  if (dynamic_cast<const PDFType3Font*>(&font)) return nullptr;
  return PDFFontCustomRegistrator::CreateRegistrator(helper_, font, folderName_);
}

PDFFontRegistrationPtr PDFFontDataStorage::Add(PDFCustomFont& font) {
  std::lock_guard lock(lock_);
  if (&font == lastRegisteredFont_ && lastRegisteredFontData_) return lastRegisteredFontData_;
  if (const auto it = dictionary_.find(&font); it != dictionary_.end()) {
    lastRegisteredFont_ = &font;
    lastRegisteredFontData_ = it->second;
    return it->second;
  }
  auto registration = std::make_shared<PDFFontRegistration>();
  std::unique_ptr<PDFFontCustomRegistrator> registrator = CreateRegistrator(font);
  if (registrator) {
    registration->Data = registrator->Register();
    // The registrator stays only while the data name the program it registered.
    if (registration->Data.Registrator == registrator.get())
      registration->Registrator = std::move(registrator);
  } else {
    registration->Data = PDFFontRegistrationData::Create(
        font.Name(), font.Weight(), font.Italic(), dynamic_cast<PDFType3Font*>(&font) != nullptr,
        false, font.PitchAndFamily(), nullptr);
  }
  registrator.reset();
  AddToCache(font, registration);
  lastRegisteredFont_ = &font;
  lastRegisteredFontData_ = std::move(registration);
  return lastRegisteredFontData_;
}

void PDFFontDataStorage::AddToCache(PDFCustomFont& font, PDFFontRegistrationPtr data) {
  if (queue_.size() > kMaxQueuedFonts)
    while (!queue_.empty()) DeleteLocked(queue_.front());
  if (font.Number() > 0) byNumber_[font.Number()] = &font;
  dictionary_[&font] = std::move(data);
  queue_.push_back(&font);
  font.AddListener(this);
}

PDFCustomFont* PDFFontDataStorage::TryGetValue(int32_t number) {
  std::lock_guard lock(lock_);
  const auto it = byNumber_.find(number);
  return it == byNumber_.end() ? nullptr : it->second;
}

void PDFFontDataStorage::Delete(PDFCustomFont& font) {
  std::lock_guard lock(lock_);
  DeleteLocked(&font);
}

void PDFFontDataStorage::DeleteLocked(PDFCustomFont* font) {
  const auto it = dictionary_.find(font);
  if (it == dictionary_.end()) {
    std::erase(queue_, font);
    return;
  }
  if (font == lastRegisteredFont_) {
    lastRegisteredFont_ = nullptr;
    lastRegisteredFontData_.reset();
  }
  // The font may be in its destructor: only its address and listeners are used.
  font->RemoveListener(this);
  dictionary_.erase(it);
  for (auto number = byNumber_.begin(); number != byNumber_.end();)
    number = number->second == font ? byNumber_.erase(number) : std::next(number);
  std::erase(queue_, font);
}

void PDFFontDataStorage::Clear() {
  // The registrations are released after the lock: a renderer still holding one keeps it.
  std::vector<PDFFontRegistrationPtr> released;
  std::lock_guard lock(lock_);
  for (auto& [font, data] : dictionary_) {
    font->RemoveListener(this);
    released.push_back(std::move(data));
  }
  dictionary_.clear();
  byNumber_.clear();
  queue_.clear();
  lastRegisteredFont_ = nullptr;
  lastRegisteredFontData_.reset();
}

size_t PDFFontDataStorage::Count() {
  std::lock_guard lock(lock_);
  return dictionary_.size();
}

void PDFFontDataStorage::SharedObjectDestroyed(PDFObject* object) {
  std::lock_guard lock(lock_);
  for (const auto& [font, data] : dictionary_)
    if (static_cast<PDFObject*>(font) == object) {
      DeleteLocked(font);
      return;
    }
}

}  // namespace qv::pdf
