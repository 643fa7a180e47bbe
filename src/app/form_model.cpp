#include "app/form_model.h"

#include <stdexcept>

namespace app {

TControl& TFormModel::Declare(const std::string& Name, const TControl& Initial) {
  ++FTouches;
  auto [It, Inserted] = FControls.try_emplace(Name, Initial);
  if (!Inserted) It->second = Initial;
  return It->second;
}

TControl& TFormModel::operator[](const std::string& Name) {
  ++FTouches;
  auto It = FControls.find(Name);
  if (It == FControls.end()) throw std::out_of_range("no control named " + Name);
  return It->second;
}

const TControl& TFormModel::operator[](const std::string& Name) const {
  auto It = FControls.find(Name);
  if (It == FControls.end()) throw std::out_of_range("no control named " + Name);
  return It->second;
}

}  // namespace app
