/*
 * Creates a uniquely named folder and removes it with its contents on destruction.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TTempFolder::TTempFolder() {
  std::string Template = (std::filesystem::temp_directory_path() / "torvan-test-XXXXXX").string();
  if (!::mkdtemp(Template.data())) throw std::runtime_error("mkdtemp failed");
  // mkdtemp has replaced the X's in place, so Template now holds the real path.
  FPath = Template;
}

TTempFolder::~TTempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code Ignored;
  std::filesystem::remove_all(FPath, Ignored);
}

}  // namespace testsupport
