/*
 * Keeps the start page's web view in step with the connection. FormCreate loads the first address
 * into a hidden view; each timer tick then compares the wanted state with the model and writes
 * only differences, with semConexao carrying the previous result.
 */
#include "factory/start_page.h"

#include <cstdlib>
#include <utility>

namespace factory {

namespace {
std::string Environment(const char* Name, const std::string& Default) {
  const char* V = std::getenv(Name);
  // A variable that is set but empty counts as unset, which avoids an address without a host.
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
  // The handler captures this, so the page must outlive the timer's use of it.
  internetCheck.OnTimer = [this] { internetCheckTimer(); };
}

void TStartPage::FormCreate() {
  auto& View = FModel["WebBrowser1"];
  View.Visible = false;
  if (View.Text.empty() && !semConexao) View.Text = Addresses.StartPage;
}

void TStartPage::internetCheckTimer() {
  const bool Connected = Online && Online();
  // Read without touching: an idle check that changes nothing must not make the window look.
  const app::TControl& Now = std::as_const(FModel)["WebBrowser1"];
  std::string Address = Now.Text;
  if (!Connected) {
    Address.clear();
  } else if (semConexao) {
    Address = Addresses.HomePage;
  }
  if (Now.Visible != Connected || Now.Text != Address) {
    auto& View = FModel["WebBrowser1"];
    View.Visible = Connected;
    View.Text = Address;
  }
  // Updated last, because the choice of address above needs the previous check's result.
  semConexao = !Connected;
}

}  // namespace factory
