// The base of every field kind: the object a field's code creates, which calculates the
// field's value. A field holds the one its prepare pass made until the next calculation.
#pragma once

namespace qv::wp {

class CustomCalculatedField {
 public:
  CustomCalculatedField() = default;
  CustomCalculatedField(const CustomCalculatedField&) = delete;
  CustomCalculatedField& operator=(const CustomCalculatedField&) = delete;
  virtual ~CustomCalculatedField() = default;
};

class CalculatedFieldBase : public CustomCalculatedField {};

}  // namespace qv::wp
