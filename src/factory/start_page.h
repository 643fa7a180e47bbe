#pragma once

#include <functional>
#include <string>

#include "app/form_model.h"
#include "loop/timer.h"

namespace factory {

// Where the start page's web view goes: the maker's slide show at start, the maker's home
// page after the PC has come back on-line.
struct TWebAddresses {
  std::string StartPage;
  std::string HomePage;
};
// From TORVAN_WEB_HOST (the host of the slide show, default www.torvan.com.br) and
// TORVAN_HOME_HOST (the host of the home page, default the same host).
TWebAddresses WebAddressesFromEnvironment();

// The start page's web view follows the PC's connection: a 2-second check shows it while
// there is one and hides and empties it while there is none; coming back on-line loads the
// home page. The view itself is the window's, made the first time it is to be shown, so
// a PC that is never on-line never starts a browser engine.
class TStartPage {
 public:
  TStartPage(app::TFormModel& Model, loop::TTimer& internetCheck, TWebAddresses Addresses);

  // Whether the PC is on-line. Unset, it never is: the command line and tests never reach
  // the network; the window's program sets the machine's check.
  std::function<bool()> Online;

  void FormCreate();
  void internetCheckTimer();

  TWebAddresses Addresses;
  // The last check found no connection; at start a connection is assumed, so that the first
  // check on a connected PC only shows the start page already loaded.
  bool semConexao = false;

 private:
  app::TFormModel& FModel;
};

}  // namespace factory
