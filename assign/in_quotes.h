// Text from a roster or a file name, quoted for a message: whatever bytes
// it holds, it cannot control the terminal the message reaches.
#ifndef ASSIGN_IN_QUOTES_H_
#define ASSIGN_IN_QUOTES_H_

#include <string>
#include <string_view>

namespace assign {

// `text` between double quotes, with each C0 control character, DEL and
// C1 control (U+0080 to U+009F, as UTF-8) shown as '?'; all else, other
// UTF-8 included ("Zoë"), as it is. Takes any bytes.
std::string in_quotes(std::string_view text);

}  // namespace assign

#endif  // ASSIGN_IN_QUOTES_H_
