#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "params/ini_file.h"
#include "params/parameter_image.h"

namespace cli {

class TSession;

// The profile at Path, or nothing after saying on Err why it cannot be read. The profile
// reader takes a missing file for an empty one; a command given a file wants to hear of it.
std::optional<params::TIniFile> LoadProfile(const std::string& Path, std::ostream& Err);

// A parameter set that show and compare read: a parameter file, or the connected controller
// read as the download button reads it.
struct TParameterSource {
  static constexpr const char* Controller = "controller";

  std::string Name;  // the file's path, or "controller"
  params::TParameterImage::THold Hold{};
  params::TParameterImage Own{Hold};
  const params::TParameterImage* Image = &Own;  // Own, or the session's image
};

// Reads a parameter file into a new source. Nothing back after saying on Err why the file
// cannot be read (missing, unreadable, a folder, no parameter words); what the file lacks or
// holds in an unusable form is said as a warning and reads as 0.
std::unique_ptr<TParameterSource> ReadParameterFile(const std::string& Path, std::ostream& Err);

// Finds the controller (on Port, or the whole list) and reads its parameters into Session,
// whose image the source then shows. Nothing back after saying on Err what stopped it.
std::unique_ptr<TParameterSource> ReadControllerSource(std::unique_ptr<TSession>& Session,
                                                       const std::optional<std::string>& Port,
                                                       double TimeoutSeconds, const char* Job,
                                                       std::ostream& Err);

}  // namespace cli
