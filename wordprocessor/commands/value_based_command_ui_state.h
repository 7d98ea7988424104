// Command UI states that carry an edit value: the font name a combo box shows, the colour of
// a colour button. A caller writes the chosen value into the state and executes the command
// with it; the command asks the state for the value of its own type.
#pragma once

#include <memory>
#include <utility>

#include "wordprocessor/commands/command.h"

namespace qv::wp {

// The value side of a state; a command finds it with a cast from the state it was given.
template <typename T>
class IValueBasedCommandUIState {
 public:
  virtual ~IValueBasedCommandUIState() = default;
  virtual T Value() const = 0;
  virtual void SetValue(T value) = 0;
};

template <typename T>
class DefaultValueBasedCommandUIState : public DefaultCommandUIState,
                                        public IValueBasedCommandUIState<T> {
 public:
  DefaultValueBasedCommandUIState() = default;
  explicit DefaultValueBasedCommandUIState(T value) : value_(std::move(value)) {}
  T Value() const override { return value_; }
  void SetValue(T value) override { value_ = std::move(value); }

 private:
  T value_{};
};

// Holds an object value: a new object frees the one held; the state frees the last.
template <typename T>
class DefaultObjectValueBasedCommandUIState : public DefaultCommandUIState,
                                              public IValueBasedCommandUIState<T*> {
 public:
  T* Value() const override { return value_.get(); }
  void SetValue(T* value) override {
    if (value != value_.get()) value_.reset(value);
  }

 private:
  std::unique_ptr<T> value_;
};

// The value interface of type T of the state; null when the state has none.
template <typename T>
IValueBasedCommandUIState<T>* AsValueBasedState(ICommandUIState& state) {
  return dynamic_cast<IValueBasedCommandUIState<T>*>(&state);
}

}  // namespace qv::wp
