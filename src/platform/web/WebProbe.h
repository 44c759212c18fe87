// WebProbe: read-only questions about the running game, for the page's tests (tests/web/), asked
// as window.velkaroProbe(path) on the page. Built only with -DVELKARO_WEB_TEST_HOOKS=ON (the web
// tests' own build folder); the players' page and module have none of it. The answer is a JSON text:
//   {"found":true,"name":"BtnPlay","active":true,"x":195.0,"y":420.5,"width":180.6,"height":42.1,"children":1,
//    "colour":"#ffffff","text":"Play"}
// x and y are the node's centre in CSS pixels of the page (where a tap lands on it), width and
// height its own size in CSS pixels (before any rotation or scale); text is
// its label's (or the first one below it), "" when there is none, and colour that label's. `path` is "Name" or
// "Name/Child/..." where the first name is looked up depth first among the active nodes of the
// whole tree, each later name depth first below the one before, and "#N" names the N-th child. Nothing here changes the
// game.
//
// One thing for tests only changes it, and only by their asking (window.velkaroProbe.failInHook(hook)
// on the page; nothing in the game reaches it): AttachFailingHook attaches a behaviour, on a node of
// its own, whose `hook` throws once: "create", "activate" (both at once), "start", "frame" (the
// next frame) or "routine" (a timed routine, a frame later), so that a test sees the engine log
// the exception and play go on. False for any other name.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Engine;
class Letterbox;

std::string ProbeNode(Engine& engine, const Letterbox& box, double devicePixelRatio, std::string_view path);
bool AttachFailingHook(Engine& engine, std::string_view hook);

}  // namespace engine
