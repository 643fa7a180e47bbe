#include "editor/protection_pages.h"

namespace editor {

TProtectionPages::TProtectionPages(app::TFormModel& Model, app::TMainTimers& Timers,
                                   params::TParameterImage& Image, TPageArea& PageArea,
                                   TValueRows& Rows)
    : FModel(Model), FTimers(Timers), FImage(Image), FArea(PageArea), FRows(Rows) {}

void TProtectionPages::TreeTempClick() {}

void TProtectionPages::TreePresClick() {}

void TProtectionPages::TreeFuelClick() {}

void TProtectionPages::TreeRpmClick() {}

void TProtectionPages::rbD0Click() {}

void TProtectionPages::rbD1Click() {}

void TProtectionPages::rbE0Click() {}

void TProtectionPages::rbE1Click() {}

void TProtectionPages::rbF0Click() {}

void TProtectionPages::RbF1Click() {}

void TProtectionPages::rbMF0Click() {}

void TProtectionPages::rbMF1Click() {}

void TProtectionPages::boiaMeridChange(bool /*Checked*/) {}


}  // namespace editor
