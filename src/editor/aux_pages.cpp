#include "editor/aux_pages.h"

namespace editor {

TAuxPages::TAuxPages(app::TFormModel& Model, app::TToolBar& ToolBar, const app::TStartTexts& Texts,
                     params::TParameterImage& Image, TPageArea& PageArea, TValueRows& Rows)
    : FModel(Model), FToolBar(ToolBar), FTexts(Texts), FImage(Image), FArea(PageArea), FRows(Rows) {}

void TAuxPages::fillEaux() {}

void TAuxPages::fillSaux() {}

void TAuxPages::fillMotors() {}

void TAuxPages::TreeEaClick(int /*k*/) {}

void TAuxPages::TreeSaClick(int /*k*/) {}

void TAuxPages::earb0Click(int /*TabOrder*/) {}

void TAuxPages::rbLog0Click() {}

void TAuxPages::rbLog1Click() {}


}  // namespace editor
