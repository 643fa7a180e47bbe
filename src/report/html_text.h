#pragma once

#include <string>
#include <string_view>

namespace report {

// Text from the controller or a file, made safe to stand in HTML as text or inside a quoted
// attribute: & < > " ' become references; a byte that is not part of valid UTF-8 and a
// control character (other than tab and line feed) become U+FFFD, so that a name of any
// bytes can neither break the markup nor hide in it.
std::string HtmlText(std::string_view Text);

}  // namespace report
