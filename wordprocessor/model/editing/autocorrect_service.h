// The service that corrects the word just finished while the user types: the model asks it
// at the end of an update that carries the autocorrect action. The editor control
// registers one; without it nothing is corrected.
#pragma once

#include <memory>

#include "core/strings.h"

namespace qv::wp {

// A proposed correction: the word's text and what replaces it; null for no correction.
class AutoCorrectInfo {
 public:
  virtual ~AutoCorrectInfo() = default;
  bool IsNull() const { return isNull_; }
  void SetIsNull(bool value) { isNull_ = value; }
  const core::String& Text() const { return text_; }
  void SetText(const core::String& value) { text_ = value; }
  const core::String& ReplaceWith() const { return replaceWith_; }
  void SetReplaceWith(const core::String& value) { replaceWith_ = value; }

 private:
  bool isNull_ = false;
  core::String text_;
  core::String replaceWith_;
};

class IAutoCorrectService {
 public:
  virtual ~IAutoCorrectService() = default;
  // The correction at the caret; null or an info that IsNull for none.
  virtual std::unique_ptr<AutoCorrectInfo> CalculateAutoCorrectInfo() = 0;
  virtual void ApplyAutoCorrectInfo(const AutoCorrectInfo& info) = 0;
};

}  // namespace qv::wp
