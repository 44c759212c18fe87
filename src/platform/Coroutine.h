// Coroutine: the C++20 coroutine names the engine's routines use, in namespace std on every
// toolchain the game is built with. A standard library that ships only the Coroutines TS's
// <experimental/coroutine> (the libc++ of the WebAssembly toolchain) gets its names aliased
// into std; everywhere else this is just <coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// This toolchain's compiler warns at every coroutine that the Coroutines TS's names are going
// away; they are exactly what it ships, so the note says nothing here. Left on for
// the rest of the file that includes this, on this toolchain only.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
