/*
 * Finds controls by name and journals each one handed out for change. Declare and the non-const
 * lookup pass through Touch; the const lookup leaves the journal alone.
 */
#include "app/form_model.h"

#include <stdexcept>

namespace app {

void TFormModel::Touch(TEntry It) {
  ++FTouches;
  auto [Last, Inserted] = FLastTouch.try_emplace(&It->second, FTouches);
  if (!Inserted) {
    // The old number must go first, so a control stands once, under its latest touch: touched at 1
    // and 5, it remains only at 5.
    FByTouch.erase(Last->second);
    Last->second = FTouches;
  }
  FByTouch.emplace(FTouches, It);
}

TControl& TFormModel::Declare(const std::string& Name, const TControl& Initial) {
  auto [It, Inserted] = FControls.try_emplace(Name, Initial);
  if (!Inserted) It->second = Initial;
  Touch(It);
  return It->second;
}

TControl& TFormModel::operator[](const std::string& Name) {
  auto It = FControls.find(Name);
  if (It == FControls.end()) throw std::out_of_range("no control named " + Name);
  Touch(It);
  return It->second;
}

const TControl& TFormModel::operator[](const std::string& Name) const {
  auto It = FControls.find(Name);
  if (It == FControls.end()) throw std::out_of_range("no control named " + Name);
  return It->second;
}

}  // namespace app
