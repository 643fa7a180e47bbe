#include "factory/start_page.h"

#include <cstdlib>

namespace factory {

namespace {
std::string Environment(const char* Name, const std::string& Default) {
  const char* V = std::getenv(Name);
  return V && *V ? V : Default;
}
}  // namespace

TWebAddresses WebAddressesFromEnvironment() {
  const std::string Host = Environment("TORVAN_WEB_HOST", "www.torvan.com.br");
  const std::string Home = Environment("TORVAN_HOME_HOST", Host);
  return {"https://" + Host + "/teste_controladores_torvan/Slide_sem_Java/carrossel.html",
          "https://" + Home + "/"};
}

TStartPage::TStartPage(app::TFormModel& Model, loop::TTimer& internetCheck,
                       TWebAddresses AAddresses)
    : Addresses(std::move(AAddresses)), FModel(Model) {
  internetCheck.OnTimer = [this] { internetCheckTimer(); };
}

void TStartPage::FormCreate() {
  auto& View = FModel["WebBrowser1"];
  View.Visible = false;
  if (View.Text.empty() && !semConexao) View.Text = Addresses.StartPage;
}

void TStartPage::internetCheckTimer() {
  auto& View = FModel["WebBrowser1"];
  if (Online && Online()) {
    View.Visible = true;
    if (semConexao) View.Text = Addresses.HomePage;
    semConexao = false;
  } else {
    View.Visible = false;
    View.Text.clear();
    semConexao = true;
  }
}

}  // namespace factory
