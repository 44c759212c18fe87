// ResetLaunchState: puts every static the game keeps (transient fields, singletons, the
// catalogue's "filled" flag) back to its value at process start. main() calls it once; the test
// harness calls it before each launch, so every test starts from launch state.
#pragma once

namespace velkaro {

void ResetLaunchState();

}  // namespace velkaro
