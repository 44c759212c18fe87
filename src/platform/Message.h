// Messages: call a handler by name on the behaviours of one node, with one argument (text or
// an integer). The handlers run before SendMessage returns; a name no behaviour handles, or an
// argument of the other type, is ignored.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Node;

using MessageArg = std::variant<std::string, int>;

// Returns the number of handlers that ran (0 when the message was ignored).
int SendMessage(Node& node, std::string_view name, const MessageArg& argument);

}  // namespace engine
