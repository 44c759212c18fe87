// Reached from platform/Engine.cpp without the include path.
#pragma once
