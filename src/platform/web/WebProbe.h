// WebProbe: read-only questions about the running game, for the page's tests and benchmarks
// (tests/web/), asked as window.velkaroProbe(path) on the page. The answer is a JSON text:
//   {"found":true,"name":"BtnPlay","active":true,"x":195.0,"y":420.5,"children":1,"colour":"#ffffff","text":"Play"}
// x and y are the node's centre in CSS pixels of the page (where a tap lands on it); text is
// its label's (or the first one below it), "" when there is none, and colour that label's. `path` is "Name" or
// "Name/Child/..." where the first name is looked up depth first among the active nodes of the
// whole tree, each later name depth first below the one before, and "#N" names the N-th child. Nothing here changes the
// game.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Engine;
class Letterbox;

std::string ProbeNode(Engine& engine, const Letterbox& box, double devicePixelRatio, std::string_view path);

}  // namespace engine
