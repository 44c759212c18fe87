// ServiceConfig: the compiled-in addresses and identifiers of outside services, in one place.
// CMake cache variables set them (top-level CMakeLists.txt); the game copies them into the
// statics that use them at launch, and tests may overwrite those statics afterwards.
#pragma once

#include <string_view>

namespace velkaro::ServiceConfig {

extern const std::string_view WebsiteUrl;
extern const std::string_view SelfAdBannerUrl;
extern const std::string_view DeveloperPageUrl;
extern const std::string_view AdAppId;
extern const std::string_view RewardAdUnitId;
extern const std::string_view TestDeviceId;

}  // namespace velkaro::ServiceConfig
